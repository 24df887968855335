/*
 * Runs four small network services in one process, each on its own peer: a master server that
 * lists hosts, a facilitator that introduces two systems, a proxy that relays between clients and
 * servers, and a tester that tries to connect back to a port. Poll takes waiting packets from each
 * peer and passes them to that service's handler, which switches on the first byte; HandlePacket
 * enters the same handlers with a packet supplied by the caller. Answers leave through the
 * service's own peer, so Start must have succeeded first. Stop drops the peers together with the
 * tables the handlers keep.
 */
#include "tools/netservices/NetServices.h"

#include "runtime/network/NetworkMessages.h"
#include "runtime/network/NetworkUtility.h"

#include <cstdio>
#include <cstring>

using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

namespace netservices
{
namespace
{
// Limits each peer's connections, and also the proxy's registered servers and the tester's pending
// tests.
constexpr int kMaxSystems = 64;
constexpr unsigned kShutdownMs = 100;

// The reply's columns, read by position: 0-3 are the master server's own, then the
// registered cells by name, 11 a text the master server may add.
struct ReplyColumn
{
    const char* name;
    uint8_t type;
};
// AnswerQuery relies on these positions too: it fills 0 and 1 itself and matches registered cells
// from 4 on, so inserting a column shifts both.
constexpr ReplyColumn kReplyColumns[] = {
    {"System address", kCellText}, {"Row", kCellNumeric},      {"Registered", kCellNumeric},
    {"GUID", kCellText},           {"NAT", kCellNumeric},      {"Game name", kCellText},
    {"Connected players", kCellNumeric}, {"Player limit", kCellNumeric}, {"Password protected", kCellNumeric},
    {"IP address", kCellBinary},   {"Port", kCellNumeric},     {"Extra", kCellText},
    {"Comment", kCellText},
};
// Must stay the index of "IP address" in the table above.
constexpr size_t kAddressColumn = 9;

// Counts all three kinds of content whatever the cell's type. The fixed part makes even an empty
// cell cost something, so a row of many empty cells still meets the size limit.
size_t CellBytes(const DatabaseCell& cell)
{
    return cell.text.size() + cell.bytes.size() + sizeof cell.number;
}

void Send(vnet::Peer& peer, const BitStream& stream, const SystemAddress& to)
{
    peer.Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, to, false);
}

// On failure the peer object stays in place and error is filled; Start clears it away through
// Stop.
bool StartPeer(std::unique_ptr<vnet::Peer>& peer, uint16_t port, const char* name, std::string& error)
{
    peer = std::make_unique<vnet::Peer>();
    if (peer->Startup(kMaxSystems, port))
        return true;
    error = std::string("cannot listen for the ") + name + " on 127.0.0.1:" + std::to_string(port);
    return false;
}
} // namespace

NetServices::NetServices() = default;

NetServices::~NetServices()
{
    Stop();
}

// Starts all four services or none. The rest of the class depends on this, as it tests only
// m_MasterServer to learn whether the others exist. A second call drops every registration of the
// first run.
bool NetServices::Start(const Ports& ports, std::string& error)
{
    Stop();
    if (!StartPeer(m_MasterServer, ports.masterServer, "master server", error) ||
        !StartPeer(m_Facilitator, ports.facilitator, "facilitator", error) ||
        !StartPeer(m_Proxy, ports.proxy, "proxy", error) || !StartPeer(m_Tester, ports.tester, "tester", error))
    {
        Stop();
        return false;
    }
    // Relay ports count up from the proxy's own: with the proxy on 10000 the first server is given
    // 10001.
    m_NextRelayPort = static_cast<uint16_t>(m_Proxy->GetBoundPort() + 1);
    return true;
}

// Reports the ports the peers are bound to, and 0 for a service that is not running.
Ports NetServices::GetPorts() const
{
    Ports ports;
    ports.masterServer = m_MasterServer ? m_MasterServer->GetBoundPort() : 0;
    ports.facilitator = m_Facilitator ? m_Facilitator->GetBoundPort() : 0;
    ports.proxy = m_Proxy ? m_Proxy->GetBoundPort() : 0;
    ports.tester = m_Tester ? m_Tester->GetBoundPort() : 0;
    return ports;
}

// Can be called before Start or twice, as absent peers are passed over. m_NextRowID is left alone,
// so row ids carry on after a restart instead of repeating.
void NetServices::Stop()
{
    for (std::unique_ptr<vnet::Peer>* peer : {&m_MasterServer, &m_Facilitator, &m_Proxy, &m_Tester})
        if (*peer)
        {
            (*peer)->Shutdown(kShutdownMs);
            peer->reset();
        }
    m_Tables.clear();
    m_RowCount = 0;
    m_FacilitatorSystems.clear();
    m_ProxyServers.clear();
    m_ProxyClients.clear();
    m_ExternalTests.clear();
}

// Empties each queue in turn until Receive returns nothing. Packets without data are dropped here
// because the handlers read the first byte unchecked.
void NetServices::Poll()
{
    if (!m_MasterServer)
        return;
    while (auto packet = m_MasterServer->Receive())
        if (!packet->data.empty())
            HandleMasterServer(*packet);
    while (auto packet = m_Facilitator->Receive())
        if (!packet->data.empty())
            HandleFacilitator(*packet);
    while (auto packet = m_Proxy->Receive())
        if (!packet->data.empty())
            HandleProxy(*packet);
    while (auto packet = m_Tester->Receive())
        if (!packet->data.empty())
            HandleTester(*packet);
    // Flushing comes last so that it covers the answers of all four handlers.
    for (vnet::Peer* peer : {m_MasterServer.get(), m_Facilitator.get(), m_Proxy.get(), m_Tester.get()})
        peer->Flush();
}

// Applies the same two guards as Poll, since the handlers need both the peers and a first byte.
void NetServices::HandlePacket(Service service, Packet& packet)
{
    if (!m_MasterServer || packet.data.empty())
        return;
    switch (service)
    {
    case Service::kMasterServer:
        HandleMasterServer(packet);
        break;
    case Service::kFacilitator:
        HandleFacilitator(packet);
        break;
    case Service::kProxy:
        HandleProxy(packet);
        break;
    case Service::kTester:
        HandleTester(packet);
        break;
    }
}

size_t NetServices::CountHosts(const std::string& gameType) const
{
    // Looks the table up without creating it; a game type nobody registered counts as 0 hosts.
    auto it = m_Tables.find(gameType);
    return it == m_Tables.end() ? 0 : it->second.rows.size();
}

// ---------------------------------------------------------------------------
// Master server

void NetServices::HandleMasterServer(Packet& packet)
{
    BitStream stream(packet.data.data(), packet.data.size());
    // The first byte is the message id that the switch reads directly; the request's fields start
    // after it.
    stream.IgnoreBytes(1);
    switch (packet.data[0])
    {
    case ID_DATABASE_UPDATE_ROW:
        UpdateRow(packet, stream);
        break;
    case ID_DATABASE_REMOVE_ROW:
        RemoveRow(packet, stream);
        break;
    case ID_DATABASE_QUERY_REQUEST:
        AnswerQuery(packet, stream);
        break;
    case vnet::ID_DISCONNECTION_NOTIFICATION:
    case vnet::ID_CONNECTION_LOST:
        // A host that is gone is listed no more.
        ForgetRowsOf(packet.systemAddress);
        break;
    default:
        break;
    }
}

// Registers or replaces the sender's row and answers with its id. A request that cannot be read or
// breaks a limit is dropped without an answer.
void NetServices::UpdateRow(const Packet& packet, BitStream& stream)
{
    DatabaseUpdateRowRequest request;
    if (!request.Read(stream) || request.version != kMasterServerProtocolVersion || request.table.empty())
        return;
    size_t bytes = 0;
    // Column names count as well as cells. The sum is checked before the table is looked up, so an
    // oversized request creates nothing.
    for (const DatabaseCellUpdate& update : request.cells)
        bytes += update.columnName.size() + CellBytes(update.cell);
    if (bytes > kMaxRowBytes)
        return;
    // When the number of tables is at its limit, new names are refused but known tables still take
    // updates.
    if (m_Tables.size() >= kMaxTables && !m_Tables.count(request.table))
        return;
    Table& table = m_Tables[request.table];
    // A system keeps one row a table: its update replaces it, whatever row id it names.
    Row* row = nullptr;
    for (Row& existing : table.rows)
        if (existing.owner == packet.systemAddress)
            row = &existing;
    if (!row)
    {
        // The limit covers the rows of all tables together; replacing an existing row is not held
        // to it.
        if (m_RowCount >= kMaxRows)
            return;
        table.rows.push_back(Row{m_NextRowID++, packet.systemAddress, {}});
        ++m_RowCount;
        // Taken only after push_back, which may have moved the rows.
        row = &table.rows.back();
    }
    row->cells = std::move(request.cells);
    MasterServerIdentifierMessage answer;
    // On a replacement this is the row's old id, so the host can go on using the one it has.
    answer.rowID = row->id;
    BitStream reply;
    answer.Write(reply);
    Send(*m_MasterServer, reply, packet.systemAddress);
}

void NetServices::RemoveRow(const Packet& packet, BitStream& stream)
{
    DatabaseRemoveRowRequest request;
    if (!request.Read(stream))
        return;
    auto it = m_Tables.find(request.table);
    if (it == m_Tables.end())
        return;
    auto& rows = it->second.rows;
    // Only the system that registered a row may take it away.
    for (auto row = rows.begin(); row != rows.end(); ++row)
        if (row->id == request.rowID && row->owner == packet.systemAddress)
        {
            // Erasing invalidates the loop's iterator, so the loop has to be left right after.
            // m_RowCount must follow every removal, or UpdateRow's limit drifts.
            rows.erase(row);
            --m_RowCount;
            break;
        }
}

void NetServices::ForgetRowsOf(const SystemAddress& owner)
{
    // One system may own a row in several tables, so all are searched. erase_if returns how many
    // it removed, which keeps m_RowCount exact.
    for (auto& [name, table] : m_Tables)
        m_RowCount -= std::erase_if(table.rows, [&](const Row& row) { return row.owner == owner; });
}

// Answers with the full column list and a row for each host. An unknown table gives the same
// columns with no rows, so the asker hears back either way.
void NetServices::AnswerQuery(const Packet& packet, BitStream& stream)
{
    DatabaseQueryRequest request;
    if (!request.Read(stream))
        return;
    DatabaseTable reply;
    for (const ReplyColumn& column : kReplyColumns)
        reply.columns.push_back(DatabaseColumn{column.name, column.type});
    auto it = m_Tables.find(request.table);
    if (it != m_Tables.end())
        for (const Row& row : it->second.rows)
        {
            DatabaseRow out;
            out.rowID = row.id;
            // Each row has a cell for every column, so positions hold even where a host registered
            // nothing; columns 2 and 3 are left as they are created.
            out.cells.resize(std::size(kReplyColumns));
            out.cells[0].SetText(row.owner.ToString());
            out.cells[1].SetNumber(row.id);
            for (const DatabaseCellUpdate& update : row.cells)
                for (size_t c = 4; c < std::size(kReplyColumns); ++c)
                    if (update.columnName == kReplyColumns[c].name && update.cell.type == kReplyColumns[c].type &&
                        !update.cell.isEmpty)
                        out.cells[c] = update.cell;
            // The address players reach the host at comes first: the one its registration
            // came from, then the ones it listed itself.
            std::vector<uint8_t> addresses(kInterfaceAddressLength, 0);
            const std::string source = row.owner.ToString(false);
            // Addresses sit in slots of fixed length padded with zeros. Copying at most one byte
            // less than the slot leaves a terminating zero.
            std::memcpy(addresses.data(), source.data(), std::min(source.size(), size_t{kInterfaceAddressLength - 1}));
            const DatabaseCell& listed = out.cells[kAddressColumn];
            // Only whole slots are appended, as a partial one would shift those after it; a host
            // that listed two addresses ends up with three. listed refers to the very cell that
            // SetBytes overwrites next, so its bytes must be copied first.
            if (!listed.isEmpty && listed.bytes.size() % kInterfaceAddressLength == 0)
                addresses.insert(addresses.end(), listed.bytes.begin(), listed.bytes.end());
            out.cells[kAddressColumn].SetBytes(addresses.data(), addresses.size());
            reply.rows.push_back(std::move(out));
        }
    BitStream answer;
    answer.WriteU8(ID_DATABASE_QUERY_REPLY);
    reply.Write(answer);
    Send(*m_MasterServer, answer, packet.systemAddress);
}

// ---------------------------------------------------------------------------
// Facilitator

void NetServices::HandleFacilitator(Packet& packet)
{
    switch (packet.data[0])
    {
    case vnet::ID_NEW_INCOMING_CONNECTION:
        // Punchthrough requests name their target by guid, so each system's address is kept under
        // it from the moment it connects.
        m_FacilitatorSystems[packet.guid.g] = packet.systemAddress;
        break;
    case vnet::ID_DISCONNECTION_NOTIFICATION:
    case vnet::ID_CONNECTION_LOST:
        // The map is keyed by guid, so a departing address is found by looking through the values.
        std::erase_if(m_FacilitatorSystems, [&](const auto& entry) { return entry.second == packet.systemAddress; });
        break;
    case vnet::ID_NAT_PUNCHTHROUGH_REQUEST:
    {
        BitStream stream(packet.data.data(), packet.data.size());
        stream.IgnoreBytes(1);
        uint64_t target = 0;
        if (!stream.ReadU64(target))
            return;
        auto it = m_FacilitatorSystems.find(target);
        // The connection is checked besides the map because an entry stays until the notice of the
        // disconnection has been handled. The answer repeats the target, which tells the asker
        // which request failed.
        if (it == m_FacilitatorSystems.end() || !m_Facilitator->IsConnected(it->second))
        {
            BitStream answer;
            answer.WriteU8(vnet::ID_NAT_TARGET_NOT_CONNECTED);
            answer.WriteU64(target);
            Send(*m_Facilitator, answer, packet.systemAddress);
            return;
        }
        // On this machine both sides already reach each other: each is told the other's
        // address at once.
        BitStream initiator;
        // The flag marks the side that asked: true goes to the initiator with the target's
        // address, false to the target with the initiator's.
        vnet::NatPunchthroughClient::WriteSucceeded(initiator, true, it->second);
        Send(*m_Facilitator, initiator, packet.systemAddress);
        BitStream receiver;
        vnet::NatPunchthroughClient::WriteSucceeded(receiver, false, packet.systemAddress);
        Send(*m_Facilitator, receiver, it->second);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Relay proxy

void NetServices::RelayToServer(const SystemAddress& client, const uint8_t* message, size_t bytes)
{
    // Sends a client's message to the server it was tied to by ID_PROXY_INIT_MESSAGE; without such
    // a tie it is dropped. The client's address goes in front, because one server receives all its
    // clients over a single connection.
    auto it = m_ProxyClients.find(client);
    if (it == m_ProxyClients.end())
        return;
    BitStream relayed;
    WriteProxyAddressHeader(relayed, ID_PROXY_MESSAGE, client);
    relayed.WriteBytes(message, bytes);
    Send(*m_Proxy, relayed, it->second);
}

void NetServices::HandleProxy(Packet& packet)
{
    const SystemAddress from = packet.systemAddress;
    BitStream stream(packet.data.data(), packet.data.size());
    stream.IgnoreBytes(1);
    switch (packet.data[0])
    {
    case ID_PROXY_SERVER_INIT:
    {
        ProxyServerInitMessage request;
        if (!request.Read(stream))
            return;
        ProxyServerInitMessage answer;
        answer.fromProxy = true;
        auto known = m_ProxyServers.find(from);
        // A server that asks again keeps its port. Once the table is full, a new one is answered
        // with port 0.
        if (known == m_ProxyServers.end() && m_ProxyServers.size() < kMaxSystems)
            known = m_ProxyServers.emplace(from, m_NextRelayPort++).first;
        answer.relayPort = known == m_ProxyServers.end() ? 0 : known->second;
        BitStream reply;
        answer.Write(reply);
        Send(*m_Proxy, reply, from);
        break;
    }
    case ID_PROXY_INIT_MESSAGE:
    {
        ProxyInitMessage init;
        // A client can only be tied to a server that has registered with this proxy.
        if (!init.Read(stream) || !m_ProxyServers.count(init.server))
            return;
        // Must be stored before RelayToServer below, which looks the server up here. A later init
        // replaces the tie.
        m_ProxyClients[from] = init.server;
        BitStream request;
        request.WriteU8(ID_REQUEST_CLIENT_INIT);
        request.WriteU32(init.proxyProtocolVersion);
        request.WriteU32(init.networkProtocolVersion);
        RelayToServer(from, request.GetData(), request.GetNumberOfBytesUsed());
        break;
    }
    case ID_PROXY_CLIENT_MESSAGE:
        // Strips the proxy's id byte so that the server gets the inner message; the default case
        // passes a packet on whole.
        RelayToServer(from, packet.data.data() + 1, packet.data.size() - 1);
        break;
    case ID_PROXY_SERVER_MESSAGE:
    {
        SystemAddress client;
        if (!m_ProxyServers.count(from) || !ReadProxyAddressHeader(stream, client))
            return;
        auto it = m_ProxyClients.find(client);
        // A server may send only to clients tied to it, not to those of another server.
        if (it == m_ProxyClients.end() || it->second != from)
            return;
        const size_t header = 7;
        // The client's message begins after the id and the address. A packet of 10 bytes passes on
        // 3; one of 7 carries no message, so nothing is sent.
        if (packet.data.size() > header)
            m_Proxy->Send(packet.data.data() + header, packet.data.size() - header, vnet::HIGH_PRIORITY,
                          vnet::RELIABLE_ORDERED, 0, client, false);
        break;
    }
    case vnet::ID_DISCONNECTION_NOTIFICATION:
    case vnet::ID_CONNECTION_LOST:
        // The server is told before the tie is erased, since RelayToServer needs it to find the
        // server.
        if (m_ProxyClients.count(from))
        {
            const uint8_t notice = vnet::ID_DISCONNECTION_NOTIFICATION;
            RelayToServer(from, &notice, 1);
            m_ProxyClients.erase(from);
        }
        // When a server goes, its clients' ties go too, so their later messages are dropped. This
        // is checked apart from the client case because one system may be both.
        if (m_ProxyServers.erase(from))
            std::erase_if(m_ProxyClients, [&](const auto& entry) { return entry.second == from; });
        break;
    // Listed so that they do not fall to the default case, which would relay them to the client's
    // server.
    case vnet::ID_NEW_INCOMING_CONNECTION:
    case vnet::ID_INTERNAL_PING:
        break;
    default:
        // Anything else a client sends is for its server.
        if (m_ProxyClients.count(from))
            RelayToServer(from, packet.data.data(), packet.data.size());
        break;
    }
}

// ---------------------------------------------------------------------------
// Connection tester

void NetServices::HandleTester(Packet& packet)
{
    const SystemAddress from = packet.systemAddress;
    switch (packet.data[0])
    {
    case ID_NAT_TYPE_DETECTION_REQUEST:
    {
        // Loopback has no NAT.
        BitStream answer;
        answer.WriteU8(ID_NAT_TYPE_DETECTION_RESULT);
        answer.WriteU8(0);
        Send(*m_Tester, answer, from);
        break;
    }
    case ID_CONNTEST_EXTERNAL_TEST:
    {
        BitStream stream(packet.data.data(), packet.data.size());
        stream.IgnoreBytes(1);
        ConnTestExternalTestMessage request;
        // The port must lie in 1 to 65535 before it is narrowed to 16 bits, where 65536 would turn
        // into 0.
        if (!stream.ReadI32(request.port) || request.port <= 0 || request.port > 0xFFFF ||
            m_ExternalTests.size() >= kMaxSystems)
            return;
        // The asking system's server port, at the address it asked from.
        const SystemAddress server{from.binaryAddress, static_cast<uint16_t>(request.port)};
        // The outcome arrives later as a packet from the server's address, so the asker is stored
        // under that address. If the attempt cannot even begin, the negative answer goes out at
        // once.
        if (m_Tester->Connect(server.ToString(false), server.port, std::string(), 4, 250))
            m_ExternalTests[server] = from;
        else
        {
            BitStream negative;
            WriteConnTestNegative(negative);
            Send(*m_Tester, negative, from);
        }
        break;
    }
    case vnet::ID_CONNECTION_REQUEST_ACCEPTED:
    case vnet::ID_INVALID_PASSWORD:
        // The server's port answered: reached from outside. Nothing more to say to it.
        if (m_ExternalTests.erase(from))
            m_Tester->CloseConnection(from, true);
        break;
    case vnet::ID_CONNECTION_ATTEMPT_FAILED:
    case vnet::ID_NO_FREE_INCOMING_CONNECTIONS:
    {
        // Answers only for a test still pending. A server with no free connections counts as a
        // failure, just like one that never replied.
        auto it = m_ExternalTests.find(from);
        if (it == m_ExternalTests.end())
            break;
        BitStream negative;
        WriteConnTestNegative(negative);
        // Sent before the erase, which invalidates the entry holding the asker's address.
        Send(*m_Tester, negative, it->second);
        m_ExternalTests.erase(it);
        break;
    }
    default:
        break;
    }
}
} // namespace netservices
