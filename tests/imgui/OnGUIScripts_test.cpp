// Script components with OnGUI in a running player loop: the dispatcher sends them the
// frame's queued events and a repaint, the GUI state hands out control ids and moves
// keyboard focus, the clip stack translates the mouse, and VantaEngine.Event reads the
// native event. Taps go in through the host's touch injection and the shell's touch
// input; keys are queued as the shell's keyboard would queue them.
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/Behaviours.h"
#include "api/GUI.h"
#include "objrt/exceptions.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/view.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/bindings/GUIBindings.h"

#include "tests/imgui/GUIShellSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace imgui_test
{
using VantaEngine::Event;
using VantaEngine::EventType;
using VantaEngine::FocusType;
using VantaEngine::GUIClip;
using VantaEngine::GUIUtility;
using VantaEngine::Rect;
using VantaEngine::Vector2;

// What the OnGUI calls saw, one line per call.
std::vector<std::string>& Seen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

enum ProbeMode
{
    kRecord,          // the event type (and the mouse for mouse events and repaints)
    kIds,             // control ids of hints 1, (7,) 2, 3
    kUseThenAskForId, // on MouseDown: Use, then an id and the raw type
    kKeyboard,        // two keyboard controls
    kDisabled,        // GUI.enabled false, then the type and the raw type
    kGroup,           // on MouseDown: the mouse inside a group and after it
    kCut,             // on MouseDown: the mouse inside a group cut by its parent
    kPopWithoutPush,  // GUIClip.Pop without a push
    kUnbalanced,      // on MouseDown: a push without a pop, using the event when asked
    kThrow,           // on MouseDown: pushes a group and throws (the GUI's exit exception when asked)
    kDestroyTarget,   // on MouseDown: destroys the game object of s_Target
    kResetOnRepaint,  // on Repaint: sets the input manager's input-reset flag
};

std::string Position(const Vector2& p)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.9g, %.9g)", p.x, p.y);
    return text;
}

class GUIProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GUIProbe, VantaEngine::RiziBehaviour)

public:
    void OnGUI()
    {
        objrt::Ref<Event> e = Event::get_current();
        if (m_Depth != 1)
            GetIMGUIState().depth = m_Depth;
        const int type = static_cast<int>(e->get_type());
        std::string line = std::string(m_Name) + ":" + std::to_string(type);
        switch (m_Mode)
        {
        case kRecord:
            if (type <= static_cast<int>(EventType::MouseDrag) || type == static_cast<int>(EventType::Repaint))
                line += " " + Position(e->get_mousePosition());
            break;
        case kIds:
            for (int hint : {1, 7, 2, 3})
                if (hint != 7 || m_Insert)
                    line += " " + std::to_string(GUIUtility::GetControlID(hint, FocusType::Passive));
            break;
        case kUseThenAskForId:
            if (type == static_cast<int>(EventType::MouseDown))
            {
                e->Use();
                line += " id " + std::to_string(GUIUtility::GetControlID(1, FocusType::Passive)) + " raw " +
                        std::to_string(static_cast<int>(e->get_rawType()));
            }
            break;
        case kKeyboard:
            GUIUtility::GetControlID(10, FocusType::Keyboard);
            GUIUtility::GetControlID(11, FocusType::Keyboard, Rect(0, 0, 10, 10));
            break;
        case kDisabled:
            VantaEngine::GUI::set_enabled(false);
            line += " reads " + std::to_string(static_cast<int>(e->get_type())) + " raw " +
                    std::to_string(static_cast<int>(e->get_rawType()));
            break;
        case kGroup:
            if (type == static_cast<int>(EventType::MouseDown))
            {
                GUIClip::Push(Rect(100, 50, 200, 80), Vector2{0, 0}, Vector2{0, 0}, false);
                line += " in " + Position(e->get_mousePosition());
                GUIClip::Pop();
                line += " out " + Position(e->get_mousePosition());
            }
            break;
        case kCut:
            if (type == static_cast<int>(EventType::MouseDown))
            {
                GUIClip::Push(Rect(-30, 0, 50, 20), Vector2{0, 0}, Vector2{0, 0}, false);
                line += " top " + Position(e->get_mousePosition());
                GUIClip::Pop();
                GUIClip::Push(Rect(100, 0, 200, 100), Vector2{0, 0}, Vector2{0, 0}, false);
                GUIClip::Push(Rect(-30, 0, 50, 20), Vector2{0, 0}, Vector2{0, 0}, false);
                line += " cut " + Position(e->get_mousePosition());
                GUIClip::Pop();
                GUIClip::Pop();
            }
            break;
        case kPopWithoutPush:
            GUIClip::Pop();
            break;
        case kResetOnRepaint:
            if (type == static_cast<int>(EventType::Repaint))
                GetInputManager()->RequestInputReset();
            break;
        case kDestroyTarget:
            if (type == static_cast<int>(EventType::MouseDown))
                if (::Object* target = ::Object::FindByInstanceID(s_Target))
                    DestroyObjectImmediate(target);
            break;
        case kThrow:
            if (type == static_cast<int>(EventType::MouseDown))
            {
                Seen().push_back(line);
                GUIClip::Push(Rect(0, 0, 10, 10), Vector2{0, 0}, Vector2{0, 0}, false);
                if (m_UseIt)
                    objrt::Throw(objrt::New<VantaEngine::ExitGUIException>());
                objrt::ThrowInvalidOperation("broken OnGUI");
            }
            break;
        case kUnbalanced:
            if (type == static_cast<int>(EventType::MouseDown))
            {
                GUIClip::Push(Rect(0, 0, 10, 10), Vector2{0, 0}, Vector2{0, 0}, false);
                if (m_UseIt)
                    e->Use();
            }
            break;
        }
        Seen().push_back(line);
    }

    static inline InstanceID s_Target = 0;
    // Native settings of the test (not script fields), set after the component is added.
    char m_Name[16];
    int m_Mode;
    int m_Depth;
    bool m_Insert;
    bool m_UseIt;
};
} // namespace imgui_test

OBJRT_REGISTER(imgui_test::GUIProbe, "IMGUITests", "GUIProbe")
{
    c.Method("OnGUI", &imgui_test::GUIProbe::OnGUI, objrt::attrs::Private);
}

namespace imgui_test
{
// A script with OnGUI and OnRenderObject that notes, in Awake, which of the two lists
// hold it already.
class ListsProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ListsProbe, VantaEngine::RiziBehaviour)

public:
    void Awake()
    {
        const InstanceID id = GetInstanceID();
        GUIDispatcher* dispatcher = GetGUIDispatcherPtr();
        CameraRegistry* registry = GetCameraRegistryPtr();
        const bool inGUI = dispatcher && dispatcher->HasBehaviours();
        bool inRender = false;
        if (registry)
            for (InstanceID listed : registry->GetRenderObjectBehaviours())
                inRender = inRender || listed == id;
        Seen().push_back(std::string("Awake gui ") + (inGUI ? "1" : "0") + " render " + (inRender ? "1" : "0"));
    }
    void OnGUI() { Seen().push_back("OnGUI"); }
    void OnRenderObject() {}
};
} // namespace imgui_test

OBJRT_REGISTER(imgui_test::ListsProbe, "IMGUITests", "ListsProbe")
{
    c.Method("Awake", &imgui_test::ListsProbe::Awake, objrt::attrs::Private);
    c.Method("OnGUI", &imgui_test::ListsProbe::OnGUI, objrt::attrs::Private);
    c.Method("OnRenderObject", &imgui_test::ListsProbe::OnRenderObject, objrt::attrs::Private);
}

namespace
{
using imgui_test::GUIProbe;
using imgui_test::Seen;
using vanta::test::LogCapture;
using VantaEngine::Event;
using VantaEngine::EventType;
using VantaEngine::GUIUtility;

constexpr int kMouseDown = InputEvent::kMouseDown;

InputEvent QueuedEvent(int type, float x = 0.0f, float y = 0.0f, uint16_t character = 0, int modifiers = 0)
{
    InputEvent event;
    event.type = type;
    event.mousePositionX = x;
    event.mousePositionY = y;
    event.character = character;
    event.modifiers = modifiers;
    return event;
}

// A 320 × 480 point game view over a 640 × 960 pixel screen, the player loop with the
// GUI services, a script registry and probes added by the tests.
class OnGUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Shell.Start(false);

        Seen().clear();
        m_Registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "imgui-tests.dll"});
        m_Registry->PostLoad(0);
        CreateRiziScriptForClass(GUIProbe::StaticClass());
    }
    void TearDown() override
    {
        for (InstanceID id : m_Holders)
            if (Object* holder = Object::FindByInstanceID(id))
                DestroyObjectImmediate(holder);
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Shell.Stop();
    }

    GUIProbe& AddProbe(const std::string& name, int mode, int depth = 1)
    {
        GameObject* holder = objects_test::NewGameObjectWithTransform(name.c_str());
        m_Holders.push_back(holder->GetInstanceID());
        holder->Activate();
        std::string error;
        Object* added = AddComponentWithRequirements(
            *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(GUIProbe::StaticClass()), &error);
        EXPECT_NE(added, nullptr) << error;
        auto* probe = static_cast<GUIProbe*>(static_cast<RiziBehaviour*>(added)->GetInstance());
        std::snprintf(probe->m_Name, sizeof probe->m_Name, "%s", name.c_str());
        probe->m_Mode = mode;
        probe->m_Depth = depth;
        probe->m_Insert = false;
        probe->m_UseIt = false;
        return *probe;
    }

    // The shell's frame: the touches of the events so far, then the engine frame.
    void Frame()
    {
        ProcessInputForFrame();
        m_Shell.Player().Frame(1);
    }
    // One frame with these events queued (as the shell queues them), and what OnGUI saw.
    std::vector<std::string> FrameWith(std::vector<InputEvent> events)
    {
        Seen().clear();
        for (const InputEvent& event : events)
            GetInputEventQueue().Post(event);
        m_Shell.Player().Frame(1);
        return Seen();
    }

    gui_test::GUIShellScene m_Shell;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Holders;
};

TEST_F(OnGUITest, ATapThroughTheShellGivesLayoutMouseDownAtTheTapAndARepaintEachFrame)
{
    AddProbe("probe", imgui_test::kRecord);
    Frame();
    // No input: the layout and repaint of the repaint only.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"probe:8", "probe:7 (0, 0)"}));

    // A tap at (100, 200) points: pixel (200, 400) from the top of the 640 × 960 screen.
    Seen().clear();
    plat::TouchInjector::Get().Down(0, {100.0f, 200.0f});
    Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"probe:8", "probe:0 (200, 400)", "probe:8", "probe:7 (200, 400)"}));

    // The lift: a MouseUp at the tap, then one away from everything (outside every clip,
    // so controls read it as Ignore), which the repaint keeps: nothing shows hover.
    Seen().clear();
    plat::TouchInjector::Get().Up(0, {100.0f, 200.0f});
    Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"probe:8", "probe:1 (200, 400)", "probe:8", "probe:11", "probe:8",
                                                "probe:7 (3.40282347e+38, 3.40282347e+38)"}));
    // The events nobody used stayed in the queue until the end of the frame.
    EXPECT_EQ(GetInputEventQueue().GetCount(), 0);
}

TEST_F(OnGUITest, ControlIdsAreStableAcrossLayoutAndRepaintAndRenumberForOnePass)
{
    GUIProbe& probe = AddProbe("ids", imgui_test::kIds);
    Seen().clear();
    m_Shell.Player().Frame(1);
    ASSERT_EQ(Seen().size(), 2u);
    const std::string layoutIds = Seen()[0].substr(Seen()[0].find(' '));
    const std::string repaintIds = Seen()[1].substr(Seen()[1].find(' '));
    EXPECT_EQ(layoutIds, repaintIds);
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(std::sscanf(layoutIds.c_str(), " %d %d %d", &a, &b, &c), 3);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);

    // A control with a new hint before the second: it and everything after it are new
    // in that pass; from the next pass on they are stable again.
    probe.m_Insert = true;
    std::vector<std::string> seen = FrameWith({});
    const std::string expected = " " + std::to_string(a) + " " + std::to_string(c + 1) + " " + std::to_string(c + 2) +
                                 " " + std::to_string(c + 3);
    EXPECT_EQ(seen[0], "ids:8" + expected);
    const std::string stable = " " + std::to_string(a) + " " + std::to_string(c + 1) + " " + std::to_string(c + 2) +
                               " " + std::to_string(c + 3);
    EXPECT_EQ(seen[1], "ids:7" + stable);
}

TEST_F(OnGUITest, AControlAskingAfterUseGetsMinusOne)
{
    AddProbe("user", imgui_test::kUseThenAskForId);
    std::vector<std::string> seen = FrameWith({QueuedEvent(kMouseDown, 5, 5)});
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1], "user:0 id -1 raw 12");
    // The used event left the queue.
    EXPECT_EQ(GetInputEventQueue().GetCount(), 0);
}

TEST_F(OnGUITest, TabMovesKeyboardFocusAcrossBehavioursWithWrapAround)
{
    AddProbe("A", imgui_test::kKeyboard);
    AddProbe("B", imgui_test::kKeyboard);
    m_Shell.Player().Frame(1); // the controls get their ids
    auto tab = [&](int modifiers)
    {
        FrameWith({QueuedEvent(InputEvent::kKeyDown, 0, 0, 9, modifiers)});
        return GUIUtility::get_keyboardControl();
    };
    const int first = tab(0);
    EXPECT_GT(first, 0);
    EXPECT_EQ(tab(0), first + 1);
    EXPECT_EQ(tab(0), first + 2); // B's first
    EXPECT_EQ(tab(0), first + 3);
    EXPECT_EQ(tab(0), first); // back to A
    EXPECT_EQ(tab(InputEvent::kShift), first + 3);
    EXPECT_EQ(tab(InputEvent::kShift), first + 2);
}

TEST_F(OnGUITest, TabWithoutKeyboardControlsLeavesNoFocus)
{
    AddProbe("plain", imgui_test::kRecord);
    GUIUtility::set_keyboardControl(0);
    FrameWith({QueuedEvent(InputEvent::kKeyDown, 0, 0, 9)});
    EXPECT_EQ(GUIUtility::get_keyboardControl(), 0);
}

TEST_F(OnGUITest, ADisabledGUIReadsAMouseDownAsIgnoreButARepaintAsItIs)
{
    AddProbe("off", imgui_test::kDisabled);
    std::vector<std::string> seen = FrameWith({QueuedEvent(kMouseDown, 5, 5)});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], "off:0 reads 11 raw 0");
    EXPECT_EQ(seen[3], "off:7 reads 7 raw 7");
}

TEST_F(OnGUITest, AGroupReadsTheMouseInItsCoordinatesAndTheCutKeepsScreenPositions)
{
    AddProbe("group", imgui_test::kGroup);
    std::vector<std::string> seen = FrameWith({QueuedEvent(kMouseDown, 110, 60)});
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1], "group:0 in (10, 10) out (110, 60)");

    AddProbe("cut", imgui_test::kCut);
    seen = FrameWith({QueuedEvent(kMouseDown, 100, 10)});
    // At -30 in the top clip nothing is cut; inside a parent at x 100 the group starts
    // at the parent's edge and its scroll offset keeps its contents in place.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "cut:0 top (130, 10) cut (30, 10)"), seen.end());
}

TEST_F(OnGUITest, ClipStackMistakesAreLogged)
{
    AddProbe("pop", imgui_test::kPopWithoutPush);
    {
        LogCapture log;
        FrameWith({});
        // Once in the layout pass, once in the repaint (with the script's stack trace).
        std::vector<std::string> texts;
        for (const auto& message : log.Messages())
            texts.push_back(message.text.substr(0, message.text.find('\n')));
        EXPECT_EQ(texts, (std::vector<std::string>(2, "Invalid GUIClip stack popping")));
    }
    DestroyObjectImmediate(Object::FindByInstanceID(m_Holders.back()));
    m_Holders.pop_back();

    GUIProbe& unbalanced = AddProbe("push", imgui_test::kUnbalanced);
    const std::string message =
        "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
    for (bool useIt : {false, true})
    {
        unbalanced.m_UseIt = useIt;
        LogCapture log;
        FrameWith({QueuedEvent(kMouseDown, 5, 5)});
        int count = 0;
        for (const auto& logged : log.Messages())
            count += logged.text.rfind(message, 0) == 0 ? 1 : 0;
        EXPECT_EQ(count, useIt ? 0 : 1) << (useIt ? "used" : "not used");
    }
}

TEST_F(OnGUITest, AnExceptionInOnGUIIsLoggedUnlessItIsTheGUIsExit)
{
    GUIProbe& thrower = AddProbe("throws", imgui_test::kThrow);
    AddProbe("next", imgui_test::kRecord);
    for (bool exitGUI : {false, true})
    {
        thrower.m_UseIt = exitGUI;
        LogCapture log;
        std::vector<std::string> seen = FrameWith({QueuedEvent(kMouseDown, 5, 5)});
        // The pass ends there, the stack is emptied without a message, and the event
        // goes on to the next behaviour.
        EXPECT_NE(std::find(seen.begin(), seen.end(), "throws:0"), seen.end());
        EXPECT_NE(std::find(seen.begin(), seen.end(), "next:0 (5, 5)"), seen.end());
        std::vector<std::string> texts;
        for (const auto& message : log.Messages())
            texts.push_back(message.text.substr(0, message.text.find('\n')));
        const std::vector<std::string> expected =
            exitGUI ? std::vector<std::string>{} : std::vector<std::string>{"InvalidOperationException: broken OnGUI"};
        EXPECT_EQ(texts, expected) << (exitGUI ? "exit" : "other");
    }
}

TEST_F(OnGUITest, ABehaviourDestroyedDuringAnEventIsSkipped)
{
    AddProbe("A", imgui_test::kDestroyTarget);
    AddProbe("B", imgui_test::kRecord);
    GUIProbe::s_Target = m_Holders.back();
    std::vector<std::string> seen = FrameWith({QueuedEvent(kMouseDown, 5, 5)});
    EXPECT_EQ(seen, (std::vector<std::string>{"A:8", "B:8", "A:0", "A:8", "A:7"}));
    GUIProbe::s_Target = 0;
}

TEST_F(OnGUITest, InputGoesFrontToBackAndRepaintsBackToFront)
{
    AddProbe("A", imgui_test::kRecord);
    AddProbe("B", imgui_test::kRecord);
    AddProbe("C", imgui_test::kRecord);
    std::vector<std::string> seen = FrameWith({QueuedEvent(InputEvent::kKeyDown)});
    EXPECT_EQ(seen, (std::vector<std::string>{"A:8", "B:8", "C:8", "A:4", "B:4", "C:4", "A:8", "B:8", "C:8",
                                              "C:7 (0, 0)", "B:7 (0, 0)", "A:7 (0, 0)"}));
}

TEST_F(OnGUITest, DepthsSortTheBehavioursForInputAndRepaint)
{
    AddProbe("zero", imgui_test::kRecord, 0);
    AddProbe("minus", imgui_test::kRecord, -1);
    std::vector<std::string> seen = FrameWith({QueuedEvent(InputEvent::kKeyDown)});
    EXPECT_EQ(seen, (std::vector<std::string>{"zero:8", "minus:8", "minus:4", "zero:4", "zero:8", "minus:8",
                                              "zero:7 (0, 0)", "minus:7 (0, 0)"}));
}

TEST_F(OnGUITest, EventCalls)
{
    objrt::Ref<Event> event = objrt::New<Event>();
    EXPECT_EQ(event->get_rawType(), EventType::Ignore);
    event->Use();
    EXPECT_EQ(event->get_rawType(), EventType::Used);

    // Popping from an empty queue leaves the event as it was; a queued event is copied in.
    GetInputEventQueue().Clear();
    EXPECT_FALSE(Event::PopEvent(event));
    EXPECT_EQ(event->get_rawType(), EventType::Used);
    InputEvent queued = QueuedEvent(InputEvent::kExecuteCommand, 3, 4);
    queued.commandName = "Paste";
    GetInputEventQueue().Post(queued);
    EXPECT_TRUE(Event::PopEvent(event));
    EXPECT_EQ(event->get_rawType(), EventType::ExecuteCommand);
    EXPECT_EQ(objrt::ToUtf8(event->get_commandName()), "Paste");
    EXPECT_EQ(event->get_mousePosition().y, 4.0f);
    EXPECT_EQ(GetInputEventQueue().GetCount(), 0);

    // Without a native event every call raises "GetRef".
    event->Cleanup();
    std::string raised;
    try
    {
        event->get_rawType();
    }
    catch (const objrt::ManagedException& e)
    {
        raised = e.what();
    }
    EXPECT_EQ(raised, "System.NullReferenceException: GetRef");
    raised.clear();
    try
    {
        Event::PopEvent(event);
    }
    catch (const objrt::ManagedException& e)
    {
        raised = e.what();
    }
    EXPECT_EQ(raised, "System.NullReferenceException: GetRef");
}

TEST_F(OnGUITest, ScriptStringsToShaderPropertyIds)
{
    EXPECT_EQ(ScriptingStringToPropertyName(nullptr), -1);
    ScriptingString* name = ScriptingStringNew("_MainTex");
    EXPECT_EQ(ScriptingStringToPropertyName(name), FastPropertyName("_MainTex").index);
}

// The input-reset flag: set during a frame after the GUI events, it resets the input at
// the frame's end unless the GUI's repaint cleared it in between; set already before the
// events, it resets nothing.
TEST_F(OnGUITest, TheInputIsResetWhenTheResetFlagIsSetAfterTheRepaint)
{
    constexpr int kSpace = 32;
    InputManager& input = *GetInputManager();
    input.ClearInputResetFlag();
    AddProbe("probe", imgui_test::kRecord);
    // Set during Update: the repaint clears it.
    GetPlayerLoopHooks()[kHookCanvasAfterUpdateA] = [] { GetInputManager()->RequestInputReset(); };
    input.SetKeyState(kSpace, true);
    Frame();
    GetPlayerLoopHooks()[kHookCanvasAfterUpdateA] = nullptr;
    EXPECT_FALSE(input.IsInputResetFlagSet());
    EXPECT_TRUE(input.GetKey(kSpace));

    // Set by OnGUI during the repaint: the held key is let go at the frame's end.
    AddProbe("resetter", imgui_test::kResetOnRepaint);
    Frame();
    EXPECT_TRUE(input.IsInputResetFlagSet());
    EXPECT_FALSE(input.GetKey(kSpace));

    // Set from the frame before: nothing is reset.
    input.SetKeyState(kSpace, true);
    Frame();
    EXPECT_TRUE(input.GetKey(kSpace));
    input.ClearInputResetFlag();
}
} // namespace

namespace
{
class OnGUIListsTest : public OnGUITest
{
};

// The GUI and render-object lists take a behaviour before its Awake, with the update
// lists; the clean-up before release takes it out of both and lets its methods go.
TEST_F(OnGUIListsTest, ListsJoinBeforeAwakeAndTheCleanupLeavesThem)
{
    CreateRiziScriptForClass(imgui_test::ListsProbe::StaticClass());
    GameObject* holder = objects_test::NewGameObjectWithTransform("lists");
    m_Holders.push_back(holder->GetInstanceID());
    holder->Activate();
    std::string error;
    Object* added = AddComponentWithRequirements(
        *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(imgui_test::ListsProbe::StaticClass()),
        &error);
    ASSERT_NE(added, nullptr) << error;
    auto* behaviour = static_cast<RiziBehaviour*>(added);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"Awake gui 1 render 1"}));
    EXPECT_EQ(behaviour->GetUseGUILayout(), 1);
    Seen().clear();
    Frame();
    EXPECT_FALSE(Seen().empty());

    EXPECT_TRUE(behaviour->MainThreadCleanup());
    ASSERT_NE(GetGUIDispatcherPtr(), nullptr);
    EXPECT_FALSE(GetGUIDispatcherPtr()->HasBehaviours());
    ASSERT_NE(GetCameraRegistryPtr(), nullptr);
    EXPECT_TRUE(GetCameraRegistryPtr()->GetRenderObjectBehaviours().empty());
    EXPECT_EQ(behaviour->GetMethod(kSlotOnGUI), kEmptyScriptingMethod);
    EXPECT_EQ(behaviour->GetAudioCustomFilter(), nullptr);
    Seen().clear();
    Frame();
    EXPECT_TRUE(Seen().empty());
}
} // namespace
