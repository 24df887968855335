// The internal calls of the GUI, the GUI elements, fonts and the text generator: every
// name the script API lists for their thirteen classes is registered once and resolves,
// and the calls with logic of their own do it through their script classes (the offset
// arithmetic, the missing record, a style's own offsets and states, the reference
// resolvers); the controls, draws and windows do theirs in the OnGUI passes of a running
// player.
#include "api/Behaviours.h"
#include "api/Font.h"
#include "api/GUI.h"
#include "api/GUIElements.h"
#include "api/GUILayoutUtility.h"
#include "api/GUIStyle.h"
#include "api/TextGenerator.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "plat/queue.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/player/GUILayer.h"
#include "runtime/player/InputEvent.h"
#include "runtime/render/GUITexture.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/GUIText.h"
#include "runtime/text/TextGeneratorCache.h"
#include "tests/support/TempDir.h"
#include "tests/ui_text_layout/UITextLayoutTestSupport.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include "tests/support/Regex.h"
#include <set>

namespace ui_test
{
// A component whose OnGUI runs the current table row's body.
class CallProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(CallProbe, VE::RiziBehaviour)

public:
    // The body runs in each OnGUI pass the player gives the probe, so one frame can run it several
    // times with different event types. A row that wants a single pass tests the type itself, as
    // the drawing row does. An empty body is skipped, because calling an empty std::function
    // throws.
    void OnGUI()
    {
        if (Body())
            Body()();
    }
    // The function lives in a static, since the player makes the call on the component and a row
    // has no other way to hand it a lambda. Row bodies capture locals of their drive by reference,
    // so a row has to clear this before its drive returns.
    static std::function<void()>& Body()
    {
        static std::function<void()> s_Body;
        return s_Body;
    }
};

// The body of the windows the rows declare.
std::function<void(int32_t)>& CallWindowBody()
{
    // Shared in the same way as the probe's body, and under the same rule: a window body that
    // captures locals must be cleared before those locals end.
    static std::function<void(int32_t)> s_Body;
    return s_Body;
}
// The window delegates are built from a plain function pointer, which can carry no captures. This
// function is that fixed target and passes the window's id on to whatever lambda is current.
void RunCallWindowBody(int32_t id)
{
    if (CallWindowBody())
        CallWindowBody()(id);
}
} // namespace ui_test

OBJRT_REGISTER(ui_test::CallProbe, "UITextLayoutTests", "CallProbe")
{
    c.Method("OnGUI", &ui_test::CallProbe::OnGUI, objrt::attrs::Private);
}

namespace ui_test
{
namespace
{
template <class F> std::string RaisedMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const objrt::Thrown<System::Exception>& e)
    {
        // The message can be null, and is tested first so that the conversion gets a real string.
        return e.Object()->_message ? objrt::ToUtf8(e.Object()->_message) : std::string();
    }
    return "<none>";
}

class InternalCallsTest : public UITextLayoutTest
{
protected:
    // Settings that lay a line out unwrapped in a 200 × 50 box with that font at its own size.
    static VE::TextGenerationSettings Settings(Ref<VE::Font> font)
    {
        // The empty braces value-initialise the whole struct, so a field that isn't set below has
        // a defined value and two calls give the same layout.
        VE::TextGenerationSettings settings{};
        settings.font = font;
        settings.color = VE::Color{0.0f, 0.0f, 0.0f, 1.0f};
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.horizontalOverflow = VE::HorizontalWrapMode::Overflow;
        settings.verticalOverflow = VE::VerticalWrapMode::Overflow;
        // The extents are larger than the texts used with them: three letters of the bitmap font
        // take 30 by 16, well inside 200 by 50. With both overflow modes set to Overflow, the box
        // doesn't wrap or cut the text either.
        settings.generationExtents = VE::Vector2{200.0f, 50.0f};
        settings.pivot = VE::Vector2{0.5f, 0.5f};
        return settings;
    }
    // Gives the script object that stands for a native one. The caller picks T to match the class
    // of the native object; N is deduced and isn't compared with T here. Rows that check identity
    // compare the raw pointer with GetScriptingWrapper of the same native object.
    template <class T, class N> Ref<T> ScriptOf(N* native)
    {
        return Ref<T>::FromRaw(GetScriptingWrapper(native));
    }
    // A GUI element on a plain transform at the origin, unscaled: its screen rect is its
    // pixel inset.
    template <class N> N* Element(const char* name)
    {
        ::GameObject* gameObject = objects_test::NewGameObject(name);
        // The transform is produced and attached by hand, and it is reset before its scale is set,
        // so that the zero scale below is what stays.
        auto* transform = static_cast<::Transform*>(Object::Produce(kClassTransform, 0, kMemBaseObject, 0));
        transform->Reset();
        gameObject->AddComponentInternal(transform);
        // The scale would add a share of the screen to the element's size. At zero that share is
        // gone, and an inset of (10, 20, 30, 40) comes back from GetScreenRect as exactly that
        // rectangle.
        transform->SetLocalScale(Vector3f(0, 0, 0));
        gameObject->Activate();
        m_Natives.push_back(gameObject->GetInstanceID());
        return AddNative<N>(gameObject);
    }
    // The GUI passes of a running player: the built-in resources (the default skin and
    // font), a recording device for the draws and a probe whose OnGUI runs a row's body.
    // Everything it sets goes back when it ends.
    struct GUIPasses
    {
        // The current device is remembered first and replaced before the built-in resources are
        // loaded, so that anything they create on the current device goes to the recording one.
        // The statics are cleared before the probe exists, so its first pass doesn't meet an
        // event, skin or control left by another test.
        explicit GUIPasses(InternalCallsTest& test)
        {
            previous = CurrentGfxDevicePtr();
            SetCurrentGfxDevice(&device);
            ResetGUIStatics();
            EXPECT_TRUE(assets_test::InstallBuiltinResourceFile(dir / "vanta default resources"));
            InitializeBuiltinResources();
            CallProbe::Body() = nullptr;
            CallWindowBody() = nullptr;
            // Added last, when the skin, font and device are in place and both bodies are empty.
            // Until a row sets a body, a frame runs the probe without doing anything.
            test.Add<CallProbe>(test.NewObject("probe"));
        }
        // The order matters. The bodies go first, since they may refer to a row's locals; the
        // statics, cached text, style materials and default font are let go while the built-in
        // resources are still loaded; the device is put back last, so the steps before it still
        // run against the recording one.
        ~GUIPasses()
        {
            CallProbe::Body() = nullptr;
            CallWindowBody() = nullptr;
            ResetGUIStatics();
            TextGeneratorCache::FlushAll();
            // Both materials are fetched before the loop starts and before the styles are cleaned
            // up. Either may be null when no row made the player create it, so each is tested
            // before it is destroyed.
            for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
                if (material)
                    DestroyObjectNow(material);
            CleanupGUIStyles();
            ForgetGUITextDefaultFont();
            assets_test::UnloadBuiltinResources();
            // This has to happen in the destructor's body: the recording device is a member and is
            // destroyed right after it, and the current device pointer must not be left pointing
            // at it.
            SetCurrentGfxDevice(previous);
        }
        // Runs at both ends of GUIPasses, so state neither comes in from an earlier test nor goes
        // out to a later one. It drops the current events, the skins and the state objects, resets
        // the layout and takes both the hot and the keyboard control back to 0.
        static void ResetGUIStatics()
        {
            VE::Event::S().s_Current = nullptr;
            VE::Event::S().s_MasterEvent = nullptr;
            VE::GUI::S().s_Skin = nullptr;
            VE::GUISkin::S().current = nullptr;
            VE::GUISkin::S().ms_Error = nullptr;
            VE::GUIStateObjects::Clear();
            VE::GUILayoutUtility::Reset();
            VE::GUIUtility::set_hotControl(0);
            VE::GUIUtility::set_keyboardControl(0);
        }

        // Declared first and so destroyed last: the resource file written in this directory stays
        // on disk until the destructor's body has unloaded the resources read from it.
        vanta::test::TempDir dir;
        // Keeps a list of the calls made on it. The drawing row measures a draw by how much that
        // list grows.
        gfx_test::RecordingGfxDevice device;
        // Not owned. It is whatever device was current before, possibly null, and is set back as
        // it was.
        GfxDevice* previous = nullptr;
    };
    // One frame with that event queued (in GUI points).
    void FrameWith(int type, float x, float y)
    {
        InputEvent event;
        event.type = type;
        event.mousePositionX = x;
        event.mousePositionY = y;
        // The event is queued before the frame starts, so that it is there when the frame's GUI
        // passes read the queue. Just one event is posted for a frame, which lets a row reason
        // about a press and its release separately.
        GetInputEventQueue().Post(event);
        Frame();
    }
    // Press and release come in separate frames, because a control takes the press in one event
    // and answers on the release in a later one. The last frame has no input: it gives a control
    // the chance to answer a second time, which the count of clicks would show.
    void ClickAt(float x, float y)
    {
        FrameWith(InputEvent::kMouseDown, x, y);
        FrameWith(InputEvent::kMouseUp, x, y);
        Frame();
    }
    // For use inside a body that runs in an OnGUI pass, where there is a current event. Outside
    // one the current event can be null, as it is after ResetGUIStatics.
    static VE::EventType Type() { return VE::Event::get_current()->get_type(); }
    // Reads the names the rows are measured against. A file that can't be opened gives an empty
    // set, which doesn't pass unnoticed: every call of every row is then reported as not listed.
    static std::set<std::string> ListedCalls()
    {
        // The "::" after the group makes the class name match to its end. "GUI::" is taken, while
        // a class that merely starts with GUI, such as GUISkin, isn't, and the order of the
        // alternatives doesn't matter.
        const vanta::test::Regex area("VantaEngine\\.(GUIElement|GUITexture|GUIText|Font|TextGenerator|GUILayer|GUI|"
                              "GUILayoutUtility|GUIUtility|GUIClip|GUIStyleState|RectOffset|GUIStyle)::.+");
        // A set, so a name that stood twice in the file would count once here. The registration
        // test counts lines instead and would see the second one.
        std::set<std::string> listed;
        std::ifstream list(VANTA_ICALL_NAMES);
        std::string line;
        while (std::getline(list, line))
            if (area.Match(line))
                listed.insert(line);
        return listed;
    }
};

TEST_F(InternalCallsTest, EveryCallOfTheThirteenClassesIsRegisteredOnceAndResolves)
{
    // The same pattern as in ListedCalls. The two have to change together, or this test and the
    // table of rows would cover different classes.
    const vanta::test::Regex area("VantaEngine\\.(GUIElement|GUITexture|GUIText|Font|TextGenerator|GUILayer|GUI|"
                          "GUILayoutUtility|GUIUtility|GUIClip|GUIStyleState|RectOffset|GUIStyle)::.+");
    std::map<std::string, int> registered;
    // A registered name may carry its parameter list, while the file has bare names, so the name
    // is cut at the bracket: "A::B(int)" counts as "A::B". Without a bracket find gives npos and
    // substr keeps the whole name. Two registrations that differ in their parameters alone add up
    // to 2 under one name.
    for (const std::string& name : GetRegisteredInternalCallNames())
        ++registered[name.substr(0, name.find('('))];
    std::ifstream list(VANTA_ICALL_NAMES);
    // Stops here with the real cause. Without it the loop would run zero times and the test would
    // report just a wrong count.
    ASSERT_TRUE(list.good());
    std::string line;
    int listed = 0;
    while (std::getline(list, line))
    {
        if (!area.Match(line))
            continue;
        ++listed;
        // Indexing the map adds a 0 for a name that was never registered, so an absent call shows
        // up as 0 against 1 instead of throwing. A double registration shows as 2.
        EXPECT_EQ(registered[line], 1) << line;
        EXPECT_NE(ResolveInternalCall(line.c_str()), nullptr) << line;
    }
    // The checks in the loop say nothing when no line matches. The total closes that gap: a
    // shortened file or a pattern that stops matching fails here. When a call is added to or taken
    // from the listed classes, this number changes with it.
    EXPECT_EQ(listed, 109);
}

// The calls driven through their script classes, each with a check of what it did on the
// engine side; rows are named by the call they prove (several calls share a row where
// one sets what the other reads).
TEST_F(InternalCallsTest, TheCallsDoTheirNativeWorkThroughTheirScriptClasses)
{
    struct Row
    {
        // The full names of the calls the row proves, spelled as in the file of names. The list
        // can't be empty, because its first entry names the row in failure messages.
        std::vector<const char*> calls;
        // Runs the calls and checks them. A failing ASSERT returns from this function alone, so
        // the rows after it still run.
        std::function<void()> drive;
    };
    // One set of GUI passes serves the whole table, so the rows share the GUI state, the device
    // and the probe. A row that changes something global puts it back before it ends, or a later
    // row would start from it. It is declared ahead of the rows because one of them refers to it.
    GUIPasses passes(*this);
    const std::vector<Row> rows = {
        {{"VantaEngine.RectOffset::Init", "VantaEngine.RectOffset::get_left", "VantaEngine.RectOffset::get_right",
          "VantaEngine.RectOffset::get_top", "VantaEngine.RectOffset::get_bottom", "VantaEngine.RectOffset::set_left",
          "VantaEngine.RectOffset::set_right", "VantaEngine.RectOffset::set_top", "VantaEngine.RectOffset::set_bottom"},
         [] {
             Ref<VE::RectOffset> offset = objrt::New<VE::RectOffset>();
             EXPECT_EQ(offset->get_left() + offset->get_right() + offset->get_top() + offset->get_bottom(), 0);
             // Four different values, so a setter or getter that reaches the wrong side shows up
             // in the checks below.
             offset->set_left(1);
             offset->set_right(2);
             offset->set_top(3);
             offset->set_bottom(4);
             EXPECT_EQ(offset->get_left(), 1);
             EXPECT_EQ(offset->get_right(), 2);
             EXPECT_EQ(offset->get_top(), 3);
             EXPECT_EQ(offset->get_bottom(), 4);
         }},
        {{"VantaEngine.RectOffset::get_horizontal", "VantaEngine.RectOffset::get_vertical",
          "VantaEngine.RectOffset::INTERNAL_CALL_Add", "VantaEngine.RectOffset::INTERNAL_CALL_Remove"},
         [] {
             Ref<VE::RectOffset> offset = objrt::New<VE::RectOffset>(1, 2, 3, 4);
             EXPECT_EQ(offset->get_horizontal(), 3);
             EXPECT_EQ(offset->get_vertical(), 7);
             // The constructor takes left, right, top, bottom. Adding moves the corner out by left
             // and top and widens by the sums: x 10 - 1 = 9, y 10 - 3 = 7, width 100 + 3 = 103,
             // height 50 + 7 = 57.
             const VE::Rect added = offset->Add(VE::Rect(10.0f, 10.0f, 100.0f, 50.0f));
             // The reverse of adding: x 10 + 1 = 11, y 10 + 3 = 13, width 100 - 3 = 97, height 50
             // - 7 = 43.
             const VE::Rect removed = offset->Remove(VE::Rect(10.0f, 10.0f, 100.0f, 50.0f));
             EXPECT_EQ(added, VE::Rect(9.0f, 7.0f, 103.0f, 57.0f));
             EXPECT_EQ(removed, VE::Rect(11.0f, 13.0f, 97.0f, 43.0f));
         }},
        {{"VantaEngine.RectOffset::Cleanup"},
         [] {
             Ref<VE::RectOffset> offset = objrt::New<VE::RectOffset>(1, 2, 3, 4);
             // Cleanup frees the native record but leaves the script object alive, so the next
             // call finds no record and raises instead of reading freed memory.
             offset->Cleanup();
             EXPECT_EQ(RaisedMessage([&] { offset->get_left(); }), "GetRef");
         }},
        {{"VantaEngine.GUIUtility::get_systemCopyBuffer", "VantaEngine.GUIUtility::set_systemCopyBuffer"},
         [] {
             // Relies on the buffer being empty when the row starts, and the row's last line
             // leaves it empty again for the same reason.
             EXPECT_EQ(objrt::ToUtf8(VE::GUIUtility::get_systemCopyBuffer()), "");
             VE::GUIUtility::set_systemCopyBuffer(System::String::NewUtf8("copied"));
             EXPECT_EQ(objrt::ToUtf8(VE::GUIUtility::get_systemCopyBuffer()), "copied");
             VE::GUIUtility::set_systemCopyBuffer(System::String::NewUtf8(""));
         }},
        {{"VantaEngine.GUIUtility::get_keyboardControl", "VantaEngine.GUIUtility::set_keyboardControl"},
         [] {
             VE::GUIUtility::set_keyboardControl(42);
             EXPECT_EQ(VE::GUIUtility::get_keyboardControl(), 42);
             // Back to 0, which stands for no control, so the controls of the later rows don't
             // start with the keyboard assigned.
             VE::GUIUtility::set_keyboardControl(0);
             EXPECT_EQ(VE::GUIUtility::get_keyboardControl(), 0);
         }},
        {{"VantaEngine.GUIUtility::get_mouseUsed", "VantaEngine.GUIUtility::set_mouseUsed"},
         [] {
             VE::GUIUtility::set_mouseUsed(true);
             EXPECT_TRUE(VE::GUIUtility::get_mouseUsed());
             VE::GUIUtility::set_mouseUsed(false);
             EXPECT_FALSE(VE::GUIUtility::get_mouseUsed());
         }},
        {{"VantaEngine.GUIUtility::Internal_GetHotControl", "VantaEngine.GUIUtility::Internal_SetHotControl"},
         [] {
             VE::GUIUtility::set_hotControl(7);
             EXPECT_EQ(VE::GUIUtility::get_hotControl(), 7);
             // A hot control left set would claim the mouse from the buttons and windows of the
             // later rows, whose clicks depend on becoming hot themselves.
             VE::GUIUtility::set_hotControl(0);
             EXPECT_EQ(VE::GUIUtility::get_hotControl(), 0);
         }},
        {{"VantaEngine.GUIUtility::GetControlID", "VantaEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2"},
         [] {
             // Outside OnGUI each id is the next value of the shared counter.
             const int32_t first = VE::GUIUtility::GetControlID(VE::FocusType::Passive);
             // The overload with a rectangle goes through the second call of this row but draws
             // from the same counter. If the first id is 5, this one is 6 and the counter then
             // holds 7, the next value to be given out.
             const int32_t second = VE::GUIUtility::GetControlID(VE::FocusType::Passive, VE::Rect(0, 0, 10, 10));
             EXPECT_EQ(second, first + 1);
             EXPECT_EQ(GetIMGUIState().global->nextControlID, second + 1);
         }},
        {{"VantaEngine.GUIUtility::Internal_ExitGUI", "VantaEngine.GUI::Internal_SetTooltip",
          "VantaEngine.GUI::InternalRepaintEditorWindow", "VantaEngine.GUI::get_usePageScrollbars"},
         [] {
             // No editor and no tooltip display here: these change no state.
             const int32_t next = GetIMGUIState().global->nextControlID;
             VE::GUIUtility::Internal_ExitGUI();
             VE::GUI::Internal_SetTooltip(System::String::NewUtf8("tip"));
             VE::GUI::InternalRepaintEditorWindow();
             EXPECT_EQ(GetIMGUIState().global->nextControlID, next);
             EXPECT_TRUE(VE::GUI::get_usePageScrollbars());
         }},
        {{"VantaEngine.GUI::get_enabled", "VantaEngine.GUI::set_enabled", "VantaEngine.GUI::set_changed",
          "VantaEngine.GUI::INTERNAL_set_backgroundColor", "VantaEngine.GUI::INTERNAL_set_contentColor"},
         [] {
             // A reference to the live state, so the checks below see what the script calls wrote
             // and not a copy taken beforehand.
             IMGUIState& state = GetIMGUIState();
             EXPECT_TRUE(VE::GUI::get_enabled());
             VE::GUI::set_enabled(false);
             EXPECT_EQ(state.enabled, 0);
             EXPECT_FALSE(VE::GUI::get_enabled());
             // Switched back on before the row ends; the button and toggle rows need enabled
             // controls to answer a click.
             VE::GUI::set_enabled(true);
             VE::GUI::set_changed(true);
             EXPECT_EQ(state.changed, 1);
             VE::GUI::set_changed(false);
             VE::GUI::set_backgroundColor(VE::Color{0.1f, 0.2f, 0.3f, 0.4f});
             VE::GUI::set_contentColor(VE::Color{0.5f, 0.6f, 0.7f, 0.8f});
             // One channel is checked for each colour, each with a value that occurs in no other
             // channel of the two colours, so swapped channels or swapped colours would fail.
             EXPECT_FLOAT_EQ(state.backgroundColor.b, 0.3f);
             EXPECT_FLOAT_EQ(state.contentColor.a, 0.8f);
             // White is the neutral tint, and it is put back so that later rows draw in the
             // styles' own colours.
             VE::GUI::set_backgroundColor(VE::Color{1.0f, 1.0f, 1.0f, 1.0f});
             VE::GUI::set_contentColor(VE::Color{1.0f, 1.0f, 1.0f, 1.0f});
         }},
        {{"VantaEngine.GUIClip::INTERNAL_CALL_Push", "VantaEngine.GUIClip::Pop"},
         [] {
             // Inside an OnGUI call's clip stack, as scripts push and pop.
             IMGUIState& state = GetIMGUIState();
             // The clip stack works on an event: the one in progress if there is one, otherwise
             // the state's own. BeginOnGUI and EndOnGUI have to be given the same one.
             InputEvent& event = state.currentEvent ? *state.currentEvent : state.ownEvent;
             GUIClipState& clip = state.clip;
             clip.BeginOnGUI(event);
             // Taken after BeginOnGUI, which may put entries of its own on the stack. The checks
             // compare with this count and not with 0.
             const int before = clip.GetCount();
             VE::GUIClip::Push(VE::Rect(10.0f, 20.0f, 30.0f, 40.0f), VE::Vector2{0.0f, 0.0f}, VE::Vector2{0.0f, 0.0f},
                               false);
             ASSERT_EQ(clip.GetCount(), before + 1);
             EXPECT_FLOAT_EQ(clip.GetVisibleRect().width, 30.0f);
             VE::GUIClip::Pop();
             EXPECT_EQ(clip.GetCount(), before);
             clip.EndOnGUI(event);
         }},
        {{"VantaEngine.GUIStyle::Internal_CalcSize", "VantaEngine.GUIStyle::Internal_CalcHeight",
          "VantaEngine.GUIStyle::Internal_CalcMinMaxWidth",
          "VantaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition"},
         [this] {
             // Every printable character of the bitmap font is 10 wide, its line 16 high.
             VE::GUIStyle::SetDefaultFont(ScriptFont(BitmapFont(16)));
             Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
             Ref<VE::GUIContent> content = objrt::New<VE::GUIContent>(System::String::NewUtf8("ABC"));
             const VE::Vector2 size = style->CalcSize(content);
             // Three letters of 10 each give 30, and the single line gives the height of 16.
             EXPECT_FLOAT_EQ(size.x, 30.0f);
             EXPECT_FLOAT_EQ(size.y, 16.0f);
             // The width offered, 100, holds the 30 the text needs, so the height stays that of
             // one line.
             EXPECT_FLOAT_EQ(style->CalcHeight(content, 100.0f), 16.0f);
             // No width can be -1, so a call that leaves the maximum untouched fails the check.
             float minWidth = -1.0f, maxWidth = -1.0f;
             style->CalcMinMaxWidth(content, minWidth, maxWidth);
             EXPECT_FLOAT_EQ(maxWidth, 30.0f);
             // The index counts characters before the cursor: 2 puts it behind "AB", at 2 × 10 =
             // 20 from the left edge of the rectangle.
             const VE::Vector2 cursor = style->GetCursorPixelPosition(VE::Rect(0.0f, 0.0f, 100.0f, 16.0f), content, 2);
             EXPECT_FLOAT_EQ(cursor.x, 20.0f) << "after two letters";
             VE::GUIStyle::SetDefaultFont(nullptr);
         }},
        {{"VantaEngine.GUIUtility::Internal_GetGUIDepth"},
         [] { EXPECT_EQ(VE::GUIUtility::Internal_GetGUIDepth(), 0) << "outside OnGUI"; }},
        {{"VantaEngine.TextGenerator::Init", "VantaEngine.TextGenerator::get_vertexCount",
          "VantaEngine.TextGenerator::get_characterCount", "VantaEngine.TextGenerator::get_lineCount",
          "VantaEngine.TextGenerator::GetVerticesArray", "VantaEngine.TextGenerator::GetCharactersArray",
          "VantaEngine.TextGenerator::GetLinesArray", "VantaEngine.TextGenerator::get_rectExtents"},
         [] {
             Ref<VE::TextGenerator> generator = objrt::New<VE::TextGenerator>();
             EXPECT_EQ(generator->get_vertexCount(), 0);
             EXPECT_EQ(generator->get_characterCount(), 0);
             EXPECT_EQ(generator->get_lineCount(), 0);
             // A generator that was never populated gives arrays of length 0, not null, so a
             // caller can ask for the length without a test.
             EXPECT_EQ(generator->GetVerticesArray()->Length(), 0);
             EXPECT_EQ(generator->GetCharactersArray()->Length(), 0);
             EXPECT_EQ(generator->GetLinesArray()->Length(), 0);
             EXPECT_EQ(generator->get_rectExtents(), VE::Rect(0.0f, 0.0f, 0.0f, 0.0f));
         }},
        {{"VantaEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
          "VantaEngine.TextGenerator::get_fontSizeUsedForBestFit", "VantaEngine.TextGenerator::GetVerticesInternal",
          "VantaEngine.TextGenerator::GetCharactersInternal", "VantaEngine.TextGenerator::GetLinesInternal"},
         [this] {
             Ref<VE::TextGenerator> generator = objrt::New<VE::TextGenerator>();
             // An ASSERT, since the checks below read the result of this population and mean
             // nothing without it.
             ASSERT_TRUE(generator->PopulateAlways(System::String::NewUtf8("AB"), Settings(ScriptFont(BitmapFont(16)))));
             const int32_t vertices = generator->get_vertexCount();
             // Two letters at four corners each make 8. The bound is a minimum, as is the one for
             // the characters, so the generator may add entries beyond the visible letters.
             EXPECT_GE(vertices, 8) << "a quad for each of the two letters";
             EXPECT_EQ(generator->GetVerticesArray()->Length(), vertices);
             EXPECT_GE(generator->get_characterCount(), 2);
             EXPECT_EQ(generator->get_lineCount(), 1);
             EXPECT_EQ(generator->get_fontSizeUsedForBestFit(), 16) << "the font's own size";
             EXPECT_GT(generator->get_rectExtents().get_width(), 0.0f);

             // A backing array long enough is kept; a short one is replaced.
             Ref<VE::TextGenerator::VertexList> roomy = objrt::New<VE::TextGenerator::VertexList>(64);
             objrt::ListImpl* roomyList = roomy->Object();
             // Kept for comparing identity alone: the same pointer after the call means that the
             // list's array was filled in place.
             System::Object* backing = roomyList->_items.Raw();
             const int32_t version = roomyList->_version;
             generator->GetVertices(roomy);
             EXPECT_EQ(roomy->get_Count(), vertices);
             EXPECT_EQ(roomyList->_items.Raw(), backing);
             // The version has to move although the array stays, since a list's enumerators use it
             // to notice that the contents changed under them.
             EXPECT_NE(roomyList->_version, version);
             // Room for one vertex where at least 8 are due, so the call has to give the list a
             // larger array.
             Ref<VE::TextGenerator::VertexList> tight = objrt::New<VE::TextGenerator::VertexList>(1);
             generator->GetVertices(tight);
             EXPECT_EQ(tight->get_Count(), vertices);
             EXPECT_GE(tight->Object()->get_Capacity(), vertices);
             Ref<VE::TextGenerator::CharacterList> characters = objrt::New<VE::TextGenerator::CharacterList>();
             generator->GetCharacters(characters);
             EXPECT_EQ(characters->get_Count(), generator->get_characterCount());
             Ref<VE::TextGenerator::LineList> lines = objrt::New<VE::TextGenerator::LineList>();
             generator->GetLines(lines);
             // An ASSERT, because the next line reads item 0.
             ASSERT_EQ(lines->get_Count(), 1);
             EXPECT_EQ(lines->get_Item(0).startCharIdx, 0);
         }},
        {{"VantaEngine.TextGenerator::Dispose_cpp"},
         [] {
             Ref<VE::TextGenerator> generator = objrt::New<VE::TextGenerator>();
             generator->Dispose_cpp();
             // The pointer is cleared along with the record. That is what makes the second call
             // find nothing to free.
             EXPECT_EQ(generator->m_Ptr, nullptr);
             generator->Dispose_cpp(); // nothing left to free
         }},
        {{"VantaEngine.GUIText::INTERNAL_set_color"},
         [this] {
             ::GUIText* native = Element<::GUIText>("text");
             // One channel for each case of the conversion to bytes: 1.5 is clamped to 255, 0.5
             // becomes 127.5 and rounds to 128, -1 is clamped to 0, and NaN, which no ordinary
             // comparison catches, has to end at 0 too.
             ScriptOf<VE::GUIText>(native)->set_color(VE::Color{1.5f, 0.5f, -1.0f, std::nanf("")});
             const ColorRGBA32 bytes = native->GetColor32();
             // Compared as ints so that a failure prints numbers and not characters.
             EXPECT_EQ((std::vector<int>{bytes.r, bytes.g, bytes.b, bytes.a}), (std::vector<int>{255, 128, 0, 0}));
         }},
        {{"VantaEngine.GUIText::set_text"},
         [this] {
             ::GUIText* native = Element<::GUIText>("text");
             ScriptOf<VE::GUIText>(native)->set_text(System::String::NewUtf8("shown"));
             EXPECT_EQ(native->GetText(), "shown");
         }},
        {{"VantaEngine.GUITexture::INTERNAL_get_color", "VantaEngine.GUITexture::INTERNAL_set_color"},
         [this] {
             ::GUITexture* native = Element<::GUITexture>("texture");
             Ref<VE::GUITexture> texture = ScriptOf<VE::GUITexture>(native);
             // The value of a new element: half in all four channels, not white.
             EXPECT_EQ(texture->get_color(), (VE::Color{0.5f, 0.5f, 0.5f, 0.5f}));
             texture->set_color(VE::Color{0.25f, 0.5f, 0.75f, 1.0f});
             EXPECT_FLOAT_EQ(native->GetColor().b, 0.75f);
             EXPECT_EQ(texture->get_color(), (VE::Color{0.25f, 0.5f, 0.75f, 1.0f}));
         }},
        {{"VantaEngine.GUITexture::INTERNAL_get_pixelInset", "VantaEngine.GUITexture::INTERNAL_set_pixelInset",
          "VantaEngine.GUIElement::GetScreenRect", "VantaEngine.GUIElement::INTERNAL_CALL_HitTest"},
         [this] {
             ::GUITexture* native = Element<::GUITexture>("texture");
             Ref<VE::GUITexture> texture = ScriptOf<VE::GUITexture>(native);
             const VE::Rect r(10.0f, 20.0f, 30.0f, 40.0f);
             texture->set_pixelInset(r);
             EXPECT_FLOAT_EQ(native->GetPixelInset().width, 30.0f);
             EXPECT_EQ(texture->get_pixelInset(), r);
             // No camera is passed, and the element's transform has zero scale, so the rectangle
             // on screen is the inset unchanged.
             EXPECT_EQ(texture->GetScreenRect(nullptr), r);
             const float y = r.get_y() + 1.0f;
             // The left edge belongs to the element: x = 10 is a hit. The right edge doesn't: x =
             // 10 + 30 = 40 misses. Both points have y = 21, inside the height, so x alone
             // decides.
             EXPECT_TRUE(texture->HitTest(VE::Vector3{r.get_x(), y, 0.0f}));
             EXPECT_FALSE(texture->HitTest(VE::Vector3{r.get_x() + r.get_width(), y, 0.0f}));
         }},
        {{"VantaEngine.GUITexture::get_texture", "VantaEngine.GUITexture::set_texture"},
         [this] {
             ::GUITexture* native = Element<::GUITexture>("texture");
             Ref<VE::GUITexture> texture = ScriptOf<VE::GUITexture>(native);
             EXPECT_FALSE(texture->get_texture());
             Texture2D* image = MakeNative<Texture2D>();
             texture->set_texture(ScriptOf<VE::Texture>(image));
             // Reading the texture back gives the very script object of the image, not a second
             // wrapper for it.
             EXPECT_EQ(texture->get_texture().Raw(), GetScriptingWrapper(image));
         }},
        {{"VantaEngine.Font::get_fontSize", "VantaEngine.Font::get_dynamic", "VantaEngine.Font::HasCharacter"},
         [this] {
             Ref<VE::Font> bitmap = ScriptFont(BitmapFont(32));
             EXPECT_EQ(bitmap->get_fontSize(), 32);
             EXPECT_FALSE(bitmap->get_dynamic());
             EXPECT_TRUE(bitmap->HasCharacter(u'A'));
             // The bitmap font has the printable ASCII characters, and this accented letter lies
             // outside them.
             EXPECT_FALSE(bitmap->HasCharacter(u'\u00e9'));
             EXPECT_TRUE(ScriptFont(DynamicFont())->get_dynamic());
         }},

        {{"VantaEngine.GUIStyle::Init", "VantaEngine.GUIStyle::get_name", "VantaEngine.GUIStyle::set_name",
          "VantaEngine.GUIStyle::get_wordWrap", "VantaEngine.GUIStyle::set_wordWrap",
          "VantaEngine.GUIStyle::get_stretchWidth", "VantaEngine.GUIStyle::set_stretchWidth",
          "VantaEngine.GUIStyle::get_stretchHeight", "VantaEngine.GUIStyle::set_stretchHeight"},
         [] {
             Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
             // The script object keeps its native record as an untyped pointer. With the cast the
             // row can look at the field itself, so a setter and a getter that agree with each
             // other but miss the record would still fail.
             auto* native = static_cast<::GUIStyle*>(style->m_Ptr);
             ASSERT_NE(native, nullptr);
             style->set_name(System::String::NewUtf8("box"));
             EXPECT_EQ(native->m_Name, "box");
             EXPECT_EQ(objrt::ToUtf8(style->get_name()), "box");
             EXPECT_FALSE(style->get_wordWrap());
             style->set_wordWrap(true);
             EXPECT_TRUE(native->m_WordWrap);
             EXPECT_TRUE(style->get_wordWrap());
             // A new style stretches in width but doesn't wrap. Each flag is set to the opposite
             // of its initial value, so a setter without effect can't pass.
             EXPECT_TRUE(style->get_stretchWidth());
             style->set_stretchWidth(false);
             EXPECT_FALSE(native->m_StretchWidth);
             EXPECT_FALSE(style->get_stretchWidth());
             style->set_stretchHeight(true);
             EXPECT_TRUE(native->m_StretchHeight);
             EXPECT_TRUE(style->get_stretchHeight());
         }},
        {{"VantaEngine.GUIStyle::get_fixedWidth", "VantaEngine.GUIStyle::get_fixedHeight",
          "VantaEngine.GUIStyle::get_imagePosition", "VantaEngine.GUIStyle::set_alignment",
          "VantaEngine.GUIStyle::set_fontSize", "VantaEngine.GUIStyle::set_fontStyle",
          "VantaEngine.GUIStyle::INTERNAL_set_contentOffset"},
         [] {
             Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
             auto* native = static_cast<::GUIStyle*>(style->m_Ptr);
             // These three are written straight into the record, because the row proves their
             // getters. The setters further down are checked the other way round, by reading the
             // record.
             native->m_FixedWidth = 12.0f;
             native->m_FixedHeight = 34.0f;
             native->m_ImagePosition = 2;
             EXPECT_FLOAT_EQ(style->get_fixedWidth(), 12.0f);
             EXPECT_FLOAT_EQ(style->get_fixedHeight(), 34.0f);
             EXPECT_EQ(static_cast<int>(style->get_imagePosition()), 2);
             style->set_alignment(4);
             style->set_fontSize(18);
             style->set_fontStyle(1);
             style->set_contentOffset(VE::Vector2{3.0f, -2.0f});
             EXPECT_EQ(native->m_Alignment, 4);
             EXPECT_EQ(native->m_FontSize, 18);
             EXPECT_EQ(native->m_FontStyle, 1);
             EXPECT_FLOAT_EQ(native->m_ContentOffset.x, 3.0f);
             EXPECT_FLOAT_EQ(native->m_ContentOffset.y, -2.0f);
         }},
        {{"VantaEngine.GUIStyle::GetRectOffsetPtr", "VantaEngine.GUIStyle::AssignRectOffset",
          "VantaEngine.GUIStyle::GetStyleStatePtr"},
         [] {
             Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
             auto* native = static_cast<::GUIStyle*>(style->m_Ptr);
             // The numbers select a member of the record: offset 1 is the margin and 2 the
             // padding, state 0 is normal and 1 is hover. The pointers lead inside the style's own
             // record, so they are valid no longer than the style's record is.
             EXPECT_EQ(style->GetRectOffsetPtr(2), static_cast<void*>(&native->m_Padding));
             EXPECT_EQ(style->GetStyleStatePtr(1), static_cast<void*>(&native->m_Hover));
             style->set_padding(objrt::New<VE::RectOffset>(1, 2, 3, 4));
             // The style holds the offset as a member of its record, so the assignment writes the
             // four values there. The temporary offset they came from plays no part afterwards.
             EXPECT_EQ(native->m_Padding.m_Left, 1);
             EXPECT_EQ(native->m_Padding.m_Bottom, 4);
         }},
        {{"VantaEngine.GUIStyle::Cleanup"},
         [] {
             Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
             style->Cleanup();
             EXPECT_EQ(style->m_Ptr, nullptr);
             style->Cleanup(); // nothing left to free
         }},
        {{"VantaEngine.GUIStyle::GetFontInternal", "VantaEngine.GUIStyle::SetDefaultFont",
          "VantaEngine.GUIStyle::Internal_GetLineHeight"},
         [this] {
             Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
             EXPECT_FALSE(style->GetFontInternal());
             Ref<VE::Font> font = ScriptFont(BitmapFont(16));
             VE::GUIStyle::SetDefaultFont(font);
             // The style has no font, which the check above confirms, so its line height is the
             // one of the default font.
             EXPECT_FLOAT_EQ(style->get_lineHeight(), 16.0f) << "the default font's line";
             VE::GUIStyle::SetDefaultFont(nullptr);
         }},
        {{"VantaEngine.GUIStyleState::Init", "VantaEngine.GUIStyleState::INTERNAL_set_textColor",
          "VantaEngine.GUIStyleState::SetBackgroundInternal", "VantaEngine.GUIStyleState::GetBackgroundInternal",
          "VantaEngine.GUIStyleState::Cleanup"},
         [this] {
             Ref<VE::GUIStyleState> state = objrt::New<VE::GUIStyleState>();
             auto* native = static_cast<::GUIStyleState*>(state->m_Ptr);
             ASSERT_NE(native, nullptr);
             state->set_textColor(VE::Color{0.25f, 0.5f, 0.75f, 1.0f});
             EXPECT_FLOAT_EQ(native->m_TextColor.g, 0.5f);
             EXPECT_FALSE(state->GetBackgroundInternal());
             Texture2D* image = MakeNative<Texture2D>();
             state->SetBackgroundInternal(ScriptOf<VE::Texture2D>(image));
             // The record refers to the texture by its instance ID, so that is what is compared
             // here; the getter below turns it back into the script object.
             EXPECT_EQ(native->m_Background.GetInstanceID(), image->GetInstanceID());
             EXPECT_EQ(state->GetBackgroundInternal().Raw(), GetScriptingWrapper(image));
             // This state was made by itself and owns its record, so Cleanup frees it. A state
             // that is a view into a style is different; the test on a style's own offsets and
             // states covers that.
             state->Cleanup();
             EXPECT_EQ(state->m_Ptr, nullptr);
         }},

        {{"VantaEngine.GUIUtility::Internal_GetDefaultSkin"},
         [] {
             // The built-in skin, the one the GUI passes fall back to.
             Ref<VE::GUISkin> skin = VE::GUIUtility::Internal_GetDefaultSkin(0);
             ASSERT_TRUE(skin);
             // Not just an equal skin but the same one: the call hands out the wrapper of the skin
             // the player itself uses.
             EXPECT_EQ(skin.Raw(), GetScriptingWrapper(GetDefaultGUISkin()));
             ASSERT_TRUE(skin->get_button());
             EXPECT_EQ(objrt::ToUtf8(skin->get_button()->get_name()), "button");
             ASSERT_TRUE(skin->get_window());
             EXPECT_EQ(objrt::ToUtf8(skin->get_window()->get_name()), "window");
         }},
        {{"VantaEngine.Font::get_material"},
         [] {
             // The built-in font's material draws its texture.
             auto* arial = dynamic_cast<::Font*>(GetBuiltinResourceStore().GetResource(::Font::kClassID, "Arial.ttf"));
             // Null both when the store has no such resource and when it isn't a font, since the
             // cast checks the class.
             ASSERT_NE(arial, nullptr);
             Ref<VE::Material> material = ScriptFont(arial)->get_material();
             ASSERT_TRUE(material);
             // Goes from the script material to the native one by instance ID, so that the two can
             // be compared as native pointers.
             auto* native = static_cast<Vanta::Material*>(Object::FindByInstanceID(material->GetInstanceID()));
             ASSERT_NE(native, nullptr);
             EXPECT_EQ(native, arial->m_DefaultMaterial.Get());
             EXPECT_EQ(native->GetTexture(FastPropertyName("_MainTex")), arial->m_Texture.Get());
         }},
        {{"VantaEngine.GUIText::get_material"},
         [this] {
             // Without a font of its own the element takes the default font's material as
             // its own copy, kept for later reads.
             ::GUIText* native = Element<::GUIText>("text");
             Ref<VE::Material> material = ScriptOf<VE::GUIText>(native)->get_material();
             ASSERT_TRUE(material);
             auto* own = static_cast<Vanta::Material*>(Object::FindByInstanceID(material->GetInstanceID()));
             ASSERT_NE(own, nullptr);
             auto* arial = dynamic_cast<::Font*>(GetBuiltinResourceStore().GetResource(::Font::kClassID, "Arial.ttf"));
             ASSERT_NE(arial, nullptr);
             // The copy is what keeps one element's changes to its material away from the font and
             // from everything else drawn with it. The texture, checked next, is shared with the
             // font's.
             EXPECT_NE(own, arial->m_DefaultMaterial.Get());
             EXPECT_EQ(own->GetTexture(FastPropertyName("_MainTex")), arial->m_Texture.Get());
             EXPECT_EQ(native->m_Material.GetInstanceID(), own->GetInstanceID());
             // The second read gives the same material. A getter that copied on each read would
             // leave one more material behind every time.
             EXPECT_EQ(ScriptOf<VE::GUIText>(native)->get_material().Raw(), material.Raw());
             // The copy was made by the getter, not by one of the fixture's helpers, so the row
             // enters it in the list of native objects by hand.
             m_Natives.push_back(own->GetInstanceID());
         }},
        {{"VantaEngine.GUILayer::INTERNAL_CALL_HitTest"},
         [this] {
             // A layer whose camera covers the 640 × 960 pixel window: the element under
             // the point, none beside it.
             const GUILayerHooks hooks{[](::GameObject&, GUILayerCamera& out) {
                                           out.cullingMask = ~0u;
                                           out.pixelRect = GUIRect{0.0f, 0.0f, 640.0f, 960.0f};
                                           return true;
                                       },
                                       [](float& width, float& height) {
                                           width = 640.0f;
                                           height = 960.0f;
                                       }};
             // The layer is given the address of a local, so the hooks have to be taken away
             // before this drive returns.
             SetGUILayerHooks(&hooks);
             // Remembered so that the row destroys the registry at its end just when there was
             // none before; one that was already there stays for its users.
             const bool hadRegistry = GetGUIElementRegistry() != nullptr;
             // Comes before the element, so that there is a registry for the element to enter.
             CreateGUIElementRegistry();
             ::GUITexture* element = Element<::GUITexture>("hit");
             element->SetPixelInset(Rectf(100.0f, 200.0f, 50.0f, 40.0f));
             // This row runs no frame, so it has the registry take in its queued changes itself
             // before the layer is asked.
             GetGUIElementRegistry()->ApplyPendingChanges();
             ::GameObject* holder = objects_test::NewGameObjectWithTransform("layer");
             m_Natives.push_back(holder->GetInstanceID());
             holder->Activate();
             Ref<VE::GUILayer> layer = ScriptOf<VE::GUILayer>(AddNative<::GUILayer>(holder));
             // The element covers x from 100 to 150 and y from 200 to 240. The point (120, 210) is
             // inside; at x = 150 the next query is just past it.
             Ref<VE::GUIElement> hit = layer->HitTest(VE::Vector3{120.0f, 210.0f, 0.0f});
             EXPECT_EQ(hit.Raw(), GetScriptingWrapper(element));
             EXPECT_FALSE(layer->HitTest(VE::Vector3{150.0f, 210.0f, 0.0f})) << "the right edge is outside";
             SetGUILayerHooks(nullptr);
             if (!hadRegistry)
                 DestroyGUIElementRegistry();
         }},
        {{"VantaEngine.GUI::INTERNAL_CALL_DoButton", "VantaEngine.GUI::INTERNAL_CALL_DoToggle"},
         [this] {
             // A press and release inside a button answers true once; inside a toggle it
             // flips the value.
             int clicks = 0;
             bool on = false;
             // The button covers y 10 to 50 and the toggle y 60 to 100, so the click at (50, 30)
             // reaches the first and the one at (50, 80) the second. The toggle is given the value
             // it returned last time; without that feedback it would fall back in the next pass.
             CallProbe::Body() = [&] {
                 Ref<VE::GUISkin> skin = VE::GUI::get_skin();
                 if (VE::GUI::Button(VE::Rect(10, 10, 100, 40), VE::GUIContent::Temp(System::String::NewUtf8("Go")),
                                     skin->get_button()))
                     ++clicks;
                 on = VE::GUI::Toggle(VE::Rect(10, 60, 100, 40), on,
                                      VE::GUIContent::Temp(System::String::NewUtf8("On")), skin->get_toggle());
             };
             // A frame without input comes first and shows that neither control answers by itself.
             Frame();
             EXPECT_EQ(clicks, 0);
             EXPECT_FALSE(on);
             ClickAt(50, 30);
             EXPECT_EQ(clicks, 1);
             EXPECT_FALSE(on);
             ClickAt(50, 80);
             EXPECT_EQ(clicks, 1);
             EXPECT_TRUE(on);
             CallProbe::Body() = nullptr;
         }},
        {{"VantaEngine.GUI::INTERNAL_CALL_DoLabel", "VantaEngine.GUIStyle::Internal_Draw",
          "VantaEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2"},
         [this, &passes] {
             // Each draws on the device in the repaint pass.
             std::vector<size_t> drawn;
             CallProbe::Body() = [&] {
                 // A draw puts something on the device in the repaint pass, so the other passes
                 // are left out. They would also add entries to the list, which is expected to
                 // hold exactly three after one frame.
                 if (Type() != VE::EventType::Repaint)
                     return;
                 Ref<VE::GUISkin> skin = VE::GUI::get_skin();
                 Ref<VE::GUIContent> content = objrt::New<VE::GUIContent>(System::String::NewUtf8("Drawn"));
                 // Each draw is measured by the growth of the device's call list around it, so
                 // what the player draws before or after doesn't count.
                 size_t before = passes.device.calls.size();
                 VE::GUI::Label(VE::Rect(10, 10, 100, 30), content, skin->get_label());
                 drawn.push_back(passes.device.calls.size() - before);
                 before = passes.device.calls.size();
                 skin->get_button()->Draw(VE::Rect(10, 50, 100, 30), content, false, false, false, false);
                 drawn.push_back(passes.device.calls.size() - before);
                 before = passes.device.calls.size();
                 // The overload that takes a control id and an on flag in place of the four state
                 // flags; it reaches the other of the row's two style calls.
                 skin->get_button()->Draw(VE::Rect(10, 90, 100, 30), content, 5, true);
                 drawn.push_back(passes.device.calls.size() - before);
             };
             Frame();
             CallProbe::Body() = nullptr;
             ASSERT_EQ(drawn.size(), 3u);
             for (size_t i = 0; i < drawn.size(); ++i)
                 EXPECT_GT(drawn[i], 0u) << i;
         }},
        {{"VantaEngine.GUI::INTERNAL_CALL_DoWindow", "VantaEngine.GUI::INTERNAL_CALL_DragWindow",
          "VantaEngine.GUILayoutUtility::Internal_GetWindowRect",
          "VantaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow"},
         [this] {
             // The native window list keeps the window; a drag on its title moves it, and
             // a move of the list's entry is what the next declaration returns.
             VE::Rect window(100, 100, 140, 80);
             // The starting values are the opposite of what is expected: zeros where the window's
             // rectangle should arrive, ones where an unknown window should give zeros. A call
             // that wrote nothing would fail both checks.
             VE::Rect listed(0, 0, 0, 0), unknown(1, 1, 1, 1);
             bool move = false;
             auto function = objrt::NewDelegate<VE::GUI::WindowFunction>(&RunCallWindowBody);
             // The strip that can be dragged is in the window's own coordinates: the top 20 units,
             // and wide enough for any window here. The press at (110, 110) in a window at (100,
             // 100) lands at (10, 10), inside it.
             CallWindowBody() = [](int32_t) { VE::GUI::DragWindow(VE::Rect(0, 0, 10000, 20)); };
             CallProbe::Body() = [&] {
                 // The returned rectangle goes into the next declaration. That is how a drag or a
                 // move lasts; declaring the window with a constant would lose it.
                 window = VE::GUI::Window(1, window, function, System::String::NewUtf8("Window"));
                 listed = VE::GUILayoutUtility::Internal_GetWindowRect(1);
                 unknown = VE::GUILayoutUtility::Internal_GetWindowRect(2);
                 if (move)
                 {
                     // Done after this pass's declaration, so the new place comes back from the
                     // next one. The flag is dropped at once, so later passes don't move the
                     // window again.
                     VE::GUILayoutUtility::Internal_MoveWindow(1, VE::Rect(20, 30, 140, 80));
                     move = false;
                 }
             };
             Frame();
             Frame();
             EXPECT_EQ(listed, VE::Rect(100, 100, 140, 80));
             EXPECT_EQ(unknown, VE::Rect(0, 0, 0, 0)) << "no such window";
             // From (110, 110) to (150, 150) the pointer travels 40 each way, which takes the
             // window from (100, 100) to (140, 140) with its size unchanged. The frame after the
             // release lets one more declaration return the result.
             FrameWith(InputEvent::kMouseDown, 110, 110);
             FrameWith(InputEvent::kMouseDrag, 150, 150);
             FrameWith(InputEvent::kMouseUp, 150, 150);
             Frame();
             EXPECT_EQ(window, VE::Rect(140, 140, 140, 80));
             move = true;
             Frame();
             Frame();
             EXPECT_EQ(window, VE::Rect(20, 30, 140, 80));
             EXPECT_EQ(listed, VE::Rect(20, 30, 140, 80));
             CallProbe::Body() = nullptr;
             CallWindowBody() = nullptr;
         }},
        {{"VantaEngine.GUI::INTERNAL_CALL_DoModalWindow"},
         [this] {
             // A modal window runs its function in the pass and keeps its rectangle.
             int ran = 0;
             // Starts at zero, so the rectangle found after the frames can have come from the call
             // alone.
             VE::Rect window(0, 0, 0, 0);
             auto function = objrt::NewDelegate<VE::GUI::WindowFunction>(&RunCallWindowBody);
             CallWindowBody() = [&](int32_t id) {
                 EXPECT_EQ(id, 5);
                 ++ran;
             };
             VE::Rect listed(0, 0, 0, 0);
             CallProbe::Body() = [&] {
                 window = VE::GUI::ModalWindow(5, VE::Rect(10, 10, 100, 50), function, System::String::NewUtf8("m"));
                 listed = VE::GUILayoutUtility::Internal_GetWindowRect(5);
             };
             Frame();
             Frame();
             EXPECT_GT(ran, 0);
             EXPECT_EQ(window, VE::Rect(10, 10, 100, 50));
             EXPECT_EQ(listed, VE::Rect(10, 10, 100, 50));
             CallProbe::Body() = nullptr;
             CallWindowBody() = nullptr;
         }},
    };

    // The loop and the comparison after it tie the table to the file from both sides: a row can't
    // name a call that isn't listed, no call can stand in two rows, and a listed call without a
    // row fails at the end.
    const std::set<std::string> listed = ListedCalls();
    std::set<std::string> driven;
    for (const Row& row : rows)
    {
        for (const char* call : row.calls)
        {
            EXPECT_TRUE(listed.count(call)) << call << " is not one of the listed calls";
            // The insertion reports false when the name is already in the set, which means that an
            // earlier row, or this one, has claimed it.
            EXPECT_TRUE(driven.insert(call).second) << call << " has two rows";
        }
        // Failures inside the drive carry the row's first call, without which they would show only
        // a line of the table.
        SCOPED_TRACE(row.calls.front());
        row.drive();
    }
    EXPECT_EQ(driven, listed) << "every listed call has a row";
}

TEST_F(InternalCallsTest, AnOffsetAddsAndRemovesItsSidesAndACallWithoutARecordRaisesGetRef)
{
    Ref<VE::RectOffset> offset = objrt::New<VE::RectOffset>(1, 2, 3, 4);
    EXPECT_EQ(offset->get_horizontal(), 3);
    EXPECT_EQ(offset->get_vertical(), 7);
    const VE::Rect added = offset->Add(VE::Rect(10.0f, 10.0f, 100.0f, 50.0f));
    const VE::Rect removed = offset->Remove(VE::Rect(10.0f, 10.0f, 100.0f, 50.0f));
    // Left 1 and top 3 move the corner, and the sums 3 and 7 change the size. The values are
    // compared one by one, so a failure names the index of the wrong component.
    const float expectAdded[] = {9.0f, 7.0f, 103.0f, 57.0f}, expectRemoved[] = {11.0f, 13.0f, 97.0f, 43.0f};
    const float gotAdded[] = {added.get_x(), added.get_y(), added.get_width(), added.get_height()};
    const float gotRemoved[] = {removed.get_x(), removed.get_y(), removed.get_width(), removed.get_height()};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(gotAdded[i], expectAdded[i]) << i;
        EXPECT_FLOAT_EQ(gotRemoved[i], expectRemoved[i]) << i;
    }
    EXPECT_EQ(objrt::New<VE::RectOffset>()->get_left(), 0);

    // A record freed: every call raises "GetRef" and changes nothing.
    offset->Cleanup();
    EXPECT_EQ(RaisedMessage([&] { offset->get_left(); }), "GetRef");
    EXPECT_EQ(RaisedMessage([&] { offset->set_top(5); }), "GetRef");
    // A call that returns a struct raises in the same way, before it computes a rectangle.
    EXPECT_EQ(RaisedMessage([&] { offset->Add(VE::Rect(0.0f, 0.0f, 1.0f, 1.0f)); }), "GetRef");
    offset->Cleanup(); // nothing left to free
    Ref<VE::TextGenerator> generator = objrt::New<VE::TextGenerator>();
    generator->Dispose_cpp();
    generator->m_Ptr = nullptr;
    // The generator's calls look for their record as the offset's do and raise the same message
    // when the pointer is null.
    EXPECT_EQ(RaisedMessage([&] { generator->get_vertexCount(); }), "GetRef");
}

using TextGeneratorListTest = InternalCallsTest;

// The list calls hand over every record of the arrays, also after a population that
// failed (no font) and left the last arrays in place, while the counts read 0; a null
// list is refused before the generator's record is looked at.
TEST_F(TextGeneratorListTest, ListsTakeTheWholeArraysAndANullListIsRefusedFirst)
{
    Ref<VE::TextGenerator> generator = objrt::New<VE::TextGenerator>();
    ASSERT_TRUE(generator->PopulateAlways(System::String::NewUtf8("AB"), Settings(ScriptFont(BitmapFont(16)))));
    // The counts are taken before the second population, since they read 0 once it has failed.
    const int32_t vertices = generator->get_vertexCount();
    const int32_t characters = generator->get_characterCount();
    ASSERT_GT(vertices, 0);
    // Without a font the population gives false. The text is one letter longer than the first, so
    // lists filled from it would differ in length from the counts kept above.
    EXPECT_FALSE(generator->PopulateAlways(System::String::NewUtf8("ABC"), Settings(nullptr)));
    EXPECT_EQ(generator->get_vertexCount(), 0);
    Ref<VE::TextGenerator::VertexList> vertexList = objrt::New<VE::TextGenerator::VertexList>();
    generator->GetVertices(vertexList);
    // The length comes from the kept arrays, not from get_vertexCount, which has just read 0.
    EXPECT_EQ(vertexList->get_Count(), vertices);
    Ref<VE::TextGenerator::CharacterList> characterList = objrt::New<VE::TextGenerator::CharacterList>();
    generator->GetCharacters(characterList);
    EXPECT_EQ(characterList->get_Count(), characters);
    Ref<VE::TextGenerator::LineList> lineList = objrt::New<VE::TextGenerator::LineList>();
    generator->GetLines(lineList);
    EXPECT_EQ(lineList->get_Count(), 1);

    // This generator has no record, and the next three calls also pass a null list. Both
    // conditions would raise, so the message tells which one is looked at first.
    Ref<VE::TextGenerator> freed = objrt::New<VE::TextGenerator>();
    freed->Dispose_cpp();
    EXPECT_EQ(RaisedMessage([&] { freed->GetVerticesInternal(nullptr); }), "The results list cannot be null");
    EXPECT_EQ(RaisedMessage([&] { freed->GetCharactersInternal(nullptr); }), "The results list cannot be null");
    EXPECT_EQ(RaisedMessage([&] { freed->GetLinesInternal(nullptr); }), "The results list cannot be null");
    // The same generator with a proper list: now that the list passes, the absent record is what
    // raises.
    EXPECT_EQ(RaisedMessage([&] { freed->GetVertices(vertexList); }), "GetRef");
}

TEST_F(InternalCallsTest, CleaningUpAStylesOwnOffsetOrStateFreesNothingOfTheStyle)
{
    Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
    // The offset returned here is a view of the margin inside the style's record. Writing 6
    // through it changes the style itself, which the second view further down reads back.
    Ref<VE::RectOffset> margin = style->get_margin();
    margin->set_left(6);
    Ref<VE::GUIStyleState> normal = style->get_normal();
    // The views point inside the style's record: cleaning them up lets go of the view
    // and frees nothing; new views of the same record read it whole.
    margin->Cleanup();
    normal->Cleanup();
    // The view lost its pointer in Cleanup, so it raises like an offset whose record was freed,
    // although the margin still exists in the style.
    EXPECT_EQ(RaisedMessage([&] { margin->get_left(); }), "GetRef");
    // A new view of the same margin, made from the style and the pointer for index 1. It reads the
    // 6 written through the first view; with right set to 2 the horizontal sum is 6 + 2 = 8.
    Ref<VE::RectOffset> again = objrt::New<VE::RectOffset>(style, style->GetRectOffsetPtr(1));
    EXPECT_EQ(again->get_left(), 6);
    again->set_right(2);
    EXPECT_EQ(again->get_horizontal(), 8);
    objrt::New<VE::GUIStyleState>(style, style->GetStyleStatePtr(0))->set_textColor(VE::Color{1.0f, 0.0f, 0.0f, 1.0f});
    // A last write and read of the style itself, to show that its record is still whole after both
    // views were cleaned up.
    style->set_name(System::String::NewUtf8("intact"));
    EXPECT_EQ(objrt::ToUtf8(style->get_name()), "intact");
}

TEST_F(InternalCallsTest, TheReferenceResolversGiveNoneForZeroAndTheLiveObjectOtherwise)
{
    // An ID of 0 is the empty reference, so it gives null and isn't looked up as an object.
    EXPECT_EQ(ResolveFontPPtr(0), nullptr);
    EXPECT_EQ(ResolveTexture2DPPtr(0), nullptr);
    ::Font* font = BitmapFont(16);
    EXPECT_EQ(ResolveFontPPtr(font->GetInstanceID()), font);
    Texture2D* texture = MakeNative<Texture2D>();
    EXPECT_EQ(ResolveTexture2DPPtr(texture->GetInstanceID()), texture);
    // An id that is neither live nor loadable, or an object of another class, is none.
    EXPECT_EQ(ResolveFontPPtr(0x7ffffff0), nullptr);
    // Both objects are alive here, but of the wrong class for the resolver. It has to give null,
    // since a texture returned as a font would be read through the wrong type.
    EXPECT_EQ(ResolveFontPPtr(texture->GetInstanceID()), nullptr);
    EXPECT_EQ(ResolveTexture2DPPtr(font->GetInstanceID()), nullptr);
}
} // namespace
} // namespace ui_test
