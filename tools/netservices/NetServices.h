#pragma once
// Loopback stand-ins of the four outside services a networked game reaches: the master
// server (tables of hosts by game type), the NAT facilitator, the relay proxy and the
// connection tester, each a transport peer on 127.0.0.1 speaking the engine's messages.
// Nothing here crosses the machine: there is no NAT to traverse, so the tester answers
// "no NAT" and the facilitator introduces two systems that can already reach each other.
//
// The services run on the thread that calls Poll; every packet is untrusted.
#include "runtime/network/MasterServer.h"
#include "runtime/network/transport/Transport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace netservices
{
struct Ports
{
    uint16_t masterServer = 23466;
    uint16_t facilitator = 50005;
    uint16_t proxy = 10746;
    uint16_t tester = 10737;
};

// Bounds on what one registering system may keep at the master server.
constexpr size_t kMaxTables = 64;
constexpr size_t kMaxRows = 4096; // over every table
constexpr size_t kMaxRowBytes = 4096;

class NetServices
{
public:
    NetServices();
    ~NetServices();
    NetServices(const NetServices&) = delete;
    NetServices& operator=(const NetServices&) = delete;

    // Starts the four peers (a port of 0: a free one). False, with the reason, when one
    // cannot start; then none runs.
    bool Start(const Ports& ports, std::string& error);
    // The ports the peers listen on.
    Ports GetPorts() const;
    // Takes and answers every waiting packet of every service.
    void Poll();
    void Stop();

    // The hosts registered for a game type, in registration order (for tests).
    size_t CountHosts(const std::string& gameType) const;
    size_t CountTables() const { return m_Tables.size(); }
    size_t CountRows() const { return m_RowCount; }

    // One packet into a service's handling, as if its peer had received it (the fuzz
    // target's way in). The services must be started.
    enum class Service
    {
        kMasterServer,
        kFacilitator,
        kProxy,
        kTester,
    };
    void HandlePacket(Service service, vnet::Packet& packet);

private:
    struct Row
    {
        uint32_t id = 0;
        vnet::SystemAddress owner;
        std::vector<DatabaseCellUpdate> cells;
    };
    struct Table
    {
        std::vector<Row> rows;
    };

    void HandleMasterServer(vnet::Packet& packet);
    void UpdateRow(const vnet::Packet& packet, vnet::BitStream& stream);
    void RemoveRow(const vnet::Packet& packet, vnet::BitStream& stream);
    void AnswerQuery(const vnet::Packet& packet, vnet::BitStream& stream);
    void ForgetRowsOf(const vnet::SystemAddress& owner);

    void HandleFacilitator(vnet::Packet& packet);

    void HandleProxy(vnet::Packet& packet);
    void RelayToServer(const vnet::SystemAddress& client, const uint8_t* message, size_t bytes);

    void HandleTester(vnet::Packet& packet);

    std::unique_ptr<vnet::Peer> m_MasterServer;
    std::unique_ptr<vnet::Peer> m_Facilitator;
    std::unique_ptr<vnet::Peer> m_Proxy;
    std::unique_ptr<vnet::Peer> m_Tester;

    std::map<std::string, Table> m_Tables;
    size_t m_RowCount = 0;
    uint32_t m_NextRowID = 1;

    // The facilitator's connected systems by GUID.
    std::map<uint64_t, vnet::SystemAddress> m_FacilitatorSystems;

    // The proxy's servers (their addresses; the relay port each was given) and its clients'
    // servers.
    std::map<vnet::SystemAddress, uint16_t> m_ProxyServers;
    std::map<vnet::SystemAddress, vnet::SystemAddress> m_ProxyClients;
    uint16_t m_NextRelayPort = 0;

    // The tester's external tests under way: the server address it connects to, and who
    // asked.
    std::map<vnet::SystemAddress, vnet::SystemAddress> m_ExternalTests;
};
} // namespace netservices
