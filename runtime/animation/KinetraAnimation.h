#pragma once
// The animator module's IAnimation: skinned meshes read bone matrices from an
// Animator's evaluated skeleton through it.
#include "runtime/player/IAnimation.h"

class KinetraAnimation final : public IAnimation
{
public:
    const kinetra::SkeletonPose* GetGlobalSkeletonPose(Behaviour& animator) override;
    bool ComputeBoneMatrices(Behaviour& animator, const uint16_t* skeletonIndices, int count,
                             Matrix4x4f* out) override;
    JobFunction GetBoneMatricesJobFunction() override;
    bool MapBonesToSkeleton(Behaviour& animator, const uint32_t* boneHashes, int count, int16_t* outIndices) override;
};

// Installs one KinetraAnimation as the IAnimation (nothing when one is installed), and removes it.
void CreateKinetraAnimation();
void DestroyKinetraAnimation();
