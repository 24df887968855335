// Messages that native code posts for a named game object reach the methods of its
// script components in the next drain, with their argument as a script value.
#include "Classes/Vanta/NativeMessageQueue.h"
#include "api/Behaviours.h"
#include "objrt/object.h"
#include "objrt/string.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace message_test
{
// Native messages are checked here from queue to script. The fixture registers a script class,
// puts one instance of it on an object named "receiver" and installs the function through which
// the queue delivers. A test posts or pushes messages, drains the queue, then compares the strings
// the script's methods appended to one shared list. That list is static and outlives a test, so
// the setup clears it.
std::vector<std::string>& Received()
{
    static std::vector<std::string> s_Received;
    return s_Received;
}

// Records what each message brought: the text, or the class of the value (and an
// array's length); a message without argument calls the parameterless method.
class ReceiverScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ReceiverScript, VantaEngine::RiziBehaviour)

public:
    void OnText(objrt::Ref<System::String> text) { Received().push_back("text " + objrt::ToUtf8(text)); }
    void OnPing() { Received().push_back("ping"); }
    void OnValue(objrt::Ref<System::Object> value)
    {
        ScriptingObject* raw = value.Raw();
        std::string name = ScriptingClassGetName(ScriptingObjectGetClass(raw));
        // A boxed Int32 keeps its number directly behind the object header, so the value is read
        // at that offset; a boxed 42 is recorded as "Int32 42".
        if (name == "Int32")
            name += " " + std::to_string(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(raw) + objrt::kObjectHeaderSize));
        else if (name.find("[]") != std::string::npos)
            name += " " + std::to_string(ScriptingArrayGetLength(reinterpret_cast<ScriptingArray*>(raw)));
        Received().push_back(name);
    }
};
} // namespace message_test

OBJRT_REGISTER(message_test::ReceiverScript, "MessageTests", "ReceiverScript")
{
    using T = message_test::ReceiverScript;
    // The strings given here are the method names messages carry; a message named otherwise, such
    // as OnMissing, finds no receiver.
    c.Method("OnText", &T::OnText, objrt::attrs::Public);
    c.Method("OnPing", &T::OnPing, objrt::attrs::Public);
    c.Method("OnValue", &T::OnValue, objrt::attrs::Public);
}

namespace
{
class NativeMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        message_test::Received().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "native-message-tests.dll"});
        m_Registry->PostLoad(0);
        // The queue hands each message over through this hook, so it must be set before the first
        // drain; TearDown puts the default hooks back.
        GetNativeMessageHooks().sendMessageToGameObject = &SendNativeMessageToScripts;

        ScriptingClass* klass = message_test::ReceiverScript::StaticClass();
        // Only instance IDs are kept for the script and the receiver, so TearDown can look each up
        // again and pass over one that no longer exists.
        m_Script = CreateRiziScriptForClass(klass)->GetInstanceID();
        GameObject* receiver = objects_test::NewGameObjectWithTransform("receiver");
        m_Receiver = receiver->GetInstanceID();
        receiver->Activate();
        std::string error;
        // A fatal failure here skips the test body, but TearDown still runs and must cope with a
        // half-built fixture; hence its lookups before each destruction.
        ASSERT_NE(AddComponentWithRequirements(*receiver, kClassRiziBehaviour,
                                               reinterpret_cast<ScriptingClassPtr>(klass), &error),
                  nullptr)
            << error;
    }
    // Runs against the order of SetUp: the receiver goes before the script its component was made
    // from, and the player last, since the other objects live inside it.
    void TearDown() override
    {
        GetNativeMessageHooks() = NativeMessageHooks();
        if (Object* receiver = Object::FindByInstanceID(m_Receiver))
            DestroyObjectImmediate(receiver);
        if (Object* script = Object::FindByInstanceID(m_Script))
            DestroyObjectNow(script);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    static QueuedNativeMessage Message(const char* method, MessageArgument argument)
    {
        QueuedNativeMessage message;
        message.objectName = MessageString("receiver");
        message.methodName = MessageString(method);
        message.argument = std::move(argument);
        return message;
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    InstanceID m_Receiver = 0;
    InstanceID m_Script = 0;
};
} // namespace

TEST_F(NativeMessagesTest, PostedTextReachesTheScriptMethodInTheNextDrain)
{
    vanta::test::LogCapture log;
    PostNativeMessage("receiver", "OnText", "hello");
    // Posting only queues the message; nothing reaches the script until the drain below.
    EXPECT_TRUE(message_test::Received().empty());
    SendNativeMessages();
    EXPECT_EQ(message_test::Received(), std::vector<std::string>{"text hello"});
    EXPECT_EQ(log.ConsoleText(), "");

    // A method no script has: the queue's own line, once.
    PostNativeMessage("receiver", "OnMissing", "x");
    SendNativeMessages();
    // The capture has run since the start of the test, so the exact match also proves that the
    // delivered message logged nothing and the undelivered one logged a single line.
    EXPECT_EQ(log.ConsoleText(), "SendMessage: object receiver does not have receiver for function OnMissing!\n");
}

TEST_F(NativeMessagesTest, ArgumentsBecomeScriptValues)
{
    MessageArgument number;
    number.type = MessageArgument::kInt;
    number.intValue = 42;
    MessageArgument list;
    list.type = MessageArgument::kList;
    // The two default elements carry no value of their own but still count, so the script sees an
    // array of length 3.
    list.list = {number, MessageArgument{}, MessageArgument{}};
    MessageArgument none;
    const QueuedNativeMessage messages[] = {Message("OnValue", number), Message("OnValue", list),
                                            Message("OnPing", none)};
    // The count must match the array, as the pointer carries no length.
    GetNativeMessageQueue()->Push(3, messages);
    SendNativeMessages();
    // One drain delivers all three messages in the order they were pushed.
    EXPECT_EQ(message_test::Received(), (std::vector<std::string>{"Int32 42", "Object[] 3", "ping"}));
}
