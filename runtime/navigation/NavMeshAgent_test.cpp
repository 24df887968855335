// Agents, links and the manager in the player loop on the demo level (frames of two
// display refreshes, 1/30 s): settings from the fields and the scale, turning, moves by
// other code against the write-back, same-polygon destinations, braking, re-planning
// when a link goes away and comes back; registration order, a frame without time, links
// of area 1, links that follow their ends, and a scene without settings.
#include "runtime/navigation/NavMeshAgent.h"
#include "runtime/navigation/NavMeshManager.h"
#include "runtime/navigation/NavMeshSettings.h"
#include "runtime/navigation/NavMeshTestSupport.h"
#include "runtime/navigation/OffMeshLink.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TimeManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A transform message that deactivates an object (as physics and scripts answering
// the message can): set by the test that installs the handler.
GameObject* g_DeactivateOnMove = nullptr;

void DeactivateOnTransformChanged(Object*, int, MessageData&)
{
    if (GameObject* target = g_DeactivateOnMove)
    {
        g_DeactivateOnMove = nullptr;
        target->SetActive(0);
    }
}

class NavAgentTest : public NavSceneTest
{
};

TEST_F(NavAgentTest, ALevelLoadBuildsItsMeshOnceAndNewBytesRebuildIt)
{
    LoadLevel();
    NavMeshAgent* agent = Agent(Vector3f(-4.5f, 0, -3));
    const dtNavMesh* built = m_Asset->GetNavMesh();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(GetNavMeshManager()->GetCurrentMesh(), built);
    const int handle = agent->GetCrowdHandle();
    ASSERT_GE(handle, 0);
    // Another post-load of the same bytes keeps the mesh, the crowd and its agents.
    m_Settings->PostLoad(0);
    m_Asset->PostLoad(0);
    EXPECT_EQ(m_Asset->GetNavMesh(), built);
    EXPECT_EQ(agent->GetCrowdHandle(), handle);
    // New bytes: the asset's post-load rebuilds and the crowd follows the new mesh.
    m_Asset->SetMeshData(navtiles::BuildDemoTileSet());
    m_Asset->PostLoad(0);
    ASSERT_NE(m_Asset->GetNavMesh(), nullptr);
    EXPECT_EQ(GetNavMeshManager()->GetCurrentMesh(), m_Asset->GetNavMesh());
    EXPECT_GE(agent->GetCrowdHandle(), 0);
}

TEST_F(NavAgentTest, CrowdSettingsComeFromTheFieldsAndTheScale)
{
    LoadLevel();
    NavMeshAgent* agent = Agent(Vector3f(-4, 0, -4), 0.5f);
    TransformOf(agent)->SetLocalScale(Vector3f(2, 1, 3));
    dtCrowdAgentSettings s = agent->BuildCrowdSettings();
    EXPECT_FLOAT_EQ(s.radius, 1.5f);
    EXPECT_FLOAT_EQ(s.height, 2.0f);
    EXPECT_EQ(s.priority, 49);
    // The scale change reached the crowd.
    EXPECT_FLOAT_EQ(CrowdAgent(agent)->settings.radius, 1.5f);
    struct Case
    {
        int priority, expected;
    };
    for (const Case& c : {Case{50, 49}, Case{0, 99}, Case{120, 0}})
    {
        agent->avoidancePriority = c.priority;
        agent->CheckConsistency();
        EXPECT_EQ(agent->BuildCrowdSettings().priority, c.expected) << c.priority;
    }
    struct Flags
    {
        int type;
        bool traverse, brake;
        int flags;
    };
    for (const Flags& f : {Flags{0, true, true, 6}, Flags{4, true, true, 7}, Flags{4, false, false, 1}})
    {
        agent->m_ObstacleAvoidanceType = f.type;
        agent->m_AutoTraverseOffMeshLink = f.traverse;
        agent->m_AutoBraking = f.brake;
        EXPECT_EQ(agent->BuildCrowdSettings().updateFlags, f.flags);
    }
    // Without bounds, fitting restores the default cylinder.
    agent->m_Radius = 2.0f;
    agent->FitToBounds();
    EXPECT_EQ(agent->m_Radius, 0.5f);
    EXPECT_EQ(agent->m_Height, 2.0f);
    EXPECT_EQ(agent->m_BaseOffset, 0.0f);
}

TEST_F(NavAgentTest, WithoutAMeshOrOffItTheAgentStaysOut)
{
    vanta::test::LogCapture log;
    NavMeshAgent* agent = Agent(Vector3f(-4, 0, -4));
    EXPECT_FALSE(agent->InCrowd());
    EXPECT_EQ(log.Count("Failed to create agent because there is no valid NavMesh"), 1u);
    EXPECT_FALSE(agent->SetDestination(Vector3f(0, 0, 0)));
    EXPECT_EQ(log.Count("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."),
              1u);
    EXPECT_TRUE(std::isinf(agent->GetRemainingDistance()));
    // The mesh loads: the agent joins.
    LoadLevel();
    EXPECT_TRUE(agent->InCrowd());
    NavMeshAgent* far = Agent(Vector3f(40, 0, 40));
    EXPECT_FALSE(far->InCrowd());
    EXPECT_EQ(log.Count("Failed to create agent because it is not close enough to the NavMesh"), 1u);
    // A destination off the mesh: false, the destination unchanged.
    const Vector3f before = agent->GetDestination();
    EXPECT_FALSE(agent->SetDestination(Vector3f(0, 0, 40)));
    EXPECT_EQ(agent->GetDestination(), before);
    EXPECT_EQ(agent->GetRequestedDestination(), Vector3f(0, 0, 40));
}

// The manager's crowd step is given the manager's profiling context, which records
// nothing.
class NavCrowdProfilerTest : public NavAgentTest
{
};

TEST_F(NavCrowdProfilerTest, TheCrowdStepGetsTheManagersProfilingContextThatRecordsNothing)
{
    CrowdProfiler& profiler = GetNavMeshManager()->GetProfiler();
    EXPECT_TRUE(profiler.logEnabled);
    EXPECT_TRUE(profiler.timerEnabled);
    profiler.doResetLog();
    profiler.doLog(0, "step", 4);
    profiler.doResetTimers();
    profiler.doStartTimer(1);
    profiler.doStopTimer(1);
    EXPECT_EQ(profiler.doGetAccumulatedTime(1), -1);
    LoadLevel();
    NavMeshAgent* agent = Agent(Vector3f(-4, 0, -4));
    ASSERT_TRUE(agent->InCrowd());
    ASSERT_TRUE(agent->SetDestination(Vector3f(4, 0, 4)));
    Frames(1);
    ASSERT_NE(GetNavMeshManager()->GetCrowd(), nullptr);
    EXPECT_EQ(GetNavMeshManager()->GetCrowd()->lastContext(), &profiler);
}

TEST_F(NavAgentTest, TurnsAtMostItsAngularSpeedAndFollowsOtherCodesMoves)
{
    LoadLevel();
    NavMeshAgent* agent = Agent(Vector3f(-4.5f, 0, -3));
    ASSERT_TRUE(agent->InCrowd());
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.8f, 0, -3)));
    const float dt = 2.0f / 60.0f;
    const float limit = 2.0f * 3.14159265f / 3.0f * dt;
    float last = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        Frames(1);
        const float heading = agent->GetHeading();
        EXPECT_LE(std::fabs(heading - last), limit + 1e-4f) << i;
        last = heading;
        // The write-back did not teleport the crowd agent: its remaining distance stays computed.
        EXPECT_GE(CrowdAgent(agent)->remainingDistance, 0.0f);
    }
    EXPECT_NEAR(last, 1.5707963f, 0.02f);
    const Quaternionf q = TransformOf(agent)->GetRotation();
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    // Other code moves the transform: the crowd agent goes there.
    TransformOf(agent)->SetPosition(Vector3f(-4.0f, 0, 3.0f));
    EXPECT_NEAR(CrowdAgent(agent)->pos[0], -4.0f, 1e-4f);
    EXPECT_NEAR(CrowdAgent(agent)->pos[2], 3.0f, 1e-4f);
    // A rotation by other code: the heading is read again.
    TransformOf(agent)->SetRotation(Quaternionf{0, 0, 0, 1});
    EXPECT_TRUE(std::isinf(agent->GetHeading()));
}

TEST_F(NavAgentTest, ASamePolygonDestinationAdjustsAndTheAgentBrakesAtItsStoppingDistance)
{
    LoadLevel();
    NavMeshAgent* agent = Agent(Vector3f(-4.5f, 0, -3));
    agent->m_StoppingDistance = 1.0f;
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.75f, 0, -3)));
    Frames(2);
    ASSERT_EQ(Crowd()->moveRequestCount(), 0);
    // Within the target's polygon: the path target moves without a search.
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.8f, 0, -3.05f)));
    ASSERT_EQ(Crowd()->moveRequestCount(), 1);
    EXPECT_EQ(Crowd()->moveRequest(0)->state, REQUEST_ADJUST_ONLY);
    bool braked = false;
    for (int i = 0; i < 150; ++i)
    {
        Frames(1);
        braked = braked || (agent->GetStateFlags() & NavMeshAgent::kStateBraking);
    }
    EXPECT_TRUE(braked);
    const Vector3f p = TransformOf(agent)->GetPosition();
    const float left = std::hypot(p.x - 1.8f, p.z + 3.05f);
    // Stopped below 1.0 with at most 8 m/s² of deceleration from 3.5 m/s (0.77 m).
    EXPECT_GT(left, 0.1f);
    EXPECT_LT(left, 1.0f);
    EXPECT_EQ(CrowdAgent(agent)->stopped, 1);
}

TEST_F(NavAgentTest, AFrameWithoutTimeMovesNothingAndRegistrationSwapsTheLastIn)
{
    LoadLevel();
    NavMeshAgent* a = Agent(Vector3f(-4.5f, 0, -3));
    NavMeshAgent* b = Agent(Vector3f(-4.5f, 0, -2));
    NavMeshAgent* c = Agent(Vector3f(-4.5f, 0, -1));
    EXPECT_EQ(c->ManagerIndex(), 2);
    a->GetGameObjectPtr()->SetActive(0);
    EXPECT_EQ(a->ManagerIndex(), -1);
    EXPECT_EQ(c->ManagerIndex(), 0);
    EXPECT_EQ(b->ManagerIndex(), 1);
    ASSERT_TRUE(b->SetDestination(Vector3f(1.5f, 0, -2)));
    m_Player->time->SetTimeScale(0.0f);
    Frames(5);
    EXPECT_EQ(TransformOf(b)->GetPosition(), Vector3f(-4.5f, 0, -2));
    m_Player->time->SetTimeScale(1.0f);
    Frames(5);
    EXPECT_GT(TransformOf(b)->GetPosition().x, -4.5f);
}

// The first agent's write-back deactivates it: the last agent moves into its place in
// the manager's list and must still be written back in the same frame.
TEST_F(NavAgentTest, AWriteBackThatUnregistersAnAgentSkipsNoOther)
{
    objects_test::RebuildMessageRegistry(
        [] { RegisterMessageHandler(OffMeshLink::kClassID, kOnTransformChanged, &DeactivateOnTransformChanged, 0); });
    LoadLevel();
    NavMeshAgent* a = Agent(Vector3f(-4.5f, 0, -3));
    NavMeshAgent* b = Agent(Vector3f(-4.5f, 0, -2));
    NavMeshAgent* c = Agent(Vector3f(-4.5f, 0, -1));
    Add<OffMeshLink>(*a->GetGameObjectPtr());
    for (NavMeshAgent* agent : {a, b, c})
        ASSERT_TRUE(agent->SetDestination(TransformOf(agent)->GetPosition() + Vector3f(4, 0, 0)));
    Frames(3);
    g_DeactivateOnMove = a->GetGameObjectPtr();
    const Vector3f before = TransformOf(c)->GetPosition();
    Frames(1);
    EXPECT_EQ(g_DeactivateOnMove, nullptr);
    EXPECT_EQ(a->ManagerIndex(), -1);
    EXPECT_EQ(c->ManagerIndex(), 0);
    const float* crowdPos = CrowdAgent(c)->pos;
    EXPECT_NE(TransformOf(c)->GetPosition(), before);
    EXPECT_NEAR(TransformOf(c)->GetPosition().x, crowdPos[0], 1e-5f);
    objects_test::RebuildMessageRegistry([] {});
}

TEST_F(NavAgentTest, AnAgentReplansWhenItsLinkGoesAndCrossesWhenItComesBack)
{
    LoadLevel();
    GameObject* from = NewObject("LinkStart", Vector3f(1.5f, 0, 3));
    GameObject* to = NewObject("LinkEnd", Vector3f(3.5f, 0, 3));
    GameObject* holder = NewObject("link", Vector3f(0, 0, 0));
    auto* link = Add<OffMeshLink>(*holder);
    link->SetStart(from->GetTransformComponent());
    link->SetEnd(to->GetTransformComponent());
    link->SetAutoUpdatePositions(true);
    link->PostLoad(0);
    holder->Activate();
    ASSERT_NE(link->GetDynamicRef(), 0u);

    NavMeshAgent* agent = Agent(Vector3f(-4.0f, 0, 3.0f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(4, 0, 4)));
    Frames(10);
    // The link goes while the agent walks toward it: the path no longer holds; the agent
    // plans again and walks to the gap's edge.
    holder->SetActive(0);
    EXPECT_EQ(link->GetDynamicRef(), 0u);
    Frames(150);
    EXPECT_LT(TransformOf(agent)->GetPosition().x, 2.1f);
    EXPECT_TRUE(CrowdAgent(agent)->corridor.isValid());
    EXPECT_TRUE(CrowdAgent(agent)->corridor.isPartial());
    // Back: the stale partial path is planned again and the agent reaches the island.
    holder->SetActive(1);
    ASSERT_NE(link->GetDynamicRef(), 0u);
    Frames(200);
    const Vector3f p = TransformOf(agent)->GetPosition();
    EXPECT_LT(std::hypot(p.x - 4.0f, p.z - 4.0f), 0.3f);
}

TEST_F(NavAgentTest, LinksOfArea1NeverLinkAndMovedEndsRecreateALink)
{
    LoadLevel();
    // Start at x 0.5: 0.5 + 0.3 is 0.3 away in floats too.
    GameObject* from = NewObject("from", Vector3f(0.5f, 0, 3));
    GameObject* to = NewObject("to", Vector3f(3.5f, 0, 3));
    auto makeLink = [&](uint32_t layer, bool autoUpdate) {
        GameObject* holder = NewObject("link", Vector3f(0, 0, 0));
        auto* link = Add<OffMeshLink>(*holder);
        link->SetStart(from->GetTransformComponent());
        link->SetEnd(to->GetTransformComponent());
        link->SetNavMeshLayer(layer);
        link->SetAutoUpdatePositions(autoUpdate);
        link->PostLoad(0);
        holder->Activate();
        return link;
    };
    OffMeshLink* area1 = makeLink(1, true);
    Frames(2);
    EXPECT_EQ(area1->GetDynamicRef(), 0u);
    OffMeshLink* link = makeLink(0, true);
    ASSERT_NE(link->GetDynamicRef(), 0u);
    dtNavMesh* mesh = GetSceneNavMesh();
    const float radius = mesh->dynamicOffMeshLinkOf(link->GetDynamicRef())->radius;
    Frames(1);
    uint32_t counter = mesh->changeCounter();
    ASSERT_EQ(radius, 0.3f);
    from->GetTransformComponent()->SetPosition(Vector3f(0.77f, 0, 3));
    Frames(1);
    EXPECT_EQ(mesh->changeCounter(), counter);
    from->GetTransformComponent()->SetPosition(Vector3f(0.8f, 0, 3));
    Frames(1);
    EXPECT_NE(mesh->changeCounter(), counter);
    EXPECT_NE(link->GetDynamicRef(), 0u);
    EXPECT_EQ(mesh->dynamicOffMeshLinkOf(link->GetDynamicRef())->endPoints[0], 0.8f);
    // A link whose end is gone before it links: none, and no retry.
    GameObject* gone = NewObject("gone", Vector3f(3.5f, 0, 4));
    GameObject* holder = NewObject("late", Vector3f(0, 0, 0));
    auto* late = Add<OffMeshLink>(*holder);
    late->SetStart(from->GetTransformComponent());
    late->SetEnd(gone->GetTransformComponent());
    late->SetAutoUpdatePositions(true);
    late->PostLoad(0);
    DestroyObjectImmediate(gone);
    holder->Activate();
    Frames(3);
    EXPECT_EQ(late->GetDynamicRef(), 0u);
}

TEST_F(NavAgentTest, WithoutSettingsEverySettingsOperationFails)
{
    EXPECT_EQ(GetNavMeshSettings(), nullptr);
    EXPECT_EQ(GetSceneNavMesh(), nullptr);
    EXPECT_FALSE(SetOffMeshUserId(1, 2));
    EXPECT_FALSE(SetOffMeshCostOverride(1, 2.0f));
    EXPECT_FALSE(SetOffMeshActive(1, true));
}
using NavAgentWriteBackTest = NavAgentTest;

// An agent's write-back reaches no agent: one riding on a child object is carried by
// its parent's transform without its crowd agent being moved, and a move by other code
// afterwards still teleports both.
TEST_F(NavAgentWriteBackTest, AWriteBackMovesNoCrowdAgentBelowIt)
{
    LoadLevel();
    NavMeshAgent* walker = Agent(Vector3f(-4.5f, 0, -3));
    NavMeshAgent* rider = Agent(Vector3f(-4.5f, 0, -1));
    ASSERT_TRUE(walker->InCrowd() && rider->InCrowd());
    ASSERT_TRUE(TransformOf(rider)->SetParent(TransformOf(walker), true));
    const float riderX = CrowdAgent(rider)->pos[0];
    ASSERT_TRUE(walker->SetDestination(Vector3f(1.8f, 0, -3)));
    Frames(30);
    ASSERT_GT(CrowdAgent(walker)->pos[0], -4.0f) << "the walker moved";
    EXPECT_NEAR(CrowdAgent(rider)->pos[0], riderX, 0.05f) << "the parent's write-back did not move the rider";

    // Other code moves the walker half a unit along x: both crowd agents follow.
    const Vector3f at = TransformOf(walker)->GetPosition();
    const float walkerX = CrowdAgent(walker)->pos[0];
    const float riderBefore = CrowdAgent(rider)->pos[0];
    TransformOf(walker)->SetPosition(at + Vector3f(0.5f, 0, 0));
    EXPECT_NEAR(CrowdAgent(walker)->pos[0], walkerX + 0.5f, 0.05f);
    EXPECT_NEAR(CrowdAgent(rider)->pos[0], riderBefore + 0.5f, 0.05f) << "other code's move reaches the rider";
}
} // namespace
