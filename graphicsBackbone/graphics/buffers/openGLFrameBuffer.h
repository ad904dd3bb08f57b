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
};

} // namespace nrender
