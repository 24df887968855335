// A device token never reaches a log line whole: its first four characters and its length
// stand for it, and a short one is the mask alone.
#include "game/base/server/LogMask.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(DeviceTokenLogTest, ATokenIsShownByItsFirstCharactersAndLength)
{
    const std::string token64(64, 'a');
    struct Case
    {
        std::string token, shown;
    };
    const Case cases[] = {
        {"3f2a" + std::string(60, '0'), "3f2a...(64 characters)"},
        {"0123456789", "0123...(10 characters)"},
        {"012345678", "0123...(9 characters)"},
        {"01234567", "****"},
        {"", "****"},
        {std::string(4096, 'f'), "ffff...(4096 characters)"},
    };
    for (const Case& c : cases)
    {
        const std::string shown = UlviBase::logmask::ShortToken(c.token);
        EXPECT_EQ(shown, c.shown) << c.token.size();
        if (c.token.size() > 4)
        {
            EXPECT_EQ(shown.find(c.token), std::string::npos) << "never whole";
        }
    }
}
} // namespace

namespace
{
// An answer's text for the log: its token members masked, and an answer nested past what a
// log line needs masked whole, without being parsed (a deep one would recurse a level at a
// time).
TEST(AnswerTokensLogTest, TokensAreMaskedAndADeepAnswerIsMaskedWhole)
{
    using UlviBase::logmask::MaskAnswerTokens;
    EXPECT_EQ(MaskAnswerTokens(R"({"session_token":"abc","n":1})"), R"({"session_token":"****","n":1})");
    EXPECT_EQ(MaskAnswerTokens("not json"), "****");
    EXPECT_EQ(MaskAnswerTokens(R"({"a":"[[[[","b":[[1]]})"), R"({"a":"[[[[","b":[[1]]})");
    const size_t deep = 8u << 20;
    std::string nested = "{\"a\":" + std::string(deep, '[') + std::string(deep, ']') + "}";
    EXPECT_EQ(MaskAnswerTokens(nested), "****");
}
}
