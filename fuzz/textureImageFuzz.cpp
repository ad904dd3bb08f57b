// Fuzz target: vetting and decoding one texture image from its bytes, with the decoder the program compiles
// in, built here from the same source under the fuzzer's coverage and the sanitizers. Runs take a
// `-timeout`, so that a file that keeps the decoder busy counts as a find.
//
// Beyond staying within bounds, every allocation made while an input is vetted and decoded is traced, apart
// from the decoder's own account of them: an image taken must have cost at most what it was charged for
// (twice its charge, less the file's bytes, which the fuzzer holds here), and nothing, taken or not, may
// cost more than twice the budget. A taken image is within the side limit and the budget, and its pixels
// fill width times height times channels bytes. Seeds: one small file of each accepted kind, and a 16-bit
// interlaced grey and alpha PNG whose decoding holds most beside its image (fuzz/corpus/textureImageFuzz).
#include "lineWriter.h"
#include "textureImage.h"

#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace
{

// Small enough that a run decodes thousands of inputs a second, large enough for every pass and block size.
constexpr int kLargestSide = 512;
constexpr std::uint64_t kBudgetBytes = std::uint64_t{8} << 20;

// The bytes allocated and not yet freed since tracing began, and the most at any moment.
bool tracing = false;
std::int64_t liveBytes = 0;
std::int64_t peakBytes = 0;

} // namespace

static void prv_onAllocation(const volatile void*, size_t size)
{
    if (!tracing)
        return;
    liveBytes += static_cast<std::int64_t>(size);
    if (liveBytes > peakBytes)
        peakBytes = liveBytes;
}

static void prv_onRelease(const volatile void* pointer)
{
    if (tracing)
        liveBytes -=
            static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    __sanitizer_install_malloc_and_free_hooks(prv_onAllocation, prv_onRelease);
    return 0;
}

static void prv_fail(const char* what, std::int64_t peak, std::uint64_t bound)
{
    writeLine(std::cerr, std::string("textureImageFuzz: ") + what + ": peak " + std::to_string(peak) +
                             " bytes, bound " + std::to_string(bound));
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ncomponents::TextureImage image;
    std::string reason;

    liveBytes = 0;
    peakBytes = 0;
    tracing = true;
    const bool taken = ncomponents::decodeTextureImage(bytes, kLargestSide, {kBudgetBytes, 0}, image, reason);
    tracing = false;

    if (peakBytes > static_cast<std::int64_t>(2 * kBudgetBytes))
        prv_fail("more than twice the budget", peakBytes, 2 * kBudgetBytes);
    if (!taken)
    {
        if (image.pixels || reason.empty())
            std::abort();
        return 0;
    }
    if (image.width < 1 || image.height < 1 || image.width > kLargestSide || image.height > kLargestSide ||
        image.channels < 1 || image.channels > 4 || !image.pixels)
        std::abort();
    const std::uint64_t texels = std::uint64_t(image.width) * std::uint64_t(image.height);
    if (image.chargedBytes < 4 * texels || image.chargedBytes > kBudgetBytes)
        std::abort();
    const std::uint64_t bound = 2 * image.chargedBytes - size;
    if (peakBytes > static_cast<std::int64_t>(bound))
        prv_fail("more than the image was charged for", peakBytes, bound);

    // Read by instrumented code, the first and the last byte show that the pixels are as long as they say.
    const unsigned char* pixels = image.pixels.get();
    volatile unsigned char ends = pixels[0] ^ pixels[texels * image.channels - 1];
    static_cast<void>(ends);
    return 0;
}
