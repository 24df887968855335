// The decoders of compressed texture blocks and the block copies over arbitrary formats,
// sizes and block bytes. Every buffer is a heap block of exactly the size its operation
// may use, followed by guard bytes that must come out unchanged; the source is exactly
// the bytes left in the input.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/image/CompressedBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;

class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    const uint8_t* Rest() const { return m_Data + m_At; }
    size_t RestSize() const { return m_Size - m_At; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// A destination of `size` bytes and the guard after it.
struct Guarded
{
    explicit Guarded(size_t size) : bytes(new uint8_t[size + kGuard]), size(size)
    {
        std::memset(bytes.get(), 0, size);
        std::memset(bytes.get() + size, kGuardByte, kGuard);
    }
    void Check() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes[size + i] != kGuardByte)
                std::abort();
    }
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;
};

const int kFormats[] = {10, 11, 12, 34, 45, 46, 47, 35, 36, 41, 42, 43, 44, 4, 30, 48};

int64_t Blocks(int width, int height)
{
    return int64_t((width + 3) / 4) * ((height + 3) / 4);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool silenced = [] {
        vanta::fuzz::SilenceConsole();
        return true;
    }();
    (void)silenced;

    Input input(data, size);
    const int operation = input.Byte() % 4;
    const int format = kFormats[input.Byte() % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int width = input.Byte() % 64 + 1;
    const int height = input.Byte() % 64 + 1;
    const int dstWidth = input.Byte() % 64 + 1;
    const int dstHeight = input.Byte() % 64 + 1;
    const bool clearRest = input.Byte() & 1;

    // The source: exactly the rest of the input, in a block of its own.
    const size_t sourceSize = input.RestSize();
    std::unique_ptr<uint8_t[]> source(new uint8_t[sourceSize == 0 ? 1 : sourceSize]);
    if (sourceSize > 0)
        std::memcpy(source.get(), input.Rest(), sourceSize);

    switch (operation)
    {
    case 0: // whole-image decoding into RGBA32
    {
        Guarded dst(size_t(dstWidth) * dstHeight * 4);
        DecompressTextureData(format, width, height, source.get(), sourceSize, dstWidth, dstHeight, dst.bytes.get());
        dst.Check();
        break;
    }
    case 1: // block copies
    {
        const size_t blockBytes = static_cast<size_t>(GetCompressedBlockBytes(format));
        if (static_cast<uint64_t>(Blocks(width, height)) * blockBytes > sourceSize)
            break;
        Guarded dst(static_cast<size_t>(Blocks(dstWidth, dstHeight)) * blockBytes);
        CopyCompressedBlocks(format, source.get(), width, height, dst.bytes.get(), dstWidth, dstHeight, clearRest);
        dst.Check();
        break;
    }
    case 2: // DXT1 to DXT5
    {
        if (static_cast<uint64_t>(Blocks(width, height)) * 8 > sourceSize)
            break;
        Guarded dst(static_cast<size_t>((dstWidth + 3) / 4) * ((height + 3) / 4) * 16);
        WidenDXT1ToDXT5(source.get(), width, height, dst.bytes.get(), dstWidth);
        dst.Check();
        break;
    }
    default: // single blocks
    {
        if (sourceSize < 16)
            break;
        Guarded rgb(48), alpha(16), values(16);
        DecodeETC2Block(source.get(), rgb.bytes.get(), alpha.bytes.get(), clearRest);
        DecodeEACBlock(source.get() + 8, values.bytes.get());
        rgb.Check();
        alpha.Check();
        values.Check();
        break;
    }
    }
    return 0;
}
