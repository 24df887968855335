// The player's --url-map-file: any text either is refused with a message naming the file
// and line, printable, and maps nothing, or gives mappings whose both sides are non-empty
// and free of blanks and control characters (they go into URLs).
#include "fuzz/support/Check.h"
#include "plat/host.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
using vanta::fuzz::Check;

bool Clean(const std::string& text)
{
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f)
            return false;
    return !text.empty();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> mappings;
    std::string error;
    if (!plat::ParseUrlMapFile(text, "map.txt", mappings, error))
    {
        Check(mappings.empty());
        Check(error.rfind("map.txt:", 0) == 0);
        for (char c : error)
            Check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f);
        return 0;
    }
    for (const auto& [from, to] : mappings)
    {
        Check(Clean(from) && Clean(to));
        Check(from.find('=') == std::string::npos);
    }
    return 0;
}
