#pragma once
// VantaEngine.Network: starting a server, connecting to one and disconnecting, and the
// peer's role; NetworkPlayer (a player's index), NetworkViewID and the codes the
// networking events carry.
#include "objrt/register.h"

namespace VantaEngine
{
enum class NetworkConnectionError : int32_t
{
    NoError = 0,
    RSAPublicKeyMismatch = 21,
    InvalidPassword = 23,
    ConnectionFailed = 15,
    TooManyConnectedPlayers = 18,
    ConnectionBanned = 22,
    AlreadyConnectedToServer = 16,
    AlreadyConnectedToAnotherServer = -1,
    CreateSocketOrThreadFailure = -2,
    IncorrectParameters = -3,
    EmptyConnectTarget = -4,
    InternalDirectConnectFailed = -5,
    NATTargetNotConnected = 69,
    NATTargetConnectionLost = 71,
    NATPunchthroughFailed = 73,
};

enum class NetworkDisconnection : int32_t
{
    LostConnection = 20,
    Disconnected = 19,
};

struct NetworkPlayer
{
    int32_t index;

    // The player's index as text.
    objrt::Ref<System::String> ToString() const;
};

struct NetworkViewID
{
    int32_t a; // level prefix
    int32_t b; // id
    int32_t c; // 1 scene id, 0 allocated id

    objrt::Ref<System::String> ToString() const;
};

class Network : public System::Object
{
    OBJRT_CLASS(Network, System::Object)

public:
    // Up to `connections` clients at the port on 127.0.0.1.
    static NetworkConnectionError InitializeServer(int32_t connections, int32_t listenPort);
    // Connects to the server at the address (loopback only) and port.
    static NetworkConnectionError Connect(objrt::Ref<System::String> ip, int32_t remotePort);
    // Disconnects, waiting up to 200 ms for the notices to go out.
    static void Disconnect();
    static void Disconnect(int32_t timeout);
    static bool get_isServer();
    static bool get_isClient();
    // A view id from this peer's batches.
    static NetworkViewID AllocateViewID();
    static NetworkPlayer get_player();
};
} // namespace VantaEngine
