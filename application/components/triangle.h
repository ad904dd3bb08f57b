// One fixed triangle in the plane z = 0, facing +Z: a component a host can place.
//
// Its GL buffers outlive it unless the owner calls `deleteBuffers` first.
#pragma once

#include "component.h"
#include "vertexHolder.h"
#include "vertexIndexBuffer.h"

#include <memory>
#include <vector>

namespace ncomponents
{

class Triangle : public Component
{
public:
    // Uploads the three vertices at once; the GL context must be current.
    Triangle();
    virtual ~Triangle();

    Triangle(const Triangle&) = delete;
    Triangle& operator=(const Triangle&) = delete;

    void update(nshaders::Shader* shader) override;

    void createBuffers();
    void deleteBuffers();
    void bind();
    void unbind();
    void render();

    const std::vector<VertexHolder>& getVertices() const { return vertices; }
    const std::vector<unsigned int>& getIndices() const { return indices; }
    const nrender::VertexIndexBuffer& getBuffer() const { return *vertexIndexBuffer; }

private:
    std::unique_ptr<nrender::VertexIndexBuffer> vertexIndexBuffer;
    std::vector<VertexHolder> vertices;
    std::vector<unsigned int> indices;
};

} // namespace ncomponents
