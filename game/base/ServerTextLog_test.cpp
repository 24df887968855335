// An answer as a log line shows it: whole when short, else its first kilobytes, never cut
// inside a UTF-8 sequence, followed by its length.
#include "game/base/ServerText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using UlviBase::ServerText;

TEST(ServerTextForLog, ALongAnswerIsCutToItsFirstKilobytesWithItsLength)
{
    const size_t n = ServerText::kLoggedBytes;
    const std::string two = "\xc3\xa9"; // one character of two bytes
    const struct
    {
        const char* name;
        std::string text;
        std::string logged;
    } cases[] = {
        {"empty", "", ""},
        {"short", "{\"a\":1}", "{\"a\":1}"},
        {"exactly the bound", std::string(n, 'x'), std::string(n, 'x')},
        {"one byte more", std::string(n + 1, 'x'), std::string(n, 'x') + "... (" + std::to_string(n + 1) + " bytes)"},
        {"10 MB", std::string(10 << 20, 'x'), std::string(n, 'x') + "... (10485760 bytes)"},
        // A two-byte character across the bound is left out whole.
        {"a character across the bound", std::string(n - 1, 'x') + two + "yy",
         std::string(n - 1, 'x') + "... (" + std::to_string(n + 3) + " bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerText::ForLog(std::string_view(c.text)), c.logged) << c.name;
}
}
