// The coordinate axes: their six coloured vertices, uploaded again when they move or change length, and
// drawn as lines. Main thread only, with the GL context current.
#include "coordinateAxes.h"

#include "openGLVertexIndexBuffer.h"

#include <GLES3/gl3.h>

namespace ncomponents
{

// The buffer pair is made in the initialiser list because generateAxesGeometry, run in the body,
// uploads through it at once.
CoordinateAxes::CoordinateAxes() : vertexIndexBuffer(std::make_unique<nrender::OpenGLVertexIndexBuffer>())
{
    generateAxesGeometry();
}

CoordinateAxes::~CoordinateAxes()
{
    // Returns without a GL call when no upload was asked for.
    deleteBuffers();
}

void CoordinateAxes::update(nshaders::Shader*) {}

void CoordinateAxes::generateAxesGeometry()
{
    // Cleared first so that a rebuild from a setter replaces the six vertices instead of appending
    // six more.
    vertices.clear();
    indices.clear();
    const glm::vec3 red(1.0f, 0.0f, 0.0f);
    const glm::vec3 green(0.0f, 1.0f, 0.0f);
    const glm::vec3 blue(0.0f, 0.0f, 1.0f);
    // Each axis is an origin and tip pair in order, which GL_LINES draws as vertices 0-1, 2-3 and
    // 4-5; with scale 2 at the origin the X tip lands at (2, 0, 0).
    vertices.emplace_back(position, red);
    vertices.emplace_back(position + glm::vec3(scale, 0.0f, 0.0f), red);
    vertices.emplace_back(position, green);
    vertices.emplace_back(position + glm::vec3(0.0f, scale, 0.0f), green);
    vertices.emplace_back(position, blue);
    vertices.emplace_back(position + glm::vec3(0.0f, 0.0f, scale), blue);
    for (unsigned int i = 0; i < vertices.size(); ++i)
        indices.push_back(i);

    if (!vertices.empty())
        createBuffers();
}

void CoordinateAxes::createBuffers()
{
    if (vertices.empty())
        return;
    // The previous upload is released before the new one takes its place.
    if (buffersCreated)
        deleteBuffers();
    vertexIndexBuffer->createBuffers(vertices, indices);
    // The pair reports no result: the flag records that the upload was asked for.
    buffersCreated = true;
}

void CoordinateAxes::deleteBuffers()
{
    if (!buffersCreated || !vertexIndexBuffer)
        return;
    vertexIndexBuffer->deleteBuffers();
    buffersCreated = false;
}

void CoordinateAxes::bind()
{
    if (buffersCreated && vertexIndexBuffer)
        vertexIndexBuffer->bind();
}

void CoordinateAxes::unbind()
{
    if (buffersCreated && vertexIndexBuffer)
        vertexIndexBuffer->unbind();
}

void CoordinateAxes::render(const glm::mat4&, const glm::mat4&, const glm::mat4&)
{
    if (!buffersCreated || vertices.empty())
        return;
    // The width is put back to 1 after the draw so that later line draws keep the default.
    glLineWidth(3.0f);
    bind();
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
    unbind();
    glLineWidth(1.0f);
}

// Each setter rebuilds and uploads at once, so it needs the GL context current.
void CoordinateAxes::setScale(float value)
{
    scale = value;
    generateAxesGeometry();
}

void CoordinateAxes::setPosition(const glm::vec3& value)
{
    position = value;
    generateAxesGeometry();
}

} // namespace ncomponents
