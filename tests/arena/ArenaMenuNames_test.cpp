// The arena menu's steps are reached by name as well as from its opening: each is
// registered on the menu's class.
#include "game/screens/pvp/UIPVPDefenseResultLayer.h"
#include "game/screens/pvp/UIPVPMenu.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Names that fail the lookup are gathered and reported together, so one run lists every missing
// step instead of stopping at the first.
TEST(ArenaMenuNamesTest, TheMenusStepsAreRegistered)
{
    // Each number is the parameter count passed to the lookup: SetPVPEnable is sought with 1, so a
    // changed signature needs its row changed too.
    const std::pair<const char*, int> steps[] = {
        {"Init", 0},           {"InitPlayerSquad", 0},     {"InitText", 0},        {"InitPVPOpponent", 0},
        {"InitGem", 0},        {"InitTimer", 0},           {"InitLocalizedText", 0}, {"CheckSeason", 0},
        {"CheckDaily", 0},     {"CheckExistPVPBattle", 0}, {"CheckPVPDefenseData", 0}, {"SetTeamPower", 0},
        {"ClearOpponentList", 0}, {"SetPVPEnable", 1},     {"IsArenaFightValidated", 1}, {"GetRefreshCost", 0},
    };
    std::vector<std::string> missing;
    // With kDeclaredOnly the step must be declared on UIPVPMenu itself; one inherited from a base
    // class does not count.
    for (const auto& [name, params] : steps)
        if (!objrt::reflection::FindMethod(objrt::ClassOf<game::UIPVPMenu>(), name, params,
                                           objrt::reflection::kDeclaredOnly))
            missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(ArenaMenuNamesTest, TheDefenceRowHasItsIconCoroutine)
{
    // Sought with two parameters on the row's item handler, not on the layer that holds the rows.
    const objrt::MethodInfo* load = objrt::reflection::FindMethod(
        objrt::ClassOf<game::UIPVPDefenseResultItemHandler>(), "LoadUnitAndSetTexture", 2,
        objrt::reflection::kDeclaredOnly);
    EXPECT_NE(load, nullptr);
}
} // namespace
