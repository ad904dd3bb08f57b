// The triangles of one material: a list of unshared vertices and the index list 0, 1, 2, ...
#pragma once

#include "material.h"
#include "vertexHolder.h"

#include <string>
#include <vector>

namespace ncomponents
{

struct MaterialGroup
{
    std::string materialName;
    std::vector<VertexHolder> vertices;
    std::vector<unsigned int> indices;
    // The first material of that name in the loader's list, or null; valid until the list changes.
    const Material* material = nullptr;
};

} // namespace ncomponents
