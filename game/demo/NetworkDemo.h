#pragma once
// The network bundle's script: "Start Server" and "Connect" buttons for port 25001 on
// 127.0.0.1, a label with the peer's state, and every networking event logged as
// "NetworkDemo <event>" with its integer when it has one.
#include "api/Behaviours.h"
#include "api/Network.h"
#include "objrt/prelude.h"

namespace game
{
class NetworkDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NetworkDemo, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kPort = 25001;
    static constexpr int32_t kConnections = 8;

    void OnGUI();
    void OnServerInitialized(VantaEngine::NetworkPlayer player);
    void OnPlayerConnected(VantaEngine::NetworkPlayer player);
    void OnPlayerDisconnected(VantaEngine::NetworkPlayer player);
    void OnConnectedToServer();
    void OnDisconnectedFromServer(VantaEngine::NetworkDisconnection info);
    void OnFailedToConnect(VantaEngine::NetworkConnectionError error);

    // The last event or refusal, shown under the state (not stored).
    objrt::Ref<System::String> m_Status;
};
}
