/*
 * Connects the script networking types to native calls: sessions and view IDs, remote procedure
 * calls, stream serialization, pings and the master server's host list. A stub looks up its native
 * call by signature on first use, keeps it in a static slot, and turns references, enums and small
 * structs into pointers and integers. View IDs, vectors and quaternions cross as a pointer to
 * their first member, so their member order is part of the contract. Network and MasterServer are
 * static and pass no object. A HostData from PollHostList can be given straight to Connect. The
 * registration blocks at the end define the script names, enum values and overloads.
 */
#include "api/Network.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"

#include <string>

namespace VantaEngine
{
using System::String;

// Gives the bare index in decimal, so index 3 becomes "3" and a negative index keeps its sign. The
// temporary string lives until the end of the statement, long enough for NewUtf8 to read it.
objrt::Ref<String> NetworkPlayer::ToString() const
{
    return String::NewUtf8(std::to_string(index).c_str());
}

// The text depends on c. The value {2, 15, 1} gives "SceneID: 15 Level Prefix: 2", while {2, 15,
// 0} gives "AllocatedID: 15" and leaves a out. The numbers are printed as unsigned, so a b of -1
// shows as 4294967295.
objrt::Ref<String> NetworkViewID::ToString() const
{
    const std::string text = c == 1 ? "SceneID: " + std::to_string(static_cast<uint32_t>(b)) +
                                          " Level Prefix: " + std::to_string(static_cast<uint32_t>(a))
                                    : "AllocatedID: " + std::to_string(static_cast<uint32_t>(b));
    return String::NewUtf8(text.c_str());
}

// The base constructor runs before Init, so the native side receives an object whose base part is
// ready.
void Ping::ctor(objrt::Ref<String> address)
{
    System::Object::ctor();
    Init(address);
}

void Ping::Init(objrt::Ref<String> address)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.Ping::Init(System.String)");
    call(this, address.Get());
}

// Registered as private; within this class Finalize is what calls it.
void Ping::DestroyPing()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Ping::DestroyPing()");
    call(this);
}

// Does the work of a try/finally block: the base finalizer runs whether or not DestroyPing throws.
void Ping::Finalize()
{
    try
    {
        DestroyPing();
    }
    catch (...)
    {
        // The base finalizer has to run before the rethrow, since nothing after the throw is
        // reached. The bare throw then passes on the original exception.
        System::Object::Finalize();
        throw;
    }
    // Kept outside the try block. Inside it, an exception from the base finalizer would land in
    // the handler and run that finalizer a second time.
    System::Object::Finalize();
}

bool Ping::get_isDone()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Ping::get_isDone()");
    return call(this);
}

int32_t Ping::get_time()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Ping::get_time()");
    return call(this);
}

// The native call returns a raw String pointer, which becomes a reference on return.
objrt::Ref<String> Ping::get_ip()
{
    static auto call = OBJRT_ICALL(String*(System::Object*), "VantaEngine.Ping::get_ip()");
    return call(this);
}

bool BitStream::get_isReading()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.BitStream::get_isReading()");
    return call(this);
}

bool BitStream::get_isWriting()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.BitStream::get_isWriting()");
    return call(this);
}

// Takes the value by reference and passes its address, so one method can serve both directions:
// the native side can read the variable or overwrite it. The other Serialize overloads work the
// same way. Their native names end in a letter per type, such as Serializeb here and Serializei
// for integers, as the C++ overloads share one name.
void BitStream::Serialize(bool& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool*), "VantaEngine.BitStream::Serializeb(System.Boolean&)");
    call(this, &value);
}

void BitStream::Serialize(int32_t& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t*), "VantaEngine.BitStream::Serializei(System.Int32&)");
    call(this, &value);
}

// Fills in kDefaultMaxDelta and leaves the native call to the two-argument overload. The vector
// and quaternion versions do the same, so a change to that constant reaches all three.
void BitStream::Serialize(float& value)
{
    Serialize(value, kDefaultMaxDelta);
}

void BitStream::Serialize(float& value, float maxDelta)
{
    static auto call = OBJRT_ICALL(void(System::Object*, float*, float),
                                   "VantaEngine.BitStream::Serializef(System.Single&,System.Single)");
    call(this, &value, maxDelta);
}

void BitStream::Serialize(Vector3& value)
{
    Serialize(value, kDefaultMaxDelta);
}

// Passes the address of x as a float pointer, though the signature names a whole Vector3. The
// native side reaches y and z through it, so they must follow x directly in memory.
void BitStream::Serialize(Vector3& value, float maxDelta)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, float*, float),
                    "VantaEngine.BitStream::INTERNAL_CALL_Serializev(VantaEngine.Vector3&,System.Single)");
    call(this, &value.x, maxDelta);
}

void BitStream::Serialize(Quaternion& value)
{
    Serialize(value, kDefaultMaxDelta);
}

// As with the vector, x has to be the first component and the other three must follow it without
// gaps.
void BitStream::Serialize(Quaternion& value, float maxDelta)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, float*, float),
                    "VantaEngine.BitStream::INTERNAL_CALL_Serializeq(VantaEngine.Quaternion&,System.Single)");
    call(this, &value.x, maxDelta);
}

// The pointer to a stands for the whole ID, so a must stay the first member, with b and c right
// behind it.
void BitStream::Serialize(NetworkViewID& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t*),
                                   "VantaEngine.BitStream::INTERNAL_CALL_Serializen(VantaEngine.NetworkViewID&)");
    call(this, &value.a);
}

// Sends by mode. The native call has one slot for the mode and one for a target player; here the
// mode comes from the caller and the player slot holds -1. Both RPC overloads use the same native
// signature, each with its own static slot.
void NetworkView::RPC(objrt::Ref<String> name, RPCMode mode, objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, int32_t, int32_t, objrt::ArrayObject*),
                                   "VantaEngine.NetworkView::Internal_RPC(System.String,System.Int32,System.Int32,"
                                   "System.Object[])");
    call(this, name.Get(), static_cast<int32_t>(mode), -1, reinterpret_cast<objrt::ArrayObject*>(args.Get()));
}

void NetworkView::RPC(objrt::Ref<String> name, NetworkPlayer target,
                      objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, int32_t, int32_t, objrt::ArrayObject*),
                                   "VantaEngine.NetworkView::Internal_RPC(System.String,System.Int32,System.Int32,"
                                   "System.Object[])");
    // The mode slot holds 3, which is none of the values registered for RPCMode, so a call to one
    // player cannot be mistaken for one of those modes. The player's index takes the place of the
    // -1 used above.
    call(this, name.Get(), 3, target.index, reinterpret_cast<objrt::ArrayObject*>(args.Get()));
}

NetworkViewID NetworkView::get_viewID()
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t*),
                                   "VantaEngine.NetworkView::INTERNAL_get_viewID(VantaEngine.NetworkViewID&)");
    // Zeroed before the call, so the ID has defined contents even if the native side writes
    // nothing.
    NetworkViewID id{0, 0, 0};
    call(this, &id.a);
    return id;
}

// The position and rotation are by-value copies whose addresses go to the native call, so the
// caller's values stay as they were. The casts need Vector3 to match Vector3f and Quaternion to
// match Quaternionf in layout.
objrt::Ref<VantaEngine::Object> Network::Instantiate(objrt::Ref<VantaEngine::Object> prefab, Vector3 position, Quaternion rotation,
                                        int32_t group)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, Vector3f*, Quaternionf*, int32_t),
                                   "VantaEngine.Network::INTERNAL_CALL_Instantiate(VantaEngine.Object,"
                                   "VantaEngine.Vector3&,VantaEngine.Quaternion&,System.Int32)");
    // The downcast from System::Object is unchecked. It relies on the native call returning a
    // VantaEngine::Object or null.
    return objrt::Ref<VantaEngine::Object>::FromRaw(
        static_cast<VantaEngine::Object*>(call(prefab.Get(), reinterpret_cast<Vector3f*>(&position),
                                               reinterpret_cast<Quaternionf*>(&rotation), group)));
}

// Names the object by its view ID instead of by reference. The parameter is a copy, and its
// address is valid for the length of the call.
void Network::Destroy(NetworkViewID viewID)
{
    static auto call = OBJRT_ICALL(void(int32_t*), "VantaEngine.Network::INTERNAL_CALL_Destroy("
                                                   "VantaEngine.NetworkViewID&)");
    call(&viewID.a);
}

namespace
{
// Common end of the three RemoveRPCs overloads, which differ only in the player, view ID and group
// mask they fill in. The view ID is taken by value, which gives callers' temporaries an address to
// pass on. The mask has one bit per group, so it covers groups 0 to 31.
void RemoveRPCsCall(int32_t player, NetworkViewID viewID, uint32_t groupMask)
{
    static auto call = OBJRT_ICALL(void(int32_t, int32_t*, uint32_t),
                                   "VantaEngine.Network::INTERNAL_CALL_RemoveRPCs(VantaEngine.NetworkPlayer,"
                                   "VantaEngine.NetworkViewID&,System.UInt32)");
    call(player, &viewID.a, groupMask);
}
} // namespace

void Network::RemoveRPCs(NetworkPlayer player)
{
    // The view ID is all zeros and every group bit is set, so the player index is the one argument
    // that varies.
    RemoveRPCsCall(player.index, NetworkViewID{0, 0, 0}, 0xFFFFFFFFu);
}

void Network::RemoveRPCs(NetworkPlayer player, int32_t group)
{
    // Group 3 gives the mask 8, and group 31 sets the top bit, which is why the shifted 1 is
    // unsigned. The range test has to come before the shift, because shifting a 32-bit value by a
    // negative amount or by 32 or more is undefined. A group outside 0 to 31 gives an empty mask,
    // which selects no group.
    RemoveRPCsCall(player.index, NetworkViewID{0, 0, 0}, group >= 0 && group < 32 ? 1u << group : 0u);
}

void Network::RemoveRPCs(NetworkViewID viewID)
{
    // Here the view ID is what varies: -1 stands where a player index would go, and every group
    // bit is set.
    RemoveRPCsCall(-1, viewID, 0xFFFFFFFFu);
}

// The native result is a plain integer that is cast to the enum without a check, so 0 reads as
// NoError and 15 as ConnectionFailed. A number without a registered name would pass through as it
// is. Connect converts its result in the same way.
NetworkConnectionError Network::InitializeServer(int32_t connections, int32_t listenPort)
{
    static auto call = OBJRT_ICALL(int32_t(int32_t, int32_t),
                                   "VantaEngine.Network::InitializeServer(System.Int32,System.Int32)");
    return static_cast<NetworkConnectionError>(call(connections, listenPort));
}

NetworkConnectionError Network::Connect(objrt::Ref<String> ip, int32_t remotePort)
{
    static auto call = OBJRT_ICALL(int32_t(String*, int32_t), "VantaEngine.Network::Connect(System.String,System.Int32)");
    return static_cast<NetworkConnectionError>(call(ip.Get(), remotePort));
}

NetworkConnectionError Network::Connect(objrt::Ref<HostData> hostData)
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*),
                                   "VantaEngine.Network::Internal_ConnectToHostData(VantaEngine.HostData)");
    // The null test has to stay ahead of the native call, so a missing host ends in an argument
    // error that names the parameter.
    if (!hostData)
        objrt::ThrowArgumentNull("hostData");
    return static_cast<NetworkConnectionError>(call(hostData.Get()));
}

// Same as the overload below with forceTest off.
ConnectionTesterStatus Network::TestConnection()
{
    return TestConnection(false);
}

ConnectionTesterStatus Network::TestConnection(bool forceTest)
{
    static auto call = OBJRT_ICALL(int32_t(bool), "VantaEngine.Network::TestConnection(System.Boolean)");
    return static_cast<ConnectionTesterStatus>(call(forceTest));
}

// The arguments go over in the order game type, game name, comment. All three are strings, so the
// compiler would not notice two of them swapped.
void MasterServer::RegisterHost(objrt::Ref<String> gameTypeName, objrt::Ref<String> gameName,
                                objrt::Ref<String> comment)
{
    static auto call = OBJRT_ICALL(void(String*, String*, String*),
                                   "VantaEngine.MasterServer::RegisterHost(System.String,System.String,System.String)");
    call(gameTypeName.Get(), gameName.Get(), comment.Get());
}

void MasterServer::UnregisterHost()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.MasterServer::UnregisterHost()");
    call();
}

void MasterServer::RequestHostList(objrt::Ref<String> gameTypeName)
{
    static auto call = OBJRT_ICALL(void(String*), "VantaEngine.MasterServer::RequestHostList(System.String)");
    call(gameTypeName.Get());
}

// Builds a new array with new HostData objects on every call, so a caller that polls repeatedly
// should keep the result instead of calling again for each entry.
objrt::Ref<objrt::Array<objrt::Ref<HostData>>> MasterServer::PollHostList()
{
    static auto count = OBJRT_ICALL(int32_t(), "VantaEngine.MasterServer::Internal_GetHostCount()");
    static auto fill =
        OBJRT_ICALL(bool(int32_t, System::Object*), "VantaEngine.MasterServer::Internal_FillHost(System.Int32,"
                                                    "VantaEngine.HostData)");
    const int32_t hosts = count();
    // A negative count is treated as zero, so the result is an empty array and not null, and
    // callers can loop over it without a test.
    auto list = objrt::Array<objrt::Ref<HostData>>::New(hosts > 0 ? hosts : 0);
    // The loop is bounded by the array and not by another count call, so it stays within the slots
    // allocated above even if the native count changes meanwhile.
    for (int32_t i = 0; i < list->Length(); ++i)
    {
        // The native side fills an existing object, so each slot needs its own; one shared object
        // would leave all entries showing the last host.
        objrt::Ref<HostData> host = objrt::New<HostData>();
        fill(i, host.Get());
        (*list)[i] = host;
    }
    return list;
}

void MasterServer::ClearHostList()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.MasterServer::ClearHostList()");
    call();
}

// Uses a timeout of 200 when the caller gives none.
void Network::Disconnect()
{
    Disconnect(200);
}

void Network::Disconnect(int32_t timeout)
{
    static auto call = OBJRT_ICALL(void(int32_t), "VantaEngine.Network::Disconnect(System.Int32)");
    call(timeout);
}

bool Network::get_isServer()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.Network::get_isServer()");
    return call();
}

bool Network::get_isClient()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.Network::get_isClient()");
    return call();
}

// The new ID comes back through the pointer, into a local that is zeroed first, the same pattern
// as NetworkView::get_viewID.
NetworkViewID Network::AllocateViewID()
{
    static auto call = OBJRT_ICALL(void(int32_t*), "VantaEngine.Network::INTERNAL_CALL_AllocateViewID()");
    NetworkViewID id{0, 0, 0};
    call(&id.a);
    return id;
}

// The native call yields only the index, which is wrapped here into the NetworkPlayer struct.
NetworkPlayer Network::get_player()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Network::get_player()");
    return NetworkPlayer{call()};
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::NetworkConnectionError, "VantaEngine", "NetworkConnectionError")
{
    // The numbers are spelled out because the native calls return them as integers and the stubs
    // cast them directly. They are neither sorted nor contiguous, so a new entry needs its exact
    // native value and not the next free one.
    c.Enum({{"NoError", 0},
            {"RSAPublicKeyMismatch", 21},
            {"InvalidPassword", 23},
            {"ConnectionFailed", 15},
            {"TooManyConnectedPlayers", 18},
            {"ConnectionBanned", 22},
            {"AlreadyConnectedToServer", 16},
            {"AlreadyConnectedToAnotherServer", -1},
            {"CreateSocketOrThreadFailure", -2},
            {"IncorrectParameters", -3},
            {"EmptyConnectTarget", -4},
            {"InternalDirectConnectFailed", -5},
            {"NATTargetNotConnected", 69},
            {"NATTargetConnectionLost", 71},
            {"NATPunchthroughFailed", 73}});
}

OBJRT_REGISTER(VantaEngine::NetworkDisconnection, "VantaEngine", "NetworkDisconnection")
{
    c.Enum({{"LostConnection", 20}, {"Disconnected", 19}});
}

OBJRT_REGISTER(VantaEngine::NetworkPlayer, "VantaEngine", "NetworkPlayer")
{
    using T = VantaEngine::NetworkPlayer;
    // The index is private to scripts, which leaves ToString as the one public member registered
    // for it.
    c.Field("index", &T::index, Private);
    c.Method("ToString", &T::ToString, Public | Virtual);
}

OBJRT_REGISTER(VantaEngine::NetworkViewID, "VantaEngine", "NetworkViewID")
{
    using T = VantaEngine::NetworkViewID;
    c.Field("a", &T::a, Private);
    c.Field("b", &T::b, Private);
    c.Field("c", &T::c, Private);
    c.Method("ToString", &T::ToString, Public | Virtual);
}

OBJRT_REGISTER(VantaEngine::NetworkMessageInfo, "VantaEngine", "NetworkMessageInfo")
{
    using T = VantaEngine::NetworkMessageInfo;
    c.Field("m_TimeStamp", &T::m_TimeStamp, Private);
    c.Field("m_Sender", &T::m_Sender, Private);
    // The view ID is registered as a field only. Scripts get properties for the timestamp and the
    // sender, but none for this one.
    c.Field("m_ViewID", &T::m_ViewID, Private);
    c.Property("timestamp", &T::get_timestamp, nullptr, Public);
    c.Property("sender", &T::get_sender, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::BitStream, "VantaEngine", "BitStream")
{
    using T = VantaEngine::BitStream;
    using VantaEngine::NetworkViewID;
    using VantaEngine::Quaternion;
    using VantaEngine::Vector3;
    c.Sealed();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Property("isReading", &T::get_isReading, nullptr, Public);
    c.Property("isWriting", &T::get_isWriting, nullptr, Public);
    // Nine overloads share the name Serialize, so each registration spells out its function type.
    // The reference in it matters: the script variable itself is passed, and a stream that is
    // reading can store into it.
    c.Method<void(bool&)>("Serialize", &T::Serialize, Public);
    c.Method<void(int32_t&)>("Serialize", &T::Serialize, Public);
    c.Method<void(float&)>("Serialize", &T::Serialize, Public);
    c.Method<void(float&, float)>("Serialize", &T::Serialize, Public);
    c.Method<void(Vector3&)>("Serialize", &T::Serialize, Public);
    c.Method<void(Vector3&, float)>("Serialize", &T::Serialize, Public);
    c.Method<void(Quaternion&)>("Serialize", &T::Serialize, Public);
    c.Method<void(Quaternion&, float)>("Serialize", &T::Serialize, Public);
    c.Method<void(NetworkViewID&)>("Serialize", &T::Serialize, Public);
}

// An empty block: the type is registered by name, with no members.
OBJRT_REGISTER(VantaEngine::RPC, "VantaEngine", "RPC") {}

OBJRT_REGISTER(VantaEngine::RPCMode, "VantaEngine", "RPCMode")
{
    // The buffered modes are the plain ones plus 4: Others is 1 and OthersBuffered 5, All is 2 and
    // AllBuffered 6. Server has no buffered form. The value 3 has to stay unused here, because the
    // RPC overload for a single player sends it as its mode.
    c.Enum({{"Server", 0}, {"Others", 1}, {"OthersBuffered", 5}, {"All", 2}, {"AllBuffered", 6}});
}

OBJRT_REGISTER(VantaEngine::NetworkView, "VantaEngine", "NetworkView")
{
    using T = VantaEngine::NetworkView;
    using VantaEngine::NetworkPlayer;
    using VantaEngine::RPCMode;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    c.Sealed();
    // The second parameter tells the two RPC overloads apart: a mode or a single player.
    c.Method<void(objrt::Ref<System::String>, RPCMode, Args)>("RPC", &T::RPC, Public);
    c.Method<void(objrt::Ref<System::String>, NetworkPlayer, Args)>("RPC", &T::RPC, Public);
    c.Property("viewID", &T::get_viewID, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Ping, "VantaEngine", "Ping")
{
    using T = VantaEngine::Ping;
    c.Sealed();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Ctor(&T::ctor);
    // Family access keeps scripts outside the class hierarchy from calling Finalize directly. Init
    // and DestroyPing are private for a like reason: they belong to construction and finalization.
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Method("Init", &T::Init, Private);
    c.Method("DestroyPing", &T::DestroyPing, Private);
    c.Property("isDone", &T::get_isDone, nullptr, Public);
    c.Property("time", &T::get_time, nullptr, Public);
    c.Property("ip", &T::get_ip, nullptr, Public);
    // Ping is the only type in these blocks with this call, as it is the only one whose Finalize
    // has a native side to release.
    c.Finalizer();
}

OBJRT_REGISTER(VantaEngine::MasterServerEvent, "VantaEngine", "MasterServerEvent")
{
    c.Enum({{"RegistrationFailedGameType", 0},
            {"RegistrationFailedGameName", 1},
            {"RegistrationFailedNoServer", 2},
            {"RegistrationSucceeded", 3},
            {"HostListReceived", 4}});
}

OBJRT_REGISTER(VantaEngine::ConnectionTesterStatus, "VantaEngine", "ConnectionTesterStatus")
{
    // The values have gaps: 0, 1 and 4 have no name. TestConnection casts the native integer
    // unchecked, so code that switches on the status needs a default branch.
    c.Enum({{"Error", -2},
            {"Undetermined", -1},
            {"PublicIPIsConnectable", 2},
            {"PublicIPPortBlocked", 3},
            {"LimitedNATPunchthroughPortRestricted", 5},
            {"LimitedNATPunchthroughSymmetric", 6},
            {"NATpunchthroughFullCone", 7},
            {"NATpunchthroughAddressRestrictedCone", 8}});
}

// The fields are private and the properties have no setters, so scripts can read a host entry but
// not edit it through them. PollHostList has the native side fill these objects in.
OBJRT_REGISTER(VantaEngine::HostData, "VantaEngine", "HostData")
{
    using T = VantaEngine::HostData;
    c.Sealed();
    c.Field("m_Nat", &T::m_Nat, Private);
    c.Field("m_GameType", &T::m_GameType, Private);
    c.Field("m_GameName", &T::m_GameName, Private);
    c.Field("m_ConnectedPlayers", &T::m_ConnectedPlayers, Private);
    c.Field("m_PlayerLimit", &T::m_PlayerLimit, Private);
    c.Field("m_IP", &T::m_IP, Private);
    c.Field("m_Port", &T::m_Port, Private);
    c.Field("m_PasswordProtected", &T::m_PasswordProtected, Private);
    c.Field("m_Comment", &T::m_Comment, Private);
    c.Property("useNat", &T::get_useNat, nullptr, Public);
    c.Property("gameType", &T::get_gameType, nullptr, Public);
    c.Property("gameName", &T::get_gameName, nullptr, Public);
    c.Property("connectedPlayers", &T::get_connectedPlayers, nullptr, Public);
    c.Property("playerLimit", &T::get_playerLimit, nullptr, Public);
    c.Property("ip", &T::get_ip, nullptr, Public);
    c.Property("port", &T::get_port, nullptr, Public);
    c.Property("passwordProtected", &T::get_passwordProtected, nullptr, Public);
    c.Property("comment", &T::get_comment, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::MasterServer, "VantaEngine", "MasterServer")
{
    using T = VantaEngine::MasterServer;
    c.Sealed();
    c.Method("RegisterHost", &T::RegisterHost, Public | Static);
    c.Method("UnregisterHost", &T::UnregisterHost, Public | Static);
    c.Method("RequestHostList", &T::RequestHostList, Public | Static);
    c.Method("PollHostList", &T::PollHostList, Public | Static);
    c.Method("ClearHostList", &T::ClearHostList, Public | Static);
}

OBJRT_REGISTER(VantaEngine::Network, "VantaEngine", "Network")
{
    using T = VantaEngine::Network;
    c.Sealed();
    c.Method("InitializeServer", &T::InitializeServer, Public | Static);
    // The parameter types choose between connecting by address and port and connecting by a
    // HostData entry.
    c.Method<VantaEngine::NetworkConnectionError(objrt::Ref<System::String>, int32_t)>("Connect", &T::Connect,
                                                                                      Public | Static);
    c.Method<VantaEngine::NetworkConnectionError(objrt::Ref<VantaEngine::HostData>)>("Connect", &T::Connect,
                                                                                    Public | Static);
    c.Method<VantaEngine::ConnectionTesterStatus()>("TestConnection", &T::TestConnection, Public | Static);
    c.Method<VantaEngine::ConnectionTesterStatus(bool)>("TestConnection", &T::TestConnection, Public | Static);
    c.Method<void()>("Disconnect", &T::Disconnect, Public | Static);
    c.Method<void(int32_t)>("Disconnect", &T::Disconnect, Public | Static);
    c.Property("isServer", &T::get_isServer, nullptr, Public);
    c.Property("isClient", &T::get_isClient, nullptr, Public);
    c.Method("AllocateViewID", &T::AllocateViewID, Public | Static);
    c.Property("player", &T::get_player, nullptr, Public);
    c.Method("Instantiate", &T::Instantiate, Public | Static);
    c.Method("Destroy", &T::Destroy, Public | Static);
    // The three signatures match the three filters: a player, a player within one group, or a view
    // ID.
    c.Method<void(VantaEngine::NetworkPlayer)>("RemoveRPCs", &T::RemoveRPCs, Public | Static);
    c.Method<void(VantaEngine::NetworkPlayer, int32_t)>("RemoveRPCs", &T::RemoveRPCs, Public | Static);
    c.Method<void(VantaEngine::NetworkViewID)>("RemoveRPCs", &T::RemoveRPCs, Public | Static);
}
