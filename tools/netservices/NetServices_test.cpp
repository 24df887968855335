// The loopback services in this process on free ports, against the engine's own
// network manager and master-server client: a host registers and is listed with the
// address it registered from first, queries of unknown types answer empty, the tester
// answers "no NAT" and reaches a server's port, the facilitator introduces two systems,
// and a client joins a server through the proxy. Malformed requests change nothing.
#include "tools/netservices/NetServices.h"

#include "runtime/network/ConnectionTester.h"
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkManagerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using network_test::Events;
using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

// The services have no thread of their own here: they answer only while Run is pumping. Every wait
// for a reply therefore has to go through Run or Await, or nothing would ever come back.
class NetServicesTest : public network_test::NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        std::string error;
        // Port 0 takes any free port, so the tests don't collide with services already running on
        // the default ones. The real numbers exist only after Start, which is why they are read
        // back before any address below is set.
        ASSERT_TRUE(m_Services.Start(netservices::Ports{0, 0, 0, 0}, error)) << error;
        m_Ports = m_Services.GetPorts();
        m_Master = static_cast<MasterServerInterface*>(
            Object::Produce(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Master->Reset();
        SetManagerInSlot(kMasterServerInterfaceSlot, m_Master);
        m_Master->SetMasterServerAddress(SystemAddress::Loopback(m_Ports.masterServer));
        m_Manager->SetConnectionTesterAddress(SystemAddress::Loopback(m_Ports.tester));
        m_Manager->SetFacilitatorAddress(SystemAddress::Loopback(m_Ports.facilitator));
        m_Manager->SetProxyAddress(SystemAddress::Loopback(m_Ports.proxy));
    }
    void TearDown() override
    {
        DestroyObjectNow(m_Master);
        m_Services.Stop();
        NetworkManagerFixture::TearDown();
    }
    // Frames of the manager, the master-server client, the services and the raw peers.
    bool Run(const std::function<bool()>& done)
    {
        // The condition is evaluated last, after the client's update and the services' Poll, so it
        // sees what this same turn changed.
        return Pump([&] {
            m_Master->Update();
            m_Services.Poll();
            return done();
        });
    }
    // The first packet with the identifier a raw peer got, the services running meanwhile.
    std::unique_ptr<Packet> Await(size_t raw, uint8_t identifier)
    {
        std::unique_ptr<Packet> found;
        Run([&] {
            // The whole inbox is scanned on every turn, so a packet that arrived before the call
            // counts too. When Run gives up first, the result stays null and the caller has to
            // check it.
            for (auto& packet : m_Inbox[raw])
                if (packet && !packet->data.empty() && packet->data[0] == identifier)
                {
                    // Moving the packet out leaves a null entry behind, hence the null test above.
                    // A later Await for the same identifier then finds the next such packet
                    // instead of this one again.
                    found = std::move(packet);
                    return true;
                }
            return false;
        });
        return found;
    }
    netservices::NetServices m_Services;
    netservices::Ports m_Ports;
    MasterServerInterface* m_Master = nullptr;
};

TEST_F(NetServicesTest, AHostRegistersAndIsListedWithItsSourceAddressFirst)
{
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    objects_test::LogCapture log;
    m_Master->RegisterHost("MorvaDemo", "Demo room", "welcome");
    // The identifier stays -1 until the master server has answered the registration, so the row
    // surely exists when its hosts are counted below.
    ASSERT_TRUE(Run([&] { return m_Master->GetIdentifier() != -1; })) << log.ConsoleText();
    EXPECT_EQ(m_Services.CountHosts("MorvaDemo"), 1u);

    m_Master->QueryHostList("MorvaDemo");
    ASSERT_TRUE(Run([&] { return !m_Master->GetHostList().empty(); })) << log.ConsoleText();
    const HostData& host = m_Master->GetHostList()[0];
    EXPECT_EQ(host.gameName, "Demo room");
    EXPECT_EQ(host.comment, "welcome");
    EXPECT_EQ(host.port, m_Manager->GetPeer().GetBoundPort());
    // Both numbers are one above the plain connection counts: no client has joined, giving 0 + 1 =
    // 1, and the 4 allowed connections give 4 + 1 = 5.
    EXPECT_EQ(host.connectedPlayers, 1);
    EXPECT_EQ(host.playerLimit, 5);
    ASSERT_FALSE(host.ip.empty());
    EXPECT_EQ(host.ip[0], "127.0.0.1");
    EXPECT_EQ(log.ConsoleText().find("Received malformed data"), std::string::npos);

    // Unregistered, it is listed no more.
    m_Master->UnregisterHost();
    // The services' own table is inspected rather than a second query, so a stale list in the
    // client can't affect the outcome.
    ASSERT_TRUE(Run([&] { return m_Services.CountHosts("MorvaDemo") == 0; }));
}

TEST_F(NetServicesTest, AQueryOfAGameTypeNobodyRegisteredAnswersAnEmptyList)
{
    Events().clear();
    objects_test::LogCapture log;
    m_Master->QueryHostList("Nobody");
    // An empty list looks the same before and after the answer, so the wait is on the log line.
    // Without it the check below would pass before any response had arrived.
    ASSERT_TRUE(Run([&] { return log.ConsoleText().find("Incoming host list query response") != std::string::npos; }))
        << log.ConsoleText();
    EXPECT_TRUE(m_Master->GetHostList().empty());
}

TEST_F(NetServicesTest, TheTesterFindsNoNatAndReachesAServersPort)
{
    objects_test::LogCapture log;
    m_Manager->TestConnection(true);
    ASSERT_TRUE(Run([&] { return m_Manager->GetConnectionTestResult() != -1; })) << log.ConsoleText();
    EXPECT_EQ(m_Manager->GetConnectionTestResult(), kConnectionTestPublicIPIsConnectable);

    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    m_Manager->TestConnection(true);
    ASSERT_TRUE(Run([&] { return m_Manager->GetConnectionTestResult() != -1; })) << log.ConsoleText();
    EXPECT_EQ(m_Manager->GetConnectionTestResult(), kConnectionTestPublicIPIsConnectable);
    // The result is the same with and without a server, so only this log line shows that a test of
    // the external port was requested. The capture spans both runs.
    EXPECT_NE(log.ConsoleText().find("Connection Tester requesting test on external IP and port"), std::string::npos);
}

TEST_F(NetServicesTest, TheFacilitatorIntroducesTheClientToTheServerItNames)
{
    // The server: a raw peer connected to the facilitator.
    vnet::Peer& server = RawPeer();
    // A new peer is the last in m_Raw and its inbox has the same index. The index is taken at once
    // because the next RawPeer call adds another peer behind it.
    const size_t serverIndex = m_Raw.size() - 1;
    ASSERT_TRUE(server.Startup(4, 0));
    ASSERT_TRUE(server.Connect("127.0.0.1", m_Ports.facilitator, ""));
    // The facilitator finds systems by GUID among those connected to it, so the server has to be
    // connected before anyone asks for it.
    ASSERT_TRUE(Run([&] { return server.IsConnected(SystemAddress::Loopback(m_Ports.facilitator)); }));

    m_Manager->SetUseNat(true);
    m_Manager->SetServerGUID(server.GetGuid());
    objects_test::LogCapture log;
    ASSERT_TRUE(m_Manager->GetPeer().Connect("127.0.0.1", m_Ports.facilitator, ""));
    EXPECT_NE(Await(serverIndex, ID_REQUEST_CLIENT_INIT), nullptr) << log.ConsoleText();
    // The manager was given only a GUID, so this address can have come only from the introduction.
    EXPECT_EQ(m_Manager->GetServerAddress(), SystemAddress::Loopback(server.GetBoundPort()));

    // A system the facilitator does not know.
    vnet::Peer& asker = RawPeer();
    const size_t askerIndex = m_Raw.size() - 1;
    ASSERT_TRUE(asker.Connect("127.0.0.1", m_Ports.facilitator, ""));
    ASSERT_NE(Await(askerIndex, vnet::ID_CONNECTION_REQUEST_ACCEPTED), nullptr);
    BitStream request;
    request.WriteU8(vnet::ID_NAT_PUNCHTHROUGH_REQUEST);
    // No connected system is expected to have this GUID, which leads to the "target not connected"
    // answer.
    request.WriteU64(12345);
    ASSERT_TRUE(asker.Send(request, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0,
                           SystemAddress::Loopback(m_Ports.facilitator), false));
    std::unique_ptr<Packet> answer;
    ASSERT_TRUE(Run([&] {
        for (auto& packet : m_Inbox[askerIndex])
            if (packet && !packet->data.empty() && packet->data[0] == ID_NAT_TARGET_NOT_CONNECTED)
                answer = std::move(packet);
        return answer != nullptr;
    }));
    BitStream read(answer->data.data(), answer->data.size());
    // After the identifier byte the answer repeats the GUID that was asked for, which tells the
    // asker which target failed.
    read.IgnoreBytes(1);
    uint64_t guid = 0;
    ASSERT_TRUE(read.ReadU64(guid));
    EXPECT_EQ(guid, 12345u);
}

TEST_F(NetServicesTest, AClientJoinsAServerThroughTheProxyAndTheServerHearsItsCalls)
{
    m_Manager->SetUseProxy(true);
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    // The relay port is 0 until the proxy has granted one, so a nonzero value shows that the
    // server is registered there and can be named by a client.
    ASSERT_TRUE(Run([&] { return m_Manager->GetRelayPort() != 0; }));
    EXPECT_EQ(CountEvents("OnServerInitialized", -2), 1);

    // A raw client speaks to the proxy as a proxied client would.
    vnet::Peer& client = RawPeer();
    const size_t clientIndex = m_Raw.size() - 1;
    ASSERT_TRUE(client.Connect("127.0.0.1", m_Ports.proxy, ""));
    ASSERT_NE(Await(clientIndex, vnet::ID_CONNECTION_REQUEST_ACCEPTED), nullptr);
    ProxyInitMessage init;
    // The proxy keeps its servers by address. On loopback the manager's bound port gives the
    // address it connected from, so this names the server as the proxy knows it.
    init.server = SystemAddress::Loopback(m_Manager->GetPeer().GetBoundPort());
    BitStream stream;
    init.Write(stream);
    const SystemAddress proxy = SystemAddress::Loopback(m_Ports.proxy);
    ASSERT_TRUE(client.Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, proxy, false));
    std::unique_ptr<Packet> granted;
    ASSERT_TRUE(Run([&] {
        for (auto& packet : m_Inbox[clientIndex])
            if (packet && !packet->data.empty() && packet->data[0] == ID_CLIENT_INIT)
                granted = std::move(packet);
        return granted != nullptr;
    }));
    // This is a fatal check because the next line indexes the first player.
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1);
    EXPECT_TRUE(m_Manager->GetPlayers()[0].relayed);

    // Its request for view ids goes through the proxy and the answer comes back.
    ASSERT_TRUE(client.RPC("__RPCRequestViewIDBatch", nullptr, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, proxy,
                           false, nullptr));
    EXPECT_NE(Await(clientIndex, vnet::ID_RPC), nullptr);

    // Leaving, it is removed from the server's players.
    client.CloseConnection(proxy, true);
    ASSERT_TRUE(Run([&] { return m_Manager->GetPlayerCount() == 0; }));
}

TEST_F(NetServicesTest, MalformedRequestsChangeNothing)
{
    vnet::Peer& raw = RawPeer();
    ASSERT_TRUE(raw.Connect("127.0.0.1", m_Ports.masterServer, ""));
    ASSERT_TRUE(Run([&] { return raw.IsConnected(SystemAddress::Loopback(m_Ports.masterServer)); }));
    const SystemAddress master = SystemAddress::Loopback(m_Ports.masterServer);
    // Each request breaks off or goes wrong at a different depth: no version at all, a wrong
    // version, a length of 0xFFFF with no text behind it, an end right after the version, and an
    // end inside it.
    const std::vector<std::vector<uint8_t>> requests = {
        {ID_DATABASE_UPDATE_ROW},
        {ID_DATABASE_UPDATE_ROW, 9, 9, 9},                // a protocol version of nobody
        {ID_DATABASE_UPDATE_ROW, 2, 0, 0, 0xFF, 0xFF},   // a table name longer than the packet
        {ID_DATABASE_REMOVE_ROW, 2, 0, 0},
        {ID_DATABASE_QUERY_REQUEST, 2},
    };
    // All requests and the final row share ordered channel 0, so they are handled in the order
    // sent. Once the row is counted, the malformed ones have been dealt with.
    for (const auto& bytes : requests)
        ASSERT_TRUE(raw.Send(bytes.data(), bytes.size(), vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, master, false));
    // A last, well-formed row shows the others were read (and refused) first.
    DatabaseUpdateRowRequest row;
    row.table = "T";
    row.cells.push_back({"Game name", DatabaseCell{}});
    row.cells.back().cell.SetText("x");
    BitStream stream;
    row.Write(stream);
    ASSERT_TRUE(raw.Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, master, false));
    ASSERT_TRUE(Run([&] { return m_Services.CountHosts("T") == 1; }));
    // A truncated update taken for a row with an empty table name would show up here.
    EXPECT_EQ(m_Services.CountHosts(""), 0u);
}
} // namespace
