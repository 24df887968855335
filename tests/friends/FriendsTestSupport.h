#pragma once
// The friend hub's tests against the development server on 127.0.0.1 with the shipped
// seed: a player past the tutorial's first run with the bundle's texts, the hub's master
// tables and prefabs, and the hub's state back at its start around each test.
#include "game/data/player/GamePlayer.h"
#include "game/screens/social/SocialFriendLayerHandler.h"
#include "game/screens/social/SocialFriendPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "tests/popups/PopupsTestSupport.h"

namespace friends_test
{
using namespace popups_test;

class FriendsFixture : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        if (!StartServerPastTutorial())
            return;
        game_test::InstallMasterData({"player_xp", "player_xp_data", "unit_data", "unit_stats", "class_type",
                                      "class_type_data"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
        UseBundlePrefabs({"uilayers/socialfriendlayer", "uilayers/socialfriendinfopopup",
                          "uilayers/friendconfirmpopup", "uilayers/general_infopopup", "persistent/blocking"});
        Reset();
    }
    void TearDown() override
    {
        Reset();
        SetShellQueryHooks(&Online());
        PopupsFixture::TearDown();
    }
    static void Reset()
    {
        game::SocialFriendPopupHandler::S() = game::SocialFriendPopupHandler::Statics{};
        game::SocialFriendLayerHandler::S() = game::SocialFriendLayerHandler::Statics{};
        game::SocialRequestMenuItemHandler::S() = game::SocialRequestMenuItemHandler::Statics{};
    }
    // The host's answer of a reachable internet.
    static const ShellQueryHooks& Online()
    {
        static ShellQueryHooks hooks = [] {
            ShellQueryHooks h;
            h.internetReachability = [] { return 2; };
            return h;
        }();
        return hooks;
    }
};
} // namespace friends_test
