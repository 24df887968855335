// A movie folder as the player reads it: the input is a source.json text, a zero byte,
// then the bytes of the folder's one frame file "f.png". Any input either is refused
// with a reason or gives a source within the limits whose frames are pictures of at
// most 4096 pixels a side (synthetic frames of exactly the size asked for).
#include "fuzz/support/Check.h"
#include "tests/support/TempDir.h"
#include "plat/media.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Removed with the process's other statics at exit.
const std::string& Folder()
{
    static vanta::test::TempDir folder;
    return folder.Path();
}

void Write(const std::string& path, const char* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using vanta::fuzz::Check;
    const char* text = reinterpret_cast<const char*>(data);
    // An empty input may come without a buffer at all.
    const void* zero = size != 0 ? std::memchr(data, 0, size) : nullptr;
    const size_t jsonSize = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
    const std::string& folder = Folder();
    Write(folder + "/source.json", text, jsonSize);
    const size_t frameOffset = zero ? jsonSize + 1 : size;
    Write(folder + "/f.png", text + frameOffset, size - frameOffset);

    plat::MediaSource source;
    std::string error;
    if (!plat::LoadMediaSource(folder, source, error))
    {
        Check(!error.empty());
        return 0;
    }
    Check(source.fps > 0.0 && source.fps <= 240.0);
    Check(source.frameCount >= 1 && source.frameCount <= plat::kMaxSourceFrames);
    Check(source.width >= 1 && source.width <= 4096 && source.height >= 1 && source.height <= 4096);
    Check(source.synthetic || static_cast<int>(source.frameFiles.size()) == source.frameCount);
    for (const std::string& name : source.frameFiles)
        Check(!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..");
    // A few frames; large synthetic frames only by their size.
    if (source.synthetic && static_cast<int64_t>(source.width) * source.height > 512 * 512)
        return 0;
    for (int i = 0; i < source.frameCount && i < 3; ++i)
    {
        std::shared_ptr<plat::PixelBuffer> frame = source.Frame(i);
        if (source.synthetic)
            Check(frame && frame->Width() == source.width && frame->Height() == source.height);
        else if (frame)
            Check(frame->Width() <= 4096 && frame->Height() <= 4096 &&
                  frame->BytesPerRow() == static_cast<size_t>(frame->Width()) * 4u);
    }
    Check(!source.Frame(source.frameCount));
    Check(!source.Frame(-1));
    return 0;
}
