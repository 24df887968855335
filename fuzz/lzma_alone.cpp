// Downloaded LZMA-alone files: any bytes decode to at most the cap or to nothing,
// never a read or write out of bounds; a stated length is met exactly.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "game/base/LzmaAlone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kCap = 4u << 20;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::optional<std::string> out = UlviBase::DecodeLzmaAlone(input, kCap);
    if (out)
    {
        vanta::fuzz::Check(out->size() <= kCap);
        uint64_t length = 0;
        for (int i = 7; i >= 0; --i)
            length = (length << 8) | data[5 + i];
        vanta::fuzz::Check(length == ~uint64_t{0} || length == out->size());
    }
    return 0;
}
