// The fixture of the 3D model tests that need OpenGL ES: the GL test fixture (glTestSupport.h), a fresh
// temporary working directory per test for the model files, captured output, an off-screen target to
// draw into, and the model viewer's kind of program (matrices and material uniforms) built from files.
#pragma once

#include "capturedStreams.h"
#include "gl/glTestSupport.h"
#include "shader.h"
#include "tempWorkingDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <stb/stb_image_write.h>
#include <string>
#include <vector>

namespace testsupport
{

class ModelGLTest : public GLTest
{
protected:
    static constexpr int kSize = 32;

    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        target = std::make_unique<OffscreenTarget>(kSize, kSize);
        ASSERT_EQ(target->status(), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        if (window != nullptr)
        {
            if (shader)
                shader->unload();
            glUseProgram(0);
            target.reset();
        }
        GLTest::TearDown();
    }

    // The model viewer's kind of program: the matrices, then the texture, the material colour, or the
    // 0.8 grey at half strength when the group has no material, so each case shows in the picture.
    nshaders::Shader& modelShader()
    {
        TempWorkingDirectory::write("model.vs", "#version 300 es\n"
                                                "layout(location = 0) in vec3 aPosition;\n"
                                                "layout(location = 1) in vec3 aNormal;\n"
                                                "layout(location = 2) in vec2 aTexCoord;\n"
                                                "uniform mat4 model;\nuniform mat4 view;\nuniform mat4 projection;\n"
                                                "out vec2 vTexCoord;\n"
                                                "void main() { vTexCoord = aTexCoord + aNormal.xy * 0.0;\n"
                                                "  gl_Position = projection * view * model * vec4(aPosition, 1.0); }\n");
        TempWorkingDirectory::write("model.fs", "#version 300 es\nprecision mediump float;\n"
                                                "uniform bool hasTexture;\nuniform bool hasMaterialColor;\n"
                                                "uniform vec3 materialColor;\nuniform sampler2D diffuseTexture;\n"
                                                "in vec2 vTexCoord;\nout vec4 fragColor;\n"
                                                "void main() {\n"
                                                "  if (hasTexture) fragColor = texture(diffuseTexture, vTexCoord);\n"
                                                "  else if (hasMaterialColor) fragColor = vec4(materialColor, 1.0);\n"
                                                "  else fragColor = vec4(materialColor * 0.5, 1.0);\n"
                                                "}\n");
        return loadShader("model.vs", "model.fs");
    }

    // Vertex colours (the normal slot) with the matrices: the coordinate axes' kind of program.
    nshaders::Shader& colourShader()
    {
        TempWorkingDirectory::write("colour.vs", "#version 300 es\n"
                                                 "layout(location = 0) in vec3 aPosition;\n"
                                                 "layout(location = 1) in vec3 aColour;\n"
                                                 "uniform mat4 mvp;\nout vec3 vColour;\n"
                                                 "void main() { vColour = aColour;\n"
                                                 "  gl_Position = mvp * vec4(aPosition, 1.0); }\n");
        TempWorkingDirectory::write("colour.fs", "#version 300 es\nprecision mediump float;\n"
                                                 "in vec3 vColour;\nout vec4 fragColor;\n"
                                                 "void main() { fragColor = vec4(vColour, 1.0); }\n");
        return loadShader("colour.vs", "colour.fs");
    }

    nshaders::Shader& loadShader(const std::string& vertexPath, const std::string& fragmentPath)
    {
        shader = std::make_unique<nshaders::Shader>();
        CapturedStreams quiet;
        EXPECT_TRUE(shader->load(vertexPath, fragmentPath)) << quiet.stderrText();
        shader->use();
        return *shader;
    }

    GLint uniformInt(const char* name) const
    {
        GLint value = -1;
        glGetUniformiv(shader->getProgramId(), glGetUniformLocation(shader->getProgramId(), name), &value);
        return value;
    }
    glm::vec3 uniformVec3(const char* name) const
    {
        glm::vec3 value(-1.0f);
        glGetUniformfv(shader->getProgramId(), glGetUniformLocation(shader->getProgramId(), name), &value.x);
        return value;
    }

    // An image file of `channels` channels, rows top first as image files store them.
    static void writePng(const std::string& path, int width, int height, int channels,
                         const std::vector<unsigned char>& pixels)
    {
        ASSERT_NE(stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels), 0);
    }

    static std::vector<Rgba> picture() { return readPixelsTopDown(kSize, kSize); }

    TempWorkingDirectory directory{"velkor-model"};
    CapturedStreams streams;
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<nshaders::Shader> shader;
};

inline bool operator==(const Rgba& a, const Rgba& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

} // namespace testsupport
