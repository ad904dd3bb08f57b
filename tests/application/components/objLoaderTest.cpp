// Reading OBJ and MTL files into faces, materials and triangle lists, from small files in a temporary
// working directory, and every way a file can fail. Nothing here uploads a texture: the loader is given
// no GL context, so a decodable image ends at the texture name GL does not hand out.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Faces and indices
// [SECTION] Records and line ends
// [SECTION] Materials
// [SECTION] Material libraries
// [SECTION] Failures
#include "capturedStreams.h"
#include "objLoader.h"
#include "tempWorkingDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stb/stb_image_write.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using ncomponents::Material;
using ncomponents::OBJLoader;
using ncomponents::VertexHolder;
using testsupport::CapturedStreams;
using testsupport::TempWorkingDirectory;

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{

class OBJLoaderTest : public ::testing::Test
{
protected:
    // Loads `obj` written as "model.obj" (and `mtl` as "model.mtl" when given), with the merged list
    // and the groups generated; `streams` has what the loader wrote.
    bool load(const std::string& obj, const std::string& mtl = "", const std::string& mtlPath = "")
    {
        TempWorkingDirectory::write("model.obj", obj);
        if (!mtl.empty())
            TempWorkingDirectory::write("model.mtl", mtl);
        streams.clear();
        const bool result = loader.loadModel("model.obj", mtlPath);
        loader.generateRenderData(vertices, indices);
        loader.generateRenderDataByMaterial(groups);
        return result;
    }

    std::vector<glm::vec3> positionsOf(const std::vector<VertexHolder>& list) const
    {
        std::vector<glm::vec3> result;
        for (const VertexHolder& vertex : list)
            result.push_back(vertex.position);
        return result;
    }

    TempWorkingDirectory directory{"velkor-objloader"};
    CapturedStreams streams;
    OBJLoader loader;
    std::vector<VertexHolder> vertices;
    std::vector<unsigned int> indices;
    std::vector<OBJLoader::MaterialGroup> groups;
};

//-----------------------------------------------------------------------------
// [SECTION] Faces and indices
//-----------------------------------------------------------------------------

const std::string kFourPositions = "v 1 0 0\nv 2 0 0\nv 3 0 0\nv 4 0 0\n";
const glm::vec3 p1(1, 0, 0), p2(2, 0, 0), p3(3, 0, 0), p4(4, 0, 0), zero(0.0f);

TEST_F(OBJLoaderTest, QuadBecomesTwoFanTrianglesOfUnsharedVertices)
{
    ASSERT_TRUE(load(kFourPositions + "f 1 2 3 4\n"));
    EXPECT_EQ(positionsOf(vertices), (std::vector<glm::vec3>{p1, p2, p3, p1, p3, p4}));
    EXPECT_EQ(indices, (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));
    for (const VertexHolder& vertex : vertices)
    {
        EXPECT_EQ(vertex.normal, zero);
        EXPECT_EQ(vertex.texcoord, glm::vec2(0.0f));
    }
    // A pentagon fans from its first corner too.
    ASSERT_TRUE(load(kFourPositions + "v 5 0 0\nf 1 2 3 4 5\n"));
    EXPECT_EQ(positionsOf(vertices), (std::vector<glm::vec3>{p1, p2, p3, p1, p3, p4, p1, p4, {5, 0, 0}}));
}

TEST_F(OBJLoaderTest, CornerFormsFillWhatTheyName)
{
    const std::string records = kFourPositions + "vt 0.25 0.5\nvt 0.75 1\nvn 0 0 1\nvn 0 1 0\n";
    struct Case
    {
        const char* face;
        glm::vec2 texcoord; // of the second corner
        glm::vec3 normal;
    } cases[] = {
        {"f 1 2 3", {0, 0}, {0, 0, 0}},
        {"f 1/1 2/2 3/1", {0.75f, 1}, {0, 0, 0}},
        {"f 1//1 2//2 3//1", {0, 0}, {0, 1, 0}},
        {"f 1/1/1 2/2/2 3/1/1", {0.75f, 1}, {0, 1, 0}},
        // Digits are read up to the first other character.
        {"f 1/1/1 2abc/2x/2y 3/1/1", {0.75f, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.face);
        ASSERT_TRUE(load(records + c.face + "\n"));
        ASSERT_EQ(vertices.size(), 3u);
        EXPECT_EQ(vertices[1].position, p2);
        EXPECT_EQ(vertices[1].texcoord, c.texcoord);
        EXPECT_EQ(vertices[1].normal, c.normal);
    }
}

TEST_F(OBJLoaderTest, IndicesThatNameNothingGiveZeroAttributes)
{
    // Index 0, a relative index before the first record and one beyond the list name nothing; the
    // vertex stays at the origin.
    ASSERT_TRUE(load(kFourPositions + "vn 0 0 1\nf 0/1/1 -5//1 5//7 2//1\n"));
    ASSERT_EQ(loader.getFaces().size(), 1u);
    EXPECT_EQ(loader.getFaces()[0].vertexIndices, (std::vector<unsigned int>{4294967295u, 4294967295u, 4, 1}));
    EXPECT_EQ(loader.getFaces()[0].texcoordIndices, (std::vector<unsigned int>{0}));
    EXPECT_EQ(positionsOf(vertices), (std::vector<glm::vec3>{zero, zero, zero, zero, zero, p2}));
    EXPECT_EQ(vertices[2].normal, zero); // normal index 7 of 1
    EXPECT_EQ(vertices[5].normal, glm::vec3(0, 0, 1));
}

// A negative index counts back from the last record of its own kind read before its face: -1 is the
// latest position, texture coordinate or normal so far, whatever comes later in the file.
TEST_F(OBJLoaderTest, RelativeIndicesCountBackInTheirOwnList)
{
    const unsigned int none = 4294967295u;
    struct Case
    {
        const char* name;
        std::string obj;
        std::vector<unsigned int> positions, texcoords, normals; // of the last face
    } cases[] = {
        {"all four back from the end", kFourPositions + "f -4 -3 -2 -1\n", {0, 1, 2, 3}, {}, {}},
        {"counted from the records read so far", kFourPositions + "f -1 -2 -3\nv 5 0 0\nv 6 0 0\nf -1 -2 -3\n",
         {5, 4, 3}, {}, {}},
        {"each kind in its own list", kFourPositions + "vt 0 0\nvt 1 1\nvn 0 0 1\nf -1/-1/-1 -2/-2/-1 -4/-1/-1\n",
         {3, 2, 0}, {1, 0, 1}, {0, 0, 0}},
        {"mixed with absolute indices", kFourPositions + "vt 0 0\nf 1/-1 -1/1 2//\n", {0, 3, 1}, {0, 0}, {}},
        {"before the first record", kFourPositions + "f -5 -4 -3\n", {none, 0, 1}, {}, {}},
        {"no records yet", "f -1 -1 -1\n" + kFourPositions, {none, none, none}, {}, {}},
        {"the smallest int", kFourPositions + "f -2147483648 1 2\n", {none, 0, 1}, {}, {}},
        {"read up to the first character that is not a digit", kFourPositions + "f -1abc 1 2\n", {3, 0, 1}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(c.obj));
        ASSERT_FALSE(loader.getFaces().empty());
        const ncomponents::Face& face = loader.getFaces().back();
        EXPECT_EQ(face.vertexIndices, c.positions);
        EXPECT_EQ(face.texcoordIndices, c.texcoords);
        EXPECT_EQ(face.normalIndices, c.normals);
    }

    // And they draw where they point.
    ASSERT_TRUE(load(kFourPositions + "vt 0.5 0.25\nvn 0 1 0\nf -4/-1/-1 -3/1/1 -1/-1/-1\n"));
    EXPECT_EQ(positionsOf(vertices), (std::vector<glm::vec3>{p1, p2, p4}));
    for (const VertexHolder& vertex : vertices)
    {
        EXPECT_EQ(vertex.texcoord, glm::vec2(0.5f, 0.25f));
        EXPECT_EQ(vertex.normal, glm::vec3(0, 1, 0));
    }
}

TEST_F(OBJLoaderTest, IndicesAtTheEdgesOfThe32BitRange)
{
    struct Case
    {
        const char* corner;
        std::vector<unsigned int> stored;
    } cases[] = {
        {"2147483647", {2147483646u}},
        // Relative, reaching far before the first position: names nothing.
        {"-2147483648", {4294967295u}},
        // Outside the signed 32-bit range: skipped like an empty field.
        {"2147483648", {}},
        {"-2147483649", {}},
        {"99999999999999999999999999", {}},
        // Not a number at all: skipped too.
        {"x", {}},
        {"+3", {2u}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.corner);
        ASSERT_TRUE(load(kFourPositions + "f " + c.corner + " 1 2 3\n"));
        std::vector<unsigned int> expected = c.stored;
        expected.insert(expected.end(), {0, 1, 2});
        EXPECT_EQ(loader.getFaces().at(0).vertexIndices, expected);
        EXPECT_EQ(vertices.size(), 3 * (expected.size() - 2));
    }
}

TEST_F(OBJLoaderTest, FacesOfFewerThanThreeCornersAreKeptButDrawNothing)
{
    ASSERT_TRUE(load(kFourPositions + "f\nf 1\nusemtl a\nf 1 2\n"));
    EXPECT_EQ(loader.getFaces().size(), 3u);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
    EXPECT_TRUE(groups.empty());
}

//-----------------------------------------------------------------------------
// [SECTION] Records and line ends
//-----------------------------------------------------------------------------

TEST_F(OBJLoaderTest, RecordsTakeWhatTheirNumbersGive)
{
    ASSERT_TRUE(load("v 1 2 3 4\nv 5\nv 6 x 7\nvt 0.5 0.25 1\nvt\nvn 0 0 2\nvn 1e1 2\n"));
    EXPECT_EQ(loader.getPositions(), (std::vector<glm::vec3>{{1, 2, 3}, {5, 0, 0}, {6, 0, 0}}));
    EXPECT_EQ(loader.getTexcoords(), (std::vector<glm::vec2>{{0.5f, 0.25f}, {0, 0}}));
    // Normals are kept as written, not normalised.
    EXPECT_EQ(loader.getNormals(), (std::vector<glm::vec3>{{0, 0, 2}, {10, 2, 0}}));
}

TEST_F(OBJLoaderTest, CarriageReturnLineEndsReadTheSame)
{
    const std::string lf = kFourPositions + "vt 0.5 0.5\nvn 0 0 1\nmtllib model.mtl\nusemtl red\nf 1/1/1 2/1/1 3/1/1 4/1/1\n";
    const std::string mtl = "newmtl red\nKd 1 0 0\n";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    ASSERT_TRUE(load(lf, mtl));
    const std::vector<VertexHolder> expected = vertices;
    std::string mtlCrlf = "newmtl red\r\nKd 1 0 0\r\n";
    ASSERT_TRUE(load(crlf, mtlCrlf));
    ASSERT_EQ(vertices.size(), expected.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        EXPECT_EQ(vertices[i].position, expected[i].position);
        EXPECT_EQ(vertices[i].normal, expected[i].normal);
        EXPECT_EQ(vertices[i].texcoord, expected[i].texcoord);
    }
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].materialName, "red");
    ASSERT_NE(groups[0].material, nullptr);
    EXPECT_EQ(groups[0].material->diffuse, glm::vec3(1, 0, 0));
    EXPECT_EQ(streams.stderrText(), "");
}

//-----------------------------------------------------------------------------
// [SECTION] Materials
//-----------------------------------------------------------------------------

TEST_F(OBJLoaderTest, GroupsComeInByteOrderWithTheFirstMaterialOfEachName)
{
    TempWorkingDirectory::write("extra.mtl", "newmtl glass\nKd 0 0 1\nnewmtl Metal\nKd 0 1 0\n");
    ASSERT_TRUE(load(kFourPositions + "mtllib model.mtl\n"
                                      "f 1 2 3\n"
                                      "usemtl glass\nf 1 2 3 4\n"
                                      "usemtl\nf 2 3 4\n" // no name: glass stays
                                      "usemtl Metal\nf 4 3 2\n"
                                      "usemtl unknown\nf 1 3 4\n"
                                      "usemtl empty\nf 1 2\n"
                                      "usemtl glass\nf 3 2 1\n",
                     "newmtl glass\nKd 1 0 0\n", "extra.mtl"));
    std::vector<std::string> names;
    for (const auto& group : groups)
        names.push_back(group.materialName);
    // Upper case before lower case; "empty" has no triangle and so no group.
    EXPECT_EQ(names, (std::vector<std::string>{"", "Metal", "glass", "unknown"}));

    EXPECT_EQ(groups[0].material, nullptr);
    EXPECT_EQ(positionsOf(groups[0].vertices), (std::vector<glm::vec3>{p1, p2, p3}));
    ASSERT_NE(groups[1].material, nullptr);
    EXPECT_EQ(groups[1].material->diffuse, glm::vec3(0, 1, 0));
    // Defined by the "mtllib" file and again by the extra one: the first read wins.
    ASSERT_NE(groups[2].material, nullptr);
    EXPECT_EQ(groups[2].material->diffuse, glm::vec3(1, 0, 0));
    EXPECT_EQ(loader.getMaterials().size(), 3u);
    // File order within a group, and each group counts its own vertices from 0.
    EXPECT_EQ(positionsOf(groups[2].vertices), (std::vector<glm::vec3>{p1, p2, p3, p1, p3, p4, p2, p3, p4, p3, p2, p1}));
    EXPECT_EQ(groups[2].indices.size(), 12u);
    EXPECT_EQ(groups[2].indices.back(), 11u);
    EXPECT_EQ(groups[3].material, nullptr);
    // The merged list holds every triangle once.
    EXPECT_EQ(vertices.size(), 3u + 6u + 3u + 3u + 3u + 3u);
}

// Every face keeps the name of its material, so a long name before many short "f" lines would multiply
// the file's size by itself: 16 KiB of name and 4096 faces (a 24 KiB file) would hold 64 MiB of names.
// Names are cut to a length no real material reaches, in the model and its library alike, so such a
// name still finds its material.
TEST_F(OBJLoaderTest, ALongMaterialNameIsNotCopiedWholeIntoEveryFace)
{
    const std::string name(16384, 'm');
    std::string faces;
    for (int face = 0; face < 4096; face++)
        faces += "f 1 2 3\n";
    ASSERT_TRUE(load(kFourPositions + "mtllib model.mtl\nusemtl " + name + "\n" + faces,
                     "newmtl " + name + "\nKd 0 1 0\n"));
    ASSERT_EQ(loader.getFaces().size(), 4096u);
    std::size_t nameBytes = 0;
    for (const ncomponents::Face& face : loader.getFaces())
        nameBytes += face.materialName.capacity();
    EXPECT_LT(nameBytes, std::size_t{4} << 20);

    ASSERT_EQ(groups.size(), 1u);
    ASSERT_NE(groups[0].material, nullptr);
    EXPECT_EQ(groups[0].material->diffuse, glm::vec3(0, 1, 0));
    EXPECT_EQ(groups[0].vertices.size(), 3u * 4096u);
}

TEST_F(OBJLoaderTest, MaterialValuesAreReadComponentByComponent)
{
    ASSERT_TRUE(load("mtllib model.mtl\n", "Kd 0 0 0\n" // before any material: ignored
                                            "newmtl a\nKd 0.5\nKa 0.1 x 0.3\nKs 0.2 0.3 0.4\nNs 90\n"
                                            "newmtl\nNs\nillum 2\nd 0.5\n"));
    const std::vector<Material>& materials = loader.getMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].name, "a");
    EXPECT_EQ(materials[0].diffuse, glm::vec3(0.5f, 1, 1));
    // A word that is not a number reads as 0 and ends the line.
    EXPECT_EQ(materials[0].ambient, glm::vec3(0.1f, 0, 1));
    EXPECT_EQ(materials[0].specular, glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(materials[0].shininess, 90.0f);
    EXPECT_EQ(materials[1].name, "");
    EXPECT_EQ(materials[1].shininess, 32.0f);
    EXPECT_EQ(materials[1].diffuse, glm::vec3(1));
}

//-----------------------------------------------------------------------------
// [SECTION] Material libraries
//-----------------------------------------------------------------------------

TEST(OBJLoaderDirectory, IsEverythingBeforeTheLastSeparator)
{
    const OBJLoader loader;
    const std::pair<const char*, const char*> cases[] = {
        {"ship.obj", "."}, {"models/ship.obj", "models"}, {"/ship.obj", ""},
        {"a/b\\c.obj", "a/b"}, {"a\\b/c.obj", "a\\b"}, {"dir/", "dir"}, {"", "."},
    };
    for (const auto& [path, directory] : cases)
        EXPECT_EQ(loader.getDirectory(path), directory) << path;
}

// A library named again, by the same or another path, is read once: otherwise a small model naming its
// library thousands of times would hold its materials (and textures) thousands of times over.
TEST_F(OBJLoaderTest, ALibraryNamedAgainIsReadOnce)
{
    ASSERT_EQ(mkdir("models", 0700), 0);
    TempWorkingDirectory::write("models/ship.mtl", "newmtl hull\nKd 0 0 1\n");
    TempWorkingDirectory::write("models/deck.mtl", "newmtl deck\nKd 1 0 0\n");
    TempWorkingDirectory::write("models/ship.obj", "mtllib ship.mtl\nmtllib ./ship.mtl\nmtllib deck.mtl\n"
                                                   "mtllib ../models/ship.mtl\nmtllib ship.mtl\n");
    ASSERT_TRUE(loader.loadModel("models/ship.obj", "models/ship.mtl"));
    std::vector<std::string> names;
    for (const Material& material : loader.getMaterials())
        names.push_back(material.name);
    // The extra file given by the caller is still read after the model's own.
    EXPECT_EQ(names, (std::vector<std::string>{"hull", "deck", "hull"}));
    EXPECT_EQ(streams.stderrText(), "");
}

TEST_F(OBJLoaderTest, MaterialFilesAreFoundBesideTheModel)
{
    ASSERT_EQ(mkdir("models", 0700), 0);
    TempWorkingDirectory::write("models/ship.obj", "mtllib ship.mtl extra.mtl\nusemtl hull\n" + kFourPositions + "f 1 2 3\n");
    TempWorkingDirectory::write("models/ship.mtl", "newmtl hull\nKd 0 0 1\n");
    ASSERT_TRUE(loader.loadModel("models/ship.obj", ""));
    ASSERT_EQ(loader.getMaterials().size(), 1u);
    EXPECT_EQ(loader.getMaterials()[0].name, "hull");
    EXPECT_EQ(streams.stderrText(), "");
}

//-----------------------------------------------------------------------------
// [SECTION] Failures
//-----------------------------------------------------------------------------

TEST_F(OBJLoaderTest, FailuresAreReportedAndTheLoadGoesOnWhereItCan)
{
    TempWorkingDirectory::write("broken.png", "this is no image");
    // The header of a picture 23170 pixels a side, and nothing of it.
    TempWorkingDirectory::write("picture.pic", std::string("\x53\x80\xF6\x34", 4) + std::string(84, '\0') +
                                                   "PICT\x5a\x82\x5a\x82" + std::string(12, '\0'));
    unsigned char pixels[] = {255, 0, 0};
    ASSERT_NE(stbi_write_png("red.png", 1, 1, 3, pixels, 3), 0);

    struct Case
    {
        const char* name;
        std::string path;
        std::string obj; // written as model.obj
        std::string mtlPath;
        bool result;
        std::string errors;
    } cases[] = {
        {"missing OBJ", "missing.obj", "", "", false, "Failed to open OBJ file: missing.obj\n"},
        {"missing MTL", "model.obj", "mtllib gone.mtl\n", "", true, "Failed to open MTL file: ./gone.mtl\n"},
        {"missing extra MTL", "model.obj", "", "gone.mtl", true, "Failed to open MTL file: gone.mtl\n"},
        {"missing texture", "model.obj", "mtllib model.mtl\n", "", true,
         "Texture file not found: ./nothere.png\n"},
        {"undecodable texture", "model.obj", "mtllib broken.mtl\n", "", true,
         "STB failed to load texture: ./broken.png\nSTB error: unknown image type\n"},
        // A format the decoder reads but a texture is not expected in: not decoded at all.
        {"Softimage PIC texture", "model.obj", "mtllib picture.mtl\n", "", true,
         "STB failed to load texture: ./picture.pic\nSTB error: Softimage PIC images are not taken as "
         "textures\n"},
        // A name that is there but leads nowhere: the reader's own reason, not "not found".
        {"texture named by a link loop", "model.obj", "mtllib loop.mtl\n", "", true,
         "STB failed to load texture: ./loop.png\nSTB error: cannot be checked: " +
             std::string(std::strerror(ELOOP)) + "\n"},
        // No GL context here, so GL hands out no texture name.
        {"no texture name", "model.obj", "mtllib red.mtl\n", "", true, "Failed to generate texture ID\n"},
    };
    TempWorkingDirectory::write("model.mtl", "newmtl a\nmap_Kd nothere.png\n");
    TempWorkingDirectory::write("broken.mtl", "newmtl a\nmap_Kd broken.png\n");
    TempWorkingDirectory::write("red.mtl", "newmtl a\nmap_Kd red.png\n");
    TempWorkingDirectory::write("picture.mtl", "newmtl a\nmap_Kd picture.pic\n");
    TempWorkingDirectory::write("loop.mtl", "newmtl a\nmap_Kd loop.png\n");
    ASSERT_EQ(symlink("loop.png", "loop.png"), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempWorkingDirectory::write("model.obj", c.obj);
        streams.clear();
        EXPECT_EQ(loader.loadModel(c.path, c.mtlPath), c.result);
        EXPECT_EQ(streams.stderrText(), c.errors);
        for (const Material& material : loader.getMaterials())
            EXPECT_EQ(material.diffuseTextureId, 0u);
    }
}

TEST_F(OBJLoaderTest, OnlyRegularFilesAreRead)
{
    // A directory, a FIFO nobody writes to (its open would wait for ever) and an endless device.
    ASSERT_EQ(mkdir("folder.obj", 0700), 0);
    ASSERT_EQ(mkfifo("pipe.obj", 0600), 0);
    for (const std::string path : {"folder.obj", "pipe.obj", "/dev/zero"})
    {
        SCOPED_TRACE(path);
        streams.clear();
        EXPECT_FALSE(loader.loadModel(path, ""));
        EXPECT_EQ(streams.stderrText(), "Failed to open OBJ file: " + path + " (not a regular file)\n");

        streams.clear();
        EXPECT_FALSE(loader.loadMTL(path));
        EXPECT_EQ(streams.stderrText(), "Failed to open MTL file: " + path + " (not a regular file)\n");

        streams.clear();
        EXPECT_EQ(loader.loadTexture(path), 0u);
        EXPECT_EQ(streams.stderrText(),
                  "STB failed to load texture: " + path + "\nSTB error: not a regular file\n");
    }
}

// Each kind of file is read up to a bound of its own, a texture up to the whole texture budget: a larger
// one (here a sparse file of a gigabyte) is refused before anything is read or allocated for it.
TEST_F(OBJLoaderTest, FilesPastTheirBoundAreNotRead)
{
    struct Case
    {
        const char* path;
        off_t size;
        std::function<bool()> load;
        std::string errors;
    } cases[] = {
        {"huge.obj", (off_t{64} << 20) + 1, [&] { return loader.loadModel("huge.obj", ""); },
         "Failed to open OBJ file: huge.obj (larger than 67108864 bytes)\n"},
        {"huge.mtl", (off_t{16} << 20) + 1, [&] { return loader.loadMTL("huge.mtl"); },
         "Failed to open MTL file: huge.mtl (larger than 16777216 bytes)\n"},
        {"huge.png", off_t{1} << 30, [&] { return loader.loadTexture("huge.png") != 0; },
         "STB failed to load texture: huge.png\nSTB error: larger than 134217728 bytes\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        TempWorkingDirectory::write(c.path, "v 1 2 3\n");
        ASSERT_EQ(truncate(c.path, c.size), 0);
        streams.clear();
        EXPECT_FALSE(c.load());
        EXPECT_EQ(streams.stderrText(), c.errors);
    }
}

TEST_F(OBJLoaderTest, TextureNamesThatCannotBeCheckedCountAsNotFound)
{
    // Longer than any file name may be: checking it fails instead of answering.
    const std::string tooLong = std::string(5000, 'a') + ".png";
    TempWorkingDirectory::write("model.mtl", "newmtl a\nmap_Kd " + tooLong + "\n");
    EXPECT_TRUE(load("mtllib model.mtl\n"));
    EXPECT_EQ(streams.stderrText(), "Texture file not found: ./" + tooLong + "\n");
    ASSERT_EQ(loader.getMaterials().size(), 1u);
    EXPECT_EQ(loader.getMaterials()[0].diffuseTexturePath, tooLong);
    EXPECT_EQ(loader.getMaterials()[0].diffuseTextureId, 0u);
}

} // namespace
