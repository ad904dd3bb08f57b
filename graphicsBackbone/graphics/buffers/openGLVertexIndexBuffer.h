// The OpenGL ES vertex and index buffer pair. Main thread only, with the window's GL context current.
#pragma once

#include "vertexIndexBuffer.h"

namespace nrender
{

class OpenGLVertexIndexBuffer : public VertexIndexBuffer
{
public:
    void createBuffers(const std::vector<ncomponents::VertexHolder>& vertices,
                       const std::vector<unsigned int>& indices) override;
    void deleteBuffers() override;
    void bind() override;
    void unbind() override;
    void draw(int indexCount) override;
};

} // namespace nrender
