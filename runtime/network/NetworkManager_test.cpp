// The network manager on 127.0.0.1 against a raw transport peer that speaks the
// engine's messages itself: joining as a client or as a server, players leaving and
// rejoining, the pump's pause, refusals, batches of view ids, the settings and the log
// channels.
#include "runtime/network/NetworkLog.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkManagerTestSupport.h"
#include "runtime/network/NetworkView.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/TimeManager.h"
#include "plat/clock.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <thread>

using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

namespace
{
using network_test::Events;
using network_test::OnEvent;
using network_test::Event;

class NetworkManagerTest : public network_test::NetworkManagerFixture
{
};

TEST_F(NetworkManagerTest, AClientGetsItsPlayerIdItsBatchesAndTheConnectedEvent)
{
    objects_test::LogCapture log;
    ConnectManagerToRawServer(1, {4, 9});
    EXPECT_EQ(m_Manager->GetPlayerID(), 1);
    EXPECT_EQ(m_Manager->GetSendingGroups(), ~0u);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{4, 9}));
    // Ids are grouped by 50: 460 / 50 = 9, a batch the client was granted. Id 10 lies in batch 0,
    // which it was not granted, and reads as player 0's, the server's.
    EXPECT_EQ(m_Manager->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(460)), 1);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(10)), 0);
    // A client's player list holds the server alone, not itself.
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1);
    EXPECT_EQ(m_Manager->GetPlayers()[0].playerIndex, 0);
    EXPECT_TRUE(HasEvent("OnConnectedToServer"));
    EXPECT_NE(log.Find("Set player ID to 1"), nullptr);
    EXPECT_NE(log.Find("Running as client. No player ID set yet."), nullptr);
}

TEST_F(NetworkManagerTest, TheServerGivesANewClientItsIndexAndTwoBatches)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    EXPECT_TRUE(m_Manager->IsServer());
    EXPECT_EQ(CountEvents("OnServerInitialized", 0), 1);
    // The server's own batches 0 and 1 were taken when it started, so the first client's begin at
    // 2.
    const size_t client = JoinRawClient();
    auto init = Take(client, ID_CLIENT_INIT);
    ASSERT_NE(init, nullptr);
    BitStream stream(init->data.data(), init->data.size());
    stream.IgnoreBits(8);
    ClientInitMessage read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.serverPlayerIndex, 0);
    EXPECT_EQ(read.clientPlayerIndex, 1);
    EXPECT_EQ(read.batchSize, 50u);
    // (100 - 1) / 50 + 1 = 2 batches, after the server's own two.
    EXPECT_EQ(read.batches, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(CountEvents("OnPlayerConnected", 1), 1);
    EXPECT_NE(log.Find("Allocated 2 batches of size 50 for player 1"), nullptr);
    EXPECT_NE(log.Find("Sent initalization to player 1"), nullptr);
    // 120 / 50 = 2 is the client's batch. 220 / 50 = 4 has not been handed out, and the server
    // answers -1 for it.
    EXPECT_EQ(m_Manager->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(120)), 1);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(220)), -1);
}

TEST_F(NetworkManagerTest, AClientJoiningAfterOneLeftGetsTheLowestFreeInitIndex)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    const size_t first = JoinRawClient();
    ASSERT_TRUE(Pump([&] { return m_Manager->GetPlayerCount() == 1; }));
    const size_t second = JoinRawClient();
    ASSERT_TRUE(Pump([&] { return m_Manager->GetPlayerCount() == 2; }));
    // Init indices count from 0 and player indices from 1 here, because the server itself is
    // player 0 and takes no entry in the list.
    EXPECT_EQ(m_Manager->GetPlayers()[1].initIndex, 1u);

    m_Raw[first]->CloseConnection(ServerAddress(), true);
    ASSERT_TRUE(Pump([&] { return m_Manager->GetPlayerCount() == 1; }));
    EXPECT_EQ(CountEvents("OnPlayerDisconnected", 1), 1);
    bool logged = false;
    // The text is compared as a prefix up to the colon, since the client's port differs from run
    // to run.
    for (const std::string& text : log.Texts())
        logged = logged || text.rfind("A client has disconnected from this server. Player ID 1, IP 127.0.0.1:", 0) == 0;
    EXPECT_TRUE(logged);
    // The first client's slot is cleared but kept in place, so the second client's index 1 does
    // not shift.
    EXPECT_EQ(m_Manager->GetUsedInitIndices(), (std::vector<bool>{false, true}));

    JoinRawClient();
    ASSERT_TRUE(Pump([&] { return m_Manager->GetPlayerCount() == 2; }));
    // The second client moved to the front of the list when the first left, so the newcomer is
    // entry 1. It reuses init index 0 but gets the new player index 3: player indices are not
    // given out again, init indices are.
    const NetworkPlayerEntry& third = m_Manager->GetPlayers()[1];
    EXPECT_EQ(third.playerIndex, 3);
    EXPECT_EQ(third.initIndex, 0u);
    EXPECT_EQ(m_Manager->GetPlayers()[0].playerIndex, 2);
    (void)second;
}

TEST_F(NetworkManagerTest, PausingTheQueueInAHandlerLeavesTheRestOfTheFramesPacketsForLater)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    vnet::Peer& client = RawPeer();
    ASSERT_TRUE(client.Connect("127.0.0.1", m_Manager->GetPeer().GetBoundPort(), ""));
    ASSERT_NE(Take(0, vnet::ID_CONNECTION_REQUEST_ACCEPTED), nullptr);
    // The pause comes from inside the dispatch of the first packet, at a moment when the second is
    // already waiting in the peer.
    OnEvent() = [&](const std::string& name) {
        if (name == "OnPlayerConnected")
            m_Manager->SetMessageQueueRunning(false);
    };
    BitStream request;
    RequestClientInitMessage().Write(request);
    // 140 is an identifier the manager does not handle, so its log line tells exactly when the
    // second packet was dispatched.
    const uint8_t unknown[2] = {140, 0};
    ASSERT_TRUE(client.Send(request, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, ServerAddress(), false));
    ASSERT_TRUE(client.Send(unknown, 2, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, ServerAddress(), false));
    // Both packets arrive before the frame that takes them.
    client.Flush();
    // The client is not pumped through the fixture here, because that would run manager frames and
    // could handle the packets one at a time.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    client.Receive();
    // One frame takes the init request, the hook pauses the queue, and the loop must stop before
    // packet 140.
    m_Manager->Update();
    ASSERT_EQ(CountEvents("OnPlayerConnected", 1), 1);
    const std::string unhandled = "Unhandled message 140 from " + client.GetInternalID().ToString();
    EXPECT_EQ(log.CountMessages(unhandled), 0);
    // A frame that begins paused dispatches nothing either.
    m_Manager->Update();
    EXPECT_EQ(log.CountMessages(unhandled), 0);
    m_Manager->SetMessageQueueRunning(true);
    m_Manager->Update();
    // Exactly one line after resuming: the waiting packet was neither lost nor handled twice.
    EXPECT_EQ(log.CountMessages(unhandled), 1);
}

// A packet as the pump would hand it over, from a loopback port that belongs to no player.
// HandlePacket takes a non-const reference, so callers keep the result in a variable.
Packet FakePacket(std::vector<uint8_t> bytes, uint16_t port = 40000)
{
    Packet packet;
    packet.systemAddress = SystemAddress::Loopback(port);
    packet.guid.g = 5;
    packet.data = std::move(bytes);
    return packet;
}

// The header alone, with no state behind it: enough for a view that does not exist, since the
// lookup fails before any values are needed.
std::vector<uint8_t> StateUpdate(const NetworkViewID& id)
{
    BitStream stream;
    StateMessageHeader header;
    header.viewID = id;
    header.Write(stream);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST_F(NetworkManagerTest, PacketsThatAreNotForThisPeerAreLoggedAndDropped)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    struct Case
    {
        std::vector<uint8_t> bytes;
        std::string logged;
    };
    // The time stamp case is 1 + 8 = 9 bytes with no identifier behind the time, so it is reported
    // under its own identifier 27. The cases that end early carry the right identifier but fewer
    // bytes than their message needs.
    const Case cases[] = {
        {{vnet::ID_DISCONNECTION_NOTIFICATION}, "A client which was not in the connected player list disconnected. ???"},
        {{vnet::ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1}, "Unhandled message 27 from 127.0.0.1:40000"},
        {{ID_PROXY_INIT_MESSAGE}, "Unhandled message 132 from 127.0.0.1:40000"},
        {{ID_CLIENT_INIT, 0, 0, 0, 1}, "Ignored a client initialization from 127.0.0.1:40000, which is not the server"},
        {{ID_REQUEST_CLIENT_INIT, 0, 0}, "Dropped a client initialization request from 127.0.0.1:40000 that ends early"},
        {{ID_STATE_UPDATE, 0x40}, "Dropped a state update from 127.0.0.1:40000 that ends early"},
        {StateUpdate(NetworkViewID::Allocated(5)),
         "Received state update for view id' AllocatedID: 5' but the NetworkView doesn't exist"},
        {{ID_REMOVE_RPCS, 0xFF, 0xFF}, "Dropped an RPC removal from 127.0.0.1:40000 that ends early"},
        {{vnet::ID_RPC, 0}, "Malformed remote procedure call packet"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so the count of 1 belongs to this packet alone.
        log.Clear();
        Packet packet = FakePacket(c.bytes);
        m_Manager->HandlePacket(packet);
        EXPECT_EQ(log.CountMessages(c.logged), 1) << c.logged;
    }
    // Besides the log line, no case may add a player or send a connection event.
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
    EXPECT_EQ(CountEvents("OnPlayerDisconnected", 0) + CountEvents("OnPlayerConnected", 1), 0);
}

// What a connected client may do to the server: only its own buffered calls go, and its
// data never counts as a connection event.
class NetworkTrustTest : public NetworkManagerTest
{
};

TEST_F(NetworkTrustTest, AClientsRemovalRequestRemovesOnlyTheCallsItSent)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    const size_t first = JoinRawClient();
    ASSERT_TRUE(Pump([&] { return m_Manager->GetPlayerCount() == 1; }));
    JoinRawClient();
    ASSERT_TRUE(Pump([&] { return m_Manager->GetPlayerCount() == 2; }));
    const int own = m_Manager->GetPlayers()[0].playerIndex;
    const int other = m_Manager->GetPlayers()[1].playerIndex;
    // All three senders' calls sit on one view, so choosing by view alone cannot tell them apart;
    // only the sender can.
    const NetworkViewID shared = NetworkViewID::Allocated(7);
    struct Case
    {
        const char* what;
        int player;
        NetworkViewID view;
        uint32_t groups;
        // Which senders' calls are left: the server's (0), the requester's, the other client's.
        bool serverLeft, ownLeft, otherLeft;
    };
    // Player -1 and the unset view id match anything, yet the wide requests still take only the
    // requester's own calls. In the last row the mask has bit 5 set while the calls are in group
    // 0, so not even the requester's own call matches.
    const Case cases[] = {
        {"the server's calls", 0, NetworkViewID(), ~0u, true, true, true},
        {"the other client's calls", other, NetworkViewID(), ~0u, true, true, true},
        {"a player that does not exist", 99, NetworkViewID(), ~0u, true, true, true},
        {"any player's calls on a shared view", -1, shared, ~0u, true, false, true},
        {"any player's calls", -1, NetworkViewID(), ~0u, true, false, true},
        {"its own calls", own, NetworkViewID(), ~0u, true, false, true},
        {"its own calls of another group", own, NetworkViewID(), 1u << 5, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Refilled for every case with one call from each sender, so an earlier removal cannot
        // affect a later row.
        m_Manager->GetRPCBuffer().clear();
        const BitStream none;
        for (int sender : {0, own, other})
            m_Manager->AddBufferedRpc("SetColour", sender, shared, 0, none);
        log.Clear();
        RemoveRPCsMessage message;
        message.playerIndex = c.player;
        message.viewID = c.view;
        message.groupMask = c.groups;
        BitStream stream;
        message.Write(stream);
        ASSERT_TRUE(m_Raw[first]->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, ServerAddress(), false));
        // Either outcome logs a line, a removal or a refusal. Waiting for one of them makes sure
        // the request was handled before the buffer is read, also when nothing is expected to
        // change.
        ASSERT_TRUE(Pump([&] {
            for (const std::string& text : log.Texts())
                if (text.find("RPC function were removed") != std::string::npos ||
                    text.find("Refused an RPC removal") != std::string::npos)
                    return true;
            return false;
        }));
        // Folds the three senders into slots 0 (server), 1 (requester) and 2 (other client); a
        // slot stays false when that sender's call is gone.
        bool left[3] = {};
        for (const BufferedRpc& rpc : m_Manager->GetRPCBuffer())
            left[rpc.sender == 0 ? 0 : rpc.sender == own ? 1 : 2] = true;
        EXPECT_EQ(left[0], c.serverLeft);
        EXPECT_EQ(left[1], c.ownLeft);
        EXPECT_EQ(left[2], c.otherLeft);
    }
}

TEST_F(NetworkTrustTest, AClientsDataThatClaimsAConnectionEventChangesNoPlayer)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    const size_t client = JoinRawClient();
    ASSERT_TRUE(Pump([&] { return m_Manager->GetPlayerCount() == 1; }));
    // Drops the event of the join itself, so that any entry found later comes from the loop below.
    Events().clear();
    for (const uint8_t identifier :
         {vnet::ID_CONNECTION_REQUEST_ACCEPTED, vnet::ID_NEW_INCOMING_CONNECTION, vnet::ID_DISCONNECTION_NOTIFICATION,
          vnet::ID_CONNECTION_LOST, vnet::ID_CONNECTION_ATTEMPT_FAILED, vnet::ID_INVALID_PASSWORD})
    {
        SCOPED_TRACE(static_cast<int>(identifier));
        // A message of one byte, sent as ordinary data, whose identifier is one the transport uses
        // for its own notices.
        BitStream forged;
        forged.WriteU8(identifier);
        ASSERT_TRUE(m_Raw[client]->Send(forged, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, ServerAddress(), false));
        // A batch request behind it shows when the server has read both.
        log.Clear();
        // Sent with the same priority, reliability and channel as the byte before it, so it cannot
        // overtake that byte. The manager's log of the batch it sent back therefore proves that
        // both were read.
        ASSERT_TRUE(m_Raw[client]->RPC("__RPCRequestViewIDBatch", nullptr, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED,
                                       0, ServerAddress(), false, nullptr));
        ASSERT_TRUE(Pump([&] {
            for (const std::string& text : log.Texts())
                if (text.find("Sent batch") != std::string::npos)
                    return true;
            return false;
        })) << log.ConsoleText();
        EXPECT_EQ(m_Manager->GetPlayerCount(), 1);
        EXPECT_TRUE(Events().empty());
    }
}

TEST_F(NetworkManagerTest, RefusedConnectionsReachScriptsWithTheirCodes)
{
    struct Case
    {
        const char* name;
        std::string password;
        int maxConnections;
        int code;
        const char* logged;
    };
    // Each row leaves one reason to refuse. The manager always offers \"guess\": the first server
    // wants another password and has room, the second wants that same password but accepts no
    // connections.
    const Case cases[] = {
        {"wrong password", "secret", 4, 23,
         "The remote system is using a password and has refused our connection because we did not set the correct "
         "password."},
        {"full server", "guess", 0, 18, "The system we attempted to connect to is not accepting new connections."},
    };
    for (const Case& c : cases)
    {
        objects_test::LogCapture log;
        Events().clear();
        vnet::Peer& server = RawPeer();
        ASSERT_TRUE(server.Startup(c.maxConnections, 0));
        server.SetIncomingPassword(c.password);
        // 0 only means that the attempt began; the refusal arrives later as a packet and reaches
        // scripts as an event.
        ASSERT_EQ(m_Manager->Connect("127.0.0.1", server.GetBoundPort(), "guess"), 0) << c.name;
        EXPECT_TRUE(Pump([&] { return HasEvent("OnFailedToConnect"); })) << c.name;
        EXPECT_EQ(CountEvents("OnFailedToConnect", c.code), 1) << c.name << " " << Events().back().value;
        EXPECT_EQ(log.CountMessages(c.logged), 1) << c.name;
        EXPECT_FALSE(m_Manager->IsClient());
        // Ends the attempt so that the next row connects from an unconnected state.
        m_Manager->Disconnect(0, true);
    }
    // Only loopback addresses are reached.
    objects_test::LogCapture log;
    EXPECT_EQ(m_Manager->Connect("10.1.2.3", 25001, ""), -3);
    EXPECT_EQ(log.CountMessages("Failed to connect. This is caused by an incorrect parameters, internal error or "
                                "too many existing connections."),
              1);
}

TEST_F(NetworkManagerTest, ANobodyListeningPortFailsTheAttempt)
{
    objects_test::LogCapture log;
    // Starting a peer on port 0 and shutting it down again yields a port number that was free a
    // moment ago, with nobody listening on it.
    vnet::Peer& probe = RawPeer();
    ASSERT_TRUE(probe.Startup(1, 0));
    const uint16_t port = probe.GetBoundPort();
    probe.Shutdown(0);
    // Goes to the transport peer directly, because the manager's Connect does not take the last
    // two arguments. The manager's pump still receives the failure and turns it into the event.
    ASSERT_EQ(m_Manager->GetPeer().Connect("127.0.0.1", port, "", 2, 100), true);
    EXPECT_TRUE(Pump([&] { return HasEvent("OnFailedToConnect"); }));
    EXPECT_EQ(CountEvents("OnFailedToConnect", 15), 1);
}

TEST_F(NetworkManagerTest, TheServersDisconnectionReachesEveryGameObject)
{
    // A second active game object, so the test can tell a broadcast from a delivery to one
    // receiver. Tear-down destroys it with the listener.
    m_Second = objects_test::NewGameObjectWithTransform("second");
    m_Second->Activate();
    objects_test::LogCapture log;
    const size_t server = ConnectManagerToRawServer(1, {2, 3});
    Events().clear();
    m_Raw[server]->CloseConnection(m_ClientAddress, true);
    ASSERT_TRUE(Pump([&] { return !m_Manager->IsClient(); }));
    // Collected as a set of receivers with the matching value, then compared whole: a missing
    // object and an unexpected one both fail.
    std::set<InstanceID> receivers;
    for (const Event& e : Events())
        if (e.name == "OnDisconnectedFromServer" && e.value == 19)
            receivers.insert(e.receiver);
    EXPECT_EQ(receivers, (std::set<InstanceID>{m_Listener->GetTransformComponent()->GetInstanceID(),
                                               m_Second->GetTransformComponent()->GetInstanceID()}));
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
    EXPECT_EQ(log.CountMessages("The server has disconnected from the client. Most likely the server has shut down."),
              1);
}

TEST_F(NetworkManagerTest, ViewIDBatchesComeFromTheServerOnly)
{
    objects_test::LogCapture log;
    const size_t server = ConnectManagerToRawServer(1, {2, 3});
    // Taking ids until fewer than 100 remain asks the server for a batch.
    NetworkViewID id;
    // Batches 2 and 3 hold ids 100 to 199, so the first id is 2 * 50 = 100. Taking it leaves 99,
    // one below the default minimum of 100, and that triggers the request.
    ASSERT_TRUE(m_Manager->AllocateViewID(id));
    EXPECT_EQ(id, NetworkViewID::Allocated(100));
    auto request = Take(server, vnet::ID_RPC);
    ASSERT_NE(request, nullptr);
    BitStream stream(request->data.data(), request->data.size());
    // Past the packet identifier come the encoded call name and a 32-bit count of argument bits.
    stream.IgnoreBits(8);
    std::string name;
    ASSERT_TRUE(vnet::DecodeString(stream, name));
    EXPECT_EQ(name, "__RPCRequestViewIDBatch");
    // Starts at 1 so that the 0 expected below can only come from the packet: the request carries
    // no arguments.
    uint32_t bits = 1;
    ASSERT_TRUE(stream.ReadU32(bits));
    EXPECT_EQ(bits, 0u);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetPendingRequests(), 1);

    // A batch from someone else is dropped; the server's is taken.
    auto batchPacket = [](uint32_t batch, uint16_t port) {
        BitStream payload;
        payload.WriteU32(batch);
        BitStream out;
        out.WriteU8(vnet::ID_RPC);
        vnet::EncodeString("__RPCReceiveViewIDBatch", out);
        // The payload's length in bits: one 32-bit batch index.
        out.WriteU32(32);
        out.WriteStream(payload);
        return FakePacket(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed()), port);
    };
    // The same call the server will make, but from a port that is not the server's. It must change
    // neither the batches nor the pending request.
    Packet stranger = batchPacket(7, 40001);
    m_Manager->HandlePacket(stranger);
    EXPECT_EQ(log.CountMessages("Failed receiving RPC batch index"), 1);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches().size(), 2u);
    BitStream payload;
    payload.WriteU32(7);
    ASSERT_TRUE(m_Raw[server]->RPC("__RPCReceiveViewIDBatch", &payload, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0,
                                   request->systemAddress, false, nullptr));
    ASSERT_TRUE(Pump([&] { return m_Manager->GetViewIDAllocator().GetOwnBatches().size() == 3; }));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches().back(), 7u);
    // The granted batch settles the request made above, so the manager is free to ask again later.
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetPendingRequests(), 0);
    // Batch 7 covers ids 350 to 399, which includes 360.
    EXPECT_EQ(m_Manager->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(360)), 1);
}

TEST_F(NetworkManagerTest, TheServerAnswersABatchRequestFromAPlayerOnly)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    const size_t client = JoinRawClient();
    ASSERT_NE(Take(client, ID_CLIENT_INIT), nullptr);
    uint32_t received = 0;
    // A raw peer does not run calls by itself in this fixture: Take only hands over the packet,
    // and HandleRPCPacket below decodes it and reaches this handler.
    m_Raw[client]->RegisterRPC("__RPCReceiveViewIDBatch", [&](vnet::RPCParameters& p) {
        BitStream in;
        // The input length is given in bits, so the stream is set up by bits rather than bytes.
        in.SetDataBits(p.input, p.numberOfBitsOfData);
        in.ReadU32(received);
    });
    ASSERT_TRUE(m_Raw[client]->RPC("__RPCRequestViewIDBatch", nullptr, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0,
                                   ServerAddress(), false, nullptr));
    auto reply = Take(client, vnet::ID_RPC);
    ASSERT_NE(reply, nullptr);
    std::string error;
    ASSERT_TRUE(m_Raw[client]->HandleRPCPacket(*reply, error)) << error;
    // Batches 0 and 1 are the server's and 2 and 3 came with the join, so the next free one is 4.
    EXPECT_EQ(received, 4u);
    EXPECT_NE(log.Find("Sent batch 4 of size 50 to 1"), nullptr);

    BitStream out;
    out.WriteU8(vnet::ID_RPC);
    vnet::EncodeString("__RPCRequestViewIDBatch", out);
    out.WriteU32(0);
    Packet stranger = FakePacket(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed()));
    m_Manager->HandlePacket(stranger);
    EXPECT_EQ(log.CountMessages("Failed to send RPC batch to because he is not in the player list!"), 1);
    // Five owners for batches 0 to 4: the request from an address outside the player list used up
    // no batch.
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetBatchOwners().size(), 5u);
}

TEST_F(NetworkManagerTest, ATimeStampArrivesInTheReceiversClock)
{
    // Both peers share this process's clock: once their clocks were compared the stamp
    // arrives (almost) unchanged, in network byte order behind ID_TIMESTAMP.
    vnet::Peer& server = RawPeer();
    vnet::Peer& client = RawPeer();
    // Turned on before the connection is made; the test then waits for a first ping, since the
    // stamp can only be converted once the clocks were compared.
    server.SetOccasionalPing(true);
    client.SetOccasionalPing(true);
    ASSERT_TRUE(server.Startup(1, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetBoundPort(), ""));
    ASSERT_NE(Take(1, vnet::ID_CONNECTION_REQUEST_ACCEPTED), nullptr);
    ASSERT_NE(Take(0, vnet::ID_NEW_INCOMING_CONNECTION), nullptr);
    ASSERT_TRUE(Pump([&] { return client.GetLastPing(SystemAddress::Loopback(server.GetBoundPort())) >= 0; }));
    // Five seconds ahead, so a receiver that put in its own current time would be off by about
    // 5000 and not pass the limit of 100.
    const uint64_t sent = vnet::GetTimeMS() + 5000;
    BitStream stamped;
    stamped.WriteU8(vnet::ID_TIMESTAMP);
    stamped.WriteU64(sent);
    stamped.WriteU8(200);
    ASSERT_TRUE(client.Send(stamped, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0,
                            SystemAddress::Loopback(server.GetBoundPort()), false));
    // The identifier behind the stamp is what finds the packet; its data still begins with
    // ID_TIMESTAMP and the time.
    auto packet = Take(0, 200);
    ASSERT_NE(packet, nullptr);
    BitStream in(packet->data.data(), packet->data.size());
    in.IgnoreBits(8);
    uint64_t received = 0;
    ASSERT_TRUE(in.ReadU64(received));
    // The values are unsigned, so the smaller is subtracted from the larger; the plain difference
    // would wrap around when the stamp arrives a little early.
    EXPECT_LT(received > sent ? received - sent : sent - received, 100u);
}

TEST_F(NetworkManagerTest, LogLevelsChooseTheChannels)
{
    struct Case
    {
        int level;
        std::vector<std::string> logged;
    };
    // Each level adds a channel to those below it, while the last call gets through even at -1,
    // where plain errors are silent.
    const Case cases[] = {
        {-1, {"always"}},
        {0, {"error", "always"}},
        {1, {"error", "info", "always"}},
        {2, {"error", "info", "full", "always"}},
    };
    for (const Case& c : cases)
    {
        objects_test::LogCapture log;
        m_Manager->SetDebugLevel(c.level);
        NetLogError(nullptr, "error");
        NetLogInfo(nullptr, "info");
        NetLogFull(nullptr, "full");
        NetLogAlwaysError(nullptr, "always");
        // Compares the whole list, so a channel that should be silent fails the row as surely as a
        // missing one.
        EXPECT_EQ(log.Texts(), c.logged) << c.level;
    }
    objects_test::LogCapture log;
    m_Manager->SetDebugLevel(0);
    NetLogError(nullptr, "an error");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Messages()[0].mode & kLogError);
}

TEST_F(NetworkManagerTest, TheSettingsReadTheFirstPrefabOfARepeatedGUID)
{
    // m_DebugLevel 2, m_Sendrate 30, two entries with the same GUID.
    std::vector<uint8_t> bytes;
    // Appends a 32-bit value with its lowest byte first.
    auto put = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(2);
    float rate = 30.0f;
    uint32_t rateBits;
    // Copies the float's bit pattern so that it can go through the same integer writer.
    std::memcpy(&rateBits, &rate, 4);
    put(rateBits);
    // The count covers three entries: the repeated GUID twice, with path ids 11 and 12, and then
    // one other GUID.
    put(3);
    for (uint32_t pathID : {11u, 12u})
    {
        for (uint32_t word : {1u, 2u, 3u, 4u})
            put(word);
        // The reference is two words, so an entry takes 16 bytes of GUID and 8 of reference, 24 in
        // all.
        put(0);
        put(pathID);
    }
    for (uint32_t word : {9u, 9u, 9u, 9u})
        put(word);
    put(0);
    put(13);
    NetworkManager& manager = *m_Manager;
    serialize_test::ReadFromBytes(manager, bytes);
    EXPECT_EQ(manager.GetDebugLevel(), 2);
    EXPECT_EQ(manager.GetSendrate(), 30.0f);
    // Three entries read, two kept: the second use of the GUID adds nothing.
    ASSERT_EQ(manager.GetAssetToPrefab().size(), 2u);
    VantaGUID repeated;
    repeated.data[0] = 1;
    repeated.data[1] = 2;
    repeated.data[2] = 3;
    repeated.data[3] = 4;
    const PPtr<GameObject> first = manager.GetAssetToPrefab().at(repeated);

    // The same map with the first entry alone gives the same reference.
    std::vector<uint8_t> single(bytes.begin(), bytes.begin() + 12 + 24);
    // The settings before the entries take 12 bytes: level, rate and count, 4 each. Offset 8 is
    // the low byte of the count, so 3 becomes 1 to match the one entry that was copied.
    single[8] = 1;
    // A second manager that is never put in the slot; it only reads the short data and is
    // destroyed below.
    NetworkManager* other = static_cast<NetworkManager*>(
        Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    serialize_test::ReadFromBytes(*other, single);
    ASSERT_EQ(other->GetAssetToPrefab().size(), 1u);
    // Equal references show that the first manager kept path id 11 and did not overwrite it with
    // 12.
    EXPECT_EQ(other->GetAssetToPrefab().at(repeated), first);
    DestroyObjectNow(other);
    // The prefab map reverses the settings.
    manager.BuildPrefabToAsset();
    VantaGUID found;
    ASSERT_TRUE(manager.FindPrefabGUID(first.GetInstanceID(), found));
    EXPECT_EQ(found, repeated);
    // Written back, the map keeps its two entries.
    EXPECT_EQ(serialize_test::WriteToBytes(manager).size(), 12u + 2 * 24);
}
} // namespace

// ---------------------------------------------------------------------------
// State synchronisation of views

namespace
{
// Adds what state sending needs: a clock that the test moves itself and a time manager in its
// slot. Views made through the helpers are destroyed by the fixture.
class NetworkViewTest : public NetworkManagerTest
{
protected:
    void SetUp() override
    {
        NetworkManagerTest::SetUp();
        // With the virtual clock a send period passes only when a test advances it, so the number
        // of sends does not depend on the machine's speed.
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        // Remembered so that tear-down can give the slot back to whatever held it before this
        // test.
        m_SavedTime = GetManagerInSlot(kTimeManagerSlot);
        SetManagerInSlot(kTimeManagerSlot, m_Time);
    }
    void TearDown() override
    {
        // The views go while the network manager still exists, because it keeps pointers to them
        // in its lists.
        for (GameObject* gameObject : m_Views)
            objects_test::DestroyHierarchy(gameObject);
        m_Views.clear();
        NetworkManagerTest::TearDown();
        DestroyObjectNow(m_Time);
        // Done after m_Time is destroyed, so the slot ends with the earlier manager and not with a
        // dead one.
        SetManagerInSlot(kTimeManagerSlot, m_SavedTime);
    }

    NetworkView* MakeView(const char* name, const NetworkViewID& id, const Vector3f& position)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Views.push_back(gameObject);
        gameObject->GetTransformComponent()->SetLocalPosition(position);
        auto* view = static_cast<NetworkView*>(
            Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        view->Reset();
        gameObject->AddComponentInternal(view);
        // The observed component and the id are set before the object is activated, so the view
        // already has both when it wakes and joins the manager's lists.
        view->SetObserved(gameObject->GetTransformComponent());
        view->SetViewID(id);
        gameObject->Activate();
        return view;
    }
    // One send period of real time, then a frame.
    void Tick()
    {
        // At the default rate of 15 a second a send is due about every 67 ms of clock time; the
        // jump covers that once, so one call makes one send.
        plat::Clock::AdvanceRefreshes(5);
        m_Manager->Update();
    }
    // The state messages a raw peer has received so far, in order.
    std::vector<std::unique_ptr<Packet>> States(size_t peer)
    {
        // The sockets work in real time, so the packets need a moment to arrive. The frames run
        // meanwhile cause no further sends, since the virtual clock stands still.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // not a bound: what has arrived by then is collected.
        Pump([] { return false; }, std::chrono::milliseconds(30));
        std::vector<std::unique_ptr<Packet>> states;
        auto& inbox = m_Inbox[peer];
        // Takes only the state messages and leaves the rest in the inbox, where a later Take can
        // still find them.
        for (auto it = inbox.begin(); it != inbox.end();)
        {
            const uint8_t id = GetPacketIdentifier((*it)->data.data(), (*it)->data.size());
            if (id == ID_STATE_UPDATE || id == ID_STATE_INITIAL)
            {
                states.push_back(std::move(*it));
                it = inbox.erase(it);
            }
            else
                ++it;
        }
        return states;
    }
    // Decodes a transform state against the reference (the delta form).
    static bool DecodeTransform(const Packet& packet, std::vector<uint8_t>& reference, float values[10],
                                uint8_t& identifier, NetworkViewID& id)
    {
        BitStream stream(packet.data.data(), packet.data.size());
        StateMessageHeader header;
        bool hasTime = false;
        // A state message without a time is treated as unreadable, because senders put one in
        // front.
        if (!header.Read(stream, hasTime) || !hasTime)
            return false;
        identifier = header.identifier;
        id = header.viewID;
        // An initial state is packed against nothing, so values from earlier messages must not
        // take part in reading it.
        if (identifier == ID_STATE_INITIAL)
            reference.clear();
        std::vector<uint8_t> next;
        StatePacker packer(stream, &next, reference.data(), static_cast<int>(reference.size()), true);
        // The order must match the writer's: position in values 0 to 2, rotation in 3 to 6, scale
        // in 7 to 9. The scale uses the position's epsilon.
        packer.PackVector3(values, NetworkView::kPositionEpsilon);
        packer.PackQuaternion(values + 3, NetworkView::kRotationEpsilon);
        packer.PackVector3(values + 7, NetworkView::kPositionEpsilon);
        // The values just read become the base of the next delta, so one reference must follow one
        // view's messages in the order they came.
        reference = next;
        return packer.ok();
    }
    // Writes a transform state message as an owner would.
    static BitStream EncodeTransform(uint8_t identifier, const NetworkViewID& id, std::vector<uint8_t>& reference,
                                     const Vector3f& position, const Quaternionf& rotation = Quaternionf{0, 0, 0, 1})
    {
        BitStream stream;
        StateMessageHeader header;
        header.identifier = identifier;
        header.viewID = id;
        header.time = vnet::GetTimeMS();
        header.Write(stream);
        // As on the reading side, an initial state starts over. Callers can therefore share one
        // reference between views as long as each begins with an initial state.
        if (identifier == ID_STATE_INITIAL)
            reference.clear();
        std::vector<uint8_t> next;
        StatePacker packer(stream, &next, reference.data(), static_cast<int>(reference.size()), false);
        // Position, rotation and a scale of 1, in the ten slots that the decoder reads back.
        float values[10] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w, 1, 1, 1};
        packer.PackVector3(values, NetworkView::kPositionEpsilon);
        packer.PackQuaternion(values + 3, NetworkView::kRotationEpsilon);
        packer.PackVector3(values + 7, NetworkView::kPositionEpsilon);
        reference = next;
        return stream;
    }

    TimeManager* m_Time = nullptr;
    Object* m_SavedTime = nullptr;
    std::vector<GameObject*> m_Views;
};

TEST_F(NetworkViewTest, TheServersTransformReachesAClientAsAnInitialStateThenOnlyItsChanges)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    NetworkViewID id;
    ASSERT_TRUE(m_Manager->AllocateViewID(id));
    NetworkView* view = MakeView("cube", id, Vector3f(1, 2, 3));
    const size_t client = JoinRawClient();
    ASSERT_NE(Take(client, ID_CLIENT_INIT), nullptr);

    std::vector<uint8_t> reference;
    float values[10];
    uint8_t identifier = 0;
    NetworkViewID read;
    Tick();
    auto states = States(client);
    ASSERT_EQ(states.size(), 1u);
    ASSERT_TRUE(DecodeTransform(*states[0], reference, values, identifier, read));
    EXPECT_EQ(identifier, ID_STATE_INITIAL);
    EXPECT_EQ(read, id);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(values[2], 3.0f);
    EXPECT_EQ(values[6], 1.0f);

    // Within the send period nothing goes; an unmoved transform sends nothing.
    m_Manager->Update();
    Tick();
    EXPECT_TRUE(States(client).empty());

    // 0.000004 a send: out once the change since the last sent value reaches 0.00001.
    Transform* transform = view->GetGameObjectPtr()->GetTransformComponent();
    // The distance from the last sent x grows 0.000004, 0.000008, 0.000012, and only the third
    // passes 0.00001. Were it measured from the previous frame, no step would ever be large
    // enough.
    std::vector<size_t> sent;
    for (int send = 0; send < 3; ++send)
    {
        transform->SetLocalPosition(transform->GetLocalPosition() + Vector3f(0.000004f, 0, 0));
        Tick();
        sent.push_back(States(client).size());
    }
    EXPECT_EQ(sent, (std::vector<size_t>{0, 0, 1}));

    transform->SetLocalPosition(Vector3f(5, 2, 3));
    Tick();
    states = States(client);
    ASSERT_EQ(states.size(), 1u);
    // The nudged state above was counted but not decoded, so the reference still holds x = 1. The
    // new x reads as exactly 5 all the same, and the unchanged y comes out as 2 from the
    // reference.
    ASSERT_TRUE(DecodeTransform(*states[0], reference, values, identifier, read));
    EXPECT_EQ(identifier, ID_STATE_UPDATE);
    EXPECT_EQ(values[0], 5.0f);
    EXPECT_EQ(values[1], 2.0f);
}

TEST_F(NetworkViewTest, APlayerBehindTheProxyGetsTheStatesBehindTheRelayHeader)
{
    objects_test::LogCapture log;
    // A raw peer plays the proxy; the client behind it exists only as an address in the relay
    // headers.
    vnet::Peer& proxy = RawPeer();
    const size_t proxyIndex = m_Raw.size() - 1;
    ASSERT_TRUE(proxy.Startup(4, 0));
    // The proxy must be set before the server starts, because starting is what makes the manager
    // connect to it and announce itself.
    m_Manager->SetUseProxy(true);
    m_Manager->SetProxyAddress(SystemAddress::Loopback(proxy.GetBoundPort()));
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    auto init = Take(proxyIndex, ID_PROXY_SERVER_INIT);
    ASSERT_NE(init, nullptr);
    NetworkViewID id;
    ASSERT_TRUE(m_Manager->AllocateViewID(id));
    MakeView("cube", id, Vector3f(1, 2, 3));
    // A client joins through the proxy.
    const SystemAddress client{SystemAddress::Loopback(0).binaryAddress, 41001};
    BitStream request;
    WriteProxyAddressHeader(request, ID_PROXY_MESSAGE, client);
    request.WriteU8(ID_REQUEST_CLIENT_INIT);
    // A relayed join request carries the proxy protocol version ahead of the network protocol
    // version.
    request.WriteU32(kProxyProtocolVersion);
    request.WriteU32(kNetworkProtocolVersion);
    ASSERT_TRUE(proxy.Send(request, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, init->systemAddress, false));
    // This takes the server's answer to the join out of the inbox, so the next message of the same
    // kind is the state.
    ASSERT_NE(Take(proxyIndex, ID_PROXY_SERVER_MESSAGE), nullptr);
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1);

    Tick();
    auto state = Take(proxyIndex, ID_PROXY_SERVER_MESSAGE);
    ASSERT_NE(state, nullptr) << log.ConsoleText();
    BitStream read(state->data.data(), state->data.size());
    read.IgnoreBytes(1);
    SystemAddress destination;
    ASSERT_TRUE(ReadProxyAddressHeader(read, destination));
    EXPECT_EQ(destination, client);
    // The relayed message is the initial state as a direct player would get it.
    Packet inner;
    // The relay header is 7 bytes: the identifier, four for the address and two for the port. What
    // follows is a complete state message.
    inner.data.assign(state->data.begin() + 7, state->data.end());
    std::vector<uint8_t> reference;
    float values[10];
    uint8_t identifier = 0;
    NetworkViewID viewID;
    ASSERT_TRUE(DecodeTransform(inner, reference, values, identifier, viewID));
    EXPECT_EQ(identifier, ID_STATE_INITIAL);
    EXPECT_EQ(viewID, id);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_NE(log.ConsoleText().find("Sending initial state relay message through proxy, destination is " +
                                     client.ToString()),
              std::string::npos);
}

TEST_F(NetworkViewTest, ALateJoinerGetsTheInitialStateWhileOthersGetDeltas)
{
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    NetworkViewID id;
    ASSERT_TRUE(m_Manager->AllocateViewID(id));
    NetworkView* view = MakeView("cube", id, Vector3f(0, 0, 0));
    const size_t first = JoinRawClient();
    ASSERT_NE(Take(first, ID_CLIENT_INIT), nullptr);
    Tick();
    // The first client has its initial state now, so the next send can be a delta for it.
    ASSERT_EQ(States(first).size(), 1u);

    const size_t late = JoinRawClient();
    ASSERT_NE(Take(late, ID_CLIENT_INIT), nullptr);
    // Moved after the second client joined: one send must then give the old client a change and
    // the new one a full state.
    view->GetGameObjectPtr()->GetTransformComponent()->SetLocalPosition(Vector3f(2, 0, 0));
    Tick();
    auto firstStates = States(first);
    auto lateStates = States(late);
    ASSERT_EQ(firstStates.size(), 1u);
    ASSERT_EQ(lateStates.size(), 1u);
    EXPECT_EQ(GetPacketIdentifier(firstStates[0]->data.data(), firstStates[0]->data.size()), ID_STATE_UPDATE);
    EXPECT_EQ(GetPacketIdentifier(lateStates[0]->data.data(), lateStates[0]->data.size()), ID_STATE_INITIAL);
    // Decoded from an empty reference, since the late client has seen nothing before. It must find
    // the moved x of 2 there and not the 0 of the first send.
    std::vector<uint8_t> reference;
    float values[10];
    uint8_t identifier = 0;
    NetworkViewID read;
    ASSERT_TRUE(DecodeTransform(*lateStates[0], reference, values, identifier, read));
    EXPECT_EQ(values[0], 2.0f);

    // Out of scope: nothing; back in scope: a delta (its initial state is still sent).
    const uint32_t lateIndex = m_Manager->GetPlayers()[1].initIndex;
    view->SetScope(lateIndex, false);
    view->GetGameObjectPtr()->GetTransformComponent()->SetLocalPosition(Vector3f(3, 0, 0));
    Tick();
    // The same send reaches the client in scope and skips the other.
    EXPECT_TRUE(States(late).empty());
    EXPECT_EQ(States(first).size(), 1u);
    view->SetScope(lateIndex, true);
    view->GetGameObjectPtr()->GetTransformComponent()->SetLocalPosition(Vector3f(4, 0, 0));
    Tick();
    lateStates = States(late);
    ASSERT_EQ(lateStates.size(), 1u);
    // Leaving the scope does not forget that the initial state was sent, so the client is not
    // started over.
    EXPECT_EQ(GetPacketIdentifier(lateStates[0]->data.data(), lateStates[0]->data.size()), ID_STATE_UPDATE);
}

TEST_F(NetworkViewTest, AClientAppliesTheServersStatesAfterAnInitialOne)
{
    objects_test::LogCapture log;
    const size_t server = ConnectManagerToRawServer(1, {2, 3});
    const NetworkViewID id = NetworkViewID::Scene(1, 0);
    NetworkView* view = MakeView("cube", id, Vector3f(0, 0, 0));
    // Scene ids belong to no batch of this client, so the view takes its state from the server.
    EXPECT_FALSE(view->HasOwner());
    Transform* transform = view->GetGameObjectPtr()->GetTransformComponent();
    std::vector<uint8_t> reference;

    // A failed assertion in here ends only the lambda, not the test; the wait after each send
    // would then fail.
    auto send = [&](const BitStream& stream) {
        ASSERT_TRUE(m_Raw[server]->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_ClientAddress, false));
    };
    // A delta before any initial state has no base to apply to. It must be dropped with an error
    // and leave the position at the origin.
    send(EncodeTransform(ID_STATE_UPDATE, id, reference, Vector3f(9, 9, 9)));
    ASSERT_TRUE(Pump([&] { return !log.Texts(kLogError).empty(); }));
    EXPECT_EQ(log.CountMessages("Received state update for view ID SceneID: 1 Level Prefix: 0 but no initial state "
                                "has ever been sent. Ignoring message."),
              1);
    EXPECT_EQ(transform->GetLocalPosition(), Vector3f(0, 0, 0));

    // Starts the view and the shared reference over, so the deltas after it have a base on both
    // sides.
    send(EncodeTransform(ID_STATE_INITIAL, id, reference, Vector3f(1, 2, 3)));
    ASSERT_TRUE(Pump([&] { return transform->GetLocalPosition() == Vector3f(1, 2, 3); }));
    send(EncodeTransform(ID_STATE_UPDATE, id, reference, Vector3f(1, 5, 3)));
    ASSERT_TRUE(Pump([&] { return transform->GetLocalPosition() == Vector3f(1, 5, 3); }));
    EXPECT_TRUE(view->HasReceivedInitialState());
    // A rotation whose squared length overflows a float still arrives as a unit one.
    send(EncodeTransform(ID_STATE_UPDATE, id, reference, Vector3f(1, 5, 3), Quaternionf{3e19f, 0, 0, 3e19f}));
    ASSERT_TRUE(Pump([&] { return transform->GetLocalRotation().x != 0.0f; }));
    EXPECT_NEAR(transform->GetLocalRotation().x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(transform->GetLocalRotation().w, 0.70710677f, 1e-6f);

    // A state from someone other than the server is refused.
    log.Clear();
    BitStream stranger = EncodeTransform(ID_STATE_INITIAL, id, reference, Vector3f(7, 7, 7));
    Packet packet = FakePacket(std::vector<uint8_t>(stranger.GetData(), stranger.GetData() + stranger.GetNumberOfBytesUsed()));
    m_Manager->HandlePacket(packet);
    EXPECT_EQ(transform->GetLocalPosition(), Vector3f(1, 5, 3));
    // One line on the message and error channels together: the refusal is reported once and
    // nothing else is logged.
    EXPECT_EQ(log.Texts(kLogMessage | kLogError).size(), 1u);
}

// The server of the late-joiner case, run by it in a child process (never on its own):
// a scene view moving along x by 0.1 a send, serving until the players it had leave.
TEST_F(NetworkViewTest, DISABLED_ServeAMovingSceneView)
{
    // The parent passes the path in the environment; without it the test fails at once, before it
    // starts to serve.
    const char* portFile = std::getenv("VANTA_NET_SERVE_PORT_FILE");
    ASSERT_NE(portFile, nullptr);
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    NetworkView* view = MakeView("moving", NetworkViewID::Scene(1, 0), Vector3f(0, 0, 0));
    // Written under another name and then renamed, so the waiting parent sees either no file or
    // the complete port number. The temporary stream is closed at the end of this statement,
    // before the rename.
    std::ofstream(std::string(portFile) + ".part") << m_Manager->GetPeer().GetBoundPort();
    std::rename((std::string(portFile) + ".part").c_str(), portFile);
    Transform* transform = view->GetGameObjectPtr()->GetTransformComponent();
    int most = 0;
    // Until its players leave, two minutes at most (a hang guard).
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // An empty player list ends the loop only after someone has joined; otherwise the server would
    // quit before its first client.
    while (std::chrono::steady_clock::now() < until && !(most > 0 && m_Manager->GetPlayers().empty()))
    {
        transform->SetLocalPosition(transform->GetLocalPosition() + Vector3f(0.1f, 0, 0));
        Tick();
        most = std::max(most, static_cast<int>(m_Manager->GetPlayers().size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Two at the same time, the raw first player and the parent's manager, which shows that the
    // second really joined while the first was being served.
    EXPECT_EQ(most, 2);
}

TEST_F(NetworkViewTest, AClientJoiningLateGetsTheServersInitialStateThenItsDeltas)
{
    objects_test::LogCapture log;
    // The process id keeps test runs going on at the same time apart; a file left under that name
    // is removed first, as its old port would be read as the new one.
    const std::string portFile = ::testing::TempDir() + "net_serve_port_" + std::to_string(getpid());
    std::remove(portFile.c_str());
    // Set only around the start, so the child inherits it and later programs do not.
    setenv("VANTA_NET_SERVE_PORT_FILE", portFile.c_str(), 1);
    // The child is this same test program, told to run just the disabled server test.
    const pid_t server = vanta::test::StartProgram(
        {"/proc/self/exe", "--gtest_filter=NetworkViewTest.DISABLED_ServeAMovingSceneView",
         "--gtest_also_run_disabled_tests"},
        portFile + ".log");
    unsetenv("VANTA_NET_SERVE_PORT_FILE");
    ASSERT_GT(server, 0);
    // Ends the child when a fatal assertion leaves the test early. A negative status means it has
    // not been waited for yet, so it is killed and then collected so that no zombie stays.
    struct Reap
    {
        pid_t pid;
        int status = -1;
        ~Reap()
        {
            if (status < 0)
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } reap{server};
    int port = 0;
    // Two minutes at most (a hang guard); a server that ends first fails at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The wait does not block; it returns the child's id only if the child has already ended. The
    // status is then no longer negative, and Reap does not signal a process that is gone.
    while (port == 0 && std::chrono::steady_clock::now() < until && waitpid(server, &reap.status, WNOHANG) != server)
    {
        // While the file does not exist the read fails and the port stays 0, which keeps the loop
        // going.
        std::ifstream(portFile) >> port;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(port, 0);

    // A first player is already getting the view's deltas when the manager joins.
    vnet::Peer& first = RawPeer();
    ASSERT_TRUE(first.Connect("127.0.0.1", static_cast<uint16_t>(port), ""));
    ASSERT_NE(Take(0, vnet::ID_CONNECTION_REQUEST_ACCEPTED), nullptr);
    BitStream request;
    RequestClientInitMessage().Write(request);
    ASSERT_TRUE(first.Send(request, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0,
                           SystemAddress::Loopback(static_cast<uint16_t>(port)), false));
    // Seeing the initial state and then a delta proves that the server is past the view's first
    // send before the manager joins.
    ASSERT_NE(Take(0, ID_STATE_INITIAL), nullptr);
    ASSERT_NE(Take(0, ID_STATE_UPDATE), nullptr);

    // The manager's scene view, loaded before it connects, is not its own.
    NetworkView* view = MakeView("moving", NetworkViewID::Scene(1, 0), Vector3f(0, 0, 0));
    EXPECT_FALSE(view->HasOwner());
    ASSERT_EQ(m_Manager->Connect("127.0.0.1", port, ""), 0);
    Transform* transform = view->GetGameObjectPtr()->GetTransformComponent();
    std::vector<float> seen;
    // Notes each new x once, since many frames pass between two states. The starting 0 is skipped,
    // so the first value noted came from the server.
    ASSERT_TRUE(Pump([&] {
        const float x = transform->GetLocalPosition().x;
        if (x != 0.0f && (seen.empty() || seen.back() != x))
            seen.push_back(x);
        return seen.size() >= 4;
    }));
    EXPECT_TRUE(view->HasReceivedInitialState());
    // Each delta went on from the initial state: the view advanced in steps of 0.1.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]);
    // The first value is already away from the origin: the initial state carries where the view is
    // at the time of joining.
    EXPECT_GT(seen.front(), 0.05f);
    EXPECT_EQ(log.CountMessages("Received state update for view ID SceneID: 1 Level Prefix: 0 but no initial state "
                                "has ever been sent. Ignoring message."),
              0);
    EXPECT_EQ(log.Texts(kLogError).size(), 0u);

    // Both players leave in an orderly way with time to tell the server, whose loop ends when its
    // list is empty.
    m_Manager->Disconnect(200, true);
    first.Shutdown(100);
    // Takes the child out of Reap's hands, because the blocking wait below collects it and its id
    // must not be signalled after that.
    reap.status = 0;
    int status = 0;
    ASSERT_EQ(waitpid(server, &status, 0), server);
    std::ifstream childLog(portFile + ".log");
    // The child checks its own side too, so its exit code counts, and its log is shown when it
    // failed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << std::string(std::istreambuf_iterator<char>(childLog), std::istreambuf_iterator<char>());
    std::remove(portFile.c_str());
    std::remove((portFile + ".log").c_str());
}

TEST_F(NetworkViewTest, TheServerTakesAViewsStateOnlyFromItsOwner)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    const size_t client = JoinRawClient();
    ASSERT_NE(Take(client, ID_CLIENT_INIT), nullptr);
    // The server's own view, and one in the client's first batch.
    NetworkViewID own;
    ASSERT_TRUE(m_Manager->AllocateViewID(own));
    NetworkView* serverView = MakeView("server's", own, Vector3f(0, 0, 0));
    // Id 100 is the first of batch 2, which the server gave this client when it joined; that alone
    // makes the client the view's owner.
    NetworkView* clientView = MakeView("client's", NetworkViewID::Allocated(100), Vector3f(0, 0, 0));
    EXPECT_EQ(clientView->GetOwnerAddress(), m_Manager->GetPlayers()[0].address);
    std::vector<uint8_t> reference;
    // The server's view comes first. The messages stay in order, so once the client's view has
    // moved, the refused state has been handled too.
    for (NetworkView* view : {serverView, clientView})
    {
        BitStream state = EncodeTransform(ID_STATE_INITIAL, view->GetViewID(), reference, Vector3f(4, 4, 4));
        ASSERT_TRUE(m_Raw[client]->Send(state, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, ServerAddress(), false));
    }
    Transform* clientTransform = clientView->GetGameObjectPtr()->GetTransformComponent();
    ASSERT_TRUE(Pump([&] { return clientTransform->GetLocalPosition() == Vector3f(4, 4, 4); }));
    EXPECT_EQ(serverView->GetGameObjectPtr()->GetTransformComponent()->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(log.CountMessages("State update for view " + ViewIDToString(own) + " was received from " +
                                m_Manager->GetPlayers()[0].address.ToString() + ", which does not own it. Packet was "
                                "ignored."),
              1);
}

TEST_F(NetworkViewTest, AnObservedComponentOfNoSupportedKindIsReportedAndNotSent)
{
    objects_test::LogCapture log;
    ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
    NetworkViewID id;
    ASSERT_TRUE(m_Manager->AllocateViewID(id));
    NetworkView* view = MakeView("odd", id, Vector3f(0, 0, 0));
    // The view observes itself, a component kind that state sending has no packing for.
    view->SetObserved(view);
    const size_t client = JoinRawClient();
    ASSERT_NE(Take(client, ID_CLIENT_INIT), nullptr);
    Tick();
    // Each send reports it; the initial state goes out all the same (with no values), and
    // no delta follows.
    EXPECT_EQ(States(client).size(), 1u);
    // The first send has logged the report as well, so the log is emptied to count the second send
    // alone.
    log.Clear();
    Tick();
    EXPECT_TRUE(States(client).empty());
    EXPECT_EQ(log.CountMessages("Network View synchronization of  NetworkView is not supported. Pack the state "
                                "manually from a script."),
              1);
}

// Outside play mode the scene ids of views woken on active game objects are checked.
class NetworkSceneViewIdTest : public NetworkViewTest
{
protected:
    void SetUp() override
    {
        NetworkViewTest::SetUp();
        // Switched off after the base set-up and on again before its tear-down, so only the test
        // body runs outside play mode.
        SetPlayModeActive(false);
    }
    void TearDown() override
    {
        SetPlayModeActive(true);
        NetworkViewTest::TearDown();
    }
    // A view with the stored id added to an active game object (its awake step).
    NetworkView* WakeView(const char* name, const NetworkViewID& id)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Views.push_back(gameObject);
        // Unlike MakeView, the object is active before the view is added, so adding it is what
        // wakes the view; its id is already stored by then.
        gameObject->Activate();
        auto* view = static_cast<NetworkView*>(
            Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        view->Reset();
        view->SetViewID(id);
        gameObject->AddComponentInternal(view);
        return view;
    }
};

TEST_F(NetworkSceneViewIdTest, MissingBadAndTakenSceneIdsGetTheNextFreeOneAndGoodOnesStay)
{
    // Scene ids 4 and 9 are taken to begin with, so the next free one is 9 + 1 = 10.
    MakeView("four", NetworkViewID::Scene(4, 0), Vector3f(0, 0, 0));
    MakeView("nine", NetworkViewID::Scene(9, 0), Vector3f(0, 0, 0));
    objects_test::LogCapture log;
    struct Row
    {
        const char* name;
        NetworkViewID stored;
        NetworkViewID expected;
        bool fixed;
    };
    // The rows build on each other because their views stay: the replaced ids run 10, 11, 12, 13.
    // The free id 40 is kept and raises the largest, so the last row gets 41 and the gap below 40
    // is not used.
    const Row rows[] = {
        {"none", NetworkViewID(), NetworkViewID::Scene(10, 0), false},
        {"taken", NetworkViewID::Scene(4, 0), NetworkViewID::Scene(11, 0), true},
        {"allocated", NetworkViewID::Allocated(3), NetworkViewID::Scene(12, 0), true},
        {"zero scene id", NetworkViewID::Scene(0, 2), NetworkViewID::Scene(13, 0), true},
        {"free", NetworkViewID::Scene(40, 0), NetworkViewID::Scene(40, 0), false},
        {"after the largest", NetworkViewID(), NetworkViewID::Scene(41, 0), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Counted as a difference, because the log runs through all rows and the first and last
        // store the same unset id.
        const int before = log.CountMessages("Fixing invalid scene view ID " + ViewIDToString(row.stored));
        NetworkView* view = WakeView(row.name, row.stored);
        EXPECT_EQ(view->GetViewID(), row.expected) << ViewIDToString(view->GetViewID());
        EXPECT_EQ(log.CountMessages("Fixing invalid scene view ID " + ViewIDToString(row.stored)) - before,
                  row.fixed ? 1 : 0);
    }
    // The two rows without an id, the first and the last. They are new objects and not repairs, so
    // they have their own message.
    EXPECT_EQ(log.CountMessages("Allocating scene view ID to new object"), 2);

    // In play mode nothing is checked.
    SetPlayModeActive(true);
    // The unset id stays unset, and id 4 is accepted although another view holds it.
    EXPECT_EQ(WakeView("played", NetworkViewID())->GetViewID(), NetworkViewID());
    EXPECT_EQ(WakeView("played twice", NetworkViewID::Scene(4, 0))->GetViewID(), NetworkViewID::Scene(4, 0));
}
} // namespace

namespace
{
using NetworkViewClassTest = network_test::NetworkManagerFixture;

// The hook is a plain function pointer and cannot capture, so what it was given goes into globals
// that the test resets before use.
void (*g_InstalledRpcRegistration)(const char*) = nullptr;
int g_Installs = 0;
void RecordRpcRegistration(void (*registerRpc)(const char*))
{
    g_InstalledRpcRegistration = registerRpc;
    ++g_Installs;
}
}

// The network view's class initialisation installs the remote-call registration through
// the bridge's hook; its clean-up has nothing to undo.
TEST_F(NetworkViewClassTest, TheClassInitialisationInstallsTheRemoteCallRegistration)
{
    const ClassCallbacks* callbacks = GetClassCallbacks(NetworkView::kClassID);
    ASSERT_TRUE(callbacks && callbacks->init && callbacks->cleanup);
    EXPECT_EQ(callbacks->graphicsInit, nullptr);
    // The hooks belong to the whole process, so the ones found here are put back at the end. After
    // they are replaced the test uses only non-fatal checks, so that last step is reached.
    const NetworkScriptHooks saved = GetNetworkScriptHooks();
    NetworkScriptHooks hooks = saved;
    hooks.installRpcRegistration = &RecordRpcRegistration;
    SetNetworkScriptHooks(hooks);
    g_InstalledRpcRegistration = nullptr;
    g_Installs = 0;
    // Runs the class initialisation by hand a second time, now with the recording hook in place.
    callbacks->init();
    EXPECT_EQ(g_Installs, 1);
    // The bridge must be given this very function, since it calls it for each method that is a
    // remote call.
    EXPECT_EQ(g_InstalledRpcRegistration, &RegisterScriptRpc);
    callbacks->cleanup();
    EXPECT_EQ(g_Installs, 1);
    // Without a bridge nothing is installed.
    hooks.installRpcRegistration = nullptr;
    SetNetworkScriptHooks(hooks);
    callbacks->init();
    // The count stays at 1 and the call returns normally: an unset hook is skipped and not called.
    EXPECT_EQ(g_Installs, 1);
    SetNetworkScriptHooks(saved);
}
