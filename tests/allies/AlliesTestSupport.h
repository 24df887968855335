#pragma once
// The ally screens' tests against the development server on 127.0.0.1 with the shipped
// seed: a player past the tutorial's first run with the bundle's texts, the ally screens'
// master tables, the social network's graph requests sent to the server, and the screens'
// and the social-network stand-in's state back at their start around each test.
#include "game/data/player/GamePlayer.h"
#include "game/online/FacebookHelper.h"
#include "game/screens/social/FriendSelectionLayerHandler.h"
#include "game/screens/social/InviteFriendLayerHandler.h"
#include "game/screens/village/ItemScrollListItem.h"
#include "game/tests/MasterDataTestSupport.h"
#include "plat/net.h"
#include "plat/social.h"
#include "tests/popups/PopupsTestSupport.h"

#include <set>
#include <string>

namespace allies_test
{
using namespace popups_test;

class AlliesFixture : public PopupsFixture
{
protected:
    // The server, the bundle's texts and the player past the tutorial, then the ally
    // screens' master tables when asked, the prefabs of `keys` and the state at its start;
    // false when the server did not start.
    bool SetUpScreen(const std::set<std::string>& keys, bool masterData = true)
    {
        if (!StartServerPastTutorial())
            return false;
        if (masterData)
            game_test::InstallMasterData({"player_xp", "player_xp_data", "unit_data", "unit_stats", "items_data"},
                                         VANTA_DEVSERVER_SEEDS "/masterdata");
        UseBundlePrefabs(keys);
        Reset();
        return true;
    }
    // The social network's graph requests sent to the development server.
    void MapGraphToServer()
    {
        plat::net::AddUrlMapping("http://graph.morva.invalid/",
                                 "http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/graph/");
    }
    void TearDown() override
    {
        Reset();
        plat::net::ClearUrlMappings();
        PopupsFixture::TearDown();
    }
    static void Reset(plat::SocialLoginOutcome login = plat::SocialLoginOutcome::Success)
    {
        game::FriendSelectionLayerHandler::S() = game::FriendSelectionLayerHandler::Statics{};
        game::FriendMenuItemHandler::S() = game::FriendMenuItemHandler::Statics{};
        game::InviteFriendItemHandler::S() = game::InviteFriendItemHandler::Statics{};
        game::ItemScrollListItem::S() = game::ItemScrollListItem::Statics{};
        game::FacebookHelper::S() = game::FacebookHelper::Statics{};
        game::FacebookHelper::Statics::Init(game::FacebookHelper::S());
        plat::SocialNetworkConfig config;
        config.loginOutcome = login;
        plat::SocialNetworkFake::Reset(config);
    }
};
} // namespace allies_test
