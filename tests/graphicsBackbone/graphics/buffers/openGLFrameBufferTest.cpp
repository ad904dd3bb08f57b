// The off-screen colour target: building, rebuilding, refusing sizes, binding and releasing.
#include "openGLFrameBuffer.h"
#include "gl/glTestSupport.h"

using nrender::OpenGLFrameBuffer;
using testsupport::CapturedStreams;

namespace
{

class FrameBufferTest : public testsupport::GLTest
{
};

// Creation leaves framebuffer 0 bound again but keeps the new colour texture bound to
// GL_TEXTURE_2D. Only a colour attachment is made, so depthRenderbufferId stays 0, and the
// completeness check below shows that the colour texture alone is enough.
TEST_F(FrameBufferTest, CreatesACompleteColourTargetAndRebindsTheWindow)
{
    OpenGLFrameBuffer target;
    CapturedStreams streams;
    target.createBuffers(595, 842);

    EXPECT_EQ(streams.stdoutText(),
              "Skipping depth buffer for RPI compatibility\nSuccessfully created framebuffer (595x842)\n");
    EXPECT_EQ(streams.stderrText(), "");
    ASSERT_NE(target.framebufferId, 0u);
    ASSERT_NE(target.getTexture(), 0u);
    EXPECT_EQ(target.depthRenderbufferId, 0u);
    EXPECT_EQ(target.width, 595);
    EXPECT_EQ(target.height, 842);
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), 0) << "the window's framebuffer is current again";
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(target.getTexture()));
    EXPECT_EQ(testsupport::textureSize(target.getTexture()), std::make_pair(595, 842));

    // Bound only to ask for completeness, then unbound so that later steps start from the window's
    // framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebufferId);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.deleteBuffers();
}

TEST_F(FrameBufferTest, RebuildingReleasesTheOldTargetAndTakesTheNewSize)
{
    OpenGLFrameBuffer target;
    target.createBuffers(595, 842);
    const GLuint oldFramebuffer = target.framebufferId;
    const GLuint oldTexture = target.getTexture();

    CapturedStreams streams;
    target.createBuffers(1024, 720);

    EXPECT_EQ(streams.stdoutText(),
              "Skipping depth buffer for RPI compatibility\nSuccessfully created framebuffer (1024x720)\n");
    EXPECT_EQ(testsupport::textureSize(target.getTexture()), std::make_pair(1024, 720));
    EXPECT_EQ(target.width, 1024);
    EXPECT_EQ(target.height, 720);
    // GL may hand a freed name straight back, so the old id is checked against the new one with
    // the matching glIs function rather than just expected to be gone.
    EXPECT_TRUE(testsupport::releasedOrReused(oldFramebuffer, {target.framebufferId}, glIsFramebuffer));
    EXPECT_TRUE(testsupport::releasedOrReused(oldTexture, {target.getTexture()}, glIsTexture));
    target.deleteBuffers();
}

TEST_F(FrameBufferTest, RefusedSizesLeaveTheExistingTargetUntouched)
{
    struct Case
    {
        int width, height;
        const char* line;
    };
    // Each side must lie in 1 to 8192. Here 0 and -1 fail the lower bound and 8193 fails the upper
    // one, and since each side is checked on its own, 8193 fails as a width or as a height.
    const Case cases[] = {
        {0, 600, "Error: Invalid framebuffer dimensions (0x600)\n"},
        {600, -1, "Error: Invalid framebuffer dimensions (600x-1)\n"},
        {8193, 100, "Error: Framebuffer dimensions too large (8193x100)\n"},
        {100, 8193, "Error: Framebuffer dimensions too large (100x8193)\n"},
    };
    OpenGLFrameBuffer target;
    target.createBuffers(64, 32);
    const GLuint framebuffer = target.framebufferId;
    const GLuint texture = target.getTexture();

    // Every refusal writes one line to stderr and nothing to stdout. It keeps the 64x32 target's
    // ids, size and texture alive, so a refused size never deletes the old target first.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        CapturedStreams streams;
        target.createBuffers(c.width, c.height);
        EXPECT_EQ(streams.stderrText(), c.line);
        EXPECT_EQ(streams.stdoutText(), "");
        EXPECT_EQ(target.framebufferId, framebuffer);
        EXPECT_EQ(target.getTexture(), texture);
        EXPECT_EQ(target.width, 64);
        EXPECT_EQ(target.height, 32);
        EXPECT_TRUE(glIsTexture(texture));
        EXPECT_EQ(testsupport::textureSize(texture), std::make_pair(64, 32));
    }
    target.deleteBuffers();
}

TEST_F(FrameBufferTest, AcceptsTheLargestSide)
{
    // 8192 is the top of the accepted range. A driver whose texture or renderbuffer limit is lower
    // could not build it, so the test skips rather than fails.
    if (getInt(GL_MAX_TEXTURE_SIZE) < 8192 || getInt(GL_MAX_RENDERBUFFER_SIZE) < 8192)
        GTEST_SKIP() << "the driver offers no 8192 pixel textures";
    OpenGLFrameBuffer target;
    CapturedStreams streams;
    target.createBuffers(8192, 8192);
    EXPECT_EQ(streams.stderrText(), "");
    EXPECT_NE(target.getTexture(), 0u);
    EXPECT_EQ(target.width, 8192);
    target.deleteBuffers();
}

TEST_F(FrameBufferTest, BindMakesTheTargetCurrentAtItsSizeAndClearsIt)
{
    OpenGLFrameBuffer target;
    target.createBuffers(32, 16);
    // bind clears the target with the current clear colour, so the far corner pixel (31, 15) reads
    // 255, 0, 0, 255. The colour is reset at the end so that later tests do not inherit red.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);

    CapturedStreams streams;
    target.bind();
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target.framebufferId));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 16);
    EXPECT_EQ(testsupport::readPixel(31, 15), (std::vector<unsigned char>{255, 0, 0, 255}));

    target.unbind();
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), 0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32) << "the viewport stays at the target's size until the next frame sets it";
    EXPECT_EQ(streams.stderrText(), "");
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    target.deleteBuffers();
}

TEST_F(FrameBufferTest, BindWithoutATargetReportsAndChangesNothing)
{
    // A never-built target and a deleted one both have framebufferId 0. bind must report an error
    // and leave another bound framebuffer and the odd viewport 1, 2, 3, 4 exactly as they were.
    OpenGLFrameBuffer current;
    current.createBuffers(16, 16);
    OpenGLFrameBuffer deleted;
    deleted.createBuffers(8, 8);
    deleted.deleteBuffers();
    OpenGLFrameBuffer neverCreated;

    for (OpenGLFrameBuffer* target : {&neverCreated, &deleted})
    {
        glBindFramebuffer(GL_FRAMEBUFFER, current.framebufferId);
        glViewport(1, 2, 3, 4);
        CapturedStreams streams;
        target->bind();
        EXPECT_EQ(streams.stderrText(), "Error: Cannot bind framebuffer - not created\n");
        EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(current.framebufferId));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 3, 4}));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    current.deleteBuffers();
}

TEST_F(FrameBufferTest, DeleteReleasesTheObjectsAndIsHarmlessWhenRepeated)
{
    OpenGLFrameBuffer target;
    target.deleteBuffers(); // before any target: nothing to do

    // Deleting zeroes the ids and the size, so a second delete, like one before any creation,
    // finds nothing and prints nothing.
    target.createBuffers(40, 30);
    const GLuint framebuffer = target.framebufferId;
    const GLuint texture = target.getTexture();
    CapturedStreams streams;
    target.deleteBuffers();
    target.deleteBuffers();

    EXPECT_EQ(streams.stdoutText() + streams.stderrText(), "");
    EXPECT_EQ(target.getTexture(), 0u);
    EXPECT_EQ(target.framebufferId, 0u);
    EXPECT_EQ(target.width, 0);
    EXPECT_EQ(target.height, 0);
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(FrameBufferTest, PendingGLErrorsAreReportedInHexadecimal)
{
    OpenGLFrameBuffer target;
    target.createBuffers(8, 8);
    CapturedStreams streams;
    // A GL error already pending when bind or unbind checks is printed as 0x500, the hexadecimal
    // form of 1280.
    raiseGLError();
    target.bind();
    raiseGLError();
    target.unbind();
    EXPECT_EQ(streams.stderrText(), "OpenGL error after framebuffer bind: 0x500\n"
                                    "OpenGL error after framebuffer unbind: 0x500\n");
    target.deleteBuffers();
}

} // namespace
