// The ally choice keeps only the rows its clip shows and moves them on as the list is
// scrolled: scrolled to its end and back, every row shows the candidate of the entry it
// stands for (name, level, cool-down, the candidate a press picks), and an ally picked
// from the last row is that row's candidate, marked while its entry is in view.
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/screens/social/FriendSelectionLayerHandler.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTools.h"
#include "tests/allies/AlliesTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace allies_test;
using game::FriendMenuItemHandler;
using game::FriendSelectionLayerHandler;

std::vector<std::string>& Picked()
{
    static std::vector<std::string> s_Picked;
    return s_Picked;
}

class PooledAllyRowsTest : public AlliesFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        SetUpScreen({"uilayers/friendselectionlayer", "uilayers/general_infopopup", "persistent/blocking"});
        Picked().clear();
    }
};

TEST_F(PooledAllyRowsTest, TheAllyListScrolledEndToEndShowsAndPicksEachRowsOwnCandidate)
{
    // Friends (some resting after a battle) and strangers: the list offers its most.
    Ref<game::SocialData> social = Player()->socialData;
    social->friends->Clear();
    social->m_currentFriends = 0;
    for (int32_t i = 0; i < 40; ++i)
    {
        Ref<game::SocialPlayer> p = objrt::New<game::SocialPlayer>(S("ally" + std::to_string(i)));
        p->playerName = S("Ally " + std::to_string(100 + i));
        p->leaderCard = objrt::New<game::Unit>(3902u);
        p->playerLevel = 10 + i;
        if (i < 20)
            social->AddFriend(p, game::SYNC_STATUS::SYNCED);
        else
            social->AddStranger(p);
    }
    Popups()->ShowFriendUILayer();
    Ref<FriendSelectionLayerHandler> layer;
    ASSERT_TRUE(StepUntil([&] {
        PopupService::GameObjectRef shown = OnlyLayer(Popups(), "FriendSelectionLayer");
        layer = Alive(shown) ? shown->GetComponentInChildren<FriendSelectionLayerHandler>() : nullptr;
        return Alive(layer) && !Popups()->get_IsBlocking() && layer->m_friendListHandler->m_createdItems &&
               layer->m_friendListHandler->m_createdItems->get_Count() > 0;
    }, 600));
    Step(5);
    auto picked = objrt::NewDelegate<UlviAction>([](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args) {
        Ref<game::SocialPlayer> p = args && args->Length() > 1 ? (*args)[1].As<game::SocialPlayer>() : nullptr;
        Picked().push_back(std::to_string(objrt::Unbox<int32_t>((*args)[0])) + " " +
                           (p ? objrt::ToUtf8(p->playerKey) : std::string("-")));
    });
    objrt::AddHandler(FriendMenuItemHandler::S().OnItemIsSelected, picked);

    Ref<game::FriendListHandler> list = layer->m_friendListHandler;
    Ref<FriendSelectionLayerHandler::Candidates> data = layer->m_friendListData;
    ASSERT_TRUE(data);
    const int32_t count = data->get_Count();
    Ref<game::MXDraggablePanel> drag = game::WidgetTools::FindInParents<game::MXDraggablePanel>(list->get_gameObject());
    Ref<game::UIPanel> clip = game::WidgetTools::FindInParents<game::UIPanel>(list->get_gameObject());
    ASSERT_TRUE(Alive(drag));
    ASSERT_TRUE(Alive(clip));
    const float pitch = static_cast<float>(list->m_displayHeight + list->m_gapHeight);
    // The list again at the pool its clip holds (its rows plus one), so that dragging
    // it recycles them: the layer's list object has no clip of its own, and it opens
    // with a row per candidate.
    const int32_t pool = static_cast<int32_t>(std::ceil(clip->get_clipRange().w / pitch)) + 1;
    ASSERT_GE(pool, 2);
    for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = list->m_createdItems->get_Item(i); Alive(row))
            VE::Object::DestroyImmediate(row);
    list->m_createdItems->Clear();
    list->CreateList(pool, count, game::ListType::Vertical, false);
    list->SelectNextAvailableFriendForBattle();
    Step(5);
    ASSERT_GT(count, list->m_createdItems->get_Count()) << "the rows are pooled";

    // Scrolled end to end and back as the list's recycling does it: each entry that
    // comes into view takes the row that left it (the pool's row of its place) and the
    // row shows that entry whole.
    const int32_t rows = list->m_createdItems->get_Count();
    auto rowOf = [&](int32_t index) {
        return list->m_createdItems->get_Item(index % rows)->GetComponent<FriendMenuItemHandler>();
    };
    auto check = [&](int32_t index, const char* way) {
        Ref<FriendMenuItemHandler> item = rowOf(index);
        item->UpdateItem(index);
        Ref<game::SocialPlayer> entry = data->get_Item(index);
        EXPECT_EQ(item->m_dataIndex, index) << way;
        EXPECT_EQ(item->GetFriendData().Get(), entry.Get()) << way << " entry " << index;
        EXPECT_EQ(objrt::ToUtf8(item->m_playerName->get_text()), objrt::ToUtf8(entry->get_name()))
            << way << " entry " << index;
        EXPECT_NE(objrt::ToUtf8(item->m_level->get_text()).find(std::to_string(item->get_FriendLevel())),
                  std::string::npos)
            << way << " entry " << index;
        EXPECT_EQ(item->IsFriendAvailableForBattle(), entry->CanUseForBattle()) << way << " entry " << index;
    };
    for (int32_t index = 0; index < count; ++index)
        check(index, "down");
    for (int32_t index = count - 1; index >= 0; --index)
        check(index, "up");
    for (int32_t index = 0; index < count; ++index)
        check(index, "down again");

    // The last row's ally picked: the event carries that entry, and the mark stays with
    // the entry as its row is recycled.
    Ref<FriendMenuItemHandler> end = rowOf(count - 1);
    Picked().clear();
    end->OnFriendSelected();
    Step(2);
    const std::string expected = std::to_string(count - 1) + " " + objrt::ToUtf8(data->get_Item(count - 1)->playerKey);
    ASSERT_FALSE(Picked().empty());
    EXPECT_EQ(Picked().back(), expected);
    EXPECT_EQ(list->m_selectedItemIndex, count - 1);
    for (int32_t i = 0; i < rows; ++i)
    {
        Ref<FriendMenuItemHandler> item = list->m_createdItems->get_Item(i)->GetComponent<FriendMenuItemHandler>();
        EXPECT_EQ(static_cast<bool>(item->m_isSelected), item.Get() == end.Get()) << "row " << i;
    }
    end->UpdateItem(count - 1 - rows);
    EXPECT_FALSE(end->m_isSelected) << "the row shows another entry";
    end->UpdateItem(count - 1);
    EXPECT_TRUE(end->m_isSelected) << "the chosen entry back in view";
    objrt::RemoveHandler(FriendMenuItemHandler::S().OnItemIsSelected, picked);
}
}

// Opened as the player opens it, the list keeps only the rows its clip (on a parent of
// the list) shows and one more; dragged up to its end, every row in view shows the
// candidate of the entry it stands for, and the ally picked from the last row is the
// last candidate.
TEST_F(PooledAllyRowsTest, TheOpenedListPoolsItsRowsAndDraggedToItsEndPicksTheLastCandidate)
{
    Ref<game::SocialData> social = Player()->socialData;
    social->friends->Clear();
    social->m_currentFriends = 0;
    for (int32_t i = 0; i < 26; ++i)
    {
        Ref<game::SocialPlayer> p = objrt::New<game::SocialPlayer>(S("ally" + std::to_string(i)));
        p->playerName = S("Ally " + std::to_string(100 + i));
        p->leaderCard = objrt::New<game::Unit>(3902u);
        p->playerLevel = 10 + i;
        if (i < 14)
            social->AddFriend(p, game::SYNC_STATUS::SYNCED);
        else
            social->AddStranger(p);
    }
    Popups()->ShowFriendUILayer();
    Ref<FriendSelectionLayerHandler> layer;
    ASSERT_TRUE(StepUntil([&] {
        PopupService::GameObjectRef shown = OnlyLayer(Popups(), "FriendSelectionLayer");
        layer = Alive(shown) ? shown->GetComponentInChildren<FriendSelectionLayerHandler>() : nullptr;
        return Alive(layer) && !Popups()->get_IsBlocking() && layer->m_friendListHandler->m_createdItems &&
               layer->m_friendListHandler->m_createdItems->get_Count() > 0;
    }, 600));
    Step(5);
    auto picked = objrt::NewDelegate<UlviAction>([](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args) {
        Ref<game::SocialPlayer> p = args && args->Length() > 1 ? (*args)[1].As<game::SocialPlayer>() : nullptr;
        Picked().push_back(std::to_string(objrt::Unbox<int32_t>((*args)[0])) + " " +
                           (p ? objrt::ToUtf8(p->playerKey) : std::string("-")));
    });
    objrt::AddHandler(FriendMenuItemHandler::S().OnItemIsSelected, picked);

    Ref<game::FriendListHandler> list = layer->m_friendListHandler;
    Ref<FriendSelectionLayerHandler::Candidates> data = layer->m_friendListData;
    ASSERT_TRUE(data);
    const int32_t count = data->get_Count();
    Ref<game::MXDraggablePanel> drag = game::WidgetTools::FindInParents<game::MXDraggablePanel>(list->get_gameObject());
    Ref<game::UIPanel> clip = game::WidgetTools::FindInParents<game::UIPanel>(list->get_gameObject());
    ASSERT_TRUE(Alive(drag));
    ASSERT_TRUE(Alive(clip));
    ASSERT_NE(clip->get_clipping(), game::UIDrawCall::Clipping::None);
    // The rows' pitch in the clip's units (the clip's panel scales the list).
    const float pitch = static_cast<float>(list->m_displayHeight + list->m_gapHeight) *
                        list->get_transform()->get_lossyScale().y / clip->get_transform()->get_lossyScale().y;
    const int32_t pool = static_cast<int32_t>(std::ceil(clip->get_clipRange().w / pitch)) + 1;
    ASSERT_EQ(list->m_createdItems->get_Count(), pool) << "the rows the clip shows and one more";
    ASSERT_LT(pool, count);

    auto inside = [&](const Ref<game::UIWidget>& w) {
        const VE::Vector3 c = clip->get_transform()->InverseTransformPoint(w->get_transform()->get_position());
        const VE::Vector4 r = clip->get_clipRange();
        return c.y >= r.y - r.w / 2 && c.y <= r.y + r.w / 2;
    };
    // The rows in view, each checked against its entry; the row of the last entry once
    // it is in view.
    auto checkInView = [&](int32_t frame) {
        Ref<FriendMenuItemHandler> last;
        std::vector<int32_t> seen;
        for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
        {
            Ref<VE::GameObject> go = list->m_createdItems->get_Item(i);
            if (!Alive(go) || !go->get_activeInHierarchy())
                continue;
            Ref<FriendMenuItemHandler> row = go->GetComponent<FriendMenuItemHandler>();
            if (!inside(row->m_playerName))
                continue;
            const int32_t index = row->m_dataIndex;
            EXPECT_TRUE(index >= 0 && index < count) << "frame " << frame;
            if (index < 0 || index >= count)
                continue;
            EXPECT_TRUE(std::find(seen.begin(), seen.end(), index) == seen.end())
                << "frame " << frame << ": entry " << index << " twice in view";
            seen.push_back(index);
            Ref<game::SocialPlayer> entry = data->get_Item(index);
            EXPECT_EQ(row->GetFriendData().Get(), entry.Get()) << "frame " << frame << " entry " << index;
            EXPECT_EQ(objrt::ToUtf8(row->m_playerName->get_text()), objrt::ToUtf8(entry->get_name()))
                << "frame " << frame << " entry " << index;
            if (index == count - 1)
                last = row;
        }
        return last;
    };
    checkInView(-1);
    // Up a few points a frame, pressed, until the last entry's row is in view.
    Ref<FriendMenuItemHandler> last;
    const int32_t frames = static_cast<int32_t>(count * pitch / 10.0f) + 200;
    drag->Press(true);
    for (int32_t frame = 0; frame < frames && !Alive(last); ++frame)
    {
        drag->MoveRelative(VE::Vector3(0, 10, 0));
        Step(1);
        last = checkInView(frame);
        if (::testing::Test::HasFailure())
            break;
    }
    drag->Press(false);
    Step(90);
    ASSERT_FALSE(::testing::Test::HasFailure());
    last = checkInView(10000);
    ASSERT_TRUE(Alive(last)) << "the last entry is reachable and in view after the release";
    EXPECT_EQ(list->m_createdItems->get_Count(), pool) << "no row added while dragged";

    Picked().clear();
    last->OnFriendSelected();
    Step(2);
    ASSERT_FALSE(Picked().empty());
    EXPECT_EQ(Picked().back(), std::to_string(count - 1) + " " + objrt::ToUtf8(data->get_Item(count - 1)->playerKey));
    EXPECT_EQ(list->m_selectedItemIndex, count - 1);
    EXPECT_TRUE(last->m_isSelected);
    objrt::RemoveHandler(FriendMenuItemHandler::S().OnItemIsSelected, picked);
}
