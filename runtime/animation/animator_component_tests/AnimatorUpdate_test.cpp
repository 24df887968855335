// The Animator's update on the player loop: a two-state knight controller (idle, then
// attack on a trigger) moving its game object; speeds, time scale 0, the fixed-step
// list and workers against inline runs.
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "runtime/animation/kinetra/NameHash.h"

#include <gtest/gtest.h>

using animator_component_test::AnimatorFixture;

namespace
{
// Runs Animators by whole player frames, or by direct UpdateAnimators calls with a chosen time
// step, and checks the positions, states and messages that result. An update works in two stages:
// the first advances the state machines and applies root motion, the second writes the pose to the
// transforms. Several tests look at what must hold between the two. Those that listen for
// transform changes install a handler in the message tables and reach their local record through a
// global pointer, so both have to be undone before the test ends.
int32_t UpdateHash(const char* name)
{
    return AnimatorStringToHash(name);
}

// The aliases further down reuse this type. TEST_F takes the suite name from the name as written,
// so each alias groups its tests under a name of its own with the same set-up.
struct AnimatorUpdate : ::testing::Test
{
    AnimatorFixture fixture;
};

TEST_F(AnimatorUpdate, ATriggerMovesToAttackAndTheTransformFollows)
{
    Animator* animator = fixture.MakeAnimator(fixture.KnightController());
    ASSERT_TRUE(animator->IsBound());
    for (int i = 0; i < 5; ++i)
        fixture.Frame();
    AnimatorStateInfo info;
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, info));
    EXPECT_EQ(info.m_Name, UpdateHash("Idle"));
    EXPECT_NEAR(AnimatorFixture::X(animator), 0.0f, 1e-5f);

    // The transition has duration 0, so Attack becomes the current state without a blend. The
    // frames that follow must stay below the clip's 0.5 s, or the exit transition would already
    // have led back to Idle.
    EXPECT_EQ(animator->SetBoolValue(UpdateHash("attack"), true), 0);
    for (int i = 0; i < 10; ++i)
        fixture.Frame();
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, info));
    EXPECT_EQ(info.m_Name, UpdateHash("Attack"));
    EXPECT_GT(AnimatorFixture::X(animator), 0.5f);
}
}

#include "runtime/core/threads/JobScheduler.h"

#include <cstring>
#include <memory>

namespace
{
TEST_F(AnimatorUpdate, ADeltaOfZeroKeepsTheFirstEvaluationFlagAndStillWrites)
{
    GameObject* gameObject = fixture.MakeObject("Paused");
    GameObject* blade = fixture.MakeObject("Blade", gameObject);
    AnimationClip* attack = fixture.BundleClipAt(animator_component_test::kKnightAttack, "Blade");
    Animator* animator =
        fixture.MakeAnimator(fixture.Controller("clip $0 1; layer Base; state Attack clip 0 loop", {attack}), gameObject);
    ASSERT_TRUE(animator->IsBound());
    animator->GotoState(0, 0, 0.5f, 0.0f, 0.0f);
    // With a step of 0 the request is still carried out and the pose written: half of the way from
    // 0 to 3 is 1.5. The first-evaluation flag stays set until a step with real time.
    UpdateAnimators(&animator, 1, 0.0f, 1, 1, 0.0f);
    EXPECT_TRUE(animator->GetMemory()->m_FirstEval);
    EXPECT_NEAR(AnimatorFixture::X(blade), 1.5f, 1e-4f);
    // 0.1 s of a 0.5 s clip is 0.2 in normalized time, so the state goes from 0.5 to 0.7 and x to
    // 0.7 * 3 = 2.1.
    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
    EXPECT_FALSE(animator->GetMemory()->m_FirstEval);
    EXPECT_NEAR(AnimatorFixture::X(blade), 2.1f, 1e-4f);
}

TEST_F(AnimatorUpdate, SpeedScalesTheControllersStepAndMayReverseIt)
{
    struct Row
    {
        float speed;
        float expectedStep; // normalized time per update of 0.1 s over Idle's 1 s
    };
    const Row rows[] = {{1.0f, 0.1f}, {0.0f, 0.0f}, {-1.0f, -0.1f}, {2.5f, 0.25f}};
    AnimatorController* controller = fixture.KnightController();
    for (const Row& row : rows)
    {
        Animator* animator = fixture.MakeAnimator(controller);
        // Starting in the middle leaves room in both directions. After the first update the time
        // is 0.6; the reversed row then goes to 0.5 and the fastest to 0.85, so no row crosses the
        // loop's ends.
        animator->GotoState(0, 0, 0.5f, 0.0f, 0.0f);
        // This update carries out the request at the default speed, so that the difference
        // measured afterwards comes from the row's speed alone.
        UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
        AnimatorStateInfo before;
        ASSERT_TRUE(animator->GetAnimatorStateInfo(0, before));
        animator->SetSpeed(row.speed);
        UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
        AnimatorStateInfo after;
        ASSERT_TRUE(animator->GetAnimatorStateInfo(0, after));
        // The speed is already multiplied into the input's step, sign included: -1 gives -0.1 s.
        EXPECT_NEAR(animator->GetInput()->m_DeltaTime, 0.1f * row.speed, 1e-6f) << row.speed;
        EXPECT_NEAR(after.m_NormalizedTime - before.m_NormalizedTime, row.expectedStep, 1e-5f) << row.speed;
    }
}

TEST_F(AnimatorUpdate, ARootWithoutRootMotionBoneTakesItsCurvesDirectly)
{
    Animator* animator = fixture.MakeAnimator(fixture.KnightController());
    ASSERT_TRUE(animator->GetApplyRootMotion());
    // Without a root-motion bone there is nothing to extract a delta from, although root motion is
    // switched on. The curve value goes straight to the transform (0.5 * 3 = 1.5) and the delta
    // position stays 0.
    ASSERT_EQ(animator->GetAvatarConstantPtr()->m_RootMotionBoneIndex, -1);
    animator->GotoState(0, AnimatorStringToHash("Attack"), 0.5f, 0.0f, 0.0f);
    UpdateAnimators(&animator, 1, 0.0f, 1, 1, 0.0f);
    EXPECT_NEAR(AnimatorFixture::X(animator), 1.5f, 1e-4f);
    EXPECT_EQ(animator->GetDeltaPosition().x, 0.0f);
    EXPECT_EQ(animator->GetDeltaPosition().y, 0.0f);
}

TEST_F(AnimatorUpdate, TwoWorkersGiveTheInlineResultBitForBit)
{
    AnimatorController* controller = fixture.KnightController();
    auto run = [&](int workers) {
        // The scheduler lives only as long as this call, while the pointer set below is kept by
        // the animation code. It must be set back to null before the return, or it would point at
        // a destroyed object.
        JobScheduler scheduler(workers, JobScheduler::kDefaultGroupCount, -1);
        SetAnimatorJobScheduler(&scheduler);
        std::vector<Animator*> animators;
        for (int i = 0; i < 24; ++i)
        {
            Animator* animator = fixture.MakeAnimator(controller);
            // Speeds run from 0.5 to 2.8, so the 24 Animators drift apart. Were they alike,
            // results written to the wrong Animator would go unnoticed.
            animator->SetSpeed(0.5f + 0.1f * static_cast<float>(i));
            animators.push_back(animator);
        }
        std::vector<float> positions;
        for (int frame = 0; frame < 20; ++frame)
        {
            if (frame == 3)
                for (Animator* animator : animators)
                    animator->SetBoolValue(AnimatorStringToHash("attack"), true);
            // The list is passed in directly and the player loop is left out, so both runs see the
            // same 20 steps. Positions are stored frame by frame, 24 to a frame, which makes 480
            // values.
            UpdateAnimators(animators.data(), static_cast<int>(animators.size()), 1.0f / 30.0f, 1, 1, 0.0f);
            for (Animator* animator : animators)
                positions.push_back(AnimatorFixture::X(animator));
        }
        SetAnimatorJobScheduler(nullptr);
        // The Animators live on until the fixture ends. Deactivating them takes them out of the
        // manager's lists before the next run.
        for (Animator* animator : animators)
            animator->GetGameObjectPtr()->Deactivate(0);
        return positions;
    };
    const std::vector<float> inline0 = run(0);
    const std::vector<float> workers2 = run(2);
    ASSERT_EQ(inline0.size(), workers2.size());
    // Comparing bytes allows no tolerance, so even a difference in the last bit from another order
    // of additions would show.
    EXPECT_EQ(std::memcmp(inline0.data(), workers2.data(), inline0.size() * sizeof(float)), 0);
    // Two runs in which nothing moved would also be equal; this makes sure that Attack really
    // played.
    EXPECT_GT(*std::max_element(inline0.begin(), inline0.end()), 1.0f);
}
}

namespace
{
// The bundle's HumanWalk on the generated rig through HumanoidController's state: the
// body walks along +x about 1 unit a second and the legs swing.
TEST_F(AnimatorUpdate, HumanWalkMovesTheHumanoidRightAndSwingsItsLegs)
{
    GameObject* root = fixture.MakeObject("Humanoid");
    std::vector<GameObject*> bones;
    for (const serialized::HumanoidBone& bone : serialized::HumanoidRigBones())
    {
        // A bone names its parent by index into the list, with a negative index for the root. This
        // only works because parents come before their children.
        GameObject* parent = bone.parent < 0 ? root : bones[static_cast<size_t>(bone.parent)];
        GameObject* object = fixture.MakeObject(bone.name, parent);
        object->GetTransformComponent()->SetLocalPosition(Vector3f(bone.position[0], bone.position[1], bone.position[2]));
        bones.push_back(object);
    }
    AnimationClip* walk = fixture.BundleClip(1048);
    // The clip is chosen by number, so its name is checked here. A different clip under that
    // number would otherwise show up only as puzzling distances below.
    ASSERT_STREQ(walk->GetName(), "HumanWalk");
    Animator* animator = fixture.MakeAnimator(
        fixture.Controller("clip $0 1; layer Base; state Walk clip 0 loop", {walk}), root, fixture.HumanoidAvatar());
    ASSERT_TRUE(animator->IsBound());
    Transform* leftFoot = bones[3]->GetTransformComponent();
    std::vector<float> footX;
    for (int i = 0; i < 60; ++i)
    {
        fixture.Frame();
        // The foot is measured relative to the root, so the walk itself does not count as swing.
        footX.push_back(leftFoot->GetPosition().x - root->GetTransformComponent()->GetPosition().x);
    }
    const float x = root->GetTransformComponent()->GetPosition().x;
    EXPECT_GT(x, 0.8f);
    EXPECT_LT(x, 1.2f);
    EXPECT_GT(*std::max_element(footX.begin(), footX.end()) - *std::min_element(footX.begin(), footX.end()), 0.2f);
    // Distances along x would also pass for a body turned upside down. The foot below the first
    // bone rules that out.
    EXPECT_LT(leftFoot->GetPosition().y, bones[0]->GetTransformComponent()->GetPosition().y);
}
}

#include <algorithm>
#include <vector>

namespace
{
// Compares the place in each transform's local-to-world matrix with the position it reports, and
// returns the largest gap, or 0 for an empty list. Asking for the matrix also fills its cache,
// which the caller relies on.
float LargestMatrixDrift(const std::vector<Transform*>& transforms)
{
    float drift = 0;
    for (Transform* transform : transforms)
    {
        Matrix4x4f matrix;
        transform->GetLocalToWorldMatrix(matrix);
        drift = std::max(drift, Magnitude(matrix.GetPosition() - transform->GetPosition()));
    }
    return drift;
}

// A walker whose pose is written moves its root and announces it with the pose, once;
// an unseen one (no pose written) still announces its root's move within the update.
// Either way every cached matrix of the hierarchy follows.
TEST_F(AnimatorUpdate, AWalkersRootMoveReachesEveryCachedMatrixWithinTheUpdate)
{
    AnimationClip* walk = fixture.BundleClip(1048);
    for (const bool seen : {true, false})
    {
        SCOPED_TRACE(seen ? "seen" : "unseen");
        GameObject* root = fixture.MakeObject("Humanoid");
        std::vector<Transform*> transforms{root->GetTransformComponent()};
        std::vector<GameObject*> bones;
        for (const serialized::HumanoidBone& bone : serialized::HumanoidRigBones())
        {
            GameObject* parent = bone.parent < 0 ? root : bones[static_cast<size_t>(bone.parent)];
            GameObject* object = fixture.MakeObject(bone.name, parent);
            object->GetTransformComponent()->SetLocalPosition(
                Vector3f(bone.position[0], bone.position[1], bone.position[2]));
            bones.push_back(object);
            transforms.push_back(object->GetTransformComponent());
        }
        Animator* animator = fixture.MakeAnimator(
            fixture.Controller("clip $0 1; layer Base; state Walk clip 0 loop", {walk}), root,
            fixture.HumanoidAvatar());
        ASSERT_TRUE(animator->IsBound());
        // Visibility decides whether the second stage writes a pose, so each pass covers one of
        // the two ways in which the root's move can be announced.
        animator->SetVisible(seen);
        float drift = 0;
        for (int frame = 0; frame < 10; ++frame)
        {
            // The result is dropped on purpose: the call fills the matrix caches before the
            // update. With empty caches the matrices would be computed afresh afterwards, and a
            // missed announcement could not show.
            LargestMatrixDrift(transforms);
            UpdateAnimators(&animator, 1, 1.0f / 30.0f, 1, 1, 0.0f);
            // The largest gap over the frames is kept, so a matrix that lags in one update and
            // catches up in the next is still noticed.
            drift = std::max(drift, LargestMatrixDrift(transforms));
        }
        EXPECT_GT(root->GetTransformComponent()->GetPosition().x, 0.2f);
        // At about 1 unit a second, a step of 1/30 s moves the root by roughly 0.033. A matrix
        // that missed one update would be off by that much, far above this limit.
        EXPECT_LT(drift, 1e-4f);
        // Takes this walker out of the manager's lists before the next pass builds its own.
        root->Deactivate(0);
    }
}
}


namespace
{
// The local rotations of a hierarchy's transforms, in order.
std::vector<Quaternionf> LocalRotations(const std::vector<Transform*>& transforms)
{
    std::vector<Quaternionf> rotations;
    for (Transform* transform : transforms)
        rotations.push_back(transform->GetLocalRotation());
    return rotations;
}

// Written by WatchRootChange and reset by the test before each update. The snapshot belongs to the
// first position message alone; later ones only raise the count.
struct RootMoveWatch
{
    Transform* root = nullptr;
    std::vector<Transform*> bones;
    // The bones' local rotations when the root's first change message of the update came.
    std::vector<Quaternionf> atFirstMessage;
    int messages = 0;
};
// The handler is a plain function without data of its own, so it finds the running test's record
// here. Null switches it off. The record is a local of the test, so the pointer must be cleared
// before that goes out of scope.
RootMoveWatch* g_RootMoveWatch = nullptr;

// The handler is registered for the Transform class, so the bones' messages can arrive here too.
// Only those sent to the watched root with the position bit set are taken.
void WatchRootChange(Object* receiver, int, MessageData& data)
{
    RootMoveWatch* watch = g_RootMoveWatch;
    if (!watch || receiver != watch->root || !(data.GetInt() & kTransformChangedPosition))
        return;
    // The old count is tested before it is raised, so the copy is made just once per update. A
    // later message might already follow the writing of the pose.
    if (watch->messages++ == 0)
        watch->atFirstMessage = LocalRotations(watch->bones);
}

using AnimatorRootMoveTest = AnimatorUpdate;

// A walker's root motion moves its root at once, in the first stage: the root's hierarchy
// hears of the move before the second stage writes this update's pose.
TEST_F(AnimatorRootMoveTest, TheRootsMoveIsAnnouncedBeforeThePoseIsWritten)
{
    objects_test::RebuildMessageRegistry(
        [] { RegisterMessageHandler(kClassTransform, kOnTransformChanged, &WatchRootChange, kMessageParameterInt); });
    AnimationClip* walk = fixture.BundleClip(1048);
    GameObject* root = fixture.MakeObject("Humanoid");
    RootMoveWatch watch;
    watch.root = root->GetTransformComponent();
    std::vector<GameObject*> bones;
    for (const serialized::HumanoidBone& bone : serialized::HumanoidRigBones())
    {
        GameObject* parent = bone.parent < 0 ? root : bones[static_cast<size_t>(bone.parent)];
        GameObject* object = fixture.MakeObject(bone.name, parent);
        object->GetTransformComponent()->SetLocalPosition(Vector3f(bone.position[0], bone.position[1], bone.position[2]));
        bones.push_back(object);
        watch.bones.push_back(object->GetTransformComponent());
    }
    Animator* animator = fixture.MakeAnimator(fixture.Controller("clip $0 1; layer Base; state Walk clip 0 loop", {walk}),
                                              root, fixture.HumanoidAvatar());
    ASSERT_TRUE(animator->IsBound());
    animator->SetVisible(true);
    // Set only now, so messages from building the hierarchy and attaching the Animator are not
    // recorded.
    g_RootMoveWatch = &watch;
    int posesChanged = 0;
    for (int frame = 0; frame < 5; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<Quaternionf> before = LocalRotations(watch.bones);
        watch.messages = 0;
        watch.atFirstMessage.clear();
        UpdateAnimators(&animator, 1, 1.0f / 30.0f, 1, 1, 0.0f);
        // Must stop the test here if no message came, since the comparison below would otherwise
        // have no snapshot to work on.
        ASSERT_GE(watch.messages, 1);
        // When the message came the pose of this update was not written yet.
        ASSERT_EQ(watch.atFirstMessage.size(), before.size());
        // The rotations are compared exactly: values nobody has written yet must be identical, so
        // even a slight difference means that the pose came first.
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(watch.atFirstMessage[i], before[i]) << watch.bones[i]->GetName();
        // If the pose never changed, the check above would pass whatever the order. Counting the
        // updates that did change it shows that there was something to tell apart.
        if (LocalRotations(watch.bones) != before)
            ++posesChanged;
    }
    g_RootMoveWatch = nullptr;
    // Five steps of 1/30 s are about 0.17 s, so a walk of about 1 unit a second gets well past
    // 0.05.
    EXPECT_GT(root->GetTransformComponent()->GetPosition().x, 0.05f);
    EXPECT_GT(posesChanged, 0);
    root->Deactivate(0);
    // The message tables as the classes register them.
    objects_test::RebuildMessageRegistry([] {});
}
}

namespace
{
using AnimatorBoundWriteTest = AnimatorUpdate;

// A bound transform outside any rect transform takes the animated value as it is, also
// when it lies closer to the present one than the change test would notice.
TEST_F(AnimatorBoundWriteTest, ABoundTransformStoresEvenAChangeBelowTheEpsilon)
{
    GameObject* gameObject = fixture.MakeObject("Holder");
    GameObject* blade = fixture.MakeObject("Blade", gameObject);
    AnimationClip* attack = fixture.BundleClipAt(animator_component_test::kKnightAttack, "Blade");
    Animator* animator =
        fixture.MakeAnimator(fixture.Controller("clip $0 1; layer Base; state Attack clip 0 loop", {attack}), gameObject);
    ASSERT_TRUE(animator->IsBound());
    animator->GotoState(0, 0, 0.5f, 0.0f, 0.0f);
    // A step of 0 poses the blade at half of Attack, x about 1.5, without moving the state on.
    UpdateAnimators(&animator, 1, 0.0f, 1, 1, 0.0f);
    Transform* transform = blade->GetTransformComponent();
    const Vector3f posed = transform->GetLocalPosition();
    // Nudged by far less than the vector epsilon, then written again at the same pose.
    transform->SetLocalPositionRaw(Vector3f(posed.x + 4e-7f, posed.y, posed.z));
    // Neighbouring floats near 1.5 lie about 1.2e-7 apart, so the nudge of 4e-7 is some three
    // steps. The check makes sure that rounding has not swallowed it.
    ASSERT_NE(transform->GetLocalPosition().x, posed.x);
    // The step is 0 again, so the clip gives the very same value and an exact comparison is fair.
    // If the write were skipped as too small a change, the nudged value would remain.
    UpdateAnimators(&animator, 1, 0.0f, 1, 1, 0.0f);
    EXPECT_EQ(transform->GetLocalPosition().x, posed.x);
}
}

namespace
{
using AnimatorRootWriteTest = AnimatorUpdate;

// The mask gathers the bits of the messages since the last reset. Together with a count of 1 it
// therefore tells what that single message carried.
struct RootChangeCount
{
    Transform* root = nullptr;
    int messages = 0;
    int mask = 0;
};
RootChangeCount* g_RootChangeCount = nullptr;

// Unlike WatchRootChange this does not filter by kind of change, so a separate message for
// rotation or scale would raise the count.
void CountRootChange(Object* receiver, int, MessageData& data)
{
    RootChangeCount* count = g_RootChangeCount;
    if (!count || receiver != count->root)
        return;
    ++count->messages;
    count->mask |= data.GetInt();
}

// A controller that animates the root's own position, rotation and scale: the values are
// stored and the root hears of them in one change message per update, whose mask holds
// all three kinds.
TEST_F(AnimatorRootWriteTest, TheRootsValuesAreAnnouncedOnceAnUpdate)
{
    objects_test::RebuildMessageRegistry(
        [] { RegisterMessageHandler(kClassTransform, kOnTransformChanged, &CountRootChange, kMessageParameterInt); });
    GameObject* gameObject = fixture.MakeObject("Banner");
    // The ten constants are used up in the order of the curves: position (1, 2, 3), rotation (0,
    // 0.6, 0, 0.8), scale (2, 2, 2). The rotation has length 1, as 0.36 + 0.64 = 1, so normalizing
    // it would not change it noticeably.
    AnimationClip* hold = fixture.ConstantClip(
        {animator_test::TransformCurve(0, 1), animator_test::TransformCurve(0, 2), animator_test::TransformCurve(0, 3)},
        {1, 2, 3, 0, 0.6f, 0, 0.8f, 2, 2, 2});
    Animator* animator =
        fixture.MakeAnimator(fixture.Controller("clip $0 1; layer Base; state Hold clip 0 loop", {hold}), gameObject);
    ASSERT_TRUE(animator->IsBound());
    Transform* transform = gameObject->GetTransformComponent();
    RootChangeCount count;
    count.root = transform;
    g_RootChangeCount = &count;
    // The second update writes the same values as the first, so it shows that the announcement
    // does not depend on an actual difference.
    for (int update = 0; update < 2; ++update)
    {
        SCOPED_TRACE(update);
        count.messages = count.mask = 0;
        UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
        EXPECT_EQ(count.messages, 1);
        // 0xB is the three bits 1, 2 and 8. Masking with it leaves other bits in the message free
        // to be set.
        EXPECT_EQ(count.mask & 0xB, 0xB);
    }
    // Cleared before the object is deactivated and the tables are rebuilt, as the count is a local
    // of this test.
    g_RootChangeCount = nullptr;
    EXPECT_EQ(transform->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_NEAR(transform->GetLocalRotation().y, 0.6f, 1e-6f);
    EXPECT_EQ(transform->GetLocalScale(), Vector3f(2, 2, 2));
    gameObject->Deactivate(0);
    objects_test::RebuildMessageRegistry([] {});
}
}
