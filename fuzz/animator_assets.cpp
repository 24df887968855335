// The Animator's assets read from damaged or hostile bytes: the stream is read as an
// avatar, as an animator controller and as an override controller, each checked and
// post-loaded, written out and read again. An accepted avatar looks for its root on the
// generated humanoid rig and binds its skeleton and exposed transforms there, writing
// its stored pose; an accepted controller constant gets set bindings for clips
// animating the rig's bones, bound to the rig with the generated humanoid avatar, and
// the override plays it with its clips replaced.
// Refusals are logged; nothing may crash, read out of bounds or allocate without bound.
//
// Input: the stored asset (seeds: the content tool's knight-like controller and
// humanoid avatar, a default avatar, an override and an empty stream).
#include "fuzz/support/Silence.h"
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/AvatarRootSearch.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"

#include <cstdint>
#include <vector>

namespace
{
struct Rig
{
    std::vector<GameObject*> objects;
    std::vector<Transform*> bones;
    Transform* root = nullptr;
    std::vector<AnimationClip*> clips;
    std::vector<InstanceID> clipIDs;
    Avatar* humanoid = nullptr;

    Rig()
    {
        animation_test::Start();
        GameObject* holder = objects_test::NewGameObjectWithTransform("Humanoid");
        objects.push_back(holder);
        root = holder->GetTransformComponent();
        const auto& rig = serialized::HumanoidRigBones();
        std::vector<uint32_t> paths;
        for (const serialized::HumanoidBone& bone : rig)
        {
            GameObject* parent = bone.parent < 0 ? holder : objects[static_cast<size_t>(bone.parent) + 1];
            GameObject* object = objects_test::NewGameObjectWithTransform(bone.name, parent);
            objects.push_back(object);
            bones.push_back(object->GetTransformComponent());
            const uint32_t parentState = bone.parent < 0 ? kinetra::kEmptyPathState
                                                         : ~paths[static_cast<size_t>(bone.parent)];
            paths.push_back(kinetra::PathHashOfState(kinetra::AppendPathHash(parentState, bone.name)));
        }
        // Two clips moving and turning the bones, one of them with a constant scale.
        for (int c = 0; c < 2; ++c)
        {
            AnimationClip* clip = animation_test::NewClip();
            clip->SetAnimationType(AnimationClip::kGeneric);
            animation_test::WriteClip(*clip);
            kinetra::ClipMuscleConstant* muscle = clip->GetMuscleClip();
            uint32_t curves = 0;
            for (size_t i = 0; i < paths.size(); i += 3)
            {
                GenericBinding binding;
                binding.path = paths[i];
                binding.classID = 4;
                binding.attribute = c == 0 ? 1 : 2;
                clip->m_ClipBindingConstant.genericBindings.PushBack(binding);
                curves += c == 0 ? 3 : 4;
            }
            muscle->m_Clip->m_DenseClip.m_CurveCount = curves;
            GenericBinding scale;
            scale.path = paths[0];
            scale.classID = 4;
            scale.attribute = 3;
            clip->m_ClipBindingConstant.genericBindings.PushBack(scale);
            BlobArray<float>& constants = muscle->m_Clip->m_ConstantClip.data;
            constants.count = 3;
            constants.data.Set(clip->GetAllocator().ConstructArray<float>(3));
            clips.push_back(clip);
            clipIDs.push_back(clip->GetInstanceID());
        }
        humanoid = animator_test::Produce<Avatar>();
        animator_test::Read(*humanoid, animator_test::HumanoidAvatarStream("Humanoid"));
    }
};

Rig& GetRig()
{
    static Rig* s_Rig = new Rig();
    return *s_Rig;
}

void UseController(const kinetra::ControllerConstant* constant, Rig& rig)
{
    if (!constant)
        return;
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    AnimationSetBindings* bindings =
        CreateAnimationSetBindings(constant, rig.clipIDs.data(), static_cast<uint32_t>(rig.clipIDs.size()), allocator);
    if (bindings && rig.humanoid->GetAsset())
        for (bool optimize : {false, true})
        {
            ControllerBindings* bound = BindControllerToHierarchy(*bindings, *rig.root, *rig.humanoid->GetAsset(),
                                                                  *constant, optimize, allocator);
            if (bound && bound->bindingConstant && bound->bindingConstant->defaultValues)
            {
                ApplyFloatValues(*bound, *bound->bindingConstant->defaultValues);
                WriteBoundTransformValues(*bound, *bound->bindingConstant->defaultValues, nullptr);
                NotifyBoundTransformsChanged(*rig.root, bound, nullptr);
            }
            ReleaseControllerBindings(bound, allocator);
        }
    DestroyAnimationSetBindings(bindings, allocator);
}

void UseAvatar(const kinetra::AvatarConstant* constant, Rig& rig)
{
    const kinetra::Skeleton* skeleton = constant ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (!skeleton)
        return;
    FindAvatarRoot(*skeleton, constant->m_SkeletonNameIDArray.begin(), *rig.root, true);
    FindAvatarRoot(*skeleton, constant->m_SkeletonNameIDArray.begin(), *rig.root, false);
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    AvatarBindings* full = BindAvatarSkeleton(*rig.root, *constant, allocator);
    if (full && constant->m_AvatarSkeletonPose)
        WriteSkeletonPoseToTransforms(*full, *constant->m_AvatarSkeletonPose);
    NotifyBoundTransformsChanged(*rig.root, nullptr, full);
    ReleaseAvatarBindings(full, allocator);
    ReleaseAvatarBindings(BindExposedTransforms(*rig.root, *constant, allocator), allocator);
}

template <class T>
T* ReadAgain(T& object)
{
    const std::vector<uint8_t> written = animator_test::Write(object);
    T* again = animator_test::Produce<T>();
    animator_test::Read(*again, written);
    return again;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Quiet = [] {
        vanta::fuzz::SilenceConsole();
        return true;
    }();
    (void)s_Quiet;
    if (size > (1u << 20))
        return 0;
    Rig& rig = GetRig();
    const std::vector<uint8_t> bytes(data, data + size);

    Avatar* avatar = animator_test::Produce<Avatar>();
    animator_test::Read(*avatar, bytes);
    avatar->CheckConsistency();
    avatar->PostLoad(0);
    for (Avatar* read : {avatar, ReadAgain(*avatar)})
    {
        UseAvatar(read->GetAsset(), rig);
        if (read != avatar)
            DestroyObjectNow(read);
    }

    AnimatorController* controller = animator_test::Produce<AnimatorController>();
    animator_test::Read(*controller, bytes);
    controller->PostLoad(0);
    UseController(controller->GetAsset(), rig);
    AnimatorController* controllerAgain = ReadAgain(*controller);
    UseController(controllerAgain->GetAsset(), rig);

    AnimatorOverrideController* override = animator_test::Produce<AnimatorOverrideController>();
    animator_test::Read(*override, bytes);
    // Whatever it named, it plays the controller read above, with the rig's clips.
    override->m_Controller = controller;
    override->m_Clips.push_back({PPtr<AnimationClip>::FromInstanceID(rig.clipIDs[0]),
                                 PPtr<AnimationClip>::FromInstanceID(rig.clipIDs[1])});
    override->PostLoad(0);
    override->GetAnimationSetBindings();
    override->GetAnimationClips();
    AnimatorOverrideController* overrideAgain = ReadAgain(*override);
    DestroyObjectNow(overrideAgain);
    DestroyObjectNow(override);
    DestroyObjectNow(controllerAgain);
    DestroyObjectNow(controller);
    DestroyObjectNow(avatar);
    return 0;
}
