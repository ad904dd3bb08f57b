// Reading the OBJ and MTL subsets and turning faces into triangle lists, without any GL: the loader
// uploads textures through the callbacks it passes in, and the fuzz target runs all of this from memory.
#pragma once

#include "face.h"
#include "material.h"
#include "materialGroup.h"
#include "vertexHolder.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ncomponents
{

// The records of one OBJ file, filled by `readOBJText`.
struct OBJGeometry
{
    std::vector<glm::vec3>& positions;
    std::vector<glm::vec2>& texcoords;
    std::vector<glm::vec3>& normals;
    std::vector<Face>& faces;
};

// Everything before the last "/" or "\", or "." when there is neither.
std::string directoryOf(const std::string& path);

// Appends the "v", "vt", "vn" and "f" records of an OBJ text; each "mtllib" line calls
// `onMaterialLibrary` with its first name at once, in file order. Face indices are stored 0-based, a
// relative (negative) one resolved against the records of its kind read before its face.
void readOBJText(std::string_view text, OBJGeometry geometry,
                 const std::function<void(const std::string& libraryName)>& onMaterialLibrary);

// Appends the materials of an MTL text. Each "map_Kd" calls `loadTexture` with its first word; a texture
// it replaces in the same material is handed to `releaseTexture`.
void readMTLText(std::string_view text, std::vector<Material>& materials,
                 const std::function<unsigned int(const std::string& imageName)>& loadTexture,
                 const std::function<void(unsigned int textureId)>& releaseTexture);

// Fan-triangulates every face into unshared vertices, replacing both lists.
void triangulateFaces(const std::vector<Face>& faces, const std::vector<glm::vec3>& positions,
                      const std::vector<glm::vec2>& texcoords, const std::vector<glm::vec3>& normals,
                      std::vector<VertexHolder>& vertices, std::vector<unsigned int>& indices);

// One group per material name in ascending byte order (the empty name first), skipping names whose
// faces yield no triangle; replaces `groups`.
void groupFacesByMaterial(const std::vector<Face>& faces, const std::vector<glm::vec3>& positions,
                          const std::vector<glm::vec2>& texcoords, const std::vector<glm::vec3>& normals,
                          const std::vector<Material>& materials, std::vector<MaterialGroup>& groups);

} // namespace ncomponents
