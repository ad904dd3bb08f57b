// One material of an MTL file. A copy carries the same texture name, and materials of one load that name
// the same image file share one texture; the loader that read the material owns the texture and deletes
// it, never the material.
#pragma once

#include <glm/vec3.hpp>
#include <string>

namespace ncomponents
{

struct Material
{
    std::string name;
    glm::vec3 ambient{1.0f};
    glm::vec3 diffuse{1.0f};
    glm::vec3 specular{0.0f};
    float shininess = 32.0f;
    // The "map_Kd" file name as the MTL file writes it.
    std::string diffuseTexturePath;
    // GL texture name of that image; 0 = no texture.
    unsigned int diffuseTextureId = 0;
};

} // namespace ncomponents
