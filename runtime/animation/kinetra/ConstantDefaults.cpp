/*
 * Gives records a known state before other code fills them in, and holds the constant tables that
 * go with them. Human and Hand are reset in place, and their constructors run the same functions,
 * so a new record and a reset one get the same defaults. Layer and blend tree node records are
 * instead allocated at a chosen alignment, constructed and then given their defaults; the
 * ConstructBlobRecord overloads do this with the record's natural alignment. The goal rotations
 * and the finger copy are small helpers that stand apart from this.
 */
#include "runtime/animation/kinetra/ConstantDefaults.h"

#include <algorithm>
#include <bit>
#include <new>

namespace kinetra
{
// Indexed by HumanBone, so the order has to follow that enumeration.
const char* const kHumanBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",          "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",       "RightEye",      "Jaw",
};

// The last three entries, both eyes and the jaw, have no mass.
const float kDefaultHumanBoneMass[kHumanBoneCount] = {
    12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f, 0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0,
};

Hand::Hand()
{
    InitHand(*this);
}

Human::Human()
{
    InitHuman(*this);
}

Hand& InitHand(Hand& hand)
{
    for (int32_t& index : hand.m_HandBoneIndex)
        index = -1;
    return hand;
}

// Links are simply set to null and nothing is freed here, so whoever owned the linked blocks must
// still hold them by other means.
Human& InitHuman(Human& human)
{
    human.m_RootX = xform();
    human.m_Skeleton.Set(nullptr);
    human.m_SkeletonPose.Set(nullptr);
    human.m_LeftHand.Set(nullptr);
    human.m_RightHand.Set(nullptr);
    human.m_Handles = {};
    human.m_ColliderArray = {};
    // Summed from the table rather than written out, so the shares still add up to 1, apart from
    // rounding, after a mass is changed. The hips get 12 / 82.5, about 0.145.
    float sum = 0;
    for (float mass : kDefaultHumanBoneMass)
        sum += mass;
    for (uint32_t i = 0; i < kHumanBoneCount; ++i)
    {
        human.m_HumanBoneIndex[i] = -1;
        human.m_ColliderIndex[i] = -1;
        human.m_HumanBoneMass[i] = kDefaultHumanBoneMass[i] / sum;
    }
    human.m_Scale = 1;
    human.m_ArmTwist = 0.5f;
    human.m_ForeArmTwist = 0.5f;
    human.m_UpperLegTwist = 0.5f;
    human.m_LegTwist = 0.5f;
    human.m_ArmStretch = 0.05f;
    human.m_LegStretch = 0.05f;
    human.m_FeetSpacing = 0;
    human.m_HasLeftHand = false;
    human.m_HasRightHand = false;
    return human;
}

namespace
{
template <class T>
T* ConstructAligned(memory::Allocator& allocator, size_t alignment)
{
    // The request is raised to the type's own alignment first, so 0 is allowed and yields
    // alignof(T).
    alignment = std::max(alignment, alignof(T));
    // The allocators take powers of two only.
    if (!std::has_single_bit(alignment))
        alignment = std::bit_ceil(alignment);
    void* memory = allocator.Allocate(sizeof(T), alignment);
    // The null test has to come before the placement new, which would otherwise construct at
    // address null.
    return memory ? ::new (memory) T() : nullptr;
}

// One row per goal, with both feet sharing the same rotation. The third row is a half turn (w is
// 0) about the diagonal between x and z, the fourth a quarter turn about y.
const float kGoalOrientationOffsets[4][4] = {
    {0.5f, -0.5f, 0.5f, 0.5f},
    {0.5f, -0.5f, 0.5f, 0.5f},
    {0.707107f, 0.0f, 0.707107f, 0.0f},
    {0.0f, 0.707107f, 0.0f, 0.707107f},
};
}

LayerConstant* InitLayerConstant(memory::Allocator& allocator, size_t alignment)
{
    LayerConstant* layer = ConstructAligned<LayerConstant>(allocator, alignment);
    if (!layer)
        return nullptr;
    layer->m_BodyMask = HumanPoseMask();
    layer->m_SkeletonMask.Set(nullptr);
    layer->m_LayerBlendingMode = 0;
    layer->m_IKPass = true;
    layer->m_SyncedLayerAffectsTiming = false;
    return layer;
}

BlendTreeNodeConstant* InitBlendTreeNodeConstant(memory::Allocator& allocator, size_t alignment)
{
    BlendTreeNodeConstant* node = ConstructAligned<BlendTreeNodeConstant>(allocator, alignment);
    if (!node)
        return nullptr;
    node->m_BlendType = 0;
    node->m_BlendEventID = static_cast<uint32_t>(-1);
    node->m_BlendEventYID = static_cast<uint32_t>(-1);
    node->m_ChildIndices.count = 0;
    node->m_ChildIndices.data.Set(nullptr);
    node->m_Blend1dData.Set(nullptr);
    node->m_Blend2dData.Set(nullptr);
    node->m_ClipID = static_cast<uint32_t>(-1);
    node->m_ClipIndex = static_cast<uint32_t>(-1);
    node->m_Duration = 0;
    node->m_CycleOffset = 0;
    node->m_Mirror = false;
    return node;
}

// The unnamed pointer is never read: its type alone picks the overload, so generic code can ask
// for a record by type.
LayerConstant* ConstructBlobRecord(memory::Allocator& allocator, LayerConstant*)
{
    return InitLayerConstant(allocator, alignof(LayerConstant));
}

BlendTreeNodeConstant* ConstructBlobRecord(memory::Allocator& allocator, BlendTreeNodeConstant*)
{
    return InitBlendTreeNodeConstant(allocator, alignof(BlendTreeNodeConstant));
}

// Because a goal outside 0 to 3 writes nothing, the caller should give out a usable value
// beforehand.
float4& GoalOrientationOffset(float4& out, int32_t goal)
{
    if (goal < 0 || goal >= 4)
        return out;
    const float* row = kGoalOrientationOffsets[goal];
    out = float4{row[0], row[1], row[2], row[3]};
    return out;
}

void CopyHandDoF(const HandPose& source, HandPose& destination)
{
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
}
}
