// One loaded OBJ model: its merged triangle list and per-material lists on the CPU and in GPU buffer
// pairs, its bounding box, and drawing material by material with the uniforms the model shader reads
// ("hasTexture", "hasMaterialColor", "materialColor", "diffuseTexture").
//
// A failed load changes nothing: the model on screen stays as it was. Main thread only; the GL context
// must be current for loading, the buffer and drawing operations, `remapAxes` and destruction.
#pragma once

#include "component.h"
#include "objLoader.h"
#include "vertexHolder.h"
#include "vertexIndexBuffer.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace nshaders
{
class Shader;
}

namespace ncomponents
{

class Model3D : public Component
{
public:
    // Makes no GL call.
    Model3D();
    // Releases the buffer pairs and, through the loader, the textures.
    virtual ~Model3D();

    Model3D(const Model3D&) = delete;
    Model3D& operator=(const Model3D&) = delete;

    void update(nshaders::Shader* shader) override;

    // Loads `objPath` (and `mtlPath` when not empty) and uploads it. On failure writes why, returns
    // false and keeps the model held so far, its buffers, textures and bounding box untouched.
    bool loadModel(const std::string& objPath, const std::string& mtlPath);

    void createBuffers();
    void deleteBuffers();
    void updateBuffers();

    // The three drawing operations set no matrix: the caller makes its program current and sets the
    // matrix uniforms first.
    void render(const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection);
    // The merged list with the first texture among the materials.
    void renderWithTextures(const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection,
                            nshaders::Shader* shader);
    // Each material group with its own texture or colour.
    void renderByMaterial(const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection,
                          nshaders::Shader* shader);

    void bind();
    void unbind();

    // The identity translated by the position.
    glm::mat4 getModelMatrix() const;
    void setPosition(const glm::vec3& value);
    // Permutes the axes of every vertex in place (`mapping` modulo 6, negative values too) and uploads
    // again; calls compose.
    void remapAxes(int mapping);

    // Half the bounding box's diagonal.
    float getBoundingRadius() const;
    // The box in model coordinates, (0, 0, 0) to (0, 0, 0) before the first load that yields vertices.
    glm::vec3 getAABBMin() const { return aabbMin; }
    glm::vec3 getAABBMax() const { return aabbMax; }

    bool isLoaded() const { return loaded; }
    bool areBuffersCreated() const { return buffersCreated; }
    const glm::vec3& getPosition() const { return position; }
    const std::vector<VertexHolder>& getVertices() const { return vertices; }
    const std::vector<unsigned int>& getIndices() const { return indices; }
    const std::vector<OBJLoader::MaterialGroup>& getMaterialGroups() const { return materialGroups; }
    const OBJLoader& getLoader() const { return *loader; }

private:
    void computeBoundingBox();

    std::unique_ptr<nrender::VertexIndexBuffer> vertexIndexBuffer;
    std::unique_ptr<OBJLoader> loader;
    glm::vec3 position{0.0f};
    std::vector<VertexHolder> vertices;
    std::vector<unsigned int> indices;
    std::vector<OBJLoader::MaterialGroup> materialGroups;
    std::vector<std::unique_ptr<nrender::VertexIndexBuffer>> materialBuffers;
    bool loaded = false;
    bool buffersCreated = false;
    glm::vec3 aabbMin{0.0f};
    glm::vec3 aabbMax{0.0f};
};

} // namespace ncomponents
