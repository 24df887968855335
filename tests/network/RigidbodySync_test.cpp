// A network view observing a simulated rigid body, on 127.0.0.1 against a raw transport
// peer: the server sends the body's pose and velocities at the send rate (an initial
// state, then only what the simulation changed, nothing while the body rests), and a
// state from the owner of a client's view teleports that body and sets its velocities.
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkMessages.h"
#include "runtime/network/NetworkView.h"
#include "runtime/network/StatePacker.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/player/TimeManager.h"
#include "plat/clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

namespace
{
// Seconds of one simulated step. Five of them make 0.1 s, in which a body at 4 units a second
// moves 0.4.
constexpr float kStep = 0.02f;

// Position, rotation, velocity and angular velocity as they travel.
struct BodyValues
{
    // Indices 0 to 2 hold the position, 3 to 6 the rotation as x, y, z, w, 7 to 9 the velocity and
    // 10 to 12 the angular velocity. The single 1 is the rotation's w, so the default is a resting
    // body at the origin with no rotation. The tests read by index: v[9] is the velocity's z,
    // v[11] the angular velocity's y.
    float v[13] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    // Runs in both directions: a reading packer, as in Decode, fills v, and a writing one, as in
    // the owner test, takes its values from v. The order of the four calls is the order on the
    // wire and must match what the observed body packs, or every later value is read from the
    // wrong place.
    void Pack(StatePacker& packer)
    {
        packer.PackVector3(v, NetworkView::kPositionEpsilon);
        packer.PackQuaternion(v + 3, NetworkView::kRotationEpsilon);
        packer.PackVector3(v + 7, NetworkView::kPositionEpsilon);
        packer.PackVector3(v + 10, NetworkView::kPositionEpsilon);
    }
};

class RigidbodySyncTest : public physics_test::PhysicsFixture
{
protected:
    static void SetUpTestSuite()
    {
        // Suite setup can run more than once in a process, for instance when the tests are
        // repeated, so the flag keeps the registration to a single time. It comes before the base
        // setup.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterNetworkClasses);
        s_Added = true;
        PhysicsFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        // With the virtual clock the send period passes when Tick advances it, not while a test
        // waits for a packet.
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        // The manager found in the slot is kept, so that TearDown can put it back once the test's
        // own one is destroyed.
        m_SavedTime = GetManagerInSlot(kTimeManagerSlot);
        SetManagerInSlot(kTimeManagerSlot, m_Time);
        m_Network = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Network->Reset();
        SetManagerInSlot(kNetworkManagerSlot, m_Network);
    }
    void TearDown() override
    {
        // The client exists only in a test that reached Join. It leaves before the physics fixture
        // and the two managers are taken down.
        if (m_Client)
            m_Client->Shutdown(0);
        m_Client.reset();
        PhysicsFixture::TearDown();
        DestroyObjectNow(m_Network);
        DestroyObjectNow(m_Time);
        SetManagerInSlot(kTimeManagerSlot, m_SavedTime);
    }

    Rigidbody* ObservedBody(const char* name, const NetworkViewID& id, const Vector3f& position)
    {
        GameObject* gameObject = NewObject(name, position);
        Rigidbody* body = Add<Rigidbody>(*gameObject);
        Add<BoxCollider>(*gameObject);
        auto* view = Add<NetworkView>(*gameObject);
        // The target and the ID are set while the object is still inactive; Activate comes last,
        // when body, collider and view are complete.
        view->SetObserved(body);
        view->SetViewID(id);
        gameObject->Activate();
        return body;
    }
    // Frames until the condition holds, two minutes at most (a hang guard).
    void Pump(const std::function<bool()>& done)
    {
        // Real time, since the transport delivers in real time whatever the virtual clock says.
        // Running out of time records no failure here, so a caller has to check its condition
        // again afterwards, as Join does for ID_CLIENT_INIT.
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < until)
        {
            // Each pass lets the server handle what has arrived, then empties the client's queue,
            // so that a condition on m_Inbox sees every packet received so far.
            m_Network->Update();
            while (auto packet = m_Client->Receive())
                m_Inbox.push_back(std::move(packet));
            if (done())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void Join()
    {
        m_Client = std::make_unique<vnet::Peer>();
        // The port is read from the server's own peer, so InitializeServer must have succeeded
        // before Join.
        ASSERT_TRUE(m_Client->Connect("127.0.0.1", m_Network->GetPeer().GetBoundPort(), ""));
        BitStream request;
        RequestClientInitMessage().Write(request);
        // The request travels over the established connection, so it has to wait for the
        // transport's acceptance. Only the second answer, ID_CLIENT_INIT, shows that the server
        // has taken the client in.
        Pump([&] { return Has(vnet::ID_CONNECTION_REQUEST_ACCEPTED); });
        ASSERT_TRUE(m_Client->Send(request, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, Server(), false));
        Pump([&] { return Has(ID_CLIENT_INIT); });
        ASSERT_TRUE(Has(ID_CLIENT_INIT));
    }
    bool Has(uint8_t identifier) const
    {
        // Looks without removing: a packet that satisfied one wait stays in m_Inbox and would
        // satisfy a later wait for the same identifier at once.
        for (const auto& packet : m_Inbox)
            if (GetPacketIdentifier(packet->data.data(), packet->data.size()) == identifier)
                return true;
        return false;
    }
    SystemAddress Server() const { return SystemAddress::Loopback(m_Network->GetPeer().GetBoundPort()); }
    // One send period, then a frame; answers the states that arrived: once `expected`
    // of them have (two minutes at most, a hang guard), or, when none is expected, what
    // came within 60 ms.
    std::vector<std::unique_ptr<Packet>> Tick(size_t expected)
    {
        plat::Clock::AdvanceRefreshes(5);
        // The only server frame of a Tick. The loop below merely receives, so whatever it collects
        // was sent by this frame or an earlier one.
        m_Network->Update();
        const auto arrived = [&] {
            size_t count = 0;
            for (const auto& packet : m_Inbox)
            {
                const uint8_t id = GetPacketIdentifier(packet->data.data(), packet->data.size());
                // The comparison adds 1 for a state message of either kind and 0 for any other
                // packet.
                count += id == ID_STATE_UPDATE || id == ID_STATE_INITIAL;
            }
            return count;
        };
        // not a bound: with none expected, whatever arrives in this while is a fault.
        const auto until = std::chrono::steady_clock::now() +
                           (expected > 0 ? std::chrono::milliseconds(120000) : std::chrono::milliseconds(60));
        // With a count expected, the loop ends as soon as that many states are in. With none
        // expected it runs its full 60 ms, to give an unwanted state time to show up.
        while (std::chrono::steady_clock::now() < until && (expected == 0 || arrived() < expected))
        {
            while (auto packet = m_Client->Receive())
                m_Inbox.push_back(std::move(packet));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::vector<std::unique_ptr<Packet>> states;
        // Moves the states out in order of arrival and leaves the other packets for Has. Since
        // erase already answers the next position, the iterator advances by hand only when nothing
        // was removed.
        for (auto it = m_Inbox.begin(); it != m_Inbox.end();)
        {
            const uint8_t id = GetPacketIdentifier((*it)->data.data(), (*it)->data.size());
            if (id == ID_STATE_UPDATE || id == ID_STATE_INITIAL)
            {
                states.push_back(std::move(*it));
                it = m_Inbox.erase(it);
            }
            else
                ++it;
        }
        return states;
    }
    // Decodes a body state against the reference (the delta form).
    static uint8_t Decode(const Packet& packet, std::vector<uint8_t>& reference, BodyValues& values)
    {
        // Answers the message's identifier, or 0 when the header or the body cannot be read.
        // Successive states of one view need the same reference vector, because an update is
        // decoded against the state before it.
        BitStream stream(packet.data.data(), packet.data.size());
        StateMessageHeader header;
        bool hasTime = false;
        if (!header.Read(stream, hasTime))
            return 0;
        // An initial state is complete in itself, so it is decoded against an empty reference.
        if (header.identifier == ID_STATE_INITIAL)
            reference.clear();
        std::vector<uint8_t> next;
        StatePacker packer(stream, &next, reference.data(), static_cast<int>(reference.size()), true);
        values.Pack(packer);
        // What was just unpacked becomes the base of the next update.
        reference = next;
        return packer.ok() ? header.identifier : 0;
    }

    NetworkManager* m_Network = nullptr;
    TimeManager* m_Time = nullptr;
    Object* m_SavedTime = nullptr;
    std::unique_ptr<vnet::Peer> m_Client;
    std::vector<std::unique_ptr<Packet>> m_Inbox;
};

TEST_F(RigidbodySyncTest, TheServerSendsAMovingBodysStateAtTheSendRateAndNothingOnceItRests)
{
    ASSERT_EQ(m_Network->InitializeServer(4, 0), 0);
    NetworkViewID id;
    ASSERT_TRUE(m_Network->AllocateViewID(id));
    Rigidbody* body = ObservedBody("moving", id, Vector3f(1, 2, 3));
    // Without gravity the velocity stays exactly (0, 0, 4), which lets the later checks compare it
    // for equality.
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(0, 0, 4));
    body->SetAngularVelocity(Vector3f(0, 1, 0));
    Join();

    std::vector<uint8_t> reference;
    BodyValues values;
    auto states = Tick(1);
    ASSERT_EQ(states.size(), 1u);
    ASSERT_EQ(Decode(*states[0], reference, values), ID_STATE_INITIAL);
    EXPECT_EQ(values.v[0], 1.0f);
    EXPECT_EQ(values.v[1], 2.0f);
    EXPECT_EQ(values.v[2], 3.0f);
    EXPECT_EQ(values.v[9], 4.0f);
    EXPECT_EQ(values.v[11], 1.0f);

    // Unmoved between two sends: nothing.
    EXPECT_TRUE(Tick(0).empty());

    // Five simulated steps: the body's new pose and its unchanged velocity.
    for (int i = 0; i < 5; ++i)
        manager->FixedStep(kStep);
    // Tick runs no physics; the FixedStep calls above are what changed the pose.
    states = Tick(1);
    ASSERT_EQ(states.size(), 1u);
    ASSERT_EQ(Decode(*states[0], reference, values), ID_STATE_UPDATE);
    EXPECT_NEAR(values.v[2], body->GetPosition().z, 1e-6f);
    // 3 + 5 * 0.02 * 4 = 3.4. The wider tolerance leaves room for rounding over five steps, while
    // the line above compares the sent value with the body itself.
    EXPECT_NEAR(values.v[2], 3.0f + 5 * kStep * 4.0f, 1e-3f);
    EXPECT_EQ(values.v[9], 4.0f);
    // v[4] is the rotation's y, 0 before the first step and positive once the body has turned
    // about the y axis.
    EXPECT_NEAR(values.v[4], body->GetRotation().y, 1e-6f);
    EXPECT_GT(values.v[4], 0.0f);

    // Stopped: one update with the zero velocities, then nothing.
    body->SetVelocity(Vector3f(0, 0, 0));
    body->SetAngularVelocity(Vector3f(0, 0, 0));
    states = Tick(1);
    ASSERT_EQ(states.size(), 1u);
    ASSERT_EQ(Decode(*states[0], reference, values), ID_STATE_UPDATE);
    EXPECT_EQ(values.v[9], 0.0f);
    EXPECT_EQ(values.v[11], 0.0f);
    // With zero velocities and no gravity this step leaves the pose as it was, so there is nothing
    // to send.
    manager->FixedStep(kStep);
    EXPECT_TRUE(Tick(0).empty());
}

TEST_F(RigidbodySyncTest, TheOwnersStateTeleportsTheBodyAndTheSimulationGoesOnFromIt)
{
    ASSERT_EQ(m_Network->InitializeServer(4, 0), 0);
    Join();
    // A view of the client's first batch, owned by it.
    Rigidbody* body = ObservedBody("remote", NetworkViewID::Allocated(100), Vector3f(0, 0, 0));
    body->SetUseGravity(false);

    BitStream stream;
    StateMessageHeader header;
    // The sender has no earlier state to build on, hence the initial form and the empty reference
    // given to the packer below.
    header.identifier = ID_STATE_INITIAL;
    header.viewID = NetworkViewID::Allocated(100);
    header.time = vnet::GetTimeMS();
    header.Write(stream);
    std::vector<uint8_t> next;
    StatePacker packer(stream, &next, nullptr, 0, false);
    // A rotation of twice unit length arrives normalised.
    BodyValues values;
    // The rotation (0, 1.414, 0, 1.414) has length sqrt(2 + 2) = 2; halved, y and w become the
    // 0.7071 expected below. The 2 after it is the velocity's x.
    const float sent[13] = {5, 6, 7, 0, 1.41421356f, 0, 1.41421356f, 2, 0, 0, 0, 0, 0};
    std::copy(sent, sent + 13, values.v);
    values.Pack(packer);
    ASSERT_TRUE(m_Client->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, Server(), false));
    Pump([&] { return body->GetPosition().x == 5.0f; });
    EXPECT_EQ(body->GetPosition(), Vector3f(5, 6, 7));
    EXPECT_EQ(body->GetVelocity(), Vector3f(2, 0, 0));
    EXPECT_NEAR(body->GetRotation().y, 0.70710677f, 1e-5f);
    EXPECT_NEAR(body->GetRotation().w, 0.70710677f, 1e-5f);
    manager->FixedStep(kStep);
    // One step from the teleported position at the received velocity: 5 + 2 * 0.02 = 5.04.
    EXPECT_NEAR(body->GetPosition().x, 5.0f + 2.0f * kStep, 1e-4f);
    // The step must also carry the body's new position over to the object's transform.
    EXPECT_NEAR(body->GetGameObject().GetTransformComponent()->GetPosition().x, body->GetPosition().x, 1e-5f);
}
} // namespace
