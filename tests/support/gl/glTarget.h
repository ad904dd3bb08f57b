// OpenGL ES for `display` tests: a hidden GLFW window whose context is current, an off-screen target to
// draw into (a hidden window's own framebuffer contents are not defined), and the pixels read back.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

namespace testsupport
{

// A hidden window with an OpenGL ES `majorVersion`.0 context, made current. glfwInit() must have
// succeeded; nullptr when the window system refuses (no display, no ES driver).
GLFWwindow* openHiddenGLESWindow(int width, int height, int majorVersion, const char* title);

struct Rgba
{
    unsigned char r, g, b, a;
};

// The RGBA bytes of one pixel of the bound read framebuffer.
std::vector<unsigned char> readPixel(int x, int y);

// The bound read framebuffer's pixels from (0, 0) to (width, height), top row first (as images store them).
std::vector<Rgba> readPixelsTopDown(int width, int height);

// Writes top-down pixels as a PNG file; false when it cannot be written.
bool savePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels);

// A colour renderbuffer in a framebuffer of its own, bound for drawing and reading while it lives.
// Needs a current context, and must go before the context does.
class OffscreenTarget
{
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // The framebuffer's completeness status (GL_FRAMEBUFFER_COMPLETE when it can be drawn into).
    GLenum status() const;
    void bind() const;

private:
    GLuint framebufferId = 0;
    GLuint renderbufferId = 0;
};

// A hidden window with an OpenGL ES 3 context and an off-screen target of width x height, made on the first
// call and kept until the program ends: the window system does not take kindly to a window being opened
// and closed for every case of a test program. Every call must ask for the same size. Null when there is
// no window system, no ES driver or no complete target.
const OffscreenTarget* sharedOffscreenTarget(int width, int height);

} // namespace testsupport
