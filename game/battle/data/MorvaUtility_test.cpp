// The splitting of master-data parameter texts.
#include "game/battle/data/MorvaUtility.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using objrt::Ref;
using System::String;

class MorvaUtilityTest : public game_test::GameFixture
{
};

TEST_F(MorvaUtilityTest, SplitParamKeepsEveryPieceAndNullStaysNull)
{
    // A text with n semicolons must give n + 1 pieces, empty ones included, so later parameters
    // keep their index: in "1;;2" the 2 stays at index 2.
    const struct
    {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {"10;2", {"10", "2"}}, {"5", {"5"}}, {"5;", {"5", ""}}, {"1;;2", {"1", "", "2"}}, {"", {""}},
    };
    for (const auto& c : cases)
    {
        Ref<game::MorvaUtility::Texts> parts = game::MorvaUtility::splitParam(String::NewUtf8(c.text));
        std::vector<std::string> got;
        for (int32_t i = 0; i < parts->Length(); ++i)
            got.push_back(objrt::ToUtf8((*parts)[i]));
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the printed
        // text tells which row failed.
        EXPECT_EQ(got, c.parts) << c.text;
    }
    EXPECT_FALSE(game::MorvaUtility::splitParam(nullptr));
    EXPECT_EQ(game::MorvaConstant::S().DEFAULT_UNITID, 110u);
}
}
