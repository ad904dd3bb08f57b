// The base of the scene's drawable components (the coordinate axes, the loaded model, ...).
//
// There is deliberately no virtual destructor: owners hold and destroy each component through its
// concrete type (`std::unique_ptr<CoordinateAxes>`, `std::unique_ptr<Model3D>`), never through this base.
#pragma once

namespace nshaders
{
class Shader;
}

namespace ncomponents
{

class Component
{
public:
    // Per-frame hook with the shader in use.
    virtual void update(nshaders::Shader* shader) = 0;

protected:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;
    // Not virtual, and protected so that nothing can delete a component through this base.
    ~Component() = default;
};

} // namespace ncomponents
