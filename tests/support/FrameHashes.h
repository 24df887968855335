#pragma once
// The player's --frame-hash file: one "<frame> <CRC-32>" line per presented frame.
#include "tests/support/TempDir.h"

#include <map>
#include <sstream>
#include <string>

namespace vanta::test
{
// Frame number → hash text; a repeated frame keeps its last line.
inline std::map<std::string, std::string> HashLines(const std::string& path)
{
    std::map<std::string, std::string> lines;
    std::istringstream text(ReadFile(path));
    std::string frame, hash;
    while (text >> frame >> hash)
        lines[frame] = hash;
    return lines;
}
} // namespace vanta::test
