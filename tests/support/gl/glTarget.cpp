// OpenGL ES windows, targets and read-back for display tests (see glTarget.h).
#include "gl/glTarget.h"

#include <stb/stb_image_write.h>

namespace testsupport
{

GLFWwindow* openHiddenGLESWindow(int width, int height, int majorVersion, const char* title)
{
    // These hints apply to the next glfwCreateWindow call: an OpenGL ES majorVersion.0 context in
    // a window that is never shown.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, majorVersion);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    // The context is made current only when the window exists, so the GL calls that follow go to
    // this window.
    if (window != nullptr)
        glfwMakeContextCurrent(window);
    return window;
}

std::vector<unsigned char> readPixel(int x, int y)
{
    // Four zeroed bytes, which GL_RGBA with GL_UNSIGNED_BYTE fills for one pixel.
    std::vector<unsigned char> rgba(4, 0);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::vector<Rgba> readPixelsTopDown(int width, int height)
{
    // The multiplication is done in size_t so a large width times height cannot overflow int.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<Rgba> bottomUp(count), topDown(count);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL returns rows bottom first, so each row is flipped: with height 240, output row 0 takes GL
    // row 239.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            topDown[static_cast<size_t>(y * width + x)] =
                bottomUp[static_cast<size_t>((height - 1 - y) * width + x)];
    return topDown;
}

bool savePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels)
{
    // The row stride is width * 4 bytes because each Rgba is four bytes. stbi_write_png returns 0
    // on failure.
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

OffscreenTarget::OffscreenTarget(int width, int height)
{
    glGenFramebuffers(1, &framebufferId);
    glGenRenderbuffers(1, &renderbufferId);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbufferId);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    // The framebuffer is left bound, so drawing and reading go to the renderbuffer until another
    // framebuffer is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferId);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbufferId);
}

OffscreenTarget::~OffscreenTarget()
{
    if (framebufferId != 0)
        glDeleteFramebuffers(1, &framebufferId);
    if (renderbufferId != 0)
        glDeleteRenderbuffers(1, &renderbufferId);
}

GLenum OffscreenTarget::status() const
{
    // This checks whatever framebuffer is bound to GL_FRAMEBUFFER, which is this one only if it
    // was bound last.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

void OffscreenTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferId);
}

const OffscreenTarget* sharedOffscreenTarget(int width, int height)
{
    // These statics are set on the first call only, and their size is then fixed for the whole
    // program.
    static const int madeWidth = width, madeHeight = height;
    static const OffscreenTarget* target = [&]() -> const OffscreenTarget*
    {
        // A failure here stores nullptr for good. Later calls return it and never retry.
        if (!glfwInit() || !openHiddenGLESWindow(width, height, 3, "display test"))
            return nullptr;
        auto* made = new OffscreenTarget(width, height); // kept with its window until the program ends
        return made->status() == GL_FRAMEBUFFER_COMPLETE ? made : nullptr;
    }();
    // A call with a different size gets nullptr: the first call made 320x240, then asking for
    // 640x480 returns null.
    return width == madeWidth && height == madeHeight ? target : nullptr;
}

} // namespace testsupport
