#pragma once
// Local (parent-relative) and global (model-space) forms of a few nodes of a skeleton
// pose: one node and its ancestors converted either way, whole or rotation only, the
// indexed copy between poses and the realignment of a bone's direction. All work in
// place on the caller's poses.
#include "runtime/animation/kinetra/AvatarConstant.h"

#include <cstdint>

namespace kinetra
{
// Node i and its ancestors up to and including stop (or to the root when stop is not on
// the chain), from local to global; the parent of stop must already be global. The
// two poses may be one record.
void PoseChainToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                       int32_t stop);
// The same for a pose whose local rotations are unit (the human skeleton's poses): the
// rotation products are not normalised step by step, so the square root and division are
// off the chain's path; the global rotations are unit up to a few float steps.
void UnitPoseChainToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                           int32_t stop);
// Rotations only, for unit local rotations as the above.
void PoseChainRotationToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                               int32_t node, int32_t stop);
// The reverse, node first; undoes PoseChainToGlobal for the same node and stop.
void PoseChainToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                      int32_t stop);
void PoseChainRotationToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                              int32_t node, int32_t stop);
// destination[index[k]] = source[k] for k < count; an index of -1 (a node without a
// match) is skipped.
void ScatterPoseByIndex(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                        const int32_t* index);
// Gives x the bone direction (the x axis of the node's axes frame) of a, keeping x's
// roll about the bone. A node without axes leaves x alone; opposite directions turn
// x half about an axis perpendicular to the bone.
void RealignBoneDirection(const Skeleton& skeleton, const float4& a, float4& x, int32_t node);
// The same for the rotations of count distinct nodes of a pose at once, a[k] for nodes[k].
void RealignBoneDirections(const Skeleton& skeleton, const float4* a, SkeletonPose& pose, const int32_t* nodes,
                           uint32_t count);
void CopySkeletonPoseXforms(const SkeletonPose& source, SkeletonPose& destination);
// Every node from 0 in index order; the two poses may be one record.
void LocalPoseToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// The same for unit local rotations, as UnitPoseChainToGlobal.
void UnitLocalPoseToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
}
