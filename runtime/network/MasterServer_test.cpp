// The master-server client against a master server played by a raw transport peer on
// 127.0.0.1: a server's registration row and its updates, host-list queries and their
// replies (malformed rows, address cells, undecodable tables), identifiers, texts and
// redirection.
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkMessages.h"
#include "runtime/network/NetworkUtility.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

namespace
{
// Handlers registered with the object model are plain functions with no fixture to write to, so
// they append to this shared list. It outlives a test, which is why SetUp clears it.
std::vector<std::pair<std::string, int>>& Events()
{
    static std::vector<std::pair<std::string, int>> events;
    return events;
}

// Taking the message as a template argument gives each message its own function of the handler
// signature, so the recorded name needs no extra parameter.
template <const ComponentMessage* Message>
void Record(Object*, int, MessageData& data)
{
    Events().emplace_back(Message->name, data.GetInt());
}

// Time as the interface sees it. It moves when a test adds to it, so real waiting in Expect or
// Frames never brings an update closer to being due.
int g_Now = 1000;
int TestClock()
{
    return g_Now;
}

DatabaseCell Number(double value)
{
    DatabaseCell cell;
    cell.SetNumber(value);
    return cell;
}
DatabaseCell Text(const std::string& value)
{
    DatabaseCell cell;
    cell.SetText(value);
    return cell;
}
DatabaseCell Bytes(const std::vector<uint8_t>& value)
{
    DatabaseCell cell;
    cell.SetBytes(value.data(), value.size());
    return cell;
}
// Lays the addresses out in fixed-size slots, the i-th at i * kInterfaceAddressLength, with zeros
// after the text. Each address must fit its slot, as the copy has no bound of its own; an empty
// string leaves a slot of zeros.
std::vector<uint8_t> AddressSlots(const std::vector<std::string>& addresses)
{
    std::vector<uint8_t> bytes(addresses.size() * kInterfaceAddressLength, 0);
    for (size_t i = 0; i < addresses.size(); ++i)
        std::memcpy(bytes.data() + i * kInterfaceAddressLength, addresses[i].data(), addresses[i].size());
    return bytes;
}

// A reply table as a master server lays it out: four columns of its own, then the
// row's cells.
DatabaseTable ReplyTable()
{
    // The order here fixes the cell indexes used by HostRow: "NAT" is column 4, "IP address" 9,
    // "Comment" 12. A column moved or added must be matched there.
    DatabaseTable table;
    const std::pair<const char*, uint8_t> columns[] = {
        {"__id", kCellNumeric},       {"__address", kCellBinary},     {"__guid", kCellBinary},
        {"__time", kCellNumeric},     {"NAT", kCellNumeric},          {"Game name", kCellText},
        {"Connected players", kCellNumeric}, {"Player limit", kCellNumeric}, {"Password protected", kCellNumeric},
        {"IP address", kCellBinary},  {"Port", kCellNumeric},         {"__extra", kCellText},
        {"Comment", kCellText}};
    for (const auto& [name, type] : columns)
        table.columns.push_back({name, type});
    return table;
}
DatabaseRow HostRow(const std::string& name, const std::vector<uint8_t>& addresses, double port,
                    const std::string& comment)
{
    DatabaseRow row;
    // One cell for each of the 13 columns of ReplyTable. Cells 0 to 3 and 11 stay as constructed,
    // so replies also carry cells without a value.
    row.cells.resize(13);
    row.cells[4] = Number(1);
    row.cells[5] = Text(name);
    // The fraction is deliberate input: the query test expects 2.75 to arrive as 2 connected
    // players.
    row.cells[6] = Number(2.75);
    row.cells[7] = Number(9);
    row.cells[8] = Number(1);
    row.cells[9] = Bytes(addresses);
    row.cells[10] = Number(port);
    row.cells[12] = Text(comment);
    return row;
}
// Gives a reply in the form the transport would deliver, identifier byte first, so a test can hand
// it straight to HandleMasterServerMessage without a connection. The table does not write that
// identifier itself.
Packet ReplyPacket(const DatabaseTable& table, const SystemAddress& from)
{
    BitStream stream;
    stream.WriteU8(ID_DATABASE_QUERY_REPLY);
    table.Write(stream);
    Packet packet;
    packet.systemAddress = from;
    packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return packet;
}
} // namespace

class MasterServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The fixture serves two suites, MasterServerTraitTest and MasterServerTest, and this
        // function runs once for each. The flag keeps the class registration from being added a
        // second time.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterNetworkClasses);
        s_Added = true;
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // The handlers belong to the transform class, so the listener made below needs a transform
        // for the events to reach Events().
        objects_test::RebuildMessageRegistry([] {
            RegisterMessageHandler(kClassTransform, kOnMasterServerEvent, &Record<&kOnMasterServerEvent>, 0);
            RegisterMessageHandler(kClassTransform, kOnFailedToConnectToMasterServer,
                                   &Record<&kOnFailedToConnectToMasterServer>, 0);
            RegisterMessageHandler(kClassTransform, kOnDisconnectedFromMasterServer,
                                   &Record<&kOnDisconnectedFromMasterServer>, 0);
        });
        Events().clear();
        g_Now = 1000;
        // Installed before the interface is produced, so that it works by g_Now from its first
        // frame.
        MasterServerInterface::SetClockForTests(&TestClock);
        m_Listener = objects_test::NewGameObjectWithTransform("listener");
        m_Listener->Activate();
        m_Manager = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        // Level 2 opens the information and full-detail channels of the network log, which would
        // otherwise hold back text at the default level.
        m_Manager->SetDebugLevel(2);
        SetManagerInSlot(kNetworkManagerSlot, m_Manager);
        m_Master = static_cast<MasterServerInterface*>(
            Object::Produce(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Master->Reset();
        SetManagerInSlot(kMasterServerInterfaceSlot, m_Master);
        // Port 0 leaves the choice to the system, so parallel runs do not collide; the port really
        // bound is read back for the interface's address.
        ASSERT_TRUE(m_Fake.Startup(8, 0));
        m_Master->SetMasterServerAddress(SystemAddress::Loopback(m_Fake.GetBoundPort()));
    }
    void TearDown() override
    {
        // Both peers are shut down before the objects go, m_Second too, though just the
        // redirection test starts it. The interface is destroyed ahead of the manager.
        m_Fake.Shutdown(0);
        m_Second.Shutdown(0);
        DestroyObjectNow(m_Master);
        DestroyObjectNow(m_Manager);
        objects_test::DestroyHierarchy(m_Listener);
        // Leaves no test clock installed for tests of other fixtures that run later in the same
        // program.
        MasterServerInterface::SetClockForTests(nullptr);
    }

    // Runs frames and the fake's receive until a packet with the identifier reaches it
    // (or the fake given), at most two minutes (a hang guard: a loaded machine takes its
    // time).
    std::unique_ptr<Packet> Expect(uint8_t identifier, vnet::Peer* fake = nullptr,
                                   std::chrono::milliseconds limit = std::chrono::minutes(2))
    {
        vnet::Peer& peer = fake ? *fake : m_Fake;
        // The limit runs on the real clock, not on g_Now, so waiting for a packet does not change
        // what the interface considers due.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until)
        {
            m_Manager->Update();
            m_Master->Update();
            // Packets with another identifier are dropped here and not kept in m_Unexpected, so a
            // test cannot look for them afterwards.
            while (auto packet = peer.Receive())
                if (!packet->data.empty() && packet->data[0] == identifier)
                    return packet;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Null means the limit passed; callers check for it before they read the packet.
        return nullptr;
    }
    // Runs a fixed number of frames and keeps whatever reaches m_Fake, of any identifier. An empty
    // m_Unexpected afterwards therefore shows that the client stayed silent. With the 2 ms sleep,
    // 30 frames give a stray packet at least 60 ms to arrive.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Manager->Update();
            m_Master->Update();
            while (auto packet = m_Fake.Receive())
                m_Unexpected.push_back(std::move(packet));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Looks through the whole record, regardless of order or repeats. An earlier event with the
    // same value also matches, so tests that wait for a repeat clear Events() first.
    bool HasEvent(const std::string& name, int value) const
    {
        for (const auto& event : Events())
            if (event.first == name && event.second == value)
                return true;
        return false;
    }
    static DatabaseUpdateRowRequest ReadUpdate(const Packet& packet)
    {
        BitStream stream(packet.data.data(), packet.data.size());
        // Skips the identifier byte, which the request writes but does not read back.
        stream.IgnoreBytes(1);
        DatabaseUpdateRowRequest request;
        EXPECT_TRUE(request.Read(stream));
        return request;
    }
    // The server registered: the first row, after the fake's identifier has come back.
    DatabaseUpdateRowRequest RegisterServer(std::vector<std::unique_ptr<Packet>>* packets = nullptr)
    {
        // Failures here are EXPECT and not ASSERT, because the fatal form needs a function
        // returning void. For that reason a missing packet is handled by hand below with an empty
        // request.
        EXPECT_EQ(m_Manager->InitializeServer(4, 0), 0);
        m_Master->RegisterHost("MorvaDemo", "Demo room", "a test");
        EXPECT_TRUE(m_Master->IsRegistrationPending());
        auto packet = Expect(ID_DATABASE_UPDATE_ROW);
        EXPECT_NE(packet, nullptr);
        if (!packet)
            return {};
        DatabaseUpdateRowRequest request = ReadUpdate(*packet);
        // The address the client sent from is where the identifier has to go; the reconnection
        // test later closes the connection to the same address.
        m_HostAddress = packet->systemAddress;
        MasterServerIdentifierMessage identifier;
        // 77 is an arbitrary value that differs from the interface's initial -1, so the loop below
        // can tell when the message has been taken in.
        identifier.rowID = 77;
        BitStream stream;
        identifier.Write(stream);
        m_Fake.Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_HostAddress, false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
        // Waits on the interface's state and not on a packet, since the client receives here and
        // the fake has nothing to expect. Anything the client sends meanwhile lands in
        // m_Unexpected.
        while (m_Master->GetIdentifier() != 77 && std::chrono::steady_clock::now() < until)
            Frames(1);
        // Moved out last: the request and the address have been copied from the packet by now.
        if (packets)
            packets->push_back(std::move(packet));
        return request;
    }

    // The master server of the tests, started in SetUp on a port of its own.
    vnet::Peer m_Fake;
    // The server a redirection points to; it stays unstarted in the other tests.
    vnet::Peer m_Second;
    SystemAddress m_HostAddress;
    // Filled by Frames and never cleared within a test, so a check for emptiness covers all frames
    // run so far.
    std::vector<std::unique_ptr<Packet>> m_Unexpected;
    GameObject* m_Listener = nullptr;
    NetworkManager* m_Manager = nullptr;
    MasterServerInterface* m_Master = nullptr;
};

using MasterServerTraitTest = MasterServerTest;

// The master server's interface is not one of the classes that answer the class trait.
TEST_F(MasterServerTraitTest, TheInterfaceDoesNotAnswerTheClassTrait)
{
    // The interface comes from SetUp, so the query is put to an instance produced by the object
    // model.
    EXPECT_FALSE(m_Master->ClassTraitQuery());
}

TEST_F(MasterServerTest, ARegistrationSendsTheEightCellsAfterTheProtocolVersion)
{
    // Capturing starts before RegisterServer, because both messages checked at the end are logged
    // during it.
    vanta::test::LogCapture log;
    std::vector<std::unique_ptr<Packet>> packets;
    const DatabaseUpdateRowRequest row = RegisterServer(&packets);
    ASSERT_EQ(packets.size(), 1u);
    const std::vector<uint8_t>& bytes = packets[0]->data;
    ASSERT_GE(bytes.size(), 4u);
    // The version follows the identifier directly, low byte first: 2, then zeros.
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(row.table, "MorvaDemo");
    EXPECT_EQ(row.mode, 1);
    // A first registration has no identifier to name yet; the updates test shows the same request
    // carrying 77 once one has been received.
    EXPECT_FALSE(row.hasRowID);
    ASSERT_EQ(row.cells.size(), 8u);
    const char* names[] = {"NAT", "Game name", "Connected players", "Player limit", "Password protected",
                           "IP address", "Port", "Comment"};
    // Compared by position as well as by name, because the checks below and in the other tests
    // pick cells by index.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(row.cells[i].columnName, names[i]);
    EXPECT_EQ(row.cells[0].cell, Number(0));
    EXPECT_EQ(row.cells[1].cell, Text("Demo room"));
    EXPECT_EQ(row.cells[2].cell, Number(1)) << "the server counts itself unless dedicated";
    // InitializeServer was given 4 connections, and the server counts itself, so the limit sent is
    // 4 + 1 = 5.
    EXPECT_EQ(row.cells[3].cell, Number(5));
    EXPECT_EQ(row.cells[4].cell, Number(0));
    EXPECT_EQ(row.cells[5].cell.type, kCellBinary);
    // The machine's own addresses differ from one to another, so just the slot layout is checked:
    // the size must be a whole number of slots.
    EXPECT_EQ(row.cells[5].cell.bytes.size() % kInterfaceAddressLength, 0u);
    // The server was started on port 0; what must be sent is the port it was bound to.
    EXPECT_EQ(row.cells[6].cell, Number(m_Manager->GetPeer().GetBoundPort()));
    EXPECT_EQ(row.cells[7].cell, Text("a test"));
    EXPECT_EQ(m_Master->GetIdentifier(), 77);
    EXPECT_TRUE(m_Master->IsRegistered());
    EXPECT_TRUE(HasEvent("OnMasterServerEvent", 3));
    EXPECT_NE(log.ConsoleText().find("Received identifier 77 from master server"), std::string::npos);
    EXPECT_NE(log.ConsoleText().find("registering a non-NAT assisted game as\n \"Demo room\", 1, 5, not password "
                                     "protected, \"a test\""),
              std::string::npos)
        << log.ConsoleText();
}

TEST_F(MasterServerTest, UpdatesGoOnlyOnChangeAndAtTheRate)
{
    // The clock stands at 1000 here. The steps below take it to 1011, 1016 and 1022, and each wait
    // for silence relies on it standing still in between.
    RegisterServer();
    ASSERT_TRUE(m_Master->IsRegistered());
    // Nothing changed: past the rate, no update.
    g_Now += 11;
    Frames(30);
    EXPECT_TRUE(m_Unexpected.empty());
    // A change past the rate goes at once, with the identifier.
    m_Manager->SetIncomingPassword("secret");
    auto packet = Expect(ID_DATABASE_UPDATE_ROW);
    ASSERT_NE(packet, nullptr);
    // The identifier makes this an update of the existing row. The password is the one thing that
    // changed, and cell 4 turns from 0 to 1.
    const DatabaseUpdateRowRequest update = ReadUpdate(*packet);
    EXPECT_TRUE(update.hasRowID);
    EXPECT_EQ(update.rowID, 77u);
    EXPECT_EQ(update.cells[4].cell, Number(1));
    // The next change waits for the rate.
    m_Manager->SetIncomingPassword("");
    // The last update went out at 1011, so at 1016 the change is held back; at 1022, 11 after it,
    // the change is due.
    g_Now += 5;
    Frames(30);
    EXPECT_TRUE(m_Unexpected.empty());
    g_Now += 6;
    auto later = Expect(ID_DATABASE_UPDATE_ROW);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(ReadUpdate(*later).cells[4].cell, Number(0));
    // A second registration within two seconds is not sent.
    m_Master->RegisterHost("MorvaDemo", "Demo room", "a test");
    Frames(30);
    // The clock still reads 1022, the moment of the last update, so this request falls inside the
    // two seconds.
    EXPECT_TRUE(m_Unexpected.empty());
}

TEST_F(MasterServerTest, RegistrationRefusalsAreLoggedAndAnnounced)
{
    struct Case
    {
        const char* type;
        const char* name;
        bool running;
        const char* message;
        int event;
    };
    // Order matters: the first two cases share one running server, and the last one stops it. Each
    // case breaks a single condition, so the message and event value belong to that condition.
    const Case cases[] = {
        {"", "Demo room", true, "Empty game type given during host registration, aborting", 0},
        {"MorvaDemo", "", true, "Empty game name given during host registration, aborting", 1},
        {"MorvaDemo", "Demo room", false, "It's not possible to register a host until it is running.", 2},
    };
    for (const Case& c : cases)
    {
        // Starts the server for the first case and finds it running for the second.
        if (c.running && !m_Manager->GetPeer().IsActive())
        {
            ASSERT_EQ(m_Manager->InitializeServer(4, 0), 0);
        }
        if (!c.running)
            m_Manager->Disconnect(0, true);
        // Cleared after any start or stop of the server, so the event found below comes from
        // RegisterHost itself.
        Events().clear();
        vanta::test::LogCapture log;
        m_Master->RegisterHost(c.type, c.name, "");
        EXPECT_NE(log.ConsoleText().find(c.message), std::string::npos) << c.message;
        // No frame has run since the call, so the refusal must be announced from within
        // RegisterHost, not on a later update.
        EXPECT_TRUE(HasEvent("OnMasterServerEvent", c.event)) << c.message;
        EXPECT_FALSE(m_Master->IsRegistrationPending());
    }
    vanta::test::LogCapture log;
    // A query without a game type is refused on the spot too: nothing stays pending that a later
    // frame could send.
    m_Master->QueryHostList("");
    EXPECT_NE(log.ConsoleText().find("Empty game type given in QueryHostList(), aborting query."), std::string::npos);
    EXPECT_FALSE(m_Master->IsQueryPending());
}

TEST_F(MasterServerTest, AQueryGoesOverTheQueryPeerAndItsReplyBecomesTheHostList)
{
    // No server is running in this test, so the request cannot depend on the game's own peer being
    // active.
    m_Master->QueryHostList("MorvaDemo");
    EXPECT_TRUE(m_Master->IsQueryPending());
    auto request = Expect(ID_DATABASE_QUERY_REQUEST);
    ASSERT_NE(request, nullptr);
    // Pending ends when the request is sent, not when the answer comes; the fake has not replied
    // yet.
    EXPECT_FALSE(m_Master->IsQueryPending());
    BitStream stream(request->data.data(), request->data.size());
    stream.IgnoreBytes(1);
    DatabaseQueryRequest query;
    ASSERT_TRUE(query.Read(stream));
    EXPECT_EQ(query.version, kMasterServerProtocolVersion);
    EXPECT_EQ(query.table, "MorvaDemo");

    DatabaseTable table = ReplyTable();
    table.rows.push_back(HostRow("Demo room", AddressSlots({"127.0.0.1", "10.0.0.2"}), 25001, "first"));
    BitStream reply;
    reply.WriteU8(ID_DATABASE_QUERY_REPLY);
    table.Write(reply);
    // Sent to the address the request came from, so the reply returns to the peer that asked.
    m_Fake.Send(reply, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, request->systemAddress, false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
    // Event 4 tells that the host list has been replaced, which makes it the point from which the
    // list may be read.
    while (!HasEvent("OnMasterServerEvent", 4) && std::chrono::steady_clock::now() < until)
        Frames(1);
    ASSERT_EQ(m_Master->GetHostList().size(), 1u);
    const HostData& host = m_Master->GetHostList()[0];
    EXPECT_EQ(host.gameType, "MorvaDemo");
    EXPECT_EQ(host.gameName, "Demo room");
    EXPECT_EQ(host.useNat, 1);
    EXPECT_EQ(host.connectedPlayers, 2) << "numbers are truncated";
    EXPECT_EQ(host.playerLimit, 9);
    EXPECT_TRUE(host.passwordProtected);
    EXPECT_EQ(host.ip, (std::vector<std::string>{"127.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(host.port, 25001);
    // Cell 11, "__extra", was left without a value by HostRow; the row is still accepted and the
    // text is empty.
    EXPECT_EQ(host.extraText, "");
    EXPECT_EQ(host.comment, "first");
}

TEST_F(MasterServerTest, RepliesAreCheckedRowByRow)
{
    // Replies are handed to the interface directly, marked as coming from the master server's
    // address, so no frames or waiting are needed.
    const SystemAddress from = m_Master->GetMasterServerAddress();
    {
        vanta::test::LogCapture log;
        DatabaseTable table = ReplyTable();
        table.rows.push_back(HostRow("no comment", AddressSlots({"127.0.0.1"}), 25001, "x"));
        // Replaces the text with a cell that has no value. Unlike the missing "__extra" cell, this
        // one costs the row its place in the list.
        table.rows.back().cells[12] = DatabaseCell();
        table.rows.push_back(HostRow("no port", AddressSlots({"127.0.0.1"}), 0, "x"));
        table.rows.push_back(HostRow("no address", {}, 25001, "x"));
        table.rows.push_back(HostRow("odd address", std::vector<uint8_t>(17, 'a'), 25001, "x"));
        table.rows.push_back(HostRow("kept", AddressSlots({"127.0.0.1", ""}), 25002, "y"));
        Packet packet = ReplyPacket(table, from);
        m_Master->HandleMasterServerMessage(packet);
        const std::string text = log.ConsoleText();
        // Counts one message per refused row: no comment, port 0 and no address bytes give 3. The
        // address-size message is worded differently and does not match.
        size_t malformed = 0;
        for (size_t at = text.find("Received malformed data in the host list from the master server");
             at != std::string::npos; at = text.find("Received malformed data", at + 1))
            ++malformed;
        EXPECT_EQ(malformed, 3u) << text;
        EXPECT_NE(text.find("Malformed data inside IP information packet. Size was 17.000000"), std::string::npos);
        // Five rows less the three refused leave two. An address cell of 17 bytes, not a whole
        // number of slots, costs the host its addresses but not its place.
        ASSERT_EQ(m_Master->GetHostList().size(), 2u);
        EXPECT_EQ(m_Master->GetHostList()[0].gameName, "odd address");
        EXPECT_TRUE(m_Master->GetHostList()[0].ip.empty());
        EXPECT_EQ(m_Master->GetHostList()[1].ip, std::vector<std::string>{"127.0.0.1"}) << "an empty slot ends the list";
        EXPECT_TRUE(HasEvent("OnMasterServerEvent", 4));
    }
    // Bytes that are no table: an empty list, still announced.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>{ID_DATABASE_QUERY_REPLY}, std::vector<uint8_t>{ID_DATABASE_QUERY_REPLY, 0, 1, 0},
          std::vector<uint8_t>{ID_DATABASE_QUERY_REPLY, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}})
    {
        // Without this, event 4 from an earlier reply would satisfy the check below. The list held
        // two hosts before the first of these replies, so its being empty shows that a bad reply
        // still replaces the old list.
        Events().clear();
        Packet packet;
        packet.systemAddress = from;
        packet.data = bytes;
        m_Master->HandleMasterServerMessage(packet);
        EXPECT_TRUE(m_Master->GetHostList().empty());
        EXPECT_TRUE(HasEvent("OnMasterServerEvent", 4));
    }
}

TEST_F(MasterServerTest, TextsIdentifiersAndUnknownMessages)
{
    const SystemAddress from = m_Master->GetMasterServerAddress();
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* logged; // null: nothing
    };
    // A text message carries a length, high byte first, that includes the closing zero: 3 for
    // "hi". A length of 0, or one far beyond the bytes present, logs no text. An identifier
    // message cut short is reported like an unknown one.
    const Case cases[] = {
        {{ID_MASTERSERVER_MSG, 0, 0, 0, 3, 'h', 'i', 0}, "Message from master server: hi"},
        {{ID_MASTERSERVER_MSG, 0, 0, 0, 0}, nullptr},
        {{ID_MASTERSERVER_MSG, 0xFF, 0xFF, 0xFF, 0xFF}, nullptr},
        {{ID_DATABASE_UNKNOWN_TABLE}, "Unkown game type"},
        {{ID_DATABASE_INCORRECT_PASSWORD}, "Incorrect master server password"},
        {{ID_MASTERSERVER_IDENTIFIER, 0, 0}, "Unknown message from master server"},
        {{99}, "Unknown message from master server"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the repeated "Unknown message" text from being found
        // in an earlier case's log.
        vanta::test::LogCapture log;
        Packet packet;
        packet.systemAddress = from;
        packet.data = c.bytes;
        m_Master->HandleMasterServerMessage(packet);
        if (c.logged)
            EXPECT_NE(log.ConsoleText().find(c.logged), std::string::npos) << c.logged << ": " << log.ConsoleText();
        else
            EXPECT_EQ(log.ConsoleText().find("Message from master server"), std::string::npos);
    }
    EXPECT_EQ(m_Master->GetIdentifier(), -1) << "a short identifier message is not taken";
}

TEST_F(MasterServerTest, ARedirectionMovesQueriesAndTheFacilitator)
{
    m_Master->QueryHostList("MorvaDemo");
    auto first = Expect(ID_DATABASE_QUERY_REQUEST);
    ASSERT_NE(first, nullptr);
    // Started after the first request has arrived, so the second request can only be the result of
    // the redirection.
    ASSERT_TRUE(m_Second.Startup(4, 0));
    MasterServerRedirectMessage redirect;
    redirect.masterServer = SystemAddress::Loopback(m_Second.GetBoundPort());
    // Nothing listens on this port; the test just compares the address the manager stores.
    redirect.facilitator = SystemAddress::Loopback(50123);
    BitStream stream;
    redirect.Write(stream);
    vanta::test::LogCapture log;
    m_Fake.Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, first->systemAddress, false);
    // The wait below receives on m_Second and never on m_Fake, so the message is pushed out before
    // it starts.
    m_Fake.Flush();
    // QueryHostList is not called again: the interface itself has to repeat the query at the new
    // address.
    auto moved = Expect(ID_DATABASE_QUERY_REQUEST, &m_Second);
    ASSERT_NE(moved, nullptr) << log.ConsoleText();
    EXPECT_EQ(m_Master->GetMasterServerAddress(), redirect.masterServer);
    EXPECT_EQ(m_Manager->GetFacilitatorAddress(), redirect.facilitator);
    EXPECT_EQ(m_Manager->GetPreviousMasterServerAddress(), SystemAddress::Loopback(m_Fake.GetBoundPort()));
}

TEST_F(MasterServerTest, AServerThatLosesTheMasterServerRegistersAgain)
{
    RegisterServer();
    ASSERT_TRUE(m_Master->IsRegistered());
    // The master server drops the connection; the notice of its loss follows.
    m_Fake.CloseConnection(m_HostAddress, true);
    // Lets the client notice the closed connection. Had it stayed connected, the notice below
    // would not describe the real state, hence the ASSERT.
    Frames(20);
    ASSERT_FALSE(m_Manager->GetPeer().IsConnected(m_Master->GetMasterServerAddress()));
    vanta::test::LogCapture log;
    // Built by hand and passed in directly, so the log and the pending state can be checked before
    // any frame acts on them.
    Packet lost;
    lost.systemAddress = m_Master->GetMasterServerAddress();
    lost.data = {vnet::ID_CONNECTION_LOST};
    // Takes the clock from 1000 to 1003, past the two seconds within which a repeated registration
    // is not sent.
    g_Now += 3;
    m_Master->HandleMasterServerMessage(lost);
    EXPECT_NE(log.ConsoleText().find("Lost connection to master server, reconnecting and resending host info"),
              std::string::npos);
    EXPECT_TRUE(m_Master->IsRegistrationPending());
    auto again = Expect(ID_DATABASE_UPDATE_ROW);
    ASSERT_NE(again, nullptr) << log.ConsoleText();
    EXPECT_EQ(ReadUpdate(*again).cells.size(), 8u);
    // The fake has sent no second identifier at this point, so being registered does not wait for
    // one after a reconnection.
    EXPECT_TRUE(m_Master->IsRegistered());
}

TEST(DatabaseTableTest, TablesAndRequestsRoundTrip)
{
    DatabaseTable table = ReplyTable();
    table.rows.push_back(HostRow("a", AddressSlots({"127.0.0.1"}), 1, "b"));
    table.rows.back().rowID = 9;
    BitStream stream;
    table.Write(stream);
    DatabaseTable read;
    // A table starts with its own data, so it is read from the first byte, whereas the update
    // request below writes an identifier that must be skipped.
    ASSERT_TRUE(read.Read(stream));
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].rowID, 9u);
    // Includes the cells HostRow leaves without a value, which must come back as such.
    EXPECT_EQ(read.rows[0].cells, table.rows[0].cells);
    EXPECT_EQ(read.columns.size(), 13u);

    DatabaseUpdateRowRequest update;
    update.table = "t";
    update.hasRowID = true;
    update.rowID = 5;
    update.cells.push_back({"Comment", Text("c")});
    update.cells.push_back({"IP address", Bytes({1, 2})});
    BitStream written;
    update.Write(written);
    written.IgnoreBytes(1);
    DatabaseUpdateRowRequest back;
    ASSERT_TRUE(back.Read(written));
    EXPECT_EQ(back.cells, update.cells);
    EXPECT_EQ(back.rowID, 5u);
}

TEST(DatabaseTableTest, ARowCountBeyondTheCellBoundIsRefusedBeforeAllocation)
{
    // Rows of empty cells cost 45 bits each on the wire; the cell bound, not the packet,
    // is what stops this one.
    struct Case
    {
        uint32_t rows;
        bool accepted;
    };
    const DatabaseTable columns = ReplyTable();
    const uint32_t columnCount = static_cast<uint32_t>(columns.columns.size());
    // The division rounds down, giving the largest row count whose cells fit. With 13 columns and
    // a bound of 100, for example, 7 rows make 91 cells and pass, while 8 make 104 and are
    // refused.
    for (const Case c : {Case{kMaxTableCells / columnCount, true}, Case{kMaxTableCells / columnCount + 1, false}})
    {
        DatabaseTable table = columns;
        table.rows.resize(c.rows);
        for (DatabaseRow& row : table.rows)
            row.cells.resize(columnCount);
        BitStream stream;
        table.Write(stream);
        DatabaseTable read;
        EXPECT_EQ(read.Read(stream), c.accepted) << c.rows;
        // A refused table must leave no rows behind, so a caller never sees a partly read one.
        EXPECT_EQ(read.rows.size(), c.accepted ? c.rows : 0u);
    }
}
