#pragma once
// What the skinned-mesh renderer asks of the animator module, without depending on it:
// an Animator's evaluated global skeleton pose, bone matrices from it (or from the
// avatar's default pose before the first evaluation), the job that builds skinning
// matrices on workers, and the mapping of mesh bones onto the avatar's skeleton.
// Installed with SetIAnimation (EngineModules.h) while the animator module runs.
#include "runtime/core/math/Matrix.h"

#include <cstdint>

class Behaviour;
namespace kinetra
{
struct SkeletonPose;
}

// One renderer's bone-matrix job: out[i] = rootMatrix * node(pose, skeletonIndices[i]) * bindPoses[i].
struct BoneMatricesJobData
{
    const kinetra::SkeletonPose* pose = nullptr;
    const uint16_t* skeletonIndices = nullptr;
    Matrix4x4f rootMatrix;
    int boneCount = 0;
    const Matrix4x4f* bindPoses = nullptr;
    Matrix4x4f* outMatrices = nullptr;
};

// The animator passed to every operation is an Animator (class 95).
class IAnimation
{
public:
    using JobFunction = int (*)(void* userData);

    IAnimation() = default;
    IAnimation(const IAnimation&) = delete;
    IAnimation& operator=(const IAnimation&) = delete;

    virtual const kinetra::SkeletonPose* GetGlobalSkeletonPose(Behaviour& animator) = 0;
    virtual bool ComputeBoneMatrices(Behaviour& animator, const uint16_t* skeletonIndices, int count,
                                     Matrix4x4f* out) = 0;
    virtual JobFunction GetBoneMatricesJobFunction() = 0;
    // False (nothing written) for an animator keeping its transforms; false with an
    // error naming the avatar when a bone is missing (entries after it unwritten).
    virtual bool MapBonesToSkeleton(Behaviour& animator, const uint32_t* boneHashes, int count,
                                    int16_t* outIndices) = 0;
    virtual ~IAnimation() = default;
};
