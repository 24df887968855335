// The events' carousel as the level ships it (its drag panel's settings, its card pitch
// and its clip) with 2, 3 and 35 events: dragged past its first and its last event,
// stepped on past its last (the selection wraps to the first), and dragged again, it
// settles every time with one card in its slot, showing the selected event.
#include "game/data/meta/GameConstant.h"
#include "game/data/records/EventRecords.h"
#include "game/screens/home/VortexMenus.h"
#include "game/screens/world/VortexSceneHandler.h"
#include "game/ui/lists/ListRecycling.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIPanel.h"
#include "tests/events/EventsTestSupport.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
using namespace events_test;

// The carousel's settings in the shipped level: the drag panel's restriction and the
// list's card width and gap, the clip's width.
struct ShippedCarousel
{
    bool restrict = false;
    int32_t displayW = 0;
    int32_t gapW = 0;
    float clipW = 0.0f;
    float clipH = 0.0f;
};

ShippedCarousel ReadShippedCarousel()
{
    std::ifstream in(VANTA_DEVSERVER_SEEDS "/../game/VortexScene.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string level = text.str();
    ShippedCarousel c;
    auto valueAfter = [&](const std::string& key, size_t from) -> std::string {
        const size_t at = level.find(key, from);
        if (at == std::string::npos)
            return {};
        const size_t start = at + key.size();
        return level.substr(start, level.find('\n', start) - start);
    };
    // The drag panel object: its UIPanel's clip comes first, then the drag settings.
    const size_t drag = level.find("string m_Name \"DragPanel\"");
    if (drag == std::string::npos)
        return c;
    std::istringstream clip(valueAfter("color mClipRange ", drag));
    float x = 0, y = 0;
    clip >> x >> y >> c.clipW >> c.clipH;
    c.restrict = valueAfter("bool restrictWithinPanel ", drag) == "1";
    const std::string w = valueAfter("int32 m_displayW ", drag);
    const std::string g = valueAfter("int32 m_gapW ", drag);
    c.displayW = w.empty() ? 0 : std::stoi(w);
    c.gapW = g.empty() ? 0 : std::stoi(g);
    return c;
}

class CarouselSlotsTest : public EventsFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    void Build(int32_t events)
    {
        m_shipped = ReadShippedCarousel();
        ASSERT_GT(m_shipped.displayW + m_shipped.gapW, 0) << "the level's carousel";
        ASSERT_GT(m_shipped.clipW, 0.0f);
        Ref<game::MEventMainData> main = objrt::New<game::MEventMainData>();
        main->event_list = objrt::New<game::EventList>();
        for (int32_t i = 0; i < events; ++i)
        {
            Ref<game::MEventData> e = objrt::New<game::MEventData>();
            e->_id = static_cast<uint32_t>(2000 + i);
            e->_nm = S(("Event " + std::to_string(i)).c_str());
            e->t = 3;
            e->sd = Now() - 60;
            e->ed = Now() + 7200;
            e->li = objrt::New<game::EventLocations>();
            main->event_list->Add(e);
        }
        Player()->SetOtherData(S(game::GameConstant::KEY_EVENT_MAIN_DATA), main);

        // The level's tree: the scene, the drag panel with its clip, the list, the card.
        Ref<VE::GameObject> scene = Make("VortexScene");
        scene->SetActive(false);
        m_scene = scene->AddComponent<game::VortexSceneHandler>();
        Ref<VE::GameObject> dragObj = Make("DragPanel", scene);
        Ref<game::UIPanel> clip = dragObj->AddComponent<game::UIPanel>();
        clip->set_clipping(game::UIPanel::Clipping::SoftClip);
        clip->set_clipRange(VE::Vector4(0.0f, 0.0f, m_shipped.clipW, m_shipped.clipH));
        m_panel = dragObj->AddComponent<game::VortexMenuDraggablePanel>();
        m_panel->dragEffect = game::MXDraggablePanel::DragEffect::MomentumAndSpring;
        m_panel->restrictWithinPanel = m_shipped.restrict;
        m_panel->disableDragIfFits = false;
        m_panel->scale = VE::Vector3(1.0f, 0.0f, 0.0f);
        Ref<VE::GameObject> listObj = Make("List", dragObj);
        m_list = listObj->AddComponent<game::VortexMenuListHandler>();
        m_list->m_displayW = m_shipped.displayW;
        m_list->m_gapW = m_shipped.gapW;
        m_list->m_panel = m_panel;
        Ref<VE::GameObject> card = Make("Card", listObj);
        card->AddComponent<game::VortexMenuItem>();
        card->SetActive(false);
        m_list->m_listItemTemplate = card;
        m_scene->m_vortexMenuHandler = m_list;
        m_scene->m_vortexMenu = Make("Menu", scene);
        m_scene->m_bountyMenu = Make("Bounty", scene);
        scene->SetActive(true);
        m_scene->InitEventData();
        m_events = events;
        Settle();
    }

    // Frames until the panel has stood still for a while (the spring ended, the cards
    // moved on); a carousel still moving after 3000 frames fails.
    void Settle()
    {
        float last = PanelX();
        int still = 0;
        for (int frame = 0; frame < 3000 && still < 30; ++frame)
        {
            Step();
            const float x = PanelX();
            Ref<game::SpringPanel> spring = m_panel->GetComponent<game::SpringPanel>();
            const bool springing = Alive(spring) && spring->get_enabled();
            still = std::fabs(x - last) < 0.01f && !springing ? still + 1 : 0;
            last = x;
        }
        ASSERT_GE(still, 30) << "the carousel never came to rest";
    }

    float PanelX() { return m_panel->get_transform()->get_localPosition().x; }

    // A finger pressed on the carousel, moved by `by` along it and lifted.
    void Drag(float by)
    {
        m_panel->Press(true);
        for (int i = 0; i < 10; ++i)
        {
            m_panel->MoveRelative(VE::Vector3(by / 10.0f, 0.0f, 0.0f));
            Step();
        }
        m_panel->Press(false);
        Settle();
    }

    // A tap on the card in the slot, as the scene takes it (a step on, or back from a card
    // below the selection).
    void TapCentred()
    {
        Ref<VE::GameObject> centred = CardInSlot();
        ASSERT_TRUE(Alive(centred)) << "no card in the slot to tap";
        m_scene->OnVortexClicked(centred);
        Settle();
    }

    // The card whose middle stands in the view's slot (the clip's middle), if any.
    Ref<VE::GameObject> CardInSlot()
    {
        auto cards = m_list->get_createditmes();
        for (int32_t i = 0; i < cards->get_Count(); ++i)
        {
            Ref<VE::GameObject> c = cards->get_Item(i);
            if (!Alive(c) || !c->get_activeSelf())
                continue;
            const float at = PanelX() + c->get_transform()->get_localPosition().x;
            if (std::fabs(at) < 1.0f)
                return c;
        }
        return nullptr;
    }

    // The slots showing an event: one, the card in the slot showing the selected event.
    void ExpectTheSelectedEventInTheSlot(const std::string& after)
    {
        const int32_t selected = m_list->m_selectedIdx;
        ASSERT_GE(selected, 0) << after;
        ASSERT_LT(selected, m_events) << after;
        int32_t showing = 0;
        auto cards = m_list->get_createditmes();
        const float half = m_shipped.clipW / 2.0f;
        for (int32_t i = 0; i < cards->get_Count(); ++i)
        {
            Ref<VE::GameObject> c = cards->get_Item(i);
            if (!Alive(c) || !c->get_activeSelf())
                continue;
            Ref<game::VortexMenuItem> item = c->GetComponent<game::VortexMenuItem>();
            const float at = PanelX() + c->get_transform()->get_localPosition().x;
            if (std::fabs(at) < half && Alive(item) && item->m_eventData)
                ++showing;
        }
        EXPECT_EQ(showing, 1) << after << ": cards showing an event in the view (panel at " << PanelX() << ")";
        Ref<VE::GameObject> centred = CardInSlot();
        ASSERT_TRUE(Alive(centred)) << after << ": the slot is empty (panel at " << PanelX() << ", event "
                                    << selected << " selected)";
        Ref<game::VortexMenuItem> item = centred->GetComponent<game::VortexMenuItem>();
        ASSERT_TRUE(Alive(item) && item->m_eventData) << after;
        EXPECT_EQ(objrt::ToUtf8(item->m_eventData->_nm), "Event " + std::to_string(selected)) << after;
    }

    void TearDown() override
    {
        Player()->ClearOtherData(S(game::GameConstant::KEY_EVENT_MAIN_DATA));
        EventsFixture::TearDown();
    }

    ShippedCarousel m_shipped;
    Ref<game::VortexSceneHandler> m_scene;
    Ref<game::VortexMenuDraggablePanel> m_panel;
    Ref<game::VortexMenuListHandler> m_list;
    int32_t m_events = 0;
};

TEST_P(CarouselSlotsTest, DraggedPastEitherEndAndWrappedItSettlesOnTheSelectedEvent)
{
    const int32_t events = GetParam();
    Build(events);
    if (HasFatalFailure())
        return;
    const float pitch = static_cast<float>(m_shipped.displayW + m_shipped.gapW);
    ExpectTheSelectedEventInTheSlot("made");
    // Past the first event (the content pulled to the right).
    Drag(1.5f * pitch);
    ExpectTheSelectedEventInTheSlot("dragged past the first");
    EXPECT_EQ(m_list->m_selectedIdx, 0) << "a drag never changes the selection";
    // Step to the last event, then drag past it.
    for (int32_t i = 1; i < events; ++i)
    {
        TapCentred();
        ExpectTheSelectedEventInTheSlot("stepped to " + std::to_string(i));
    }
    EXPECT_EQ(m_list->m_selectedIdx, events - 1);
    Drag(-1.5f * pitch);
    ExpectTheSelectedEventInTheSlot("dragged past the last");
    // A step from the last wraps to the first; drags after it keep to it.
    TapCentred();
    EXPECT_EQ(m_list->m_selectedIdx, 0);
    ExpectTheSelectedEventInTheSlot("wrapped to the first");
    Drag(-0.2f * pitch);
    ExpectTheSelectedEventInTheSlot("dragged a little after the wrap");
    Drag(1.5f * pitch);
    ExpectTheSelectedEventInTheSlot("dragged past the first after the wrap");
    TapCentred();
    ExpectTheSelectedEventInTheSlot("stepped on after the wrap");
    EXPECT_EQ(m_list->m_selectedIdx, 1);
    Drag(-0.7f * pitch);
    ExpectTheSelectedEventInTheSlot("dragged a card's width after the wrap");
}

INSTANTIATE_TEST_SUITE_P(EventCounts, CarouselSlotsTest, ::testing::Values(2, 3, 35));
}
