#pragma once
// The network manager (manager slot 13): the process's one connection as a server, a
// client or neither. It owns the transport peer, the connected players and the view-id
// batches, takes every packet once per frame and dispatches it by identifier, and hands
// the networking events to every game object. Its settings (log level, send rate, the
// prefabs network instantiation may create) are stored with the project.
#include "runtime/core/files/StringUtility.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/network/NetworkMessages.h"
#include "runtime/network/NetworkViewID.h"
#include "runtime/network/transport/Transport.h"
#include "runtime/objects/GameManager.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class NetworkView;
class Transform;
struct Vector3f;
struct Quaternionf;
struct PingTime;
struct HostData;
class ConnectionTester;

// Delivery of a script call: bits 0-1 the target, bit 2 buffered (with 1 or 2).
enum RpcDeliveryMode
{
    kRpcToServer = 0,
    kRpcToOthers = 1,
    kRpcToAll = 2,
    kRpcToPlayer = 3,
    kRpcBuffered = 4,
};

// What the scripting bridge does for networking, installed at its start-up: runs a
// received call on the scripts of a view's game object (the stream stands at the
// arguments; false when no script ran it), tells an instantiated hierarchy's scripts,
// and destroys a game object as a script's destroy does.
struct NetworkScriptHooks
{
    bool (*invokeRpcOnScripts)(GameObject& gameObject, const char* name, vnet::BitStream& arguments, int sender,
                               const NetworkViewID& viewID, uint64_t timestamp, NetworkView& view) = nullptr;
    void (*sendOnNetworkInstantiate)(Transform& root, uint64_t timestamp, int sender) = nullptr;
    void (*destroyGameObject)(GameObject& gameObject) = nullptr;
    // Installs the bridge's remote-call registration hook: the network view's class
    // initialisation hands it RegisterScriptRpc, which the bridge then calls for every
    // method of a cached script class that carries the remote-call attribute.
    void (*installRpcRegistration)(void (*registerRpc)(const char* name)) = nullptr;
};
void SetNetworkScriptHooks(const NetworkScriptHooks& hooks);
const NetworkScriptHooks& GetNetworkScriptHooks();

// Registers a script method name with the manager's peer as a remote call; the bridge
// hands it every method that carries the remote-call attribute.
void RegisterScriptRpc(const char* name);

struct NetworkGUIDLess
{
    bool operator()(const VantaGUID& a, const VantaGUID& b) const
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

// The GUID's serialized form: four "unsigned int" words "data[0]" to "data[3]".
template <>
struct SerializeTraits<VantaGUID>
{
    using Type = VantaGUID;
    static const char* GetTypeString(const Type*) { return "GUID"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = false;
    template <class TransferFunction>
    static void Transfer(Type& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};

// One connected player.
struct NetworkPlayerEntry
{
    int playerIndex = 0;
    uint32_t initIndex = 0;
    vnet::SystemAddress address;
    uint32_t receiveGroups = ~0u;
    uint32_t sendGroups = ~0u;
    bool removing = false;
    bool relayed = false;
    std::string guidText;
};

// One call kept in the server's buffer for players that join later.
struct BufferedRpc
{
    std::string name;
    int sender = 0;
    NetworkViewID viewID;
    uint32_t group = 0;
    vnet::BitStream payload;
};

class NetworkManager : public GlobalGameManager
{
    friend void RegisterScriptRpc(const char* name);

public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 149;
    using AssetToPrefab = std::map<VantaGUID, PPtr<GameObject>, NetworkGUIDLess>;

    NetworkManager(MemoryLabel label, int mode);
    ~NetworkManager() override;
    int GetClassID() const override { return kClassID; }
    bool ClassTraitQuery() const override { return true; }
    void PostLoad(int mode) override;
    void FrameUpdateHook() override { Update(); }
    void ApplicationQuitHook() override { OnQuit(); }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DebugLevel, "m_DebugLevel");
        transfer.Transfer(m_Sendrate, "m_Sendrate");
        transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", 1);
    }

    static void RegisterClass();

    // Starts a server for up to `connections` clients at the port (0: a free one):
    // this peer becomes player 0 and OnServerInitialized is sent. 0, or
    // kNetworkCreateSocketOrThreadFailure (-2) when the peer cannot start.
    int InitializeServer(int connections, int port);
    // Connects to the server at the IP text and port: 0, -2 (proxy refused) or -3.
    int Connect(const std::string& ip, int port, const std::string& password);
    void Disconnect(int timeoutMs, bool reset);
    void Update();
    void OnQuit();

    bool IsServer() const { return m_PeerType == 1; }
    bool IsClient() const { return m_PeerType == 2; }
    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetPlayerCount() const { return static_cast<int>(m_Players.size()); }
    const std::vector<NetworkPlayerEntry>& GetPlayers() const { return m_Players; }
    int FindPlayerIndex(const vnet::SystemAddress& address) const;
    NetworkPlayerEntry* FindPlayer(const vnet::SystemAddress& address);
    vnet::SystemAddress GetPlayerAddress(int playerIndex) const;
    bool IsReceivingEnabled(const vnet::SystemAddress& address, int group) const;
    bool IsSendingEnabled(const vnet::SystemAddress& address, int group) const;
    uint64_t GetTime() const { return vnet::GetTimeMS(); }
    // A view id of this peer's batches; a client asks the server for another batch
    // when fewer than the minimum remain. False (logged) when none is left.
    bool AllocateViewID(NetworkViewID& id);

    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendrate() const { return m_Sendrate; }
    void SetSendrate(float rate) { m_Sendrate = rate; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    void SetIncomingPassword(const std::string& password);
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int count) { m_MinimumAllocatableViewIDs = count; }
    const vnet::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    uint32_t GetSendingGroups() const { return m_SendingGroups; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    ViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    vnet::Peer& GetPeer() { return *m_Peer; }
    const std::vector<bool>& GetUsedInitIndices() const { return m_UsedInitIndices; }
    float GetLastSendTime() const { return m_LastSendTime; }

    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    AssetToPrefab& GetAssetToPrefabForEditing() { return m_AssetToPrefab; }
    // The GUID of a prefab instance id from the reverse map; false when it lists none.
    bool FindPrefabGUID(int instanceID, VantaGUID& guid) const;
    const std::map<int, VantaGUID>& GetPrefabToAsset() const { return m_PrefabToAsset; }
    void BuildPrefabToAsset();

    // Script calls. The sending side: the view's id, the mode and the arguments already
    // encoded; a target player only for kRpcToPlayer. False (logged) when not connected
    // or nothing could be sent.
    bool SendScriptRpc(NetworkView& view, const std::string& name, int mode, int targetPlayer,
                       const vnet::BitStream& arguments);
    // The receiving side of every script call.
    void ScriptRpcHandler(const std::string& name, vnet::RPCParameters& parameters);
    void RelayRpc(const std::string& name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t timestamp,
                  const vnet::SystemAddress& sender, const vnet::BitStream& payload);
    void SendRpcToPlayers(const std::string& name, const vnet::BitStream& payload,
                          const vnet::SystemAddress& excluded, const uint64_t* timestamp, uint32_t group);
    void RelayRpcToPlayer(const std::string& name, const vnet::BitStream& payload, int targetPlayer);
    void AddBufferedRpc(const std::string& name, int sender, const NetworkViewID& viewID, uint32_t group,
                        const vnet::BitStream& payload);

    // Network instantiation: the clone of a listed prefab on every peer with the same
    // view ids. Null (logged) when the prefab is not listed, ids are short or not
    // connected.
    GameObject* NetworkInstantiate(GameObject& prefab, const Vector3f& position, const Quaternionf& rotation,
                                   uint32_t group);
    // Destroys the view's game object on every peer.
    void NetworkDestroy(const NetworkViewID& viewID);
    void InstantiateRpcHandler(vnet::RPCParameters& parameters);
    void DestroyRpcHandler(vnet::RPCParameters& parameters);
    // Builds the clone a payload describes; null when it could not.
    GameObject* ReceiveNetworkInstantiate(vnet::BitStream& payload, int sender, uint64_t timestamp);

    // The RPC buffer: Remove as ID_REMOVE_RPCS asks (player -1 and the all-zero view id
    // match any), Replay to a player that just joined.
    std::list<BufferedRpc>& GetRPCBuffer() { return m_RPCBuffer; }
    void RemoveBufferedRpcs(int player, const NetworkViewID& viewID, uint32_t groupMask);
    void ReplayBufferedRpcs(const NetworkPlayerEntry& player);

    // The views: every registered one, and the active ones that send state and that
    // do not, each in the order they joined.
    void AddToAllViews(NetworkView* view);
    // The scene view id a loading view without one takes: one past the largest scene id
    // among all views (prefix 0).
    NetworkViewID NextSceneViewID() const;
    // A view's scene id that is not one, is 0, or is held by another active view is
    // logged and replaced by NextSceneViewID.
    void ValidateSceneViewID(NetworkView& view);
    void AddSyncView(NetworkView* view);
    void AddNonSyncView(NetworkView* view);
    void RemoveFromActiveViews(NetworkView* view);
    // Out of every list (a view being destroyed).
    void RemoveView(NetworkView* view);
    const std::vector<NetworkView*>& GetAllViews() const { return m_AllViews; }
    const std::vector<NetworkView*>& GetSyncViews() const { return m_SyncViews; }
    // The active view with the id; null (logged) when none has it.
    NetworkView* FindView(const NetworkViewID& id);
    // Whether this peer owns the id.
    bool IsMine(const NetworkViewID& id) const { return m_ViewIDAllocator.FindOwner(id) == m_PlayerID; }

    int GetMaxConnections() const { return m_MaxConnections; }
    const vnet::SystemAddress& GetPreviousMasterServerAddress() const { return m_PreviousMasterServerAddress; }
    void SetPreviousMasterServerAddress(const vnet::SystemAddress& address) { m_PreviousMasterServerAddress = address; }

    // NAT punch-through: with NAT on, the punch-through client is attached to the peer; a
    // client connected to the facilitator asks it to open the path to the server's GUID.
    bool GetUseNat() const { return m_UseNat; }
    void SetUseNat(bool useNat);
    const vnet::RakNetGUID& GetServerGUID() const { return m_ServerGUID; }
    void SetServerGUID(const vnet::RakNetGUID& guid) { m_ServerGUID = guid; }
    // The NAT facilitator this peer uses (unset, port 50005, until a master server
    // redirects it or the project names one) and the one before the last redirection.
    const vnet::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const vnet::SystemAddress& address) { m_FacilitatorAddress = address; }
    const vnet::SystemAddress& GetPreviousFacilitatorAddress() const { return m_PreviousFacilitatorAddress; }
    // Closes the connection to the current facilitator and moves to the new one,
    // connecting to it when the old one was still connected.
    void ChangeFacilitator(const vnet::SystemAddress& address);
    // The pump's handling of the pong and the punch-through client's answers.
    void HandleNatMessage(vnet::Packet& packet);
    // A NAT host's addresses were pinged and none has answered yet.
    bool IsInternalConnectPending() const { return !m_InternalConnectTargets.empty(); }

    // The relay proxy (unset, port 10746, until named): clients connect through it
    // and servers take a relay port from it.
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    const vnet::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyAddress(const vnet::SystemAddress& address) { m_ProxyAddress = address; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // Sends a whole message to a player reached through the proxy: the
    // ID_PROXY_SERVER_MESSAGE header naming the player, then the message, to the proxy.
    bool SendThroughProxy(const vnet::BitStream& message, vnet::PacketReliability reliability,
                          const vnet::SystemAddress& player);
    // The pump's handling of ID_PROXY_MESSAGE and ID_PROXY_SERVER_INIT.
    void HandleProxyMessage(vnet::Packet& packet);

    // Connects to a host of the master server's list: its addresses in order at its
    // port, the first the peer accepts; a NAT host's addresses are pinged instead and
    // the first answer is connected to (nothing within 6 seconds: OnFailedToConnect -5).
    // 0, or the failure of the last address (-3 when it has none).
    int Connect(const HostData& host, const std::string& password);

    // The connection tester (unset, port 10737, until named). TestConnection starts a
    // test when none exists (or when forced): a server's tests its port from outside,
    // anyone else's which NAT it sits behind. The answer so far: -1 until a result.
    int TestConnection(bool forceTest);
    int GetConnectionTestResult() const { return m_ConnectionTestResult; }
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    void DestroyConnectionTester();
    const vnet::SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    void SetConnectionTesterAddress(const vnet::SystemAddress& address) { m_ConnectionTesterAddress = address; }

    // Queues a round-trip measurement of the IPv4 address; the record carries one
    // reference for the caller (released with PingTime::Release) and one for the queue.
    // The frame's update starts the first queued one whenever the ping thread is idle.
    PingTime* QueuePing(const std::string& ip);
    size_t GetPingQueueSize() const { return m_PingQueue.size(); }
    bool IsPingRunning() const { return m_PingThread.IsRunning(); }

    // The pump's handling of one packet (public for the fuzz target and tests that feed
    // packets without sockets).
    void HandlePacket(vnet::Packet& packet);

private:
    void HandleRemoteDisconnection(const vnet::Packet& packet, uint8_t identifier);
    // The stream stands at the client's network protocol version; the relayed address is
    // unassigned for a direct client.
    void InitializeNewClient(const vnet::Packet& packet, const vnet::SystemAddress& relayed);
    void AssignPlayerID(const vnet::Packet& packet);
    void RemovePlayer(const vnet::SystemAddress& address);
    uint32_t AllocateInitIndex();
    // The stream stands at the message's first byte.
    void ReceiveStateUpdate(const vnet::SystemAddress& from);
    void ReceiveRemoveRPCs(const vnet::Packet& packet);
    void RequestViewIDBatch(vnet::RPCParameters& parameters);
    void ReceiveViewIDBatch(vnet::RPCParameters& parameters);
    void SendEvent(const struct ComponentMessage& message, int value, bool withValue = true);
    void RegisterScriptRpcName(const std::string& name);
    void RegisterBuiltInRpcs();
    // To an address: a server looks its player up to reach one behind the proxy through it.
    bool SendRpcTo(const std::string& name, const vnet::BitStream& payload, const vnet::SystemAddress& target,
                   const uint64_t* timestamp);
    // Straight to the address (a caller that holds the player's entry knows it is not relayed).
    bool SendRpcDirect(const std::string& name, const vnet::BitStream& payload, const vnet::SystemAddress& target,
                       const uint64_t* timestamp);
    void InvokeLocally(NetworkView& view, const std::string& name, const vnet::BitStream& payload, size_t argumentsAt);

    void StartQueuedPing();
    void StopPings();
    void HandleConnectionAccepted(const vnet::Packet& packet);
    void SendProxyClientInit();
    void SendProxyServerInit();
    void ResolveProxyAddress();
    // A server's connections to the services it uses: the facilitator with NAT on, the
    // proxy with the proxy on.
    void ConnectToFacilitator();
    void ConnectToProxy();
    // The engine's proxy variant of a remote call: the ID_PROXY_SERVER_MESSAGE header
    // naming the player, then the call, sent to the proxy.
    bool SendRpcThroughProxy(const std::string& name, const vnet::BitStream& payload,
                             const vnet::SystemAddress& player, const uint64_t* timestamp);

    vnet::SystemAddress m_FacilitatorAddress{0, 50005};
    vnet::SystemAddress m_PreviousFacilitatorAddress;
    vnet::SystemAddress m_PreviousMasterServerAddress;
    bool m_UseNat = false;
    vnet::NatPunchthroughClient m_NatPunchthrough;
    vnet::RakNetGUID m_ServerGUID;
    int m_InternalConnectTime = 0;
    // The addresses the pending internal connect pinged: only their pongs complete it.
    std::vector<vnet::SystemAddress> m_InternalConnectTargets;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_ConnectionTestResult = -1;
    vnet::SystemAddress m_ConnectionTesterAddress{0, 10737};
    vnet::SystemAddress m_ProxyAddress{0, 10746};
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    std::deque<PingTime*> m_PingQueue;
    Thread m_PingThread;
    std::vector<NetworkView*> m_SyncViews;
    std::vector<NetworkView*> m_NonSyncViews;
    std::vector<NetworkView*> m_AllViews;
    std::unique_ptr<vnet::Peer> m_Peer;
    vnet::Packet* m_Packet = nullptr;
    vnet::BitStream m_BitStream;
    vnet::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::list<BufferedRpc> m_RPCBuffer;
    std::vector<NetworkPlayerEntry> m_Players;
    ViewIDAllocator m_ViewIDAllocator;
    std::vector<bool> m_UsedInitIndices;
    AssetToPrefab m_AssetToPrefab;
    std::map<int, VantaGUID> m_PrefabToAsset;
    float m_Sendrate = 15.0f;
    float m_LastSendTime = -1.0f;
    int m_PeerType = 0;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumAllocatableViewIDs = 100;
    int m_LevelPrefix = 0;
    int m_DebugLevel = 0;
    int m_MaxConnections = 0;
    uint32_t m_SendingGroups = 0;
    bool m_MessageQueueRunning = true;
};

// The manager in slot 13, or null.
NetworkManager* GetNetworkManager();

// The module's classes (the manager and the view); the bridge adds them at start-up.
void RegisterNetworkClasses();
