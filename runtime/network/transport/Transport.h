#pragma once
// Our transport over ENet: a peer that starts as a server or a client, connects with
// a password and a number of attempts, sends with a priority, a reliability and an
// ordering channel, and hands every event to its owner as a packet whose first byte
// is a message identifier (the library identifiers below, the engine's from 127 on).
// Remote procedure calls travel by name; packets starting with ID_TIMESTAMP carry a
// sender's millisecond time, which the receiving peer moves into its own clock.
//
// A system has a few seconds to complete the handshake after its socket connection is
// made; those still connecting have socket slots of their own, so that they never hold
// the slots of accepted players. Data a remote system sends never reaches the owner as
// one of the connection events (connected, refused, disconnected, lost, ...): those
// come from the transport alone.
//
// The peer is serviced on its owner's thread: Receive runs the socket's events. Only
// IPv4 loopback addresses are used: every address resolves to 127.0.0.1 or is refused.
#include "runtime/network/transport/BitStream.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

namespace vnet
{
// Library message identifiers (fixed here; no other peer speaks our wire form).
enum LibraryMessageID : uint8_t
{
    ID_INTERNAL_PING = 1,
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    // The punch-through and NAT-type detection clients' messages (the engine's list
    // names the same values).
    ID_NAT_PUNCHTHROUGH_REQUEST = 68,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
};

enum PacketPriority
{
    SYSTEM_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
};

enum PacketReliability
{
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
    RELIABLE_SEQUENCED,
};

constexpr int kOrderingChannels = 32;

// An IPv4 address as held in memory (network order) and a port.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    bool operator==(const SystemAddress&) const = default;
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress != other.binaryAddress ? binaryAddress < other.binaryAddress : port < other.port;
    }
    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    // "a.b.c.d" or "a.b.c.d:port".
    std::string ToString(bool withPort = true) const;
    // The loopback address with the port.
    static SystemAddress Loopback(uint16_t port);
};
inline const SystemAddress kUnassignedSystemAddress{};

struct RakNetGUID
{
    uint64_t g = ~0ull;

    bool operator==(const RakNetGUID&) const = default;
    std::string ToString() const;
};
inline const RakNetGUID kUnassignedGUID{};

// A received message: its sender and bytes.
struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    std::vector<uint8_t> data;

    size_t Length() const { return data.size(); }
    size_t BitSize() const { return data.size() * 8; }
};

// What a remote procedure's function receives: the payload bits, the sender, the peer
// and the sender's time stamp moved into this peer's clock (0 without one).
class Peer;
struct RPCParameters
{
    const uint8_t* input = nullptr;
    size_t numberOfBitsOfData = 0;
    SystemAddress sender;
    Peer* recipient = nullptr;
    uint64_t remoteTimestamp = 0;
};
using RPCFunction = std::function<void(RPCParameters&)>;

// Milliseconds of the process's monotonic clock.
uint64_t GetTimeMS();

// The string compressor: a text of at most 4,095 bytes (longer ones are cut) as its
// length (16 bits), a flag set when every byte is below 128, then 7 or 8 bits per byte.
// Decoding refuses a length beyond maxLength or a stream that ends early, and then
// leaves the read position where it was.
constexpr size_t kMaxCompressedString = 4095;
void EncodeString(const std::string& text, BitStream& out);
bool DecodeString(BitStream& in, std::string& text, size_t maxLength = kMaxCompressedString);

// Resolves a host name or dotted address through the system's resolver to this
// machine's address: any name that resolves into 127.0.0.0/8 gives 127.0.0.1, the one
// address every peer binds; anything else (or nothing) fails.
bool ResolveLoopback(const std::string& host, uint32_t& binaryAddress);

// Something attached to a peer that sees every packet before the peer's owner does and
// may rewrite it (the punch-through client gives a facilitator's answer its target's
// address). Attached plug-ins belong to whoever attached them.
class PeerPlugin
{
public:
    PeerPlugin() = default;
    PeerPlugin(const PeerPlugin&) = delete;
    PeerPlugin& operator=(const PeerPlugin&) = delete;
    // Detaches itself from its peer.
    virtual ~PeerPlugin();
    virtual void OnReceive(Packet&) {}
    Peer* GetPeer() const { return m_Peer; }

private:
    friend class Peer;
    Peer* m_Peer = nullptr;
};

// The log of pending connections a peer drops. The first drop from a system (its host,
// whatever the port) is logged whole; later ones are counted, and the count is logged
// once an interval has passed since the system's last line, so that a flood of
// connections that never complete costs a line an interval. A system quiet for a whole
// interval is forgotten; at most kMaxHosts systems are followed, the rest counted
// together.
class DropLog
{
public:
    static constexpr size_t kMaxHosts = 256;
    static constexpr unsigned kDefaultIntervalMs = 5000;

    void Dropped(const SystemAddress& address, const char* why, uint64_t nowMs);
    // Logs the counts whose interval has passed.
    void Flush(uint64_t nowMs);
    // Logs every count still held, whatever its interval (a peer shutting down), and
    // forgets the systems followed.
    void FlushAll(uint64_t nowMs);
    void SetInterval(unsigned ms) { m_IntervalMs = ms ? ms : 1; }
    // Lines logged so far.
    size_t GetLines() const { return m_Lines; }
    size_t GetFollowedHosts() const { return m_Hosts.size(); }

private:
    struct Entry
    {
        uint64_t lastLine = 0; // 0: none
        unsigned counted = 0;
    };
    void Line(const std::string& text);
    // Logs the counts that are due (all: every count held).
    void Collect(uint64_t nowMs, bool all);

    std::unordered_map<uint32_t, Entry> m_Hosts;
    Entry m_Others;
    unsigned m_IntervalMs = kDefaultIntervalMs;
    size_t m_Lines = 0;
};

class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Binds 127.0.0.1 at the port (0: a free port) for up to maxConnections remote
    // systems connecting to it (and a few connections of its own). False when the socket cannot be made or the peer is already active.
    bool Startup(int maxConnections, uint16_t port);
    bool IsActive() const;
    uint16_t GetBoundPort() const;
    // The address other peers see, the bound loopback address (unassigned when inactive).
    SystemAddress GetInternalID() const;
    RakNetGUID GetGuid() const { return m_Guid; }
    int GetMaximumIncomingConnections() const { return m_MaxIncoming; }
    void SetMaximumIncomingConnections(int count) { m_MaxIncoming = count; }
    // The password remote systems must give to connect (empty: none).
    void SetIncomingPassword(const std::string& password) { m_IncomingPassword = password; }
    const std::string& GetIncomingPassword() const { return m_IncomingPassword; }
    // How long a connected system has to complete our handshake (an incoming one is
    // dropped with a warning naming its address; an outgoing attempt fails).
    void SetHandshakeTimeout(unsigned ms) { m_HandshakeTimeoutMs = ms ? ms : 1; }
    unsigned GetHandshakeTimeout() const { return m_HandshakeTimeoutMs; }
    // How often the drop log's counts of dropped pending connections are logged.
    void SetDropLogInterval(unsigned ms);
    // Clock exchange with every connected system once a second.
    void SetOccasionalPing(bool on) { m_OccasionalPing = on; }
    // Connects; starts the peer on a free port first when it is not active. False when
    // the host does not resolve to loopback or the peer cannot start. The outcome
    // arrives as a packet: ID_CONNECTION_REQUEST_ACCEPTED, ID_CONNECTION_ATTEMPT_FAILED,
    // ID_INVALID_PASSWORD, ID_NO_FREE_INCOMING_CONNECTIONS or ID_ALREADY_CONNECTED.
    bool Connect(const std::string& host, uint16_t port, const std::string& password, unsigned attempts = 12,
                 unsigned intervalMs = 500);
    // Queues the bytes for the connected system (or every one but the target when
    // broadcast); they leave at the next Flush or Receive. False when there is nothing
    // to send or no such connection.
    bool Send(const uint8_t* data, size_t bytes, PacketPriority priority, PacketReliability reliability,
              int orderingChannel, const SystemAddress& target, bool broadcast);
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, int orderingChannel,
              const SystemAddress& target, bool broadcast)
    {
        return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, orderingChannel, target,
                    broadcast);
    }
    // Sends what is queued.
    void Flush();
    // The next packet, or null; runs the socket's pending events (and sends what is
    // queued) first.
    std::unique_ptr<Packet> Receive();
    // Puts a packet back at the head of the queue (it is handed out again first).
    void PushBackPacket(std::unique_ptr<Packet> packet);
    // Closes one connection; with notification the remote system gets
    // ID_DISCONNECTION_NOTIFICATION, without it times out.
    void CloseConnection(const SystemAddress& target, bool notify);
    // Disconnects everything (waiting up to blockMs for the notices to go out) and
    // closes the socket; queued packets are dropped.
    void Shutdown(unsigned blockMs);
    int NumberOfConnections() const;
    // The accepted connections other systems made; the incoming limit counts only these.
    int NumberOfIncomingConnections() const;
    bool IsConnected(const SystemAddress& target) const;
    // The last measured round trip in milliseconds, -1 when not connected.
    int GetLastPing(const SystemAddress& target) const;

    // An unconnected round trip: a datagram to the address that the peer there answers
    // without a connection; the answer arrives as ID_PONG (then the sender's time in
    // milliseconds, 64 bits) from that address. False for port 0 or when the peer
    // cannot start.
    bool Ping(const SystemAddress& target);

    // The socket's look at a datagram before the connection protocol reads it: true when
    // it was a ping or pong (answered or queued here). Only the socket's own service calls it.
    bool InterceptDatagram();

    void AttachPlugin(PeerPlugin* plugin);
    void DetachPlugin(PeerPlugin* plugin);
    bool IsAttached(const PeerPlugin* plugin) const;

    // Remote procedure calls by name.
    void RegisterRPC(const std::string& name, RPCFunction function);
    void UnregisterRPC(const std::string& name);
    bool HasRPC(const std::string& name) const { return m_RPCs.count(name) != 0; }
    // Sends ID_RPC: the compressed name, the payload's bit count (32 bits) and its bits;
    // with a time stamp, ID_TIMESTAMP and the time first.
    bool RPC(const std::string& name, const BitStream* payload, PacketPriority priority,
             PacketReliability reliability, int orderingChannel, const SystemAddress& target, bool broadcast,
             const uint64_t* timestamp);
    // The message RPC sends, appended to the stream.
    static void WriteRPC(BitStream& out, const std::string& name, const BitStream* payload,
                         const uint64_t* timestamp);
    // Runs a received ID_RPC packet's function. False with the reason in error when the
    // packet is malformed or names no registered function.
    bool HandleRPCPacket(const Packet& packet, std::string& error);

private:
    struct Connection;
    Connection* FindConnection(const SystemAddress& address) const;
    void Service();
    void HandleControl(Connection& connection, const uint8_t* data, size_t bytes);
    void Emit(uint8_t identifier, const Connection& connection);
    void SendControl(Connection& connection, const BitStream& stream);
    void SendPing(Connection& connection);
    void DropConnection(Connection* connection);
    void ExpirePending();

    struct Host;
    std::unique_ptr<Host> m_Host;
    std::vector<std::unique_ptr<Connection>> m_Connections;
    std::deque<std::unique_ptr<Packet>> m_Queue;
    std::map<std::string, RPCFunction> m_RPCs;
    std::vector<PeerPlugin*> m_Plugins;
    std::string m_IncomingPassword;
    RakNetGUID m_Guid;
    int m_MaxIncoming = 0;
    bool m_OccasionalPing = false;
    unsigned m_HandshakeTimeoutMs = 3000;
    uint64_t m_LastPingTime = 0;
};
// The punch-through client: asks a facilitator, over the peer's connection to it, to open
// a path to a system known by its GUID. The facilitator answers with
// ID_NAT_TARGET_NOT_CONNECTED or ID_NAT_CONNECTION_TO_TARGET_LOST (the target's GUID),
// ID_NAT_PUNCHTHROUGH_FAILED (one bit: this system started the attempt) or
// ID_NAT_PUNCHTHROUGH_SUCCEEDED (a byte, non-zero for the initiator, and the other
// side's address), which reaches the owner as sent by that other side.
class NatPunchthroughClient : public PeerPlugin
{
public:
    // False when the peer is not attached or not connected to the facilitator.
    bool OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator);
    void OnReceive(Packet& packet) override;

    static void WriteSucceeded(BitStream& stream, bool initiator, const SystemAddress& other);
};

// The NAT-type detection client: asks a tester the peer is connected to which kind of
// NAT this system sits behind; the answer is ID_NAT_TYPE_DETECTION_RESULT and one byte,
// the type (0 none, 1 full cone, 2 address restricted, 3 port restricted, 4 symmetric).
class NatTypeDetectionClient : public PeerPlugin
{
public:
    bool DetectNATType(const SystemAddress& tester);
};

// The address as the network messages carry it: the complement of its 32 bits as held
// in memory, then its port.
void WriteSystemAddress(BitStream& stream, const SystemAddress& address);
bool ReadSystemAddress(BitStream& stream, SystemAddress& address);
} // namespace vnet
