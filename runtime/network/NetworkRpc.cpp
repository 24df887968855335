// Script calls between peers (the sending side, the receiving handler, the server's
// relays and buffer) and network instantiation and destruction.
#include "runtime/core/files/Log.h"
#include "runtime/network/NetworkLog.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkView.h"
#include "runtime/network/StatePacker.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectCloning.h"
#include "runtime/player/ObjectDestruction.h"

#include <cmath>
#include <set>

using vnet::BitStream;
using vnet::SystemAddress;

namespace
{
constexpr const char* kNetworkInstantiate = "__RPCNetworkInstantiate";
constexpr const char* kNetworkDestroy = "__RPCNetworkDestroy";
constexpr int kWholePrefab = 255;
// The smallest view id takes 16 bits.
constexpr size_t kMinViewIDBits = 16;

NetworkScriptHooks g_Hooks;

// Every name a script class registered: a manager made later registers them too.
std::set<std::string>& ScriptRpcNames()
{
    static std::set<std::string> names;
    return names;
}

void CopyUnreadBits(BitStream& from, BitStream& to)
{
    while (from.GetNumberOfUnreadBits() > 0)
    {
        const size_t bits = from.GetNumberOfUnreadBits() < 8 ? from.GetNumberOfUnreadBits() : 8;
        uint8_t byte = 0;
        from.ReadBits(&byte, bits, true);
        to.WriteBits(&byte, bits, true);
    }
}

BitStream PayloadOf(const vnet::RPCParameters& parameters)
{
    BitStream stream;
    stream.SetDataBits(parameters.input, parameters.numberOfBitsOfData);
    return stream;
}

bool IsUsableRotation(const float q[4])
{
    double length = 0.0;
    for (int i = 0; i < 4; ++i)
        length += static_cast<double>(q[i]) * q[i];
    return std::isfinite(length) && length >= 1e-10;
}

// The view-id walk: a game object's views in component order, then its children's.
void AssignInstantiatedViewIDs(Transform& transform, const std::vector<NetworkViewID>& ids, size_t& cursor,
                               int& remaining)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (!component || component->GetClassID() != NetworkView::kClassID)
            continue;
        if (remaining <= 0)
        {
            remaining = -1;
            return;
        }
        static_cast<NetworkView*>(component)->SetViewID(ids[cursor++]);
        --remaining;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            AssignInstantiatedViewIDs(*child, ids, cursor, remaining);
}

int CountViews(Transform& transform)
{
    int count = 0;
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentAtIndex(i))
            count += component->GetClassID() == NetworkView::kClassID ? 1 : 0;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            count += CountViews(*child);
    return count;
}
} // namespace

void SetNetworkScriptHooks(const NetworkScriptHooks& hooks)
{
    g_Hooks = hooks;
}

const NetworkScriptHooks& GetNetworkScriptHooks()
{
    return g_Hooks;
}

void RegisterScriptRpc(const char* name)
{
    if (!name || !*name)
        return;
    ScriptRpcNames().insert(name);
    if (NetworkManager* manager = GetNetworkManager())
        manager->RegisterScriptRpcName(name);
}

void NetworkManager::RegisterScriptRpcName(const std::string& name)
{
    if (m_Peer->HasRPC(name))
        return;
    m_Peer->RegisterRPC(name, [this, name](vnet::RPCParameters& p) { ScriptRpcHandler(name, p); });
}

void NetworkManager::RegisterBuiltInRpcs()
{
    m_Peer->RegisterRPC(kNetworkInstantiate, [this](vnet::RPCParameters& p) { InstantiateRpcHandler(p); });
    m_Peer->RegisterRPC(kNetworkDestroy, [this](vnet::RPCParameters& p) { DestroyRpcHandler(p); });
    for (const std::string& name : ScriptRpcNames())
        RegisterScriptRpcName(name);
}

// ---------------------------------------------------------------------------
// Script calls

bool NetworkManager::SendRpcTo(const std::string& name, const BitStream& payload, const SystemAddress& target,
                               const uint64_t* timestamp)
{
    // A player behind the proxy is reached through it.
    const NetworkPlayerEntry* player = m_PeerType == 1 ? FindPlayer(target) : nullptr;
    if (player && player->relayed)
        return SendRpcThroughProxy(name, payload, target, timestamp);
    return SendRpcDirect(name, payload, target, timestamp);
}

bool NetworkManager::SendRpcDirect(const std::string& name, const BitStream& payload, const SystemAddress& target,
                                   const uint64_t* timestamp)
{
    return m_Peer->RPC(name, &payload, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, target, false, timestamp);
}

void NetworkManager::InvokeLocally(NetworkView& view, const std::string& name, const BitStream& payload,
                                   size_t argumentsAt)
{
    GameObject* gameObject = view.GetGameObjectPtr();
    if (!gameObject || !g_Hooks.invokeRpcOnScripts)
        return;
    BitStream arguments;
    arguments.SetDataBits(payload.GetData(), payload.GetNumberOfBitsUsed());
    arguments.SetReadOffset(argumentsAt);
    g_Hooks.invokeRpcOnScripts(*gameObject, name.c_str(), arguments, m_PlayerID, view.GetViewID(), GetTime(), view);
}

bool NetworkManager::SendScriptRpc(NetworkView& view, const std::string& name, int mode, int targetPlayer,
                                   const BitStream& arguments)
{
    if (m_PeerType != 1 && m_PeerType != 2)
    {
        NetLogError(&view, "Can't send RPC function since no connection was started.");
        return false;
    }
    mode &= 7;
    const int target = mode & 3;
    BitStream payload;
    WriteViewID(view.GetViewID(), payload);
    const auto modeBits = static_cast<uint8_t>(mode);
    payload.WriteBits(&modeBits, 3, true);
    const int serverPlayer = m_ViewIDAllocator.GetServerPlayerID();
    if (target == kRpcToPlayer)
    {
        // A client asks the server to pass a call on to another client.
        const bool relay = m_PeerType == 2 && targetPlayer != serverPlayer && targetPlayer != m_PlayerID;
        payload.WriteBit(relay);
        if (relay)
            payload.WriteI32(targetPlayer);
    }
    const size_t argumentsAt = payload.GetNumberOfBitsUsed();
    payload.WriteStream(arguments);
    const uint64_t now = GetTime();
    NetLogFull(&view, "Sending RPC '%s' - mode %d - view ID '%s'", name.c_str(), target,
               ViewIDToString(view.GetViewID()).c_str());

    bool sent = true;
    if (m_PeerType == 1)
    {
        switch (target)
        {
        case kRpcToServer:
            InvokeLocally(view, name, payload, argumentsAt);
            break;
        case kRpcToOthers:
        case kRpcToAll:
            SendRpcToPlayers(name, payload, vnet::kUnassignedSystemAddress, &now, view.GetGroup());
            if (mode & kRpcBuffered)
                AddBufferedRpc(name, m_PlayerID, view.GetViewID(), view.GetGroup(), payload);
            if (target == kRpcToAll)
                InvokeLocally(view, name, payload, argumentsAt);
            break;
        default:
            if (targetPlayer == m_PlayerID)
                InvokeLocally(view, name, payload, argumentsAt);
            else
                RelayRpcToPlayer(name, payload, targetPlayer);
            break;
        }
        return sent;
    }
    const bool local = target == kRpcToAll || (target == kRpcToPlayer && targetPlayer == m_PlayerID);
    if (!(target == kRpcToPlayer && targetPlayer == m_PlayerID))
    {
        sent = SendRpcTo(name, payload, m_ServerAddress, &now);
        if (!sent)
            NetLogError(&view, "Couldn't send RPC function '%s'\n", name.c_str());
    }
    if (local)
        InvokeLocally(view, name, payload, argumentsAt);
    return sent;
}

void NetworkManager::ScriptRpcHandler(const std::string& name, vnet::RPCParameters& parameters)
{
    BitStream payload = PayloadOf(parameters);
    NetworkViewID viewID;
    ReadViewID(payload, viewID);
    uint8_t mode = 0;
    payload.ReadBits(&mode, 3, true);
    mode &= 7;
    if (NetLogWrites(2))
        NetLogFull(nullptr, "Received RPC '%s'- mode %d - sender %s", name.c_str(), mode & 3,
                   parameters.sender.ToString().c_str());
    if ((mode & 3) == kRpcToPlayer && payload.GetNumberOfUnreadBits() >= 1)
    {
        bool relay = false;
        payload.ReadBit(relay);
        if (relay)
        {
            int32_t targetPlayer = 0;
            if (!payload.ReadI32(targetPlayer))
            {
                NetLogError(nullptr, "Couldn't relay RPC call '%s' because its target player is missing",
                            name.c_str());
                return;
            }
            BitStream relayed;
            WriteViewID(viewID, relayed);
            relayed.WriteBits(&mode, 3, true);
            relayed.Write0();
            CopyUnreadBits(payload, relayed);
            RelayRpcToPlayer(name, relayed, targetPlayer);
            return;
        }
    }
    NetworkView* view = FindView(viewID);
    if (!view)
    {
        NetLogError(nullptr, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                    name.c_str(), ViewIDToString(viewID).c_str());
        return;
    }
    if (!IsReceivingEnabled(parameters.sender, static_cast<int>(view->GetGroup())))
    {
        NetLogInfo(view, "RPC %s is ignored since the group of the network view is disabled.", name.c_str());
        return;
    }
    BitStream whole = PayloadOf(parameters);
    RelayRpc(name, mode, viewID, view->GetGroup(), parameters.remoteTimestamp, parameters.sender, whole);
    GameObject* gameObject = view->GetGameObjectPtr();
    if (gameObject && g_Hooks.invokeRpcOnScripts)
        g_Hooks.invokeRpcOnScripts(*gameObject, name.c_str(), payload, FindPlayerIndex(parameters.sender), viewID,
                                   parameters.remoteTimestamp, *view);
}

void NetworkManager::RelayRpc(const std::string& name, int mode, const NetworkViewID& viewID, uint32_t group,
                              uint64_t timestamp, const SystemAddress& sender, const BitStream& payload)
{
    if (NetLogWrites(2))
        NetLogFull(nullptr, "Relay RPC - name: %s - mode %d - sender %s", name.c_str(), mode & 3,
                   sender.ToString().c_str());
    if (m_PeerType != 1)
        return;
    if (((mode - 1) & 2) == 0)
        SendRpcToPlayers(name, payload, sender, &timestamp, group);
    if (mode & kRpcBuffered)
        AddBufferedRpc(name, FindPlayerIndex(sender), viewID, group, payload);
}

void NetworkManager::SendRpcToPlayers(const std::string& name, const BitStream& payload, const SystemAddress& excluded,
                                      const uint64_t* timestamp, uint32_t group)
{
    const std::vector<NetworkPlayerEntry> players = m_Players;
    for (const NetworkPlayerEntry& player : players)
    {
        if (player.address == excluded || !IsSendingEnabled(player.address, static_cast<int>(group)) ||
            player.removing)
            continue;
        if (player.relayed)
        {
            if (!SendRpcThroughProxy(name, payload, player.address, timestamp))
                NetLogError(nullptr, "Couldn't send RPC function '%s' through proxy\n", name.c_str());
        }
        else if (!SendRpcDirect(name, payload, player.address, timestamp))
            NetLogError(nullptr, "Couldn't send RPC function '%s'\n", name.c_str());
    }
}

void NetworkManager::RelayRpcToPlayer(const std::string& name, const BitStream& payload, int targetPlayer)
{
    const NetworkPlayerEntry* found = nullptr;
    for (const NetworkPlayerEntry& player : m_Players)
        if (player.playerIndex == targetPlayer)
            found = &player;
    if (!found)
    {
        NetLogError(nullptr, "Couldn't relay RPC call '%s' because the player %d is not connected", name.c_str(),
                    targetPlayer);
        return;
    }
    const uint64_t now = GetTime();
    bool sent;
    if (found->relayed)
    {
        NetLogFull(nullptr, "Server sending proxied relay specific target RPC '%s' to %s", name.c_str(),
                   found->address.ToString().c_str());
        sent = SendRpcThroughProxy(name, payload, found->address, &now);
    }
    else
        sent = SendRpcDirect(name, payload, found->address, &now);
    if (!sent)
        NetLogError(nullptr, "Couldn't relay RPC call '%s'", name.c_str());
}

void NetworkManager::AddBufferedRpc(const std::string& name, int sender, const NetworkViewID& viewID, uint32_t group,
                                    const BitStream& payload)
{
    BufferedRpc& rpc = m_RPCBuffer.emplace_back();
    rpc.name = name;
    rpc.sender = sender;
    rpc.viewID = viewID;
    rpc.group = group;
    rpc.payload.SetDataBits(payload.GetData(), payload.GetNumberOfBitsUsed());
    NetLogInfo(nullptr, "Added RPC '%s' to buffer.", name.c_str());
}

// ---------------------------------------------------------------------------
// Instantiation and destruction

GameObject* NetworkManager::NetworkInstantiate(GameObject& prefab, const Vector3f& position,
                                               const Quaternionf& rotation, uint32_t group)
{
    if (m_PeerType != 1 && m_PeerType != 2)
    {
        NetLogError(&prefab, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    VantaGUID guid;
    if (!FindPrefabGUID(prefab.GetInstanceID(), guid))
    {
        NetLogError(&prefab, "Network.Instantiate failed because the prefab '%s' is not listed in the network "
                             "manager's prefabs",
                    prefab.GetName());
        return nullptr;
    }
    Transform* transform = prefab.GetTransformComponent();
    const int count = transform ? CountViews(*transform) : 0;
    std::vector<NetworkViewID> ids(static_cast<size_t>(count));
    for (NetworkViewID& id : ids)
        if (!AllocateViewID(id))
            return nullptr;

    BitStream payload;
    {
        StatePacker packer(payload, false);
        auto groupValue = static_cast<int32_t>(group);
        packer.PackInt(groupValue);
        for (uint32_t word : guid.data)
        {
            auto value = static_cast<int32_t>(word);
            packer.PackInt(value);
        }
        uint8_t component = kWholePrefab;
        packer.PackByte(component);
        Vector3f p = position;
        Quaternionf q = rotation;
        packer.PackVector3(&p.x, 0.0f);
        packer.PackQuaternion(&q.x, 0.0f);
        int32_t idCount = count;
        packer.PackInt(idCount);
        for (NetworkViewID& id : ids)
            packer.PackViewID(id);
    }
    const uint64_t now = GetTime();
    BitStream local;
    local.SetDataBits(payload.GetData(), payload.GetNumberOfBitsUsed());
    GameObject* clone = ReceiveNetworkInstantiate(local, m_PlayerID, now);
    if (m_PeerType == 1)
    {
        SendRpcToPlayers(kNetworkInstantiate, payload, vnet::kUnassignedSystemAddress, &now, group);
        AddBufferedRpc(kNetworkInstantiate, m_PlayerID, NetworkViewID(), group, payload);
    }
    else if (!SendRpcTo(kNetworkInstantiate, payload, m_ServerAddress, &now))
        NetLogError(&prefab, "Couldn't send RPC function '%s'\n", kNetworkInstantiate);
    return clone;
}

void NetworkManager::InstantiateRpcHandler(vnet::RPCParameters& parameters)
{
    BitStream payload = PayloadOf(parameters);
    uint32_t group = 0;
    if (!payload.ReadU32(group))
    {
        NetLogError(nullptr, "Dropped a network instantiation from %s that ends early",
                    parameters.sender.ToString().c_str());
        return;
    }
    if (!IsReceivingEnabled(parameters.sender, static_cast<int>(group)))
    {
        NetLogInfo(nullptr, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    payload.ResetReadPointer();
    ReceiveNetworkInstantiate(payload, FindPlayerIndex(parameters.sender), parameters.remoteTimestamp);
    payload.ResetReadPointer();
    RelayRpc(kNetworkInstantiate, kRpcToAll | kRpcBuffered, NetworkViewID(), group, parameters.remoteTimestamp,
             parameters.sender, payload);
}

GameObject* NetworkManager::ReceiveNetworkInstantiate(BitStream& payload, int sender, uint64_t timestamp)
{
    StatePacker packer(payload, true);
    int32_t group = 0;
    packer.PackInt(group);
    VantaGUID guid;
    for (uint32_t& word : guid.data)
    {
        int32_t value = 0;
        packer.PackInt(value);
        word = static_cast<uint32_t>(value);
    }
    uint8_t componentIndex = kWholePrefab;
    packer.PackByte(componentIndex);
    Vector3f position{0, 0, 0};
    Quaternionf rotation = Quaternionf::identity();
    packer.PackVector3(&position.x, 0.0f);
    packer.PackQuaternion(&rotation.x, 0.0f);
    int32_t count = 0;
    packer.PackInt(count);
    if (!packer.ok())
    {
        NetLogError(nullptr, "Dropped a network instantiation that ends early");
        return nullptr;
    }
    // Every id takes at least 16 bits: the count is bounded by what the payload holds.
    std::vector<NetworkViewID> ids;
    if (count > 0)
    {
        ids.reserve(std::min(static_cast<size_t>(count), payload.GetNumberOfUnreadBits() / kMinViewIDBits));
        for (int32_t i = 0; i < count && packer.ok(); ++i)
        {
            NetworkViewID id;
            packer.PackViewID(id);
            if (packer.ok())
                ids.push_back(id);
        }
    }
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        position = Vector3f{0, 0, 0};
    if (!IsUsableRotation(&rotation.x))
        rotation = Quaternionf::identity();

    auto it = m_AssetToPrefab.find(guid);
    if (it == m_AssetToPrefab.end())
    {
        NetLogError(nullptr,
                    "Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                    "project");
        return nullptr;
    }
    GameObject* prefab = it->second.Get();
    if (!prefab)
    {
        NetLogError(nullptr, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (componentIndex != kWholePrefab)
    {
        if (componentIndex >= prefab->GetComponentCount() || !prefab->GetComponentAtIndex(componentIndex))
        {
            NetLogError(nullptr, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentAtIndex(componentIndex);
    }
    CloneRemapTable table;
    Object* clone = InstantiateObjectWithoutAwake(*source, position, rotation, table);
    GameObject* root = nullptr;
    if (clone && clone->GetClassID() == kClassGameObject)
        root = static_cast<GameObject*>(clone);
    else if (Component* component = CastToComponent(clone))
        root = component->GetGameObjectPtr();
    Transform* rootTransform = root ? root->GetTransformComponent() : nullptr;
    if (rootTransform)
    {
        size_t cursor = 0;
        int remaining = static_cast<int>(ids.size());
        AssignInstantiatedViewIDs(*rootTransform, ids, cursor, remaining);
        if (remaining != 0 || static_cast<int32_t>(ids.size()) != count)
            NetLogError(nullptr, "Network.Instantiate received non-matching number of view id's as contained in "
                                 "prefab");
    }
    AwakeClonedObjects(table);
    table.Free();
    if (rootTransform && g_Hooks.sendOnNetworkInstantiate)
        g_Hooks.sendOnNetworkInstantiate(*rootTransform, timestamp, sender);
    return root;
}

void NetworkManager::NetworkDestroy(const NetworkViewID& viewID)
{
    if (m_PeerType != 1 && m_PeerType != 2)
    {
        NetLogError(nullptr, "Failed Network.Destroy because we are not connected.");
        return;
    }
    BitStream payload;
    WriteViewID(viewID, payload);
    uint32_t group = 0;
    if (NetworkView* view = FindView(viewID))
    {
        group = view->GetGroup();
        if (GameObject* gameObject = view->GetGameObjectPtr())
        {
            if (g_Hooks.destroyGameObject)
                g_Hooks.destroyGameObject(*gameObject);
            else
                DestroyObjectImmediate(gameObject);
        }
    }
    if (m_PeerType == 1)
        SendRpcToPlayers(kNetworkDestroy, payload, vnet::kUnassignedSystemAddress, nullptr, group);
    else if (!SendRpcTo(kNetworkDestroy, payload, m_ServerAddress, nullptr))
        NetLogError(nullptr, "Couldn't send RPC function '%s'\n", kNetworkDestroy);
}

void NetworkManager::DestroyRpcHandler(vnet::RPCParameters& parameters)
{
    BitStream payload = PayloadOf(parameters);
    NetworkViewID viewID;
    ReadViewID(payload, viewID);
    if (NetLogWrites(2))
        NetLogFull(nullptr, "Network destroying view ID '%s'", ViewIDToString(viewID).c_str());
    uint32_t group = 0;
    if (NetworkView* view = FindView(viewID))
    {
        group = view->GetGroup();
        if (GameObject* gameObject = view->GetGameObjectPtr())
        {
            if (g_Hooks.destroyGameObject)
                g_Hooks.destroyGameObject(*gameObject);
            else
                DestroyObjectImmediate(gameObject);
        }
    }
    else
        NetLogError(nullptr,
                    "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                    ViewIDToString(viewID).c_str());
    if (m_PeerType == 1)
        SendRpcToPlayers(kNetworkDestroy, PayloadOf(parameters), parameters.sender, nullptr, group);
}
