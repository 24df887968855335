// The event menus (cards, rows, fixed entries and their timers), the event layer's
// location start against the development server, the difficulty popup, the wave
// path and the scroll bar alpha link.
#include "api/Physics.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/server/ServerService.h"
#include "game/data/player/BattleData.h"
#include "game/ui/Extensions.h"
#include "game/ui/GeneralPopups.h"
#include "game/data/records/EventRecords.h"
#include "game/screens/events/UIAlphaScrollBarLink.h"
#include "game/screens/events/WavePathIndicatorHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/home/VortexDifficultyPopup.h"
#include "game/screens/home/VortexEventLayerHandler.h"
#include "game/screens/home/VortexEventStart.h"
#include "game/screens/home/VortexMenus.h"
#include "game/tween/HashTween.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "objrt/box.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/events/EventsTestSupport.h"

#include <fstream>

namespace
{
using namespace events_test;
using game::VORTEX_EVENT_TYPE;

// Fixture for the menu tests. Event() builds the records the menus show, CountedFrom() judges a
// running timer's text, and Bodies() reads what the development server recorded, so a test can
// check both the screen and the request.
class EventMenusTest : public EventsFixture
{
protected:
    void TearDown() override
    {
        // The handles to the events made by this test are dropped before the base teardown runs.
        m_Events.clear();
        DungeonsFixture::TearDown();
    }
    // Matches on a name prefix, because a popup on the stack carries a suffix, as in
    // "General_InfoPopup(Clone)". An empty stack gives false before Peek() is reached.
    bool TopIsInfo()
    {
        return Popups()->m_popupStack->get_Count() > 0 &&
               objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name()).rfind("General_InfoPopup", 0) == 0;
    }
    // The text of a span that started at `seconds` and has run down (the real clock
    // passes under a loaded machine) for at most ten seconds; 3725 s reads 01:02:05.
    static bool CountedFrom(const std::string& text, int64_t seconds)
    {
        // Eleven texts are accepted, for `seconds` down to `seconds - 10`. For 3725 that is
        // "01:02:05" to "01:01:55". A negative start moves further from zero, so -65 accepts the
        // texts of -65 to -75.
        for (int64_t passed = 0; passed <= 10; ++passed)
            if (text == game::vortex::SpanText(seconds - passed))
                return true;
        return false;
    }
    // Builds an event whose start and end are offsets in seconds from now, so a negative `startIn`
    // means it is already open. The locations get ids from 40001 up, costs from 5 up and level 1;
    // three of them give ids 40001 to 40003 and costs 5, 6 and 7. Tests rely on these numbers when
    // they check requests and rows. The id stays unset, so a test that talks to the server must
    // fill it in.
    Ref<game::MEventData> Event(const char* name, int32_t type, int64_t startIn, int64_t endIn, int32_t locations = 3)
    {
        Ref<game::MEventData> e = objrt::New<game::MEventData>();
        e->_nm = S(name);
        e->t = type;
        e->sd = Now() + startIn;
        e->ed = Now() + endIn;
        e->li = objrt::New<game::EventLocations>();
        for (int32_t i = 0; i < locations; ++i)
        {
            Ref<game::MEventLocationData> l = objrt::New<game::MEventLocationData>();
            l->li = 40001 + static_cast<uint32_t>(i);
            l->_nm = S("Location " + std::to_string(i + 1));
            l->cs = 5 + i;
            l->mbc = 3;
            l->ml = 1;
            e->li->Add(l);
        }
        // A handle is kept for the length of the test, since the caller gets only a Ref.
        m_Events.emplace_back(e);
        return e;
    }
    static std::string TextOf(const Ref<game::UILabel>& label) { return objrt::ToUtf8(label->get_text()); }
    // A record of the requests the server saw for the path, in order.
    std::vector<std::string> Bodies(const std::string& path)
    {
        // The record is read from the start on each call, so the size of the result is the number
        // of requests so far, and callers compare sizes before and after a click. A line holds the
        // parameters sent as well as the status answered, which is why tests look for both in it.
        // A record that can't be opened gives an empty list.
        std::vector<std::string> out;
        std::ifstream in(m_Server->RecordPath());
        for (std::string line; std::getline(in, line);)
            if (line.find(path) != std::string::npos)
                out.push_back(line);
        return out;
    }
    std::vector<objrt::Handle<game::MEventData>> m_Events;
};

// ---- timers ----

TEST(EventSpanText, HoursMinutesSecondsWithDaysDroppedAndSignedParts)
{
    // Hours are taken within a day, so 26 hours read "02:00:00". Each part of a negative span
    // keeps its own sign: -65 seconds are 0 hours, -1 minute and -5 seconds, giving "00:-01:-05".
    struct Case
    {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {3725, "01:02:05"}, {26 * 3600, "02:00:00"}, {59, "00:00:59"}, {0, "00:00:00"},
        {-65, "00:-01:-05"}, {-3600, "-01:00:00"}, {5400, "01:30:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::vortex::SpanText(c.seconds), c.text) << c.seconds;
    // Only the word itself is cut and the spaces around it stay. "Gold Event" keeps its trailing
    // space, and "EventEvent Big Event x" loses three words but keeps two spaces in a row.
    EXPECT_EQ(objrt::ToUtf8(game::vortex::StripEvent(S("Gold Event"))), "Gold ");
    EXPECT_EQ(objrt::ToUtf8(game::vortex::StripEvent(S("EventEvent Big Event x"))), " Big  x");
}

// ---- the carousel ----

TEST_F(EventMenusTest, CardsChoosePicturesStripNamesAndCountDown)
{
    // One card is filled again and again with different indices of the same list, and a frame is
    // stepped after a fill wherever the test reads what the timer writes.
    Ref<VE::GameObject> card = Make("Card");
    Ref<game::VortexMenuItem> item = card->AddComponent<game::VortexMenuItem>();
    item->m_lockItemsPanel = Make("Locked", card);
    item->m_unlockItemsPanel = Make("Open", card);
    item->m_huntButtonObject = Make("Hunt", card);
    item->m_eventNameLabel = Label(card, "Name");
    item->m_timeLeftLabel = Label(card, "Left");
    item->m_lockTimeLeftLabel = Label(card, "LockLeft");
    item->m_creatureSprite = Make("Picture", card)->AddComponent<game::UITexture>();
    auto events = objrt::New<game::vortex::Events>();
    for (int i = 0; i < 6; ++i)
        events->Add(Event("Gold Event", 3, -60, 3725));
    // Index 1 is replaced by an event that opens in 59 seconds, so it is the locked one; the other
    // five have been open for a minute.
    events->set_Item(1, Event("Shard Event", 2, 59, 9000));
    // The list data is an array whose first element holds the events; a card reads its own event
    // from there by index.
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = events;
    item->SetData(data);

    // Events 5 and 0 are built alike, so the different picture ids, 2 here and 1 below, come from
    // the index and not from the event.
    item->InitItem(VE::Vector3(0, 0, 0), 5, 1, 6, 402, game::ListType::Horizontal, false);
    EXPECT_EQ(item->get_ImageID(), 2);
    EXPECT_EQ(objrt::ToUtf8(card->get_name()), "5");
    // The label shows the name with "Event" stripped, while get_EventName() returns the full name.
    EXPECT_EQ(TextOf(item->m_eventNameLabel), "Gold ");
    EXPECT_EQ(objrt::ToUtf8(item->get_EventName()), "Gold Event");
    item->InitItem(VE::Vector3(0, 0, 0), 0, 1, 6, 402, game::ListType::Horizontal, false);
    EXPECT_EQ(item->get_ImageID(), 1);

    // Open: the time left; the open look.
    item->m_lockItemsPanel->SetActive(true);
    // The timer text and the open or locked look are written by the frame update. The locked panel
    // was switched on just before, so finding it off afterwards shows that the update turned it
    // off.
    Step();
    const std::string open = TextOf(item->m_timeLeftLabel);
    EXPECT_TRUE(CountedFrom(open, 3725)) << open;
    EXPECT_TRUE(item->get_isUnlock());
    EXPECT_FALSE(item->m_lockItemsPanel->get_activeSelf());
    EXPECT_TRUE(item->m_huntButtonObject->get_activeSelf());

    // Locked: the time to the start, the locked look; it opens by itself.
    item->InitItem(VE::Vector3(0, 0, 0), 1, 1, 6, 402, game::ListType::Horizontal, false);
    Step();
    const std::string locked = TextOf(item->m_lockTimeLeftLabel);
    EXPECT_TRUE(CountedFrom(locked, 59)) << locked;
    EXPECT_FALSE(item->get_isUnlock());
    EXPECT_FALSE(item->m_huntButtonObject->get_activeSelf());
    // A locked card's picture is dimmed to half brightness.
    EXPECT_EQ(item->m_creatureSprite->get_color().r, 0.5f);
    // The start is moved one second into the past on the record the card already holds. The card
    // has to notice this in its next frame, without another InitItem().
    events->get_Item(1)->sd = Now() - 1;
    // The player's server time is set again along with the changed start, so both agree before the
    // frame is stepped.
    Player()->set_server_time(static_cast<double>(Now()));
    Step();
    EXPECT_TRUE(item->get_isUnlock());
    EXPECT_TRUE(item->m_huntButtonObject->get_activeSelf());

    // Expired when filled: locked for good, no timer.
    events->set_Item(2, Event("Old Event", 2, -9000, -60));
    // The dash is a marker. A running timer would overwrite it in the next frame, so finding it
    // unchanged shows that no timer runs for an event that had ended before the card was filled.
    item->m_timeLeftLabel->set_text(S("-"));
    item->InitItem(VE::Vector3(0, 0, 0), 2, 1, 6, 402, game::ListType::Horizontal, false);
    Step();
    EXPECT_FALSE(item->get_isUnlock());
    EXPECT_EQ(TextOf(item->m_timeLeftLabel), "-");
}

// Checks the chain behind one step of the carousel: the index moves and wraps, the panel's target
// is set, the selection is announced, and the spring is pointed at that target.
TEST_F(EventMenusTest, ScrollingWrapsSpringsThePanelAndAnnouncesTheSelection)
{
    Ref<VE::GameObject> root = Make("Carousel");
    // The tree is put together under an inactive root and switched on once the template is in
    // place, so the components start with their links already set.
    root->SetActive(false);
    Ref<game::VortexMenuDraggablePanel> panel = root->AddComponent<game::VortexMenuDraggablePanel>();
    panel->dragEffect = game::MXDraggablePanel::DragEffect::MomentumAndSpring;
    Ref<VE::GameObject> listObj = Make("List", root);
    Ref<game::VortexMenuListHandler> list = listObj->AddComponent<game::VortexMenuListHandler>();
    Ref<VE::GameObject> templ = Make("Card", listObj);
    templ->AddComponent<game::VortexMenuItem>();
    // The template itself stays inactive; the list makes its cards from it.
    templ->SetActive(false);
    list->m_listItemTemplate = templ;
    root->SetActive(true);
    auto events = objrt::New<game::vortex::Events>();
    for (int i = 0; i < 3; ++i)
        events->Add(Event("Gold Event", 3, -60, 3600));
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = events;
    list->SetData(data);
    list->CreateList(3, 3, game::ListType::Horizontal, false);
    ASSERT_EQ(list->get_createdItemCount(), 3);

    int fired = 0;
    int lastIndex = -1;
    // The handler counts the announcements and keeps the index that was announced, which is the
    // fourth argument and arrives boxed.
    Ref<UlviAction> seen = objrt::NewDelegate<UlviAction>([&](game::VortexMenuListHandler::Args a) {
        ++fired;
        lastIndex = objrt::Unbox<int32_t>((*a)[3]);
    });
    objrt::AddHandler(game::VortexMenuItem::S().OnVortexMenuSelected, seen);
    list->ScrollByOne(1);
    list->ScrollByOne(1);
    EXPECT_EQ(list->m_selectedIdx, 2);
    // The target is the card's local x with its sign turned: the panel has to move left by as much
    // as the card stands to the right.
    EXPECT_EQ(panel->m_constraint.x, -list->get_createditmes()->get_Item(2)->get_transform()->get_localPosition().x);
    list->m_selectedIdx = 2;
    // The target before the announcement: 402 per card.
    list->ScrollByOne(-1);
    // The selection has gone from 2 to 1 and now returns to 2. The next step leaves the last of
    // three cards and wraps to 0.
    list->ScrollByOne(1);
    EXPECT_EQ(list->m_selectedIdx, 2);
    list->ScrollByOne(1);
    EXPECT_EQ(list->m_selectedIdx, 0);
    EXPECT_EQ(lastIndex, 0);
    // Two steps, then one back and one forward, then the wrap: five steps and one announcement for
    // each, the wrap included.
    EXPECT_EQ(fired, 5);
    Ref<game::SpringPanel> spring = root->GetComponent<game::SpringPanel>();
    ASSERT_TRUE(Alive(spring));
    // The spring sits on the panel's own object and must head for the same x that the last step
    // stored.
    EXPECT_EQ(spring->target.x, panel->m_constraint.x);
    // The event hangs on the shared VortexMenuItem::S() and the handler refers to local counters
    // of this test, so it must be taken off before the test returns.
    objrt::RemoveHandler(game::VortexMenuItem::S().OnVortexMenuSelected, seen);

    // Centring: (0, 0, 0) still springs; a target of length 0.0005 does nothing.
    panel->m_constraint = VE::Vector3(0, 0, 0);
    // Selecting the first card gives exactly (0, 0, 0), so a zero target has to count as a real
    // one; otherwise the carousel couldn't spring back to its first card.
    EXPECT_TRUE(panel->RestrictWithinBounds(false));
    panel->m_constraint = VE::Vector3(0.0005f, 0, 0);
    // The position is kept so that the refused target can be shown to leave the panel where it
    // was, besides returning false.
    const VE::Vector3 before = root->get_transform()->get_localPosition();
    EXPECT_FALSE(panel->RestrictWithinBounds(true));
    EXPECT_EQ(root->get_transform()->get_localPosition().x, before.x);
    // CalculateConstrain() takes a card's offset and stores it negated, so 804 becomes -804.
    panel->CalculateConstrain(804.0f);
    EXPECT_EQ(panel->m_constraint.x, -804.0f);
}

// No cards are created here. The target has to come from the index and the pitch alone: a step
// from 1 to 2 at 402 per card gives -804. The list is not given the panel either, so it must find
// it on its parent.
TEST_F(EventMenusTest, SelectingIndexTwoTargetsMinus804)
{
    Ref<VE::GameObject> root = Make("Carousel");
    Ref<game::VortexMenuDraggablePanel> panel = root->AddComponent<game::VortexMenuDraggablePanel>();
    Ref<game::VortexMenuListHandler> list = Make("List", root)->AddComponent<game::VortexMenuListHandler>();
    // The count is set by hand because no data is loaded. With 3 entries the step from 1 lands on
    // 2 and doesn't wrap.
    list->m_dataCount = 3;
    list->m_selectedIdx = 1;
    list->ScrollByOne(1);
    EXPECT_EQ(panel->m_constraint.x, -804.0f);
    EXPECT_EQ(panel->m_constraint.y, 0.0f);
}

// ---- bounty rows and fixed entries ----

TEST_F(EventMenusTest, BountyRowsBindTheirEventsAndUnlockByThemselves)
{
    // The rows are copied from one template, so its labels, icon, collider and link to the list
    // all have to be set before InitList() runs.
    Ref<VE::GameObject> root = Make("Bounty");
    root->SetActive(false);
    Ref<game::BountyListHandler> list = root->AddComponent<game::BountyListHandler>();
    list->m_displayItemCnt = 4;
    list->m_itemHeight = 60;
    list->m_itemGap = 10;
    Ref<VE::GameObject> templ = Make("Row", root);
    Ref<game::BountyMenuItem> row = templ->AddComponent<game::BountyMenuItem>();
    row->m_bountyListHandler = list;
    row->m_labelTitle = Label(templ, "Title");
    row->m_labelTimeValue = Label(templ, "Time");
    row->m_textureIcon = Make("Icon", templ)->AddComponent<game::UITexture>();
    // The collider is what makes a row clickable; the row switches it with its lock, so the test
    // reads it to tell locked from open.
    templ->AddComponent<VE::BoxCollider>();
    templ->SetActive(false);
    list->m_listItemTemplate = templ;
    root->SetActive(true);
    auto events = objrt::New<game::vortex::Events>();
    events->Add(Event("Daily Fire Event", 1, -60, 3600));
    // This event is still two seconds from its start when the list is made, which leaves its row
    // locked for the first checks.
    events->Add(Event("Later Event", 2, 2, 3600));
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = events;
    list->SetData(data);
    list->InitList(2, game::ListType::Horizontal, false);
    ASSERT_EQ(list->m_createdItemCnt, 2);
    // The rows take their lock state and timer text in a frame update, so one is stepped before
    // anything is read.
    Step();
    Ref<game::BountyMenuItem> first = list->get_createdItems()->get_Item(0)->GetComponent<game::BountyMenuItem>();
    Ref<game::BountyMenuItem> second = list->get_createdItems()->get_Item(1)->GetComponent<game::BountyMenuItem>();
    EXPECT_EQ(TextOf(first->m_labelTitle), "Daily Fire Event");
    EXPECT_TRUE(first->get_gameObject()->GetComponent<VE::Collider>()->get_enabled());
    EXPECT_FALSE(second->get_gameObject()->GetComponent<VE::Collider>()->get_enabled());
    // The icon of a locked row is dimmed to 0.5 and returns to 1.0 once the row opens.
    EXPECT_EQ(second->m_textureIcon->get_color().g, 0.5f);
    // The start is moved into the past on the shared record; the row must unlock in the next frame
    // without the list being filled again.
    events->get_Item(1)->sd = Now() - 1;
    Player()->set_server_time(static_cast<double>(Now()));
    Step();
    EXPECT_TRUE(second->get_gameObject()->GetComponent<VE::Collider>()->get_enabled());
    EXPECT_EQ(second->m_textureIcon->get_color().g, 1.0f);
    // A passed end counts as a signed span.
    events->get_Item(0)->ed = Now() - 65;
    Step();
    // A bounty row goes on counting below zero, so 65 seconds past the end read about
    // "00:-01:-05". The fixed entries tested further down show an ended text instead.
    const std::string late = TextOf(first->m_labelTimeValue);
    EXPECT_TRUE(CountedFrom(late, -65)) << late;
}

TEST_F(EventMenusTest, FixedEntriesTitleByKindAndLockUntilOpen)
{
    // Kinds 0, 1 and 7 have titles of their own. Kind 9 stands for one without a title, where the
    // text already on the label must be kept.
    struct Case
    {
        int type;
        const char* title;
    } cases[] = {{0, "Gold"}, {1, "Experience"}, {7, "Shadow"}, {9, "as built"}};
    for (const Case& c : cases)
    {
        Ref<VE::GameObject> entry = Make("Entry");
        // The entry stays inactive until its kind and label are set, because the title is written
        // when it becomes active; no Init() is called in this loop.
        entry->SetActive(false);
        Ref<game::VortexEventItem> item = entry->AddComponent<game::VortexEventItem>();
        item->m_eventType = static_cast<VORTEX_EVENT_TYPE>(c.type);
        item->m_titleLabel = Label(entry, "Title");
        item->m_titleLabel->set_text(S("as built"));
        entry->AddComponent<VE::BoxCollider>()->set_enabled(false);
        entry->SetActive(true);
        EXPECT_EQ(TextOf(item->m_titleLabel), c.title) << c.type;
    }
    Ref<VE::GameObject> entry = Make("Entry");
    Ref<game::VortexEventItem> item = entry->AddComponent<game::VortexEventItem>();
    item->m_timeValueLabel = Label(entry, "Value");
    // The collider starts disabled, so finding it enabled at the end shows that opening the entry
    // enabled it.
    entry->AddComponent<VE::BoxCollider>()->set_enabled(false);
    item->SetData(Event("Gold Event", 2, 59, 3600));
    // This entry was active from the start, before it had an event, so Init() is called by hand
    // once the data is set.
    item->Init();
    EXPECT_TRUE(item->IsLock());
    Step();
    const std::string wait = TextOf(item->m_timeValueLabel);
    EXPECT_TRUE(CountedFrom(wait, 59)) << wait;
    // The entry is opened by changing its own event record; IsLock() must follow after a frame
    // without a second Init().
    item->get_EventData()->sd = Now() - 1;
    Player()->set_server_time(static_cast<double>(Now()));
    Step();
    EXPECT_FALSE(item->IsLock());
    EXPECT_TRUE(entry->GetComponent<VE::Collider>()->get_enabled());
}

// A fixed entry past its end says it has ended instead of counting a negative time
// ("-01:00:-01"); one before its start still counts down to it, one running counts down to
// its end, and one whose end is moved past now counts again.
class EventEndedEntryTest : public EventMenusTest
{
};

TEST_F(EventEndedEntryTest, AFixedEntryPastItsEndShowsThatItHasEnded)
{
    // One row per state of an event. A `counted` of 0 is a marker for the ended text, so no case
    // can expect a span of zero seconds.
    struct Case
    {
        const char* what;
        int64_t start, end;  // seconds from now
        int64_t counted;     // the span shown, or 0 for the ended text
    };
    // The case of exactly one day matters because days are dropped from a span: -86400 would read
    // "00:00:00", with no minus sign to give it away. The check for the ended text catches that
    // where a search for '-' alone would not.
    const Case cases[] = {
        {"ended a second ago", -7200, -1, 0},
        {"ended an hour ago", -7200, -3601, 0},
        {"ended a day ago", -200000, -86400, 0},
        {"running", -60, 3600, 3600},
        {"not yet started", 59, 3600, 59},
    };
    for (const Case& c : cases)
    {
        Ref<VE::GameObject> entry = Make("Entry");
        Ref<game::VortexEventItem> item = entry->AddComponent<game::VortexEventItem>();
        item->m_timeValueLabel = Label(entry, "Value");
        entry->AddComponent<VE::BoxCollider>();
        item->SetData(Event("Air Event", 2, c.start, c.end));
        item->Init();
        Step();
        const std::string shown = TextOf(item->m_timeValueLabel);
        if (c.counted == 0)
        {
            // Either the text or its key is accepted, so the check doesn't depend on the text
            // being loaded.
            EXPECT_TRUE(shown == "Ended" || shown == game::vortex::kEndedTextKey) << c.what << ": " << shown;
            EXPECT_EQ(shown.find('-'), std::string::npos) << c.what << ": " << shown;
            // A second frame makes sure the ended text isn't replaced by a count on the next
            // update.
            Step();
            EXPECT_EQ(TextOf(item->m_timeValueLabel), shown) << c.what << ": it stays";
            // Its end moved an hour past now: it counts again.
            item->get_EventData()->ed = Now() + 3600;
            // Reaching the end must not stop the timer for good: the entry has to look at the
            // record's end again and resume from 3600.
            Step();
            const std::string again = TextOf(item->m_timeValueLabel);
            EXPECT_TRUE(CountedFrom(again, 3600)) << c.what << ": " << again;
        }
        else
        {
            EXPECT_TRUE(CountedFrom(shown, c.counted)) << c.what << ": " << shown;
        }
    }
}

// A timer's label is written again whenever it no longer shows the timer's text: after
// another writer, a change of the span, or another label.
TEST_F(EventMenusTest, TimersRewriteALabelThatNoLongerShowsTheirText)
{
    // The label is disturbed in three ways in turn, with one frame after each. A timer that
    // skipped writing because its own last text hadn't changed would fail here.
    Ref<VE::GameObject> entry = Make("Entry");
    Ref<game::VortexEventItem> item = entry->AddComponent<game::VortexEventItem>();
    item->m_timeValueLabel = Label(entry, "Value");
    entry->AddComponent<VE::BoxCollider>();
    item->SetData(Event("Gold Event", 2, -60, 3600));
    item->Init();
    Step();
    std::string shown = TextOf(item->m_timeValueLabel);
    EXPECT_TRUE(CountedFrom(shown, 3600)) << shown;
    // The span is nearly the same as a frame ago, so only a comparison with the label's real text
    // can tell that a rewrite is due.
    item->m_timeValueLabel->set_text(S("written elsewhere"));
    Step();
    shown = TextOf(item->m_timeValueLabel);
    EXPECT_TRUE(CountedFrom(shown, 3600)) << shown;
    // Two hours are added to the one hour left, so the text must jump to 10800 seconds, or
    // 03:00:00.
    item->get_EventData()->ed += 7200;
    Step();
    shown = TextOf(item->m_timeValueLabel);
    EXPECT_TRUE(CountedFrom(shown, 10800)) << shown;
    // The new label has never been written to, so the timer must fill it although the span itself
    // goes on unchanged.
    Ref<game::UILabel> other = Label(entry, "Other");
    item->m_timeValueLabel = other;
    Step();
    shown = TextOf(other);
    EXPECT_TRUE(CountedFrom(shown, 10800)) << shown;
}

// ---- the event layer ----

class EventLayerTest : public EventMenusTest
{
protected:
    // Builds the layer object that Popups() opens by name, with only the parts the handler and its
    // rows touch. The names of the layer and of the "Battle" child matter, because tests and code
    // look them up.
    Ref<game::VortexEventLayerHandler> Layer()
    {
        Ref<VE::GameObject> root = Prefab("VortexEventLayer");
        Ref<game::VortexEventLayerHandler> h = root->AddComponent<game::VortexEventLayerHandler>();
        h->m_titleLabel = Label(root, "Title");
        h->m_eventNameLabel = Label(root, "Name");
        h->m_eventTimeLeftLabel = Label(root, "Timer");
        Ref<VE::GameObject> listObj = Make("Locations", root);
        h->m_eventListHandler = listObj->AddComponent<game::VortexEventMenuListHandler>();
        Ref<VE::GameObject> row = Make("Row", listObj);
        // The row is a template for the list and stays inactive; its links are set on it so that
        // the rows made from it have them too.
        row->SetActive(false);
        Ref<game::VortexEventMenuItem> item = row->AddComponent<game::VortexEventMenuItem>();
        item->m_starIconObj_1 = Make("Star1", row);
        item->m_starIconObj_2 = Make("Star2", row);
        item->m_starIconObj_3 = Make("Star3", row);
        item->m_starIconObj_4 = Make("Star4", row);
        item->m_eventTitleLabel = Label(row, "Name");
        item->m_staminaCostLabel = Label(row, "Cost");
        item->m_lockedBG = Make("LockedBG", row);
        item->m_lockedIcon = Make("LockedIcon", row);
        item->m_bgSpriteObject = Make("Background", row);
        Ref<VE::GameObject> battle = Make("Battle", row);
        battle->AddComponent<VE::BoxCollider>();
        h->m_eventListHandler->m_listItemTemplate = row;
        return h;
    }
    // Opens the layer as the game does and returns the handler found in the layer that Popups()
    // holds, not the one kept in m_LayerHandler. It returns null when no such layer is there, so
    // callers check Alive() first.
    Ref<game::VortexEventLayerHandler> Open(const Ref<game::MEventData>& e)
    {
        Popups()->ShowVortexEventsLayer(e, 3);
        Step();
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "VortexEventLayer");
        return Alive(layer) ? layer->GetComponentInChildren<game::VortexEventLayerHandler>() : nullptr;
    }
    Ref<game::VortexEventMenuItem> Row(const Ref<game::VortexEventLayerHandler>& h, int i)
    {
        return h->m_eventListHandler->get_createdItems()->get_Item(i)->GetComponent<game::VortexEventMenuItem>();
    }
    // The seed's gold event as the server lists it.
    Ref<game::MEventData> SeedGold()
    {
        // The id and the location ids must match the server's own event, since a start request is
        // checked against them. `pcl` is the current location, here the first of the three, so row
        // 0 is unlocked and rows 1 and 2 show the lock.
        Ref<game::MEventData> e = Event("Gold Event", 3, -3600, 5400);
        e->_id = 12;
        e->pcl = 40001;
        return e;
    }
    void SetUp() override
    {
        EventMenusTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it has to be
        // checked here before the layer is built on a half-made fixture.
        if (HasFatalFailure())
            return;
        m_LayerHandler = objrt::Handle<game::VortexEventLayerHandler>(Layer());
    }
    void TearDown() override
    {
        // The handle on the layer is let go before the base teardown starts.
        m_LayerHandler = {};
        EventMenusTest::TearDown();
    }
    objrt::Handle<game::VortexEventLayerHandler> m_LayerHandler;
};

TEST_F(EventLayerTest, OpensWithRowsStarsBackgroundsAndLocks)
{
    Ref<game::MEventData> e = SeedGold();
    Ref<game::VortexEventLayerHandler> h = Open(e);
    ASSERT_TRUE(Alive(h));
    Step();
    const std::string timer = TextOf(h->m_eventTimeLeftLabel);
    EXPECT_TRUE(CountedFrom(timer, 5400)) << timer;
    EXPECT_EQ(TextOf(h->m_eventNameLabel), "Gold ");
    EXPECT_TRUE(Alive(h->m_staminaHandler));
    ASSERT_EQ(h->m_eventListHandler->get_createdItemCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        Ref<game::VortexEventMenuItem> row = Row(h, i);
        EXPECT_EQ(row->get_Difficulty(), i + 1);
        // The number of active stars must equal the difficulty: row 0 shows one, row 2 shows
        // three, and the fourth star stays off.
        int stars = 0;
        for (Ref<VE::GameObject> star : *row->m_difficultyList)
            stars += star->get_activeSelf() ? 1 : 0;
        EXPECT_EQ(stars, i + 1);
        // The background is switched off on every second row, which among three rows is only the
        // middle one.
        EXPECT_EQ(row->m_bgSpriteObject->get_activeSelf(), i != 1);
        // The current location never shows the lock; the others are not cleared.
        EXPECT_EQ(row->m_lockedIcon->get_activeSelf(), i != 0) << i;
        EXPECT_EQ(row->m_lockedBG->get_activeSelf(), i != 0) << i;
        EXPECT_EQ(TextOf(row->m_staminaCostLabel), std::to_string(5 + i));
    }

    // A daily event (negative start) shows no timer.
    Ref<game::MEventData> daily = Event("Daily Event", 1, 0, 3600);
    // The start is written directly because Event() would add the current time to it; what marks
    // the event as daily is the absolute value -1.
    daily->sd = -1;
    Popups()->CloseLayer(S("VortexEventLayer"));
    // A frame passes between closing the first layer and opening the next, so that Open() finds
    // only the new one.
    Step();
    Ref<game::VortexEventLayerHandler> second = Open(daily);
    ASSERT_TRUE(Alive(second));
    EXPECT_FALSE(second->m_eventTimeLeftLabel->get_gameObject()->get_activeSelf());
}

TEST_F(EventLayerTest, StartSendsTheRequestAndTheAnswerBecomesTheBattle)
{
    Ref<game::MEventData> e = SeedGold();
    Ref<game::VortexEventLayerHandler> h = Open(e);
    ASSERT_TRUE(Alive(h));
    // Stamina is filled first, as a start with too little is refused before a request is made.
    Energy(100);
    // Row 2 is the third location, so the request must carry id 40003 and the cost must be 5 + 2 =
    // 7.
    Ref<game::VortexEventMenuItem> hard = Row(h, 2);
    h->OnBattleEventClicked(hard->get_transform()->Find(S("Battle"))->get_gameObject());
    // Both conditions are needed: the battle appears when the answer is handled, and the block on
    // the screen has to be lifted as well.
    ASSERT_TRUE(StepUntil([&] { return Player()->battleData && !Popups()->get_IsBlocking(); }, 20000));
    std::vector<std::string> sent = Bodies("base/event/start/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(R"("UB_API_PARAMS":{"event_type":3,"event_id":12,"location_id":40003})"), std::string::npos)
        << sent[0];
    // The cost of the chosen location is stored for later, boxed as a 32-bit integer; unboxing it
    // as another type wouldn't match.
    EXPECT_EQ(objrt::Unbox<int32_t>(Player()->GetOtherData(S(game::GameConstant::KEY_EVENT_ENERGY))), 7);
    Ref<game::BattleData> battle = Player()->battleData;
    ASSERT_TRUE(battle->get_waveList());
    EXPECT_EQ(battle->get_waveList()->get_Count(), 5);
    // A start from this layer leaves the battle without location data. The difficulty popup does
    // fill it in, as its own test checks.
    EXPECT_EQ(battle->get_eventLocationData(), nullptr);
}

// The start's answer is written to the engine log as a plain log line.
class EventStartLogTest : public EventLayerTest
{
};

TEST_F(EventStartLogTest, TheStartAnswerIsAnEngineLogLine)
{
    Ref<game::MEventData> e = SeedGold();
    Ref<game::VortexEventLayerHandler> h = Open(e);
    ASSERT_TRUE(Alive(h));
    Energy(100);
    // Capturing begins only after the layer is open, right before the click whose answer is looked
    // for.
    vanta::test::LogCapture log;
    h->OnBattleEventClicked(Row(h, 2)->get_transform()->Find(S("Battle"))->get_gameObject());
    ASSERT_TRUE(StepUntil([&] { return Player()->battleData && !Popups()->get_IsBlocking(); }, 20000));
    EXPECT_EQ(log.ConsoleLevelOf("Server response for start event is "), kConsoleLog);
}

TEST_F(EventLayerTest, WavesWithNothingToFetchGoStraightToTheConfirmation)
{
    Ref<game::VortexEventLayerHandler> h = Open(SeedGold());
    ASSERT_TRUE(Alive(h));
    // One wave with no units in it is a valid battle that needs no records, so the wave record
    // list is empty but not null.
    Ref<game::MEventStartData> answer =
        UlviBase::Json::Read<game::MEventStartData>(R"({"location_id": 40001, "battle_data": [{"mobUnits": []}]})");
    ASSERT_TRUE(answer);
    // The battle is set directly, without a server request, so the download step can be tested on
    // its own.
    Player()->battleData = Player()->GetBattleForQuest(answer, nullptr, nullptr);
    ASSERT_TRUE(game::vortex::WaveRecords());
    EXPECT_EQ(game::vortex::WaveRecords()->get_Count(), 0);
    // The check is an enumerator and does nothing until it is started as a coroutine on the
    // handler; frames then have to be stepped for it to advance.
    VantaExtensions::CoroutineExtensions::StartTask(
        h, Ref<System::Collections::IEnumerator>(h->CheckAndDownloadMissingItems()));
    // The layer hides when the flow moves on, which is the sign to look for the confirmation
    // scene.
    ASSERT_TRUE(StepUntil([&] { return !Popups()->m_vortexEventLayerObj->get_activeSelf(); }));
    EXPECT_FALSE(Popups()->get_IsBlocking());
    EXPECT_TRUE(Popups()->m_layerMap->ContainsKey(S("BattleConfirmScene")));
}

TEST_F(EventLayerTest, RefusalsLeaveTheLayerOpen)
{
    Ref<game::MEventData> e = SeedGold();
    Ref<game::VortexEventLayerHandler> h = Open(e);
    ASSERT_TRUE(Alive(h));
    Energy(100);
    // The seed allows three tries; the fourth is refused with 702.
    for (int i = 0; i < 4; ++i)
    {
        // The count is taken before the click, so the wait below is for this round's request and
        // not for an earlier one.
        size_t before = Bodies("base/event/start/").size();
        h->OnBattleEventClicked(Row(h, 0)->get_gameObject());
        ASSERT_TRUE(StepUntil([&] { return Bodies("base/event/start/").size() > before && !Popups()->get_IsBlocking(); }));
        Step(3);
        // A start that is accepted moves on and may hide the layer, so it is shown again for the
        // next round's click.
        if (Alive(Popups()->m_vortexEventLayerObj))
            Popups()->m_vortexEventLayerObj->SetActive(true);
    }
    // The last line belongs to the fourth start, the one past the limit.
    EXPECT_NE(Bodies("base/event/start/").back().find("\"status\":702"), std::string::npos)
        << Bodies("base/event/start/").back();
    EXPECT_TRUE(TopIsInfo());
    EXPECT_TRUE(Popups()->m_vortexEventLayerObj->get_activeSelf());

    // An unknown location is a failure: the connection-error popup.
    Ref<game::MEventLocationData> stray = objrt::New<game::MEventLocationData>();
    stray->li = 99999;
    // No row has this location, so the request is sent directly, with the layer's own completion
    // method as the callback.
    game::vortex::SendStart(e, stray, objrt::NewDelegate<UlviAction>(Ref<game::VortexEventLayerHandler>(h),
                                                                      &game::VortexEventLayerHandler::StartEventRequestCompleted));
    ASSERT_TRUE(StepUntil([&] { return !Popups()->get_IsBlocking(); }));
    EXPECT_NE(Bodies("base/event/start/").back().find("\"status\":703"), std::string::npos);

    // Not enough stamina: nothing is sent.
    Energy(0);
    // The cheapest row costs 5 against a stamina of 0. Nothing can be waited for when no request
    // is expected, so the count is compared after five frames.
    size_t before = Bodies("base/event/start/").size();
    h->OnBattleEventClicked(Row(h, 0)->get_gameObject());
    Step(5);
    EXPECT_EQ(Bodies("base/event/start/").size(), before);
}

TEST_F(EventLayerTest, TheEventListCountsTheAccountsTriesOnTheServerClock)
{
    // Turns the asynchronous list request into a call that returns its result. `done` is set on
    // failure too, so the wait ends either way and a failed request comes back as null for the
    // caller's ASSERT_TRUE.
    auto list = [&]() -> Ref<game::MEventMainData> {
        Ref<game::MEventMainData> got = nullptr;
        bool done = false;
        UlviBase::Service::Get<UlviBase::ServerService>()->GetEventData(
            0,
            objrt::NewDelegate<UlviAction>([&](game::VortexEventLayerHandler::Args a) {
                Ref<UlviBase::HttpResponse> r = a && a->Length() > 0 ? (*a)[0].As<UlviBase::HttpResponse>() : nullptr;
                if (r && r->IsSuccess() && r->GetDecodedResponse())
                    got = UlviBase::Json::Read<game::MEventMainData>(objrt::ToUtf8(r->GetDecodedResponse()));
                done = true;
            }),
            false);
        // EXPECT is used because the fatal ASSERT macros can't be used in a function that returns
        // a value.
        EXPECT_TRUE(StepUntil([&] { return done; }, 20000));
        return got;
    };
    Ref<game::MEventMainData> before = list();
    ASSERT_TRUE(before && before->event_list);
    ASSERT_EQ(before->event_list->get_Count(), 4);
    // Times are measured from the server's own clock in the same answer, so they can be compared
    // exactly, without the ten seconds that CountedFrom() allows.
    const int64_t now = before->server_time;
    Ref<game::MEventData> open = before->event_list->get_Item(0);
    EXPECT_EQ(open->get_ID(), 12u);
    EXPECT_EQ(open->ed - now, 5400);
    EXPECT_EQ(open->tc, 0);
    EXPECT_EQ(before->event_list->get_Item(1)->sd - now, 59);
    EXPECT_EQ(before->event_list->get_Item(2)->t, 1);
    // The last event in the list has already ended and is still sent.
    EXPECT_LT(before->event_list->get_Item(3)->ed, now);

    Energy(100);
    Ref<game::VortexEventLayerHandler> h = Open(SeedGold());
    ASSERT_TRUE(Alive(h));
    h->OnBattleEventClicked(Row(h, 0)->get_gameObject());
    ASSERT_TRUE(StepUntil([&] { return Bodies("base/event/start/").size() == 1 && !Popups()->get_IsBlocking(); }, 20000));
    Ref<game::MEventMainData> after = list();
    ASSERT_TRUE(after && after->event_list);
    // The started event's count goes from 0 to 1 while its neighbour stays at 0, so tries are
    // counted per event.
    EXPECT_EQ(after->event_list->get_Item(0)->tc, 1);
    EXPECT_EQ(after->event_list->get_Item(1)->tc, 0);
}

TEST_F(EventLayerTest, DownloadFailuresOfferRetriesUpToTheLimit)
{
    Ref<game::VortexEventLayerHandler> h = Open(SeedGold());
    ASSERT_TRUE(Alive(h));
    // The popup is searched for anew on each call, because each failure may open another one.
    auto shown = [&]() -> Ref<game::GeneralInfoPopupHandler> {
        Ref<VE::GameObject> popup = VE::GameObject::Find(S("General_InfoPopup(Clone)"));
        return Alive(popup) ? popup->GetComponentInChildren<game::GeneralInfoPopupHandler>() : nullptr;
    };
    int retries = 0;
    // All 101 failures must offer a retry. The one after them, the 102nd, gets the final message
    // instead.
    for (int failure = 1; failure <= 101; ++failure)
    {
        h->AllDownloadComplete(1);
        Step();
        Ref<game::GeneralInfoPopupHandler> popup = shown();
        ASSERT_TRUE(Alive(popup)) << failure;
        ASSERT_EQ(TextOf(popup->m_labelMessage), "The game data could not be downloaded.") << failure;
        // Pressing OK is imitated by invoking the popup's action with an empty argument array.
        popup->m_okAction->Invoke(objrt::Array<Ref<System::Object>>::New(0));
        ++retries;
    }
    EXPECT_EQ(h->m_retryCount, 101);
    h->AllDownloadComplete(1);
    Step();
    EXPECT_EQ(TextOf(shown()->m_labelMessage), "Too many downloads failed. Please try again later.");
    EXPECT_EQ(retries, 101);
    // Zero failures mean success: the count starts over from 0, and the flow goes on to the
    // confirmation scene.
    h->AllDownloadComplete(0);
    EXPECT_EQ(h->m_retryCount, 0);
    EXPECT_TRUE(Popups()->m_layerMap->ContainsKey(S("BattleConfirmScene")));
}

// ---- the difficulty popup ----

class DifficultyPopupTest : public EventLayerTest
{
protected:
    // Both locks are switched off before Init(), so a lock that is on afterwards was put there by
    // Init() from the player's level. The level must therefore be set before this is called.
    Ref<game::VortexDifficultyPopup> Popup(const Ref<game::MEventData>& e)
    {
        Ref<VE::GameObject> root = Make("Difficulty");
        Ref<game::VortexDifficultyPopup> p = root->AddComponent<game::VortexDifficultyPopup>();
        p->m_numTriesLabel = Label(root, "Tries");
        p->m_imgNormal = Make("MediumImage", root)->AddComponent<game::UISprite>();
        p->m_lockNormal = Make("MediumLock", root);
        p->m_lockNormal->SetActive(false);
        p->m_imgHard = Make("HardImage", root)->AddComponent<game::UISprite>();
        p->m_lockHard = Make("HardLock", root);
        p->m_lockHard->SetActive(false);
        p->Init(e);
        return p;
    }
    // The popup tells the difficulty from the name of the clicked object, so a bare object with
    // the right name is enough of a button.
    Ref<VE::GameObject> ButtonNamed(const char* name) { return Make(name); }
};

TEST_F(DifficultyPopupTest, TriesLabelLocksAndRefusals)
{
    Ref<game::MEventData> e = SeedGold();
    // With a limit of 3 and one try used, the label must show the tries left and not those used: 3
    // - 1 = 2, so "2/3".
    e->tl = 3;
    e->tc = 1;
    Player()->set_level(9);
    Ref<game::VortexDifficultyPopup> p = Popup(e);
    EXPECT_EQ(TextOf(p->m_numTriesLabel), "Tries left 2/3");
    EXPECT_FALSE(p->m_lockNormal->get_activeSelf() == false);
    EXPECT_TRUE(p->m_lockHard->get_activeSelf());
    EXPECT_EQ(p->m_imgNormal->get_color().r, 0.5f);

    // Level 9 against 5, 10, 20: Medium and Hard show the feature lock, nothing sent.
    for (const char* name : {"Medium", "Hard"})
    {
        p->OnDifficultyClicked(ButtonNamed(name));
        Step();
        EXPECT_TRUE(TopIsInfo()) << name;
        // The popup is closed before the next button is tried; otherwise TopIsInfo() would be
        // satisfied by the one left from the previous click.
        Popups()->CloseTopestPopup(true);
        Step();
    }
    EXPECT_TRUE(Bodies("base/event/start/").empty());

    // Three of three: every button refused.
    e->tc = 3;
    // Level 9 is enough for Easy, so only the used-up tries can be what stops this click.
    p->OnDifficultyClicked(ButtonNamed("Easy"));
    Step();
    EXPECT_TRUE(Bodies("base/event/start/").empty());
    EXPECT_TRUE(p->TriesUsedUp());

    // No limit: the label hidden and a start goes out.
    e->tl = 0;
    // A limit of 0 means unlimited. It must not be read as "0 of 0 used", which would refuse the
    // start.
    e->tc = 0;
    Ref<game::VortexDifficultyPopup> unlimited = Popup(e);
    EXPECT_FALSE(unlimited->m_numTriesLabel->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(unlimited->TriesUsedUp());
    unlimited->OnDifficultyClicked(ButtonNamed("Easy"));
    ASSERT_TRUE(StepUntil([&] { return Bodies("base/event/start/").size() == 1 && !Popups()->get_IsBlocking(); }));
    // The closing brace in the pattern makes sure the id ends there and is the last parameter.
    EXPECT_NE(Bodies("base/event/start/")[0].find(R"("location_id":40001})"), std::string::npos);
}

TEST_F(DifficultyPopupTest, HardStartsTheThirdLocationAndKeepsTheDifficulty)
{
    Ref<game::MEventData> e = SeedGold();
    e->tl = 3;
    e->tc = 0;
    // Level 30 is above the 20 that Hard asks for, so the click leads to a request.
    Player()->set_level(30);
    Ref<game::VortexDifficultyPopup> p = Popup(e);
    p->OnDifficultyClicked(ButtonNamed("Hard"));
    // The stored difficulty is what the test waits for; the request, the battle and the rest are
    // read after it has appeared.
    ASSERT_TRUE(StepUntil(
        [&] { return static_cast<bool>(Player()->GetOtherData(S(game::GameConstant::KEY_MEVENT_DIFFICULTY))); }, 20000));
    std::vector<std::string> sent = Bodies("base/event/start/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(R"("location_id":40003})"), std::string::npos) << sent[0];
    EXPECT_EQ(objrt::Unbox<game::DIFFICULTY>(Player()->GetOtherData(S(game::GameConstant::KEY_MEVENT_DIFFICULTY))),
              game::DIFFICULTY::HARD);
    EXPECT_EQ(p->missionID, 40003);
    EXPECT_TRUE(Player()->get_isCurrentDungeonVortex());
    ASSERT_TRUE(Player()->battleData);
    // This is the same object as in the event's list, not merely an equal one. Easy, Medium and
    // Hard stand for the list's items 0, 1 and 2, so Hard gives item 2.
    EXPECT_EQ(Player()->battleData->get_eventLocationData(), e->li->get_Item(2));
}

// The start answer is written as an ordinary information line, not kept off the console.
class DifficultyStartLineTest : public DifficultyPopupTest
{
};

TEST_F(DifficultyStartLineTest, TheStartAnswerIsAnInformationLine)
{
    // The capture covers the whole test, from before the popup is made to after the answer has
    // arrived.
    vanta::test::LogCapture log;
    Ref<game::MEventData> e = SeedGold();
    e->tl = 3;
    e->tc = 0;
    Player()->set_level(30);
    Ref<game::VortexDifficultyPopup> p = Popup(e);
    p->OnDifficultyClicked(ButtonNamed("Easy"));
    ASSERT_TRUE(StepUntil(
        [&] { return static_cast<bool>(Player()->GetOtherData(S(game::GameConstant::KEY_MEVENT_DIFFICULTY))); }, 20000));
    EXPECT_EQ(log.ConsoleLevelOf("Server response for start event is "), kConsoleLog);
}

TEST_F(DifficultyPopupTest, LocationRowsLockByLevelAndTries)
{
    Ref<game::MEventData> e = SeedGold();
    e->pcl = 0;
    e->ple = objrt::New<UlviBase::Dict>();
    // All three locations are marked as cleared, which leaves the level as the difference between
    // rows 0 and 1. The keys are the location ids as text.
    Ref<UlviBase::Dict> cleared = objrt::New<UlviBase::Dict>();
    for (const char* id : {"40001", "40002", "40003"})
        cleared->set_Item(S(id), objrt::Box(1));
    e->ple->set_Item(S("li"), cleared);
    e->get_LocationIds();
    // The first location asks for level 15 against the player's 12, so row 0 locks. The others
    // keep level 1 and stay open.
    e->li->get_Item(0)->ml = 15;
    Player()->set_level(12);
    Ref<VE::GameObject> root = Make("Rows");
    root->SetActive(false);
    Ref<game::VortexDifficultyListHandler> list = root->AddComponent<game::VortexDifficultyListHandler>();
    list->m_displayItemCnt = 3;
    list->m_itemHeight = 50;
    Ref<VE::GameObject> templ = Make("Row", root);
    Ref<game::VortexDifficultyItem> row = templ->AddComponent<game::VortexDifficultyItem>();
    row->m_vortexDifficultyListHandler = list;
    row->m_vortexDifficultyPopup = Popup(e);
    row->m_labelTitle = Label(templ, "Title");
    row->m_spriteIcon = Make("Icon", templ)->AddComponent<game::UISprite>();
    row->m_spriteBackground = Make("Back", templ)->AddComponent<game::UISprite>();
    row->m_lockIcon = Make("Lock", templ);
    templ->AddComponent<VE::BoxCollider>();
    templ->SetActive(false);
    list->m_listItemTemplate = templ;
    root->SetActive(true);
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = e->li;
    list->SetData(data);
    list->InitList(3, game::ListType::Vertical, false);
    ASSERT_EQ(list->m_createdItemCnt, 3);
    auto rowAt = [&](int i) { return list->get_createdItems()->get_Item(i)->GetComponent<game::VortexDifficultyItem>(); };
    EXPECT_TRUE(rowAt(0)->m_lockIcon->get_activeSelf());
    // A locked row swaps both its icon and its background for the grey versions; the number in the
    // icon's name is the row's position counted from 1.
    EXPECT_EQ(objrt::ToUtf8(rowAt(0)->m_spriteIcon->get_spriteName()), "icon_difficulty_1_gray");
    EXPECT_EQ(objrt::ToUtf8(rowAt(0)->m_spriteBackground->get_spriteName()), "common_container_9Parts_gray");
    EXPECT_FALSE(rowAt(1)->m_lockIcon->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8(rowAt(1)->m_spriteIcon->get_spriteName()), "icon_difficulty_2");
    // A limited event whose tries are used up locks every row.
    e->tl = 2;
    e->tc = 2;
    // The rows are already filled when the tries change, so they are refreshed explicitly. Row 1,
    // open a moment ago, must now lock.
    list->RefreshAllItem();
    EXPECT_TRUE(rowAt(1)->m_lockIcon->get_activeSelf());
    // The lock is more than a picture: the collider goes off too, so the row can't be clicked.
    EXPECT_FALSE(rowAt(1)->get_gameObject()->GetComponent<VE::Collider>()->get_enabled());
}

// ---- the wave path ----

class WavePathTest : public EventMenusTest
{
protected:
    void SetUp() override
    {
        EventMenusTest::SetUp();
        // The marker's move adds a HashTween component, which needs a script for its class. It is
        // created only if none exists yet, as another test may have made it.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
    }
    // Builds the handler with one node as the template for the path and a marker beside it under
    // the same root, so the positions of nodes and marker can be compared directly.
    Ref<game::WavePathIndicatorHandler> Path()
    {
        Ref<VE::GameObject> root = Make("WavePath");
        Ref<game::WavePathIndicatorHandler> h = root->AddComponent<game::WavePathIndicatorHandler>();
        Ref<VE::GameObject> node = Make("Node", root);
        Ref<game::WavePathItem> item = node->AddComponent<game::WavePathItem>();
        item->m_sprite = node->AddComponent<game::UISprite>();
        h->m_wavePathObj = node;
        h->m_waveIndicator = Make("Marker", root);
        return h;
    }
    static std::string Look(const Ref<VE::GameObject>& node)
    {
        return objrt::ToUtf8(node->GetComponent<game::WavePathItem>()->get_sprite()->get_spriteName());
    }
    // Writes the path as one letter per node, dots for steps, E for an enemy and B for the boss,
    // so a whole row can be compared at once. An unexpected sprite shows up as '?'.
    static std::string Looks(const Ref<game::WavePathIndicatorHandler>& h)
    {
        std::string out;
        for (Ref<VE::GameObject> n : *h->m_wavePathObjList)
        {
            std::string l = Look(n);
            out += l == "path" ? '.' : l == "icon_enemy" ? 'E' : l == "icon_boss" ? 'B' : '?';
        }
        return out;
    }
};

TEST_F(WavePathTest, RowsForWaveCounts)
{
    // Three waves have three steps between enemies and four before the boss; five or seven waves
    // have two and three. So with five waves the enemies are at nodes 0, 3, 6 and 9 and the boss
    // at 13, and wave index 2 puts the marker at node 6. The marker is raised by 50 over an enemy
    // and by 65 over the boss. Seven waves are drawn at 0.7 scale, and a single wave has one step
    // before its boss.
    struct Case
    {
        int cur, total;
        const char* looks;
        int markerNode;
        float lift;
        float scale;
    } cases[] = {
        {0, 3, "E...E....B", 0, 50, 1.0f},
        {2, 5, "E..E..E..E...B", 6, 50, 1.0f},
        {0, 7, "E..E..E..E..E..E...B", 0, 50, 0.7f},
        {0, 1, ".B", 1, 65, 1.0f},
        {2, 3, "E...E....B", 9, 65, 1.0f},
    };
    for (const Case& c : cases)
    {
        Ref<game::WavePathIndicatorHandler> h = Path();
        h->CreateWavePath(c.cur, c.total);
        EXPECT_EQ(Looks(h), c.looks) << c.total;
        // This one is fatal, because the lines below index into the list.
        ASSERT_EQ(h->m_wavePathObjList->get_Count(), static_cast<int>(std::string(c.looks).size()));
        EXPECT_EQ(objrt::ToUtf8(h->m_wavePathObjList->get_Item(1)->get_name()), "path_1");
        // The template is hidden once the path has been made from it.
        EXPECT_FALSE(h->m_wavePathObj->get_activeSelf());
        Ref<VE::Transform> node = h->m_wavePathObjList->get_Item(c.markerNode)->get_transform();
        VE::Vector3 marker = h->m_waveIndicator->get_transform()->get_localPosition();
        EXPECT_NEAR(marker.x, node->get_localPosition().x, 1e-3) << c.total;
        EXPECT_NEAR(marker.y, node->get_localPosition().y + c.lift, 1e-3) << c.total;
        EXPECT_FLOAT_EQ(node->get_localScale().x, c.scale);
    }
}

TEST_F(WavePathTest, MarkerTravelsToTheNextWaveAndRemovalRestoresTheTemplate)
{
    Ref<game::WavePathIndicatorHandler> h = Path();
    // Removing a path before one has been created must be harmless and leave the template visible.
    h->RemoveWavePath();
    EXPECT_TRUE(h->m_wavePathObj->get_activeSelf());
    // The marker starts at wave index 2, node 6 of five waves' path; the next wave is the enemy at
    // node 9.
    h->CreateWavePath(2, 5);
    h->MoveIndicatorToNextWave();
    Ref<game::HashTween> tween = h->m_waveIndicator->GetComponent<game::HashTween>();
    ASSERT_TRUE(Alive(tween));
    EXPECT_FLOAT_EQ(tween->time, 1.0f);
    // Ninety frames give the one-second tween time to finish.
    Step(90);
    // The end point is taken in world space, 50 above the node, because the next wave is an
    // ordinary enemy and not the boss.
    VE::Vector3 end = h->m_wavePathObjList->get_Item(9)->get_transform()->TransformPoint(VE::Vector3(0, 50, 0));
    VE::Vector3 at = h->m_waveIndicator->get_transform()->get_position();
    EXPECT_NEAR(at.x, end.x, 1e-2);
    EXPECT_NEAR(at.y, end.y, 1e-2);
    h->RemoveWavePath();
    EXPECT_EQ(h->m_wavePathObjList->get_Count(), 0);
    EXPECT_TRUE(h->m_wavePathObj->get_activeSelf());
    // The nodes have to be gone from the tree as well as from the list; a path left behind would
    // lie under the next one.
    EXPECT_FALSE(Alive(h->get_transform()->Find(S("path_0"))));
}

// ---- the alpha link ----

TEST_F(EventMenusTest, SpriteFollowsTheScrollBarAlpha)
{
    Ref<VE::GameObject> root = Make("Link");
    Ref<game::UIAlphaScrollBarLink> link = root->AddComponent<game::UIAlphaScrollBarLink>();
    Ref<VE::GameObject> bar = Make("Bar", root);
    link->scrollBar = bar->AddComponent<game::UIScrollBar>();
    link->scrollBar->set_foreground(Make("Fore", bar)->AddComponent<game::UISprite>());
    link->sprite = Make("Deco", root)->AddComponent<game::UISprite>();
    // Full, half and zero are tried in turn on the same link, so the sprite must follow each
    // change and not just copy the first value.
    for (float alpha : {1.0f, 0.5f, 0.0f})
    {
        link->scrollBar->set_alpha(alpha);
        // The link copies the alpha in its frame update, so a frame must pass before the sprite is
        // read.
        Step();
        EXPECT_FLOAT_EQ(link->sprite->get_alpha(), alpha);
    }
}
}
