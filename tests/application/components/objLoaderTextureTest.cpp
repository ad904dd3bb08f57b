// Texture upload from the materials' images, read back texel for texel, the textures' lifetime and
// sharing, and the limits on their size and memory.
#include "modelGLTest.h"
#include "objLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using ncomponents::Material;
using ncomponents::OBJLoader;
using testsupport::Rgba;
using testsupport::TempWorkingDirectory;

namespace
{

class OBJLoaderTextureTest : public testsupport::ModelGLTest
{
protected:
    // The texels of level 0 of `texture`, top row first, drawn one to one into the off-screen target.
    std::vector<Rgba> texels(unsigned int texture, int width, int height)
    {
        TempWorkingDirectory::write("fetch.vs", "#version 300 es\n"
                                                "const vec2 corners[3] = vec2[3](vec2(-1, -1), vec2(3, -1), vec2(-1, 3));\n"
                                                "void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }\n");
        TempWorkingDirectory::write("fetch.fs", "#version 300 es\nprecision mediump float;\n"
                                                "uniform sampler2D image;\nout vec4 fragColor;\n"
                                                "void main() { fragColor = texelFetch(image, ivec2(gl_FragCoord.xy), 0); }\n");
        loadShader("fetch.vs", "fetch.fs");
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glViewport(0, 0, width, height);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindTexture(GL_TEXTURE_2D, 0);
        return testsupport::readPixelsTopDown(width, height);
    }

    // How many of the texture names 1 to `highest` + 8 are live textures.
    static int liveTextures(unsigned int highest)
    {
        int live = 0;
        for (unsigned int name = 1; name <= highest + 8; ++name)
            live += glIsTexture(name) ? 1 : 0;
        return live;
    }

    OBJLoader loader;
};

TEST_F(OBJLoaderTextureTest, ImagesOfEveryChannelCountUploadTexelForTexel)
{
    // Three texels a row: no row but the four-channel one is a multiple of 4 bytes long.
    struct Case
    {
        int channels;
        std::function<Rgba(unsigned char)> expected; // the texel a byte value v gives
    } cases[] = {
        {1, [](unsigned char v) { return Rgba{v, v, v, 255}; }},
        {2, [](unsigned char v) { return Rgba{v, v, v, static_cast<unsigned char>(255 - v)}; }},
        {3, [](unsigned char v) { return Rgba{v, static_cast<unsigned char>(v / 2), static_cast<unsigned char>(255 - v), 255}; }},
        {4, [](unsigned char v) { return Rgba{v, static_cast<unsigned char>(v / 2), static_cast<unsigned char>(255 - v), static_cast<unsigned char>(v | 1)}; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channels);
        // Each texel its own value, so a skewed or flipped upload shows.
        std::vector<unsigned char> file;
        std::vector<Rgba> expected;
        for (int texel = 0; texel < 9; ++texel)
        {
            const unsigned char v = static_cast<unsigned char>(20 + texel * 25);
            const Rgba rgba = c.expected(v);
            const unsigned char all[4] = {rgba.r, rgba.g, rgba.b, rgba.a};
            if (c.channels == 1)
                file.push_back(v);
            else if (c.channels == 2)
                file.insert(file.end(), {v, rgba.a});
            else
                file.insert(file.end(), all, all + c.channels);
            expected.push_back(rgba);
        }
        writePng("image.png", 3, 3, c.channels, file);

        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        streams.clear();
        const unsigned int texture = loader.loadTexture("image.png");
        ASSERT_NE(texture, 0u) << streams.stderrText();
        // The upload's own alignment is put back, and no texture is left bound.
        EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 8);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);

        EXPECT_EQ(texels(texture, 3, 3), expected);
        glDeleteTextures(1, &texture);
    }
}

// A BMP may keep its rows top row first, saying so by a negative height: it loads and draws like its twin
// that keeps them bottom row first, instead of being charged as an image of some four billion rows.
TEST_F(OBJLoaderTextureTest, ATopDownBMPDrawsLikeItsBottomUpTwin)
{
    const std::vector<unsigned char> pixels = {
        255, 0,   0, 0, 255, 0,   0,   0,   255, // top row, as image files list them
        255, 255, 0, 0, 255, 255, 255, 255, 255};
    ASSERT_NE(stbi_write_bmp("bottomUp.bmp", 3, 2, 3, pixels.data()), 0);
    // The same rows in the other order, under the height negated.
    std::ifstream written("bottomUp.bmp", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    std::string topDown = file.substr(0, 54) + file.substr(54 + 12, 12) + file.substr(54, 12);
    const std::int32_t height = -2;
    std::memcpy(&topDown[22], &height, sizeof height);
    TempWorkingDirectory::write("topDown.bmp", topDown);

    const std::vector<Rgba> expected = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                        {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}};
    for (const char* path : {"bottomUp.bmp", "topDown.bmp"})
    {
        SCOPED_TRACE(path);
        streams.clear();
        const unsigned int texture = loader.loadTexture(path);
        ASSERT_NE(texture, 0u) << streams.stderrText();
        EXPECT_EQ(texels(texture, 3, 2), expected);
        glDeleteTextures(1, &texture);
    }
}

// The target boards take 4096 pixels a side, whatever this machine's GL takes: a larger image is refused
// from its header, before a pixel is decoded.
TEST_F(OBJLoaderTextureTest, ImagesLargerThanTheBoardsTakeAreRefusedBeforeDecoding)
{
    ASSERT_GT(getInt(GL_MAX_TEXTURE_SIZE), 4096) << "this GL cannot show the boards' own limit";
    struct Case
    {
        int width, height;
        bool taken;
    } cases[] = {{4097, 1, false}, {1, 4097, false}, {4096, 1, true}, {1, 4096, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        writePng("image.png", c.width, c.height, 1,
                 std::vector<unsigned char>(static_cast<std::size_t>(c.width) * c.height, 128));
        streams.clear();
        const unsigned int texture = loader.loadTexture("image.png");
        EXPECT_EQ(texture != 0, c.taken);
        EXPECT_EQ(streams.stderrText(),
                  c.taken ? "" : "STB failed to load texture: image.png\nSTB error: image larger than 4096 pixels a side\n");
        glDeleteTextures(1, &texture);
    }
}

// Materials that name one image file, however the name is spelt, share one texture: one decode, one
// upload, one GL texture, deleted once when the last material that names it goes.
TEST_F(OBJLoaderTextureTest, AnImageNamedByManyMaterialsIsUploadedOnce)
{
    writePng("shared.png", 1, 1, 3, {255, 0, 0});
    writePng("other.png", 1, 1, 3, {0, 0, 255});
    TempWorkingDirectory::write("model.mtl", "newmtl a\nmap_Kd shared.png\nnewmtl b\nmap_Kd ./shared.png\n"
                                             "newmtl c\nmap_Kd other.png\nnewmtl d\nmap_Kd shared.png\n"
                                             // d names another image, then the shared one again
                                             "map_Kd other.png\nmap_Kd shared.png\n");
    TempWorkingDirectory::write("more.mtl", "newmtl e\nmap_Kd shared.png\n");
    TempWorkingDirectory::write("model.obj", "mtllib model.mtl\nmtllib more.mtl\n");

    ASSERT_TRUE(loader.loadModel("model.obj", ""));
    EXPECT_EQ(streams.stderrText(), "");
    const std::vector<Material>& materials = loader.getMaterials();
    ASSERT_EQ(materials.size(), 5u);
    const unsigned int shared = materials[0].diffuseTextureId;
    const unsigned int other = materials[2].diffuseTextureId;
    ASSERT_NE(shared, 0u);
    ASSERT_NE(other, 0u);
    EXPECT_NE(shared, other);
    for (const std::size_t i : {1u, 3u, 4u})
        EXPECT_EQ(materials[i].diffuseTextureId, shared) << materials[i].name;
    EXPECT_EQ(liveTextures(std::max(shared, other)), 2);
    EXPECT_EQ(texels(shared, 1, 1), (std::vector<Rgba>{{255, 0, 0, 255}}));

    loader.clear();
    EXPECT_EQ(liveTextures(std::max(shared, other)), 0);
}

// A material that names another image lets go of its shared one; the others that name it keep it.
TEST_F(OBJLoaderTextureTest, ASharedTextureStaysWhileAMaterialStillNamesIt)
{
    writePng("shared.png", 1, 1, 3, {255, 0, 0});
    writePng("other.png", 1, 1, 3, {0, 255, 0});
    TempWorkingDirectory::write("model.mtl", "newmtl a\nmap_Kd shared.png\nnewmtl b\nmap_Kd shared.png\nmap_Kd other.png\n");
    TempWorkingDirectory::write("model.obj", "mtllib model.mtl\n");
    ASSERT_TRUE(loader.loadModel("model.obj", ""));
    const unsigned int shared = loader.getMaterials().at(0).diffuseTextureId;
    ASSERT_NE(shared, 0u);
    EXPECT_TRUE(glIsTexture(shared));
    EXPECT_EQ(texels(shared, 1, 1), (std::vector<Rgba>{{255, 0, 0, 255}}));
    EXPECT_EQ(liveTextures(loader.getMaterials().at(1).diffuseTextureId), 2);
}

// The textures of one load take at most the budget, each counted at what GL holds it in (four bytes a
// texel, in every level of its mipmaps): an image of 4096 by 4096 takes two thirds of it, so a second one
// is refused from its header while one of 2048 by 2048 still fits, and clearing gives the budget back.
TEST_F(OBJLoaderTextureTest, TexturesPastTheLoadsBudgetAreRefused)
{
    ASSERT_EQ(OBJLoader::kTextureBudgetBytes, std::uint64_t{128} << 20);
    writePng("a.png", 4096, 4096, 1, std::vector<unsigned char>(std::size_t{4096} * 4096, 0));
    // A copy, not a link: two files, not two names of one.
    std::filesystem::copy_file("a.png", "b.png");
    writePng("c.png", 2048, 2048, 1, std::vector<unsigned char>(std::size_t{2048} * 2048, 0));
    TempWorkingDirectory::write("model.mtl", "newmtl a\nmap_Kd a.png\nnewmtl b\nmap_Kd b.png\nnewmtl c\nmap_Kd c.png\n");
    TempWorkingDirectory::write("model.obj", "mtllib model.mtl\n");

    ASSERT_TRUE(loader.loadModel("model.obj", ""));
    EXPECT_EQ(streams.stderrText(),
              "STB failed to load texture: ./b.png\nSTB error: textures of this model over 128 MB\n");
    const std::vector<Material>& materials = loader.getMaterials();
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_NE(materials[0].diffuseTextureId, 0u);
    EXPECT_EQ(materials[1].diffuseTextureId, 0u);
    EXPECT_NE(materials[2].diffuseTextureId, 0u);
    EXPECT_EQ(liveTextures(materials[2].diffuseTextureId), 2);

    // A new load starts with the whole budget.
    streams.clear();
    TempWorkingDirectory::write("model.mtl", "newmtl b\nmap_Kd b.png\n");
    ASSERT_TRUE(loader.loadModel("model.obj", ""));
    EXPECT_EQ(streams.stderrText(), "");
    EXPECT_NE(loader.getMaterials().at(0).diffuseTextureId, 0u);
}

TEST_F(OBJLoaderTextureTest, TexturesLiveUntilTheirMaterialsGo)
{
    writePng("a.png", 1, 1, 3, {255, 0, 0});
    writePng("b.png", 1, 1, 3, {0, 255, 0});
    TempWorkingDirectory::write("model.mtl", "newmtl first\nmap_Kd a.png\nmap_Kd b.png\nnewmtl second\nmap_Kd a.png\n");
    TempWorkingDirectory::write("model.obj", "mtllib model.mtl\n");

    ASSERT_TRUE(loader.loadModel("model.obj", ""));
    ASSERT_EQ(loader.getMaterials().size(), 2u);
    const unsigned int first = loader.getMaterials()[0].diffuseTextureId;
    const unsigned int second = loader.getMaterials()[1].diffuseTextureId;
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(loader.getMaterials()[0].diffuseTexturePath, "b.png");
    EXPECT_EQ(texels(first, 1, 1), (std::vector<Rgba>{{0, 255, 0, 255}}));
    EXPECT_TRUE(glIsTexture(first));
    EXPECT_TRUE(glIsTexture(second));

    // Loading again, even a file that cannot be opened, releases the textures of the model before.
    EXPECT_FALSE(loader.loadModel("missing.obj", ""));
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_FALSE(glIsTexture(second));
    EXPECT_TRUE(loader.getMaterials().empty());
}

TEST_F(OBJLoaderTextureTest, ASecondImageForOneMaterialReleasesTheFirst)
{
    writePng("a.png", 1, 1, 3, {255, 0, 0});
    writePng("b.png", 1, 1, 3, {0, 255, 0});
    TempWorkingDirectory::write("first.mtl", "newmtl only\nmap_Kd a.png\n");
    ASSERT_TRUE(loader.loadMTL("first.mtl"));
    const unsigned int earlier = loader.getMaterials().at(0).diffuseTextureId;
    ASSERT_NE(earlier, 0u);

    TempWorkingDirectory::write("second.mtl", "newmtl other\nmap_Kd a.png\nmap_Kd b.png\n");
    ASSERT_TRUE(loader.loadMTL("second.mtl"));
    const unsigned int kept = loader.getMaterials().at(1).diffuseTextureId;
    EXPECT_EQ(texels(kept, 1, 1), (std::vector<Rgba>{{0, 255, 0, 255}}));
    // The image that no material names any more is gone; the two still named are not.
    EXPECT_TRUE(glIsTexture(earlier));
    EXPECT_TRUE(glIsTexture(kept));
    int liveTextures = 0;
    for (unsigned int name = 1; name < kept + 4; ++name)
        liveTextures += glIsTexture(name) ? 1 : 0;
    EXPECT_EQ(liveTextures, 2);

    loader.clear();
    EXPECT_FALSE(glIsTexture(earlier));
    EXPECT_FALSE(glIsTexture(kept));
}

} // namespace
