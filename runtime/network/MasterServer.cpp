/*
 * Turns tables and row requests into bit streams and back, and runs the client that lists a game
 * host as a row at a master server and asks for the rows of a game type. Registration and queries
 * share one pattern: if the connection is not up, the call stores its arguments in fields, sets a
 * pending flag and returns, and the handler for the accepted connection repeats it. RefreshRow
 * fills m_Row and SendRowUpdate sends it, so the refresh must come first. Update drives timed row
 * updates and the query peer's packets. Both paths use m_GameType and m_MasterServerAddress.
 */
#include "runtime/network/MasterServer.h"

#include "runtime/core/files/Log.h"
#include "runtime/network/NetworkLog.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkMessages.h"
#include "runtime/network/NetworkUtility.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstring>
#include <ctime>

using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

namespace
{
int Now()
{
    return NetworkTimeOfDay();
}

constexpr const char* kCannotResolve =
    "Cannot resolve master server address, you must be connected to the internet before using it or set the "
    "address to something accessible to you.";

// The constructor and OnQuit both start from this address: a zero binary address with the default
// port. ResolveHostAddress is called on the field before each connection attempt, with the default
// host at hand.
SystemAddress UnsetMasterServerAddress()
{
    SystemAddress address;
    address.binaryAddress = 0;
    address.port = kDefaultMasterServerPort;
    return address;
}

void WriteVersion(BitStream& stream, const MasterServerVersion& version)
{
    for (uint8_t byte : version)
        stream.WriteU8(byte);
}

// Reads the three bytes without comparing them with this build's version, so accepting or refusing
// a version is left to the caller. A short stream returns false with the array partly overwritten.
bool ReadVersion(BitStream& stream, MasterServerVersion& version)
{
    for (uint8_t& byte : version)
        if (!stream.ReadU8(byte))
            return false;
    return true;
}

// The value goes out with no type tag of its own. The reader must learn the type elsewhere: from
// the column in a table, from the byte before the cell in a row update.
void WriteCellValue(BitStream& stream, const DatabaseCell& cell)
{
    switch (cell.type)
    {
    case kCellNumeric:
    {
        uint64_t bits = 0;
        // The double is copied bit for bit, so the value comes back exactly, fractions and
        // negative zero included. A cast to an integer would round it.
        std::memcpy(&bits, &cell.number, sizeof bits);
        stream.WriteU64(bits);
        break;
    }
    case kCellText:
        vnet::EncodeString(cell.text, stream);
        break;
    default:
        stream.WriteU32(static_cast<uint32_t>(cell.bytes.size()));
        if (!cell.bytes.empty())
            stream.WriteBytes(cell.bytes.data(), cell.bytes.size());
        break;
    }
}

// Mirror of WriteCellValue, with the type supplied by the caller. isEmpty is cleared before the
// value is read, so a cell from a failed read must be thrown away, as both callers do by returning
// false.
bool ReadCellValue(BitStream& stream, uint8_t type, DatabaseCell& cell)
{
    cell.type = type;
    cell.isEmpty = false;
    switch (type)
    {
    case kCellNumeric:
    {
        uint64_t bits = 0;
        if (!stream.ReadU64(bits))
            return false;
        std::memcpy(&cell.number, &bits, sizeof bits);
        return true;
    }
    case kCellText:
        return vnet::DecodeString(stream, cell.text);
    case kCellBinary:
    {
        // The claimed size is checked against the bits left before the resize, so a short packet
        // cannot force a large allocation. With 80 unread bits, a size of 10 passes and 11 is
        // refused.
        uint32_t size = 0;
        if (!stream.ReadU32(size) || size > stream.GetNumberOfUnreadBits() / 8)
            return false;
        cell.bytes.resize(size);
        return size == 0 || stream.ReadBytes(cell.bytes.data(), size);
    }
    default:
        return false;
    }
}
} // namespace

// Resetting the whole cell first drops any text or bytes of an earlier type. The defaulted
// equality compares all fields, so leftovers would make two cells with the same number differ.
void DatabaseCell::SetNumber(double value)
{
    *this = DatabaseCell();
    isEmpty = false;
    type = kCellNumeric;
    number = value;
}

// The reset runs before the copy, so the argument must not be this cell's own text: it would
// already be empty when assigned.
void DatabaseCell::SetText(const std::string& value)
{
    *this = DatabaseCell();
    isEmpty = false;
    type = kCellText;
    text = value;
}

// As with SetText, the data must not point into this cell's own bytes, which the reset releases. A
// size of zero gives a binary cell that is present but holds no bytes, which differs from an empty
// cell.
void DatabaseCell::SetBytes(const uint8_t* data, size_t size)
{
    *this = DatabaseCell();
    isEmpty = false;
    type = kCellBinary;
    bytes.assign(data, data + size);
}

// Column types are written once, ahead of the rows, and each cell is decoded by its column's type.
// The counts are narrowed to 16 and 32 bits here without a check; Read accepts at most
// kMaxTableColumns columns.
void DatabaseTable::Write(BitStream& stream) const
{
    stream.WriteU16(static_cast<uint16_t>(columns.size()));
    for (const DatabaseColumn& column : columns)
    {
        vnet::EncodeString(column.name, stream);
        stream.WriteU8(column.type);
    }
    stream.WriteU32(static_cast<uint32_t>(rows.size()));
    for (const DatabaseRow& row : rows)
    {
        stream.WriteU32(row.rowID);
        for (size_t i = 0; i < columns.size(); ++i)
        {
            // A row shorter than the column list is padded with empty cells, and a cell whose type
            // differs from its column's is sent as empty too. Writing it in its own format would
            // make the reader misread every bit that follows. Cells beyond the last column are not
            // sent.
            const bool empty = i >= row.cells.size() || row.cells[i].isEmpty || row.cells[i].type != columns[i].type;
            stream.WriteBit(empty);
            if (!empty)
                WriteCellValue(stream, row.cells[i]);
        }
    }
}

// Clears the table first, then fills it as it goes, so after a false return it may hold some
// columns and rows and should not be used.
bool DatabaseTable::Read(BitStream& stream)
{
    columns.clear();
    rows.clear();
    uint16_t columnCount = 0;
    if (!stream.ReadU16(columnCount) || columnCount > kMaxTableColumns)
        return false;
    for (uint16_t i = 0; i < columnCount; ++i)
    {
        DatabaseColumn column;
        if (!vnet::DecodeString(stream, column.name, kMaxColumnName) || !stream.ReadU8(column.type) ||
            column.type > kCellBinary)
            return false;
        columns.push_back(std::move(column));
    }
    // With 8 columns a row needs at least 32 + 8 = 40 bits, so 4000 unread bits allow at most 100
    // rows. The cell cap then limits 8 columns to 8192 rows. The product is taken in 64 bits so it
    // cannot wrap, and a table without columns counts one cell a row, which keeps the cap working
    // for it.
    uint32_t rowCount = 0;
    if (!stream.ReadU32(rowCount))
        return false;
    // Every row takes its id and a bit a column at least.
    if (rowCount > stream.GetNumberOfUnreadBits() / (32 + columnCount) ||
        uint64_t{rowCount} * std::max<uint32_t>(columnCount, 1) > kMaxTableCells)
        return false;
    rows.reserve(rowCount);
    for (uint32_t r = 0; r < rowCount; ++r)
    {
        DatabaseRow row;
        if (!stream.ReadU32(row.rowID))
            return false;
        row.cells.resize(columnCount);
        for (uint16_t c = 0; c < columnCount; ++c)
        {
            bool empty = true;
            if (!stream.ReadBit(empty))
                return false;
            // A cell marked empty keeps the default numeric type whatever its column says, so code
            // that reads the row has to test isEmpty before the type.
            if (!empty && !ReadCellValue(stream, columns[c].type, row.cells[c]))
                return false;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

void DatabaseQueryRequest::Write(BitStream& stream) const
{
    stream.WriteU8(ID_DATABASE_QUERY_REQUEST);
    WriteVersion(stream, version);
    vnet::EncodeString(table, stream);
}

bool DatabaseQueryRequest::Read(BitStream& stream)
{
    return ReadVersion(stream, version) && vnet::DecodeString(stream, table, kMaxTableName);
}

// The row id is in the stream only when its flag is set. The cell count is a single byte, so the
// list must stay below 256 cells, and Read refuses more than kMaxTableColumns.
void DatabaseUpdateRowRequest::Write(BitStream& stream) const
{
    stream.WriteU8(ID_DATABASE_UPDATE_ROW);
    WriteVersion(stream, version);
    vnet::EncodeString(table, stream);
    stream.WriteU8(mode);
    stream.WriteBit(hasRowID);
    if (hasRowID)
        stream.WriteU32(rowID);
    stream.WriteU8(static_cast<uint8_t>(cells.size()));
    for (const DatabaseCellUpdate& update : cells)
    {
        vnet::EncodeString(update.columnName, stream);
        stream.WriteU8(update.cell.type);
        stream.WriteBit(update.cell.isEmpty);
        if (!update.cell.isEmpty)
            WriteCellValue(stream, update.cell);
    }
}

// The fields are read in one chain that stops at the first failure, so their order must match
// Write exactly. When the flag is off, rowID keeps whatever value the object had before.
bool DatabaseUpdateRowRequest::Read(BitStream& stream)
{
    cells.clear();
    uint8_t count = 0;
    if (!ReadVersion(stream, version) || !vnet::DecodeString(stream, table, kMaxTableName) || !stream.ReadU8(mode) ||
        !stream.ReadBit(hasRowID) || (hasRowID && !stream.ReadU32(rowID)) || !stream.ReadU8(count) ||
        count > kMaxTableColumns)
        return false;
    for (uint8_t i = 0; i < count; ++i)
    {
        DatabaseCellUpdate update;
        uint8_t type = 0;
        bool empty = true;
        if (!vnet::DecodeString(stream, update.columnName, kMaxColumnName) || !stream.ReadU8(type) ||
            type > kCellBinary || !stream.ReadBit(empty))
            return false;
        // Set even for an empty cell, since the type byte is sent either way; ReadCellValue, which
        // would also set it, is skipped for those.
        update.cell.type = type;
        if (!empty && !ReadCellValue(stream, type, update.cell))
            return false;
        cells.push_back(std::move(update));
    }
    return true;
}

void DatabaseRemoveRowRequest::Write(BitStream& stream) const
{
    stream.WriteU8(ID_DATABASE_REMOVE_ROW);
    WriteVersion(stream, version);
    vnet::EncodeString(table, stream);
    stream.WriteU32(rowID);
}

bool DatabaseRemoveRowRequest::Read(BitStream& stream)
{
    return ReadVersion(stream, version) && vnet::DecodeString(stream, table, kMaxTableName) && stream.ReadU32(rowID);
}

// ---------------------------------------------------------------------------
// The client

MasterServerInterface::MasterServerInterface(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    m_QueryPeer = std::make_unique<vnet::Peer>();
    m_MasterServerAddress = UnsetMasterServerAddress();
    // The order is the row's layout: RefreshRow fills the cells by these indexes, and the
    // registration log line reads 0, 2, 3 and 4. A name moved here must be moved there as well.
    static const char* const kColumns[kHostRowCells] = {"NAT",  "Game name", "Connected players", "Player limit",
                                                        "Password protected", "IP address", "Port", "Comment"};
    for (size_t i = 0; i < kHostRowCells; ++i)
        m_Row[i].columnName = kColumns[i];
    // Starts the idle count that Update uses to close the query peer, so a peer started soon after
    // creation is not judged against a query time of zero.
    m_LastQueryTime = Now();
}

MasterServerInterface::~MasterServerInterface()
{
    m_QueryPeer->Shutdown(0);
}

IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

void MasterServerInterface::RegisterClass()
{
    RegisterClassRecordOf<MasterServerInterface>("MasterServerInterface", false);
}

void RegisterMasterServerClass()
{
    RegisterClassCallbacks(MasterServerInterface::kClassID, &MasterServerInterface::RegisterClass, nullptr, nullptr,
                           nullptr);
}

// The class id is checked before the cast, so an object of another class in the slot gives null
// rather than a wrongly typed pointer.
MasterServerInterface* GetMasterServerInterface()
{
    Object* manager = GetManagerInSlot(kMasterServerInterfaceSlot);
    return manager && manager->GetClassID() == MasterServerInterface::kClassID
               ? static_cast<MasterServerInterface*>(manager)
               : nullptr;
}

void MasterServerInterface::SetClockForTests(int (*clock)())
{
    SetNetworkClockForTests(clock);
}

void MasterServerInterface::SendEvent(const ComponentMessage& message, int value)
{
    MessageData data = MessageData::Int(value);
    SendMessageToAllActiveGameObjects(message, data);
}

// True means the row can be sent now over the manager's peer. False means the caller must stop:
// either nothing could be started, or an attempt is under way and m_RegistrationPending will make
// the accepted-connection handler call RegisterHost.
bool MasterServerInterface::HostConnection()
{
    ResolveHostAddress(m_MasterServerAddress, kDefaultServiceHost, kCannotResolve);
    NetworkManager* manager = GetNetworkManager();
    if (!manager)
        return false;
    vnet::Peer& peer = manager->GetPeer();
    if (peer.IsConnected(m_MasterServerAddress) && peer.IsActive())
        return true;
    const std::string ip = m_MasterServerAddress.ToString(false);
    if (!peer.Connect(ip, m_MasterServerAddress.port, std::string(), 12, 500))
    {
        NetLogAlwaysError(this, "Internal error while attempting to connect to master server\n");
        SendEvent(kOnFailedToConnectToMasterServer, kNetworkNATTargetNotResponding);
        // No attempt is under way, so nothing would clear a pending registration.
        return false;
    }
    NetLogInfo(this, "Attempting to connect to master server at %s:%d", ip.c_str(), m_MasterServerAddress.port);
    // Set only once Connect has agreed to try. While it is set RegisterHost returns at once, so
    // setting it without an attempt under way would block later registrations.
    m_RegistrationPending = true;
    return false;
}

bool MasterServerInterface::QueryConnection()
{
    ResolveHostAddress(m_MasterServerAddress, kDefaultServiceHost, kCannotResolve);
    // A peer that would not start is reported; the connect below reports its own refusal.
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 0))
        SendEvent(kOnFailedToConnectToMasterServer, kNetworkCreateSocketOrThreadFailure);
    if (!m_QueryPeer->Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, std::string(), 12,
                              500))
    {
        if (m_QueryPeer->NumberOfConnections() >= 1)
            NetLogAlwaysError(this, "Internal error while connecting to master server. Too many connected peers.");
        else
        {
            NetLogAlwaysError(this, "Internal error while attempting to connect to master server.");
            SendEvent(kOnFailedToConnectToMasterServer, kNetworkMasterServerConnectRefused);
        }
        return false;
    }
    return true;
}

// The query time is renewed before any early return, so even a refused or repeated call keeps the
// idle query peer open. While a query is pending a new one is dropped, and its game type with it.
void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = Now();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        NetLogAlwaysError(this, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Stored before the connection is tried, because the accepted-connection handler repeats the
    // query from this field. It also labels the hosts when the reply arrives.
    m_GameType = gameType;
    ResolveHostAddress(m_MasterServerAddress, kDefaultServiceHost, kCannotResolve);
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        DatabaseQueryRequest request;
        request.version = m_ProtocolVersion;
        request.table = gameType;
        BitStream stream;
        request.Write(stream);
        m_QueryPeer->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_MasterServerAddress, false);
        return;
    }
    // A query waits for its connection only when one is under way.
    if (QueryConnection())
        m_QueryPending = true;
}

// Checks the arguments and the running peer first and reports each refusal as a master-server
// event: 0 for an empty game type, 1 for an empty name, 2 for a host that is not running. A call
// during a pending registration, or too soon after the last update, returns with no event.
void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    if (m_RegistrationPending)
        return;
    // Limits how often a row is sent: after an update at second 100, a call at 101 returns and one
    // at 102 goes on. SendHostUpdate moves the same time stamp.
    if (Now() - m_LastUpdateTime < 2)
        return;
    NetworkManager* manager = GetNetworkManager();
    if (gameType.empty())
    {
        NetLogAlwaysError(this, "Empty game type given during host registration, aborting");
        SendEvent(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        NetLogAlwaysError(this, "Empty game name given during host registration, aborting");
        SendEvent(kOnMasterServerEvent, 1);
        return;
    }
    if (!manager || !manager->GetPeer().IsActive() || manager->GetPeer().GetBoundPort() == 0)
    {
        NetLogAlwaysError(this, "It's not possible to register a host until it is running.");
        SendEvent(kOnMasterServerEvent, 2);
        return;
    }
    // Copies first: the texts may be our own fields (a repeated registration).
    const std::string type = gameType, name = gameName, text = comment;
    // The fields are set before the connection is tested because a registration that has to wait
    // is repeated from them once the connection is accepted.
    m_GameType = type;
    m_GameName = name;
    m_Comment = text;
    if (!HostConnection())
        return;
    // The answer is ignored on purpose of the call: a registration sends its row even when nothing
    // in it has changed, unlike SendHostUpdate.
    RefreshRow();
    m_LastUpdateTime = Now();
    SendRowUpdate(false);
    const bool nat = m_Row[0].cell.number != 0.0;
    NetLogFull(this,
               "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, "
               "\"%s\"",
               nat ? "" : "non-", m_GameName.c_str(), static_cast<int>(m_Row[2].cell.number),
               static_cast<int>(m_Row[3].cell.number),
               m_Row[4].cell.number != 0.0 ? "password protected" : "not password protected", m_Comment.c_str());
    m_Registered = true;
}

// Sends m_Row as it stands, so RefreshRow must have run. With a row id the request names the row
// the master server assigned; without one it carries no id at all.
void MasterServerInterface::SendRowUpdate(bool withRowID)
{
    NetworkManager* manager = GetNetworkManager();
    if (!manager)
        return;
    DatabaseUpdateRowRequest request;
    request.version = m_ProtocolVersion;
    request.table = m_GameType;
    request.mode = 1;
    request.hasRowID = withRowID;
    request.rowID = withRowID ? static_cast<uint32_t>(m_Identifier) : 0;
    request.cells.assign(m_Row.begin(), m_Row.end());
    BitStream stream;
    request.Write(stream);
    manager->GetPeer().Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_MasterServerAddress, false);
}

// Does nothing when the row is unchanged, and leaves the time stamp alone then. Once the update
// interval has passed, Update therefore comes back here every frame, and the next change goes out
// at once. If the connection is down, the row is sent later by RegisterHost, without an id.
void MasterServerInterface::SendHostUpdate()
{
    if (!HostConnection() || !RefreshRow())
        return;
    m_LastUpdateTime = Now();
    if (m_Identifier != -1)
    {
        SendRowUpdate(true);
        NetLogInfo(this, "Sent host update to master server with identifier %d", m_Identifier);
    }
    else
    {
        SendRowUpdate(false);
        NetLogInfo(this, "Sent new host update to master server");
    }
    m_Registered = true;
}

// Gathers the current values, compares them with the row last built and rewrites all eight cells
// if one differs. The first call returns true because the cells start empty.
bool MasterServerInterface::RefreshRow()
{
    NetworkManager* manager = GetNetworkManager();
    InterfaceAddressBuffer addresses;
    const int count = GetInterfaceAddresses(addresses);
    if (count == 0)
        NetLogAlwaysError(this, "Could not retrieve internal IP address. Host registration failed.");
    const auto* addressBytes = reinterpret_cast<const uint8_t*>(addresses);
    const size_t addressSize = static_cast<size_t>(count) * kInterfaceAddressLength;
    // A server that is not dedicated has a player of its own, counted in both numbers. With 3
    // connected players and a limit of 8 it reports 4 of 9; a dedicated one reports 3 of 8.
    const int extra = m_DedicatedServer ? 0 : 1;
    const double nat = manager && manager->GetUseNat() ? 1.0 : 0.0;
    const double players = (manager ? manager->GetPlayerCount() : 0) + extra;
    const double limit = (manager ? manager->GetMaxConnections() : 0) + extra;
    // Only the fact that a password is set goes into the row, not its text.
    const double password = manager && !manager->GetPeer().GetIncomingPassword().empty() ? 1.0 : 0.0;
    const double port = manager ? manager->GetPeer().GetBoundPort() : 0;

    auto isNumber = [](const DatabaseCell& cell, double value) {
        return !cell.isEmpty && cell.type == kCellNumeric && cell.number == value;
    };
    auto isText = [](const DatabaseCell& cell, const std::string& value) {
        return !cell.isEmpty && cell.type == kCellText && cell.text == value;
    };
    // Addresses are compared as raw bytes, after the sizes, so memcmp never reads past the stored
    // cell. A size of zero skips memcmp, since an empty vector may hand it a null pointer.
    const DatabaseCell& addressCell = m_Row[5].cell;
    const bool sameAddresses = !addressCell.isEmpty && addressCell.type == kCellBinary &&
                               addressCell.bytes.size() == addressSize &&
                               (addressSize == 0 || std::memcmp(addressCell.bytes.data(), addressBytes, addressSize) == 0);
    if (isNumber(m_Row[0].cell, nat) && isText(m_Row[1].cell, m_GameName) && sameAddresses &&
        isNumber(m_Row[2].cell, players) && isNumber(m_Row[3].cell, limit) && isNumber(m_Row[4].cell, password) &&
        isText(m_Row[7].cell, m_Comment) && isNumber(m_Row[6].cell, port))
        return false;
    m_Row[0].cell.SetNumber(nat);
    m_Row[1].cell.SetText(m_GameName);
    m_Row[2].cell.SetNumber(players);
    m_Row[3].cell.SetNumber(limit);
    m_Row[4].cell.SetNumber(password);
    m_Row[5].cell.SetBytes(addressBytes, addressSize);
    m_Row[6].cell.SetNumber(port);
    m_Row[7].cell.SetText(m_Comment);
    return true;
}

// The remove request is built before the fields are cleared, as it needs the game type and the row
// id. The local state is reset even when there is no connection to send it over.
void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManager())
    {
        if (manager->GetPeer().IsConnected(m_MasterServerAddress))
        {
            DatabaseRemoveRowRequest request;
            request.version = m_ProtocolVersion;
            request.table = m_GameType;
            request.rowID = static_cast<uint32_t>(m_Identifier);
            BitStream stream;
            request.Write(stream);
            manager->GetPeer().Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, m_MasterServerAddress,
                                    false);
        }
    }
    m_Identifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::ShutdownQueryPeer()
{
    m_QueryPeer->Shutdown(200);
}

// Works on cells by fixed position, not by column name. For the first seven values the position is
// that of m_Row plus 4 (NAT 0 becomes 4, port 6 becomes 10); the comment moves from 7 to 12, after
// an extra text at 11.
bool MasterServerInterface::DecodeHostList(BitStream& stream, const std::string& gameType,
                                           std::vector<HostData>& hosts)
{
    hosts.clear();
    DatabaseTable table;
    if (!table.Read(stream))
        return false;
    auto cellAt = [](const DatabaseRow& row, size_t column) -> const DatabaseCell* {
        return column < row.cells.size() && !row.cells[column].isEmpty ? &row.cells[column] : nullptr;
    };
    // Returns 0 for a missing cell, a wrong type or a number outside the range of int. The range
    // test comes before the cast because converting such a double is undefined; NaN fails both
    // comparisons and gives 0 as well.
    auto number = [&](const DatabaseRow& row, size_t column) {
        const DatabaseCell* cell = cellAt(row, column);
        if (!cell || cell->type != kCellNumeric || !(cell->number > -2147483648.0 && cell->number < 2147483648.0))
            return 0;
        return static_cast<int>(cell->number);
    };
    auto text = [&](const DatabaseRow& row, size_t column) -> const std::string* {
        const DatabaseCell* cell = cellAt(row, column);
        return cell && cell->type == kCellText ? &cell->text : nullptr;
    };
    hosts.reserve(table.rows.size());
    for (const DatabaseRow& row : table.rows)
    {
        // Name, addresses, a nonzero port and the comment are required, and a row without them is
        // skipped while the rest are kept. The extra text is optional, and the other numbers fall
        // back to 0.
        const std::string* name = text(row, 5);
        const DatabaseCell* address = cellAt(row, 9);
        const std::string* comment = text(row, 12);
        if (!name || !address || address->type != kCellBinary || address->bytes.empty() || number(row, 10) == 0 ||
            !comment)
        {
            NetLogAlwaysError(nullptr, "Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = number(row, 4);
        host.gameType = gameType;
        host.gameName = *name;
        host.connectedPlayers = number(row, 6);
        host.playerLimit = number(row, 7);
        host.passwordProtected = number(row, 8) != 0;
        host.port = number(row, 10);
        const std::string* extra = text(row, 11);
        host.extraText = extra ? *extra : std::string();
        host.comment = *comment;
        // The bytes are fixed-size slots of text, ended early by a slot that starts with zero:
        // three slots with the second one blank give one address. strnlen keeps an address that
        // fills its slot without a terminator from running into the next. If the length is not a
        // whole number of slots, the host is kept with no addresses.
        const std::vector<uint8_t>& bytes = address->bytes;
        if (bytes.size() % kInterfaceAddressLength != 0)
            NetLogAlwaysError(nullptr, "Malformed data inside IP information packet. Size was %f",
                              static_cast<double>(bytes.size()));
        else
            for (size_t slot = 0; slot < bytes.size(); slot += kInterfaceAddressLength)
            {
                if (bytes[slot] == 0)
                    break;
                const char* begin = reinterpret_cast<const char*>(bytes.data() + slot);
                host.ip.emplace_back(begin, strnlen(begin, kInterfaceAddressLength));
            }
        hosts.push_back(std::move(host));
    }
    return true;
}

// Update passes it the query peer's packets, while registrations wait for answers on the manager's
// peer, so the cases serve both roles. The first byte picks the case, and the stream is moved past
// it because the message readers start after the identifier.
void MasterServerInterface::HandleMasterServerMessage(Packet& packet)
{
    if (packet.data.empty())
        return;
    const uint8_t identifier = packet.data[0];
    const std::string sender = packet.systemAddress.ToString();
    NetworkManager* manager = GetNetworkManager();
    BitStream stream(packet.data.data(), packet.data.size());
    stream.IgnoreBytes(1);
    switch (identifier)
    {
    case vnet::ID_CONNECTION_REQUEST_ACCEPTED:
        NetLogInfo(this, "Connected to master server at %s", sender.c_str());
        // Each flag is cleared before the call is repeated; RegisterHost and QueryHostList return
        // at once while their own flag is set, so the other order would lose the request.
        if (m_RegistrationPending)
        {
            m_RegistrationPending = false;
            RegisterHost(m_GameType, m_GameName, m_Comment);
        }
        if (m_QueryPending)
        {
            m_QueryPending = false;
            QueryHostList(m_GameType);
        }
        break;
    case vnet::ID_CONNECTION_ATTEMPT_FAILED:
        NetLogAlwaysError(this, "Failed to connect to master server at %s", sender.c_str());
        SendEvent(kOnFailedToConnectToMasterServer, kNetworkConnectionFailed);
        m_RegistrationPending = false;
        m_Registered = false;
        break;
    case vnet::ID_ALREADY_CONNECTED:
        NetLogError(this, "Already connected to the master server, the server probably hasn't cleaned up because of "
                          "an abrupt disconnection.");
        SendEvent(kOnFailedToConnectToMasterServer, kNetworkAlreadyConnectedToServer);
        m_QueryPending = false;
        break;
    case vnet::ID_DISCONNECTION_NOTIFICATION:
        NetLogInfo(this, "Disconnected from master server");
        SendEvent(kOnDisconnectedFromMasterServer, kNetworkDisconnected);
        m_QueryPending = false;
        break;
    case vnet::ID_CONNECTION_LOST:
        // A server reconnects by itself instead of reporting the loss. SendHostUpdate finds no
        // connection, starts one and sets the pending flag again, and the row follows when it is
        // accepted.
        if (manager && manager->IsServer())
        {
            NetLogInfo(this, "Lost connection to master server, reconnecting and resending host info");
            m_RegistrationPending = false;
            m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            NetLogAlwaysError(this, "Connection with master server lost");
            SendEvent(kOnDisconnectedFromMasterServer, kNetworkLostConnection);
            m_QueryPending = false;
        }
        break;
    case vnet::ID_CONNECTION_BANNED:
        NetLogAlwaysError(this, "Temporarily banned from the master server");
        SendEvent(kOnFailedToConnectToMasterServer, kNetworkConnectionBanned);
        break;
    case ID_DATABASE_QUERY_REPLY:
        NetLogInfo(this, "Incoming host list query response from master server.");
        // The list is emptied before decoding, so a reply that cannot be read leaves no hosts from
        // an earlier query. Event 4 is sent in that case too.
        DecodeHostList(stream, m_GameType, m_HostList);
        SendEvent(kOnMasterServerEvent, 4);
        break;
    case ID_DATABASE_UNKNOWN_TABLE:
        NetLogAlwaysError(this, "Unkown game type");
        break;
    case ID_DATABASE_INCORRECT_PASSWORD:
        NetLogAlwaysError(this, "Incorrect master server password");
        break;
    case ID_MASTERSERVER_IDENTIFIER:
    {
        MasterServerIdentifierMessage message;
        if (!message.Read(stream))
        {
            NetLogError(this, "Unknown message from master server (%s) %d", sender.c_str(), identifier);
            break;
        }
        NetLogInfo(this, "Received identifier %u from master server", message.rowID);
        SendEvent(kOnMasterServerEvent, 3);
        // Stored as a signed int so that -1 can stand for no row. SendRowUpdate and UnregisterHost
        // cast it back to unsigned, which restores ids above 2147483647.
        m_Identifier = static_cast<int>(message.rowID);
        break;
    }
    case ID_MASTERSERVER_REDIRECT:
    {
        MasterServerRedirectMessage message;
        if (!message.Read(stream))
        {
            NetLogError(this, "Unknown message from master server (%s) %d", sender.c_str(), identifier);
            break;
        }
        // Copied before the address is replaced: the manager is told the previous address, and a
        // server needs it to close the old connection.
        const SystemAddress old = m_MasterServerAddress;
        if (manager)
        {
            manager->ChangeFacilitator(message.facilitator);
            manager->SetPreviousMasterServerAddress(old);
        }
        m_MasterServerAddress = message.masterServer;
        m_RegistrationPending = false;
        m_Registered = false;
        if (manager && manager->IsServer())
        {
            manager->GetPeer().CloseConnection(old, true);
            NetLogInfo(this, "Redirecting master server host updates to %s", message.masterServer.ToString().c_str());
            NetLogInfo(this, "Changing facilitator location to %s", message.facilitator.ToString().c_str());
            SendHostUpdate();
        }
        else
        {
            NetLogInfo(this, "Redirecting master server host list queries to %s",
                       message.masterServer.ToString().c_str());
            NetLogInfo(this, "Changing facilitator location to %s", message.facilitator.ToString().c_str());
            // The peer is stopped to leave the old master server, and the pending flag is cleared
            // so that QueryHostList does not return early. The query then restarts the peer and
            // connects to the new address.
            m_QueryPeer->Shutdown(200);
            m_QueryPending = false;
            QueryHostList(m_GameType);
        }
        break;
    }
    case ID_MASTERSERVER_MSG:
    {
        MasterServerTextMessage message;
        if (message.Read(stream) && !message.text.empty())
            NetLogAlways(this, "Message from master server: %s", message.text.c_str());
        break;
    }
    default:
        NetLogError(this, "Unknown message from master server (%s) %d", sender.c_str(), identifier);
        break;
    }
}

// Timed updates come before the query peer's check, because they travel over the manager's peer
// and must run even when the query peer is stopped.
void MasterServerInterface::Update()
{
    if (!m_QueryPeer)
        return;
    const int now = Now();
    // The test is strict: with a rate of 10 and an update at second 100, the next is tried at 111.
    // A rate of zero or less turns timed updates off, and so does a game name shorter than two
    // characters.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_RegistrationPending)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // With no registration held or pending, the query peer is closed once more than 20 seconds
    // have passed since the last query call: one at second 100 lets it close at 121. The next
    // query starts it again.
    if (!m_Registered && !m_RegistrationPending && now - m_LastQueryTime > 20)
    {
        m_QueryPeer->Shutdown(50);
        return;
    }
    // Handling a packet can stop the peer, as a redirect does when no game type is set to query
    // again. The check ends the loop before Receive is called on a stopped peer.
    while (auto packet = m_QueryPeer->Receive())
    {
        HandleMasterServerMessage(*packet);
        if (!m_QueryPeer->IsActive())
            break;
    }
}

// Returns the settings to their starting values, so a later run begins without the old
// registration or a redirected address. m_Row keeps its last values; a new registration still
// sends the row, as RegisterHost does not depend on RefreshRow finding a change.
void MasterServerInterface::OnQuit()
{
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = UnsetMasterServerAddress();
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationPending = false;
    m_QueryPending = false;
    m_Identifier = -1;
    m_Registered = false;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}
