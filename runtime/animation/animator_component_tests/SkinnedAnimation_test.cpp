// The skinned-mesh interface of the animator module: mapping mesh bones onto the
// avatar's skeleton (with its error each try), and bone matrices before the first
// evaluation (the avatar's default pose placed at the Animator).
#include "runtime/animation/KinetraAnimation.h"
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/player/EngineModules.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using animator_component_test::AnimatorFixture;

namespace
{
// Covers skinning for an Animator whose bones have no transforms of their own, so that bone names
// must be looked up in the avatar's skeleton. The first tests call the animation interface
// directly, mapping name hashes to node indices and turning nodes into matrices. The later ones go
// through a SkinnedMeshRenderer on a child object, which does its mapping when matrices are asked
// for and keeps a successful result. They check when that result has to be made anew: after a
// failure, after the Animator drops its bindings and after a change of mesh.
struct SkinnedAnimation : ::testing::Test
{
    AnimatorFixture fixture;

    // Makes an Animator on a new object with the transform hierarchy switched off. The flag and
    // the avatar are set before the component is attached, so it never sits on its object in the
    // other state.
    Animator* WithoutHierarchy(Avatar* avatar)
    {
        GameObject* gameObject = fixture.MakeObject("Skinned");
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        animator->SetHasTransformHierarchy(false);
        animator->SetAvatar(avatar);
        AnimatorFixture::Attach(animator, gameObject);
        return animator;
    }
};

TEST_F(SkinnedAnimation, TheModuleInstallsItsInterface)
{
    // The cast gives null both for a missing interface and for one of another type, so this one
    // check covers both.
    EXPECT_NE(dynamic_cast<KinetraAnimation*>(GetIAnimation()), nullptr);
}

TEST_F(SkinnedAnimation, BonesMapOntoTheSkeletonUpToTheFirstMissingOne)
{
    Avatar* avatar = fixture.HumanoidAvatar();
    IAnimation& animation = *GetIAnimation();

    // This Animator keeps its transform hierarchy. Mapping is refused for it and the output array
    // is left alone, which the 7s make visible.
    Animator* keeping = fixture.MakeAnimator(nullptr, nullptr, avatar);
    int16_t untouched[2] = {7, 7};
    const uint32_t one = 1;
    EXPECT_FALSE(animation.MapBonesToSkeleton(*keeping, &one, 1, untouched));
    EXPECT_EQ(untouched[0], 7);

    Animator* animator = WithoutHierarchy(avatar);
    const kinetra::Skeleton& skeleton = *avatar->GetAsset()->m_AvatarSkeleton;
    // The bones below read node IDs up to index 3.
    ASSERT_GE(skeleton.NodeCount(), 4u);
    // No bones at all is a success, and the null arrays are accepted with a count of 0.
    EXPECT_TRUE(animation.MapBonesToSkeleton(*animator, nullptr, 0, nullptr));
    // The third ID is the one the skeleton lacks; the fourth is valid again, to show whether
    // mapping goes on past a failure.
    const uint32_t bones[4] = {skeleton.m_ID[0], skeleton.m_ID[1], 0xDEADBEEFu, skeleton.m_ID[3]};
    int16_t indices[4] = {9, 9, 9, 9};
    LogCapture log;
    EXPECT_FALSE(animation.MapBonesToSkeleton(*animator, bones, 4, indices));
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(indices[2], -1);
    // Still the initial 9: the missing bone gets -1 and mapping stops there, so the valid fourth
    // bone is never written.
    EXPECT_EQ(indices[3], 9);
    const std::string error = "The input bones do not match the skeleton of the Avatar(HumanoidAvatar).\nPlease check "
                              "if the Avatar is generated in optimized mode, or if the Avatar is valid for the "
                              "attached SkinnedMeshRenderer.";
    EXPECT_EQ(log.CountMessages(error), 1);
    EXPECT_FALSE(animation.MapBonesToSkeleton(*animator, bones, 4, indices));
    // The count goes from 1 to 2, so the error is not limited to the first failure.
    EXPECT_EQ(log.CountMessages(error), 2);
}

TEST_F(SkinnedAnimation, MatricesBeforeTheFirstEvaluationAreTheDefaultPoseAtTheAnimator)
{
    Avatar* avatar = fixture.HumanoidAvatar();
    Animator* animator = WithoutHierarchy(avatar);
    Transform* transform = animator->GetGameObjectPtr()->GetTransformComponent();
    transform->SetPosition(Vector3f(3, 4, 5));
    // No evaluated pose exists yet, so the matrices below have to come from the avatar's default
    // pose.
    EXPECT_EQ(GetIAnimation()->GetGlobalSkeletonPose(*animator), nullptr);
    // Indices of skeleton nodes, not of mesh bones; node 0 is the root.
    const uint16_t nodes[2] = {0, 1};
    Matrix4x4f out[2];
    ASSERT_TRUE(GetIAnimation()->ComputeBoneMatrices(*animator, nodes, 2, out));
    const Vector3f root = out[0].GetPosition();
    EXPECT_NEAR(root.x, 3.0f, 1e-5f);
    EXPECT_NEAR(root.y, 4.0f, 1e-5f);
    EXPECT_NEAR(root.z, 5.0f, 1e-5f);
    // The node's own translation is simply added to the Animator's position. That works here
    // because the Animator has only been moved, not turned or scaled.
    const kinetra::xform& child = avatar->GetAsset()->m_DefaultPose->m_X[1];
    const Vector3f second = out[1].GetPosition();
    EXPECT_NEAR(second.x, 3.0f + child.t.x, 1e-4f);
    EXPECT_NEAR(second.y, 4.0f + child.t.y, 1e-4f);
}
}

#include "runtime/render/Mesh.h"
#include "runtime/render/SkinnedMeshRenderer.h"

namespace
{
TEST_F(SkinnedAnimation, ARendererWithoutBoneTransformsTakesTheAnimatorsSkeletonAndRetriesAFailedMapping)
{
    Avatar* avatar = fixture.HumanoidAvatar();
    Animator* animator = WithoutHierarchy(avatar);
    // The renderer goes on a child, so it has to find the Animator on the object above it.
    GameObject* body = fixture.MakeObject("Body", animator->GetGameObjectPtr());
    animator->GetGameObjectPtr()->GetTransformComponent()->SetPosition(Vector3f(2, 0, 0));
    const kinetra::Skeleton& skeleton = *avatar->GetAsset()->m_AvatarSkeleton;

    auto* mesh = fixture.Keep(AnimatorFixture::Produce<Mesh>());
    // Identity bind poses leave the bone matrices unchanged, so the result can be compared with
    // the skeleton's position directly.
    for (int i = 0; i < 2; ++i)
        mesh->GetBindPoseForWriting().PushBack(Matrix4x4f::Identity());
    mesh->GetBoneNameHashesForWriting().PushBack(skeleton.m_ID[0]);
    // A name the skeleton does not have makes the first mapping fail.
    mesh->GetBoneNameHashesForWriting().PushBack(0xDEADBEEFu);
    auto* renderer = AnimatorFixture::Produce<SkinnedMeshRenderer>();
    AnimatorFixture::Attach(renderer, body);
    renderer->SetMesh(PPtr<Mesh>(mesh));
    renderer->UpdateCachedMesh();

    Matrix4x4f out[2];
    LogCapture log;
    EXPECT_FALSE(renderer->GetBoneWorldMatrices(out, 2));
    EXPECT_FALSE(renderer->GetBoneWorldMatrices(out, 2));
    EXPECT_EQ(log.All().size(), 2u) << log.ConsoleText(); // the error on every try

    // The name is corrected inside the mesh without setting the mesh again. The next call succeeds
    // because a failed mapping is not kept.
    mesh->GetBoneNameHashesForWriting()[1] = skeleton.m_ID[1];
    ASSERT_TRUE(renderer->GetBoneWorldMatrices(out, 2));
    // The root bone follows the Animator, which was moved to x = 2.
    EXPECT_NEAR(out[0].GetPosition().x, 2.0f, 1e-5f);

    // The Animator dropping its bindings makes the renderer map again on its next use.
    animator->ClearBindings();
    // The name is spoiled only after the bindings were cleared. A renderer still using its earlier
    // indices would succeed, so the failure below proves that it mapped again.
    mesh->GetBoneNameHashesForWriting()[1] = 0xDEADBEEFu;
    EXPECT_FALSE(renderer->GetBoneWorldMatrices(out, 2));
}

// A mesh whose bone names and bind poses differ in number cannot be mapped onto the
// skeleton: the error names the mesh, on every try, and no matrices come back.
struct SkinnedBindPoses : SkinnedAnimation
{
};

TEST_F(SkinnedBindPoses, ABoneNameCountOtherThanTheBindPoseCountIsReportedWithTheMesh)
{
    Avatar* avatar = fixture.HumanoidAvatar();
    Animator* animator = WithoutHierarchy(avatar);
    GameObject* body = fixture.MakeObject("Body", animator->GetGameObjectPtr());
    const kinetra::Skeleton& skeleton = *avatar->GetAsset()->m_AvatarSkeleton;

    // One count below and one above the two bind poses.
    for (int hashes : {1, 3})
    {
        auto* mesh = fixture.Keep(AnimatorFixture::Produce<Mesh>());
        for (int i = 0; i < 2; ++i)
            mesh->GetBindPoseForWriting().PushBack(Matrix4x4f::Identity());
        // Every name used exists in the skeleton, so the differing count is the only reason to
        // fail.
        for (int i = 0; i < hashes; ++i)
            mesh->GetBoneNameHashesForWriting().PushBack(skeleton.m_ID[i]);
        auto* renderer = AnimatorFixture::Produce<SkinnedMeshRenderer>();
        AnimatorFixture::Attach(renderer, body);
        renderer->SetMesh(PPtr<Mesh>(mesh));
        renderer->UpdateCachedMesh();

        Matrix4x4f out[2];
        LogCapture log;
        EXPECT_FALSE(renderer->GetBoneWorldMatrices(out, 2)) << hashes;
        // Asking for fewer matrices does not get round the check: the mesh's own counts are
        // compared, not the requested number.
        EXPECT_FALSE(renderer->GetBoneWorldMatrices(out, 1)) << hashes;
        ASSERT_EQ(log.All().size(), 2u) << hashes << log.ConsoleText();
        for (const vanta::test::LoggedMessage& message : log.All())
        {
            EXPECT_EQ(message.text, "Bones do not match bindpose.");
            EXPECT_EQ(message.context, mesh);
            // The mode is a set of flags, so only the error bit is compared and others may be set
            // too.
            EXPECT_EQ(message.mode & kLogError, kLogError);
        }

        // Names for every bind pose: the mapping goes through.
        mesh->GetBoneNameHashesForWriting().ResizeUninitialized(2);
        // The resize shrinks three names to two or grows one to two. A grown entry has no defined
        // value, so both are written.
        mesh->GetBoneNameHashesForWriting()[0] = skeleton.m_ID[0];
        mesh->GetBoneNameHashesForWriting()[1] = skeleton.m_ID[1];
        EXPECT_TRUE(renderer->GetBoneWorldMatrices(out, 2)) << hashes;
        // The renderer stays on Body while the next pass adds another, so it gives up its mesh
        // here.
        renderer->SetMesh(PPtr<Mesh>());
        renderer->UpdateCachedMesh();
    }

    // A mesh without bind poses has nothing to map: no matrices and nothing logged.
    auto* unposed = fixture.Keep(AnimatorFixture::Produce<Mesh>());
    // One name against no bind poses is a mismatch as well, yet it must not be reported: having no
    // bind poses is decided first.
    unposed->GetBoneNameHashesForWriting().PushBack(skeleton.m_ID[0]);
    auto* renderer = AnimatorFixture::Produce<SkinnedMeshRenderer>();
    AnimatorFixture::Attach(renderer, body);
    renderer->SetMesh(PPtr<Mesh>(unposed));
    renderer->UpdateCachedMesh();
    Matrix4x4f out[1];
    LogCapture log;
    EXPECT_FALSE(renderer->GetBoneWorldMatrices(out, 1));
    EXPECT_TRUE(log.All().empty()) << log.ConsoleText();
}
}

namespace
{
// A renderer given another mesh maps that mesh's bones onto the skeleton again instead
// of keeping the indices it mapped for the previous mesh.
struct SkinnedMeshSwap : SkinnedAnimation
{
};

TEST_F(SkinnedMeshSwap, ANewMeshIsMappedOntoTheSkeletonAgain)
{
    Avatar* avatar = fixture.HumanoidAvatar();
    Animator* animator = WithoutHierarchy(avatar);
    GameObject* body = fixture.MakeObject("Body", animator->GetGameObjectPtr());
    const kinetra::Skeleton& skeleton = *avatar->GetAsset()->m_AvatarSkeleton;
    // Builds a mesh with equally many bind poses and names, all taken from the skeleton, so each
    // mesh maps on its own and only the swap is under test.
    auto makeMesh = [&](int bones) {
        auto* mesh = fixture.Keep(AnimatorFixture::Produce<Mesh>());
        for (int i = 0; i < bones; ++i)
        {
            mesh->GetBindPoseForWriting().PushBack(Matrix4x4f::Identity());
            mesh->GetBoneNameHashesForWriting().PushBack(skeleton.m_ID[i]);
        }
        return mesh;
    };
    Mesh* two = makeMesh(2);
    Mesh* three = makeMesh(3);
    auto* renderer = AnimatorFixture::Produce<SkinnedMeshRenderer>();
    AnimatorFixture::Attach(renderer, body);

    Matrix4x4f out[3];
    renderer->SetMesh(PPtr<Mesh>(two));
    // Unlike the tests above, nothing refreshes the cached mesh by hand: setting the mesh must be
    // enough.
    ASSERT_TRUE(renderer->GetBoneWorldMatrices(out, 2));
    renderer->SetMesh(PPtr<Mesh>(three));
    EXPECT_TRUE(renderer->GetBoneWorldMatrices(out, 3)); // three bones mapped, not the two of before
    renderer->SetMesh(PPtr<Mesh>(two));
    EXPECT_TRUE(renderer->GetBoneWorldMatrices(out, 2));
    // A request for more matrices than the mesh has bones fails as a whole.
    EXPECT_FALSE(renderer->GetBoneWorldMatrices(out, 3)); // only two bones now
}
} // namespace
