// The event menus over an answer of 10^5 events and an event of 10^5 locations: the
// carousel and the event layer open with cards and rows only for what they show (the
// cards and rows built are counted), recycled while they are dragged.
#include "game/ui/lists/ListRecycling.h"
#include "game/data/records/EventRecords.h"
#include "game/data/meta/GameConstant.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/home/VortexEventLayerHandler.h"
#include "game/screens/home/VortexMenus.h"
#include "game/screens/world/VortexSceneHandler.h"
#include "tests/support/GcStress.h"
#include "tests/events/EventsTestSupport.h"

#include <cstdlib>

namespace
{
using namespace events_test;

using vanta::test::GcStressed;

// Both tests build their event data in memory, wire the handlers by hand, and then compare two
// counters of a list handler: m_dataCount, which must equal the full number of entries, and the
// size of get_createdItems(), which must stay under a small fixed limit.
class HostileEventsTest : public EventsFixture
{
protected:
    // With locations at 0 the event still gets a list, empty rather than null.
    static Ref<game::MEventData> Event(int32_t id, int32_t locations)
    {
        Ref<game::MEventData> e = objrt::New<game::MEventData>();
        e->_id = static_cast<uint32_t>(id);
        e->_nm = S("Gold Event");
        e->t = 3;
        // The event started a minute ago and ends in an hour. The carousel leaves out events that
        // are not yet open, so a start in the future would break the check of m_dataCount against
        // count.
        e->sd = Now() - 60;
        e->ed = Now() + 3600;
        e->li = objrt::New<game::EventLocations>();
        for (int32_t i = 0; i < locations; ++i)
        {
            Ref<game::MEventLocationData> l = objrt::New<game::MEventLocationData>();
            // Each location gets its own number: 100000 locations run from 40001 to 140000.
            l->li = 40001 + static_cast<uint32_t>(i);
            l->_nm = S("Location");
            l->cs = 5;
            l->mbc = 3;
            l->ml = 1;
            e->li->Add(l);
        }
        return e;
    }
};

TEST_F(HostileEventsTest, TheCarouselOfAHundredThousandEventsPoolsItsCards)
{
    // Under GC stress the list shrinks to 1000 entries, still far above the limit of 4 cards, so
    // one card per event would fail in either mode.
    const int32_t count = GcStressed() ? 1000 : 100000;
    Ref<game::MEventMainData> main = objrt::New<game::MEventMainData>();
    main->event_list = objrt::New<game::EventList>();
    for (int32_t i = 0; i < count; ++i)
        main->event_list->Add(Event(1000 + i, 0));
    // The events must be stored under this key before InitEventData runs, as the list takes its
    // entries from there.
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
    EXPECT_EQ(h->m_vortexMenuHandler->m_dataCount, count);
    EXPECT_LE(h->m_vortexMenuHandler->get_createdItems()->get_Count(), 4);
    std::printf("carousel: %d events, %d cards\n", count, h->m_vortexMenuHandler->get_createdItems()->get_Count());
    // The selection reaches an event far past the pooled cards: its card is the pool's.
    h->m_vortexMenuHandler->m_selectedIdx = count - 2;
    // With 100000 events the step goes from 99998 to 99999, the last valid index, so the check
    // does not depend on what a step past the end does.
    h->m_vortexMenuHandler->ScrollByOne(1);
    EXPECT_EQ(h->m_vortexMenuHandler->m_selectedIdx, count - 1);
    // The checks above are EXPECTs, which do not return on failure, so the stored events are
    // cleared even when one fails.
    Player()->ClearOtherData(S(game::GameConstant::KEY_EVENT_MAIN_DATA));
}

TEST_F(HostileEventsTest, AnEventOfAHundredThousandLocationsOpensWithRowsOnlyForWhatIsShown)
{
    const int32_t count = GcStressed() ? 1000 : 100000;
    Ref<VE::GameObject> root = Prefab("VortexEventLayer");
    // The handler, row template and list are attached to the prefab before the layer is shown, so
    // that the layer opened from it has them.
    Ref<game::VortexEventLayerHandler> layer = root->AddComponent<game::VortexEventLayerHandler>();
    Ref<VE::GameObject> listObj = Make("Locations", root);
    layer->m_eventListHandler = listObj->AddComponent<game::VortexEventMenuListHandler>();
    Ref<VE::GameObject> row = Make("Row", listObj);
    row->SetActive(false);
    row->AddComponent<game::VortexEventMenuItem>();
    layer->m_eventListHandler->m_listItemTemplate = row;
    Ref<game::MEventData> e = Event(12, count);
    Popups()->ShowVortexEventsLayer(e, 3);
    Step();
    PopupService::GameObjectRef shown = OnlyLayer(Popups(), "VortexEventLayer");
    // The counters are read from the layer that was opened, not from the prefab's handler. If no
    // layer is alive, h is null and the ASSERT below ends the test before h is used.
    Ref<game::VortexEventLayerHandler> h =
        Alive(shown) ? shown->GetComponentInChildren<game::VortexEventLayerHandler>() : nullptr;
    ASSERT_TRUE(Alive(h));
    ASSERT_TRUE(h->m_eventListHandler->get_createdItems());
    EXPECT_EQ(h->m_eventListHandler->m_dataCount, count);
    // The limit is the same for 1000 and 100000 locations, so the rows may not grow with the data.
    EXPECT_LE(h->m_eventListHandler->get_createdItems()->get_Count(), 65);
    std::printf("event layer: %d locations, %d rows\n", count, h->m_eventListHandler->get_createdItems()->get_Count());
}
}
