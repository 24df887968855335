// Reaching a server behind NAT on 127.0.0.1, with raw transport peers standing in for
// the facilitator, the proxy, the tester and the servers: the punch-through answers, the
// internal connect by ping, a server and a client behind the relay proxy, and the
// connection test's results.
#include "runtime/network/ConnectionTester.h"
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkManagerTestSupport.h"
#include "runtime/network/NetworkUtility.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using network_test::Events;
using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

// Current time in seconds as the manager sees it through TestClock. Tests move it by hand, so a
// timeout can elapse without real waiting.
int g_Now = 1000;
int TestClock()
{
    return g_Now;
}

// A UDP port nothing listens on (bound, read, closed).
uint16_t SilentPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    // The value-initialised struct leaves sin_port at zero, which asks the kernel to pick a free
    // port. getsockname then reads the choice back in network byte order, hence the ntohs on
    // return.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Whether a logged line holds the text.
bool Logged(const objects_test::LogCapture& log, const std::string& text)
{
    return log.ConsoleText().find(text) != std::string::npos;
}

// Wraps written bytes as a received packet, so a test can hand it straight to HandlePacket with
// whatever sender address it likes, with no socket or connection behind it. The guid is a fixed
// filler that is the same for every such packet.
Packet MakePacket(const BitStream& stream, const SystemAddress& from)
{
    Packet packet;
    packet.systemAddress = from;
    packet.guid = vnet::RakNetGUID{0x1234};
    packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return packet;
}

// Shared base of the suites here: it puts the manager on the hand-driven clock and adds helpers
// that refer to raw peers by their index in m_Raw.
class NetworkNatTest : public network_test::NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        // g_Now is a global that outlives a test, so it is put back to 1000 here; otherwise one
        // test's advance would carry over into the next.
        g_Now = 1000;
        SetNetworkClockForTests(&TestClock);
    }
    void TearDown() override
    {
        // The clock hook is removed before the base fixture tears down, the reverse of the order
        // in SetUp.
        SetNetworkClockForTests(nullptr);
        NetworkManagerFixture::TearDown();
    }
    // A raw peer listening on a free port, with its index.
    size_t Listener(int connections = 4)
    {
        vnet::Peer& peer = RawPeer();
        EXPECT_TRUE(peer.Startup(connections, 0));
        // The index is that of the last element, so it must be taken right after RawPeer has added
        // the peer. It still names the same peer when later calls add more.
        return m_Raw.size() - 1;
    }
    // Meaningful only for a peer that has been started, since the port was chosen by the system
    // when Startup was given port 0.
    SystemAddress AddressOf(size_t raw) const { return SystemAddress::Loopback(m_Raw[raw]->GetBoundPort()); }
    int CountFailures(int code) const { return CountEvents("OnFailedToConnect", code); }
};

// Feeds hand-made answers to HandlePacket and checks both the log text and the OnFailedToConnect
// code. An event of 0 in the table means that no such event may appear at all.
TEST_F(NetworkNatTest, TheFacilitatorsAnswersReachScriptsAsTheirFailureCodes)
{
    // No peer is opened for this address. It is just the sender written on the packets, and the
    // test does not register it with the manager.
    const SystemAddress facilitator = SystemAddress::Loopback(50005);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes; // after the identifier
        uint8_t identifier;
        int event; // 0: none
        const char* logged;
    };
    // Eight bytes, most significant first, which read as 42, the number that the two matching log
    // texts contain.
    const std::vector<uint8_t> guid = {0, 0, 0, 0, 0, 0, 0, 42};
    // The first bit of the punch-through failure body picks the side. 0x80 has it set, so this end
    // was the initiator and scripts get 73; 0x00 has it clear, so the failure is only logged. An
    // empty body counts as a clear bit. The last case gives 3 of the 8 guid bytes, which must
    // yield a log line and no event.
    const Case cases[] = {
        {"target not connected", guid, ID_NAT_TARGET_NOT_CONNECTED, 69, "NAT target 42 not connected to NAT facilitator"},
        {"target lost", guid, ID_NAT_CONNECTION_TO_TARGET_LOST, 71, "Connection to target 42 lost"},
        {"initiator failed", {0x80}, ID_NAT_PUNCHTHROUGH_FAILED, 73, "Initiating NAT punchthrough attempt to target"},
        {"receiver failed", {0x00}, ID_NAT_PUNCHTHROUGH_FAILED, 0, "Receiving NAT punchthrough attempt from target"},
        {"no flag bit", {}, ID_NAT_PUNCHTHROUGH_FAILED, 0, "Receiving NAT punchthrough attempt from target"},
        {"accepted", {0}, ID_NAT_PUNCHTHROUGH_SUCCEEDED, 0, "Successfully accepted NAT punchthrough connection from"},
        {"short target", {0, 0, 1}, ID_NAT_TARGET_NOT_CONNECTED, 0, "that ends early"},
    };
    for (const Case& c : cases)
    {
        // Events are shared between cases and must be emptied, while the log capture is new for
        // each one. Two cases expect the same text, so a capture kept across the loop would let
        // the second pass on the first one's line.
        Events().clear();
        objects_test::LogCapture log;
        BitStream stream;
        stream.WriteU8(c.identifier);
        // An empty vector may give a null data pointer, so nothing is written for the case without
        // a body.
        if (!c.bytes.empty())
            stream.WriteBytes(c.bytes.data(), c.bytes.size());
        Packet packet = MakePacket(stream, facilitator);
        m_Manager->HandlePacket(packet);
        EXPECT_TRUE(Logged(log, c.logged)) << c.name << "\n" << log.ConsoleText();
        if (c.event)
            EXPECT_EQ(CountFailures(c.event), 1) << c.name;
        else
            EXPECT_FALSE(HasEvent("OnFailedToConnect")) << c.name;
    }
}

// Plays the facilitator by hand: the manager connects to it, asks for target 77, is told the
// server's address, and must then send its join request to that server.
TEST_F(NetworkNatTest, APunchThroughThatSucceedsConnectsToTheServerTheFacilitatorNamed)
{
    const size_t facilitator = Listener();
    const size_t server = Listener();
    // These three settings come before the connection is opened, because the request for target 77
    // has to follow from the connection alone, with no further call by the test.
    m_Manager->SetFacilitatorAddress(AddressOf(facilitator));
    m_Manager->SetUseNat(true);
    m_Manager->SetServerGUID(vnet::RakNetGUID{77});
    objects_test::LogCapture log;
    ASSERT_TRUE(m_Manager->GetPeer().Connect("127.0.0.1", AddressOf(facilitator).port, ""));
    auto request = Take(facilitator, vnet::ID_NAT_PUNCHTHROUGH_REQUEST);
    ASSERT_NE(request, nullptr) << log.ConsoleText();
    EXPECT_TRUE(Logged(log, "Connected to facilitator at"));
    EXPECT_TRUE(Logged(log, "Doing NAT punch through to 77 using"));
    BitStream read(request->data.data(), request->data.size());
    // Skips the message identifier; the 64-bit target guid comes directly after it.
    read.IgnoreBytes(1);
    uint64_t target = 0;
    ASSERT_TRUE(read.ReadU64(target));
    EXPECT_EQ(target, 77u);

    // The facilitator's word of success names the server; the manager connects to it as
    // if the server had answered.
    BitStream success;
    vnet::NatPunchthroughClient::WriteSucceeded(success, true, AddressOf(server));
    // The reply goes to the address the request came from, so it travels back over the connection
    // the manager already holds to the facilitator.
    ASSERT_TRUE(m_Raw[facilitator]->Send(success, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0,
                                         request->systemAddress, false));
    EXPECT_NE(Take(server, ID_REQUEST_CLIENT_INIT), nullptr) << log.ConsoleText();
    EXPECT_TRUE(Logged(log, "Successfully performed NAT punchthrough to " + AddressOf(server).ToString()));
    EXPECT_EQ(m_Manager->GetServerAddress(), AddressOf(server));
}

TEST_F(NetworkNatTest, AnInternalConnectJoinsTheFirstAddressThatAnswersThePing)
{
    const size_t server = Listener();
    HostData host;
    host.useNat = 1;
    host.ip = {"127.0.0.1"};
    host.port = AddressOf(server).port;
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->Connect(host, ""), 0);
    // Connect returned 0 although no server has been settled on yet. Until a pong arrives or the
    // wait runs out, the attempt is merely pending.
    EXPECT_TRUE(m_Manager->IsInternalConnectPending());
    // The raw server answers the ping while it services its socket.
    EXPECT_NE(Take(server, ID_REQUEST_CLIENT_INIT), nullptr) << log.ConsoleText();
    EXPECT_TRUE(Logged(log, "Received pong from " + AddressOf(server).ToString()));
    EXPECT_FALSE(m_Manager->IsInternalConnectPending());
    EXPECT_FALSE(HasEvent("OnFailedToConnect"));
}

TEST_F(NetworkNatTest, APongFromAnAddressThatWasNotPingedLeavesTheInternalConnectPending)
{
    const size_t server = Listener();
    HostData host;
    host.useNat = 1;
    host.ip = {"127.0.0.1"};
    host.port = AddressOf(server).port;
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->Connect(host, ""), 0);
    // Both strangers carry the right value in one half of the address and a wrong one in the
    // other, so a match on port alone or on host alone would be caught. A port of 65535 plus one
    // would wrap to 0, so 1 is used there. The address word is in network order: on a
    // little-endian machine its bytes read 10.0.0.1.
    const SystemAddress strangers[] = {
        SystemAddress::Loopback(static_cast<uint16_t>(host.port == 0xFFFF ? 1 : host.port + 1)), // another port
        SystemAddress{0x0100000Au, static_cast<uint16_t>(host.port)},                            // another host
    };
    for (const SystemAddress& stranger : strangers)
    {
        BitStream pong;
        pong.WriteU8(vnet::ID_PONG);
        Packet packet = MakePacket(pong, stranger);
        m_Manager->HandlePacket(packet);
        EXPECT_TRUE(m_Manager->IsInternalConnectPending()) << stranger.ToString();
        // A stray pong must not change the target either, or the join request would go to a host
        // that was never asked.
        EXPECT_NE(m_Manager->GetServerAddress(), stranger);
    }
    // The pinged server's own answer still completes it.
    EXPECT_NE(Take(server, ID_REQUEST_CLIENT_INIT), nullptr) << log.ConsoleText();
    EXPECT_FALSE(m_Manager->IsInternalConnectPending());
    EXPECT_EQ(m_Manager->GetServerAddress(), AddressOf(server));
}

TEST_F(NetworkNatTest, AnInternalConnectWithoutAnAnswerEndsAfterSixSeconds)
{
    HostData host;
    host.useNat = 1;
    host.ip = {"127.0.0.1"};
    host.port = SilentPort();
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->Connect(host, ""), 0);
    // The attempt starts at 1000. At 1005 it must still be pending with no event sent; at 1006,
    // six seconds in, it ends with exactly one failure event.
    g_Now += 5;
    m_Manager->Update();
    EXPECT_TRUE(m_Manager->IsInternalConnectPending());
    EXPECT_FALSE(HasEvent("OnFailedToConnect"));
    g_Now += 1;
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsInternalConnectPending());
    EXPECT_EQ(CountFailures(kNetworkNATTargetNotResponding), 1);
    EXPECT_TRUE(Logged(log, "Unable to connect internally to NAT target(s), no response."));
}

TEST_F(NetworkNatTest, AHostRecordIsJoinedAtItsFirstAddressThePeerTakes)
{
    const size_t server = Listener();
    HostData host;
    // No peer of this test is at the first address, so the request arriving at the listener shows
    // that the manager went on to the second entry of the list.
    host.ip = {"10.0.0.7", "127.0.0.1"};
    host.port = AddressOf(server).port;
    objects_test::LogCapture log;
    EXPECT_EQ(m_Manager->Connect(host, ""), 0);
    EXPECT_NE(Take(server, ID_REQUEST_CLIENT_INIT), nullptr);
    // A record with a port but no address leaves nothing to try, and Connect reports that at once
    // as -3.
    HostData none;
    none.port = 25001;
    EXPECT_EQ(m_Manager->Connect(none, ""), -3);
}

// The server side of the proxy: relay set-up, a client joining through it, its calls and
// state arriving behind the relay header, and the answers going back behind it.
class NetworkProxyServerTest : public NetworkNatTest
{
protected:
    // The proxy settings must be in place before InitializeServer, since that call leads to the
    // set-up message awaited here. Its sender address becomes m_Server, the way back to the
    // manager. A fatal failure in SetUp makes gtest skip the test body, so the tests can use
    // m_Init without a null check.
    void SetUp() override
    {
        NetworkNatTest::SetUp();
        m_Proxy = Listener();
        m_Manager->SetUseProxy(true);
        m_Manager->SetProxyAddress(AddressOf(m_Proxy));
        ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
        m_Init = Take(m_Proxy, ID_PROXY_SERVER_INIT);
        ASSERT_NE(m_Init, nullptr);
        m_Server = m_Init->systemAddress;
    }
    // A failed ASSERT returns from this helper alone, not from the calling test, which then
    // carries on and also fails at the answer it waits for.
    void SendFromProxy(const BitStream& stream)
    {
        ASSERT_TRUE(m_Raw[m_Proxy]->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_Server, false));
    }
    // Builds a relay message: the proxy identifier, the client's address, then the complete inner
    // message with its own identifier. The transport sender is the proxy, so the client is known
    // to the manager only through this header.
    void Relay(const SystemAddress& client, const BitStream& message)
    {
        BitStream stream;
        WriteProxyAddressHeader(stream, ID_PROXY_MESSAGE, client);
        stream.WriteStream(message);
        SendFromProxy(stream);
    }
    // A relayed client's join; its ID_CLIENT_INIT as the proxy receives it.
    std::unique_ptr<Packet> JoinThroughProxy(const SystemAddress& client)
    {
        BitStream request;
        request.WriteU8(ID_REQUEST_CLIENT_INIT);
        request.WriteU32(kProxyProtocolVersion);
        request.WriteU32(kNetworkProtocolVersion);
        Relay(client, request);
        return Take(m_Proxy, ID_PROXY_SERVER_MESSAGE);
    }
    size_t m_Proxy = 0;
    std::unique_ptr<Packet> m_Init;
    SystemAddress m_Server;
    // No socket is opened for this client; it exists only as an address inside relay headers. The
    // IP is stored in network order, hence the htonl.
    const SystemAddress m_Client{htonl(0x7F000001), 41000};
};

TEST_F(NetworkProxyServerTest, TheProxysRelayPortAnswerIsTheServerInitializedEvent)
{
    BitStream read(m_Init->data.data(), m_Init->data.size());
    read.IgnoreBytes(1);
    ProxyServerInitMessage init;
    ASSERT_TRUE(init.Read(read));
    EXPECT_EQ(init.proxyProtocolVersion, 1u);
    struct Case
    {
        uint16_t port;
        int event;
        const char* logged;
    };
    // Port 0 means the proxy had no port to give and must raise the event with -1; 30001 is
    // accepted and raises it with -2. The order matters, since the relay port checked after the
    // loop is the one from the last case.
    for (const Case c : {Case{0, -1, "No available ports reported."}, Case{30001, -2, "Using port 30001."}})
    {
        // Without this, the second case's Pump would stop at once on the event left by the first,
        // before its own answer was handled.
        Events().clear();
        objects_test::LogCapture log;
        ProxyServerInitMessage answer;
        answer.fromProxy = true;
        answer.relayPort = c.port;
        BitStream stream;
        answer.Write(stream);
        SendFromProxy(stream);
        ASSERT_TRUE(Pump([&] { return HasEvent("OnServerInitialized"); })) << c.port;
        EXPECT_EQ(CountEvents("OnServerInitialized", c.event), 1) << c.port;
        EXPECT_TRUE(Logged(log, c.logged)) << log.ConsoleText();
    }
    EXPECT_EQ(m_Manager->GetRelayPort(), 30001);
}

TEST_F(NetworkProxyServerTest, AClientJoinsThroughTheProxyAndItsCallsAreAnsweredBehindTheRelayHeader)
{
    objects_test::LogCapture log;
    auto init = JoinThroughProxy(m_Client);
    ASSERT_NE(init, nullptr) << log.ConsoleText();
    BitStream read(init->data.data(), init->data.size());
    read.IgnoreBytes(1);
    SystemAddress destination;
    // The answer is unwrapped layer by layer: outer identifier, client address, inner identifier,
    // then the message itself. The reads must keep this order, as each one starts where the last
    // one stopped.
    ASSERT_TRUE(ReadProxyAddressHeader(read, destination));
    EXPECT_EQ(destination, m_Client);
    uint8_t inner = 0;
    ASSERT_TRUE(read.ReadU8(inner));
    EXPECT_EQ(inner, ID_CLIENT_INIT);
    ClientInitMessage message;
    ASSERT_TRUE(message.Read(read));
    // The first client gets index 1, and the same number identifies it below in the connected
    // event, the disconnected event and the log.
    EXPECT_EQ(message.clientPlayerIndex, 1);
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1);
    EXPECT_TRUE(m_Manager->GetPlayers()[0].relayed);
    EXPECT_EQ(m_Manager->GetPlayers()[0].address, m_Client);
    EXPECT_EQ(CountEvents("OnPlayerConnected", 1), 1);
    EXPECT_TRUE(Logged(log, "Registering new proxied client " + m_Client.ToString()));

    // A call behind a time stamp is found at byte 16; the answer goes to the proxy with the
    // client's address in front.
    const uint64_t stamp = 5;
    BitStream call;
    vnet::Peer::WriteRPC(call, "__RPCRequestViewIDBatch", nullptr, &stamp);
    Relay(m_Client, call);
    auto answer = Take(m_Proxy, ID_PROXY_SERVER_MESSAGE);
    ASSERT_NE(answer, nullptr) << log.ConsoleText();
    BitStream back(answer->data.data(), answer->data.size());
    back.IgnoreBytes(1);
    ASSERT_TRUE(ReadProxyAddressHeader(back, destination));
    EXPECT_EQ(destination, m_Client);
    ASSERT_TRUE(back.ReadU8(inner));
    EXPECT_EQ(inner, vnet::ID_RPC);
    std::string name;
    ASSERT_TRUE(vnet::DecodeString(back, name));
    EXPECT_EQ(name, "__RPCReceiveViewIDBatch");

    // Its disconnection, relayed, removes the player.
    BitStream gone;
    // The client has no transport connection of its own, so this relayed notice is what tells the
    // manager that it left. The link to the proxy stays up.
    gone.WriteU8(vnet::ID_DISCONNECTION_NOTIFICATION);
    Relay(m_Client, gone);
    ASSERT_TRUE(Pump([&] { return m_Manager->GetPlayerCount() == 0; }));
    EXPECT_EQ(CountEvents("OnPlayerDisconnected", 1), 1);
    EXPECT_TRUE(Logged(log, "A proxied client has disconnected from this server. Player ID 1"));
}

// Covers three refusals: an inner message of a kind the relay does not handle, a relay header from
// the wrong sender, and a header that is cut short.
TEST_F(NetworkProxyServerTest, RelayedMessagesOfOtherKindsOrFromAnyoneButTheProxyAreRefused)
{
    objects_test::LogCapture log;
    BitStream unknown;
    unknown.WriteU8(ID_MASTERSERVER_MSG);
    Relay(m_Client, unknown);
    ASSERT_TRUE(Pump([&] { return Logged(log, "Unhandled relayed message 202 from " + m_Client.ToString()); }))
        << log.ConsoleText();

    // A system that is not the proxy cannot speak for a client.
    BitStream request;
    WriteProxyAddressHeader(request, ID_PROXY_MESSAGE, m_Client);
    request.WriteU8(ID_REQUEST_CLIENT_INIT);
    request.WriteU32(1);
    request.WriteU32(1);
    // The contents look like a genuine relayed join, but the sender's port is one above the
    // proxy's. The sender address alone must decide, so no player may be added.
    Packet forged = MakePacket(request, SystemAddress::Loopback(AddressOf(m_Proxy).port + 1));
    m_Manager->HandlePacket(forged);
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
    EXPECT_TRUE(Logged(log, "Unhandled message 135 from"));
    // A truncated header is dropped.
    BitStream shortHeader;
    // One byte follows the identifier, too few for an address. This packet does come from the
    // proxy, so its length is the reason for the drop.
    shortHeader.WriteU8(ID_PROXY_MESSAGE);
    shortHeader.WriteU8(1);
    Packet truncated = MakePacket(shortHeader, AddressOf(m_Proxy));
    m_Manager->HandlePacket(truncated);
    EXPECT_TRUE(Logged(log, "Dropped a relayed message"));
}

TEST_F(NetworkNatTest, AClientBehindTheProxyAsksForItsServerAndTakesThePlayerIdThroughIt)
{
    const size_t proxy = Listener();
    m_Manager->SetUseProxy(true);
    m_Manager->SetProxyAddress(AddressOf(proxy));
    objects_test::LogCapture log;
    // Nothing needs to listen on port 25001. The manager talks to the proxy, and the wanted server
    // and the password travel inside the init message.
    ASSERT_EQ(m_Manager->Connect("127.0.0.1", 25001, "door"), 0);
    auto init = Take(proxy, ID_PROXY_INIT_MESSAGE);
    ASSERT_NE(init, nullptr) << log.ConsoleText();
    BitStream read(init->data.data(), init->data.size());
    read.IgnoreBytes(1);
    ProxyInitMessage message;
    ASSERT_TRUE(message.Read(read));
    EXPECT_EQ(message.server.ToString(), "127.0.0.1:25001");
    EXPECT_TRUE(message.hasPassword);
    EXPECT_EQ(message.password, "door");
    EXPECT_TRUE(Logged(log, "Sending init req. to 127.0.0.1:25001, relayed through proxy"));

    ClientInitMessage player;
    player.clientPlayerIndex = 3;
    player.batchSize = 50;
    player.batches = {2, 3};
    BitStream reply;
    // The player message goes back without an address header, unlike on the server side. The
    // client takes it from the proxy as if from its server, which is why GetServerAddress then
    // gives the proxy's address.
    player.Write(reply);
    ASSERT_TRUE(m_Raw[proxy]->Send(reply, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, init->systemAddress, false));
    ASSERT_TRUE(Pump([&] { return m_Manager->IsClient(); }));
    EXPECT_EQ(m_Manager->GetPlayerID(), 3);
    EXPECT_EQ(m_Manager->GetServerAddress(), AddressOf(proxy));
}

// The connection tester: a raw peer stands in for the tester service.
class ConnectionTesterTest : public NetworkNatTest
{
protected:
    // Each call adds a new raw peer and points the manager at it, so a test can change testers
    // midway. A limit of 0 connections makes a tester that refuses.
    size_t StartTester(int connections = 4)
    {
        const size_t tester = Listener(connections);
        m_Manager->SetConnectionTesterAddress(AddressOf(tester));
        return tester;
    }
    bool PumpUntilResult()
    {
        // A running test reports undetermined, so any other value means it has ended, whether well
        // or with an error.
        return Pump([&] { return m_Manager->GetConnectionTestResult() != kConnectionTestUndetermined; });
    }
};

TEST_F(ConnectionTesterTest, TheNatTypeAnswerMapsToItsResult)
{
    const size_t tester = StartTester();
    // Pairs of the NAT type byte sent and the result expected. Types 0 to 4 have their own
    // results, for example 3 gives 5. Anything above, tried here with 5 and 200, gives -2 and a
    // log line.
    const std::pair<uint8_t, int> cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {5, -2}, {200, -2}};
    for (const auto& [type, expected] : cases)
    {
        objects_test::LogCapture log;
        // Passing true starts a fresh test even though the previous round left a finished result.
        // Passing false, as at the end of the loop, just returns the result already there.
        EXPECT_EQ(m_Manager->TestConnection(true), kConnectionTestUndetermined);
        auto request = Take(tester, ID_NAT_TYPE_DETECTION_REQUEST);
        ASSERT_NE(request, nullptr) << log.ConsoleText();
        EXPECT_TRUE(Logged(log, "Starting NAT connection test."));
        BitStream answer;
        answer.WriteU8(ID_NAT_TYPE_DETECTION_RESULT);
        answer.WriteU8(type);
        ASSERT_TRUE(m_Raw[tester]->Send(answer, vnet::HIGH_PRIORITY, vnet::RELIABLE, 0, request->systemAddress, false));
        ASSERT_TRUE(PumpUntilResult()) << int{type};
        EXPECT_EQ(m_Manager->GetConnectionTestResult(), expected) << int{type};
        EXPECT_EQ(m_Manager->TestConnection(false), expected);
        EXPECT_EQ(m_Manager->GetConnectionTester()->GetMode(), ConnectionTester::kFinished);
        // Compares two truth values, so the invalid-type message must appear for the bad types and
        // must be absent for the good ones.
        EXPECT_EQ(Logged(log, "Connection Tester returned invalid NAT type."), expected == -2) << int{type};
    }
}

TEST_F(ConnectionTesterTest, ARefusedOrSilentTesterEndsWithAnError)
{
    {
        // A tester that takes no connections refuses at once.
        StartTester(0);
        objects_test::LogCapture log;
        m_Manager->TestConnection(true);
        ASSERT_TRUE(PumpUntilResult());
        EXPECT_EQ(m_Manager->GetConnectionTestResult(), kConnectionTestError);
        EXPECT_TRUE(Logged(log, "The connection tester is not accepting new connections, test finished."));
    }
    {
        // One that never answers gives up after a minute of the time of day.
        StartTester();
        objects_test::LogCapture log;
        m_Manager->TestConnection(true);
        m_Manager->Update();
        // The limit itself still counts as in time: after exactly kConnectionTestTimeout the
        // result is undetermined, and one second more turns it into an error.
        g_Now += kConnectionTestTimeout;
        m_Manager->Update();
        EXPECT_EQ(m_Manager->GetConnectionTestResult(), kConnectionTestUndetermined);
        g_Now += 1;
        m_Manager->Update();
        EXPECT_EQ(m_Manager->GetConnectionTestResult(), kConnectionTestError);
        EXPECT_TRUE(Logged(log, "Timeout during connection test"));
        // A further update must leave the finished result as it is.
        m_Manager->Update();
        EXPECT_EQ(m_Manager->GetConnectionTestResult(), kConnectionTestError);
    }
}

// With a server running, the manager asks for an external test of its port instead of NAT type
// detection. The two blocks cover the two ways it can end.
TEST_F(ConnectionTesterTest, AServersExternalTestEndsWhenTheTesterReachesItsPortOrSaysItCannot)
{
    const size_t tester = StartTester();
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    // Read after InitializeServer, because port 0 lets the system choose and the number is not
    // known before. The request must carry this same port.
    const uint16_t serverPort = m_Manager->GetPeer().GetBoundPort();
    {
        objects_test::LogCapture log;
        m_Manager->TestConnection(true);
        auto request = Take(tester, ID_CONNTEST_EXTERNAL_TEST);
        ASSERT_NE(request, nullptr) << log.ConsoleText();
        BitStream read(request->data.data(), request->data.size());
        read.IgnoreBytes(1);
        ConnTestExternalTestMessage message;
        ASSERT_TRUE(message.Read(read));
        EXPECT_EQ(message.port, serverPort);
        // The tester connects from its own address to the server's port.
        ASSERT_TRUE(m_Raw[tester]->Connect("127.0.0.1", static_cast<uint16_t>(message.port), ""));
        ASSERT_TRUE(PumpUntilResult());
        EXPECT_EQ(m_Manager->GetConnectionTestResult(), kConnectionTestPublicIPIsConnectable);
    }
    {
        // Forces a second run over the connectable result of the first. This time the tester makes
        // no connection and sends the negative answer, which must give the blocked-port result.
        m_Manager->TestConnection(true);
        auto request = Take(tester, ID_CONNTEST_EXTERNAL_TEST);
        ASSERT_NE(request, nullptr);
        BitStream negative;
        WriteConnTestNegative(negative);
        ASSERT_TRUE(
            m_Raw[tester]->Send(negative, vnet::HIGH_PRIORITY, vnet::RELIABLE, 0, request->systemAddress, false));
        ASSERT_TRUE(PumpUntilResult());
        EXPECT_EQ(m_Manager->GetConnectionTestResult(), kConnectionTestPublicIPPortBlocked);
    }
}

TEST_F(NetworkNatTest, ARedirectedFacilitatorIsReconnectedOnlyWhenTheOldOneWasConnected)
{
    const size_t first = Listener();
    const size_t second = Listener();
    m_Manager->SetFacilitatorAddress(AddressOf(first));
    ASSERT_TRUE(m_Manager->GetPeer().Connect("127.0.0.1", AddressOf(first).port, ""));
    ASSERT_NE(Take(first, vnet::ID_NEW_INCOMING_CONNECTION), nullptr);
    // The tester's side has already seen the connection, but the manager learns of it separately.
    // ChangeFacilitator acts on the manager's view, so the test waits for that too.
    ASSERT_TRUE(Pump([&] { return m_Manager->GetPeer().IsConnected(AddressOf(first)); }));
    m_Manager->ChangeFacilitator(AddressOf(second));
    EXPECT_EQ(m_Manager->GetPreviousFacilitatorAddress(), AddressOf(first));
    EXPECT_EQ(m_Manager->GetFacilitatorAddress(), AddressOf(second));
    // The manager connects to the new facilitator and also tells the old one that it is leaving,
    // so both raw peers must receive a message.
    EXPECT_NE(Take(second, vnet::ID_NEW_INCOMING_CONNECTION), nullptr);
    EXPECT_NE(Take(first, vnet::ID_DISCONNECTION_NOTIFICATION), nullptr);

    // Not connected to the current one: the new one is only remembered.
    const size_t third = Listener();
    m_Manager->GetPeer().CloseConnection(AddressOf(second), true);
    // Counted after the close and before the change, so an equal count afterwards shows that the
    // change opened no connection to the third peer.
    const int connections = m_Manager->GetPeer().NumberOfConnections();
    m_Manager->ChangeFacilitator(AddressOf(third));
    EXPECT_EQ(m_Manager->GetFacilitatorAddress(), AddressOf(third));
    EXPECT_EQ(m_Manager->GetPeer().NumberOfConnections(), connections);
}
} // namespace
