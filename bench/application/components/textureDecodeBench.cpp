// Decoding JPEG textures: what a file made to keep the decoder busy costs beside a real image of its size
// and kind. The real images are written by a real encoder (ImageMagick's `convert`, which the setup script
// installs: baseline and `-interlace Plane` progressive, full and half-sampled colour, CMYK) from one
// photo-like picture; the others are made segment by segment (jpegBytes.h): scans of no coded data whose
// Huffman tables' one code, 0, makes every AC coefficient -1, so that each scan decodes every coefficient
// of every block it covers. (Two zero bytes open each scan: the decoder refines a progressive image's
// coefficients only with some coded data to start from, and reads zero bits once it runs out.) Every file
// goes through `decodeTextureImage` with the model loader's side limit and budget, as the loader hands it
// over; a refused file's time is that of its refusal. Each time is the median of several runs, and each ratio
// is to the real image of the same kind.
//
// Usage: textureDecodeBench [runs=5] [side=4096]
#include "jpegBytes.h"
#include "tempDirectory.h"
#include "textureImage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using testsupport::JPEGFrameComponent;
using testsupport::JPEGScanComponent;

namespace
{

const std::string kCodedData(2, '\0');
constexpr std::uint64_t kBudget = std::uint64_t{128} << 20;
constexpr int kLargestSide = 4096;

struct Decoded
{
    bool taken = false;
    std::string reason;
    double ms = 0;
};

struct Case
{
    std::string name;
    std::string file;
    std::string kind; // the real image's name it is set beside ("" for a real image)
};

} // namespace

static Decoded prv_decode(const std::string& file, int runs)
{
    Decoded decoded;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
    {
        ncomponents::TextureImage image;
        const auto start = std::chrono::steady_clock::now();
        decoded.taken =
            ncomponents::decodeTextureImage(file, kLargestSide, {kBudget, 0}, image, decoded.reason);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    decoded.ms = times[times.size() / 2];
    return decoded;
}

static std::string prv_read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The tables every made file uses: quantisation table 0, DC table 0 (0 means no change), AC table 0 (0
// means a coefficient of -1), AC table 1 (0 ends the block).
static std::string prv_tables(int codeLength)
{
    return testsupport::jpegQuantisationTable(0) + testsupport::jpegHuffmanTable(0, 0, 0x00, codeLength) +
           testsupport::jpegHuffmanTable(1, 0, 0x01, codeLength) +
           testsupport::jpegHuffmanTable(1, 1, 0x00, codeLength);
}

static std::vector<JPEGFrameComponent> prv_components(int count, int horizontal = 1, int vertical = 1)
{
    std::vector<JPEGFrameComponent> components;
    for (int id = 1; id <= count; ++id)
        components.push_back({id, horizontal, vertical, 0});
    return components;
}

static std::vector<JPEGScanComponent> prv_scanned(const std::vector<JPEGFrameComponent>& components)
{
    std::vector<JPEGScanComponent> scanned;
    for (const JPEGFrameComponent& component : components)
        scanned.push_back({component.id, 0, 0});
    return scanned;
}

// A baseline file of `scans` scans, each over every component.
static std::string prv_baseline(int side, const std::vector<JPEGFrameComponent>& components, int scans,
                                int codeLength = 1)
{
    std::string file = testsupport::kJPEGStart + prv_tables(codeLength) +
                       testsupport::jpegFrame(false, side, side, components);
    for (int scan = 0; scan < scans; ++scan)
        file += testsupport::jpegScan(prv_scanned(components), 0, 63, 0, 0, kCodedData);
    return file + testsupport::kJPEGEnd;
}

// A progressive file: the DC coefficients of every component, then, for each component, its AC
// coefficients coded with the point transform `transform` and refined down to the last bit; `extraScans`
// more scans then code, refine or re-code single coefficients of the first component (re-coding is what
// a file may not do). The first component is sampled `firstSampling` times as finely as the others.
static std::string prv_progressive(int side, int componentCount, int transform, int narrowScans = 0,
                                   bool recode = false, int firstSampling = 1, int codeLength = 1)
{
    std::vector<JPEGFrameComponent> components = prv_components(componentCount);
    components[0].horizontal = components[0].vertical = firstSampling;
    std::string file = testsupport::kJPEGStart + prv_tables(codeLength) +
                       testsupport::jpegFrame(true, side, side, components);
    file += testsupport::jpegScan(prv_scanned(components), 0, 0, 0, 0, kCodedData);
    for (const JPEGFrameComponent& component : components)
    {
        if (narrowScans > 0 && component.id == 1)
            continue;
        file += testsupport::jpegScan({{component.id, 0, 0}}, 1, 63, 0, transform, kCodedData);
        for (int bit = transform; bit > 0; --bit)
            file += testsupport::jpegScan({{component.id, 0, 0}}, 1, 63, bit, bit - 1, kCodedData);
    }
    // Single coefficients of the first component: each coded at the point transform 13, then refined
    // bit by bit, as many scans as asked for; or the same coefficient coded over and over.
    int scans = 0;
    for (int coefficient = 1; coefficient <= 63 && scans < narrowScans; ++coefficient)
        for (int bit = 13; bit >= 0 && scans < narrowScans; --bit, ++scans)
            file += recode ? testsupport::jpegScan({{1, 0, 0}}, 1, 1, 0, 0, kCodedData)
                           : testsupport::jpegScan({{1, 0, 0}}, coefficient, coefficient,
                                                   bit == 13 ? 0 : bit + 1, bit, kCodedData);
    return file + testsupport::kJPEGEnd;
}

// The real images, from one photo-like picture; false when the encoder is missing.
static bool prv_realImages(const testsupport::TempDirectory& folder, int side, std::vector<Case>& cases)
{
    const std::string source = (folder / "source.miff").string();
    const std::string make = "convert -size " + std::to_string(side) + "x" + std::to_string(side) +
                             " -seed 7 plasma:fractal -blur 0x1 '" + source + "'";
    if (std::system(make.c_str()) != 0)
        return false;
    const struct
    {
        const char* name;
        const char* options;
    } kinds[] = {
        {"real baseline 4:4:4", "-quality 92 -sampling-factor 1x1"},
        {"real baseline 4:2:0", "-quality 85 -sampling-factor 2x2"},
        {"real progressive 4:4:4", "-quality 92 -sampling-factor 1x1 -interlace Plane"},
        {"real progressive 4:2:0", "-quality 85 -sampling-factor 2x2 -interlace Plane"},
        {"real CMYK baseline", "-quality 92 -colorspace CMYK"},
        {"real grey progressive", "-quality 92 -colorspace Gray -interlace Plane"},
    };
    for (const auto& kind : kinds)
    {
        const std::string path = (folder / "real.jpg").string();
        const std::string command = "convert '" + source + "' " + kind.options + " '" + path + "'";
        if (std::system(command.c_str()) != 0)
            return false;
        cases.push_back({kind.name, prv_read(path), ""});
    }
    return true;
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int side = argc > 2 ? std::clamp(std::atoi(argv[2]), 8, kLargestSide) : kLargestSide;
    const testsupport::TempDirectory folder("velkor-bench");
    std::vector<Case> cases;
    if (!prv_realImages(folder, side, cases))
    {
        std::printf("ImageMagick's convert is needed for the real images\n");
        return 1;
    }

    const std::string kBaseline444 = "real baseline 4:4:4";
    const std::string kProgressive444 = "real progressive 4:4:4";
    const std::vector<JPEGFrameComponent> three = prv_components(3);
    const std::vector<JPEGFrameComponent> mixed = {{1, 1, 1, 0}, {2, 4, 4, 0}, {3, 4, 4, 0}};
    const Case made[] = {
        {"256 scans of 3 components", prv_baseline(side, three, 256), kBaseline444},
        {"2 scans of 3 components", prv_baseline(side, three, 2), kBaseline444},
        {"1 scan of 3 components", prv_baseline(side, three, 1), kBaseline444},
        {"1 scan of 3 components, codes of 8 bits", prv_baseline(side, three, 1, 8), kBaseline444},
        {"1 scan of 3 components, codes of 9 bits", prv_baseline(side, three, 1, 9), kBaseline444},
        {"1 scan of 3 components, codes of 16 bits", prv_baseline(side, three, 1, 16), kBaseline444},
        {"4:2:0, 1 scan, codes of 8 bits",
         prv_baseline(side, {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}, 1, 8), "real baseline 4:2:0"},
        {"CMYK, 256 scans", prv_baseline(side, prv_components(4), 256), "real CMYK baseline"},
        {"CMYK, 1 scan, codes of 8 bits", prv_baseline(side, prv_components(4), 1, 8), "real CMYK baseline"},
        {"sampling 1x1, 4x4, 4x4, 16 scans", prv_baseline(side, mixed, 16), kBaseline444},
        {"sampling 1x1, 4x4, 4x4, 1 scan, codes of 8 bits", prv_baseline(side, mixed, 1, 8), kBaseline444},
        {"sampling 4x4 everywhere, 1 scan, codes of 8 bits",
         prv_baseline(side, prv_components(3, 4, 4), 1, 8), kBaseline444},
        {"progressive, AC coded at 4 bits less and refined", prv_progressive(side, 3, 4), kProgressive444},
        {"progressive, the same, codes of 8 bits", prv_progressive(side, 3, 4, 0, false, 1, 8),
         kProgressive444},
        {"progressive, AC coded at 5 bits less and refined", prv_progressive(side, 3, 5), kProgressive444},
        {"progressive, AC coded at 13 bits less and refined", prv_progressive(side, 3, 13), kProgressive444},
        {"progressive, 120 scans of single coefficients", prv_progressive(side, 3, 0, 120), kProgressive444},
        {"progressive, the same, codes of 8 bits", prv_progressive(side, 3, 0, 120, false, 1, 8),
         kProgressive444},
        {"progressive, 130 scans of single coefficients", prv_progressive(side, 3, 0, 130), kProgressive444},
        {"progressive, 250 scans of single coefficients", prv_progressive(side, 3, 0, 250), kProgressive444},
        {"progressive, one coefficient coded 250 times", prv_progressive(side, 3, 0, 250, true),
         kProgressive444},
        {"progressive 4:2:0, 60 scans of single coefficients, codes of 8 bits",
         prv_progressive(side, 3, 0, 60, false, 2, 8), "real progressive 4:2:0"},
        {"progressive 4:2:0, 70 scans of single coefficients", prv_progressive(side, 3, 0, 70, false, 2),
         "real progressive 4:2:0"},
        {"grey progressive, AC coded at 4 bits less and refined, codes of 8 bits",
         prv_progressive(side, 1, 4, 0, false, 1, 8), "real grey progressive"},
        {"grey progressive, 45 scans of single coefficients, codes of 8 bits",
         prv_progressive(side, 1, 0, 45, false, 1, 8), "real grey progressive"},
        {"grey progressive, 250 scans of single coefficients", prv_progressive(side, 1, 0, 250),
         "real grey progressive"},
    };
    cases.insert(cases.end(), std::begin(made), std::end(made));

    std::printf("%d by %d, median of %d runs each\n", side, side, runs);
    std::vector<std::pair<std::string, double>> realTimes;
    for (const Case& c : cases)
    {
        const Decoded decoded = prv_decode(c.file, runs);
        std::string ratio;
        if (c.kind.empty())
            realTimes.emplace_back(c.name, decoded.ms);
        else if (decoded.taken)
            for (const auto& [name, ms] : realTimes)
                if (name == c.kind)
                {
                    char text[96];
                    std::snprintf(text, sizeof text, "%.2fx %s", decoded.ms / ms, name.c_str());
                    ratio = text;
                }
        std::printf("%-52s %9zu bytes  %-8s %10.3f ms  %s\n", c.name.c_str(), c.file.size(),
                    decoded.taken ? "taken" : "refused", decoded.ms,
                    decoded.taken ? ratio.c_str() : ("(" + decoded.reason + ")").c_str());
    }
    return 0;
}
