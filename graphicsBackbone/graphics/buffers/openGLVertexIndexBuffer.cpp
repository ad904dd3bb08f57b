// A vertex buffer and an index buffer uploaded and drawn as one. Main thread only, with the context
// current.
//
// The pair keeps its attribute layout without a vertex-array object: `vertexArrayId` is only a mark
// that the layout exists, and `bind` binds both buffers and points the three attributes at them again.
//
// Why no vertex-array object: the interface renderer brings its own and restores the binding it found,
// and `deleteBuffers` disables attributes and unbinds buffers in whatever vertex-array state is
// current. With one shared default state every pair re-establishes its layout on `bind`, so releasing
// one pair can never strip the layout of another, and three attribute pointers per draw cost nothing
// next to the draw itself.
#include "openGLVertexIndexBuffer.h"

#include "glErrors.h"
#include "lineWriter.h"

#include <GLES3/gl3.h>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

namespace nrender
{

using ncomponents::VertexHolder;

static constexpr std::size_t kMaxBufferBytes = 1048576;
static constexpr unsigned int kLayoutRecorded = 1;

static void prv_pointAttributesAtBoundBuffer()
{
    const GLsizei stride = sizeof(VertexHolder);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(VertexHolder, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(VertexHolder, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(VertexHolder, texcoord)));
}

void OpenGLVertexIndexBuffer::createBuffers(const std::vector<VertexHolder>& vertices,
                                            const std::vector<unsigned int>& indices)
{
    if (vertices.empty())
    {
        writeLine(std::cerr, "Error: Cannot create buffers - vertex data is empty");
        return;
    }
    if (indices.empty())
    {
        writeLine(std::cerr, "Error: Cannot create buffers - index data is empty");
        return;
    }
    // Compared as counts, so no multiplication can overflow.
    if (vertices.size() > kMaxBufferBytes / sizeof(VertexHolder) ||
        indices.size() > kMaxBufferBytes / sizeof(unsigned int))
    {
        writeLine(std::cerr, "Error: Buffer data too large (max 1MB per buffer)");
        return;
    }

    // Uploading again into a pair that holds buffers would lose their names and leak the GPU memory
    // behind them; release them first, as rebuilding a frame buffer does.
    if (vertexArrayId != 0 || vertexBufferId != 0 || indexBufferId != 0)
        deleteBuffers();

    writeLine(std::cout, "Creating vertex/index buffers: " + std::to_string(vertices.size()) + " vertices, " +
                             std::to_string(indices.size()) + " indices");

    glGenBuffers(1, &vertexBufferId);
    glGenBuffers(1, &indexBufferId);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBufferId);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(VertexHolder)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferId);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                 indices.data(), GL_STATIC_DRAW);

    prv_pointAttributesAtBoundBuffer();
    vertexArrayId = kLayoutRecorded;

    drainGLErrors("OpenGL error after buffer creation: 0x");
    writeLine(std::cout, "Successfully created vertex/index buffers");
}

void OpenGLVertexIndexBuffer::deleteBuffers()
{
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (indexBufferId != 0)
    {
        glDeleteBuffers(1, &indexBufferId);
        indexBufferId = 0;
    }
    if (vertexBufferId != 0)
    {
        glDeleteBuffers(1, &vertexBufferId);
        vertexBufferId = 0;
    }
    vertexArrayId = 0;
}

void OpenGLVertexIndexBuffer::bind()
{
    if (vertexArrayId == 0)
    {
        writeLine(std::cerr, "Error: Cannot bind vertex array - not created");
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBufferId);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferId);
    prv_pointAttributesAtBoundBuffer();
}

// The layout lives in the shared default state, so there is nothing to undo: the next `bind` of any
// pair sets its own.
void OpenGLVertexIndexBuffer::unbind() {}

void OpenGLVertexIndexBuffer::draw(int indexCount)
{
    if (indexCount < 1)
    {
        writeLine(std::cerr, "Error: Invalid index count for drawing: " + std::to_string(indexCount));
        return;
    }
    if (vertexArrayId == 0)
    {
        writeLine(std::cerr, "Error: Cannot draw - vertex array not created");
        return;
    }
    bind();
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    drainGLErrors("OpenGL error after drawing: 0x");
    unbind();
}

} // namespace nrender
