// The off-screen colour target the 3D scene is drawn into. Main thread only, with the context current.
#include "openGLFrameBuffer.h"

#include "glErrors.h"
#include "lineWriter.h"

#include <GLES3/gl3.h>
#include <iostream>
#include <string>

namespace nrender
{

// Refuses sizes outside 1..kMaxSide on either side before touching GL, releases any earlier
// target, then builds a framebuffer with one linear-filtered, edge-clamped RGB texture and checks
// that it is complete. A failed check releases everything again. bind makes the target current,
// sets the viewport to the stored size and clears it; unbind returns to the window's framebuffer.
// Both drain pending GL errors afterwards.
static constexpr int kMaxSide = 8192;

static std::string prv_size(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

void OpenGLFrameBuffer::createBuffers(int width, int height)
{
    if (width < 1 || height < 1)
    {
        writeLine(std::cerr, "Error: Invalid framebuffer dimensions (" + prv_size(width, height) + ")");
        return;
    }
    if (width > kMaxSide || height > kMaxSide)
    {
        writeLine(std::cerr, "Error: Framebuffer dimensions too large (" + prv_size(width, height) + ")");
        return;
    }
    // The old target is released only after both size checks pass, which is why a refused size
    // keeps it.
    if (framebufferId != 0)
        deleteBuffers();

    // Stored before the GL calls; a failed completeness check resets both to 0 through
    // deleteBuffers.
    this->width = width;
    this->height = height;

    glGenFramebuffers(1, &framebufferId);
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferId);

    glGenTextures(1, &colorTextureId);
    glBindTexture(GL_TEXTURE_2D, colorTextureId);
    // Null data allocates uninitialised storage of width times height RGB texels, e.g. 800x600
    // gives 480000 texels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTextureId, 0);

    attachDepthBuffer();

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        char hex[16];
        writeLine(std::cerr,
                  std::string("Error: Framebuffer is not complete! Status: 0x") + toHex(status, hex));
        // After this, getTexture returns 0, the failure mark described for createBuffers.
        deleteBuffers();
        return;
    }

    // Leaves the window's framebuffer current and, through unbind, drains any errors the creation
    // calls queued.
    unbind();
    writeLine(std::cout, "Successfully created framebuffer (" + prv_size(width, height) + ")");
}

// Nothing drawn into the plain target needs depth; without the attachment the target stays a single
// texture, which the small boards' drivers handle at any size they offer.
void OpenGLFrameBuffer::attachDepthBuffer()
{
    // Kept at 0 so deleteBuffers skips the renderbuffer release.
    depthRenderbufferId = 0;
    writeLine(std::cout, "Skipping depth buffer for RPI compatibility");
}

void OpenGLFrameBuffer::deleteBuffers()
{
    if (framebufferId != 0)
    {
        glDeleteFramebuffers(1, &framebufferId);
        framebufferId = 0;
    }
    if (colorTextureId != 0)
    {
        glDeleteTextures(1, &colorTextureId);
        colorTextureId = 0;
    }
    if (depthRenderbufferId != 0)
    {
        glDeleteRenderbuffers(1, &depthRenderbufferId);
        depthRenderbufferId = 0;
    }
    width = 0;
    height = 0;
}

void OpenGLFrameBuffer::bind()
{
    if (framebufferId == 0)
    {
        writeLine(std::cerr, "Error: Cannot bind framebuffer - not created");
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferId);
    glViewport(0, 0, width, height);
    // With no depth attachment, the depth bit has nothing to clear here.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drainGLErrors("OpenGL error after framebuffer bind: 0x");
}

void OpenGLFrameBuffer::unbind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drainGLErrors("OpenGL error after framebuffer unbind: 0x");
}

unsigned int OpenGLFrameBuffer::getTexture()
{
    return colorTextureId;
}

} // namespace nrender
