// Reads a Wavefront OBJ model with its MTL materials, uploads the materials' diffuse images as GL
// textures, and turns the faces into triangle lists: one for the whole model and one per material.
//
// Model files are whatever the user picked: only regular files are read, and nothing in a file can end
// the process. Main thread only; the GL context must be current for `loadModel`, `loadMTL`,
// `loadTexture` and `clear`, and when a loader that holds textures is destroyed.
#pragma once

#include "face.h"
#include "material.h"
#include "materialGroup.h"
#include "vertexHolder.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace ncomponents
{

class OBJLoader
{
public:
    using MaterialGroup = ncomponents::MaterialGroup;

    OBJLoader() = default;
    // Deletes the textures.
    ~OBJLoader();

    // The loader owns the textures its materials name.
    OBJLoader(const OBJLoader&) = delete;
    OBJLoader& operator=(const OBJLoader&) = delete;

    // Clears the loader, reads `objPath` and the MTL files it names (each file once, however often and
    // by whichever path it is named), then `mtlPath` when it is not empty. False only when the OBJ file
    // cannot be read; MTL and texture failures are reported and skipped.
    bool loadModel(const std::string& objPath, const std::string& mtlPath);
    // Appends the materials of one MTL file; false when it cannot be read.
    bool loadMTL(const std::string& path);
    // The GL texture name of one decoded image, or 0 after reporting why not.
    unsigned int loadTexture(const std::string& path);
    // The directory part of `path`: before the last "/" or "\", or "." when there is neither.
    std::string getDirectory(const std::string& path) const;

    void generateRenderData(std::vector<VertexHolder>& vertices, std::vector<unsigned int>& indices) const;
    // The groups' material pointers point into this loader's list until it next changes.
    void generateRenderDataByMaterial(std::vector<MaterialGroup>& groups) const;

    // Deletes the textures and empties every list.
    void clear();

    const std::vector<Material>& getMaterials() const { return materials; }
    const std::vector<glm::vec3>& getPositions() const { return positions; }
    const std::vector<glm::vec2>& getTexcoords() const { return texcoords; }
    const std::vector<glm::vec3>& getNormals() const { return normals; }
    const std::vector<Face>& getFaces() const { return faces; }

private:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> texcoords;
    std::vector<glm::vec3> normals;
    std::vector<Face> faces;
    std::vector<Material> materials;
};

} // namespace ncomponents
