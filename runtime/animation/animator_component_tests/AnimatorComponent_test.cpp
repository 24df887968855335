// The Animator component on real hierarchies: lazy binding and what rebuilds it, the
// manager's lists, culling by renderers and the serialized form.
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/render/MeshRenderer.h"

#include <gtest/gtest.h>

using animator_component_test::AnimatorFixture;
using animator_component_test::kKnightAttack;
using animator_component_test::kKnightIdle;

// Puts Animators on game objects through the fixture and checks when their bindings are built,
// dropped or refused, which manager list holds them, and what reaches the transforms. A test
// mostly makes a controller, attaches an Animator, changes one condition and then steps frames.
// Bindings are observed from outside: the bind count tells how often they were built, and a null
// memory pointer means there are none. Several tests check before the next frame as well as after
// it, because dropping the bindings takes effect at once while the rebuild waits for the next use.
extern ComponentMessage kOnDidModifyAvatar;

namespace
{
// The fixture creates a fresh AnimatorManager for each test, so list sizes and list indices start
// from nothing and can be checked as exact numbers.
struct AnimatorComponent : ::testing::Test
{
    AnimatorFixture fixture;

    // Idle holds the child "Blade" at x 0, Attack (the default state here) slides it to 3.
    AnimatorController* BladeController()
    {
        // Both clips get their binding path changed to "Blade", so their curves move that child
        // and leave the Animator's own object alone. The order in the clip list matters: attack is
        // $0 and so clip 0, and Attack is the first state, which makes it the default.
        AnimationClip* attack = fixture.BundleClipAt(kKnightAttack, "Blade");
        AnimationClip* idle = fixture.BundleClipAt(kKnightIdle, "Blade");
        return fixture.Controller("clip $0 1; clip $1 1; layer Base; state Attack clip 0 loop; state Idle clip 1",
                                  {attack, idle});
    }
};

TEST_F(AnimatorComponent, TheSameControllerTwiceRebuildsNothing)
{
    AnimatorController* controller = fixture.KnightController();
    Animator* animator = fixture.MakeAnimator(controller);
    ASSERT_TRUE(animator->IsBound());
    const uint32_t builds = animator->GetBindCount();
    // The address alone would not prove much, since a rebuild could be given the same memory
    // again. The bind count settles it.
    const kinetra::AvatarRuntimeMemory* memory = animator->GetMemory();
    animator->SetRuntimeAnimatorController(controller);
    EXPECT_EQ(animator->GetBindCount(), builds);
    EXPECT_EQ(animator->GetMemory(), memory);
}

TEST_F(AnimatorComponent, AControllerSetWhileInactiveIsBuiltAfterActivation)
{
    GameObject* gameObject = fixture.MakeObject("Sleeping");
    // MakeAnimator activates the object, here still without a controller. The object is then
    // deactivated, so that the controller arrives while the Animator is in no list.
    Animator* animator = fixture.MakeAnimator(nullptr, gameObject);
    gameObject->Deactivate(0);
    animator->SetRuntimeAnimatorController(fixture.KnightController());
    EXPECT_EQ(animator->GetMemory(), nullptr);
    EXPECT_EQ(animator->NormalListIndex(), -1);
    gameObject->Activate();
    EXPECT_NE(animator->NormalListIndex(), -1);
    // Activation lists the Animator at once, but bound data is only expected after a frame has
    // used it.
    fixture.Frame();
    EXPECT_TRUE(animator->HasBoundData());
}

TEST_F(AnimatorComponent, TheManagerListsByUpdateModeAndRemovalMovesTheLast)
{
    AnimatorController* controller = fixture.KnightController();
    Animator* a = fixture.MakeAnimator(controller);
    Animator* b = fixture.MakeAnimator(controller);
    Animator* c = fixture.MakeAnimator(controller);
    AnimatorManager& manager = *GetAnimatorManager();
    ASSERT_EQ(manager.GetAnimators().size(), 3u);
    // The list is a, b, c. Taking a out of slot 0 moves the last entry, c, into the gap, so the
    // list becomes c, b. The index stored in c must change from 2 to 0 with it, while b keeps 1
    // and a gets -1.
    a->GetGameObjectPtr()->Deactivate(0);
    ASSERT_EQ(manager.GetAnimators().size(), 2u);
    EXPECT_EQ(manager.GetAnimators()[0], c);
    EXPECT_EQ(c->NormalListIndex(), 0);
    EXPECT_EQ(b->NormalListIndex(), 1);
    EXPECT_EQ(a->NormalListIndex(), -1);

    GameObject* physics = fixture.MakeObject("Physics");
    // Made by hand because MakeAnimator attaches the component before it returns, and the update
    // mode has to be set before that for the Animator to enter the fixed list directly.
    auto* fixed = static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    fixed->Reset();
    fixed->SetUpdateMode(Animator::kUpdateAnimatePhysics);
    AnimatorFixture::Attach(fixed, physics);
    fixed->SetRuntimeAnimatorController(controller);
    EXPECT_EQ(fixed->NormalListIndex(), -1);
    EXPECT_EQ(fixed->FixedListIndex(), 0);
    ASSERT_EQ(manager.GetFixedAnimators().size(), 1u);

    // Both lists advance: the fixed one in fixed steps, the other every frame.
    fixed->SetBoolValue(AnimatorStringToHash("attack"), true);
    b->SetBoolValue(AnimatorStringToHash("attack"), true);
    // Attack runs x from 0 to 3 in 0.5 s, so x passes 0.5 after about 0.083 s. The frames must
    // also end before the clip does, because the exit transition returns to Idle, where x is 0.
    for (int i = 0; i < 12; ++i)
        fixture.Frame();
    EXPECT_GT(AnimatorFixture::X(fixed), 0.5f);
    EXPECT_GT(AnimatorFixture::X(b), 0.5f);
}

TEST_F(AnimatorComponent, CullingByRenderersWithoutOneNeverRunsTheSecondStage)
{
    GameObject* gameObject = fixture.MakeObject("Culled");
    GameObject* blade = fixture.MakeObject("Blade", gameObject);
    Animator* animator = fixture.MakeAnimator(nullptr, gameObject);
    // The culling mode is set before the controller, so it already applies when the bindings are
    // made.
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    animator->SetRuntimeAnimatorController(BladeController());
    EXPECT_FALSE(animator->IsVisible());
    for (int i = 0; i < 10; ++i)
        fixture.Frame();
    // The flag still being set shows that the second stage has not run. Attack is the default
    // state and would have moved the blade away from 0.
    EXPECT_TRUE(animator->GetMemory()->m_FirstEval);
    EXPECT_EQ(AnimatorFixture::X(blade), 0.0f);
    AnimatorStateInfo info;
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, info));
    EXPECT_GT(info.m_NormalizedTime, 0.0f); // the first stage still advances
}

TEST_F(AnimatorComponent, BecomingVisibleMidFrameWritesThePoseAtOnce)
{
    GameObject* gameObject = fixture.MakeObject("Culled");
    GameObject* blade = fixture.MakeObject("Blade", gameObject);
    auto* renderer =
        static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The renderer sits on the child, not on the Animator's object, and is there before the
    // controller is set. The watch list must therefore come from the whole hierarchy.
    AnimatorFixture::Attach(renderer, blade);
    Animator* animator = fixture.MakeAnimator(nullptr, gameObject);
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    animator->SetRuntimeAnimatorController(BladeController());
    ASSERT_EQ(animator->GetWatchedRenderers().size(), 1u);
    animator->SetVisible(false); // the renderer is not seen
    for (int i = 0; i < 6; ++i)
        fixture.Frame();
    EXPECT_EQ(AnimatorFixture::X(blade), 0.0f);
    // No frame runs between this call and the checks, so the call itself has to write the pose
    // that the first stage has been advancing unseen.
    animator->SetVisible(true);
    EXPECT_GT(AnimatorFixture::X(blade), 0.0f);
    EXPECT_FALSE(animator->GetMemory()->m_FirstEval);

    // A renderer destroyed while watched leaves the list; with none left the Animator is culled.
    DestroyObjectImmediate(renderer);
    EXPECT_TRUE(animator->GetWatchedRenderers().empty());
    EXPECT_FALSE(animator->IsVisible());
}

TEST_F(AnimatorComponent, AModifiedAvatarDropsTheBindingsAndTheNextUseRebuilds)
{
    Avatar* avatar = fixture.HumanoidAvatar();
    Animator* animator = fixture.MakeAnimator(fixture.KnightController(), nullptr, avatar);
    ASSERT_TRUE(animator->IsBound());
    const uint32_t builds = animator->GetBindCount();
    int cleared = 0;
    // The counter travels through the callback's first argument, as the lambda captures nothing.
    // Code 3 adds 1 and other codes add 0.
    animator->AddEventCallback([](void* counter, Object*, int code) { *static_cast<int*>(counter) += code == 3; },
                               &cleared);
    // The avatar's users are notified directly, without a change to the avatar. Memory must be
    // gone on return, and the next frame builds exactly once more.
    avatar->GetUsers().NotifyAll(kOnDidModifyAvatar);
    EXPECT_EQ(animator->GetMemory(), nullptr);
    EXPECT_EQ(cleared, 1);
    fixture.Frame();
    EXPECT_TRUE(animator->HasBoundData());
    EXPECT_EQ(animator->GetBindCount(), builds + 1);
}

TEST_F(AnimatorComponent, TheSerializedFormRoundTripsAndEndsUnaligned)
{
    Animator* animator = fixture.MakeAnimator(fixture.KnightController());
    animator->SetCullingMode(1);
    animator->SetApplyRootMotion(false);
    // The sizes add up to 42 bytes, which is no multiple of 4, so padding after the two last bytes
    // would show in the total.
    const std::vector<uint8_t> bytes = animator_test::Write(*animator);
    // Component (game object reference), enabled byte aligned, two references, two ints,
    // the root-motion byte aligned, then two bytes.
    EXPECT_EQ(bytes.size(), 8u + 4u + 16u + 8u + 4u + 2u);
    // Produce does not record the object with the fixture, so the test has to destroy this copy
    // itself.
    auto* copy = AnimatorFixture::Produce<Animator>();
    animator_test::Read(*copy, bytes);
    EXPECT_EQ(copy->GetRuntimeAnimatorController(), animator->GetRuntimeAnimatorController());
    EXPECT_EQ(copy->GetCullingMode(), 1);
    EXPECT_FALSE(copy->GetApplyRootMotion());
    EXPECT_TRUE(copy->GetHasTransformHierarchy());
    DestroyObjectNow(copy);
}
}

#include "runtime/animation/kinetra/AvatarConstant.h"
#include "tests/support/LogCapture.h"

namespace
{
TEST_F(AnimatorComponent, AHumanMissingABoneTheStagesReadIsRefusedOnceByName)
{
    Avatar* avatar = fixture.HumanoidAvatar();
    // The bone index is changed in the loaded avatar itself, before an Animator binds to it, and
    // put back before the fixture destroys the avatar.
    auto* human = const_cast<kinetra::Human*>(avatar->GetAsset()->m_Human.Get());
    const int32_t kept = human->m_HumanBoneIndex[kinetra::kLeftHand];
    human->m_HumanBoneIndex[kinetra::kLeftHand] = -1;
    // Capturing starts before the Animator is made, since the first attempt to bind may already
    // log the refusal. The frames after it give further chances to bind, and the count must stay
    // at 1.
    LogCapture log;
    Animator* animator = fixture.MakeAnimator(fixture.KnightController(), nullptr, avatar);
    for (int i = 0; i < 3; ++i)
        fixture.Frame();
    EXPECT_FALSE(animator->IsBound());
    EXPECT_EQ(log.CountMessages("The Animator cannot play the avatar 'HumanoidAvatar': its human lacks LeftHand."), 1)
        << log.ConsoleText();
    human->m_HumanBoneIndex[kinetra::kLeftHand] = kept;
}
}
