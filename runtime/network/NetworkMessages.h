#pragma once
// The engine's network messages: identifiers from 127 on, the event codes handed to
// scripts, and the layout of every message whose fields the engine writes or reads.
// After the identifier every field goes into the bit stream without alignment:
// integers in network order, flags as one bit, an IPv4 address as the complement of
// its 32 bits as held in memory followed by its port. Each Read stops at the first
// field that is not there and answers false.
#include "runtime/network/NetworkViewID.h"
#include "runtime/network/transport/Transport.h"

#include <cstdint>
#include <string>
#include <vector>

enum NetworkMessageID : uint8_t
{
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    ID_STATE_UPDATE = 127,
    ID_STATE_INITIAL = 128,
    ID_CLIENT_INIT = 129,
    ID_REMOVE_RPCS = 130,
    ID_REQUEST_CLIENT_INIT = 131,
    ID_PROXY_INIT_MESSAGE = 132,
    ID_PROXY_CLIENT_MESSAGE = 133,
    ID_PROXY_SERVER_MESSAGE = 134,
    ID_PROXY_MESSAGE = 135,
    ID_PROXY_SERVER_INIT = 136,
    ID_MASTERSERVER_IDENTIFIER = 200,
    ID_MASTERSERVER_REDIRECT = 201,
    ID_MASTERSERVER_MSG = 202,
    ID_CONNTEST_EXTERNAL_TEST = 253,
    ID_CONNTEST_EXTERNAL_NEGATIVE = 254,
};

// NetworkConnectionError codes (OnFailedToConnect).
enum NetworkConnectionError
{
    kNetworkNATTargetNotResponding = -5,
    kNetworkMasterServerConnectRefused = -3,
    kNetworkCreateSocketOrThreadFailure = -2,
    kNetworkNoError = 0,
    kNetworkConnectionFailed = 15,
    kNetworkAlreadyConnectedToServer = 16,
    kNetworkTooManyConnectedPlayers = 18,
    kNetworkRSAPublicKeyMismatch = 21,
    kNetworkConnectionBanned = 22,
    kNetworkInvalidPassword = 23,
    kNetworkNATTargetNotConnected = 69,
    kNetworkNATTargetConnectionLost = 71,
    kNetworkNATPunchthroughFailed = 73,
};

// NetworkDisconnection codes (OnDisconnectedFromServer).
enum NetworkDisconnection
{
    kNetworkLostConnection = 20,
    kNetworkDisconnected = 19,
};

constexpr uint32_t kNetworkProtocolVersion = 1;
constexpr uint32_t kProxyProtocolVersion = 1;
// Bounds on counts and lengths read from a message, checked before anything is allocated.
constexpr uint32_t kMaxClientInitBatches = 4096;
constexpr uint32_t kMaxPasswordLength = 4096;

// The identifier of a received packet: its first byte, or byte 9 behind a time stamp
// when the packet has at least 10 bytes.
uint8_t GetPacketIdentifier(const uint8_t* data, size_t length);

void WriteAddress(vnet::BitStream& stream, const vnet::SystemAddress& address);
bool ReadAddress(vnet::BitStream& stream, vnet::SystemAddress& address);

// 1. ID_REQUEST_CLIENT_INIT
struct RequestClientInitMessage
{
    uint32_t networkProtocolVersion = kNetworkProtocolVersion;
    void Write(vnet::BitStream& stream) const;
    // The stream stands after the identifier.
    bool Read(vnet::BitStream& stream);
};

// 2. ID_CLIENT_INIT
struct ClientInitMessage
{
    uint32_t constant = 1;
    int32_t serverPlayerIndex = 0;
    int32_t clientPlayerIndex = 0;
    uint32_t batchSize = 0;
    std::vector<uint32_t> batches;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// 3. ID_REMOVE_RPCS
struct RemoveRPCsMessage
{
    int32_t playerIndex = -1;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// 4. ID_STATE_UPDATE / ID_STATE_INITIAL: time stamp, identifier, view id; the state
// payload follows.
struct StateMessageHeader
{
    uint64_t time = 0;
    uint8_t identifier = ID_STATE_UPDATE;
    NetworkViewID viewID;
    void Write(vnet::BitStream& stream) const;
    // The stream stands at the message's first byte; without a time stamp the time is 0
    // and hasTime false.
    bool Read(vnet::BitStream& stream, bool& hasTime);
};

// 5. ID_PROXY_INIT_MESSAGE
struct ProxyInitMessage
{
    uint32_t proxyProtocolVersion = kProxyProtocolVersion;
    vnet::SystemAddress server;
    bool hasPassword = false;
    std::string password;
    bool useNat = false;
    uint32_t networkProtocolVersion = kNetworkProtocolVersion;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// 6. ID_PROXY_CLIENT_MESSAGE and 7. ID_PROXY_SERVER_MESSAGE, 8. ID_PROXY_MESSAGE: a
// relay header; the relayed message follows unchanged.
void WriteProxyClientHeader(vnet::BitStream& stream);
void WriteProxyAddressHeader(vnet::BitStream& stream, uint8_t identifier, const vnet::SystemAddress& address);
bool ReadProxyAddressHeader(vnet::BitStream& stream, vnet::SystemAddress& address);
// The relayed message's identifier in an ID_PROXY_MESSAGE packet: byte 7, or byte 16
// when byte 7 is ID_TIMESTAMP; 0 when the packet is too short.
uint8_t GetRelayedIdentifier(const uint8_t* data, size_t length);

// 9. ID_PROXY_SERVER_INIT, both ways (the relay port only from the proxy).
struct ProxyServerInitMessage
{
    uint32_t proxyProtocolVersion = kProxyProtocolVersion;
    bool fromProxy = false;
    uint16_t relayPort = 0;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// 10. ID_MASTERSERVER_IDENTIFIER
struct MasterServerIdentifierMessage
{
    uint32_t rowID = 0;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// 11. ID_MASTERSERVER_REDIRECT
struct MasterServerRedirectMessage
{
    vnet::SystemAddress masterServer;
    vnet::SystemAddress facilitator;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// 12. ID_MASTERSERVER_MSG: the text ends at its first zero byte or after the length.
struct MasterServerTextMessage
{
    std::string text;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// 13. ID_CONNTEST_EXTERNAL_TEST
struct ConnTestExternalTestMessage
{
    int32_t port = 0;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// 14. ID_CONNTEST_EXTERNAL_NEGATIVE: the identifier only.
void WriteConnTestNegative(vnet::BitStream& stream);
