// The automatically laid-out controls in a running player loop: controls recording on
// Layout and acting in their solved rectangles, spaces, groups with and without boxes,
// text fields with an input-method composition, areas, selection grids and options.
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/KeyboardBindings.h"
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/Behaviours.h"
#include "api/GUI.h"
#include "api/GUILayout.h"
#include "api/GUILayoutEntries.h"
#include "api/GUILayoutUtility.h"
#include "api/GUIScrollGroup.h"
#include "api/GUIStyle.h"
#include "api/Gradient.h"
#include "api/Resources.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/textinput.h"
#include "plat/view.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/math/Gradient.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/imgui/SystemCopyBuffer.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include "tests/imgui/GUIShellSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace imgui_layout_test
{
// A component whose OnGUI runs the test's body.
class LayoutControlsProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LayoutControlsProbe, VantaEngine::RiziBehaviour)

public:
    // The player loop calls this for the Layout pass, the Repaint pass and queued input events, so
    // one frame runs the body several times. An empty body is skipped, which lets a test clear it
    // at any moment.
    void OnGUI()
    {
        if (Body())
            Body()();
    }
    // A function-local static lets a test install its lambda without holding the component
    // instance. Probe instances share it and it outlives a test, so SetUp and TearDown both reset
    // it.
    static std::function<void()>& Body()
    {
        static std::function<void()> s_Body;
        return s_Body;
    }
};

// The body of the laid-out windows the tests open.
inline std::function<void(int32_t)>& WindowBody()
{
    static std::function<void(int32_t)> s_Body;
    return s_Body;
}

// A plain function, because the window delegates are built from a function pointer; it forwards to
// a lambda that may capture test locals. The id tells the lambda which window is running.
inline void RunWindowBody(int32_t id)
{
    if (WindowBody())
        WindowBody()(id);
}

// A script whose gradient field lies between two numbers.
class GradientFieldScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GradientFieldScript, VantaEngine::RiziBehaviour)

public:
    // The two numbers stand guard around the gradient: if reading it consumed too few or too many
    // bytes, the value after it would come back wrong.
    int32_t before;
    objrt::Ref<VantaEngine::Gradient> gradient;
    int32_t after;
};
} // namespace imgui_layout_test

OBJRT_REGISTER(imgui_layout_test::GradientFieldScript, "IMGUILayoutTests", "GradientFieldScript")
{
    using T = imgui_layout_test::GradientFieldScript;
    c.Field("before", &T::before);
    c.Field("gradient", &T::gradient);
    c.Field("after", &T::after);
}

OBJRT_REGISTER(imgui_layout_test::LayoutControlsProbe, "IMGUILayoutTests", "LayoutControlsProbe")
{
    c.Method("OnGUI", &imgui_layout_test::LayoutControlsProbe::OnGUI, objrt::attrs::Private);
}

namespace
{
using Probe = imgui_layout_test::LayoutControlsProbe;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using VE::GUILayout;

Ref<String> NewString(const char* text)
{
    return String::NewUtf8(text);
}

std::string Utf8(const Ref<String>& text)
{
    return objrt::ToUtf8(text);
}

// Keeps the options in the order given. An empty list yields an array of length 0 rather than
// null, while callers without options pass nullptr themselves.
Ref<VE::GUILayoutOptionArray> Opts(std::initializer_list<Ref<VE::GUILayoutOption>> options)
{
    auto array = VE::GUILayoutOptionArray::New(static_cast<int32_t>(options.size()));
    int32_t i = 0;
    for (const auto& o : options)
        (*array)[i++] = o;
    return array;
}

// Fields other than type and position keep the defaults of InputEvent. The tests pass points taken
// from solved rectangles straight in, so positions here are in the same units as the layout.
InputEvent Queued(int type, float x = 0.0f, float y = 0.0f)
{
    InputEvent event;
    event.type = type;
    event.mousePositionX = x;
    event.mousePositionY = y;
    return event;
}

// Mostly for failure messages, but the selection grid test also compares this text. std::to_string
// prints six decimals, so smaller differences do not show.
std::string ShowControlRect(const VE::Rect& r)
{
    return "(" + std::to_string(r.m_XMin) + ", " + std::to_string(r.m_YMin) + ", " + std::to_string(r.m_Width) + ", " +
           std::to_string(r.m_Height) + ")";
}

// Exact comparison without tolerance: the expected sizes are whole numbers. A NaN in either
// rectangle makes the result false, since NaN equals nothing.
bool SameControlRect(const VE::Rect& a, const VE::Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

// Runs the call and returns the full class name of the managed exception it raised, or an empty
// string when it returned normally. The message is written only when something was raised. Other
// C++ exceptions pass through and fail the test.
template <class Call> std::string ControlRaised(Call call, std::string* message = nullptr)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        if (message)
            *message = Utf8(e.Object()->get_Message());
        return e.Object()->klass()->FullName();
    }
    return "";
}

// The owner's root after a frame: the tree its last Layout pass recorded.
Ref<VE::GUILayoutGroup> Root()
{
    // Inside a running body the same expression gives the innermost open group instead, which is
    // how the area, scroll view and window tests get hold of theirs.
    return VE::GUILayoutUtility::S().current->topLevel;
}

// Entries count in the order they were recorded, and spaces and nested groups take an index like
// any control does.
Ref<VE::GUILayoutEntry> At(const Ref<VE::GUILayoutGroup>& g, int32_t i)
{
    return g->entries->get_Item(i);
}

Ref<VE::GUILayoutGroup> GroupAt(const Ref<VE::GUILayoutGroup>& g, int32_t i)
{
    return At(g, i).Cast<VE::GUILayoutGroup>();
}

// A 320 × 480 point view over a 640 × 960 pixel screen, GUI coordinates 320 × 480, the
// player loop with the GUI services, the built-in resource file (the default skin) and
// a probe component.
class GUILayoutControlsTest : public ::testing::Test
{
protected:
    // Runs once, before the first SetUp, so the graphics, shader and text classes are registered
    // by the time a shell starts.
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterTextClasses);
    }
    void SetUp() override
    {
        // The recording device has to be current before the shell starts. The former device is
        // remembered so that TearDown can put it back.
        m_Previous = CurrentGfxDevicePtr();
        SetCurrentGfxDevice(&m_Device);
        m_Shell.Start(true);
        gui_test::GUIShellScene::SetScreen(320, 480);

        // Process-wide script state starts afresh in every test.
        VE::Event::S().s_Current = nullptr;
        // Events, skin, hot and keyboard control, and cached layouts live in process-wide
        // singletons. Without these resets a control could meet a focus or a recorded group left
        // by an earlier test.
        VE::Event::S().s_MasterEvent = nullptr;
        VE::GUI::S().s_Skin = nullptr;
        VE::GUI::S().hotTextField = -1;
        VE::GUISkin::S().current = nullptr;
        VE::GUISkin::S().ms_Error = nullptr;
        VE::GUIStateObjects::Clear();
        VE::GUILayoutUtility::Reset();
        VE::GUILayoutEntry::S().indent = 0;
        SetSystemCopyBuffer(u"");
        VE::GUIUtility::set_hotControl(0);
        VE::GUIUtility::set_keyboardControl(0);

        // The registry gets its assembly names first, then loads, and only after that is a script
        // object made for the probe class.
        m_Registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "imgui-layout-tests.dll"});
        m_Registry->PostLoad(0);
        CreateRiziScriptForClass(Probe::StaticClass());
        // A failure here ends SetUp and skips the test body, but TearDown still runs; that is why
        // it looks up the managers and the materials and checks them for null.
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        Probe::Body() = nullptr;
        imgui_layout_test::WindowBody() = nullptr;
    }
    void TearDown() override
    {
        // The bodies go first: their lambdas hold references to locals of the test function, which
        // has already returned, so no OnGUI may run them during the rest of the teardown.
        Probe::Body() = nullptr;
        imgui_layout_test::WindowBody() = nullptr;
        // The composition lives in the input manager and the text field test leaves one set. It is
        // cleared here while the shell, and with it the manager, is still up.
        if (InputManager* input = GetInputManager())
            input->SetImeComposition("");
        // Holders are kept as ids rather than pointers, so one that is already gone is simply not
        // found and is skipped.
        for (InstanceID id : m_Holders)
            if (Object* holder = Object::FindByInstanceID(id))
                DestroyObjectImmediate(holder);
        // The references to the skin are dropped before the built-in resources that supply the
        // default skin are unloaded further down.
        VE::GUI::S().s_Skin = nullptr;
        VE::GUISkin::S().current = nullptr;
        VE::GUIStateObjects::Clear();
        VE::GUILayoutEntry::S().indent = 0;
        VE::GUIUtility::set_hotControl(0);
        VE::GUIUtility::set_keyboardControl(0);
        TextGeneratorCache::FlushAll();
        for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
            if (material)
                DestroyObjectNow(material);
        CleanupGUIStyles();
        assets_test::UnloadBuiltinResources();
        // The scripts are gathered into a list first and destroyed afterwards, so the set of
        // objects does not change while it is being searched.
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        // The shell stops after the objects made on top of it are gone, and the device is restored
        // last, so that everything released before still finds the recording device current.
        m_Shell.Stop();
        VE::GUILayoutUtility::Reset();
        SetCurrentGfxDevice(m_Previous);
    }

    // Adds a game object carrying the probe. Its id is stored before the component is added, so
    // TearDown destroys the object even when adding fails and the assertion leaves this helper.
    void AddProbe()
    {
        GameObject* holder = objects_test::NewGameObjectWithTransform("probe");
        m_Holders.push_back(holder->GetInstanceID());
        holder->Activate();
        std::string error;
        Object* added = AddComponentWithRequirements(*holder, kClassRiziBehaviour,
                                                     reinterpret_cast<ScriptingClassPtr>(Probe::StaticClass()), &error);
        ASSERT_NE(added, nullptr) << error;
    }
    // One frame with these events queued; the probe's body runs for each pass.
    void FrameWith(std::vector<InputEvent> events = {})
    {
        // Events posted together are handled in the one frame that follows. Tests that need a
        // press and a release apart call this twice, and an empty list still gives a Layout and a
        // Repaint pass.
        for (const InputEvent& event : events)
            GetInputEventQueue().Post(event);
        m_Shell.Player().Frame(1);
    }
    static VE::EventType Type() { return VE::Event::get_current()->get_type(); }
    static void SetScreen(int width, int height) { gui_test::GUIShellScene::SetScreen(width, height); }

    gui_test::GUIShellScene m_Shell;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Holders;
    vanta::test::TempDir m_Dir;
    // The global device pointer refers to this member between SetUp and TearDown, so the pointer
    // must be restored before the fixture is destroyed.
    gfx_test::RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

// Works in two stages: a frame without input records and solves the layout, then the test reads
// the solved rectangles and aims mouse events at them. That only works because the same controls
// in the same order solve to the same rectangles in each frame.
TEST_F(GUILayoutControlsTest, ControlsActInTheRectanglesTheLayoutPassSolved)
{
    AddProbe();
    bool pressed = false, on = false;
    std::vector<std::string> presses;
    Ref<VE::GUISkin> skin;
    Probe::Body() = [&]
    {
        skin = VE::GUI::get_skin();
        // Read before the controls run, because a control that handles the event marks it Used and
        // the original type would be lost.
        const VE::EventType type = Type();
        GUILayout::Label(NewString("Title"), nullptr);
        // The result is overwritten in each pass, and the Repaint that follows a click returns
        // false again. The click is therefore logged inside the body instead of being read after
        // the frame.
        pressed = GUILayout::Button(NewString("Press"), Opts({GUILayout::Width(120), GUILayout::Height(40)}));
        // The returned state is passed in again on the next pass; without that the toggle would
        // fall back to its old value.
        on = GUILayout::Toggle(on, NewString("On"), Opts({GUILayout::Width(100), GUILayout::Height(30)}));
        GUILayout::Box(NewString("Box"), Opts({GUILayout::Height(25)}));
        if (pressed)
            presses.push_back(std::to_string(static_cast<int>(type)));
    };
    FrameWith();
    Ref<VE::GUILayoutGroup> root = Root();
    ASSERT_EQ(root->entries->get_Count(), 4);
    const VE::Rect label = At(root, 0)->rect, button = At(root, 1)->rect, toggle = At(root, 2)->rect;
    // Stacked from the top, margins collapsed to the larger of each neighbouring pair.
    const int32_t gap =
        std::max(skin->get_label()->get_margin()->get_bottom(), skin->get_button()->get_margin()->get_top());
    EXPECT_EQ(button.m_YMin, label.get_yMax() + static_cast<float>(gap)) << ShowControlRect(label) << ShowControlRect(button);
    EXPECT_EQ(button.m_Width, 120);
    EXPECT_EQ(button.m_Height, 40);
    EXPECT_EQ(toggle.m_Height, 30);
    // Compares identity, not looks: a control called without a style must record the skin's own
    // style object.
    EXPECT_EQ(At(root, 0)->m_Style.Get(), skin->get_label().Get());
    EXPECT_EQ(At(root, 3)->m_Style.Get(), skin->get_box().Get());

    // A press and a release inside the button's solved rectangle click it; the toggle
    // flips the same way.
    const VE::Vector2 b = button.get_center(), t = toggle.get_center();
    // Press and release fall into separate frames, so the button has to be recognised as the same
    // control across several passes for the release to count as a click.
    FrameWith({Queued(InputEvent::kMouseDown, b.x, b.y)});
    FrameWith({Queued(InputEvent::kMouseUp, b.x, b.y)});
    // The 1 is the number of the mouse-up event type: exactly one click, reported on the release
    // and not on the press.
    EXPECT_EQ(presses, (std::vector<std::string>{"1"}));
    EXPECT_FALSE(on);
    FrameWith({Queued(InputEvent::kMouseDown, t.x, t.y)});
    FrameWith({Queued(InputEvent::kMouseUp, t.x, t.y)});
    EXPECT_TRUE(on);
}

// One column holds both kinds of space, first directly and then inside rows, so the same call is
// seen acting along whichever axis its group has. The expected positions use the skin's real
// button margins instead of assuming values.
TEST_F(GUILayoutControlsTest, SpacesAreFixedAlongTheGroupsAxisAndFlexibleOnesTakeTheRest)
{
    AddProbe();
    Ref<VE::RectOffset> m;
    Probe::Body() = [&]
    {
        m = VE::GUI::get_skin()->get_button()->get_margin();
        GUILayout::Button(NewString("a"), Opts({GUILayout::Width(50), GUILayout::Height(20)}));
        GUILayout::Space(10);
        GUILayout::Button(NewString("b"), Opts({GUILayout::Width(50), GUILayout::Height(20)}));
        GUILayout::BeginHorizontal(nullptr);
        GUILayout::Button(NewString("c"), Opts({GUILayout::Width(50), GUILayout::Height(20)}));
        GUILayout::Space(10);
        GUILayout::Button(NewString("d"), Opts({GUILayout::Width(50), GUILayout::Height(20)}));
        GUILayout::EndHorizontal();
        GUILayout::BeginHorizontal(Opts({GUILayout::Width(300)}));
        GUILayout::Button(NewString("e"), Opts({GUILayout::Width(50)}));
        GUILayout::FlexibleSpace();
        GUILayout::Button(NewString("f"), Opts({GUILayout::Width(50)}));
        GUILayout::EndHorizontal();
        GUILayout::FlexibleSpace();
    };
    FrameWith();
    Ref<VE::GUILayoutGroup> root = Root();
    // The entries are: button a, the space, button b, the row with c and d, the 300 wide row with
    // e and f, and the trailing flexible space.
    ASSERT_EQ(root->entries->get_Count(), 6);

    // In the column: 10 high, 0 wide, and the next button 10 further down.
    Ref<VE::GUILayoutEntry> down = At(root, 1);
    EXPECT_EQ(down->rect.m_Height, 10);
    EXPECT_EQ(down->rect.m_Width, 0);
    // With a maximum width of 0 as well, a space cannot widen the column it stands in.
    EXPECT_EQ(down->maxWidth, 0);
    // The space does not break up margin collapsing: the larger margin is added once. With margins
    // of 4 on both sides, b would start 10 + 4 = 14 below the bottom of a.
    EXPECT_EQ(At(root, 2)->rect.m_YMin,
              At(root, 0)->rect.get_yMax() + 10 + static_cast<float>(std::max(m->get_bottom(), m->get_top())));

    // In a row: 10 wide, 0 high.
    Ref<VE::GUILayoutGroup> row = GroupAt(root, 3);
    Ref<VE::GUILayoutEntry> across = At(row, 1);
    EXPECT_EQ(across->rect.m_Width, 10);
    EXPECT_EQ(across->rect.m_Height, 0);
    EXPECT_EQ(At(row, 2)->rect.m_XMin,
              At(row, 0)->rect.get_xMax() + 10 + static_cast<float>(std::max(m->get_right(), m->get_left())));

    // A flexible space pushes the second button to the row's right end.
    Ref<VE::GUILayoutGroup> wide = GroupAt(root, 4);
    EXPECT_EQ(wide->rect.m_Width, 300);
    // An ordinary stretching entry carries a weight of 1, so a weight of 10000 takes practically
    // all the spare room. Here 300 less the two buttons of 50 leaves 200, minus margins.
    EXPECT_EQ(At(wide, 1)->stretchWidth, 10000);
    EXPECT_EQ(At(wide, 2)->rect.get_xMax(), wide->rect.get_xMax()) << ShowControlRect(At(wide, 2)->rect) << ShowControlRect(wide->rect);
    // The first button starts at the row's own edge, so its left margin does not indent it within
    // the row.
    EXPECT_EQ(At(wide, 0)->rect.m_XMin, wide->rect.m_XMin);
    // In a column it stretches along the height.
    EXPECT_EQ(At(root, 5)->stretchHeight, 10000);
    EXPECT_EQ(At(root, 5)->stretchWidth, 0);
}

// Boxes are detected without looking at the drawing: control ids are handed out in sequence, so a
// box between two probes shows up as a gap in the numbers.
TEST_F(GUILayoutControlsTest, AHorizontalGroupDrawsItsContentsBoxAVerticalOneOnlyItsStylesBox)
{
    AddProbe();
    std::vector<int32_t> ids;
    Probe::Body() = [&]
    {
        // Only the first pass is measured. Later passes return before making any layout call, so
        // they neither add ids nor ask for groups in a different order.
        if (!ids.empty())
            return;
        Ref<VE::GUIContent> content = objrt::New<VE::GUIContent>(NewString("caption"));
        Ref<VE::GUIStyle> none = VE::GUIStyle::get_none();
        // A box takes a control id: the ids between the probes tell where one ran.
        auto probe = [&] { ids.push_back(VE::GUIUtility::GetControlID(VE::FocusType::Passive)); };
        probe();
        GUILayout::BeginHorizontal(content, none, nullptr);
        probe();
        GUILayout::EndHorizontal();
        GUILayout::BeginVertical(content, none, nullptr);
        probe();
        GUILayout::EndVertical();
        GUILayout::BeginVertical(VE::GUIContent::S().none, VE::GUI::get_skin()->get_box(), nullptr);
        probe();
        GUILayout::EndVertical();
        GUILayout::BeginHorizontal(nullptr);
        probe();
        GUILayout::EndHorizontal();
        GUILayout::BeginHorizontal(VE::GUI::get_skin()->get_box(), nullptr);
        probe();
        GUILayout::EndHorizontal();
    };
    FrameWith();
    ASSERT_EQ(ids.size(), 6u);
    // Each step covers one Begin call and the End call before it. A step of 1 means neither took
    // an id; a step of 2 means exactly one box did.
    const std::vector<int32_t> steps = {ids[1] - ids[0], ids[2] - ids[1], ids[3] - ids[2], ids[4] - ids[3],
                                        ids[5] - ids[4]};
    // In order: horizontal with content but no style draws a box, vertical with the same content
    // does not, vertical with the box style does, a plain horizontal does not, and horizontal with
    // the box style does.
    EXPECT_EQ(steps, (std::vector<int32_t>{2, 1, 2, 1, 2}));
}

// The composition is text still being entered through the input method. The field must reserve
// room for it while focused, yet hand back only committed text, so the test compares the recorded
// width and the returned string separately.
TEST_F(GUILayoutControlsTest, ATextFieldIsMeasuredWithTheCompositionButReturnsItsOwnText)
{
    AddProbe();
    int32_t id = 0;
    bool focus = false;
    std::string returned, cut;
    Ref<VE::GUIStyle> style;
    Probe::Body() = [&]
    {
        style = VE::GUI::get_skin()->get_textField();
        id = VE::GUIUtility::GetControlID(VE::FocusType::Keyboard);
        // Focus is set ahead of the field in the same pass, so the Layout pass already measures it
        // as focused.
        if (focus)
            VE::GUIUtility::set_keyboardControl(id + 1);
        returned = Utf8(GUILayout::TextField(NewString("abc"), nullptr));
        // The length limit applies to the text passed in, without focus or typing: "abcdef" with a
        // limit of 4 comes back as "abcd".
        cut = Utf8(GUILayout::TextField(NewString("abcdef"), 4, nullptr));
    };
    // The field's id is the one after the probe's.
    FrameWith();
    ASSERT_NE(id, 0);
    EXPECT_EQ(cut, "abcd");
    const int32_t field = id + 1;
    ASSERT_NE(GetInputManager(), nullptr);
    // Set on the input manager and not on a field; which field it concerns depends on the keyboard
    // control alone.
    GetInputManager()->SetImeComposition("xyzxyz");

    // Without focus the composition plays no part.
    FrameWith();
    // Taking a control id records no layout entry, so the first text field is entry 0 of the root.
    EXPECT_EQ(At(Root(), 0)->maxWidth, style->CalcSize(VE::GUIContent::Temp(NewString("abc"))).x);
    EXPECT_EQ(returned, "abc");

    focus = true;
    FrameWith();
    EXPECT_EQ(VE::GUIUtility::get_keyboardControl(), field);
    const float withComposition = style->CalcSize(VE::GUIContent::Temp(NewString("abcxyzxyz"))).x;
    // Guards the check below: if the style gave both texts the same width, the comparison would
    // pass without proving anything.
    EXPECT_GT(withComposition, style->CalcSize(VE::GUIContent::Temp(NewString("abc"))).x);
    EXPECT_EQ(At(Root(), 0)->maxWidth, withComposition);
    EXPECT_EQ(returned, "abc");
}

// Three bodies run in turn: the area's geometry, EndArea after the event was used, and EndArea
// without a matching begin.
TEST_F(GUILayoutControlsTest, AnAreaIsLaidOutAtExactlyItsRectangleAndEndAreaOnUsedPopsNothing)
{
    AddProbe();
    VE::Rect area, inside;
    Probe::Body() = [&]
    {
        GUILayout::BeginArea(VE::Rect(10, 20, 300, 100));
        const VE::Rect r = VE::GUILayoutUtility::GetRect(500, 400);
        // Taken while the area is open, because after EndArea the top level is the enclosing group
        // again.
        Ref<VE::GUILayoutGroup> g = VE::GUILayoutUtility::S().current->topLevel;
        GUILayout::EndArea();
        // On Layout the rectangles are not solved yet, so the values are kept from Repaint.
        if (Type() == VE::EventType::Repaint)
        {
            area = g->rect;
            inside = r;
        }
    };
    SetScreen(1024, 768);
    FrameWith();
    EXPECT_TRUE(SameControlRect(area, VE::Rect(10, 20, 300, 100))) << ShowControlRect(area);
    // Coordinates inside the area start at its own corner. The entry takes the column's width, so
    // 500 becomes 300, but it keeps its height of 400 and overflows the area's 100.
    EXPECT_TRUE(SameControlRect(inside, VE::Rect(0, 0, 300, 400))) << ShowControlRect(inside);

    // A Used pass keeps the area's group and clip open past EndArea.
    bool checked = false;
    Probe::Body() = [&]
    {
        GUILayout::BeginArea(VE::Rect(10, 20, 300, 100));
        // Passes other than the mouse press close the area normally, which leaves the stack
        // balanced for them.
        if (Type() != VE::EventType::MouseDown)
        {
            GUILayout::EndArea();
            return;
        }
        // The group and the stack depth are noted before the event is used, so the checks after
        // EndArea show that it popped neither.
        Ref<VE::GUILayoutGroup> g = VE::GUILayoutUtility::S().current->topLevel;
        const int32_t open = VE::GUILayoutUtility::S().current->layoutGroups->get_Count();
        VE::Event::get_current()->Use();
        GUILayout::EndArea();
        EXPECT_EQ(VE::GUILayoutUtility::S().current->topLevel.Get(), g.Get());
        EXPECT_EQ(VE::GUILayoutUtility::S().current->layoutGroups->get_Count(), open);
        // What a later event would have closed.
        VE::GUILayoutUtility::EndLayoutGroup();
        // The group and the clip are closed by hand because EndArea left both open; otherwise the
        // rest of the frame would run inside them. The log check below confirms that the clip
        // stack came out even.
        VE::GUIClip::Pop();
        checked = true;
    };
    vanta::test::LogCapture log;
    FrameWith({Queued(InputEvent::kMouseDown, 50, 50)});
    EXPECT_TRUE(checked);
    EXPECT_EQ(log.Count("Invalid GUIClip stack popping"), 0u);

    // An EndArea without its BeginArea pops the root, then finds the stack empty.
    std::string raised;
    Probe::Body() = [&]
    {
        // The exception is caught inside the body, so it does not reach the player loop. Once a
        // name is recorded, later passes do nothing, as the first attempt has already disturbed
        // the stack.
        if (raised.empty())
            raised = ControlRaised([] { GUILayout::EndArea(); });
    };
    FrameWith();
    EXPECT_EQ(raised, "System.InvalidOperationException");
}

// The first half looks at the option objects alone, without a running GUI; the second shows in a
// real layout that an option overrules the style of an ordinary entry.
TEST_F(GUILayoutControlsTest, OptionMakersBoxTheirKindsValueAndApplyAfterTheStyle)
{
    struct Case
    {
        Ref<VE::GUILayoutOption> option;
        VE::GUILayoutOption::Type type;
        // Size options hold a boxed float, while the Expand options hold a boxed 32-bit integer of
        // 0 or 1. The value has to be unboxed as the type that was put in.
        bool isFloat;
        float value;
    };
    const Case cases[] = {
        {GUILayout::Width(11), VE::GUILayoutOption::Type::fixedWidth, true, 11},
        {GUILayout::MinWidth(12), VE::GUILayoutOption::Type::minWidth, true, 12},
        {GUILayout::MaxWidth(13), VE::GUILayoutOption::Type::maxWidth, true, 13},
        {GUILayout::Height(14), VE::GUILayoutOption::Type::fixedHeight, true, 14},
        {GUILayout::MinHeight(15), VE::GUILayoutOption::Type::minHeight, true, 15},
        {GUILayout::ExpandWidth(true), VE::GUILayoutOption::Type::stretchWidth, false, 1},
        {GUILayout::ExpandWidth(false), VE::GUILayoutOption::Type::stretchWidth, false, 0},
        {GUILayout::ExpandHeight(true), VE::GUILayoutOption::Type::stretchHeight, false, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.option->type, c.type);
        if (c.isFloat)
            EXPECT_EQ(objrt::Unbox<float>(c.option->value), c.value);
        else
            EXPECT_EQ(objrt::Unbox<int32_t>(c.option->value), static_cast<int32_t>(c.value));
    }

    AddProbe();
    Ref<VE::GUIStyle> stretching = objrt::New<VE::GUIStyle>();
    stretching->set_stretchWidth(true);
    Probe::Body() = [&]
    {
        Ref<VE::GUIContent> content = VE::GUIContent::Temp(NewString("x"));
        // Without options the style's stretch gives 1. In the next call the option is applied
        // after the style and sets it to 0.
        VE::GUILayoutUtility::GetRect(content, stretching, nullptr);
        VE::GUILayoutUtility::GetRect(content, stretching, Opts({GUILayout::ExpandWidth(false)}));
    };
    FrameWith();
    EXPECT_EQ(At(Root(), 0)->stretchWidth, 1);
    EXPECT_EQ(At(Root(), 1)->stretchWidth, 0);
}

TEST_F(GUILayoutControlsTest, ASelectionGridRecordsAGridEntryAndSelectsInItsSolvedRectangle)
{
    AddProbe();
    int32_t selected = 0;
    std::vector<std::string> layoutRects;
    Probe::Body() = [&]
    {
        auto texts = GUILayout::StringArray::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*texts)[i] = NewString(std::string(1, static_cast<char>('a' + i)).c_str());
        // The grid's own rectangle call: nothing solved yet on Layout.
        const VE::Rect own = VE::GUIGridSizer::GetRect(
            VE::GUIContent::Temp(texts), 2, VE::GUI::get_skin()->get_button(), Opts({GUILayout::Height(10)}));
        if (Type() == VE::EventType::Layout && layoutRects.empty())
            layoutRects.push_back(ShowControlRect(own));
        // The selection is passed back in on each pass, so it survives the Layout and Repaint
        // passes between the press and the release.
        selected = GUILayout::SelectionGrid(selected, texts, 2, Opts({GUILayout::Width(200), GUILayout::Height(80)}));
    };
    FrameWith();
    EXPECT_EQ(layoutRects, (std::vector<std::string>{ShowControlRect(VE::Rect(0, 0, 0, 0))}));
    Ref<VE::GUILayoutEntry> grid = At(Root(), 1);
    ASSERT_EQ(grid->klass(), VE::GUIGridSizer::StaticClass());
    const VE::Rect r = grid->rect;
    EXPECT_EQ(r.m_Width, 200);
    EXPECT_EQ(r.m_Height, 80);
    // The lower right cell.
    const float x = r.get_xMax() - 10, y = r.get_yMax() - 10;
    FrameWith({Queued(InputEvent::kMouseDown, x, y)});
    FrameWith({Queued(InputEvent::kMouseUp, x, y)});
    EXPECT_EQ(selected, 3);
}

// The calls come straight from the test function, with the shell started but no GUI pass running,
// which is the state the guard must refuse.
TEST_F(GUILayoutControlsTest, OutsideOnGUIEveryLayoutCallFails)
{
    std::string message;
    EXPECT_EQ(ControlRaised([] { GUILayout::Space(10); }, &message), "System.ArgumentException");
    EXPECT_EQ(message, "You can only call GUI functions from inside OnGUI.");
    EXPECT_EQ(ControlRaised([] { GUILayout::FlexibleSpace(); }), "System.ArgumentException");
    EXPECT_EQ(ControlRaised([] { GUILayout::BeginArea(VE::Rect(0, 0, 10, 10)); }), "System.ArgumentException");
}
} // namespace

// ---- scroll groups ----

namespace
{
// A scrollbar style of this fixed width (vertical) or height (horizontal) and margin.
Ref<VE::GUIStyle> Bar(float fixedWidth, float fixedHeight, int marginLeft = 0, int marginTop = 0)
{
    // Writes the fixed sizes directly into the engine's style behind the script object; the
    // leading :: picks that type over the script class of the same name.
    Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
    static_cast<::GUIStyle*>(style->m_Ptr)->m_FixedWidth = fixedWidth;
    static_cast<::GUIStyle*>(style->m_Ptr)->m_FixedHeight = fixedHeight;
    style->get_margin()->set_left(marginLeft);
    style->get_margin()->set_top(marginTop);
    return style;
}

// A scroll group as a scroll view sets it up, around one entry.
Ref<VE::GUIScrollGroup> ScrollAround(Ref<VE::GUILayoutEntry> content, Ref<VE::GUILayoutOptionArray> options = nullptr)
{
    // The options are applied after the stretch defaults, so a maximum-width option can still
    // switch stretching off. The content is added last and the group is left unsolved.
    Ref<VE::GUIScrollGroup> g = objrt::New<VE::GUIScrollGroup>();
    g->resetCoords = true;
    g->isVertical = true;
    g->stretchWidth = g->stretchHeight = 1;
    g->verticalScrollbar = Bar(15, 0);
    g->horizontalScrollbar = Bar(0, 15, 0, 2);
    g->ApplyOptions(options);
    g->Add(content);
    return g;
}

// Widths are solved before heights because the height step depends on them: the horizontal pass
// decides whether a horizontal bar is needed, and that bar's room is counted in the height. On
// each axis, Calc must come before Set.
void SolveIn(const Ref<VE::GUILayoutGroup>& g, float width, float height)
{
    g->CalcWidth();
    g->SetHorizontal(0, width);
    g->CalcHeight();
    g->SetVertical(0, height);
}

// The stretching style lets the entry fill the width its group offers, so its solved width shows
// how much room the scroll group gave it.
Ref<VE::GUILayoutEntry> Sized(float minW, float maxW, float minH, float maxH)
{
    Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
    style->set_stretchWidth(true);
    return objrt::New<VE::GUILayoutEntry>(minW, maxW, minH, maxH, style);
}
} // namespace

// The group keeps two minimums: minWidth is what it asks of its parent, capped at 32, and
// calcMinWidth is what the content needs, which later decides about the scrollbar.
TEST_F(GUILayoutControlsTest, AScrollGroupAsksForLittleAndKeepsItsContentsNaturalSize)
{
    // Content of 500 × 800: the view's own minimum is 32 each way.
    Ref<VE::GUIScrollGroup> big = ScrollAround(Sized(500, 500, 800, 800));
    big->CalcWidth();
    EXPECT_EQ(big->minWidth, 32);
    EXPECT_EQ(big->calcMinWidth, 500);
    // The width is settled before the height is calculated. At 600 the content of 500 fits, so no
    // horizontal bar adds to the height.
    big->SetHorizontal(0, 600);
    big->CalcHeight();
    EXPECT_EQ(big->minHeight, 32);
    EXPECT_EQ(big->calcMinHeight, 800);

    // A minimum-width option wins over 32, a maximum-width option caps and stops stretch.
    Ref<VE::GUIScrollGroup> optioned =
        ScrollAround(Sized(500, 500, 10, 10), Opts({GUILayout::MinWidth(100), GUILayout::MaxWidth(250)}));
    optioned->CalcWidth();
    EXPECT_EQ(optioned->minWidth, 100);
    EXPECT_EQ(optioned->maxWidth, 250);
    EXPECT_EQ(optioned->stretchWidth, 0);
    // The options change what the view asks for, not what it knows about its content: the natural
    // 500 stays.
    EXPECT_EQ(optioned->calcMinWidth, 500);
}

TEST_F(GUILayoutControlsTest, ContentTooTallIsPlacedAgainBesideTheVerticalBar)
{
    // 300 × 400 around content of at least 200 × 800 that stretches across.
    Ref<VE::GUILayoutEntry> content = Sized(200, 1000, 800, 800);
    Ref<VE::GUIScrollGroup> view = ScrollAround(content);
    // The minimum of 200 fits in 300, so no horizontal bar. Then 800 exceeds 400, so a vertical
    // bar of 15 is needed and the content is laid out once more in 300 - 15 = 285.
    SolveIn(view, 300, 400);
    EXPECT_FALSE(view->needsHorizontalScrollbar);
    EXPECT_EQ(view->clientWidth, 285);
    EXPECT_EQ(content->rect.m_Width, 285);
    EXPECT_EQ(view->clientHeight, 800);
    EXPECT_EQ(content->rect.m_Height, 800);
    // Only the content area shrinks for the bar; the view itself keeps the full rectangle it was
    // given.
    EXPECT_TRUE(SameControlRect(view->rect, VE::Rect(0, 0, 300, 400))) << ShowControlRect(view->rect);
    // The second sizing leaves the view's height limits as the first gave them.
    EXPECT_EQ(view->minHeight, 32);
    EXPECT_EQ(view->stretchHeight, 0);

    // Content that fits is placed at the view's size and needs no bar.
    Ref<VE::GUILayoutEntry> small = Sized(100, 1000, 50, 50);
    Ref<VE::GUIScrollGroup> fits = ScrollAround(small);
    SolveIn(fits, 300, 400);
    EXPECT_EQ(fits->clientWidth, 300);
    // When the content is smaller, the client area is the view's height of 400, not the content's
    // 50.
    EXPECT_EQ(fits->clientHeight, 400);
    EXPECT_EQ(small->rect.m_Width, 300);
    EXPECT_FALSE(fits->needsHorizontalScrollbar);
}

TEST_F(GUILayoutControlsTest, ContentTooWideNeedsTheHorizontalBarAndItsRoom)
{
    Ref<VE::GUILayoutEntry> content = Sized(500, 500, 20, 20);
    Ref<VE::GUIScrollGroup> view = ScrollAround(content);
    // The steps are called singly instead of through SolveIn, so the state between the width and
    // the height solve can be checked.
    view->CalcWidth();
    view->SetHorizontal(0, 300);
    // The content needs at least 500 and gets 300, so the bar appears. The client area takes the
    // natural 500, while the view's own rectangle stays at 300.
    EXPECT_TRUE(view->needsHorizontalScrollbar);
    EXPECT_EQ(view->clientWidth, 500);
    EXPECT_EQ(content->rect.m_Width, 500);
    EXPECT_EQ(view->rect.m_Width, 300);
    view->CalcHeight();
    // The bar's fixed height 15 and its top margin 2 are added to the content's 20.
    EXPECT_EQ(view->minHeight, 32);
    EXPECT_EQ(view->maxHeight, 37);
    view->SetVertical(0, 100);
    // The bar's room comes off the height given: 100 - 15 - 2 = 83.
    EXPECT_EQ(view->clientHeight, 83);

    // An always-shown vertical bar narrows the room for the content from the start.
    Ref<VE::GUILayoutEntry> beside = Sized(100, 1000, 20, 20);
    Ref<VE::GUIScrollGroup> shown = ScrollAround(beside);
    // Must be set before solving. Content 20 high would fit in 100 without a bar, yet the width is
    // still cut to 300 - 15 = 285.
    shown->needsVerticalScrollbar = true;
    SolveIn(shown, 300, 100);
    EXPECT_EQ(shown->clientWidth, 285);
    EXPECT_EQ(beside->rect.m_Width, 285);
}

// Here the group comes from the layout cache instead of being built by hand: Layout creates it
// with the requested type, and later passes get the recorded one back, already solved.
TEST_F(GUILayoutControlsTest, TheLayoutCacheMakesAndReplaysAScrollGroup)
{
    AddProbe();
    float clientWidth = 0, clientHeight = 0;
    VE::Rect inside;
    Probe::Body() = [&]
    {
        Ref<VE::GUILayoutGroup> g = VE::GUILayoutUtility::BeginLayoutGroup(VE::GUIStyle::get_none(), nullptr,
                                                                           objrt::TypeOf<VE::GUIScrollGroup>());
        Ref<VE::GUIScrollGroup> view = g.Cast<VE::GUIScrollGroup>();
        // Set up on Layout alone; on later passes the group already carries the solved result,
        // which these assignments would disturb.
        if (Type() == VE::EventType::Layout)
        {
            view->resetCoords = true;
            view->stretchWidth = view->stretchHeight = 1;
            view->verticalScrollbar = Bar(15, 0);
            view->horizontalScrollbar = Bar(0, 15);
            view->ApplyOptions(Opts({GUILayout::Width(200), GUILayout::Height(100)}));
        }
        const VE::Rect r = VE::GUILayoutUtility::GetRect(150, 300);
        VE::GUILayoutUtility::EndLayoutGroup();
        if (Type() == VE::EventType::Repaint)
        {
            clientWidth = view->clientWidth;
            clientHeight = view->clientHeight;
            inside = r;
        }
    };
    FrameWith();
    // The 300 high content overflows 100, so the vertical bar takes 15 of the 200. The entry asked
    // for 150 but is stretched to the remaining 185.
    EXPECT_EQ(clientWidth, 185);
    EXPECT_EQ(clientHeight, 300);
    EXPECT_TRUE(SameControlRect(inside, VE::Rect(0, 0, 185, 300))) << ShowControlRect(inside);
}

// ---- gradients ----

namespace
{
// The returned reference points into memory owned by the script gradient. It is valid only while
// that object lives and has not been cleaned up, since Cleanup leaves the pointer null.
GradientNEW& EngineGradient(const Ref<VE::Gradient>& gradient)
{
    return *static_cast<GradientNEW*>(gradient->m_Ptr);
}
} // namespace

TEST_F(GUILayoutControlsTest, ANewGradientHoldsTwoWhiteOpaqueKeysOfEachKind)
{
    Ref<VE::Gradient> gradient = objrt::New<VE::Gradient>();
    ASSERT_NE(gradient->m_Ptr, nullptr);
    GradientNEW& g = EngineGradient(gradient);
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    for (int i = 0; i < 2; ++i)
    {
        // Key times are 16-bit fractions of the gradient's length, so 0 is the start and 65535 the
        // end.
        const uint16_t time = i == 0 ? 0 : 65535;
        EXPECT_EQ(g.GetColorTime(i), time);
        EXPECT_EQ(g.GetAlphaTime(i), time);
        const ColorRGBA32 key = g.GetKey(i);
        EXPECT_EQ((std::vector<int>{key.r, key.g, key.b, key.a}), (std::vector<int>{255, 255, 255, 255}));
    }
    // Each script gradient owns its own engine gradient; Cleanup frees it once.
    Ref<VE::Gradient> other = objrt::New<VE::Gradient>();
    EXPECT_NE(other->m_Ptr, gradient->m_Ptr);
    other->Cleanup();
    EXPECT_EQ(other->m_Ptr, nullptr);
    // The second call finds a null pointer and must do nothing; freeing the same memory twice
    // would corrupt the heap.
    other->Cleanup();
    EXPECT_EQ(other->m_Ptr, nullptr);
}

// Writes a component to bytes, reads them into a second, separate component and compares. The test
// values differ from the defaults, so a field that was skipped would show.
TEST_F(GUILayoutControlsTest, AScriptsGradientFieldIsStoredAndReadBack)
{
    using imgui_layout_test::GradientFieldScript;
    GameObject* holder = objects_test::NewGameObjectWithTransform("gradients");
    m_Holders.push_back(holder->GetInstanceID());
    holder->Activate();
    std::string error;
    Component* added = AddComponentWithRequirements(
        *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(GradientFieldScript::StaticClass()), &error);
    ASSERT_NE(added, nullptr) << error;
    auto* behaviour = dynamic_cast<RiziBehaviour*>(added);
    ASSERT_NE(behaviour, nullptr);
    auto* script = static_cast<GradientFieldScript*>(behaviour->GetInstance());
    ASSERT_NE(script, nullptr);
    script->before = 11;
    script->after = 22;
    script->gradient = objrt::New<VE::Gradient>();
    GradientNEW& written = EngineGradient(script->gradient);
    // A new gradient has two colour keys, so the count is raised before the third is filled in.
    // The alpha key count is left at two.
    written.SetNumColorKeys(3);
    written.GetKey(1) = ColorRGBA32(10, 20, 30, 40);
    written.GetKey(2) = ColorRGBA32(1, 2, 3, 4);
    written.GetColorTime(1) = 1000;
    written.GetColorTime(2) = 65535;
    written.GetAlphaTime(1) = 30000;
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*behaviour);

    auto* read =
        static_cast<RiziBehaviour*>(Object::Produce(kClassRiziBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    // The script class is assigned before reading, because the instance it creates supplies the
    // fields the bytes are read into.
    read->AssignScriptClass(GradientFieldScript::StaticClass());
    serialize_test::ReadFromBytes(*read, bytes);
    auto* back = static_cast<GradientFieldScript*>(read->GetInstance());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->before, 11);
    EXPECT_EQ(back->after, 22);
    ASSERT_NE(back->gradient.Get(), nullptr);
    ASSERT_NE(back->gradient->m_Ptr, nullptr);
    // The gradient read back must own its own engine object. Sharing one pointer would let one
    // Cleanup free memory the other still uses.
    EXPECT_NE(back->gradient->m_Ptr, script->gradient->m_Ptr);
    GradientNEW& g = EngineGradient(back->gradient);
    EXPECT_EQ(g.GetNumColorKeys(), 3);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetColorTime(1), 1000);
    EXPECT_EQ(g.GetAlphaTime(1), 30000);
    EXPECT_EQ(g.GetKey(1).g, 20);
    // Alpha is stored with each key's colour, so the third key's alpha returns even though only
    // two alpha keys are counted.
    EXPECT_EQ(g.GetKey(2).a, 4);
    // Writing the copy again and comparing the bytes also covers the values not checked one by one
    // above.
    EXPECT_EQ(serialize_test::WriteToBytes(*read), bytes);
    // This component was made without a game object, so the fixture's holder list does not cover
    // it and it is destroyed here.
    DestroyObjectNow(read);
}

// ---- degenerate sizes ----

namespace
{
// Stricter than the NaN checks in the tests below: an infinite value fails too.
bool Finite(const VE::Rect& r)
{
    return std::isfinite(r.m_XMin) && std::isfinite(r.m_YMin) && std::isfinite(r.m_Width) && std::isfinite(r.m_Height);
}
} // namespace

// NaN spreads through any sum it enters, so one bad size could spoil the position of each later
// entry. The test places NaN in an entry, in group options, in entry options and in a space, with
// ordinary entries between them.
TEST_F(GUILayoutControlsTest, NaNSizesGiveEmptyRectanglesAndLeaveTheirNeighboursAlone)
{
    AddProbe();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<VE::Rect> rects;
    bool repainted = false;
    // Stretching is off, so entries keep the widths they ask for and the positions can be worked
    // out by hand. The style also adds no margins.
    Ref<VE::GUIStyle> fixed = objrt::New<VE::GUIStyle>();
    fixed->set_stretchWidth(false);
    auto sized = [&](float width, float height)
    { rects.push_back(VE::GUILayoutUtility::GetRect(width, height, fixed, nullptr)); };
    Probe::Body() = [&]
    {
        // Cleared at the start of each pass, so after the frame the list holds only the rectangles
        // of the last pass.
        rects.clear();
        auto spacing = objrt::New<VE::GUILayoutOption>(VE::GUILayoutOption::Type::spacing, objrt::Box(int32_t(-7)));
        GUILayout::BeginHorizontal(Opts({spacing}));
        sized(40, 20);
        sized(nan, nan);
        sized(30, 20);
        GUILayout::EndHorizontal();
        GUILayout::BeginVertical(Opts({GUILayout::Width(nan), GUILayout::Height(nan)}));
        sized(50, 10);
        GUILayout::EndVertical();
        rects.push_back(VE::GUILayoutUtility::GetRect(
            VE::GUIContent::Temp(NewString("x")), VE::GUIStyle::get_none(),
            Opts({GUILayout::MinWidth(-inf), GUILayout::Height(nan), GUILayout::MaxWidth(nan)})));
        GUILayout::Space(nan);
        sized(60, 10);
        // Set at the very end of the body, so it also proves that no call above it raised an
        // exception on Repaint.
        if (Type() == VE::EventType::Repaint)
            repainted = true;
    };
    FrameWith();
    ASSERT_TRUE(repainted);
    ASSERT_EQ(rects.size(), 6u);
    for (const VE::Rect& r : rects)
        EXPECT_FALSE(std::isnan(r.m_XMin) || std::isnan(r.m_YMin) || std::isnan(r.m_Width) || std::isnan(r.m_Height))
            << ShowControlRect(r);
    // The row: 40, an empty entry, 30, with spacing -7 between them.
    EXPECT_TRUE(SameControlRect(rects[0], VE::Rect(0, 0, 40, 20))) << ShowControlRect(rects[0]);
    EXPECT_EQ(rects[1].m_Width, 0);
    EXPECT_EQ(rects[1].m_Height, 0);
    // Gives 26: the negative spacing is applied on both sides of the empty entry, so the third one
    // overlaps the first by 14.
    EXPECT_EQ(rects[2].m_XMin, 40 - 7 + 0 - 7) << ShowControlRect(rects[2]);
    EXPECT_EQ(rects[2].m_Width, 30);
    // A group whose options are NaN is sized from its content.
    EXPECT_TRUE(SameControlRect(rects[3], VE::Rect(0, 20, 50, 10))) << ShowControlRect(rects[3]);
    EXPECT_TRUE(Finite(rects[5])) << ShowControlRect(rects[5]);
    EXPECT_EQ(rects[5].m_Height, 10);
    // A space of NaN counts as no space, so the last entry begins exactly where the one before it
    // ends.
    EXPECT_EQ(rects[5].m_YMin, rects[4].get_yMax()) << ShowControlRect(rects[4]) << ShowControlRect(rects[5]);
}

// Combines two extremes, because each nested group passes its limits on to its parent: an infinite
// size deep inside travels through 300 levels of both axes.
TEST_F(GUILayoutControlsTest, InfiniteSizesAndDeepNestingSolveWithoutACrash)
{
    AddProbe();
    const float inf = std::numeric_limits<float>::infinity();
    constexpr int kDepth = 300;
    VE::Rect inner, after;
    bool repainted = false;
    Probe::Body() = [&]
    {
        for (int depth = 0; depth < kDepth; ++depth)
            if (depth % 2)
                GUILayout::BeginVertical(nullptr);
            else
                GUILayout::BeginHorizontal(Opts({GUILayout::MaxWidth(inf)}));
        const VE::Rect r = VE::GUILayoutUtility::GetRect(10, 10);
        VE::GUILayoutUtility::GetRect(0, inf, VE::GUIStyle::get_none(), Opts({GUILayout::MinHeight(inf)}));
        // Closes from the innermost group outwards, so the parity test picks the End call matching
        // each Begin. Depth 299 was opened last as a vertical group and is closed first.
        for (int depth = kDepth - 1; depth >= 0; --depth)
            if (depth % 2)
                GUILayout::EndVertical();
            else
                GUILayout::EndHorizontal();
        const VE::Rect last = VE::GUILayoutUtility::GetRect(10, 10);
        if (Type() == VE::EventType::Repaint)
        {
            repainted = true;
            inner = r;
            after = last;
        }
    };
    FrameWith();
    ASSERT_TRUE(repainted);
    EXPECT_FALSE(std::isnan(inner.m_XMin) || std::isnan(inner.m_Width)) << ShowControlRect(inner);
    EXPECT_EQ(inner.m_Width, 10) << ShowControlRect(inner);
    // This entry follows the whole nest, which contains an infinite height, so its position is
    // only required not to be NaN, not to be finite.
    EXPECT_FALSE(std::isnan(after.m_YMin)) << ShowControlRect(after);
}

// ---- laid-out scroll views and windows ----

TEST_F(GUILayoutControlsTest, ALaidOutScrollViewGetsItsContentsNaturalSizeAndBarsWhereItOverflows)
{
    AddProbe();
    Ref<VE::GUIScrollGroup> group = nullptr;
    VE::Vector2 position(0, 0);
    Probe::Body() = [&]
    {
        // The returned scroll position is passed in again on the next pass, so the view keeps its
        // place between passes.
        position = GUILayout::BeginScrollView(position, Opts({GUILayout::Width(150), GUILayout::Height(100)}));
        for (int i = 0; i < 5; ++i)
            GUILayout::Button(NewString("Row"), Opts({GUILayout::Width(100), GUILayout::Height(40)}));
        // Read before EndScrollView, while the scroll group is still the top level.
        if (Type() == VE::EventType::Repaint)
            group = VE::GUILayoutUtility::S().current->topLevel.Cast<VE::GUIScrollGroup>();
        GUILayout::EndScrollView();
    };
    FrameWith();
    FrameWith();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->klass(), VE::GUIScrollGroup::StaticClass());
    EXPECT_EQ(group->rect.m_Width, 150.0f) << ShowControlRect(group->rect);
    EXPECT_EQ(group->rect.m_Height, 100.0f) << ShowControlRect(group->rect);
    // Five rows of 40 and the margins between them do not fit in 100: the content keeps
    // its height and is placed again with room for the vertical bar.
    EXPECT_GE(group->clientHeight, 200.0f);
    EXPECT_LT(group->clientWidth, 150.0f) << "placed again beside the vertical bar";
    // The buttons are 100 wide and still fit in 150 after the vertical bar has taken its part.
    EXPECT_FALSE(group->needsHorizontalScrollbar);
    EXPECT_EQ(At(group, 4)->rect.m_Height, 40.0f);
}

// Groups are matched between passes by order alone. Layout records a plain horizontal group, and
// Repaint then asks for a scroll group at that same place, so the recorded object has the wrong
// type.
TEST_F(GUILayoutControlsTest, AScrollViewMeetingARecordedGroupOfAnotherTypeIsAnInvalidCast)
{
    AddProbe();
    std::string raised;
    Probe::Body() = [&]
    {
        if (Type() == VE::EventType::Layout)
        {
            GUILayout::BeginHorizontal(nullptr);
            GUILayout::EndHorizontal();
            return;
        }
        if (Type() == VE::EventType::Repaint)
            raised = ControlRaised([] { GUILayout::BeginScrollView(VE::Vector2(0, 0), nullptr); });
    };
    FrameWith();
    EXPECT_EQ(raised, "System.InvalidCastException");
}

TEST_F(GUILayoutControlsTest, AWindowsRootTakesTheCallersOptionsAndThenTheWindowStyle)
{
    AddProbe();
    Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
    style->set_stretchWidth(true);
    style->get_margin()->set_left(7);
    Ref<VE::GUILayoutGroup> root = nullptr;
    // The -1 marks a value not yet recorded; it would remain if the window's function did not run
    // on Layout.
    int32_t stretchOnLayout = -1, marginOnLayout = -1;
    auto function = objrt::NewDelegate<VE::GUI::WindowFunction>(&imgui_layout_test::RunWindowBody);
    imgui_layout_test::WindowBody() = [&](int32_t id)
    {
        EXPECT_EQ(id, 2);
        root = VE::GUILayoutUtility::S().current->topLevel;
        // What the root holds when the window's function starts, before the solve.
        if (Type() == VE::EventType::Layout)
        {
            // Read on Layout before the solve, which may replace the stretch with a value worked
            // out from the content.
            stretchOnLayout = root->stretchWidth;
            marginOnLayout = root->m_Margin->get_left();
        }
        GUILayout::Label(NewString("Inside"), nullptr);
    };
    Probe::Body() = [&]
    {
        // The option sets the stretch to 0 and the style then sets it back to 1. This is the
        // reverse of an ordinary entry, where the option has the last word.
        GUILayout::DoWindow(2, VE::Rect(20, 20, 120, 60), function, VE::GUIContent::S().none, style,
                            Opts({GUILayout::ExpandWidth(false)}));
    };
    FrameWith();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isWindow);
    EXPECT_EQ(root->windowID, 2);
    EXPECT_EQ(stretchOnLayout, 1) << "the window style's stretch decides, after the options";
    EXPECT_EQ(marginOnLayout, 7);
    EXPECT_EQ(root->m_Style.Raw(), style.Raw());
}

TEST_F(GUILayoutControlsTest, ALaidOutWindowWidensToItsContentAndOneThatFitsKeepsItsRectangle)
{
    AddProbe();
    auto function = objrt::NewDelegate<VE::GUI::WindowFunction>(&imgui_layout_test::RunWindowBody);
    imgui_layout_test::WindowBody() = [&](int32_t id)
    {
        // Window 3 gets a button of 200 in a window only 60 wide and has to grow; window 4 gets
        // one of 50 in a width of 300 and must stay as it is.
        GUILayout::Button(NewString("Wide"), Opts({GUILayout::Width(id == 3 ? 200.0f : 50.0f), GUILayout::Height(20)}));
    };
    VE::Rect narrow(10, 10, 60, 60), roomy(10, 200, 300, 100);
    int narrowChanges = 0;
    Probe::Body() = [&]
    {
        // The returned rectangle is stored and passed in again. If the old one were passed each
        // time, the window would be widened afresh on each pass and the count would exceed one.
        const VE::Rect widened = GUILayout::Window(3, narrow, function, NewString("Narrow"), nullptr);
        if (!SameControlRect(widened, narrow))
            ++narrowChanges;
        narrow = widened;
        roomy = GUILayout::Window(4, roomy, function, NewString("Roomy"), nullptr);
    };
    // Several frames run so that a window that kept growing, or moved between two sizes, would
    // raise the count above one.
    for (int frame = 0; frame < 4; ++frame)
        FrameWith();
    EXPECT_EQ(narrowChanges, 1) << "widened and written back once";
    // At least 200 rather than exactly that, because the window's style may add room around the
    // button.
    EXPECT_GE(narrow.m_Width, 200.0f) << ShowControlRect(narrow);
    EXPECT_EQ(narrow.m_XMin, 10.0f);
    EXPECT_TRUE(SameControlRect(roomy, VE::Rect(10, 200, 300, 100))) << ShowControlRect(roomy);
}
