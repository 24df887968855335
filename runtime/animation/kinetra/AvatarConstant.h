#pragma once
// The avatar constant: the skeleton an Animator drives, its stored poses, and for
// humanoids the mapping of skeleton nodes onto the 24 human bones and the two hands.
// Records are linked by OffsetPtr inside the avatar's allocator and stored field by
// field in the orders below; records holding float4 or xform are 16-byte aligned.
#include "runtime/animation/BlobTransfer.h"

#include <cstdint>

namespace kinetra
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

struct Limit
{
    float4 m_Min{1, 1, 1, 1};
    float4 m_Max{-1, -1, -1, -1};

    static const char* GetTypeString() { return "Limit"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

struct Axes
{
    float4 m_PreQ{0, 0, 0, 1};
    float4 m_PostQ{0, 0, 0, 1};
    float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3;

    static const char* GetTypeString() { return "Axes"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

// Nodes and their ids share one count in memory; the stored form carries both.
struct Skeleton
{
    BlobArray<Node> m_Node;
    BlobArray<uint32_t> m_ID;
    BlobArray<Axes> m_AxesArray;

    uint32_t NodeCount() const { return m_Node.count; }
    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Node, "m_Node");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_AxesArray, "m_AxesArray");
    }
};

struct alignas(16) SkeletonPose
{
    BlobArray<xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
    }
};

struct Hand
{
    static constexpr uint32_t kBoneCount = 15;
    StaticArray<int32_t, kBoneCount> m_HandBoneIndex;

    Hand();
    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_HandBoneIndex, "m_HandBoneIndex");
    }
};

struct Handle
{
    xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

struct Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0;
    float m_MaxLimitX = 0;
    float m_MaxLimitY = 0;
    float m_MaxLimitZ = 0;

    static const char* GetTypeString() { return "Collider"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

// The human bones, in the index order of the 24-entry human arrays.
enum HumanBone : uint32_t
{
    kHips,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kHumanBoneCount
};
// The bone names, in that order.
extern const char* const kHumanBoneNames[kHumanBoneCount];

// A new one holds the defaults of InitHuman.
struct alignas(16) Human
{
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    BlobArray<Handle> m_Handles;
    BlobArray<Collider> m_ColliderArray;
    StaticArray<int32_t, kHumanBoneCount> m_HumanBoneIndex;
    StaticArray<float, kHumanBoneCount> m_HumanBoneMass;
    StaticArray<int32_t, kHumanBoneCount> m_ColliderIndex;
    float m_Scale;
    float m_ArmTwist;
    float m_ForeArmTwist;
    float m_UpperLegTwist;
    float m_LegTwist;
    float m_ArmStretch;
    float m_LegStretch;
    float m_FeetSpacing;
    bool m_HasLeftHand;
    bool m_HasRightHand;

    Human();
    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_LeftHand, "m_LeftHand");
        transfer.Transfer(m_RightHand, "m_RightHand");
        transfer.Transfer(m_Handles, "m_Handles");
        transfer.Transfer(m_ColliderArray, "m_ColliderArray");
        transfer.Transfer(m_HumanBoneIndex, "m_HumanBoneIndex");
        transfer.Transfer(m_HumanBoneMass, "m_HumanBoneMass");
        transfer.Transfer(m_ColliderIndex, "m_ColliderIndex");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Align();
    }
};

struct alignas(16) AvatarConstant
{
    static constexpr int kVersion = 3;

    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    BlobArray<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    BlobArray<int32_t> m_HumanSkeletonIndexArray;
    BlobArray<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    BlobArray<int32_t> m_RootMotionSkeletonIndexArray;

    // Has a human whose skeleton has nodes.
    bool IsHuman() const { return m_Human && m_Human->m_Skeleton && m_Human->m_Skeleton->NodeCount() != 0; }

    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(m_DefaultPose, "m_DefaultPose");
        transfer.Transfer(m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
        transfer.Transfer(m_Human, "m_Human");
        transfer.Transfer(m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray");
        transfer.Transfer(m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        transfer.Transfer(m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
        transfer.Align();
    }
};

// Why a read avatar constant cannot be evaluated safely, or null: every index the
// runtime follows is checked (node parents before their node, axes ids, the id and
// pose arrays one per node, human bone, hand and collider indices, the index arrays
// and the root-motion bone).
const char* CheckAvatarConstant(const AvatarConstant& constant);
// For a human avatar, the name of the first bone the humanoid stages read without a test
// (hips, spine, head, both legs with feet, both arms with hands) that the human lacks, or
// of the missing avatar node of a human node; null when nothing is missing or the avatar
// is not human. An Animator does not bind such an avatar.
const char* MissingHumanStageBone(const AvatarConstant& constant);
}
