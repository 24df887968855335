// The friend hub's list of sixteen friends dragged down to its end and back, in small steps
// and in jumps as long as a finger's drag, pressed and released as a finger does: the rows
// in the list's clip follow, no friend shows twice, every friend is shown on the way, and the
// first friends come back.
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTools.h"
#include "tests/friends/FriendsTestSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace friends_test;
using game::SocialFriendLayerHandler;

// Sixteen synced friends go into the player's social data, the hub is opened, and the test then
// drives the list's drag panel by its own methods, stepping the player after each move so that the
// rows can follow. A lambda reads the rows back after each step: it looks for a repeated name
// among the active rows and returns the names the clip shows. Those names gather in one set over
// both jump lengths and both directions, and the set's size is checked at the end.
class FriendsDragTest : public FriendsFixture
{
};

TEST_F(FriendsDragTest, TheFriendsListDraggedToItsEndAndBackShowsEachFriendOnce)
{
    constexpr int32_t kFriends = 16;
    Ref<game::SocialData> social = Player()->socialData;
    social->friends->Clear();
    // The count is a field of its own beside the map, so both are emptied before AddFriend fills
    // them.
    social->m_currentFriends = 0;
    for (int32_t i = 0; i < kFriends; ++i)
    {
        Ref<game::SocialPlayer> p = objrt::New<game::SocialPlayer>(S(("drag" + std::to_string(i)).c_str()));
        // Names run from "Friend 100" to "Friend 115", equally long and distinct; the checks below
        // tell friends apart by name alone.
        p->playerName = S(("Friend " + std::to_string(100 + i)).c_str());
        ASSERT_TRUE(social->AddFriend(p, game::SYNC_STATUS::SYNCED));
    }
    Popups()->ShowSocialFriendLayer();
    Ref<SocialFriendLayerHandler> hub;
    ASSERT_TRUE(StepUntil([&] {
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "SocialFriendLayer");
        hub = Alive(layer) ? layer->GetComponentInChildren<SocialFriendLayerHandler>() : nullptr;
        return Alive(hub) && !Popups()->get_IsBlocking() && Alive(hub->m_socialFriendListHandler) &&
               hub->m_socialFriendListHandler->m_createdItems &&
               hub->m_socialFriendListHandler->m_createdItems->get_Count() > 0;
    }, 600));
    Step(5);
    Ref<game::SocialFriendListHandler> list = hub->m_socialFriendListHandler;
    Ref<game::MXDraggablePanel> drag = game::WidgetTools::FindInParents<game::MXDraggablePanel>(list->get_gameObject());
    Ref<game::UIPanel> clip = game::WidgetTools::FindInParents<game::UIPanel>(list->get_gameObject());
    ASSERT_TRUE(Alive(drag));
    ASSERT_TRUE(Alive(clip));
    const float pitch = static_cast<float>(list->m_displayHeight + list->m_gapHeight);
    ASSERT_GT(pitch, 0.0f);
    // The names the rows in the clip show, sorted; whether an active row's name shows twice.
    auto shown = [&](bool& twice) {
        // Two collections, because a repeat counts even when one of the two rows lies outside the
        // clip, while the returned names are those in view.
        std::vector<std::string> names;
        std::set<std::string> all;
        twice = false;
        for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
        {
            Ref<VE::GameObject> row = list->m_createdItems->get_Item(i);
            if (!Alive(row) || !row->get_activeInHierarchy())
                continue;
            Ref<game::SocialFriendMenuItemHandler> item = row->GetComponent<game::SocialFriendMenuItemHandler>();
            const std::string name = objrt::ToUtf8(item->m_playerName->get_text());
            twice = twice || !all.insert(name).second;
            if (clip->IsVisible(item->m_playerName))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    bool twice = false;
    const std::vector<std::string> first = shown(twice);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(twice);
    std::set<std::string> seen;
    // Sixteen row pitches is the whole list's length. Jumps of three pitches make five moves (15
    // pitches), as a sixth would reach 18; quarter pitches make 64 moves, exactly 16 pitches.
    const float travel = pitch * kFriends;
    for (const float jump : {pitch * 3.0f, pitch / 4.0f})
    {
        SCOPED_TRACE(jump);
        // A positive y moves the rows up and brings later friends into the clip; the negative pass
        // undoes it.
        for (const float direction : {1.0f, -1.0f})
        {
            drag->Press(true);
            for (int move = 0; (move + 1) * jump <= travel; ++move)
            {
                drag->MoveRelative(VE::Vector3(0, direction * jump, 0));
                Step(1);
                const std::vector<std::string> now = shown(twice);
                ASSERT_FALSE(twice) << "move " << move << ": a friend shown twice";
                seen.insert(now.begin(), now.end());
            }
            drag->Press(false);
            // The steps after the release let the list settle, so the names read next are what the
            // release leaves.
            Step(90);
            const std::vector<std::string> now = shown(twice);
            ASSERT_FALSE(now.empty()) << direction << ": the release leaves no row in view";
            seen.insert(now.begin(), now.end());
        }
        EXPECT_EQ(shown(twice), first) << "the first friends come back";
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kFriends)) << "every friend is shown on the way";
}
}
