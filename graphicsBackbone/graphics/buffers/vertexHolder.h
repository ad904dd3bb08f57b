// The one vertex record of every mesh, and its layout in GPU memory.
//
// Eight floats, 32 bytes, no padding: the vertex buffers upload a std::vector of these as it is, and
// the attribute layout (locations 0, 1, 2 at byte offsets 0, 12, 24, stride 32) is read from here.
#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ncomponents
{

struct VertexHolder
{
    glm::vec3 position{0.0f};
    // A surface normal; the coordinate axes carry their RGB colour here instead.
    glm::vec3 normal{0.0f};
    glm::vec2 texcoord{0.0f};

    VertexHolder() = default;
    VertexHolder(const glm::vec3& position, const glm::vec3& normal) : position(position), normal(normal) {}
};

// The shaders read these offsets through explicit attribute locations; a change here must change them.
static_assert(sizeof(VertexHolder) == 32, "VertexHolder must be eight packed floats");
static_assert(offsetof(VertexHolder, position) == 0, "position is attribute 0 at byte 0");
static_assert(offsetof(VertexHolder, normal) == 12, "normal is attribute 1 at byte 12");
static_assert(offsetof(VertexHolder, texcoord) == 24, "texcoord is attribute 2 at byte 24");

} // namespace ncomponents
