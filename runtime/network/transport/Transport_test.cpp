// The transport's connections on 127.0.0.1: systems that connect at the socket and
// never introduce themselves, and data from an accepted system that claims to be one
// of the transport's own connection events. Silent systems are bare ENet hosts, which
// is what such a system looks like from here.
#include "runtime/network/transport/Transport.h"
#include "tests/support/LogCapture.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using vnet::BitStream;
using vnet::Packet;
using vnet::Peer;
using vnet::SystemAddress;

// A socket-level client that connects and then says nothing.
class SilentSystem
{
public:
    explicit SilentSystem(uint16_t port)
    {
        m_Host = enet_host_create(nullptr, 1, 34, 0, 0);
        if (!m_Host)
            return;
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        m_Peer = enet_host_connect(m_Host, &address, 34, 0);
    }
    ~SilentSystem()
    {
        if (m_Host)
            enet_host_destroy(m_Host);
    }
    SilentSystem(const SilentSystem&) = delete;
    SilentSystem& operator=(const SilentSystem&) = delete;

    // Runs the socket; remembers whether the connection was made and whether it ended.
    void Service()
    {
        if (!m_Host)
            return;
        ENetEvent event;
        while (enet_host_service(m_Host, &event, 0) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                m_Connected = true;
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                m_Ended = true;
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
    }
    bool Connected() const { return m_Connected; }
    bool Ended() const { return m_Ended; }
    uint16_t Port() const
    {
        ENetAddress address{};
        return m_Host && enet_socket_get_address(m_Host->socket, &address) == 0 ? address.port : 0;
    }

private:
    ENetHost* m_Host = nullptr;
    ENetPeer* m_Peer = nullptr;
    bool m_Connected = false;
    bool m_Ended = false;
};

class TransportTest : public ::testing::Test
{
protected:
    // Services every peer and silent system until the condition holds or the time is up
    // (by default two minutes: a hang guard, a loaded machine takes its time).
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::minutes(2))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until)
        {
            for (auto& silent : m_Silent)
                silent->Service();
            for (size_t i = 0; i < m_Peers.size(); ++i)
                while (auto packet = m_Peers[i]->Receive())
                    m_Inbox[i].push_back(std::move(packet));
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    size_t AddPeer()
    {
        m_Peers.push_back(std::make_unique<Peer>());
        m_Inbox.emplace_back();
        return m_Peers.size() - 1;
    }
    bool Has(size_t peer, uint8_t identifier) const
    {
        for (const auto& packet : m_Inbox[peer])
            if (!packet->data.empty() && packet->data[0] == identifier)
                return true;
        return false;
    }
    int CountSilentConnected() const
    {
        int n = 0;
        for (const auto& silent : m_Silent)
            n += silent->Connected() && !silent->Ended();
        return n;
    }
    void TearDown() override
    {
        for (auto& peer : m_Peers)
            peer->Shutdown(0);
    }

    std::vector<std::unique_ptr<Peer>> m_Peers;
    std::vector<std::vector<std::unique_ptr<Packet>>> m_Inbox;
    std::vector<std::unique_ptr<SilentSystem>> m_Silent;
};

TEST_F(TransportTest, ARealClientConnectsWhileSilentSystemsHoldConnections)
{
    // The network demo's limit of 8 players; more silent systems than its player slots
    // and the pending slots together.
    for (int silentCount : {20, 40})
    {
        SCOPED_TRACE(silentCount);
        m_Silent.clear();
        m_Peers.clear();
        m_Inbox.clear();
        const size_t server = AddPeer();
        ASSERT_TRUE(m_Peers[server]->Startup(8, 0));
        const uint16_t port = m_Peers[server]->GetBoundPort();
        for (int i = 0; i < silentCount; ++i)
            m_Silent.push_back(std::make_unique<SilentSystem>(port));
        // Every silent system that can get a slot holds it now.
        const int expected = silentCount < 29 ? silentCount : 29;
        Pump([&] { return CountSilentConnected() >= expected; });
        EXPECT_GE(CountSilentConnected(), silentCount < 29 ? silentCount : 1);

        const size_t client = AddPeer();
        ASSERT_TRUE(m_Peers[client]->Connect("127.0.0.1", port, ""));
        EXPECT_TRUE(Pump([&] { return Has(client, vnet::ID_CONNECTION_REQUEST_ACCEPTED); }))
            << "the client was not accepted";
        EXPECT_TRUE(Pump([&] { return Has(server, vnet::ID_NEW_INCOMING_CONNECTION); }));
        EXPECT_EQ(m_Peers[server]->NumberOfIncomingConnections(), 1);
        EXPECT_FALSE(Has(client, vnet::ID_CONNECTION_ATTEMPT_FAILED));
        for (auto& peer : m_Peers)
            peer->Shutdown(0);
    }
}

TEST_F(TransportTest, ASystemThatNeverCompletesTheHandshakeIsDroppedOnceWithItsAddressLogged)
{
    vanta::test::LogCapture log;
    const size_t server = AddPeer();
    ASSERT_TRUE(m_Peers[server]->Startup(8, 0));
    m_Peers[server]->SetHandshakeTimeout(300);
    m_Silent.push_back(std::make_unique<SilentSystem>(m_Peers[server]->GetBoundPort()));
    ASSERT_TRUE(Pump([&] { return m_Silent[0]->Connected(); }));
    EXPECT_TRUE(Pump([&] { return m_Silent[0]->Ended(); }))
        << "the silent connection was kept";
    // A while more: the warning is not repeated.
    // not a bound: a repeated warning would come within this while.
    Pump([] { return false; }, std::chrono::milliseconds(400));
    const std::string expected = "Dropped the connection from 127.0.0.1:" + std::to_string(m_Silent[0]->Port()) +
                                 ": it did not complete the handshake in time";
    EXPECT_EQ(log.CountMessages(expected), 1) << log.ConsoleText();
    // No event reaches the owner for a system that never joined.
    EXPECT_TRUE(m_Inbox[server].empty());
    EXPECT_EQ(m_Peers[server]->NumberOfConnections(), 0);
}

// The log of dropped pending connections: the first drop from a system whole, then a
// count an interval, whatever the flood.
class TransportDropLogTest : public TransportTest
{
protected:
    static int Lines(const vanta::test::LogCapture& log, const std::string& part)
    {
        int n = 0;
        for (const std::string& text : log.Texts())
            n += text.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(TransportDropLogTest, AFloodOfDropsCostsALineAnInterval)
{
    const uint32_t loopback = SystemAddress::Loopback(1).binaryAddress;
    const char* why = "it did not complete the handshake in time";
    struct Case
    {
        const char* what;
        int hosts;       // distinct systems dropping
        int dropsEach;   // drops from each, 10 ms apart
        size_t lines;    // lines after the drops and a collection an interval later
        int countLines;  // of them, counts
    };
    const Case cases[] = {
        {"one drop", 1, 1, 1, 0},
        {"two drops", 1, 2, 2, 1},
        {"200 reconnections from one system", 1, 200, 2, 1},
        {"three systems 50 times each", 3, 50, 6, 3},
        {"more systems than are followed", static_cast<int>(vnet::DropLog::kMaxHosts) + 44, 2,
         vnet::DropLog::kMaxHosts * 2 + 2, static_cast<int>(vnet::DropLog::kMaxHosts) + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vanta::test::LogCapture log;
        vnet::DropLog drops;
        drops.SetInterval(5000);
        uint64_t now = 1000000;
        for (int i = 0; i < c.dropsEach; ++i)
            for (int h = 0; h < c.hosts; ++h)
            {
                drops.Dropped(SystemAddress{loopback + static_cast<uint32_t>(h), static_cast<uint16_t>(40000 + i)}, why,
                              now);
                now += 10 / c.hosts + 1;
            }
        // Within the interval: only the first lines.
        EXPECT_LE(drops.GetLines(), std::min<size_t>(c.hosts, vnet::DropLog::kMaxHosts + 1));
        drops.Flush(now + 5000);
        EXPECT_EQ(drops.GetLines(), c.lines);
        EXPECT_EQ(Lines(log, "more connection"), c.countLines) << log.ConsoleText();
        EXPECT_LE(drops.GetFollowedHosts(), vnet::DropLog::kMaxHosts);
        if (c.hosts == 1 && c.dropsEach == 200)
        {
            EXPECT_EQ(Lines(log, "Dropped 199 more connections from 127.0.0.1 that did not complete the handshake"), 1)
                << log.ConsoleText();
        }
        // A whole quiet interval: the systems are forgotten, and a new drop is logged whole.
        drops.Flush(now + 10000);
        EXPECT_EQ(drops.GetFollowedHosts(), 0u);
        const size_t before = drops.GetLines();
        drops.Dropped(SystemAddress{loopback, 50000}, why, now + 10001);
        EXPECT_EQ(drops.GetLines(), before + 1);
        EXPECT_EQ(Lines(log, "Dropped the connection from 127.0.0.1:50000: " + std::string(why)), 1);
    }
}

TEST_F(TransportDropLogTest, SilentSystemsReconnectingGiveOneLine)
{
    vanta::test::LogCapture log;
    const size_t server = AddPeer();
    ASSERT_TRUE(m_Peers[server]->Startup(4, 0));
    m_Peers[server]->SetHandshakeTimeout(100);
    m_Peers[server]->SetDropLogInterval(60000);
    // Twelve silent systems, one after the other as each is dropped.
    for (int i = 0; i < 12; ++i)
    {
        m_Silent.push_back(std::make_unique<SilentSystem>(m_Peers[server]->GetBoundPort()));
        ASSERT_TRUE(Pump([&] { return m_Silent.back()->Connected(); }))
            << "silent system " << i << " did not get a connection";
        ASSERT_TRUE(Pump([&] { return m_Silent.back()->Ended(); }))
            << "silent system " << i << " was not dropped";
    }
    EXPECT_EQ(Lines(log, "Dropped the connection from 127.0.0.1:"), 1) << log.ConsoleText();
    EXPECT_EQ(Lines(log, "Dropped"), 1) << log.ConsoleText();
}

// The counts of the last, unfinished interval at a peer's shutdown.
class TransportDropLogShutdownTest : public TransportDropLogTest
{
protected:
    // The drops the log accounts for: a line each for the first ones, and each count.
    static int DropsLogged(const vanta::test::LogCapture& log)
    {
        int drops = 0;
        for (const std::string& text : log.Texts())
        {
            if (text.find("Dropped the connection from ") != std::string::npos)
                ++drops;
            else if (const size_t at = text.find("Dropped "); at != std::string::npos &&
                                                              text.find(" more connection") != std::string::npos)
                drops += std::atoi(text.c_str() + at + 8);
        }
        return drops;
    }
};

TEST_F(TransportDropLogShutdownTest, EveryDropIsCountedWhenTheLogIsFlushedWhole)
{
    const uint32_t loopback = SystemAddress::Loopback(1).binaryAddress;
    const char* why = "it did not complete the handshake in time";
    struct Case
    {
        const char* what;
        int hosts;
        int dropsEach;
    };
    const Case cases[] = {
        {"300 drops from one system", 1, 300},
        {"three systems 70 times each", 3, 70},
        {"more systems than are followed", static_cast<int>(vnet::DropLog::kMaxHosts) + 20, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vanta::test::LogCapture log;
        vnet::DropLog drops;
        drops.SetInterval(5000);
        uint64_t now = 1000000;
        // A first interval passes part way through: its counts are logged by Flush.
        for (int i = 0; i < c.dropsEach; ++i)
        {
            for (int h = 0; h < c.hosts; ++h)
                drops.Dropped(SystemAddress{loopback + static_cast<uint32_t>(h), static_cast<uint16_t>(40000 + i)},
                              why, now);
            now += 7000 / c.dropsEach + 1;
        }
        drops.FlushAll(now);
        EXPECT_EQ(DropsLogged(log), c.hosts * c.dropsEach) << log.ConsoleText();
        EXPECT_EQ(drops.GetFollowedHosts(), 0u);
        // Nothing is held after it: a later collection adds no line.
        const size_t lines = drops.GetLines();
        drops.Flush(now + 60000);
        drops.FlushAll(now + 60001);
        EXPECT_EQ(drops.GetLines(), lines);
    }
}

// A count's line names its interval's real length, rounded up to whole seconds: never
// "0 s" for drops that came within the first half second.
TEST_F(TransportDropLogShutdownTest, ACountNamesItsIntervalRoundedUp)
{
    const uint32_t loopback = SystemAddress::Loopback(1).binaryAddress;
    struct Case
    {
        uint64_t sinceFirstLine; // ms from the system's first line to the count's
        bool whole;              // FlushAll (a shutdown), else Flush at the interval
        const char* seconds;
    };
    const Case cases[] = {{0, true, "1"},    {1, true, "1"},    {300, true, "1"},  {499, true, "1"},
                          {1000, true, "1"}, {1001, true, "2"}, {4200, true, "5"}, {5000, false, "5"},
                          {5001, false, "6"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sinceFirstLine);
        vanta::test::LogCapture log;
        vnet::DropLog drops;
        drops.SetInterval(5000);
        const uint64_t start = 1000000;
        drops.Dropped(SystemAddress{loopback, 40000}, "it did not complete the handshake in time", start);
        drops.Dropped(SystemAddress{loopback, 40001}, "it did not complete the handshake in time", start);
        if (c.whole)
            drops.FlushAll(start + c.sinceFirstLine);
        else
            drops.Flush(start + c.sinceFirstLine);
        EXPECT_EQ(Lines(log, "Dropped 1 more connection from 127.0.0.1 that did not complete the handshake in the last " +
                                 std::string(c.seconds) + " s"),
                  1)
            << log.ConsoleText();
    }
}

TEST_F(TransportDropLogShutdownTest, APeerShuttingDownLogsTheCountOfItsLastInterval)
{
    vanta::test::LogCapture log;
    const size_t server = AddPeer();
    ASSERT_TRUE(m_Peers[server]->Startup(4, 0));
    m_Peers[server]->SetHandshakeTimeout(100);
    m_Peers[server]->SetDropLogInterval(600000);
    const int silentCount = 8;
    for (int i = 0; i < silentCount; ++i)
    {
        m_Silent.push_back(std::make_unique<SilentSystem>(m_Peers[server]->GetBoundPort()));
        ASSERT_TRUE(Pump([&] { return m_Silent.back()->Connected(); }))
            << "silent system " << i << " did not get a connection";
        ASSERT_TRUE(Pump([&] { return m_Silent.back()->Ended(); }))
            << "silent system " << i << " was not dropped";
    }
    // The interval is far from over: only the first drop is logged so far.
    EXPECT_EQ(DropsLogged(log), 1) << log.ConsoleText();
    m_Peers[server]->Shutdown(0);
    EXPECT_EQ(Lines(log, "Dropped " + std::to_string(silentCount - 1) + " more connections from 127.0.0.1"), 1)
        << log.ConsoleText();
    EXPECT_EQ(DropsLogged(log), silentCount) << log.ConsoleText();
}

TEST_F(TransportTest, AnOutgoingConnectionThatIsNeverWelcomedFails)
{
    // A bare ENet server that accepts the socket connection and never answers.
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* silentServer = enet_host_create(&address, 4, 34, 0, 0);
    ASSERT_NE(silentServer, nullptr);
    const size_t client = AddPeer();
    m_Peers[client]->SetHandshakeTimeout(300);
    ASSERT_TRUE(m_Peers[client]->Connect("127.0.0.1", silentServer->address.port, ""));
    const bool failed = Pump([&] {
        ENetEvent event;
        while (enet_host_service(silentServer, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        return Has(client, vnet::ID_CONNECTION_ATTEMPT_FAILED);
    });
    enet_host_destroy(silentServer);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(Has(client, vnet::ID_CONNECTION_REQUEST_ACCEPTED));
}

TEST_F(TransportTest, DataClaimingATransportEventNeverReachesTheOwnerAsThatEvent)
{
    vanta::test::LogCapture log;
    const size_t server = AddPeer();
    ASSERT_TRUE(m_Peers[server]->Startup(8, 0));
    const size_t client = AddPeer();
    ASSERT_TRUE(m_Peers[client]->Connect("127.0.0.1", m_Peers[server]->GetBoundPort(), ""));
    ASSERT_TRUE(Pump([&] { return Has(client, vnet::ID_CONNECTION_REQUEST_ACCEPTED) &&
                                  Has(server, vnet::ID_NEW_INCOMING_CONNECTION); }));
    const SystemAddress from = m_Inbox[server].front()->systemAddress;
    m_Inbox[server].clear();
    const SystemAddress to = SystemAddress::Loopback(m_Peers[server]->GetBoundPort());
    const uint8_t forged[] = {vnet::ID_INTERNAL_PING,
                              vnet::ID_CONNECTION_REQUEST_ACCEPTED,
                              vnet::ID_CONNECTION_ATTEMPT_FAILED,
                              vnet::ID_ALREADY_CONNECTED,
                              vnet::ID_NEW_INCOMING_CONNECTION,
                              vnet::ID_NO_FREE_INCOMING_CONNECTIONS,
                              vnet::ID_DISCONNECTION_NOTIFICATION,
                              vnet::ID_CONNECTION_LOST,
                              vnet::ID_RSA_PUBLIC_KEY_MISMATCH,
                              vnet::ID_CONNECTION_BANNED,
                              vnet::ID_INVALID_PASSWORD,
                              vnet::ID_MODIFIED_PACKET,
                              vnet::ID_PONG};
    for (const uint8_t identifier : forged)
        for (const bool stamped : {false, true})
        {
            SCOPED_TRACE(std::to_string(identifier) + (stamped ? " behind a time stamp" : ""));
            BitStream data;
            if (stamped)
            {
                data.WriteU8(vnet::ID_TIMESTAMP);
                data.WriteU64(1234);
            }
            data.WriteU8(identifier);
            data.WriteU32(7);
            ASSERT_TRUE(m_Peers[client]->Send(data, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, to, false));
            // Ordered behind it: a message of the engine's own, which does arrive.
            BitStream marker;
            marker.WriteU8(200);
            ASSERT_TRUE(m_Peers[client]->Send(marker, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, to, false));
            ASSERT_TRUE(Pump([&] { return Has(server, 200); }));
            for (const auto& packet : m_Inbox[server])
            {
                ASSERT_FALSE(packet->data.empty());
                EXPECT_EQ(packet->data[0], 200);
            }
            m_Inbox[server].clear();
            // The connection stands.
            EXPECT_TRUE(m_Peers[server]->IsConnected(from));
        }
    // One warning for the connection, naming it.
    int warnings = 0;
    for (const std::string& text : log.Texts())
        warnings += text.rfind("Dropped data from 127.0.0.1:", 0) == 0;
    EXPECT_EQ(warnings, 1) << log.ConsoleText();
}
} // namespace
