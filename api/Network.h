#pragma once
// VantaEngine.Network: starting a server, connecting to one and disconnecting, and the
// peer's role; NetworkPlayer (a player's index), NetworkViewID and the codes the
// networking events carry.
#include "api/Behaviours.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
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

// Who sent a state, when (seconds; -1 for a state being written) and to which view.
struct NetworkMessageInfo
{
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;

    double get_timestamp() const { return m_TimeStamp; }
    NetworkPlayer get_sender() const { return m_Sender; }
};

// The stream a script's OnSerializeNetworkView writes its state to or reads it from; it
// reaches the engine's state packer only during that call (afterwards Serialize does
// nothing). Floats, vectors and rotations count as unchanged within maxDelta.
class BitStream : public System::Object
{
    OBJRT_CLASS(BitStream, System::Object)

public:
    static constexpr float kDefaultMaxDelta = 0.00001f;

    void* m_Ptr; // the engine's packer while the call lasts, else null

    bool get_isReading();
    bool get_isWriting();
    void Serialize(bool& value);
    void Serialize(int32_t& value);
    void Serialize(float& value);
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3& value);
    void Serialize(Vector3& value, float maxDelta);
    void Serialize(Quaternion& value);
    void Serialize(Quaternion& value, float maxDelta);
    void Serialize(NetworkViewID& value);
};

// Marks a script method that other peers may call through a NetworkView.
class RPC : public System::Attribute
{
    OBJRT_CLASS(RPC, System::Attribute)
};

// Who runs a call: the server, every other peer or every peer; the buffered forms are
// kept by the server for players that join later.
enum class RPCMode : int32_t
{
    Server = 0,
    Others = 1,
    OthersBuffered = 5,
    All = 2,
    AllBuffered = 6,
};

// The component that names a game object on the network and carries its calls.
class NetworkView : public Behaviour
{
    OBJRT_CLASS(NetworkView, Behaviour)

public:
    // Runs the [RPC] method `name` on the peers the mode names, with the arguments
    // (bool, int, float, string, NetworkPlayer, NetworkViewID, Vector3, Quaternion).
    void RPC(objrt::Ref<System::String> name, RPCMode mode, objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // The same call for one player only.
    void RPC(objrt::Ref<System::String> name, NetworkPlayer target,
             objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    NetworkViewID get_viewID();
};

// A round-trip measurement of an IPv4 address with an ICMP echo, made on the network
// manager's ping thread one at a time: `isDone` once it has finished, `time` the round
// trip in milliseconds, -1 while none is known or when it failed.
class Ping : public System::Object
{
    OBJRT_CLASS(Ping, System::Object)

public:
    void* m_Ptr; // the engine's shared measurement record, one reference held

    void ctor(objrt::Ref<System::String> address);
    // Drops the record; the base finaliser runs even when that throws.
    void Finalize() override;
    void Init(objrt::Ref<System::String> address);
    void DestroyPing();
    bool get_isDone();
    int32_t get_time();
    objrt::Ref<System::String> get_ip();
};

// What the master server's client announces with OnMasterServerEvent.
enum class MasterServerEvent : int32_t
{
    RegistrationFailedGameType = 0,
    RegistrationFailedGameName = 1,
    RegistrationFailedNoServer = 2,
    RegistrationSucceeded = 3,
    HostListReceived = 4,
};

// The answer of a connection test.
enum class ConnectionTesterStatus : int32_t
{
    Error = -2,
    Undetermined = -1,
    PublicIPIsConnectable = 2,
    PublicIPPortBlocked = 3,
    LimitedNATPunchthroughPortRestricted = 5,
    LimitedNATPunchthroughSymmetric = 6,
    NATpunchthroughFullCone = 7,
    NATpunchthroughAddressRestrictedCone = 8,
};

// One host of the master server's list: what it registered, and the addresses it can be
// reached at, the one it registered from first.
class HostData : public System::Object
{
    OBJRT_CLASS(HostData, System::Object)

public:
    int32_t m_Nat = 0;
    objrt::Ref<System::String> m_GameType;
    objrt::Ref<System::String> m_GameName;
    int32_t m_ConnectedPlayers = 0;
    int32_t m_PlayerLimit = 0;
    objrt::Ref<objrt::Array<objrt::Ref<System::String>>> m_IP;
    int32_t m_Port = 0;
    bool m_PasswordProtected = false;
    objrt::Ref<System::String> m_Comment;

    bool get_useNat() { return m_Nat != 0; }
    objrt::Ref<System::String> get_gameType() { return m_GameType; }
    objrt::Ref<System::String> get_gameName() { return m_GameName; }
    int32_t get_connectedPlayers() { return m_ConnectedPlayers; }
    int32_t get_playerLimit() { return m_PlayerLimit; }
    objrt::Ref<objrt::Array<objrt::Ref<System::String>>> get_ip() { return m_IP; }
    int32_t get_port() { return m_Port; }
    bool get_passwordProtected() { return m_PasswordProtected; }
    objrt::Ref<System::String> get_comment() { return m_Comment; }
};

// The master server: a server registers itself under a game type; anyone asks for a
// game type's hosts, which arrive later (OnMasterServerEvent HostListReceived).
class MasterServer : public System::Object
{
    OBJRT_CLASS(MasterServer, System::Object)

public:
    static void RegisterHost(objrt::Ref<System::String> gameTypeName, objrt::Ref<System::String> gameName,
                             objrt::Ref<System::String> comment);
    static void UnregisterHost();
    static void RequestHostList(objrt::Ref<System::String> gameTypeName);
    // The hosts of the last answer (empty before one).
    static objrt::Ref<objrt::Array<objrt::Ref<HostData>>> PollHostList();
    static void ClearHostList();
};

class Network : public System::Object
{
    OBJRT_CLASS(Network, System::Object)

public:
    // Up to `connections` clients at the port on 127.0.0.1.
    static NetworkConnectionError InitializeServer(int32_t connections, int32_t listenPort);
    // Connects to the server at the address (loopback only) and port.
    static NetworkConnectionError Connect(objrt::Ref<System::String> ip, int32_t remotePort);
    // Connects to a host of the master server's list: its addresses in order.
    static NetworkConnectionError Connect(objrt::Ref<HostData> hostData);
    // Starts a connection test when none has run (or when forced) and answers the
    // result so far: Undetermined until the tester has answered.
    static ConnectionTesterStatus TestConnection();
    static ConnectionTesterStatus TestConnection(bool forceTest);
    // Disconnects, waiting up to 200 ms for the notices to go out.
    static void Disconnect();
    static void Disconnect(int32_t timeout);
    static bool get_isServer();
    static bool get_isClient();
    // A view id from this peer's batches.
    static NetworkViewID AllocateViewID();
    static NetworkPlayer get_player();
    // A clone of a prefab the network manager lists, on every peer with the same view
    // ids; null when it could not be made here.
    static objrt::Ref<VantaEngine::Object> Instantiate(objrt::Ref<VantaEngine::Object> prefab, Vector3 position, Quaternion rotation,
                                          int32_t group);
    // Destroys the view's game object on every peer.
    static void Destroy(NetworkViewID viewID);
    // Removes calls from the server's buffer: of a player, of a view, or of a player's
    // groups.
    static void RemoveRPCs(NetworkPlayer player);
    static void RemoveRPCs(NetworkPlayer player, int32_t group);
    static void RemoveRPCs(NetworkViewID viewID);
};
} // namespace VantaEngine
