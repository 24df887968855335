// Script calls and network instantiation on 127.0.0.1: the manager runs a server and raw
// transport peers act as its clients, speaking the call payloads themselves. A call
// reaches the first script method with the remote-call attribute with its arguments and
// message info; the server relays calls for others, buffers and replays buffered ones to
// a player who joins later and prunes the buffer; instantiation clones a listed prefab
// with the view ids it carries, and the server relays what it could not apply.
#include "api/Behaviours.h"
#include "api/Network.h"
#include "objrt/exceptions.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/animation/legacy/AnimationNetwork.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkMessages.h"
#include "runtime/network/NetworkView.h"
#include "runtime/network/StatePacker.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace network_rpc_test
{
namespace VE = VantaEngine;
using objrt::Ref;

// Checks the manager's handling of calls by watching three places: the list kept here, to which
// the scripts add a line when a method runs, the payloads each raw client records, and the log. A
// client's call goes through its transport to the manager, which may run it on a script, pass it
// on and buffer it. Everything advances on one thread inside Pump, so a result that depends on the
// network has to be waited for there. The instantiation fixture builds on the call fixture, and
// both empty the list before each test.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Each method that gets to run adds a line starting with "first", so the list shows which script
// ran and with what values.
class RpcFirst : public VE::RiziBehaviour
{
    OBJRT_CLASS(RpcFirst, VE::RiziBehaviour)

public:
    // The first four parameters come from the payload. The message info is not part of it and is
    // filled in by the receiver.
    void Hello(int32_t number, float value, Ref<System::String> text, VE::Vector3 where, VE::NetworkMessageInfo info)
    {
        char line[256];
        // Only the middle part of the vector is printed, so (1, 2, 3) gives 2. With 7, 2.5 and "hi
        // there" from player 1 the line reads "first Hello 7 2.5 hi there 2 from 1 timed".
        std::snprintf(line, sizeof line, "first Hello %d %g %s %g from %d %s", number, value,
                      text ? text->ToUtf8().c_str() : "null", where.y, info.get_sender().index,
                      info.get_timestamp() > 0 ? "timed" : "untimed");
        Calls().push_back(line);
    }
    // Registered without the attribute, so a remote call to it must be refused and this line must
    // not appear.
    void Plain(int32_t) { Calls().push_back("first Plain"); }
    // Either array may be null and then adds nothing. Elements 4, 5, 6 and points with y of 2 and
    // -7 give "first Numbers 4 5 6 (2) (-7)".
    void Numbers(Ref<objrt::Array<int32_t>> numbers, Ref<objrt::Array<VE::Vector3>> points)
    {
        std::string line = "first Numbers";
        for (int32_t i = 0; numbers && i < numbers->Length(); ++i)
            line += " " + std::to_string((*numbers)[i]);
        for (int32_t i = 0; points && i < points->Length(); ++i)
            line += " (" + std::to_string(static_cast<int>((*points)[i].y)) + ")";
        Calls().push_back(line);
    }
    void Throws() { objrt::ThrowInvalidOperation("the call failed on purpose"); }
    // A double has no call encoding, so a call to this method fails before the body runs.
    void Wide(double) { Calls().push_back("first Wide"); }
    // Destroys its own object, then fails: no other script of the object may be tried.
    void Vanishes()
    {
        // The object goes first, so the receiver has to handle an exception from a script whose
        // object no longer exists.
        VE::Object::DestroyImmediate(get_gameObject().As<VE::Object>());
        objrt::ThrowInvalidOperation("gone");
    }
    // Reached through instantiation, not through a call by name, which is why it is registered
    // without the attribute.
    void OnNetworkInstantiate(VE::NetworkMessageInfo info)
    {
        Calls().push_back("instantiated from " + std::to_string(info.get_sender().index));
    }
};

// Shares four method names with the first script. A line starting with "second" therefore proves
// that the receiver went on past the first one.
class RpcSecond : public VE::RiziBehaviour
{
    OBJRT_CLASS(RpcSecond, VE::RiziBehaviour)

public:
    void Throws() { Calls().push_back("second Throws"); }
    void Wide(double) { Calls().push_back("second Wide"); }
    void Vanishes() { Calls().push_back("second Vanishes"); }
    // Takes the same parameters as the first script's method, so it could run; its line would mean
    // that the search did not stop at the first success.
    void Hello(int32_t, float, Ref<System::String>, VE::Vector3, VE::NetworkMessageInfo)
    {
        Calls().push_back("second Hello");
    }
};
} // namespace network_rpc_test

using namespace objrt::attrs;

OBJRT_REGISTER(network_rpc_test::RpcFirst, "", "RpcFirst")
{
    using T = network_rpc_test::RpcFirst;
    c.Method("Hello", &T::Hello, Private).Attr<VantaEngine::RPC>();
    // The attribute is left out on purpose for the refusal case.
    c.Method("Plain", &T::Plain, Private);
    c.Method("Numbers", &T::Numbers, Private).Attr<VantaEngine::RPC>();
    c.Method("Throws", &T::Throws, Private).Attr<VantaEngine::RPC>();
    c.Method("Wide", &T::Wide, Private).Attr<VantaEngine::RPC>();
    c.Method("Vanishes", &T::Vanishes, Private).Attr<VantaEngine::RPC>();
    c.Method("OnNetworkInstantiate", &T::OnNetworkInstantiate, Private);
}

OBJRT_REGISTER(network_rpc_test::RpcSecond, "", "RpcSecond")
{
    using T = network_rpc_test::RpcSecond;
    c.Method("Throws", &T::Throws, Private).Attr<VantaEngine::RPC>();
    c.Method("Wide", &T::Wide, Private).Attr<VantaEngine::RPC>();
    c.Method("Vanishes", &T::Vanishes, Private).Attr<VantaEngine::RPC>();
    c.Method("Hello", &T::Hello, Private).Attr<VantaEngine::RPC>();
}

namespace network_rpc_test
{
namespace
{
using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

// One call a raw peer received: its name, payload and time stamp.
struct ReceivedCall
{
    std::string name;
    // The whole payload from its first bit, so for a script call it starts with the view id and
    // the mode.
    BitStream payload;
    // Stays 0 when the call carried no time.
    uint64_t timestamp = 0;
};

// Runs one manager as the server, with any number of raw transport peers beside it in the same
// process. Clients are known by their position in m_Raw, which is also the key of their recorded
// calls.
class NetworkRpcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        Calls().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "network-api-tests.dll"});
        m_Registry->PostLoad(0);
        m_Manager = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        m_Manager->SetDebugLevel(2);
        SetManagerInSlot(kNetworkManagerSlot, m_Manager);
        // The names the script classes carry, as the bridge hands them over when it
        // caches a class (the cache may have been built by an earlier test).
        for (const char* name : {"Hello", "Throws", "Wide", "Plain", "Numbers"})
            RegisterScriptRpc(name);
        // Port 0 takes a free port, which clients read back from the peer. A failure here is
        // fatal, so the test body is not run.
        ASSERT_EQ(m_Manager->InitializeServer(8, 0), 0);
    }
    void TearDown() override
    {
        // The clients close first, while the manager they are connected to is still there.
        for (auto& peer : m_Raw)
            peer->Shutdown(0);
        m_Raw.clear();
        // Objects go before the manager, because their views belong to it. Ids are looked up again
        // because some tests destroy objects themselves.
        for (InstanceID id : m_GameObjects)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        DestroyObjectNow(m_Manager);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    // Records the object's id at once, so a test that fails halfway still gets it cleaned up.
    GameObject* NewObject(const char* name, bool active = true)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        if (active)
            gameObject->Activate();
        return gameObject;
    }
    template <class Script>
    void AddScript(GameObject& gameObject)
    {
        std::string error;
        // Scripts are tried in the order they were attached, so the order of these calls in a test
        // decides which one is first.
        AddComponentWithRequirements(gameObject, kClassRiziBehaviour,
                                     reinterpret_cast<ScriptingClassPtr>(Script::StaticClass()), &error);
        EXPECT_EQ(error, "");
    }
    NetworkView* AddView(GameObject& gameObject, const NetworkViewID& id)
    {
        auto* view = static_cast<NetworkView*>(
            Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        view->Reset();
        gameObject.AddComponentInternal(view);
        // With synchronisation off a view sends no state, so the call tests see only calls. The
        // animation test turns it on again.
        view->SetStateSynchronization(kSyncOff);
        view->SetViewID(id);
        return view;
    }

    // A raw client joined to the manager's server; its calls are recorded.
    size_t JoinRawClient()
    {
        // Peers are held by pointer, so the reference below and earlier clients stay valid when
        // the vector grows.
        m_Raw.push_back(std::make_unique<vnet::Peer>());
        // Captured by value in the handlers, to file each call under the right client.
        const size_t index = m_Raw.size() - 1;
        vnet::Peer& client = *m_Raw.back();
        for (const char* name : {"Hello", "Numbers", "__RPCNetworkInstantiate", "__RPCNetworkDestroy"})
            client.RegisterRPC(name, [this, index, name](vnet::RPCParameters& p) {
                ReceivedCall call;
                call.name = name;
                // Keeps the exact bit count, which later comparisons with expected payloads rely
                // on.
                call.payload.SetDataBits(p.input, p.numberOfBitsOfData);
                call.timestamp = p.remoteTimestamp;
                m_Received[index].push_back(std::move(call));
            });
        // Connects after the handlers are in place, since buffered calls can arrive as soon as the
        // client has joined.
        EXPECT_TRUE(client.Connect("127.0.0.1", m_Manager->GetPeer().GetBoundPort(), ""));
        // Taken before any further frame runs, as the base for the last wait below.
        const size_t players = static_cast<size_t>(m_Manager->GetPlayerCount());
        bool accepted = false;
        // The request may go out only once the server has accepted the connection. Pump has
        // dropped empty packets, so the first byte can be read.
        EXPECT_TRUE(Pump([&] { return accepted; }, [&](size_t peer, Packet& packet) {
            if (peer == index && packet.data[0] == vnet::ID_CONNECTION_REQUEST_ACCEPTED)
                accepted = true;
        }));
        BitStream request;
        RequestClientInitMessage().Write(request);
        EXPECT_TRUE(client.Send(request, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, Server(), false));
        // The join is complete when the manager counts one player more than before.
        EXPECT_TRUE(Pump([&] { return static_cast<size_t>(m_Manager->GetPlayerCount()) == players + 1; }));
        // This is a position, not the player's number: the first client has position 0 but is
        // player 1, as the server itself is player 0.
        return index;
    }
    SystemAddress Server() const { return SystemAddress::Loopback(m_Manager->GetPeer().GetBoundPort()); }

    // Frames of the manager and receives of the raw peers (their calls run) until the
    // condition holds, at most two minutes (a hang guard: a loaded machine takes its time).
    bool Pump(const std::function<bool()>& done,
              const std::function<void(size_t, Packet&)>& onPacket = nullptr)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < until)
        {
            m_Manager->Update();
            for (size_t i = 0; i < m_Raw.size(); ++i)
                while (auto packet = m_Raw[i]->Receive())
                {
                    // An empty packet has no identifier to read, so it is dropped before the
                    // identifier and the callbacks are looked at.
                    if (packet->data.empty())
                        continue;
                    if (GetPacketIdentifier(packet->data.data(), packet->data.size()) == vnet::ID_RPC)
                    {
                        std::string error;
                        // Runs the recording handler registered in JoinRawClient; without this
                        // step the call would arrive and leave no trace.
                        EXPECT_TRUE(m_Raw[i]->HandleRPCPacket(*packet, error)) << error;
                    }
                    else if (onPacket)
                        onPacket(i, *packet);
                }
            // Asked after every peer has been drained, so at least one full frame runs even when
            // the condition already holds.
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Time ran out; callers that need the result check it with an assertion.
        return false;
    }
    // A few more frames, for what should not arrive.
    void Settle()
    {
        // not a bound: what should not arrive is looked for this long.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        // The condition is the clock alone, so the answer is of no interest here.
        Pump([&] { return std::chrono::steady_clock::now() >= until; });
    }

    // Writes what the script side would send for Hello: view id, mode, integer, float, text and
    // three floats. Receivers read by position, so the order has to match the method's parameters.
    static BitStream HelloPayload(const NetworkViewID& id, uint8_t mode, int32_t number)
    {
        BitStream payload;
        WriteViewID(id, payload);
        // The mode takes three bits, enough for the script API's largest value, 6. Everything
        // after it is therefore usually not aligned to bytes.
        payload.WriteBits(&mode, 3, true);
        payload.WriteI32(number);
        payload.WriteFloat(2.5f);
        vnet::EncodeString("hi there", payload);
        for (float f : {1.0f, 2.0f, 3.0f})
            payload.WriteFloat(f);
        return payload;
    }
    // For methods without parameters, and as the start of payloads to which a test adds its own
    // arguments.
    static BitStream EmptyPayload(const NetworkViewID& id, uint8_t mode)
    {
        BitStream payload;
        WriteViewID(id, payload);
        payload.WriteBits(&mode, 3, true);
        return payload;
    }
    bool Call(size_t peer, const std::string& name, const BitStream& payload)
    {
        // The time goes with the call, which is why the receiving script reports "timed".
        const uint64_t now = vnet::GetTimeMS();
        return m_Raw[peer]->RPC(name, &payload, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, Server(), false,
                                &now);
    }
    // Rewinds first, so it works however far the payload was read before, then steps over the id
    // and the mode. The number stays -1 if it could not be read.
    static int32_t NumberOf(ReceivedCall& call)
    {
        call.payload.ResetReadPointer();
        NetworkViewID id;
        uint8_t mode = 0;
        int32_t number = -1;
        EXPECT_TRUE(ReadViewID(call.payload, id));
        call.payload.ReadBits(&mode, 3, true);
        call.payload.ReadI32(number);
        return number;
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    NetworkManager* m_Manager = nullptr;
    // Ids of everything to destroy in TearDown, in that order; pointers could be stale by then.
    std::vector<InstanceID> m_GameObjects;
    std::vector<std::unique_ptr<vnet::Peer>> m_Raw;
    // Asking for a client that has received nothing creates an empty list, so tests can check for
    // emptiness without a lookup.
    std::map<size_t, std::vector<ReceivedCall>> m_Received;
};

TEST_F(NetworkRpcTest, ACallRunsTheFirstScriptThatAcceptsItAndOthersGetItRelayed)
{
    GameObject* target = NewObject("target");
    AddScript<RpcFirst>(*target);
    AddScript<RpcSecond>(*target);
    const NetworkViewID id = NetworkViewID::Scene(1, 0);
    AddView(*target, id);
    const size_t a = JoinRawClient();
    const size_t b = JoinRawClient();

    vanta::test::LogCapture log;
    // "Others" from a client means the server runs it and passes it to the remaining clients, so
    // both the script and client b must see it.
    ASSERT_TRUE(Call(a, "Hello", HelloPayload(id, kRpcToOthers, 7)));
    ASSERT_TRUE(Pump([&] { return !m_Received[b].empty(); }));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first Hello 7 2.5 hi there 2 from 1 timed"}));
    ASSERT_EQ(m_Received[b].size(), 1u);
    // The relayed payload still reads as the one sent: 7 comes back from behind the same id and
    // mode.
    EXPECT_EQ(NumberOf(m_Received[b][0]), 7);
    EXPECT_GT(m_Received[b][0].timestamp, 0u);
    // The caller must not get its own call back.
    EXPECT_TRUE(m_Received[a].empty());

    // The method throws in the first script: logged, and the second script's runs.
    Calls().clear();
    // Addressed to the server alone, so the outcome is read from the script list and the log.
    ASSERT_TRUE(Call(a, "Throws", EmptyPayload(id, kRpcToServer)));
    ASSERT_TRUE(Pump([&] { return !Calls().empty(); }));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"second Throws"}));
    EXPECT_GE(log.Count("the call failed on purpose"), 1u);

    // A parameter type that has no encoding fails in both scripts.
    Calls().clear();
    ASSERT_TRUE(Call(a, "Wide", EmptyPayload(id, kRpcToServer)));
    // Waits for the second script's message. The first script is tried earlier, so its message
    // must be there by then and can be counted at once.
    ASSERT_TRUE(Pump([&] {
        return log.CountMessages("Failed to invoke arriving RPC method because the parameters didn't match the "
                                 "function declaration. 'Wide' of 'RpcSecond'.") == 1;
    }));
    EXPECT_EQ(log.CountMessages("Failed to invoke arriving RPC method because the parameters didn't match the "
                                "function declaration. 'Wide' of 'RpcFirst'."),
              1);
    EXPECT_TRUE(Calls().empty());

    // The first script destroys the object and throws: the walk stops at the destroyed
    // object instead of trying its next script.
    const InstanceID targetID = target->GetInstanceID();
    // The id was taken before this call, because the pointer is dead once the script has run.
    ASSERT_TRUE(Call(a, "Vanishes", EmptyPayload(id, kRpcToServer)));
    ASSERT_TRUE(Pump([&] { return log.Count("gone") >= 1; }));
    EXPECT_EQ(Object::FindByInstanceID(targetID), nullptr);
    // A "second Vanishes" line here would mean that a script of the destroyed object was still
    // called.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(NetworkRpcTest, RefusedCallsAreReportedOnceAndNotRelayed)
{
    GameObject* target = NewObject("target");
    AddScript<RpcFirst>(*target);
    const NetworkViewID id = NetworkViewID::Scene(1, 0);
    // Kept so that the group can be changed at the end of the test.
    NetworkView* view = AddView(*target, id);
    GameObject* bare = NewObject("bare");
    // An object with a view but no script: the id resolves, yet there is no method to find.
    AddView(*bare, NetworkViewID::Scene(2, 0));
    const size_t a = JoinRawClient();
    const size_t b = JoinRawClient();

    // One refusal: the method called, the view it names and the exact message expected.
    struct Case
    {
        std::string name;
        NetworkViewID view;
        std::string error;
    };
    // The three ways a target can fail: a method without the attribute, an object without a
    // matching script, and a view id that nobody has.
    const std::vector<Case> cases = {
        {"Plain", id,
         "RPC call failed because the function 'Plain' in 'RpcFirst' does not have the RPC attribute. You need to add "
         "the RPC attribute in front of the function declaration"},
        {"Hello", NetworkViewID::Scene(2, 0),
         "RPC call failed because the function 'Hello' does not exist in any script attached to'bare'"},
        {"Hello", NetworkViewID::Scene(9, 0),
         "Could't invoke RPC function 'Hello' because the networkView 'SceneID: 9 Level Prefix: 0' doesn't exist"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        vanta::test::LogCapture log;
        // Hello needs its arguments to be well formed, so that only the view is wrong. Plain gets
        // its single integer below.
        BitStream payload = c.name == "Plain" ? EmptyPayload(c.view, kRpcToServer) : HelloPayload(c.view, kRpcToServer, 1);
        if (c.name == "Plain")
            payload.WriteI32(3);
        ASSERT_TRUE(Call(a, c.name, payload));
        ASSERT_TRUE(Pump([&] { return log.CountMessages(c.error) >= 1; }));
        // Runs on after the first message, so a repeated report would be caught by the exact count
        // that follows.
        Settle();
        EXPECT_EQ(log.CountMessages(c.error), 1);
    }

    // A group that matches no bit of the sender's mask: ignored, not relayed.
    view->SetGroup(40);
    {
        vanta::test::LogCapture log;
        // Asks for the widest treatment, run everywhere and buffered, so that a refusal has to
        // stop running, relaying and buffering alike.
        ASSERT_TRUE(Call(a, "Hello", HelloPayload(id, kRpcToAll | kRpcBuffered, 2)));
        ASSERT_TRUE(Pump([&] {
            return log.CountMessages("RPC Hello is ignored since the group of the network view is disabled.") == 1;
        }));
        Settle();
    }
    EXPECT_TRUE(m_Received[b].empty());
    EXPECT_TRUE(Calls().empty());
    // A buffered copy would reach later players even though the call was refused here.
    EXPECT_TRUE(m_Manager->GetRPCBuffer().empty());
}

TEST_F(NetworkRpcTest, BufferedCallsReplayToALateJoinerInOrderAndRemovalPrunesThem)
{
    GameObject* target = NewObject("target");
    AddScript<RpcFirst>(*target);
    const NetworkViewID id = NetworkViewID::Scene(1, 0);
    NetworkView* view = AddView(*target, id);
    const size_t a = JoinRawClient();
    // Numbered 1 to 3 so that the order of the replay can be checked.
    for (int32_t n : {1, 2, 3})
        ASSERT_TRUE(Call(a, "Hello", HelloPayload(id, kRpcToAll | kRpcBuffered, n)));
    // Waits for all three to have run on the server before the buffer is inspected.
    ASSERT_TRUE(Pump([&] { return Calls().size() == 3; }));
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 3u);
    // The buffer remembers the player who made the call, not the server that stored it.
    EXPECT_EQ(m_Manager->GetRPCBuffer().front().sender, 1);

    // Joins after the calls were made, so whatever it receives must come from the buffer.
    const size_t late = JoinRawClient();
    ASSERT_TRUE(Pump([&] { return m_Received[late].size() == 3; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(NumberOf(m_Received[late][static_cast<size_t>(i)]), i + 1);
    // A replayed call still carries a time.
    EXPECT_GT(m_Received[late][0].timestamp, 0u);

    // A call of another group and another view, buffered by the server itself.
    GameObject* other = NewObject("other");
    AddScript<RpcFirst>(*other);
    NetworkView* otherView = AddView(*other, NetworkViewID::Scene(2, 0));
    otherView->SetGroup(3);
    // Arguments only: unlike the raw payloads, the manager adds the view id and the mode itself.
    BitStream arguments;
    arguments.WriteI32(4);
    arguments.WriteFloat(0.5f);
    vnet::EncodeString("x", arguments);
    for (float f : {0.0f, 0.0f, 0.0f})
        arguments.WriteFloat(f);
    // The -1 names no single player, so the mode decides who gets the call.
    ASSERT_TRUE(m_Manager->SendScriptRpc(*otherView, "Hello", kRpcToAll | kRpcBuffered, -1, arguments));
    // No frame is pumped in between: a call that includes the sender runs here before the function
    // returns, with the server as player 0.
    EXPECT_EQ(Calls().back(), "first Hello 4 0.5 x 0 from 0 timed");
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 4u);
    EXPECT_EQ(m_Manager->GetRPCBuffer().back().sender, 0);

    vanta::test::LogCapture log;
    // Here -1 stands for any player, an empty id for any view, and the last argument is a mask of
    // groups. An empty mask matches no group, so nothing goes.
    m_Manager->RemoveBufferedRpcs(-1, NetworkViewID(), 0);
    EXPECT_NE(log.Find("0 RPC function were removed with RemoveRPC"), nullptr);
    // Bit 3 matches only the call from group 3, which takes the buffer from four entries to three.
    m_Manager->RemoveBufferedRpcs(-1, NetworkViewID(), 1u << 3);
    EXPECT_NE(log.Find("1 RPC function were removed with RemoveRPC"), nullptr);
    // Player 2 is the late joiner, who made no calls, so a mask of all groups still removes
    // nothing.
    m_Manager->RemoveBufferedRpcs(2, NetworkViewID(), ~0u);
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 3u);
    // The player matches but the view does not; all conditions have to hold together.
    m_Manager->RemoveBufferedRpcs(1, NetworkViewID::Scene(5, 0), ~0u);
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 3u);
    // Player, view and group now match the three remaining calls, and each removal is logged.
    m_Manager->RemoveBufferedRpcs(1, id, ~0u);
    EXPECT_TRUE(m_Manager->GetRPCBuffer().empty());
    EXPECT_NE(log.Find("RPC Hello with SceneID: 1 Level Prefix: 0, player ID 1 and group 0, removed from RPC buffer."),
              nullptr);
    (void)view;
}

TEST_F(NetworkRpcTest, AScriptsCallRunsHereForAllAndReachesTheClientsAsItWroteIt)
{
    GameObject* target = NewObject("target");
    AddScript<RpcFirst>(*target);
    NetworkView* view = AddView(*target, NetworkViewID::Scene(1, 0));
    const size_t a = JoinRawClient();
    // The script side works on a wrapper of the engine's view, so the call takes the same way as
    // one made from a script.
    auto script = Ref<VE::NetworkView>::FromRaw(static_cast<VE::NetworkView*>(GetScriptingWrapper(view)));
    ASSERT_TRUE(script);
    EXPECT_EQ(script->get_viewID().b, 1);
    EXPECT_EQ(script->get_viewID().c, 1);
    // Only the four sent values are given; the message info that Hello also takes is added on
    // arrival.
    auto args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = objrt::Box(static_cast<int32_t>(7));
    (*args)[1] = objrt::Box(2.5f);
    (*args)[2] = System::String::NewUtf8("hi there");
    (*args)[3] = objrt::Box(VE::Vector3(1, 2, 3));
    script->RPC(OBJRT_STR("Hello"), VE::RPCMode::All, args);
    // Checked before any frame is pumped, because the local run happens inside the call itself.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first Hello 7 2.5 hi there 2 from 0 timed"}));
    ASSERT_TRUE(Pump([&] { return !m_Received[a].empty(); }));
    // Bit for bit what a peer writes itself.
    BitStream expected = HelloPayload(NetworkViewID::Scene(1, 0), kRpcToAll, 7);
    const BitStream& got = m_Received[a][0].payload;
    // The lengths are compared in bits first, since two payloads can fill the same number of bytes
    // and still differ in length.
    ASSERT_EQ(got.GetNumberOfBitsUsed(), expected.GetNumberOfBitsUsed());
    EXPECT_EQ(std::vector<uint8_t>(got.GetData(), got.GetData() + got.GetNumberOfBytesUsed()),
              std::vector<uint8_t>(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed()));

    // An argument of a type with no encoding sends nothing.
    vanta::test::LogCapture log;
    (*args)[3] = objrt::Box(2.0);
    Calls().clear();
    // The first three arguments could be encoded, yet the bad fourth one stops the whole call,
    // including the local run.
    script->RPC(OBJRT_STR("Hello"), VE::RPCMode::All, args);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(log.Count("Unsupported type 'Double' passed as an RPC argument"), 1u);
}

TEST_F(NetworkRpcTest, AScriptSendsArraysOfValuesAsTheirCountAndElements)
{
    GameObject* target = NewObject("target");
    AddScript<RpcFirst>(*target);
    NetworkView* view = AddView(*target, NetworkViewID::Scene(1, 0));
    const size_t a = JoinRawClient();
    auto script = Ref<VE::NetworkView>::FromRaw(static_cast<VE::NetworkView*>(GetScriptingWrapper(view)));
    ASSERT_TRUE(script);
    // Values 4, 5 and 6, kept apart from the count of 3 so that a mix-up would show.
    auto numbers = objrt::Array<int32_t>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*numbers)[i] = 4 + i;
    auto points = objrt::Array<VE::Vector3>::New(2);
    (*points)[0] = VE::Vector3(1, 2, 3);
    (*points)[1] = VE::Vector3(0, -7, 0);
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = numbers.As<System::Object>();
    (*args)[1] = points.As<System::Object>();
    script->RPC(OBJRT_STR("Numbers"), VE::RPCMode::All, args);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first Numbers 4 5 6 (2) (-7)"}));
    ASSERT_TRUE(Pump([&] { return !m_Received[a].empty(); }));
    BitStream expected;
    WriteViewID(NetworkViewID::Scene(1, 0), expected);
    const uint8_t mode = kRpcToAll;
    expected.WriteBits(&mode, 3, true);
    // Each array is its count in 32 bits followed by its elements as raw bytes.
    expected.WriteU32(3);
    const int32_t numberBytes[3] = {4, 5, 6};
    expected.WriteBytes(numberBytes, sizeof numberBytes);
    expected.WriteU32(2);
    // Two vectors laid end to end, so a count of 2 covers six floats.
    const float pointBytes[6] = {1, 2, 3, 0, -7, 0};
    expected.WriteBytes(pointBytes, sizeof pointBytes);
    const BitStream& got = m_Received[a][0].payload;
    EXPECT_EQ(m_Received[a][0].name, "Numbers");
    ASSERT_EQ(got.GetNumberOfBitsUsed(), expected.GetNumberOfBitsUsed());
    EXPECT_EQ(std::vector<uint8_t>(got.GetData(), got.GetData() + got.GetNumberOfBytesUsed()),
              std::vector<uint8_t>(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed()));

    // Empty arrays travel as a zero count; an array of texts has no encoding.
    Calls().clear();
    (*args)[0] = objrt::Array<int32_t>::New(0).As<System::Object>();
    (*args)[1] = objrt::Array<VE::Vector3>::New(0).As<System::Object>();
    script->RPC(OBJRT_STR("Numbers"), VE::RPCMode::All, args);
    // Both arrays arrive with no elements, so only the name is left in the line.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first Numbers"}));
    vanta::test::LogCapture log;
    Calls().clear();
    (*args)[0] = objrt::Array<Ref<System::String>>::New(1).As<System::Object>();
    // The second argument is still a valid empty array; the array of texts alone is enough to stop
    // the call.
    script->RPC(OBJRT_STR("Numbers"), VE::RPCMode::All, args);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(log.Count("Unsupported type 'String[]' passed as an RPC argument"), 1u);
}

TEST_F(NetworkRpcTest, AnAnimationsStatesReachTheOtherPeerAsAnInitialStateThenTheirChanges)
{
    // Replaces the animation manager with a new one before the provider is asked for.
    DestroyAnimationManager();
    CreateAnimationManager();
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(provider, nullptr);
    std::vector<AnimationClip*> clips;
    // Three small clips, each moving one value from 0 to 1 over one second, so each animation gets
    // three states to send.
    for (const char* name : {"A", "B", "C"})
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        FloatCurve record;
        record.classID = 4;
        record.attribute = "m_LocalPosition.x";
        Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
        record.curve.Assign(keys, keys + 2);
        clip->m_FloatCurves.push_back(record);
        // Runs after the curve has been added, so the clip is completed with its content in place.
        clip->PostLoad(0);
        // Put at the front, so TearDown destroys the clips before the objects that use them. The
        // list holds ids of any engine object, not just game objects.
        m_GameObjects.insert(m_GameObjects.begin(), clip->GetInstanceID());
        clips.push_back(clip);
    }
    auto animated = [&](const char* name) {
        GameObject* gameObject = NewObject(name);
        std::string error;
        auto* animation =
            static_cast<Animation*>(AddComponentWithRequirements(*gameObject, Animation::kClassID, nullptr, &error));
        EXPECT_EQ(error, "");
        // Automatic playing would change the states that the test sets by hand.
        animation->SetPlayAutomatically(false);
        animation->SetClips(clips);
        return animation;
    };
    Animation* source = animated("source");
    Animation* target = animated("target");
    NetworkViewID id;
    ASSERT_TRUE(m_Manager->AllocateViewID(id));
    NetworkView* from = AddView(*source->GetGameObjectPtr(), id);
    from->SetObserved(source);
    // Both views live in one manager and so need different ids. The state reaches this one because
    // the test hands it over, not through its id.
    NetworkView* to = AddView(*target->GetGameObjectPtr(), NetworkViewID::Scene(7, 0));
    to->SetObserved(target);
    const size_t client = JoinRawClient();
    // Synchronised once the player is in: its first state is the initial one.
    from->SetStateSynchronization(kSyncReliableDeltaCompressed);
    to->SetStateSynchronization(kSyncReliableDeltaCompressed);
    ASSERT_EQ(provider->GetStateCount(*source), 3);
    ASSERT_EQ(provider->GetStateCount(*target), 3);

    // One state below the animation epsilon in both its floats.
    AnimationStateRecord states[3] = {{1, {}, 0.5f, 0.25f}, {0, {}, 0.005f, 0.0f}, {1, {}, 1.0f, 0.75f}};
    // The values per state are enabled, weight and time: the first has weight 0.5 at time 0.25.
    provider->SetStates(*source, states, 3);
    std::vector<std::unique_ptr<Packet>> received;
    // Sends one state of the source and waits until the raw client has it. Earlier packets are
    // cleared, so received[0] belongs to this round.
    auto send = [&] {
        received.clear();
        from->SendViewState(m_Manager->GetPeer().GetInternalID(), true);
        // Pushes the state out at once instead of leaving it queued in the peer.
        m_Manager->GetPeer().Flush();
        return Pump([&] { return !received.empty(); }, [&](size_t peer, Packet& packet) {
            const uint8_t identifier = GetPacketIdentifier(packet.data.data(), packet.data.size());
            // Other traffic to the client is let go; only the two kinds of state message count.
            if (peer == client && (identifier == ID_STATE_INITIAL || identifier == ID_STATE_UPDATE))
                received.push_back(std::make_unique<Packet>(packet));
        });
    };
    // Plays the receiving side: reads the header, checks its kind and sender view, then gives the
    // rest to the target's view.
    auto apply = [&](uint8_t expected, size_t& payloadBits) {
        BitStream stream(received[0]->data.data(), received[0]->data.size());
        StateMessageHeader header;
        bool hasTime = false;
        ASSERT_TRUE(header.Read(stream, hasTime));
        EXPECT_EQ(header.identifier, expected);
        EXPECT_EQ(header.viewID, id);
        // Measured after the header and before the view reads the stream, so it is the size of the
        // state alone.
        payloadBits = stream.GetNumberOfUnreadBits();
        NetworkMessageInfo info;
        info.viewID = to->GetViewID();
        to->ReceiveViewState(stream, info, header.identifier);
    };
    ASSERT_TRUE(send());
    size_t bits = 0;
    apply(ID_STATE_INITIAL, bits);
    // Against the empty reference: per state a bit for enabled, per float a 0 bit below
    // 0.01, else a 1 bit and 32 bits: 3 + 4 x 33 + 2 = 137 bits, in whole bytes.
    EXPECT_GE(bits, 137u);
    // The limit leaves room for filling up the last byte: 137 bits may grow to 144 but not to 145.
    EXPECT_LT(bits, 137u + 8);
    AnimationStateRecord got[3] = {};
    provider->GetStates(*target, got, 3);
    // The weight is left out of the loop, because the middle state's 0.005 lies below the
    // threshold and is not sent.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(got[i].enabled, states[i].enabled) << i;
        EXPECT_EQ(got[i].time, states[i].time) << i;
    }
    EXPECT_EQ(got[0].weight, 0.5f);
    EXPECT_EQ(got[2].weight, 1.0f);

    // Only the changed time travels, and lands.
    states[0].time = 0.5f;
    // All three records are set again, though only the first one's time differs, now 0.5 instead
    // of 0.25.
    provider->SetStates(*source, states, 3);
    ASSERT_TRUE(send());
    apply(ID_STATE_UPDATE, bits);
    // Three enabled bits, five 0 bits and one float of 33 bits make 41, well below the bound of
    // 50, and far below the first state's 137.
    EXPECT_LT(bits, 3u + 6u + 33u + 8u);
    provider->GetStates(*target, got, 3);
    EXPECT_EQ(got[0].time, 0.5f);
    // A value that was not sent again must keep what the initial state gave it.
    EXPECT_EQ(got[2].time, 0.75f);
}

// A prefab the manager lists: two views on its root and one on a child.
struct Prefab
{
    GameObject* root = nullptr;
    NetworkView* childView = nullptr;
    // The key under which the manager lists the prefab, and what an instantiation call carries in
    // its place.
    VantaGUID guid{{1, 2, 3, 4}};
};

// Adds a listed prefab, hand-made instantiation payloads and a way to find the clones that the
// manager makes by itself.
class NetworkInstantiateTest : public NetworkRpcTest
{
protected:
    Prefab MakePrefab()
    {
        Prefab prefab;
        prefab.root = NewObject("Cube");
        // Leaves an "instantiated from" line when a clone is announced, which shows who the
        // manager took as the sender.
        AddScript<RpcFirst>(*prefab.root);
        AddView(*prefab.root, NetworkViewID());
        AddView(*prefab.root, NetworkViewID());
        GameObject* child = NewObject("Child");
        child->GetTransformComponent()->SetParent(prefab.root->GetTransformComponent());
        // A recognisable id: after cloning it shows whether the child's view was given a new one
        // or kept its own.
        prefab.childView = AddView(*child, NetworkViewID::Allocated(4000));
        m_Manager->GetAssetToPrefabForEditing()[prefab.guid] = PPtr<GameObject>(prefab.root);
        // Must follow the insertion above, since the lookup from prefab to key is built from that
        // map.
        m_Manager->BuildPrefabToAsset();
        return prefab;
    }
    // Collects an object's own views before those of its children. For the prefab this gives the
    // two root views and then the child's, the order in which ids are handed out.
    static std::vector<NetworkViewID> ViewIDs(GameObject& root)
    {
        std::vector<NetworkViewID> ids;
        // A std::function, because the lambda has to call itself for each child.
        std::function<void(Transform&)> walk = [&](Transform& t) {
            GameObject& go = t.GetGameObject();
            for (int i = 0; i < go.GetComponentCount(); ++i)
                if (go.GetComponentAtIndex(i)->GetClassID() == NetworkView::kClassID)
                    ids.push_back(static_cast<NetworkView*>(go.GetComponentAtIndex(i))->GetViewID());
            for (int i = 0; i < t.GetChildrenCount(); ++i)
                walk(*t.GetChild(i));
        };
        walk(*root.GetTransformComponent());
        return ids;
    }
    // The call as a client would send it: group, the key's four words, a byte, position, rotation
    // and the counted view ids. It starts directly with the group, without the view id and mode of
    // a script call.
    static BitStream InstantiatePayload(const VantaGUID& guid, const std::vector<NetworkViewID>& ids)
    {
        BitStream payload;
        StatePacker packer(payload, false);
        int32_t group = 0;
        packer.PackInt(group);
        for (uint32_t word : guid.data)
        {
            // The packer takes its values by reference, as it serves both reading and writing, so
            // each word needs a variable of its own.
            auto value = static_cast<int32_t>(word);
            packer.PackInt(value);
        }
        // The same byte that the server's own instantiation is checked to send.
        uint8_t component = 255;
        packer.PackByte(component);
        float position[3] = {1, 2, 3};
        float rotation[4] = {0, 0, 0, 1};
        // A tolerance of 0 goes with both the position and the rotation.
        packer.PackVector3(position, 0);
        packer.PackQuaternion(rotation, 0);
        auto count = static_cast<int32_t>(ids.size());
        packer.PackInt(count);
        for (NetworkViewID id : ids)
            packer.PackViewID(id);
        return payload;
    }
    // The clones of "Cube" made since the last call.
    std::vector<GameObject*> NewClones()
    {
        std::vector<GameObject*> found;
        // The manager returns no pointer for a clone made by a remote call, so clones are found
        // through their views.
        for (NetworkView* view : m_Manager->GetAllViews())
        {
            GameObject* gameObject = view->GetGameObjectPtr();
            // The root has two views and so turns up twice; the list of known clones lets it
            // through once. The child's object has another name and is passed over.
            if (gameObject && std::string(gameObject->GetName()) == "Cube(Clone)" &&
                std::find(m_Clones.begin(), m_Clones.end(), gameObject->GetInstanceID()) == m_Clones.end())
            {
                m_Clones.push_back(gameObject->GetInstanceID());
                // Clones are not made by NewObject, so they have to be entered for TearDown here.
                m_GameObjects.push_back(gameObject->GetInstanceID());
                found.push_back(gameObject);
            }
        }
        return found;
    }
    // Clones already reported, kept across calls so that each call returns just the new ones.
    std::vector<InstanceID> m_Clones;
};

TEST_F(NetworkInstantiateTest, TheServersCloneAndItsCallCarryTheSameViewIDs)
{
    Prefab prefab = MakePrefab();
    const size_t a = JoinRawClient();
    GameObject* clone = m_Manager->NetworkInstantiate(*prefab.root, Vector3f{-3, -3, 0}, Quaternionf::identity(), 0);
    ASSERT_NE(clone, nullptr);
    // This clone comes back directly, so it is entered for the clean-up by hand.
    m_GameObjects.push_back(clone->GetInstanceID());
    EXPECT_STREQ(clone->GetName(), "Cube(Clone)");
    EXPECT_EQ(clone->GetTransformComponent()->GetPosition().x, -3.0f);
    const std::vector<NetworkViewID> ids = ViewIDs(*clone);
    ASSERT_EQ(ids.size(), 3u);
    // The server hands out its first ids in tree order: 1 and 2 for the root and 3 for the child,
    // replacing the prefab's 4000.
    EXPECT_EQ(ids[0], NetworkViewID::Allocated(1));
    EXPECT_EQ(ids[2], NetworkViewID::Allocated(3));
    // The server made the clone itself, so the sender is player 0.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"instantiated from 0"}));
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
    // The call belongs to no view, unlike a script's buffered call.
    EXPECT_TRUE(m_Manager->GetRPCBuffer().front().viewID.IsNone());

    ASSERT_TRUE(Pump([&] { return !m_Received[a].empty(); }));
    ReceivedCall& call = m_Received[a][0];
    EXPECT_EQ(call.name, "__RPCNetworkInstantiate");
    // The same packer type as in InstantiatePayload, now reading, so the steps below must follow
    // the order used there.
    StatePacker packer(call.payload, true);
    int32_t group = -1, word = 0, count = 0;
    packer.PackInt(group);
    EXPECT_EQ(group, 0);
    for (uint32_t expected : prefab.guid.data)
    {
        packer.PackInt(word);
        EXPECT_EQ(static_cast<uint32_t>(word), expected);
    }
    uint8_t component = 0;
    packer.PackByte(component);
    EXPECT_EQ(component, 255);
    float position[3], rotation[4];
    packer.PackVector3(position, 0);
    packer.PackQuaternion(rotation, 0);
    EXPECT_EQ(position[0], -3.0f);
    packer.PackInt(count);
    ASSERT_EQ(count, 3);
    // The ids must come in the same order as on the server's clone, or the peers' views would not
    // match up.
    for (const NetworkViewID& expected : ids)
    {
        NetworkViewID id;
        packer.PackViewID(id);
        EXPECT_EQ(id, expected);
    }
    // Asked once after all reads; it shows that none of them ran past the end of the payload.
    EXPECT_TRUE(packer.ok());

    // Destroyed on the server, and the call goes to the client.
    m_Manager->NetworkDestroy(ids[0]);
    // The first message was the instantiation, so the destruction has to be the second.
    ASSERT_TRUE(Pump([&] { return m_Received[a].size() == 2; }));
    EXPECT_EQ(m_Received[a][1].name, "__RPCNetworkDestroy");
}

TEST_F(NetworkInstantiateTest, AClientsInstantiationIsAppliedRelayedAndBufferedEvenWhenItFails)
{
    Prefab prefab = MakePrefab();
    const size_t a = JoinRawClient();
    const size_t b = JoinRawClient();

    // Matching ids from the client's batch.
    const std::vector<NetworkViewID> ids = {NetworkViewID::Allocated(100), NetworkViewID::Allocated(101),
                                            NetworkViewID::Allocated(102)};
    ASSERT_TRUE(Call(a, "__RPCNetworkInstantiate", InstantiatePayload(prefab.guid, ids)));
    ASSERT_TRUE(Pump([&] { return m_Received[b].size() == 1; }));
    std::vector<GameObject*> clones = NewClones();
    ASSERT_EQ(clones.size(), 1u);
    // The clone takes the client's ids as they were sent, 100 to 102, and not ids from the
    // server's own batch.
    EXPECT_EQ(ViewIDs(*clones[0]), ids);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"instantiated from 1"}));

    // One failing instantiation: the key and ids sent, the message expected, and how many clones
    // are still made.
    struct Case
    {
        VantaGUID guid;
        std::vector<NetworkViewID> ids;
        std::string error;
        size_t clones;
    };
    // An unknown key gives nothing to clone. Two ids for three views still give a clone, with the
    // mismatch reported.
    const std::vector<Case> cases = {
        {VantaGUID{{9, 9, 9, 9}}, ids,
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project", 0},
        {prefab.guid, {NetworkViewID::Allocated(110), NetworkViewID::Allocated(111)},
         "Network.Instantiate received non-matching number of view id's as contained in prefab", 1},
    };
    // Starts at 1 for the successful call above, and grows by one for each failing call, as those
    // are relayed too.
    size_t relayed = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        vanta::test::LogCapture log;
        ASSERT_TRUE(Call(a, "__RPCNetworkInstantiate", InstantiatePayload(c.guid, c.ids)));
        ++relayed;
        // The relay is the signal that the server has dealt with the call, so the log and the
        // clones can be checked after it.
        ASSERT_TRUE(Pump([&] { return m_Received[b].size() == relayed; }));
        EXPECT_EQ(log.CountMessages(c.error), 1);
        clones = NewClones();
        ASSERT_EQ(clones.size(), c.clones);
        if (c.clones)
        {
            // Too few ids: the child's view keeps the id it had in the prefab.
            const std::vector<NetworkViewID> got = ViewIDs(*clones[0]);
            // The ids that did arrive are used from the start of the tree.
            EXPECT_EQ(got[0], c.ids[0]);
            EXPECT_EQ(got[2], NetworkViewID::Allocated(4000));
        }
    }
    // One success and two failures: all three are kept for later players, who may be able to apply
    // them.
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 3u);
    // Not one of the three calls came back to the client that made them.
    EXPECT_TRUE(m_Received[a].empty());

    // A destroy of a view nobody has is still relayed, with group 0.
    vanta::test::LogCapture log;
    // A destroy call carries nothing but the view id.
    BitStream destroy;
    WriteViewID(NetworkViewID::Allocated(777), destroy);
    ASSERT_TRUE(Call(a, "__RPCNetworkDestroy", destroy));
    // Three instantiations were relayed before, so this is the fourth call that client b receives.
    ASSERT_TRUE(Pump([&] { return m_Received[b].size() == relayed + 1; }));
    EXPECT_EQ(m_Received[b].back().name, "__RPCNetworkDestroy");
    EXPECT_EQ(log.CountMessages("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 777' "
                                "could not be located."),
              1);
}
} // namespace
} // namespace network_rpc_test
