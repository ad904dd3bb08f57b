// An off-screen colour target: a framebuffer with one colour texture and no depth buffer.
//
// The object only holds the GL names; `OpenGLFrameBuffer` makes the GL calls. Destroying it releases
// nothing (it may outlive the GL context): an owner that wants the memory back calls `deleteBuffers`
// while the context is current.
#pragma once

namespace nrender
{

class FrameBuffer
{
public:
    virtual ~FrameBuffer() = default;

    // Builds (or rebuilds at a new size) the target; a failure is reported on the error stream and
    // shows as `getTexture() == 0` or as the old target left in place.
    virtual void createBuffers(int width, int height) = 0;
    virtual void deleteBuffers() = 0;
    // Makes the target current, sets the viewport to its size and clears it.
    virtual void bind() = 0;
    // Makes the window's framebuffer current again; the viewport is left as it is.
    virtual void unbind() = 0;
    virtual unsigned int getTexture() = 0;

    unsigned int framebufferId = 0;
    unsigned int colorTextureId = 0;
    // Never created (the target has no depth attachment), but released like the others if set.
    unsigned int depthRenderbufferId = 0;
    int width = 0;
    int height = 0;
};

} // namespace nrender
