// Animators evaluating assets read from damaged or hostile bytes: the input holds an
// avatar, a controller and a clip stream, each read and checked as a loaded asset
// would be. The controller plays as read (its clip slots resolve or stay empty) and a
// fixed two-layer controller plays the read clip; each is bound with the read avatar
// (and without one) on the generated humanoid rig and on a small generic hierarchy,
// then runs 20 frames of the batch update with triggers, bools, plays and cross-fades
// of every state it names, reading the current state each frame. With the read avatar
// it also plays without transform hierarchy (exposed transforms, the skeleton pose),
// mapping the skeleton's first nodes as a skinned mesh would and reading their matrices.
// Refusals are logged; nothing may crash, read out of bounds or allocate without bound.
//
// Input: u32 avatar length, u32 controller length, the avatar, the controller, then
// the clip (seeds: the humanoid and default avatars with the knight-like controller and
// an Animator clip, and an empty input).
#include "fuzz/support/Silence.h"
#include "runtime/animation/Animator.h"
#include "runtime/animation/Avatar.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/animation/kinetra/ValueArray.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/IAnimation.h"
#include "runtime/player/ObjectDestruction.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
struct Scene
{
    GameObject* humanoid = nullptr;
    GameObject* generic = nullptr;

    Scene()
    {
        animation_test::Start();
        humanoid = objects_test::NewGameObjectWithTransform("Humanoid");
        std::vector<GameObject*> bones;
        for (const serialized::HumanoidBone& bone : serialized::HumanoidRigBones())
        {
            GameObject* parent = bone.parent < 0 ? humanoid : bones[static_cast<size_t>(bone.parent)];
            GameObject* object = objects_test::NewGameObjectWithTransform(bone.name, parent);
            object->GetTransformComponent()->SetLocalPosition(
                Vector3f(bone.position[0], bone.position[1], bone.position[2]));
            bones.push_back(object);
        }
        humanoid->Activate();
        generic = objects_test::NewGameObjectWithTransform("Knight");
        GameObject* arm = objects_test::NewGameObjectWithTransform("Arm", generic);
        objects_test::NewGameObjectWithTransform("Blade", arm);
        generic->Activate();
    }
};

Scene& GetScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

uint32_t ReadLength(const uint8_t*& data, size_t& size)
{
    uint32_t length = 0;
    if (size >= 4)
    {
        std::memcpy(&length, data, 4);
        data += 4;
        size -= 4;
    }
    return length > size ? static_cast<uint32_t>(size) : length;
}

// As a skinned mesh without bone transforms reads the skeleton: the first nodes mapped
// by their ids, then their matrices (from the evaluated pose through the job when there is one).
void ReadSkeleton(Animator& animator)
{
    IAnimation* animation = GetIAnimation();
    const kinetra::AvatarConstant* constant = animator.GetAvatarConstant();
    const kinetra::Skeleton* skeleton = constant ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (!animation || !skeleton)
        return;
    constexpr uint32_t kBones = 8;
    const uint32_t count = skeleton->m_ID.count < kBones ? skeleton->m_ID.count : kBones;
    uint32_t hashes[kBones] = {};
    for (uint32_t i = 0; i < count; ++i)
        hashes[i] = skeleton->m_ID[i];
    int16_t mapped[kBones];
    if (!animation->MapBonesToSkeleton(animator, hashes, static_cast<int>(count), mapped))
        return;
    uint16_t indices[kBones];
    for (uint32_t i = 0; i < count; ++i)
        indices[i] = static_cast<uint16_t>(mapped[i]);
    Matrix4x4f out[kBones];
    animation->ComputeBoneMatrices(animator, indices, static_cast<int>(count), out);
    if (const kinetra::SkeletonPose* pose = animation->GetGlobalSkeletonPose(animator))
    {
        Matrix4x4f bindPoses[kBones];
        for (Matrix4x4f& bindPose : bindPoses)
            bindPose = Matrix4x4f::Identity();
        BoneMatricesJobData data;
        data.pose = pose;
        data.skeletonIndices = indices;
        data.rootMatrix = Matrix4x4f::Identity();
        data.boneCount = static_cast<int>(count);
        data.bindPoses = bindPoses;
        data.outMatrices = out;
        animation->GetBoneMatricesJobFunction()(&data);
    }
}

void Play(RuntimeAnimatorController* controller, Avatar* avatar, GameObject& gameObject, bool hierarchy)
{
    const kinetra::ControllerConstant* constant = controller ? controller->GetAsset() : nullptr;
    auto* animator = static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    animator->Reset();
    animator->SetHasTransformHierarchy(hierarchy);
    if (avatar)
        animator->SetAvatar(avatar);
    gameObject.AddComponentInternal(animator);
    animator->PostLoad(0);
    animator->SetRuntimeAnimatorController(controller);
    std::vector<int32_t> states, parameters;
    if (constant)
    {
        for (uint32_t m = 0; m < constant->m_StateMachineArray.count && states.size() < 16; ++m)
            if (const kinetra::StateMachineConstant* machine = constant->m_StateMachineArray[m].Get())
                for (uint32_t s = 0; s < machine->m_StateConstantArray.count && states.size() < 16; ++s)
                    if (const kinetra::StateConstant* state = machine->m_StateConstantArray[s].Get())
                        states.push_back(static_cast<int32_t>(state->m_PathID));
        if (const kinetra::ValueArrayConstant* values = constant->m_Values.Get())
            for (uint32_t v = 0; v < values->m_ValueArray.count && parameters.size() < 16; ++v)
                parameters.push_back(static_cast<int32_t>(values->m_ValueArray[v].m_ID));
    }
    const int32_t layers = constant ? static_cast<int32_t>(constant->m_LayerArray.count) : 0;
    for (int frame = 0; frame < 20; ++frame)
    {
        if (frame % 4 == 1)
            for (int32_t id : parameters)
                animator->SetBoolValue(id, frame % 8 == 1);
        if (!states.empty() && frame % 5 == 2)
        {
            const int32_t state = states[static_cast<size_t>(frame) % states.size()];
            animator->GotoState(-1, state, frame % 10 == 2 ? -std::numeric_limits<float>::infinity() : 0.25f,
                                0.2f, 0.0f);
            animator->GotoState(frame % (layers + 1) - 1, state, 0.0f, 0.0f, 0.0f);
        }
        animator->SetSpeed(frame == 12 ? -1.0f : 1.0f);
        Animator* self = animator;
        UpdateAnimators(&self, 1, frame == 7 ? 0.0f : 1.0f / 30.0f, 1, 1, 1.0f / 30.0f);
        AnimatorStateInfo info;
        for (int32_t layer = 0; layer < layers && layer < 4; ++layer)
            animator->GetAnimatorStateInfo(layer, info);
        animator->GetEvaluatedSkeletonPose();
        if (!hierarchy && frame % 7 == 0)
            ReadSkeleton(*animator);
    }
    DestroyObjectImmediate(animator);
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
    Scene& scene = GetScene();
    const uint32_t storedAvatarLength = ReadLength(data, size);
    const uint32_t controllerLength = ReadLength(data, size);
    const uint32_t avatarLength = storedAvatarLength > size ? static_cast<uint32_t>(size) : storedAvatarLength;
    const std::vector<uint8_t> avatarBytes(data, data + avatarLength);
    data += avatarLength;
    size -= avatarLength;
    const uint32_t controllerSize = controllerLength > size ? static_cast<uint32_t>(size) : controllerLength;
    const std::vector<uint8_t> controllerBytes(data, data + controllerSize);
    const std::vector<uint8_t> clipBytes(data + controllerSize, data + size);

    Avatar* avatar = animator_test::Produce<Avatar>();
    animator_test::Read(*avatar, avatarBytes);
    avatar->CheckConsistency();
    avatar->PostLoad(0);
    AnimatorController* controller = animator_test::Produce<AnimatorController>();
    animator_test::Read(*controller, controllerBytes);
    controller->PostLoad(0);
    AnimationClip* clip = animator_test::Produce<AnimationClip>();
    animator_test::Read(*clip, clipBytes);
    clip->PostLoad(0);

    const std::string id = std::to_string(clip->GetInstanceID());
    AnimatorController* playing = animator_test::Produce<AnimatorController>();
    animator_test::Read(*playing,
                        animator_test::ControllerStream(
                            "Playing", "param go trigger; param hold bool; clip " + id + " 0 1; clip " + id +
                                           " 0 -1; layer Base; state A clip 0 loop; state B clip 1 ikonfeet; "
                                           "transition A B duration 0.1 if go; transition B A exit 0.5; "
                                           "layer Upper weight 0.5; state C clip 1 speed 2 loop"));
    playing->PostLoad(0);

    for (RuntimeAnimatorController* played : {static_cast<RuntimeAnimatorController*>(controller),
                                              static_cast<RuntimeAnimatorController*>(playing)})
        for (Avatar* withAvatar : {avatar, static_cast<Avatar*>(nullptr)})
            for (GameObject* gameObject : {scene.humanoid, scene.generic})
            {
                Play(played, withAvatar, *gameObject, true);
                if (withAvatar)
                    Play(played, withAvatar, *gameObject, false);
            }

    DestroyObjectNow(playing);
    DestroyObjectNow(clip);
    DestroyObjectNow(controller);
    DestroyObjectNow(avatar);
    return 0;
}
