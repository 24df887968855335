// The script log handler, Debug, the parameterless action delegate, and the input
// and gyroscope calls through the script API and the internal calls behind them.
#include "api/VantaAction.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/Input.h"
#include "objrt/exceptions.h"
#include "runtime/core/files/Log.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "api/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using objrt::Ref;
using System::String;
using VantaEngine::Application;
using VantaEngine::Debug;
using VantaEngine::Input;
namespace VE = VantaEngine;

const std::vector<std::string> kInputAssemblies = {"VantaEngine.dll"};

std::string InputRaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.what();
    }
    return "";
}

// The logged texts without the script stack trace the log appends.
std::vector<std::string> FirstLines(const vanta::test::LogCapture& log)
{
    std::vector<std::string> lines;
    for (const std::string& text : log.Texts())
        lines.push_back(text.substr(0, text.find('\n')));
    return lines;
}

bool RaisesNullReference(const std::function<void()>& call)
{
    return InputRaisedBy(call).rfind("System.NullReferenceException", 0) == 0;
}

// What the handlers received: "<handler>: <type> <text>".
std::vector<std::string>& Received()
{
    static std::vector<std::string> s_Received;
    return s_Received;
}

Ref<Application::LogCallback> Handler(char name, bool warnsBack)
{
    return objrt::NewDelegate<Application::LogCallback>(
        [name, warnsBack](Ref<String> condition, Ref<String>, VE::LogType type) {
            Received().push_back(std::string(1, name) + ": " + std::to_string(static_cast<int>(type)) + " " +
                                 objrt::ToUtf8(condition));
            if (warnsBack)
                Debug::LogWarning(String::NewUtf8(std::string("from ") + name));
        });
}

// The player's managers and a script registry (the engine calls the script API's
// log dispatch through it).
class ScriptServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        Received().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(kInputAssemblies);
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        Application::RegisterLogCallback(nullptr);
        SetShellQueryHooks(nullptr);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
};
}

// ---------------------------------------------------------------------------
// Logging

TEST_F(ScriptServicesTest, OneLogHandlerReceivesMainThreadMessages)
{
    vanta::test::LogCapture log;
    Application::RegisterLogCallback(Handler('A', false));
    Debug::Log(String::NewUtf8("one"));
    // B replaces A and does not receive the warning it logs itself.
    Application::RegisterLogCallback(Handler('B', true));
    Debug::LogError(String::NewUtf8("two"));
    EXPECT_EQ(Received(), (std::vector<std::string>{"A: 3 one", "B: 0 two"}));

    // A worker thread's warning is printed, not delivered.
    Received().clear();
    std::thread worker([] { LogEngineMessage("from a worker", 0, "", 0, kLogScriptingWarning); });
    worker.join();
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(log.Count("from a worker"), 1u);

    // Null removes the handler and stops the forwarding.
    Application::RegisterLogCallback(nullptr);
    Debug::LogWarning(String::NewUtf8("three"));
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(log.Count("three"), 1u);
}

TEST_F(ScriptServicesTest, DebugLevelsAndNullMessages)
{
    vanta::test::LogCapture log;
    struct Case
    {
        int32_t level;
        int mode;
    };
    // The quieter forms: 4 to 6 a message, warning and error shown on standard output
    // without their traces, any other level as the plain call; all from script code.
    const Case cases[] = {{0, 0x4400},     {1, 0x4200},     {2, 0x4100},    {4, 0x404400},
                          {5, 0x404200}, {6, 0x404100}, {7, 0x4100}};
    for (const Case& c : cases)
    {
        log.Clear();
        Debug::Internal_LogQuiet(c.level, String::NewUtf8("level"), nullptr);
        ASSERT_EQ(log.Messages().size(), 1u) << c.level;
        EXPECT_EQ(log.Messages()[0].mode, c.mode) << c.level;
    }
    // The one-argument Log and LogError log "Null"; LogWarning raises before logging.
    log.Clear();
    Debug::Log(nullptr);
    Debug::LogError(nullptr);
    EXPECT_EQ(FirstLines(log), (std::vector<std::string>{"Null", "Null"}));
    log.Clear();
    EXPECT_TRUE(RaisesNullReference([] { Debug::LogWarning(nullptr); }));
    EXPECT_TRUE(RaisesNullReference([] { Debug::LogWarning(nullptr, nullptr); }));
    EXPECT_TRUE(RaisesNullReference([] { Debug::LogError(nullptr, nullptr); }));
    EXPECT_TRUE(log.Messages().empty());
    // Messages are the objects' own text.
    Debug::LogWarning(objrt::Box(int32_t(7)), nullptr);
    EXPECT_EQ(FirstLines(log), (std::vector<std::string>{"7"}));

    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_FALSE(Application::get_isWebPlayer());
    EXPECT_EQ(Application::get_platform(), VantaEngine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(objrt::ToUtf8(Application::get_vantaVersion()), "4.6.4p4");
}

using ScriptDebugLevelTest = ScriptServicesTest;

// The script log's own call: 0 a message, 1 a warning, every other level an error.
TEST_F(ScriptDebugLevelTest, EveryLevelButMessageAndWarningIsAnError)
{
    vanta::test::LogCapture log;
    const std::pair<int32_t, int> cases[] = {{0, 0x4400}, {1, 0x4200}, {2, 0x4100}, {3, 0x4100},
                                             {4, 0x4100}, {5, 0x4100}, {6, 0x4100}, {-1, 0x4100}};
    for (const auto& [level, mode] : cases)
    {
        log.Clear();
        Debug::Internal_Log(level, String::NewUtf8("level"), nullptr);
        ASSERT_EQ(log.Messages().size(), 1u) << level;
        EXPECT_EQ(log.Messages()[0].mode, mode) << level;
    }
    // The API's detail and traceless messages keep their own forms.
    log.Clear();
    Debug::LogWithoutConsoleTrace(1, String::NewUtf8("quiet"));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].mode, 0x404200);
}

// A message's context is named by its instance id, taken from the wrapper without
// converting it: a destroyed object still passes its id.
TEST_F(ScriptDebugLevelTest, TheContextPassesItsInstanceIDAliveOrDestroyed)
{
    ::GameObject* native = objects_test::NewGameObjectWithTransform("log context");
    const int id = native->GetInstanceID();
    Ref<VE::Object> context = Ref<VE::Object>::FromRaw(GetScriptingWrapper(native));
    ASSERT_TRUE(context.Raw());
    vanta::test::LogCapture log;
    Debug::LogWarning(String::NewUtf8("alive"), context);
    VE::Object::DestroyImmediate(context);
    Debug::LogError(String::NewUtf8("destroyed"), context);
    Debug::Internal_Log(2, String::NewUtf8("none"), nullptr);
    const std::vector<vanta::test::LoggedMessage> messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].identifier, id);
    EXPECT_EQ(messages[0].context, static_cast<Object*>(native));
    EXPECT_EQ(messages[1].identifier, id);
    EXPECT_EQ(messages[1].context, nullptr);
    EXPECT_EQ(messages[2].identifier, 0);
    EXPECT_EQ(messages[2].context, nullptr);
}

TEST_F(ScriptServicesTest, CombinedActionsCallTheirPartsInOrder)
{
    using VantaEngine::Events::VantaAction;
    auto a = objrt::NewDelegate<VantaAction>([] { Received().push_back("A"); });
    auto b = objrt::NewDelegate<VantaAction>([] { Received().push_back("B"); });
    Ref<VantaAction> both = objrt::Combine(a, b);
    both->Invoke();
    objrt::Combine(both, a)->Invoke();
    EXPECT_EQ(Received(), (std::vector<std::string>{"A", "B", "A", "B", "A"}));
}

// ---------------------------------------------------------------------------
// Input

TEST_F(ScriptServicesTest, KeysMouseButtonsAndAxes)
{
    InputManager& input = *m_Player->input;
    // Key 0 is no key; numbers outside 1..569 raise.
    EXPECT_FALSE(Input::GetKeyInt(0));
    for (int32_t key : {570, -1})
        EXPECT_EQ(InputRaisedBy([key] { Input::GetKeyInt(key); }), "VantaEngine.VantaException: Invalid KeyCode enum.")
            << key;
    EXPECT_EQ(InputRaisedBy([] { Input::GetKeyUpInt(570); }), "VantaEngine.VantaException: Invalid KeyCode enum.");

    // Down and up in one frame: held or pressed this frame counts.
    input.SetKeyState(97, true);
    input.SetKeyState(97, false);
    EXPECT_TRUE(Input::GetKey(static_cast<VantaEngine::KeyCode>(97)));
    EXPECT_TRUE(Input::GetKeyDown(static_cast<VantaEngine::KeyCode>(97)));
    EXPECT_TRUE(Input::GetKeyUp(static_cast<VantaEngine::KeyCode>(97)));
    input.SetKeyState(static_cast<int>(VantaEngine::KeyCode::Mouse1), true);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(100000));
    input.ClearFrameState();
    EXPECT_FALSE(Input::GetKey(static_cast<VantaEngine::KeyCode>(97)));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));

    // Two axes of one name: the larger magnitude with its sign; none: 0.
    input.GetAxes().clear();
    for (float value : {0.3f, -0.7f})
    {
        InputAxis axis("Twice");
        axis.axisValue = value;
        axis.axisRawValue = value;
        axis.type = InputAxis::kJoystickAxis;
        input.GetAxes().push_back(axis);
    }
    EXPECT_EQ(Input::GetAxis(String::NewUtf8("Twice")), -0.7f);
    EXPECT_EQ(Input::GetAxisRaw(String::NewUtf8("Twice")), -0.7f);
    EXPECT_EQ(Input::GetAxis(String::NewUtf8("twice")), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown(String::NewUtf8("Twice")));

    // Pointer, scroll, text and the IME state.
    input.SetPointerPosition(12.5f, 40.0f);
    input.SetScrollDelta(1.5f, -2.0f);
    input.SetTypedText("typed");
    input.SetImeComposition("kana");
    VantaEngine::Vector3 position = Input::get_mousePosition();
    EXPECT_EQ(position.x, 12.5f);
    EXPECT_EQ(position.y, 40.0f);
    EXPECT_EQ(position.z, 0.0f);
    VantaEngine::Vector3 scroll = Input::get_mouseScrollDelta();
    EXPECT_EQ(scroll.x, 1.5f);
    EXPECT_EQ(scroll.y, -2.0f);
    EXPECT_EQ(scroll.z, 0.0f);
    EXPECT_EQ(objrt::ToUtf8(Input::get_inputString()), "typed");
    EXPECT_EQ(objrt::ToUtf8(Input::get_compositionString()), "kana");
    Input::set_imeCompositionMode(VantaEngine::IMECompositionMode::Off);
    EXPECT_EQ(input.GetImeMode(), 2);
    Input::set_compositionCursorPos(VantaEngine::Vector2{3.0f, 4.0f});
    EXPECT_EQ(input.GetImeCursorPosition().x, 3.0f);
    EXPECT_EQ(input.GetImeCursorPosition().y, 4.0f);
    EXPECT_FALSE(Input::get_mousePresent());
    EXPECT_TRUE(Input::get_touchSupported());
}

TEST_F(ScriptServicesTest, OneGyroscopeReadableBeforeItIsEnabled)
{
    static bool s_Enabled = false;
    s_Enabled = false;
    ShellQueryHooks hooks;
    hooks.gravity = [] { return Vector3f(0.0f, -1.0f, 0.25f); };
    hooks.acceleration = [] { return Vector3f(0.5f, 0.0f, -1.0f); };
    hooks.setGyroscopeEnabled = [](bool enabled) { s_Enabled = enabled; };
    SetShellQueryHooks(&hooks);

    Ref<VantaEngine::Gyroscope> gyro = Input::get_gyro();
    ASSERT_TRUE(gyro);
    EXPECT_EQ(Input::get_gyro().Raw(), gyro.Raw());
    EXPECT_EQ(gyro->m_GyroIndex, 0);
    VantaEngine::Vector3 gravity = gyro->get_gravity();
    EXPECT_EQ(gravity.y, -1.0f);
    EXPECT_EQ(gravity.z, 0.25f);
    EXPECT_FALSE(s_Enabled);
    gyro->set_enabled(true);
    EXPECT_TRUE(s_Enabled);
    gyro->set_enabled(false);
    EXPECT_FALSE(s_Enabled);
    EXPECT_EQ(Input::get_acceleration().x, 0.5f);

    // Without the shell's queries: zero vectors.
    SetShellQueryHooks(nullptr);
    EXPECT_EQ(gyro->get_gravity().y, 0.0f);
    EXPECT_EQ(static_cast<int>(Application::get_systemLanguage()), 40);
}

TEST_F(ScriptServicesTest, TheFormerNameAttributeIsNotFoundInTheEngineNamespace)
{
    // It lives in VantaEngine.Serialization; the registry's quiet lookup searches VantaEngine.
    EXPECT_NE(objrt::FindClass("VantaEngine.Serialization", "FormerlySerializedAsAttribute"), nullptr);
    EXPECT_EQ(m_Registry->GetCommonClasses().formerlySerializedAs, nullptr);
}
