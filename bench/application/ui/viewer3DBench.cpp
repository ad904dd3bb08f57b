// The 3D model viewer on a hidden window's OpenGL ES context, its interface headless:
// - ViewerFrame: one whole interface frame with the viewer (NewFrame, the window, the off-screen render of
//   the default model with its axes, Render) while the IMU angles change every frame. CPU time is the main
//   thread's; with /finish the frame also waits for the GL driver (with a software driver that is the
//   drawing itself).
// - LoadDefaultModel: loading the default model (OBJ, MTL and its texture) and uploading it.
// The program's shader files and default model are copied into a temporary working directory.
#include "channelStore.h"
#include "gl/glTarget.h"
#include "headlessImGui.h"
#include "lineWriter.h"
#include "tempWorkingDirectory.h"
#include "viewer3D.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

const char* const kWindow = "\xef\x86\xb2 3D Model Viewer";
const char* const kModel = "application/3D Models/IMU/Model/Adafruit_9DOF.obj";
const char* const kMaterials = "application/3D Models/IMU/Model/Adafruit_9DOF.mtl";

// The viewer's progress lines (buffers, shader loading) would drown the figures.
struct QuietStdout
{
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    ~QuietStdout() { std::cout.rdbuf(previous); }
};

} // namespace

static void prv_layOutDataFiles()
{
    const fs::path source(VELKOR_SOURCE_DIR);
    fs::create_directories("shader");
    for (const auto& entry : fs::directory_iterator(source / "resources" / "shader"))
        fs::copy_file(entry.path(), fs::path("shader") / entry.path().filename());
    const fs::path models("application/3D Models/IMU/Model");
    fs::create_directories(models);
    for (const auto& entry : fs::directory_iterator(source / models))
        fs::copy_file(entry.path(), models / entry.path().filename());
}

static void prv_frame(nui::Viewer3D& viewer, bool finish)
{
    ImGui::NewFrame();
    ImGui::SetWindowSize(kWindow, ImVec2(800, 900));
    viewer.render();
    ImGui::Render();
    if (finish)
        glFinish();
}

static void ViewerFrame(benchmark::State& state)
{
    const bool finish = state.range(0) != 0;
    QuietStdout quiet;
    fs::remove("viewer3d_state.txt"); // an earlier run's: the default model is queued only without one
    nui::Viewer3D viewer;
    prv_frame(viewer, true); // loads and frames the default model
    prv_frame(viewer, true);
    if (!viewer.isModelLoaded())
    {
        state.SkipWithError("the default model did not load");
        return;
    }
    float angle = 0.0f;
    for (auto _ : state)
    {
        angle += 1.0f;
        {
            std::lock_guard<std::mutex> lock(bufferMutex);
            xValues = {angle};
            channelsData = {{std::sin(angle) * 30.0f}, {std::cos(angle) * 20.0f}, {angle}};
        }
        prv_frame(viewer, finish);
    }
    state.counters["image_w"] = viewer.getFrameBuffer()->width;
    state.counters["image_h"] = viewer.getFrameBuffer()->height;
    std::lock_guard<std::mutex> lock(bufferMutex);
    xValues.clear();
    channelsData.clear();
}
BENCHMARK(ViewerFrame)->ArgName("finish")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void LoadDefaultModel(benchmark::State& state)
{
    QuietStdout quiet;
    nui::Viewer3D viewer;
    for (auto _ : state)
    {
        if (!viewer.loadModel(kModel, kMaterials))
        {
            state.SkipWithError("the default model did not load");
            return;
        }
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(viewer.getModel()->getIndices().size() / 3);
}
BENCHMARK(LoadDefaultModel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!glfwInit())
        return 1;
    GLFWwindow* window = testsupport::openHiddenGLESWindow(64, 64, 2, "viewer benchmark");
    if (window == nullptr)
    {
        writeLine(std::cerr, "viewer3DBench: needs an X display with OpenGL ES (run under Xvfb)");
        return 1;
    }
    int status = 0;
    {
        testsupport::TempWorkingDirectory workDir("velkor-viewer-bench");
        prv_layOutDataFiles();
        testsupport::createHeadlessContext(ImVec2(1280, 1024));
        testsupport::buildHeadlessFontAtlas();
        benchmark::RunSpecifiedBenchmarks();
        ImGui::DestroyContext();
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    benchmark::Shutdown();
    return status;
}
