// Bytes as the outside services' messages into the engine and as the engine's requests
// into the loopback services: master-server replies into the master-server client (as a
// registered server and as a querying client), the facilitator's and the proxy's
// messages into the network manager's pump, the tester's answers into a running
// connection test, and every kind of request into the master server, facilitator, proxy
// and tester stand-ins. The host list never holds more hosts than the reply had bytes;
// the stand-ins never keep more than their bounds.
//
// Input: byte 0 chooses server (bit 0 clear) or client, the proxy on (bit 1) and NAT on
// (bit 2); then records of a target byte (its value modulo 8), a length byte and that
// many packet bytes.
#include "fuzz/support/NetworkWorld.h"
#include "runtime/network/ConnectionTester.h"
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/ObjectDestruction.h"
#include "tools/netservices/NetServices.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
netservices::NetServices& Services()
{
    static netservices::NetServices* s_Services = [] {
        auto* services = new netservices::NetServices();
        std::string error;
        if (!services->Start(netservices::Ports{0, 0, 0, 0}, error))
            std::abort();
        return services;
    }();
    return *s_Services;
}

// A port nothing answers on: the tester's peer connects and waits.
constexpr uint16_t kSilentTesterPort = 9;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    NetworkManager* manager = vanta::fuzz::NewNetworkManager();
    auto* master = static_cast<MasterServerInterface*>(
        Object::Produce(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    master->Reset();
    SetManagerInSlot(kMasterServerInterfaceSlot, master);
    master->SetMasterServerAddress(vnet::SystemAddress::Loopback(40100));
    const vnet::SystemAddress facilitator = vnet::SystemAddress::Loopback(40101);
    const vnet::SystemAddress proxy = vnet::SystemAddress::Loopback(40102);
    manager->SetFacilitatorAddress(facilitator);
    manager->SetProxyAddress(proxy);
    manager->SetConnectionTesterAddress(vnet::SystemAddress::Loopback(kSilentTesterPort));
    manager->SetUseProxy((data[0] & 2) != 0);
    manager->SetUseNat((data[0] & 4) != 0);
    if (data[0] % 2 == 0 && manager->InitializeServer(4, 0) != 0)
        std::abort();
    netservices::NetServices& services = Services();

    size_t at = 1;
    while (at + 2 <= size)
    {
        const uint8_t target = data[at] % 8;
        const size_t length = data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        vnet::Packet packet;
        packet.data.assign(data + at, data + at + take);
        at += take;
        if (packet.data.empty())
            continue;
        switch (target)
        {
        case 0:
            packet.systemAddress = master->GetMasterServerAddress();
            master->HandleMasterServerMessage(packet);
            // Every host takes at least a row id and a bit a column of the reply.
            if (master->GetHostList().size() > take)
                std::abort();
            break;
        case 1:
            packet.systemAddress = facilitator;
            manager->HandlePacket(packet);
            break;
        case 2:
            packet.systemAddress = proxy;
            manager->HandlePacket(packet);
            break;
        case 3:
        {
            // A running test takes the bytes as its tester's answer.
            ConnectionTester* tester = manager->GetConnectionTester();
            if (!tester || tester->GetMode() == ConnectionTester::kFinished)
            {
                manager->TestConnection(true);
                tester = manager->GetConnectionTester();
            }
            if (!tester || !tester->GetPeer().IsActive())
                break;
            packet.systemAddress = tester->GetTesterAddress();
            tester->GetPeer().PushBackPacket(std::make_unique<vnet::Packet>(packet));
            tester->StepConnectionTest();
            break;
        }
        default:
        {
            packet.systemAddress = vnet::SystemAddress::Loopback(static_cast<uint16_t>(41000 + target));
            services.HandlePacket(static_cast<netservices::NetServices::Service>(target - 4), packet);
            if (services.CountTables() > netservices::kMaxTables || services.CountRows() > netservices::kMaxRows)
                std::abort();
            break;
        }
        }
    }
    SetManagerInSlot(kMasterServerInterfaceSlot, nullptr);
    DestroyObjectNow(master);
    DestroyObjectNow(manager);
    return 0;
}
