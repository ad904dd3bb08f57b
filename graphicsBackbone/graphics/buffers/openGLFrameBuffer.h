// The OpenGL ES colour target. Main thread only, with the window's GL context current.
#pragma once

#include "frameBuffer.h"

namespace nrender
{

class OpenGLFrameBuffer : public FrameBuffer
{
public:
    // Sizes from 1 to 8192 on each side; anything else is refused and leaves the target as it was.
    void createBuffers(int width, int height) override;
    void deleteBuffers() override;
    void bind() override;
    void unbind() override;
    unsigned int getTexture() override;

protected:
    // Called by createBuffers with the new target bound and its colour texture attached; writes the one
    // line that says which depth buffer the target got. The plain target attaches none.
    virtual void attachDepthBuffer();
};

} // namespace nrender
