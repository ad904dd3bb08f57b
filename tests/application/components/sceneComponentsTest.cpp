// The small scene components: the coordinate axes (their geometry, picture and buffer release), the fixed
// triangle and the empty graph.
#include "coordinateAxes.h"
#include "graph.h"
#include "modelGLTest.h"
#include "openGLVertexIndexBuffer.h"
#include "triangle.h"

using ncomponents::CoordinateAxes;
using ncomponents::VertexHolder;
using testsupport::Rgba;

namespace
{

// Fixture for the scene components over the GL test base; the pictures it reads are kSize pixels a
// side, top row first.
class SceneComponentsTest : public testsupport::ModelGLTest
{
protected:
    // Row-major lookup: on a picture 64 pixels a side, x = 3 on the second row from the top is
    // index 1 * 64 + 3 = 67.
    static Rgba at(const std::vector<Rgba>& pixels, int x, int yFromTop) { return pixels[yFromTop * kSize + x]; }
};

TEST_F(SceneComponentsTest, AxesAreThreeColouredLinesFromTheirOrigin)
{
    CoordinateAxes axes;
    EXPECT_TRUE(axes.areBuffersCreated());
    const glm::vec3 red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
    struct Case
    {
        float scale;
        glm::vec3 position;
    } cases[] = {{1, {0, 0, 0}}, {0.5f, {1, 2, 3}}, {0, {-1, 0, 4}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        axes.setScale(c.scale);
        axes.setPosition(c.position);
        EXPECT_EQ(axes.getScale(), c.scale);
        const std::vector<VertexHolder>& v = axes.getVertices();
        ASSERT_EQ(v.size(), 6u);
        // Two vertices a line, X then Y then Z, each line running from the position to the
        // position plus the scale along its axis.
        const glm::vec3 ends[] = {c.position, c.position + glm::vec3(c.scale, 0, 0), c.position,
                                  c.position + glm::vec3(0, c.scale, 0), c.position,
                                  c.position + glm::vec3(0, 0, c.scale)};
        const glm::vec3 colours[] = {red, red, green, green, blue, blue};
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(v[i].position, ends[i]) << i;
            // The normal field carries the line's colour, which the colour shader draws.
            EXPECT_EQ(v[i].normal, colours[i]) << i;
            EXPECT_EQ(v[i].texcoord, glm::vec2(0.0f)) << i;
        }
    }
}

TEST_F(SceneComponentsTest, AxesDrawTheirLinesWithTheProgramInUse)
{
    CoordinateAxes axes;
    axes.setPosition({-0.5f, -0.5f, 0});
    nshaders::Shader& program = colourShader();
    // The axes draw with the program already bound, so its mvp is set to identity here and
    // positions land in clip space as given.
    program.setMat4(glm::mat4(1.0f), "mvp");
    axes.render(glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f));
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f) << "the line width goes back to 1";

    // From the lower left quarter point: X to the right in red, Y upwards in green; Z points at the eye.
    const std::vector<Rgba> pixels = picture();
    // Clip -0.5 lies a quarter of the way across; rows count from the top, so at 64 a side the
    // origin is column 16 on row 63 - 16 = 47.
    const int origin = kSize / 4;
    const int row = kSize - 1 - origin;
    EXPECT_EQ(at(pixels, origin + 10, row).r, 255);
    EXPECT_EQ(at(pixels, origin + 10, row).g, 0);
    EXPECT_EQ(at(pixels, origin, row - 10).g, 255);
    EXPECT_EQ(at(pixels, origin, row - 10).r, 0);
    // Ten pixels right and ten up lies on neither line, so that pixel keeps the cleared
    // transparent black.
    EXPECT_EQ(at(pixels, origin + 10, row - 10), (Rgba{0, 0, 0, 0}));

    // Scale 0 draws nothing visible.
    glClear(GL_COLOR_BUFFER_BIT);
    axes.setScale(0);
    axes.render(glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f));
    int lit = 0;
    for (const Rgba& pixel : picture())
        lit += pixel.r + pixel.g + pixel.b > 0 ? 1 : 0;
    // Each line is now a single point, so at most one pixel may be lit.
    EXPECT_LE(lit, 1);
}

TEST_F(SceneComponentsTest, ReleasingTheAxesTwiceTakesNobodyElsesBuffers)
{
    auto axes = std::make_unique<CoordinateAxes>();
    axes->deleteBuffers();
    EXPECT_FALSE(axes->areBuffersCreated());
    // Released names are handed out again: another pair may now hold them.
    nrender::OpenGLVertexIndexBuffer other;
    other.createBuffers({VertexHolder({0, 0, 0}, {1, 1, 1}), VertexHolder({1, 0, 0}, {1, 1, 1}),
                         VertexHolder({0, 1, 0}, {1, 1, 1})},
                        {0, 1, 2});
    // The second release must not free the names that other now holds; reset then runs the
    // destructor before the checks, so it is held to the same rule.
    axes->deleteBuffers();
    axes.reset();
    EXPECT_TRUE(glIsBuffer(other.vertexBufferId));
    EXPECT_TRUE(glIsBuffer(other.indexBufferId));
    // Not drawn once released.
    streams.clear();
    CoordinateAxes drawn;
    drawn.deleteBuffers();
    // Rendering axes whose buffers are released must write nothing to stderr.
    drawn.render(glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f));
    EXPECT_EQ(streams.stderrText(), "");
    other.deleteBuffers();
}

TEST_F(SceneComponentsTest, TriangleDrawsAndOutlivesItsObjectOnTheGpu)
{
    unsigned int buffers[2] = {0, 0};
    {
        ncomponents::Triangle triangle;
        EXPECT_EQ(triangle.getIndices(), (std::vector<unsigned int>{0, 1, 2}));
        EXPECT_EQ(triangle.getVertices().at(2).position, glm::vec3(0, 0.5f, 0));
        EXPECT_EQ(triangle.getVertices().at(0).normal, glm::vec3(0, 0, 1));
        colourShader().setMat4(glm::mat4(1.0f), "mvp");
        // Update with no argument, then render with the colour shader's identity mvp, so the
        // triangle is drawn in clip space as given.
        triangle.update(nullptr);
        triangle.render();
        buffers[0] = triangle.getBuffer().vertexBufferId;
        buffers[1] = triangle.getBuffer().indexBufferId;
    }
    // Its normal (0, 0, 1) is the colour here: a blue triangle in the middle, nothing in the corners.
    const std::vector<Rgba> pixels = picture();
    EXPECT_EQ(at(pixels, kSize / 2, kSize / 2), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(pixels, 1, 1), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(glIsBuffer(buffers[0]) && glIsBuffer(buffers[1])) << "only deleteBuffers releases them";
    // The test frees the buffers itself, since destroying the triangle left them alive.
    glDeleteBuffers(2, buffers);
}

TEST_F(SceneComponentsTest, GraphIsRefusedByItsBuffers)
{
    ncomponents::Graph graph;
    // Constructing an empty graph already reports that its buffers cannot be made; drawing it
    // afterwards reports an index count of 0 instead.
    EXPECT_EQ(streams.stderrText(), "Error: Cannot create buffers - vertex data is empty\n");
    streams.clear();
    graph.update(nullptr);
    graph.render();
    EXPECT_EQ(streams.stderrText(), "Error: Invalid index count for drawing: 0\n");
}

} // namespace
