#pragma once
// The network bundle's script: "Start Server" and "Connect" buttons for port 25001 on
// 127.0.0.1 (or the port the user defaults hold under "NetworkDemoPort", so that two
// runs on one machine can keep apart), a label with the peer's state, and every networking event logged as
// "NetworkDemo <event>" with its integer when it has one. The server network
// instantiates the cube prefab and turns it green with a buffered call to all; a client
// greets the server through the demo's own view, which logs "NetworkDemo Hello from <n>".
// The server registers with the master server as game type "MorvaDemo" under its room
// name ("Demo room", or the user defaults' "NetworkDemoRoom"); "Find Hosts" asks for
// that type's hosts, logs each as "NetworkDemo host <name> <address> <port>" and joins
// the first of its own room name, so that runs sharing a master server keep apart. A client, once connected, runs a connection test
// ("NetworkDemo connection test <result>") and then pings 127.0.0.1 ("NetworkDemo ping
// 127.0.0.1 <ms>").
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/Network.h"
#include "objrt/prelude.h"

#include <string>

namespace game
{
class NetworkDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NetworkDemo, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kPort = 25001;
    static constexpr const char* kPortKey = "NetworkDemoPort";
    static constexpr const char* kRoom = "Demo room";
    static constexpr const char* kRoomKey = "NetworkDemoRoom";
    static constexpr int32_t kConnections = 8;

    void Update();
    void OnGUI();
    void OnMasterServerEvent(VantaEngine::MasterServerEvent event);
    void OnServerInitialized(VantaEngine::NetworkPlayer player);
    void OnPlayerConnected(VantaEngine::NetworkPlayer player);
    void OnPlayerDisconnected(VantaEngine::NetworkPlayer player);
    void OnConnectedToServer();
    void OnDisconnectedFromServer(VantaEngine::NetworkDisconnection info);
    void OnFailedToConnect(VantaEngine::NetworkConnectionError error);
    // Called by a client on the server.
    void Hello(VantaEngine::NetworkMessageInfo info);

    // The prefab the server instantiates, set in the scene.
    objrt::Ref<VantaEngine::GameObject> m_CubePrefab;

    // The last event or refusal, shown under the state (not stored).
    objrt::Ref<System::String> m_Status;
    // A host list asked for and not yet answered; a connection test under way; the ping
    // that follows it (none of them stored).
    bool m_FindingHosts = false;
    bool m_Testing = false;
    objrt::Ref<VantaEngine::Ping> m_Ping;
    // The port of the server and of the server a client joins, read once: the user
    // defaults' kPortKey when it holds a port (1 to 65535), else kPort.
    int32_t Port();
    int32_t m_Port = 0;
    // The room name the server registers and a client joins, read once: the user
    // defaults' kRoomKey when it holds a text of 1 to 64 bytes, else kRoom.
    std::string Room();
    objrt::Ref<System::String> m_Room;
};

// The network bundle's instantiated cube: a remote call SetColour(2) turns it green on
// every peer (logged "NetCube SetColour <n>"), and its clone logs
// "NetCube OnNetworkInstantiate" when it appears.
class NetCube : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NetCube, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kGreen = 2;

    void SetColour(int32_t colour);
    void OnNetworkInstantiate(VantaEngine::NetworkMessageInfo info);

    // The material of colour 2, set in the prefab.
    objrt::Ref<VantaEngine::Material> m_Green;
};
}
