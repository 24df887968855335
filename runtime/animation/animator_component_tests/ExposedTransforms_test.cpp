// Animators without transform hierarchy: the controller binds on the exposed transforms,
// which follow the evaluated skeleton in world space; a skinned mesh below takes its
// skinning matrices from that skeleton (the interface's job once evaluated, the default
// pose before). Object-reference curves switch the referenced object.
#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/KinetraAnimation.h"
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "runtime/animation/kinetra/ValueArray.h"
#include "runtime/player/EngineModules.h"
#include "runtime/render/RendererAnimationBindings.h"
#include "runtime/render/SpriteRenderer.h"

#include <gtest/gtest.h>

using animator_component_test::AnimatorFixture;

namespace
{
struct ExposedTransforms : ::testing::Test
{
    AnimatorFixture fixture;

    // "Rig" at (10, 0, 0) without transform hierarchy over a generic avatar whose node
    // "Blade" rests at (0, 1, 0); the knight's attack clip plays on "Blade" (x 0 to 3 over 0.5 s).
    Animator* Rig(GameObject*& blade)
    {
        GameObject* rig = fixture.MakeObject("Rig");
        rig->GetTransformComponent()->SetPosition(Vector3f(10, 0, 0));
        blade = fixture.MakeObject("Blade", rig);
        Avatar* avatar = fixture.GenericAvatar("Rig", {{"Blade", 0, Vector3f(0, 1, 0)}});
        EXPECT_NE(avatar->GetAsset(), nullptr);
        AnimationClip* attack = fixture.BundleClipAt(animator_component_test::kKnightAttack, "Blade");
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        animator->SetHasTransformHierarchy(false);
        animator->SetAvatar(avatar);
        AnimatorFixture::Attach(animator, rig);
        animator->SetRuntimeAnimatorController(
            fixture.Controller("clip $0 1; layer Base; state Attack clip 0 loop", {attack}));
        return animator;
    }
};

TEST_F(ExposedTransforms, AnExposedChildFollowsItsSkeletonNodeInWorldSpace)
{
    GameObject* blade = nullptr;
    Animator* animator = Rig(blade);
    ASSERT_TRUE(animator->IsBound());
    const ControllerBindings& bindings = *animator->GetControllerBindings();
    EXPECT_EQ(bindings.transformTargetCount, 0u);
    EXPECT_EQ(bindings.transformChangeMask, 0u);
    const AvatarBindings& avatarBindings = *animator->GetAvatarBindings();
    ASSERT_EQ(avatarBindings.exposedCount, 1u);
    EXPECT_EQ(avatarBindings.exposedTransforms[0].transform, blade->GetTransformComponent());
    EXPECT_EQ(avatarBindings.exposedTransforms[0].poseIndex, 1);

    animator->GotoState(0, 0, 0.5f, 0.0f, 0.0f);
    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
    ASSERT_TRUE(animator->GetMemory()->m_SkeletonPoseOutputReady);
    // 0.25 s into the clip (the request sets the time): x 1.5 below the rig at x 10.
    const Vector3f world = blade->GetTransformComponent()->GetPosition();
    EXPECT_NEAR(world.x, 11.5f, 1e-4f);
    EXPECT_NEAR(world.y, 0.0f, 1e-4f);

    // Moving the rig moves the evaluated skeleton with it on the next update.
    animator->GetGameObjectPtr()->GetTransformComponent()->SetPosition(Vector3f(-5, 0, 0));
    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
    EXPECT_NEAR(blade->GetTransformComponent()->GetPosition().x, -5.0f + 2.1f, 1e-4f);

    // A destroyed exposed transform drops out; the next write skips it.
    objects_test::DestroyHierarchy(blade);
    EXPECT_EQ(avatarBindings.exposedTransforms[0].transform, nullptr);
    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
}

TEST_F(ExposedTransforms, AReferenceCurveBindsOnlyWhereItsPathIsASkeletonNode)
{
    // A sprite renderer's reference curve on "Blade" (a node with an exposed transform)
    // and one on "Loose" (a transform that is no node).
    GameObject* rig = fixture.MakeObject("Rig");
    GameObject* blade = fixture.MakeObject("Blade", rig);
    GameObject* loose = fixture.MakeObject("Loose", rig);
    for (GameObject* gameObject : {blade, loose})
        AnimatorFixture::Attach(AnimatorFixture::Produce<SpriteRenderer>(), gameObject);
    Avatar* avatar = fixture.GenericAvatar("Rig", {{"Blade", 0, Vector3f(0, 1, 0)}});
    std::vector<GenericBinding> curves;
    for (const char* path : {"Blade", "Loose"})
    {
        GenericBinding binding = animator_test::FloatCurve(0, SpriteRenderer::kClassID, kSpriteBindingType);
        binding.path = kinetra::HashName(path);
        binding.isPPtrCurve = 1;
        curves.push_back(binding);
    }
    AnimationClip* clip = fixture.ConstantClip(curves, {0.0f, 0.0f});
    auto* animator =
        static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    animator->Reset();
    animator->SetHasTransformHierarchy(false);
    animator->SetAvatar(avatar);
    AnimatorFixture::Attach(animator, rig);
    animator->SetRuntimeAnimatorController(fixture.Controller("clip $0 1; layer Base; state Still clip 0", {clip}));
    ASSERT_TRUE(animator->IsBound());
    const ControllerBindings& bindings = *animator->GetControllerBindings();
    ASSERT_EQ(bindings.intTargetCount, 2u);
    int bound = 0;
    for (uint32_t i = 0; i < bindings.intTargetCount; ++i)
        if (bindings.intTargets[i].IsBound())
        {
            ++bound;
            EXPECT_EQ(bindings.intTargets[i].targetObject, blade->FindComponentDerivedFrom(SpriteRenderer::kClassID));
        }
    EXPECT_EQ(bound, 1);
}
}

#include "runtime/core/threads/JobScheduler.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshTestSupport.h"
#include "runtime/render/SkinnedMeshRenderer.h"

#include <cstring>

namespace
{
// The quad's lower vertices (0, 1) on bone 0, its upper ones (2, 3) on bone 1, both bind
// poses the identity.
Mesh* SkinnedQuad(AnimatorFixture& fixture, uint32_t bone0, uint32_t bone1)
{
    Mesh* mesh = fixture.Keep(mesh_test::MakeQuad("Skinned"));
    mesh->GetBindPoseForWriting().Resize(2, Matrix4x4f::Identity());
    for (Matrix4x4f& pose : mesh->GetBindPoseForWriting())
        pose = Matrix4x4f::Identity();
    mesh->GetBoneNameHashesForWriting().Clear();
    mesh->SetRootBoneNameHash(0);
    mesh->GetBoneNameHashesForWriting().PushBack(bone0);
    mesh->GetBoneNameHashesForWriting().PushBack(bone1);
    DynamicArray<BoneInfluence>& skin = mesh->GetSkinForWriting();
    skin.Resize(4, BoneInfluence{});
    for (uint32_t v = 0; v < 4; ++v)
        skin[v] = BoneInfluence{{1, 0, 0, 0}, {v < 2 ? 0 : 1, 0, 0, 0}};
    mesh->FormatVertices(4, mesh_test::kQuadChannels);
    mesh->MarkDirty(mesh_test::kQuadChannels, true);
    return mesh;
}

struct Skinned
{
    gfx_test::RecordingGfxDevice device;
    GfxDevice* previous = CurrentGfxDevicePtr();
    bool startedScheduler = GetJobScheduler() == nullptr;

    Skinned()
    {
        SetCurrentGfxDevice(&device);
        if (startedScheduler)
            StartJobScheduler();
    }
    ~Skinned()
    {
        // The renderers skinned here hold buffers of this device: they go while it is
        // current, before it does.
        for (InstanceID id : skinnedRenderers)
            if (Object* renderer = Object::FindByInstanceID(id))
                DestroyObjectImmediate(renderer);
        SetCurrentGfxDevice(previous);
        if (startedScheduler)
            StopJobScheduler();
    }
    // Skins once (so the renderer has its buffer), makes the buffer readable and skins
    // again; the four skinned positions.
    std::vector<Vector3f> Skin(SkinnedMeshRenderer& renderer)
    {
        skinnedRenderers.push_back(renderer.GetInstanceID());
        std::vector<Vector3f> positions;
        if (!renderer.GetVertexBuffer() && !SkinnedMeshRenderer::SkinNow(renderer, mesh_test::kQuadChannels))
            return positions;
        auto* vbo = static_cast<gfx_test::RecordingVBO*>(renderer.GetVertexBuffer());
        const uint32_t stride = renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride;
        if (vbo->mappable.empty())
        {
            vbo->mappable.assign(size_t(stride) * 4, 0);
            vbo->mappableStride = stride;
        }
        if (!SkinnedMeshRenderer::SkinNow(renderer, mesh_test::kQuadChannels))
            return positions;
        for (int v = 0; v < 4; ++v)
        {
            Vector3f p;
            std::memcpy(&p, &vbo->mappable[size_t(stride) * size_t(v)], sizeof p);
            positions.push_back(p);
        }
        return positions;
    }

    std::vector<InstanceID> skinnedRenderers;
};

TEST_F(ExposedTransforms, ASkinnedMeshTakesTheEvaluatedSkeletonThroughTheJobAndTheDefaultPoseBefore)
{
    Skinned skinned;
    GameObject* blade = nullptr;
    Animator* animator = Rig(blade);
    GameObject* body = fixture.MakeObject("Body", animator->GetGameObjectPtr());
    auto* renderer = AnimatorFixture::Produce<SkinnedMeshRenderer>();
    AnimatorFixture::Attach(renderer, body);
    renderer->SetMesh(PPtr<Mesh>(SkinnedQuad(fixture, 0, kinetra::HashName("Blade"))));
    renderer->UpdateCachedMesh();

    // Before any evaluation: the avatar's default pose at the rig (bone 1 one unit up),
    // in the space of the renderer's transform (also at the rig).
    ASSERT_EQ(GetIAnimation()->GetGlobalSkeletonPose(*animator), nullptr);
    std::vector<Vector3f> before = skinned.Skin(*renderer);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_NEAR(before[0].x, -1.0f, 1e-4f);
    EXPECT_NEAR(before[0].y, -1.0f, 1e-4f);
    EXPECT_NEAR(before[3].x, 1.0f, 1e-4f);
    EXPECT_NEAR(before[3].y, 2.0f, 1e-4f);

    // Evaluated: the pose from the jobs, the blade 1.5 to the right (and at the rig's height).
    animator->GotoState(0, 0, 0.5f, 0.0f, 0.0f);
    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
    ASSERT_NE(GetIAnimation()->GetGlobalSkeletonPose(*animator), nullptr);
    std::vector<Vector3f> after = skinned.Skin(*renderer);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NEAR(after[0].x, -1.0f, 1e-4f);
    EXPECT_NEAR(after[1].x, 1.0f, 1e-4f);
    EXPECT_NEAR(after[2].x, -1.0f + 1.5f, 1e-4f);
    EXPECT_NEAR(after[3].x, 1.0f + 1.5f, 1e-4f);
    EXPECT_NEAR(after[3].y, 1.0f, 1e-4f);
}

TEST_F(ExposedTransforms, TheBoneMatricesJobMatchesTheMainThreadComputationTimesRootAndBindPose)
{
    GameObject* blade = nullptr;
    Animator* animator = Rig(blade);
    animator->GotoState(0, 0, 0.5f, 0.0f, 0.0f);
    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
    IAnimation& animation = *GetIAnimation();
    const kinetra::SkeletonPose* pose = animation.GetGlobalSkeletonPose(*animator);
    ASSERT_NE(pose, nullptr);

    const uint16_t nodes[2] = {1, 0};
    Matrix4x4f bindPoses[2];
    bindPoses[0].SetTRS(Vector3f(0, -1, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    bindPoses[1].SetTRS(Vector3f(0, 0, 2), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
    Matrix4x4f root;
    root.SetTRS(Vector3f(-10, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    Matrix4x4f fromJob[2];
    BoneMatricesJobData data;
    data.pose = pose;
    data.skeletonIndices = nodes;
    data.rootMatrix = root;
    data.boneCount = 2;
    data.bindPoses = bindPoses;
    data.outMatrices = fromJob;
    EXPECT_EQ(animation.GetBoneMatricesJobFunction()(&data), 0);

    Matrix4x4f direct[2];
    ASSERT_TRUE(animation.ComputeBoneMatrices(*animator, nodes, 2, direct));
    for (int i = 0; i < 2; ++i)
    {
        const Matrix4x4f expected = root * direct[i] * bindPoses[i];
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(fromJob[i].m_Data[k], expected.m_Data[k], 1e-4f) << i << " " << k;
    }
    EXPECT_NEAR(fromJob[0].GetPosition().x, 1.5f, 1e-4f);

    // A count of 0 writes nothing.
    data.boneCount = 0;
    Matrix4x4f untouched[2] = {Matrix4x4f::Identity(), Matrix4x4f::Identity()};
    data.outMatrices = untouched;
    untouched[0].m_Data[0] = 7;
    animation.GetBoneMatricesJobFunction()(&data);
    EXPECT_EQ(untouched[0].m_Data[0], 7);
}
}

namespace
{
TEST_F(ExposedTransforms, AReferenceCurveSwitchesTheSpriteOfItsRenderer)
{
    // With a transform hierarchy: "Face" below the animated object shows the sprite the
    // clip's reference curve names (index 1 of the clip's references).
    GameObject* gameObject = fixture.MakeObject("Actor");
    GameObject* face = fixture.MakeObject("Face", gameObject);
    auto* renderer = AnimatorFixture::Produce<SpriteRenderer>();
    AnimatorFixture::Attach(renderer, face);
    auto* first = fixture.Keep(AnimatorFixture::Produce<Sprite>());
    auto* second = fixture.Keep(AnimatorFixture::Produce<Sprite>());
    renderer->SetSprite(PPtr<Sprite>(first));

    GenericBinding curve = animator_test::FloatCurve(0, SpriteRenderer::kClassID, kSpriteBindingType);
    curve.path = kinetra::HashName("Face");
    curve.isPPtrCurve = 1;
    AnimationClip* clip = fixture.ConstantClip({curve}, {1.0f});
    clip->m_ClipBindingConstant.pptrCurveMapping.PushBack(PPtr<Object>(first));
    clip->m_ClipBindingConstant.pptrCurveMapping.PushBack(PPtr<Object>(second));
    Animator* animator =
        fixture.MakeAnimator(fixture.Controller("clip $0 1; layer Base; state Blink clip 0", {clip}), gameObject);
    ASSERT_TRUE(animator->IsBound());
    // The default the evaluation starts from is the sprite shown when bound.
    const ControllerBindings& bindings = *animator->GetControllerBindings();
    ASSERT_EQ(bindings.intTargetCount, 1u);
    ASSERT_TRUE(bindings.intTargets[0].IsBound());
    EXPECT_EQ(bindings.bindingConstant->defaultValues->m_IntValues[0], first->GetInstanceID());

    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), second->GetInstanceID());

    // A destroyed renderer leaves the bindings; the next write skips it.
    DestroyObjectImmediate(renderer);
    EXPECT_FALSE(bindings.intTargets[0].IsBound());
    UpdateAnimators(&animator, 1, 0.1f, 1, 1, 0.0f);
}
}
