// The scene view: its shader files from the working directory, its target following the window's
// size, and what it releases when the window drops it.
#include "sceneView.h"
#include "gl/glTestSupport.h"

using nui::SceneView;
using testsupport::CapturedStreams;
using testsupport::TempWorkingDirectory;

namespace
{

// Fixture with a GL context and a `window` from `GLTest`; every test runs in its own temporary
// working directory, so shader files exist there only after `copyShaderFiles`.
class SceneViewTest : public testsupport::GLTest
{
protected:
    // `SceneView` opens its shaders by bare file name, so they are copied from the resources
    // directory into the current, temporary, directory.
    static void copyShaderFiles()
    {
        for (const char* name : {"trivs.shader", "trifs.shader"})
            std::filesystem::copy_file(std::filesystem::path(VELKOR_RESOURCES_DIR) / name, name);
    }

    // Reads the size from the colour texture itself, so the check covers what the GPU allocated
    // rather than the size the view reports.
    static std::pair<int, int> targetSize(const SceneView& view)
    {
        return testsupport::textureSize(view.getFrameBuffer()->colorTextureId);
    }

    TempWorkingDirectory workDir;
};

// The program's own shader files compile and link, and the view starts with its default target.
TEST_F(SceneViewTest, StartsWithItsTargetAndTheProgramsShaderFiles)
{
    copyShaderFiles();
    // Captured before the view is built, so the constructor's framebuffer and shader messages land
    // in the capture.
    CapturedStreams streams;
    SceneView view;
    EXPECT_EQ(streams.stderrText(), "");
    EXPECT_NE(streams.stdoutText().find("Successfully created framebuffer (595x842)\n"), std::string::npos);
    EXPECT_NE(streams.stdoutText().find("Loading fragment shader: trifs.shader\n"), std::string::npos);
    EXPECT_NE(view.getShader()->getProgramId(), 0u);
    EXPECT_EQ(view.getViewportSize(), glm::vec2(595.0f, 842.0f));
    EXPECT_EQ(targetSize(view), std::make_pair(595, 842));
}

// Without shader files only the vertex file error is reported, the program id stays 0, and a
// framebuffer is still made, so render and resize must keep working.
TEST_F(SceneViewTest, RunsOnWithoutItsShaderFiles)
{
    CapturedStreams streams;
    SceneView view;
    EXPECT_EQ(streams.stderrText(), "Failed to open vertex shader file: trivs.shader\n");
    EXPECT_EQ(view.getShader()->getProgramId(), 0u);
    EXPECT_NE(view.getFrameBuffer()->colorTextureId, 0u);
    view.render();
    view.resize(300, 200);
    EXPECT_EQ(targetSize(view), std::make_pair(300, 200));
}

// Resizing the real window reaches the view through the size callback, as the window does it.
TEST_F(SceneViewTest, TargetFollowsTheWindowSize)
{
    copyShaderFiles();
    SceneView view;
    glfwSetWindowUserPointer(window, &view);
    glfwSetWindowSizeCallback(
        window,
        [](GLFWwindow* w, int width, int height)
        {
            // Zero sizes, as a minimised window reports, are not passed on to the view.
            if (width >= 1 && height >= 1)
                static_cast<SceneView*>(glfwGetWindowUserPointer(w))->resize(width, height);
        });

    CapturedStreams streams;
    glfwSetWindowSize(window, 1024, 720);
    // The window system may deliver the resize later; this waits at most 200 × 0.01 s = 2 s for
    // the callback to reach the view.
    for (int i = 0; i < 200 && view.getViewportSize() != glm::vec2(1024.0f, 720.0f); ++i)
        glfwWaitEventsTimeout(0.01);
    // Unhooked before `view` goes out of scope, so later window events cannot reach a destroyed
    // view.
    glfwSetWindowSizeCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);

    EXPECT_EQ(view.getViewportSize(), glm::vec2(1024.0f, 720.0f));
    EXPECT_NE(view.getFrameBuffer()->colorTextureId, 0u);
    EXPECT_EQ(targetSize(view), std::make_pair(1024, 720));
    EXPECT_NE(streams.stdoutText().find("Successfully created framebuffer (1024x720)\n"), std::string::npos);
    EXPECT_EQ(streams.stderrText(), "");
}

TEST_F(SceneViewTest, ATooLargeSizeKeepsThePreviousTarget)
{
    copyShaderFiles();
    SceneView view;
    // Moves off the default 595x842 target first, so the texture kept afterwards is known to be
    // the 1024x720 one.
    view.resize(1024, 720);
    const GLuint texture = view.getFrameBuffer()->colorTextureId;

    CapturedStreams streams;
    // 9000 is over the limit: the view records the size but keeps the old texture, so viewport
    // size and target size now differ.
    view.resize(9000, 720);
    EXPECT_EQ(streams.stderrText(), "Error: Framebuffer dimensions too large (9000x720)\n");
    EXPECT_EQ(view.getViewportSize(), glm::vec2(9000.0f, 720.0f)) << "the size asked for is kept";
    EXPECT_EQ(view.getFrameBuffer()->colorTextureId, texture);
    EXPECT_EQ(targetSize(view), std::make_pair(1024, 720));
}

TEST_F(SceneViewTest, InputChangesNothing)
{
    copyShaderFiles();
    SceneView view;
    const GLuint texture = view.getFrameBuffer()->colorTextureId;
    const GLuint program = view.getShader()->getProgramId();
    CapturedStreams streams;
    view.onMouseMove(10.0, 20.0, ncomponents::EInputButton::Left);
    view.onMouseWheel(-0.4);
    view.onMouseWheel(0.4);
    view.render();
    EXPECT_EQ(streams.stdoutText() + streams.stderrText(), "");
    EXPECT_EQ(view.getViewportSize(), glm::vec2(595.0f, 842.0f));
    EXPECT_EQ(view.getFrameBuffer()->colorTextureId, texture);
    EXPECT_EQ(view.getShader()->getProgramId(), program);
    // With no draw work, neither a program nor a framebuffer is left bound after `render`.
    EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), 0) << "the program is never made current";
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), 0);
}

// Dropping the view gives back its program and its window-sized target while the context lives.
TEST_F(SceneViewTest, DroppingTheViewReleasesItsGpuObjects)
{
    copyShaderFiles();
    // Held by pointer so the view can be destroyed mid-test, while the fixture's context still
    // exists.
    auto view = std::make_unique<SceneView>();
    view->resize(800, 600);
    const GLuint program = view->getShader()->getProgramId();
    const GLuint framebuffer = view->getFrameBuffer()->framebufferId;
    const GLuint texture = view->getFrameBuffer()->colorTextureId;
    // Asserted first, so the later false from `glIsProgram` shows deletion and not a program that
    // never existed.
    ASSERT_TRUE(glIsProgram(program));

    view.reset();
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsTexture(texture));
}

} // namespace
