// The image decoder, compiled here from the system's stb_image header with only the formats a texture
// comes in, its functions private to this file (the interface library's prebuilt archive links the system's
// shared copy, whose names must not meet these), no side beyond the largest texture side, and its
// allocations routed through the account of the calling thread (textureDecoder.h). Any thread: the
// account, the decoder's failure reason and its vertical flip are the calling thread's own.
#include "textureDecoder.h"

#include "textureImage.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace ncomponents
{

// Routes the decoder's allocations through the thread's open account. Each block carries a header before
// the bytes the decoder gets: its size with the header, and the serial of the account it was counted in,
// so that a block freed after its account closed is not taken off another.
struct DecoderAllocator
{
    static constexpr std::size_t kHeaderBytes = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t)
                                                                               : 16;

    struct BlockHeader
    {
        std::uint64_t bytes;
        std::uint64_t serial;
    };

    static thread_local DecoderAccount* account;
    // One count for every thread: a block freed on another thread than its own is never taken for one of
    // an account open there.
    static std::atomic<std::uint64_t> nextSerial;

    // Whether `bytes` more fit beside what the account holds; a block that does not marks the account.
    static bool fits(DecoderAccount& open, std::uint64_t bytes)
    {
        if (open.usedBytes > open.limit || bytes > open.limit - open.usedBytes)
        {
            open.refused = true;
            return false;
        }
        return true;
    }

    static void* handOut(void* block, std::uint64_t bytes, std::uint64_t serial)
    {
        auto* header = static_cast<BlockHeader*>(block);
        header->bytes = bytes;
        header->serial = serial;
        return static_cast<unsigned char*>(block) + kHeaderBytes;
    }

    static BlockHeader* headerOf(void* pointer)
    {
        return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(pointer) - kHeaderBytes);
    }

    static void* allocate(std::size_t size)
    {
        DecoderAccount* open = account;
        if (open == nullptr || size > SIZE_MAX - kHeaderBytes)
            return nullptr;
        const std::uint64_t bytes = std::uint64_t{size} + kHeaderBytes;
        if (!fits(*open, bytes))
            return nullptr;
        void* block = std::malloc(static_cast<std::size_t>(bytes));
        if (block == nullptr)
            return nullptr;
        open->usedBytes += bytes;
        return handOut(block, bytes, open->serial);
    }

    static void* reallocate(void* pointer, std::size_t size)
    {
        if (pointer == nullptr)
            return allocate(size);
        DecoderAccount* open = account;
        BlockHeader* header = headerOf(pointer);
        if (open == nullptr || header->serial != open->serial || size > SIZE_MAX - kHeaderBytes)
            return nullptr;
        // The old block may stay while the new one is made: both count until the move is done.
        const std::uint64_t oldBytes = header->bytes;
        const std::uint64_t bytes = std::uint64_t{size} + kHeaderBytes;
        if (!fits(*open, bytes))
            return nullptr;
        void* block = std::realloc(header, static_cast<std::size_t>(bytes));
        if (block == nullptr)
            return nullptr;
        open->usedBytes = open->usedBytes - oldBytes + bytes;
        return handOut(block, bytes, open->serial);
    }

    static void release(void* pointer)
    {
        if (pointer == nullptr)
            return;
        BlockHeader* header = headerOf(pointer);
        DecoderAccount* open = account;
        if (open != nullptr && header->serial == open->serial)
            open->usedBytes -= header->bytes;
        std::free(header);
    }
};

thread_local DecoderAccount* DecoderAllocator::account = nullptr;
std::atomic<std::uint64_t> DecoderAllocator::nextSerial{1};

DecoderAccount::DecoderAccount(std::uint64_t limitBytes)
    : limit(limitBytes), serial(DecoderAllocator::nextSerial++), previous(DecoderAllocator::account)
{
    DecoderAllocator::account = this;
}

DecoderAccount::~DecoderAccount()
{
    DecoderAllocator::account = previous;
}

} // namespace ncomponents

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS ncomponents::kLargestTextureSide
#define STBI_MALLOC(size) ncomponents::DecoderAllocator::allocate(size)
#define STBI_REALLOC(pointer, size) ncomponents::DecoderAllocator::reallocate(pointer, size)
#define STBI_FREE(pointer) ncomponents::DecoderAllocator::release(pointer)
#include <stb/stb_image.h>

namespace ncomponents
{

bool readSizeWithDecoder(const unsigned char* bytes, int length, int* width, int* height, int* channels)
{
    return stbi_info_from_memory(bytes, length, width, height, channels) != 0;
}

const char* decoderFailureReason()
{
    return stbi_failure_reason();
}

unsigned char* decodeWithSTB(const unsigned char* bytes, int length, int channels, int* width, int* height)
{
    // GL's first row is the bottom one.
    stbi_set_flip_vertically_on_load_thread(1);
    int channelsInFile = 0;
    return stbi_load_from_memory(bytes, length, width, height, &channelsInFile, channels);
}

void DecodedPixelsDeleter::operator()(unsigned char* pixels) const
{
    stbi_image_free(pixels);
}

} // namespace ncomponents
