// Network: starting a server, connecting and disconnecting through the network manager
// of slot 13; without one the calls refuse (the bundle has no manager).
#include "runtime/network/NetworkManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
constexpr int32_t kNoManager = -2;

int32_t Network_InitializeServer(int32_t connections, int32_t port)
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->InitializeServer(connections, port) : kNoManager;
}

int32_t Network_Connect(ScriptingString* ip, int32_t port)
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->Connect(ScriptingStringToUTF8(ip), port, std::string()) : kNoManager;
}

void Network_Disconnect(int32_t timeout)
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->Disconnect(timeout, true);
}

bool Network_get_isServer()
{
    NetworkManager* manager = GetNetworkManager();
    return manager && manager->IsServer();
}

bool Network_get_isClient()
{
    NetworkManager* manager = GetNetworkManager();
    return manager && manager->IsClient();
}

// The script NetworkViewID: level prefix, id, type.
struct ScriptViewID
{
    int32_t a, b, c;
};

void Network_CUSTOM_AllocateViewID(ScriptViewID* out)
{
    NetworkViewID id;
    if (NetworkManager* manager = GetNetworkManager())
        manager->AllocateViewID(id);
    *out = ScriptViewID{static_cast<int32_t>(id.levelPrefix), static_cast<int32_t>(id.m_ID),
                        static_cast<int32_t>(id.m_Type)};
}

int32_t Network_get_player()
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->GetPlayerID() : -1;
}
} // namespace

void RegisterNetworkBindings()
{
    RegisterInternalCall("VantaEngine.Network::InitializeServer", &Network_InitializeServer);
    RegisterInternalCall("VantaEngine.Network::Connect", &Network_Connect);
    RegisterInternalCall("VantaEngine.Network::Disconnect", &Network_Disconnect);
    RegisterInternalCall("VantaEngine.Network::get_isServer", &Network_get_isServer);
    RegisterInternalCall("VantaEngine.Network::get_isClient", &Network_get_isClient);
    RegisterInternalCall("VantaEngine.Network::INTERNAL_CALL_AllocateViewID", &Network_CUSTOM_AllocateViewID);
    RegisterInternalCall("VantaEngine.Network::get_player", &Network_get_player);
}
