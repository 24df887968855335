// Network: starting a server, connecting and disconnecting through the network manager
// of slot 13; without one the calls refuse (the bundle has no manager). BitStream: a
// script's OnSerializeNetworkView packing its state through the view's state packer,
// which the script object points at only while the call lasts.
#include "objrt/object.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkView.h"
#include "runtime/objects/GameObject.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
constexpr int32_t kNoManager = -2;

int32_t Network_InitializeServer(int32_t connections, int32_t port)
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->InitializeServer(connections, port) : kNoManager;
}

int32_t Network_Connect(ScriptingString* ip, int32_t port)
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->Connect(ScriptingStringToUTF8(ip), port, std::string()) : kNoManager;
}

void Network_Disconnect(int32_t timeout)
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->Disconnect(timeout, true);
}

bool Network_get_isServer()
{
    NetworkManager* manager = GetNetworkManager();
    return manager && manager->IsServer();
}

bool Network_get_isClient()
{
    NetworkManager* manager = GetNetworkManager();
    return manager && manager->IsClient();
}

// The script NetworkViewID: level prefix, id, type.
struct ScriptViewID
{
    int32_t a, b, c;
};

void Network_CUSTOM_AllocateViewID(ScriptViewID* out)
{
    NetworkViewID id;
    if (NetworkManager* manager = GetNetworkManager())
        manager->AllocateViewID(id);
    *out = ScriptViewID{static_cast<int32_t>(id.levelPrefix), static_cast<int32_t>(id.m_ID),
                        static_cast<int32_t>(id.m_Type)};
}

int32_t Network_get_player()
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->GetPlayerID() : -1;
}

// The script BitStream's first field: the packer during OnSerializeNetworkView.
StatePacker*& PackerSlot(ScriptingObject* self)
{
    return *reinterpret_cast<StatePacker**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

StatePacker* Packer(ScriptingObject* self)
{
    return self ? PackerSlot(self) : nullptr;
}

bool BitStream_get_isReading(ScriptingObject* self)
{
    StatePacker* packer = Packer(self);
    return packer && packer->IsReading();
}

bool BitStream_get_isWriting(ScriptingObject* self)
{
    StatePacker* packer = Packer(self);
    return packer && !packer->IsReading();
}

void BitStream_Serializeb(ScriptingObject* self, bool* value)
{
    if (StatePacker* packer = Packer(self))
        packer->PackBool(*value);
}

void BitStream_Serializei(ScriptingObject* self, int32_t* value)
{
    if (StatePacker* packer = Packer(self))
        packer->PackInt(*value);
}

void BitStream_Serializef(ScriptingObject* self, float* value, float maxDelta)
{
    if (StatePacker* packer = Packer(self))
        packer->PackFloat(*value, maxDelta);
}

void BitStream_CUSTOM_Serializev(ScriptingObject* self, float* value, float maxDelta)
{
    if (StatePacker* packer = Packer(self))
        packer->PackVector3(value, maxDelta);
}

void BitStream_CUSTOM_Serializeq(ScriptingObject* self, float* value, float maxDelta)
{
    if (StatePacker* packer = Packer(self))
        packer->PackQuaternion(value, maxDelta);
}

// The script NetworkViewID's three ints are the engine id's fields, in the same order.
void BitStream_CUSTOM_Serializen(ScriptingObject* self, int32_t* fields)
{
    static_assert(sizeof(NetworkViewID) == 3 * sizeof(int32_t), "a view id is three 32-bit fields");
    if (StatePacker* packer = Packer(self))
        packer->PackViewID(*reinterpret_cast<NetworkViewID*>(fields));
}

// The script NetworkMessageInfo.
struct ScriptMessageInfo
{
    double timestamp;
    int32_t sender;
    ScriptViewID viewID;
};
static_assert(sizeof(ScriptMessageInfo) == 24, "the script NetworkMessageInfo is a double and four ints");

bool SerializeScriptState(Behaviour& script, StatePacker& packer, const NetworkMessageInfo& info)
{
    auto* behaviour = dynamic_cast<RiziBehaviour*>(&script);
    GameObject* gameObject = behaviour ? behaviour->GetGameObjectPtr() : nullptr;
    ScriptingObject* instance = behaviour ? behaviour->GetInstance() : nullptr;
    if (!gameObject || !gameObject->IsActiveInHierarchy() || !instance)
        return packer.written();
    ScriptingMethodHandle method = behaviour->GetMethod(kSlotOnSerializeNetworkView);
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* streamClass = manager ? manager->GetCommonClasses().bitStream : nullptr;
    if (!method || !streamClass)
        return packer.written();
    ScriptingObject* stream = ScriptingObjectNew(streamClass);
    PackerSlot(stream) = &packer;
    ScriptMessageInfo scriptInfo{info.timestamp, info.sender,
                                 ScriptViewID{static_cast<int32_t>(info.viewID.levelPrefix),
                                              static_cast<int32_t>(info.viewID.m_ID),
                                              static_cast<int32_t>(info.viewID.m_Type)}};
    ScriptingInvocation invocation(method);
    invocation.target = instance;
    invocation.contextInstanceID = behaviour->GetInstanceID();
    invocation.arguments.PushObject(stream);
    if (ScriptingMethodGetParamCount(method) > 1)
        invocation.arguments.PushValueAddress(&scriptInfo);
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception); // an exception is logged with the behaviour as context
    // The script may keep the object; the packer is gone after this call.
    PackerSlot(stream) = nullptr;
    return packer.written();
}
} // namespace

void RegisterNetworkBindings()
{
    RegisterInternalCall("VantaEngine.Network::InitializeServer", &Network_InitializeServer);
    RegisterInternalCall("VantaEngine.Network::Connect", &Network_Connect);
    RegisterInternalCall("VantaEngine.Network::Disconnect", &Network_Disconnect);
    RegisterInternalCall("VantaEngine.Network::get_isServer", &Network_get_isServer);
    RegisterInternalCall("VantaEngine.Network::get_isClient", &Network_get_isClient);
    RegisterInternalCall("VantaEngine.Network::INTERNAL_CALL_AllocateViewID", &Network_CUSTOM_AllocateViewID);
    RegisterInternalCall("VantaEngine.Network::get_player", &Network_get_player);
    RegisterInternalCall("VantaEngine.BitStream::get_isReading", &BitStream_get_isReading);
    RegisterInternalCall("VantaEngine.BitStream::get_isWriting", &BitStream_get_isWriting);
    RegisterInternalCall("VantaEngine.BitStream::Serializeb", &BitStream_Serializeb);
    RegisterInternalCall("VantaEngine.BitStream::Serializei", &BitStream_Serializei);
    RegisterInternalCall("VantaEngine.BitStream::Serializef", &BitStream_Serializef);
    RegisterInternalCall("VantaEngine.BitStream::INTERNAL_CALL_Serializev", &BitStream_CUSTOM_Serializev);
    RegisterInternalCall("VantaEngine.BitStream::INTERNAL_CALL_Serializeq", &BitStream_CUSTOM_Serializeq);
    RegisterInternalCall("VantaEngine.BitStream::INTERNAL_CALL_Serializen", &BitStream_CUSTOM_Serializen);
    SetScriptStateSerializer(&SerializeScriptState);
}
