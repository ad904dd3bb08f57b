// The empty placeholder component. Main thread only, with the GL context current.
#include "graph.h"

#include "openGLVertexIndexBuffer.h"

namespace ncomponents
{

Graph::Graph() : vertexIndexBuffer(std::make_unique<nrender::OpenGLVertexIndexBuffer>())
{
    createBuffers();
}

Graph::~Graph() = default;

void Graph::update(nshaders::Shader*) {}

void Graph::createBuffers()
{
    vertexIndexBuffer->createBuffers(vertices, indices);
}

void Graph::deleteBuffers()
{
    vertexIndexBuffer->deleteBuffers();
}

void Graph::bind()
{
    vertexIndexBuffer->bind();
}

void Graph::unbind()
{
    vertexIndexBuffer->unbind();
}

void Graph::render()
{
    vertexIndexBuffer->draw(static_cast<int>(indices.size()));
}

} // namespace ncomponents
