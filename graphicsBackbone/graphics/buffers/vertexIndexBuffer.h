// A vertex buffer and an index buffer with the `VertexHolder` layout, drawn as indexed triangles.
//
// The object only holds the GL names; `OpenGLVertexIndexBuffer` makes the GL calls. Destroying it
// releases nothing (it may outlive the GL context): an owner that wants the memory back calls
// `deleteBuffers` while the context is current.
#pragma once

#include "vertexHolder.h"

#include <vector>

namespace nrender
{

class VertexIndexBuffer
{
public:
    virtual ~VertexIndexBuffer() = default;

    // Uploads both lists (each at most 1 MiB) and sets up the attribute layout; a refusal is reported
    // on the error stream and leaves the pair as it was.
    virtual void createBuffers(const std::vector<ncomponents::VertexHolder>& vertices,
                               const std::vector<unsigned int>& indices) = 0;
    virtual void deleteBuffers() = 0;
    // Makes this pair the current vertex source (attribute locations 0, 1, 2) and index source.
    virtual void bind() = 0;
    virtual void unbind() = 0;
    // Draws the first `indexCount` indices as triangles; the caller passes at most the number uploaded.
    virtual void draw(int indexCount) = 0;

    unsigned int vertexBufferId = 0;
    // Non-zero from a successful `createBuffers` until `deleteBuffers`.
    unsigned int vertexArrayId = 0;
    unsigned int indexBufferId = 0;
};

} // namespace nrender
