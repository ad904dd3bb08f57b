// Texture upload from the materials' images, read back texel for texel, and the textures' lifetime.
#include "modelGlTest.h"
#include "objLoader.h"

#include <functional>

using ncomponents::OBJLoader;
using testsupport::Rgba;
using testsupport::TempWorkingDirectory;

namespace
{

class ObjLoaderTextureTest : public testsupport::ModelGlTest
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

    OBJLoader loader;
};

TEST_F(ObjLoaderTextureTest, ImagesOfEveryChannelCountUploadTexelForTexel)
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

TEST_F(ObjLoaderTextureTest, ImagesLargerThanGlTakesAreRefusedBeforeDecoding)
{
    const int side = getInt(GL_MAX_TEXTURE_SIZE) + 1;
    writePng("wide.png", side, 1, 1, std::vector<unsigned char>(static_cast<std::size_t>(side), 128));
    EXPECT_EQ(loader.loadTexture("wide.png"), 0u);
    EXPECT_EQ(streams.stderrText(), "STB failed to load texture: wide.png\nSTB error: image larger than " +
                                        std::to_string(side - 1) + " pixels a side\n");
    // The fixture fails the test on a GL error left behind.
}

TEST_F(ObjLoaderTextureTest, TexturesLiveUntilTheirMaterialsGo)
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

TEST_F(ObjLoaderTextureTest, ASecondImageForOneMaterialReleasesTheFirst)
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
