// One frame of a humanoid Animator on the generated rig (layers, retargeting, foot IK,
// the pose written into the 24 bones) playing HumanWalk, beside a generic Animator on
// the same bones playing a dense clip of their local positions and rotations (7 curves
// a bone) in the same frame. Rates are bones per second.
#include "runtime/animation/Animator.h"
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Sizes the generic clip's table and the reported rate, while the rigs take their bones from
// HumanoidRigBones(). The two counts have to agree, or the table no longer fits the bindings made
// from the rig's paths.
constexpr int kBones = 24;

struct Rig
{
    GameObject* root = nullptr;
    // One path per bone in rig order, relative to the root, whose own name is left out. The
    // generic clip hashes these to bind its curves.
    std::vector<std::string> paths;

    explicit Rig(const char* name)
    {
        root = objects_test::NewGameObjectWithTransform(name);
        std::vector<GameObject*> bones;
        const auto& rig = serialized::HumanoidRigBones();
        for (const serialized::HumanoidBone& bone : rig)
        {
            // A negative parent index hangs the bone directly under the root. Any other index
            // looks up an entry already pushed, so the rig must list each parent before its
            // children; the same holds for the paths below.
            GameObject* parent = bone.parent < 0 ? root : bones[static_cast<size_t>(bone.parent)];
            GameObject* object = objects_test::NewGameObjectWithTransform(bone.name, parent);
            object->GetTransformComponent()->SetLocalPosition(
                Vector3f(bone.position[0], bone.position[1], bone.position[2]));
            bones.push_back(object);
            // A bone A under the root gets the path "A", and its child B gets "A/B".
            const std::string parentPath = bone.parent < 0 ? "" : paths[static_cast<size_t>(bone.parent)] + "/";
            paths.push_back(parentPath + bone.name);
        }
        root->Activate();
    }
};

// Builds an animator by hand in a fixed order: reset, avatar, attachment to the game object,
// PostLoad, and the controller last. A null avatar leaves the animator without one, which is how
// the generic side is made.
Animator* AddAnimator(GameObject& gameObject, RuntimeAnimatorController* controller, Avatar* avatar)
{
    auto* animator = static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    animator->Reset();
    if (avatar)
        animator->SetAvatar(avatar);
    gameObject.AddComponentInternal(animator);
    animator->PostLoad(0);
    animator->SetRuntimeAnimatorController(controller);
    return animator;
}

struct HumanoidFixture
{
    // The default initialisers build both rigs before the constructor body runs, and that body
    // needs their roots and paths. Each animator has its own rig, so neither overwrites the
    // other's transforms.
    Rig humanoidRig{"Humanoid"};
    Rig genericRig{"Generic"};
    Animator* humanoid = nullptr;
    Animator* generic = nullptr;

    HumanoidFixture()
    {
        Avatar* avatar = animator_test::Produce<Avatar>();
        animator_test::Read(*avatar, animator_test::HumanoidAvatarStream("HumanoidAvatar"));
        AnimationClip* walk = animator_test::Produce<AnimationClip>();
        animator_test::Read(*walk, animator_component_test::BundleObject(1048));
        walk->PostLoad(0);
        AnimatorController* humanController = animator_test::Produce<AnimatorController>();
        // The controller text names the clip by instance ID, so the clip has to exist and be
        // loaded first. This state carries the ikonfeet flag, which the generic controller's state
        // lacks.
        animator_test::Read(*humanController,
                            animator_test::ControllerStream(
                                "Walk", "clip " + std::to_string(walk->GetInstanceID()) +
                                            " 0 1; layer Base; state Walk clip 0 ikonfeet loop"));
        humanController->PostLoad(0);
        humanoid = AddAnimator(*humanoidRig.root, humanController, avatar);

        // The generic clip: each bone's local position (3) and rotation (4) in a dense table.
        constexpr int32_t frames = 31;
        // 24 bones of 7 floats give 168 curves a frame, so the 31 frames need 5208 floats. The
        // product is unsigned, as kBones is a positive constant.
        constexpr uint32_t curves = kBones * 7;
        AnimationClip* clip = animator_test::Produce<AnimationClip>();
        clip->SetAnimationType(AnimationClip::kGeneric);
        animator_test::Write(*clip);
        kinetra::DenseClip& dense = clip->GetMuscleClip()->m_Clip->m_DenseClip;
        dense.m_FrameCount = frames;
        dense.m_CurveCount = curves;
        dense.m_SampleRate = 30;
        dense.m_SampleArray.count = frames * curves;
        // The table comes from the clip's own allocator, not from a local buffer, because the clip
        // is still played long after this constructor returns.
        dense.m_SampleArray.data.Set(clip->GetAllocator().ConstructArray<float>(frames * curves));
        for (int32_t f = 0; f < frames; ++f)
            for (int b = 0; b < kBones; ++b)
            {
                float* row = &dense.m_SampleArray[static_cast<uint32_t>(f) * curves + 7u * b];
                // The angle stays within 0.3 radians either way, with the bone number as a phase
                // so that bones differ. Taking the sine and cosine of its half makes the last four
                // floats a unit quaternion about x without a normalising step.
                const float a = 0.3f * std::sin(0.2f * static_cast<float>(f) + static_cast<float>(b));
                row[0] = 0.01f * b, row[1] = 0.1f, row[2] = 0;
                row[3] = std::sin(a / 2), row[4] = 0, row[5] = 0, row[6] = std::cos(a / 2);
            }
        for (const std::string& path : genericRig.paths)
            clip->m_ClipBindingConstant.genericBindings.PushBack(
                animator_test::TransformCurve(kinetra::HashName(path.c_str()), 1));
        for (const std::string& path : genericRig.paths)
            clip->m_ClipBindingConstant.genericBindings.PushBack(
                animator_test::TransformCurve(kinetra::HashName(path.c_str()), 2));
        AnimatorController* genericController = animator_test::Produce<AnimatorController>();
        animator_test::Read(*genericController,
                            animator_test::ControllerStream("Generic", "clip " + std::to_string(clip->GetInstanceID()) +
                                                                           " 0 1; layer Base; state Move clip 0 loop"));
        genericController->PostLoad(0);
        generic = AddAnimator(*genericRig.root, genericController, nullptr);
    }
};

HumanoidFixture& Fixture()
{
    // Built on the first call and never deleted, so no engine object is torn down during static
    // destruction at exit. Both benchmarks share it.
    static HumanoidFixture* s_Fixture = new HumanoidFixture();
    return *s_Fixture;
}

// Both benchmarks run through this one loop, so they differ only in the animator passed in.
void Frame(benchmark::State& state, Animator* animator)
{
    // Set before the loop and the same for both animators, so that neither is timed with a job
    // scheduler the other lacks.
    SetAnimatorJobScheduler(nullptr);
    for (auto _ : state)
    {
        // The address of the local pointer serves as an array of one animator. Nothing is rewound
        // between iterations, so each call carries on from the last one's state by a sixtieth of a
        // second.
        UpdateAnimators(&animator, 1, 1.0f / 60.0f, 1, 1, 0.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}

void BM_HumanoidFrame(benchmark::State& state)
{
    // The argument is evaluated before Frame is entered, so building the fixture on first use
    // stays outside the timed loop.
    Frame(state, Fixture().humanoid);
}

void BM_Baseline_GenericFrame(benchmark::State& state)
{
    Frame(state, Fixture().generic);
}
}

void RegisterHumanoidFrameBenchmarks()
{
    benchmark::RegisterBenchmark("HumanoidFrame/rig24", &BM_HumanoidFrame);
    benchmark::RegisterBenchmark("Baseline_GenericFrame/rig24", &BM_Baseline_GenericFrame);
}
