// Helpers of the GL tests: a fixture on one hidden window with an OpenGL ES context (as the program asks
// for one) that fails a test leaving a GL error behind, and a small raw-GL program for drawing checks that
// must not depend on the shader class. Captured output, the temporary working directory, the window and
// the pixel read-back come from the shared test support.
#pragma once

#include "capturedStreams.h"
#include "gl/glTarget.h"
#include "tempWorkingDirectory.h"

#include <GLES3/gl31.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace testsupport
{

// One hidden window per test process, made by the first suite that needs it and kept until the program
// ends (the window system does not take kindly to being started and stopped for every suite); each test
// starts with its context current and must leave no GL error behind (an error nobody reported is a failure
// that went unnoticed).
class GLTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static GLFWwindow* const shared = glfwInit() ? openHiddenGLESWindow(320, 240, 2, "gl test") : nullptr;
        window = shared;
        if (window != nullptr)
            glfwMakeContextCurrent(window);
    }
    void SetUp() override
    {
        ASSERT_NE(window, nullptr) << "needs an X display with OpenGL ES (run under Xvfb)";
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void TearDown() override
    {
        if (window != nullptr)
        {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    static GLint getInt(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    // Queues GL_INVALID_ENUM (0x500), to see how the next drain reports it.
    static void raiseGLError() { glEnable(0xFFFF); }

    static inline GLFWwindow* window = nullptr;
};

// A program that draws attribute 0 as the position and attribute 1 as the colour, compiled with raw GL.
inline GLuint makeColourProgram()
{
    static const char* vs = "#version 300 es\n"
                            "layout(location = 0) in vec3 aPosition;\n"
                            "layout(location = 1) in vec3 aColor;\n"
                            "layout(location = 2) in vec2 aTexCoord;\n"
                            "out vec3 vColor;\n"
                            "void main() { vColor = aColor + vec3(aTexCoord, 0.0) * 0.0;\n"
                            "              gl_Position = vec4(aPosition, 1.0); }\n";
    static const char* fs = "#version 300 es\n"
                            "precision mediump float;\n"
                            "in vec3 vColor;\n"
                            "out vec4 fragColor;\n"
                            "void main() { fragColor = vec4(vColor, 1.0); }\n";
    auto compile = [](GLenum type, const char* source)
    {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint program = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
}

// The size of level 0 of a 2D texture, as the driver holds it.
inline std::pair<int, int> textureSize(GLuint texture)
{
    GLint width = 0;
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    return {width, height};
}

// True when `oldName` no longer names a live object, or was freed and handed out again as one of the
// names the object holds now. A leaked name is still live and not among the new ones.
template <typename IsObject>
bool releasedOrReused(GLuint oldName, std::initializer_list<GLuint> current, IsObject isObject)
{
    for (GLuint name : current)
        if (name == oldName)
            return true;
    return isObject(oldName) == GL_FALSE;
}

} // namespace testsupport
