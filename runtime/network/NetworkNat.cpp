// The network manager's ways to reach a server behind a NAT router: punch-through over
// a facilitator, the internal connect by ping, the relay proxy, and the connection test.
#include "runtime/network/ConnectionTester.h"
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkLog.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkUtility.h"
#include "runtime/objects/MessageRegistry.h"

#include <algorithm>
#include <vector>

using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

namespace
{
// Twelve tries at 500 ms spread one connection attempt over about 6 seconds.
constexpr int kConnectAttempts = 12;
constexpr int kConnectIntervalMs = 500;
constexpr const char* kCannotResolveProxy =
    "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.";
constexpr const char* kCannotResolveTester =
    "Cannot resolve connection tester address, you must be connected to the internet before performing this or set "
    "the address to something accessible to you.";
constexpr const char* kCannotResolveFacilitator =
    "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a server "
    "with NAT punchthrough enabled";
} // namespace

// ---------------------------------------------------------------------------
// Punch-through

void NetworkManager::SetUseNat(bool useNat)
{
    // The flag and the plugin change together: other methods test m_UseNat before they use
    // m_NatPunchthrough, so setting the flag alone would leave the plugin detached from the peer.
    m_UseNat = useNat;
    if (useNat)
        m_Peer->AttachPlugin(&m_NatPunchthrough);
    else
        m_Peer->DetachPlugin(&m_NatPunchthrough);
}

// Only starts the connection. Once it is accepted, HandleConnectionAccepted opens the
// punch-through on a client, so m_ServerGUID must be set by then.
void NetworkManager::ConnectToFacilitator()
{
    ResolveHostAddress(m_FacilitatorAddress, kDefaultServiceHost, kCannotResolveFacilitator);
    // An address of 0 means the name was not resolved, so there is nothing to dial.
    if (m_FacilitatorAddress.binaryAddress == 0)
        return;
    if (!m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, std::string(),
                         kConnectAttempts, kConnectIntervalMs))
        NetLogAlwaysError(nullptr, "Failed to connect to NAT facilitator at %s\n",
                          m_FacilitatorAddress.ToString().c_str());
}

void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    // The transport forgets a connection as soon as it is closed: whether the old one was
    // still up is asked first.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    // The old address must be closed and saved before the new one overwrites it. If the old
    // facilitator was not connected, the new address is just stored and no connection is opened
    // here.
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (wasConnected && !m_Peer->Connect(address.ToString(false), address.port, std::string(), kConnectAttempts,
                                         kConnectIntervalMs))
        NetLogAlwaysError(nullptr, "Internal problem connecting to new facilitator address");
}

// Expects a packet of at least one byte, since the identifier is read without a length test.
// Besides the punch-through results it takes pongs, which complete the internal connect begun by
// Connect(HostData).
void NetworkManager::HandleNatMessage(Packet& packet)
{
    const uint8_t identifier = packet.data[0];
    const std::string sender = packet.systemAddress.ToString();
    BitStream stream(packet.data.data(), packet.data.size());
    stream.IgnoreBytes(1);
    switch (identifier)
    {
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    {
        vnet::RakNetGUID target;
        // The target's 64-bit id follows the identifier, so these two messages need at least 1 + 8
        // = 9 bytes.
        if (!stream.ReadU64(target.g))
        {
            NetLogError(nullptr, "Dropped a NAT message %d from %s that ends early", identifier, sender.c_str());
            break;
        }
        if (identifier == ID_NAT_TARGET_NOT_CONNECTED)
        {
            NetLogAlwaysError(nullptr, "NAT target %s not connected to NAT facilitator %s\n",
                              target.ToString().c_str(), sender.c_str());
            SendEvent(kOnFailedToConnect, kNetworkNATTargetNotConnected);
        }
        else
        {
            NetLogAlwaysError(nullptr, "Connection to target %s lost\n", target.ToString().c_str());
            SendEvent(kOnFailedToConnect, kNetworkNATTargetConnectionLost);
        }
        break;
    }
    case ID_NAT_PUNCHTHROUGH_FAILED:
    {
        bool initiator = false;
        // Only the side that started the punch-through raises an event for scripts. A packet
        // without this bit is treated like one from the receiving side and is just logged.
        if (stream.ReadBit(initiator) && initiator)
        {
            NetLogAlwaysError(nullptr, "Initiating NAT punchthrough attempt to target %s failed\n",
                              packet.guid.ToString().c_str());
            SendEvent(kOnFailedToConnect, kNetworkNATPunchthroughFailed);
        }
        else
            NetLogAlwaysError(nullptr, "Receiving NAT punchthrough attempt from target %s failed\n",
                              packet.guid.ToString().c_str());
        break;
    }
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        // Only a client that opened a punch-through with NAT on dials out on success: a
        // peer cannot make a server (or a client without NAT) connect where it names.
        if (packet.data.size() >= 2 && packet.data[1] != 0 && m_UseNat && m_PeerType != 1)
        {
            NetLogInfo(nullptr, "Successfully performed NAT punchthrough to %s\n", sender.c_str());
            // The sender's address is where the target was reached through the NAT, so it becomes
            // the server address. The password is the one stored earlier, as the packet brings
            // none. When this connection is accepted, HandleConnectionAccepted runs again, now for
            // the server.
            m_ServerAddress = packet.systemAddress;
            if (!m_Peer->Connect(packet.systemAddress.ToString(false), packet.systemAddress.port, m_ServerPassword,
                                 kConnectAttempts, kConnectIntervalMs))
                NetLogAlwaysError(nullptr, "Failed to connect. This is caused by an incorrect parameters, internal "
                                           "error or too many existing connections.");
        }
        else
            NetLogInfo(nullptr, "Successfully accepted NAT punchthrough connection from %s\n", sender.c_str());
        break;
    case vnet::ID_PONG:
        NetLogAlways(nullptr, "Received pong from %s", sender.c_str());
        if (IsInternalConnectPending())
        {
            // Any system can send a pong: only one of the pinged addresses is joined.
            const auto& targets = m_InternalConnectTargets;
            if (std::find(targets.begin(), targets.end(), packet.systemAddress) == targets.end())
            {
                NetLogInfo(nullptr, "Ignored a pong from %s, which was not pinged", sender.c_str());
                break;
            }
            // The first pinged address to answer wins: with the list empty, a later pong from
            // another of them finds no match and cannot start a second connection. The reference
            // named targets sees the emptied list too, so it must not be searched after this.
            m_InternalConnectTargets.clear();
            Connect(packet.systemAddress.ToString(false), packet.systemAddress.port, m_ServerPassword);
        }
        break;
    default:
        break;
    }
}

// Answers 0 when an attempt has started and not when a connection stands. With NAT on and when not
// a server, it pings all the host's addresses and leaves the connecting to the pong case of
// HandleNatMessage; otherwise it dials the addresses in turn.
int NetworkManager::Connect(const HostData& host, const std::string& password)
{
    // The port must lie in 1 to 65535 because it is narrowed to 16 bits below, where 65537 would
    // turn into 1.
    if (host.ip.empty() || host.port <= 0 || host.port > 0xFFFF)
    {
        NetLogAlwaysError(nullptr, "Failed to connect. This is caused by an incorrect parameters, internal error or "
                                   "too many existing connections.");
        return -3;
    }
    if (host.useNat && m_PeerType != 1)
    {
        // Its addresses on this network first: the first one to answer is connected to.
        std::vector<SystemAddress> pinged;
        for (const std::string& ip : host.ip)
        {
            uint32_t binary = 0;
            // An address that does not resolve, or whose ping cannot be sent, is passed over; the
            // call fails only if none is left.
            if (!vnet::ResolveLoopback(ip, binary))
                continue;
            const SystemAddress target{binary, static_cast<uint16_t>(host.port)};
            if (m_Peer->Ping(target))
                pinged.push_back(target);
        }
        if (pinged.empty())
        {
            NetLogAlwaysError(nullptr, "Failed to connect. This is caused by an incorrect parameters, internal "
                                       "error or too many existing connections.");
            return -3;
        }
        // These members are set only after at least one ping went out, so a failed call leaves an
        // earlier pending connect as it was. The password has to be kept because the pong handler
        // needs it later.
        m_ServerPassword = password;
        m_InternalConnectTargets = std::move(pinged);
        m_InternalConnectTime = NetworkTimeOfDay();
        return 0;
    }
    // The list is not empty here, so the loop runs at least once. The first address that gives 0
    // ends it; if none does, the code of the last one is returned.
    int result = -3;
    for (const std::string& ip : host.ip)
    {
        result = Connect(ip, host.port, password);
        if (result == 0)
            break;
    }
    return result;
}

// ---------------------------------------------------------------------------
// The proxy

void NetworkManager::ResolveProxyAddress()
{
    ResolveHostAddress(m_ProxyAddress, kDefaultServiceHost, kCannotResolveProxy);
}

// Uses the proxy's own password; the game server's password travels later, inside the message of
// SendProxyClientInit. What follows acceptance is decided in HandleConnectionAccepted, which sends
// the init for a server or for a client.
void NetworkManager::ConnectToProxy()
{
    ResolveProxyAddress();
    if (!m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword, kConnectAttempts,
                         kConnectIntervalMs))
        NetLogAlwaysError(nullptr, "Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
}

// Needs m_ServerAddress to be set beforehand: the accepted connection is the proxy's and does not
// tell which server is wanted.
void NetworkManager::SendProxyClientInit()
{
    ProxyInitMessage init;
    init.server = m_ServerAddress;
    // The flag decides whether Write sends the password at all, so it must be derived from the
    // same string.
    init.hasPassword = !m_ServerPassword.empty();
    init.password = m_ServerPassword;
    init.useNat = m_UseNat;
    BitStream stream;
    init.Write(stream);
    NetLogInfo(nullptr, "Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
    if (!m_Peer->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_ProxyAddress, false))
        NetLogAlwaysError(nullptr, "Failed to send client init to server.");
}

void NetworkManager::SendProxyServerInit()
{
    // HandleConnectionAccepted gets here on the address and peer type alone, so whether the proxy
    // is enabled is tested here.
    if (!m_UseProxy)
    {
        NetLogAlwaysError(nullptr, "Connected to proxy server but proxy support not enabled.");
        return;
    }
    // With fromProxy left false no port is written, and the request is 1 + 4 = 5 bytes long. The
    // proxy's answer carries the same identifier and arrives in HandleProxyMessage.
    ProxyServerInitMessage init;
    BitStream stream;
    init.Write(stream);
    if (!m_Peer->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_ProxyAddress, false))
        NetLogAlwaysError(nullptr, "Failed to send server init to proxy server.");
    else
        NetLogInfo(nullptr, "Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
}

// The packet goes to the proxy, and the address in the header names the player it is meant for.
// The result is that of the send to the proxy and does not show that the player received anything.
bool NetworkManager::SendThroughProxy(const BitStream& message, vnet::PacketReliability reliability,
                                      const SystemAddress& player)
{
    BitStream stream;
    WriteProxyAddressHeader(stream, ID_PROXY_SERVER_MESSAGE, player);
    stream.WriteStream(message);
    return m_Peer->Send(stream, vnet::HIGH_PRIORITY, reliability, 0, m_ProxyAddress, false);
}

bool NetworkManager::SendRpcThroughProxy(const std::string& name, const BitStream& payload, const SystemAddress& player,
                                         const uint64_t* timestamp)
{
    BitStream stream;
    WriteProxyAddressHeader(stream, ID_PROXY_SERVER_MESSAGE, player);
    // The call is written straight behind the relay header, since it must share one packet with
    // it.
    vnet::Peer::WriteRPC(stream, name, &payload, timestamp);
    return m_Peer->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_ProxyAddress, false);
}

// Handles the proxy's answer to the server init first, then messages relayed from clients. It
// works on the shared m_BitStream because ReceiveStateUpdate is handed only the client's address
// and reads on from there, so the stream's position at each call matters.
void NetworkManager::HandleProxyMessage(Packet& packet)
{
    const uint8_t identifier = packet.data[0];
    const std::string sender = packet.systemAddress.ToString();
    // Only the proxy this server set up speaks for clients behind it: anyone else could
    // claim any client's address.
    if (!m_UseProxy || m_PeerType != 1 || packet.systemAddress != m_ProxyAddress)
    {
        NetLogError(nullptr, "Unhandled message %d from %s", identifier, sender.c_str());
        return;
    }
    m_BitStream.SetData(packet.data.data(), packet.data.size());
    m_BitStream.IgnoreBits(8);
    if (identifier == ID_PROXY_SERVER_INIT)
    {
        ProxyServerInitMessage answer;
        // Must be set before Read: otherwise the port would be skipped, stay 0 and be taken for a
        // failure below.
        answer.fromProxy = true;
        if (!answer.Read(m_BitStream))
        {
            NetLogError(nullptr, "Dropped a proxy answer from %s that ends early", sender.c_str());
            return;
        }
        NetLogFull(nullptr, "Proxy version %d", static_cast<int>(answer.proxyProtocolVersion));
        // Port 0 means that the proxy had none to give. Scripts get the same event both ways, with
        // -2 for success and -1 for failure.
        if (answer.relayPort != 0)
        {
            m_RelayPort = answer.relayPort;
            NetLogFull(nullptr, "Successfully initialized relay service from proxy server. Using port %u.",
                       static_cast<unsigned>(m_RelayPort));
            SendEvent(kOnServerInitialized, -2);
        }
        else
        {
            NetLogFull(nullptr, "Failed to initialize relay service from proxy server. No available ports reported.");
            SendEvent(kOnServerInitialized, -1);
        }
        return;
    }
    SystemAddress client;
    if (!ReadProxyAddressHeader(m_BitStream, client))
    {
        NetLogError(nullptr, "Dropped a relayed message from %s that ends early", sender.c_str());
        return;
    }
    m_ProxyAddress = packet.systemAddress;
    // Looks at the raw bytes, so the stream stays at byte 7 and each case can read the relayed
    // message from its start.
    const uint8_t inner = GetRelayedIdentifier(packet.data.data(), packet.data.size());
    switch (inner)
    {
    case vnet::ID_RPC:
    {
        // From byte 7 on: a call behind a time stamp keeps it, the peer reads it itself.
        Packet call;
        call.systemAddress = client;
        // The address is the client's, but the guid is still that of the proxy connection, so it
        // cannot tell apart two clients behind the same proxy.
        call.guid = packet.guid;
        // The header was read in full above, so at least 7 bytes exist. A packet of 20 bytes
        // leaves a call of 13.
        call.data.assign(packet.data.begin() + 7, packet.data.end());
        std::string error;
        if (!m_Peer->HandleRPCPacket(call, error))
            NetLogError(nullptr, "Error receiving proxy RPC: %s", error.c_str());
        break;
    }
    case vnet::ID_DISCONNECTION_NOTIFICATION:
        // The player's index is looked up for the log before RemovePlayer takes the player away.
        NetLogInfo(nullptr, "A proxied client has disconnected from this server. Player ID %d, IP %s",
                   FindPlayerIndex(client), client.ToString().c_str());
        RemovePlayer(client);
        break;
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
        NetLogFull(nullptr, "State update from client %s, through proxy", client.ToString().c_str());
        // The stream stands at the relayed message (its time stamp, when there is one).
        ReceiveStateUpdate(client);
        break;
    case ID_REQUEST_CLIENT_INIT:
    {
        uint8_t skipped = 0;
        uint32_t proxyVersion = 0;
        // A relayed request carries the proxy version in front, which RequestClientInitMessage
        // does not have. One byte and the version are read here so that the stream is past them
        // when InitializeNewClient runs.
        if (!m_BitStream.ReadU8(skipped) || !m_BitStream.ReadU32(proxyVersion))
        {
            NetLogError(nullptr, "Dropped a relayed message from %s that ends early", client.ToString().c_str());
            break;
        }
        NetLogFull(nullptr, "Proxy version %d", static_cast<int>(proxyVersion));
        InitializeNewClient(packet, client);
        break;
    }
    default:
        NetLogError(nullptr, "Unhandled relayed message %d from %s", inner, client.ToString().c_str());
        break;
    }
}

// ---------------------------------------------------------------------------
// Accepted connections

void NetworkManager::HandleConnectionAccepted(const Packet& packet)
{
    const SystemAddress& from = packet.systemAddress;
    const std::string sender = from.ToString();
    // A client behind NAT passes through this method twice: first for the facilitator, which only
    // opens the punch-through, then for the server once HandleNatMessage has dialled it. The early
    // return keeps the client init from going to the facilitator.
    if (m_UseNat && from == m_FacilitatorAddress && m_PeerType != 1)
    {
        NetLogInfo(nullptr, "Connected to facilitator at %s\n", sender.c_str());
        NetLogInfo(nullptr, "Doing NAT punch through to %s using %s\n", m_ServerGUID.ToString().c_str(),
                   sender.c_str());
        m_NatPunchthrough.OpenNAT(m_ServerGUID, m_FacilitatorAddress);
        return;
    }
    if (from == m_FacilitatorAddress && m_PeerType == 1)
    {
        NetLogInfo(nullptr, "Connected to facilitator at %s\n", sender.c_str());
        return;
    }
    if (from == m_ProxyAddress && m_PeerType == 1)
    {
        SendProxyServerInit();
        return;
    }
    // A server expects acceptance only from the facilitator and the proxy, both dealt with above.
    // Past this test the peer is not a server.
    if (m_PeerType == 1)
    {
        NetLogError(nullptr, "Unhandled message %d from %s", vnet::ID_CONNECTION_REQUEST_ACCEPTED, sender.c_str());
        return;
    }
    // With the proxy on, the sender is the relay, so m_ServerAddress keeps the real server's
    // address. Without it the sender is the server and is stored before the request is sent there.
    if (m_UseProxy)
        SendProxyClientInit();
    else
    {
        m_ServerAddress = from;
        BitStream request;
        RequestClientInitMessage().Write(request);
        if (!m_Peer->Send(request, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetLogAlwaysError(nullptr, "Failed to send client init to server.");
    }
    NetLogInfo(nullptr, "Connected to %s\n", sender.c_str());
}

// ---------------------------------------------------------------------------
// The connection test

int NetworkManager::TestConnection(bool forceTest)
{
    // While a tester exists, a call without forceTest returns the stored result and starts
    // nothing, so it can be repeated to poll.
    if (m_ConnectionTester && !forceTest)
        return m_ConnectionTestResult;
    // The old tester goes first, as make_unique would otherwise build the new one while the old
    // still exists. It also means that no tester is left if the address does not resolve, so the
    // next call tries again even without forceTest.
    DestroyConnectionTester();
    ResolveHostAddress(m_ConnectionTesterAddress, kDefaultServiceHost, kCannotResolveTester);
    if (m_ConnectionTesterAddress.binaryAddress == 0)
    {
        m_ConnectionTestResult = kConnectionTestError;
        return m_ConnectionTestResult;
    }
    const bool server = m_PeerType == 1;
    // A server is tested for whether its port can be reached from outside, any other peer for its
    // NAT type. The bound port is passed in both cases.
    m_ConnectionTester = std::make_unique<ConnectionTester>(
        m_ConnectionTesterAddress, server ? ConnectionTester::kExternalPortTest : ConnectionTester::kNatTypeTest,
        m_Peer->GetBoundPort());
    m_ConnectionTestResult = m_ConnectionTester->GetResult();
    return m_ConnectionTestResult;
}

void NetworkManager::DestroyConnectionTester()
{
    // Does nothing when there is no tester. The last result stays in m_ConnectionTestResult.
    m_ConnectionTester.reset();
}
