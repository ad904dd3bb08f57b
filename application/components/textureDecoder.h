// The image decoder compiled into the program (textureDecoder.cpp), seen only by textureImage.cpp: every
// block it allocates is counted against the account open on the calling thread and refused past the
// account's limit, so what one decode takes is bounded whatever the file says. With no account open it
// allocates nothing. Any thread; an account belongs to the thread that opened it.
#pragma once

#include <cstdint>

namespace ncomponents
{

// What the decoder may hold at once during the decodes on this thread while the account is open. Blocks
// handed out under it and still held when it closes (the decoded pixels) are freed outside it.
class DecoderAccount
{
public:
    explicit DecoderAccount(std::uint64_t limitBytes);
    ~DecoderAccount();
    DecoderAccount(const DecoderAccount&) = delete;
    DecoderAccount& operator=(const DecoderAccount&) = delete;

    std::uint64_t limitBytes() const { return limit; }
    // Whether the decoder asked for a block that would have taken it past the limit.
    bool refusedABlock() const { return refused; }

private:
    friend struct DecoderAllocator;

    std::uint64_t limit;
    std::uint64_t usedBytes = 0;
    // Tells this account's blocks from those of an account opened before it on the same thread.
    std::uint64_t serial;
    bool refused = false;
    DecoderAccount* previous;
};

// The size and channel count the decoder reads from a file's header; false when it cannot read one.
bool readSizeWithDecoder(const unsigned char* bytes, int length, int* width, int* height, int* channels);

// Why the last decode on this thread failed, in the decoder's words; null or empty when it did not say.
const char* decoderFailureReason();

} // namespace ncomponents
