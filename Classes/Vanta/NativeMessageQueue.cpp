/*
 * Carries text messages from native threads to the scripts of game objects. PostNativeMessage
 * packs its strings into owned copies and appends them under the queue's mutex; SendNativeMessages
 * later walks the queue, looks up each object and hands the call to the installed hook. The drain
 * holds that mutex from start to end, so a post from another thread waits until all deliveries are
 * done. SendNativeMessageToScripts is the hook's implementation and turns the typed argument into
 * a script value.
 */
#include "Classes/Vanta/NativeMessageQueue.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/scripting/MessagesByName.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"

#include <cstring>
#include <mutex>

MessageString::MessageString(const char* text, int length)
{
    if (!text)
        return;
    // Only a negative length is measured. Otherwise exactly length bytes are read, so the caller
    // must supply that many, and zero bytes inside the text are kept.
    m_Length = length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
    m_Data = new char[static_cast<size_t>(m_Length) + 1];
    std::memcpy(m_Data, text, static_cast<size_t>(m_Length));
    m_Data[m_Length] = '\0';
}

MessageString::MessageString(const MessageString& other)
{
    CopyFrom(other);
}

MessageString& MessageString::operator=(const MessageString& other)
{
    // Without this test, self-assignment would free the buffer it is about to copy.
    if (this != &other)
    {
        delete[] m_Data;
        // CopyFrom returns early for an empty source, so the members must be reset first or they
        // would keep the freed pointer and old length.
        m_Data = nullptr;
        m_Length = 0;
        CopyFrom(other);
    }
    return *this;
}

MessageString::~MessageString()
{
    delete[] m_Data;
}

// Expects this object to hold no buffer, since it overwrites m_Data without freeing it. A
// zero-length source leaves the null pointer, which CStr reads as "".
void MessageString::CopyFrom(const MessageString& other)
{
    if (other.m_Length <= 0 || !other.m_Data)
        return;
    m_Length = other.m_Length;
    m_Data = new char[static_cast<size_t>(m_Length) + 1];
    // The extra byte brings the terminator along: "abc" copies 4 bytes.
    std::memcpy(m_Data, other.m_Data, static_cast<size_t>(m_Length) + 1);
}

void NativeMessageQueue::Push(int count, const QueuedNativeMessage* messages)
{
    if (count < 1)
        return;
    MutexLock lock(m_Mutex);
    m_Messages.insert(m_Messages.end(), messages, messages + count);
}

size_t NativeMessageQueue::CountForTests()
{
    MutexLock lock(m_Mutex);
    return m_Messages.size();
}

NativeMessageQueue* GetNativeMessageQueue()
{
    // The local static's initialisation is thread-safe; the queue is never destroyed.
    static NativeMessageQueue* queue = new NativeMessageQueue();
    return queue;
}

void PostNativeMessage(const char* objectName, const char* methodName, const char* message)
{
    MessageArgument argument;
    argument.type = MessageArgument::kText;
    argument.intValue = -1;
    argument.floatValue = -1.0f;
    argument.text = MessageString(message);
    // Everything is copied before the call returns, so the caller may free its strings straight
    // away.
    QueuedNativeMessage queued{MessageString(objectName), MessageString(methodName), argument};
    GetNativeMessageQueue()->Push(1, &queued);
}

NativeMessageHooks& GetNativeMessageHooks()
{
    static NativeMessageHooks hooks;
    return hooks;
}

void SendMessage(NativeMessageQueue& queue)
{
    MutexLock lock(queue.m_Mutex);
    // The count is read again after each message: a receiver on the main thread
    // may post more, which this drain delivers too.
    for (size_t i = 0; i < queue.m_Messages.size(); ++i)
    {
        // Copies: a post during delivery may move the array.
        MessageString objectName = queue.m_Messages[i].objectName;
        MessageString methodName = queue.m_Messages[i].methodName;
        MessageArgument argument = queue.m_Messages[i].argument;
        // The path is resolved at delivery, not at posting, so the object need only exist when the
        // queue is drained.
        Transform* transform = FindGameObjectByPath(objectName.CStr());
        if (!transform)
        {
            PrintConsole("SendMessage: object %s not found!\n", objectName.CStr());
            // The message is dropped, not retried: the clear after the loop removes it with the
            // rest.
            continue;
        }
        GameObject& target = transform->GetGameObject();
        auto deliver = GetNativeMessageHooks().sendMessageToGameObject;
        if (!deliver || !deliver(target, methodName.CStr(), argument))
            PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName.CStr(),
                         methodName.CStr());
    }
    queue.m_Messages.clear();
}

namespace
{
// Converts recursively, so a list inside a list becomes an array inside an array. A list of the
// int 7 and the text "a" gives a two-element array with a boxed 7 and a string.
ScriptingObject* ToScriptValue(const MessageArgument& argument)
{
    switch (argument.type)
    {
    case MessageArgument::kInt:
        return ScriptingBoxInt32(argument.intValue);
    case MessageArgument::kFloat:
        return ScriptingBoxSingle(argument.floatValue);
    case MessageArgument::kText:
        return reinterpret_cast<ScriptingObject*>(
            ScriptingStringNewWithLength(argument.text.CStr(), static_cast<size_t>(argument.text.Length())));
    case MessageArgument::kList:
    {
        static ScriptingClass* const objectClass = ScriptingFindClass("", "System", "Object");
        const int count = static_cast<int>(argument.list.size());
        ScriptingArray* items = ScriptingArrayNew(objectClass, sizeof(void*), count);
        for (int i = 0; i < count; ++i)
            ScriptingArraySetPtrElement(items, i, ToScriptValue(argument.list[static_cast<size_t>(i)]));
        return reinterpret_cast<ScriptingObject*>(items);
    }
    // Covers kNone and values outside the enum, so the method gets a null argument.
    default:
        return nullptr;
    }
}
} // namespace

bool SendNativeMessageToScripts(GameObject& target, const char* methodName, const MessageArgument& argument)
{
    // As no receiver is required, a miss shows up just as the false result, which the drain turns
    // into its console line.
    return SendMessageToGameObject(target, methodName, ToScriptValue(argument), kDontRequireReceiver);
}

void SendNativeMessages()
{
    SendMessage(*GetNativeMessageQueue());
}
