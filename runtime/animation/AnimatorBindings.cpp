/*
 * Ties an Animator's evaluation data to live scene objects: hashed transform paths are matched to
 * transforms, skeleton nodes and properties at binding, and evaluated values and poses are later
 * written back through those matches. The avatar and the controller bindings both start from the
 * same depth-first walk below the avatar root. Objects found are held by raw pointer and watched
 * for destruction, so bindings have to be released, with the allocator that made them, to withdraw
 * the callbacks. Most transform writers only record their changes, and a flush has to follow
 * before they are announced.
 */
#include "runtime/animation/AnimatorBindings.h"

#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/SkinnedMeshRenderer.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <xmmintrin.h>

using namespace kinetra;

namespace
{
constexpr int kDestroyedEvent = 2;
constexpr int kRectTransformClassID = 224;
constexpr int kSkinnedMeshRendererClassID = 137;
// Largest difference, exclusive, at which a stored constant still counts as equal to the current
// value.
constexpr float kConstantTolerance = 1e-5f;

// One visited transform with the hash of its path and its skeleton node. The index is -1 when no
// node stands for the path, so test it before using it on a node array.
struct TransformPathEntry
{
    uint32_t pathHash;
    Transform* transform;
    int32_t skeletonIndex;
};

// Gives the index of the first match, or -1. The scan is linear, so the ids may be in any order.
int32_t LinearFind(const BlobArray<uint32_t>& ids, uint32_t id)
{
    for (uint32_t i = 0; i < ids.count; ++i)
        if (ids[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

// Every transform from the root, each before its children, children in order, with
// the hash of its path below the root and the skeleton node standing for it.
std::vector<TransformPathEntry> CollectTransformPaths(Transform& root, const AvatarConstant& avatar, bool optimized)
{
    // The state is the still open hash of the path so far. A child appends its own name to its
    // parent's state, so no path string is built and no ancestor is hashed again.
    struct Pending
    {
        Transform* transform;
        uint32_t state;
    };
    std::vector<TransformPathEntry> entries;
    // The root starts from the empty path state and its name is never appended, so paths are
    // relative to it and renaming the root changes no hash.
    std::vector<Pending> pending{{&root, kEmptyPathState}};
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    while (!pending.empty())
    {
        const Pending current = pending.back();
        pending.pop_back();
        const uint32_t hash = PathHashOfState(current.state);
        // The optimized form looks the hash up in the avatar's own id array; the other form asks
        // the skeleton. Without a skeleton the second form leaves every node at -1.
        int32_t node = -1;
        if (optimized)
            node = LinearFind(avatar.m_SkeletonNameIDArray, hash);
        else if (skeleton)
            node = SkeletonFindNode(*skeleton, hash);
        entries.push_back({hash, current.transform, node});
        // Children are pushed last to first because the stack gives back the newest entry. With
        // children A and B, B is pushed, then A; A is popped next and its whole subtree comes
        // before B. Callers that let the first transform win depend on this order.
        for (int i = current.transform->GetChildrenCount(); i-- > 0;)
            if (Transform* child = current.transform->GetChild(i))
                pending.push_back({child, AppendPathHash(current.state, child->GetName())});
    }
    return entries;
}

// Returns null both for a count of zero and for a failed allocation, so a caller that must tell
// them apart checks the count as well. No constructor runs: use it only for types whose all-zero
// bytes are a valid empty value.
template <class T>
T* AllocateZeroed(memory::Allocator& allocator, size_t count)
{
    if (!count)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T) < 4 ? 4 : alignof(T));
    if (memory)
        std::memset(memory, 0, sizeof(T) * count);
    return static_cast<T*>(memory);
}

// Clears every slot that points at a destroyed transform. The writers test their slots for null,
// so this is what keeps them from following a stale pointer; the slots themselves stay, since
// their position is the node index.
void OnAvatarTransformEvent(void* userData, Object* sender, int eventCode)
{
    if (eventCode != kDestroyedEvent)
        return;
    auto* bindings = static_cast<AvatarBindings*>(userData);
    for (uint32_t i = 0; i < bindings->skeletonNodeCount; ++i)
        if (bindings->skeletonTransforms[i] == sender)
            bindings->skeletonTransforms[i] = nullptr;
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        if (bindings->exposedTransforms[i].transform == sender)
            bindings->exposedTransforms[i].transform = nullptr;
}

// A registration is the pair of callback and bindings. A second call with the same pair adds
// nothing, while two different bindings can watch the same transform independently.
void WatchTransform(Transform* transform, AvatarBindings* bindings)
{
    if (transform && !transform->HasEventCallback(&OnAvatarTransformEvent, bindings))
        transform->AddEventCallback(&OnAvatarTransformEvent, bindings);
}

// One object can be the target of several curves and appear in more than one list, so all three
// lists are searched to the end and every match is emptied.
void OnBoundTargetObjectEvent(void* userData, Object* sender, int eventCode)
{
    if (eventCode != kDestroyedEvent)
        return;
    auto* bindings = static_cast<ControllerBindings*>(userData);
    const std::pair<uint32_t, BoundCurve*> lists[] = {{bindings->transformTargetCount, bindings->transformTargets},
                                                      {bindings->floatTargetCount, bindings->floatTargets},
                                                      {bindings->intTargetCount, bindings->intTargets}};
    for (const auto& [count, targets] : lists)
        for (uint32_t i = 0; i < count; ++i)
            if (targets[i].targetObject == sender)
                targets[i] = BoundCurve();
}

// Several curves often drive one object; the check leaves that object with a single registration
// for this owner.
void WatchBoundTargets(BoundCurve* targets, uint32_t count, ControllerBindings* owner)
{
    for (uint32_t i = 0; i < count; ++i)
        if (Object* target = targets[i].targetObject)
            if (!target->HasEventCallback(&OnBoundTargetObjectEvent, owner))
                target->AddEventCallback(&OnBoundTargetObjectEvent, owner);
}

void UnwatchBoundTargets(BoundCurve* targets, uint32_t count, ControllerBindings* owner)
{
    for (uint32_t i = 0; i < count; ++i)
        if (Object* target = targets[i].targetObject)
            target->RemoveEventCallback(&OnBoundTargetObjectEvent, owner);
}

float4 ToFloat4(const Vector3f& v)
{
    return float4(v.x, v.y, v.z, 0);
}

// 1 / sqrt(d) for four lanes: the processor's estimate refined by two Newton-Raphson
// steps, y = y * (1.5 - 0.5 * d * y * y).
__m128 ReciprocalSqrt(__m128 d)
{
    // A step leaves the exact answer unchanged and pulls a near one closer. For d = 4, the exact
    // 0.5 gives 0.5 * (1.5 - 2 * 0.25) = 0.5, and 0.49 gives 0.49 * (1.5 - 2 * 0.2401), about
    // 0.4997. For d = 0 the estimate is infinite and the step turns it into NaN, so callers must
    // set such lanes aside.
    const __m128 half = _mm_set1_ps(0.5f), threeHalves = _mm_set1_ps(1.5f);
    __m128 y = _mm_rsqrt_ps(d);
    for (int step = 0; step < 2; ++step)
        y = _mm_mul_ps(y, _mm_sub_ps(threeHalves, _mm_mul_ps(_mm_mul_ps(half, d), _mm_mul_ps(y, y))));
    return y;
}

// The rotation times 1 / |q| (the identity for a zero or undefined length).
Quaternionf NormalizedRotation(const float4& q)
{
    const float dot = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated comparison so that a NaN length takes this branch too; a plain test for
    // dot <= 0 would let it through.
    if (!(dot > 0))
        return Quaternionf(0, 0, 0, 1);
    // For (0, 0, 0, 2) the sum is 4 and r is about 0.5, which gives the identity (0, 0, 0, 1).
    const float r = _mm_cvtss_f32(ReciprocalSqrt(_mm_set1_ps(dot)));
    return Quaternionf(q.x * r, q.y * r, q.z * r, q.w * r);
}

// Compares component by component: 1.0 against 1.000001 is equal, 1.0 against 1.0001 differs. The
// negated test makes a NaN on either side count as different. A rotation and its negation also
// differ here, although they turn the same way.
bool Differs(const float* stored, const float* current, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!(std::fabs(stored[i] - current[i]) < kConstantTolerance))
            return true;
    return false;
}
}

// ---- avatar bindings ----

AvatarBindings* BindAvatarSkeleton(Transform& avatarRoot, const AvatarConstant& avatar, memory::Allocator& allocator)
{
    // Fills a table with one slot for each skeleton node, but gives transforms only to the human
    // nodes and the ancestors of the first one. An avatar without human nodes therefore gets a
    // table of nulls and flags that stay unraised.
    AvatarBindings* bindings = allocator.Construct<AvatarBindings>();
    if (!bindings)
        return nullptr;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton ? skeleton->NodeCount() : 0;
    bindings->skeletonNodeCount = nodes;
    bindings->skeletonTransforms = AllocateZeroed<Transform*>(allocator, nodes);
    // A missing skeleton or failed table still yields a bindings object, not null. The count goes
    // back to 0 so that loops over the table do not run without storage.
    if (!nodes || !bindings->skeletonTransforms)
    {
        bindings->skeletonNodeCount = 0;
        return bindings;
    }
    // Marks the nodes still waiting for a transform. A mark is set while choosing nodes and taken
    // away once a transform fills the slot.
    std::vector<bool> wanted(nodes, false);
    const BlobArray<int32_t>& human = avatar.m_HumanSkeletonIndexArray;
    if (human.count)
    {
        // The ancestors of the human skeleton's first node, then every human node.
        for (int32_t node = human[0]; node >= 0 && static_cast<uint32_t>(node) < nodes;
             node = skeleton->m_Node[static_cast<uint32_t>(node)].m_ParentId)
        {
            // Only this climb has set marks so far, so meeting one means the parent links form a
            // loop; stopping here ends it.
            if (wanted[static_cast<uint32_t>(node)])
                break;
            wanted[static_cast<uint32_t>(node)] = true;
        }
        // Entries that are negative or past the last node are passed over, since a human bone need
        // not have a skeleton node.
        for (int32_t node : human)
            if (node >= 0 && static_cast<uint32_t>(node) < nodes)
                wanted[static_cast<uint32_t>(node)] = true;
    }
    for (const TransformPathEntry& entry : CollectTransformPaths(avatarRoot, avatar, false))
    {
        if (entry.skeletonIndex < 0)
            continue;
        const uint32_t node = static_cast<uint32_t>(entry.skeletonIndex);
        if (!wanted[node])
            continue;
        // The first transform in walk order takes the node.
        wanted[node] = false;
        bindings->skeletonTransforms[node] = entry.transform;
        // Raised only when at least one transform was bound. NotifyBoundTransformsChanged reads it
        // to decide whether there can be anything to announce.
        bindings->flags = 3;
    }
    for (uint32_t i = 0; i < nodes; ++i)
        WatchTransform(bindings->skeletonTransforms[i], bindings);
    return bindings;
}

// Collects the direct children of the avatar root that can follow a skeleton node, for hierarchies
// without the full set of bone transforms. Null is returned only when the bindings object itself
// cannot be allocated; with nothing to expose the list is empty.
AvatarBindings* BindExposedTransforms(Transform& avatarRoot, const AvatarConstant& avatar,
                                      memory::Allocator& allocator)
{
    AvatarBindings* bindings = allocator.Construct<AvatarBindings>();
    if (!bindings)
        return nullptr;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    std::vector<ExposedTransform> kept;
    for (const TransformPathEntry& entry : CollectTransformPaths(avatarRoot, avatar, true))
    {
        // The walk covers the whole hierarchy, but deeper descendants are dropped here: only
        // immediate children of the root are exposed.
        if (entry.transform->GetParent() != &avatarRoot)
            continue;
        // Both indices start as the node of the transform's own path, possibly -1. Only the pose
        // index may be redirected below, so the two can differ afterwards.
        ExposedTransform exposed{entry.transform, entry.skeletonIndex, entry.skeletonIndex};
        GameObject* gameObject = entry.transform->GetGameObjectPtr();
        // A stand-in of an unbuilt class answers the class id without being one.
        auto* renderer = gameObject ? dynamic_cast<SkinnedMeshRenderer*>(
                                          gameObject->FindComponentDerivedFrom(kSkinnedMeshRendererClassID))
                                    : nullptr;
        Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
        if (mesh && mesh->GetRootBoneNameHash() != 0 && skeleton)
        {
            // A skinned mesh follows its root bone, not the node of its own path. If the child's
            // path has no node (-1) but its mesh names a bone found at node 5, the pose index
            // becomes 5 and the child is kept. A bone that is not found leaves the index as it
            // was.
            const int32_t node = SkeletonFindNode(*skeleton, mesh->GetRootBoneNameHash());
            if (node >= 0)
                exposed.poseIndex = node;
        }
        if (exposed.poseIndex != -1)
            kept.push_back(exposed);
    }
    bindings->exposedTransforms = AllocateZeroed<ExposedTransform>(allocator, kept.size());
    // The count is set only once the storage exists, so after a failed allocation the watch loop
    // and the writer have no entries to visit.
    if (bindings->exposedTransforms)
    {
        bindings->exposedCount = static_cast<uint32_t>(kept.size());
        std::memcpy(bindings->exposedTransforms, kept.data(), sizeof(ExposedTransform) * kept.size());
    }
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        WatchTransform(bindings->exposedTransforms[i].transform, bindings);
    return bindings;
}

// Accepts null. The callbacks carry the bindings pointer as their user data, so they are withdrawn
// before the memory goes; otherwise a transform destroyed later would call back into freed memory.
// Slots already cleared by a destruction are skipped.
void ReleaseAvatarBindings(AvatarBindings* bindings, memory::Allocator& allocator)
{
    if (!bindings)
        return;
    for (uint32_t i = 0; i < bindings->skeletonNodeCount; ++i)
        if (Transform* transform = bindings->skeletonTransforms[i])
            transform->RemoveEventCallback(&OnAvatarTransformEvent, bindings);
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        if (Transform* transform = bindings->exposedTransforms[i].transform)
            transform->RemoveEventCallback(&OnAvatarTransformEvent, bindings);
    allocator.Deallocate(bindings->skeletonTransforms);
    allocator.Deallocate(bindings->exposedTransforms);
    allocator.Deallocate(bindings);
}

// ---- controller bindings ----

namespace
{
// The index past the last constant transform binding whose current value (read by
// `current`, false when the binding has no transform or node) differs from its stored
// constant; the number of animated bindings when none does.
template <class ReadCurrent>
uint32_t LastDifferingConstant(const AnimationSetBindings& setBindings, ReadCurrent current)
{
    // The result is the length of a prefix, not a count of differences. With 2 animated bindings
    // and constants at 2, 3 and 4, a difference at 3 alone gives 4: binding 2 is kept because it
    // stands before, and only binding 4 can be dropped.
    uint32_t result = setBindings.animatedTransformCount;
    // Position in the packed constant values, which begin with the first binding after the
    // animated ones.
    uint32_t cursor = 0;
    for (uint32_t i = setBindings.animatedTransformCount; i < setBindings.transformBindingCount; ++i)
    {
        const TransformBinding& binding = setBindings.transformBindings[i];
        const uint32_t count = TransformValueCount(binding.attribute);
        float values[4] = {};
        // A binding whose values would run past the stored constants, or whose current value
        // cannot be read, does not count as different and so does not lengthen the prefix.
        if (cursor + count <= setBindings.constantValueCount && current(i, binding.attribute, values) &&
            Differs(setBindings.constantValues + cursor, values, count))
            result = i + 1;
        // Moves on even when the binding was not compared; otherwise all later bindings would be
        // checked against the wrong constants.
        cursor += count;
    }
    return result;
}

void ReadFloat4(const float4& v, float* out)
{
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
}

// The skeleton node whose id is the path, or -1.
int32_t NodeOfPath(const Skeleton* skeleton, uint32_t path)
{
    return skeleton ? SkeletonFindNode(*skeleton, path) : -1;
}

// Both forms of the controller binding: the full one binds transform targets by path
// and float and object-reference targets on the transform at their path; the optimized
// one (no transform hierarchy) makes no transform targets, binds the others on the
// exposed transform standing for the skeleton node of their path, and reads constant
// and default transform values from the avatar's stored pose.
ControllerBindings* BindController(const AnimationSetBindings& setBindings, Transform& avatarRoot,
                                   const AvatarConstant& avatar, const ControllerConstant& controller,
                                   bool allowConstantOptimization, bool optimized, memory::Allocator& allocator)
{
    const AnimationSet* set = setBindings.animationSet;
    const ValueArrayConstant* setValues = set ? set->m_ValueArrayConstant : nullptr;
    // Without an animation set or its value layout there is nothing to bind, and the caller gets
    // null.
    if (!setValues)
        return nullptr;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t skeletonNodes = skeleton ? skeleton->NodeCount() : 0;
    const SkeletonPose* storedPose = avatar.m_AvatarSkeletonPose.Get();
    const std::vector<TransformPathEntry> entries = CollectTransformPaths(avatarRoot, avatar, optimized);
    // The first transform of each path (full form) or of each skeleton node (optimized).
    std::unordered_map<uint32_t, uint32_t> firstByKey;
    // The map holds positions in the walk's list. An insertion with emplace leaves an existing key
    // alone, so a later transform with the same key never replaces the earlier one.
    firstByKey.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i)
        if (!optimized)
            firstByKey.emplace(entries[i].pathHash, i);
        else if (entries[i].skeletonIndex >= 0)
            firstByKey.emplace(static_cast<uint32_t>(entries[i].skeletonIndex), i);
    // Finds the walk entry for a binding's path. In the optimized form the path is first turned
    // into its skeleton node, because an exposed transform may sit at a path other than the bone
    // it stands for; a path with no node then finds nothing.
    const auto find = [&](uint32_t path) -> const TransformPathEntry* {
        uint32_t key = path;
        if (optimized)
        {
            const int32_t node = NodeOfPath(skeleton, path);
            if (node < 0)
                return nullptr;
            key = static_cast<uint32_t>(node);
        }
        auto found = firstByKey.find(key);
        return found == firstByKey.end() ? nullptr : &entries[found->second];
    };
    // Both lists run parallel to the transform bindings. The optimized form fills only the nodes
    // and leaves every transform null.
    std::vector<Transform*> found(setBindings.transformBindingCount, nullptr);
    std::vector<int32_t> nodes(setBindings.transformBindingCount, -1);
    for (uint32_t i = 0; i < setBindings.transformBindingCount; ++i)
    {
        const uint32_t path = setBindings.transformBindings[i].path;
        if (optimized)
            nodes[i] = NodeOfPath(skeleton, path);
        else if (const TransformPathEntry* entry = find(path))
        {
            found[i] = entry->transform;
            nodes[i] = entry->skeletonIndex;
        }
    }
    // How many leading transform bindings stay in use. With 10 bindings of which 6 are animated, a
    // last difference at index 7 gives 8, and the final two constants are dropped because the
    // properties already hold those values. Without the optimization all 10 stay.
    uint32_t boundTransforms = setBindings.transformBindingCount;
    if (allowConstantOptimization && !optimized)
        boundTransforms = FindLastDifferingConstant(setBindings, found.data());
    else if (allowConstantOptimization)
        boundTransforms = LastDifferingConstant(setBindings, [&](uint32_t i, uint32_t attribute, float* out) {
            // The optimized form has no transform to read, so the avatar's stored pose supplies
            // the current value. A path without a node, or a node outside the pose, is reported as
            // unreadable.
            if (nodes[i] < 0 || !storedPose || static_cast<uint32_t>(nodes[i]) >= storedPose->m_X.count)
                return false;
            const xform& x = storedPose->m_X[static_cast<uint32_t>(nodes[i])];
            ReadFloat4(attribute == kBindLocalPosition ? x.t : attribute == kBindLocalRotation ? x.q : x.s, out);
            return true;
        });
    // The optimized form makes no targets, yet boundTransforms keeps its value: the transform
    // values still exist and reach the skeleton nodes through the index table built below.
    const uint32_t transformTargets = optimized ? 0 : boundTransforms;

    ControllerBindings* bindings = allocator.Construct<ControllerBindings>();
    if (!bindings)
        return nullptr;
    bindings->transformTargetCount = transformTargets;
    bindings->transformTargets = AllocateZeroed<BoundCurve>(allocator, transformTargets);
    bindings->floatTargetCount = setBindings.floatBindingCount;
    bindings->floatTargets = AllocateZeroed<BoundCurve>(allocator, setBindings.floatBindingCount);
    bindings->intTargetCount = setBindings.intBindingCount;
    bindings->intTargets = AllocateZeroed<BoundCurve>(allocator, setBindings.intBindingCount);
    if ((transformTargets && !bindings->transformTargets) || (bindings->floatTargetCount && !bindings->floatTargets) ||
        (bindings->intTargetCount && !bindings->intTargets))
    {
        ReleaseControllerBindings(bindings, allocator);
        return nullptr;
    }

    // Each attribute has its own value array, so each needs its own count. Bindings for position,
    // rotation, position and scale get the indices 0, 0, 1 and 0.
    int32_t counters[4] = {0, 0, 0, 0};
    for (uint32_t i = 0; i < transformTargets; ++i)
    {
        const uint32_t attribute = setBindings.transformBindings[i].attribute;
        BoundCurve& target = bindings->transformTargets[i];
        // The attribute travels in customType, where WriteBoundTransformValues reads it back. It
        // is stored even if no transform was found, before the null check below.
        target.customType = static_cast<uint8_t>(attribute);
        target.targetObject = found[i];
        // Counted before the null check, so a binding without a transform still uses up its index
        // and the ones after it keep theirs.
        const int32_t index = attribute <= 3 ? counters[attribute]++ : -1;
        if (!found[i])
            continue;
        // One rect transform among the targets is enough to send all transform writes of these
        // bindings through the setters that check for changes.
        if (found[i]->GetClassID() == kRectTransformClassID)
            bindings->usesRectTransform = 1;
        // Scale adds one bit to the mask of the other attributes (11 is 3 + 8).
        // NotifyBoundTransformsChanged only asks whether the mask is nonzero.
        bindings->transformChangeMask |= attribute == kBindLocalScale ? 11u : 3u;
        // The root's indices are remembered so that its values can be withheld from the general
        // write and applied separately by WriteRootTransformValues.
        if (found[i] == &avatarRoot)
        {
            if (attribute == kBindLocalPosition)
                bindings->rootPositionIndex = index;
            else if (attribute == kBindLocalRotation)
                bindings->rootRotationIndex = index;
            else if (attribute == kBindLocalScale)
                bindings->rootScaleIndex = index;
        }
    }
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    // A path that is not found leaves its target zeroed but in place, because target i belongs to
    // float value i.
    for (uint32_t i = 0; i < bindings->floatTargetCount; ++i)
        if (const TransformPathEntry* entry = find(setBindings.floatBindings[i].path))
            registry.BindGenericBinding(setBindings.floatBindings[i], *entry->transform, bindings->floatTargets[i]);
    for (uint32_t i = 0; i < bindings->intTargetCount; ++i)
        if (const TransformPathEntry* entry = find(setBindings.intBindings[i].path))
            registry.BindCustomOrScriptBinding(setBindings.intBindings[i], *entry->transform, bindings->intTargets[i]);

    // The binding constant: the first N values of the set's value array.
    ControllerBindingConstant* constant = allocator.Construct<ControllerBindingConstant>();
    // Attached at once, so that ReleaseControllerBindings frees the constant together with
    // everything stored in it below.
    bindings->bindingConstant = constant;
    if (!constant)
    {
        ReleaseControllerBindings(bindings, allocator);
        return nullptr;
    }
    // Takes off one value for each dropped transform binding: 50 values with 10 bindings, 8 of
    // them kept, leave 48. Since the leading values are the ones kept, the dropped transform
    // values must be the last in the set's array.
    const uint32_t valueCount =
        setValues->m_ValueArray.count - (setBindings.transformBindingCount - boundTransforms);
    constant->values = CopyValueArrayConstant(*setValues, valueCount, allocator);
    constant->defaultValues = constant->values ? CreateValueArray(*constant->values, allocator) : nullptr;
    constant->skeletonValueIndices = allocator.ConstructArray<SkeletonValueIndices>(skeletonNodes);
    constant->layerMasksRootMotionBone = AllocateZeroed<uint8_t>(allocator, controller.m_LayerArray.count);
    // The avatar, controller and animation set are borrowed, not copied. They must outlive these
    // bindings, and releasing the bindings does not free them.
    constant->avatar = &avatar;
    constant->controller = &controller;
    constant->animationSet = set;
    // The path hash of the root motion bone, or 0 when the avatar's index does not name a node of
    // the skeleton.
    const uint32_t rootMotionHash =
        avatar.m_RootMotionBoneIndex >= 0 && skeleton && static_cast<uint32_t>(avatar.m_RootMotionBoneIndex) < skeletonNodes
            ? skeleton->m_ID[static_cast<uint32_t>(avatar.m_RootMotionBoneIndex)]
            : 0;
    // A layer is flagged when its skeleton mask gives the root motion bone a weight above zero. A
    // layer without a mask keeps 0.
    for (uint32_t layer = 0; constant->layerMasksRootMotionBone && layer < controller.m_LayerArray.count; ++layer)
        if (const LayerConstant* layerConstant = controller.m_LayerArray[layer].Get())
            if (const SkeletonMask* mask = layerConstant->m_SkeletonMask.Get())
                for (const SkeletonMaskElement& element : mask->m_Data)
                    if (element.m_PathHash == rootMotionHash && element.m_Weight > 0)
                        constant->layerMasksRootMotionBone[layer] = 1;

    // Which value drives each skeleton node.
    int32_t running[4] = {-1, -1, -1, -1};
    // Runs over boundTransforms rather than the targets, so that the optimized form, which has no
    // targets, gets its node table too.
    for (uint32_t i = 0; i < boundTransforms; ++i)
    {
        const uint32_t attribute = setBindings.transformBindings[i].attribute;
        if (attribute < 1 || attribute > 3)
            continue;
        // The counters start at -1 and are raised before use, so the first index is 0. Raising
        // them before the node check keeps later indices right when a binding has no node. If two
        // bindings name the same node and attribute, the later index stays.
        const int32_t index = ++running[attribute];
        if (!constant->skeletonValueIndices || nodes[i] < 0 || static_cast<uint32_t>(nodes[i]) >= skeletonNodes)
            continue;
        SkeletonValueIndices& node = constant->skeletonValueIndices[nodes[i]];
        (attribute == kBindLocalPosition ? node.positionIndex
         : attribute == kBindLocalRotation ? node.rotationIndex
                                           : node.scaleIndex) = index;
    }
    // Done once all targets are filled in, because the watch is placed on the object each target
    // points at.
    WatchBoundTargets(bindings->transformTargets, bindings->transformTargetCount, bindings);
    WatchBoundTargets(bindings->floatTargets, bindings->floatTargetCount, bindings);
    WatchBoundTargets(bindings->intTargets, bindings->intTargetCount, bindings);

    // The values the properties have when not animated.
    if (ValueArray* defaults = constant->defaultValues)
    {
        // Counts through each attribute's values again, in the same binding order, to find the
        // default slot of each target.
        uint32_t at[4] = {0, 0, 0, 0};
        for (uint32_t i = 0; i < transformTargets; ++i)
        {
            const uint32_t attribute = setBindings.transformBindings[i].attribute;
            if (attribute < 1 || attribute > 3)
                continue;
            const uint32_t index = at[attribute]++;
            Transform* transform = static_cast<Transform*>(bindings->transformTargets[i].targetObject);
            if (!transform)
                continue;
            if (attribute == kBindLocalPosition && index < defaults->m_PositionValues.count)
                defaults->m_PositionValues[index] = ToFloat4(transform->GetLocalPosition());
            else if (attribute == kBindLocalRotation && index < defaults->m_QuaternionValues.count)
            {
                const Quaternionf& q = transform->GetLocalRotation();
                defaults->m_QuaternionValues[index] = float4(q.x, q.y, q.z, q.w);
            }
            else if (attribute == kBindLocalScale && index < defaults->m_ScaleValues.count)
                defaults->m_ScaleValues[index] = ToFloat4(transform->GetLocalScale());
        }
        // With no transform targets the loop above did nothing, so in the optimized form the
        // defaults come from the avatar's stored pose instead.
        if (optimized && skeleton && storedPose && constant->skeletonValueIndices)
            SkeletonPoseToValues(*skeleton, *storedPose, constant->skeletonValueIndices, *defaults);
        for (uint32_t i = 0; i < bindings->floatTargetCount && i < defaults->m_FloatValues.count; ++i)
            if (bindings->floatTargets[i].IsBound())
                defaults->m_FloatValues[i] = GetBoundFloatValue(bindings->floatTargets[i]);
        for (uint32_t i = 0; i < bindings->intTargetCount && i < defaults->m_IntValues.count; ++i)
            if (bindings->intTargets[i].IsBound())
                defaults->m_IntValues[i] = GetBoundObjectValue(bindings->intTargets[i]);
        // Runs after the reads from the scene objects, so a slot reached by both ends up with the
        // controller's parameter default.
        if (const ValueArrayConstant* parameters = controller.m_Values.Get())
            if (const ValueArray* parameterDefaults = controller.m_DefaultValues.Get())
                CopyValuesByMap(*parameters, *parameterDefaults, *constant->values, *defaults,
                                            set->m_ControllerValueLinks);
    }
    // Set only when the optimization is allowed and no constant extended the prefix, for example 6
    // bound of 6 animated. Constants that could not be read do not prevent it.
    bindings->constantsMatchDefaults =
        allowConstantOptimization && boundTransforms == setBindings.animatedTransformCount ? 1 : 0;
    return bindings;
}
}

// The array needs one entry for each transform binding, in binding order; a null entry marks a
// path that was not found and never counts as a difference. Any attribute other than position or
// rotation is compared as scale.
uint32_t FindLastDifferingConstant(const AnimationSetBindings& setBindings, Transform* const* foundTransforms)
{
    return LastDifferingConstant(setBindings, [&](uint32_t i, uint32_t attribute, float* out) {
        const Transform* transform = foundTransforms[i];
        if (!transform)
            return false;
        if (attribute == kBindLocalPosition)
            ReadFloat4(ToFloat4(transform->GetLocalPosition()), out);
        else if (attribute == kBindLocalRotation)
        {
            const Quaternionf& q = transform->GetLocalRotation();
            ReadFloat4(float4(q.x, q.y, q.z, q.w), out);
        }
        else
            ReadFloat4(ToFloat4(transform->GetLocalScale()), out);
        return true;
    });
}

// The caller owns the result and gives it back to ReleaseControllerBindings with the same
// allocator. Null means that there was no value layout or that an allocation failed.
ControllerBindings* BindControllerToHierarchy(const AnimationSetBindings& setBindings, Transform& avatarRoot,
                                              const AvatarConstant& avatar, const ControllerConstant& controller,
                                              bool allowConstantOptimization, memory::Allocator& allocator)
{
    return BindController(setBindings, avatarRoot, avatar, controller, allowConstantOptimization, false, allocator);
}

// The result has no transform targets, so WriteBoundTransformValues finds nothing to write with
// it; transform values are mapped to skeleton nodes instead. Ownership and null results are as for
// the full form.
ControllerBindings* BindControllerToExposedTransforms(const AnimationSetBindings& setBindings, Transform& avatarRoot,
                                                      const AvatarConstant& avatar,
                                                      const ControllerConstant& controller,
                                                      bool allowConstantOptimization, memory::Allocator& allocator)
{
    return BindController(setBindings, avatarRoot, avatar, controller, allowConstantOptimization, true, allocator);
}

// Accepts null. The watches go first, while the target lists can still be read, because each
// registration holds this bindings pointer. Only what binding allocated is freed; the avatar,
// controller and set it refers to are left alone.
void ReleaseControllerBindings(ControllerBindings* bindings, memory::Allocator& allocator)
{
    if (!bindings)
        return;
    UnwatchBoundTargets(bindings->transformTargets, bindings->transformTargetCount, bindings);
    UnwatchBoundTargets(bindings->floatTargets, bindings->floatTargetCount, bindings);
    UnwatchBoundTargets(bindings->intTargets, bindings->intTargetCount, bindings);
    if (ControllerBindingConstant* constant = bindings->bindingConstant)
    {
        DestroyValueArray(constant->defaultValues, allocator);
        DestroyValueArrayConstant(constant->values, allocator);
        allocator.Deallocate(constant->skeletonValueIndices);
        allocator.Deallocate(constant->layerMasksRootMotionBone);
        allocator.Deallocate(constant);
    }
    allocator.Deallocate(bindings->intTargets);
    allocator.Deallocate(bindings->transformTargets);
    allocator.Deallocate(bindings->floatTargets);
    allocator.Deallocate(bindings);
}

// ---- writers ----

void ApplyFloatValues(const ControllerBindings& bindings, const ValueArray& values)
{
    // Notifications are grouped by runs of targets on the same object. Targets on A, A, B, A
    // notify A, then B, then A again, so curves sorted by object cost one notification for each
    // object.
    Object* remembered = nullptr;
    for (uint32_t i = 0; i < bindings.floatTargetCount && i < values.m_FloatValues.count; ++i)
    {
        const BoundCurve& target = bindings.floatTargets[i];
        if (!target.IsBound())
            continue;
        // A write that reports false does not make its object the remembered one, so an object
        // with no successful write is not notified.
        if (!SetBoundFloatValue(target, values.m_FloatValues[i]))
            continue;
        if (target.targetObject != remembered)
        {
            if (remembered)
                NotifyAnimatedObjectChanged(*remembered);
            remembered = target.targetObject;
        }
    }
    // The loop notifies an object only when the next one appears, so the last one is still waiting
    // here.
    if (remembered)
        NotifyAnimatedObjectChanged(*remembered);
}

// Groups its notifications in the same way as ApplyFloatValues, but takes the integer values and
// writes object references.
void ApplyObjectReferenceValues(const ControllerBindings& bindings, const ValueArray& values)
{
    Object* remembered = nullptr;
    for (uint32_t i = 0; i < bindings.intTargetCount && i < values.m_IntValues.count; ++i)
    {
        const BoundCurve& target = bindings.intTargets[i];
        if (!target.IsBound())
            continue;
        if (!SetBoundObjectValue(target, values.m_IntValues[i]))
            continue;
        if (target.targetObject != remembered)
        {
            if (remembered)
                NotifyAnimatedObjectChanged(*remembered);
            remembered = target.targetObject;
        }
    }
    if (remembered)
        NotifyAnimatedObjectChanged(*remembered);
}

// Writes position and rotation and leaves scale untouched. The pose entry is chosen by the pose
// index, which for a skinned mesh may be its root bone. Transforms destroyed since binding are
// null and are skipped, as is an index outside the pose.
void WriteExposedTransforms(const AvatarBindings& bindings, const SkeletonPose& pose)
{
    for (uint32_t i = 0; i < bindings.exposedCount; ++i)
    {
        const ExposedTransform& exposed = bindings.exposedTransforms[i];
        if (!exposed.transform || exposed.poseIndex < 0 || static_cast<uint32_t>(exposed.poseIndex) >= pose.m_X.count)
            continue;
        const xform& x = pose.m_X[static_cast<uint32_t>(exposed.poseIndex)];
        exposed.transform->SetPositionAndRotation(Vector3f(x.t.x, x.t.y, x.t.z), NormalizedRotation(x.q));
    }
}

void WriteSkeletonPoseToTransforms(const AvatarBindings& bindings, const SkeletonPose& pose)
{
    const uint32_t count = std::min(bindings.skeletonNodeCount, pose.m_X.count);
    // Starts at 1, so node 0 is never written by this function. With a count of 10 the wide loop
    // takes nodes 1 to 4 and 5 to 8, and the loop after it takes node 9.
    uint32_t i = 1;
    // Four rotations normalised at once: the sums and refined reciprocal square roots of
    // NormalizedRotation lane by lane, so the same bits.
    for (; i + 4 <= count; i += 4)
    {
        // Each register first holds one node's whole quaternion. After the transpose x holds the
        // four x components, y the four y components and so on, so one operation serves four
        // nodes.
        __m128 x = _mm_loadu_ps(&pose.m_X[i].q.x), y = _mm_loadu_ps(&pose.m_X[i + 1].q.x);
        __m128 z = _mm_loadu_ps(&pose.m_X[i + 2].q.x), w = _mm_loadu_ps(&pose.m_X[i + 3].q.x);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        // The products are added in the order NormalizedRotation uses. Floating-point addition
        // depends on order, so regrouping them could make a node's result depend on which loop
        // handled it.
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)),
                                      _mm_mul_ps(w, w));
        // False for a sum of zero and for NaN, the same cases in which NormalizedRotation returns
        // the identity.
        const __m128 positive = _mm_cmpgt_ps(sum, _mm_setzero_ps());
        const __m128 reciprocal = ReciprocalSqrt(sum);
        // Where the mask is false the product, which may be NaN, is cleared and the given value is
        // put in its place. The call below passes 0, 0, 0 and 1, which makes such a lane the
        // identity.
        auto divided = [&](__m128 v, float degenerate) {
            return _mm_or_ps(_mm_and_ps(positive, _mm_mul_ps(v, reciprocal)),
                             _mm_andnot_ps(positive, _mm_set1_ps(degenerate)));
        };
        x = divided(x, 0), y = divided(y, 0), z = divided(z, 0), w = divided(w, 1);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        alignas(16) float rotations[4][4];
        _mm_store_ps(rotations[0], x), _mm_store_ps(rotations[1], y);
        _mm_store_ps(rotations[2], z), _mm_store_ps(rotations[3], w);
        // Empty slots are skipped only at this point; their rotations were computed with the rest
        // of the group and are simply not used.
        for (uint32_t k = 0; k < 4; ++k)
            if (Transform* transform = bindings.skeletonTransforms[i + k])
            {
                const float4& t = pose.m_X[i + k].t;
                const float* q = rotations[k];
                transform->SetLocalPositionDeferred(Vector3f(t.x, t.y, t.z));
                transform->SetLocalRotationDeferred(Quaternionf(q[0], q[1], q[2], q[3]));
            }
    }
    // Handles the nodes left over from the groups of four, and all of them when there are fewer
    // than four to write. Nothing is flushed here, so the caller has to announce the changes.
    for (; i < count; ++i)
    {
        Transform* transform = bindings.skeletonTransforms[i];
        if (!transform)
            continue;
        const xform& x = pose.m_X[i];
        transform->SetLocalPositionDeferred(Vector3f(x.t.x, x.t.y, x.t.z));
        transform->SetLocalRotationDeferred(NormalizedRotation(x.q));
    }
}

namespace
{
// One value of the value array into a transform: through the setters that look for a
// change (bindings reaching a rect transform), else stored as it is with the change bits
// raised by hand (rotation also the scale bit on a mirrored transform; scale followed by
// the scale kind).
void WriteTransformValue(Transform& transform, uint32_t attribute, const ValueArray& values, uint32_t index,
                         bool checkChanges)
{
    // Each branch checks the index against its own array, so an index past the end writes nothing
    // instead of reading beyond the values.
    if (attribute == kBindLocalPosition && index < values.m_PositionValues.count)
    {
        const float4& p = values.m_PositionValues[index];
        const Vector3f position(p.x, p.y, p.z);
        if (checkChanges)
            transform.SetLocalPositionDeferred(position);
        else
        {
            transform.SetLocalPositionRaw(position);
            transform.AddPendingChanges(kTransformChangedPosition);
        }
    }
    else if (attribute == kBindLocalRotation && index < values.m_QuaternionValues.count)
    {
        // Normalized at the moment of writing, so the value array may hold rotations that are not
        // of unit length.
        const Quaternionf rotation = NormalizedRotation(values.m_QuaternionValues[index]);
        if (checkChanges)
            transform.SetLocalRotationDeferred(rotation);
        else
        {
            transform.SetLocalRotationRaw(rotation);
            transform.AddPendingChanges(kTransformChangedRotation);
            if (transform.GetCachedScaleKind() & kScaleMirrored)
                transform.AddPendingChanges(kTransformChangedScale);
        }
    }
    else if (attribute == kBindLocalScale && index < values.m_ScaleValues.count)
    {
        const float4& s = values.m_ScaleValues[index];
        const Vector3f scale(s.x, s.y, s.z);
        if (checkChanges)
            transform.SetLocalScaleDeferred(scale);
        else
        {
            transform.SetLocalScaleRaw(scale);
            transform.AddPendingChanges(kTransformChangedScale);
            // Has to follow the raw store, since the kind depends on the new scale. The rotation
            // branch reads this cached kind to decide whether to raise the scale bit.
            transform.UpdateScaleKind();
        }
    }
}
}

// Leaves out the transform given as skip, so that a caller can write the root separately; null
// leaves out none. Changes are not flushed here, which is the job of NotifyBoundTransformsChanged.
void WriteBoundTransformValues(const ControllerBindings& bindings, const ValueArray& values, Transform* skip)
{
    uint32_t at[4] = {0, 0, 0, 0};
    for (uint32_t i = 0; i < bindings.transformTargetCount; ++i)
    {
        const BoundCurve& target = bindings.transformTargets[i];
        const uint32_t attribute = target.customType;
        if (attribute < 1 || attribute > 3)
            continue;
        // The index counts within one attribute: targets for position, rotation and position read
        // position 0, rotation 0 and position 1. It advances before the skip test, so leaving out
        // the root does not shift the values of the others.
        const uint32_t index = at[attribute]++;
        auto* transform = static_cast<Transform*>(target.targetObject);
        if (!transform || transform == skip)
            continue;
        WriteTransformValue(*transform, attribute, values, index, bindings.usesRectTransform != 0);
    }
}

// An index of -1 means that the root has no binding for that attribute. Bindings made in the
// optimized form do not set these indices, because they have no transform targets.
bool HasBoundRootValues(const ControllerBindings& bindings)
{
    return bindings.rootPositionIndex != -1 || bindings.rootRotationIndex != -1 || bindings.rootScaleIndex != -1;
}

// The values are the avatar root's, but they go into whichever transform is passed. Attributes the
// root does not bind keep their present value. Unlike WriteBoundTransformValues, this flushes
// before it returns.
void WriteRootTransformValues(const ControllerBindings& bindings, const ValueArray& values, Transform& transform)
{
    const bool checkChanges = bindings.usesRectTransform != 0;
    const int32_t roots[3] = {bindings.rootPositionIndex, bindings.rootRotationIndex, bindings.rootScaleIndex};
    const uint32_t attributes[3] = {kBindLocalPosition, kBindLocalRotation, kBindLocalScale};
    for (int k = 0; k < 3; ++k)
        if (roots[k] >= 0)
            WriteTransformValue(transform, attributes[k], values, static_cast<uint32_t>(roots[k]), checkChanges);
    // One announcement of everything written.
    transform.FlushDeferredChanges();
}

// Either pointer may be null. The flush happens when the controller bound at least one transform
// or the avatar bindings raised their flags; BindAvatarSkeleton raises them and
// BindExposedTransforms does not.
void NotifyBoundTransformsChanged(Transform& transform, const ControllerBindings* controllerBindings,
                                  const AvatarBindings* avatarBindings)
{
    if ((controllerBindings && controllerBindings->transformChangeMask) || (avatarBindings && avatarBindings->flags))
        transform.FlushDeferredChanges();
}
