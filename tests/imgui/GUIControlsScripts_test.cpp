// The script GUI over the native core in a running player loop: events compared,
// hashed and printed; the pass framing of GUIUtility; contents, styles and their
// looks and offsets; skins with the built-in skin loaded from the built-in resource
// file; the on-screen keyboard; the basic controls; and the text editor.
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/KeyboardBindings.h"
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/Behaviours.h"
#include "api/GUI.h"
#include "api/GUIStyle.h"
#include "api/Resources.h"
#include "api/TextEditor.h"
#include "api/services/TouchScreenKeyboard.h"
#include "objrt/exceptions.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/textinput.h"
#include "plat/view.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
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
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/Font.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include "tests/imgui/GUIShellSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace imgui_controls_test
{
// A component whose OnGUI runs the test's body.
class ControlProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ControlProbe, VantaEngine::RiziBehaviour)

public:
    // Runs whatever function a test has stored in Body(), once for each GUI pass. One frame
    // without input gives a Layout pass and a Repaint pass, so a body runs at least twice per
    // frame and has to check the event type itself when it must act once.
    void OnGUI()
    {
        // The test comes first because calling an empty std::function throws
        // std::bad_function_call, and the fixture leaves the body empty between tests.
        if (Body())
            Body()();
    }
    // One function shared by all probes, because the component is created by the engine and a test
    // has no constructor through which to hand it a body. Tests store lambdas that capture their
    // locals by reference, so a stored body must not run after its test has returned; SetUp and
    // TearDown both reset it.
    static std::function<void()>& Body()
    {
        static std::function<void()> s_Body;
        return s_Body;
    }
};

// A behaviour with a rect offset field, stored through its native value.
class OffsetHolder : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(OffsetHolder, VantaEngine::RiziBehaviour)

public:
    // The integers stand on both sides of the offset so that a round trip which reads too many or
    // too few bytes for padding shows up as a wrong value in the field after it.
    int32_t before;
    objrt::Ref<VantaEngine::RectOffset> padding;
    int32_t after;
};

// State whose only constructor takes a value.
class SeededState : public System::Object
{
    OBJRT_CLASS(SeededState, System::Object)

public:
    int32_t seed;
    void ctor(int32_t value)
    {
        System::Object::ctor();
        seed = value;
    }
};
} // namespace imgui_controls_test

// The one constructor registered takes an int32_t, so a creation that looks for a constructor
// without parameters finds none and raises. The last test of the file rests on this.
OBJRT_REGISTER(imgui_controls_test::SeededState, "IMGUIControlsTests", "SeededState")
{
    c.Field("seed", &imgui_controls_test::SeededState::seed);
    c.Ctor(&imgui_controls_test::SeededState::ctor);
}

OBJRT_REGISTER(imgui_controls_test::ControlProbe, "IMGUIControlsTests", "ControlProbe")
{
    // Registered as private: the player still calls it by its name, as it does for script messages
    // that are not public.
    c.Method("OnGUI", &imgui_controls_test::ControlProbe::OnGUI, objrt::attrs::Private);
}

OBJRT_REGISTER(imgui_controls_test::OffsetHolder, "IMGUIControlsTests", "OffsetHolder")
{
    using T = imgui_controls_test::OffsetHolder;
    c.Field("before", &T::before);
    c.Field("padding", &T::padding);
    c.Field("after", &T::after);
}

namespace
{
using imgui_controls_test::ControlProbe;
using imgui_controls_test::OffsetHolder;
using objrt::Ref;
using System::String;
using vanta::test::LogCapture;
namespace VE = VantaEngine;

Ref<String> S(const char* text)
{
    return String::NewUtf8(text);
}

std::string U(const Ref<String>& text)
{
    return objrt::ToUtf8(text);
}

// Builds a complete input event. The defaults let mouse events give just a position and key events
// just a key; the key code is narrowed to 16 bits to fit the native field.
InputEvent Queued(int type, float x = 0.0f, float y = 0.0f, uint16_t character = 0, int keyCode = 0)
{
    InputEvent event;
    event.type = type;
    event.mousePositionX = x;
    event.mousePositionY = y;
    event.character = character;
    event.keyCode = static_cast<uint16_t>(keyCode);
    return event;
}

// How many logged messages have this first line (messages from script code carry a
// stack trace after it).
int Count(const LogCapture& log, const std::string& text)
{
    int n = 0;
    // When a message has no newline, find gives npos and substr returns the whole text, so
    // messages with and without a stack trace are compared alike. The comparison is exact and adds
    // 0 or 1; a message that merely contains the text does not count.
    for (const auto& message : log.Messages())
        n += message.text.substr(0, message.text.find('\n')) == text;
    return n;
}

// The native event behind a script event.
InputEvent& NativeOf(const Ref<VE::Event>& e)
{
    // Returns a reference to the script event's own record, not a copy, so assigning to it changes
    // what the script event reports.
    return *static_cast<InputEvent*>(e->m_Ptr);
}

// A 320 × 480 point view over a 640 × 960 pixel screen, the player loop with the VE::GUI
// services, the built-in resource file (the default skin) and a probe component.
class GUIControlsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterTextClasses);
    }
    void SetUp() override
    {
        // The previous device is saved before the recording one replaces it, and the replacement
        // happens before the shell starts. TearDown goes the other way: the shell stops first,
        // then the old device comes back.
        m_Previous = CurrentGfxDevicePtr();
        SetCurrentGfxDevice(&m_Device);
        m_Shell.Start(true);

        // Process-wide script state starts afresh in every test.
        VE::Event::S().s_Current = nullptr;
        VE::Event::S().s_MasterEvent = nullptr;
        VE::GUI::S().s_Skin = nullptr;
        VE::GUI::S().hotTextField = -1;
        VE::GUISkin::S().current = nullptr;
        VE::GUISkin::S().ms_Error = nullptr;
        VE::GUIStateObjects::Clear();
        SetSystemCopyBuffer(u"");
        VE::GUIUtility::set_hotControl(0);
        VE::GUIUtility::set_keyboardControl(0);

        // The assembly names are set before PostLoad, and the registry exists before scripts are
        // made for the two component classes declared above. SeededState is not a component and
        // gets no script.
        m_Registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "imgui-controls-tests.dll"});
        m_Registry->PostLoad(0);
        CreateRiziScriptForClass(ControlProbe::StaticClass());
        CreateRiziScriptForClass(OffsetHolder::StaticClass());
        // A failed assertion here leaves SetUp early; googletest then skips the test body but
        // still runs TearDown. The resource file has to be installed before
        // InitializeBuiltinResources is called.
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        ControlProbe::Body() = nullptr;
    }
    // Undoes SetUp from the users down to what they use: components first, then the script
    // references to skins and state objects, cached text and materials, the built-in resources,
    // the scripts and their registry, and at last the shell and the device.
    void TearDown() override
    {
        ControlProbe::Body() = nullptr;
        // Objects are remembered by instance id and looked up again, so one that has already been
        // destroyed gives null and is skipped rather than being destroyed twice through an old
        // pointer.
        for (InstanceID id : m_Holders)
            if (Object* holder = Object::FindByInstanceID(id))
                DestroyObjectImmediate(holder);
        VE::GUI::S().s_Skin = nullptr;
        VE::GUISkin::S().current = nullptr;
        VE::GUIStateObjects::Clear();
        TextGeneratorCache::FlushAll();
        // Both getters may return null when a test has drawn nothing that needed the material,
        // hence the check.
        for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
            if (material)
                DestroyObjectNow(material);
        CleanupGUIStyles();
        assets_test::UnloadBuiltinResources();
        // The scripts are gathered into a vector first and destroyed afterwards, so the set of
        // objects does not change while it is being searched.
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Shell.Stop();
        SetCurrentGfxDevice(m_Previous);
    }

    // Adds a game object that carries the probe. Call it before the first FrameWith of a test
    // whose body must run; without it frames pass but Body() is not called.
    void AddProbe()
    {
        GameObject* holder = objects_test::NewGameObjectWithTransform("probe");
        // Recorded before the component is added, so TearDown also removes the object when adding
        // fails.
        m_Holders.push_back(holder->GetInstanceID());
        holder->Activate();
        std::string error;
        Object* added = AddComponentWithRequirements(
            *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(ControlProbe::StaticClass()), &error);
        // A fatal assertion in a helper returns from the helper alone, so the calling test carries
        // on; the engine's error text is printed to explain the frames that then find no probe.
        ASSERT_NE(added, nullptr) << error;
    }
    // One frame with these events queued; the probe's body runs for each pass.
    void FrameWith(std::vector<InputEvent> events = {})
    {
        // Events are posted in the given order before the single frame runs, so a press and its
        // release can go into one call or be spread over two frames, as a test needs.
        for (const InputEvent& event : events)
            GetInputEventQueue().Post(event);
        m_Shell.Player().Frame(1);
    }
    // Runs work waiting on the main queue. Opening the keyboard takes effect there, so tests call
    // this before they look at the first responder. The second drain reaches work that was queued
    // while the first was running.
    static void Turn()
    {
        plat::MainQueue::Get().Drain();
        plat::MainQueue::Get().Drain();
    }
    // Needs a current event, which is null until the first pass has run, so call it from inside a
    // probe body. A control that consumes the event changes the type to Used; read it before the
    // control when the original type matters.
    static VE::EventType Type()
    {
        return VE::Event::get_current()->get_type();
    }

    gui_test::GUIShellScene m_Shell;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Holders;
    vanta::test::TempDir m_Dir;
    // Installed by address in SetUp, so it must outlive the whole run of the shell, until TearDown
    // puts m_Previous back.
    gfx_test::RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

// ---- events ----

TEST_F(GUIControlsTest, EventsCompareByTypeKeyAndPositionHashAndPrint)
{
    EXPECT_EQ(VE::Event::get_current().Get(), nullptr); // before the first pass
    // Types are read through the GUI state of a pass (the mouse inside the screen's clip).
    AddProbe();
    // Set when the comparisons really ran. Without the check after the frame, a body that met no
    // Repaint would let the test pass with nothing compared. It also stops the checks from running
    // a second time.
    bool compared = false;
    ControlProbe::Body() = [&] {
        if (Type() != VE::EventType::Repaint || compared)
            return;
        compared = true;
        // Takes the key before the character, the reverse of Queued, because most cases here give
        // a key and no character. The native record is overwritten as a whole, so nothing of the
        // freshly made event is left in it.
        auto make = [](int type, float x, float y, int key = 0, uint16_t character = 0) {
            Ref<VE::Event> e = objrt::New<VE::Event>();
            InputEvent& native = NativeOf(e);
            native = Queued(type, x, y, character, key);
            return e;
        };
        struct Case
        {
            const char* what;
            Ref<VE::Event> a, b;
            bool equal;
        };
        // Mouse events compare by position with a small tolerance: 0.000005 apart is equal, 0.0001
        // apart is not. Key events compare by key and ignore the position, but a key down differs
        // from a key up. Two separate repaints are unequal even with identical fields.
        const Case cases[] = {
            {"mouse downs 0.000005 apart", make(InputEvent::kMouseDown, 10, 10), make(InputEvent::kMouseDown, 10.000005f, 10),
             true},
            {"mouse downs 0.0001 apart", make(InputEvent::kMouseDown, 10, 10), make(InputEvent::kMouseDown, 10.0001f, 10),
             false},
            {"key downs at different places", make(InputEvent::kKeyDown, 1, 2, 97), make(InputEvent::kKeyDown, 50, 60, 97),
             true},
            {"key down and key up", make(InputEvent::kKeyDown, 0, 0, 97), make(InputEvent::kKeyUp, 0, 0, 97), false},
            {"two repaints", make(InputEvent::kRepaint, 0, 0), make(InputEvent::kRepaint, 0, 0), false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.a->Equals(c.b), c.equal) << c.what;
        Ref<VE::Event> repaint = make(InputEvent::kRepaint, 0, 0);
        // The same object equals itself although two distinct repaints do not, so identity has to
        // be tested before the type is looked at. Null and an object of another class give false
        // rather than raising.
        EXPECT_TRUE(repaint->Equals(repaint));
        EXPECT_FALSE(repaint->Equals(nullptr));
        EXPECT_FALSE(repaint->Equals(S("Repaint")));
        EXPECT_EQ(repaint->GetHashCode(), 37);
        EXPECT_EQ(U(repaint->ToString()), "Repaint");

        Ref<VE::Event> key = make(InputEvent::kKeyDown, 0, 0, 97);
        EXPECT_EQ(U(key->ToString()), "Event:KeyDown   Character:\\0   Modifiers:None   KeyCode:97");
        // For a key event the hash is the key code times 37, here 97 * 37 = 3589. This fits the
        // equality above: key downs at different places are equal, so the position must not enter
        // the hash.
        EXPECT_EQ(key->GetHashCode(), 97 * 37);
        Ref<VE::Event> typed = make(InputEvent::kKeyDown, 0, 0, 97, u'a');
        // A character is printed as its number, so u'a' appears as 97, while the event above
        // without a character prints a backslash and a zero.
        EXPECT_EQ(U(typed->ToString()), "Event:KeyDown   Character:97   Modifiers:None   KeyCode:97");
        Ref<VE::Event> mouse = make(InputEvent::kMouseDown, 3, 4);
        EXPECT_EQ(U(mouse->ToString()), "Event: MouseDown   Position: (3.0, 4.0) Modifiers: None");


    };
    FrameWith();
    EXPECT_TRUE(compared);
    // The first pass made the master event current.
    ASSERT_NE(VE::Event::get_current().Get(), nullptr);
    // The current event stays set after the frame has ended, so a null test on it tells whether a
    // first pass has happened, not whether a pass is running now.
    EXPECT_EQ(VE::Event::get_current().Get(), VE::Event::S().s_MasterEvent.Get());
}

// ---- VE::GUI utility ----

TEST_F(GUIControlsTest, PassFramingIdsTemporaryContentsAndExitExceptions)
{
    AddProbe();
    std::vector<int> firstIds;
    bool passive = true;
    ControlProbe::Body() = [&] {
        // The first frame asks without a hint and the second with an explicit hint of 0. Equal ids
        // show that the short form means the hint 0.
        firstIds.push_back(passive ? VE::GUIUtility::GetControlID(VE::FocusType::Passive)
                                   : VE::GUIUtility::GetControlID(0, VE::FocusType::Passive));
    };
    FrameWith();
    passive = false;
    FrameWith();
    // Two frames of two passes each give four ids. Entry 0 is compared with 2 and entry 1 with 3,
    // so Layout is matched with Layout and Repaint with Repaint.
    ASSERT_EQ(firstIds.size(), 4u);
    EXPECT_EQ(firstIds[0], firstIds[2]);
    EXPECT_EQ(firstIds[1], firstIds[3]);

    // EndGUI with no layout during a Layout event still empties the temporary contents.
    ControlProbe::Body() = [&] {
        if (Type() == VE::EventType::Layout)
        {
            VE::GUIContent::Temp(S("kept"));
            VE::GUIUtility::EndGUI(0);
            EXPECT_EQ(VE::GUIContent::S().s_Text->m_Text.Get(), nullptr);
        }
    };
    FrameWith();

    // Here the ExitGUIException is wrapped inside an ordinary exception, so recognising it takes a
    // walk through the inner exceptions. The lines below cover the bare exception, an unrelated
    // one and null.
    Ref<System::Exception> inner = objrt::New<System::Exception>(S("outer"), objrt::New<VE::ExitGUIException>());
    EXPECT_TRUE(VE::GUIUtility::EndGUIFromException(inner));
    EXPECT_TRUE(VE::GUIUtility::EndGUIFromException(objrt::New<VE::ExitGUIException>()));
    EXPECT_FALSE(VE::GUIUtility::EndGUIFromException(objrt::New<System::ArgumentException>(S("plain"))));
    EXPECT_FALSE(VE::GUIUtility::EndGUIFromException(nullptr));

    // An VE::ExitGUIException thrown in OnGUI ends the pass without a log; an extra pop is refused.
    LogCapture log;
    ControlProbe::Body() = [&] {
        // The body pushed no clip of its own, so this pop asks for one more than it may take. It
        // is refused with a log message, and the exception after it then ends the pass.
        VE::GUIClip::Pop();
        objrt::Throw(objrt::New<VE::ExitGUIException>());
    };
    FrameWith();
    // At least one rather than exactly one, because the body runs again in every pass of the frame
    // and each run logs the message.
    EXPECT_GE(Count(log, "Invalid GUIClip stack popping"), 1);
    for (const auto& m : log.Messages())
        EXPECT_EQ(m.text.find("ExitGUIException"), std::string::npos) << m.text;

    // Outside a pass every control refuses.
    ControlProbe::Body() = nullptr;
    EXPECT_THROW(VE::GUI::Box(VE::Rect(0, 0, 10, 10), S("x")), objrt::ManagedException);
}

// ---- styles and contents ----

TEST_F(GUIControlsTest, RectOffsetsAddRemovePrintAndKeepTheirValuesInScriptFields)
{
    Ref<VE::RectOffset> offset = objrt::New<VE::RectOffset>(2, 3, 4, 5);
    // The constructor takes left, right, top, bottom. Adding moves the corner out by left and top,
    // 10 - 2 = 8 and 10 - 4 = 6, and grows the size by both sides, 100 + 2 + 3 = 105 and 100 + 4 +
    // 5 = 109. Removing does the opposite and gives 12, 14, 95 and 91.
    const VE::Rect added = offset->Add(VE::Rect(10, 10, 100, 100));
    const VE::Rect removed = offset->Remove(VE::Rect(10, 10, 100, 100));
    EXPECT_EQ((std::vector<float>{added.m_XMin, added.m_YMin, added.m_Width, added.m_Height}),
              (std::vector<float>{8, 6, 105, 109}));
    EXPECT_EQ((std::vector<float>{removed.m_XMin, removed.m_YMin, removed.m_Width, removed.m_Height}),
              (std::vector<float>{12, 14, 95, 91}));
    EXPECT_EQ(U(offset->ToString()), "RectOffset (l:2 r:3 t:4 b:5)");
    EXPECT_EQ(offset->get_horizontal(), 5);
    EXPECT_EQ(offset->get_vertical(), 9);

    // A behaviour's rect offset field is written and read through its native value.
    GameObject* holder = objects_test::NewGameObjectWithTransform("offsets");
    m_Holders.push_back(holder->GetInstanceID());
    std::string error;
    auto* written = static_cast<RiziBehaviour*>(AddComponentWithRequirements(
        *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(OffsetHolder::StaticClass()), &error));
    ASSERT_NE(written, nullptr) << error;
    auto* fields = static_cast<OffsetHolder*>(written->GetInstance());
    fields->before = 7;
    fields->padding = offset;
    fields->after = 9;
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*written);
    auto* read = static_cast<RiziBehaviour*>(
        Object::Produce(kClassRiziBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    // The script class has to be assigned before the bytes are read: it tells the reader which
    // fields there are, and it gives the instance that receives them.
    read->AssignScriptClass(reinterpret_cast<ScriptingClass*>(OffsetHolder::StaticClass()));
    serialize_test::ReadFromBytes(*read, bytes);
    auto* back = static_cast<OffsetHolder*>(read->GetInstance());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->padding.Get(), nullptr);
    // Reading makes a separate offset with equal values; a shared reference would mean the two
    // behaviours change each other's padding.
    EXPECT_NE(back->padding.Get(), offset.Get());
    EXPECT_EQ(U(back->padding->ToString()), "RectOffset (l:2 r:3 t:4 b:5)");
    EXPECT_EQ(back->before, 7);
    EXPECT_EQ(back->after, 9);
    // This behaviour was produced without a game object and is not listed in m_Holders, so
    // TearDown would not remove it.
    DestroyObjectNow(read);
}

TEST_F(GUIControlsTest, StyleWrappersViewTheNativeStyleAndOnlyOwnersFreeIt)
{
    Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
    ::GUIStyle& native = *static_cast<::GUIStyle*>(style->m_Ptr);
    // Asking twice gives the same wrapper object, so script code can hold a look or an offset and
    // still be talking about the style's own one.
    EXPECT_EQ(style->get_normal().Get(), style->get_normal().Get());
    EXPECT_EQ(style->get_padding().Get(), style->get_padding().Get());
    EXPECT_EQ(VE::GUIStyle::get_none().Get(), VE::GUIStyle::get_none().Get());
    style->get_normal()->set_textColor(VE::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(native.m_Normal.m_TextColor.g, 0.5f);
    // The values are copied into the style's own record: the fourth argument, 4, arrives as the
    // native bottom. Null has no values to copy and raises.
    style->set_padding(objrt::New<VE::RectOffset>(1, 2, 3, 4));
    EXPECT_EQ(native.m_Padding.m_Bottom, 4);
    EXPECT_THROW(style->set_padding(nullptr), objrt::ManagedException);

    // A view's clean-up leaves the style's memory alone; an owner's frees its record.
    Ref<VE::RectOffset> view = style->get_margin();
    view->Finalize();
    EXPECT_EQ(view->m_Ptr, &native.m_Margin);
    // Written after Finalize on purpose: the view still points into the style, so the new left of
    // 6 must reach the native margin.
    view->set_left(6);
    EXPECT_EQ(native.m_Margin.m_Left, 6);
    Ref<VE::GUIStyleState> look = style->get_hover();
    look->Finalize();
    EXPECT_EQ(look->m_Ptr, &native.m_Hover);
    Ref<VE::RectOffset> owned = objrt::New<VE::RectOffset>();
    owned->Finalize();
    EXPECT_EQ(owned->m_Ptr, nullptr);

    // Line height rounds half away from zero; height dependence on width.
    Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->m_LineSpacing = 12.5f;
    native.m_Font.instanceID = font->GetInstanceID();
    // 12.5 becomes 13. Rounding halves to the nearest even number would give 12, so this value
    // tells the two rules apart.
    EXPECT_EQ(style->get_lineHeight(), 13.0f);
    // The style's reference is cleared before the font is destroyed, so the checks that follow do
    // not work with the id of an object that is gone.
    native.m_Font.instanceID = 0;
    DestroyObjectNow(font);
    struct Dependence
    {
        float fixedHeight;
        bool wordWrap;
        int imagePosition;
        bool dependant;
    };
    // Height depends on width when word wrap is on, no fixed height is set and text is shown. The
    // rows switch off one condition at a time: a fixed height of 20, no wrapping, and an
    // image-only style each give false, while text only stays true.
    for (const Dependence& d : {Dependence{0, true, kImageLeft, true}, Dependence{20, true, kImageLeft, false},
                                Dependence{0, false, kImageLeft, false}, Dependence{0, true, kImageOnly, false},
                                Dependence{0, true, kTextOnly, true}})
    {
        native.m_FixedHeight = d.fixedHeight;
        native.m_WordWrap = d.wordWrap;
        native.m_ImagePosition = d.imagePosition;
        EXPECT_EQ(style->get_isHeightDependantOnWidth(), d.dependant)
            << d.fixedHeight << " " << d.wordWrap << " " << d.imagePosition;
    }

    Ref<VE::GUIContent> one = VE::GUIContent::Temp(S("one"));
    // Temp reuses one shared content object, so the second call overwrites what the first returned
    // and one now reads \"two\". Use such a content before the next call to Temp, or copy it.
    EXPECT_EQ(VE::GUIContent::Temp(S("two")).Get(), one.Get());
    EXPECT_EQ(U(VE::GUIContent::S().s_Text->get_text()), "two");
    // The typed null picks the constructor that copies another content, which raises when there is
    // nothing to copy.
    EXPECT_THROW(objrt::New<VE::GUIContent>(Ref<VE::GUIContent>(nullptr)), objrt::ManagedException);

    LogCapture log;
    style->Draw(VE::Rect(0, 0, 10, 10), nullptr, 1);
    EXPECT_EQ(Count(log, "Style.Draw may not be called with GUIContent that is null."), 1);
    // SetUp left no skin current, so a style name cannot be resolved. The conversion logs and
    // returns the shared error style instead of null.
    Ref<VE::GUIStyle> named = VE::GUIStyle::op_Implicit(S("button"));
    EXPECT_EQ(named.Get(), VE::GUISkin::get_error().Get());
    EXPECT_EQ(Count(log, "Unable to use a named GUIStyle without a current skin. Most likely you need to move "
                                "your GUIStyle initialization code to OnGUI"),
              1);
    EXPECT_EQ(U(style->ToString()), "GUIStyle ''");
}

// ---- skins ----

TEST_F(GUIControlsTest, SkinsFindStylesIgnoringCaseWithCustomStylesWinning)
{
    Ref<VE::GUISkin> skin = VE::ScriptableObject::CreateInstance<VE::GUISkin>();
    ASSERT_NE(skin.Get(), nullptr);
    EXPECT_EQ(skin->FindStyle(S("BUTTON")).Get(), skin->get_button().Get());
    EXPECT_EQ(skin->FindStyle(S("Button")).Get(), skin->get_button().Get());
    EXPECT_EQ(U(skin->get_button()->get_name()), "button");
    EXPECT_EQ(skin->get_settings()->get_cursorFlashSpeed(), -1.0f);

    auto custom = [](const char* name) {
        Ref<VE::GUIStyle> style = objrt::New<VE::GUIStyle>();
        style->set_name(S(name));
        return style;
    };
    // The names \"twin\" and \"Twin\" are the same when case is ignored, so the later array entry
    // wins, and a custom \"label\" hides the built-in one in lookups. The get_label property is
    // not affected and still returns the built-in style.
    Ref<VE::GUIStyle> myLabel = custom("label"), first = custom("twin"), second = custom("Twin");
    Ref<objrt::Array<Ref<VE::GUIStyle>>> customs = objrt::Array<Ref<VE::GUIStyle>>::New(3);
    (*customs)[0] = myLabel;
    (*customs)[1] = first;
    (*customs)[2] = second;
    skin->set_customStyles(customs);
    EXPECT_EQ(skin->FindStyle(S("label")).Get(), myLabel.Get());
    EXPECT_NE(skin->get_label().Get(), myLabel.Get());
    EXPECT_EQ(skin->FindStyle(S("twin")).Get(), second.Get());

    Ref<VE::GUIStyle> oldBox = skin->get_box();
    // Setting null does not leave the slot empty: the skin then gives a new style that again
    // carries the name of its slot, so code that draws a box always finds one.
    skin->set_box(nullptr);
    ASSERT_NE(skin->get_box().Get(), nullptr);
    EXPECT_NE(skin->get_box().Get(), oldBox.Get());
    EXPECT_EQ(U(skin->get_box()->get_name()), "box");

    // A skin that is not current sets no default font.
    Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    ::GUIStyle::SetDefaultFont(nullptr);
    // Read back after the reset instead of being taken as null, so the check below compares with
    // whatever the getter reports when no default is set.
    Font* before = ::GUIStyle::GetDefaultFont();
    skin->set_font(Ref<System::Object>(reinterpret_cast<System::Object*>(GetScriptingWrapper(font))).Cast<VantaEngine::Font>());
    EXPECT_EQ(::GUIStyle::GetDefaultFont(), before);
    // Making the skin current is the step that hands its font on as the default. The default and
    // the current skin are reset right after, because the font is destroyed at the end of the
    // test.
    skin->MakeCurrent();
    EXPECT_EQ(::GUIStyle::GetDefaultFont(), font);
    ::GUIStyle::SetDefaultFont(nullptr);
    VE::GUISkin::S().current = nullptr;

    // A missing style in a Repaint warns with the event type and gives the red error style.
    AddProbe();
    LogCapture log;
    Ref<VE::GUIStyle> missing;
    ControlProbe::Body() = [&] {
        // Looked up in Repaint alone, since the event type is part of the warning and a frame has
        // one such pass here; the count of exactly 1 below depends on that.
        if (Type() == VE::EventType::Repaint)
            missing = skin->GetStyle(S("nothing"));
    };
    FrameWith();
    EXPECT_EQ(missing.Get(), VE::GUISkin::get_error().Get());
    EXPECT_EQ(Count(log, "Unable to find style 'nothing' in skin '' Repaint"), 1);
    EXPECT_EQ(static_cast<::GUIStyle*>(missing->m_Ptr)->m_Normal.m_TextColor.r, 1.0f);
    EXPECT_EQ(static_cast<::GUIStyle*>(missing->m_Ptr)->m_Normal.m_TextColor.g, 0.0f);
    EXPECT_TRUE(missing->get_stretchHeight());

    VantaEngine::Object::DestroyImmediate(skin);
    // The script reference is still set after the native skin is destroyed, so the call goes
    // through, finds the skin dead, logs and returns null.
    EXPECT_EQ(skin->FindStyle(S("button")).Get(), nullptr);
    EXPECT_EQ(Count(log, "GUISkin is NULL"), 1);
    DestroyObjectNow(font);
}

TEST_F(GUIControlsTest, TheBuiltInSkinLoadsEnabledWithItsTexturesAndIsTheDefaultOfEveryPass)
{
    AddProbe();
    Ref<VE::GUISkin> seen;
    // No test code sets a skin here, so what the getter gives inside a pass is the built-in one,
    // which is also current once the frame is over.
    ControlProbe::Body() = [&] { seen = VE::GUI::get_skin(); };
    FrameWith();
    ASSERT_NE(seen.Get(), nullptr);
    EXPECT_EQ(VE::GUISkin::get_current().Get(), seen.Get());
    EXPECT_EQ(seen->FindStyle(S("Box")).Get(), seen->get_box().Get());
    const ::GUIStyle& box = *static_cast<::GUIStyle*>(seen->get_box()->m_Ptr);
    EXPECT_EQ(box.m_Border.m_Left, 2);
    EXPECT_EQ(box.m_Alignment, 1);
    // 204 / 255 is 0.8; the tolerance absorbs the rounding of a colour stored in floating point.
    EXPECT_NEAR(box.m_Normal.m_TextColor.r, 204.0f / 255.0f, 1e-6);
    Texture2D* background = box.m_Normal.GetBackground();
    ASSERT_NE(background, nullptr);
    // One side is a std::string, so the characters are compared; two plain character pointers
    // would be compared by address.
    EXPECT_EQ(background->GetName(), std::string("GameSkin/box.png"));
    // OnEnable held the backgrounds in script fields.
    EXPECT_NE(seen->get_button()->get_normal()->m_BackgroundInternal.Get(), nullptr);
    const ::GUIStyle& button = *static_cast<::GUIStyle*>(seen->get_button()->m_Ptr);
    EXPECT_EQ(button.m_Alignment, 4);
    EXPECT_EQ(button.m_Hover.m_Background.instanceID != 0, true);
}

// ---- the on-screen keyboard ----

TEST_F(GUIControlsTest, KeyboardOpenFormsAndSupport)
{
    Ref<VE::TouchScreenKeyboard> keyboard = VE::TouchScreenKeyboard::Open(S("abc"), VE::TouchScreenKeyboardType::Default, true);
    Turn();
    plat::TextInputView* responder = plat::SystemKeyboard::Get().FirstResponder();
    ASSERT_NE(responder, nullptr);
    // Without the multi-line flag the keyboard edits through the single-line field; the text area
    // test further down gets the text view instead.
    EXPECT_EQ(responder, &KeyboardDelegate::Instance().textField());
    EXPECT_FALSE(responder->secureTextEntry);
    EXPECT_EQ(responder->placeholder, "");
    // Of the four flags the third is the one that is set, and it arrives as secure entry on the
    // native view. The earlier keyboard is replaced without being closed first.
    keyboard = VE::TouchScreenKeyboard::Open(S("pw"), VE::TouchScreenKeyboardType::Default, false, false, true, false);
    Turn();
    responder = plat::SystemKeyboard::Get().FirstResponder();
    ASSERT_NE(responder, nullptr);
    EXPECT_TRUE(responder->secureTextEntry);
    EXPECT_TRUE(VE::TouchScreenKeyboard::IsSupportedOn(8));
    EXPECT_FALSE(VE::TouchScreenKeyboard::IsSupportedOn(1));
    EXPECT_TRUE(VE::TouchScreenKeyboard::get_isSupported()); // the player is a phone
}

// ---- controls ----

TEST_F(GUIControlsTest, RepeatButtonsAndButtons)
{
    AddProbe();
    std::vector<std::string> results;
    const VE::Rect repeatRect(100, 100, 100, 50), buttonRect(100, 300, 100, 50);
    ControlProbe::Body() = [&] {
        Ref<VE::GUISkin> skin = VE::GUI::get_skin();
        // Read before the controls run: one that takes the event turns its type into Used, and the
        // record would then no longer say which event came in.
        const VE::EventType type = Type();
        const bool repeat = VE::GUI::DoRepeatButton(repeatRect, VE::GUIContent::Temp(S("r")), skin->get_button(),
                                                VE::FocusType::Native);
        const bool pressed = VE::GUI::Button(buttonRect, S("b"));
        // Each entry is the event number followed by R when the repeat button returned true and B
        // when the button did. Here 0 is a mouse down, 1 a mouse up, 3 a drag and 7 a Repaint, so
        // \"7R\" means held during Repaint. Layout is left out.
        if (type != VE::EventType::Layout)
            results.push_back(std::to_string(static_cast<int>(type)) + (repeat ? "R" : "") + (pressed ? "B" : ""));
    };
    auto frame = [&](std::vector<InputEvent> events) {
        results.clear();
        FrameWith(events);
        return results;
    };
    // The press itself returns false and takes the hot control; the Repaint of the same frame is
    // the first to return true.
    EXPECT_EQ(frame({Queued(InputEvent::kMouseDown, 150, 120)}), (std::vector<std::string>{"0", "7R"}));
    EXPECT_EQ(frame({}), (std::vector<std::string>{"7R"})); // still held inside
    // Dragged out: no longer true on Repaint.
    EXPECT_EQ(frame({Queued(InputEvent::kMouseDrag, 150, 200)}), (std::vector<std::string>{"3", "7"}));
    // Dragging back inside makes it true again, so leaving the rectangle does not release the
    // control. The release then returns true once, and the Repaint after it false.
    EXPECT_EQ(frame({Queued(InputEvent::kMouseDrag, 150, 120)}), (std::vector<std::string>{"3", "7R"}));
    EXPECT_EQ(frame({Queued(InputEvent::kMouseUp, 150, 120)}), (std::vector<std::string>{"1R", "7"}));

    // A button pressed inside and released outside: false, VE::GUI.changed untouched.
    frame({Queued(InputEvent::kMouseDown, 150, 320)});
    // Cleared by hand, so that a set flag after the release could come only from the passes that
    // follow.
    GetIMGUIState().changed = 0;
    bool changedAfterRelease = true;
    ControlProbe::Body() = [&] {
        const bool pressed = VE::GUI::Button(buttonRect, S("b"));
        // Used shows that the button took the release, although the pointer was at (400, 800), far
        // from its rectangle. It still has to consume the event and give up the hot control, but
        // it returns false.
        if (Type() == VE::EventType::Used)
        {
            changedAfterRelease = GetIMGUIState().changed != 0;
            results.push_back(pressed ? "pressed" : "released");
        }
    };
    EXPECT_EQ(frame({Queued(InputEvent::kMouseUp, 400, 800)}), (std::vector<std::string>{"released"}));
    EXPECT_FALSE(changedAfterRelease);
    EXPECT_EQ(VE::GUIUtility::get_hotControl(), 0);
}

TEST_F(GUIControlsTest, SelectionGridRowsNearestAndSelection)
{
    AddProbe();
    Ref<VE::GUI::ContentArray> contents = VE::GUIContent::Temp(objrt::Array<Ref<String>>::New(0));
    {
        Ref<objrt::Array<Ref<String>>> texts = objrt::Array<Ref<String>>::New(5);
        for (int i = 0; i < 5; ++i)
            (*texts)[i] = S(std::to_string(i).c_str());
        contents = VE::GUIContent::Temp(texts);
    }
    // The element rectangles: 3 rows of 2, the fifth at the left of the third row.
    Ref<VE::GUIStyle> plain = objrt::New<VE::GUIStyle>();
    // Five elements in two columns need three rows of 30, which fills the height of 90. Element i
    // sits in column i % 2 and row i / 2, so element 4 lands at x 0, y 60 and element 1 at x 100.
    Ref<VE::GUI::RectArray> rects = VE::GUI::CalcMouseRects(VE::Rect(0, 0, 200, 90), 5, 2, 100, 30, plain, plain, plain, plain,
                                                    false);
    ASSERT_EQ(rects->Length(), 5);
    EXPECT_EQ((*rects)[4].m_XMin, 0.0f);
    EXPECT_EQ((*rects)[4].m_YMin, 60.0f);
    EXPECT_EQ((*rects)[1].m_XMin, 100.0f);
    EXPECT_EQ(VE::GUI::GetButtonGridMouseSelection(rects, VE::Vector2{40, 120}, true), 4);
    // The point lies under the right column, whose last element is 3. Its lower edge at y 60 is 35
    // away, while element 4 is 50 to the side and 5 up, about 50.2 away, so 3 is nearest. With the
    // last argument false a point outside every rectangle gives -1.
    EXPECT_EQ(VE::GUI::GetButtonGridMouseSelection(rects, VE::Vector2{150, 95}, true), 3);
    EXPECT_EQ(VE::GUI::GetButtonGridMouseSelection(rects, VE::Vector2{250, 95}, false), -1);

    int selected = 1;
    int selectedOnRepaint = -2;
    ControlProbe::Body() = [&] {
        const int result = VE::GUI::SelectionGrid(VE::Rect(100, 100, 200, 90), selected, contents, 2, nullptr);
        // The result is fed back outside Repaint and merely recorded in it, so the two checks
        // below show that the new selection is already known when the same frame is drawn.
        if (Type() != VE::EventType::Repaint)
            selected = result;
        else
            selectedOnRepaint = result;
    };
    FrameWith({Queued(InputEvent::kMouseDown, 50, 50)}); // outside: not taken
    EXPECT_EQ(VE::GUIUtility::get_hotControl(), 0);
    FrameWith({Queued(InputEvent::kMouseDown, 150, 110)});
    EXPECT_NE(VE::GUIUtility::get_hotControl(), 0);
    GetIMGUIState().changed = 0;
    // Relative to the grid's corner at (100, 100) this is (80, 300). The fifth element spans x 0
    // to 100 and y 60 to 90, so it lies straight above the point and is chosen.
    FrameWith({Queued(InputEvent::kMouseUp, 180, 400)}); // far below: the nearest, the fifth
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(selectedOnRepaint, 4);
    EXPECT_EQ(VE::GUIUtility::get_hotControl(), 0);

    // Selected -1 or the count draws none on; a zero column count warns and keeps the value.
    for (int none : {-1, 5})
    {
        selected = none;
        FrameWith();
        EXPECT_EQ(selected, none);
    }
    LogCapture log;
    ControlProbe::Body() = [&] { selected = VE::GUI::SelectionGrid(VE::Rect(0, 0, 10, 10), 3, contents, 0, nullptr); };
    FrameWith();
    EXPECT_EQ(selected, 3);
    // The warning comes up in every pass of the frame, hence at least one; the given selection of
    // 3 is returned unchanged.
    EXPECT_GE(Count(log, "You are trying to create a SelectionGrid with zero or less elements to be displayed "
                                "in the horizontal direction. Set xCount to a positive value."),
              1);
}

TEST_F(GUIControlsTest, TextAreaTakesTheKeyboardCutsToMaxLengthAndMasksOnRepaintAndMouseDownOnly)
{
    AddProbe();
    Ref<String> text = S("start");
    const VE::Rect area(100, 100, 200, 100);
    // The returned text is passed in again at the next pass, as script code has to do; without
    // that, what the keyboard delivers would be lost.
    ControlProbe::Body() = [&] { text = VE::GUI::TextArea(area, text, VE::GUI::get_skin()->get_textArea()); };
    FrameWith();
    FrameWith({Queued(InputEvent::kMouseDown, 150, 150)});
    Turn();
    ASSERT_NE(plat::SystemKeyboard::Get().FirstResponder(), nullptr);
    EXPECT_EQ(plat::SystemKeyboard::Get().FirstResponder(), &KeyboardDelegate::Instance().textView());
    EXPECT_NE(VE::GUIUtility::get_keyboardControl(), 0);
    // Typing changes the native view first. The script text follows in the next frame, when the
    // control reads the keyboard back, and becomes \"startabc\".
    plat::SystemKeyboard::Get().TypeText("abc");
    GetIMGUIState().changed = 0;
    FrameWith();
    EXPECT_EQ(U(text), "startabc");
    EXPECT_TRUE(plat::SystemKeyboard::Get().PressDone());
    Turn();
    bool changed = false;
    ControlProbe::Body() = [&] {
        text = VE::GUI::TextArea(area, text, VE::GUI::get_skin()->get_textArea());
        // Sampled after the text area has run in the same pass, because it is the control that
        // sets the flag once the keyboard is done.
        if (Type() == VE::EventType::Repaint)
            changed = GetIMGUIState().changed != 0;
    };
    FrameWith();
    EXPECT_TRUE(changed);
    EXPECT_EQ(U(text), "startabc");

    // maxLength cuts the given text and what the keyboard returns.
    Ref<String> cut;
    ControlProbe::Body() = [&] {
        // The content is made anew from six characters in every pass, so what is read from it
        // afterwards is the control's own cut to three, not a remainder of the previous pass.
        Ref<VE::GUIContent> content = VE::GUIContent::Temp(S("sixsix"));
        const int id = VE::GUIUtility::GetControlID(VE::FocusType::Keyboard, area);
        VE::GUI::DoTextField(area, id, content, false, 3, VE::GUI::get_skin()->get_textField(), nullptr, 0);
        cut = content->get_text();
    };
    FrameWith();
    EXPECT_EQ(U(cut), "six");
    FrameWith({Queued(InputEvent::kMouseDown, 150, 150)});
    Turn();
    plat::SystemKeyboard::Get().TypeText("longer");
    FrameWith();
    // The keyboard's text is cut as well, so typing more behind \"six\" leaves the first three
    // characters as they were.
    EXPECT_EQ(U(cut), "six");

    // The mask shows on Repaint and MouseDown, the text in every other event.
    std::vector<std::string> shown;
    ControlProbe::Body() = [&] {
        shown.push_back(std::to_string(static_cast<int>(Type())) + " " +
                        U(VE::GUI::PasswordFieldGetStrToShow(S("secret"), u'*')));
    };
    FrameWith({Queued(InputEvent::kMouseDown, 5, 5), Queued(InputEvent::kKeyDown, 0, 0, 0, 97)});
    // The numbers are event types: 0 mouse down, 7 Repaint, 8 Layout and 4 key down. Six letters
    // become six mask characters. The entries are searched for rather than compared in order, so
    // the number of Layout passes between them does not matter.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "0 ******"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "7 ******"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "8 secret"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "4 secret"), shown.end());
}

TEST_F(GUIControlsTest, TogglesFlipOnAClickAndDrawWithTheBuiltInSkin)
{
    AddProbe();
    bool value = false;
    int boxes = 0, labels = 0;
    ControlProbe::Body() = [&] {
        VE::GUI::Box(VE::Rect(10, 10, 140, 110), S("Vanta"));
        VE::GUI::Label(VE::Rect(20, 40, 120, 24), S("Taps"));
        value = VE::GUI::Toggle(VE::Rect(100, 100, 100, 40), value, VE::GUIContent::Temp(S("t")), VE::GUI::get_skin()->get_toggle());
        if (Type() == VE::EventType::Repaint)
            ++boxes, ++labels;
    };
    FrameWith({Queued(InputEvent::kMouseDown, 150, 120)});
    // A toggle flips when the button is released over it, so a click takes a press and a release,
    // here in two frames. The second click has to start from the value that the first one
    // returned.
    FrameWith({Queued(InputEvent::kMouseUp, 150, 120)});
    EXPECT_TRUE(value);
    FrameWith({Queued(InputEvent::kMouseDown, 150, 120)});
    FrameWith({Queued(InputEvent::kMouseUp, 150, 120)});
    EXPECT_FALSE(value);
    // Four frames with one Repaint each; the mouse events add passes but no extra drawing.
    EXPECT_EQ(boxes, 4);
}

// ---- the text editor ----

TEST_F(GUIControlsTest, TextEditorDeletesCopiesAndPastes)
{
    Ref<VE::TextEditor> editor = objrt::New<VE::TextEditor>();
    EXPECT_EQ(editor->m_iAltCursorPos, -1);
    editor->content->set_text(S("abcdefg"));
    editor->pos = 2;
    editor->selectPos = 5;
    // The selection covers indices 2 up to but not including 5, so \"cde\" goes and \"abfg\"
    // stays. Both cursors end at the start of the gap, which leaves nothing selected, and a second
    // delete returns false.
    EXPECT_TRUE(editor->DeleteSelection());
    EXPECT_EQ(U(editor->content->get_text()), "abfg");
    EXPECT_EQ(editor->pos, 2);
    EXPECT_EQ(editor->selectPos, 2);
    EXPECT_FALSE(editor->DeleteSelection());

    editor->pos = 10;
    editor->selectPos = 1;
    // The cursor at 10 is first pulled back to the length of \"abfg\", 4, so characters 1 to 3 are
    // removed and \"a\" remains.
    EXPECT_TRUE(editor->DeleteSelection()); // clamped to the length first
    EXPECT_EQ(U(editor->content->get_text()), "a");

    EXPECT_FALSE(editor->Paste()); // an empty buffer
    EXPECT_EQ(U(editor->content->get_text()), "a");

    editor->content->set_text(S("secret"));
    editor->pos = 0;
    editor->selectPos = 6;
    editor->isPasswordField = true;
    editor->Copy();
    // Copying from a password field leaves the copy buffer as it was, so the hidden text cannot be
    // pasted elsewhere.
    EXPECT_EQ(U(VE::GUIUtility::get_systemCopyBuffer()), "");
    editor->isPasswordField = false;
    editor->pos = 1;
    editor->selectPos = 4;
    editor->Copy();
    EXPECT_EQ(U(VE::GUIUtility::get_systemCopyBuffer()), "ecr");
    editor->pos = editor->selectPos = 6;
    EXPECT_TRUE(editor->Paste());
    // Pasting at the end, index 6, appends the three copied characters and moves the cursor behind
    // them: 6 + 3 = 9.
    EXPECT_EQ(U(editor->content->get_text()), "secretecr");
    EXPECT_EQ(editor->pos, 9);

    editor->pos = -3;
    editor->selectPos = 40;
    editor->controlID = 12345;
    editor->ClampPos();
    // The length is now 9, so -3 becomes 0 and 40 becomes 9.
    EXPECT_EQ(editor->pos, 0);
    EXPECT_EQ(editor->selectPos, 9);
    EXPECT_EQ(editor->m_iAltCursorPos, -1);

    // A text narrower and lower than the padded control scrolls back to the origin.
    editor->style = objrt::New<VE::GUIStyle>();
    static_cast<::GUIStyle*>(editor->style->m_Ptr)->m_Padding = {4, 4, 4, 4};
    editor->position = VE::Rect(0, 0, 200, 100);
    editor->scrollOffset = VE::Vector2{50, 30};
    editor->pos = editor->selectPos = 0;
    // Inserting an empty string changes no text; it is called because an edit also updates the
    // scroll offset. The padding of 4 on each side leaves 192 by 92 of the 200 by 100 control,
    // more than the short text needs.
    editor->ReplaceSelection(S(""));
    EXPECT_EQ(editor->scrollOffset.x, 0.0f);
    EXPECT_EQ(editor->scrollOffset.y, 0.0f);

    // The state object of an id is kept while its type matches.
    Ref<System::Object> first = VE::GUIUtility::GetStateObject(objrt::TypeOf<VE::TextEditor>(), 77);
    EXPECT_EQ(VE::GUIUtility::GetStateObject(objrt::TypeOf<VE::TextEditor>(), 77).Get(), first.Get());
    Ref<System::Object> other = VE::GUIUtility::GetStateObject(objrt::TypeOf<VE::GUIContent>(), 77);
    // Asking for another type under the same id replaces the object, so state kept by one control
    // is lost when a control of another kind gets its id.
    EXPECT_NE(other.Get(), first.Get());
    EXPECT_TRUE(other.Is<VE::GUIContent>());
}

// A suite of its own on top of the same fixture; it takes over the whole set-up and tear-down,
// including the class registrations made once per suite.
class GUIStateObjectCreationTest : public GUIControlsTest
{
};

// A state type without a parameterless constructor cannot be made: the creation raises and
// nothing is stored under the id, which keeps the object it held.
TEST_F(GUIStateObjectCreationTest, ATypeWithoutAParameterlessConstructorRaisesAndKeepsTheHeldObject)
{
    // An object has to be held under the id first: the request for another type then takes the
    // path that would replace it, and the failure must come before the old object is dropped.
    Ref<System::Object> held = VE::GUIUtility::GetStateObject(objrt::TypeOf<VE::TextEditor>(), 91);
    ASSERT_TRUE(held);
    bool raised = false;
    try
    {
        // The exception is caught by its exact managed type, so a different failure would leave
        // the block uncaught and fail the test. The flag covers the remaining case, in which
        // nothing is raised.
        VE::GUIUtility::GetStateObject(objrt::TypeOf<imgui_controls_test::SeededState>(), 91);
    }
    catch (const objrt::Thrown<System::MissingMethodException>&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(VE::GUIUtility::GetStateObject(objrt::TypeOf<VE::TextEditor>(), 91).Get(), held.Get());
}
} // namespace
