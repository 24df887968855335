// TransportSend: 10000 reliable ordered 64-byte messages from a client to a server on
// 127.0.0.1 through our transport (its handshake done; sends are queued and leave when
// the peers service their hosts), beside ENet used directly for the same job: a
// connected pair of hosts, each message queued, the server servicing until all have
// arrived and the client servicing (which sends) for its acknowledgements; both pairs
// bind 127.0.0.1 and open 34 channels, as our peers do. Rates are messages per second.
//
// StateSend: one send pass of the network manager's server over 100 delta-compressed
// transform views (every transform moved) to one connected player, the messages queued
// and flushed, beside its floor PackAndSend: the same messages packed by hand against the
// same references and sent through the same transport, no views and no manager (like for
// like: both pack and send; the target is 0.8 of the floor). PackAndSend itself is shown
// beside the StatePacker alone writing the same values into one stream. Rates are views
// per second.
//
// HostListDecode: a master server's reply of 1000 host rows decoded into the host list,
// beside the same cells read with the bit stream into a plain struct (no checks, no
// table in between). Rates are hosts per second.
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkView.h"
#include "runtime/network/transport/Transport.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerStartup.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include "bench/support/RatioReporter.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kMessages = 10000;
constexpr size_t kMessageBytes = 64;

// Connects one client to one server before the timed loop, then in each iteration queues the whole
// batch on the client and polls both peers until the server has counted all of it. A rate
// therefore covers queueing, sending and delivery, but not the handshake.
void BM_TransportSend(benchmark::State& state)
{
    vnet::Peer server, client;
    if (!server.Startup(1, 0) || !client.Connect("127.0.0.1", server.GetBoundPort(), ""))
    {
        state.SkipWithError("no loopback pair");
        return;
    }
    bool accepted = false, incoming = false;
    // The two sides learn of the connection separately, the client by an accepted packet and the
    // server by an incoming one. Both are polled in turn because neither side can finish the
    // handshake while the other is idle, and the loop ends once both have reported.
    while (!accepted || !incoming)
    {
        while (auto packet = client.Receive())
            accepted = accepted || packet->data[0] == vnet::ID_CONNECTION_REQUEST_ACCEPTED;
        while (auto packet = server.Receive())
            incoming = incoming || packet->data[0] == vnet::ID_NEW_INCOMING_CONNECTION;
    }
    const vnet::SystemAddress target = vnet::SystemAddress::Loopback(server.GetBoundPort());
    std::vector<uint8_t> message(kMessageBytes, 0x5A);
    // The first byte of a packet is where the loops above look for the connection IDs, so the
    // payload carries its own value there rather than the 0x5A filler.
    message[0] = 200;
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
            client.Send(message.data(), message.size(), vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, target, false);
        int received = 0;
        while (received < kMessages)
        {
            // A packet counts only if it is exactly 64 bytes long, so a notice of another length
            // would not end the batch early. The comparison adds 1 or 0.
            while (auto packet = server.Receive())
                received += packet->data.size() == kMessageBytes;
            // Called for its side effect: servicing the client's host lets the queued messages
            // leave. Without it the server would wait for messages that are still in the client's
            // queue.
            client.Receive();
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

// Does the same job as BM_TransportSend with bare ENet calls: connect outside the timed loop,
// queue 10000 packets, then service both hosts until the server has received them.
void BM_Baseline_ENetSend(benchmark::State& state)
{
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    // Port 0 makes the system pick a free port. The same address then creates both hosts, so each
    // gets a port of its own.
    address.port = 0;
    // Both ends on the loopback address, as our peers bind it.
    ENetHost* server = enet_host_create(&address, 2, 34, 0, 0);
    ENetHost* client = enet_host_create(&address, 1, 34, 0, 0);
    if (!server || !client)
    {
        state.SkipWithError("no loopback pair");
        return;
    }
    // The address still holds port 0 here. The port the server was really given is read back from
    // its host before the client connects to it.
    address.port = server->address.port;
    // This only starts the connection. It completes while both hosts are serviced below, and the
    // timeout of 0 makes each service call return at once when there is nothing to report, so one
    // thread can alternate between them.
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
            // ENet copies the bytes into the packet because no flag tells it otherwise, so one
            // message buffer serves the whole batch. Once queued on the peer, the packet belongs
            // to ENet, which frees it after delivery; the loop must not destroy it.
            ENetPacket* packet = enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
            enet_peer_send(peer, 1, packet);
        }
        int received = 0;
        while (received < kMessages)
        {
            while (enet_host_service(server, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    received += event.packet->dataLength == kMessageBytes;
                    // A received packet belongs to the caller, so it is destroyed here once
                    // counted; otherwise every message would leak.
                    enet_packet_destroy(event.packet);
                }
            // Servicing the client sends what is queued and takes in the acknowledgements that let
            // further reliable packets go out. No data is expected in this direction, but a
            // received packet would still have to be freed.
            while (enet_host_service(client, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    // The peer lives inside the client host, so it is reset before that host is destroyed. A reset
    // drops the connection at once, without a disconnect exchange that would need more servicing.
    enet_peer_reset(peer);
    enet_host_destroy(client);
    enet_host_destroy(server);
}
constexpr int kViews = 100;

// A server manager with one joined raw client and 100 transform views.
struct ViewScene
{
    NetworkManager* manager = nullptr;
    vnet::Peer client;
    std::vector<NetworkView*> views;
    std::vector<GameObject*> objects;

    bool Build()
    {
        manager = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInSlot(kNetworkManagerSlot, manager);
        // Set before the server starts, to 101: one more than the 100 IDs the loop below
        // allocates.
        manager->SetMinimumAllocatableViewIDs(kViews + 1);
        if (manager->InitializeServer(1, 0) != 0 || !client.Connect("127.0.0.1", manager->GetPeer().GetBoundPort(), ""))
            return false;
        const vnet::SystemAddress server = vnet::SystemAddress::Loopback(manager->GetPeer().GetBoundPort());
        bool requested = false;
        // The player count stays at zero until the client has connected, sent its init request and
        // had it handled by the manager. Each round therefore drains the client's packets and then
        // updates the manager; the requested flag keeps a further accepted packet from sending the
        // request again.
        while (manager->GetPlayerCount() == 0)
        {
            while (auto packet = client.Receive())
                if (packet->data[0] == vnet::ID_CONNECTION_REQUEST_ACCEPTED && !requested)
                {
                    vnet::BitStream request;
                    RequestClientInitMessage().Write(request);
                    requested = client.Send(request, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, server, false);
                }
            manager->Update();
        }
        for (int i = 0; i < kViews; ++i)
        {
            GameObject* object = objects_test::NewGameObjectWithTransform("view");
            auto* view = static_cast<NetworkView*>(
                Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            view->Reset();
            object->AddComponentInternal(view);
            // The object already has its transform, so the view can observe it. The ID follows,
            // and Activate comes last, so the view is fully set up by the time its object becomes
            // active.
            view->SetObserved(object->GetTransformComponent());
            NetworkViewID id;
            if (!manager->AllocateViewID(id))
                return false;
            view->SetViewID(id);
            object->Activate();
            objects.push_back(object);
            views.push_back(view);
        }
        return true;
    }
    ~ViewScene()
    {
        // The objects go first, while the manager their views got IDs from still exists; then the
        // client shuts down, and the manager goes last. This also runs after a Build that returned
        // false, hence the null check on the manager.
        for (GameObject* object : objects)
            objects_test::DestroyHierarchy(object);
        client.Shutdown(0);
        if (manager)
            DestroyObjectNow(manager);
    }
    // Shifts each object along x by step. Callers flip the sign after each pass, so with 0.5 a
    // position alternates between its start and start plus 0.5 instead of drifting away over many
    // iterations.
    void Move(float step)
    {
        for (GameObject* object : objects)
        {
            Transform* transform = object->GetTransformComponent();
            transform->SetLocalPosition(transform->GetLocalPosition() + Vector3f(step, 0, 0));
        }
    }
};

// Times repeated send passes over the scene's views. Moving the transforms and draining both peers
// happen with the timer paused, so the rate covers just the SendViewState calls and the flush.
void BM_StateSend(benchmark::State& state)
{
    ViewScene scene;
    if (!scene.Build())
    {
        state.SkipWithError("no server");
        return;
    }
    const vnet::SystemAddress own = scene.manager->GetPeer().GetInternalID();
    // The first pass sends the initial states.
    for (NetworkView* view : scene.views)
        view->SendViewState(own, true);
    float step = 0.5f;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Move(step);
        step = -step;
        // The player takes the states and acknowledges them; the server takes the
        // acknowledgements, as its frame's receive does.
        while (scene.client.Receive())
        {
        }
        while (scene.manager->GetPeer().Receive())
        {
        }
        state.ResumeTiming();
        for (NetworkView* view : scene.views)
            view->SendViewState(own, true);
        // Sends are only queued, so the flush belongs inside the timed part. Without it the
        // packets would leave during the next iteration's untimed servicing, and their cost would
        // be missing from the rate.
        scene.manager->GetPeer().Flush();
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

// The floor under StateSend, its baseline: the same 100 messages (header, values packed
// against each view's reference) written by hand and sent to the player through the same transport,
// then flushed; no views, no manager.
void BM_PackAndSend(benchmark::State& state)
{
    // The scene supplies the connected player, the peer and the view IDs. Its transforms are
    // neither moved nor read here; the positions come from the local array below.
    ViewScene scene;
    if (!scene.Build())
    {
        state.SkipWithError("no server");
        return;
    }
    vnet::Peer& peer = scene.manager->GetPeer();
    const vnet::SystemAddress player = scene.manager->GetPlayers()[0].address;
    // References start empty, so the first pass writes ID_STATE_INITIAL headers and packs with a
    // reference size of 0. Each later pass packs against the bytes the previous one stored.
    std::vector<std::vector<uint8_t>> references(kViews);
    std::vector<float> positions(kViews, 0.0f);
    vnet::BitStream stream;
    float step = 0.5f;
    for (auto _ : state)
    {
        state.PauseTiming();
        while (scene.client.Receive())
        {
        }
        while (peer.Receive())
        {
        }
        state.ResumeTiming();
        for (int i = 0; i < kViews; ++i)
        {
            // With step going 0.5, -0.5, 0.5, x runs 0.5, 0, 0.5, so every pass has a changed
            // position to pack, while rotation and scale stay the same.
            positions[i] += step;
            stream.Reset();
            StateMessageHeader header;
            header.time = vnet::GetTimeMS();
            header.identifier = references[i].empty() ? ID_STATE_INITIAL : ID_STATE_UPDATE;
            header.viewID = scene.views[i]->GetViewID();
            header.Write(stream);
            // Ten floats in packing order: position at 0 to 2, the identity rotation 0, 0, 0, 1 at
            // 3 to 6, and unit scale at 7 to 9. The offsets +3 and +7 below depend on this layout.
            // At 4 bytes each they make the 40 bytes reserved for next.
            float values[10] = {positions[i], 0, 0, 0, 0, 0, 1, 1, 1, 1};
            std::vector<uint8_t> next;
            next.reserve(40);
            // The packer reads the old reference while filling next, so the two must be separate
            // buffers. The old one is replaced only after all three values are packed.
            StatePacker packer(stream, &next, references[i].data(), static_cast<int>(references[i].size()), false);
            packer.PackVector3(values, NetworkView::kPositionEpsilon);
            packer.PackQuaternion(values + 3, NetworkView::kRotationEpsilon);
            packer.PackVector3(values + 7, NetworkView::kPositionEpsilon);
            references[i] = std::move(next);
            peer.Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, player, false);
        }
        peer.Flush();
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

// Packs the same values as BM_PackAndSend, but with no headers, sends or flush. The references
// begin at their full 40 bytes, so there is no separate initial pass.
void BM_Baseline_StatePacker(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> references(kViews, std::vector<uint8_t>(40, 0));
    std::vector<float> positions(kViews, 0.0f);
    float step = 0.5f;
    vnet::BitStream stream;
    for (auto _ : state)
    {
        // Reset once per pass, not per view, so all 100 views go into one continuous stream.
        stream.Reset();
        for (int i = 0; i < kViews; ++i)
        {
            positions[i] += step;
            float values[10] = {positions[i], 0, 0, 0, 0, 0, 1, 1, 1, 1};
            std::vector<uint8_t> next;
            next.reserve(references[i].size());
            StatePacker packer(stream, &next, references[i].data(), static_cast<int>(references[i].size()), false);
            packer.PackVector3(values, NetworkView::kPositionEpsilon);
            packer.PackQuaternion(values + 3, NetworkView::kRotationEpsilon);
            packer.PackVector3(values + 7, NetworkView::kPositionEpsilon);
            references[i] = std::move(next);
        }
        step = -step;
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}
constexpr int kHosts = 1000;

// Builds the reply through DatabaseTable and returns its written bytes. Both host list benchmarks
// call this, so they read identical input.
vnet::BitStream HostListReply()
{
    DatabaseTable table;
    const std::pair<const char*, uint8_t> columns[] = {
        {"__id", kCellNumeric}, {"__address", kCellBinary}, {"__guid", kCellBinary}, {"__time", kCellNumeric},
        {"NAT", kCellNumeric}, {"Game name", kCellText}, {"Connected players", kCellNumeric},
        {"Player limit", kCellNumeric}, {"Password protected", kCellNumeric}, {"IP address", kCellBinary},
        {"Port", kCellNumeric}, {"__extra", kCellText}, {"Comment", kCellText}};
    for (const auto& [name, type] : columns)
        table.columns.push_back({name, type});
    for (int i = 0; i < kHosts; ++i)
    {
        DatabaseRow row;
        row.rowID = static_cast<uint32_t>(i);
        // Cells are matched to columns by position, so the indices below follow the order of the
        // column list: 5 is the game name, 9 the IP address, 12 the comment. Cells 1, 2, 3 and 11
        // are given no value.
        row.cells.resize(13);
        row.cells[0].SetNumber(i);
        row.cells[4].SetNumber(0);
        row.cells[5].SetText("Demo room " + std::to_string(i));
        row.cells[6].SetNumber(3);
        row.cells[7].SetNumber(8);
        row.cells[8].SetNumber(0);
        // The address cell is two 16-byte slots. Texts of 9 and 8 characters are copied to offsets
        // 0 and 16, and the zeroed rest of each slot terminates them.
        uint8_t slots[32] = {};
        std::memcpy(slots, "127.0.0.1", 9);
        std::memcpy(slots + 16, "10.0.0.7", 8);
        row.cells[9].SetBytes(slots, sizeof slots);
        row.cells[10].SetNumber(25001);
        row.cells[12].SetText("a comment of some length");
        table.rows.push_back(std::move(row));
    }
    vnet::BitStream stream;
    table.Write(stream);
    return stream;
}

void BM_HostListDecode(benchmark::State& state)
{
    const vnet::BitStream reply = HostListReply();
    std::vector<HostData> hosts;
    for (auto _ : state)
    {
        // Reading advances a stream, so each iteration opens a new one over the same bytes to
        // start again from the first column.
        vnet::BitStream stream(reply.GetData(), reply.GetNumberOfBytesUsed());
        // The hosts vector is reused, so the size test also requires a decode to replace the old
        // list: appending would give 2000 after the second pass. A failed or short decode aborts
        // rather than yielding a meaningless rate.
        if (!MasterServerInterface::DecodeHostList(stream, "MorvaDemo", hosts) || hosts.size() != kHosts)
            std::abort();
        benchmark::DoNotOptimize(hosts.data());
    }
    state.SetItemsProcessed(state.iterations() * kHosts);
}

// Numbers and texts are indexed by column number, so each array has 13 entries to match the reply
// and the unused ones stay idle. Binary cells share one buffer, which is enough because the reply
// fills just one such column, with 32 bytes.
struct PlainHost
{
    double numbers[13];
    std::string texts[13];
    char addresses[160];
    uint32_t addressSize;
};

void BM_Baseline_HostListRead(benchmark::State& state)
{
    const vnet::BitStream reply = HostListReply();
    // Allocated once, outside the timed loop, so the strings can keep their capacity between
    // passes. The indexing below relies on the reply having exactly the shape HostListReply gives
    // it: 1000 rows of 13 columns.
    std::vector<PlainHost> hosts(kHosts);
    for (auto _ : state)
    {
        vnet::BitStream stream(reply.GetData(), reply.GetNumberOfBytesUsed());
        // The reads must follow the written layout exactly: a 16-bit column count, a name and type
        // byte per column, a 32-bit row count, then for each row its ID and cells. Skipping one
        // field would shift everything after it.
        uint16_t columnCount = 0;
        stream.ReadU16(columnCount);
        uint8_t types[64];
        std::string name;
        for (uint16_t c = 0; c < columnCount; ++c)
        {
            vnet::DecodeString(stream, name);
            stream.ReadU8(types[c]);
        }
        uint32_t rows = 0;
        stream.ReadU32(rows);
        for (uint32_t r = 0; r < rows; ++r)
        {
            PlainHost& host = hosts[r];
            uint32_t id = 0;
            stream.ReadU32(id);
            for (uint16_t c = 0; c < columnCount; ++c)
            {
                // Each cell starts with one bit. If it is set, no value follows, so nothing more
                // may be read for that cell and the host's field keeps what it held.
                bool empty = true;
                stream.ReadBit(empty);
                if (empty)
                    continue;
                if (types[c] == kCellNumeric)
                {
                    // A numeric cell travels as the 64-bit pattern of a double. The copy keeps the
                    // bits as they are; an assignment would convert the integer's value instead.
                    uint64_t bits = 0;
                    stream.ReadU64(bits);
                    std::memcpy(&host.numbers[c], &bits, sizeof bits);
                }
                else if (types[c] == kCellText)
                    vnet::DecodeString(stream, host.texts[c]);
                else
                {
                    // A binary cell is its length followed by that many bytes, so the size has to
                    // be read first.
                    stream.ReadU32(host.addressSize);
                    stream.ReadBytes(host.addresses, host.addressSize);
                }
            }
        }
        benchmark::DoNotOptimize(hosts.data());
    }
    state.SetItemsProcessed(state.iterations() * kHosts);
}
} // namespace

int main(int argc, char** argv)
{
    if (enet_initialize() != 0)
        return 1;
    // Registered only after ENet has started, so it is shut down at exit however the benchmark run
    // returns.
    std::atexit(enet_deinitialize);
    // The network classes are added before the object model starts; the scenes later produce
    // NetworkManager and NetworkView by class ID.
    AddClassRegistration(&RegisterNetworkClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    // One iteration here is a batch of 10000 messages, so its time is shown in milliseconds. The
    // names registered here must match the strings in the pairs below.
    benchmark::RegisterBenchmark("TransportSend/reliable_64B", &BM_TransportSend)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Baseline_ENetSend/reliable_64B", &BM_Baseline_ENetSend)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StateSend/100_views", &BM_StateSend);
    benchmark::RegisterBenchmark("PackAndSend/100_views", &BM_PackAndSend);
    benchmark::RegisterBenchmark("Baseline_StatePacker/100_views", &BM_Baseline_StatePacker);
    benchmark::RegisterBenchmark("HostListDecode/1000_hosts", &BM_HostListDecode);
    benchmark::RegisterBenchmark("Baseline_HostListRead/1000_hosts", &BM_Baseline_HostListRead);
    // Each pair names a benchmark and then its baseline. PackAndSend appears in both roles: as the
    // floor for StateSend and as a figure of its own measured against the bare packer.
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Messages per second of 10000 reliable ordered 64-byte messages on a loopback pair through our transport, "
        "relative to ENet used directly; views per second of one state send pass of 100 transform views to one "
        "player, relative to the same messages packed by hand and sent through the same transport (its floor; target "
        "0.8), and that floor relative to the state packer writing the same values; hosts per second of a 1000-row host-list "
        "reply decoded, relative to its cells read into a plain struct (higher is faster):",
        {{"TransportSend/reliable_64B", "Baseline_ENetSend/reliable_64B"},
         {"StateSend/100_views", "PackAndSend/100_views"},
         {"PackAndSend/100_views", "Baseline_StatePacker/100_views"},
         {"HostListDecode/1000_hosts", "Baseline_HostListRead/1000_hosts"}});
}
