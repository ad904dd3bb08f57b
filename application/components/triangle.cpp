// The fixed triangle component: its three vertices uploaded once and drawn. Main thread only, with the
// GL context current.
#include "triangle.h"

#include "openGLVertexIndexBuffer.h"

namespace ncomponents
{

Triangle::Triangle() : vertexIndexBuffer(std::make_unique<nrender::OpenGLVertexIndexBuffer>())
{
    const glm::vec3 facingZ(0.0f, 0.0f, 1.0f);
    vertices.emplace_back(glm::vec3(-0.5f, -0.5f, 0.0f), facingZ);
    vertices.emplace_back(glm::vec3(0.5f, -0.5f, 0.0f), facingZ);
    vertices.emplace_back(glm::vec3(0.0f, 0.5f, 0.0f), facingZ);
    indices = {0, 1, 2};
    createBuffers();
}

// The GL buffers are the owner's to release, with `deleteBuffers`, while the context is current.
Triangle::~Triangle() = default;

void Triangle::update(nshaders::Shader*) {}

void Triangle::createBuffers()
{
    vertexIndexBuffer->createBuffers(vertices, indices);
}

void Triangle::deleteBuffers()
{
    vertexIndexBuffer->deleteBuffers();
}

void Triangle::bind()
{
    vertexIndexBuffer->bind();
}

void Triangle::unbind()
{
    vertexIndexBuffer->unbind();
}

void Triangle::render()
{
    // The pair binds itself for the draw.
    vertexIndexBuffer->draw(static_cast<int>(indices.size()));
}

} // namespace ncomponents
