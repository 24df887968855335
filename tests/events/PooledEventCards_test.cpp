// The vortex events' carousel keeps a few cards and moves them on as it is scrolled:
// scrolled to its end and back, every card shows the event of the entry it stands for
// (its name, whether it is open, daily or over), and the card a step of the carousel
// selects is the one that shows the selected event.
#include "game/data/meta/GameConstant.h"
#include "game/data/records/EventRecords.h"
#include "game/screens/home/VortexMenus.h"
#include "game/screens/world/VortexSceneHandler.h"
#include "game/ui/lists/ListRecycling.h"
#include "tests/events/EventsTestSupport.h"

#include <string>
#include <vector>

namespace
{
using namespace events_test;

class PooledEventCardsTest : public EventsFixture
{
};

TEST_F(PooledEventCardsTest, TheCarouselScrolledEndToEndShowsEachCardsOwnEvent)
{
    constexpr int32_t kEvents = 20;
    Ref<game::MEventMainData> main = objrt::New<game::MEventMainData>();
    main->event_list = objrt::New<game::EventList>();
    for (int32_t i = 0; i < kEvents; ++i)
    {
        Ref<game::MEventData> e = objrt::New<game::MEventData>();
        e->_id = static_cast<uint32_t>(1000 + i);
        e->_nm = S(("Event " + std::to_string(100 + i)).c_str());
        // Open, not yet open, and daily in turn.
        e->t = i % 3 == 2 ? 1 : 3;
        e->sd = i % 3 == 1 ? Now() + 3600 : Now() - 60;
        e->ed = Now() + 7200;
        e->li = objrt::New<game::EventLocations>();
        main->event_list->Add(e);
    }
    Player()->SetOtherData(S(game::GameConstant::KEY_EVENT_MAIN_DATA), main);

    Ref<VE::GameObject> scene = Make("VortexScene");
    scene->SetActive(false);
    Ref<game::VortexSceneHandler> h = scene->AddComponent<game::VortexSceneHandler>();
    Ref<VE::GameObject> listObj = Make("List", scene);
    h->m_vortexMenuHandler = listObj->AddComponent<game::VortexMenuListHandler>();
    Ref<VE::GameObject> card = Make("Card", listObj);
    card->AddComponent<game::VortexMenuItem>();
    card->SetActive(false);
    h->m_vortexMenuHandler->m_listItemTemplate = card;
    h->m_vortexMenu = Make("Menu", scene);
    h->m_bountyMenu = Make("Bounty", scene);
    listObj->SetActive(true);
    h->InitEventData();
    Ref<game::VortexMenuListHandler> list = h->m_vortexMenuHandler;
    auto cards = list->get_createdItems();
    const int32_t pool = cards->get_Count();
    ASSERT_GT(pool, 0);
    auto cardOf = [&](int32_t index) { return cards->get_Item(index % pool)->GetComponent<game::VortexMenuItem>(); };
    Ref<game::VortexMenuItem> any = cardOf(0);
    ASSERT_TRUE(any->m_eventDataList);
    // The carousel lists the events it offers (the ones not yet open stay off it).
    const int32_t count = any->m_eventDataList->get_Count();
    ASSERT_GT(count, 9 + pool);
    ASSERT_LT(pool, count) << "the cards are pooled";

    for (const char* way : {"on", "back", "on again"})
        for (int32_t n = 0; n < count; ++n)
        {
            const int32_t index = std::string(way) == "back" ? count - 1 - n : n;
            Ref<game::VortexMenuItem> c = cardOf(index);
            c->UpdateItem(index);
            Ref<game::MEventData> entry = c->m_eventDataList->get_Item(index);
            EXPECT_EQ(c->m_curIdx, index) << way;
            EXPECT_EQ(c->m_eventData.Get(), entry.Get()) << way << " event " << index;
            EXPECT_EQ(objrt::ToUtf8(c->get_EventName()), objrt::ToUtf8(entry->_nm)) << way << " event " << index;
            EXPECT_EQ(static_cast<bool>(c->m_isDailyEvent), entry->t == 1) << way << " event " << index;
            EXPECT_EQ(static_cast<bool>(c->m_isUnlocked), !entry->IsEventLocked()) << way << " event " << index;
            EXPECT_FALSE(c->m_isExpired) << way << " event " << index;
        }

    // A step selects the card that shows the next event, wherever it is in the pool.
    std::vector<int32_t> selected;
    auto onSelected = objrt::NewDelegate<UlviAction>([&](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args) {
        Ref<VE::GameObject> chosen = (*args)[0].As<VE::GameObject>();
        Ref<game::VortexMenuItem> c = chosen ? chosen->GetComponent<game::VortexMenuItem>() : nullptr;
        selected.push_back(c ? c->m_curIdx : -1);
    });
    objrt::AddHandler(game::VortexMenuItem::S().OnVortexMenuSelected, onSelected);
    // The cards show events 9 to 9 + pool - 1, each on the card of its turn in the pool.
    for (int32_t index = 9; index < 9 + pool; ++index)
        cardOf(index)->UpdateItem(index);
    list->m_selectedIdx = 9;
    list->ScrollByOne(1);
    objrt::RemoveHandler(game::VortexMenuItem::S().OnVortexMenuSelected, onSelected);
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), 10);
    Player()->ClearOtherData(S(game::GameConstant::KEY_EVENT_MAIN_DATA));
}
}
