// The friend hub's friends and requests lists keep only the rows their clip shows and
// move them on as they are scrolled: scrolled to their end and back, every row shows
// the player of the entry it stands for (name, level, the player a press opens).
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/widgets/UILabel.h"
#include "tests/friends/FriendsTestSupport.h"

#include <string>

namespace
{
using namespace friends_test;
using game::SocialFriendLayerHandler;

// Fixture for the row recycling test: it builds players whose key, name and level all follow from
// their index, so a row left with another entry's data differs from the expected player in every
// value compared.
class PooledFriendRowsTest : public FriendsFixture
{
protected:
    // Makes count players in index order. With the prefix "Friend", index 3 gives the key
    // "Friend3", the name "Friend 103" and level 13.
    static Ref<game::SocialPlayers> Players(const char* prefix, int32_t count)
    {
        Ref<game::SocialPlayers> players = objrt::New<game::SocialPlayers>();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<game::SocialPlayer> p = objrt::New<game::SocialPlayer>(S((prefix + std::to_string(i)).c_str()));
            p->playerName = S((std::string(prefix) + " " + std::to_string(100 + i)).c_str());
            p->playerLevel = 10 + i;
            players->Add(p);
        }
        return players;
    }
};

TEST_F(PooledFriendRowsTest, TheFriendsAndRequestsListsScrolledEndToEndShowEachRowsOwnPlayer)
{
    // Sixteen entries over three rows make each row serve at least five entries, and 16 is no
    // multiple of 3, so the last round is a partial one: entry 15 falls on row 0 alone.
    constexpr int32_t kCount = 16, kPool = 3;
    Ref<game::SocialData> social = Player()->socialData;
    social->friends->Clear();
    // The count is a field apart from the collection, so it is zeroed along with the clearing;
    // otherwise the friends added below would be counted on top of the old ones.
    social->m_currentFriends = 0;
    Ref<game::SocialPlayers> friends = Players("Friend", kCount);
    for (int32_t i = 0; i < kCount; ++i)
        ASSERT_TRUE(social->AddFriend(friends->get_Item(i), game::SYNC_STATUS::SYNCED));
    Popups()->ShowSocialFriendLayer();
    Ref<SocialFriendLayerHandler> hub;
    // The hub is looked up afresh on each try, and the checks run from left to right so that no
    // member is read before its owner is known to be there. At least one row must exist, as row 0
    // is read next.
    ASSERT_TRUE(StepUntil([&] {
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "SocialFriendLayer");
        hub = Alive(layer) ? layer->GetComponentInChildren<SocialFriendLayerHandler>() : nullptr;
        return Alive(hub) && !Popups()->get_IsBlocking() && Alive(hub->m_socialFriendListHandler) &&
               hub->m_socialFriendListHandler->m_createdItems &&
               hub->m_socialFriendListHandler->m_createdItems->get_Count() > 0;
    }, 600));
    Step(5);

    // The friends: the list again with a pool of three rows, as a short clip gives it.
    Ref<game::SocialFriendListHandler> list = hub->m_socialFriendListHandler;
    Ref<game::SocialFriendMenuItemHandler> first =
        list->m_createdItems->get_Item(0)->GetComponent<game::SocialFriendMenuItemHandler>();
    // The expected players come from the list the rows themselves read, so the test does not
    // depend on the hub keeping the order in which friends were added. It is taken before the rows
    // are cleared, while row 0 can still be asked.
    Ref<game::SocialPlayers> shown = first->m_friendListData;
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->get_Count(), kCount);
    list->ClearAllItems();
    list->CreateList(kPool, kCount, game::ListType::Vertical, false);
    ASSERT_EQ(list->m_createdItems->get_Count(), kPool);
    for (const char* way : {"down", "up", "down again"})
        for (int32_t n = 0; n < kCount; ++n)
        {
            // Only "up" runs backwards, from 15 to 0; "down again" counts forwards like "down",
            // over rows that last showed the low entries.
            const int32_t index = std::string(way) == "up" ? kCount - 1 - n : n;
            Ref<game::SocialFriendMenuItemHandler> row =
                list->m_createdItems->get_Item(index % kPool)->GetComponent<game::SocialFriendMenuItemHandler>();
            // The row is handed its entry directly, without scroll movement. Entry 7 goes to row 7
            // % 3 = 1, which on the way down showed entry 4 before.
            row->UpdateItem(index);
            Ref<game::SocialPlayer> entry = shown->get_Item(index);
            // This compares the objects themselves, so an equal copy of the player would not pass.
            EXPECT_EQ(row->m_friendData.Get(), entry.Get()) << way << " entry " << index;
            EXPECT_EQ(objrt::ToUtf8(row->m_playerName->get_text()), objrt::ToUtf8(entry->get_name()))
                << way << " entry " << index;
            // The level is searched for within the label, which may hold other text around the
            // number.
            EXPECT_NE(objrt::ToUtf8(row->m_level->get_text()).find(std::to_string(entry->playerLevel)),
                      std::string::npos)
                << way << " entry " << index;
        }

    // The requests, over the hub's own request list.
    Ref<game::SocialRequestListHandler> requests = hub->m_requestListHandler;
    ASSERT_TRUE(Alive(requests));
    Ref<game::SocialPlayers> asking = Players("Asker", kCount);
    requests->get_gameObject()->SetActive(true);
    // The list data is an array of one slot, holding the whole player list rather than one player
    // per slot.
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = asking;
    requests->SetData(data);
    requests->CreateList(kPool, kCount, game::ListType::Vertical, false);
    ASSERT_EQ(requests->m_createdItems->get_Count(), kPool);
    for (const char* way : {"down", "up"})
        for (int32_t n = 0; n < kCount; ++n)
        {
            const int32_t index = std::string(way) == "up" ? kCount - 1 - n : n;
            Ref<game::SocialRequestMenuItemHandler> row =
                requests->m_createdItems->get_Item(index % kPool)->GetComponent<game::SocialRequestMenuItemHandler>();
            row->UpdateItem(index);
            // The test supplied this list itself, so the expected player can be read straight from
            // it.
            Ref<game::SocialPlayer> entry = asking->get_Item(index);
            EXPECT_EQ(row->m_requestData.Get(), entry.Get()) << way << " request " << index;
            EXPECT_EQ(objrt::ToUtf8(row->m_playerName->get_text()), objrt::ToUtf8(entry->playerName))
                << way << " request " << index;
        }
}
}
