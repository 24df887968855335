/*
 * Turns an Animator's skeleton into the bone matrices a skinned mesh needs. MapBonesToSkeleton
 * resolves bone name hashes to node indices, and those indices then select nodes of a global pose,
 * either directly in ComputeBoneMatrices or later in the job function, which also applies the root
 * matrix and bind poses. When no evaluated pose exists, ComputeBoneMatrices builds a temporary one
 * from the avatar's default pose. The Behaviour handed to these methods must be an Animator, since
 * it is cast without a check. One shared instance is installed and removed by the two functions at
 * the end.
 */
#include "runtime/animation/KinetraAnimation.h"

#include "runtime/animation/Animator.h"
#include "runtime/animation/Avatar.h"
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/math/VectorKernels.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/EngineModules.h"

#include <cmath>
#include <string>

namespace
{
// Normalizes the rotation before building the matrix: (0, 0, 0, 2) has squared length 4, so it is
// scaled by 0.5 to (0, 0, 0, 1). A zero quaternion stays zero instead of dividing by zero.
Matrix4x4f NodeMatrix(const kinetra::xform& x)
{
    float lengthSquared = x.q.x * x.q.x + x.q.y * x.q.y + x.q.z * x.q.z + x.q.w * x.q.w;
    const float scale = lengthSquared > 0.0f ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
    Matrix4x4f m;
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x * scale, x.q.y * scale, x.q.z * scale, x.q.w * scale),
             Vector3f(x.s.x, x.s.y, x.s.z));
    return m;
}

// Expects a pose already in global space, since no parent is applied here. An index past the last
// node yields identity, so every one of the count outputs is written.
void PoseMatrices(const kinetra::SkeletonPose& pose, const uint16_t* indices, int count, Matrix4x4f* out)
{
    const uint32_t nodes = pose.m_X.count;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t node = indices[i];
        out[i] = node < nodes ? NodeMatrix(pose.m_X[node]) : Matrix4x4f::Identity();
    }
}

// Works in place on outMatrices. With a null pose the array must already hold the bone matrices,
// because the multiplication reads it either way. The pose and the arrays must stay alive until
// the job has run.
int BoneMatricesJob(void* userData)
{
    auto& data = *static_cast<BoneMatricesJobData*>(userData);
    if (data.pose && data.boneCount > 0)
        PoseMatrices(*data.pose, data.skeletonIndices, data.boneCount, data.outMatrices);
    if (data.boneCount > 0)
        MultiplyMatrixArrayWithBase4x4(&data.rootMatrix, data.outMatrices, data.bindPoses, data.outMatrices,
                                       static_cast<size_t>(data.boneCount));
    return 0;
}

kinetra::float4 Float4(const Vector3f& v, float w)
{
    return kinetra::float4(v.x, v.y, v.z, w);
}
}

const kinetra::SkeletonPose* KinetraAnimation::GetGlobalSkeletonPose(Behaviour& behaviour)
{
    return static_cast<Animator&>(behaviour).GetEvaluatedSkeletonPose();
}

bool KinetraAnimation::ComputeBoneMatrices(Behaviour& behaviour, const uint16_t* skeletonIndices, int count,
                                           Matrix4x4f* out)
{
    Animator& animator = static_cast<Animator&>(behaviour);
    if (const kinetra::SkeletonPose* pose = GetGlobalSkeletonPose(animator))
    {
        PoseMatrices(*pose, skeletonIndices, count, out);
        return true;
    }
    const kinetra::AvatarConstant* constant = animator.GetAvatarConstant();
    // The Animator's own constant comes first; the Avatar asset is asked only when that constant
    // or its skeleton is absent. If neither has a skeleton, the result is false and the output is
    // untouched.
    if (!constant || !constant->m_AvatarSkeleton)
        if (Avatar* avatar = animator.GetAvatar())
            constant = avatar->GetAsset();
    if (!constant || !constant->m_AvatarSkeleton)
        return false;
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(*constant->m_AvatarSkeleton, allocator);
    if (constant->m_DefaultPose)
        kinetra::CopySkeletonPose(*constant->m_DefaultPose, *pose);
    GameObject* gameObject = animator.GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    // Node 0 takes the object's world position, rotation and scale in place of its default pose,
    // so the global pass below carries every node under it into world space. The count test keeps
    // an empty skeleton from being indexed.
    if (transform && pose->m_X.count)
    {
        kinetra::xform& root = pose->m_X[0];
        root.t = Float4(transform->GetPosition(), 0.0f);
        const Quaternionf q = transform->GetRotation();
        root.q = kinetra::float4(q.x, q.y, q.z, q.w);
        root.s = Float4(transform->GetLossyScale(), 1.0f);
    }
    kinetra::LocalPoseToGlobal(*constant->m_AvatarSkeleton, *pose, *pose);
    PoseMatrices(*pose, skeletonIndices, count, out);
    // The matrices must be read before this point, and the pose goes back to the allocator that
    // made it.
    kinetra::DestroySkeletonPose(pose, allocator);
    return true;
}

IAnimation::JobFunction KinetraAnimation::GetBoneMatricesJobFunction()
{
    return &BoneMatricesJob;
}

bool KinetraAnimation::MapBonesToSkeleton(Behaviour& behaviour, const uint32_t* boneHashes, int count,
                                          int16_t* outIndices)
{
    Animator& animator = static_cast<Animator&>(behaviour);
    // Index mapping applies only to an Animator without a transform hierarchy; otherwise the
    // output is left untouched.
    if (animator.GetHasTransformHierarchy())
        return false;
    const kinetra::AvatarConstant* constant = animator.GetAvatarConstant();
    if (!constant || !constant->m_AvatarSkeleton)
        return false;
    const kinetra::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    for (int i = 0; i < count; ++i)
    {
        const int32_t index = kinetra::SkeletonFindNode(skeleton, boneHashes[i]);
        outIndices[i] = static_cast<int16_t>(index);
        // The first unknown hash ends the mapping. Entries before it are valid, its own entry is
        // -1 and later ones are not written, so the caller must discard the array on false. The
        // avatar may be null here, which leaves the name in the message empty.
        if (index == -1)
        {
            Avatar* avatar = animator.GetAvatar();
            const std::string message =
                std::string("The input bones do not match the skeleton of the Avatar(") +
                (avatar ? avatar->GetName() : "") +
                ").\nPlease check if the Avatar is generated in optimized mode, or if the Avatar is valid for the "
                "attached SkinnedMeshRenderer.";
            LogEngineMessage(message.c_str(), 0, "", 74, kLogError, avatar, 0);
            return false;
        }
    }
    return true;
}

void CreateKinetraAnimation()
{
    if (!GetIAnimation())
        SetIAnimation(new KinetraAnimation());
}

void DestroyKinetraAnimation()
{
    // Clearing the pointer after the delete lets a later create install a new instance.
    delete GetIAnimation();
    SetIAnimation(nullptr);
}
