// The bundle's HumanWalk on the generated rig with IK on feet: the clip's foot goals hold
// each foot where the clip's pose puts it, so the IK leaves the feet as an evaluation
// without IK has them; goals moved off the pose move the feet.
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/RootMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using animator_component_test::AnimatorFixture;

namespace
{
constexpr int64_t kHumanWalk = 1048;
constexpr int kFrames = 90;
// How near the IK brings a foot to its goal: between the clip's keys (120 a second) the
// goals' linear interpolation runs a fraction of a millimetre off the pose's arc.
constexpr float kHeld = 5e-4f;

struct FootSample
{
    Vector3f position[2];
    Quaternionf rotation[2];
};

// One walk of the rig under `controller`, its clip slot 0 the bundle's HumanWalk changed
// by `change`; both feet in world space after every frame. Each walk has its own engine
// set-up, so walks start alike.
template <class Change>
std::vector<FootSample> Walk(const char* controller, Change&& change)
{
    AnimatorFixture fixture;
    AnimationClip* clip = fixture.BundleClip(kHumanWalk);
    EXPECT_STREQ(clip->GetName(), "HumanWalk");
    change(*clip);
    GameObject* root = fixture.MakeObject("Humanoid");
    std::vector<GameObject*> bones;
    for (const serialized::HumanoidBone& bone : serialized::HumanoidRigBones())
    {
        GameObject* parent = bone.parent < 0 ? root : bones[static_cast<size_t>(bone.parent)];
        GameObject* object = fixture.MakeObject(bone.name, parent);
        object->GetTransformComponent()->SetLocalPosition(Vector3f(bone.position[0], bone.position[1], bone.position[2]));
        bones.push_back(object);
    }
    Animator* animator = fixture.MakeAnimator(fixture.Controller(controller, {clip}), root, fixture.HumanoidAvatar());
    EXPECT_TRUE(animator->IsBound());
    Transform* feet[2] = {bones[3]->GetTransformComponent(), bones[7]->GetTransformComponent()};
    std::vector<FootSample> samples;
    for (int i = 0; i < kFrames; ++i)
    {
        fixture.Frame();
        FootSample sample;
        for (int side = 0; side < 2; ++side)
        {
            sample.position[side] = feet[side]->GetPosition();
            sample.rotation[side] = feet[side]->GetRotation();
        }
        samples.push_back(sample);
    }
    return samples;
}

float Distance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The angle between two rotations, in radians.
float Angle(const Quaternionf& a, const Quaternionf& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::min(dot, 1.0f));
}

constexpr const char* kPlain = "clip $0 1; layer Base; state Walk clip 0 loop";
constexpr const char* kFootIK = "clip $0 1; layer Base; state Walk clip 0 ikonfeet loop";

void AsStored(AnimationClip&) {}

// The left foot's goal raised 0.25 and the right one's 0.15, on every key (both within
// the legs' reach).
void WrongGoals(AnimationClip& clip)
{
    kinetra::ClipMuscleConstant* muscle = clip.GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    kinetra::DenseClip& dense = muscle->m_Clip->m_DenseClip;
    const uint32_t streamed = muscle->m_Clip->m_StreamedClip.curveCount;
    const int32_t leftY = muscle->m_IndexArray[kinetra::kGoalChannel + 1];
    const int32_t rightY = muscle->m_IndexArray[kinetra::kGoalChannel + 7 + 1];
    ASSERT_GE(leftY, static_cast<int32_t>(streamed));
    ASSERT_GE(rightY, static_cast<int32_t>(streamed));
    const uint32_t left = static_cast<uint32_t>(leftY) - streamed, right = static_cast<uint32_t>(rightY) - streamed;
    for (int32_t frame = 0; frame < dense.m_FrameCount; ++frame)
    {
        const uint32_t row = static_cast<uint32_t>(frame) * dense.m_CurveCount;
        dense.m_SampleArray[row + left] += 0.25f;
        dense.m_SampleArray[row + right] += 0.15f;
    }
}

TEST(HumanWalkFootIK, TheClipsGoalsHoldTheFeetWhereItsPoseHasThem)
{
    const std::vector<FootSample> plain = Walk(kPlain, AsStored);
    const std::vector<FootSample> solved = Walk(kFootIK, AsStored);
    ASSERT_EQ(plain.size(), solved.size());

    // The feet swing (so holding them is not trivial) with the lower one on the rest
    // pose's foot height (the rig's root stays at height 0), and with IK end where the pose
    // has them.
    float ground = 0;
    for (int bone = 3; bone >= 0; bone = serialized::HumanoidRigBones()[static_cast<size_t>(bone)].parent)
        ground += serialized::HumanoidRigBones()[static_cast<size_t>(bone)].position[1];
    float low = plain[0].position[0].y, high = low;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        low = std::min(low, plain[i].position[0].y);
        high = std::max(high, plain[i].position[0].y);
        EXPECT_NEAR(std::min(plain[i].position[0].y, plain[i].position[1].y), ground, 2e-3f) << "frame " << i;
        for (int side = 0; side < 2; ++side)
        {
            EXPECT_LT(Distance(solved[i].position[side], plain[i].position[side]), kHeld) << "frame " << i;
            EXPECT_LT(Angle(solved[i].rotation[side], plain[i].rotation[side]), 2e-3f) << "frame " << i;
        }
    }
    EXPECT_GT(high - low, 0.1f);
}

TEST(HumanWalkFootIK, GoalsOffThePoseMoveTheFeet)
{
    const std::vector<FootSample> plain = Walk(kPlain, AsStored);
    const std::vector<FootSample> moved = Walk(kFootIK, WrongGoals);
    const std::vector<FootSample> ignored = Walk(kPlain, WrongGoals);
    ASSERT_EQ(plain.size(), moved.size());
    for (size_t i = 0; i < plain.size(); ++i)
    {
        EXPECT_NEAR(moved[i].position[0].y - plain[i].position[0].y, 0.25f, kHeld) << "frame " << i;
        EXPECT_NEAR(moved[i].position[1].y - plain[i].position[1].y, 0.15f, kHeld) << "frame " << i;
        // Without IK on feet the goals do not reach the skeleton.
        for (int side = 0; side < 2; ++side)
            EXPECT_LT(Distance(ignored[i].position[side], plain[i].position[side]), 1e-5f) << "frame " << i;
    }
}
}
