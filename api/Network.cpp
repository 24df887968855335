#include "api/Network.h"

#include "objrt/icalls.h"

#include <string>

namespace VantaEngine
{
using System::String;

objrt::Ref<String> NetworkPlayer::ToString() const
{
    return String::NewUtf8(std::to_string(index).c_str());
}

objrt::Ref<String> NetworkViewID::ToString() const
{
    const std::string text = c == 1 ? "SceneID: " + std::to_string(static_cast<uint32_t>(b)) +
                                          " Level Prefix: " + std::to_string(static_cast<uint32_t>(a))
                                    : "AllocatedID: " + std::to_string(static_cast<uint32_t>(b));
    return String::NewUtf8(text.c_str());
}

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

NetworkViewID Network::AllocateViewID()
{
    static auto call = OBJRT_ICALL(void(NetworkViewID*), "VantaEngine.Network::INTERNAL_CALL_AllocateViewID()");
    NetworkViewID id{0, 0, 0};
    call(&id);
    return id;
}

NetworkPlayer Network::get_player()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Network::get_player()");
    return NetworkPlayer{call()};
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::NetworkConnectionError, "VantaEngine", "NetworkConnectionError")
{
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

OBJRT_REGISTER(VantaEngine::Network, "VantaEngine", "Network")
{
    using T = VantaEngine::Network;
    c.Sealed();
    c.Method("InitializeServer", &T::InitializeServer, Public | Static);
    c.Method("Connect", &T::Connect, Public | Static);
    c.Method<void()>("Disconnect", &T::Disconnect, Public | Static);
    c.Method<void(int32_t)>("Disconnect", &T::Disconnect, Public | Static);
    c.Property("isServer", &T::get_isServer, nullptr, Public);
    c.Property("isClient", &T::get_isClient, nullptr, Public);
    c.Method("AllocateViewID", &T::AllocateViewID, Public | Static);
    c.Property("player", &T::get_player, nullptr, Public);
}
