// A script's OnSerializeNetworkView as the state of a network view: the values it packs
// travel from one view to another (with the sender and time it is given), an unchanged
// state or one it leaves empty is not sent, an exception is logged, and the BitStream it
// kept packs nothing after the call; a script's Ping measured on the ping thread; the
// master server's hosts, a connection by host record and a connection test from a script.
#include "api/Behaviours.h"
#include "api/Network.h"
#include "objrt/exceptions.h"
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkMessages.h"
#include "runtime/network/NetworkView.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "tests/support/LogCapture.h"
#include "tools/netservices/NetServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace network_api_test
{
namespace VE = VantaEngine;
using objrt::Ref;

// Runs script networking classes against real engine objects and checks both ends of each path.
// The script class adds one line to the list kept here whenever its state callback runs, and the
// fixture empties the list before each of its tests. State tests carry the packed bits from one
// view to another by hand, without a socket. The ping and master server tests put managers in
// their slots, where the static script calls reach them, and must step Update themselves until an
// answer arrives. Script references live in an inner block there, so they are gone before the
// managers are destroyed.
std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}

// One callback serves both directions, because Serialize takes references and either writes the
// field or overwrites it. The two switches make it leave early, before anything is packed.
class NetStateScript : public VE::RiziBehaviour
{
    OBJRT_CLASS(NetStateScript, VE::RiziBehaviour)

public:
    int32_t count;
    VE::Vector3 position;
    bool flag;
    bool packNothing;
    bool fail;
    // Holds the stream beyond the callback, so a test can use it when no packer stands behind it.
    Ref<VE::BitStream> kept;

    void OnSerializeNetworkView(Ref<VE::BitStream> stream, VE::NetworkMessageInfo info)
    {
        // Recorded before the early exits, so a run that throws or packs nothing still leaves its
        // line. The time is cut to a whole number: 12.0 reads as "at 12", and a state being
        // written reads as "sender -1 at -1".
        Seen().push_back(std::string(stream->get_isReading() ? "reading" : "writing") + " sender " +
                         std::to_string(info.get_sender().index) + " at " +
                         std::to_string(static_cast<int>(info.get_timestamp())));
        kept = stream;
        if (fail)
            objrt::ThrowInvalidOperation("state failed on purpose");
        if (packNothing)
            return;
        // The order is the wire format: the reader runs these same three calls, so changing one
        // changes both sides together.
        stream->Serialize(count);
        stream->Serialize(position);
        stream->Serialize(flag);
    }
};
}

using namespace objrt::attrs;

OBJRT_REGISTER(network_api_test::NetStateScript, "", "NetStateScript")
{
    using T = network_api_test::NetStateScript;
    c.Field("count", &T::count, Private | NotSerialized);
    c.Field("position", &T::position, Private | NotSerialized);
    c.Field("flag", &T::flag, Private | NotSerialized);
    c.Field("packNothing", &T::packNothing, Private | NotSerialized);
    c.Field("fail", &T::fail, Private | NotSerialized);
    c.Field("kept", &T::kept, Private | NotSerialized);
    c.Method("OnSerializeNetworkView", &T::OnSerializeNetworkView, Private);
}

namespace network_api_test
{
namespace
{
// Builds the least a script view needs: a player environment, the script registry and objects
// whose ids are kept for the clean-up. No network manager is placed in a slot here.
class NetworkScriptStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        Seen().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The second name is the assembly of the script classes in this program; both names are
        // set before PostLoad runs.
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "network-api-tests.dll"});
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        // Looked up by id, not by pointer, so an object that is already gone is skipped.
        for (InstanceID id : m_GameObjects)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        // Released last, because the objects and the registry above were made inside this
        // environment and are destroyed while it still stands.
        m_Player.reset();
    }

    // An active object with the script and a view observing it.
    NetworkView* ViewOfScript(const char* name, uint32_t sceneID, Ref<NetStateScript>& script)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        std::string error;
        // The script class travels as an opaque class pointer; the component that comes back is
        // the engine's side of the script.
        Component* added = AddComponentWithRequirements(
            *gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(NetStateScript::StaticClass()), &error);
        EXPECT_EQ(error, "");
        auto* behaviour = dynamic_cast<RiziBehaviour*>(added);
        // The script instance is a separate object behind the engine component. Tests set fields
        // on the instance, while the view observes the component.
        script = objrt::Ref<NetStateScript>(static_cast<NetStateScript*>(behaviour->GetInstance()));
        auto* view = static_cast<NetworkView*>(
            Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        view->Reset();
        gameObject->AddComponentInternal(view);
        view->SetObserved(behaviour);
        view->SetViewID(NetworkViewID::Scene(sceneID, 0));
        return view;
    }

    // The received message's stream, standing after its header.
    static vnet::BitStream AfterHeader(const vnet::BitStream& written)
    {
        vnet::BitStream reader;
        // Takes the exact number of bits, not whole bytes, so padding in the last byte is not
        // mistaken for payload.
        reader.SetDataBits(written.GetData(), written.GetNumberOfBitsUsed());
        StateMessageHeader header;
        bool hasTime = false;
        // Reading the header is what moves the stream on; without it the script would take header
        // bits for its count.
        EXPECT_TRUE(header.Read(reader, hasTime));
        return reader;
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_GameObjects;
};

TEST_F(NetworkScriptStateTest, AScriptsValuesTravelFromOneViewToAnother)
{
    Ref<NetStateScript> sender, receiver;
    NetworkView* from = ViewOfScript("from", 1, sender);
    NetworkView* to = ViewOfScript("to", 1, receiver);
    sender->count = 7;
    sender->position = VE::Vector3(1, 2, 3);
    sender->flag = true;

    vnet::BitStream stream;
    std::vector<uint8_t> state;
    // No earlier state is given (null and 0), so there is nothing to compare with and the state
    // counts as new. The packed state is left in `state` for the next comparison.
    EXPECT_TRUE(from->WriteStateMessage(stream, &state, nullptr, 0, ID_STATE_INITIAL));
    vnet::BitStream reader = AfterHeader(stream);
    NetworkMessageInfo info;
    // The receiving side gets its sender and time from this record, so the callback must report 3
    // and 12, not what the writer saw.
    info.timestamp = 12.0;
    info.sender = 3;
    info.viewID = to->GetViewID();
    to->ReceiveViewState(reader, info, ID_STATE_INITIAL);
    EXPECT_EQ(receiver->count, 7);
    EXPECT_EQ(receiver->position.y, 2.0f);
    EXPECT_TRUE(receiver->flag);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"writing sender -1 at -1", "reading sender 3 at 12"}));

    // Unchanged against the state just sent: nothing to send.
    vnet::BitStream again;
    std::vector<uint8_t> next;
    // False means nothing needs sending, yet `next` is still filled and equals the earlier state.
    EXPECT_FALSE(from->WriteStateMessage(again, &next, state.data(), static_cast<int>(state.size()), ID_STATE_UPDATE));
    EXPECT_EQ(next, state);

    // The kept stream no longer reaches a packer.
    int32_t value = 5;
    // The value is passed by reference, so an unchanged 5 shows that the call neither read nor
    // replaced it.
    sender->kept->Serialize(value);
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(sender->kept->get_isReading());
    EXPECT_FALSE(sender->kept->get_isWriting());
}

TEST_F(NetworkScriptStateTest, AScriptThatPacksNothingOrThrowsSendsNothing)
{
    Ref<NetStateScript> script;
    NetworkView* view = ViewOfScript("quiet", 2, script);
    script->packNothing = true;
    vnet::BitStream stream;
    // The callback ran but packed no bits. The output state may be null when the caller does not
    // want to keep it.
    EXPECT_FALSE(view->WriteStateMessage(stream, nullptr, nullptr, 0, ID_STATE_UPDATE));

    script->packNothing = false;
    script->fail = true;
    vanta::test::LogCapture log;
    std::vector<uint8_t> state;
    // The exception stays inside the call: the caller sees only false, and the text goes to the
    // log.
    EXPECT_FALSE(view->WriteStateMessage(stream, &state, nullptr, 0, ID_STATE_UPDATE));
    bool logged = false;
    // Searches for a part of the text, since a logged exception may carry more around its message.
    for (const std::string& text : log.Texts())
        logged = logged || text.find("state failed on purpose") != std::string::npos;
    EXPECT_TRUE(logged);
}
} // namespace
} // namespace network_api_test

namespace network_api_test
{
namespace
{
// A script's Ping: queued on the network manager, measured on its ping thread as the
// frames go by, and readable from the script while and after it runs.
TEST(NetworkPingScriptTest, AScriptsPingOfTheLoopbackFinishesWithItsTime)
{
    player_test::PlayerFixture player;
    auto* manager = static_cast<NetworkManager*>(
        Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    // The script's Ping is given only an address, so the manager has to be in its slot before one
    // is made.
    SetManagerInSlot(kNetworkManagerSlot, manager);
    {
        Ref<VE::Ping> ping = objrt::New<VE::Ping>(System::String::NewUtf8("127.0.0.1"));
        Ref<VE::Ping> empty = objrt::New<VE::Ping>(System::String::NewUtf8(""));
        // No frame has run yet, so the measurement is still open and its time reads -1.
        EXPECT_FALSE(ping->get_isDone());
        EXPECT_EQ(ping->get_time(), -1);
        EXPECT_EQ(ping->get_ip()->ToUtf8(), "127.0.0.1");
        vanta::test::LogCapture log;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
        // Waits for both, as the ping thread measures one at a time and either could be the last
        // to finish.
        while ((!ping->get_isDone() || !empty->get_isDone()) && std::chrono::steady_clock::now() < until)
        {
            manager->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(ping->get_isDone());
        // Zero is a valid result: a loopback round trip can take less than a millisecond.
        EXPECT_GE(ping->get_time(), 0);
        ASSERT_TRUE(empty->get_isDone()) << "a failed measurement ends too";
        // The time is -1 here just as before the measurement; only isDone tells a failed ping from
        // a pending one.
        EXPECT_EQ(empty->get_time(), -1);
        EXPECT_NE(log.ConsoleText().find("No IP present in PingTime structure."), std::string::npos);
        // Called directly to release the record at a known moment, while the manager still exists.
        ping->Finalize();
        EXPECT_FALSE(ping->get_isDone()) << "a released ping reads as not measured";
        empty->Finalize();
    }
    DestroyObjectNow(manager);
}
} // namespace
} // namespace network_api_test

namespace network_api_test
{
namespace
{
// A script finds a host through the master server (the loopback services in this
// process), reads its record, joins a server by a record and tests its connection.
TEST(NetworkMasterServerScriptTest, AScriptListsARegisteredHostJoinsByRecordAndTestsItsConnection)
{
    player_test::PlayerFixture player;
    netservices::NetServices services;
    std::string error;
    // Port 0 lets the system pick free ports, so the real numbers are read back before the
    // addresses are set.
    ASSERT_TRUE(services.Start(netservices::Ports{0, 0, 0, 0}, error)) << error;
    const netservices::Ports ports = services.GetPorts();
    auto* manager = static_cast<NetworkManager*>(
        Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(kNetworkManagerSlot, manager);
    auto* master = static_cast<MasterServerInterface*>(
        Object::Produce(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    master->Reset();
    SetManagerInSlot(kMasterServerInterfaceSlot, master);
    // Both clients are pointed at the local services before the first request goes out.
    master->SetMasterServerAddress(vnet::SystemAddress::Loopback(ports.masterServer));
    manager->SetConnectionTesterAddress(vnet::SystemAddress::Loopback(ports.tester));
    // Steps the manager, the master server client and the services in turn on this thread; leaving
    // one out would stall the exchange. The condition is asked once more at the end, so a time-out
    // answers false unless it holds by then.
    auto frames = [&](const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
        while (!done() && std::chrono::steady_clock::now() < until)
        {
            manager->Update();
            master->Update();
            services.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    {
        ASSERT_EQ(VE::Network::InitializeServer(4, 0), VE::NetworkConnectionError::NoError);
        const int serverPort = manager->GetPeer().GetBoundPort();
        VE::MasterServer::RegisterHost(System::String::NewUtf8("MorvaDemo"), System::String::NewUtf8("Demo room"),
                                       System::String::NewUtf8("hello"));
        // The identifier stays -1 until the registration has been answered.
        ASSERT_TRUE(frames([&] { return master->GetIdentifier() != -1; }));
        EXPECT_EQ(VE::MasterServer::PollHostList()->Length(), 0);
        VE::MasterServer::RequestHostList(System::String::NewUtf8("MorvaDemo"));
        // Waits on the engine's own list, then reads it through the script call, which copies
        // nothing before an answer is there.
        ASSERT_TRUE(frames([&] { return !master->GetHostList().empty(); }));
        auto hosts = VE::MasterServer::PollHostList();
        ASSERT_EQ(hosts->Length(), 1);
        Ref<VE::HostData> host = (*hosts)[0];
        EXPECT_EQ(host->get_gameName()->ToUtf8(), "Demo room");
        EXPECT_EQ(host->get_gameType()->ToUtf8(), "MorvaDemo");
        EXPECT_EQ(host->get_comment()->ToUtf8(), "hello");
        EXPECT_EQ(host->get_port(), serverPort);
        // No client has joined, and the count is still 1.
        EXPECT_EQ(host->get_connectedPlayers(), 1);
        EXPECT_FALSE(host->get_useNat());
        ASSERT_GE(host->get_ip()->Length(), 1);
        EXPECT_EQ((*host->get_ip())[0]->ToUtf8(), "127.0.0.1");
        VE::MasterServer::ClearHostList();
        EXPECT_EQ(VE::MasterServer::PollHostList()->Length(), 0);
        // Gives up the server role without waiting, since the same manager joins as a client next.
        VE::Network::Disconnect(0);

        // The record joins a server at its first address that the peer takes.
        vnet::Peer server;
        ASSERT_TRUE(server.Startup(4, 0));
        // Keeps the address from the list but turns the record to the bare peer's port.
        host->m_Port = server.GetBoundPort();
        EXPECT_EQ(VE::Network::Connect(host), VE::NetworkConnectionError::NoError);
        bool joined = false;
        ASSERT_TRUE(frames([&] {
            // Drains the queue each frame and keeps `joined` once set. The initialisation request
            // shows that the manager went on after the connection was accepted.
            while (auto packet = server.Receive())
                joined = joined || (!packet->data.empty() && packet->data[0] == ID_REQUEST_CLIENT_INIT);
            return joined;
        }));
        EXPECT_THROW(VE::Network::Connect(Ref<VE::HostData>()), objrt::ManagedException);

        EXPECT_EQ(VE::Network::TestConnection(), VE::ConnectionTesterStatus::Undetermined);
        // Asking again does not restart the test, because the call without an argument starts one
        // only when none has run.
        ASSERT_TRUE(frames([&] { return VE::Network::TestConnection() != VE::ConnectionTesterStatus::Undetermined; }));
        EXPECT_EQ(VE::Network::TestConnection(), VE::ConnectionTesterStatus::PublicIPIsConnectable);
        server.Shutdown(0);
    }
    // The managers go before the services they talk to are stopped.
    DestroyObjectNow(master);
    DestroyObjectNow(manager);
    services.Stop();
}
} // namespace
} // namespace network_api_test
