// Three coloured axis lines from a common origin: X red, Y green, Z blue, each `scale` long.
//
// The caller makes its shader current and sets the matrix uniforms before `render`; the colour of each
// vertex travels in the normal slot of the vertex record. Main thread only, with the GL context current
// from construction to destruction.
#pragma once

#include "component.h"
#include "vertexHolder.h"
#include "vertexIndexBuffer.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace ncomponents
{

class CoordinateAxes : public Component
{
public:
    // Uploads the six vertices at once.
    CoordinateAxes();
    // Releases the GL buffers.
    virtual ~CoordinateAxes();

    CoordinateAxes(const CoordinateAxes&) = delete;
    CoordinateAxes& operator=(const CoordinateAxes&) = delete;

    void update(nshaders::Shader* shader) override;

    // Rebuilds the six vertices from `position` and `scale` and uploads them again.
    void generateAxesGeometry();
    void createBuffers();
    void deleteBuffers();
    void bind();
    void unbind();

    // Draws the three lines with the program in use; the matrices are the caller's business.
    void render(const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection);

    void setScale(float scale);
    void setPosition(const glm::vec3& position);

    float getScale() const { return scale; }
    const glm::vec3& getPosition() const { return position; }
    const std::vector<VertexHolder>& getVertices() const { return vertices; }
    bool areBuffersCreated() const { return buffersCreated; }

private:
    std::unique_ptr<nrender::VertexIndexBuffer> vertexIndexBuffer;
    std::vector<VertexHolder> vertices;
    // The buffer pair only takes indexed data, so the axes hand it 0..5; the lines are drawn from the
    // vertices alone.
    std::vector<unsigned int> indices;
    float scale = 1.0f;
    glm::vec3 position{0.0f};
    bool buffersCreated = false;
};

} // namespace ncomponents
