// GUI windows through the dispatcher: one behaviour declares windows on every event,
// the window functions record what they saw. Script objects are stood in by a handle
// table, so the windows' handles can be counted.
#include "runtime/imgui/GUIWindows.h"

#include "runtime/imgui/GUIDispatcher.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Handles of stand-in script objects: handle n names object n.
struct HandleTable
{
    std::map<ScriptingGCHandle, ScriptingObjectPtr> live;
    ScriptingGCHandle next = 1;
};
HandleTable& Handles()
{
    static HandleTable s_Table;
    return s_Table;
}

ScriptingObjectPtr Fake(uintptr_t n)
{
    return reinterpret_cast<ScriptingObjectPtr>(n);
}

struct Call
{
    int type;
    int id;
    bool allowHover;
};

class GUIWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupGUIDispatcher();
        InitGUIDispatcher();
        Handles() = HandleTable();
        ScriptingRuntimeHooks runtime{};
        runtime.gcHandleNew = [](ScriptingObjectPtr object, ScriptingGCHandleKind) {
            const ScriptingGCHandle handle = Handles().next++;
            Handles().live[handle] = object;
            return handle;
        };
        runtime.gcHandleFree = [](ScriptingGCHandle handle) { Handles().live.erase(handle); };
        runtime.gcHandleTarget = [](ScriptingGCHandle handle) {
            auto it = Handles().live.find(handle);
            return it == Handles().live.end() ? ScriptingObjectPtr(nullptr) : it->second;
        };
        SetScriptingRuntimeHooks(&runtime);
        s_Test = this;
        GUIWindowScriptHooks hooks;
        hooks.callWindowDelegate = [](ScriptingObjectPtr function, int32_t id, ScriptingObjectPtr, int32_t, float,
                                      float, ScriptingObjectPtr) {
            IMGUIState& state = GetIMGUIState();
            s_Test->calls.push_back({state.CurrentEvent().type, id, state.global->allowHover});
            if (function == Fake(2))
                DragWindow(state, Rectf(0, 0, 1000, 20));
        };
        SetGUIWindowScriptHooks(&hooks);
        GUIBehaviourCallbacks callbacks;
        callbacks.doGUI = [](InstanceID, int, int) {
            IMGUIState& state = GetIMGUIState();
            state.clip.BeginOnGUI(state.CurrentEvent());
            state.BeginOnGUI(s_Test->list);
            s_Test->declare(state);
            state.EndOnGUI();
            state.clip.EndOnGUI(state.CurrentEvent());
            return state.CurrentEvent().type == InputEvent::kUsed;
        };
        callbacks.getIDList = [](InstanceID) { return &s_Test->list; };
        SetGUIBehaviourCallbacks(&callbacks);
        node.owner = 1;
        GetGUIDispatcher().AddBehaviour(node);
    }
    void TearDown() override
    {
        node.Unlink();
        SetGUIBehaviourCallbacks(nullptr);
        CleanupGUIDispatcher();
        SetGUIWindowScriptHooks(nullptr);
        SetScriptingRuntimeHooks(nullptr);
        s_Test = nullptr;
    }

    // Sends one event through the dispatcher (a repaint back to front); returns the
    // calls the window functions saw.
    std::vector<Call> Send(int type, float x = -100, float y = -100)
    {
        calls.clear();
        InputEvent event;
        event.type = type;
        event.mousePositionX = x;
        event.mousePositionY = y;
        GetGUIDispatcher().DispatchEvent(event, type != InputEvent::kRepaint);
        lastType = event.type;
        return calls;
    }
    // Window ids in their stacking order, front first.
    std::vector<int> Order()
    {
        std::vector<int> ids;
        if (GUIWindowState* record = GetGUIDispatcher().GetPersistentState().windows)
            for (GUIWindow* window : record->windows)
                ids.push_back(window->id);
        return ids;
    }
    GUIWindowState& Record() { return *GetGUIDispatcher().GetPersistentState().windows; }
    // A declaration of a window with the function object 1 (2 drags by its title bar).
    Rectf Window(IMGUIState& state, int id, const Rectf& rect, bool modal = false, uintptr_t function = 1)
    {
        return DoWindow(state, id, rect, Fake(function), GUIContent(), nullptr, Fake(9), modal, modal);
    }

    static inline GUIWindowsTest* s_Test = nullptr;
    std::function<void(IMGUIState&)> declare = [](IMGUIState&) {};
    std::vector<Call> calls;
    GUIIDList list;
    GUIBehaviourNode node;
    int lastType = 0;
};

TEST_F(GUIWindowsTest, NewWindowsComeToTheFrontAndAMouseDownRaisesAndFocuses)
{
    bool withThird = false;
    declare = [&](IMGUIState& state) {
        Window(state, 10, Rectf(0, 0, 100, 100));
        Window(state, 20, Rectf(50, 50, 100, 100));
        if (withThird)
        {
            Window(state, 30, Rectf(300, 0, 10, 10));
            Window(state, 40, Rectf(300, 20, 10, 10));
        }
    };
    Send(InputEvent::kLayout);
    ASSERT_EQ(Order().size(), 2u);
    withThird = true;
    Send(InputEvent::kLayout);
    // Two windows declared for the first time both end in front of the older ones.
    std::vector<int> order = Order();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_TRUE((order[0] == 30 || order[0] == 40) && (order[1] == 30 || order[1] == 40));

    // A MouseDown on a window raises and focuses it; one outside clears the focus only.
    Send(InputEvent::kMouseDown, 120, 120);
    EXPECT_EQ(Order().front(), 20);
    EXPECT_EQ(Record().focusedWindowId, 20);
    const std::vector<int> before = Order();
    Send(InputEvent::kMouseDown, 500, 500);
    EXPECT_EQ(Record().focusedWindowId, -1);
    EXPECT_EQ(Order(), before);

    // A window that a layout pass does not declare is forgotten.
    withThird = false;
    Send(InputEvent::kLayout);
    EXPECT_EQ(Order().size(), 2u);
    EXPECT_EQ(GetWindowRect(GetIMGUIState(), 30), Rectf(0, 0, 0, 0));
}

TEST_F(GUIWindowsTest, OnlyTheFrontMostWindowUnderTheMouseGetsHoverAndTheModalWindowDrawsLast)
{
    bool modal = false;
    declare = [&](IMGUIState& state) {
        Window(state, 10, Rectf(0, 0, 100, 100));
        Window(state, 20, Rectf(50, 50, 100, 100));
        if (modal)
            Window(state, 99, Rectf(400, 400, 50, 50), true);
    };
    Send(InputEvent::kLayout);
    Send(InputEvent::kMouseDown, 10, 10); // 10 to the front
    std::vector<Call> repaint = Send(InputEvent::kRepaint, 60, 60);
    std::vector<Call> drawn;
    for (const Call& c : repaint)
        if (c.type == InputEvent::kRepaint)
            drawn.push_back(c);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].id, 20); // back to front
    EXPECT_FALSE(drawn[0].allowHover);
    EXPECT_EQ(drawn[1].id, 10);
    EXPECT_TRUE(drawn[1].allowHover);

    modal = true;
    Send(InputEvent::kLayout);
    repaint = Send(InputEvent::kRepaint, 60, 60);
    drawn.clear();
    for (const Call& c : repaint)
        if (c.type == InputEvent::kRepaint)
            drawn.push_back(c);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FALSE(drawn[0].allowHover);
    EXPECT_FALSE(drawn[1].allowHover);
    EXPECT_EQ(drawn[2].id, 99);
    EXPECT_TRUE(drawn[2].allowHover);
    // While it exists, every MouseDown goes to the modal window alone.
    const std::vector<Call> down = Send(InputEvent::kMouseDown, 10, 10);
    ASSERT_FALSE(down.empty());
    for (const Call& c : down)
        if (c.type == InputEvent::kMouseDown)
        {
            EXPECT_EQ(c.id, 99);
        }
    EXPECT_EQ(Record().focusedWindowId, 99);
}

TEST_F(GUIWindowsTest, ModalDeclarationsAndTheirErrors)
{
    IMGUIState& state = GetIMGUIState();
    vanta::test::LogCapture log;
    Window(state, 1, Rectf(0, 0, 10, 10), true);
    ASSERT_NE(state.windows, nullptr);
    EXPECT_EQ(state.windows->modalWindow->id, 1);
    // Its id through DoWindow keeps it modal.
    Window(state, 1, Rectf(0, 0, 20, 20), false);
    EXPECT_EQ(state.windows->modalWindow->id, 1);
    EXPECT_TRUE(state.windows->windows.empty());
    // A second modal id: refused, the client rectangle back.
    EXPECT_EQ(Window(state, 2, Rectf(5, 6, 7, 8), true), Rectf(5, 6, 7, 8));
    EXPECT_EQ(state.windows->FindWindow(2), nullptr);
    // A normal window asked to be modal while another is: it stays normal.
    Window(state, 3, Rectf(0, 0, 10, 10), false);
    Window(state, 3, Rectf(0, 0, 30, 30), true);
    EXPECT_EQ(state.windows->modalWindow->id, 1);
    EXPECT_EQ(GetWindowRect(state, 3), Rectf(0, 0, 30, 30));
    EXPECT_EQ(log.Texts(kLogError),
              (std::vector<std::string>{"You cannot show two modal windows at once",
                                        "Attempting to show modal windows at once; the newer windows will not be modal"}));
    // Outside a window function nothing can be dragged.
    DragWindow(state, Rectf(0, 0, 10, 10));
    EXPECT_EQ(log.CountMessages("Dragwindow can only be called within a window callback"), 1);
    // Each declaration holds three handles (function, skin; no style): released after
    // every dispatch, so none stay.
    EXPECT_EQ(Handles().live.size(), 4u);
    ReleaseWindowScriptReferences(state.windows);
    EXPECT_TRUE(Handles().live.empty());
}

TEST_F(GUIWindowsTest, ADraggedRectangleIsReturnedOnceAndMovingToTheSameRectangleMovesNothing)
{
    Rectf declared(10, 10, 100, 50);
    Rectf returned;
    declare = [&](IMGUIState& state) { returned = Window(state, 5, declared, false, 2); };
    Send(InputEvent::kLayout);
    Send(InputEvent::kMouseDown, 20, 15); // on the title bar: the drag begins
    EXPECT_EQ(lastType, InputEvent::kUsed);
    EXPECT_NE(GetIMGUIState().global->hotControl, 0);
    Send(InputEvent::kMouseDrag, 50, 45);
    EXPECT_EQ(Record().FindWindow(5)->rect, Rectf(40, 40, 100, 50));
    // The declaration after the drag (the behaviour's, in the same event) returns the
    // dragged rectangle though the script passed the old one; the next one the script's.
    EXPECT_EQ(returned, Rectf(40, 40, 100, 50));
    EXPECT_FALSE(Record().FindWindow(5)->moved);
    Send(InputEvent::kLayout);
    EXPECT_EQ(returned, declared);
    Send(InputEvent::kMouseUp, 50, 45);
    EXPECT_EQ(GetIMGUIState().global->hotControl, 0);
    EXPECT_TRUE(Handles().live.empty()) << "released after the dispatch";

    IMGUIState& state = GetIMGUIState();
    state.LoadPersistentState(GetGUIDispatcher().GetPersistentState());
    MoveWindow(state, 5, declared);
    EXPECT_FALSE(state.windows->FindWindow(5)->moved);
    MoveWindow(state, 5, Rectf(1, 2, 3, 4));
    EXPECT_TRUE(state.windows->FindWindow(5)->moved);
    MoveWindow(state, 77, Rectf(1, 2, 3, 4)); // unknown: nothing
    state.StorePersistentState(GetGUIDispatcher().GetPersistentState());
}
} // namespace
