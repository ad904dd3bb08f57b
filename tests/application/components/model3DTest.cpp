// The loaded model against a real OpenGL ES context: what it keeps, what it draws with which uniforms,
// how it turns its axes, and that a failed load leaves the model on screen alone.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Drawing
// [SECTION] Missing parts and failed loads
// [SECTION] Remapping, placement and release
#include "model3D.h"
#include "modelGLTest.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

using ncomponents::Model3D;
using ncomponents::VertexHolder;
using testsupport::Rgba;
using testsupport::TempWorkingDirectory;

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{

// A cube of side 1 about the origin: 8 positions, 6 quads, every corner with a texture coordinate.
const std::string kCubeRecords = "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
                                 "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
                                 "vt 0.5 0.5\n";
const std::string kCubeFaces = "f 1/1 4/1 3/1 2/1\nf 5/1 6/1 7/1 8/1\nf 1/1 2/1 6/1 5/1\n"
                               "f 4/1 8/1 7/1 3/1\nf 1/1 5/1 8/1 4/1\nf 2/1 3/1 7/1 6/1\n";

class Model3DTest : public testsupport::ModelGLTest
{
protected:
    void writeCube(const std::string& mtl)
    {
        TempWorkingDirectory::write("cube.mtl", mtl);
        TempWorkingDirectory::write("cube.obj", "mtllib cube.mtl\n" + kCubeRecords + "usemtl skin\n" + kCubeFaces);
    }

    // Sets the matrices, as the model viewer does, for a view from above one corner (three faces seen)
    // in an orthographic box that holds the whole cube; then marks the material uniforms with values
    // no draw sets (both flags on, a negative colour), so that a uniform that was not set shows.
    void prepareShader()
    {
        nshaders::Shader& program = modelShader();
        const glm::mat4 view = glm::rotate(glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(1, 0, 0)),
                                           glm::radians(45.0f), glm::vec3(0, 1, 0));
        program.setMat4(model.getModelMatrix(), "model");
        program.setMat4(view, "view");
        program.setMat4(glm::mat4(1.0f), "projection");
        const GLuint id = program.getProgramId();
        glUniform1i(glGetUniformLocation(id, "hasTexture"), 1);
        glUniform1i(glGetUniformLocation(id, "hasMaterialColor"), 1);
        glUniform3f(glGetUniformLocation(id, "materialColor"), -1, -1, -1);
        glUniform1i(glGetUniformLocation(id, "diffuseTexture"), 5);
    }

    struct Uniforms
    {
        GLint hasTexture, hasMaterialColor;
        glm::vec3 materialColor;
        GLint diffuseTexture;
    };
    Uniforms uniforms() const
    {
        return {uniformInt("hasTexture"), uniformInt("hasMaterialColor"), uniformVec3("materialColor"),
                uniformInt("diffuseTexture")};
    }

    // How many pixels of the picture have each colour.
    static std::map<std::tuple<int, int, int>, int> colours()
    {
        std::map<std::tuple<int, int, int>, int> counts;
        for (const Rgba& pixel : picture())
            ++counts[{pixel.r, pixel.g, pixel.b}];
        return counts;
    }

    // How many pixels have exactly this colour.
    static int pixelsOf(int r, int g, int b)
    {
        const auto counts = colours();
        const auto found = counts.find({r, g, b});
        return found == counts.end() ? 0 : found->second;
    }

    void draw() { model.renderByMaterial(model.getModelMatrix(), glm::mat4(1.0f), glm::mat4(1.0f), shader.get()); }

    Model3D model;
};

//-----------------------------------------------------------------------------
// [SECTION] Drawing
//-----------------------------------------------------------------------------

TEST_F(Model3DTest, ColouredCubeDrawsAllItsTrianglesInItsColour)
{
    writeCube("newmtl skin\nKd 1 0 0\n");
    ASSERT_TRUE(model.loadModel("cube.obj", ""));
    EXPECT_TRUE(model.isLoaded());
    EXPECT_TRUE(model.areBuffersCreated());
    EXPECT_EQ(model.getVertices().size(), 36u);
    EXPECT_EQ(model.getIndices().size(), 36u);
    ASSERT_EQ(model.getMaterialGroups().size(), 1u);
    EXPECT_EQ(model.getMaterialGroups()[0].vertices.size(), 36u);
    EXPECT_EQ(model.getAABBMin(), glm::vec3(-0.5f));
    EXPECT_EQ(model.getAABBMax(), glm::vec3(0.5f));

    prepareShader();
    // Every triangle adds a quarter of its colour: inside the cube's outline each pixel is covered
    // exactly twice (a front and a back face), so any triangle left out leaves pixels at one quarter.
    glEnable(GL_BLEND);
    glBlendColor(0.25f, 0.25f, 0.25f, 0.25f);
    glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
    draw();
    glDisable(GL_BLEND);

    const Uniforms set = uniforms();
    EXPECT_EQ(set.hasTexture, 0);
    EXPECT_EQ(set.hasMaterialColor, 1);
    EXPECT_EQ(set.materialColor, glm::vec3(1, 0, 0));
    EXPECT_EQ(set.diffuseTexture, 5); // not set without a texture

    const auto counts = colours();
    EXPECT_EQ(counts.size(), 2u) << "only the background and doubly covered red expected";
    EXPECT_GT(pixelsOf(128, 0, 0), kSize * kSize / 3);
}

TEST_F(Model3DTest, TexturedCubeDrawsItsImage)
{
    writePng("blue.png", 1, 1, 3, {0, 0, 255});
    writeCube("newmtl skin\nKd 1 0 0\nmap_Kd blue.png\n");
    ASSERT_TRUE(model.loadModel("cube.obj", ""));
    prepareShader();
    draw();

    const Uniforms set = uniforms();
    EXPECT_EQ(set.hasTexture, 1);
    EXPECT_EQ(set.hasMaterialColor, 0);
    EXPECT_EQ(set.materialColor, glm::vec3(0.8f));
    EXPECT_EQ(set.diffuseTexture, 0);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0) << "the texture is unbound after the draw";

    const auto counts = colours();
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_GT(pixelsOf(0, 0, 255), kSize * kSize / 3);

    // The merged list takes the first textured material's image too.
    glClear(GL_COLOR_BUFFER_BIT);
    prepareShader();
    model.renderWithTextures(model.getModelMatrix(), glm::mat4(1.0f), glm::mat4(1.0f), shader.get());
    EXPECT_EQ(uniformInt("hasTexture"), 1);
    EXPECT_EQ(uniformInt("diffuseTexture"), 0);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(colours(), counts);
}

// Relative face indices, counted back from the records read before each face, draw the model that the
// same file with absolute indices draws: a textured cube whose positions come in two halves between its
// faces, some corners mixing the two kinds of index.
TEST_F(Model3DTest, RelativeIndicesDrawTheModelTheirAbsoluteIndicesDraw)
{
    writePng("pattern.png", 2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0});
    TempWorkingDirectory::write("cube.mtl", "newmtl skin\nmap_Kd pattern.png\n");
    const std::string front = "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
                              "vt 0.25 0.25\nvt 0.75 0.25\nvt 0.75 0.75\nvt 0.25 0.75\n";
    const std::string back = "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n";
    const std::string head = "mtllib cube.mtl\nusemtl skin\n";
    const std::string absolute = head + front + "f 1/1 4/4 3/3 2/2\n" + back +
                                 "f 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\nf 4/1 8/2 7/3 3/4\n"
                                 "f 1/1 5/2 8/3 4/4\nf 2/1 3/2 7/3 6/4\n";
    const std::string relative = head + front + "f -4/-4 -1/-1 -2/-2 -3/-3\n" + back +
                                 "f -4/-4 -3/-3 -2/-2 -1/-1\nf -8/-4 -7/-3 -3/-2 -4/-1\nf -5/-4 -1/-3 -2/-2 -6/-1\n"
                                 "f -8/1 -4/2 -1/3 -5/4\nf 2/-4 -6/-3 -2/-2 6/-1\n";

    auto pictureOf = [&](const std::string& obj) {
        TempWorkingDirectory::write("cube.obj", obj);
        EXPECT_TRUE(model.loadModel("cube.obj", ""));
        EXPECT_EQ(streams.stderrText(), "");
        glClear(GL_COLOR_BUFFER_BIT);
        prepareShader();
        draw();
        return picture();
    };
    const std::vector<Rgba> expected = pictureOf(absolute);
    const std::vector<Rgba> drawn = pictureOf(relative);
    // The absolute one shows the textured cube: most of the picture, in several of the image's colours.
    std::set<std::tuple<int, int, int>> shades;
    int covered = 0;
    for (const Rgba& pixel : expected)
        if (pixel.a != 0)
        {
            ++covered;
            shades.insert({pixel.r, pixel.g, pixel.b});
        }
    EXPECT_GT(covered, kSize * kSize / 3);
    EXPECT_GT(shades.size(), 8u);
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        differing += expected[i] == drawn[i] ? 0 : 1;
    EXPECT_EQ(differing, 0);
}

TEST_F(Model3DTest, FacesWithoutMaterialDrawInGrey)
{
    TempWorkingDirectory::write("cube.obj", kCubeRecords + kCubeFaces);
    ASSERT_TRUE(model.loadModel("cube.obj", ""));
    ASSERT_EQ(model.getMaterialGroups().size(), 1u);
    EXPECT_EQ(model.getMaterialGroups()[0].materialName, "");
    prepareShader();
    draw();
    const Uniforms set = uniforms();
    EXPECT_EQ(set.hasTexture, 0);
    EXPECT_EQ(set.hasMaterialColor, 0);
    EXPECT_EQ(set.materialColor, glm::vec3(0.8f));
    // The test program draws the grey at half strength when there is no material.
    const auto counts = colours();
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_GT(pixelsOf(102, 102, 102), kSize * kSize / 3);
}

//-----------------------------------------------------------------------------
// [SECTION] Missing parts and failed loads
//-----------------------------------------------------------------------------

TEST_F(Model3DTest, NothingIsDrawnOrSetWithoutAModelOrAShader)
{
    prepareShader();
    draw();
    model.render(glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f));
    model.renderWithTextures(glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), shader.get());
    model.remapAxes(1);
    model.updateBuffers();
    EXPECT_FALSE(model.isLoaded());
    EXPECT_EQ(model.getAABBMin(), glm::vec3(0.0f));
    EXPECT_EQ(model.getAABBMax(), glm::vec3(0.0f));

    writeCube("newmtl skin\nKd 1 0 0\n");
    ASSERT_TRUE(model.loadModel("cube.obj", ""));
    streams.clear();
    model.renderByMaterial(glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), nullptr);
    model.renderWithTextures(glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), nullptr);

    EXPECT_EQ(uniformInt("hasMaterialColor"), 1);
    EXPECT_EQ(uniformVec3("materialColor"), glm::vec3(-1));
    EXPECT_EQ(colours().size(), 1u);
    EXPECT_EQ(streams.stdoutText() + streams.stderrText(), "");
}

TEST_F(Model3DTest, FailedLoadKeepsTheModelOnScreen)
{
    writePng("blue.png", 1, 1, 3, {0, 0, 255});
    writeCube("newmtl skin\nmap_Kd blue.png\n");
    ASSERT_TRUE(model.loadModel("cube.obj", ""));
    model.setPosition({1, 2, 3});
    const unsigned int texture = model.getLoader().getMaterials().at(0).diffuseTextureId;
    ASSERT_NE(texture, 0u);

    streams.clear();
    EXPECT_FALSE(model.loadModel("missing.obj", ""));
    EXPECT_EQ(streams.stderrText(), "Failed to open OBJ file: missing.obj\nFailed to load 3D model: missing.obj\n");

    EXPECT_TRUE(model.isLoaded());
    EXPECT_EQ(model.getVertices().size(), 36u);
    EXPECT_EQ(model.getAABBMin(), glm::vec3(-0.5f));
    EXPECT_EQ(model.getAABBMax(), glm::vec3(0.5f));
    EXPECT_EQ(model.getPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(glIsTexture(texture));
    ASSERT_EQ(model.getMaterialGroups().size(), 1u);
    EXPECT_EQ(model.getMaterialGroups()[0].material, &model.getLoader().getMaterials()[0]);

    model.setPosition({0, 0, 0});
    prepareShader();
    draw();
    EXPECT_EQ(uniformInt("hasTexture"), 1);
    EXPECT_GT(pixelsOf(0, 0, 255), kSize * kSize / 3);

    // A good load afterwards replaces the model and releases the old textures.
    TempWorkingDirectory::write("triangle.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_TRUE(model.loadModel("triangle.obj", ""));
    EXPECT_EQ(model.getVertices().size(), 3u);
    EXPECT_FALSE(glIsTexture(texture));
}

//-----------------------------------------------------------------------------
// [SECTION] Remapping, placement and release
//-----------------------------------------------------------------------------

TEST_F(Model3DTest, RemappingPermutesPositionsNormalsAndTheBox)
{
    TempWorkingDirectory::write("box.obj", "v 0 1 2\nv 3 5 9\nv 3 1 2\nvn 0 0 2\nvn 1 2 3\n"
                                           "usemtl a\nf 1//1 2//2 3\n");
    const auto load = [&] {
        ASSERT_TRUE(model.loadModel("box.obj", ""));
    };
    const auto positions = [&](const std::vector<VertexHolder>& list) {
        std::vector<glm::vec3> result;
        for (const VertexHolder& vertex : list)
            result.push_back(vertex.position);
        return result;
    };

    struct Case
    {
        std::vector<int> calls;
        std::vector<glm::vec3> expected;
    } cases[] = {
        {{0}, {{0, 1, 2}, {3, 5, 9}, {3, 1, 2}}},
        {{2}, {{1, 0, 2}, {5, 3, 9}, {1, 3, 2}}},
        {{5}, {{2, 1, 0}, {9, 5, 3}, {2, 1, 3}}},
        {{-1}, {{2, 1, 0}, {9, 5, 3}, {2, 1, 3}}},
        {{1}, {{0, 2, 1}, {3, 9, 5}, {3, 2, 1}}},
        {{7}, {{0, 2, 1}, {3, 9, 5}, {3, 2, 1}}},
        {{-2147483647 - 1}, {{2, 0, 1}, {9, 3, 5}, {2, 3, 1}}}, // -2 mod 6 is 4
        // Calls compose: twice 1, three times 3 or 4, bring the file's positions back.
        {{1, 1}, {{0, 1, 2}, {3, 5, 9}, {3, 1, 2}}},
        {{3, 3, 3}, {{0, 1, 2}, {3, 5, 9}, {3, 1, 2}}},
        {{4, 4, 4}, {{0, 1, 2}, {3, 5, 9}, {3, 1, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.calls));
        load();
        for (int mapping : c.calls)
            model.remapAxes(mapping);
        EXPECT_EQ(positions(model.getVertices()), c.expected);
        EXPECT_EQ(positions(model.getMaterialGroups().at(0).vertices), c.expected);
    }

    load();
    streams.clear();
    model.remapAxes(2);
    EXPECT_EQ(model.getAABBMin(), glm::vec3(1, 0, 2));
    EXPECT_EQ(model.getAABBMax(), glm::vec3(5, 3, 9));
    // Uploaded again, and normals come out of unit length; the corner without one keeps a zero normal.
    EXPECT_NE(streams.stdoutText().find("Creating vertex/index buffers: 3 vertices, 3 indices"), std::string::npos);
    const std::vector<VertexHolder>& vertices = model.getVertices();
    EXPECT_EQ(vertices[0].normal, glm::vec3(0, 0, 1));
    EXPECT_NEAR(glm::length(vertices[1].normal), 1.0f, 1e-6f);
    EXPECT_NEAR(vertices[1].normal.x, 2.0f / std::sqrt(14.0f), 1e-6f);
    EXPECT_EQ(vertices[2].normal, glm::vec3(0.0f));
    EXPECT_EQ(model.getMaterialGroups()[0].vertices[2].normal, glm::vec3(0.0f));
}

TEST_F(Model3DTest, PlacementAndSize)
{
    TempWorkingDirectory::write("box.obj", "v -1 -1 -1\nv 1 1 1\nv 1 -1 1\nf 1 2 3\n");
    ASSERT_TRUE(model.loadModel("box.obj", ""));
    EXPECT_FLOAT_EQ(model.getBoundingRadius(), std::sqrt(3.0f));

    model.setPosition({1, 2, 3});
    glm::mat4 expected(1.0f);
    expected[3] = glm::vec4(1, 2, 3, 1);
    EXPECT_EQ(model.getModelMatrix(), expected);
    // The box is in model coordinates.
    EXPECT_EQ(model.getAABBMin(), glm::vec3(-1));

    // A model without a triangle holds nothing to draw and keeps the box.
    TempWorkingDirectory::write("empty.obj", "v 5 5 5\nf 1 1\n");
    ASSERT_TRUE(model.loadModel("empty.obj", ""));
    EXPECT_TRUE(model.getVertices().empty());
    EXPECT_TRUE(model.getMaterialGroups().empty());
    EXPECT_EQ(model.getAABBMin(), glm::vec3(-1));
    prepareShader();
    draw();
    EXPECT_EQ(uniformVec3("materialColor"), glm::vec3(-1));
    EXPECT_EQ(colours().size(), 1u);
}

TEST_F(Model3DTest, ReleasingTwiceIsHarmless)
{
    writeCube("newmtl skin\n");
    {
        Model3D other;
        ASSERT_TRUE(other.loadModel("cube.obj", ""));
        other.deleteBuffers();
        EXPECT_FALSE(other.areBuffersCreated());
        // Another model now holds buffers, perhaps under the names just released.
        ASSERT_TRUE(model.loadModel("cube.obj", ""));
        other.deleteBuffers();
    }
    prepareShader();
    draw();
    EXPECT_EQ(colours().size(), 2u) << "the other model's release must not take this model's buffers";
}

} // namespace
