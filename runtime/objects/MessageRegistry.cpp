// Declared messages, their numbering, per-class handler tables and the receive bits.
#include "runtime/objects/MessageRegistry.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Object.h"

#include <algorithm>
#include <new>
#include <string>

namespace
{
// Constant-initialised, so declarations made by any static initialiser find it.
DeclaredMessageList* g_DeclaredMessages = nullptr;

MessageHandlerTable* g_MessageHandlerTable = nullptr;
// Registrations collected until FinishMessageRegistration.
ClassMessageHandlersArray* g_PendingClassHandlers = nullptr;
int g_HighestComponentClassID = 0;

constexpr int kConflictingParameterLine = 56;
constexpr int kConflictingScriptParameterLine = 64;
constexpr int kConflictingOptionsLine = 71;
constexpr int kParameterTypeMismatchLine = 150;

int HighestComponentClassID()
{
    if (g_HighestComponentClassID == 0)
    {
        std::vector<int> ids;
        Object::CollectDerivedClassIDs(kClassComponent, ids, false);
        for (int id : ids)
            g_HighestComponentClassID = std::max(g_HighestComponentClassID, id);
    }
    return g_HighestComponentClassID;
}

ClassMessageHandlers& PendingHandlersOf(int classID)
{
    size_t needed = static_cast<size_t>(std::max(classID, HighestComponentClassID())) + 1;
    if (g_PendingClassHandlers->size() < needed)
        g_PendingClassHandlers->resize(needed);
    return (*g_PendingClassHandlers)[static_cast<size_t>(classID)];
}

template <class T>
T* NewWithLabel(MemoryLabel label)
{
    void* memory = AllocateWithLabel(sizeof(T), alignof(T), label, 0, __FILE__, __LINE__);
    return ::new (memory) T();
}

template <class T>
void DeleteWithLabel(T* object, MemoryLabel label)
{
    if (!object)
        return;
    object->~T();
    FreeWithLabel(object, label);
}
}

// ---------------------------------------------------------------------------
// Declaration

ComponentMessage::ComponentMessage(const char* messageName, uint32_t messageOptions, int parameterClass,
                                   const char* scriptParameter)
    : name(messageName), scriptParameterName(scriptParameter), messageID(-1), parameterClassID(parameterClass),
      options(messageOptions)
{
    if (!g_DeclaredMessages)
        g_DeclaredMessages = new DeclaredMessageList();
    void* memory = AllocateWithLabel(sizeof(DeclaredMessageList::Node), alignof(DeclaredMessageList::Node),
                                     kMemPermanent, 0, __FILE__, __LINE__);
    auto* node = ::new (memory) DeclaredMessageList::Node{this, nullptr};
    if (g_DeclaredMessages->last)
        g_DeclaredMessages->last->next = node;
    else
        g_DeclaredMessages->first = node;
    g_DeclaredMessages->last = node;
    ++g_DeclaredMessages->count;
}

DeclaredMessageList* GetDeclaredMessages()
{
    return g_DeclaredMessages;
}

void FreeDeclaredMessages()
{
    if (!g_DeclaredMessages)
        return;
    for (DeclaredMessageList::Node* node = g_DeclaredMessages->first; node;)
    {
        DeclaredMessageList::Node* next = node->next;
        FreeWithLabel(node, kMemPermanent);
        node = next;
    }
    delete g_DeclaredMessages;
    g_DeclaredMessages = nullptr;
}

// ---------------------------------------------------------------------------
// Numbering

static bool SameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

void CollectMessagesByName(std::map<const char*, ComponentMessage, MessageNameLess>& map, bool wanted)
{
    if (!g_DeclaredMessages)
        return;
    for (DeclaredMessageList::Node* node = g_DeclaredMessages->first; node; node = node->next)
    {
        const ComponentMessage& message = *node->message;
        if (((message.options & kMessageNotRegistered) != 0) != wanted)
            continue;
        auto it = map.find(message.name);
        if (it == map.end())
        {
            map.emplace(message.name, message);
            continue;
        }
        // The first declaration stays in force.
        const ComponentMessage& first = it->second;
        const std::string parameterText = std::string("There are conflicting definitions of the message: ") +
                                          message.name +
                                          ". The parameter of one message has to be the same across all "
                                          "definitions of that message.";
        if (first.parameterClassID != message.parameterClassID)
            LogEngineMessage(parameterText.c_str(), 0, "", kConflictingParameterLine, kLogError);
        if (!SameText(first.scriptParameterName, message.scriptParameterName))
            LogEngineMessage(parameterText.c_str(), 0, "", kConflictingScriptParameterLine, kLogError);
        if (first.options != message.options)
            LogEngineMessage((std::string("There are conflicting options of the message: ") + message.name).c_str(), 0,
                             "", kConflictingOptionsLine, kLogError);
    }
}

void MessageHandlerTable::BuildMessageList()
{
    std::map<const char*, ComponentMessage, MessageNameLess> byName;
    CollectMessagesByName(byName, false);

    messages.clear();
    names.clear();
    messages.reserve(byName.size());
    int index = 0;
    for (auto& [name, message] : byName)
    {
        names[name] = index;
        messages.push_back(message);
        messages.back().messageID = index;
        ++index;
    }
    messageCount = index;

    // The declared records learn their ids; messages left out keep -1.
    for (DeclaredMessageList::Node* node = g_DeclaredMessages ? g_DeclaredMessages->first : nullptr; node;
         node = node->next)
    {
        auto it = names.find(node->message->name);
        node->message->messageID =
            (node->message->options & kMessageNotRegistered) == 0 && it != names.end() ? it->second : -1;
    }
}

int MessageHandlerTable::FindMessageID(const char* name) const
{
    auto it = names.find(name);
    return it == names.end() ? -1 : it->second;
}

// ---------------------------------------------------------------------------
// Handler tables

void ClassMessageHandlers::SetHandler(int messageID, MessageHandler handler, int parameterClass)
{
    if (messageID < 0)
        return;
    if (static_cast<size_t>(messageID) >= handlers.size())
    {
        handlers.resize(static_cast<size_t>(messageID) + 1, nullptr);
        parameterClasses.resize(static_cast<size_t>(messageID) + 1, 0);
    }
    handlers[messageID] = handler;
    parameterClasses[messageID] = parameterClass;
}

void ClassMessageHandlers::InheritFrom(const ClassMessageHandlers& source)
{
    size_t size = std::max(handlers.size(), source.handlers.size());
    handlers.resize(size, nullptr);
    parameterClasses.resize(size, 0);
    for (size_t i = 0; i < source.handlers.size(); ++i)
    {
        if (!handlers[i] && source.handlers[i])
        {
            handlers[i] = source.handlers[i];
            parameterClasses[i] = source.parameterClasses[i];
        }
    }
    if (!scriptHandler)
    {
        scriptHandler = source.scriptHandler;
        scriptCheck = source.scriptCheck;
    }
}

bool ClassMessageHandlers::Handles(const ComponentMessage& message) const
{
    if (HasNativeHandler(message.messageID))
        return true;
    return scriptHandler && (message.options & kMessageSendsToScripts);
}

bool ClassMessageHandlers::HandlesFor(Object* receiver, const ComponentMessage& message) const
{
    if (HasNativeHandler(message.messageID))
        return true;
    if (scriptHandler && (message.options & kMessageSendsToScripts))
    {
        if (!scriptCheck)
            return false;
        MessageData none;
        return scriptCheck(receiver, message.messageID, none);
    }
    return false;
}

void ClassMessageHandlers::Dispatch(Object* receiver, int messageID, MessageData& data) const
{
    MessageHandler handler = HasNativeHandler(messageID) ? handlers[messageID] : scriptHandler;
    if (handler)
        handler(receiver, messageID, data);
}

bool MessageHandlerTable::CanHandleObject(Object* receiver, int classID, int messageID) const
{
    if (classID < 0 || classID >= classCount || messageID < 0 || messageID >= messageCount)
        return false;
    return classTables[classID].HandlesFor(receiver, messages[messageID]);
}

void MessageHandlerTable::BuildHandlerMatrix(const ClassMessageHandlersArray& classes)
{
    classTables = classes;
    classCount = static_cast<int>(classTables.size());
    messageCount = static_cast<int>(messages.size());
    bitCount = classCount * messageCount;
    receiveBits.assign((static_cast<size_t>(bitCount) + 31) / 32, 0);

    for (int c = 0; c < classCount; ++c)
    {
        const ClassMessageHandlers& table = classTables[c];
        for (int m = 0; m < messageCount; ++m)
        {
            const ComponentMessage& message = messages[m];
            if (!table.Handles(message))
                continue;
            bool scriptOnly = static_cast<size_t>(m) >= table.handlers.size();
            int registered = scriptOnly ? 0 : table.parameterClasses[m];
            if (registered != 0 && registered != message.parameterClassID)
            {
                LogEngineMessage(FormatString("The message: %s in the class with classID: %d uses a parameter type "
                                              "that is different from the message's parameter type: %d != %d.",
                                              message.name, c, registered, message.parameterClassID)
                                     .c_str(),
                                 0, "", kParameterTypeMismatchLine, kLogError);
                continue; // the bit stays clear
            }
            unsigned bit = static_cast<unsigned>(c) + static_cast<unsigned>(m) * static_cast<unsigned>(classCount);
            receiveBits[bit >> 5] |= 1u << (bit & 31);
        }
    }
}

// ---------------------------------------------------------------------------
// Registry life

void CreateMessageHandlerTable()
{
    if (!g_MessageHandlerTable)
        g_MessageHandlerTable = NewWithLabel<MessageHandlerTable>(kMemNewDelete);
    if (!g_PendingClassHandlers)
        g_PendingClassHandlers = NewWithLabel<ClassMessageHandlersArray>(kMemNewDelete);
    g_HighestComponentClassID = 0;
    g_MessageHandlerTable->BuildMessageList();
}

MessageHandlerTable* GetMessageHandlerTable()
{
    return g_MessageHandlerTable;
}

void RegisterMessageHandler(int classID, const ComponentMessage& message, MessageHandler handler, int parameterClass)
{
    if (!g_PendingClassHandlers || classID < 0 || message.messageID < 0)
        return; // only numbered messages get handlers
    PendingHandlersOf(classID).SetHandler(message.messageID, handler, parameterClass);
}

void RegisterScriptMessageHandler(int classID, MessageHandler handler, MessageCheck check)
{
    if (!g_PendingClassHandlers || classID < 0)
        return;
    ClassMessageHandlers& table = PendingHandlersOf(classID);
    table.scriptHandler = handler;
    table.scriptCheck = check;
}

void FinishMessageRegistration()
{
    if (!g_MessageHandlerTable || !g_PendingClassHandlers)
        return;
    int count = Object::GetHighestRegisteredClassID() + 1;
    if (count < 1)
        count = 1;
    g_PendingClassHandlers->resize(static_cast<size_t>(count));

    ClassMessageHandlersArray& classes = *g_PendingClassHandlers;
    for (int a = 0; a < count; ++a)
    {
        if (!Object::ClassIDToRecord(a))
            continue;
        // Nearest base first, so a nearer base's handler wins; Object takes no part.
        for (int b = Object::GetBaseClassID(a); b != 0; b = Object::GetBaseClassID(b))
            classes[a].InheritFrom(classes[b]);
    }
    g_MessageHandlerTable->BuildHandlerMatrix(classes);
    classes.clear();
}

void DestroyMessageHandlerTable()
{
    DestroyActiveGameObjectLists();
    DeleteWithLabel(g_MessageHandlerTable, kMemNewDelete);
    g_MessageHandlerTable = nullptr;
    DeleteWithLabel(g_PendingClassHandlers, kMemNewDelete);
    g_PendingClassHandlers = nullptr;
}

// ---------------------------------------------------------------------------
// Built-in messages, declared at static initialisation in this order.

ComponentMessage kOnTriggerEnter("OnTriggerEnter", kMessageSendsToScripts, 56);
ComponentMessage kOnTriggerExit("OnTriggerExit", kMessageSendsToScripts, 56);
ComponentMessage kOnTriggerStay("OnTriggerStay", kMessageSendsToScripts, 56);
ComponentMessage kOnCollisionEnter("OnCollisionEnter", kMessageSendsToScripts, kMessageParameterCollision);
ComponentMessage kOnCollisionExit("OnCollisionExit", kMessageSendsToScripts, kMessageParameterCollision);
ComponentMessage kOnCollisionStay("OnCollisionStay", kMessageSendsToScripts, kMessageParameterCollision);
ComponentMessage kOnCollisionEnter2D("OnCollisionEnter2D", kMessageSendsToScripts, kMessageParameterCollision2D);
ComponentMessage kOnCollisionExit2D("OnCollisionExit2D", kMessageSendsToScripts, kMessageParameterCollision2D);
ComponentMessage kOnCollisionStay2D("OnCollisionStay2D", kMessageSendsToScripts, kMessageParameterCollision2D);
ComponentMessage kOnTriggerEnter2D("OnTriggerEnter2D", kMessageSendsToScripts, 53);
ComponentMessage kOnTriggerExit2D("OnTriggerExit2D", kMessageSendsToScripts, 53);
ComponentMessage kOnTriggerStay2D("OnTriggerStay2D", kMessageSendsToScripts, 53);
ComponentMessage kOnJointBreak("OnJointBreak", kMessageSendsToScripts, kMessageParameterFloat);
ComponentMessage kOnParticleCollision("OnParticleCollision", kMessageSendsToScripts, kClassGameObject);
ComponentMessage kOnControllerColliderHit("OnControllerColliderHit", kMessageSendsToScripts,
                                          kMessageParameterScriptObject);
ComponentMessage kOnApplicationPause("OnApplicationPause", kMessageSendsToScripts, kMessageParameterBool);
ComponentMessage kOnApplicationFocus("OnApplicationFocus", kMessageSendsToScripts, kMessageParameterBool);
ComponentMessage kOnLevelWasLoaded("OnLevelWasLoaded", kMessageSendsToScripts, kMessageParameterInt);
ComponentMessage kSetLightmapIndex("SetLightmapIndex", kMessageSendsToScripts, kMessageParameterInt);
ComponentMessage kShiftLightmapIndex("ShiftLightmapIndex", kMessageSendsToScripts, kMessageParameterInt);
ComponentMessage kOnServerInitialized("OnServerInitialized", kMessageSendsToScripts, kMessageParameterInt,
                                      "NetworkPlayer");
ComponentMessage kOnPlayerConnected("OnPlayerConnected", kMessageSendsToScripts, kMessageParameterInt,
                                    "NetworkPlayer");
ComponentMessage kOnPlayerDisconnected("OnPlayerDisconnected", kMessageSendsToScripts, kMessageParameterInt,
                                       "NetworkPlayer");
ComponentMessage kOnDisconnectedFromServer("OnDisconnectedFromServer", kMessageSendsToScripts, kMessageParameterInt,
                                           "NetworkDisconnection");
ComponentMessage kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", kMessageSendsToScripts,
                                                 kMessageParameterInt, "NetworkDisconnection");
ComponentMessage kOnFailedToConnect("OnFailedToConnect", kMessageSendsToScripts, kMessageParameterInt,
                                    "NetworkConnectionError");
ComponentMessage kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", kMessageSendsToScripts,
                                                  kMessageParameterInt, "NetworkConnectionError");
ComponentMessage kOnMasterServerEvent("OnMasterServerEvent", kMessageSendsToScripts, kMessageParameterInt,
                                      "MasterServerEvent");
ComponentMessage kOnTerrainChanged("OnTerrainChanged", kMessageSendsToScripts, kMessageParameterInt,
                                   "TerrainChangedFlags");
ComponentMessage kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", kMessageSendsToScripts, 0);
ComponentMessage kOnTransformParentChanged("OnTransformParentChanged", kMessageSendsToScripts, 0);
ComponentMessage kOnTransformChildrenChanged("OnTransformChildrenChanged", kMessageSendsToScripts, 0);
ComponentMessage kOnBecameVisible("OnBecameVisible", kMessageSendsToScripts, 0);
ComponentMessage kOnBecameInvisible("OnBecameInvisible", kMessageSendsToScripts, 0);
ComponentMessage kOnConnectedToServer("OnConnectedToServer", kMessageSendsToScripts, 0);
ComponentMessage kOnApplicationQuit("OnApplicationQuit", kMessageSendsToScripts, 0);
ComponentMessage kOnRectTransformRemoved("OnRectTransformRemoved", kMessageSendsToScripts, 0);
ComponentMessage kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", kMessageSendsToScripts, 0);
ComponentMessage kOnCanvasGroupChanged("OnCanvasGroupChanged", kMessageSendsToScripts, 0);
ComponentMessage kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", kMessageSendsToScripts, 0);
ComponentMessage kOnWillRenderObject("OnWillRenderObject", kMessageSendsToScripts | kMessageSkipsDisabledScripts, 0);
ComponentMessage kOnPreCull("OnPreCull", kMessageSendsToScripts | kMessageSkipsDisabledScripts, 0);
ComponentMessage kOnPostRender("OnPostRender", kMessageSendsToScripts | kMessageSkipsDisabledScripts, 0);
ComponentMessage kOnPreRender("OnPreRender", kMessageSendsToScripts | kMessageSkipsDisabledScripts, 0);
ComponentMessage kOnAnimatorMove("OnAnimatorMove", kMessageSendsToScripts | kMessageSkipsDisabledScripts, 0);
ComponentMessage kOnAnimatorIK("OnAnimatorIK", kMessageSendsToScripts | kMessageSkipsDisabledScripts,
                               kMessageParameterInt);
ComponentMessage kOnDidVelocityChange("OnDidVelocityChange", kMessageSkipsDisabledScripts, kMessageParameterVector3);
ComponentMessage kOnTransformChanged("OnTransformChanged", 0, kMessageParameterInt);
ComponentMessage kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0, kMessageParameterAnimatorMove);
ComponentMessage kOnDidModifyMeshDelete("OnDidModifyMeshDelete", 0, 43);
ComponentMessage kOnDidAddComponent("OnDidAddComponent", 0, kClassComponent);
ComponentMessage kRecreateRigidBodyDependencies2D("RecreateRigidBodyDependencies2D", 0, 50);
ComponentMessage kOnDidModifyMeshValidity("OnDidModifyMeshValidity", 0, 0);
ComponentMessage kOnDidModifyMeshBounds("OnDidModifyMeshBounds", 0, 0);
ComponentMessage kOnDidModifyMesh("OnDidModifyMesh", 0, 0);
ComponentMessage kOnLayersChanged("OnLayersChanged", 0, 0);
ComponentMessage kForceRecreateCollider("ForceRecreateCollider", 0, 0);
ComponentMessage kOnDidModifyAnimatorController("OnDidModifyAnimatorController", 0, 0);
ComponentMessage kOnDidModifyMotion("OnDidModifyMotion", 0, 0);
ComponentMessage kOnDidModifyAvatar("OnDidModifyAvatar", 0, 0);
ComponentMessage kOnDestroyedComponent("OnDestroyedComponent", kMessageNotRegistered, 0);
