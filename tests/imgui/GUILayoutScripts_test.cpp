// Automatic layout in a running player loop: entries with their options and the
// content-sized entries, and groups with margin collapsing, padding, stretch
// distribution, rounding and replay.
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/KeyboardBindings.h"
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/Behaviours.h"
#include "api/GUI.h"
#include "api/GUILayoutEntries.h"
#include "api/GUILayoutUtility.h"
#include "api/GUIStyle.h"
#include "api/Resources.h"
#include "api/services/TouchScreenKeyboard.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/textinput.h"
#include "plat/view.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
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
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace imgui_layout_test
{
// A component whose OnGUI runs the test's body.
class LayoutProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LayoutProbe, VantaEngine::RiziBehaviour)

public:
    // An empty body makes the call a no-op, so SetUp and TearDown can disarm the probe just by
    // assigning nullptr.
    void OnGUI()
    {
        if (Body())
            Body()();
    }
    // The function lives in a local static shared by every probe instance, so two probes in one
    // scene run the same body and have to be told apart inside it, as TwoOwnersKeepTheirOwnTrees
    // does by owner id.
    static std::function<void()>& Body()
    {
        static std::function<void()> s_Body;
        return s_Body;
    }
};
} // namespace imgui_layout_test

OBJRT_REGISTER(imgui_layout_test::LayoutProbe, "IMGUILayoutTests", "LayoutProbe")
{
    c.Method("OnGUI", &imgui_layout_test::LayoutProbe::OnGUI, objrt::attrs::Private);
}

namespace
{
using ControlProbe = imgui_layout_test::LayoutProbe;
using objrt::Ref;
using System::String;
using vanta::test::LogCapture;
namespace VE = VantaEngine;
using OptionType = VE::GUILayoutOption::Type;

Ref<String> S(const char* text)
{
    return String::NewUtf8(text);
}

// Managed strings are turned into std::string before a comparison, so EXPECT_EQ compares text
// rather than references.
std::string U(const Ref<String>& text)
{
    return objrt::ToUtf8(text);
}

// An option's kind and value, boxed only when the options are made (tables of options
// live in native memory, which the collector does not scan).
struct Opt
{
    // The option type and the boxed kind are independent, which lets a test pair a width option
    // with an int box on purpose.
    OptionType type;
    enum class Kind
    {
        Float,
        Int,
        Null
    } kind;
    // Ints travel as a float too and are cast back in Boxed. That is exact up to 2^24, well above
    // the largest weight used here, 10000.
    float number;
};
Opt F(OptionType type, float value)
{
    return {type, Opt::Kind::Float, value};
}
Opt I(OptionType type, int32_t value)
{
    return {type, Opt::Kind::Int, static_cast<float>(value)};
}
// The number is a filler; Boxed returns nullptr for this kind without reading it.
Opt Null(OptionType type)
{
    return {type, Opt::Kind::Null, 0};
}

// The kind alone picks the box: F(minWidth, 50) becomes a boxed float and I(minWidth, 50) a boxed
// int. The layout code tells the two apart, so they are not interchangeable.
Ref<System::Object> Boxed(const Opt& o)
{
    switch (o.kind)
    {
    case Opt::Kind::Float:
        return objrt::Box(o.number);
    case Opt::Kind::Int:
        return objrt::Box(static_cast<int32_t>(o.number));
    default:
        return nullptr;
    }
}

// Takes any container with size() and iteration, so both the vectors in the case tables and
// initializer lists work. The array keeps the container's order, which matters because later
// options override earlier ones.
template <class List> Ref<VE::GUILayoutOptionArray> OptionsOf(const List& options)
{
    auto array = VE::GUILayoutOptionArray::New(static_cast<int32_t>(options.size()));
    int32_t i = 0;
    for (const Opt& o : options)
        (*array)[i++] = objrt::New<VE::GUILayoutOption>(o.type, Boxed(o));
    return array;
}

// A braced list cannot be deduced for the template parameter of OptionsOf, so this plain function
// gives it a type and lets callers write Options({F(...), I(...)}).
Ref<VE::GUILayoutOptionArray> Options(std::initializer_list<Opt> options)
{
    return OptionsOf(options);
}

// A style of its own that does not stretch, with the given margin and padding.
Ref<VE::GUIStyle> Style(int ml = 0, int mr = 0, int mt = 0, int mb = 0, int padding = 0)
{
    Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
    // The margin is edited in place through the object the style hands out, while the padding
    // below is replaced by a new RectOffset.
    Ref<VE::RectOffset> m = style->get_margin();
    m->set_left(ml);
    m->set_right(mr);
    m->set_top(mt);
    m->set_bottom(mb);
    style->set_padding(objrt::New<VE::RectOffset>(padding, padding, padding, padding));
    // Set explicitly, so that an entry with this style stays at its maximum width unless an option
    // gives it a weight.
    style->set_stretchWidth(false);
    return style;
}

Ref<VE::GUIStyle> Stretching()
{
    Ref<VE::GUIStyle> style = Style();
    style->set_stretchWidth(true);
    return style;
}

::GUIStyle& NativeStyle(const Ref<VE::GUIStyle>& style)
{
    // The reference is borrowed from the managed style, so the caller keeps its Ref while using
    // it. Tests go through it to write fixed sizes straight into the native fields.
    return *static_cast<::GUIStyle*>(style->m_Ptr);
}

// An entry; without options through the five-argument form (a null style is none).
Ref<VE::GUILayoutEntry> Entry(float minW, float maxW, float minH, float maxH, Ref<VE::GUIStyle> style = nullptr,
                              Ref<VE::GUILayoutOptionArray> options = nullptr)
{
    // The six-argument constructor raises a NullReferenceException on a null style, so a missing
    // style is swapped for none here. The five-argument form below receives the null as it is,
    // which lets a test check how it handles it.
    if (options)
        return objrt::New<VE::GUILayoutEntry>(minW, maxW, minH, maxH, style ? style : VE::GUIStyle::get_none(),
                                              options);
    return objrt::New<VE::GUILayoutEntry>(minW, maxW, minH, maxH, style);
}

// Builds a group outside the layout cache. Without a style argument the group keeps the one it was
// constructed with, and margins then behave differently: the children's outer margins become the
// group's own.
Ref<VE::GUILayoutGroup> Group(bool vertical, std::initializer_list<Ref<VE::GUILayoutEntry>> children,
                              Ref<VE::GUIStyle> style = nullptr)
{
    Ref<VE::GUILayoutGroup> g = objrt::New<VE::GUILayoutGroup>();
    g->isVertical = vertical;
    if (style)
        g->set_style(style);
    // The order of adding is the order along the axis, and also the order in which GetNext returns
    // the children.
    for (const auto& child : children)
        g->Add(child);
    return g;
}

// The four passes of a solving, in their order.
void Solve(const Ref<VE::GUILayoutGroup>& g, float width, float height)
{
    // Both width passes have to come before the height passes: a word-wrapped entry computes its
    // height from the width that SetHorizontal gave it. Within an axis, the limits from the Calc
    // pass are what the Set pass distributes.
    g->CalcWidth();
    g->SetHorizontal(0, width);
    g->CalcHeight();
    g->SetVertical(0, height);
}

std::string ExceptionClass(const objrt::ManagedException& e)
{
    return e.Object()->klass()->FullName();
}

// Returns the full class name of a managed exception, or an empty string when the call completes.
// A C++ exception of another kind is not caught and reaches the test framework.
template <class Call> std::string Raised(Call call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return ExceptionClass(e);
    }
    return "";
}

// A 320 × 480 point view over a 640 × 960 pixel screen, the player loop with the GUI
// services, the built-in resource file (the default skin) and a probe component.
class GUILayoutTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once, before the first test of the suite, so the registrations are in place when
        // SetUp starts the shell.
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterTextClasses);
    }
    void SetUp() override
    {
        // The current device is remembered before it is replaced; TearDown puts it back as its
        // last step. The recording device has to be current before the shell starts, so that
        // start-up already runs against it.
        m_Previous = CurrentGfxDevicePtr();
        SetCurrentGfxDevice(&m_Device);
        m_Shell.Start(true);
        // This size is the bound for the root of an owner's layout tree. A test that needs more
        // room calls SetScreen again in its own body.
        SetScreen(320, 480);

        // Process-wide script state starts afresh in every test.
        VE::Event::S().s_Current = nullptr;
        // These are statics that outlive a test. A skin, event or indent left over from an earlier
        // test would otherwise change sizes or printed text in the next one.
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

        m_Registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The names are set before PostLoad, and the script for the probe class is created after
        // it, once the manager is loaded.
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "imgui-layout-tests.dll"});
        m_Registry->PostLoad(0);
        CreateRiziScriptForClass(ControlProbe::StaticClass());
        // A fatal failure here leaves SetUp at once; the test framework then skips the test body
        // but still calls TearDown, so TearDown has to cope with a half-finished set-up.
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        ControlProbe::Body() = nullptr;
    }
    void TearDown() override
    {
        // The body captures locals of the finished test by reference, so it is dropped before
        // anything below could run it again.
        ControlProbe::Body() = nullptr;
        // Holders are looked up by instance id, so one that a test has already destroyed is simply
        // not found instead of being a dangling pointer.
        for (InstanceID id : m_Holders)
            if (Object* holder = Object::FindByInstanceID(id))
                DestroyObjectImmediate(holder);
        // References to the skin are dropped before the built-in resources are unloaded further
        // down.
        VE::GUI::S().s_Skin = nullptr;
        VE::GUISkin::S().current = nullptr;
        VE::GUIStateObjects::Clear();
        VE::GUILayoutEntry::S().indent = 0;
        TextGeneratorCache::FlushAll();
        // Either material may be null if no style was drawn, hence the check. They are destroyed
        // before the style clean-up that follows.
        for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
            if (material)
                DestroyObjectNow(material);
        CleanupGUIStyles();
        assets_test::UnloadBuiltinResources();
        // The scripts are collected into a list first and destroyed afterwards, so the object
        // table is not being searched while it changes.
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        // The manager goes after the scripts, and its pointer is fetched again because it may be
        // null when SetUp stopped early.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Shell.Stop();
        VE::GUILayoutUtility::Reset();
        // Restored last, so the steps above still run with the test's own device current.
        SetCurrentGfxDevice(m_Previous);
    }

    // Adds one more game object with a probe component. Calling it twice gives two owners, each
    // with its own layout tree.
    void AddProbe()
    {
        GameObject* holder = objects_test::NewGameObjectWithTransform("probe");
        m_Holders.push_back(holder->GetInstanceID());
        // The object is activated before the component is added, so the probe joins an object that
        // is already active.
        holder->Activate();
        std::string error;
        Object* added = AddComponentWithRequirements(
            *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(ControlProbe::StaticClass()), &error);
        // A fatal assertion in a helper returns from the helper alone; the calling test carries on
        // and fails later, typically on its ran flag or its recorded values.
        ASSERT_NE(added, nullptr) << error;
    }
    // The screen the layout of an owner is bounded by.
    static void SetScreen(int width, int height) { gui_test::GUIShellScene::SetScreen(width, height); }
    // One frame with these events queued; the probe's body runs for each pass.
    void FrameWith(std::vector<InputEvent> events = {})
    {
        // Events are posted before the frame, in the order given, so that this frame's passes can
        // see them. With none given, the body still gets its Layout and Repaint passes.
        for (const InputEvent& event : events)
            GetInputEventQueue().Post(event);
        m_Shell.Player().Frame(1);
    }
    static void Turn()
    {
        plat::MainQueue::Get().Drain();
        plat::MainQueue::Get().Drain();
    }
    // Meaningful inside the probe's body, while an event is being handled; SetUp clears the
    // current event, so there is none to read before that.
    static VE::EventType Type() { return VE::Event::get_current()->get_type(); }

    gui_test::GUIShellScene m_Shell;
    RiziManager* m_Registry = nullptr;
    // Ids rather than pointers, so TearDown can check that an object still exists.
    std::vector<InstanceID> m_Holders;
    vanta::test::TempDir m_Dir;
    gfx_test::RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

// ---- entries ----

TEST_F(GUILayoutTest, OptionsSetAnEntrysLimitsAndStretchInArrayOrder)
{
    // Every case starts from a stretching style, so stretchWidth is 1 unless an option changes it.
    // That makes a 0 in the table visible as the effect of a maximum or fixed width.
    Ref<VE::GUIStyle> stretching = Stretching();
    struct Case
    {
        const char* what;
        std::vector<Opt> options;
        float minWidth, maxWidth;
        int32_t stretchWidth;
    };
    // Options are applied one after the other and the later one wins. Min 50 then max 30: the
    // maximum becomes 30 and pulls the minimum down to 30. Max 30 then min 50: the minimum pushes
    // the maximum up to 50. A maximum or fixed width also clears the stretch, while a minimum
    // alone leaves it at 1.
    const Case cases[] = {
        {"min 50 then max 30", {F(OptionType::minWidth, 50), F(OptionType::maxWidth, 30)}, 30, 30, 0},
        {"max 30 then min 50", {F(OptionType::maxWidth, 30), F(OptionType::minWidth, 50)}, 50, 50, 0},
        {"fixed 100 on a stretching style", {F(OptionType::fixedWidth, 100)}, 100, 100, 0},
        {"weight 10000", {I(OptionType::stretchWidth, 10000)}, 0, 0, 10000},
        {"align and equal-size kinds",
         {I(OptionType::alignStart, 1), I(OptionType::alignMiddle, 1), I(OptionType::alignEnd, 1),
          F(OptionType::alignJustify, 1), I(OptionType::equalSize, 1), I(OptionType::spacing, 7)},
         0,
         0,
         1},
        {"a minimum above the recorded maximum", {F(OptionType::minWidth, 40)}, 40, 40, 1},
    };
    for (const Case& c : cases)
    {
        Ref<VE::GUILayoutEntry> e = Entry(0, 0, 0, 0, stretching, OptionsOf(c.options));
        EXPECT_EQ(e->minWidth, c.minWidth) << c.what;
        EXPECT_EQ(e->maxWidth, c.maxWidth) << c.what;
        EXPECT_EQ(e->stretchWidth, c.stretchWidth) << c.what;
        // None of the width options touches the height weight.
        EXPECT_EQ(e->stretchHeight, 0) << c.what;
    }

    // Height kinds mirror the width kinds; a group takes the align kinds as no-ops too.
    Ref<VE::GUILayoutEntry> tall =
        Entry(0, 0, 0, 0, stretching, Options({F(OptionType::minHeight, 50), F(OptionType::maxHeight, 30)}));
    // The same trace as the first width case: the minimum of 50 is pulled down to the later
    // maximum of 30.
    EXPECT_EQ(tall->minHeight, 30);
    EXPECT_EQ(tall->maxHeight, 30);
    Ref<VE::GUILayoutGroup> g = Group(true, {});
    // The value 3 would show up in the spacing or a flag if one of these kinds had an effect on a
    // group.
    g->ApplyOptions(Options({I(OptionType::alignEnd, 3), I(OptionType::equalSize, 3)}));
    EXPECT_FALSE(g->userSpecifiedWidth);
    EXPECT_FALSE(g->userSpecifiedHeight);
    EXPECT_EQ(g->spacing, 0);
    // Width options mark the height flag, height options the width flag.
    g->ApplyOptions(Options({F(OptionType::maxWidth, 80), I(OptionType::spacing, 5)}));
    EXPECT_TRUE(g->userSpecifiedHeight);
    EXPECT_FALSE(g->userSpecifiedWidth);
    EXPECT_EQ(g->spacing, 5);

    // A style fixed at 80 does not stretch even when it asks to.
    Ref<VE::GUIStyle> fixed = Style();
    fixed->set_stretchWidth(true);
    NativeStyle(fixed).m_FixedWidth = 80;
    EXPECT_EQ(Entry(0, 0, 0, 0, fixed)->stretchWidth, 0);
    // The five-argument form takes a null style as none; the six-argument one refuses it.
    EXPECT_EQ(Entry(1, 2, 3, 4)->m_Style.Get(), VE::GUIStyle::get_none().Get());
    EXPECT_EQ(Raised([] { objrt::New<VE::GUILayoutEntry>(0.f, 0.f, 0.f, 0.f, Ref<VE::GUIStyle>(), nullptr); }),
              "System.NullReferenceException");
}

TEST_F(GUILayoutTest, AnOptionOfTheWrongBoxedTypeIsAnInvalidCast)
{
    // Width limits expect a boxed float, weights and spacing a boxed int. A wrong box is an
    // InvalidCastException, while unboxing null is a NullReferenceException.
    struct Case
    {
        const char* what;
        Opt option;
        // Spacing is read by a group. A plain entry passes over it, as the previous test shows
        // with a spacing of 7, so that case has to go through ApplyOptions on a group.
        bool onGroup;
    };
    const Case cases[] = {
        {"an int width", I(OptionType::minWidth, 50), false},
        {"a float weight", F(OptionType::stretchHeight, 1), false},
        {"a float spacing", F(OptionType::spacing, 4), true},
        {"a null width", Null(OptionType::fixedWidth), false},
    };
    for (const Case& c : cases)
    {
        std::string raised = Raised(
            [&]
            {
                // The array is built inside the guarded call; an entry applies it in its
                // constructor, a group through ApplyOptions.
                Ref<VE::GUILayoutOptionArray> options = Options({c.option});
                if (c.onGroup)
                    Group(false, {})->ApplyOptions(options);
                else
                    Entry(0, 0, 0, 0, VE::GUIStyle::get_none(), options);
            });
        EXPECT_EQ(raised,
                  c.option.kind == Opt::Kind::Null ? "System.NullReferenceException" : "System.InvalidCastException")
            << c.what;
    }
}

TEST_F(GUILayoutTest, AWordWrappedEntryIsAsHighAsItsTextAtTheWidthItGets)
{
    AddProbe();
    bool ran = false;
    ControlProbe::Body() = [&]
    {
        // The body is called for each pass of the frame, but the checks need to run just once, in
        // the Layout pass.
        if (ran || Type() != VE::EventType::Layout)
            return;
        ran = true;
        // This is the skin's own label style, not a copy, so word wrap is switched off again at
        // the end of the body.
        Ref<VE::GUIStyle> label = VE::GUI::get_skin()->get_label();
        label->set_wordWrap(true);
        Ref<VE::GUIContent> content = objrt::New<VE::GUIContent>(S("a few words that will not fit on one narrow line"));
        Ref<VE::GUIWordWrapSizer> wrap = objrt::New<VE::GUIWordWrapSizer>(label, content, nullptr);
        content->set_text(S("x")); // the entry keeps its own copy
        wrap->CalcWidth();
        float smallest = 0, largest = 0;
        // The expected limits are measured with the same style and content as the entry, so the
        // test depends on no particular font metrics.
        label->CalcMinMaxWidth(wrap->content, smallest, largest);
        EXPECT_EQ(wrap->minWidth, smallest);
        EXPECT_EQ(wrap->maxWidth, largest);
        // CalcHeight wraps the text at the width stored here, so calling it first would measure
        // against a stale width.
        wrap->SetHorizontal(0, 100);
        wrap->CalcHeight();
        const float at100 = label->CalcHeight(wrap->content, 100);
        EXPECT_EQ(wrap->minHeight, at100);
        EXPECT_EQ(wrap->maxHeight, at100);
        // At 1000 the text needs fewer lines than at 100. Without this strict comparison, the
        // checks above would also pass for text that never wraps.
        EXPECT_GT(at100, label->CalcHeight(wrap->content, 1000)); // it did wrap
        EXPECT_EQ(U(wrap->content->get_text()), "a few words that will not fit on one narrow line");

        Ref<VE::GUIWordWrapSizer> fixed =
            objrt::New<VE::GUIWordWrapSizer>(label, content, Options({F(OptionType::fixedHeight, 40)}));
        // A narrower width would normally make the entry higher; with the height option it stays
        // at 40 for both widths.
        for (float width : {100.0f, 20.0f})
        {
            fixed->SetHorizontal(0, width);
            fixed->CalcHeight();
            EXPECT_EQ(fixed->minHeight, 40);
            EXPECT_EQ(fixed->maxHeight, 40);
        }
        label->set_wordWrap(false);
    };
    FrameWith();
    // Guards against a silent pass: if the body never ran, none of the checks inside it would have
    // run either.
    EXPECT_TRUE(ran);
}

TEST_F(GUILayoutTest, AGridIsSizedFromItsCellsAndMargins)
{
    AddProbe();
    bool ran = false;
    ControlProbe::Body() = [&]
    {
        if (ran || Type() != VE::EventType::Layout)
            return;
        ran = true;
        // Five cells in two columns leave the last row half full, so the row count has to round
        // up: 5 / 2 becomes 3.
        auto contents = VE::GUIGridSizer::ContentArray::New(5);
        for (int32_t i = 0; i < 5; ++i)
            (*contents)[i] = objrt::New<VE::GUIContent>(S(i == 2 ? "widest cell" : "c"));

        // Cells fixed at 20 × 10, margins (4, 6, 2, 3): 2 columns, 3 rows.
        Ref<VE::GUIStyle> cells = Style(4, 6, 2, 3);
        NativeStyle(cells).m_FixedWidth = 20;
        NativeStyle(cells).m_FixedHeight = 10;
        Ref<VE::GUIGridSizer> grid = objrt::New<VE::GUIGridSizer>(contents, 2, cells, nullptr);
        EXPECT_EQ(grid->get_rows(), 3);
        // Two cells of 20 plus one gap of max(4, 6) = 6 make 46. Down the grid, three cells of 10
        // plus two gaps of max(2, 3) = 3 make 36. Margins outside the grid are not counted.
        EXPECT_EQ(grid->minWidth, 46);
        EXPECT_EQ(grid->maxWidth, 46);
        EXPECT_EQ(grid->minHeight, 36);
        EXPECT_EQ(grid->maxHeight, 36);
        EXPECT_EQ(grid->m_Style.Get(), cells.Get());

        // Measured cells: the widest and tallest content; a stretching style stretches the grid.
        Ref<VE::GUIStyle> button = VE::GUI::get_skin()->get_button();
        Ref<VE::GUIGridSizer> measured = objrt::New<VE::GUIGridSizer>(contents, 2, button, nullptr);
        float cw = 0, ch = 0;
        // The cell size is the largest width and the largest height over the contents, which may
        // come from different cells.
        for (int32_t i = 0; i < 5; ++i)
        {
            VE::Vector2 size = button->CalcSize((*contents)[i]);
            cw = std::max(cw, size.x);
            ch = std::max(ch, size.y);
        }
        Ref<VE::RectOffset> m = button->get_margin();
        // Two columns have one gap between them and three rows have two, hence the factor 2 in the
        // vertical sum alone. A gap is the larger of the two facing margins, not their sum.
        const float hs = static_cast<float>(std::max(m->get_left(), m->get_right()));
        const float vs = static_cast<float>(std::max(m->get_top(), m->get_bottom()) * 2);
        EXPECT_EQ(measured->minWidth, hs + 2 * cw);
        EXPECT_EQ(measured->maxWidth, hs + 2 * cw);
        EXPECT_EQ(measured->minHeight, vs + 3 * ch);
        // The tallest cell does not reach the maximum height: it follows the minimum.
        EXPECT_EQ(measured->maxHeight, vs + 3 * ch);

        // A width option divides among the columns; xCount 0 keeps the option's limits.
        Ref<VE::GUIGridSizer> wide =
            objrt::New<VE::GUIGridSizer>(contents, 2, cells, Options({F(OptionType::minWidth, 206)}));
        EXPECT_EQ(wide->minWidth, 46); // the fixed cell width wins over the option
        Ref<VE::GUIGridSizer> none =
            objrt::New<VE::GUIGridSizer>(contents, 0, cells, Options({F(OptionType::fixedWidth, 33)}));
        // With no columns there is nothing to measure or divide, so the fixed width of 33 stays as
        // the option set it.
        EXPECT_EQ(none->minWidth, 33);
        EXPECT_EQ(none->maxWidth, 33);
        // The same margins as above but no fixed cell size, so the width option can take effect
        // this time.
        Ref<VE::GUIStyle> free = Style(4, 6, 2, 3);
        Ref<VE::GUIGridSizer> divided =
            objrt::New<VE::GUIGridSizer>(contents, 2, free, Options({F(OptionType::fixedWidth, 206)}));
        // The gap comes off before dividing: (206 - 6) / 2 = 100 for a cell, and 2 * 100 + 6 gives
        // back 206.
        EXPECT_EQ(divided->minButtonWidth, 100);
        EXPECT_EQ(divided->minWidth, 206);
    };
    FrameWith();
    EXPECT_TRUE(ran);
}

TEST_F(GUILayoutTest, EntriesAndGroupsPrintTheirRectanglesAndLimits)
{
    Ref<VE::GUIStyle> button = Style();
    button->set_name(S("button"));
    Ref<VE::GUILayoutEntry> e = Entry(100, 100, 20, 20, button);
    // The positions are set by hand, without a solve: x from 10 to 10 + 100 = 110, and y from 5 to
    // 5 + 20 = 25, as the printed line shows.
    e->SetHorizontal(10, 100);
    e->SetVertical(5, 20);
    const std::string line = "VantaEngine.GUILayoutEntry-button (x:10-110, y:5-25)   -   W: 100-100, H: 20-20";
    EXPECT_EQ(U(e->ToString()), line);
    // The indent is a static shared by all entries and counts spaces. It is set back to 0 right
    // after, or the group text below would be shifted.
    VE::GUILayoutEntry::S().indent = 4;
    EXPECT_EQ(U(e->ToString()), "    " + line);
    VE::GUILayoutEntry::S().indent = 0;

    Ref<VE::GUIStyle> stretching = Stretching();
    // The maximum of 7.5 checks that a fraction is printed, and the stretching style that a plus
    // sign follows the width limits. The style has no name, so nothing follows the dash.
    Ref<VE::GUILayoutEntry> wide = Entry(5, 7.5f, 1, 2, stretching);
    Ref<VE::GUILayoutGroup> g = Group(true, {e, wide});
    const std::string text = U(g->ToString());
    // The group has not been solved, so its own rectangle and limits print as zeros, while the
    // first child still shows the rectangle set above. Children are printed four spaces further
    // in.
    EXPECT_EQ(text, "VantaEngine.GUILayoutGroup- (x:0-0, y:0-0)   -   W: 0-0+, H: 0-0 Margins: 100 {\n    " + line +
                        "\n    VantaEngine.GUILayoutEntry- (x:0-0, y:0-0)   -   W: 5-7.5+, H: 1-2\n}");
    // Printing a group raises the shared indent for its children and has to put it back
    // afterwards.
    EXPECT_EQ(VE::GUILayoutEntry::S().indent, 0);
}

// ---- groups ----

TEST_F(GUILayoutTest, NeighbouringMarginsCollapseAndOuterOnesBecomeTheGroups)
{
    // A vertical group: the smallest outer margins become its own.
    Ref<VE::GUILayoutGroup> column =
        Group(true, {Entry(30, 30, 10, 10, Style(4, 4)), Entry(30, 30, 10, 10, Style(2, 8))});
    column->CalcWidth();
    // With their margins the children need 4 + 30 + 4 = 38 and 2 + 30 + 8 = 40. The widest is 40,
    // and the outer margins min(4, 2) = 2 and min(4, 8) = 4 move to the group, leaving 34.
    EXPECT_EQ(column->childMinWidth, 40 - 6);
    EXPECT_EQ(column->get_margin()->get_left(), 2);
    EXPECT_EQ(column->get_margin()->get_right(), 4);
    EXPECT_EQ(column->minWidth, 34);
    // Starting at x = 2 with a left margin of 2, the children are placed from 0: the first at 0 +
    // 4 = 4, the second at 0 + 2 = 2.
    column->SetHorizontal(2, 34);
    // Without a style the group's own margin is undone before the children's apply.
    EXPECT_EQ(column->entries->get_Item(0)->rect.m_XMin, 4);
    EXPECT_EQ(column->entries->get_Item(0)->rect.m_Width, 30);
    EXPECT_EQ(column->entries->get_Item(1)->rect.m_XMin, 2);

    // A row of two 50-wide buttons with margins 4: 104, the second at 54 when given 120.
    Ref<VE::GUILayoutGroup> row =
        Group(false, {Entry(50, 50, 20, 20, Style(4, 4, 4, 4)), Entry(50, 50, 20, 20, Style(4, 4, 4, 4))});
    Solve(row, 120, 40);
    // The facing margins of 4 and 4 collapse into one gap of 4: 50 + 4 + 50 = 104. The outer 4 on
    // each side is reported as the group's margin instead.
    EXPECT_EQ(row->minWidth, 104);
    EXPECT_EQ(row->maxWidth, 104);
    EXPECT_EQ(row->get_margin()->get_left(), 4);
    EXPECT_EQ(row->get_margin()->get_right(), 4);
    EXPECT_EQ(row->entries->get_Item(0)->rect.m_XMin, 0);
    EXPECT_EQ(row->entries->get_Item(1)->rect.m_XMin, 54);
    // The row is given 120 but neither child stretches, so both stay at 50 and the remaining 16
    // are left empty at the end.
    EXPECT_EQ(row->entries->get_Item(1)->rect.get_xMax(), 104);
    // Heights of a row overlap without their margins; the smallest top and bottom stay outside.
    EXPECT_EQ(row->minHeight, 20);
    EXPECT_EQ(row->get_margin()->get_top(), 4);

    // A column stacks heights with collapsed margins and spacing between children.
    Ref<VE::GUILayoutGroup> stack =
        Group(true, {Entry(10, 10, 20, 20, Style(0, 0, 4, 4)), Entry(10, 10, 20, 20, Style(0, 0, 6, 4))});
    stack->ApplyOptions(Options({I(OptionType::spacing, 3)}));
    Solve(stack, 10, 100);
    // The gap is the larger of the facing margins, max(4, 6) = 6, and the spacing of 3 comes on
    // top, for a total of 49.
    EXPECT_EQ(stack->minHeight, 20 + 6 + 3 + 20);
    // The first child sits at 0 because its top margin belongs to the group, so the second starts
    // at 20 + 6 + 3 = 29.
    EXPECT_EQ(stack->entries->get_Item(1)->rect.m_YMin, 29);
}

TEST_F(GUILayoutTest, ExtraSpaceGoesToStretchableChildrenByWeight)
{
    // 50, a flexible space, 50 in 300: the space takes 200.
    Ref<VE::GUILayoutEntry> space =
        Entry(0, 0, 0, 0, VE::GUILayoutUtility::get_spaceStyle(), Options({I(OptionType::stretchWidth, 10000)}));
    Ref<VE::GUILayoutGroup> row = Group(false, {Entry(50, 50, 10, 10, Style()), space, Entry(50, 50, 10, 10, Style())});
    Solve(row, 300, 10);
    EXPECT_EQ(space->rect.m_Width, 200);
    EXPECT_EQ(row->entries->get_Item(2)->rect.m_XMin, 250);
    // The row's count is the sum of the children's weights; the two fixed entries add 0.
    EXPECT_EQ(row->stretchableCountX, 10000);

    // Weights 1 and 3, limits 0 to 100, in 400: both reach 100, then 50 and 150 more.
    Ref<VE::GUILayoutEntry> one = Entry(0, 100, 10, 10, nullptr, Options({I(OptionType::stretchWidth, 1)}));
    Ref<VE::GUILayoutEntry> three = Entry(0, 100, 10, 10, nullptr, Options({I(OptionType::stretchWidth, 3)}));
    Ref<VE::GUILayoutGroup> weighted = Group(false, {one, three});
    // Both maximums together use 200 of the 400. The other 200 is shared by weight, 50 per unit:
    // 100 + 50 = 150 and 100 + 150 = 250.
    Solve(weighted, 400, 10);
    EXPECT_EQ(one->rect.m_Width, 150);
    EXPECT_EQ(three->rect.m_XMin, 150);
    EXPECT_EQ(three->rect.m_Width, 250);

    // Below the maximums every child moves the same fraction from its minimum.
    Ref<VE::GUILayoutGroup> between = Group(false, {Entry(10, 30, 1, 1), Entry(20, 60, 1, 1)});
    // The minimums sum to 30 and the maximums to 90, so 60 lies halfway: 10 + 0.5 * 20 = 20 and 20
    // + 0.5 * 40 = 40.
    Solve(between, 60, 1);
    EXPECT_EQ(between->entries->get_Item(0)->rect.m_Width, 20);
    EXPECT_EQ(between->entries->get_Item(1)->rect.m_Width, 40);

    // A stretching style adds its own weight to its children's: 1 + 2 + 1.
    Ref<VE::GUIStyle> stretching = Stretching();
    Ref<VE::GUILayoutGroup> grows = Group(false,
                                          {Entry(0, 10, 1, 1, nullptr, Options({I(OptionType::stretchWidth, 1)})),
                                           Entry(0, 10, 1, 1, nullptr, Options({I(OptionType::stretchWidth, 1)}))},
                                          stretching);
    // The width pass alone settles the stretch weight, so no full solve is needed here.
    grows->CalcWidth();
    EXPECT_EQ(grows->stretchWidth, 4);
    // A group whose maximum an option set does not stretch.
    Ref<VE::GUILayoutGroup> capped = Group(false, {Entry(0, 10, 1, 1, stretching)});
    // The option goes in before CalcWidth, which then keeps the 50 instead of taking the child's
    // maximum of 10, and ignores the child's stretch.
    capped->ApplyOptions(Options({F(OptionType::maxWidth, 50)}));
    capped->CalcWidth();
    EXPECT_EQ(capped->stretchWidth, 0);
    EXPECT_EQ(capped->maxWidth, 50);
}

TEST_F(GUILayoutTest, PositionsRoundHalvesAwayFromZeroOnTheUnroundedRun)
{
    Ref<VE::GUILayoutGroup> row = Group(
        false, {Entry(0.5f, 0.5f, 1, 1, Style()), Entry(10.5f, 10.5f, 1, 1, Style()), Entry(3, 3, 1, 1, Style())});
    Solve(row, 100, 1);
    const VE::Rect first = row->entries->get_Item(0)->rect;
    const VE::Rect second = row->entries->get_Item(1)->rect;
    const VE::Rect third = row->entries->get_Item(2)->rect;
    // Sizes and positions are rounded separately: the width 0.5 becomes 1, and the second child's
    // start, also 0.5, becomes 1.
    EXPECT_EQ(first.m_Width, 1);
    EXPECT_EQ(second.m_XMin, 1);
    EXPECT_EQ(second.m_Width, 11);
    // The running position stays unrounded, so errors do not add up along the row. The price is
    // that rounded rectangles can overlap: the second one covers 1 to 12 while the third starts at
    // 11.
    EXPECT_EQ(third.m_XMin, 11); // 0.5 + 10.5, not 1 + 11

    // Negative positions round away from zero too.
    Ref<VE::GUILayoutGroup> shifted = Group(false, {Entry(4, 4, 1, 1, Style())});
    shifted->CalcWidth();
    shifted->SetHorizontal(-2.5f, 4);
    // Rounding halves upwards would give -2 here; away from zero gives -3.
    EXPECT_EQ(shifted->entries->get_Item(0)->rect.m_XMin, -3);
}

TEST_F(GUILayoutTest, PaddingAbsorbsMarginsAndSizesAreNotForcedConsistent)
{
    // Padding 10 beats a child margin of 4, across and along.
    Ref<VE::GUIStyle> padded = Style(0, 0, 0, 0, 10);
    Ref<VE::GUILayoutGroup> column = Group(true, {Entry(20, 20, 20, 20, Style(4, 4, 4, 4))}, padded);
    Solve(column, 100, 100);
    // On each side the larger of padding and child margin counts, max(10, 4) = 10, so the width is
    // 10 + 20 + 10 = 40 and the child starts at 10 on both axes.
    EXPECT_EQ(column->minWidth, 40);
    EXPECT_EQ(column->entries->get_Item(0)->rect.m_XMin, 10);
    EXPECT_EQ(column->entries->get_Item(0)->rect.m_YMin, 10);
    // With a style of its own the group reports that style's margin; the child's 4 is not passed
    // outwards.
    EXPECT_EQ(column->get_margin()->get_left(), 0);

    // An empty row with a width option and padding 3 + 3 has limits 6 and 6.
    Ref<VE::GUILayoutGroup> empty = Group(false, {}, Style(0, 0, 0, 0, 3));
    empty->ApplyOptions(Options({F(OptionType::fixedWidth, 100)}));
    empty->CalcWidth();
    // With no children, the padding replaces the limits that the option had set to 100.
    EXPECT_EQ(empty->minWidth, 6);
    EXPECT_EQ(empty->maxWidth, 6);

    // A row narrower than its children keeps them at their minimum, past its edge.
    Ref<VE::GUILayoutGroup> narrow = Group(false, {Entry(50, 50, 1, 1), Entry(50, 50, 1, 1)});
    Solve(narrow, 60, 1);
    EXPECT_EQ(narrow->entries->get_Item(1)->rect.m_XMin, 50);
    EXPECT_EQ(narrow->entries->get_Item(1)->rect.get_xMax(), 100);
    // The group's own rectangle keeps the 60 it was given even though its children reach 100.
    EXPECT_EQ(narrow->rect.m_Width, 60);

    // A clamped child across a column: never below its minimum, never above its maximum.
    Ref<VE::GUILayoutGroup> across = Group(true, {Entry(30, 40, 1, 1, Style()), Entry(0, 10, 1, 1, Style())});
    // Across a column the children do not share the width; each is fitted to 20 by itself. The
    // first cannot go below its minimum of 30, and the second cannot go above its maximum of 10.
    Solve(across, 20, 2);
    EXPECT_EQ(across->entries->get_Item(0)->rect.m_Width, 30);
    EXPECT_EQ(across->entries->get_Item(1)->rect.m_Width, 10);
}

TEST_F(GUILayoutTest, DegenerateSizesSolveWithoutACrash)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Deep nesting, NaN and infinite limits, negative spacing.
    Ref<VE::GUILayoutGroup> root = Group(true, {});
    Ref<VE::GUILayoutGroup> inner = root;
    // Every level hangs a new group inside the previous one, alternating between column and row,
    // so both directions meet NaN and infinite limits at a depth of 200.
    for (int depth = 0; depth < 200; ++depth)
    {
        Ref<VE::GUILayoutGroup> next = Group(depth % 2 == 0, {Entry(nan, inf, -inf, nan), Entry(1, 2, 3, 4)});
        next->ApplyOptions(Options({I(OptionType::spacing, -7)}));
        inner->Add(next);
        inner = next;
    }
    Solve(root, 100, 100);
    // The same tree is solved again, so this run starts from the values that the first one left
    // behind.
    Solve(root, nan, inf);
    // Reaching this point is the whole check; the resulting rectangles are not compared with
    // anything.
    SUCCEED();
}

TEST_F(GUILayoutTest, GetNextPastTheLastChildNamesTheEvent)
{
    AddProbe();
    std::string message;
    ControlProbe::Body() = [&]
    {
        // The Repaint pass is chosen because the event type is part of the expected message. Once
        // the message is recorded, later passes do nothing.
        if (Type() != VE::EventType::Repaint || !message.empty())
            return;
        Ref<VE::GUILayoutGroup> g = Group(true, {Entry(1, 1, 1, 1), Entry(1, 1, 1, 1), Entry(1, 1, 1, 1)});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g->GetNext().Get(), g->entries->get_Item(i).Get());
        try
        {
            // The three calls above used up the children, so this fourth one asks for index 3. If
            // it did not raise, the message would stay empty and the comparison after the frame
            // would fail.
            g->GetNext();
        }
        catch (const objrt::ManagedException& e)
        {
            EXPECT_EQ(ExceptionClass(e), "System.ArgumentException");
            message = U(e.Object()->get_Message());
        }
        // Running off the end does not spoil the group: after a rewind it hands out the first
        // child again.
        g->ResetCursor();
        EXPECT_EQ(g->GetNext().Get(), g->entries->get_Item(0).Get());
    };
    FrameWith();
    EXPECT_EQ(message, "Getting control 3's position in a group with only 3 controls when doing Repaint\nAborting");
}

// ---- the layout cache ----

bool SameRect(const VE::Rect& a, const VE::Rect& b)
{
    // An exact comparison without a tolerance, which suits positions that layout has rounded. A
    // NaN in a rectangle never compares equal.
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

std::string Show(const VE::Rect& r)
{
    return "(" + std::to_string(r.m_XMin) + ", " + std::to_string(r.m_YMin) + ", " + std::to_string(r.m_Width) + ", " +
           std::to_string(r.m_Height) + ")";
}

TEST_F(GUILayoutTest, LayoutRecordsDummyRectsAndRepaintTakesTheSolvedOnesInOrder)
{
    AddProbe();
    std::vector<VE::Rect> layout, repaint;
    ControlProbe::Body() = [&]
    {
        const VE::EventType type = Type();
        // Other event types still make the same layout calls below, but their rectangles are not
        // kept.
        std::vector<VE::Rect>* seen = type == VE::EventType::Layout    ? &layout
                                      : type == VE::EventType::Repaint ? &repaint
                                                                       : nullptr;
        // Repaint matches rectangles to calls by order alone, so the body has to make the same
        // sequence of calls in every pass.
        VE::Rect first = VE::GUILayoutUtility::GetRect(100, 20);
        Ref<VE::GUILayoutGroup> row = VE::GUILayoutUtility::BeginLayoutGroup(VE::GUIStyle::get_none(), nullptr,
                                                                             objrt::TypeOf<VE::GUILayoutGroup>());
        // Set right after opening the group, so the direction is known before the tree is solved.
        row->isVertical = false;
        VE::Rect left = VE::GUILayoutUtility::GetRect(30, 10);
        VE::Rect right = VE::GUILayoutUtility::GetRect(30, 10);
        // Closing the row makes the root current again, which is why the last rectangle lands
        // below the row and not beside its cells.
        VE::GUILayoutUtility::EndLayoutGroup();
        VE::Rect last = VE::GUILayoutUtility::GetRect(10, 5);
        if (seen)
            *seen = {first, left, right, last};
    };
    FrameWith();
    ASSERT_EQ(layout.size(), 4u);
    for (const VE::Rect& r : layout)
        EXPECT_TRUE(SameRect(r, VE::Rect(0, 0, 1, 1))) << Show(r);
    // The root is as wide as its widest child; the row's stretching cells share its width.
    const VE::Rect expected[] = {VE::Rect(0, 0, 100, 20), VE::Rect(0, 20, 50, 10), VE::Rect(50, 20, 50, 10),
                                 VE::Rect(0, 30, 100, 5)};
    // The root is 100 wide from its first child, and the two cells of 30 stretch to 50 each. Rows
    // stack at 0, 20 and 30 from heights of 20 and 10, and the last entry stretches from 10 to
    // 100.
    ASSERT_EQ(repaint.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameRect(repaint[i], expected[i])) << i << ": " << Show(repaint[i]);
}

TEST_F(GUILayoutTest, AnOwnersRootIsBoundedByTheScreenAndByItsOwnMaximum)
{
    SetScreen(1024, 768);
    AddProbe();
    float width = 200;
    VE::Rect seen;
    ControlProbe::Body() = [&]
    {
        // The options are built anew in each pass from the captured width, so changing the
        // variable between frames is enough to change the request.
        Ref<VE::GUILayoutOptionArray> options = Options({F(OptionType::fixedWidth, width)});
        VE::Rect r = VE::GUILayoutUtility::GetRect(10, 10, VE::GUIStyle::get_none(), nullptr);
        (void)r;
        if (Type() == VE::EventType::Layout)
            VE::GUILayoutUtility::S().current->topLevel->ApplyOptions(options);
        // Read in Repaint, when the root has been solved; during Layout its rectangle is not final
        // yet.
        if (Type() == VE::EventType::Repaint)
            seen = VE::GUILayoutUtility::S().current->topLevel->rect;
    };
    FrameWith();
    EXPECT_EQ(seen.m_Width, 200);
    width = 3000;
    FrameWith();
    // The root gets the smaller of its maximum and the screen: min(200, 1024) = 200 before, and
    // min(3000, 1024) = 1024 now.
    EXPECT_EQ(seen.m_Width, 1024);
}

TEST_F(GUILayoutTest, TwoOwnersKeepTheirOwnTrees)
{
    AddProbe();
    AddProbe();
    std::map<int32_t, std::vector<VE::Rect>> repaints;
    std::set<int32_t> owners;
    ControlProbe::Body() = [&]
    {
        const int32_t owner = VE::GUIUtility::S().s_OriginalID;
        owners.insert(owner);
        // The owner with the lowest id plays the first role. On the very first call the set holds
        // a single id, which counts as first whichever probe it belongs to.
        const bool first = owner == *owners.begin();
        std::vector<VE::Rect> rects;
        if (first)
        {
            rects.push_back(VE::GUILayoutUtility::GetRect(10, 10));
            rects.push_back(VE::GUILayoutUtility::GetRect(20, 20));
        }
        else
        {
            rects.push_back(VE::GUILayoutUtility::GetRect(30, 40));
        }
        if (Type() == VE::EventType::Repaint)
            repaints[owner] = rects;
    };
    FrameWith();
    // By the second frame both ids are known, so the roles no longer change between passes. Its
    // Repaint overwrites what the first frame stored.
    FrameWith();
    ASSERT_EQ(owners.size(), 2u);
    const std::vector<VE::Rect>& a = repaints[*owners.begin()];
    const std::vector<VE::Rect>& b = repaints[*owners.rbegin()];
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 1u);
    // The first owner's root is 20 wide, its widest child, so the 10-wide entry stretches to 20.
    // The second owner's 30 by 40 does not leak into it.
    EXPECT_TRUE(SameRect(a[0], VE::Rect(0, 0, 20, 10))) << Show(a[0]);
    EXPECT_TRUE(SameRect(a[1], VE::Rect(0, 10, 20, 20))) << Show(a[1]);
    EXPECT_TRUE(SameRect(b[0], VE::Rect(0, 0, 30, 40))) << Show(b[0]);
}

TEST_F(GUILayoutTest, AnAreaKeepsItsCornerAndExactSize)
{
    AddProbe();
    VE::Rect area, inside;
    ControlProbe::Body() = [&]
    {
        Ref<VE::GUILayoutGroup> g =
            VE::GUILayoutUtility::BeginLayoutArea(VE::GUIStyle::get_none(), objrt::TypeOf<VE::GUILayoutGroup>());
        if (Type() == VE::EventType::Layout)
        {
            // Makes the children start from (0, 0) instead of the area's corner at (10, 20).
            g->resetCoords = true;
            // Equal minimum and maximum pin the area, so a child of 500 by 400 cannot enlarge it.
            // This is set in Layout alone; Repaint gets the same group back with its rectangle.
            g->minWidth = g->maxWidth = 300;
            g->minHeight = g->maxHeight = 100;
            g->rect = VE::Rect(10, 20, 300, 100);
        }
        VE::Rect r = VE::GUILayoutUtility::GetRect(500, 400);
        VE::GUILayoutUtility::EndLayoutGroup();
        if (Type() == VE::EventType::Repaint)
        {
            area = g->rect;
            inside = r;
        }
    };
    FrameWith();
    EXPECT_TRUE(SameRect(area, VE::Rect(10, 20, 300, 100))) << Show(area);
    // Children are placed from the area's corner: a stretching one across the area's
    // width, and at its own height past the area's bottom.
    EXPECT_TRUE(SameRect(inside, VE::Rect(0, 0, 300, 400))) << Show(inside);
}

TEST_F(GUILayoutTest, AMismatchedReplayAndANonGroupTypeAreArgumentErrors)
{
    AddProbe();
    std::string mismatch, wrongType;
    ControlProbe::Body() = [&]
    {
        const VE::EventType type = Type();
        if (type == VE::EventType::Layout)
        {
            // Records a plain entry as the first item of the tree; the Repaint branch then asks
            // for a group in that same place.
            VE::GUILayoutUtility::GetRect(10, 10);
            try
            {
                // An entry type is refused when the group is opened, before it is added to the
                // tree.
                VE::GUILayoutUtility::BeginLayoutGroup(VE::GUIStyle::get_none(), nullptr,
                                                       objrt::TypeOf<VE::GUILayoutEntry>());
            }
            catch (const objrt::ManagedException& e)
            {
                EXPECT_EQ(ExceptionClass(e), "System.ArgumentException");
                wrongType = U(e.Object()->get_Message());
            }
        }
        else if (type == VE::EventType::Repaint)
        {
            try
            {
                // Replay finds the plain entry recorded during Layout where a group is expected,
                // and the message ends with the name of the current event type.
                VE::GUILayoutUtility::BeginLayoutGroup(VE::GUIStyle::get_none(), nullptr,
                                                       objrt::TypeOf<VE::GUILayoutGroup>());
            }
            catch (const objrt::ManagedException& e)
            {
                EXPECT_EQ(ExceptionClass(e), "System.ArgumentException");
                mismatch = U(e.Object()->get_Message());
            }
        }
    };
    FrameWith();
    // Both strings start empty, so a call that raised nothing fails here.
    EXPECT_EQ(wrongType, "LayoutType needs to be of type GUILayoutGroup");
    EXPECT_EQ(mismatch, "GUILayout: Mismatched LayoutGroup.Repaint");
}

TEST_F(GUILayoutTest, AWindowIdWithoutANativeWindowHasAZeroRectangle)
{
    AddProbe();
    bool ran = false;
    ControlProbe::Body() = [&]
    {
        // One run is enough and the pass does not matter, since these calls record nothing in the
        // layout tree.
        if (ran)
            return;
        ran = true;
        EXPECT_TRUE(SameRect(VE::GUILayoutUtility::Internal_GetWindowRect(77), VE::Rect(0, 0, 0, 0)));
        // Moving an unknown id is ignored: it raises nothing and creates no window, so the second
        // query still gives zeros.
        VE::GUILayoutUtility::Internal_MoveWindow(77, VE::Rect(1, 2, 3, 4));
        EXPECT_TRUE(SameRect(VE::GUILayoutUtility::Internal_GetWindowRect(77), VE::Rect(0, 0, 0, 0)));
    };
    FrameWith();
    EXPECT_TRUE(ran);
}
} // namespace
