// The vertex and index buffer pair: upload limits, the attribute layout that shaders rely on,
// drawing, and release.
#include "openGLVertexIndexBuffer.h"
#include "gl/glTestSupport.h"
#include "openGLFrameBuffer.h"

#include <cstring>

using ncomponents::VertexHolder;
using nrender::OpenGLVertexIndexBuffer;
using testsupport::CapturedStreams;

namespace
{

// Each VertexHolder takes 32 bytes here: three floats at offset 0, three at 12 and two at 24, as
// the layout checks below show.
class VertexIndexBufferTest : public testsupport::GLTest
{
protected:
    // A triangle covering the whole clip space, in one colour.
    static std::vector<VertexHolder> fullScreenTriangle(const glm::vec3& colour)
    {
        // The corners (-1,-1), (3,-1) and (-1,3) form a triangle whose long edge x + y = 2 passes
        // through (1,1). One triangle therefore covers the whole clip square and every pixel of
        // the target.
        return {VertexHolder({-1.0f, -1.0f, 0.0f}, colour), VertexHolder({3.0f, -1.0f, 0.0f}, colour),
                VertexHolder({-1.0f, 3.0f, 0.0f}, colour)};
    }
    // The three corners in order, held as a static inline member so every test shares one list.
    static inline const std::vector<unsigned int> kTriangle = {0, 1, 2};
};

TEST_F(VertexIndexBufferTest, UploadsBothListsWithTheVertexLayout)
{
    OpenGLVertexIndexBuffer pair;
    std::vector<VertexHolder> vertices = fullScreenTriangle({0.0f, 1.0f, 0.0f});
    // A distinct texcoord on one vertex gives the byte-for-byte comparison below a value at offset
    // 24 that differs between vertices.
    vertices[1].texcoord = {0.25f, 0.75f};

    CapturedStreams streams;
    pair.createBuffers(vertices, kTriangle);
    EXPECT_EQ(streams.stdoutText(), "Creating vertex/index buffers: 3 vertices, 3 indices\n"
                                    "Successfully created vertex/index buffers\n");
    EXPECT_EQ(streams.stderrText(), "");
    ASSERT_NE(pair.vertexBufferId, 0u);
    ASSERT_NE(pair.indexBufferId, 0u);
    EXPECT_NE(pair.vertexArrayId, 0u);

    EXPECT_EQ(getInt(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(pair.vertexBufferId));
    EXPECT_EQ(getInt(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(pair.indexBufferId));
    // Three vertices of 32 bytes give 96, and three 4-byte unsigned int indices give 12. Both
    // queries read the bindings that createBuffers left in place.
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 96);
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 12);

    // Locations 0, 1 and 2 hold 3, 3 and 2 floats at byte offsets 0, 12 and 24 of the 32-byte
    // stride. All are unnormalized and all are read from the vertex buffer.
    const GLint sizes[] = {3, 3, 2};
    const std::uintptr_t offsets[] = {0, 12, 24};
    for (GLuint location = 0; location < 3; ++location)
    {
        SCOPED_TRACE(location);
        GLint value = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, sizes[location]);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 32);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(value, GL_FLOAT);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
        EXPECT_EQ(value, GL_FALSE);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(value, static_cast<GLint>(pair.vertexBufferId));
        void* pointer = nullptr;
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), offsets[location]);
    }

    // What was uploaded is the vertex list byte for byte.
    glBindBuffer(GL_ARRAY_BUFFER, pair.vertexBufferId);
    // Maps the 96 bytes read-only so they can be compared with the vertex vector's own memory.
    const void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, 96, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::memcmp(mapped, vertices.data(), 96), 0);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    pair.deleteBuffers();
}

// Each pair draws with its own vertices even after another pair was created (and left current) since.
TEST_F(VertexIndexBufferTest, DrawUsesThisPairsVerticesAndColours)
{
    nrender::OpenGLFrameBuffer target;
    target.createBuffers(8, 8);
    const GLuint program = testsupport::makeColourProgram();
    glUseProgram(program);

    OpenGLVertexIndexBuffer green;
    OpenGLVertexIndexBuffer blue;
    green.createBuffers(fullScreenTriangle({0.0f, 1.0f, 0.0f}), kTriangle);
    // blue is created last, so its vertex array is still the current one when green first draws.
    // green's draw must bind its own for pixel (4, 4) to turn green.
    blue.createBuffers(fullScreenTriangle({0.0f, 0.0f, 1.0f}), kTriangle);

    CapturedStreams streams;
    target.bind();
    green.draw(3);
    EXPECT_EQ(testsupport::readPixel(4, 4), (std::vector<unsigned char>{0, 255, 0, 255}));
    blue.draw(3);
    EXPECT_EQ(testsupport::readPixel(4, 4), (std::vector<unsigned char>{0, 0, 255, 255}));
    green.draw(3);
    EXPECT_EQ(testsupport::readPixel(4, 4), (std::vector<unsigned char>{0, 255, 0, 255}));
    target.unbind();
    EXPECT_EQ(streams.stderrText(), "");

    // Releasing one pair leaves the other drawable.
    blue.deleteBuffers();
    // With blue's buffers freed, green must still draw from its own.
    target.bind();
    green.draw(3);
    EXPECT_EQ(testsupport::readPixel(4, 4), (std::vector<unsigned char>{0, 255, 0, 255}));
    target.unbind();

    glUseProgram(0);
    glDeleteProgram(program);
    green.deleteBuffers();
    target.deleteBuffers();
}

TEST_F(VertexIndexBufferTest, RefusedListsLeaveThePairAsItWas)
{
    const std::vector<VertexHolder> three = fullScreenTriangle({1.0f, 1.0f, 1.0f});
    struct Case
    {
        std::size_t vertexCount, indexCount;
        const char* line;
    };
    // The limit is 1 MiB (1048576 bytes) per buffer: 32769 vertices of 32 bytes make 1048608 and
    // 262145 indices of 4 bytes make 1048580, each just over. Empty vertex data is reported before
    // empty indices, so the case with 0 and 0 gives the vertex line.
    const Case cases[] = {
        {0, 3, "Error: Cannot create buffers - vertex data is empty\n"},
        {0, 0, "Error: Cannot create buffers - vertex data is empty\n"},
        {3, 0, "Error: Cannot create buffers - index data is empty\n"},
        {32769, 3, "Error: Buffer data too large (max 1MB per buffer)\n"},
        {3, 262145, "Error: Buffer data too large (max 1MB per buffer)\n"},
    };

    OpenGLVertexIndexBuffer pair;
    pair.createBuffers(three, kTriangle);
    const GLuint vertexBuffer = pair.vertexBufferId;
    const GLuint indexBuffer = pair.indexBufferId;
    const GLuint layout = pair.vertexArrayId;

    // Each refusal comes before anything is released: the three ids stay the same and both buffers
    // still exist.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertexCount << " vertices, " << c.indexCount << " indices");
        CapturedStreams streams;
        pair.createBuffers(std::vector<VertexHolder>(c.vertexCount), std::vector<unsigned int>(c.indexCount));
        EXPECT_EQ(streams.stderrText(), c.line);
        EXPECT_EQ(streams.stdoutText(), "");
        EXPECT_EQ(pair.vertexBufferId, vertexBuffer);
        EXPECT_EQ(pair.indexBufferId, indexBuffer);
        EXPECT_EQ(pair.vertexArrayId, layout);
        EXPECT_TRUE(glIsBuffer(vertexBuffer));
        EXPECT_TRUE(glIsBuffer(indexBuffer));
    }
    pair.deleteBuffers();
}

TEST_F(VertexIndexBufferTest, AcceptsExactlyOneMebibytePerBuffer)
{
    OpenGLVertexIndexBuffer pair;
    CapturedStreams streams;
    // 32768 times 32 bytes and 262144 times 4 bytes both come to exactly 1048576, the largest size
    // accepted.
    pair.createBuffers(std::vector<VertexHolder>(32768), std::vector<unsigned int>(262144));
    EXPECT_EQ(streams.stderrText(), "");
    EXPECT_EQ(streams.stdoutText(), "Creating vertex/index buffers: 32768 vertices, 262144 indices\n"
                                    "Successfully created vertex/index buffers\n");
    GLint bytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, pair.vertexBufferId);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 1048576);
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 1048576);
    pair.deleteBuffers();
}

// Uploading into a pair that already holds buffers must not strand the old ones on the GPU.
TEST_F(VertexIndexBufferTest, UploadingAgainReleasesTheEarlierBuffers)
{
    OpenGLVertexIndexBuffer pair;
    pair.createBuffers(fullScreenTriangle({1.0f, 0.0f, 0.0f}), kTriangle);
    const GLuint oldVertices = pair.vertexBufferId;
    const GLuint oldIndices = pair.indexBufferId;

    // Six default vertices and six indices replace the triangle. Either old id may have been
    // reused for either new buffer, so each old id is checked against both new ones.
    pair.createBuffers(std::vector<VertexHolder>(6), {0, 1, 2, 3, 4, 5});
    EXPECT_NE(pair.vertexArrayId, 0u);
    EXPECT_TRUE(
        testsupport::releasedOrReused(oldVertices, {pair.vertexBufferId, pair.indexBufferId}, glIsBuffer));
    EXPECT_TRUE(
        testsupport::releasedOrReused(oldIndices, {pair.vertexBufferId, pair.indexBufferId}, glIsBuffer));
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    // The array buffer still bound from this upload holds 6 × 32 = 192 bytes.
    EXPECT_EQ(bytes, 6 * 32);
    pair.deleteBuffers();
}

TEST_F(VertexIndexBufferTest, DeleteReleasesBothBuffersAndIsHarmlessWhenRepeated)
{
    OpenGLVertexIndexBuffer pair;
    pair.deleteBuffers(); // before any upload: nothing to release
    pair.createBuffers(fullScreenTriangle({1.0f, 0.0f, 0.0f}), kTriangle);
    const GLuint vertexBuffer = pair.vertexBufferId;
    const GLuint indexBuffer = pair.indexBufferId;

    CapturedStreams streams;
    // Deleting also unbinds both buffers and disables locations 0 to 2. A second call, like the
    // one before any upload, frees nothing and prints nothing.
    pair.deleteBuffers();
    pair.deleteBuffers();
    EXPECT_EQ(streams.stdoutText() + streams.stderrText(), "");
    EXPECT_EQ(pair.vertexBufferId, 0u);
    EXPECT_EQ(pair.indexBufferId, 0u);
    EXPECT_EQ(pair.vertexArrayId, 0u);
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
    EXPECT_FALSE(glIsBuffer(indexBuffer));
    EXPECT_EQ(getInt(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(getInt(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    for (GLuint location = 0; location < 3; ++location)
    {
        GLint enabled = 1;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, GL_FALSE) << location;
    }
}

TEST_F(VertexIndexBufferTest, DrawAndBindRefuseWithoutBuffers)
{
    OpenGLVertexIndexBuffer neverCreated;
    OpenGLVertexIndexBuffer deleted;
    deleted.createBuffers(fullScreenTriangle({1.0f, 0.0f, 0.0f}), kTriangle);
    deleted.deleteBuffers();

    for (OpenGLVertexIndexBuffer* pair : {&neverCreated, &deleted})
    {
        CapturedStreams streams;
        // A count of 0 is reported before the missing vertex array is, so draw(0) gives the count
        // line and draw(3) gives the vertex-array line.
        pair->draw(0); // the count is checked first
        pair->draw(3);
        pair->bind();
        EXPECT_EQ(streams.stderrText(), "Error: Invalid index count for drawing: 0\n"
                                        "Error: Cannot draw - vertex array not created\n"
                                        "Error: Cannot bind vertex array - not created\n");
        // The refusals must not leave any array buffer bound.
        EXPECT_EQ(getInt(GL_ARRAY_BUFFER_BINDING), 0);
    }
}

TEST_F(VertexIndexBufferTest, CountsStayDecimalAfterAHexadecimalErrorCode)
{
    nrender::OpenGLFrameBuffer target;
    target.createBuffers(8, 8);
    const GLuint program = testsupport::makeColourProgram();
    glUseProgram(program);
    OpenGLVertexIndexBuffer pair;
    pair.createBuffers(fullScreenTriangle({1.0f, 0.0f, 0.0f}), kTriangle);

    CapturedStreams streams;
    target.bind();
    raiseGLError();
    // 0x500 is printed for the pending error. The count -10 that follows must still print in
    // decimal, so the hexadecimal format used for the error code must not stay set on the stream.
    pair.draw(3);
    pair.draw(-10);
    target.unbind();
    EXPECT_EQ(streams.stderrText(), "OpenGL error after drawing: 0x500\n"
                                    "Error: Invalid index count for drawing: -10\n");

    glUseProgram(0);
    glDeleteProgram(program);
    pair.deleteBuffers();
    target.deleteBuffers();
}

} // namespace
