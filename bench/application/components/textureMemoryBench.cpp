// Texture memory of hostile models: small files (at most about 1 MB together) whose images claim many
// large pictures, loaded on a real OpenGL ES context. Each case runs in a process of its own, which
// reports the peak resident memory that the load adds to the process's size after the GL context is up
// (the kernel's high-water mark, VmHWM, reset just before), and how many textures the materials got.
//
// Needs a display (Xvfb will do). Usage: textureMemoryBench
#include "processMemory.h"
#include "gl/glTarget.h"
#include "objLoader.h"
#include "tempWorkingDirectory.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Case
{
    const char* name;
    int side;
    int files;            // distinct image files
    int materialsPerFile; // materials naming each file
};

const Case kCases[] = {
    {"8192x8192 RGBA zeros, 1 material", 8192, 1, 1},
    {"8192x8192 RGBA zeros, 4 materials", 8192, 1, 4},
    {"16384x16384 RGBA zeros, 1 material", 16384, 1, 1},
    {"4096x4096 RGBA zeros, 4 materials", 4096, 1, 4},
    {"4096x4096 RGBA zeros, 14 files", 4096, 14, 1},
};

} // namespace

static void prv_appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

static void prv_appendChunk(std::string& out, const char* type, const std::string& data)
{
    prv_appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    prv_appendBigEndian(out, static_cast<std::uint32_t>(
                                 crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A square RGBA PNG of zeros, compressed row by row so that no picture is ever held whole.
static std::string prv_zeroPng(int side)
{
    std::string header;
    prv_appendBigEndian(header, static_cast<std::uint32_t>(side));
    prv_appendBigEndian(header, static_cast<std::uint32_t>(side));
    header += std::string("\x08\x06\x00\x00\x00", 5);

    z_stream stream{};
    deflateInit(&stream, 9);
    const std::vector<unsigned char> row(static_cast<std::size_t>(side) * 4 + 1, 0);
    std::string compressed;
    unsigned char buffer[65536];
    for (int y = 0; y < side; ++y)
    {
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<char*>(buffer), sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    prv_appendChunk(png, "IHDR", header);
    prv_appendChunk(png, "IDAT", compressed);
    prv_appendChunk(png, "IEND", "");
    return png;
}


// In the child: the model of `c` loaded once; prints the figures.
static int prv_measure(const Case& c)
{
    if (testsupport::sharedOffscreenTarget(16, 16) == nullptr)
    {
        std::printf("%-40s  no GL context\n", c.name);
        return 1;
    }
    const std::uintmax_t bytes = std::filesystem::file_size("model.obj") + std::filesystem::file_size("model.mtl") +
                                 std::filesystem::file_size("image0.png") * static_cast<std::uintmax_t>(c.files);
    {
        // The driver's own texture paths set up before the figure starts.
        ncomponents::OBJLoader warmUp;
        std::ofstream("tiny.mtl") << "newmtl t\nmap_Kd tiny.png\n";
        std::ofstream("tiny.obj") << "mtllib tiny.mtl\n";
        std::ofstream("tiny.png", std::ios::binary) << prv_zeroPng(4);
        warmUp.loadModel("tiny.obj", "");
    }
    const long before = processStatusKiB("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";

    ncomponents::OBJLoader loader;
    std::freopen("/dev/null", "w", stderr);
    loader.loadModel("model.obj", "");
    const long peak = processStatusKiB("VmHWM:");
    std::set<unsigned int> textures;
    for (const ncomponents::Material& material : loader.getMaterials())
        if (material.diffuseTextureId != 0)
            textures.insert(material.diffuseTextureId);
    std::printf("%-40s  files %7.0f KB  peak above usual %7.1f MB  textures %zu\n", c.name, bytes / 1024.0,
                (peak - before) / 1024.0, textures.size());
    return 0;
}

int main()
{
    for (const Case& c : kCases)
    {
        testsupport::TempWorkingDirectory directory("velkor-texture-memory");
        const std::string png = prv_zeroPng(c.side);
        std::string mtl;
        for (int file = 0; file < c.files; ++file)
        {
            const std::string name = "image" + std::to_string(file) + ".png";
            std::ofstream(name, std::ios::binary) << png;
            for (int use = 0; use < c.materialsPerFile; ++use)
                mtl += "newmtl m" + std::to_string(file) + "_" + std::to_string(use) + "\nmap_Kd " + name + "\n";
        }
        std::ofstream("model.mtl") << mtl;
        std::ofstream("model.obj") << "mtllib model.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n";

        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0)
        {
            const int result = prv_measure(c);
            std::fflush(stdout);
            _exit(result);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("%-40s  failed (status %d)\n", c.name, status);
    }
    return 0;
}
