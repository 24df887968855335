#pragma once
#include "runtime/objects/LabelAllocator.h"
#include "runtime/objects/ScriptingHandles.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

class Object;

// Options of a declared message.
enum MessageOptions : uint32_t
{
    kMessageSendsToScripts = 1,        // also delivered to script components
    kMessageNotRegistered = 2,         // never numbered; cannot be sent through the registry
    kMessageSkipsDisabledScripts = 4,  // the script handler leaves out disabled script components
};

// What a message carries besides engine class ids (an object of that class).
enum MessageParameterType
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptObject = 100003, // in `extra`
    kMessageParameterCollision = 100004,    // 3D physics collision record
    kMessageParameterVector3 = 100005,      // three floats
    kMessageParameterAnimatorMove = 100006, // the animator's movement record
    kMessageParameterCollision2D = 100007,  // 2D physics collision record
};

// One declared message. Declaring it (the four-argument constructor) appends it
// to the process's list of declared messages; the records live for the whole
// program. Its id is -1 until the registry numbers the messages.
struct ComponentMessage
{
    const char* name;
    const char* scriptParameterName; // script class a script method must take, or null
    int messageID;
    int parameterClassID;
    uint32_t options;

    ComponentMessage(const char* messageName, uint32_t messageOptions, int parameterClass,
                     const char* scriptParameter = nullptr);
    ComponentMessage(const ComponentMessage&) = default; // a copy is not declared again
    ComponentMessage& operator=(const ComponentMessage&) = default;
};

// The argument of one delivery.
struct MessageData
{
    int type = kMessageParameterNone;
    intptr_t data = 0;
    ScriptingObjectPtr extra = nullptr;

    MessageData() = default;
    static MessageData Int(int value) { return MessageData{kMessageParameterInt, value, nullptr}; }
    static MessageData Bool(bool value) { return MessageData{kMessageParameterBool, value ? 1 : 0, nullptr}; }
    static MessageData Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return MessageData{kMessageParameterFloat, static_cast<intptr_t>(bits), nullptr};
    }
    static MessageData ScriptObject(ScriptingObjectPtr object)
    {
        return MessageData{kMessageParameterScriptObject, 0, object};
    }
    // An engine object of class `classID` (or a record of one of the pointer types above).
    static MessageData Pointer(int type, const void* pointer)
    {
        return MessageData{type, reinterpret_cast<intptr_t>(pointer), nullptr};
    }

    int GetInt() const { return static_cast<int>(data); }
    bool GetBool() const { return data != 0; }
    float GetFloat() const
    {
        uint32_t bits = static_cast<uint32_t>(data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    template <class T>
    T* GetPointer() const
    {
        return reinterpret_cast<T*>(data);
    }

private:
    MessageData(int t, intptr_t d, ScriptingObjectPtr e) : type(t), data(d), extra(e) {}
};

// (receiver, message id, data); the result is not used.
using MessageHandler = void (*)(Object* receiver, int messageID, MessageData& data);
// Whether a script component has a method for the message.
using MessageCheck = bool (*)(Object* receiver, int messageID, MessageData& data);

// The handlers of one class.
struct ClassMessageHandlers
{
    std::vector<MessageHandler, LabelAllocator<MessageHandler, kMemPermanent>> handlers; // by message id
    std::vector<int, LabelAllocator<int, kMemPermanent>> parameterClasses;               // 0 = no check
    MessageHandler scriptHandler = nullptr;
    MessageCheck scriptCheck = nullptr;

    void SetHandler(int messageID, MessageHandler handler, int parameterClass);
    void InheritFrom(const ClassMessageHandlers& source);
    bool Handles(const ComponentMessage& message) const;
    bool HandlesFor(Object* receiver, const ComponentMessage& message) const;
    void Dispatch(Object* receiver, int messageID, MessageData& data) const;
    bool HasNativeHandler(int messageID) const
    {
        return messageID >= 0 && static_cast<size_t>(messageID) < handlers.size() && handlers[messageID] != nullptr;
    }
};

using ClassMessageHandlersArray = std::vector<ClassMessageHandlers, LabelAllocator<ClassMessageHandlers, kMemPermanent>>;

struct MessageNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// The registry: messages numbered by name, the handler tables of every class and
// the receive bits. Read directly by the senders once registration is finished.
struct MessageHandlerTable
{
    std::vector<uint32_t> receiveBits; // bit (class id + message id * classCount)
    int bitCount = 0;
    ClassMessageHandlersArray classTables;
    int classCount = 0;
    int messageCount = 0;
    std::vector<ComponentMessage> messages; // by message id
    std::map<const char*, int, MessageNameLess> names;

    bool HasReceiveBit(int classID, int messageID) const
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(classCount) ||
            static_cast<unsigned>(messageID) >= static_cast<unsigned>(messageCount))
            return false;
        unsigned bit = static_cast<unsigned>(classID) + static_cast<unsigned>(messageID) * classCount;
        return (receiveBits[bit >> 5] >> (bit & 31)) & 1u;
    }
    bool CanHandleObject(Object* receiver, int classID, int messageID) const;
    const char* GetMessageName(int messageID) const { return messages[messageID].name; }
    int GetMessageParameterClass(int messageID) const { return messages[messageID].parameterClassID; }
    const ComponentMessage& GetMessage(int messageID) const { return messages[messageID]; }
    // -1 when no numbered message has the name.
    int FindMessageID(const char* name) const;

    void BuildMessageList();
    void BuildHandlerMatrix(const ClassMessageHandlersArray& classes);
};

// The declared messages in declaration order (null before the first declaration).
struct DeclaredMessageList
{
    struct Node
    {
        ComponentMessage* message;
        Node* next;
    };
    Node* first = nullptr;
    Node* last = nullptr;
    int count = 0;
};
DeclaredMessageList* GetDeclaredMessages();
void FreeDeclaredMessages();

// Copies of the declared messages whose option bit 1 equals `wanted`, by name; a later
// declaration of a name is compared with the first and each difference logged.
void CollectMessagesByName(std::map<const char*, ComponentMessage, MessageNameLess>& map, bool wanted);

// Start-up: create (numbers the messages), register handlers from the class
// initialisation callbacks, finish (inheritance and receive bits).
void CreateMessageHandlerTable();
MessageHandlerTable* GetMessageHandlerTable();
void RegisterMessageHandler(int classID, const ComponentMessage& message, MessageHandler handler, int parameterClass);
void RegisterScriptMessageHandler(int classID, MessageHandler handler, MessageCheck check);
void FinishMessageRegistration();
// GameObject's class clean-up: empties and frees the active game-object lists, then the registry.
void DestroyMessageHandlerTable();

// The built-in messages.
extern ComponentMessage kOnTriggerEnter, kOnTriggerExit, kOnTriggerStay;
extern ComponentMessage kOnCollisionEnter, kOnCollisionExit, kOnCollisionStay;
extern ComponentMessage kOnCollisionEnter2D, kOnCollisionExit2D, kOnCollisionStay2D;
extern ComponentMessage kOnTriggerEnter2D, kOnTriggerExit2D, kOnTriggerStay2D;
extern ComponentMessage kOnJointBreak, kOnParticleCollision, kOnControllerColliderHit;
extern ComponentMessage kOnApplicationPause, kOnApplicationFocus;
extern ComponentMessage kOnLevelWasLoaded, kSetLightmapIndex, kShiftLightmapIndex;
extern ComponentMessage kOnServerInitialized, kOnPlayerConnected, kOnPlayerDisconnected;
extern ComponentMessage kOnDisconnectedFromServer, kOnDisconnectedFromMasterServer;
extern ComponentMessage kOnFailedToConnect, kOnFailedToConnectToMasterServer;
extern ComponentMessage kOnMasterServerEvent, kOnTerrainChanged;
extern ComponentMessage kOnBeforeTransformParentChanged, kOnTransformParentChanged, kOnTransformChildrenChanged;
extern ComponentMessage kOnBecameVisible, kOnBecameInvisible, kOnConnectedToServer, kOnApplicationQuit;
extern ComponentMessage kOnRectTransformRemoved, kOnRectTransformDimensionsChange, kOnCanvasGroupChanged;
extern ComponentMessage kOnCanvasHierarchyChanged;
extern ComponentMessage kOnWillRenderObject, kOnPreCull, kOnPostRender, kOnPreRender, kOnAnimatorMove;
extern ComponentMessage kOnAnimatorIK, kOnDidVelocityChange, kOnTransformChanged, kOnAnimatorMoveBuiltin;
extern ComponentMessage kOnDidModifyMeshDelete, kOnDidAddComponent, kRecreateRigidBodyDependencies2D;
extern ComponentMessage kOnDidModifyMeshValidity, kOnDidModifyMeshBounds, kOnDidModifyMesh, kOnLayersChanged;
extern ComponentMessage kForceRecreateCollider, kOnDidModifyAnimatorController, kOnDidModifyMotion;
extern ComponentMessage kOnDidModifyAvatar, kOnDestroyedComponent;
