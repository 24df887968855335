// The friend hub over a friends answer of 10^5 entries from the development server on
// 127.0.0.1: the player's data keep friends up to the player's limit, and the hub opens
// with rows only for what its list shows.
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/screens/social/SocialFriendLayerHandler.h"
#include "game/screens/social/SocialFriendPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "tests/support/GcStress.h"
#include "tests/friends/FriendsTestSupport.h"
#include "tests/support/PeakMemory.h"

#include <cstdlib>
#include <sstream>

namespace
{
using namespace friends_test;
using game::SocialFriendLayerHandler;

using vanta::test::GcStressed;

class HostileFriendsTest : public FriendsFixture
{
protected:
    void SetUp() override
    {
        FriendsFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetShellQueryHooks(&Online());
    }
    using SocialFriendPopupHandler = game::SocialFriendPopupHandler;
    // Friends of keys f0, f1, ... without a leader (no unit art to fetch).
    static std::string FriendsAnswer(int32_t count)
    {
        std::ostringstream out;
        out << R"({"friend_info": [)";
        for (int32_t i = 0; i < count; ++i)
            out << (i ? "," : "") << R"({"player_key": "f)" << i << R"(", "name": "Friend )" << i
                << R"(", "level": 4, "last_login": 1})";
        out << "]}";
        return out.str();
    }
};

TEST_F(HostileFriendsTest, AHundredThousandFriendsOpenTheHubWithRowsOnlyForWhatIsShown)
{
    const int32_t count = GcStressed() ? 1000 : 100000;
    ASSERT_TRUE(m_Server->SetFault("base/friend/update/", R"({"call_data": )" + FriendsAnswer(count) + "}"));
    Player()->socialData->friends->Clear();
    Player()->socialData->m_currentFriends = 0;
    Player()->updateSocialData();
    // The player's data keep friends up to the player's limit (their own rule); the answer's
    // other entries are not kept.
    const int32_t kept = std::min(count, static_cast<int32_t>(Player()->GetCurrentFriendLimit()));
    ASSERT_TRUE(StepUntil([&] { return Player()->socialData->friends->get_Count() == kept; }));
    Step(2);

    // The hub opened once before, so that its prefab and art are loaded before the list's
    // cost is measured.
    Popups()->ShowSocialFriendLayer();
    Step(30);
    Popups()->CloseAllPopups();
    Step(5);
    ASSERT_TRUE(vanta::test::ResetPeakResident());
    const long before = vanta::test::ResidentKilobytes();
    Popups()->ShowSocialFriendLayer();
    Ref<SocialFriendLayerHandler> hub;
    ASSERT_TRUE(StepUntil([&] {
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "SocialFriendLayer");
        hub = Alive(layer) ? layer->GetComponentInChildren<SocialFriendLayerHandler>() : nullptr;
        return Alive(hub) && !Popups()->get_IsBlocking() && hub->m_friendCountLabel->get_activeSelf() &&
               hub->m_socialFriendListHandler->m_createdItems->get_Count() > 0;
    }, 300));
    const long grown = vanta::test::PeakResidentKilobytes() - before;
    Ref<game::SocialFriendListHandler> list = hub->m_socialFriendListHandler;
    const int32_t pool = list->PoolForClip(list->m_displayHeight + list->m_gapHeight, 64);
    EXPECT_LE(list->m_createdItems->get_Count(), pool);
    EXPECT_EQ(list->m_dataCount, kept);
    std::printf("friends: %d entries, the hub opened with %d rows, peak resident +%ld kB\n", count,
                list->m_createdItems->get_Count(), grown);
    if (!GcStressed())
    {
        EXPECT_LT(grown, 16 * 1024) << "kB";
    }
}
}
