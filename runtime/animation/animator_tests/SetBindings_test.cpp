// The set bindings of a controller's clips, the override mapping over them, the
// parameter writes they guard, and the avatar root search.
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/AvatarRootSearch.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace kinetra;
using animator_test::FloatCurve;
using animator_test::MakeClip;
using animator_test::TransformCurve;

namespace
{
// A controller constant of one layer (with the skeleton mask given, if any) and the
// parameters given.
struct TestController
{
    // Owns the constant and everything it points to. Tests declare this object before their Bound,
    // so the bindings are destroyed while the constant still exists.
    memory::ChainedAllocator allocator;
    ControllerConstant* constant = nullptr;

    explicit TestController(const std::vector<SkeletonMaskElement>& mask = {},
                            const std::vector<ValueConstant>& parameters = {})
    {
        constant = allocator.Construct<ControllerConstant>();
        constant->m_LayerArray.count = 1;
        constant->m_LayerArray.data.Set(allocator.ConstructArray<OffsetPtr<LayerConstant>>(1));
        LayerConstant* layer = allocator.Construct<LayerConstant>();
        // The layer plays no state machine, so the constant needs no state machine array.
        layer->m_StateMachineIndex = kNoIndex;
        constant->m_LayerArray[0].Set(layer);
        // With no mask given the layer's mask pointer stays unset, which is a different case from
        // a mask with elements of weight zero.
        if (!mask.empty())
        {
            SkeletonMask* skeletonMask = allocator.Construct<SkeletonMask>();
            skeletonMask->m_Data.count = static_cast<uint32_t>(mask.size());
            skeletonMask->m_Data.data.Set(allocator.ConstructArray<SkeletonMaskElement>(mask.size()));
            for (size_t i = 0; i < mask.size(); ++i)
                skeletonMask->m_Data[static_cast<uint32_t>(i)] = mask[i];
            layer->m_SkeletonMask.Set(skeletonMask);
        }
        // Created with one float entry per parameter, then each entry is overwritten by the
        // caller's. Without parameters the array is empty, yet m_Values still points to one.
        ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, static_cast<uint32_t>(parameters.size()),
                                                              allocator);
        for (size_t i = 0; i < parameters.size(); ++i)
            values->m_ValueArray[static_cast<uint32_t>(i)] = parameters[i];
        constant->m_Values.Set(values);
    }
};

// Ties bindings to the allocator that made them, since both the creation and the destruction need
// the same one.
struct Bound
{
    memory::KinetraAllocator allocator{kMemAnimation};
    AnimationSetBindings* bindings = nullptr;

    Bound(const ControllerConstant& controller, const std::vector<AnimationClip*>& clips)
    {
        std::vector<InstanceID> ids;
        // The bindings are asked for by instance id, so a null clip is passed as id 0 and keeps
        // its place in the list instead of shifting the slots after it.
        for (AnimationClip* clip : clips)
            ids.push_back(clip ? clip->GetInstanceID() : 0);
        bindings = CreateAnimationSetBindings(&controller, ids.data(), static_cast<uint32_t>(ids.size()), allocator);
    }
    // Runs when the test's scope ends, after the DestroyClip calls in the test body, so the
    // bindings are released when their clips are already gone. The allocator is a member and
    // outlives this body.
    ~Bound() { DestroyAnimationSetBindings(bindings, allocator); }
};

// Copies the raw array into a vector, so a test can compare count, order and content in one
// expression.
std::vector<TransformBinding> TransformsOf(const AnimationSetBindings& bindings)
{
    return std::vector<TransformBinding>(bindings.transformBindings,
                                         bindings.transformBindings + bindings.transformBindingCount);
}

TEST(SetBindings, ConstantTransformPropertiesFollowTheAnimatedOnes)
{
    // Clip 1: position of path 7 animated, scale of path 5 constant (2, 2, 2).
    // Clip 2: the same constant scale, and position of path 9 constant (1, 0, 0).
    AnimationClip* first = MakeClip({TransformCurve(7, 1), TransformCurve(5, 3)}, 3, {2, 2, 2});
    AnimationClip* second = MakeClip({TransformCurve(5, 3), TransformCurve(9, 1)}, 0, {2, 2, 2, 1, 0, 0});
    TestController controller;
    Bound bound(*controller.constant, {first, second});
    ASSERT_NE(bound.bindings, nullptr);
    const AnimationSetBindings& b = *bound.bindings;
    EXPECT_EQ(b.animatedTransformCount, 1u);
    // Animated bindings come first and constant ones behind them, with animatedTransformCount as
    // the border. Path 9 stays constant although the first clip lacks it, and path 5 does because
    // both clips agree on (2, 2, 2).
    EXPECT_EQ(TransformsOf(b), (std::vector<TransformBinding>{{7, 1}, {9, 1}, {5, 3}}));
    // The constant values follow the order of the constant bindings, not of the clips: (1, 0, 0)
    // for path 9, then (2, 2, 2) for path 5.
    EXPECT_EQ(std::vector<float>(b.constantValues, b.constantValues + b.constantValueCount),
              (std::vector<float>{1, 0, 0, 2, 2, 2}));
    // Each clip's table points at its own curve.
    const AnimationSet& set = *b.animationSet;
    EXPECT_EQ(set.m_Clips[0].m_Indices[kPositionList][0], 0); // path 7 in clip 1
    EXPECT_EQ(set.m_Clips[0].m_Indices[kScaleList][0], 3);
    // The second clip starts with its scale, so the same binding is found at curve 0 there and at
    // curve 3 in the first clip.
    EXPECT_EQ(set.m_Clips[1].m_Indices[kScaleList][0], 0);
    EXPECT_EQ(set.m_Clips[1].m_Indices[kPositionList][1], 3); // path 9 in clip 2
    // 0xFFFF marks a property the clip has no curve for; the second clip does not move path 7.
    EXPECT_EQ(set.m_Clips[1].m_Indices[kPositionList][0], 0xFFFF);
    EXPECT_EQ(set.m_Clips[0].m_CurveCount, 3u); // the constant scale is not evaluated
    EXPECT_EQ(set.m_Reserved, 4);
    animation_test::DestroyClip(first);
    animation_test::DestroyClip(second);
}

TEST(SetBindings, DifferingConstantsAnimateAndNonTransformPropertiesAlwaysDo)
{
    AnimationClip* first = MakeClip({TransformCurve(5, 3), FloatCurve(77)}, 0, {2, 2, 2, 0.5f});
    // The scale is constant within each clip, but (2, 2, 2) and (3, 3, 3) differ. No single value
    // can stand for both, so the property has to be animated.
    AnimationClip* second = MakeClip({TransformCurve(5, 3)}, 0, {3, 3, 3});
    TestController controller;
    Bound bound(*controller.constant, {first, second});
    ASSERT_NE(bound.bindings, nullptr);
    EXPECT_EQ(bound.bindings->animatedTransformCount, 1u);
    EXPECT_EQ(bound.bindings->constantValueCount, 0u);
    // The float is constant and occurs in one clip only, and is still bound as an ordinary float,
    // with no entry among the constant values.
    ASSERT_EQ(bound.bindings->floatBindingCount, 1u);
    EXPECT_EQ(bound.bindings->floatBindings[0].attribute, 77u);
    animation_test::DestroyClip(first);
    animation_test::DestroyClip(second);
}

TEST(SetBindings, CurvesWithoutValueStillTakeTheirCurve)
{
    // A muscle curve and a transform curve of an unknown attribute take one curve each
    // and no value; the position after them is found at curve 2.
    AnimationClip* clip =
        MakeClip({FloatCurve(1, 95, 8), TransformCurve(3, 9), TransformCurve(4, 1)}, 5, {});
    TestController controller;
    Bound bound(*controller.constant, {clip});
    ASSERT_NE(bound.bindings, nullptr);
    EXPECT_EQ(bound.bindings->floatBindingCount, 0u);
    EXPECT_EQ(TransformsOf(*bound.bindings), (std::vector<TransformBinding>{{4, 1}}));
    EXPECT_EQ(bound.bindings->animationSet->m_Clips[0].m_Indices[kPositionList][0], 2);
    EXPECT_EQ(bound.bindings->animationSet->m_ValueArrayConstant->m_ValueArray.count, 1u);
    animation_test::DestroyClip(clip);
}

TEST(SetBindings, AnUnresolvedClipSlotKeepsItsIndex)
{
    AnimationClip* clip = MakeClip({TransformCurve(4, 1)}, 3, {});
    TestController controller;
    Bound bound(*controller.constant, {nullptr, clip});
    ASSERT_NE(bound.bindings, nullptr);
    const AnimationSet& set = *bound.bindings->animationSet;
    ASSERT_EQ(set.m_ClipCount, 2u);
    // The slot without a clip stays in the set with a null clip and its own index, so clip indices
    // stored in the controller's states still fit.
    EXPECT_EQ(set.m_Clips[0].m_Clip, nullptr);
    EXPECT_EQ(set.m_Clips[0].m_ClipIndex, 0);
    EXPECT_EQ(set.m_Clips[1].m_ClipIndex, 1);
    EXPECT_NE(set.m_Clips[1].m_Clip, nullptr);
    animation_test::DestroyClip(clip);
    // Without a controller nothing is created, so there is nothing to destroy for this call.
    EXPECT_EQ(CreateAnimationSetBindings(nullptr, nullptr, 0, bound.allocator), nullptr);
}

TEST(SetBindings, LayerMaskElementsOfWeightZeroExcludeTheirTransform)
{
    AnimationClip* clip = MakeClip({TransformCurve(4, 1), TransformCurve(6, 1), FloatCurve(9)}, 7, {});
    // Gives path 4 full weight and path 6 none. Both stay in the bindings; only the layer's mask
    // tells them apart.
    TestController controller({{4, 1.0f}, {6, 0.0f}});
    Bound bound(*controller.constant, {clip});
    ASSERT_NE(bound.bindings, nullptr);
    // There is one mask per layer, with a flag per bound value, in the order of the position and
    // float bindings.
    const ValueArrayMask& mask = *bound.bindings->animationSet->m_LayerValueMasks[0];
    ASSERT_EQ(mask.m_PositionValues.count, 2u);
    EXPECT_TRUE(mask.m_PositionValues[0]);  // path 4
    EXPECT_FALSE(mask.m_PositionValues[1]); // path 6, weight 0
    EXPECT_TRUE(mask.m_FloatValues[0]);     // floats always pass
    animation_test::DestroyClip(clip);
}

TEST(SetBindings, AnimatorCurvesLinkTheParametersTheyDrive)
{
    const uint32_t speed = HashName("Speed");
    AnimationClip* clip = MakeClip({FloatCurve(speed, 95), FloatCurve(HashName("GravityWeight"), 95)}, 2, {});
    // The last number of each entry is its slot among the values of its type, so Speed is float 1
    // behind Other.
    TestController controller({}, {ValueConstant{HashName("Other"), 0, kFloatType, 0},
                                   ValueConstant{speed, 0, kFloatType, 1}});
    Bound bound(*controller.constant, {clip});
    ASSERT_NE(bound.bindings, nullptr);
    const AnimationSet& set = *bound.bindings->animationSet;
    ASSERT_EQ(set.m_ValueCount, 2u);
    // The links run parallel to the controller's parameters: each holds the index of the float
    // binding that drives the parameter, or -1 when no curve does, as for Other.
    EXPECT_EQ(set.m_ControllerValueLinks[0], -1);
    const int32_t speedBinding = set.m_ControllerValueLinks[1];
    ASSERT_GE(speedBinding, 0);
    // Looks up the binding through the link instead of expecting a fixed position, so the test
    // does not depend on how float bindings are sorted.
    EXPECT_EQ(bound.bindings->floatBindings[speedBinding].attribute, speed);
    // GravityWeight is no parameter of this controller; its curve is recognised by name and gets
    // an index of its own.
    EXPECT_GE(set.m_GravityWeightIndex, 0);
    animation_test::DestroyClip(clip);
}

// ---- parameters ----

TEST(AnimatorParameters, BoolWritesAnswerWhyTheyWereRefused)
{
    const uint32_t jump = HashName("jump"), count = HashName("count"), driven = HashName("driven");
    memory::ChainedAllocator allocator;
    ValueArrayConstant* values = CreateValueArrayConstant(kBoolType, 3, allocator);
    // Slots are counted per type, and triggers share the bool list: jump is bool 0, driven is bool
    // 1, and count is int 0.
    values->m_ValueArray[0] = {jump, 0, kTriggerType, 0};
    values->m_ValueArray[1] = {count, 0, kIntType, 0};
    values->m_ValueArray[2] = {driven, 0, kBoolType, 1};
    ControllerConstant controller;
    controller.m_Values.Set(values);
    AnimationSet set;
    // Only the third parameter, driven, has a link of 0 or more, which marks it as written by a
    // curve.
    int32_t links[3] = {-1, -1, 0};
    set.m_ValueCount = 3;
    set.m_ControllerValueLinks = links;

    AvatarRuntimeMemory memory;
    EXPECT_EQ(SetBoolValue(&memory, &controller, &set, jump, 1), kParameterNoControllerMemory);
    // An unknown id gets the same answer as a known one, so missing memory is reported before the
    // parameter is looked up.
    EXPECT_EQ(SetBoolValue(&memory, &controller, &set, 12345, 1), kParameterNoControllerMemory);
    EXPECT_EQ(SetBoolValue(nullptr, &controller, &set, jump, 1), kParameterNoControllerMemory);

    ControllerRuntimeMemory controllerMemory;
    // Made after the three entries above are filled in, because the array is created from their
    // types.
    ValueArray* current = CreateValueArray(*values, allocator);
    controllerMemory.m_Values.Set(current);
    memory.m_ControllerMemory.Set(&controllerMemory);
    EXPECT_EQ(SetBoolValue(&memory, &controller, &set, 12345, 1), kParameterNotFound);
    EXPECT_EQ(SetBoolValue(&memory, &controller, &set, count, 1), kParameterNotBool);
    // A refused write must leave the value alone. The same is checked for the parameter driven by
    // a curve.
    EXPECT_EQ(current->m_IntValues[0], 0);
    EXPECT_EQ(SetBoolValue(&memory, &controller, &set, driven, 1), kParameterDrivenByCurve);
    EXPECT_FALSE(current->m_BoolValues[1]);
    // A trigger is accepted by the bool write and lands in bool slot 0.
    EXPECT_EQ(SetBoolValue(&memory, &controller, &set, jump, 1), kParameterWritten);
    EXPECT_TRUE(current->m_BoolValues[0]);
}

// ---- override controllers ----

struct OverrideFixture : ::testing::Test
{
    AnimationClip* a = nullptr;
    AnimationClip* b = nullptr;
    AnimationClip* c = nullptr;
    AnimatorController* controller = nullptr;
    // The name is legal: override has its special meaning only after a function declarator, as in
    // SetUp below, and is an ordinary identifier elsewhere.
    AnimatorOverrideController* override = nullptr;

    void SetUp() override
    {
        a = MakeClip({TransformCurve(1, 1)}, 3, {});
        b = MakeClip({TransformCurve(2, 1)}, 3, {});
        c = MakeClip({TransformCurve(3, 1)}, 3, {});
        controller = animator_test::Produce<AnimatorController>();
        // The clips must exist before the stream is made, because their instance ids are written
        // into its text.
        const std::string id = std::to_string(a->GetInstanceID());
        const std::string idB = std::to_string(b->GetInstanceID());
        // Slots: a, b, a.
        animator_test::Read(*controller, animator_test::ControllerStream(
                                             "Base", "clip " + id + " 0; clip " + idB + " 0; clip " + id +
                                                         " 0; layer L; state S clip 0"));
        override = animator_test::Produce<AnimatorOverrideController>();
        override->m_Controller = controller;
    }
    void TearDown() override
    {
        // Destroys in the reverse order of use: the override controller first, then the controller
        // it wraps, then the clips both refer to.
        DestroyObjectNow(override);
        DestroyObjectNow(controller);
        animation_test::DestroyClip(a);
        animation_test::DestroyClip(b);
        animation_test::DestroyClip(c);
    }
    std::vector<InstanceID> Ids(const AnimationClipList& clips)
    {
        std::vector<InstanceID> ids;
        for (const PPtr<AnimationClip>& clip : clips)
            ids.push_back(clip.GetInstanceID());
        return ids;
    }
};

TEST_F(OverrideFixture, TheFirstOverrideOfAClipReplacesItInEverySlot)
{
    // Of the two entries for a the first wins, so slots a, b, a become c, b, c. The second entry
    // has no effect at all.
    override->m_Clips = {{a, c}, {a, b}};
    EXPECT_EQ(Ids(override->GetAnimationClips()),
              (std::vector<InstanceID>{c->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));
    AnimationSetBindings* bindings = override->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    // The bindings are built from the replaced list, so slot 0 plays the data of c and not of a.
    EXPECT_EQ(bindings->animationSet->m_Clips[0].m_Clip, c->GetMuscleClip());
}

TEST_F(OverrideFixture, AMissingOverridePlaysTheOriginalButLinksNothing)
{
    override->m_Clips = {{a, PPtr<AnimationClip>()}};
    EXPECT_EQ(Ids(override->GetAnimationClips()),
              (std::vector<InstanceID>{a->GetInstanceID(), b->GetInstanceID(), a->GetInstanceID()}));
    // The same missing override is treated in two ways: the list to play falls back to a, while
    // the list for dependencies keeps 0 in both slots of a.
    EXPECT_EQ(Ids(override->GetAnimationClipsForDependencies()), (std::vector<InstanceID>{0, b->GetInstanceID(), 0}));
    override->RebuildClipDependencies();
    EXPECT_EQ(override->GetClipDependencies().GetCount(), 1); // b alone
}

TEST_F(OverrideFixture, WithoutAControllerTheBindingsAreNullAndTheOverridesGo)
{
    override->m_Clips = {{a, c}};
    override->m_Controller = PPtr<RuntimeAnimatorController>();
    // Asking for bindings without a controller gives null, and afterwards the override list is
    // empty, so the entry set above does not come back with a later controller.
    EXPECT_EQ(override->GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(override->m_Clips.empty());
    EXPECT_EQ(override->GetAsset(), nullptr);
    EXPECT_EQ(override->StringFromID(HashName("S")), "");
}

TEST_F(OverrideFixture, NoOverridesPlayTheControllersClips)
{
    EXPECT_EQ(Ids(override->GetAnimationClips()), Ids(controller->GetAnimationClips()));
    // Names are answered by the wrapped controller, as the override controller read no strings of
    // its own.
    EXPECT_EQ(override->StringFromID(HashName("S")), "S");
}

TEST_F(OverrideFixture, DroppedBindingsAreForwardedToTheOverridesUsers)
{
    override->PostLoad(0);
    // Both levels must have built their bindings before the controller notifies, or there would be
    // nothing to drop and the test would prove little.
    ASSERT_NE(override->GetAnimationSetBindings(), nullptr);
    AnimatorOverrideController* outer = animator_test::Produce<AnimatorOverrideController>();
    outer->m_Controller = override;
    outer->PostLoad(0);
    ASSERT_NE(outer->GetAnimationSetBindings(), nullptr);
    // The controller changes: the override drops its bindings and tells its users,
    // which drop theirs.
    controller->NotifyDependents();
    // Bindings are rebuilt on the next request, from the current clips.
    override->m_Clips = {{b, c}};
    // The outer controller has no overrides itself, so slot 1 can show c instead of b only if it
    // dropped its old bindings and asked the inner one again.
    EXPECT_EQ(outer->GetAnimationSetBindings()->animationSet->m_Clips[1].m_Clip, c->GetMuscleClip());
    // Overrides naming each other end their walks and their notifications.
    override->m_Controller = outer;
    // The two controllers now wrap each other and no real one is reached, so the walk has to stop
    // by itself and give no clips and no constant.
    EXPECT_TRUE(outer->GetAnimationClips().empty());
    EXPECT_EQ(outer->GetAsset(), nullptr);
    // Called while the loop still stands, so the notification it sends must also come to an end.
    override->ClearAnimationSetBindings();
    // Breaks the loop before the outer controller is destroyed, and restores the state that
    // TearDown expects.
    override->m_Controller = controller;
    DestroyObjectNow(outer);
}

// ---- avatar root search ----

struct Hierarchy
{
    std::vector<GameObject*> objects;

    // The parent must already be in the hierarchy. Child order is the order of the calls, which
    // the searches below rely on.
    Transform* Add(const char* name, Transform* parent)
    {
        GameObject* object = objects_test::NewGameObjectWithTransform(name, parent ? parent->GetGameObjectPtr() : nullptr);
        objects.push_back(object);
        return object->GetTransformComponent();
    }
    ~Hierarchy()
    {
        // Goes backwards because a child is always added after its parent, so children are
        // destroyed first.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectNow(*it);
    }
};

// A skeleton of the paths given (parents as indices), with name ids of the last parts.
struct TestSkeleton
{
    memory::ChainedAllocator allocator;
    Skeleton skeleton;
    std::vector<uint32_t> nameIDs;

    TestSkeleton(const std::vector<std::string>& paths, const std::vector<int>& parents)
    {
        const uint32_t count = static_cast<uint32_t>(paths.size());
        skeleton.m_Node.count = skeleton.m_ID.count = count;
        skeleton.m_Node.data.Set(allocator.ConstructArray<Node>(count));
        skeleton.m_ID.data.Set(allocator.ConstructArray<uint32_t>(count));
        for (uint32_t i = 0; i < count; ++i)
        {
            // A parent of -1 marks the root; the others are indices into the same list.
            skeleton.m_Node[i].m_ParentId = parents[i];
            // The root has an empty path and gets id 0, the same value that PathHashOfState gives
            // for the empty path state.
            skeleton.m_ID[i] = paths[i].empty() ? 0 : HashName(paths[i].c_str());
            const size_t slash = paths[i].rfind('/');
            // Hashes only the part behind the last slash: in "Hips/Spine" the slash is at 4, so
            // the name starts at 5. The ids run parallel to the nodes.
            nameIDs.push_back(HashName(slash == std::string::npos ? paths[i].c_str() : paths[i].c_str() + slash + 1));
        }
    }
};

TEST(AvatarRootSearch, PathHashesJoinNamesWithSlashes)
{
    // The state can be carried on from parent to child, so the hash of a deep path needs no joined
    // string. PathHashOfState turns it into the final value.
    const uint32_t state = AppendPathHash(AppendPathHash(kEmptyPathState, "Hips"), "Spine");
    const char text[] = "Hips/Spine";
    // The length 10 leaves out the terminating zero: 4 for Hips, 1 for the slash and 5 for Spine.
    EXPECT_EQ(PathHashOfState(state), static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text), 10)));
    EXPECT_EQ(PathHashOfState(kEmptyPathState), 0u);
}

TEST(AvatarRootSearch, FindsTheTransformCarryingTheSkeleton)
{
    animation_test::Start();
    TestSkeleton rig({"", "Hips", "Hips/Spine", "Hips/LeftLeg"}, {-1, 0, 1, 1});
    Hierarchy hierarchy;
    // The animator's own transform is the root.
    Transform* own = hierarchy.Add("Knight", nullptr);
    Transform* hips = hierarchy.Add("Hips", own);
    hierarchy.Add("LeftLeg", hips); // children in another order than the nodes
    hierarchy.Add("Spine", hips);
    // The skeleton's root has an empty path, so the transform returned is the parent of Hips and
    // not Hips itself.
    EXPECT_EQ(FindAvatarRoot(rig.skeleton, rig.nameIDs.data(), *own, true), own);

    // A model one level down.
    Transform* holder = hierarchy.Add("Holder", nullptr);
    Transform* model = hierarchy.Add("Model", holder);
    Transform* modelHips = hierarchy.Add("Hips", model);
    hierarchy.Add("Spine", modelHips);
    // This model has no LeftLeg, so a partial match is enough to be chosen when nothing fits
    // better.
    EXPECT_EQ(FindAvatarRoot(rig.skeleton, rig.nameIDs.data(), *holder, true), model);

    // Nothing matching.
    Transform* empty = hierarchy.Add("Empty", nullptr);
    hierarchy.Add("Other", empty);
    // A child of a name the skeleton does not have counts for nothing, and the search returns null
    // instead of falling back to the start.
    EXPECT_EQ(FindAvatarRoot(rig.skeleton, rig.nameIDs.data(), *empty, true), nullptr);

    // Two candidates with the same score: the first in pre-order.
    Transform* twins = hierarchy.Add("Twins", nullptr);
    Transform* first = hierarchy.Add("First", twins);
    hierarchy.Add("Hips", first);
    Transform* second = hierarchy.Add("Second", twins);
    hierarchy.Add("Hips", second);
    EXPECT_EQ(FindAvatarRoot(rig.skeleton, rig.nameIDs.data(), *twins, true), first);
    // Without the hierarchy, children are matched by name.
    EXPECT_EQ(FindAvatarRoot(rig.skeleton, rig.nameIDs.data(), *twins, false), first);
}
}

namespace
{
// A controller of more clip slots than the stack room of the build holds: every slot keeps
// its index, and every resolved one its constant and its own curve table.
TEST(SetBindingsManyClips, EverySlotOfALargeControllerIsMapped)
{
    // Seven curve values: three for the position of path 4, then four for the rotation of path 6,
    // which therefore starts at curve 3.
    AnimationClip* clip = MakeClip({TransformCurve(4, 1), TransformCurve(6, 2)}, 7, {});
    TestController controller;
    std::vector<AnimationClip*> clips;
    // Every third slot is empty, from slot 0 on: 50 empty ones and 100 that share a single clip.
    // Sharing must not merge slots, as each needs its own table.
    for (int i = 0; i < 150; ++i)
        clips.push_back(i % 3 == 0 ? nullptr : clip);
    Bound bound(*controller.constant, clips);
    ASSERT_NE(bound.bindings, nullptr);
    const AnimationSet& set = *bound.bindings->animationSet;
    ASSERT_EQ(set.m_ClipCount, 150u);
    for (uint32_t i = 0; i < 150; ++i)
    {
        // Adds the slot number to any failure inside the loop, which otherwise would not tell
        // which of the 150 went wrong.
        SCOPED_TRACE(i);
        EXPECT_EQ(set.m_Clips[i].m_ClipIndex, static_cast<int32_t>(i));
        if (i % 3 == 0)
        {
            EXPECT_EQ(set.m_Clips[i].m_Clip, nullptr);
            continue;
        }
        ASSERT_NE(set.m_Clips[i].m_Clip, nullptr);
        EXPECT_EQ(set.m_Clips[i].m_Indices[kPositionList][0], 0);
        EXPECT_EQ(set.m_Clips[i].m_Indices[kRotationList][0], 3);
    }
    animation_test::DestroyClip(clip);
}
}
