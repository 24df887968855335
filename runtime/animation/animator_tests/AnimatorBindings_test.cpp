// An Animator's bindings to its hierarchy: skeleton nodes to transforms, the controller's
// transform bindings to transforms (constants matching the scene left out), the watch
// on destroyed objects and the pose writer.
#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

using namespace kinetra;
using animator_test::MakeClip;
using animator_test::TransformCurve;

namespace
{
// Checks how skeleton nodes and controller curves are tied to a scene, and how poses and values
// then reach it. The tests share one path: build transforms with Hierarchy, build an avatar
// constant or a clip in memory, call one of the bind functions, write a pose or value array
// through the result, and read the transforms back. Scene positions have to be set before binding
// wherever a test expects them as defaults. Some tests then destroy a bound transform and write
// again to show that its slot was cleared. Bindings are released with the allocator that made
// them, before the binding set and the clip they came from.
struct Hierarchy
{
    // Kept in creation order. A parent has to exist before Add can be given it, so parents stand
    // before their children here, and the destructor relies on that.
    std::vector<GameObject*> objects;

    // A null parent makes a root. The transform returned belongs to the recorded game object, so
    // callers hold it as a plain pointer and end it early through Destroy, not on their own.
    Transform* Add(const char* name, Transform* parent)
    {
        GameObject* object =
            objects_test::NewGameObjectWithTransform(name, parent ? parent->GetGameObjectPtr() : nullptr);
        objects.push_back(object);
        return object->GetTransformComponent();
    }
    // The transform goes (its event list told), then its game object.
    void Destroy(Transform* transform)
    {
        // Fetched first, because the transform cannot be asked for its game object once it is
        // gone.
        GameObject* object = transform->GetGameObjectPtr();
        // Taken off the list so that the destructor does not destroy it a second time. The
        // transform must have come from this hierarchy's Add: erasing at end() is undefined.
        objects.erase(std::find(objects.begin(), objects.end(), object));
        DestroyObjectNow(transform);
        DestroyObjectNow(object);
    }
    ~Hierarchy()
    {
        // Newest first, so a child is destroyed before the parent it was added under.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectNow(*it);
    }
};

// An avatar constant whose skeleton has the given paths (parents by index) and a
// human index array.
struct TestAvatar
{
    // The constant, its skeleton and all their arrays come from this allocator and are not freed
    // one by one, so the TestAvatar has to outlive the bindings made from it.
    memory::ChainedAllocator allocator;
    AvatarConstant* constant = nullptr;

    TestAvatar(const std::vector<std::string>& paths, const std::vector<int>& parents,
               const std::vector<int32_t>& humanIndices = {})
    {
        constant = allocator.Construct<AvatarConstant>();
        Skeleton* skeleton = allocator.Construct<Skeleton>();
        const uint32_t count = static_cast<uint32_t>(paths.size());
        // Nodes and ids run in parallel: m_ID[i] is the path id of m_Node[i], so both get the same
        // count.
        skeleton->m_Node.count = skeleton->m_ID.count = count;
        skeleton->m_Node.data.Set(allocator.ConstructArray<Node>(count));
        skeleton->m_ID.data.Set(allocator.ConstructArray<uint32_t>(count));
        for (uint32_t i = 0; i < count; ++i)
        {
            // `parents` needs an entry for each path; it is indexed without a check. A root has
            // -1, the others the index of an earlier node.
            skeleton->m_Node[i].m_ParentId = parents[i];
            // The root's empty path gets id 0 directly instead of being hashed. Other ids are
            // hashes of the whole path from the root, so "Hips/Spine" is hashed as one string.
            skeleton->m_ID[i] = paths[i].empty() ? 0 : HashName(paths[i].c_str());
        }
        constant->m_AvatarSkeleton.Set(skeleton);
        // Entries are node indices: {1, 2} picks the second and third path. With the default
        // argument the count is 0 and the array is empty.
        constant->m_HumanSkeletonIndexArray.count = static_cast<uint32_t>(humanIndices.size());
        constant->m_HumanSkeletonIndexArray.data.Set(allocator.ConstructArray<int32_t>(humanIndices.size()));
        for (size_t i = 0; i < humanIndices.size(); ++i)
            constant->m_HumanSkeletonIndexArray[static_cast<uint32_t>(i)] = humanIndices[i];
    }
};

struct Controller
{
    memory::ChainedAllocator allocator;
    ControllerConstant* constant = nullptr;
    Controller()
    {
        constant = allocator.Construct<ControllerConstant>();
        // An empty value array, not a missing one. The controller brings no values of its own, so
        // the value counts the tests expect come from the clip's curves alone.
        constant->m_Values.Set(CreateValueArrayConstant(kFloatType, 0, allocator));
    }
};

TEST(AnimatorBindings, HumanoidSkeletonKeepsHumanBonesAndTheFirstNodesAncestors)
{
    animation_test::Start();
    // Nodes: 0 the root, 1 Hips, 2 Hips/Spine, 3 Hips/Extra; the human skeleton holds
    // Hips and Spine.
    TestAvatar avatar({"", "Hips", "Hips/Spine", "Hips/Extra"}, {-1, 0, 1, 1}, {1, 2});
    Hierarchy hierarchy;
    Transform* root = hierarchy.Add("Knight", nullptr);
    Transform* hips = hierarchy.Add("Hips", root);
    Transform* spine = hierarchy.Add("Spine", hips);
    hierarchy.Add("Extra", hips);
    memory::KinetraAllocator allocator(kMemAnimation);
    // Transforms are matched by their path below the root. "Knight" appears in none of the
    // avatar's paths, since node 0 stands for the root whatever its name.
    AvatarBindings* bindings = BindAvatarSkeleton(*root, *avatar.constant, allocator);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->skeletonNodeCount, 4u);
    EXPECT_EQ(bindings->flags, 3u);
    EXPECT_EQ(bindings->skeletonTransforms[0], root);
    EXPECT_EQ(bindings->skeletonTransforms[1], hips);
    EXPECT_EQ(bindings->skeletonTransforms[2], spine);
    EXPECT_EQ(bindings->skeletonTransforms[3], nullptr); // not a human bone

    // A destroyed bone leaves its slot; the pose writer skips it.
    hierarchy.Destroy(spine);
    // The slot is nulled and not removed, so slot i still means node i and the nodes after it keep
    // their places.
    EXPECT_EQ(bindings->skeletonTransforms[2], nullptr);
    SkeletonPose* pose = CreateSkeletonPose(*avatar.constant->m_AvatarSkeleton, allocator);
    // A position the scene does not have: if the writer touched the root, the check below would
    // find (9, 9, 9) instead of the origin. Node 2 also gets a value, although its bone is already
    // gone.
    pose->m_X[0].t = float4(9, 9, 9, 0);
    pose->m_X[1].t = float4(0, 1, 0, 0);
    pose->m_X[2].t = float4(0, 2, 0, 0);
    WriteSkeletonPoseToTransforms(*bindings, *pose);
    EXPECT_EQ(hips->GetLocalPosition(), Vector3f(0, 1, 0));
    EXPECT_EQ(root->GetLocalPosition(), Vector3f(0, 0, 0)); // the root is never written
    DestroySkeletonPose(pose, allocator);
    ReleaseAvatarBindings(bindings, allocator);
}

// Rotations reach the bones normalised, a zero one as the identity, whether the writer
// takes them four at a time or one by one (nodes 1-4, then 5-6); node 3 has no bone.
TEST(AnimatorBindings, ThePoseWriterNormalisesEachBonesRotation)
{
    animation_test::Start();
    // A single chain, so nodes 1 to 6 are nested six deep. Leaving 3 out of the human indices puts
    // an empty slot in the middle of the group of four, where the writer must skip one bone and
    // still write its neighbours.
    TestAvatar avatar({"", "A", "A/B", "A/B/C", "A/B/C/D", "A/B/C/D/E", "A/B/C/D/E/F"}, {-1, 0, 1, 2, 3, 4, 5},
                      {1, 2, 4, 5, 6});
    Hierarchy hierarchy;
    std::vector<Transform*> bones{hierarchy.Add("Knight", nullptr)};
    // Hangs each bone under the one before, which makes bones[i] the transform of node i.
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        bones.push_back(hierarchy.Add(name, bones.back()));
    memory::KinetraAllocator allocator(kMemAnimation);
    AvatarBindings* bindings = BindAvatarSkeleton(*bones[0], *avatar.constant, allocator);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->skeletonTransforms[3], nullptr);
    SkeletonPose* pose = CreateSkeletonPose(*avatar.constant->m_AvatarSkeleton, allocator);
    // Node 1 has length 2 and should become (1, 0, 0, 0). Nodes 2 and 5 are zero, one for each
    // path through the writer. Node 4 has a squared length of 30 and node 6 of 0.95, so both need
    // real scaling. Node 3's value must go nowhere.
    const float4 written[7] = {{0, 0, 0, 1}, {2, 0, 0, 0},  {0, 0, 0, 0}, {0, 3, 0, 0},
                               {1, 2, 3, 4}, {0, 0, 0, 0}, {0.1f, -0.2f, 0.3f, 0.9f}};
    for (uint32_t i = 0; i < 7; ++i)
    {
        pose->m_X[i].q = written[i];
        // The height equals the node index, so a position that lands on the wrong bone shows up as
        // the wrong number.
        pose->m_X[i].t = float4(0, static_cast<float>(i), 0, 0);
    }
    WriteSkeletonPoseToTransforms(*bindings, *pose);
    for (uint32_t i : {1u, 2u, 4u, 5u, 6u})
    {
        SCOPED_TRACE(i);
        const float4& q = written[i];
        // q times 1 / |q|: the processor's reciprocal square root estimate refined by two
        // Newton-Raphson steps, the same bits on either path.
        const float dot = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        // For a zero rotation the estimate is infinite and the refinement turns it into NaN. That
        // does no harm, because the identity is chosen below on dot > 0 before the reciprocal is
        // used.
        float reciprocal = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(dot)));
        // A correct value is a fixed point of the step: for node 1, dot is 4 and 0.5 * (1.5 - 2 *
        // 0.25) is 0.5 again. The grouping of the products matters, since another grouping can
        // round differently.
        for (int step = 0; step < 2; ++step)
            reciprocal = reciprocal * (1.5f - (0.5f * dot) * (reciprocal * reciprocal));
        const Quaternionf expected = dot > 0 ? Quaternionf(q.x * reciprocal, q.y * reciprocal, q.z * reciprocal,
                                                           q.w * reciprocal)
                                             : Quaternionf(0, 0, 0, 1);
        const Quaternionf r = bones[i]->GetLocalRotation();
        if (dot > 0)
        {
            EXPECT_NEAR(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w), 1.0f, 1e-6f);
        }
        // Compared exactly and not within a tolerance, so the expected value has to be computed
        // with the same operations as the writer's. The length check above is looser and just
        // shows that the result is a unit rotation.
        EXPECT_EQ(r.x, expected.x);
        EXPECT_EQ(r.y, expected.y);
        EXPECT_EQ(r.z, expected.z);
        EXPECT_EQ(r.w, expected.w);
        EXPECT_EQ(bones[i]->GetLocalPosition(), Vector3f(0, static_cast<float>(i), 0));
    }
    // The pose held (0, 3, 0) for this node, but its slot is empty, so the transform stays where
    // it was made.
    EXPECT_EQ(bones[3]->GetLocalPosition(), Vector3f(0, 0, 0));
    DestroySkeletonPose(pose, allocator);
    ReleaseAvatarBindings(bindings, allocator);
}

TEST(AnimatorBindings, DuplicateChildNamesBindTheFirst)
{
    animation_test::Start();
    const uint32_t arm = HashName("Arm");
    // The 3 counts floats, not bindings: one position takes x, y and z. The whole binding is
    // therefore animated and there are no constants to give.
    AnimationClip* clip = MakeClip({TransformCurve(arm, 1)}, 3, {});
    Controller controller;
    memory::KinetraAllocator allocator(kMemAnimation);
    const InstanceID id = clip->GetInstanceID();
    AnimationSetBindings* set = CreateAnimationSetBindings(controller.constant, &id, 1, allocator);
    ASSERT_NE(set, nullptr);
    // A skeleton of just the root, so "Arm" is no skeleton node and has to be found in the scene
    // by its path hash.
    TestAvatar avatar({""}, {-1});
    Hierarchy hierarchy;
    Transform* root = hierarchy.Add("Knight", nullptr);
    Transform* first = hierarchy.Add("Arm", root);
    hierarchy.Add("Arm", root);
    // Has to come before the bind, which reads the default position from the transform it finds.
    first->SetLocalPosition(Vector3f(1, 2, 3));
    ControllerBindings* bindings =
        BindControllerToHierarchy(*set, *root, *avatar.constant, *controller.constant, false, allocator);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->transformTargetCount, 1u);
    EXPECT_EQ(bindings->transformTargets[0].targetObject, first);
    EXPECT_EQ(bindings->transformChangeMask, 3u);
    // No curve has the root's path, so there is no root position among the values.
    EXPECT_EQ(bindings->rootPositionIndex, -1);
    // The default position is the transform's.
    EXPECT_EQ(bindings->bindingConstant->defaultValues->m_PositionValues[0], float4(1, 2, 3, 0));

    // Writing the values moves the bound transform once the changes are announced.
    ValueArray* values = CreateValueArray(*bindings->bindingConstant->values, allocator);
    values->m_PositionValues[0] = float4(4, 5, 6, 0);
    WriteBoundTransformValues(*bindings, *values, nullptr);
    NotifyBoundTransformsChanged(*root, bindings, nullptr);
    EXPECT_EQ(first->GetLocalPosition(), Vector3f(4, 5, 6));
    // A destroyed target is dropped from the bindings.
    hierarchy.Destroy(first);
    EXPECT_EQ(bindings->transformTargets[0].targetObject, nullptr);
    // The same write with its one target gone: it has to pass over the cleared entry.
    WriteBoundTransformValues(*bindings, *values, nullptr);
    DestroyValueArray(values, allocator);
    ReleaseControllerBindings(bindings, allocator);
    DestroyAnimationSetBindings(set, allocator);
    animation_test::DestroyClip(clip);
}

TEST(AnimatorBindings, ConstantsMatchingTheSceneAfterTheLastDifferingOneAreNotBound)
{
    animation_test::Start();
    // One animated position and three constant ones, in binding order (by path hash).
    std::vector<std::string> names = {"B", "C", "D"};
    // The set orders its bindings by path hash while the constants are given by position. Sorting
    // by the same key keeps names[i], the i-th constant and placed[i] about the same transform,
    // whatever the hashes are.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return HashName(a.c_str()) < HashName(b.c_str()); });
    std::vector<GenericBinding> curves = {TransformCurve(HashName("A"), 1)};
    for (const std::string& name : names)
        curves.push_back(TransformCurve(HashName(name.c_str()), 1));
    // Stored constants: (1, 0, 0), (2, 0, 0), (3, 0, 0) in binding order.
    AnimationClip* clip = MakeClip(curves, 3, {1, 0, 0, 2, 0, 0, 3, 0, 0});
    Controller controller;
    memory::KinetraAllocator allocator(kMemAnimation);
    const InstanceID id = clip->GetInstanceID();
    AnimationSetBindings* set = CreateAnimationSetBindings(controller.constant, &id, 1, allocator);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->animatedTransformCount, 1u);
    ASSERT_EQ(set->transformBindingCount, 4u);
    TestAvatar avatar({""}, {-1});
    Hierarchy hierarchy;
    Transform* root = hierarchy.Add("Knight", nullptr);
    hierarchy.Add("A", root);
    Transform* placed[3];
    for (int i = 0; i < 3; ++i)
        placed[i] = hierarchy.Add(names[static_cast<size_t>(i)].c_str(), root);
    // The first and last match within 1e-5; the middle one differs.
    placed[0]->SetLocalPosition(Vector3f(1 + 5e-6f, 0, 0));
    placed[1]->SetLocalPosition(Vector3f(2.5f, 0, 0));
    placed[2]->SetLocalPosition(Vector3f(3, 0, 0));
    ControllerBindings* bindings =
        BindControllerToHierarchy(*set, *root, *avatar.constant, *controller.constant, true, allocator);
    ASSERT_NE(bindings, nullptr);
    // Matching constants are dropped from the end until one differs. The third goes, the second
    // (2.5 against 2) stops the cut, and the first stays although it matches. With the animated
    // curve that makes 1 + 2 = 3 targets.
    EXPECT_EQ(bindings->transformTargetCount, 3u); // the last constant is left out
    EXPECT_FALSE(bindings->constantsMatchDefaults);
    // The value array shrinks along with the targets, so the constant left out takes no value
    // either.
    EXPECT_EQ(bindings->bindingConstant->values->m_ValueArray.count, 3u);
    ReleaseControllerBindings(bindings, allocator);

    // Every constant as stored: none is bound.
    placed[1]->SetLocalPosition(Vector3f(2, 0, 0));
    bindings = BindControllerToHierarchy(*set, *root, *avatar.constant, *controller.constant, true, allocator);
    EXPECT_EQ(bindings->transformTargetCount, 1u);
    EXPECT_TRUE(bindings->constantsMatchDefaults);
    ReleaseControllerBindings(bindings, allocator);
    // Without the optimization all are bound.
    bindings = BindControllerToHierarchy(*set, *root, *avatar.constant, *controller.constant, false, allocator);
    EXPECT_EQ(bindings->transformTargetCount, 4u);
    ReleaseControllerBindings(bindings, allocator);
    DestroyAnimationSetBindings(set, allocator);
    animation_test::DestroyClip(clip);
}
}

namespace
{
TEST(AnimatorBindings, WithoutHierarchyConstantsAndDefaultsComeFromTheStoredPose)
{
    animation_test::Start();
    std::vector<std::string> names = {"B", "C", "D"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return HashName(a.c_str()) < HashName(b.c_str()); });
    std::vector<GenericBinding> curves = {TransformCurve(HashName("A"), 1)};
    for (const std::string& name : names)
        curves.push_back(TransformCurve(HashName(name.c_str()), 1));
    AnimationClip* clip = MakeClip(curves, 3, {1, 0, 0, 2, 0, 0, 3, 0, 0});
    Controller controller;
    memory::KinetraAllocator allocator(kMemAnimation);
    const InstanceID id = clip->GetInstanceID();
    AnimationSetBindings* set = CreateAnimationSetBindings(controller.constant, &id, 1, allocator);
    ASSERT_NE(set, nullptr);
    // Nodes: 0 the root, 1 "A", then the three constants in binding order; the stored
    // pose holds the constants except the middle one.
    TestAvatar avatar({"", "A", names[0], names[1], names[2]}, {-1, 0, 0, 0, 0});
    // Taken from the avatar's own allocator because the constant will point to it. It is therefore
    // not destroyed separately at the end, unlike the poses of other tests.
    SkeletonPose* stored = CreateSkeletonPose(*avatar.constant->m_AvatarSkeleton, avatar.allocator);
    stored->m_X[1].t = float4(7, 8, 9, 0);
    stored->m_X[2].t = float4(1, 0, 0, 0);
    stored->m_X[3].t = float4(2.5f, 0, 0, 0);
    stored->m_X[4].t = float4(3, 0, 0, 0);
    avatar.constant->m_AvatarSkeletonPose.Set(stored);
    // The scene's transforms play no part in this form.
    Hierarchy hierarchy;
    Transform* root = hierarchy.Add("Knight", nullptr);
    // Decoy positions: if the scene were read, the defaults would be (50, 50, 50) and no constant
    // would match.
    for (const char* name : {"A", "B", "C", "D"})
        hierarchy.Add(name, root)->SetLocalPosition(Vector3f(50, 50, 50));

    ControllerBindings* bindings =
        BindControllerToExposedTransforms(*set, *root, *avatar.constant, *controller.constant, true, allocator);
    ASSERT_NE(bindings, nullptr);
    // Nothing is bound to a transform in this form. Values are found through the per-node indices
    // checked below.
    EXPECT_EQ(bindings->transformTargetCount, 0u);
    EXPECT_EQ(bindings->transformChangeMask, 0u);
    EXPECT_EQ(bindings->rootPositionIndex, -1);
    EXPECT_FALSE(bindings->constantsMatchDefaults);
    // The last constant matches the stored pose and is left out.
    ASSERT_EQ(bindings->bindingConstant->values->m_ValueArray.count, 3u);
    const SkeletonValueIndices* indices = bindings->bindingConstant->skeletonValueIndices;
    // One entry per skeleton node, holding its place among the position values: A is 0, the first
    // two constants are 1 and 2. Node 4 has -1, because its constant was dropped and the node has
    // no value.
    EXPECT_EQ(indices[1].positionIndex, 0);
    EXPECT_EQ(indices[2].positionIndex, 1);
    EXPECT_EQ(indices[3].positionIndex, 2);
    EXPECT_EQ(indices[4].positionIndex, -1);
    const ValueArray& defaults = *bindings->bindingConstant->defaultValues;
    EXPECT_EQ(defaults.m_PositionValues[0], float4(7, 8, 9, 0));
    // The default is the stored pose's 2.5 and not the clip's constant 2.
    EXPECT_EQ(defaults.m_PositionValues[2], float4(2.5f, 0, 0, 0));
    ReleaseControllerBindings(bindings, allocator);

    // Every constant as stored: none is bound.
    stored->m_X[3].t = float4(2, 0, 0, 0);
    bindings = BindControllerToExposedTransforms(*set, *root, *avatar.constant, *controller.constant, true, allocator);
    EXPECT_EQ(bindings->bindingConstant->values->m_ValueArray.count, 1u);
    EXPECT_TRUE(bindings->constantsMatchDefaults);
    ReleaseControllerBindings(bindings, allocator);
    DestroyAnimationSetBindings(set, allocator);
    animation_test::DestroyClip(clip);
}

TEST(AnimatorBindings, ExposedTransformsTakeTheWorldPlaceOfTheirPoseNode)
{
    animation_test::Start();
    TestAvatar avatar({"", "Sword", "Shield"}, {-1, 0, 0});
    // The optimized form finds children by name among the skeleton's name ids.
    avatar.constant->m_SkeletonNameIDArray.count = 3;
    avatar.constant->m_SkeletonNameIDArray.data.Set(avatar.allocator.ConstructArray<uint32_t>(3));
    // These ids are hashes of plain names, not of paths. "Shield" is listed on purpose although it
    // sits too deep to be found, so the exposed count of 1 shows that being listed is not enough.
    avatar.constant->m_SkeletonNameIDArray[0] = HashName("Knight");
    avatar.constant->m_SkeletonNameIDArray[1] = HashName("Sword");
    avatar.constant->m_SkeletonNameIDArray[2] = HashName("Shield");
    Hierarchy hierarchy;
    Transform* root = hierarchy.Add("Knight", nullptr);
    Transform* sword = hierarchy.Add("Sword", root);
    Transform* deep = hierarchy.Add("Shield", sword); // not a child of the root
    hierarchy.Add("Cape", root);                      // no node
    // Moves the root so that world and local places differ. Were the pose's (1, 2, 3) written as a
    // local position, the sword would end up at (101, 2, 3).
    root->SetPosition(Vector3f(100, 0, 0));
    memory::KinetraAllocator allocator(kMemAnimation);
    AvatarBindings* bindings = BindExposedTransforms(*root, *avatar.constant, allocator);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->exposedCount, 1u);
    EXPECT_EQ(bindings->exposedTransforms[0].transform, sword);
    EXPECT_EQ(bindings->exposedTransforms[0].poseIndex, 1);

    SkeletonPose* pose = CreateSkeletonPose(*avatar.constant->m_AvatarSkeleton, allocator);
    pose->m_X[1].t = float4(1, 2, 3, 0);
    // Its length is the square root of 8, so dividing by it gives 2 / 2.828 = 0.7071 for z and w,
    // the values expected below.
    pose->m_X[1].q = float4(0, 0, 2, 2); // not normalised: a quarter turn about z
    WriteExposedTransforms(*bindings, *pose);
    EXPECT_EQ(sword->GetPosition(), Vector3f(1, 2, 3));
    const Quaternionf q = sword->GetRotation();
    EXPECT_NEAR(q.z, 0.70710678f, 1e-5f);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-5f);
    // Checked locally because the shield moves through the world along with the sword. Its own
    // place under the sword must stay untouched.
    EXPECT_EQ(deep->GetLocalPosition(), Vector3f(0, 0, 0));

    // The child goes before its parent; the write after this meets the sword's empty slot.
    hierarchy.Destroy(deep);
    hierarchy.Destroy(sword);
    EXPECT_EQ(bindings->exposedTransforms[0].transform, nullptr);
    WriteExposedTransforms(*bindings, *pose);
    DestroySkeletonPose(pose, allocator);
    ReleaseAvatarBindings(bindings, allocator);
}

TEST(AnimatorBindings, ActiveFlagsBindBelowTheRootAndAnimatorCurvesDriveParameters)
{
    animation_test::Start();
    Hierarchy hierarchy;
    Transform* root = hierarchy.Add("Knight", nullptr);
    Transform* sword = hierarchy.Add("Sword", root);
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    GenericBinding active;
    active.classID = kClassGameObject;
    active.attribute = HashName("m_IsActive");
    BoundCurve bound;
    // No path is set, so the curve speaks of the root itself. An active flag there is refused and
    // `bound` is left without a target.
    EXPECT_EQ(registry.BindGenericBinding(active, *root, bound), kUnboundCurve); // the root itself
    EXPECT_FALSE(bound.IsBound());
    active.path = HashName("Sword");
    ASSERT_EQ(registry.BindGenericBinding(active, *sword, bound), kBindBoolValue);
    EXPECT_EQ(bound.bindKind, kBindGameObjectActive);
    EXPECT_EQ(bound.targetObject, sword->GetGameObjectPtr());
    SetBoundFloatValue(bound, 1.0f);
    EXPECT_EQ(GetBoundFloatValue(bound), 1.0f);
    // What counts is the size of the value, not its sign or whether it is exactly zero: 0.0005
    // turns the object off and -0.002 turns it on, so the limit lies between the two sizes.
    SetBoundFloatValue(bound, 0.0005f);
    EXPECT_FALSE(sword->GetGameObjectPtr()->IsSelfActive());
    SetBoundFloatValue(bound, -0.002f);
    EXPECT_TRUE(sword->GetGameObjectPtr()->IsSelfActive());

    GenericBinding parameter;
    parameter.classID = 95;
    parameter.attribute = HashName("Speed");
    BoundCurve untouched;
    // A float kind is returned although the curve gets no target. The returned kind alone
    // therefore does not say that there is an object to write to.
    EXPECT_EQ(registry.BindGenericBinding(parameter, *root, untouched), kBindFloatValue);
    EXPECT_FALSE(untouched.IsBound());
}
}

#include "runtime/animation/kinetra/AvatarBlocks.h"

namespace
{
// The root's value written by the change-checking setters (bindings reaching a rect
// transform) announces nothing when it did not change; stored directly it always does.
TEST(RootTransformWrite, TheSetterByteDecidesWhetherAnUnchangedValueIsAnnounced)
{
    animation_test::Start();
    memory::KinetraAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = CreateValueArrayConstant(kPositionType, 1, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    Hierarchy hierarchy;
    Transform* root = hierarchy.Add("Root", nullptr);
    root->SetLocalPosition(Vector3f(1, 2, 3));
    struct Row
    {
        uint8_t usesRectTransform;
        Vector3f value;
        bool announced;
    };
    // The first two rows write the same unchanged position and differ just in the setter byte, so
    // the announcement depends on that byte alone. The third moves x from 1 to 4 and shows that
    // the checking setter does announce a real change.
    const Row rows[] = {{1, Vector3f(1, 2, 3), false}, {0, Vector3f(1, 2, 3), true}, {1, Vector3f(4, 2, 3), true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.usesRectTransform));
        root->SetLocalPosition(Vector3f(1, 2, 3));
        // Cleared after the root is put back, since placing it can raise the flag by itself and
        // hide the result of the write.
        root->SetHasChanged(false);
        ControllerBindings bindings;
        bindings.usesRectTransform = row.usesRectTransform;
        // Position 0 of the value array is the root's. Default bindings, checked after the loop,
        // have no root values at all.
        bindings.rootPositionIndex = 0;
        ASSERT_TRUE(HasBoundRootValues(bindings));
        values->m_PositionValues[0] = float4(row.value.x, row.value.y, row.value.z, 0);
        WriteRootTransformValues(bindings, *values, *root);
        EXPECT_EQ(root->GetHasChanged(), row.announced);
        // The root's write leaves nothing pending, so no separate notify call follows it, unlike
        // writes to bound transforms.
        EXPECT_EQ(root->GetPendingChanges(), 0u);
        EXPECT_EQ(root->GetLocalPosition(), row.value);
    }
    EXPECT_FALSE(HasBoundRootValues(ControllerBindings{}));
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}
}
