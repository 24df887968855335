#include "plat/version.h"

#include <cstdint>

namespace plat
{
namespace
{
// Reads the number at pos (digits only) and moves pos past the next "." or to the end.
uint64_t NextPart(const std::string& text, size_t& pos)
{
    uint64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
    {
        if (value < UINT64_MAX / 10)
            value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
        ++pos;
    }
    while (pos < text.size() && text[pos] != '.')
        ++pos;
    if (pos < text.size())
        ++pos;
    return value;
}
} // namespace

int CompareVersions(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size())
    {
        uint64_t x = NextPart(a, i);
        uint64_t y = NextPart(b, j);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}
} // namespace plat
