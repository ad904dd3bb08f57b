// An empty placeholder component: it holds no vertices, so the buffer pair refuses its upload and its
// draw, each with the pair's own error line. Final, as it has no virtual destructor.
#pragma once

#include "component.h"
#include "vertexHolder.h"
#include "vertexIndexBuffer.h"

#include <memory>
#include <vector>

namespace ncomponents
{

class Graph final : public Component
{
public:
    // Hands the empty lists to the buffer pair at once; the GL context must be current.
    Graph();
    ~Graph();

    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    void update(nshaders::Shader* shader) override;

    void createBuffers();
    void deleteBuffers();
    void bind();
    void unbind();
    void render();

private:
    std::unique_ptr<nrender::VertexIndexBuffer> vertexIndexBuffer;
    std::vector<VertexHolder> vertices;
    std::vector<unsigned int> indices;
};

} // namespace ncomponents
