// Texture memory of hostile models: small files whose images claim large pictures, whose compressed data
// inflates past what their headers say, or that the checks once could not read, loaded on a real OpenGL
// ES context. Each case runs in a process of its own, which reports the peak resident memory that the
// load adds to the process's size after the GL context is up (the kernel's high-water mark, VmHWM, reset
// just before), how many textures the materials got, and what one of its images is charged against the
// texture budget.
//
// Then the time a PNG of 4096 by 4096 RGBA takes to decode through the program's checks and its compiled-in
// decoder, against a plain decode of the same bytes by the system's shared decoder (what loading a PNG
// cost before the checks): a photo-like image and a compressible one, each the best of several rounds.
//
// Needs a display (Xvfb will do). Usage: textureMemoryBench [memory|time]
#include "gl/glTarget.h"
#include "objLoader.h"
#include "pngBytes.h"
#include "processMemory.h"
#include "tempWorkingDirectory.h"
#include "textureImage.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stb/stb_image.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Case
{
    const char* name;
    std::function<void(const std::string& path)> write; // one image file
    int files;                                          // distinct image files
    int materialsPerFile;                               // materials naming each file
};

} // namespace

// A PNG of `header` whose image data is `inflatedBytes` zeros, compressed a piece at a time so that no
// picture is ever held whole.
static std::string prv_zeroPng(const testsupport::PNGHeader& header, std::uint64_t inflatedBytes)
{
    return testsupport::pngFile(header,
                                testsupport::deflateRepeated(std::string(1 << 20, '\0'), inflatedBytes, 9));
}

// A square PNG of zeros (RGBA unless `colourType` says otherwise) whose data inflates to what its header
// gives.
static std::function<void(const std::string&)> prv_png(std::uint32_t side, int depth = 8,
                                                       bool interlaced = false, int colourType = 6)
{
    return [=](const std::string& path)
    {
        const testsupport::PNGHeader header{side, side, depth, colourType, interlaced};
        std::ofstream(path, std::ios::binary) << prv_zeroPng(header, testsupport::pngFilteredBytes(header));
    };
}

static std::function<void(const std::string&)> prv_bomb(std::uint32_t side, std::uint64_t inflatedBytes)
{
    return [=](const std::string& path) {
        std::ofstream(path, std::ios::binary) << prv_zeroPng({side, side}, inflatedBytes);
    };
}

// A 24-bit BMP of grey pixels stored top row first (a negative height).
static void prv_topDownBmp(const std::string& path)
{
    const std::uint32_t side = 4096;
    std::string header("BM", 2);
    const auto little = [&](std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            header.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    little(54 + side * side * 3, 4);
    little(0, 4);
    little(54, 4);
    little(40, 4);
    little(side, 4);
    little(static_cast<std::uint32_t>(-static_cast<std::int32_t>(side)), 4);
    little(1, 2);
    little(24, 2);
    header += std::string(24, '\0');
    std::ofstream file(path, std::ios::binary);
    file << header;
    const std::string row(side * 3, '\x80');
    for (std::uint32_t y = 0; y < side; ++y)
        file << row;
}

// The header of a Softimage PIC picture 23170 pixels a side, and nothing of it.
static void prv_picHeader(const std::string& path)
{
    std::string file("\x53\x80\xF6\x34", 4);
    file += std::string(84, '\0') + "PICT";
    file += std::string("\x5a\x82\x5a\x82", 4) + std::string(12, '\0');
    std::ofstream(path, std::ios::binary) << file;
}

static void prv_sparseGigabyte(const std::string& path)
{
    std::ofstream(path, std::ios::binary) << "not an image";
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
}

// In the child: the model of `c` loaded once; prints the figures.
static int prv_measure(const Case& c)
{
    if (testsupport::sharedOffscreenTarget(16, 16) == nullptr)
    {
        std::printf("%-44s  no GL context\n", c.name);
        return 1;
    }
    std::error_code error;
    const std::uintmax_t bytes =
        std::filesystem::file_size("model.obj") + std::filesystem::file_size("model.mtl") +
        std::filesystem::file_size("image0", error) * static_cast<std::uintmax_t>(c.files);
    {
        // The driver's own texture paths set up before the figure starts.
        ncomponents::OBJLoader warmUp;
        std::ofstream("tiny.mtl") << "newmtl t\nmap_Kd tiny.png\n";
        std::ofstream("tiny.obj") << "mtllib tiny.mtl\n";
        prv_png(4)("tiny.png");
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

    // What one of its images is charged, when it is taken (the file read again, after the figure).
    std::string charge = "refused";
    std::ifstream image("image0", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
    ncomponents::TextureImage decoded;
    std::string reason;
    if (ncomponents::decodeTextureImage(file, ncomponents::OBJLoader::kMaxTextureSide,
                                        {ncomponents::OBJLoader::kTextureBudgetBytes, 0}, decoded, reason))
        charge = std::to_string(decoded.chargedBytes / (1024 * 1024.0)).substr(0, 5) + " MB";
    std::printf("%-44s  files %8.0f KB  peak above usual %7.1f MB  textures %zu  one charged %s\n", c.name,
                bytes / 1024.0, (peak - before) / 1024.0, textures.size(), charge.c_str());
    return 0;
}

// A 4096 by 4096 RGBA PNG filtered as an encoder would: photo-like, shading under fine noise with every row
// Paeth-filtered, which inflates and unfilters slowest; or compressible, flat bands with every row
// Sub-filtered.
static std::string prv_timedPng(bool photoLike)
{
    const std::uint32_t side = 4096;
    const std::size_t rowBytes = std::size_t{side} * 4;
    std::vector<unsigned char> previous(rowBytes, 0);
    std::vector<unsigned char> current(rowBytes);
    std::string filtered;
    filtered.reserve(side * (1 + rowBytes));
    std::uint32_t noise = 2463534242u;
    for (std::uint32_t y = 0; y < side; ++y)
    {
        for (std::uint32_t x = 0; x < side; ++x)
            for (std::uint32_t c = 0; c < 4; ++c)
            {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                const std::uint32_t shade = (x * (c + 1) / 24 + y / (8 + 4 * c)) & 0xff;
                current[4 * x + c] =
                    static_cast<unsigned char>(c == 3      ? 255
                                               : photoLike ? (shade + noise % 16) & 0xff
                                                           : ((x / 256 + y / 256) * 37 * (c + 1)) & 0xff);
            }
        filtered.push_back(static_cast<char>(photoLike ? 4 : 1));
        for (std::size_t i = 0; i < rowBytes; ++i)
        {
            const int left = i >= 4 ? current[i - 4] : 0;
            int predicted = left;
            if (photoLike)
            {
                const int up = previous[i];
                const int upLeft = i >= 4 ? previous[i - 4] : 0;
                const int estimate = left + up - upLeft;
                const int toLeft = std::abs(estimate - left);
                const int toUp = std::abs(estimate - up);
                const int toUpLeft = std::abs(estimate - upLeft);
                predicted = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
            }
            filtered.push_back(static_cast<char>(current[i] - predicted));
        }
        previous.swap(current);
    }
    return testsupport::pngFile({side, side, 8, 6, false},
                                testsupport::deflateRepeated(filtered, filtered.size(), 6));
}

template <typename Decode> static double prv_seconds(Decode decode)
{
    const auto start = std::chrono::steady_clock::now();
    decode();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Best and median of `rounds` rounds, each decoding the file both ways, one after the other.
static void prv_timeDecoding(const char* name, const std::string& file, int rounds)
{
    std::vector<double> checked;
    std::vector<double> plain;
    for (int round = 0; round < rounds; ++round)
    {
        checked.push_back(prv_seconds(
            [&]
            {
                ncomponents::TextureImage image;
                std::string reason;
                if (!ncomponents::decodeTextureImage(file, ncomponents::OBJLoader::kMaxTextureSide,
                                                     {ncomponents::OBJLoader::kTextureBudgetBytes, 0}, image,
                                                     reason))
                    std::printf("%s: refused: %s\n", name, reason.c_str());
            }));
        plain.push_back(prv_seconds(
            [&]
            {
                stbi_set_flip_vertically_on_load(1);
                int width = 0;
                int height = 0;
                int channels = 0;
                stbi_uc* pixels =
                    stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()),
                                          static_cast<int>(file.size()), &width, &height, &channels, 4);
                if (pixels == nullptr)
                    std::printf("%s: the system's decoder failed: %s\n", name, stbi_failure_reason());
                stbi_image_free(pixels);
            }));
    }
    std::sort(checked.begin(), checked.end());
    std::sort(plain.begin(), plain.end());
    const double checkedMedian = checked[checked.size() / 2];
    const double plainMedian = plain[plain.size() / 2];
    std::printf(
        "%-44s  file %5.1f MB  checked+compiled-in best %6.1f ms median %6.1f ms  system best %6.1f ms "
        "median %6.1f ms  ratio best %.3f median %.3f\n",
        name, file.size() / 1048576.0, checked[0] * 1e3, checkedMedian * 1e3, plain[0] * 1e3,
        plainMedian * 1e3, checked[0] / plain[0], checkedMedian / plainMedian);
}

static void prv_timeCases()
{
    prv_timeDecoding("4096x4096 RGBA PNG, photo-like", prv_timedPng(true), 9);
    prv_timeDecoding("4096x4096 RGBA PNG, compressible", prv_timedPng(false), 9);
}

static void prv_memoryCases()
{
    const Case cases[] = {
        {"8192x8192 RGBA zeros, 1 material", prv_png(8192), 1, 1},
        {"8192x8192 RGBA zeros, 4 materials", prv_png(8192), 1, 4},
        {"16384x16384 RGBA zeros, 1 material", prv_png(16384), 1, 1},
        {"4096x4096 RGBA zeros, 4 materials", prv_png(4096), 1, 4},
        {"4096x4096 RGBA zeros, 14 files", prv_png(4096), 14, 1},
        {"1x1 PNG inflating to 1 GB", prv_bomb(1, std::uint64_t{1} << 30), 1, 1},
        {"64x64 PNG inflating to 2 GB", prv_bomb(64, (std::uint64_t{2} << 30) - 4096), 1, 1},
        {"4096x4096 16-bit interlaced RGBA zeros", prv_png(4096, 16, true), 1, 1},
        {"2048x2048 16-bit interlaced RGBA zeros", prv_png(2048, 16, true), 1, 1},
        {"4096x4096 16-bit interlaced grey+alpha zeros", prv_png(4096, 16, true, 4), 1, 1},
        {"4096x4096 BMP stored top row first", prv_topDownBmp, 1, 1},
        {"Softimage PIC header, 23170 a side", prv_picHeader, 1, 1},
        {"1 GB sparse file named as a texture", prv_sparseGigabyte, 1, 1},
    };
    for (const Case& c : cases)
    {
        testsupport::TempWorkingDirectory directory("velkor-texture-memory");
        c.write("image0");
        std::string mtl;
        for (int file = 0; file < c.files; ++file)
        {
            const std::string name = "image" + std::to_string(file);
            if (file > 0)
                std::filesystem::copy_file("image0", name);
            for (int use = 0; use < c.materialsPerFile; ++use)
                mtl +=
                    "newmtl m" + std::to_string(file) + "_" + std::to_string(use) + "\nmap_Kd " + name + "\n";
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
            std::printf("%-44s  failed (status %d)\n", c.name, status);
    }
}

int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "memory")
        prv_memoryCases();
    if (only.empty() || only == "time")
        prv_timeCases();
    return 0;
}
