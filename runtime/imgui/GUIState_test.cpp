/*
 * Tests the immediate-mode GUI state, its input event queue and the dispatcher that runs
 * behaviours for an event. The fixtures build on one another: the base one makes the dispatcher
 * afresh and resets the shared record, and the dispatcher one adds fake behaviours, which the
 * dispatcher reaches through two callbacks and which write down what they saw in global lists. A
 * test sets an event type, runs a pass or a dispatch, then compares ids, call order or queue
 * contents. Expected ids are literal numbers, so they hold only after that reset and while
 * controls are asked for in the written order.
 */
#include "runtime/imgui/GUIState.h"

#include "runtime/imgui/GUIDispatcher.h"

#include "runtime/core/files/FixedBlockPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A fresh state per test. The shared record (id counter, hot control) lasts for the run,
// so each test starts it afresh.
class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cleanup drops whatever an earlier test left behind. The record is reached through
        // the state, so its reset comes after the set-up call.
        CleanupGUIDispatcher();
        InitGUIDispatcher();
        *State().global = GUIGlobalState();
    }
    void TearDown() override { CleanupGUIDispatcher(); }

    IMGUIState& State() { return GetIMGUIState(); }
    // Writes into the state's own current event, which the id calls look at while a list is open:
    // with Used they hand out -1, and only some types record keyboard data.
    void SetType(int type) { State().CurrentEvent().type = type; }
};

TEST_F(GUIStateTest, IdsOutsideOnGUIComeFromTheSharedCounterFromOne)
{
    // No list is open here, so the hint plays no part: hint 0 asked for twice gives two different
    // ids.
    EXPECT_EQ(State().GetControlID(0, kFocusPassive), 1);
    EXPECT_EQ(State().GetControlID(0, kFocusPassive), 2);
    EXPECT_EQ(State().GetControlIDWithRect(0, kFocusKeyboard, Rectf(0, 0, 1, 1)), 3);
}

// The shared record outlives the state: a state made again links the same one, so the
// counter goes on and the hot control stays.
class GUIGlobalStateTest : public GUIStateTest
{
};

TEST_F(GUIGlobalStateTest, OutlivesTheStateAndIsSharedByTheNextOne)
{
    EXPECT_EQ(State().GetControlID(0, kFocusPassive), 1);
    EXPECT_EQ(State().GetControlID(0, kFocusPassive), 2);
    // Taken before the state is destroyed. The address and the values written through it are
    // compared with what the next state links, which tells a kept record from a new one with equal
    // contents.
    GUIGlobalState* const shared = State().global;
    shared->hotControl = 2;
    shared->allowHover = false;
    DestroyIMGUIState();
    EXPECT_EQ(GetIMGUIStatePtr(), nullptr);
    CreateIMGUIState();
    EXPECT_EQ(State().global, shared);
    EXPECT_EQ(State().global->hotControl, 2);
    EXPECT_FALSE(State().global->allowHover);
    // Two ids were handed out before the state was destroyed, so a counter that went on gives 3,
    // while one that started again would give 1.
    EXPECT_EQ(State().GetControlID(0, kFocusPassive), 3);
}

TEST_F(GUIStateTest, IdListsKeepIdsForTheSameHintsAndSkipAhead)
{
    GUIIDList list;
    // Runs one OnGUI pass and returns the ids it got. The list is captured by reference, so the
    // entries made in one pass are there to be matched in the next one.
    auto pass = [&](std::vector<int> hints)
    {
        std::vector<int> ids;
        State().BeginOnGUI(list);
        for (int hint : hints)
            ids.push_back(State().GetControlID(hint, kFocusPassive));
        State().EndOnGUI();
        return ids;
    };
    SetType(InputEvent::kLayout);
    // The list is empty at first, so all three hints are new and take 1, 2 and 3 from the counter.
    // The Repaint pass below finds them again and takes none.
    EXPECT_EQ(pass({1, 2, 3}), (std::vector<int>{1, 2, 3}));
    SetType(InputEvent::kRepaint);
    EXPECT_EQ(pass({1, 2, 3}), (std::vector<int>{1, 2, 3}));
    // A new hint in the middle: appended, and everything after it is new for this pass.
    EXPECT_EQ(pass({1, 7, 2, 3}), (std::vector<int>{1, 4, 5, 6}));
    // Stable again from the next pass on.
    EXPECT_EQ(pass({1, 7, 2, 3}), (std::vector<int>{1, 4, 5, 6}));
    // A missing hint: the scan skips ahead; the skipped entries keep their ids.
    EXPECT_EQ(pass({1, 3}), (std::vector<int>{1, 3}));
    // By now the list holds the hints 1, 2, 3, 7, 2, 3 with the ids 1 to 6. The scan takes the
    // first match from its current place on, so hint 2 gives 2 and not 5.
    EXPECT_EQ(pass({1, 2, 3}), (std::vector<int>{1, 2, 3}));
    // Nothing is handed out for a used event.
    SetType(InputEvent::kUsed);
    EXPECT_EQ(pass({1, 2}), (std::vector<int>{-1, -1}));
    // The event is still Used, yet an id is handed out because no list is open. It is 7, so the
    // pass for the used event took nothing from the counter, which stood at 6.
    EXPECT_EQ(State().GetControlID(0, kFocusPassive), 7);
}

TEST_F(GUIStateTest, TabBookkeepingOnlyForEnabledKeyboardControlsOnKeyDown)
{
    GUIIDList list;
    SetType(InputEvent::kLayout);
    State().BeginOnGUI(list);
    // The ids are 1 to 4 in this order. The passive control sits between two keyboard ones, so
    // that the key pass below has something to step over.
    const int a = State().GetControlID(1, kFocusKeyboard);
    const int passive = State().GetControlID(2, kFocusPassive);
    const int b = State().GetControlID(3, kFocusKeyboard);
    const int c = State().GetControlID(4, 5); // any value above Passive is keyboard-focusable
    State().EndOnGUI();
    // -1 stands for none. The Layout pass met three keyboard controls and still recorded nothing.
    EXPECT_EQ(list.firstKeyControl, -1);

    // Set before the pass, because previous and next are found in relation to the focused control
    // while the ids are handed out.
    State().keyboardControl = b;
    SetType(InputEvent::kKeyDown);
    State().BeginOnGUI(list);
    EXPECT_EQ(State().GetControlID(1, kFocusKeyboard), a);
    EXPECT_EQ(State().GetControlID(2, kFocusPassive), passive);
    EXPECT_EQ(State().GetControlID(3, kFocusKeyboard), b);
    EXPECT_EQ(State().GetControlID(4, 5), c);
    State().EndOnGUI();
    EXPECT_EQ(list.firstKeyControl, a);
    // With b focused, the neighbour before it is a and not the passive control that lies between
    // them. On the other side c is both the next and the last one.
    EXPECT_EQ(list.previousKeyControl, a);
    EXPECT_EQ(list.nextKeyControl, c);
    EXPECT_EQ(list.lastKeyControl, c);
    EXPECT_TRUE(list.hasKeyboardControl);

    // A keyboard control's rectangle is kept from events other than Layout and Used.
    SetType(InputEvent::kKeyDown);
    State().BeginOnGUI(list);
    State().GetControlIDWithRect(1, kFocusKeyboard, Rectf(1, 2, 3, 4));
    State().EndOnGUI();
    EXPECT_EQ(list.entries[0].rect, Rectf(1, 2, 3, 4));
    SetType(InputEvent::kLayout);
    State().BeginOnGUI(list);
    State().GetControlIDWithRect(1, kFocusKeyboard, Rectf(5, 5, 5, 5));
    State().EndOnGUI();
    // The Layout pass asked with the rectangle 5, 5, 5, 5, but the entry still has the one from
    // the key event.
    EXPECT_EQ(list.entries[0].rect, Rectf(1, 2, 3, 4));

    SetType(InputEvent::kKeyDown);
    State().BeginOnGUI(list);
    State().enabled = 0;
    // This is the same control that was recorded as a above, now asked for while the state is
    // disabled. The result goes back to -1, so a value from an earlier key pass does not linger.
    State().GetControlID(1, kFocusKeyboard);
    State().EndOnGUI();
    EXPECT_EQ(list.firstKeyControl, -1);
}

// The function works on the recorded key controls of each list alone, so the cases fill in those
// fields by hand and need no GUI state or pass.
TEST(FindNextKeyboardControl, ForwardAndBackwardWithWrapAround)
{
    // Entries stay empty here. A -1 means that the list has no such control, and focused marks the
    // one list that holds the keyboard control.
    auto make = [](int first, int last, int previous, int next, bool focused)
    {
        GUIIDList list;
        list.firstKeyControl = first;
        list.lastKeyControl = last;
        list.previousKeyControl = previous;
        list.nextKeyControl = next;
        list.hasKeyboardControl = focused;
        return list;
    };
    struct Case
    {
        const char* what;
        std::vector<GUIIDList> lists;
        bool forward;
        int expected;
    };
    // Lists are given front to back. In the second case the first list has the focus on its last
    // control, 3, and no next one, so forward gives 4, the first of the following list. The third
    // has the focus at the end of the last list and wraps to 1. A result of 0 means that no list
    // has a keyboard control.
    const std::vector<Case> cases = {
        {"next in the same list", {make(1, 3, 1, 3, true), make(4, 5, -1, -1, false)}, true, 3},
        {"last of one list to the first of the next", {make(1, 3, 2, -1, true), make(4, 5, -1, -1, false)}, true, 4},
        {"wraps to the first list", {make(1, 3, -1, -1, false), make(4, 5, 4, -1, true)}, true, 1},
        {"skips lists without keyboard controls",
         {make(1, 3, 2, -1, true), make(-1, -1, -1, -1, false), make(6, 7, -1, -1, false)},
         true,
         6},
        {"no focus: the first of the front-most", {make(-1, -1, -1, -1, false), make(4, 5, -1, -1, false)}, true, 4},
        {"none anywhere", {make(-1, -1, -1, -1, false)}, true, 0},
        {"previous in the same list", {make(1, 3, 2, -1, true)}, false, 2},
        {"first of the first list back to the last of the last",
         {make(1, 3, -1, 2, true), make(4, 5, -1, -1, false)},
         false,
         5},
        {"back from the second list to the first", {make(1, 3, -1, -1, false), make(4, 5, -1, 5, true)}, false, 3},
        {"no focus backwards: the last of the last list",
         {make(1, 3, -1, -1, false), make(4, 5, -1, -1, false)},
         false,
         5},
        {"none anywhere backwards", {make(-1, -1, -1, -1, false)}, false, 0},
    };
    for (const Case& c : cases)
    {
        // The cases are const while the function takes pointers to non-const lists, so each case
        // runs on a copy. The pointers lead into that vector, which must not grow once they are
        // taken.
        std::vector<GUIIDList> lists = c.lists;
        std::vector<GUIIDList*> pointers;
        for (GUIIDList& list : lists)
            pointers.push_back(&list);
        EXPECT_EQ(FindNextKeyboardControl(pointers, c.forward), c.expected) << c.what;
    }
}

TEST_F(GUIStateTest, TheEventTypeAsScriptsAndControlsSeeIt)
{
    InputEvent event;
    // Enabled, the mouse inside the top clip: every type as it is.
    State().clip.BeginOnGUI(event);
    for (int type : {InputEvent::kMouseDown, InputEvent::kRepaint, InputEvent::kKeyDown})
    {
        event.type = type;
        EXPECT_EQ(State().GetEventType(event), type);
    }
    // Disabled: only Repaint, Layout and Used come through.
    State().enabled = 0;
    // The clip is the same as in the loop above, so the Ignore comes from the disabled state
    // alone.
    for (int type : {InputEvent::kMouseDown, InputEvent::kKeyDown, InputEvent::kScrollWheel})
    {
        event.type = type;
        EXPECT_EQ(State().GetEventType(event), InputEvent::kIgnore) << type;
    }
    for (int type : {InputEvent::kRepaint, InputEvent::kLayout, InputEvent::kUsed})
    {
        event.type = type;
        EXPECT_EQ(State().GetEventType(event), type);
    }
    State().enabled = 1;

    // The mouse outside the clip: clicks read Ignore; with a hot control, a drag reaches
    // only the hot control and a key the hot and the keyboard control.
    event.mousePositionX = 500.0f;
    event.type = InputEvent::kMouseDrag;
    // The clip is begun again because the mouse has moved. At x 500 it lies outside the 10 by 10
    // clip pushed next, while the event's own type is left for the state to filter.
    State().clip.BeginOnGUI(event);
    State().clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    event.type = InputEvent::kMouseDown;
    EXPECT_EQ(State().GetEventType(event), InputEvent::kIgnore);
    State().global->hotControl = 5;
    State().keyboardControl = 6;
    event.type = InputEvent::kMouseDrag;
    EXPECT_EQ(State().GetEventTypeForControl(event, 5), InputEvent::kMouseDrag);
    // Control 6 has the keyboard focus, but that does not help it with a drag; only the key event
    // below reaches it.
    EXPECT_EQ(State().GetEventTypeForControl(event, 6), InputEvent::kIgnore);
    event.type = InputEvent::kKeyDown;
    EXPECT_EQ(State().GetEventTypeForControl(event, 5), InputEvent::kKeyDown);
    EXPECT_EQ(State().GetEventTypeForControl(event, 6), InputEvent::kKeyDown);
    EXPECT_EQ(State().GetEventTypeForControl(event, 7), InputEvent::kIgnore);
    event.type = InputEvent::kRepaint;
    // Control 7 is neither hot nor focused, and the mouse is outside. Repaint still comes through,
    // or controls would vanish whenever the mouse left the clip.
    EXPECT_EQ(State().GetEventTypeForControl(event, 7), InputEvent::kRepaint);
}

TEST(InputEventQueueOps, IndexAccessRemovalAndCopies)
{
    InputEventQueue queue;
    InputEvent ignored;
    // An event as it is default-made is not kept by the queue, so the count stays at 0.
    queue.Post(ignored);
    EXPECT_EQ(queue.GetCount(), 0);
    InputEvent marker;
    marker.type = InputEvent::kKeyUp;
    marker.keyCode = 77;
    EXPECT_FALSE(queue.Take(marker));
    EXPECT_EQ(marker.keyCode, 77); // untouched

    for (int type : {InputEvent::kMouseDown, InputEvent::kExecuteCommand, InputEvent::kMouseUp})
    {
        InputEvent event;
        event.type = type;
        event.commandName = type == InputEvent::kExecuteCommand ? "Copy" : "";
        queue.Post(event);
    }
    EXPECT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.GetEvent(1).commandName, "Copy");
    queue.RemoveEvent(0);
    // The queue holds two events at this point, so index 5 is out of range. The count of 2 below
    // shows that such a call removes nothing.
    queue.RemoveEvent(5);
    ASSERT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.GetEvent(0).type, InputEvent::kExecuteCommand);
    // Changes one character inside the copied command name, which would show up in the queue if
    // the two events shared their text.
    InputEvent copy = queue.GetEvent(0);
    copy.commandName[0] = 'X';
    EXPECT_EQ(queue.GetEvent(0).commandName, "Copy");
    // Take hands out the oldest event and removes it, so the mouse-up moves from index 1 to 0.
    ASSERT_TRUE(queue.Take(marker));
    EXPECT_EQ(marker.type, InputEvent::kExecuteCommand);
    EXPECT_EQ(queue.GetEvent(0).type, InputEvent::kMouseUp);
}

// Behaviours of the dispatcher as plain records: what each does in OnGUI, what it
// saw, and its control ids.
struct FakeBehaviour
{
    std::string name;
    int depth = 1;
    bool useMouseDown = false;
    int keyboardControls = 0;
    // The list belongs to the behaviour and lives as long as it does, which keeps its control ids
    // the same from one event to the next.
    GUIIDList ids;
    // The dispatcher is given this node by reference, so the record must stay where it is; Add
    // therefore makes it on the heap.
    GUIBehaviourNode node;
};
// Globals, because the callbacks are plain function pointers that get an instance id and no
// pointer to the fixture.
std::vector<FakeBehaviour*> g_Behaviours;
std::vector<std::string> g_Seen;
std::vector<int> g_UseLayouts;

// Looks an owner up by linear search; an unknown id gives null.
FakeBehaviour* Find(InstanceID id)
{
    for (FakeBehaviour* b : g_Behaviours)
        if (b->node.owner == id)
            return b;
    return nullptr;
}

// Stands in for a behaviour's OnGUI: opens the clip and the id list, does what the record asks
// for, closes both in reverse order and returns whether the event ended up used.
bool FakeDoGUI(InstanceID id, int useLayout, int)
{
    g_UseLayouts.push_back(useLayout);
    FakeBehaviour* b = Find(id);
    IMGUIState& state = GetIMGUIState();
    InputEvent& event = state.CurrentEvent();
    state.clip.BeginOnGUI(event);
    state.BeginOnGUI(b->ids);
    // The depth is set from inside OnGUI, as a script would do it. The node does not carry it, so
    // the dispatcher can sort by it only after a Layout pass has run.
    state.depth = b->depth;
    // Written before the event may turn to Used, so the note has the type that came in.
    g_Seen.push_back(b->name + ":" + std::to_string(event.type));
    // The hints are the same at every event, so the list finds the same ids again instead of
    // making new ones.
    for (int i = 0; i < b->keyboardControls; ++i)
        state.GetControlID(100 + i, kFocusKeyboard);
    if (b->useMouseDown && event.type == InputEvent::kMouseDown)
        event.type = InputEvent::kUsed;
    state.EndOnGUI();
    state.clip.EndOnGUI(event);
    return event.type == InputEvent::kUsed;
}

GUIIDList* FakeIDList(InstanceID id)
{
    FakeBehaviour* b = Find(id);
    return b ? &b->ids : nullptr;
}

class GUIDispatcherTest : public GUIStateTest
{
protected:
    void SetUp() override
    {
        GUIStateTest::SetUp();
        GUIBehaviourCallbacks callbacks;
        callbacks.doGUI = &FakeDoGUI;
        callbacks.getIDList = &FakeIDList;
        SetGUIBehaviourCallbacks(&callbacks);
        GetInputEventQueue().Clear();
        g_Seen.clear();
        g_UseLayouts.clear();
    }
    void TearDown() override
    {
        // The global list owns the records made by Add. Emptying it also lets the owner ids start
        // again from 2 in the next test.
        for (FakeBehaviour* b : g_Behaviours)
            delete b;
        g_Behaviours.clear();
        SetGUIBehaviourCallbacks(nullptr);
        GetInputEventQueue().Clear();
        GUIStateTest::TearDown();
    }
    FakeBehaviour& Add(const std::string& name, int depth = 1)
    {
        auto* b = new FakeBehaviour();
        b->name = name;
        b->depth = depth;
        // Gives 2, 4, 6 and so on from the number of records, so an owner is never 0 and no two
        // records in the list share one. The record enters the list before its node is added, so
        // the callbacks can find it.
        b->node.owner = static_cast<InstanceID>(g_Behaviours.size() + 1) * 2;
        g_Behaviours.push_back(b);
        GetGUIDispatcher().AddBehaviour(b->node);
        return *b;
    }
    static InputEvent Event(int type, uint16_t character = 0, int modifiers = 0)
    {
        InputEvent event;
        event.type = type;
        event.character = character;
        event.modifiers = modifiers;
        return event;
    }
};

// With no behaviour there is nobody to decline the click, so the focus on 9 stays.
// AnUnusedMouseDownClearsKeyboardFocus has the same event with one behaviour, and there the focus
// is lost.
TEST_F(GUIDispatcherTest, WithoutBehavioursAnEventKeepsItsTypeAndFocusStays)
{
    GetGUIDispatcher().GetPersistentState().keyboardControl = 9;
    InputEvent event = Event(InputEvent::kMouseDown);
    GetGUIDispatcher().DispatchEvent(event, true);
    EXPECT_EQ(event.type, InputEvent::kMouseDown);
    EXPECT_FALSE(GetGUIDispatcher().IsMouseUsed());
    EXPECT_EQ(GetGUIDispatcher().GetPersistentState().keyboardControl, 9);
}

TEST_F(GUIDispatcherTest, LayoutFirstThenInputFrontToBackAndRepaintBackToFront)
{
    Add("A");
    Add("B");
    Add("C");
    InputEvent down = Event(InputEvent::kMouseDown);
    GetGUIDispatcher().DispatchEvent(down, true);
    // The number after the colon is the event type: 8 is Layout, 0 the mouse-down and 7 Repaint.
    // At equal depth the behaviours added first are in front, so painting ends with A on top.
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"A:8", "B:8", "C:8", "A:0", "B:0", "C:0"}));
    g_Seen.clear();
    GetGUIDispatcher().Repaint();
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"A:8", "B:8", "C:8", "C:7", "B:7", "A:7"}));

    // Depths 0 and -1: input reaches -1 first, painting goes 0 first.
    CleanupGUIDispatcher();
    InitGUIDispatcher();
    // The dispatcher that was given these nodes is gone by now, so the records can be freed.
    for (FakeBehaviour* b : g_Behaviours)
        delete b;
    g_Behaviours.clear();
    Add("zero", 0);
    Add("minus", -1);
    g_Seen.clear();
    down = Event(InputEvent::kMouseDown);
    GetGUIDispatcher().DispatchEvent(down, true);
    // Layout runs in the order of adding, whatever the depths are. Only the second half follows
    // them, the lower depth being nearer the front.
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"zero:8", "minus:8", "minus:0", "zero:0"}));
    g_Seen.clear();
    GetGUIDispatcher().Repaint();
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"zero:8", "minus:8", "zero:7", "minus:7"}));
}

// Each behaviour's OnGUI gets the use-layout value of its node's byte, read at every
// event; a node without one gets layout (1).
class GUIDispatcherLayoutTest : public GUIDispatcherTest
{
};

TEST_F(GUIDispatcherLayoutTest, EachBehaviourGetsItsOwnUseLayoutByte)
{
    Add("A");
    FakeBehaviour& b = Add("B");
    // The node keeps the address of this byte, not its value. That is why the plain assignment
    // further down changes what the next event passes on, with no call to the dispatcher.
    uint8_t useLayout = 0;
    b.node.useLayout = &useLayout;
    InputEvent down = Event(InputEvent::kMouseDown);
    GetGUIDispatcher().DispatchEvent(down, true);
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"A:8", "B:8", "A:0", "B:0"}));
    EXPECT_EQ(g_UseLayouts, (std::vector<int>{1, 0, 1, 0}));
    g_UseLayouts.clear();
    GetGUIDispatcher().Repaint();
    // Layout goes A, B and gives 1, 0. Painting goes back to front, so B's 0 comes before A's 1.
    EXPECT_EQ(g_UseLayouts, (std::vector<int>{1, 0, 0, 1}));

    useLayout = 1;
    g_UseLayouts.clear();
    GetGUIDispatcher().Repaint();
    EXPECT_EQ(g_UseLayouts, (std::vector<int>{1, 1, 1, 1}));
}

// The entries sorted for an event are nodes of the shared node pool, one a block; the
// next event's rebuild and the dispatcher's end give them back.
class GUIDispatcherEntryPoolTest : public GUIDispatcherTest
{
};

TEST_F(GUIDispatcherEntryPoolTest, TheSortedEntriesAreBlocksOfTheNodePool)
{
    FixedBlockPool& pool = GUIDispatcher::GetEntryNodePool();
    EXPECT_EQ(pool.GetBubbleSize(), 32768);
    // The pool is shared by the whole program, so the test compares against the count it found and
    // not against 0.
    const int before = pool.GetUsedBlockCount();
    Add("A");
    Add("B", 0);
    Add("C");
    InputEvent down = Event(InputEvent::kMouseDown);
    GetGUIDispatcher().DispatchEvent(down, true);
    EXPECT_EQ(GetGUIDispatcher().GetSortedEntryCount(), 3u);
    EXPECT_EQ(pool.GetUsedBlockCount(), before + 3);
    // Depth 0 first, the others in their order.
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"A:8", "B:8", "C:8", "B:0", "A:0", "C:0"}));
    GetGUIDispatcher().Repaint();
    // Still three and not six: the repaint's rebuild returned the blocks of the mouse-down before
    // it took its own.
    EXPECT_EQ(pool.GetUsedBlockCount(), before + 3);
    CleanupGUIDispatcher();
    EXPECT_EQ(pool.GetUsedBlockCount(), before);
    // Made again so that the teardown finds a dispatcher, as it does after the other tests.
    InitGUIDispatcher();
}

TEST_F(GUIDispatcherTest, AUsedEventStopsAndLeavesTheQueueWhileMouseMovesStay)
{
    Add("A").useMouseDown = true;
    Add("B");
    InputEventQueue& queue = GetInputEventQueue();
    queue.Post(Event(InputEvent::kMouseMove));
    queue.Post(Event(InputEvent::kMouseDown));
    queue.Post(Event(InputEvent::kMouseUp));
    GetGUIDispatcher().SendQueuedEvents();
    // The mouse-move causes no OnGUI call at all. A uses the mouse-down, so B gets its Layout but
    // never the 0, and the mouse-up then goes to both with a Layout pass of its own.
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"A:8", "B:8", "A:0", "A:8", "B:8", "A:1", "B:1"}));
    ASSERT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.GetEvent(0).type, InputEvent::kMouseMove);
    EXPECT_EQ(queue.GetEvent(1).type, InputEvent::kMouseUp);
    // The flag comes from the used mouse-down and outlasts the mouse-up after it, which nobody
    // used.
    EXPECT_TRUE(GetGUIDispatcher().IsMouseUsed());
    // The repaint is made from the newest queued event and clears the flag.
    EXPECT_EQ(GetGUIDispatcher().GetLastEvent().type, InputEvent::kMouseUp);
    GetGUIDispatcher().Repaint();
    EXPECT_FALSE(GetGUIDispatcher().IsMouseUsed());
}

TEST_F(GUIDispatcherTest, AnUnusedMouseDownClearsKeyboardFocus)
{
    Add("A");
    GetGUIDispatcher().GetPersistentState().keyboardControl = 3;
    InputEvent down = Event(InputEvent::kMouseDown);
    GetGUIDispatcher().DispatchEvent(down, true);
    EXPECT_EQ(GetGUIDispatcher().GetPersistentState().keyboardControl, 0);
    EXPECT_FALSE(GetGUIDispatcher().IsMouseUsed());
}

// Each behaviour has its own id list, so stepping through all four controls tests the move inside
// a list, the move between lists and both wraps.
TEST_F(GUIDispatcherTest, TabCyclesAcrossBehavioursInDepthOrder)
{
    Add("A").keyboardControls = 2;
    Add("B").keyboardControls = 2;
    auto tab = [&](int modifiers)
    {
        // Only the character is set, to 9, the tab character; the key code keeps its default, so
        // the dispatcher must go by the character.
        InputEvent key = Event(InputEvent::kKeyDown, 9, modifiers);
        GetGUIDispatcher().DispatchEvent(key, true);
        return GetGUIDispatcher().GetPersistentState().keyboardControl;
    };
    // Ids: A 1, 2; B 3, 4 (made in the first layout pass).
    EXPECT_EQ(tab(0), 1);
    EXPECT_EQ(tab(0), 2);
    // 2 is the last control of A, so this step crosses into B's list.
    EXPECT_EQ(tab(0), 3);
    EXPECT_EQ(tab(0), 4);
    // 4 is the last control of the last list, so forward wraps to 1, and the step back with Shift
    // below returns to 4.
    EXPECT_EQ(tab(0), 1);
    EXPECT_EQ(tab(InputEvent::kShift), 4);
    EXPECT_EQ(tab(InputEvent::kShift), 3);
}
} // namespace
