/*
 * Draws a panel that starts a server, connects to one or looks for hosts, and shows what follows.
 * OnGUI only begins these actions; their outcome arrives later in the network callbacks, which
 * write to the log and replace m_Status, the line the panel draws. A server registers its room and
 * spawns a coloured cube once it is initialized. A client greets the server on joining and starts
 * a connection test, which Update polls and follows with a ping. Port and Room supply the same
 * settings to both sides.
 */
#include "game/demo/NetworkDemo.h"

#include "api/GUI.h"
#include "api/Renderer.h"
#include "api/GameObject.h"
#include "api/Screen.h"
#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"

#include <cmath>
#include <string>

namespace game
{
using System::String;
using VantaEngine::GUI;
using VantaEngine::Network;
using VantaEngine::Rect;

namespace
{
// The panel's height in points: three buttons, the state and the status lines.
constexpr float kPanelHeight = 250.0f;

// GUI positions are pixels; the buttons are placed in points. A scale-1 screen has
// about 163 points an inch (132 on the first tablets), and the screen's scale is the
// whole number its pixel density rounds up to. A screen too short for the panel at that
// scale (a device's density on a small window at scale 1) takes the largest whole
// scale at which the panel fits: the buttons stay on the screen and apart, where the
// taps of the input files land (their headers name the sizes they are made for).
float PointScale()
{
    const float dpi = VantaEngine::Screen::get_dpi();
    // The 0.05 keeps a density just above a multiple from being rounded up: 330 gives 2.02 - 0.05,
    // so scale 2, while 401 gives 2.41 and scale 3.
    float scale = std::ceil(dpi / 163.0f - 0.05f);
    // A height of 640 fits the panel 2.56 times, so a scale of 3 drops to 2. Below 250 even scale
    // 1 does not fit, and the density's scale is left as it is.
    const float fits = std::floor(static_cast<float>(VantaEngine::Screen::get_height()) / kPanelHeight);
    if (fits >= 1.0f && scale > fits)
        scale = fits;
    // A density reported as 0 would give a scale of 0 and buttons of no size; it becomes 1.
    return scale >= 1.0f ? scale : 1.0f;
}

// The scale is worked out at each call, so the panel follows a change of window size. At scale 2
// the Connect button's (20, 80, 160, 40) becomes (40, 160, 320, 80).
Rect Points(float x, float y, float width, float height)
{
    const float s = PointScale();
    return Rect(x * s, y * s, width * s, height * s);
}

void Log(const std::string& text)
{
    VantaEngine::Debug::Log(String::NewUtf8(("NetworkDemo " + text).c_str()));
}
} // namespace

// Called by name through the RPC that OnServerInitialized sends. Any colour other than kGreen, or
// a cube without the green material, changes nothing but is still logged.
void NetCube::SetColour(int32_t colour)
{
    if (colour == kGreen && m_Green)
        if (objrt::Ref<VantaEngine::Renderer> renderer = get_renderer())
            renderer->set_sharedMaterial(m_Green);
    VantaEngine::Debug::Log(System::String::NewUtf8(("NetCube SetColour " + std::to_string(colour)).c_str()));
}

void NetCube::OnNetworkInstantiate(VantaEngine::NetworkMessageInfo)
{
    VantaEngine::Debug::Log(OBJRT_STR("NetCube OnNetworkInstantiate"));
}

// Zero means that the preference has not been read yet, and it can't be a valid port. The first
// call stores the result, so a later change of the preference has no effect on this object. A
// stored 70000 is out of range and gives kPort.
int32_t NetworkDemo::Port()
{
    if (m_Port == 0)
    {
        const int32_t port = VantaEngine::PlayerPrefs::GetInt(String::NewUtf8(kPortKey), kPort);
        m_Port = port >= 1 && port <= 65535 ? port : kPort;
    }
    return m_Port;
}

// Read once like the port, with null as the unread mark. The limit of 64 counts UTF-8 bytes, not
// characters, so a name in a non-Latin script reaches it sooner; an empty or longer name gives
// kRoom.
std::string NetworkDemo::Room()
{
    if (!m_Room)
    {
        const objrt::Ref<String> room = VantaEngine::PlayerPrefs::GetString(String::NewUtf8(kRoomKey));
        const std::string text = room ? objrt::ToUtf8(room) : std::string();
        m_Room = String::NewUtf8(!text.empty() && text.size() <= 64 ? text.c_str() : kRoom);
    }
    return objrt::ToUtf8(m_Room);
}

void NetworkDemo::OnGUI()
{
    const std::string port = std::to_string(Port());
    if (GUI::Button(Points(20.0f, 20.0f, 160.0f, 40.0f), OBJRT_STR("Start Server")))
    {
        // Success leaves the status alone here, since OnServerInitialized writes it.
        const auto error = Network::InitializeServer(kConnections, Port());
        if (error != VantaEngine::NetworkConnectionError::NoError)
            m_Status = String::NewUtf8(("Server failed: " + std::to_string(static_cast<int32_t>(error))).c_str());
    }
    if (GUI::Button(Points(20.0f, 80.0f, 160.0f, 40.0f), OBJRT_STR("Connect")))
    {
        // NoError means only that the attempt has begun. OnConnectedToServer or OnFailedToConnect
        // brings the result.
        const auto error = Network::Connect(OBJRT_STR("127.0.0.1"), Port());
        m_Status = String::NewUtf8((error == VantaEngine::NetworkConnectionError::NoError
                                        ? "Connecting to 127.0.0.1:" + port
                                        : "Connect failed: " + std::to_string(static_cast<int32_t>(error)))
                                       .c_str());
    }
    if (GUI::Button(Points(20.0f, 140.0f, 160.0f, 40.0f), OBJRT_STR("Find Hosts")))
    {
        VantaEngine::MasterServer::RequestHostList(OBJRT_STR("MorvaDemo"));
        // The list comes later, in OnMasterServerEvent, which joins a host only while this flag is
        // set.
        m_FindingHosts = true;
        m_Status = OBJRT_STR("Asking the master server");
    }
    // Asked of the network at each draw, so this line stays right even when m_Status still shows
    // an older event.
    const std::string state = Network::get_isServer()   ? "Server on port " + port
                              : Network::get_isClient() ? "Client of 127.0.0.1:" + port
                                                        : "Not connected";
    GUI::Label(Points(20.0f, 200.0f, 280.0f, 24.0f), String::NewUtf8(state.c_str()));
    // Null until the first action or callback, so a fresh panel has no status line.
    if (m_Status)
        GUI::Label(Points(20.0f, 226.0f, 280.0f, 24.0f), m_Status);
}

void NetworkDemo::Update()
{
    if (m_Testing)
    {
        // The same call that started the test also reports its progress, so it is repeated each
        // frame until the result is no longer Undetermined.
        const auto result = Network::TestConnection();
        if (result != VantaEngine::ConnectionTesterStatus::Undetermined)
        {
            m_Testing = false;
            Log("connection test " + std::to_string(static_cast<int32_t>(result)));
            // The ping starts only after the test has ended, which keeps the two results in a
            // fixed order in the log.
            m_Ping = objrt::New<VantaEngine::Ping>(OBJRT_STR("127.0.0.1"));
        }
    }
    if (m_Ping && m_Ping->get_isDone())
    {
        Log("ping 127.0.0.1 " + std::to_string(m_Ping->get_time()));
        // Dropping the finished ping makes its time appear in the log once.
        m_Ping = nullptr;
    }
}

void NetworkDemo::OnMasterServerEvent(VantaEngine::MasterServerEvent event)
{
    Log("OnMasterServerEvent " + std::to_string(static_cast<int32_t>(event)));
    // The other master server events, and lists that the Find Hosts button did not ask for, are
    // logged but lead to no connection.
    if (event != VantaEngine::MasterServerEvent::HostListReceived || !m_FindingHosts)
        return;
    m_FindingHosts = false;
    auto hosts = VantaEngine::MasterServer::PollHostList();
    // A null list counts as empty, so both loops are skipped and the status says that no hosts
    // were found.
    const int32_t count = hosts ? hosts->Length() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        objrt::Ref<VantaEngine::HostData> host = (*hosts)[i];
        auto addresses = host->get_ip();
        // A host without a usable first address is still logged, with an empty address.
        const std::string address =
            addresses && addresses->Length() > 0 && (*addresses)[0] ? objrt::ToUtf8((*addresses)[0]) : std::string();
        Log("host " + objrt::ToUtf8(host->get_gameName()) + " " + address + " " + std::to_string(host->get_port()));
    }
    // The first host of this demo's own room: another run's servers may share the
    // master server.
    objrt::Ref<VantaEngine::HostData> own;
    for (int32_t i = 0; i < count && !own; ++i)
        if ((*hosts)[i] && (*hosts)[i]->get_gameName() && objrt::ToUtf8((*hosts)[i]->get_gameName()) == Room())
            own = (*hosts)[i];
    // Also reached when the list has hosts but none of them carries this room's name.
    if (!own)
    {
        m_Status = OBJRT_STR("No hosts found");
        return;
    }
    const auto error = Network::Connect(own);
    m_Status = String::NewUtf8(error == VantaEngine::NetworkConnectionError::NoError
                                   ? "Joining the first host of the room"
                                   : ("Connect failed: " + std::to_string(static_cast<int32_t>(error))).c_str());
}

void NetworkDemo::OnServerInitialized(VantaEngine::NetworkPlayer player)
{
    Log("OnServerInitialized " + std::to_string(player.index));
    m_Status = OBJRT_STR("Waiting for players");
    // The game type must equal the one OnGUI requests, and the name must be Room() on both sides,
    // or clients will not find this server in their list.
    VantaEngine::MasterServer::RegisterHost(OBJRT_STR("MorvaDemo"), String::NewUtf8(Room().c_str()), OBJRT_STR(""));
    // The cube is optional: without a prefab the server runs on and players can still join.
    if (!m_CubePrefab)
        return;
    // Below the buttons; the buffered call reaches players who join later too.
    objrt::Ref<VantaEngine::GameObject> cube =
        Network::Instantiate(m_CubePrefab, VantaEngine::Vector3(-3.0f, -3.0f, 0.0f),
                             VantaEngine::Quaternion::get_identity(), 0)
            .As<VantaEngine::GameObject>();
    objrt::Ref<VantaEngine::NetworkView> view = cube ? cube->GetComponent<VantaEngine::NetworkView>() : nullptr;
    if (!view)
        return;
    // The array holds one boxed int32_t to match SetColour's single parameter; the number, order
    // and types of the arguments have to change together with that method.
    auto args = objrt::Array<objrt::Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(static_cast<int32_t>(2));
    view->RPC(OBJRT_STR("SetColour"), VantaEngine::RPCMode::AllBuffered, args);
}

// Runs on the server, because the client sends it with RPCMode::Server. The sender comes from the
// message info, so the call carries no arguments.
void NetworkDemo::Hello(VantaEngine::NetworkMessageInfo info)
{
    Log("Hello from " + std::to_string(info.get_sender().index));
}

void NetworkDemo::OnPlayerConnected(VantaEngine::NetworkPlayer player)
{
    Log("OnPlayerConnected " + std::to_string(player.index));
    m_Status = String::NewUtf8(("Player " + std::to_string(player.index) + " joined").c_str());
}

void NetworkDemo::OnPlayerDisconnected(VantaEngine::NetworkPlayer player)
{
    Log("OnPlayerDisconnected " + std::to_string(player.index));
    m_Status = String::NewUtf8(("Player " + std::to_string(player.index) + " left").c_str());
}

void NetworkDemo::OnConnectedToServer()
{
    Log("OnConnectedToServer");
    // The greeting needs a network view on this same object; without one it is left out and the
    // rest goes on.
    if (objrt::Ref<VantaEngine::NetworkView> view = GetComponent<VantaEngine::NetworkView>())
        view->RPC(OBJRT_STR("Hello"), VantaEngine::RPCMode::Server, objrt::Array<objrt::Ref<System::Object>>::New(0));
    // Which kind of connection this is, then how far the server is.
    Network::TestConnection();
    // Set after the first call has started the test, so that Update takes over the polling.
    m_Testing = true;
    m_Status = String::NewUtf8(("Joined as player " + std::to_string(Network::get_player().index)).c_str());
}

void NetworkDemo::OnDisconnectedFromServer(VantaEngine::NetworkDisconnection info)
{
    Log("OnDisconnectedFromServer " + std::to_string(static_cast<int32_t>(info)));
    m_Status = OBJRT_STR("Disconnected");
}

// Handles an attempt that began but then failed. One refused at once is reported where Connect is
// called, with the words "Connect failed".
void NetworkDemo::OnFailedToConnect(VantaEngine::NetworkConnectionError error)
{
    Log("OnFailedToConnect " + std::to_string(static_cast<int32_t>(error)));
    m_Status = String::NewUtf8(("Failed to connect: " + std::to_string(static_cast<int32_t>(error))).c_str());
}
}

using namespace objrt::attrs;

// The RPC attribute on Hello is what lets a client call it by name, so the name here and the one
// in OnConnectedToServer must stay the same. The prefab is the one public field; the others are
// run state and not serialized.
OBJRT_REGISTER(game::NetworkDemo, "", "NetworkDemo")
{
    using T = game::NetworkDemo;
    c.Field("m_CubePrefab", &T::m_CubePrefab, Public);
    c.Field("m_Status", &T::m_Status, Private | NotSerialized);
    c.Field("m_FindingHosts", &T::m_FindingHosts, Private | NotSerialized);
    c.Field("m_Testing", &T::m_Testing, Private | NotSerialized);
    c.Field("m_Ping", &T::m_Ping, Private | NotSerialized);
    c.Field("m_Port", &T::m_Port, Private | NotSerialized);
    c.Field("m_Room", &T::m_Room, Private | NotSerialized);
    c.Method("Update", &T::Update, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
    c.Method("OnMasterServerEvent", &T::OnMasterServerEvent, Private);
    c.Method("OnServerInitialized", &T::OnServerInitialized, Private);
    c.Method("OnPlayerConnected", &T::OnPlayerConnected, Private);
    c.Method("OnPlayerDisconnected", &T::OnPlayerDisconnected, Private);
    c.Method("OnConnectedToServer", &T::OnConnectedToServer, Private);
    c.Method("OnDisconnectedFromServer", &T::OnDisconnectedFromServer, Private);
    c.Method("OnFailedToConnect", &T::OnFailedToConnect, Private);
    c.Method("Hello", &T::Hello, Private).Attr<VantaEngine::RPC>();
}

// SetColour needs the RPC attribute for the server's buffered call to reach it under this name.
OBJRT_REGISTER(game::NetCube, "", "NetCube")
{
    using T = game::NetCube;
    c.Field("m_Green", &T::m_Green, Public);
    c.Method("SetColour", &T::SetColour, Private).Attr<VantaEngine::RPC>();
    c.Method("OnNetworkInstantiate", &T::OnNetworkInstantiate, Private);
}
