#pragma once
// The master-server client (manager slot 14): a server announces itself as one row of
// its game type's table at the master server; any process asks for a game type's rows.
// Registration and updates travel over the network manager's peer, so the master server
// sees the address players will connect to; queries over a peer of the client's own.
// The database messages are ours: a request carries the three-byte protocol version
// right after its identifier, a reply the table as `DatabaseTable` writes it.
#include "runtime/network/transport/BitStream.h"
#include "runtime/network/transport/Transport.h"
#include "runtime/objects/GameManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// The database messages

enum DatabaseCellType : uint8_t
{
    kCellNumeric = 0,
    kCellText = 1,
    kCellBinary = 2,
};

constexpr size_t kMaxColumnName = 64;
constexpr size_t kMaxTableName = 256;
constexpr uint32_t kMaxTableColumns = 64;
// A decoded cell takes about a hundred times the bits it arrives in, so a reply holds
// at most this many cells (rows times columns): a few megabytes however it is built.
constexpr uint32_t kMaxTableCells = 65536;

struct DatabaseCell
{
    bool isEmpty = true;
    uint8_t type = kCellNumeric;
    double number = 0.0;
    std::string text;
    std::vector<uint8_t> bytes;

    void SetNumber(double value);
    void SetText(const std::string& value);
    void SetBytes(const uint8_t* data, size_t size);
    bool operator==(const DatabaseCell&) const = default;
};

// A cell of a row update: the value, its column's name and type.
struct DatabaseCellUpdate
{
    std::string columnName;
    DatabaseCell cell;
    bool operator==(const DatabaseCellUpdate&) const = default;
};

struct DatabaseColumn
{
    std::string name;
    uint8_t type = kCellNumeric;
};

struct DatabaseRow
{
    uint32_t rowID = 0;
    std::vector<DatabaseCell> cells; // one per column
};

struct DatabaseTable
{
    std::vector<DatabaseColumn> columns;
    std::vector<DatabaseRow> rows;

    // u16 column count, each column's compressed name and type byte; u32 row count, each
    // row's id and, per column, an empty bit or the value of the column's type.
    void Write(vnet::BitStream& stream) const;
    // False for a table the bytes cannot hold: counts are bounded by the bits left and by
    // kMaxTableCells before anything is allocated, names and texts by the packet.
    bool Read(vnet::BitStream& stream);
};

using MasterServerVersion = std::array<uint8_t, 3>;
constexpr MasterServerVersion kMasterServerProtocolVersion{2, 0, 0};

// ID_DATABASE_QUERY_REQUEST: identifier, version, table name.
struct DatabaseQueryRequest
{
    MasterServerVersion version = kMasterServerProtocolVersion;
    std::string table;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream); // after the identifier
};

// ID_DATABASE_UPDATE_ROW: identifier, version, table, mode byte, a row-id flag and the
// id, u8 cell count and the cells (name, type, value).
struct DatabaseUpdateRowRequest
{
    MasterServerVersion version = kMasterServerProtocolVersion;
    std::string table;
    uint8_t mode = 1;
    bool hasRowID = false;
    uint32_t rowID = 0;
    std::vector<DatabaseCellUpdate> cells;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// ID_DATABASE_REMOVE_ROW: identifier, version, table, row id.
struct DatabaseRemoveRowRequest
{
    MasterServerVersion version = kMasterServerProtocolVersion;
    std::string table;
    uint32_t rowID = 0;
    void Write(vnet::BitStream& stream) const;
    bool Read(vnet::BitStream& stream);
};

// ---------------------------------------------------------------------------
// The client

// One host of a query reply.
struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string extraText;
    std::string comment;
};

constexpr uint16_t kDefaultMasterServerPort = 23466;
constexpr size_t kHostRowCells = 8;

class MasterServerInterface : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 155;

    MasterServerInterface(MemoryLabel label, int mode);
    ~MasterServerInterface() override;
    int GetClassID() const override { return kClassID; }
    void FrameUpdateHook() override { Update(); }
    void ApplicationQuitHook() override { OnQuit(); }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
    static void RegisterClass();

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void SendHostUpdate();
    void HandleMasterServerMessage(vnet::Packet& packet);
    void ShutdownQueryPeer();
    void Update();
    void OnQuit();

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    const vnet::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const vnet::SystemAddress& address) { m_MasterServerAddress = address; }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    int GetIdentifier() const { return m_Identifier; }
    bool IsRegistered() const { return m_Registered; }
    bool IsRegistrationPending() const { return m_RegistrationPending; }
    bool IsQueryPending() const { return m_QueryPending; }
    const std::string& GetGameType() const { return m_GameType; }
    const std::array<DatabaseCellUpdate, kHostRowCells>& GetRow() const { return m_Row; }
    vnet::Peer& GetQueryPeer() { return *m_QueryPeer; }
    // Seconds of the time of day that registration and queries measure by; tests set
    // their own clock.
    static void SetClockForTests(int (*clock)());

    // Decodes a reply's table into hosts of the game type; false (the list empty) when
    // the bytes are not a table. Rows lacking a cell are logged and skipped.
    static bool DecodeHostList(vnet::BitStream& stream, const std::string& gameType, std::vector<HostData>& hosts);

private:
    bool HostConnection();
    // Starts the query connection; false (with the failure event) when none is under way.
    bool QueryConnection();
    bool RefreshRow();
    void SendRowUpdate(bool withRowID);
    void SendEvent(const struct ComponentMessage& message, int value);

    std::unique_ptr<vnet::Peer> m_QueryPeer;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int m_Identifier = -1;
    bool m_Registered = false;
    int m_LastUpdateTime = 0;
    vnet::SystemAddress m_MasterServerAddress;
    MasterServerVersion m_ProtocolVersion = kMasterServerProtocolVersion;
    int m_UpdateRate = 10;
    std::array<DatabaseCellUpdate, kHostRowCells> m_Row;
    bool m_DedicatedServer = false;
    int m_LastQueryTime = 0;
};

// The object in slot 14, or null.
MasterServerInterface* GetMasterServerInterface();
void RegisterMasterServerClass();
