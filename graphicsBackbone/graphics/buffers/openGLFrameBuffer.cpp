#include "openGLFrameBuffer.h"

#include "glErrors.h"

#include <GLES3/gl3.h>
#include <iostream>

namespace nrender
{

static constexpr int kMaxSide = 8192;

void OpenGLFrameBuffer::createBuffers(int width, int height)
{
    if (width < 1 || height < 1)
    {
        std::cerr << "Error: Invalid framebuffer dimensions (" << width << "x" << height << ")" << std::endl;
        return;
    }
    if (width > kMaxSide || height > kMaxSide)
    {
        std::cerr << "Error: Framebuffer dimensions too large (" << width << "x" << height << ")"
                  << std::endl;
        return;
    }
    if (framebufferId != 0)
        deleteBuffers();

    this->width = width;
    this->height = height;

    glGenFramebuffers(1, &framebufferId);
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferId);

    glGenTextures(1, &colorTextureId);
    glBindTexture(GL_TEXTURE_2D, colorTextureId);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTextureId, 0);

    // Nothing drawn into the target needs depth; without the attachment the target stays a single
    // texture, which the small boards' drivers handle at any size they offer.
    depthRenderbufferId = 0;
    std::cout << "Skipping depth buffer for RPI compatibility" << std::endl;

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        char hex[16];
        std::cerr << "Error: Framebuffer is not complete! Status: 0x" << toHex(status, hex) << std::endl;
        deleteBuffers();
        return;
    }

    unbind();
    std::cout << "Successfully created framebuffer (" << width << "x" << height << ")" << std::endl;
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
        std::cerr << "Error: Cannot bind framebuffer - not created" << std::endl;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferId);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drainGlErrors("OpenGL error after framebuffer bind: 0x");
}

void OpenGLFrameBuffer::unbind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drainGlErrors("OpenGL error after framebuffer unbind: 0x");
}

unsigned int OpenGLFrameBuffer::getTexture()
{
    return colorTextureId;
}

} // namespace nrender
