// The 3D model viewer on a real OpenGL ES context (a hidden window under X) with its interface driven
// headless: the program's shader files and default model laid out in a fresh working directory, the
// state file between runs, framing and clipping, the IMU rotation, the window's controls and file dialog,
// the image's size rule, and one picture of the default model.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] State file between runs
// [SECTION] Framing and clipping
// [SECTION] IMU rotation
// [SECTION] Window
// [SECTION] The image and its target
// [SECTION] Pictures
#include "viewer3D.h"

#include "acquisitionState.h"
#include "capturedStreams.h"
#include "fifoWithWriter.h"
#include "gl/glTestSupport.h"
#include "uiHarness.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{

const char* const kWindow = "\xef\x86\xb2 3D Model Viewer";
const char* const kDefaultModel = "application/3D Models/IMU/Model/Adafruit_9DOF.obj";

} // namespace

static void prv_write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A box from `min` to `max` as an OBJ file of one material, without normals, every coordinate exact.
static std::string prv_boxObj(glm::vec3 min, glm::vec3 max, const std::string& material = "red")
{
    std::ostringstream obj;
    obj << std::setprecision(std::numeric_limits<float>::max_digits10);
    for (int i = 0; i < 8; i++)
        obj << "v " << ((i & 1) ? max.x : min.x) << ' ' << ((i & 2) ? max.y : min.y) << ' '
            << ((i & 4) ? max.z : min.z) << '\n';
    obj << "usemtl " << material << '\n'
        << "f 1 2 4 3\nf 5 6 8 7\nf 1 2 6 5\nf 3 4 8 7\nf 1 3 7 5\nf 2 4 8 6\n";
    return obj.str();
}

static std::string prv_readFile(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

namespace
{

class Viewer3DTest : public testsupport::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::resetAcquisitionState();
        // The program's own data files, laid out as the run script lays them out.
        const fs::path source(VELKOR_SOURCE_DIR);
        fs::create_directories("shader");
        for (const auto& entry : fs::directory_iterator(source / "resources" / "shader"))
            fs::copy_file(entry.path(), fs::path("shader") / entry.path().filename());
        fs::create_directories("application/3D Models/IMU/Model");
        for (const auto& entry :
             fs::directory_iterator(source / "application" / "3D Models" / "IMU" / "Model"))
            fs::copy_file(entry.path(),
                          fs::path("application/3D Models/IMU/Model") / entry.path().filename());
    }

    void TearDown() override
    {
        viewer.reset();
        testsupport::resetAcquisitionState();
        GLTest::TearDown();
    }

    // A viewer as the program would make it, with the interface frame around it.
    void start() { viewer = std::make_unique<nui::Viewer3D>(); }

    // Sets the viewer window's size before its next frame.
    void frameAtSize(ImVec2 size)
    {
        windowSize = size;
        ui.frame();
    }

    // The value the model program holds for a matrix uniform after the last render.
    glm::mat4 uniformMatrix(const char* name) const
    {
        const GLuint program = viewer->getShader()->getProgramId();
        glm::mat4 value(0.0f);
        glGetUniformfv(program, glGetUniformLocation(program, name), &value[0][0]);
        return value;
    }

    // The clipping planes of the last render, from its projection matrix.
    std::pair<float, float> clippingPlanes() const
    {
        const glm::mat4 p = uniformMatrix("projection");
        const float a = p[2][2], b = p[3][2]; // -(f + n) / (f - n), -2 f n / (f - n)
        return {b / (a - 1.0f), b / (a + 1.0f)};
    }

    std::optional<ImVec2> windowSize;
    UiHarness ui{[this]
                 {
                     if (windowSize)
                         ImGui::SetWindowSize(kWindow, *windowSize);
                     if (viewer)
                         viewer->render();
                 }};
    std::unique_ptr<nui::Viewer3D> viewer;
};

} // namespace

static bool prv_finite(const glm::mat4& m)
{
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] State file between runs
//-----------------------------------------------------------------------------

TEST_F(Viewer3DTest, FirstRunLoadsAndFramesTheDefaultModelAndTheNextRunRestoresTheViewOnly)
{
    testsupport::CapturedStreams streams;
    start();
    EXPECT_FALSE(viewer->hasSavedViewState());
    ui.frames(2);
    ASSERT_TRUE(viewer->isModelLoaded()) << streams.stderrText();
    EXPECT_EQ(viewer->getLoadedModelPath(), kDefaultModel);
    EXPECT_TRUE(ui.shows("Loaded: Adafruit_9DOF.obj")) << ui.screen();
    // Every uniform the viewer sets is used by the program's shaders: no warning about a missing one.
    EXPECT_EQ(streams.stderrText(), "");

    // Framed: the box centre at the origin, the camera 1.5 times the largest side away.
    const glm::vec3 min = viewer->getModel()->getAABBMin(), max = viewer->getModel()->getAABBMax();
    const glm::vec3 size = max - min;
    const float extent = std::max(size.x, std::max(size.y, size.z));
    EXPECT_GT(extent, 20.0f); // the board is about 25 mm long
    EXPECT_FLOAT_EQ(viewer->getCamera()->getDistance(), 1.5f * extent);
    EXPECT_EQ(viewer->getCamera()->getTarget(), glm::vec3(0.0f));
    EXPECT_EQ(viewer->getModelPosition(), -(min + max) * 0.5f);

    viewer->getCamera()->setYaw(30.0f);
    viewer.reset();
    std::istringstream saved(prv_readFile("viewer3d_state.txt"));
    std::vector<std::string> fields;
    for (std::string field; saved >> field;)
        fields.push_back(field);
    ASSERT_EQ(fields.size(), 13u) << prv_readFile("viewer3d_state.txt");
    EXPECT_EQ(fields[4], "30");
    EXPECT_EQ(fields[9] + fields[10] + fields[11], "110");

    start();
    ui.frames(2);
    EXPECT_TRUE(viewer->hasSavedViewState());
    EXPECT_FALSE(viewer->isModelLoaded());
    EXPECT_TRUE(ui.shows("No model loaded"));
    EXPECT_FLOAT_EQ(viewer->getCamera()->getYaw(), 30.0f);
    EXPECT_FLOAT_EQ(viewer->getCamera()->getDistance(), 1.5f * extent);
}

TEST_F(Viewer3DTest, AModelLoadedAfterARestoredViewIsNotFramed)
{
    testsupport::TempWorkingDirectory::write("viewer3d_state.txt", "1 2 3 7 30 20 0.5 -0.5 2 0 0 3\n");
    prv_write("models/robot.obj", prv_boxObj(glm::vec3(0), glm::vec3(4, 5, 6)));
    start();
    ASSERT_TRUE(viewer->loadModel("models/robot.obj", ""));
    ui.frame();
    ncomponents::Camera3D& camera = *viewer->getCamera();
    EXPECT_EQ(camera.getTarget(), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(camera.getDistance(), 7.0f);
    EXPECT_FLOAT_EQ(camera.getYaw(), 30.0f);
    EXPECT_FLOAT_EQ(camera.getPitch(), 20.0f);
    EXPECT_EQ(viewer->getModelPosition(), glm::vec3(0.5f, -0.5f, 2.0f));
    EXPECT_FALSE(viewer->isAxesShown());
    EXPECT_FALSE(viewer->isIMUEnabled());
    EXPECT_EQ(viewer->getAxisMapping(), 3);
}

// Which files count as a saved view, and what an unusable one leaves: a line that says why, the defaults,
// and the default model queued. A file whose camera would not give finite matrices (a value that is not
// finite, a pitch along the up axis, a target so far out that the eye falls on it), or whose distance lies
// beyond the farthest zoom limit the camera ever gets, counts as malformed; other out-of-range values are
// kept. A FIFO or a folder in the file's place is neither read nor written (a FIFO opened would wait for a
// writer, or at the end for a reader, for good: here the other end comes at once), and a file larger than
// any the viewer writes is not read. A file not used but of the viewer's kind is set aside before the save
// at the end, unless an earlier one was; a link in the file's place is replaced by the file, its target
// left as it was (none made for a dangling one).
TEST_F(Viewer3DTest, StateFileCases)
{
    enum class Entry
    {
        Text,
        FIFO,
        Folder,
        LinkToText,     // a link to another file that holds the content
        DanglingLink,   // a link to a file that is not there
        RefusedIsTaken, // the content, and a file set aside at an earlier start
    };
    struct Case
    {
        const char* name;
        std::string content;
        bool saved;
        int axisMapping;
        float pitch;
        const char* why = ""; // for a file that is not used
        Entry entry = Entry::Text;
    };
    const char* const malformed = "malformed";
    const char* const noView = "holds a view the camera cannot give";
    const Case cases[] = {
        {"twelve fields", "0 0 0 10 0 15 0 0 0 1 1 4\n", true, 4, 15},
        {"eleven fields: mapping 0", "0 0 0 10 0 15 0 0 0 1 1\n", true, 0, 15},
        {"thirteen fields: the zoom limit", "0 0 0 10 0 15 0 0 0 1 1 4 4000\n", true, 4, 15},
        {"a zoom limit below the distance", "0 0 0 10 0 15 0 0 0 1 1 4 9\n", false, 0, 0, noView},
        {"a zoom limit beyond the farthest", "0 0 0 10 0 15 0 0 0 1 1 4 3e18\n", false, 0, 0, noView},
        {"a negative mapping is kept", "0 0 0 10 0 15 0 0 0 1 1 -1\n", true, -1, 15},
        {"pitch 120 is kept until a drag clamps it", "0 0 0 10 0 120 0 0 0 1 1 0\n", true, 0, 120},
        {"tenth field 2", "0 0 0 10 0 15 0 0 0 2 1 0\n", false, 0, 0, malformed},
        {"text in the fifth field", "0 0 0 10 abc 15 0 0 0 1 1 0\n", false, 0, 0, malformed},
        {"ten fields", "0 0 0 10 0 15 0 0 0 1\n", false, 0, 0, malformed},
        {"empty", "", false, 0, 0, malformed},
        {"distance 0", "0 0 0 0 0 15 0 0 0 1 1 0\n", false, 0, 0, noView},
        {"negative distance", "0 0 0 -5 0 15 0 0 0 1 1 0\n", false, 0, 0, noView},
        {"pitch 90", "0 0 0 10 0 90 0 0 0 1 1 0\n", false, 0, 0, noView},
        {"pitch -90", "0 0 0 10 0 -90 0 0 0 1 1 0\n", false, 0, 0, noView},
        {"pitch 270", "0 0 0 10 0 270 0 0 0 1 1 0\n", false, 0, 0, noView},
        {"a value beyond float", "0 0 1e39 10 0 15 0 0 0 1 1 0\n", false, 0, 0, malformed},
        {"nan", "0 0 0 10 nan 15 0 0 0 1 1 0\n", false, 0, 0, malformed},
        {"distance 1e20", "0 0 0 1e20 0 0 0 0 0 1 1 0\n", false, 0, 0, noView},
        {"distance 1e-30", "0 0 0 1e-30 0 15 0 0 0 1 1 0\n", false, 0, 0, noView},
        {"distance just below the zoom range", "0 0 0 0.09 0 15 0 0 0 1 1 0\n", false, 0, 0, noView},
        {"distance at the near zoom limit", "0 0 0 0.1 0 15 0 0 0 1 1 0\n", true, 0, 15},
        {"distance at the zoom limit of construction", "0 0 0 1000 0 15 0 0 0 1 1 0\n", true, 0, 15},
        // Framing a model sets the limit to twice its size.
        {"distance beyond the zoom limit of construction", "0 0 0 1001 0 15 0 0 0 1 1 0\n", true, 0, 15},
        {"distance at the farthest zoom limit", "0 0 0 2e+18 0 15 0 0 0 1 1 0\n", true, 0, 15},
        {"distance beyond the farthest zoom limit", "0 0 0 2.00001e+18 0 15 0 0 0 1 1 0\n", false, 0, 0,
         noView},
        {"target 1e20", "1e20 0 0 10 0 15 0 0 0 1 1 0\n", false, 0, 0, noView},
        {"a target 1e8 out, seen from the near limit along it", "1e8 0 0 0.1 0 0 0 0 0 1 1 0\n", false, 0, 0,
         noView},
        {"a far target the eye still leaves", "1000 -1000 50 10 30 15 0 0 0 1 1 0\n", true, 0, 15},
        {"a usable line padded past 4096 bytes", "0 0 0 10 0 15 0 0 0 1 1 4" + std::string(4096, ' ') + "\n",
         false, 0, 0, "larger than 4096 bytes"},
        {"a FIFO", "", false, 0, 0, "not a regular file", Entry::FIFO},
        {"a folder", "", false, 0, 0, "not a regular file", Entry::Folder},
        {"a link to a usable file", "0 0 0 10 0 15 0 0 0 1 1 4\n", true, 4, 15, "", Entry::LinkToText},
        {"a link to a malformed file", "0 0 0 10 0 15 0 0 0 2 1 0\n", false, 0, 0, malformed,
         Entry::LinkToText},
        // As no file: no line.
        {"a dangling link", "", false, 0, 0, "", Entry::DanglingLink},
        {"malformed, with an earlier file set aside", "0 0 0 10 abc 15 0 0 0 1 1 0\n", false, 0, 0, malformed,
         Entry::RefusedIsTaken},
    };
    const char* const path = "viewer3d_state.txt";
    const char* const refused = "viewer3d_state.txt.refused";
    const char* const other = "elsewhere.txt";
    const std::string earlier = "an earlier refused file\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const char* name : {path, refused, other})
            fs::remove_all(name);
        std::optional<testsupport::FifoWithWriter> fifo;
        if (c.entry == Entry::FIFO)
            fifo.emplace(path);
        else if (c.entry == Entry::Folder)
            fs::create_directory(path);
        else if (c.entry == Entry::DanglingLink)
            fs::create_symlink(other, path);
        else if (c.entry == Entry::LinkToText)
        {
            testsupport::TempWorkingDirectory::write(other, c.content);
            fs::create_symlink(other, path);
        }
        else
            testsupport::TempWorkingDirectory::write(path, c.content);
        if (c.entry == Entry::RefusedIsTaken)
            testsupport::TempWorkingDirectory::write(refused, earlier);
        // The viewer's own kind of file, not used: set aside unless the name is taken.
        const bool ownKind =
            !c.saved && c.entry != Entry::FIFO && c.entry != Entry::Folder && c.entry != Entry::DanglingLink;
        const std::string aside = !ownKind ? ""
                                  : c.entry == Entry::RefusedIsTaken
                                      ? "; the file is left as it is "
                                        "(viewer3d_state.txt.refused is taken) "
                                        "and not written over"
                                      : "; the file is kept as " + std::string(refused);

        testsupport::CapturedStreams streams;
        start();
        EXPECT_EQ(streams.stderrText(),
                  c.saved || c.entry == Entry::DanglingLink
                      ? std::string()
                      : std::string("Warning: 3D viewer state file viewer3d_state.txt: ") + c.why +
                            "; the view starts from its defaults" + aside + "\n");
        EXPECT_EQ(viewer->hasSavedViewState(), c.saved);
        EXPECT_EQ(viewer->getAxisMapping(), c.axisMapping);
        EXPECT_FLOAT_EQ(viewer->getCamera()->getPitch(), c.pitch);
        // The zoom limit saved, or for a file without it as far as the saved distance at least.
        if (c.saved && c.entry == Entry::Text)
        {
            std::istringstream line(c.content);
            std::vector<float> fields;
            for (float field; line >> field;)
                fields.push_back(field);
            EXPECT_EQ(viewer->getCamera()->getMaxDistance(),
                      fields.size() == 13 ? fields[12] : std::max(1000.0f, fields[3]));
        }
        EXPECT_TRUE(prv_finite(viewer->getCamera()->getViewMatrix()));
        if (!c.saved)
        {
            EXPECT_EQ(viewer->getCamera()->getDistance(), 10.0f);
            EXPECT_EQ(viewer->getCamera()->getTarget(), glm::vec3(0.0f));
        }
        ui.frame();
        // Only a file that was not used queues the default model.
        EXPECT_EQ(viewer->isModelLoaded(), !c.saved);

        // Saved at the end: into a file, never into what stands in its place.
        if (fifo)
            fifo->holdReadingEnd();
        viewer.reset();
        if (fifo)
        {
            EXPECT_EQ(fifo->written(), "");
        }
        const bool writtenOver =
            c.entry != Entry::FIFO && c.entry != Entry::Folder && c.entry != Entry::RefusedIsTaken;
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(path)),
                  writtenOver || c.entry == Entry::RefusedIsTaken);
        if (c.entry == Entry::RefusedIsTaken)
        {
            EXPECT_EQ(prv_readFile(path), c.content);
            EXPECT_EQ(prv_readFile(refused), earlier);
        }
        else if (ownKind)
        {
            EXPECT_EQ(prv_readFile(refused), c.content) << "kept as it was";
        }
        if (c.entry == Entry::LinkToText)
        {
            EXPECT_EQ(prv_readFile(other), c.content) << "not written through the link";
        }
        if (c.entry == Entry::DanglingLink)
        {
            EXPECT_FALSE(fs::exists(fs::symlink_status(other))) << "no file made where the link pointed";
        }
    }
}

// The view the program saved comes back at the next start, whatever model was framed and however far the
// wheel took the camera out, and the zoom limit with it: the wheel reaches the saved distance again. The
// largest models the loader takes (coordinates up to the largest float) are framed where the camera's
// matrices stay finite. Every value comes back exactly, the zoom limit too: a model far off the origin is
// where it was, and the wheel goes out as far as before.
TEST_F(Viewer3DTest, TheSavedViewComesBackWhateverTheModelAndTheZoom)
{
    struct Case
    {
        const char* name;
        glm::vec3 min, max;
        bool zoomOut;
    };
    const float largest = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"a 2,000-unit cube, framed", glm::vec3(0), glm::vec3(2000), false},
        {"a 600-unit cube zoomed out to its limit", glm::vec3(-300), glm::vec3(300), true},
        {"the longest side the loader takes, zoomed out", glm::vec3(0), glm::vec3(largest, 1, 1), true},
        {"corners at both ends of the float range, zoomed out", glm::vec3(-largest), glm::vec3(largest),
         true},
        {"a point at the largest coordinate, zoomed out", glm::vec3(largest), glm::vec3(largest), true},
        {"a model centred 4,000,003.7 units up", glm::vec3(-1, 4000002.7f, -1), glm::vec3(1, 4000004.7f, 1),
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove("viewer3d_state.txt");
        prv_write("model.obj", prv_boxObj(c.min, c.max));
        start();
        ASSERT_TRUE(viewer->loadModel("model.obj", ""));
        ncomponents::Camera3D* camera = viewer->getCamera();
        camera->setYaw(35.0f);
        camera->setPitch(-20.0f);
        if (c.zoomOut)
            camera->onMouseWheel(-1e30);
        ui.frame();
        EXPECT_TRUE(prv_finite(uniformMatrix("view")));
        EXPECT_TRUE(prv_finite(uniformMatrix("projection")));
        EXPECT_TRUE(prv_finite(uniformMatrix("model")));
        const ncomponents::Camera3D saved = *camera;
        const glm::vec3 position = viewer->getModelPosition();
        viewer.reset();

        testsupport::CapturedStreams streams;
        start();
        EXPECT_EQ(streams.stderrText(), "");
        ASSERT_TRUE(viewer->hasSavedViewState()) << prv_readFile("viewer3d_state.txt");
        camera = viewer->getCamera();
        EXPECT_EQ(camera->getTarget(), saved.getTarget());
        EXPECT_EQ(viewer->getModelPosition(), position);
        EXPECT_EQ(camera->getDistance(), saved.getDistance());
        EXPECT_EQ(camera->getYaw(), saved.getYaw());
        EXPECT_EQ(camera->getPitch(), saved.getPitch());
        EXPECT_EQ(camera->getMaxDistance(), saved.getMaxDistance());
        // Out as far as the wheel goes: the saved distance at least.
        camera->onMouseWheel(-1e30);
        EXPECT_EQ(camera->getDistance(), saved.getMaxDistance());
        viewer.reset();
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Framing and clipping
//-----------------------------------------------------------------------------

// The planes follow the camera distance and the largest box side; a box of no size or of infinite size
// still gives a usable projection (side 1) with the far plane beyond the near one.
TEST_F(Viewer3DTest, ClippingPlanesFollowTheModelAndStayUsableForDegenerateBoxes)
{
    struct Case
    {
        const char* name;
        glm::vec3 min, max;
        float framedDistance, nearPlane, farPlane; // the planes at camera distance 10
    };
    const Case cases[] = {
        {"side 8", glm::vec3(0), glm::vec3(8, 2, 1), 12.0f, 0.01f, 34.0f},
        {"one point", glm::vec3(2, 2, 2), glm::vec3(2, 2, 2), 1.5f, 8.0f, 13.0f},
        {"an infinite side", glm::vec3(-3.4e38f, 0, 0), glm::vec3(3.4e38f, 1, 1), 1.5f, 8.0f, 13.0f},
    };
    start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        prv_write("box.obj", prv_boxObj(c.min, c.max));
        ASSERT_TRUE(viewer->loadModel("box.obj", ""));
        EXPECT_FLOAT_EQ(viewer->getCamera()->getDistance(), c.framedDistance);
        viewer->getCamera()->setDistance(10.0f);
        ui.frame();
        EXPECT_TRUE(prv_finite(uniformMatrix("projection")));
        const auto [nearPlane, farPlane] = clippingPlanes();
        EXPECT_NEAR(nearPlane, c.nearPlane, 1e-3f);
        EXPECT_NEAR(farPlane, c.farPlane, 1e-2f);
    }
}

// The axes' vertices go to the GPU again only when their length changes, not in every frame that draws them.
TEST_F(Viewer3DTest, TheAxesAreUploadedOnlyWhenTheirLengthChanges)
{
    prv_write("small.obj", prv_boxObj(glm::vec3(0), glm::vec3(1, 2, 3)));
    prv_write("large.obj", prv_boxObj(glm::vec3(0), glm::vec3(10, 20, 30)));
    start();
    ASSERT_TRUE(viewer->loadModel("small.obj", ""));
    ui.frames(2);

    const auto uploadsIn = [this](int frames)
    {
        testsupport::CapturedStreams streams;
        ui.frames(frames);
        const std::string out = streams.stdoutText();
        int uploads = 0;
        for (size_t at = out.find("Creating vertex/index buffers"); at != std::string::npos;
             at = out.find("Creating vertex/index buffers", at + 1))
            uploads++;
        return uploads;
    };
    EXPECT_EQ(uploadsIn(3), 0);
    ASSERT_TRUE(viewer->loadModel("large.obj", ""));
    // The model's own lists are uploaded by the load; the next frame re-sizes the axes once.
    EXPECT_EQ(uploadsIn(3), 1);
}

//-----------------------------------------------------------------------------
// [SECTION] IMU rotation
//-----------------------------------------------------------------------------

TEST_F(Viewer3DTest, TheIMUAnglesTurnTheModelAboutItsBoxCentre)
{
    prv_write("box.obj", prv_boxObj(glm::vec3(0), glm::vec3(2, 4, 6)));
    start();
    ASSERT_TRUE(viewer->loadModel("box.obj", ""));
    ui.frames(2);
    EXPECT_EQ(viewer->getModelRotation(), glm::mat4(1.0f)) << "an empty store keeps the identity";

    testsupport::setStore({{90.0f}, {0.0f}, {0.0f}}, {0.1f}); // roll 90
    ui.frames(2); // the rotation read at the end of one render is drawn by the next
    const glm::mat4 expected = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0));
    const glm::mat4 rotation = viewer->getModelRotation();
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++)
            EXPECT_NEAR(rotation[c][r], expected[c][r], 1e-6f);

    // The drawn model matrix keeps the box centre in place (then moves it by the model position, which
    // framing set to minus the centre) and turns +Y into −Z.
    const glm::mat4 m = uniformMatrix("model");
    const glm::vec4 centre = m * glm::vec4(1, 2, 3, 1);
    EXPECT_NEAR(glm::length(glm::vec3(centre)), 0.0f, 1e-5f);
    const glm::vec4 up = m * glm::vec4(0, 1, 0, 0);
    EXPECT_NEAR(up.z, -1.0f, 1e-6f);
}

//-----------------------------------------------------------------------------
// [SECTION] Window
//-----------------------------------------------------------------------------

TEST_F(Viewer3DTest, CycleMappingFromARestoredNegativeMappingGoesToIdentityAndRemapsTheModel)
{
    testsupport::TempWorkingDirectory::write("viewer3d_state.txt", "0 0 0 10 0 15 0 0 0 1 1 -1\n");
    prv_write("box.obj", prv_boxObj(glm::vec3(0), glm::vec3(1, 2, 3)));
    start();
    ASSERT_TRUE(viewer->loadModel("box.obj", ""));
    ui.frame();
    EXPECT_TRUE(ui.shows("Current: ZYX")) << ui.screen();

    ui.click("Cycle Mapping");
    ui.frame(); // the button moves: the label before it got longer
    EXPECT_EQ(viewer->getAxisMapping(), 0);
    EXPECT_TRUE(ui.shows("Current: XYZ (identity)"));
    // Remapped with 0 (the box as read) and framed, although the view was restored.
    EXPECT_EQ(viewer->getModel()->getAABBMax(), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(viewer->getCamera()->getDistance(), 4.5f);

    ui.click("Cycle Mapping");
    ui.frame();
    EXPECT_EQ(viewer->getAxisMapping(), 1);
    EXPECT_EQ(viewer->getModel()->getAABBMax(), glm::vec3(1, 3, 2));
}

// The dialog's choice goes with the MTL file of the same name when one exists: the last '.' of the
// whole path is replaced, and the new extension is always lower case.
TEST_F(Viewer3DTest, TheSelectedModelTakesTheMTLFileBesideItWhenThereIsOne)
{
    const std::string red = "newmtl red\nKd 1 0 0\n";
    prv_write("models/part.OBJ", prv_boxObj(glm::vec3(0), glm::vec3(1)));
    prv_write("models/part.mtl", red);
    prv_write("scans.old/part", prv_boxObj(glm::vec3(0), glm::vec3(1)));
    prv_write("scans.mtl", red);
    prv_write("bare/part.obj", prv_boxObj(glm::vec3(0), glm::vec3(1)));
    const std::string cwd = fs::current_path().string();

    struct Case
    {
        std::string typed;
        bool withMaterial;
    };
    const Case cases[] = {
        {cwd + "/models/part.OBJ", true}, {cwd + "/scans.old/part", true}, {cwd + "/bare/part.obj", false}};
    start();
    ui.frame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        testsupport::CapturedStreams streams;
        ui.click("Browse OBJ Model");
        ui.frame();
        ASSERT_TRUE(ui.shows("Select 3D Model")) << ui.screen();
        ui.clickRun("file name");
        ui.type(c.typed);
        ui.clickRun("ok");
        ui.frame();
        EXPECT_EQ(viewer->getLoadedModelPath(), c.typed);
        EXPECT_EQ(viewer->getModel()->getLoader().getMaterials().size(), c.withMaterial ? 1u : 0u);
        EXPECT_EQ(streams.stderrText(), "") << "no MTL file is tried that does not exist";
    }
}

// "Load IMU Model" reads the model one folder above the working directory, where the run script puts a copy.
TEST_F(Viewer3DTest, LoadIMUModelTakesTheCopyAboveTheWorkingDirectory)
{
    fs::create_directories("run");
    fs::copy("shader", "run/shader");
    fs::create_directories("3D Models/IMU");
    fs::copy("application/3D Models/IMU/Model", "3D Models/IMU/Model");
    fs::current_path("run"); // the harness goes back to where it started
    testsupport::TempWorkingDirectory::write("viewer3d_state.txt", "0 0 0 10 0 15 0 0 0 1 1 0\n");
    start();
    ui.frame();
    EXPECT_TRUE(ui.shows("No model loaded"));

    testsupport::CapturedStreams streams;
    ui.click("Load IMU Model");
    ui.frame();
    EXPECT_TRUE(ui.shows("Loaded: Adafruit_9DOF.obj"));
    EXPECT_EQ(viewer->getLoadedModelPath(), "../3D Models/IMU/Model/Adafruit_9DOF.obj");
    const std::vector<ncomponents::Material>& materials = viewer->getModel()->getLoader().getMaterials();
    ASSERT_EQ(materials.size(), 7u);
    EXPECT_EQ(materials[0].name, "board_top");
    EXPECT_NE(materials[0].diffuseTextureId, 0u);
    EXPECT_EQ(streams.stderrText(), "");
}

TEST_F(Viewer3DTest, AFailedLoadKeepsTheLoadedModelAndItsLine)
{
    prv_write("models/robot.obj", prv_boxObj(glm::vec3(0), glm::vec3(1)));
    start();
    ASSERT_TRUE(viewer->loadModel("models/robot.obj", ""));
    ui.frame();
    EXPECT_TRUE(ui.shows("Loaded: robot.obj"));

    testsupport::CapturedStreams streams;
    EXPECT_FALSE(viewer->loadModel("models/missing.obj", ""));
    ui.frame();
    EXPECT_TRUE(ui.shows("Loaded: robot.obj"));
    EXPECT_TRUE(viewer->isModelLoaded());
    EXPECT_EQ(viewer->getLoadedModelPath(), "models/robot.obj");
    EXPECT_NE(streams.stderrText().find("Failed to open OBJ file: models/missing.obj"), std::string::npos);
}

//-----------------------------------------------------------------------------
// [SECTION] The image and its target
//-----------------------------------------------------------------------------

// The size of the image the last frame drew: the quad drawn with the target's texture.
ImVec2 imageSize(unsigned int texture)
{
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; l++)
    {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer)
            if (cmd.TextureId == reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)) &&
                cmd.ElemCount == 6)
            {
                const ImVec2 a =
                    list->VtxBuffer[static_cast<int>(list->IdxBuffer[static_cast<int>(cmd.IdxOffset)])].pos;
                const ImVec2 b =
                    list->VtxBuffer[static_cast<int>(list->IdxBuffer[static_cast<int>(cmd.IdxOffset) + 2])]
                        .pos;
                return ImVec2(std::abs(b.x - a.x), std::abs(b.y - a.y));
            }
    }
    return ImVec2(0, 0);
}

// The image takes the mouse from its window: a left drag on it turns the camera and leaves the window
// where it is (a docked window would leave its dock), and a wheel step zooms without scrolling the window,
// whose controls below the image are taller than the room kept for them.
TEST_F(Viewer3DTest, TheImageTakesTheMouseFromItsWindow)
{
    start();
    frameAtSize(ImVec2(500, 900));
    frameAtSize(ImVec2(500, 900));
    const ImGuiWindow* window = ImGui::FindWindowByName(kWindow);
    ASSERT_NE(window, nullptr);
    ImVec2 min, max;
    ASSERT_TRUE(ui.find("3D Viewport", &min, &max));
    const ImVec2 windowAt = window->Pos;
    const float yaw = viewer->getCamera()->getYaw();
    const float distance = viewer->getCamera()->getDistance();

    ImGuiIO& io = ImGui::GetIO();
    ImVec2 cursor(min.x + 60, max.y + 80); // on the image, below the section's title
    io.MousePos = cursor;
    ui.frame();
    io.MouseDown[0] = true;
    ui.frame();
    for (int step = 0; step < 10; step++)
    {
        cursor.x += 5;
        io.MousePos = cursor;
        ui.frame();
    }
    io.MouseDown[0] = false;
    ui.frame();
    EXPECT_GT(viewer->getCamera()->getYaw(), yaw + 10.0f);
    EXPECT_EQ(window->Pos.x, windowAt.x);
    EXPECT_EQ(window->Pos.y, windowAt.y);

    ASSERT_GT(window->ScrollMax.y, 0.0f) << "nothing to scroll: the wheel case shows nothing";
    io.MouseWheel = -1.0f;
    ui.frame();
    io.MouseWheel = 0.0f;
    ui.frame();
    EXPECT_GT(viewer->getCamera()->getDistance(), distance);
    EXPECT_EQ(window->Scroll.y, 0.0f);
}

// The target is re-created only when the whole-pixel size of the space for the image changes, and a space
// less than one pixel high shows no image and keeps the target. Fractional spaces come from fractional
// style sizes (a window padding of 8.2 pixels, say).
TEST_F(Viewer3DTest, TheTargetFollowsTheWholePixelSizeOfTheImage)
{
    start();
    ImGuiStyle& style = ImGui::GetStyle();
    frameAtSize(ImVec2(600, 1000));
    frameAtSize(ImVec2(600, 1000));
    const nrender::OpenGLFrameBuffer& target = *viewer->getFrameBuffer();
    const int width = target.width, height = target.height;
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    ASSERT_EQ(imageSize(target.colorTextureId).x, static_cast<float>(width));
    const glm::mat4 p = uniformMatrix("projection"); // the default model, framed at the first frame
    EXPECT_NEAR(p[1][1] / p[0][0], static_cast<float>(width) / static_cast<float>(height), 1e-5f);

    // The content region ends at the window's right edge less the padding, unrounded, while the cursor
    // starts at a whole pixel: a padding of 8 + f takes f off the space (one pixel more below 8).
    struct Step
    {
        float padding, imageWidth;
        int targetWidth;
        bool recreated;
    };
    const Step steps[] = {
        {8.8f, width - 0.8f, width - 1, true},  // 599.2, say
        {8.2f, width - 0.2f, width - 1, false}, // 599.8: the same whole pixels
        {7.9f, width + 1.1f, width + 1, true},  // 601.1
    };
    for (const Step& step : steps)
    {
        const unsigned int before = target.colorTextureId;
        style.WindowPadding.x = step.padding;
        ui.frame();
        EXPECT_NEAR(imageSize(target.colorTextureId).x, step.imageWidth, 1e-3f);
        EXPECT_EQ(target.width, step.targetWidth);
        EXPECT_EQ(target.colorTextureId != before, step.recreated);
    }

    // Half a pixel left for the image (a window 1 + height pixels shorter, the padding a quarter pixel
    // wider at the top and the bottom): nothing drawn, nothing re-created, no error.
    testsupport::CapturedStreams streams;
    style.WindowPadding.y += 0.25f;
    frameAtSize(ImVec2(600, static_cast<float>(1000 - height + 1)));
    EXPECT_EQ(imageSize(target.colorTextureId).x, 0.0f);
    EXPECT_EQ(target.height, height);
    EXPECT_EQ(viewer->getViewportSize(), glm::vec2(width + 1, height));
    EXPECT_EQ(streams.stderrText(), "");
    EXPECT_TRUE(ui.shows("Camera Info"));
    // The padding as it was: one whole pixel.
    style.WindowPadding.y -= 0.25f;
    ui.frame();
    EXPECT_EQ(target.height, 1);
}

// Each creation of the target says once what it did: the depth buffer it attached, at the target's size.
// A size the target refuses creates nothing and says so on the error stream instead.
TEST_F(Viewer3DTest, TheTargetSaysOnceWhichDepthBufferItHas)
{
    auto depthLines = [](const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            if (line.find("depth buffer") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    testsupport::CapturedStreams streams;
    start();
    viewer->resize(709, 178);
    viewer->resize(0, 178);
    EXPECT_EQ(
        depthLines(streams.stdoutText()),
        (std::vector<std::string>{"Attached depth buffer (800x600)", "Attached depth buffer (709x178)"}));
    EXPECT_EQ(streams.stderrText(), "Error: Invalid framebuffer dimensions (0x178)\n");

    const nrender::OpenGLFrameBuffer& target = *viewer->getFrameBuffer();
    EXPECT_EQ(target.width, 709);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebufferId);
    GLint depthKind = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthKind);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(depthKind, GL_RENDERBUFFER);
}

//-----------------------------------------------------------------------------
// [SECTION] Pictures
//-----------------------------------------------------------------------------

// The viewer's off-screen image, top row first.
static std::vector<testsupport::Rgba> prv_readImage(const nrender::OpenGLFrameBuffer& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebufferId);
    std::vector<testsupport::Rgba> pixels = testsupport::readPixelsTopDown(target.width, target.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
}

// Near faces hide far ones: a red square in front of a larger blue one, the blue drawn after the red (the
// material groups are drawn in name order). "Enable Depth Test" switches the hiding off.
TEST_F(Viewer3DTest, NearFacesHideTheFacesBehindThem)
{
    prv_write("layers.obj", "v 1 -1 -1\nv 1 1 -1\nv 1 1 1\nv 1 -1 1\n"
                            "v 0 -2 -2\nv 0 2 -2\nv 0 2 2\nv 0 -2 2\n"
                            "usemtl a_red\nf 1 2 3 4\nusemtl b_blue\nf 5 6 7 8\n");
    prv_write("layers.mtl", "newmtl a_red\nKd 1 0 0\nnewmtl b_blue\nKd 0 0 1\n");
    start();
    ASSERT_TRUE(viewer->loadModel("layers.obj", "layers.mtl")); // seen from +X, the default view
    frameAtSize(ImVec2(500, 900));
    frameAtSize(ImVec2(500, 900));

    const nrender::OpenGLFrameBuffer& target = *viewer->getFrameBuffer();
    // Beside the centre, where the axes start.
    auto centre = [&]
    {
        const std::vector<testsupport::Rgba> px = prv_readImage(target);
        return px[static_cast<size_t>((target.height / 2 + 10) * target.width + target.width / 2 - 10)];
    };
    const testsupport::Rgba withDepth = centre();
    EXPECT_GT(withDepth.r, 150);
    EXPECT_LT(withDepth.b, 60);

    ui.clickRun("Enable Depth Test");
    ui.frame();
    const testsupport::Rgba withoutDepth = centre();
    EXPECT_LT(withoutDepth.r, 60);
    EXPECT_GT(withoutDepth.b, 150);
}

// A part a few tenths above a surface of a model the default board's size (25 units, framed 38 away with
// the near plane at 0.01), seen from above at a slant, stays in front of it: the depth buffer tells the two
// apart. The surface is drawn first, so a depth buffer too coarse for that leaves bands of the surface's
// blue across the part.
TEST_F(Viewer3DTest, APartJustAboveASurfaceStaysInFrontOfIt)
{
    prv_write("board.obj", "v -12.7 -12.7 0\nv 12.7 -12.7 0\nv 12.7 12.7 0\nv -12.7 12.7 0\n"
                           "v -4 -4 0.3\nv 4 -4 0.3\nv 4 4 0.3\nv -4 4 0.3\n"
                           "usemtl a_surface\nf 1 2 3 4\nusemtl b_part\nf 5 6 7 8\n");
    prv_write("board.mtl", "newmtl a_surface\nKd 0 0 1\nnewmtl b_part\nKd 1 0 0\n");
    start();
    ASSERT_TRUE(viewer->loadModel("board.obj", "board.mtl"));
    viewer->getCamera()->setYaw(30.0f);
    viewer->getCamera()->setPitch(40.0f);
    frameAtSize(ImVec2(500, 900));
    ui.clickRun("Show Coordinate Axes");
    frameAtSize(ImVec2(500, 900));

    const nrender::OpenGLFrameBuffer& target = *viewer->getFrameBuffer();
    const std::vector<testsupport::Rgba> px = prv_readImage(target);
    ASSERT_TRUE(testsupport::savePng(std::string(VIEWER_PICTURE_DIR) + "/viewer3d_part_above_surface.png",
                                     target.width, target.height, px));
    // The part lies around the image's centre.
    int part = 0, surface = 0, total = 0;
    for (int y = target.height / 2 - 15; y < target.height / 2 + 15; y++)
        for (int x = target.width / 2 - 15; x < target.width / 2 + 15; x++)
        {
            const testsupport::Rgba p = px[static_cast<size_t>(y * target.width + x)];
            part += p.r > 100 && p.b < 60;
            surface += p.b > 100 && p.r < 60;
            total++;
        }
    EXPECT_EQ(part, total) << surface << " pixels of the surface show through the part";
}

// The default model as the viewer draws it, saved as viewer3d_default_model.png beside the test: the board
// in its colours (blue solder mask, gold pins), the three axis colours over it, the dark background.
TEST_F(Viewer3DTest, PictureOfTheDefaultModel)
{
    start();
    frameAtSize(ImVec2(640, 900));
    ASSERT_TRUE(viewer->isModelLoaded());
    viewer->getCamera()->setYaw(-60.0f);
    viewer->getCamera()->setPitch(35.0f);
    frameAtSize(ImVec2(640, 900));

    const nrender::OpenGLFrameBuffer& target = *viewer->getFrameBuffer();
    const std::vector<testsupport::Rgba> px = prv_readImage(target);
    ASSERT_TRUE(testsupport::savePng(std::string(VIEWER_PICTURE_DIR) + "/viewer3d_default_model.png",
                                     target.width, target.height, px));

    int mask = 0, gold = 0, background = 0, red = 0, green = 0, blue = 0;
    for (const testsupport::Rgba& p : px)
    {
        mask += p.b > 90 && p.b > p.r + 50 && p.b > p.g + 30;
        gold += p.r > 140 && p.g > 90 && p.b < 90 && p.r > p.b + 80;
        background += p.r < 30 && p.r == p.g && p.g == p.b;
        red += p.r == 255 && p.g == 0 && p.b == 0;
        green += p.r == 0 && p.g == 255 && p.b == 0;
        blue += p.r == 0 && p.g == 0 && p.b == 255;
    }
    const int total = static_cast<int>(px.size());
    EXPECT_GT(mask, total / 20) << "the board's top";
    EXPECT_GT(gold, 50) << "the header pins";
    EXPECT_GT(background, total / 4);
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_GT(blue, 20);
}
