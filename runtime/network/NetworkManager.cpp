/*
 * Runs one network session on top of a vnet peer, as server, as client or idle, and keeps the
 * lists of views and players that the session works on. Update drives it: it drains the peer's
 * packets, sends master server packets to their own handler and the rest to HandlePacket, then
 * sends view states at the send rate. The role in m_PeerType decides most branches: 1 after
 * InitializeServer, 2 once AssignPlayerID accepts the server's reply, 0 after Disconnect. Handlers
 * share m_BitStream, so one must finish reading a message before the stream is reset to write an
 * answer. View ids come in batches that the server allocates and clients request by RPC.
 */
#include "runtime/network/NetworkManager.h"

#include <thread>

#include "runtime/core/files/Log.h"
#include "runtime/network/ConnectionTester.h"
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkLog.h"
#include "runtime/network/NetworkUtility.h"
#include "runtime/network/NetworkView.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>

using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

namespace
{
constexpr const char* kRequestViewIDBatch = "__RPCRequestViewIDBatch";
constexpr const char* kReceiveViewIDBatch = "__RPCReceiveViewIDBatch";
constexpr int kConnectAttempts = 12;
constexpr int kConnectIntervalMs = 500;
// A group is its low 8 bits; 32 and above match no bit of a mask.
bool GroupBitSet(uint32_t mask, int group)
{
    const int g = group & 0xFF;
    // The range test must come first, because shifting a 32-bit value by 32 or more is undefined.
    // Group 261 is cut to 5 and tests bit 0x20; group -1 is cut to 255 and matches nothing.
    return g < 32 && (mask & (1u << g)) != 0;
}
} // namespace

NetworkManager::NetworkManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    m_Peer = std::make_unique<vnet::Peer>();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_MessageQueueRunning = true;
    // Both handlers capture this, so the peer may call them only while the manager lives; the
    // destructor shuts the peer down before the members go.
    m_Peer->RegisterRPC(kRequestViewIDBatch, [this](vnet::RPCParameters& p) { RequestViewIDBatch(p); });
    m_Peer->RegisterRPC(kReceiveViewIDBatch, [this](vnet::RPCParameters& p) { ReceiveViewIDBatch(p); });
    RegisterBuiltInRpcs();
    m_Peer->SetOccasionalPing(true);
    m_MinimumAllocatableViewIDs = 100;
    m_UseNat = false;
    // Disconnect doubles as the initialiser of the session fields, such as player id -1 and last
    // send time -1. It calls into the peer, so it has to run after m_Peer is created.
    Disconnect(0, true);
    m_ServerAddress = vnet::kUnassignedSystemAddress;
    m_ServerPassword.clear();
    m_FacilitatorAddress = SystemAddress{0, 50005};
    m_ConnectionTesterAddress = SystemAddress{0, 10737};
    m_ConnectionTestResult = -1;
    m_ProxyAddress = SystemAddress{0, 10746};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

NetworkManager::~NetworkManager()
{
    // Waits for a running ping and drops the queued ones before the rest is torn down, so no
    // measurement outlives the manager.
    StopPings();
    DestroyConnectionTester();
    m_Peer->Shutdown(0);
}

PingTime* NetworkManager::QueuePing(const std::string& ip)
{
    auto* record = new PingTime(ip);
    // One reference is for the queue and one for the caller, who gets the raw pointer back and has
    // to release it. The record therefore survives until both sides are finished, in whichever
    // order that happens.
    record->refCount = 2;
    m_PingQueue.push_back(record);
    return record;
}

void NetworkManager::StartQueuedPing()
{
    // Only one ping runs at a time. Update calls this on each frame, so while the thread is busy
    // the queue simply waits for a later frame instead of blocking this one.
    if (m_PingQueue.empty() || m_PingThread.IsRunning())
        return;
    // Reap the last measurement's thread before the next one starts.
    m_PingThread.Join();
    PingTime* record = m_PingQueue.front();
    // The record leaves the queue before the thread starts; otherwise StopPings would release a
    // reference that already belongs to the thread.
    m_PingQueue.pop_front();
    m_PingThread.SetName("VantaPingThread");
    // The queue's reference passes to the thread.
    m_PingThread.Start(&PingThread, record);
}

void NetworkManager::StopPings()
{
    // Blocks until the running measurement ends. The records still queued never reached a thread,
    // so the queue's reference to each is released here, while the callers' references stay valid.
    m_PingThread.Join();
    for (PingTime* record : m_PingQueue)
        record->Release();
    m_PingQueue.clear();
}

void NetworkManager::PostLoad(int mode)
{
    Super::PostLoad(mode);
    BuildPrefabToAsset();
}

void NetworkManager::BuildPrefabToAsset()
{
    // Rebuilds the reverse map from scratch, so entries of an earlier load can't linger.
    // FindPrefabGUID sees only what m_AssetToPrefab held at the last rebuild; a later change to
    // that map needs another call.
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset.emplace(prefab.GetInstanceID(), guid);
}

bool NetworkManager::FindPrefabGUID(int instanceID, VantaGUID& guid) const
{
    auto it = m_PrefabToAsset.find(instanceID);
    // On a miss the caller's guid is left untouched, so the return value has to be checked before
    // guid is used.
    if (it == m_PrefabToAsset.end())
        return false;
    guid = it->second;
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void NetworkManager::RegisterClass()
{
    RegisterClassRecordOf<NetworkManager>("NetworkManager", false);
}

NetworkManager* GetNetworkManager()
{
    Object* manager = GetManagerInSlot(kNetworkManagerSlot);
    // The class id is checked before the cast, so an empty slot and a slot holding some other
    // class both give null, and callers need to test for it.
    return manager && manager->GetClassID() == NetworkManager::kClassID ? static_cast<NetworkManager*>(manager)
                                                                        : nullptr;
}

void RegisterNetworkClasses()
{
    RegisterNetworkViewClass();
    // The manager keeps no class state: its initialisation and clean-up have nothing to do
    // (the peer and the views belong to the manager object).
    RegisterClassCallbacks(NetworkManager::kClassID, &NetworkManager::RegisterClass, [] {}, nullptr, [] {});
    RegisterMasterServerClass();
}

// ---------------------------------------------------------------------------
// Views

namespace
{
void Append(std::vector<NetworkView*>& list, NetworkView* view)
{
    // The linear search keeps each view in a list at most once. Adding a view twice is harmless,
    // and Update won't send its state twice in one round.
    if (std::find(list.begin(), list.end(), view) == list.end())
        list.push_back(view);
}

void Erase(std::vector<NetworkView*>& list, NetworkView* view)
{
    list.erase(std::remove(list.begin(), list.end(), view), list.end());
}
} // namespace

void NetworkManager::AddToAllViews(NetworkView* view)
{
    Append(m_AllViews, view);
}

// Takes the highest id among scene views (type 1) and adds one, so gaps are not refilled: ids 3
// and 7 give 8. With no scene view the result is 1, which keeps clear of 0, the id that
// ValidateSceneViewID rejects. It scans m_AllViews, so views that are not active keep their ids
// reserved too.
NetworkViewID NetworkManager::NextSceneViewID() const
{
    uint32_t largest = 0;
    for (const NetworkView* view : m_AllViews)
        if (view && view->GetViewID().m_Type == 1)
            largest = std::max(largest, view->GetViewID().m_ID);
    return NetworkViewID::Scene(largest + 1, 0);
}

void NetworkManager::ValidateSceneViewID(NetworkView& view)
{
    const NetworkViewID id = view.GetViewID();
    bool valid = id.m_Type == 1 && id.m_ID != 0;
    // Duplicates are looked for among the active views only, and the view itself is skipped
    // because it may already be listed. If two active views carry id 4, the one being validated
    // gets the new id and the other keeps 4.
    for (const std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
        for (const NetworkView* other : *list)
            valid = valid && (other == &view || !other || !(other->GetViewID() == id));
    if (valid)
        return;
    NetLogAlways(&view, "Fixing invalid scene view ID %s", ViewIDToString(id).c_str());
    view.SetViewID(NextSceneViewID());
}

void NetworkManager::AddSyncView(NetworkView* view)
{
    Append(m_SyncViews, view);
}

void NetworkManager::AddNonSyncView(NetworkView* view)
{
    Append(m_NonSyncViews, view);
}

void NetworkManager::RemoveFromActiveViews(NetworkView* view)
{
    // The view stays in m_AllViews, so it still counts in NextSceneViewID, still receives scope
    // changes for new players and is still reset on a disconnect. RemoveView is the call that
    // drops it completely.
    Erase(m_SyncViews, view);
    Erase(m_NonSyncViews, view);
}

void NetworkManager::RemoveView(NetworkView* view)
{
    RemoveFromActiveViews(view);
    Erase(m_AllViews, view);
}

NetworkView* NetworkManager::FindView(const NetworkViewID& id)
{
    // Searches the active lists only, so a view that is known but not active is reported as
    // missing. The miss is logged here and callers must still handle the null, as
    // ReceiveStateUpdate does.
    for (const std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == id)
                return view;
    NetLogAlwaysError(nullptr, "View ID %s not found during lookup. Strange behaviour may occur",
                      ViewIDToString(id).c_str());
    return nullptr;
}

// ---------------------------------------------------------------------------
// Players

int NetworkManager::FindPlayerIndex(const SystemAddress& address) const
{
    for (const NetworkPlayerEntry& player : m_Players)
        if (player.address == address)
            return player.playerIndex;
    // The value -1 means that the address is not a listed player. Message handlers use it as their
    // test for an unknown sender.
    return -1;
}

// The pointer leads into m_Players itself, so use it at once: adding or removing a player can
// invalidate it. RemovePlayer sets its flag through it before any event handler runs.
NetworkPlayerEntry* NetworkManager::FindPlayer(const SystemAddress& address)
{
    for (NetworkPlayerEntry& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

SystemAddress NetworkManager::GetPlayerAddress(int playerIndex) const
{
    for (const NetworkPlayerEntry& player : m_Players)
        if (player.playerIndex == playerIndex)
            return player.address;
    return vnet::kUnassignedSystemAddress;
}

bool NetworkManager::IsReceivingEnabled(const SystemAddress& address, int group) const
{
    for (const NetworkPlayerEntry& player : m_Players)
        if (player.address == address)
            return GroupBitSet(player.receiveGroups, group);
    // An address that isn't listed receives nothing, whatever the group; the sending check below
    // gives the same answer but also logs it.
    return false;
}

bool NetworkManager::IsSendingEnabled(const SystemAddress& address, int group) const
{
    for (const NetworkPlayerEntry& player : m_Players)
        if (player.address == address)
            return GroupBitSet(player.sendGroups, group);
    NetLogInfo(nullptr, "NetworkPlayer instance not found for address %s, probably not connected",
               address.ToString().c_str());
    return false;
}

void NetworkManager::SendEvent(const ComponentMessage& message, int value, bool withValue)
{
    // Without withValue the message carries empty data and value is ignored, as for
    // kOnConnectedToServer, which has no argument to pass.
    MessageData data = withValue ? MessageData::Int(value) : MessageData();
    SendMessageToAllActiveGameObjects(message, data);
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password);
}

// ---------------------------------------------------------------------------
// Starting, connecting and disconnecting

int NetworkManager::InitializeServer(int connections, int port)
{
    // The tests run from left to right, so Startup is reached only with an inactive peer and a
    // port from 0 to 65535, which makes the cast lossless. A failure returns before any session
    // field changes.
    if (connections < 0 || port < 0 || port > 0xFFFF || m_Peer->IsActive() ||
        !m_Peer->Startup(connections, static_cast<uint16_t>(port)))
    {
        NetLogAlwaysError(nullptr, "Failed to initialize network interface. Is the listen port already in use?");
        return kNetworkCreateSocketOrThreadFailure;
    }
    m_MaxConnections = connections;
    m_PeerType = 1;
    m_PlayerID = 0;
    // The server itself is player 0, and InitializeNewClient increments before use, so the first
    // client becomes player 1.
    m_HighestPlayerID = 0;
    m_SendingGroups = ~0u;
    m_ViewIDAllocator.Reset(50, m_MinimumAllocatableViewIDs, 0, 0);
    // The server's own ids come from batches it owns (not listed as received batches,
    // which mark a client's allocator).
    const int batches = (m_MinimumAllocatableViewIDs - 1) / m_ViewIDAllocator.GetBatchSize() + 1;
    for (int i = 0; i < batches; ++i)
        m_ViewIDAllocator.AddFreeBatch(m_ViewIDAllocator.AllocateBatch(0));
    NetLogInfo(nullptr, "Running as server. Listening on port %u", m_Peer->GetBoundPort());
    if (m_UseNat)
    {
        m_Peer->AttachPlugin(&m_NatPunchthrough);
        ConnectToFacilitator();
    }
    if (m_UseProxy)
        ConnectToProxy();
    // Raised last, so handlers find the role, the player id and the view id batches already in
    // place.
    SendEvent(kOnServerInitialized, m_PlayerID);
    return kNetworkNoError;
}

int NetworkManager::Connect(const std::string& ip, int port, const std::string& password)
{
    // A client connection always switches NAT use off first, before either the proxy or the direct
    // path is taken.
    if (m_UseNat)
        SetUseNat(false);
    // With a proxy the peer connects to the proxy only. The real server's address and password are
    // stored for later use, since this connect call carries the proxy's own password.
    if (m_UseProxy)
    {
        ResolveProxyAddress();
        if (!m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword, kConnectAttempts,
                             kConnectIntervalMs))
        {
            NetLogAlwaysError(nullptr, "Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return kNetworkCreateSocketOrThreadFailure;
        }
        NetLogInfo(nullptr, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        uint32_t binary = 0;
        // If the name can't be resolved, the address part becomes 0 while the port is kept.
        m_ServerAddress = SystemAddress{vnet::ResolveLoopback(ip, binary) ? binary : 0, static_cast<uint16_t>(port)};
        if (!password.empty())
            m_ServerPassword = password;
        NetLogInfo(nullptr, "Running as client. No player ID set yet.");
        // Zero means only that the request went out. The role stays unchanged until the server's
        // initialisation arrives and AssignPlayerID sets it to 2.
        return 0;
    }
    // Port 0 is refused here, although InitializeServer accepts it for listening. The range check
    // comes before the cast, so a value such as 65537 can't wrap round to port 1.
    if (port <= 0 || port > 0xFFFF ||
        !m_Peer->Connect(ip, static_cast<uint16_t>(port), password, kConnectAttempts, kConnectIntervalMs))
    {
        NetLogAlwaysError(nullptr, "Failed to connect. This is caused by an incorrect parameters, internal error or "
                                   "too many existing connections.");
        return -3;
    }
    NetLogInfo(nullptr, "Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::Disconnect(int timeoutMs, bool reset)
{
    if (MasterServerInterface* masterServer = GetMasterServerInterface())
    {
        masterServer->UnregisterHost();
        masterServer->ShutdownQueryPeer();
    }
    // A negative timeout counts as zero.
    m_Peer->Shutdown(timeoutMs > 0 ? static_cast<unsigned>(timeoutMs) : 0);
    // Sent while the role, the player list and the player id are still set, so handlers can look
    // at the session that is ending. A peer that is neither server nor client ends without an
    // event.
    if (m_PeerType == 1 || m_PeerType == 2)
        SendEvent(kOnDisconnectedFromServer, kNetworkDisconnected);
    // With reset false the incoming password survives, so a server can be started again under the
    // same one.
    if (reset)
        m_Peer->SetIncomingPassword(std::string());
    m_Players.clear();
    m_PeerType = 0;
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_LevelPrefix = 0;
    m_RPCBuffer.clear();
    m_ServerAddress = vnet::kUnassignedSystemAddress;
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0f;
    m_InternalConnectTargets.clear();
    // Player slots are numbered from 0 again in the next session. The views are reset below to
    // match, because they keep marks for each slot.
    m_UsedInitIndices.clear();
    m_UsedInitIndices.shrink_to_fit();
    for (NetworkView* view : m_AllViews)
        view->ResetAfterDisconnect();
}

void NetworkManager::OnQuit()
{
    InputManager* input = GetInputManager();
    // Everything below is skipped unless the input manager reports that a quit was requested;
    // without an input manager nothing happens either.
    if (!input || !input->IsQuitRequested())
        return;
    // Ends the session first, with up to 100 ms for the peer to shut down, and then puts the
    // settings back to the values the constructor gave them. Disconnect alone leaves these
    // settings as they are.
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    if (m_UseNat)
        SetUseNat(false);
    m_FacilitatorAddress = SystemAddress{0, 50005};
    m_ConnectionTesterAddress = SystemAddress{0, 10737};
    DestroyConnectionTester();
    m_MaxConnections = 0;
    m_ConnectionTestResult = -1;
    // Pings still queued are dropped too: nothing starts them after a quit.
    StopPings();
    m_ProxyAddress = SystemAddress{0, 10746};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// ---------------------------------------------------------------------------
// The frame's update and the message pump

void NetworkManager::Update()
{
    m_Packet = nullptr;
    std::unique_ptr<Packet> packet;
    if (m_MessageQueueRunning)
        packet = m_Peer->Receive();
    // The targets are cleared before the event is sent, so one timed-out attempt reports its
    // failure once and not again on the next frame.
    if (IsInternalConnectPending() && NetworkTimeOfDay() - m_InternalConnectTime >= 6)
    {
        m_InternalConnectTargets.clear();
        NetLogError(nullptr, "Unable to connect internally to NAT target(s), no response.");
        SendEvent(kOnFailedToConnect, kNetworkNATTargetNotResponding);
    }
    if (m_ConnectionTester)
        m_ConnectionTestResult = m_ConnectionTester->StepConnectionTest();
    StartQueuedPing();
    while (packet)
    {
        // m_Packet points at the packet only while it is being handled. It is set back to null
        // after each one, because the packet is destroyed there.
        m_Packet = packet.get();
        MasterServerInterface* masterServer = GetMasterServerInterface();
        if (masterServer && packet->systemAddress == masterServer->GetMasterServerAddress())
            masterServer->HandleMasterServerMessage(*packet);
        else
            HandlePacket(*packet);
        packet.reset();
        m_Packet = nullptr;
        // A handler may have stopped the queue. The packets not yet taken stay with the peer until
        // the queue runs again.
        if (!m_MessageQueueRunning)
            break;
        packet = m_Peer->Receive();
    }
    m_Packet = nullptr;
    if (!m_Peer->IsActive())
        return;
    TimeManager* time = GetTimeManager();
    const float now = time ? static_cast<float>(time->GetRealtimeSinceStartup()) : 0.0f;
    // At a rate of 15 the gap is 1 / 15, about 0.067 seconds. Disconnect sets the last send time
    // to -1, so at that rate a new session sends on its first eligible frame. A rate of zero or
    // less sends no states, and the test on the rate also keeps the division from meeting zero.
    if (m_Sendrate > 0.0f && now > m_LastSendTime + 1.0f / m_Sendrate && !m_Players.empty())
    {
        const SystemAddress own = m_Peer->GetInternalID();
        // A view's send may change the lists (a script's serializer); walk a copy.
        const std::vector<NetworkView*> views = m_SyncViews;
        for (NetworkView* view : views)
        {
            if (!GroupBitSet(m_SendingGroups, static_cast<int>(view->GetGroup())))
                continue;
            // A client sends only the views it owns, and only to the server. The server goes
            // through all synchronised views whose group is enabled and passes each owner's
            // address along.
            if (m_PeerType == 2)
            {
                if (view->GetOwnerAddress() == own)
                    view->SendViewState(m_ServerAddress, false);
            }
            else if (m_PeerType == 1)
                view->SendViewState(view->GetOwnerAddress(), true);
        }
        // Set to the current time and not advanced by one interval, so a long frame leads to a
        // single send and not to a burst that catches up.
        m_LastSendTime = now;
    }
    // What this frame queued leaves together.
    m_Peer->Flush();
    // Give the network's own work a turn before the frame goes on.
    std::this_thread::yield();
}

// Chooses the handler by the packet's identifier. Connection failures end in kOnFailedToConnect
// with a code for the reason, and the program's own messages go on to their Receive or Handle
// method.
void NetworkManager::HandlePacket(Packet& packet)
{
    if (packet.data.empty())
        return;
    const uint8_t identifier = GetPacketIdentifier(packet.data.data(), packet.data.size());
    const std::string sender = packet.systemAddress.ToString();
    switch (identifier)
    {
    case vnet::ID_RPC:
    {
        std::string error;
        // Calls the handler registered for the RPC, which is how RequestViewIDBatch and
        // ReceiveViewIDBatch are reached.
        if (!m_Peer->HandleRPCPacket(packet, error))
            NetLogError(nullptr, "%s", error.c_str());
        break;
    }
    case vnet::ID_CONNECTION_REQUEST_ACCEPTED:
        HandleConnectionAccepted(packet);
        break;
    case vnet::ID_CONNECTION_ATTEMPT_FAILED:
        NetLogAlwaysError(nullptr,
                          "The connection request to %s failed. Are you sure the server can be connected to?",
                          sender.c_str());
        SendEvent(kOnFailedToConnect, kNetworkConnectionFailed);
        break;
    case vnet::ID_ALREADY_CONNECTED:
        NetLogError(nullptr,
                    "Failed to connect to %s because this system is already connected. This can occur when the "
                    "network connection is disconnected too quickly for the remote system to receive the disconnect "
                    "notification, for example when using Network.Disconnect(0).",
                    sender.c_str());
        SendEvent(kOnFailedToConnect, kNetworkAlreadyConnectedToServer);
        break;
    case vnet::ID_NEW_INCOMING_CONNECTION:
        // Tested before the role, because the tester is not a player: its connection proves that
        // the port can be reached, even if this peer is not a server.
        if (packet.systemAddress == m_ConnectionTesterAddress)
        {
            // The tester reached this server's port from outside.
            m_ConnectionTestResult = kConnectionTestPublicIPIsConnectable;
            if (m_ConnectionTester)
                m_ConnectionTester->ExternalTestSucceeded();
        }
        else if (m_PeerType == 1)
            NetLogInfo(nullptr, "New connection established (%s)", sender.c_str());
        else
        {
            m_Peer->CloseConnection(packet.systemAddress, true);
            NetLogError(nullptr, "New incoming connection but not a server.");
        }
        break;
    case vnet::ID_NO_FREE_INCOMING_CONNECTIONS:
        NetLogAlwaysError(nullptr, "The system we attempted to connect to is not accepting new connections.");
        SendEvent(kOnFailedToConnect, kNetworkTooManyConnectedPlayers);
        break;
    case vnet::ID_DISCONNECTION_NOTIFICATION:
    case vnet::ID_CONNECTION_LOST:
        HandleRemoteDisconnection(packet, identifier);
        break;
    case vnet::ID_RSA_PUBLIC_KEY_MISMATCH:
        NetLogAlwaysError(nullptr,
                          "We preset an RSA public key which does not match what the system we connected to is using.");
        SendEvent(kOnFailedToConnect, kNetworkRSAPublicKeyMismatch);
        break;
    case vnet::ID_CONNECTION_BANNED:
        NetLogAlwaysError(nullptr, "We are banned from the system we attempted to connect to.");
        SendEvent(kOnFailedToConnect, kNetworkConnectionBanned);
        break;
    case vnet::ID_INVALID_PASSWORD:
        if (packet.systemAddress == m_ProxyAddress)
            NetLogAlwaysError(nullptr, "The proxy server is using a password and has refused our connection because "
                                       "we did not set it correctly.");
        else
            NetLogAlwaysError(nullptr, "The remote system is using a password and has refused our connection "
                                       "because we did not set the correct password.");
        SendEvent(kOnFailedToConnect, kNetworkInvalidPassword);
        break;
    case vnet::ID_MODIFIED_PACKET:
        NetLogAlwaysError(nullptr, "A packet has been tampered with in transit.");
        break;
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
        // The stream is loaded whole, identifier included, because the state header keeps the
        // identifier and ReceiveStateUpdate passes it on to the view.
        m_BitStream.SetData(packet.data.data(), packet.data.size());
        ReceiveStateUpdate(packet.systemAddress);
        break;
    case ID_CLIENT_INIT:
        AssignPlayerID(packet);
        break;
    case ID_REMOVE_RPCS:
        ReceiveRemoveRPCs(packet);
        break;
    case ID_REQUEST_CLIENT_INIT:
        m_BitStream.SetData(packet.data.data(), packet.data.size());
        // Skips the 8-bit identifier so that InitializeNewClient starts at the protocol version.
        // The unassigned address in the next call marks the client as directly connected, not
        // relayed.
        m_BitStream.IgnoreBits(8);
        InitializeNewClient(packet, vnet::kUnassignedSystemAddress);
        break;
    case vnet::ID_PONG:
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    case ID_NAT_PUNCHTHROUGH_FAILED:
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        HandleNatMessage(packet);
        break;
    case ID_PROXY_MESSAGE:
    case ID_PROXY_SERVER_INIT:
        HandleProxyMessage(packet);
        break;
    // Listed only so that these pings don't end in the error for unhandled messages.
    case vnet::ID_INTERNAL_PING:
        break;
    default:
        NetLogError(nullptr, "Unhandled message %d from %s", identifier, sender.c_str());
        break;
    }
}

void NetworkManager::HandleRemoteDisconnection(const Packet& packet, uint8_t identifier)
{
    const SystemAddress& from = packet.systemAddress;
    // These services are not players, so losing them must not reach RemovePlayer, which would log
    // an error for an address it can't find. The current facilitator and the proxy are picked out
    // further down for the same reason.
    if ((m_PeerType == 1 && (from == m_PreviousMasterServerAddress || from == m_PreviousFacilitatorAddress)) ||
        from == m_ConnectionTesterAddress)
        return;
    if (m_PeerType == 1 && from == m_FacilitatorAddress)
    {
        if (m_Peer->Connect(from.ToString(false), from.port, std::string(), kConnectAttempts, kConnectIntervalMs))
            NetLogAlways(nullptr, "Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetLogAlwaysError(nullptr, "Failed to reconnect to NAT facilitator at %s\n", from.ToString().c_str());
        return;
    }
    if (from == m_ProxyAddress)
    {
        NetLogFull(nullptr, "Lost connection to proxy server at %s", from.ToString().c_str());
        // The identifier is passed as the event's value, so a handler can tell an orderly
        // disconnection from a lost connection.
        if (m_PeerType == 2)
            SendEvent(kOnDisconnectedFromServer, identifier);
        return;
    }
    if (m_PeerType == 1)
    {
        NetLogInfo(nullptr, "A client has disconnected from this server. Player ID %d, IP %s",
                   FindPlayerIndex(packet.systemAddress), packet.systemAddress.ToString().c_str());
        RemovePlayer(packet.systemAddress);
        return;
    }
    NetLogAlways(nullptr, "The server has disconnected from the client. Most likely the server has shut down.");
    SendEvent(kOnDisconnectedFromServer, identifier);
    // Cleared after the event, so handlers still see the client role. A later Disconnect then
    // finds role 0 and doesn't send the event a second time.
    m_PeerType = 0;
    m_Players.clear();
}

// Gives a player the lowest free slot for the marks that views keep per player. With slots used,
// free, used the result is 1; with two used slots the list grows and the result is 2. Slots are
// reused after RemovePlayer, unlike player ids, which keep rising during a session.
uint32_t NetworkManager::AllocateInitIndex()
{
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
        if (!m_UsedInitIndices[i])
        {
            m_UsedInitIndices[i] = true;
            // The views count the player as in scope and not yet sent its initial state.
            for (NetworkView* view : m_AllViews)
            {
                // A reused slot may still carry the previous player's mark. Left set, it would
                // make the newcomer look as if it had already received the view's initial state.
                view->SetInitialStateSent(static_cast<uint32_t>(i), false);
                view->SetScope(static_cast<uint32_t>(i), true);
            }
            return static_cast<uint32_t>(i);
        }
    m_UsedInitIndices.push_back(true);
    const auto index = static_cast<uint32_t>(m_UsedInitIndices.size() - 1);
    for (NetworkView* view : m_AllViews)
        view->SetScope(index, true);
    return index;
}

void NetworkManager::InitializeNewClient(const Packet& packet, const SystemAddress& relayed)
{
    const bool isRelayed = !relayed.IsUnassigned();
    // For a relayed client the packet comes from the proxy, so the player is listed under the
    // relayed address while the answer still goes to the packet's sender.
    const SystemAddress client = isRelayed ? relayed : packet.systemAddress;
    if (m_PeerType != 1)
    {
        NetLogError(nullptr, "Unhandled message %d from %s", ID_REQUEST_CLIENT_INIT, client.ToString().c_str());
        return;
    }
    // One player per connection: a repeated request would list the address twice.
    if (FindPlayer(client))
    {
        NetLogError(nullptr, "Ignored a repeated client initialization request from %s", client.ToString().c_str());
        return;
    }
    // The stream stands at the network protocol version.
    RequestClientInitMessage request;
    if (!m_BitStream.ReadU32(request.networkProtocolVersion))
    {
        NetLogError(nullptr, "Dropped a client initialization request from %s that ends early",
                    client.ToString().c_str());
        return;
    }
    // Incremented only after the checks above, so a repeated or shortened request uses up no
    // player id, slot or batch.
    const int index = ++m_HighestPlayerID;
    NetLogFull(nullptr, "Network protocol version %d connected", static_cast<int>(request.networkProtocolVersion));

    NetworkPlayerEntry entry;
    entry.playerIndex = index;
    entry.initIndex = AllocateInitIndex();
    entry.address = client;
    entry.relayed = isRelayed;
    entry.guidText = packet.guid.ToString();
    if (isRelayed)
        NetLogInfo(nullptr, "Registering new proxied client %s", client.ToString().c_str());
    m_Players.push_back(entry);

    ClientInitMessage init;
    init.serverPlayerIndex = m_PlayerID;
    init.clientPlayerIndex = index;
    const int batchSize = m_ViewIDAllocator.GetBatchSize();
    init.batchSize = static_cast<uint32_t>(batchSize);
    const int count = (m_MinimumAllocatableViewIDs - 1) / batchSize + 1;
    // Each batch is allocated in the name of the new player. With a minimum of 100 and batches of
    // 50, the client starts with two.
    for (int i = 0; i < count; ++i)
        init.batches.push_back(m_ViewIDAllocator.AllocateBatch(index));
    NetLogFull(nullptr, "Allocated %d batches of size %d for player %d", count, batchSize, index);
    // The request has been read completely by now; the same stream is emptied and used for the
    // reply.
    m_BitStream.Reset();
    // The proxy header has to come first in the stream, ahead of the initialisation, because it
    // names the client the message is meant for.
    if (isRelayed)
        WriteProxyAddressHeader(m_BitStream, ID_PROXY_SERVER_MESSAGE, client);
    init.Write(m_BitStream);
    if (m_Peer->Send(m_BitStream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, packet.systemAddress, false))
        NetLogInfo(nullptr, "Sent initalization to player %d", index);
    else
        NetLogAlwaysError(nullptr, "Failed to send initialization message to new client");
    // The initialisation is sent before the buffered calls, and the connect event follows both.
    // The call works on the local entry, so it doesn't depend on the player list staying
    // unchanged.
    ReplayBufferedRpcs(entry);
    SendEvent(kOnPlayerConnected, index);
}

void NetworkManager::AssignPlayerID(const Packet& packet)
{
    // Only the server this client connected to (or the proxy on its behalf) hands out
    // its player id.
    const SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    // The unassigned test rejects the message when no server address is known, and a server never
    // accepts a player id from anyone.
    if (m_PeerType == 1 || expected.IsUnassigned() || packet.systemAddress != expected)
    {
        NetLogError(nullptr, "Ignored a client initialization from %s, which is not the server",
                    packet.systemAddress.ToString().c_str());
        return;
    }
    m_BitStream.SetData(packet.data.data(), packet.data.size());
    m_BitStream.IgnoreBits(8);
    ClientInitMessage init;
    // Besides a short message, a batch size of 0 or above the limit is refused. The limit is below
    // the largest int, so the cast that follows can't turn negative.
    if (!init.Read(m_BitStream) || init.batchSize == 0 || init.batchSize > 0x1FFFFFFFu)
    {
        NetLogError(nullptr, "Dropped a client initialization from %s that ends early",
                    packet.systemAddress.ToString().c_str());
        return;
    }
    m_PlayerID = init.clientPlayerIndex;
    // The allocator is reset with the server's batch size first, and the received batches are
    // added to it afterwards.
    m_ViewIDAllocator.Reset(static_cast<int>(init.batchSize), m_MinimumAllocatableViewIDs, init.serverPlayerIndex,
                            m_PlayerID);
    for (uint32_t batch : init.batches)
        m_ViewIDAllocator.AddBatch(batch);

    // A client's list holds a single entry, the server. The lookups by address that state updates
    // go through depend on this entry.
    m_Players.clear();
    NetworkPlayerEntry server;
    server.playerIndex = init.serverPlayerIndex;
    server.initIndex = 0;
    server.address = packet.systemAddress;
    m_Players.push_back(server);
    m_PeerType = 2;
    m_SendingGroups = ~0u;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendEvent(kOnConnectedToServer, 0, false);
    NetLogInfo(nullptr, "Set player ID to %d\n", m_PlayerID);
}

void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    const int index = FindPlayerIndex(address);
    if (index == -1)
    {
        NetLogAlwaysError(nullptr, "A client which was not in the connected player list disconnected. ???");
        return;
    }
    // The player is only marked at first and stays listed while the event runs, so handlers can
    // still look up its address and index.
    FindPlayer(address)->removing = true;
    SendEvent(kOnPlayerDisconnected, index);
    // The handlers may have changed the list.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
        if (it->address == address)
        {
            if (it->initIndex < m_UsedInitIndices.size())
                m_UsedInitIndices[it->initIndex] = false;
            m_Players.erase(it);
            break;
        }
}

void NetworkManager::ReceiveStateUpdate(const SystemAddress& from)
{
    StateMessageHeader header;
    bool hasTime = false;
    if (!header.Read(m_BitStream, hasTime))
    {
        NetLogError(nullptr, "Dropped a state update from %s that ends early", from.ToString().c_str());
        return;
    }
    // The sender is looked up here but judged only after the view is found, because the receive
    // check needs the view's group.
    const int sender = FindPlayerIndex(from);
    NetworkView* view = FindView(header.viewID);
    if (!view)
    {
        NetLogError(nullptr, "Received state update for view id' %s' but the NetworkView doesn't exist",
                    ViewIDToString(header.viewID).c_str());
        return;
    }
    if (sender == -1 || !IsReceivingEnabled(from, static_cast<int>(view->GetGroup())))
    {
        NetLogInfo(view, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                   ViewIDToString(header.viewID).c_str(), static_cast<int>(view->GetGroup()));
        return;
    }
    // Only a view's owner speaks for it: a client may not overwrite the state of a view
    // the server or another player owns.
    if (m_PeerType == 1 && view->GetOwnerAddress() != from)
    {
        NetLogError(view, "State update for view %s was received from %s, which does not own it. Packet was ignored.",
                    ViewIDToString(header.viewID).c_str(), from.ToString().c_str());
        return;
    }
    if (m_PeerType == 2)
    {
        // On a client, a view with an owner is one this player controls, so its own state wins
        // over whatever arrives.
        if (view->HasOwner())
        {
            NetLogError(view, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (from != (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
        {
            NetLogError(view, "State update was received from someone else than the server. Packet was ignored. "
                              "Sender was %s",
                        from.ToString().c_str());
            return;
        }
    }
    NetworkMessageInfo info;
    // The header's time is in milliseconds and the script side gets seconds: 2500 becomes 2.5. A
    // message without a time gets -1.
    info.timestamp = hasTime ? static_cast<double>(header.time) / 1000.0 : -1.0;
    info.sender = sender;
    info.viewID = header.viewID;
    // The stream now stands just behind the header, and the view reads its state from there.
    view->ReceiveViewState(m_BitStream, info, header.identifier);
}

void NetworkManager::ReceiveRemoveRPCs(const Packet& packet)
{
    // The request is for the server's buffer; a client would only pass it back.
    if (m_PeerType != 1)
    {
        NetLogError(nullptr, "Unhandled message %d from %s", ID_REMOVE_RPCS, packet.systemAddress.ToString().c_str());
        return;
    }
    m_BitStream.SetData(packet.data.data(), packet.data.size());
    m_BitStream.IgnoreBits(8);
    RemoveRPCsMessage message;
    if (!message.Read(m_BitStream))
    {
        NetLogError(nullptr, "Dropped an RPC removal from %s that ends early", packet.systemAddress.ToString().c_str());
        return;
    }
    // A client removes only the calls it sent: the request's player must be its own
    // (or any, which means its own).
    const int sender = FindPlayerIndex(packet.systemAddress);
    // For player 3, a request naming 3 or -1 passes and one naming 5 is refused. An address that
    // is not in the player list is refused as well.
    if (sender == -1 || (message.playerIndex != -1 && message.playerIndex != sender))
    {
        NetLogError(nullptr, "Refused an RPC removal from %s for player %d: a client removes only its own calls",
                    packet.systemAddress.ToString().c_str(), message.playerIndex);
        return;
    }
    // Passes the sender and not the index from the message: -1 would match the calls of all
    // players in RemoveBufferedRpcs.
    RemoveBufferedRpcs(sender, message.viewID, message.groupMask);
}

void NetworkManager::RemoveBufferedRpcs(int player, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == 2)
    {
        // The buffer is the server's: ask it.
        RemoveRPCsMessage message;
        message.playerIndex = player;
        message.viewID = viewID;
        message.groupMask = groupMask;
        BitStream stream;
        message.Write(stream);
        if (m_Peer->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetLogInfo(nullptr, "Sent remove RPCs player command to server");
        else
            NetLogError(nullptr, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        // A call goes only if group, view and player all match; no view id and player -1 act as
        // wildcards, but the group mask has none except all bits set. Mask 0x6 with no view id and
        // player 2 removes that player's calls in groups 1 and 2.
        if (GroupBitSet(groupMask, static_cast<int>(it->group)) && (viewID.IsNone() || it->viewID == viewID) &&
            (player == -1 || it->sender == player))
        {
            NetLogInfo(nullptr, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                       it->name.c_str(), ViewIDToString(it->viewID).c_str(), it->sender, static_cast<int>(it->group));
            // erase returns the next element, so the iterator moves on only in the other branch;
            // advancing here too would skip a call.
            it = m_RPCBuffer.erase(it);
            ++removed;
        }
        else
            ++it;
    }
    NetLogInfo(nullptr, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::ReplayBufferedRpcs(const NetworkPlayerEntry& player)
{
    // One time is taken for the whole replay, so the calls carry the moment of the replay and not
    // the moment they were first made. A failed send is logged and the next call is still tried.
    const uint64_t now = GetTime();
    for (const BufferedRpc& rpc : m_RPCBuffer)
    {
        const bool sent = player.relayed ? SendRpcThroughProxy(rpc.name, rpc.payload, player.address, &now)
                                         : SendRpcDirect(rpc.name, rpc.payload, player.address, &now);
        if (!sent)
            NetLogAlwaysError(nullptr, player.relayed ? "Couldn't send buffered RPCs to proxied client"
                                                      : "Couldn't send buffered RPCs to client");
    }
}

// ---------------------------------------------------------------------------
// View-id batches

bool NetworkManager::AllocateViewID(NetworkViewID& id)
{
    const bool allocated = m_ViewIDAllocator.AllocateViewID(id);
    if (!allocated)
        NetLogError(nullptr, "No free view IDs are left; more are on their way from the server");
    // Checked whether or not an id was available, so a client can ask for more before it runs out.
    // The answer comes back through ReceiveViewIDBatch on a later packet, so a failed allocation
    // isn't retried here.
    if (m_PeerType == 2 && m_ViewIDAllocator.ShouldRequestBatch())
    {
        if (m_Peer->RPC(kRequestViewIDBatch, nullptr, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_ServerAddress,
                        false, nullptr))
            m_ViewIDAllocator.AddPendingRequest();
        else
            NetLogError(nullptr, "Failed to request a view ID batch from the server");
    }
    return allocated;
}

void NetworkManager::RequestViewIDBatch(vnet::RPCParameters& parameters)
{
    // A peer that is not the server skips the lookup and ends in the same refusal as an unknown
    // sender, so only a server gives out batches and only to listed players.
    const int player = m_PeerType == 1 ? FindPlayerIndex(parameters.sender) : -1;
    if (player == -1)
    {
        NetLogError(nullptr, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const uint32_t batch = m_ViewIDAllocator.AllocateBatch(player);
    BitStream payload;
    payload.WriteU32(batch);
    if (SendRpcTo(kReceiveViewIDBatch, payload, parameters.sender, nullptr))
        NetLogFull(nullptr, "Sent batch %d of size %d to %d\n", static_cast<int>(batch),
                   m_ViewIDAllocator.GetBatchSize(), player);
    else
        NetLogError(nullptr, "Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(vnet::RPCParameters& parameters)
{
    BitStream stream;
    // The length is given in bits, and a payload too short for the 32-bit batch number fails the
    // read below.
    stream.SetDataBits(parameters.input, parameters.numberOfBitsOfData);
    uint32_t batch = 0;
    // The unassigned test is needed because, without a known server, an unassigned sender would
    // compare equal to the server address.
    if (!stream.ReadU32(batch) || m_ServerAddress.IsUnassigned() || parameters.sender != m_ServerAddress)
    {
        NetLogError(nullptr, "Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.AddBatch(batch);
    // Settles the request that AllocateViewID counted as pending. The batches that come with the
    // initialisation were never requested, so AssignPlayerID adds them without this call.
    m_ViewIDAllocator.BatchArrived();
}
