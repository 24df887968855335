// 10000 reliable ordered 64-byte messages from a client to a server on 127.0.0.1
// through our transport (its handshake done, each send flushed at once as the manager's
// sends are), beside ENet used directly for the same job: a connected pair of hosts,
// each message sent and flushed, the server servicing until all have arrived and the
// client servicing for its acknowledgements; both pairs bind 127.0.0.1 and open 34
// channels, as our peers do. Rates are messages per second.
#include "runtime/network/transport/Transport.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include "bench/support/RatioReporter.h"

#include <cstdlib>
#include <vector>

namespace
{
constexpr int kMessages = 10000;
constexpr size_t kMessageBytes = 64;

void BM_TransportSend(benchmark::State& state)
{
    vnet::Peer server, client;
    if (!server.Startup(1, 0) || !client.Connect("127.0.0.1", server.GetBoundPort(), ""))
    {
        state.SkipWithError("no loopback pair");
        return;
    }
    bool accepted = false, incoming = false;
    while (!accepted || !incoming)
    {
        while (auto packet = client.Receive())
            accepted = accepted || packet->data[0] == vnet::ID_CONNECTION_REQUEST_ACCEPTED;
        while (auto packet = server.Receive())
            incoming = incoming || packet->data[0] == vnet::ID_NEW_INCOMING_CONNECTION;
    }
    const vnet::SystemAddress target = vnet::SystemAddress::Loopback(server.GetBoundPort());
    std::vector<uint8_t> message(kMessageBytes, 0x5A);
    message[0] = 200;
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
            client.Send(message.data(), message.size(), vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, target, false);
        int received = 0;
        while (received < kMessages)
        {
            while (auto packet = server.Receive())
                received += packet->data.size() == kMessageBytes;
            client.Receive();
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_Baseline_ENetSend(benchmark::State& state)
{
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    // Both ends on the loopback address, as our peers bind it.
    ENetHost* server = enet_host_create(&address, 2, 34, 0, 0);
    ENetHost* client = enet_host_create(&address, 1, 34, 0, 0);
    if (!server || !client)
    {
        state.SkipWithError("no loopback pair");
        return;
    }
    address.port = server->address.port;
    ENetPeer* peer = enet_host_connect(client, &address, 34, 0);
    ENetEvent event;
    bool connected = false, incoming = false;
    while (!connected || !incoming)
    {
        while (enet_host_service(client, &event, 0) > 0)
            connected = connected || event.type == ENET_EVENT_TYPE_CONNECT;
        while (enet_host_service(server, &event, 0) > 0)
            incoming = incoming || event.type == ENET_EVENT_TYPE_CONNECT;
    }
    std::vector<uint8_t> message(kMessageBytes, 0x5A);
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
        {
            ENetPacket* packet = enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
            enet_peer_send(peer, 1, packet);
            enet_host_flush(client);
        }
        int received = 0;
        while (received < kMessages)
        {
            while (enet_host_service(server, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    received += event.packet->dataLength == kMessageBytes;
                    enet_packet_destroy(event.packet);
                }
            while (enet_host_service(client, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    enet_peer_reset(peer);
    enet_host_destroy(client);
    enet_host_destroy(server);
}
} // namespace

int main(int argc, char** argv)
{
    if (enet_initialize() != 0)
        return 1;
    std::atexit(enet_deinitialize);
    benchmark::RegisterBenchmark("TransportSend/reliable_64B", &BM_TransportSend)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Baseline_ENetSend/reliable_64B", &BM_Baseline_ENetSend)
        ->Unit(benchmark::kMillisecond);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Messages per second of 10000 reliable ordered 64-byte messages on a loopback pair through our transport, "
        "relative to ENet used directly (higher is faster):",
        {{"TransportSend/reliable_64B", "Baseline_ENetSend/reliable_64B"}});
}
