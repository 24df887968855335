/*
 * Runs a real network manager in its slot and any number of raw peers in one process, all driven
 * by one loop. Pump alternates a manager frame with draining the raw peers, whose packets wait in
 * an inbox per peer until Take picks one out by identifier. Events travel the other way: handlers
 * on the transform class append to a process-wide list that the counting helpers read. The helpers
 * that join or connect build on Pump and Take, so frames run and events may fire inside them.
 * Set-up empties the list, and tear-down ends the peers before the manager.
 */
#pragma once
// The network manager on 127.0.0.1 against raw transport peers that speak the engine's
// messages themselves: the fixture the manager's tests share. Every event the manager
// sends is recorded with its value.
#include "runtime/network/NetworkLog.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkMessages.h"
#include "runtime/network/NetworkView.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace network_test
{
using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

// One delivery to one receiver: an event sent to two active game objects gives two entries.
struct Event
{
    InstanceID receiver;
    std::string name;
    int value;
};

// The handlers are plain functions without a fixture pointer, so the list is a function-local
// static that each of them can reach.
inline std::vector<Event>& Events()
{
    static std::vector<Event> events;
    return events;
}

// A test's hook, run inside the manager's dispatch of the event, so it can change the manager in
// the middle of a frame. Empty by default.
inline std::function<void(const std::string&)>& OnEvent()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

// The message is a template argument because the registry takes a plain function that cannot
// capture which message it serves. The event is stored before the hook runs, so the hook already
// finds it in the list.
template <const ComponentMessage* Message>
inline void Record(Object* receiver, int, MessageData& data)
{
    Events().push_back({receiver->GetInstanceID(), Message->name, data.GetInt()});
    if (OnEvent())
        OnEvent()(Message->name);
}

class NetworkManagerFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Test suites that derive from this fixture run this again in the same process; the flag
        // keeps the network classes from being registered twice.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterNetworkClasses);
        s_Added = true;
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // The handlers sit on the transform class, so a game object needs a transform to be
        // counted, and the recorded receiver is the transform and not the game object.
        objects_test::RebuildMessageRegistry([] {
            RegisterMessageHandler(kClassTransform, kOnServerInitialized, &Record<&kOnServerInitialized>, 0);
            RegisterMessageHandler(kClassTransform, kOnPlayerConnected, &Record<&kOnPlayerConnected>, 0);
            RegisterMessageHandler(kClassTransform, kOnPlayerDisconnected, &Record<&kOnPlayerDisconnected>, 0);
            RegisterMessageHandler(kClassTransform, kOnConnectedToServer, &Record<&kOnConnectedToServer>, 0);
            RegisterMessageHandler(kClassTransform, kOnDisconnectedFromServer, &Record<&kOnDisconnectedFromServer>,
                                   0);
            RegisterMessageHandler(kClassTransform, kOnFailedToConnect, &Record<&kOnFailedToConnect>, 0);
        });
        Events().clear();
        OnEvent() = nullptr;
        m_Listener = objects_test::NewGameObjectWithTransform("listener");
        m_Listener->Activate();
        m_Manager = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        // Level 2 lets the info and full channels through too; the tests look for texts from them.
        m_Manager->SetDebugLevel(2);
        SetManagerInSlot(kNetworkManagerSlot, m_Manager);
    }
    void TearDown() override
    {
        OnEvent() = nullptr;
        // The raw peers go first, while the manager still exists, and the slot must be empty once
        // the manager is destroyed.
        for (auto& peer : m_Raw)
            peer->Shutdown(0);
        m_Raw.clear();
        DestroyObjectNow(m_Manager);
        EXPECT_EQ(GetManagerInSlot(kNetworkManagerSlot), nullptr);
        for (GameObject* gameObject : {m_Listener, m_Second})
            if (gameObject)
                objects_test::DestroyHierarchy(gameObject);
    }

    // Peers are held by pointer, so a returned reference stays valid when a later call grows the
    // vector. The peer's position is also its key in m_Inbox.
    vnet::Peer& RawPeer()
    {
        m_Raw.push_back(std::make_unique<vnet::Peer>());
        return *m_Raw.back();
    }

    // Runs the manager's frames and the raw peers' receives (into their inboxes) until
    // the condition holds, at most two minutes (a hang guard: a loaded machine takes its
    // time).
    bool Pump(const std::function<bool()>& done,
              std::chrono::steady_clock::duration limit = std::chrono::minutes(2))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until)
        {
            // A whole frame and a full drain come before the condition is first tested, so even a
            // condition that already holds costs one manager update.
            m_Manager->Update();
            for (size_t i = 0; i < m_Raw.size(); ++i)
                while (auto packet = m_Raw[i]->Receive())
                    m_Inbox[i].push_back(std::move(packet));
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Removes the first match and leaves the other packets in order for later calls. A stamped
    // message is found by the identifier behind its time stamp. Null when the time runs out.
    std::unique_ptr<Packet> Take(size_t peer, uint8_t identifier)
    {
        std::unique_ptr<Packet> found;
        Pump([&] {
            auto& inbox = m_Inbox[peer];
            for (auto it = inbox.begin(); it != inbox.end(); ++it)
                if (!(*it)->data.empty() && GetPacketIdentifier((*it)->data.data(), (*it)->data.size()) == identifier)
                {
                    found = std::move(*it);
                    inbox.erase(it);
                    return true;
                }
            return false;
        });
        return found;
    }
    int CountEvents(const std::string& name, int value) const
    {
        int n = 0;
        // The comparison adds 0 or 1, so the result counts receivers as well as sends.
        for (const Event& e : Events())
            n += e.name == name && e.value == value;
        return n;
    }
    bool HasEvent(const std::string& name) const
    {
        for (const Event& e : Events())
            if (e.name == name)
                return true;
        return false;
    }

    // A raw client joined to the manager's server: connected, its init request sent.
    size_t JoinRawClient()
    {
        vnet::Peer& client = RawPeer();
        const size_t index = m_Raw.size() - 1;
        // The port is read back from the peer because the tests start the server on port 0, which
        // picks a free one.
        EXPECT_TRUE(client.Connect("127.0.0.1", m_Manager->GetPeer().GetBoundPort(), ""));
        EXPECT_NE(Take(index, vnet::ID_CONNECTION_REQUEST_ACCEPTED), nullptr);
        BitStream request;
        RequestClientInitMessage().Write(request);
        EXPECT_TRUE(client.Send(request, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0,
                                SystemAddress::Loopback(m_Manager->GetPeer().GetBoundPort()), false));
        // The request may still be on its way here; callers pump until the player count or the
        // init reply shows that it was handled.
        return index;
    }
    SystemAddress ServerAddress() const { return SystemAddress::Loopback(m_Manager->GetPeer().GetBoundPort()); }

    // The manager connected as a client to a raw server that grants it the player index
    // and batches given.
    size_t ConnectManagerToRawServer(int playerIndex, std::vector<uint32_t> batches)
    {
        vnet::Peer& server = RawPeer();
        const size_t index = m_Raw.size() - 1;
        EXPECT_TRUE(server.Startup(4, 0));
        EXPECT_EQ(m_Manager->Connect("127.0.0.1", server.GetBoundPort(), ""), 0);
        auto request = Take(index, ID_REQUEST_CLIENT_INIT);
        EXPECT_NE(request, nullptr);
        // The fatal assertions of the test library need a void function, so a missing request ends
        // the helper by hand.
        if (!request)
            return index;
        BitStream stream(request->data.data(), request->data.size());
        stream.IgnoreBits(8);
        RequestClientInitMessage read;
        EXPECT_TRUE(read.Read(stream));
        EXPECT_EQ(read.networkProtocolVersion, 1u);
        ClientInitMessage init;
        init.serverPlayerIndex = 0;
        init.clientPlayerIndex = playerIndex;
        init.batchSize = 50;
        init.batches = std::move(batches);
        BitStream reply;
        init.Write(reply);
        EXPECT_TRUE(server.Send(reply, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, request->systemAddress, false));
        // The address is kept so that tests can later send to the manager, or close its
        // connection, from the raw server's side.
        m_ClientAddress = request->systemAddress;
        // The manager counts as a client only after it has taken the init reply, not when the
        // transport connects.
        EXPECT_TRUE(Pump([&] { return m_Manager->IsClient(); }));
        return index;
    }

    NetworkManager* m_Manager = nullptr;
    GameObject* m_Listener = nullptr;
    GameObject* m_Second = nullptr;
    std::vector<std::unique_ptr<vnet::Peer>> m_Raw;
    std::map<size_t, std::vector<std::unique_ptr<Packet>>> m_Inbox;
    // The manager's address as the raw server sees it.
    SystemAddress m_ClientAddress;
};
} // namespace network_test
