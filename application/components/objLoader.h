// Reads a Wavefront OBJ model with its MTL materials, uploads the materials' diffuse images as GL
// textures, and turns the faces into triangle lists: one for the whole model and one per material.
//
// Model files are whatever the user picked: only regular files are read, each up to a size of its kind,
// and nothing in a file can end the process or swamp the memory. An image file that several materials of
// one load name is decoded and uploaded once and shared; images in a format a texture is not expected
// in, whose header cannot be read, larger than the target boards take, or past the load's texture budget
// are refused before they are decoded (textureImage.h). Main thread only; the GL context must be current
// for `loadModel`, `loadMTL`, `loadTexture` and `clear`, and when a loader that holds textures is
// destroyed.
#pragma once

#include "face.h"
#include "material.h"
#include "materialGroup.h"
#include "vertexHolder.h"

#include <cstdint>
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

    // The largest image side taken: what the target boards' GL takes, whatever this machine's takes.
    static constexpr int kMaxTextureSide = 4096;
    // The texture memory one load may take, so that a model of small files that claim many large images
    // cannot swamp the memory: each image is charged what GL may hold it in (four bytes a texel, in
    // every level of its mipmaps), or half of what decoding it holds at its peak when that is more. No
    // texture file larger than this is read.
    static constexpr std::uint64_t kTextureBudgetBytes = std::uint64_t{128} << 20;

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
    // The GL texture name of one decoded image, or 0 after reporting why not; the caller owns it. It
    // counts against the texture budget until the next `clear`.
    unsigned int loadTexture(const std::string& path);
    // The directory part of `path`: before the last "/" or "\", or "." when there is neither.
    std::string getDirectory(const std::string& path) const;

    void generateRenderData(std::vector<VertexHolder>& vertices, std::vector<unsigned int>& indices) const;
    // The groups' material pointers point into this loader's list until it next changes.
    void generateRenderDataByMaterial(std::vector<MaterialGroup>& groups) const;

    // Deletes the textures, each once, empties every list and gives the texture budget back.
    void clear();

    const std::vector<Material>& getMaterials() const { return materials; }
    const std::vector<glm::vec3>& getPositions() const { return positions; }
    const std::vector<glm::vec2>& getTexcoords() const { return texcoords; }
    const std::vector<glm::vec3>& getNormals() const { return normals; }
    const std::vector<Face>& getFaces() const { return faces; }

private:
    // One image file of this load, uploaded once, and how many materials name it.
    struct SharedTexture
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        unsigned int id = 0;
        int users = 0;
    };

    // The texture of the image file at `path` for one more material: the one already uploaded in this
    // load when there is one, else a new one, or 0.
    unsigned int acquireTexture(const std::string& path);
    // One material fewer names `id`; the last one deletes it.
    void releaseTexture(unsigned int id);

    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> texcoords;
    std::vector<glm::vec3> normals;
    std::vector<Face> faces;
    std::vector<Material> materials;
    // The textures the materials name, each once: the loader owns them.
    std::vector<SharedTexture> textures;
    std::uint64_t textureBytes = 0;
};

} // namespace ncomponents
