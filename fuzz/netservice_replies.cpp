// Bytes as the master server's messages into the master-server client, as a registered
// server and as a querying client: host-list tables, identifiers, redirections, texts
// and connection notices. The host list never holds more hosts than the reply had bytes.
//
// Input: byte 0 chooses server (even) or client (odd); then records of a length byte
// and that many packet bytes.
#include "fuzz/support/NetworkWorld.h"
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/ObjectDestruction.h"

#include <cstdint>
#include <cstdlib>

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
    if (data[0] % 2 == 0 && manager->InitializeServer(4, 0) != 0)
        std::abort();

    size_t at = 1;
    while (at + 1 <= size)
    {
        const size_t length = data[at];
        at += 1;
        const size_t take = length < size - at ? length : size - at;
        vnet::Packet packet;
        packet.systemAddress = master->GetMasterServerAddress();
        packet.data.assign(data + at, data + at + take);
        master->HandleMasterServerMessage(packet);
        at += take;
        // Every host takes at least a row id and a bit a column of the reply.
        if (master->GetHostList().size() > take)
            std::abort();
    }
    SetManagerInSlot(kMasterServerInterfaceSlot, nullptr);
    DestroyObjectNow(master);
    DestroyObjectNow(manager);
    return 0;
}
