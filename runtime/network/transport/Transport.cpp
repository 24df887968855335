/*
 * Carries packets between processes of one machine over ENet, with the socket bound to 127.0.0.1.
 * Once ENet has connected two peers, the side that asked sends a hello with its GUID and password,
 * and a welcome or a refusal answers it; application data passes only between accepted
 * connections. Service reads the socket, runs this handshake and turns the outcome into packets on
 * m_Queue, which Receive hands out after the plug-ins have seen them. Nothing here runs on a
 * thread of its own, so timeouts, pings and replies advance only while the owner keeps calling in.
 */
#include "runtime/network/transport/Transport.h"

#include "runtime/core/files/Log.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

namespace vnet
{
namespace
{
// ENet channel 0 carries our handshake and clock exchange; channels 1-32 the ordering
// channels; the last one reliable or unreliable messages outside any order.
constexpr int kControlChannel = 0;
constexpr int kUnorderedChannel = 1 + kOrderingChannels;
constexpr int kChannelCount = kUnorderedChannel + 1;
// The data of a disconnect that the remote system asked for; timeouts carry 0.
constexpr uint32_t kNotifyData = 0x4E4F5446u;
// No message of ours needs more; ENet refuses larger ones before allocating them.
constexpr size_t kMaximumPacketSize = 1u << 20;
constexpr uint64_t kPingIntervalMs = 1000;
constexpr size_t kOutgoingSlots = 4;
// Socket slots for systems that are still connecting or introducing themselves, apart
// from those of accepted players: a crowd of systems that never finish cannot take the
// slots of players who do.
constexpr size_t kPendingSlots = 16;

// The identifiers this transport makes itself for its connections' events; a remote
// system's data never carries them.
bool IsTransportEvent(uint8_t identifier)
{
    switch (identifier)
    {
    case ID_INTERNAL_PING:
    case ID_CONNECTION_REQUEST_ACCEPTED:
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_ALREADY_CONNECTED:
    case ID_NEW_INCOMING_CONNECTION:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
    case ID_RSA_PUBLIC_KEY_MISMATCH:
    case ID_CONNECTION_BANNED:
    case ID_INVALID_PASSWORD:
    case ID_MODIFIED_PACKET:
    case ID_PONG:
        return true;
    default:
        return false;
    }
}

// Whether received data claims to be one of those events: its first byte, or the byte
// behind a time stamp (where the owner reads the identifier of a stamped packet).
bool ClaimsTransportEvent(const uint8_t* data, size_t bytes)
{
    if (bytes == 0)
        return false;
    if (IsTransportEvent(data[0]))
        return true;
    // A stamped packet has ID_TIMESTAMP in byte 0, the 8 bytes of the time in 1 to 8 and the real
    // identifier in byte 9, so it needs at least 10 bytes to have one.
    return data[0] == ID_TIMESTAMP && bytes >= 10 && IsTransportEvent(data[9]);
}

void LogTransportWarning(const std::string& text)
{
    LogEngineMessage(text.c_str(), 0, "", __LINE__, kLogScriptingWarning, nullptr, 0);
}

// Ends a system's connection that never completed: the remote system is told, and the
// slot is free at once. The drop log says so.
void DropPending(ENetPeer* peer, const SystemAddress& address, const char* why, DropLog& log)
{
    // ENet raises no disconnect event on this side for a peer ended this way, so the caller has to
    // unlink and remove any Connection of the peer itself.
    log.Dropped(address, why, GetTimeMS());
    enet_peer_disconnect_now(peer, 0);
}

// The first byte of each message on the control channel; both ends must agree on the values. A
// hello carries the GUID and the password, a welcome the GUID, a refusal the reason, a ping the
// sender's time, and a pong that time followed by the answering side's own.
enum ControlCode : uint8_t
{
    kControlHello = 1,
    kControlWelcome = 2,
    kControlRefuse = 3,
    kControlPing = 4,
    kControlPong = 5,
};

void InitializeENet()
{
    static std::once_flag once;
    // ENet's start-up is process-wide, so it runs once however many peers are made and on whatever
    // threads. The matching shutdown is registered only if the start succeeded.
    std::call_once(once, [] {
        if (enet_initialize() == 0)
            std::atexit(enet_deinitialize);
    });
}

uint64_t RandomGuid()
{
    std::random_device device;
    uint64_t value = (static_cast<uint64_t>(device()) << 32) | device();
    // All ones is the unassigned GUID.
    return value == ~0ull ? 1 : value;
}

uint64_t ReadBigEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

void WriteBigEndian64(uint8_t* bytes, uint64_t value)
{
    for (int i = 7; i >= 0; --i)
    {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}
} // namespace

std::string SystemAddress::ToString(bool withPort) const
{
    // The address is kept in network order, so its bytes in memory are already the four parts in
    // reading order.
    const auto* b = reinterpret_cast<const uint8_t*>(&binaryAddress);
    char text[32];
    if (withPort)
        std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], port);
    else
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

SystemAddress SystemAddress::Loopback(uint16_t port)
{
    SystemAddress address;
    const uint8_t bytes[4] = {127, 0, 0, 1};
    std::memcpy(&address.binaryAddress, bytes, 4);
    address.port = port;
    return address;
}

std::string RakNetGUID::ToString() const
{
    return std::to_string(g);
}

uint64_t GetTimeMS()
{
    using namespace std::chrono;
    // Time counts from the first call, which returns 1 because of the added 1. The result is
    // therefore never 0, which pendingSince and the drop log use to mean that no time is set.
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1;
}

void EncodeString(const std::string& text, BitStream& out)
{
    // A longer text is cut to the limit without notice. The text "abc" takes 16 bits of length, 1
    // flag bit and 3 × 7 bits, 38 in all.
    const size_t length = text.size() < kMaxCompressedString ? text.size() : kMaxCompressedString;
    out.WriteU16(static_cast<uint16_t>(length));
    bool seven = true;
    // One byte of 128 or more switches the whole text to 8 bits a character; the flag tells the
    // reader which width was used.
    for (size_t i = 0; i < length; ++i)
        seven = seven && static_cast<uint8_t>(text[i]) < 128;
    out.WriteBit(seven);
    for (size_t i = 0; i < length; ++i)
    {
        const auto byte = static_cast<uint8_t>(text[i]);
        out.WriteBits(&byte, seven ? 7 : 8);
    }
}

bool DecodeString(BitStream& in, std::string& text, size_t maxLength)
{
    const size_t start = in.GetReadOffset();
    uint16_t length = 0;
    bool seven = false;
    // Everything is checked before text is touched: on failure the text keeps its value and the
    // read position goes back to where it was. It also means that the reads in the loop below
    // cannot run short.
    if (!in.ReadU16(length) || !in.ReadBit(seven) || length > maxLength ||
        in.GetNumberOfUnreadBits() < static_cast<size_t>(length) * (seven ? 7 : 8))
    {
        in.SetReadOffset(start);
        return false;
    }
    text.clear();
    for (size_t i = 0; i < length; ++i)
    {
        uint8_t byte = 0;
        in.ReadBits(&byte, seven ? 7 : 8);
        text.push_back(static_cast<char>(byte));
    }
    return true;
}

bool ResolveLoopback(const std::string& host, uint32_t& binaryAddress)
{
    if (host.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0)
        return false;
    bool loopback = false;
    for (const addrinfo* entry = result; entry; entry = entry->ai_next)
    {
        if (entry->ai_family != AF_INET || !entry->ai_addr)
            continue;
        const uint32_t found = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        // Only this machine is reachable; any other address counts as offline.
        loopback = (ntohl(found) >> 24) == 127;
        break;
    }
    freeaddrinfo(result);
    if (!loopback)
        return false;
    // Every peer binds 127.0.0.1, so that is the one address of this machine.
    binaryAddress = SystemAddress::Loopback(0).binaryAddress;
    return true;
}

namespace
{
constexpr char kPingMagic[8] = {'V', 'N', 'E', 'T', 'P', 'I', 'N', 'G'};
constexpr char kPongMagic[8] = {'V', 'N', 'E', 'T', 'P', 'O', 'N', 'G'};
constexpr size_t kPingDatagramSize = 16;
// The peer whose socket is being serviced on this thread (ENet's interception callback
// carries no context of its own).
thread_local Peer* t_ServicedPeer = nullptr;

int ENET_CALLBACK InterceptCallback(ENetHost*, ENetEvent*)
{
    // Returning 1 tells ENet that the datagram has been dealt with; 0 lets ENet parse it as its
    // own protocol.
    return t_ServicedPeer && t_ServicedPeer->InterceptDatagram() ? 1 : 0;
}
} // namespace

void WriteSystemAddress(BitStream& stream, const SystemAddress& address)
{
    const uint32_t complemented = ~address.binaryAddress;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&complemented), 32);
    stream.WriteU16(address.port);
}

bool ReadSystemAddress(BitStream& stream, SystemAddress& address)
{
    uint32_t complemented = 0;
    uint16_t port = 0;
    if (!stream.ReadBits(reinterpret_cast<uint8_t*>(&complemented), 32) || !stream.ReadU16(port))
        return false;
    address.binaryAddress = ~complemented;
    address.port = port;
    return true;
}

void DropLog::Line(const std::string& text)
{
    ++m_Lines;
    LogTransportWarning(text);
}

void DropLog::Dropped(const SystemAddress& address, const char* why, uint64_t now)
{
    // Systems are followed by address without the port, so repeated attempts from changing ports
    // fall under one entry.
    auto found = m_Hosts.find(address.binaryAddress);
    if (found == m_Hosts.end())
    {
        if (m_Hosts.size() >= kMaxHosts)
        {
            // Past the bound of systems followed: counted together, with a line for the first.
            if (m_Others.lastLine == 0)
            {
                // A lastLine of 0 means that no interval is running for the further systems, so a
                // time of 0 is stored as 1.
                m_Others.lastLine = now ? now : 1;
                Line("Dropped the connection from " + address.ToString() + ": " + why +
                     " (drops from further systems are counted together)");
            }
            else
                ++m_Others.counted;
            Flush(now);
            return;
        }
        m_Hosts.emplace(address.binaryAddress, Entry{now ? now : 1, 0});
        Line("Dropped the connection from " + address.ToString() + ": " + why);
        return;
    }
    // A host that already has a line is only counted here; Collect writes the count when the
    // interval is over.
    ++found->second.counted;
    Flush(now);
}

void DropLog::Flush(uint64_t now)
{
    Collect(now, false);
}

void DropLog::FlushAll(uint64_t now)
{
    // Writes the counts that are open whatever their age, then forgets the hosts, so a later drop
    // starts with a full line again.
    Collect(now, true);
    m_Hosts.clear();
    m_Others = Entry{};
}

namespace
{
// The length of a count's interval, its line to now, in whole seconds rounded up (at
// least 1: the counted drops came within it).
std::string Seconds(uint64_t now, uint64_t since)
{
    // A span of 1500 ms gives 2, and a span of 0 gives 1. A start later than now counts as 0
    // instead of wrapping round.
    const uint64_t ms = now > since ? now - since : 0;
    return std::to_string(std::max<uint64_t>(1, (ms + 999) / 1000));
}
} // namespace

void DropLog::Collect(uint64_t now, bool all)
{
    const auto due = [&](const Entry& entry) { return all || now >= entry.lastLine + m_IntervalMs; };
    const auto count = [&](Entry& entry, const std::string& from) {
        Line("Dropped " + std::to_string(entry.counted) + " more connection" + (entry.counted == 1 ? "" : "s") +
             " from " + from + " that did not complete the handshake in the last " + Seconds(now, entry.lastLine) +
             " s");
        // The count and the interval start over together, so that the next line covers only the
        // drops that come after this one.
        entry.counted = 0;
        entry.lastLine = now ? now : 1;
    };
    // The iterator moves on inside the branches because erase already returns the next entry.
    for (auto it = m_Hosts.begin(); it != m_Hosts.end();)
    {
        if (!due(it->second))
            ++it;
        else if (it->second.counted > 0)
        {
            count(it->second, SystemAddress{it->first, 0}.ToString(false));
            ++it;
        }
        else
            it = m_Hosts.erase(it); // quiet for a whole interval: its next drop is logged whole
    }
    if (m_Others.lastLine != 0 && due(m_Others))
    {
        // With nothing counted for a whole interval the shared entry is closed, and the next drop
        // past the bound gets its own line again.
        if (m_Others.counted > 0)
            count(m_Others, "further systems");
        else
            m_Others.lastLine = 0;
    }
}

struct Peer::Host
{
    // Null while the peer is not started; the other methods use this as their test for being
    // active.
    ENetHost* host = nullptr;
    uint16_t port = 0;
    DropLog drops;
    // For each socket slot taken by a system still in the socket's own connection
    // protocol (no connection of ours yet): when it was first seen so (0: not so).
    std::vector<uint64_t> pendingSince;
};

// One remote system as this transport sees it. The object is owned by m_Connections, and it and
// its ENet peer point at each other through peer and peer->data. Both links must be cut before
// either side goes, or a later event would reach a destroyed Connection.
struct Peer::Connection
{
    enum State
    {
        kConnecting,  // outgoing, the socket's connection not made yet
        kHandshaking, // connected, our handshake not done
        kAccepted,
        kRefused, // refused by either side; disconnects without an event
        kClosing, // closed by us; disconnects without an event
    };
    ENetPeer* peer = nullptr;
    SystemAddress address;
    RakNetGUID guid;
    bool outgoing = false;
    State state = kConnecting;
    // Set only for outgoing connections, which send it in their hello.
    std::string password;
    // The remote clock minus ours, in milliseconds.
    int64_t clockOffset = 0;
    // Stays at -1 until the first pong has been accepted.
    int lastPing = -1;
    // A pong counts only if it echoes this very time, so an answer to an earlier ping is ignored
    // once a newer one has gone out.
    uint64_t lastPingSent = 0;
    // When the socket connection was made (or, outgoing, asked for) and when the
    // handshake must be done by.
    uint64_t since = 0;
    uint64_t deadline = 0;
    // A remote system's data that claimed a transport event was logged once.
    bool forgeryLogged = false;
};

Peer::Peer() : m_Host(std::make_unique<Host>()), m_Guid{RandomGuid()}
{
    InitializeENet();
}

Peer::~Peer()
{
    // The plug-ins are not owned here and may outlive the peer. Clearing their pointer keeps their
    // destructors from calling DetachPlugin on a peer that is gone.
    for (PeerPlugin* plugin : m_Plugins)
        plugin->m_Peer = nullptr;
    // A wait of 0 sends the disconnect notices but does not stay for the answers.
    Shutdown(0);
}

bool Peer::Startup(int maxConnections, uint16_t port)
{
    // A peer that is already running is left as it is; Shutdown has to come before a new start.
    if (m_Host->host)
        return false;
    ENetAddress address;
    address.host = SystemAddress::Loopback(0).binaryAddress;
    address.port = port;
    // One slot more than allowed, so that a system over the limit can be told so, and a
    // few for this peer's own connections to the services (master server, facilitator,
    // proxy), which the limit does not count.
    // Pending systems get slots of their own on top.
    const size_t slots =
        static_cast<size_t>(maxConnections > 0 ? maxConnections : 0) + 1 + kOutgoingSlots + kPendingSlots;
    // With 8 connections allowed this asks for 8 + 1 + 4 + 16 = 29 slots; with 0 or fewer it still
    // asks for 21, so a peer that accepts nobody can make its own connections.
    ENetHost* host = enet_host_create(&address, slots, kChannelCount, 0, 0);
    if (!host)
        return false;
    host->maximumPacketSize = kMaximumPacketSize;
    host->intercept = &InterceptCallback;
    host->maximumWaitingData = 4 * kMaximumPacketSize;
    m_Host->host = host;
    // Port 0 lets the system choose one, so the port is read back from the host instead of taken
    // from the argument.
    m_Host->port = host->address.port;
    // One entry for each ENet slot, with the same index as host->peers.
    m_Host->pendingSince.assign(host->peerCount, 0);
    m_MaxIncoming = maxConnections;
    return true;
}

bool Peer::IsActive() const
{
    return m_Host->host != nullptr;
}

uint16_t Peer::GetBoundPort() const
{
    return m_Host->host ? m_Host->port : 0;
}

SystemAddress Peer::GetInternalID() const
{
    return m_Host->host ? SystemAddress::Loopback(m_Host->port) : kUnassignedSystemAddress;
}

Peer::Connection* Peer::FindConnection(const SystemAddress& address) const
{
    for (const auto& connection : m_Connections)
        if (connection->address == address)
            return connection.get();
    return nullptr;
}

bool Peer::Connect(const std::string& host, uint16_t port, const std::string& password, unsigned attempts,
                   unsigned intervalMs)
{
    uint32_t binary = 0;
    // A host that does not resolve to this machine fails here, before any event, so the caller
    // learns of it only from the return value.
    if (!ResolveLoopback(host, binary) || port == 0)
        return false;
    // A peer that was never started gets a socket on a port of the system's choice and accepts no
    // incoming players.
    if (!m_Host->host && !Startup(0, 0))
        return false;
    SystemAddress target{binary, port};
    if (Connection* existing = FindConnection(target))
    {
        // An attempt still under way, or a connection being closed, makes a second one fail. An
        // accepted one succeeds and reports itself by an event.
        if (existing->state != Connection::kAccepted)
            return false;
        Emit(ID_ALREADY_CONNECTED, *existing);
        return true;
    }
    if (m_Host->host->peerCount <= m_Connections.size())
        return false;
    ENetAddress address;
    address.host = binary;
    address.port = port;
    ENetPeer* peer = enet_host_connect(m_Host->host, &address, kChannelCount, 0);
    if (!peer)
        return false;
    // The attempts are not made one by one; they only set a total time: 12 attempts of 500 ms give
    // ENet 6000 ms. A count of 0 is taken as 1, and an interval of 0 as 500 ms.
    const unsigned limit = (attempts ? attempts : 1) * (intervalMs ? intervalMs : 500);
    // The lower and upper time limits are equal, so ENet gives up after that time however its own
    // backoff stands. The 0 selects ENet's default for the remaining limit.
    enet_peer_timeout(peer, 0, limit, limit);
    auto connection = std::make_unique<Connection>();
    connection->peer = peer;
    connection->address = target;
    connection->outgoing = true;
    connection->password = password;
    connection->since = GetTimeMS();
    // The attempts' time for the socket's connection, then the handshake's on top.
    connection->deadline = connection->since + limit + m_HandshakeTimeoutMs;
    // Service tells an outgoing connection from an incoming one by this pointer being set when
    // ENet reports the connect. The object stays at its address when the unique_ptr moves into the
    // list.
    peer->data = connection.get();
    m_Connections.push_back(std::move(connection));
    // Sends the request now rather than at the next Service.
    enet_host_flush(m_Host->host);
    return true;
}

bool Peer::Send(const uint8_t* data, size_t bytes, PacketPriority, PacketReliability reliability,
                int orderingChannel, const SystemAddress& target, bool broadcast)
{
    if (!m_Host->host || bytes == 0 || bytes > kMaximumPacketSize)
        return false;
    // An ordering channel out of range falls back to channel 0 instead of failing the send.
    if (orderingChannel < 0 || orderingChannel >= kOrderingChannels)
        orderingChannel = 0;
    enet_uint32 flags = 0;
    int channel = 1 + orderingChannel;
    // Reliable sequenced is sent just like reliable ordered, so no message is skipped. Unreliable
    // sequenced needs no flag, because ENet drops late unreliable packets within a channel by
    // itself.
    switch (reliability)
    {
    case RELIABLE_ORDERED:
    case RELIABLE_SEQUENCED:
        flags = ENET_PACKET_FLAG_RELIABLE;
        break;
    case RELIABLE:
        flags = ENET_PACKET_FLAG_RELIABLE;
        channel = kUnorderedChannel;
        break;
    case UNRELIABLE_SEQUENCED:
        break;
    case UNRELIABLE:
        flags = ENET_PACKET_FLAG_UNSEQUENCED;
        channel = kUnorderedChannel;
        break;
    }
    bool sent = false;
    for (const auto& connection : m_Connections)
    {
        if (connection->state != Connection::kAccepted)
            continue;
        // In a broadcast the target is the one system left out; otherwise it is the only one
        // served.
        const bool match = connection->address == target;
        if (broadcast ? match : !match)
            continue;
        // Each recipient gets a packet of its own. ENet owns it once it is queued; if queuing
        // fails it is still ours and has to be destroyed.
        ENetPacket* packet = enet_packet_create(data, bytes, flags);
        if (!packet)
            continue;
        if (enet_peer_send(connection->peer, static_cast<enet_uint8>(channel), packet) != 0)
        {
            enet_packet_destroy(packet);
            continue;
        }
        // True as soon as one recipient has been queued, even if others failed. Queued data leaves
        // with the next Flush or Service.
        sent = true;
        if (!broadcast)
            break;
    }
    return sent;
}

void Peer::Flush()
{
    if (m_Host->host)
        enet_host_flush(m_Host->host);
}

void Peer::SendControl(Connection& connection, const BitStream& stream)
{
    ENetPacket* packet =
        enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet)
        return;
    if (enet_peer_send(connection.peer, kControlChannel, packet) != 0)
        enet_packet_destroy(packet);
    // Flushed at once, so handshake steps do not wait for the next Service and the times in pings
    // and pongs are not aged by the queue.
    enet_host_flush(m_Host->host);
}

void Peer::SendPing(Connection& connection)
{
    BitStream ping;
    ping.WriteU8(kControlPing);
    connection.lastPingSent = GetTimeMS();
    ping.WriteU64(connection.lastPingSent);
    SendControl(connection, ping);
}

void Peer::Emit(uint8_t identifier, const Connection& connection)
{
    // An event is an ordinary packet of one byte, so the owner receives it in order with the data.
    auto packet = std::make_unique<Packet>();
    packet->systemAddress = connection.address;
    packet->guid = connection.guid;
    packet->data.push_back(identifier);
    m_Queue.push_back(std::move(packet));
}

void Peer::DropConnection(Connection* connection)
{
    for (auto it = m_Connections.begin(); it != m_Connections.end(); ++it)
        if (it->get() == connection)
        {
            // Callers that have already reset or dropped the ENet peer set connection->peer to
            // null first, as the slot may no longer belong to this connection. The erase destroys
            // the Connection, so the pointer must not be used afterwards.
            if (connection->peer)
                connection->peer->data = nullptr;
            m_Connections.erase(it);
            return;
        }
}

void Peer::HandleControl(Connection& connection, const uint8_t* data, size_t bytes)
{
    BitStream in(data, bytes);
    uint8_t code = 0;
    if (!in.ReadU8(code))
        return;
    // Each case checks the direction and the state before acting, so a message that arrives twice,
    // too early or from the wrong side changes nothing.
    switch (code)
    {
    case kControlHello:
    {
        uint64_t guid = 0;
        std::string password;
        if (connection.outgoing || connection.state != Connection::kHandshaking || !in.ReadU64(guid) ||
            !DecodeString(in, password))
            return;
        connection.guid.g = guid;
        uint8_t refusal = 0;
        // The password comes before the limit, so a system with a wrong one is told that even when
        // the peer is full. The connection is not accepted yet and does not count itself: with a
        // limit of 8, the eighth player still sees 7.
        if (password != m_IncomingPassword)
            refusal = ID_INVALID_PASSWORD;
        else if (NumberOfIncomingConnections() >= m_MaxIncoming)
            refusal = ID_NO_FREE_INCOMING_CONNECTIONS;
        if (refusal)
        {
            BitStream refuse;
            refuse.WriteU8(kControlRefuse);
            refuse.WriteU8(refusal);
            SendControl(connection, refuse);
            connection.state = Connection::kRefused;
            // Waits until the queued refusal has gone out; an immediate disconnect could discard
            // it. The refused state keeps the disconnect that follows from raising an event.
            enet_peer_disconnect_later(connection.peer, 0);
            return;
        }
        BitStream welcome;
        welcome.WriteU8(kControlWelcome);
        welcome.WriteU64(m_Guid.g);
        SendControl(connection, welcome);
        connection.state = Connection::kAccepted;
        Emit(ID_NEW_INCOMING_CONNECTION, connection);
        // Must follow the welcome. Both travel in order on the control channel, so the other side
        // has reached the accepted state when the ping arrives and does not ignore it.
        SendPing(connection);
        return;
    }
    case kControlWelcome:
    {
        uint64_t guid = 0;
        if (!connection.outgoing || connection.state != Connection::kHandshaking || !in.ReadU64(guid))
            return;
        connection.guid.g = guid;
        connection.state = Connection::kAccepted;
        Emit(ID_CONNECTION_REQUEST_ACCEPTED, connection);
        SendPing(connection);
        return;
    }
    case kControlRefuse:
    {
        uint8_t reason = 0;
        // The reason becomes an event identifier for the owner, so only the two refusals that a
        // hello can get are let through.
        if (!connection.outgoing || connection.state != Connection::kHandshaking || !in.ReadU8(reason) ||
            (reason != ID_INVALID_PASSWORD && reason != ID_NO_FREE_INCOMING_CONNECTIONS))
            return;
        connection.state = Connection::kRefused;
        Emit(reason, connection);
        enet_peer_disconnect(connection.peer, 0);
        return;
    }
    case kControlPing:
    {
        uint64_t sent = 0;
        if (connection.state != Connection::kAccepted || !in.ReadU64(sent))
            return;
        BitStream pong;
        pong.WriteU8(kControlPong);
        // The asker's time goes back unchanged, so the asker can measure the round trip on its own
        // clock alone.
        pong.WriteU64(sent);
        pong.WriteU64(GetTimeMS());
        SendControl(connection, pong);
        return;
    }
    case kControlPong:
    {
        uint64_t sent = 0, remote = 0;
        const uint64_t now = GetTimeMS();
        if (connection.state != Connection::kAccepted || !in.ReadU64(sent) || !in.ReadU64(remote) || sent > now ||
            sent != connection.lastPingSent)
            return;
        const uint64_t roundTrip = now - sent;
        connection.lastPing = static_cast<int>(roundTrip);
        // Takes the remote time as read halfway through the round trip. For a ping sent at 1000, a
        // pong received at 1040 and a remote time of 5020, the offset is 5020 + 20 - 1040 = 4000.
        connection.clockOffset =
            static_cast<int64_t>(remote) + static_cast<int64_t>(roundTrip / 2) - static_cast<int64_t>(now);
        return;
    }
    default:
        return;
    }
}

void Peer::ExpirePending()
{
    ENetHost* host = m_Host->host;
    const uint64_t now = GetTimeMS();
    // Connections of ours whose handshake ran out of time: an incoming one goes without
    // an event, an outgoing one fails its attempt.
    for (size_t i = 0; i < m_Connections.size();)
    {
        Connection* connection = m_Connections[i].get();
        const bool pending =
            connection->state == Connection::kHandshaking || connection->state == Connection::kConnecting;
        if (!pending || !connection->peer || now < connection->deadline)
        {
            ++i;
            continue;
        }
        // The links are cut before the peer is reset or dropped, so that nothing finds this
        // Connection through the slot once it is reused.
        ENetPeer* peer = connection->peer;
        peer->data = nullptr;
        connection->peer = nullptr;
        if (connection->outgoing)
        {
            // The event copies the address from the connection, so it has to come before
            // DropConnection.
            Emit(ID_CONNECTION_ATTEMPT_FAILED, *connection);
            enet_peer_reset(peer);
        }
        else
            DropPending(peer, connection->address, "it did not complete the handshake in time", m_Host->drops);
        // Removes element i, which moves the next one into its place; i therefore stays as it is.
        DropConnection(connection);
    }
    // Slots still in the socket's own connection protocol, and the oldest pending
    // incoming system while no slot is free (so that the next system to connect finds
    // one: a pending system never holds the slot an accepted player needs).
    size_t free = 0;
    ENetPeer* oldest = nullptr;
    uint64_t oldestSince = ~0ull;
    for (size_t i = 0; i < host->peerCount; ++i)
    {
        ENetPeer* peer = &host->peers[i];
        uint64_t& since = m_Host->pendingSince[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED)
        {
            since = 0;
            // Counts the empty slots; if even one is found, no pending system has to give way
            // below.
            ++free;
            continue;
        }
        uint64_t started = 0;
        if (auto* connection = static_cast<Connection*>(peer->data))
        {
            since = 0;
            // Our own connections and those past the handshake are never chosen to give way.
            if (connection->outgoing || connection->state != Connection::kHandshaking)
                continue;
            started = connection->since;
        }
        else
        {
            // These slots are already on their way out and become free without help, so they are
            // neither timed nor chosen.
            if (peer->state == ENET_PEER_STATE_ZOMBIE || peer->state == ENET_PEER_STATE_DISCONNECTING ||
                peer->state == ENET_PEER_STATE_DISCONNECT_LATER ||
                peer->state == ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT)
                continue;
            // ENet shows no start time for a half-made connection, so the first pass that sees the
            // slot in this state starts the clock.
            if (since == 0)
                since = now;
            if (now - since >= m_HandshakeTimeoutMs)
            {
                since = 0;
                DropPending(peer, SystemAddress{peer->address.host, peer->address.port},
                            "it did not complete the connection in time", m_Host->drops);
                // The dropped slot is empty at once and counts as free, which may spare the oldest
                // pending system.
                ++free;
                continue;
            }
            started = since;
        }
        if (started < oldestSince)
        {
            oldestSince = started;
            oldest = peer;
        }
    }
    // At most one system gives way in a pass, which is enough to leave a slot open. If no slot
    // holds a pending incoming system, oldest is null and nothing happens.
    if (free == 0 && oldest)
    {
        // Copied first, because the peer's fields are reset when it is dropped.
        const SystemAddress address{oldest->address.host, oldest->address.port};
        if (auto* connection = static_cast<Connection*>(oldest->data))
        {
            connection->peer = nullptr;
            oldest->data = nullptr;
            DropConnection(connection);
        }
        m_Host->pendingSince[static_cast<size_t>(oldest - host->peers)] = 0;
        DropPending(oldest, address, "every slot was taken and it had not completed the handshake", m_Host->drops);
    }
    // Run on each pass, so that counts are written when their interval ends even if no further
    // drop comes.
    m_Host->drops.Flush(now);
}

void Peer::SetDropLogInterval(unsigned ms)
{
    m_Host->drops.SetInterval(ms);
}

void Peer::Service()
{
    ENetHost* host = m_Host->host;
    if (!host)
        return;
    // Runs before the socket is read, so that a slot is open for a system whose request is waiting
    // there.
    ExpirePending();
    ENetEvent event;
    // One pass of socket input and output, then the events it produced without
    // touching the socket again.
    Peer* const outer = t_ServicedPeer;
    // Needed only during enet_host_service, where ENet calls the interception. The former value is
    // put back afterwards, so a call nested in another peer's service does not disturb it.
    t_ServicedPeer = this;
    int status = enet_host_service(host, &event, 0);
    t_ServicedPeer = outer;
    // The host is looked up again before each step, so the loop ends if the peer has been shut
    // down while an event was handled.
    for (; status > 0 && m_Host->host; status = m_Host->host ? enet_host_check_events(host, &event) : 0)
    {
        auto* connection = event.peer ? static_cast<Connection*>(event.peer->data) : nullptr;
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
        {
            if (connection)
            {
                // Our own connection: introduce ourselves.
                connection->state = Connection::kHandshaking;
                // Replaces the deadline set by Connect: from here only the handshake time counts,
                // however long the socket took to connect.
                connection->deadline = GetTimeMS() + m_HandshakeTimeoutMs;
                BitStream hello;
                hello.WriteU8(kControlHello);
                hello.WriteU64(m_Guid.g);
                EncodeString(connection->password, hello);
                SendControl(*connection, hello);
                break;
            }
            // No Connection is attached, so the remote system asked for this one. It stays silent
            // towards the owner until its hello has been accepted.
            auto incoming = std::make_unique<Connection>();
            incoming->peer = event.peer;
            incoming->address = SystemAddress{event.peer->address.host, event.peer->address.port};
            incoming->state = Connection::kHandshaking;
            incoming->since = GetTimeMS();
            incoming->deadline = incoming->since + m_HandshakeTimeoutMs;
            event.peer->data = incoming.get();
            m_Connections.push_back(std::move(incoming));
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE:
        {
            ENetPacket* packet = event.packet;
            if (connection && packet->dataLength > 0)
            {
                // Control messages are handled in any state, as the handshake needs them. On the
                // other channels, data from a connection that is not accepted is discarded.
                if (event.channelID == kControlChannel)
                    HandleControl(*connection, packet->data, packet->dataLength);
                else if (connection->state == Connection::kAccepted &&
                         ClaimsTransportEvent(packet->data, packet->dataLength))
                {
                    // Connection events come from the socket only.
                    if (!connection->forgeryLogged)
                        LogTransportWarning("Dropped data from " + connection->address.ToString() +
                                            " that claims to be the transport's event " +
                                            std::to_string(packet->data[0] == ID_TIMESTAMP ? packet->data[9]
                                                                                           : packet->data[0]));
                    connection->forgeryLogged = true;
                }
                else if (connection->state == Connection::kAccepted)
                {
                    auto received = std::make_unique<Packet>();
                    received->systemAddress = connection->address;
                    received->guid = connection->guid;
                    received->data.assign(packet->data, packet->data + packet->dataLength);
                    // A sender's time stamp, moved into our clock.
                    if (received->data.size() >= 9 && received->data[0] == ID_TIMESTAMP)
                    {
                        // The time sits in bytes 1 to 8 behind the identifier. With an offset of
                        // 4000, a remote stamp of 5020 becomes 1020 here; the unsigned subtraction
                        // also works for a negative offset.
                        const uint64_t remote = ReadBigEndian64(&received->data[1]);
                        WriteBigEndian64(&received->data[1], remote - static_cast<uint64_t>(connection->clockOffset));
                    }
                    m_Queue.push_back(std::move(received));
                }
            }
            // The data was copied where it was needed, and a received packet belongs to the
            // receiver, so it is freed on each path.
            enet_packet_destroy(packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
        {
            if (!connection)
                break;
            // What the owner hears depends on how far the connection had come: a failed attempt
            // for an outgoing one that was never accepted, nothing for an incoming one, and
            // nothing after a refusal or our own close.
            switch (connection->state)
            {
            case Connection::kConnecting:
            case Connection::kHandshaking:
                if (connection->outgoing)
                    Emit(ID_CONNECTION_ATTEMPT_FAILED, *connection);
                break;
            case Connection::kAccepted:
                // The data value is what separates a deliberate goodbye from a timeout, so both
                // ends must use the same constant.
                Emit(event.data == kNotifyData ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST, *connection);
                break;
            default:
                break;
            }
            connection->peer = nullptr;
            event.peer->data = nullptr;
            DropConnection(connection);
            break;
        }
        default:
            break;
        }
    }
    if (m_OccasionalPing && m_Host->host)
    {
        const uint64_t now = GetTimeMS();
        // Pings go to all accepted connections together, at most once per interval, and keep the
        // round trip and the clock offset up to date.
        if (now - m_LastPingTime >= kPingIntervalMs)
        {
            m_LastPingTime = now;
            for (const auto& c : m_Connections)
                if (c->state == Connection::kAccepted)
                    SendPing(*c);
        }
    }
}

std::unique_ptr<Packet> Peer::Receive()
{
    // The socket is read when the packets taken from it so far are handed out.
    if (m_Queue.empty())
        Service();
    if (m_Queue.empty())
        return nullptr;
    std::unique_ptr<Packet> packet = std::move(m_Queue.front());
    m_Queue.pop_front();
    // A plug-in may detach itself (or others) while it looks: walk a copy.
    const std::vector<PeerPlugin*> plugins = m_Plugins;
    for (PeerPlugin* plugin : plugins)
        if (IsAttached(plugin))
            plugin->OnReceive(*packet);
    return packet;
}

bool Peer::InterceptDatagram()
{
    ENetHost* host = m_Host->host;
    // Both datagrams are exactly 16 bytes, 8 of magic and 8 of time; a different size goes on to
    // ENet without a look at its content.
    if (!host || host->receivedDataLength != kPingDatagramSize)
        return false;
    const uint8_t* data = host->receivedData;
    if (std::memcmp(data, kPingMagic, sizeof kPingMagic) == 0)
    {
        // Answer with the asker's time unchanged.
        uint8_t pong[kPingDatagramSize];
        std::memcpy(pong, kPongMagic, sizeof kPongMagic);
        std::memcpy(pong + 8, data + 8, 8);
        ENetBuffer buffer{pong, sizeof pong};
        // Sent straight through the socket, outside any ENet connection, so a system can be pinged
        // without connecting to it.
        enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
        return true;
    }
    if (std::memcmp(data, kPongMagic, sizeof kPongMagic) == 0)
    {
        auto packet = std::make_unique<Packet>();
        packet->systemAddress = SystemAddress{host->receivedAddress.host, host->receivedAddress.port};
        packet->guid = kUnassignedGUID;
        // The owner gets 9 bytes: the identifier, then the time that Ping wrote, which it can
        // compare with its own clock.
        packet->data.assign(1, ID_PONG);
        packet->data.insert(packet->data.end(), data + 8, data + 16);
        m_Queue.push_back(std::move(packet));
        return true;
    }
    return false;
}

bool Peer::Ping(const SystemAddress& target)
{
    const uint32_t binary = target.binaryAddress;
    const uint16_t port = target.port;
    if (port == 0)
        return false;
    if (!m_Host->host && !Startup(0, 0))
        return false;
    uint8_t ping[kPingDatagramSize];
    std::memcpy(ping, kPingMagic, sizeof kPingMagic);
    WriteBigEndian64(ping + 8, GetTimeMS());
    ENetAddress address;
    address.host = binary;
    address.port = port;
    ENetBuffer buffer{ping, sizeof ping};
    // True means only that the datagram left in full; whether an answer comes shows in a later
    // ID_PONG packet.
    return enet_socket_send(m_Host->host->socket, &address, &buffer, 1) == static_cast<int>(sizeof ping);
}

PeerPlugin::~PeerPlugin()
{
    if (m_Peer)
        m_Peer->DetachPlugin(this);
}

void Peer::AttachPlugin(PeerPlugin* plugin)
{
    if (!plugin || IsAttached(plugin))
        return;
    // A plug-in belongs to one peer at a time, so it leaves the former one before it joins this
    // one.
    if (plugin->m_Peer)
        plugin->m_Peer->DetachPlugin(plugin);
    plugin->m_Peer = this;
    m_Plugins.push_back(plugin);
}

void Peer::DetachPlugin(PeerPlugin* plugin)
{
    auto it = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (it == m_Plugins.end())
        return;
    m_Plugins.erase(it);
    plugin->m_Peer = nullptr;
}

bool Peer::IsAttached(const PeerPlugin* plugin) const
{
    return std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end();
}

bool NatPunchthroughClient::OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator)
{
    Peer* peer = GetPeer();
    // The request travels as ordinary data, so the facilitator must already be an accepted
    // connection.
    if (!peer || !peer->IsConnected(facilitator))
        return false;
    BitStream request;
    request.WriteU8(ID_NAT_PUNCHTHROUGH_REQUEST);
    request.WriteU64(target.g);
    return peer->Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

void NatPunchthroughClient::WriteSucceeded(BitStream& stream, bool initiator, const SystemAddress& other)
{
    // The message is 1 + 1 + 6 = 8 bytes long, the least size that OnReceive accepts.
    stream.WriteU8(ID_NAT_PUNCHTHROUGH_SUCCEEDED);
    stream.WriteU8(initiator ? 1 : 0);
    WriteSystemAddress(stream, other);
}

void NatPunchthroughClient::OnReceive(Packet& packet)
{
    // The facilitator's word of success names the other side; the owner sees it as that
    // side's message. A short one passes unchanged.
    if (packet.data.size() < 8 || packet.data[0] != ID_NAT_PUNCHTHROUGH_SUCCEEDED)
        return;
    BitStream stream(packet.data.data(), packet.data.size());
    // Skips the identifier and the initiator flag; the address of the other side follows.
    stream.IgnoreBytes(2);
    SystemAddress other;
    if (!ReadSystemAddress(stream, other))
        return;
    packet.systemAddress = other;
    packet.guid = kUnassignedGUID;
    // Leaves the identifier and the initiator flag. The address is now in systemAddress, and at 2
    // bytes the packet passes unchanged if it is pushed back and received again.
    packet.data.resize(2);
}

bool NatTypeDetectionClient::DetectNATType(const SystemAddress& tester)
{
    Peer* peer = GetPeer();
    if (!peer || !peer->IsConnected(tester))
        return false;
    BitStream request;
    request.WriteU8(ID_NAT_TYPE_DETECTION_REQUEST);
    return peer->Send(request, HIGH_PRIORITY, RELIABLE, 0, tester, false);
}

void Peer::PushBackPacket(std::unique_ptr<Packet> packet)
{
    // Goes to the front, so the next Receive returns it before anything newer, and the plug-ins
    // look at it once more.
    if (packet)
        m_Queue.push_front(std::move(packet));
}

void Peer::CloseConnection(const SystemAddress& target, bool notify)
{
    Connection* connection = FindConnection(target);
    if (!connection || !connection->peer)
        return;
    if (notify)
    {
        // The connection stays in the list until ENet reports the disconnect, which Service then
        // removes without an event. Until then it is no longer accepted, so nothing more is sent
        // to it.
        connection->state = Connection::kClosing;
        enet_peer_disconnect(connection->peer, kNotifyData);
        enet_host_flush(m_Host->host);
        return;
    }
    // Resets the slot without a word to the remote system, which notices only when its own
    // connection times out.
    enet_peer_reset(connection->peer);
    connection->peer = nullptr;
    DropConnection(connection);
}

void Peer::Shutdown(unsigned blockMs)
{
    ENetHost* host = m_Host->host;
    if (!host)
        return;
    int waiting = 0;
    for (const auto& connection : m_Connections)
        if (connection->peer)
        {
            // Connections still in the handshake are told as well, and each one adds an answer to
            // wait for.
            connection->state = Connection::kClosing;
            enet_peer_disconnect(connection->peer, kNotifyData);
            ++waiting;
        }
    enet_host_flush(host);
    const uint64_t start = GetTimeMS();
    ENetEvent event;
    while (waiting > 0 && GetTimeMS() - start < blockMs)
    {
        // Waits in slices of at most 10 ms and never beyond the time that is left: with 4 ms left
        // it waits 4.
        const uint64_t left = blockMs - (GetTimeMS() - start);
        if (enet_host_service(host, &event, static_cast<enet_uint32>(left < 10 ? left : 10)) <= 0)
            continue;
        // Only the answers to the disconnects are counted; data that still arrives is freed
        // unread.
        if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            --waiting;
        else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    // The ENet peers outlive the Connections for a moment, so their pointers are cleared before
    // the list is.
    for (const auto& connection : m_Connections)
        if (connection->peer)
            connection->peer->data = nullptr;
    m_Connections.clear();
    // The counts of the last, unfinished interval are logged rather than lost.
    m_Host->drops.FlushAll(GetTimeMS());
    enet_host_destroy(host);
    m_Host->host = nullptr;
    m_Host->port = 0;
    m_Host->pendingSince.clear();
    // Packets not yet received are discarded, so the owner must take what it needs before the
    // shutdown.
    m_Queue.clear();
}

int Peer::NumberOfConnections() const
{
    int count = 0;
    for (const auto& connection : m_Connections)
        count += connection->state == Connection::kAccepted;
    return count;
}

int Peer::NumberOfIncomingConnections() const
{
    int count = 0;
    // Only accepted incoming connections count against m_MaxIncoming; our own outgoing ones take
    // no player's place.
    for (const auto& connection : m_Connections)
        count += connection->state == Connection::kAccepted && !connection->outgoing;
    return count;
}

bool Peer::IsConnected(const SystemAddress& target) const
{
    Connection* connection = FindConnection(target);
    return connection && connection->state == Connection::kAccepted;
}

int Peer::GetLastPing(const SystemAddress& target) const
{
    Connection* connection = FindConnection(target);
    // The last round trip in milliseconds, or -1 for a system that is unknown, not accepted or has
    // not answered a ping yet.
    return connection && connection->state == Connection::kAccepted ? connection->lastPing : -1;
}

void Peer::RegisterRPC(const std::string& name, RPCFunction function)
{
    // A name that is already registered gets the new function in place of the old one.
    m_RPCs[name] = std::move(function);
}

void Peer::UnregisterRPC(const std::string& name)
{
    m_RPCs.erase(name);
}

bool Peer::RPC(const std::string& name, const BitStream* payload, PacketPriority priority,
               PacketReliability reliability, int orderingChannel, const SystemAddress& target, bool broadcast,
               const uint64_t* timestamp)
{
    BitStream out;
    WriteRPC(out, name, payload, timestamp);
    return Send(out, priority, reliability, orderingChannel, target, broadcast);
}

void Peer::WriteRPC(BitStream& out, const std::string& name, const BitStream* payload, const uint64_t* timestamp)
{
    if (timestamp)
    {
        // The stamp leads the packet because the receiving Service looks for it in the first 9
        // bytes and moves it into its own clock.
        out.WriteU8(ID_TIMESTAMP);
        out.WriteU64(*timestamp);
    }
    out.WriteU8(ID_RPC);
    EncodeString(name, out);
    // The length is in bits, so a payload need not end on a byte boundary; a missing payload is
    // sent as 0. The receiver needs it because the packet itself is padded to whole bytes.
    out.WriteU32(payload ? static_cast<uint32_t>(payload->GetNumberOfBitsUsed()) : 0);
    if (payload)
        out.WriteStream(*payload);
}

bool Peer::HandleRPCPacket(const Packet& packet, std::string& error)
{
    BitStream in(packet.data.data(), packet.data.size());
    uint8_t identifier = 0;
    uint64_t timestamp = 0;
    // With a stamp the real identifier follows the 8 bytes of time; without one the timestamp
    // handed to the function stays 0.
    if (!in.ReadU8(identifier) || (identifier == ID_TIMESTAMP && (!in.ReadU64(timestamp) || !in.ReadU8(identifier))))
    {
        error = "Truncated remote procedure call packet";
        return false;
    }
    std::string name;
    uint32_t bits = 0;
    // The bit count comes from the sender, so it is held against the bits that are really there
    // before a buffer of that size is made.
    if (identifier != ID_RPC || !DecodeString(in, name) || !in.ReadU32(bits) || bits > in.GetNumberOfUnreadBits())
    {
        error = "Malformed remote procedure call packet";
        return false;
    }
    auto it = m_RPCs.find(name);
    if (it == m_RPCs.end())
    {
        error = "Remote procedure call " + name + " is not registered";
        return false;
    }
    // A payload of 13 bits takes (13 + 7) / 8 = 2 bytes.
    std::vector<uint8_t> payload((bits + 7) / 8);
    // Read left-aligned, as WriteStream wrote it: of 13 bits the last 5 lie at the top of the
    // second byte, where a BitStream expects them.
    if (bits)
        in.ReadBits(payload.data(), bits, false);
    RPCParameters parameters;
    // Points into a local buffer that ends with this call, so a function that wants the data later
    // has to copy it.
    parameters.input = payload.data();
    parameters.numberOfBitsOfData = bits;
    parameters.sender = packet.systemAddress;
    parameters.recipient = this;
    parameters.remoteTimestamp = timestamp;
    // Called through a copy, so the function may unregister or replace its own name while it runs.
    RPCFunction function = it->second;
    function(parameters);
    return true;
}
} // namespace vnet
