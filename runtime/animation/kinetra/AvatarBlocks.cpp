/*
 * Builds, fills and frees the heap blocks an animator works on: value descriptions, typed value
 * arrays and masks, skeleton poses, and the avatar's constant, input, workspace and output. The
 * block lists go through one pair of helpers, which keep count and data in step so that an empty
 * or failed list reads as count 0. A value description comes first, because its kinds decide how
 * long each typed list is and its entries say which slot a value uses. Index arrays between
 * skeletons are matched by node id, with -1 for no match, and the forward array must exist before
 * its reverse can be derived.
 */
#include "runtime/animation/kinetra/AvatarBlocks.h"

#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/HumanIK.h"
#include "runtime/animation/kinetra/LimbTwist.h"
#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/Retarget.h"

#include <algorithm>
#include <cstring>

namespace kinetra
{
namespace
{
// Fills a list with `count` copies of `fill`. The list is emptied first without freeing, so a list
// that still owns elements must go through FreeList beforehand. A count of 0 succeeds with a null
// pointer, while a failed allocation returns false and leaves the list empty.
template <class T>
bool AllocateList(BlobArray<T>& list, uint32_t count, const T& fill, memory::Allocator& allocator)
{
    list.count = 0;
    list.data.Set(nullptr);
    if (!count)
        return true;
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T));
    if (!memory)
        return false;
    // The memory is raw, so each element is constructed in place rather than assigned.
    T* elements = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        ::new (elements + i) T(fill);
    // Count and data are published only after all elements exist.
    list.count = count;
    list.data.Set(elements);
    return true;
}

// Releases the elements without running destructors, so it suits element types that own nothing
// themselves. The list ends up empty, which makes a second call harmless.
template <class T>
void FreeList(BlobArray<T>& list, memory::Allocator& allocator)
{
    if (T* elements = list.data.Get())
        allocator.Deallocate(elements);
    list.count = 0;
    list.data.Set(nullptr);
}

// Copies one element between two lists of the same kind. An index outside either list skips the
// copy, so lists of different lengths, including empty ones, can be paired.
template <class Array>
void CopyValue(const Array& source, uint32_t sourceIndex, Array& destination, uint32_t destinationIndex)
{
    if (sourceIndex < source.count && destinationIndex < destination.count)
        destination[destinationIndex] = source[sourceIndex];
}
}

ValueArrayConstant& InitValueArrayConstant(ValueArrayConstant& constant, uint32_t type)
{
    for (uint32_t i = 0; i < constant.m_ValueArray.count; ++i)
    {
        ValueConstant& entry = constant.m_ValueArray[i];
        entry.m_ID = 0;
        entry.m_TypeID = 0;
        entry.m_Type = type;
        // This is the position in the whole description, whereas CopyValuesByMap reads m_Index as
        // a slot within the list of the value's own kind. With mixed kinds the two differ: for
        // float, int, float the positions are 0, 1, 2 but the slots are 0, 0, 1.
        entry.m_Index = i;
    }
    return constant;
}

// Returns either a complete description or null: when the entries can't be allocated the outer
// block is released again. A count of 0 is not a failure and gives a description with no entries.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    if (!constant)
        return nullptr;
    if (!AllocateList(constant->m_ValueArray, count, ValueConstant(), allocator))
    {
        allocator.Deallocate(constant);
        return nullptr;
    }
    InitValueArrayConstant(*constant, type);
    return constant;
}

ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                           memory::Allocator& allocator)
{
    // Clamping keeps the copy inside the source: asking for 10 entries of a 4-entry description
    // yields 4.
    count = std::min(count, constant.m_ValueArray.count);
    // The type given here is a placeholder, as the byte copy below overwrites each entry whole,
    // including m_Index. A shortened copy therefore keeps the slot numbers of the source.
    ValueArrayConstant* copy = CreateValueArrayConstant(kNoValueType, count, allocator);
    // With no entries the data pointers may be null, so memcpy is skipped.
    if (copy && count)
        std::memcpy(copy->m_ValueArray.begin(), constant.m_ValueArray.begin(), sizeof(ValueConstant) * count);
    return copy;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (!constant)
        return;
    FreeList(constant->m_ValueArray, allocator);
    allocator.Deallocate(constant);
}

// Linear search in which the earliest entry wins when ids repeat. The result is a position in the
// description, not a slot in a typed list; that slot is the entry's m_Index.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (!constant)
        return -1;
    for (uint32_t i = 0; i < constant->m_ValueArray.count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return static_cast<int32_t>(i);
    return -1;
}

// Gives the length of one typed list. Triggers are stored among the bools, so the kinds bool,
// trigger, float count 2 for kBoolType and 1 for kFloatType, while asking for kTriggerType itself
// gives 0.
uint32_t CountValues(const ValueArrayConstant& constant, uint32_t listType)
{
    uint32_t count = 0;
    for (const ValueConstant& value : constant.m_ValueArray)
    {
        const uint32_t type = value.m_Type == kTriggerType ? kBoolType : value.m_Type;
        if (type == listType)
            ++count;
    }
    return count;
}

// Makes one typed list per kind, each as long as CountValues reports, so slots are valid only for
// the description used here or one with the same counts. The fill values are the neutral ones:
// rotations start as the identity quaternion with w = 1 and scales at 1, not at zero.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* values = allocator.Construct<ValueArray>();
    if (!values)
        return nullptr;
    AllocateList(values->m_BoolValues, CountValues(constant, kBoolType), false, allocator);
    AllocateList(values->m_IntValues, CountValues(constant, kIntType), 0, allocator);
    AllocateList(values->m_FloatValues, CountValues(constant, kFloatType), 0.0f, allocator);
    AllocateList(values->m_PositionValues, CountValues(constant, kPositionType), float4(0, 0, 0, 0), allocator);
    AllocateList(values->m_QuaternionValues, CountValues(constant, kQuaternionType), float4(0, 0, 0, 1), allocator);
    AllocateList(values->m_ScaleValues, CountValues(constant, kScaleType), float4(1, 1, 1, 1), allocator);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (!values)
        return;
    FreeList(values->m_BoolValues, allocator);
    FreeList(values->m_IntValues, allocator);
    FreeList(values->m_FloatValues, allocator);
    FreeList(values->m_PositionValues, allocator);
    FreeList(values->m_QuaternionValues, allocator);
    FreeList(values->m_ScaleValues, allocator);
    allocator.Deallocate(values);
}

// Mirrors the list lengths of CreateValueArray, so a slot number addresses the same value in both.
// Bools and triggers have no list here and can't be masked through this block.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArrayMask* mask = allocator.Construct<ValueArrayMask>();
    if (!mask)
        return nullptr;
    AllocateList(mask->m_IntValues, CountValues(constant, kIntType), false, allocator);
    AllocateList(mask->m_FloatValues, CountValues(constant, kFloatType), false, allocator);
    AllocateList(mask->m_PositionValues, CountValues(constant, kPositionType), false, allocator);
    AllocateList(mask->m_QuaternionValues, CountValues(constant, kQuaternionType), false, allocator);
    AllocateList(mask->m_ScaleValues, CountValues(constant, kScaleType), false, allocator);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (!mask)
        return;
    FreeList(mask->m_IntValues, allocator);
    FreeList(mask->m_FloatValues, allocator);
    FreeList(mask->m_PositionValues, allocator);
    FreeList(mask->m_QuaternionValues, allocator);
    FreeList(mask->m_ScaleValues, allocator);
    allocator.Deallocate(mask);
}

// A skeleton without nodes still gives a non-null pose with an empty list, so null here means that
// an allocation failed.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = allocator.Construct<SkeletonPose>();
    if (!pose)
        return nullptr;
    if (!AllocateList(pose->m_X, skeleton.NodeCount(), xform(), allocator))
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (!pose)
        return;
    FreeList(pose->m_X, allocator);
    allocator.Deallocate(pose);
}

// When the destination is longer, its remaining xforms keep their old contents.
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = std::min(source.m_X.count, destination.m_X.count);
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[i] = source.m_X[i];
}

int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id)
{
    // Nodes and ids are separate arrays, so the shorter one bounds the search.
    const uint32_t count = std::min(skeleton.m_Node.count, skeleton.m_ID.count);
    for (uint32_t i = 0; i < count; ++i)
        if (skeleton.m_ID[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

// Destination needs room for one entry per node of A that has an id; entries beyond that are not
// written, so callers that need them defined fill the array first. With A ids 10, 20, 30 and B ids
// 30, 10 the result is 1, -1, 0. Each node triggers a full search of B, so the cost grows with the
// product of both sizes.
void SkeletonBuildIndexArray(int32_t* destination, const Skeleton& a, const Skeleton& b)
{
    const uint32_t count = std::min(a.m_Node.count, a.m_ID.count);
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = SkeletonFindNode(b, a.m_ID[i]);
}

// Spreads a pose over the typed lists. `indices` is read by node number and must have an entry for
// each node covered by both skeleton and pose.
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonValueIndices* indices,
                             ValueArray& values)
{
    const uint32_t count = std::min(skeleton.NodeCount(), pose.m_X.count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const xform& x = pose.m_X[i];
        const SkeletonValueIndices& index = indices[i];
        // The sign test has to come before the cast, which would turn -1 into a huge unsigned
        // index. Each channel is tested on its own, so a node may drive only its rotation, for
        // example.
        if (index.positionIndex >= 0 && static_cast<uint32_t>(index.positionIndex) < values.m_PositionValues.count)
            values.m_PositionValues[static_cast<uint32_t>(index.positionIndex)] = x.t;
        if (index.rotationIndex >= 0 && static_cast<uint32_t>(index.rotationIndex) < values.m_QuaternionValues.count)
            values.m_QuaternionValues[static_cast<uint32_t>(index.rotationIndex)] = x.q;
        if (index.scaleIndex >= 0 && static_cast<uint32_t>(index.scaleIndex) < values.m_ScaleValues.count)
            values.m_ScaleValues[static_cast<uint32_t>(index.scaleIndex)] = x.s;
    }
}

// Carries controller defaults into the bound values. `links` runs parallel to the controller
// description and holds positions in the bound description; the m_Index of each entry then leads
// to the typed slot. If controller entry 2 is a float with m_Index 1 and links[2] is 5, and bound
// entry 5 is a float with m_Index 3, float 1 of the defaults lands in float 3 of `values`.
void CopyValuesByMap(const ValueArrayConstant& controllerValues, const ValueArray& controllerDefaults,
                                 const ValueArrayConstant& boundValues, ValueArray& values, const int32_t* links)
{
    if (!links)
        return;
    for (uint32_t i = 0; i < controllerValues.m_ValueArray.count; ++i)
    {
        const int32_t link = links[i];
        if (link < 0 || static_cast<uint32_t>(link) >= boundValues.m_ValueArray.count)
            continue;
        const ValueConstant& source = controllerValues.m_ValueArray[i];
        const ValueConstant& destination = boundValues.m_ValueArray[static_cast<uint32_t>(link)];
        // Kinds must match exactly, so a trigger linked to a bool is skipped even though both live
        // in the bool list.
        if (source.m_Type != destination.m_Type)
            continue;
        switch (source.m_Type)
        {
        case kFloatType:
            CopyValue(controllerDefaults.m_FloatValues, source.m_Index, values.m_FloatValues, destination.m_Index);
            break;
        case kIntType:
            CopyValue(controllerDefaults.m_IntValues, source.m_Index, values.m_IntValues, destination.m_Index);
            break;
        // Both kinds share one list, matching how CountValues sizes it.
        case kBoolType:
        case kTriggerType:
            CopyValue(controllerDefaults.m_BoolValues, source.m_Index, values.m_BoolValues, destination.m_Index);
            break;
        case kPositionType:
            CopyValue(controllerDefaults.m_PositionValues, source.m_Index, values.m_PositionValues,
                      destination.m_Index);
            break;
        case kQuaternionType:
            CopyValue(controllerDefaults.m_QuaternionValues, source.m_Index, values.m_QuaternionValues,
                      destination.m_Index);
            break;
        case kScaleType:
            CopyValue(controllerDefaults.m_ScaleValues, source.m_Index, values.m_ScaleValues, destination.m_Index);
            break;
        default:
            break;
        }
    }
}

// Inverts an array made by SkeletonBuildIndexArray. Destination needs one entry per node of B, and
// `index` one per node of A that has an id. With index 1, -1, 0 and two nodes in B the result is
// 2, 0. If two nodes of A point at the same node of B, the later one overwrites the earlier.
void SkeletonBuildReverseIndexArray(int32_t* destination, const int32_t* index, const Skeleton& a,
                                    const Skeleton& b)
{
    const uint32_t targets = b.NodeCount();
    // Nodes of B that nothing points at keep this -1.
    std::fill_n(destination, targets, -1);
    const uint32_t count = std::min(a.m_Node.count, a.m_ID.count);
    for (uint32_t i = 0; i < count; ++i)
        if (index[i] >= 0 && static_cast<uint32_t>(index[i]) < targets)
            destination[index[i]] = static_cast<int32_t>(i);
}

// Stores the given parts by pointer without copying them, so they must outlive the constant. Only
// the index arrays are allocated here, and DestroyAvatarConstant frees just those and the block
// itself.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* constant = allocator.Construct<AvatarConstant>();
    if (!constant)
        return nullptr;
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(skeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    // Stands in for an absent skeleton so that the index code below needs no null checks.
    static const Skeleton kEmpty;
    const Skeleton& avatar = skeleton ? *skeleton : kEmpty;
    if (human)
    {
        const Skeleton& body = human->m_Skeleton ? *human->m_Skeleton : kEmpty;
        // The list is filled with -1 first because SkeletonBuildIndexArray writes only nodes that
        // have an id; the rest then read as unmatched.
        if (AllocateList(constant->m_HumanSkeletonIndexArray, body.NodeCount(), -1, allocator) && body.NodeCount())
            SkeletonBuildIndexArray(constant->m_HumanSkeletonIndexArray.begin(), body, avatar);
        // The reverse is derived from the forward array, so the count comparison checks that the
        // latter was really allocated. If it wasn't, the reverse array stays all -1.
        if (AllocateList(constant->m_HumanSkeletonReverseIndexArray, avatar.NodeCount(), -1, allocator) &&
            avatar.NodeCount() && constant->m_HumanSkeletonIndexArray.count == body.NodeCount())
            SkeletonBuildReverseIndexArray(constant->m_HumanSkeletonReverseIndexArray.begin(),
                                           constant->m_HumanSkeletonIndexArray.begin(), body, avatar);
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton)
    {
        if (AllocateList(constant->m_RootMotionSkeletonIndexArray, rootMotionSkeleton->NodeCount(), -1, allocator) &&
            rootMotionSkeleton->NodeCount())
            SkeletonBuildIndexArray(constant->m_RootMotionSkeletonIndexArray.begin(), *rootMotionSkeleton, avatar);
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (!constant)
        return;
    FreeList(constant->m_HumanSkeletonIndexArray, allocator);
    FreeList(constant->m_HumanSkeletonReverseIndexArray, allocator);
    FreeList(constant->m_RootMotionSkeletonIndexArray, allocator);
    allocator.Deallocate(constant);
}

HandPose& InitHandPose(HandPose& pose)
{
    pose = HandPose();
    return pose;
}

// Resets an existing pose in place, hands included, so one block can be reused from one evaluation
// to the next.
HumanPose& InitHumanPose(HumanPose& pose)
{
    pose.m_RootX = xform();
    pose.m_LookAtPosition = float4(0, 0, 0, 0);
    pose.m_LookAtWeight = float4(0, 0, 0, 0);
    for (HumanGoal& goal : pose.m_GoalArray)
        goal = HumanGoal();
    InitHandPose(pose.m_LeftHandPose);
    InitHandPose(pose.m_RightHandPose);
    for (float& value : pose.m_DoFArray)
        value = 0;
    return pose;
}

// Only the members named here are reset, so one added to the record has to be added here too.
RootMotionOutput& InitMotionOutput(RootMotionOutput& motion)
{
    // Written in place: assigning a made record goes through a temporary and two string
    // copies, the second reading back the stores just made (the padding is not read).
    for (xform* x : {&motion.m_DX, &motion.m_MotionX, &motion.m_MotionStartX, &motion.m_MotionStopX,
                     &motion.m_PrevRootX, &motion.m_PrevLeftFootX, &motion.m_PrevRightFootX, &motion.m_TargetX})
        *x = xform();
    motion.m_GravityWeight = 0;
    return motion;
}

namespace
{
// Tests the pointer alone and doesn't look inside the human, whereas CreateAvatarWorkspace asks
// IsHuman().
bool HasHuman(const AvatarConstant& constant)
{
    return !constant.m_Human.IsNull();
}

// Frees a block that owns nothing further and nulls the pointer passed in. Anything nested must be
// released beforehand, since only the block itself is deallocated. Members such as m_Motion are
// cleared this way, but a caller's own pointer handed by value to DestroyAvatarMemory is not.
template <class T>
void Destroy(T*& block, memory::Allocator& allocator)
{
    if (block)
        allocator.Deallocate(block);
    block = nullptr;
}
}

AvatarRuntimeMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& allocator)
{
    return allocator.Construct<AvatarRuntimeMemory>();
}

void DestroyAvatarMemory(AvatarRuntimeMemory* memory, memory::Allocator& allocator)
{
    Destroy(memory, allocator);
}

AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& allocator)
{
    return allocator.Construct<AvatarInput>();
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (!input)
        return;
    // The goto-state array is owned by the input and has to be freed while the input can still be
    // read.
    Destroy(input->m_GotoStateInfos, allocator);
    allocator.Deallocate(input);
}

// Allocates scratch poses and evaluates once the facts about the human that don't change between
// evaluations. Human and root-motion scratch are alternatives: a human constant never gets the
// root-motion poses, even when it has a root-motion bone. Without an avatar skeleton a human
// workspace stays at its defaults.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = allocator.Construct<AvatarWorkspace>();
    if (!workspace)
        return nullptr;
    if (constant.IsHuman())
    {
        if (constant.m_AvatarSkeleton)
        {
            const Skeleton& body = *constant.m_Human->m_Skeleton;
            workspace->m_BodySkeletonPoseLocal = CreateSkeletonPose(body, allocator);
            workspace->m_BodySkeletonPoseGlobal = CreateSkeletonPose(body, allocator);
            workspace->m_BodySkeletonPoseScratch = CreateSkeletonPose(body, allocator);
            workspace->m_HumanPoseScratch = allocator.Construct<HumanPose>();
            // These results are taken from the human now and not refreshed here, so a changed
            // human needs a new workspace.
            workspace->m_LimbTwistsSeparate = LimbTwistsSeparate(*constant.m_Human);
            workspace->m_LimbTwistsTurnDirectly = LimbTwistsTurnDirectly(*constant.m_Human);
            workspace->m_IKLimbsSeparate = HumanLimbsSeparate(*constant.m_Human);
            BodyMassCenterWeights(*constant.m_Human, workspace->m_MassCenterWeights);
            workspace->m_BodyMuscleLanes = allocator.Construct<BodyMuscleLanes>();
            // A failed allocation leaves the pointer null, so the lanes are filled only when they
            // exist.
            if (workspace->m_BodyMuscleLanes)
                MakeBodyMuscleLanes(*constant.m_Human, *workspace->m_BodyMuscleLanes);
        }
    }
    else if (constant.m_RootMotionBoneIndex != -1 && constant.m_RootMotionSkeleton)
    {
        workspace->m_RootMotionSkeletonPoseLocal = CreateSkeletonPose(*constant.m_RootMotionSkeleton, allocator);
        workspace->m_RootMotionSkeletonPoseGlobal = CreateSkeletonPose(*constant.m_RootMotionSkeleton, allocator);
    }
    return workspace;
}

// Both the human and the root-motion poses are passed on, as the destroy calls ignore the set that
// was never made.
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    DestroySkeletonPose(workspace->m_BodySkeletonPoseScratch, allocator);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseGlobal, allocator);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseLocal, allocator);
    DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseGlobal, allocator);
    DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseLocal, allocator);
    Destroy(workspace->m_HumanPoseScratch, allocator);
    Destroy(workspace->m_BodyMuscleLanes, allocator);
    allocator.Deallocate(workspace);
}

// Allocates only the outputs this avatar can produce. m_DynamicValues is not made here, yet
// DestroyAvatarOutput frees it, so an array attached later belongs to the output and must come
// from the same allocator.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool hasTransformHierarchy,
                                 memory::Allocator& allocator)
{
    AvatarOutput* output = allocator.Construct<AvatarOutput>();
    if (!output)
        return nullptr;
    const bool human = HasHuman(constant);
    // With a transform hierarchy a non-human avatar gets no skeleton pose, while a human one gets
    // it either way. A skeleton without nodes gets none, so readers must accept null.
    if ((!hasTransformHierarchy || human) && constant.m_AvatarSkeleton && constant.m_AvatarSkeleton->NodeCount())
        output->m_SkeletonPose = CreateSkeletonPose(*constant.m_AvatarSkeleton, allocator);
    // Motion exists for a human even when the root-motion bone is -1.
    if (constant.m_RootMotionBoneIndex != -1 || human)
        output->m_Motion = allocator.Construct<RootMotionOutput>();
    if (human)
    {
        output->m_RootPose = allocator.Construct<HumanPose>();
        output->m_FullPose = allocator.Construct<HumanPose>();
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    DestroyValueArray(output->m_DynamicValues, allocator);
    DestroySkeletonPose(output->m_SkeletonPose, allocator);
    Destroy(output->m_Motion, allocator);
    Destroy(output->m_FullPose, allocator);
    Destroy(output->m_RootPose, allocator);
    allocator.Deallocate(output);
}
}
