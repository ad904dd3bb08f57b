// Model loading: a generated OBJ of 100,000 triangles with normals and texture coordinates in two
// materials (a grid of 50,000 quads written as triangle pairs). Reports the time of `loadModel` (file
// read and parsed, the MTL file included) and the peak memory it adds, then the time of
// `generateRenderData` and of `generateRenderDataByMaterial` on the loaded model, each the median of
// several runs; then the grouping of a model of 40,000 material names with one face each. Peak memory
// is measured from the kernel's high-water mark (VmHWM), reset just before.
//
// Usage: objLoaderBench [runs=7]
#include "processMemory.h"
#include "objLoader.h"
#include "tempWorkingDirectory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kColumns = 250;
constexpr int kRows = 200; // 250 x 200 quads, two triangles each: 100,000 triangles

} // namespace

static void prv_writeModel()
{
    std::ofstream obj("grid.obj");
    obj << "mtllib grid.mtl\n";
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x)
            obj << "v " << x * 0.01 << ' ' << y * 0.01 << ' ' << ((x * 7 + y * 13) % 17) * 0.001 << '\n';
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x)
            obj << "vt " << static_cast<double>(x) / kColumns << ' ' << static_cast<double>(y) / kRows << '\n';
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x)
            obj << "vn 0.01 " << (x % 3) * 0.02 << " 0.9997\n";
    const auto corner = [](int x, int y) {
        const int index = y * (kColumns + 1) + x + 1;
        return std::to_string(index) + '/' + std::to_string(index) + '/' + std::to_string(index);
    };
    for (int y = 0; y < kRows; ++y)
    {
        // The two halves of the grid in two materials.
        if (y == 0 || y == kRows / 2)
            obj << "usemtl " << (y == 0 ? "stone" : "metal") << '\n';
        for (int x = 0; x < kColumns; ++x)
        {
            obj << "f " << corner(x, y) << ' ' << corner(x + 1, y) << ' ' << corner(x + 1, y + 1) << '\n';
            obj << "f " << corner(x, y) << ' ' << corner(x + 1, y + 1) << ' ' << corner(x, y + 1) << '\n';
        }
    }
    std::ofstream("grid.mtl") << "newmtl stone\nKd 0.6 0.6 0.6\nnewmtl metal\nKd 0.8 0.8 0.9\nKs 1 1 1\nNs 200\n";
}

static long prv_peakKiB()
{
    return processStatusKiB("VmHWM:");
}
static long prv_currentKiB()
{
    return processStatusKiB("VmRSS:");
}
// Starts a new peak from now.
static bool prv_resetPeak()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    return static_cast<bool>(clearRefs);
}

static double prv_medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Peak memory of one whole load as the model does it (read, then both lists), in a process of its own so
// that no memory freed earlier is reused and hides part of it.
static int prv_wholeLoadPeak()
{
    const long before = prv_currentKiB();
    const bool reset = prv_resetPeak();
    ncomponents::OBJLoader loader;
    std::vector<ncomponents::VertexHolder> vertices;
    std::vector<unsigned int> indices;
    std::vector<ncomponents::OBJLoader::MaterialGroup> groups;
    loader.loadModel("grid.obj", "");
    const long afterRead = prv_peakKiB();
    loader.generateRenderData(vertices, indices);
    loader.generateRenderDataByMaterial(groups);
    std::printf("peak memory above the %.1f MB at start: loadModel %.1f MB; with both lists %.1f MB (held "
                "afterwards %.1f MB)%s\n",
                before / 1024.0, (afterRead - before) / 1024.0, (prv_peakKiB() - before) / 1024.0,
                (prv_currentKiB() - before) / 1024.0, reset ? "" : " (peak not reset: process peaks)");
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--whole-load-peak")
        return prv_wholeLoadPeak();

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    testsupport::TempWorkingDirectory directory("velkor-objbench");
    prv_writeModel();
    std::ifstream size("grid.obj", std::ios::ate | std::ios::binary);
    std::printf("model: %d triangles, two materials, OBJ file %.1f MB\n", kColumns * kRows * 2,
                static_cast<double>(size.tellg()) / 1e6);
    std::fflush(stdout);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (std::system(("'" + self + "' --whole-load-peak").c_str()) != 0)
        std::printf("peak memory: the measuring process failed\n");

    ncomponents::OBJLoader loader;
    const double loadMs = prv_medianMs(runs, [&] { loader.loadModel("grid.obj", ""); });
    std::printf("loadModel: %.1f ms (median of %d)\n", loadMs, runs);

    std::vector<ncomponents::VertexHolder> vertices;
    std::vector<unsigned int> indices;
    const double mergedMs = prv_medianMs(runs, [&] { loader.generateRenderData(vertices, indices); });
    std::printf("generateRenderData: %.1f ms, %zu vertices (%.1f MB)\n", mergedMs, vertices.size(),
                vertices.size() * sizeof(ncomponents::VertexHolder) / 1e6);

    std::vector<ncomponents::OBJLoader::MaterialGroup> groups;
    const double groupsMs = prv_medianMs(runs, [&] { loader.generateRenderDataByMaterial(groups); });
    std::printf("generateRenderDataByMaterial: %.1f ms, %zu groups\n", groupsMs, groups.size());

    // Many material names, one face each: the groups find their materials in time that grows with the
    // count, not with its square.
    constexpr int kNames = 40000;
    {
        std::ofstream obj("names.obj");
        std::ofstream mtl("names.mtl");
        obj << "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        for (int i = 0; i < kNames; ++i)
        {
            obj << "usemtl m" << i << "\nf 1 2 3\n";
            mtl << "newmtl m" << i << "\nKd 0.5 0.5 0.5\n";
        }
    }
    loader.loadModel("names.obj", "names.mtl");
    const double namesMs = prv_medianMs(runs, [&] { loader.generateRenderDataByMaterial(groups); });
    std::printf("generateRenderDataByMaterial, %d material names: %.1f ms, %zu groups\n", kNames, namesMs,
                groups.size());
    return 0;
}
