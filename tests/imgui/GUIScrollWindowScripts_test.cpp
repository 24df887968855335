// Sliders, scrollers, groups, scroll views and windows of the script GUI in a running
// player loop: dragging and paging with the timed repeats on the virtual clock, the
// scrollbars a scroll view shows, wheel scrolling, the ids a scroll view takes, and
// windows with their layout, skin, dragging and modal rule.
#include "Classes/Vanta/TouchInput.h"
#include "api/Behaviours.h"
#include "api/GUI.h"
#include "api/GUILayoutEntries.h"
#include "api/GUILayoutUtility.h"
#include "api/GUIScroll.h"
#include "api/GUISlider.h"
#include "api/GUIStyle.h"
#include "api/Resources.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "plat/clock.h"
#include "plat/queue.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/imgui/SystemCopyBuffer.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include "tests/imgui/GUIShellSceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace imgui_scroll_window_test
{
// A component whose OnGUI runs the test's body.
class ScrollProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ScrollProbe, VantaEngine::RiziBehaviour)

public:
    // Runs once for each GUI event, so a test's body is entered several times in one frame.
    // Without a body it does nothing, which is the state SetUp starts from.
    void OnGUI()
    {
        if (Body())
            Body()();
    }
    // One static slot shared by every probe. The tests store lambdas here that capture their
    // locals by reference, so a body must not run after its test has returned; TearDown empties
    // the slot before it destroys anything.
    static std::function<void()>& Body()
    {
        static std::function<void()> s_Body;
        return s_Body;
    }
};

// The body of every window the tests declare.
std::function<void(int32_t)>& WindowBody()
{
    static std::function<void(int32_t)> s_Body;
    return s_Body;
}
// The window delegates are made from a function pointer, so this plain function stands between
// them and the replaceable body. With no body set, a window still exists but draws nothing, as in
// the modal window test.
void RunWindowBody(int32_t id)
{
    if (WindowBody())
        WindowBody()(id);
}
} // namespace imgui_scroll_window_test

OBJRT_REGISTER(imgui_scroll_window_test::ScrollProbe, "IMGUILayoutTests", "ScrollProbe")
{
    // The tests never call OnGUI themselves; it is bound by name here and reached through the
    // frames they run.
    c.Method("OnGUI", &imgui_scroll_window_test::ScrollProbe::OnGUI, objrt::attrs::Private);
}

namespace
{
using imgui_scroll_window_test::ScrollProbe;
using imgui_scroll_window_test::WindowBody;
using objrt::Ref;
using System::String;
using vanta::test::LogCapture;
namespace VE = VantaEngine;

Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

// Fields not set here keep InputEvent's defaults. Drags are described by their positions alone and
// leave the delta at 0; only the wheel events pass one.
InputEvent Mouse(int type, float x, float y, float dx = 0.0f, float dy = 0.0f)
{
    InputEvent event;
    event.type = type;
    event.mousePositionX = x;
    event.mousePositionY = y;
    event.deltaX = dx;
    event.deltaY = dy;
    return event;
}

// A style of its own: no margins or padding, the given fixed size.
Ref<VE::GUIStyle> PlainStyle(float fixedWidth = 0.0f, float fixedHeight = 0.0f)
{
    // The sizes are written straight into the native style behind the managed object. A width of 0
    // leaves a slider's thumb to get its length from the size argument: 10 units of a 0..100 range
    // on a 1000-pixel track make 100 pixels.
    Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
    ::GUIStyle& native = *static_cast<::GUIStyle*>(style->m_Ptr);
    native.m_FixedWidth = fixedWidth;
    native.m_FixedHeight = fixedHeight;
    return style;
}

// Compares exactly, without a tolerance. That suits the window tests, whose rectangles start at
// whole pixels and move or grow by whole pixels.
bool SameScrollRect(const VE::Rect& a, const VE::Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

std::string ShowScrollRect(const VE::Rect& r)
{
    // %g prints at most six significant digits, so four numbers with their punctuation fit well
    // within 96 characters.
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", r.m_XMin, r.m_YMin, r.m_Width, r.m_Height);
    return text;
}

// How many logged messages have this first line (script messages carry a stack trace).
int CountFirstLines(const LogCapture& log, const std::string& text)
{
    // A message without a line break is compared whole: find gives npos, and substr then takes
    // everything. Each match adds 1, because the bool converts to int.
    int n = 0;
    for (const std::string& logged : log.Texts())
        n += logged.substr(0, logged.find('\n')) == text;
    return n;
}

// Gives the full class name of the managed exception that the call raises, or an empty string when
// it returns normally. Any other C++ exception passes through and fails the test.
template <class Call> std::string ScrollRaised(Call call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.Object()->klass()->FullName();
    }
    return "";
}

// The shell's 320 × 480 point view with the player loop and the GUI services, the
// built-in resource file (the default skin), and a probe component.
class GUIScrollWindowTest : public ::testing::Test
{
protected:
    // Googletest runs this once before the first SetUp, so the graphics, shader and text classes
    // are registered before any shell starts.
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterTextClasses);
    }
    void SetUp() override
    {
        // The device in place is remembered so that TearDown can put it back as its last step,
        // after the shell has stopped.
        m_Previous = CurrentGfxDevicePtr();
        SetCurrentGfxDevice(&m_Device);
        m_Shell.Start(false);
        gui_test::GUIShellScene::SetScreen(320, 480);

        // Process-wide script state starts afresh in every test.
        VE::Event::S().s_Current = nullptr;
        VE::Event::S().s_MasterEvent = nullptr;
        VE::GUI::Statics& gui = VE::GUI::S();
        gui.s_Skin = nullptr;
        gui.hotTextField = -1;
        gui.scrollControlID = 0;
        gui.scrollTroughSide = 0;
        // The virtual clock keeps its time between tests, so the step deadline is set to the
        // present moment; one left by an earlier test could otherwise still lie ahead.
        gui.nextScrollStepTime = VE::SystemClock::get_now();
        gui.s_ScrollViewStates->Clear();
        VE::GUISkin::S().current = nullptr;
        VE::GUISkin::S().ms_Error = nullptr;
        VE::GUIStateObjects::Clear();
        VE::GUILayoutUtility::Reset();
        SetSystemCopyBuffer(u"");
        // 0 stands for no control. The tests compare the hot control with 0 to see that nothing is
        // held.
        VE::GUIUtility::set_hotControl(0);
        VE::GUIUtility::set_keyboardControl(0);

        m_Registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The assembly names are set before PostLoad, and the script for the probe class is made
        // after both, so that AddProbe has a registered class to attach.
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "imgui-layout-tests.dll"});
        m_Registry->PostLoad(0);
        CreateRiziScriptForClass(ScrollProbe::StaticClass());
        // The file must be installed before InitializeBuiltinResources runs. If this assertion
        // fails, googletest skips the test's body but still calls TearDown, which therefore has to
        // cope with a partly finished setup.
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        ScrollProbe::Body() = nullptr;
        WindowBody() = nullptr;
    }
    void TearDown() override
    {
        ScrollProbe::Body() = nullptr;
        WindowBody() = nullptr;
        // Holders are looked up by id, so one that is already destroyed is simply skipped. They go
        // while the scripts, the registry and the shell still exist.
        for (InstanceID id : m_Holders)
            if (Object* holder = Object::FindByInstanceID(id))
                DestroyObjectImmediate(holder);
        VE::GUI::S().s_Skin = nullptr;
        VE::GUI::S().scrollControlID = 0;
        VE::GUI::S().s_ScrollViewStates->Clear();
        VE::GUISkin::S().current = nullptr;
        VE::GUIStateObjects::Clear();
        TextGeneratorCache::FlushAll();
        // Either material can be null, for instance when SetUp stopped early, so each is checked
        // before it is destroyed.
        for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
            if (material)
                DestroyObjectNow(material);
        CleanupGUIStyles();
        assets_test::UnloadBuiltinResources();
        std::vector<Object*> left;
        // The scripts, including the one SetUp made for the probe class, are first gathered in a
        // list and then destroyed, so the search is over before objects start to disappear.
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        // Asks for the current manager instead of using m_Registry, which covers a setup that
        // ended before it was created.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Shell.Stop();
        VE::GUILayoutUtility::Reset();
        SetCurrentGfxDevice(m_Previous);
    }

    // Every test that runs a body through frames calls this first. The holder's id is stored
    // before the component is added, so TearDown removes the object even when adding fails.
    void AddProbe()
    {
        GameObject* holder = objects_test::NewGameObjectWithTransform("probe");
        m_Holders.push_back(holder->GetInstanceID());
        holder->Activate();
        std::string error;
        Object* added = AddComponentWithRequirements(
            *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(ScrollProbe::StaticClass()), &error);
        ASSERT_NE(added, nullptr) << error;
    }
    // One frame (one refresh of the virtual clock) with these events queued.
    void FrameWith(std::vector<InputEvent> events = {})
    {
        // All the events go into the queue before the frame runs, so they share that frame. Tests
        // that need a repaint between two events call this once for each.
        for (const InputEvent& event : events)
            GetInputEventQueue().Post(event);
        m_Shell.Player().Frame(1);
    }
    // Meant for use inside a body, while there is a current event. A control that handles the
    // event turns its type into Used, so a body that needs the original type reads it before
    // calling the control.
    static VE::EventType Type() { return VE::Event::get_current()->get_type(); }
    static Ref<VE::GUISkin> Skin() { return VE::GUI::get_skin(); }

    gui_test::GUIShellScene m_Shell;
    RiziManager* m_Registry = nullptr;
    // Ids rather than pointers, because an object may be gone by the time TearDown looks for it.
    std::vector<InstanceID> m_Holders;
    vanta::test::TempDir m_Dir;
    gfx_test::RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

// ---- the clock ----

TEST_F(GUIScrollWindowTest, TheGUIClockMovesByWholeRefreshesOfTheVirtualClock)
{
    const System::DateTime before = VE::SystemClock::get_now();
    // A refresh is 1/60 s, so 15 of them make 250 ms and 3 more bring the total to 300 ms. Both
    // totals are whole milliseconds and both are measured from the same start, so the ticks can be
    // compared exactly.
    plat::Clock::AdvanceRefreshes(15);
    EXPECT_EQ(VE::SystemClock::get_now().Subtract(before).get_Ticks(), 250 * System::TimeSpan::TicksPerMillisecond);
    plat::Clock::AdvanceRefreshes(3);
    EXPECT_EQ(VE::SystemClock::get_now().Subtract(before).get_Ticks(), 300 * System::TimeSpan::TicksPerMillisecond);
}

// ---- sliders ----

// A 200 × 20 slider at (100, 100) on a plain track with a thumb of the given width.
struct SliderCase
{
    const char* name;
    // A start greater than end describes a reversed slider. With thumbWidth 0 the thumb gets its
    // length from size; with size 0 it has just its fixed width.
    float start, end, size, value, thumbWidth;
    std::vector<InputEvent> events; // delivered one frame each
    float expected;                 // the value after the last event
    bool hot;                       // the slider holds the hot control afterwards
};

TEST_F(GUIScrollWindowTest, SlidersDragJumpAndPageAsTheirRangeAndThumbSay)
{
    AddProbe();
    // With a 4-wide thumb over 0..100 the track moves (200 - 4) / 100 pixels per unit;
    // the thumb at 50 covers x 198..202 and is grabbed from 194 to 206.
    const float ppu = 196.0f / 100.0f;
    // In slider coordinates, the press at 193 is pixel 93; with the thumb's centre there its left
    // edge is 91, and 91 / 1.96 is about 46.43. Reversed over 10..0 a unit is 19.6 pixels, so a
    // drag of 99.5 pixels takes about 5.08 from 10, and one of 299 pixels passes the end and stops
    // at 0. The size-10 bar has 2 pixels per unit: at 50 it covers x 200..220, so a press at 105
    // is before it and pages from 50 to 41.
    const std::vector<SliderCase> cases = {
        {"start equal to end ignores presses", 5, 5, 0, 5, 4, {Mouse(InputEvent::kMouseDown, 150, 110)}, 5, false},
        {"a press outside leaves everything", 0, 100, 0, 50, 4, {Mouse(InputEvent::kMouseDown, 50, 110)}, 50, false},
        {"a 4-wide thumb is grabbed 4 pixels beside it",
         0, 100, 0, 50, 4,
         {Mouse(InputEvent::kMouseDown, 194.5f, 110), Mouse(InputEvent::kMouseDrag, 214.5f, 110)},
         50 + 20 / ppu, true},
        {"a press beyond the grab area jumps the thumb's centre there",
         0, 100, 0, 50, 4, {Mouse(InputEvent::kMouseDown, 193, 110)}, (93 - 2) / ppu, true},
        {"reversed, a drag towards the end moves away from the start",
         10, 0, 0, 10, 4,
         {Mouse(InputEvent::kMouseDown, 101, 110), Mouse(InputEvent::kMouseDrag, 200.5f, 110)},
         10 - 99.5f * 10 / 196.0f, true},
        {"reversed, clamped to 0..10", 10, 0, 0, 10, 4,
         {Mouse(InputEvent::kMouseDown, 101, 110), Mouse(InputEvent::kMouseDrag, 400, 110)}, 0, true},
        {"a size-10 bar on 0..100 pages by 9", 0, 100, 10, 0, 0, {Mouse(InputEvent::kMouseDown, 250, 110)}, 9, true},
        {"a page before the thumb goes back by 9", 0, 100, 10, 50, 0, {Mouse(InputEvent::kMouseDown, 105, 110)}, 41,
         true},
        {"the release gives the hot control up", 0, 100, 0, 50, 4,
         {Mouse(InputEvent::kMouseDown, 199, 110), Mouse(InputEvent::kMouseUp, 199, 110)}, 50, false},
    };
    for (const SliderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Several cases end with the slider still holding the hot control, since they send no
        // release. The hot control and the stored drag state are cleared so that the next case
        // starts from an idle slider.
        VE::GUIUtility::set_hotControl(0);
        VE::GUIStateObjects::Clear();
        Ref<VE::GUIStyle> track = PlainStyle();
        Ref<VE::GUIStyle> thumb = PlainStyle(c.thumbWidth);
        float value = c.value;
        int32_t id = 0;
        // The body captures this iteration's locals by reference. No frame runs between the end of
        // one case and the assignment of the next body, so the old references are not used again.
        ScrollProbe::Body() = [&] {
            // Taken in every pass, in the same order, so the slider has the same id at the press,
            // the drag and the release.
            id = VE::GUIUtility::GetControlID(VE::FocusType::Passive);
            // The result goes back in as the next pass's value, the way a script uses a slider, so
            // a drag continues from what the press left.
            value = VE::GUI::Slider(VE::Rect(100, 100, 200, 20), value, c.size, c.start, c.end, track, thumb, true, id);
        };
        for (const InputEvent& event : c.events)
            FrameWith({event});
        // Expected values such as 50 + 20 / 1.96 have no exact float form, hence the tolerance.
        EXPECT_NEAR(value, c.expected, 1e-4f);
        // Together the two checks leave no room for another control: the hot one is either this
        // slider, and not 0, or it is 0.
        EXPECT_EQ(VE::GUIUtility::get_hotControl() == id, c.hot);
        EXPECT_EQ(VE::GUIUtility::get_hotControl() == 0, !c.hot);
    }
}

TEST_F(GUIScrollWindowTest, ASliderWithoutItsStylesReturnsTheValueWithoutLookingAtTheEvent)
{
    AddProbe();
    float value = 30;
    // At 30 a 4-wide thumb would start at 58.8, so the press at 10 lies on the bare track, where a
    // slider with both styles would react. The unchanged value and the free hot control show that
    // one missing style is enough to return early.
    ScrollProbe::Body() = [&] {
        value = VE::GUI::Slider(VE::Rect(0, 0, 200, 20), value, 0, 0, 100, PlainStyle(), nullptr, true, 77);
        value = VE::GUI::Slider(VE::Rect(0, 0, 200, 20), value, 0, 0, 100, nullptr, PlainStyle(4), true, 77);
    };
    FrameWith({Mouse(InputEvent::kMouseDown, 10, 10)});
    EXPECT_EQ(value, 30);
    EXPECT_EQ(VE::GUIUtility::get_hotControl(), 0);
    // Outside OnGUI the slider is refused.
    EXPECT_EQ(ScrollRaised([] { VE::GUI::Slider(VE::Rect(0, 0, 1, 1), 0, 0, 0, 1, nullptr, nullptr, true, 1); }),
              "System.ArgumentException");
}

TEST_F(GUIScrollWindowTest, AHeldTroughPagesAtOnceAfter250MsThenEvery30MsUntilTheThumbArrives)
{
    AddProbe();
    Ref<VE::GUIStyle> track = PlainStyle();
    Ref<VE::GUIStyle> thumb = PlainStyle();
    float value = 0;
    ScrollProbe::Body() = [&] {
        const int32_t id = VE::GUIUtility::GetControlID(VE::FocusType::Passive);
        value = VE::GUI::Slider(VE::Rect(0, 0, 1000, 20), value, 10, 0, 100, track, thumb, true, id);
    };
    // The thumb covers 10 units = 100 pixels; the mouse is held at 990 (near the end).
    std::vector<float> values;
    // The only event of the test. Nothing is posted in the twenty frames that follow, so every
    // later page comes from the passing of time while the button stays down.
    FrameWith({Mouse(InputEvent::kMouseDown, 990, 10)});
    values.push_back(value);
    for (int frame = 1; frame <= 20; ++frame)
    {
        FrameWith();
        values.push_back(value);
    }
    // Frame 0 (the press): one page. The next at 250 ms = frame 15, then each frame
    // whose time is 30 ms past the last step: frames 17 and 19 (1/60 s a frame).
    std::vector<float> expected;
    for (int frame = 0; frame <= 20; ++frame)
    {
        // Frame n is at n × 16.67 ms. The step at 250 ms sets the next one for 280, which frame 16
        // (266.7) misses and frame 17 (283.3) meets; that sets 313.3, missed by frame 18 (300) and
        // met by frame 19 (316.7). Each wait counts from the step actually made, not from an ideal
        // 30 ms grid.
        const int steps = 1 + (frame >= 15) + (frame >= 17) + (frame >= 19);
        // A page is 9 of the bar's 10 units, so the values run 0, 9, 18, 27, 36. The bound of 90
        // is the end less the size, the furthest a bar of 10 can go on 0..100.
        expected.push_back(std::min(9.0f * static_cast<float>(steps), 90.0f));
    }
    // Multiples of 9 this small are exact in float, so the whole series can be compared without a
    // tolerance.
    EXPECT_EQ(values, expected);
}

// ---- scrollers ----

TEST_F(GUIScrollWindowTest, AHeldScrollButtonStepsAtOnceAfter250MsThenEvery30MsAndItsReleaseEndsIt)
{
    AddProbe();
    struct Case
    {
        const char* name;
        float left, right, start;
        // Frame 0 and the repeats at frames 15, 17 and 19 make four steps: 50 goes down to 10 when
        // ascending and up to 90 when reversed, which is just the upper limit.
        float step; // the value's change by one press of the first button
        float low, high;
    };
    const Case cases[] = {
        {"ascending", 0, 100, 50, -10, 0, 90},
        {"reversed: steps the other way, clamped to right .. left - size", 100, 0, 50, 10, 0, 90},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<VE::GUIStyle> track = PlainStyle(), thumb = PlainStyle();
        Ref<VE::GUIStyle> leftButton = PlainStyle(20), rightButton = PlainStyle(20);
        float value = c.start;
        std::vector<float> values;
        ScrollProbe::Body() = [&] {
            // The two 20-wide buttons take the ends of the 240 pixels, leaving x 20..220 to the
            // slider. A press at 10 therefore hits the first button and one at 230 the second.
            value = VE::GUI::Scroller(VE::Rect(0, 0, 240, 20), value, 10, c.left, c.right, track, thumb, leftButton,
                                      rightButton, true);
        };
        FrameWith({Mouse(InputEvent::kMouseDown, 10, 10)}); // on the first button
        values.push_back(value);
        // A held button leaves its id here; this is how later passes tell a repeat, which has to
        // wait, from a first click, which steps at once.
        EXPECT_NE(VE::GUI::S().scrollControlID, 0);
        for (int frame = 1; frame <= 19; ++frame)
        {
            FrameWith();
            values.push_back(value);
        }
        std::vector<float> expected;
        for (int frame = 0; frame <= 19; ++frame)
        {
            const int steps = 1 + (frame >= 15) + (frame >= 17) + (frame >= 19);
            expected.push_back(c.start + c.step * static_cast<float>(steps));
        }
        EXPECT_EQ(values, expected);
        // The release (inside: the repeat button fires once more) clears the held button.
        FrameWith({Mouse(InputEvent::kMouseUp, 10, 10)});
        EXPECT_EQ(VE::GUI::S().scrollControlID, 0);
        EXPECT_EQ(VE::GUIUtility::get_hotControl(), 0);

        // The ends clamp: many steps stop at the low and high ends.
        value = c.start;
        ScrollProbe::Body() = [&] {
            VE::GUI::S().scrollControlID = 0; // every pass a first click: a step each repaint
            value = VE::GUI::Scroller(VE::Rect(0, 0, 240, 20), value, 10, c.left, c.right, track, thumb,
                                      leftButton, rightButton, true);
        };
        // When ascending, the first button lowers the value; when reversed, the second one does.
        // The side to press is therefore chosen by the sign of the step.
        const float towardsLow = c.step < 0 ? 10.0f : 230.0f;
        FrameWith({Mouse(InputEvent::kMouseDown, towardsLow, 10)});
        // Going from 50 to 0 takes five steps and going from 0 to 90 takes nine, so ten frames
        // after the press are more than enough to run into either limit.
        for (int frame = 0; frame < 10; ++frame)
            FrameWith();
        EXPECT_EQ(value, c.low);
        // Lets go of this button before the other one is pressed; while it kept the hot control,
        // the second press could not take it.
        FrameWith({Mouse(InputEvent::kMouseUp, towardsLow, 10)});
        const float towardsHigh = c.step < 0 ? 230.0f : 10.0f;
        FrameWith({Mouse(InputEvent::kMouseDown, towardsHigh, 10)});
        for (int frame = 0; frame < 10; ++frame)
            FrameWith();
        EXPECT_EQ(value, c.high);
        FrameWith({Mouse(InputEvent::kMouseUp, towardsHigh, 10)});
    }
}

// ---- groups ----

TEST_F(GUIScrollWindowTest, AGroupClipsAndOnlyAStyledOneMarksTheMouseAsUsed)
{
    AddProbe();
    bool pressed = false;
    // Starts as true so that the first expectation of false can only be met by a value the body
    // has written.
    bool mouseUsedOnPress = true;
    bool styled = false;
    ScrollProbe::Body() = [&] {
        // Read before the button runs, because a button that accepts the press marks the event as
        // used.
        const bool isPress = Type() == VE::EventType::MouseDown;
        // Cleared just before BeginGroup and read just after it, so the value reflects the group
        // alone and not the button inside.
        if (isPress)
            VE::GUIUtility::set_mouseUsed(false);
        VE::GUI::BeginGroup(VE::Rect(100, 100, 100, 100), VE::GUIContent::S().none,
                            styled ? Skin()->get_box() : VE::GUIStyle::get_none());
        if (isPress)
            mouseUsedOnPress = VE::GUIUtility::get_mouseUsed();
        // Group coordinates: (0, 0) is the group's corner.
        if (VE::GUI::Button(VE::Rect(0, 0, 50, 50), Text("in")))
            pressed = true;
        VE::GUI::EndGroup();
    };
    // Screen (110, 110) is (10, 10) in the group, inside the button's 50 × 50. The button reports
    // its click on the release, so both halves are sent.
    FrameWith({Mouse(InputEvent::kMouseDown, 110, 110)});
    EXPECT_FALSE(mouseUsedOnPress) << "a plain group never marks the mouse";
    FrameWith({Mouse(InputEvent::kMouseUp, 110, 110)});
    EXPECT_TRUE(pressed) << "the button at the group's corner";

    // Outside the group nothing inside is hit: the clip holds the button to the group.
    pressed = false;
    // Screen (10, 10) would lie on the button if its rectangle were taken in screen coordinates,
    // so this also shows that the group moves its contents.
    FrameWith({Mouse(InputEvent::kMouseDown, 10, 10)});
    FrameWith({Mouse(InputEvent::kMouseUp, 10, 10)});
    EXPECT_FALSE(pressed);

    // The body captured the flag by reference, so the same lambda now opens the group with the box
    // style.
    styled = true;
    FrameWith({Mouse(InputEvent::kMouseDown, 150, 150)});
    EXPECT_TRUE(mouseUsedOnPress) << "a group with a style marks the mouse over it";
    FrameWith({Mouse(InputEvent::kMouseUp, 150, 150)});
}

// ---- scroll views ----

struct ViewCase
{
    const char* name;
    VE::Rect viewRect;
    bool horizontal, vertical; // the bars expected
};

TEST_F(GUIScrollWindowTest, AScrollViewShowsTheBarsItsContentNeeds)
{
    AddProbe();
    // The default skin's bars: horizontal 15 high with top margin 4, vertical 15 wide
    // with left margin 4; the view is 100 × 100.
    const ViewCase cases[] = {
        {"content that fits has no bars", VE::Rect(0, 0, 100, 100), false, false},
        {"slightly wider: the horizontal bar", VE::Rect(0, 0, 101, 80), true, false},
        {"slightly wider and then too tall for what is left: both", VE::Rect(0, 0, 101, 85), true, true},
        {"taller only: the vertical bar", VE::Rect(0, 0, 80, 150), false, true},
        {"taller and then too wide for what is left: both", VE::Rect(0, 0, 90, 150), true, true},
    };
    // A bar takes its 15 plus the margin of 4 from the room for content, leaving 81. Content 80
    // high still fits beside a horizontal bar, while 85 does not and brings in the vertical one.
    // Across, 80 fits beside a vertical bar and 90 does not.
    for (const ViewCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<VE::ScrollViewState> state = nullptr;
        // The position asked for is (5, 5) in every pass and is not fed back. The result starts at
        // -1, which no expected value equals, so a 0 below must have come from the view.
        VE::Vector2 scroll(5, 5), result(-1, -1);
        ScrollProbe::Body() = [&] {
            Ref<VE::GUISkin> skin = Skin();
            result = VE::GUI::BeginScrollView(VE::Rect(10, 10, 100, 100), scroll, c.viewRect, false, false,
                                              skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                                              VE::GUIStyle::get_none());
            // The state has to be fetched between Begin and End, while the open view's entry is on
            // top of the stack.
            if (Type() == VE::EventType::Repaint)
                state = VE::GUI::S().s_ScrollViewStates->Peek().Cast<VE::ScrollViewState>();
            VE::GUI::EndScrollView(true);
        };
        FrameWith();
        ASSERT_TRUE(state);
        // The recorded size is 100 - 15 + 4 = 89, not the 81 that the content is measured against;
        // content 85 high calls up the second bar although it is less than 89.
        EXPECT_EQ(state->visibleRect.m_Height, c.horizontal ? 89.0f : 100.0f);
        EXPECT_EQ(state->visibleRect.m_Width, c.vertical ? 89.0f : 100.0f);
        // A bar that is not shown sets its axis to 0 (its style is not none).
        if (!c.horizontal)
        {
            EXPECT_EQ(result.x, 0.0f);
        }
        if (!c.vertical)
        {
            EXPECT_EQ(result.y, 0.0f);
        }
    }

    // Without bar styles a fitting view clamps the position to what can scroll.
    VE::Vector2 result(0, 0);
    ScrollProbe::Body() = [&] {
        // Across, 120 - 100 leaves 20 to scroll, so 30 becomes 20. Down, the content is 50 high in
        // a view of 100, nothing can scroll, and -5 becomes 0.
        result = VE::GUI::BeginScrollView(VE::Rect(10, 10, 100, 100), VE::Vector2(30, -5), VE::Rect(0, 0, 120, 50),
                                          false, false, VE::GUIStyle::get_none(), VE::GUIStyle::get_none(),
                                          VE::GUIStyle::get_none());
        VE::GUI::EndScrollView(true);
    };
    FrameWith();
    EXPECT_EQ(result.x, 20.0f);
    EXPECT_EQ(result.y, 0.0f);
}

TEST_F(GUIScrollWindowTest, TheWheelScrollsByTwentyInTheNextPassWithinTheContent)
{
    AddProbe();
    VE::Vector2 scroll(0, 0);
    std::vector<std::string> seen;
    ScrollProbe::Body() = [&] {
        Ref<VE::GUISkin> skin = Skin();
        // The wheel is handled in EndScrollView, after this call has already returned the position
        // for the pass. The new position comes out of the next BeginScrollView, which is why the
        // script has to keep the returned value.
        scroll = VE::GUI::BeginScrollView(VE::Rect(10, 10, 100, 100), scroll, VE::Rect(0, 0, 80, 150), false, false,
                                          skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                                          VE::GUIStyle::get_none());
        // Taken before EndScrollView, which turns a wheel event it handles into Used.
        const VE::EventType type = Type();
        VE::GUI::EndScrollView(true);
        // Each entry is the event type's number (6 for the wheel, 7 for the repaint), the position
        // the pass began with, and a u if the event was used by the end of the view.
        if (type == VE::EventType::ScrollWheel || type == VE::EventType::Repaint)
            seen.push_back(std::to_string(static_cast<int>(type)) + ":" + std::to_string(static_cast<int>(scroll.y)) +
                           (Type() == VE::EventType::Used ? "u" : ""));
    };
    FrameWith({Mouse(InputEvent::kScrollWheel, 50, 50, 0, 1)});
    EXPECT_EQ(seen, (std::vector<std::string>{"6:0u", "7:20"}));
    // Limited by the content's height less the visible height (150 - 100).
    for (int i = 0; i < 3; ++i)
        FrameWith({Mouse(InputEvent::kScrollWheel, 50, 50, 0, 1)});
    // The four wheel events ask for 20, 40, 60 and then more; the third is held at 50 and the
    // fourth changes nothing.
    EXPECT_EQ(scroll.y, 50.0f);
    // A wheel outside the view scrolls nothing and is not used.
    seen.clear();
    // The view covers 10..110 on both axes, so (200, 200) misses it. Had this step back been
    // taken, the repaint would show 30.
    FrameWith({Mouse(InputEvent::kScrollWheel, 200, 200, 0, -1)});
    EXPECT_EQ(seen, (std::vector<std::string>{"6:50", "7:50"}));
}

TEST_F(GUIScrollWindowTest, AScrollViewTakesTheSameIdsInLayoutAsInOtherEvents)
{
    AddProbe();
    // One content for each outcome: no bar, the horizontal bar alone, and both bars.
    const VE::Rect contents[] = {VE::Rect(0, 0, 50, 50), VE::Rect(0, 0, 300, 50), VE::Rect(0, 0, 300, 300)};
    for (const VE::Rect& content : contents)
    {
        SCOPED_TRACE(ShowScrollRect(content));
        std::vector<std::pair<int, int32_t>> after;
        ScrollProbe::Body() = [&] {
            Ref<VE::GUISkin> skin = Skin();
            VE::GUI::BeginScrollView(VE::Rect(10, 10, 100, 100), VE::Vector2(0, 0), content, false, false,
                                     skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                                     VE::GUIStyle::get_none());
            VE::GUI::EndScrollView(true);
            // The id asked for after the view depends on how many the view took. If Layout and a
            // later event took different numbers, every control behind the view would change its
            // id between passes and lose its hot or keyboard state.
            after.emplace_back(static_cast<int>(Type()), VE::GUIUtility::GetControlID(VE::FocusType::Passive));
        };
        FrameWith({Mouse(InputEvent::kMouseMove, 200, 200)});
        // With fewer than two passes there would be nothing to compare, and front() needs at least
        // one entry. The Layout pass comes first and serves as the reference.
        ASSERT_GE(after.size(), 2u);
        EXPECT_EQ(after.front().first, static_cast<int>(VE::EventType::Layout));
        for (const auto& [type, id] : after)
            EXPECT_EQ(id, after.front().second) << "event " << type;
    }
}

TEST_F(GUIScrollWindowTest, EndScrollViewWithoutAnOpenViewFailsBeforePoppingAClip)
{
    AddProbe();
    std::string raised;
    bool groupStillOpen = false;
    ScrollProbe::Body() = [&] {
        if (Type() != VE::EventType::Repaint)
            return;
        VE::GUI::BeginGroup(VE::Rect(50, 50, 100, 100), VE::GUIContent::S().none, VE::GUIStyle::get_none());
        // No view is open here, so the stack of states is empty. The group's clip is what a call
        // that popped first and checked later would remove.
        raised = ScrollRaised([] { VE::GUI::EndScrollView(true); });
        // The group's clip is still the current one: (0, 0) is its corner.
        groupStillOpen = VE::Event::get_current()->get_mousePosition().x == 10.0f;
        VE::GUI::EndGroup();
    };
    FrameWith({Mouse(InputEvent::kMouseMove, 60, 60)});
    EXPECT_EQ(raised, "System.InvalidOperationException");
    EXPECT_TRUE(groupStillOpen);
}

// ---- windows ----

TEST_F(GUIScrollWindowTest, AWindowRunsWithItsLayoutForcedToItsSizeAndItsSkinThenTheCallersSkinReturns)
{
    AddProbe();
    Ref<VE::GUISkin> windowSkin = nullptr;
    Ref<VE::GUISkin> seenInside = nullptr, callerSkin = nullptr;
    VE::Rect window(330 - 200, 100, 140, 80);
    VE::Rect labelRect(0, 0, 0, 0);
    std::vector<int> windowEvents;
    auto function = objrt::NewDelegate<VE::GUI::WindowFunction>(&imgui_scroll_window_test::RunWindowBody);
    WindowBody() = [&](int32_t id) {
        EXPECT_EQ(id, 1);
        seenInside = VE::GUI::S().s_Skin;
        windowEvents.push_back(static_cast<int>(Type()));
        // The window's rectangles are solved after its Layout pass, so only the one returned in
        // the repaint is kept for the check.
        const VE::Rect r =
            VE::GUILayoutUtility::GetRect(VE::GUIContent::Temp(Text("Inside")), seenInside->get_label());
        if (Type() == VE::EventType::Repaint)
            labelRect = r;
        // The strip is far wider than the window, so the top 20 pixels can be dragged across its
        // full width.
        VE::GUI::DragWindow(VE::Rect(0, 0, 10000, 20));
    };
    ScrollProbe::Body() = [&] {
        // Made inside the first pass, since the default skin it borrows the label style from is
        // fetched through the GUI. Only the label is filled in, as the body uses no other style.
        if (!windowSkin)
        {
            windowSkin = VE::ScriptableObject::CreateInstance<VE::GUISkin>();
            windowSkin->set_label(Skin()->get_label());
        }
        // The field itself is saved, not the result of get_skin, so exactly what was there, null
        // included, goes back after the window call.
        callerSkin = VE::GUI::S().s_Skin;
        VE::GUI::set_skin(windowSkin);
        window = VE::GUI::Window(1, window, function, Text("Window"));
        VE::GUI::set_skin(callerSkin);
    };
    FrameWith();
    FrameWith();
    ASSERT_FALSE(windowEvents.empty());
    EXPECT_EQ(seenInside.Raw(), windowSkin.Raw()) << "the window's function runs with the window's skin";
    EXPECT_EQ(VE::GUI::S().s_Skin.Raw(), callerSkin.Raw()) << "and the skin before it comes back";
    // The forced size keeps 140 × 80 whatever the label needs.
    EXPECT_TRUE(SameScrollRect(window, VE::Rect(130, 100, 140, 80))) << ShowScrollRect(window);
    Ref<VE::GUILayoutUtility::LayoutCache> cache = nullptr;
    // The window's layout is stored under its id. Its limits come from the forced 140 × 80 and not
    // from the label, which the minimum width and the maximum height show.
    ASSERT_TRUE(VE::GUILayoutUtility::S().storedWindows->TryGetValue(1, cache));
    EXPECT_EQ(cache->topLevel->windowID, 1);
    EXPECT_EQ(cache->topLevel->minWidth, 140.0f);
    EXPECT_EQ(cache->topLevel->maxHeight, 80.0f);
    EXPECT_GT(labelRect.m_Width, 1.0f) << "the label's solved rectangle in the window's repaint";

    // A drag on the title area moves the window; the script keeps the returned rectangle.
    FrameWith({Mouse(InputEvent::kMouseDown, 140, 110)});
    FrameWith({Mouse(InputEvent::kMouseDrag, 180, 150)});
    FrameWith({Mouse(InputEvent::kMouseUp, 180, 150)});
    // One more frame without events, so the comparison sees the rectangle at rest after the
    // release.
    FrameWith();
    EXPECT_TRUE(SameScrollRect(window, VE::Rect(170, 140, 140, 80))) << ShowScrollRect(window);
}

TEST_F(GUIScrollWindowTest, ATooNarrowWindowIsWidenedAndWrittenBackOnce)
{
    AddProbe();
    VE::Rect window(10, 10, 140, 80);
    int changes = 0;
    auto function = objrt::NewDelegate<VE::GUI::WindowFunction>(&imgui_scroll_window_test::RunWindowBody);
    WindowBody() = [&](int32_t) {
        // The root of a laid-out window, as the automatic layout's window marks it.
        if (Type() == VE::EventType::Layout)
            VE::GUILayoutUtility::S().current->topLevel->isWindow = true;
        // Reserves 200 × 20 in a window 140 wide. The width is too small and has to grow, while
        // the height of 80 already has room and stays.
        VE::GUILayoutUtility::GetRect(200, 20);
    };
    // Without margins or padding the window needs exactly the 200 of its content, so the expected
    // width has nothing added to it.
    Ref<VE::GUIStyle> style = PlainStyle();
    ScrollProbe::Body() = [&] {
        const VE::Rect returned = VE::GUI::Window(4, window, function, VE::GUIContent::S().none, style);
        // Counts the passes in which the returned rectangle differs from the one passed in. Once
        // the script has stored the 200-wide one, later passes agree and the count stays at 1 over
        // the four frames.
        if (!SameScrollRect(returned, window))
            ++changes;
        window = returned;
    };
    for (int frame = 0; frame < 4; ++frame)
        FrameWith();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(SameScrollRect(window, VE::Rect(10, 10, 200, 80))) << ShowScrollRect(window);
}

TEST_F(GUIScrollWindowTest, ModalWindowsAreOneAtATimeAndANullFunctionRaises)
{
    AddProbe();
    // Created before the frame so that it catches the messages of both passes. No window body is
    // set in this test, so the windows run an empty function.
    LogCapture log;
    auto function = objrt::NewDelegate<VE::GUI::WindowFunction>(&imgui_scroll_window_test::RunWindowBody);
    VE::Rect first(0, 0, 0, 0), second(0, 0, 0, 0);
    std::string raised;
    ScrollProbe::Body() = [&] {
        first = VE::GUI::ModalWindow(5, VE::Rect(10, 10, 100, 50), function, Text("a"));
        // The second modal window in a pass is refused with a log message, not an exception, so
        // the body goes on to the calls after it.
        second = VE::GUI::ModalWindow(6, VE::Rect(20, 20, 60, 40), function, Text("b"));
        // Limited to the repaint, so the null delegate is tried once in the frame.
        if (Type() == VE::EventType::Repaint)
            raised = ScrollRaised([] { VE::GUI::CallWindowDelegate(nullptr, 9, nullptr, 0, 0, 0, nullptr); });
    };
    FrameWith();
    EXPECT_TRUE(SameScrollRect(first, VE::Rect(10, 10, 100, 50)));
    EXPECT_TRUE(SameScrollRect(second, VE::Rect(20, 20, 60, 40))) << "the client rectangle comes back unchanged";
    // Once in each pass of the frame (Layout and Repaint).
    EXPECT_EQ(CountFirstLines(log, "You cannot show two modal windows at once"), 2);
    EXPECT_EQ(raised, "System.NullReferenceException");
}
} // namespace
