/*
 * Decodes a whole LZMA-alone buffer held in memory into a string, or gives nothing on failure. The
 * header is read and checked first, then the loop alternates between growing the output string and
 * letting the decoder write straight into it. Decoder and string share one buffer, so the
 * decoder's pointer and size must be renewed after each growth.
 */
#include "game/base/LzmaAlone.h"

extern "C" {
#include <lzma/LzmaDec.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace UlviBase
{
namespace
{
void* Alloc(void*, size_t size)
{
    return size == 0 ? nullptr : std::malloc(size);
}
void Free(void*, void* address)
{
    std::free(address);
}
ISzAlloc g_Alloc = {&Alloc, &Free};

constexpr size_t kHeaderSize = LZMA_PROPS_SIZE + 8;
constexpr uint64_t kUnknownLength = ~uint64_t{0};
}

std::optional<std::string> DecodeLzmaAlone(std::string_view data, size_t maxOutput)
{
    if (data.size() < kHeaderSize)
        return std::nullopt;
    const Byte* header = reinterpret_cast<const Byte*>(data.data());
    uint64_t length = 0;
    // Runs from the last length byte down to the first, so the first ends up lowest: bytes 00 01
    // followed by six zeros give 256.
    for (int i = 7; i >= 0; --i)
        length = (length << 8) | header[LZMA_PROPS_SIZE + i];
    bool known = length != kUnknownLength;
    // Must precede the narrowing to size_t below; a length equal to maxOutput still passes.
    if (known && length > maxOutput)
        return std::nullopt;

    CLzmaDec dec;
    LzmaDec_Construct(&dec);
    if (LzmaDec_AllocateProbs(&dec, header, LZMA_PROPS_SIZE, &g_Alloc) != SZ_OK)
        return std::nullopt;
    // The output is the dictionary: it never wraps, so back references are checked
    // against what was decoded, and no dictionary of the stated size is allocated.
    // The stated length is untrusted: the buffer grows with the output up to it.
    size_t target = known ? static_cast<size_t>(length) : maxOutput;
    std::string out;
    size_t capacity = std::min<size_t>(target, 64u << 10);
    out.resize(capacity);
    dec.dic = reinterpret_cast<Byte*>(out.data());
    dec.dicBufSize = capacity;
    LzmaDec_Init(&dec);
    dec.dicPos = 0;

    const Byte* src = header + kHeaderSize;
    size_t left = data.size() - kHeaderSize;
    bool ok = false;
    for (;;)
    {
        if (dec.dicPos == dec.dicBufSize)
        {
            // With an unknown length, a buffer filled up to maxOutput ends here with ok still
            // false, so the result is nothing.
            if (capacity >= target)
            {
                // Known length reached: the stream may end here, with or without a mark.
                if (known)
                {
                    SizeT rest = left;
                    ELzmaStatus status;
                    // The limit equals dicPos, so this call writes no output and just tests
                    // whether the stream may end. A stated length of 0 comes here on the first
                    // pass.
                    SRes res = LzmaDec_DecodeToDic(&dec, dec.dicBufSize, src, &rest, LZMA_FINISH_END, &status);
                    ok = res == SZ_OK && (status == LZMA_STATUS_FINISHED_WITH_MARK ||
                                          status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK);
                }
                break;
            }
            // A target of 200 KiB grows 64, 128, 200. Resizing may move the string but keeps its
            // bytes, so dicPos and earlier back references stay valid.
            capacity = std::min(target, capacity * 2);
            out.resize(capacity);
            dec.dic = reinterpret_cast<Byte*>(out.data());
            dec.dicBufSize = capacity;
        }
        SizeT inSize = left;
        SizeT before = dec.dicPos;
        ELzmaStatus status;
        SRes res = LzmaDec_DecodeToDic(&dec, dec.dicBufSize, src, &inSize, LZMA_FINISH_ANY, &status);
        src += inSize;
        left -= inSize;
        if (res != SZ_OK)
            break;
        if (status == LZMA_STATUS_FINISHED_WITH_MARK)
        {
            // An end mark before the stated length is a failure.
            ok = !known || dec.dicPos == length;
            break;
        }
        if (status == LZMA_STATUS_NEEDS_MORE_INPUT && left == 0)
            break;  // truncated
        if (inSize == 0 && dec.dicPos == before)
            break;  // no progress: damaged
    }
    size_t produced = dec.dicPos;
    // The dictionary memory belongs to out, so the decoder lets go of it and frees just its
    // probability table.
    dec.dic = nullptr;
    LzmaDec_FreeProbs(&dec, &g_Alloc);
    if (!ok)
        return std::nullopt;
    // Cuts off the part of the buffer that was grown but not filled.
    out.resize(produced);
    return out;
}
}
