#pragma once
// Helpers of the plugin tests: the first lines of logged messages (a script's log
// line carries its stack trace after the message).
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace game_test
{
inline std::vector<std::string> LoggedLines(const vanta::test::LogCapture& log)
{
    std::vector<std::string> lines;
    for (const vanta::test::LoggedMessage& m : log.Messages())
        lines.push_back(m.text.substr(0, m.text.find('\n')));
    return lines;
}
}
