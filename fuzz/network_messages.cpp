// Bytes as packets into the network manager's pump, as a server (with one joined
// player) and as a client that has reached its server: every identifier, layout and
// remote procedure call is parsed from untrusted bytes. Packets are handed to the pump
// directly; the server's loopback socket sees no traffic (nothing is connected, so
// every reply is refused before it is sent).
//
// Input: byte 0 chooses server (even) or client (odd); then records of a length byte,
// a sender byte (one of four loopback ports) and that many packet bytes.
#include "fuzz/support/NetworkWorld.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"

#include <cstdint>
#include <cstdlib>

namespace
{
vnet::SystemAddress Sender(uint8_t selector)
{
    return vnet::SystemAddress::Loopback(static_cast<uint16_t>(40000 + (selector & 3)));
}

void Feed(NetworkManager& manager, const uint8_t* bytes, size_t size, uint8_t sender)
{
    vnet::Packet packet;
    packet.systemAddress = Sender(sender);
    packet.guid.g = sender;
    packet.data.assign(bytes, bytes + size);
    manager.HandlePacket(packet);
}

void FeedStream(NetworkManager& manager, const vnet::BitStream& stream, uint8_t sender)
{
    Feed(manager, stream.GetData(), stream.GetNumberOfBytesUsed(), sender);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    NetworkManager* manager = vanta::fuzz::NewNetworkManager();
    if (data[0] % 2 == 0)
    {
        if (manager->InitializeServer(4, 0) != 0)
            std::abort();
        vnet::BitStream request;
        RequestClientInitMessage().Write(request);
        FeedStream(*manager, request, 0);
        if (manager->GetPlayerCount() != 1)
            std::abort();
    }
    else
    {
        const uint8_t accepted[1] = {vnet::ID_CONNECTION_REQUEST_ACCEPTED};
        Feed(*manager, accepted, 1, 0);
        ClientInitMessage init;
        init.clientPlayerIndex = 1;
        init.batchSize = 50;
        init.batches = {2, 3};
        vnet::BitStream stream;
        init.Write(stream);
        FeedStream(*manager, stream, 0);
        if (!manager->IsClient())
            std::abort();
    }

    size_t at = 1;
    while (at + 2 <= size)
    {
        const size_t length = data[at];
        const uint8_t sender = data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        Feed(*manager, data + at, take, sender);
        at += take;
        // What a script may call between packets.
        NetworkViewID id;
        if (sender & 0x80)
            manager->AllocateViewID(id);
    }
    // Players never exceed the joins the server accepted.
    if (manager->GetPlayerCount() > 8)
        std::abort();
    DestroyObjectNow(manager);
    return 0;
}
