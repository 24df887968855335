#pragma once
// Bone rotations and muscle values. Each human bone's Axes record gives its joint frame
// (m_PreQ on the parent side, m_PostQ on the bone side), how a rotation splits into
// three angles (m_Type: 0 full, 1 swing after twist, 2 twist after swing, 3 Euler; any
// other value acts as 0), their signs and ranges; a muscle value is an angle scaled by
// the range on its side, so the bone's range maps to about -1 .. 1. The x axis is the
// twist axis. The body's 52 muscles and each hand's 20 finger values drive the axes of
// the table in Muscles.cpp.
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/AvatarConstant.h"

#include <cstdint>

namespace kinetra
{
float4 AngleToMuscle(const Limit& limit, const float4& angle);
float4 MuscleToAngle(const Limit& limit, const float4& muscle);
// tan(a / 2) lane by lane by a rational approximation of the clamped half angle.
float4 TanHalfApprox(const float4& angle);
float4 RotationToMuscles(const Axes& axes, const float4& q);
// The node's rotation at rest, pre conj(post) normalised; the identity without axes.
float4 BoneRestRotation(const Skeleton& skeleton, int32_t node);
float4 MusclesToRotation(const Axes& axes, const float4& muscles);
// A node without axes takes the half-angle tangents of its raw rotation.
void BoneRotationToMuscles(float4& out, const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// Writes only the node's rotation.
void MusclesToBoneRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscles, int32_t node);
// The two above for count nodes at once (the same values as one by one, faster); the
// nodes are distinct.
void BoneRotationsToMuscles(float4* out, const Skeleton& skeleton, const SkeletonPose& pose, const int32_t* nodes,
                            uint32_t count);
void MusclesToBoneRotations(const Skeleton& skeleton, SkeletonPose& pose, const float4* muscles,
                            const int32_t* nodes, uint32_t count);
// The rotations of up to four distinct nodes remade from their muscles times `scale`
// axis by axis (an axis scaled by 0 dropped), the four in lanes with the bits of
// BoneRotationsToMuscles, the scaling and MusclesToBoneRotations. False, with nothing
// written, when a node lacks axes or has Euler axes (or count is 0 or over 4).
bool ScaleBoneMuscles(const Skeleton& skeleton, SkeletonPose& pose, const int32_t* nodes, uint32_t count,
                      const float4& scale);

// The body bones' muscle-to-rotation constants kept four bones to a register row, made
// once for a human by MakeBodyMuscleLanes, so that a frame's conversion reads them as they
// are instead of gathering them from each bone's axes. `count` is 0 when a body bone the
// human has lacks axes or has Euler axes: those take the general conversion.
struct alignas(16) BodyMuscleLanes
{
    static constexpr uint32_t kGroups = (kHumanBoneCount - 1 + 3) / 4;
    static constexpr uint32_t kRowBytes = 24 * 16;
    uint32_t count = 0;
    // Per group and lane the node written (-1 for a lane that fills the last group) and
    // the body muscle on x, y and z (HumanPose::kDoFCount for none).
    int32_t nodes[kGroups][4] = {};
    int32_t muscles[kGroups][3][4] = {};
    alignas(16) unsigned char rows[kGroups][kRowBytes] = {};
    // The limbs' mid bones (left and right lower leg, left and right lower arm: the order
    // of the limb goals) as one more group, lane k for limb k; `limbMids` is false when
    // one is missing, lacks axes or has Euler axes.
    bool limbMids = false;
    int32_t limbMidNodes[4] = {};
    alignas(16) unsigned char limbMidRows[kRowBytes] = {};
    // For the same limbs, when each has its mid and end bones and the end hangs directly
    // under the mid: the mid's and the end's BoneRestRotation and the end's rotation at
    // rest relative to the mid's parent, as the roll of a mid bone to its goal works them
    // out (`limbRest` false otherwise).
    bool limbRest = false;
    float4 limbRestRotations[4][3] = {};
    // With both of the above and every mid bone under a parent: the four limbs' roll of the
    // mid bone to its goal goes in lanes (RollLimbMidBonesInLanes), from the mids' parents,
    // the ends and the mids' post rotations.
    bool limbRoll = false;
    int32_t limbMidParents[4] = {};
    int32_t limbEndNodes[4] = {};
    float4 limbMidPost[4] = {};
};
void MakeBodyMuscleLanes(const Human& human, BodyMuscleLanes& lanes);
// ScaleBoneMuscles for the limb mid bones of the limbs in `limbs` (bit k for limb k) from
// their rows (`lanes.limbMids` is true): the same bits, the constants not gathered again.
void ScaleLimbMidMuscles(const BodyMuscleLanes& lanes, SkeletonPose& pose, uint32_t limbs, const float4& scale);
// The local rotations of body bones 1 .. 23 the human has from the pose's muscles, with
// the bits of MusclesToBoneRotations over the same bones; `lanes.count` is not 0.
void BodyMusclesToRotations(const BodyMuscleLanes& lanes, const HumanPose& pose, SkeletonPose& local);

// The body muscle on each axis of each human bone, in the order z, y, x; -1 for none.
extern const int32_t kBodyMuscleTable[kHumanBoneCount][3];
// The finger value (offset within a finger's four) on each axis of each phalanx, z, y, x.
extern const int32_t kFingerMuscleTable[3][3];
// The muscle vector (x, y, z, 0) of one body bone read from the pose's muscles.
float4 BodyBoneMuscles(const HumanPose& pose, uint32_t bone);

// The bone's local rotation in a pose of the human skeleton; a bone the avatar lacks
// is left alone.
void ApplyBodyBoneMuscles(const Human& human, const HumanPose& humanPose, SkeletonPose& pose, uint32_t bone);
// The local rotations of the hand's phalanges.
void ApplyHandMuscles(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose, SkeletonPose& pose);
}
