#pragma once
// The native-to-script message queue: native code on any thread posts a text for
// a method of a named game object's scripts; once per frame the player loop drains
// the queue on the main thread and delivers each message in posting order.
#include "runtime/core/threads/Mutex.h"

#include <cstdint>
#include <vector>

class GameObject;

// An owned text: length bytes plus a terminating zero; no data for the empty text.
class MessageString
{
public:
    MessageString() = default;
    // length -1: taken with strlen. A null text gives the empty text.
    explicit MessageString(const char* text, int length = -1);
    MessageString(const MessageString& other);
    MessageString& operator=(const MessageString& other);
    ~MessageString();

    int Length() const { return m_Length; }
    const char* Data() const { return m_Data; }
    // The text, or "" when there is no data.
    const char* CStr() const { return m_Data ? m_Data : ""; }

private:
    void CopyFrom(const MessageString& other);
    int32_t m_Length = 0;
    char* m_Data = nullptr;
};

// One typed value; copies are deep.
struct MessageArgument
{
    enum Type : int32_t
    {
        kNone = 1,
        kInt = 2,
        kFloat = 3,
        kText = 4,
        kList = 5,
    };
    int32_t type = kNone;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    MessageString text;
    std::vector<MessageArgument> list;
};

struct QueuedNativeMessage
{
    MessageString objectName;
    MessageString methodName;
    MessageArgument argument;
};

class NativeMessageQueue
{
public:
    // Appends copies of count messages in order; a count below 1 appends nothing.
    void Push(int count, const QueuedNativeMessage* messages);
    Mutex& GetMutex() { return m_Mutex; }
    size_t CountForTests();

private:
    friend void SendMessage(NativeMessageQueue& queue);
    Mutex m_Mutex; // recursive: a receiver on the main thread may post during the drain
    std::vector<QueuedNativeMessage> m_Messages;
};

// The process's queue, created on first use (safe when two threads post their first
// messages at once) and never destroyed.
NativeMessageQueue* GetNativeMessageQueue();

// Queues a message for objectName's scripts. message must not be null; a null object
// or method name becomes the empty text. Any thread.
void PostNativeMessage(const char* objectName, const char* methodName, const char* message);

// The drain (main thread, once per frame, after the late update): finds each
// message's object by path and delivers the method with the argument. A missing
// object prints "SendMessage: object %s not found!\n", an object whose scripts do not
// receive the call "SendMessage: object %s does not have receiver for function %s!\n".
void SendMessage(NativeMessageQueue& queue);
// The player loop's service: SendMessage on the process's queue.
void SendNativeMessages();

// Delivery to the scripts of a game object (SendNativeMessageToScripts below, which
// the process entry installs): converts the argument to a script value and calls the
// method on the object's scripts; false when no script received the call. Not
// installed: nothing receives.
struct NativeMessageHooks
{
    bool (*sendMessageToGameObject)(GameObject& target, const char* methodName,
                                    const MessageArgument& argument) = nullptr;
};
NativeMessageHooks& GetNativeMessageHooks();

// Delivery through the scripting bridge's SendMessage (receiver not required): the
// argument becomes a script value (nothing: null; a number: boxed Int32 or Single;
// text: a string; a list: an object array of its converted items). The process entry
// installs it as the hook.
bool SendNativeMessageToScripts(GameObject& target, const char* methodName, const MessageArgument& argument);
