// Touches, keys and the gyroscope as a script component reads them in its Update:
// fingers go in through the host's touch injection onto the shell's game view, the
// shell's touch input turns them into the frame's touches, and the script API reads
// them through the shell's internal calls.
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/KeyboardBindings.h"
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/MotionInput.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/DeviceInfo.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/Behaviours.h"
#include "api/services/Input.h"
#include "api/services/SystemInfo.h"
#include "api/services/TouchScreenKeyboard.h"
#include "plat/queue.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "objrt/exceptions.h"
#include "plat/profile.h"
#include "plat/view.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace input_test
{
// What Update saw, one line per frame.
std::vector<std::string>& Seen()
{
    // One list serves every probe and outlives the tests, so SetUp clears it before a new probe
    // can write.
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

// Returns the text of the managed exception, or "nothing" when the call returns normally. The
// plain function pointer admits only lambdas without captures; other exception types pass through.
std::string Raised(void (*call)())
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.what();
    }
    return "nothing";
}

// Reads the frame's touches and probes the key and touch errors in every Update.
class InputProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(InputProbe, VantaEngine::RiziBehaviour)

public:
    void Update()
    {
        using VantaEngine::Input;
        // The count and the array come from separate calls and both go into the line, so a
        // disagreement between them shows in the compared text.
        int32_t count = Input::get_touchCount();
        auto touches = Input::get_touches();
        char line[160];
        std::snprintf(line, sizeof line, "count %d touches %d", count, touches->Length());
        std::string text = line;
        for (int32_t i = 0; i < touches->Length(); ++i)
        {
            const VantaEngine::Touch& t = (*touches)[i];
            // %g drops trailing zeros, so a position reads 200,560 in the expected strings.
            // snprintf cuts a text that does not fit the buffer instead of running past it.
            std::snprintf(line, sizeof line, " [finger %d phase %d at %g,%g taps %d]", t.m_FingerId,
                          static_cast<int>(t.m_Phase), t.m_Position.x, t.m_Position.y, t.m_TapCount);
            text += line;
        }
        Seen().push_back(text);
        // The index equals the count and is thus one past the last touch; in a frame without
        // touches that is index 0.
        m_TouchPastEnd = Raised([] { VantaEngine::Input::GetTouch(VantaEngine::Input::get_touchCount()); });
        m_KeyZero = Input::GetKey(VantaEngine::KeyCode::None);
        m_KeyPastEnd = Raised([] { VantaEngine::Input::GetKey(static_cast<VantaEngine::KeyCode>(570)); });
        // The first array is still held while the second is read, so differing addresses prove two
        // arrays and not one reused block.
        m_NewArrayPerRead = Input::get_touches().Raw() != touches.Raw();
    }

    static inline std::string m_TouchPastEnd;
    // This flag and m_NewArrayPerRead start at the opposite of what the test expects, so an Update
    // that never ran cannot pass unnoticed. SetUp does not reset these statics.
    static inline bool m_KeyZero = true;
    static inline std::string m_KeyPastEnd;
    static inline bool m_NewArrayPerRead = false;
};
} // namespace input_test

OBJRT_REGISTER(input_test::InputProbe, "InputTests", "InputProbe")
{
    // Update overrides nothing in the class; this entry is what publishes it by name, with private
    // access as script messages commonly have.
    c.Method("Update", &input_test::InputProbe::Update, objrt::attrs::Private);
}

namespace
{
using input_test::InputProbe;
using input_test::Seen;

// A 320 × 480 point game view, front view of the key window, over a 640 × 960 pixel
// engine screen; the player loop with a script registry and one probe.
class ScriptInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept before anything is changed, so that TearDown can put the process-wide profile back.
        m_SavedProfile = plat::CurrentProfile();
        plat::DeviceProfile profile = m_SavedProfile;
        // 320 × 480 points at scale 2 make the 640 × 960 pixels set as the system resolution
        // below; the expected touch positions depend on the two agreeing.
        profile.mainScreen = {320, 480, 2.0f, 2.0f};
        profile.orientation = 1;
        plat::SetCurrentProfile(profile);
        // Reset after the new profile is in place and before the window asks for the main screen.
        plat::Screen::Reset();
        plat::TouchInjector::Get().Reset();
        m_Window = std::make_unique<plat::Window>(&plat::Screen::Main());
        m_View = std::make_unique<VantaView>(plat::Size{320.0f, 480.0f}, 2.0f);
        // The window gets a raw pointer while m_View keeps ownership, so the view has to live as
        // long as the window uses it.
        m_Window->AddSubview(m_View.get());
        m_Window->MakeKeyAndVisible();

        m_Player = std::make_unique<player_test::PlayerFixture>();
        GetIPhoneScreenState() = IPhoneScreenState();
        SetShellSystemResolution(640, 960, 1);
        InitTouchInput();
        GetInputEventQueue().Clear();
        RegisterShellDisplayAndTouchBindings();
        ShellQueryHooks hooks;
        hooks.acceleration = &GetAcceleration;
        hooks.gravity = &GetGravity;
        hooks.setGyroscopeEnabled = [](bool enabled) { enabled ? StartMotionSensors() : StopGyroscope(); };
        SetShellQueryHooks(&hooks);

        Seen().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The assembly names are set before PostLoad, and the probe's script is created before the
        // component is added, so registry and script are both in place by then.
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "input-tests.dll"});
        m_Registry->PostLoad(0);
        CreateRiziScriptForClass(InputProbe::StaticClass());
        GameObject* holder = objects_test::NewGameObjectWithTransform("probe");
        // An id is kept instead of the pointer: TearDown looks it up and skips an object that is
        // already gone.
        m_Holder = holder->GetInstanceID();
        holder->Activate();
        std::string error;
        ASSERT_NE(AddComponentWithRequirements(*holder, kClassRiziBehaviour,
                                               reinterpret_cast<ScriptingClassPtr>(InputProbe::StaticClass()),
                                               &error),
                  nullptr)
            << error;
    }
    void TearDown() override
    {
        // The order is holder with its probe, then the scripts, then the registry, so nothing is
        // destroyed while a later entry may still depend on it.
        if (Object* holder = Object::FindByInstanceID(m_Holder))
            DestroyObjectImmediate(holder);
        // The scripts are gathered first and destroyed afterwards, so the search never runs over
        // objects that are being removed.
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        SetShellQueryHooks(nullptr);
        // Touches, mouse emulation, motion samples and the event queue are not members of the
        // fixture; without these resets they would carry over into the next test.
        ResetTouches();
        ResetMouseEmulation();
        ResetMotionInputForTests();
        GetInputEventQueue().Clear();
        GetIPhoneScreenState() = IPhoneScreenState();
        m_Player.reset();
        // The window goes before the view, as it was given the view's raw pointer.
        m_Window.reset();
        m_View.reset();
        plat::TouchInjector::Get().Reset();
        // The saved profile returns before the screen is reset, the same order as in SetUp.
        plat::SetCurrentProfile(m_SavedProfile);
        plat::Screen::Reset();
    }

    // The shell's frame: the touches of the events so far, then the engine frame.
    void Frame()
    {
        // Input comes first so that Update sees this frame's touches; the other way round it would
        // see them a frame late.
        ProcessInputForFrame();
        m_Player->Frame(1);
    }

    plat::DeviceProfile m_SavedProfile;
    std::unique_ptr<plat::Window> m_Window;
    std::unique_ptr<VantaView> m_View;
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    InstanceID m_Holder = 0;
};
}

TEST_F(ScriptInputTest, ATapIsOneBeganTouchInTheNextUpdate)
{
    Frame();
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0], "count 0 touches 0");

    // A tap at (100, 200) points: x 100/320 of 640 pixels, y from the bottom.
    plat::TouchInjector::Get().Down(0, {100.0f, 200.0f});
    // The finger is already up again before the frame runs. The tap must still show as a began
    // touch and end only in the following frame, so that a script cannot miss it.
    plat::TouchInjector::Get().Up(0, {100.0f, 200.0f});
    Frame();
    ASSERT_EQ(Seen().size(), 2u);
    // x is 100 / 320 × 640 = 200. y is counted from the bottom: (480 - 200) / 480 × 960 = 560.
    EXPECT_EQ(Seen()[1], "count 1 touches 1 [finger 0 phase 0 at 200,560 taps 1]");
    // Then it ends, then it is gone.
    Frame();
    Frame();
    ASSERT_EQ(Seen().size(), 4u);
    EXPECT_EQ(Seen()[2], "count 1 touches 1 [finger 0 phase 3 at 200,560 taps 1]");
    EXPECT_EQ(Seen()[3], "count 0 touches 0");

    // The errors, read in the same Update.
    EXPECT_EQ(InputProbe::m_TouchPastEnd, "VantaEngine.VantaException: Index out of bounds.");
    // These statics hold the results of the last Update, which had no touches, so the failing
    // GetTouch call was for index 0.
    EXPECT_FALSE(InputProbe::m_KeyZero);
    EXPECT_EQ(InputProbe::m_KeyPastEnd, "VantaEngine.VantaException: Invalid KeyCode enum.");
    EXPECT_TRUE(InputProbe::m_NewArrayPerRead);
}

TEST_F(ScriptInputTest, OneGyroscopeWhoseGravityIsReadableBeforeItIsEnabled)
{
    objrt::Ref<VantaEngine::Gyroscope> gyro = VantaEngine::Input::get_gyro();
    // Equal raw pointers mean that both reads hand out the same object, not two with equal
    // contents.
    EXPECT_EQ(VantaEngine::Input::get_gyro().Raw(), gyro.Raw());
    // The shell's last motion sample, without motion updates running.
    SetGravity(0.25f, -0.75f, 0.5f);
    VantaEngine::Vector3 gravity = gyro->get_gravity();
    // Exact comparison is fine: 0.25, -0.75 and 0.5 have exact binary forms. The three differ, so
    // swapped axes would show.
    EXPECT_EQ(gravity.x, 0.25f);
    EXPECT_EQ(gravity.y, -0.75f);
    EXPECT_EQ(gravity.z, 0.5f);
    // No value is checked after these calls; the pair passes when neither raises.
    gyro->set_enabled(true);
    gyro->set_enabled(false);
    // The accelerometer's latest sample.
    ReportAcceleration(0.0f, -1.0f, 0.0f, 1.0);
    EXPECT_EQ(VantaEngine::Input::get_acceleration().y, -1.0f);
}

// The device facts scripts read through VantaEngine.SystemInfo, from the shell and the
// graphics capabilities.
TEST(ScriptSystemInfo, DeviceFactsAndRenderTextureFormats)
{
    RegisterSystemInfoBindings();
    using VantaEngine::SystemInfo;
    // A copy to restore from, whereas caps below is a reference and writes to the shared
    // capabilities. Up to the restore the checks are EXPECTs, because an ASSERT would return and
    // leave the changes behind.
    const GraphicsCaps saved = GetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.npotRenderTextureSupport = 0;
    caps.supportsRenderTextureFormat[20] = true;
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(20));
    EXPECT_FALSE(SystemInfo::get_supportsImageEffects());
    caps.npotRenderTextureSupport = 1;
    EXPECT_TRUE(SystemInfo::get_supportsImageEffects());
    // 20 is accepted above, so 21 and -1 lie just outside the valid range at either end.
    for (int32_t invalid : {21, -1})
    {
        std::string raised;
        // Written out because the lambda would have to capture the format, and Raised takes a
        // plain function pointer.
        try
        {
            SystemInfo::SupportsRenderTextureFormat(invalid);
        }
        catch (const objrt::ManagedException& e)
        {
            raised = e.what();
        }
        EXPECT_EQ(raised, "System.ArgumentException: Failed SupportsRenderTextureFormat; format is not a valid "
                          "RenderTextureFormat")
            << invalid;
    }
    // The flag of format 20 is still set, yet without render-to-texture the answer has to be
    // false.
    caps.hasRenderToTexture = false;
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(20));
    GetGraphicsCaps() = saved;

    EXPECT_EQ(SystemInfo::get_deviceType(), VantaEngine::DeviceType::Handheld);
    EXPECT_EQ(objrt::ToUtf8(SystemInfo::get_operatingSystem()), GetOperatingSystemString());
    EXPECT_EQ(objrt::ToUtf8(SystemInfo::get_deviceModel()), GetDeviceModel());
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), GetSystemMemorySizeMB());
}

// The on-screen keyboard through VantaEngine.TouchScreenKeyboard: its record in m_Ptr, the
// shell's text, and a destroyed keyboard that answers empty and false without raising.
TEST(ScriptKeyboard, OpenReadAndDestroy)
{
    RegisterKeyboardBindings();
    using VantaEngine::TouchScreenKeyboard;
    // Opening and closing take effect through the main queue. The second drain covers blocks that
    // were queued while the first ran.
    auto turn = [] {
        plat::MainQueue::Get().Drain();
        plat::MainQueue::Get().Drain();
    };
    objrt::Ref<TouchScreenKeyboard> keyboard = TouchScreenKeyboard::Open(System::String::NewUtf8("hello"));
    turn();
    ASSERT_NE(keyboard->m_Ptr, nullptr);
    EXPECT_TRUE(keyboard->get_active());
    EXPECT_EQ(objrt::ToUtf8(keyboard->get_text()), "hello");
    keyboard->set_text(System::String::NewUtf8("typed"));
    // Read back without a turn of the queue: a text that was set has to be visible to the script
    // at once.
    EXPECT_EQ(objrt::ToUtf8(keyboard->get_text()), "typed");
    keyboard->set_active(false);
    turn();
    EXPECT_FALSE(keyboard->get_active());
    keyboard->set_active(true); // reopens empty
    turn();
    EXPECT_TRUE(keyboard->get_active());
    EXPECT_EQ(objrt::ToUtf8(keyboard->get_text()), "");

    keyboard->Destroy();
    // A null m_Ptr marks the destroyed state, and each getter below has to cope with it.
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_EQ(objrt::ToUtf8(keyboard->get_text()), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    keyboard->set_text(System::String::NewUtf8("ignored"));
    keyboard->Destroy(); // twice is harmless
    // The keyboard outlives this test, so it is hidden and the queue drained before its delegate
    // is destroyed.
    HideKeyboard();
    turn();
    KeyboardDelegate::DestroyForTests();
    plat::SystemKeyboard::Get().Reset();
}
