#pragma once
// Set-up of the Animator component tests, benchmark and fuzz target: the engine with the
// render and animation classes, the player loop on the virtual clock with a fresh
// AnimatorManager, the knight's clips read from the built animation bundle, controllers
// from content-tool texts, and Animators on game objects.
#include "runtime/animation/AnimationClip.h"
#include "runtime/animation/Animator.h"
#include "runtime/animation/AnimatorController.h"
#include "runtime/animation/Avatar.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Camera.h"
#include "runtime/serialize/SerializedFile.h"
#include "runtime/shaders/ProgramTextAsset.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace animator_component_test
{
inline void Start()
{
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterAnimationClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
}

// The stored bytes of one object of the bundle's first level.
inline std::vector<uint8_t> BundleObject(int64_t pathID)
{
    const std::string path = VANTA_ANIMATION_BUNDLE_DIR "/Data/mainData";
    SerializedFile file;
    ResourceImageGroup images;
    if (!file.OpenFromPath(path, images, 4096, 2, 0, 0))
        return {};
    for (const SerializedObjectInfo& info : file.GetObjects())
        if (info.pathID == pathID)
        {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (info.byteStart < 0 || static_cast<size_t>(info.byteStart) + info.byteSize > all.size())
                return {};
            return std::vector<uint8_t>(all.begin() + info.byteStart, all.begin() + info.byteStart + info.byteSize);
        }
    return {};
}

// The bundle's knight clips: KnightIdle (x stays 0) and KnightAttack (x 0 to 3 over 0.5 s).
constexpr int64_t kKnightIdle = 303;
constexpr int64_t kKnightAttack = 304;
constexpr int64_t kKnightAttack2 = 305;

// Objects made by one test, destroyed with it (game objects with their hierarchy).
class AnimatorFixture
{
public:
    AnimatorFixture()
    {
        Start();
        m_Player = std::make_unique<player_test::PlayerFixture>();
        // A fresh manager, its stages in the loop's (cleared) hook table.
        DestroyAnimatorManager();
        CreateAnimatorManager();
    }
    ~AnimatorFixture()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
            {
                if (object->GetClassID() == kClassGameObject)
                    objects_test::DestroyHierarchy(static_cast<GameObject*>(object));
                else
                    DestroyObjectNow(object);
            }
        m_Objects.clear();
        SetAnimatorJobScheduler(nullptr);
        m_Player.reset();
    }
    AnimatorFixture(const AnimatorFixture&) = delete;
    AnimatorFixture& operator=(const AnimatorFixture&) = delete;

    TimeManager& Time() { return *m_Player->time; }
    bool Frame(uint64_t refreshes = 1) { return m_Player->Frame(refreshes); }

    template <class T>
    static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    template <class T>
    T* Keep(T* object)
    {
        m_Objects.insert(m_Objects.begin(), object->GetInstanceID());
        return object;
    }

    AnimationClip* BundleClip(int64_t pathID)
    {
        auto* clip = Keep(Produce<AnimationClip>());
        animator_test::Read(*clip, BundleObject(pathID));
        clip->PostLoad(0);
        return clip;
    }

    // A controller from content-tool lines; "$0", "$1" … stand for the instance ids of `clips`.
    AnimatorController* Controller(std::string text, const std::vector<AnimationClip*>& clips = {})
    {
        for (size_t i = clips.size(); i-- > 0;)
        {
            const std::string key = "$" + std::to_string(i);
            for (size_t at; (at = text.find(key)) != std::string::npos;)
                text.replace(at, key.size(), std::to_string(clips[i]->GetInstanceID()) + " 0");
        }
        auto* controller = Keep(Produce<AnimatorController>());
        animator_test::Read(*controller, animator_test::ControllerStream("Controller", text));
        controller->PostLoad(0);
        return controller;
    }

    // Idle (KnightIdle, looping) and Attack (KnightAttack) with the trigger "attack"
    // going to Attack at once, and back to Idle at Attack's exit time 1.
    AnimatorController* KnightController()
    {
        AnimationClip* idle = BundleClip(kKnightIdle);
        AnimationClip* attack = BundleClip(kKnightAttack);
        return Controller("param attack trigger; param guard bool; param speed float; clip $0 1; clip $1 1; "
                          "layer Base; state Idle clip 0 loop; state Attack clip 1; "
                          "transition Idle Attack duration 0 if attack; transition Attack Idle exit 1.0",
                          {idle, attack});
    }

    // A generic clip whose curves are `bindings`: the first `animated` in the dense table
    // (none here), the rest constant with the given values.
    AnimationClip* ConstantClip(const std::vector<GenericBinding>& bindings, const std::vector<float>& constants)
    {
        auto* clip = Keep(Produce<AnimationClip>());
        clip->SetAnimationType(AnimationClip::kGeneric);
        animator_test::Write(*clip); // gives the clip a default muscle clip
        kinetra::ClipMuscleConstant* muscle = clip->GetMuscleClip();
        muscle->m_Clip->m_DenseClip.m_CurveCount = 0;
        BlobArray<float>& data = muscle->m_Clip->m_ConstantClip.data;
        data.count = static_cast<uint32_t>(constants.size());
        data.data.Set(clip->GetAllocator().ConstructArray<float>(constants.size()));
        for (size_t i = 0; i < constants.size(); ++i)
            data[static_cast<uint32_t>(i)] = constants[i];
        for (const GenericBinding& binding : bindings)
            clip->m_ClipBindingConstant.genericBindings.PushBack(binding);
        return clip;
    }

    // A knight clip whose curves act on the transform at `path` below the Animator.
    AnimationClip* BundleClipAt(int64_t pathID, const char* path)
    {
        AnimationClip* clip = BundleClip(pathID);
        for (GenericBinding& binding : clip->m_ClipBindingConstant.genericBindings)
            binding.path = kinetra::HashName(path);
        return clip;
    }

    // A generic avatar over a root and its `bones` (name, parent node (0 the root),
    // local position), node ids the paths, no root-motion bone; the stored and the
    // default pose are the given positions.
    struct Bone
    {
        std::string name;
        int parent;
        Vector3f position;
    };
    Avatar* GenericAvatar(const std::string& rootName, const std::vector<Bone>& bones)
    {
        std::vector<std::string> paths{""};
        for (const Bone& bone : bones)
            paths.push_back(bone.parent == 0 ? bone.name : paths[static_cast<size_t>(bone.parent)] + "/" + bone.name);
        const uint32_t nodes = static_cast<uint32_t>(paths.size());
        serialized::FieldWriter rows;
        const auto xform = [&](const Vector3f& t) {
            for (float v : {t.x, t.y, t.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f})
                rows.Float(v);
        };
        const auto skeleton = [&](bool empty) {
            rows.UInt32(empty ? 0 : nodes);
            for (uint32_t i = 0; !empty && i < nodes; ++i)
                rows.Int32(i == 0 ? -1 : bones[i - 1].parent), rows.Int32(-1);
            rows.UInt32(empty ? 0 : nodes);
            for (uint32_t i = 0; !empty && i < nodes; ++i)
                rows.UInt32(kinetra::HashName(paths[i].c_str()));
            rows.UInt32(0); // no axes
        };
        const auto pose = [&](bool empty) {
            rows.UInt32(empty ? 0 : nodes);
            for (uint32_t i = 0; !empty && i < nodes; ++i)
                xform(i == 0 ? Vector3f(0, 0, 0) : bones[i - 1].position);
        };
        rows.UInt32(0); // m_AvatarSize
        skeleton(false);
        pose(false); // m_AvatarSkeletonPose
        pose(false); // m_DefaultPose
        rows.UInt32(nodes);
        rows.UInt32(kinetra::HashName(rootName.c_str()));
        for (const Bone& bone : bones)
            rows.UInt32(kinetra::HashName(bone.name.c_str()));
        // A default (empty) human.
        xform(Vector3f(0, 0, 0));
        skeleton(true);
        pose(true);
        for (int hand = 0; hand < 2; ++hand)
        {
            rows.UInt32(15);
            for (int i = 0; i < 15; ++i)
                rows.Int32(-1);
        }
        rows.UInt32(0), rows.UInt32(0); // handles, colliders
        rows.UInt32(24);
        for (int i = 0; i < 24; ++i)
            rows.Int32(-1);
        rows.UInt32(24);
        for (int i = 0; i < 24; ++i)
            rows.Float(0.0f);
        rows.UInt32(24);
        for (int i = 0; i < 24; ++i)
            rows.Int32(-1);
        for (float value : {1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.05f, 0.05f, 0.0f})
            rows.Float(value);
        rows.Bool(false), rows.Bool(false);
        rows.Align();
        rows.UInt32(0), rows.UInt32(0); // human skeleton index arrays
        rows.Int32(-1);                 // m_RootMotionBoneIndex
        xform(Vector3f(0, 0, 0));
        skeleton(true);
        pose(true);
        rows.UInt32(0);
        rows.Align();
        rows.UInt32(nodes);
        for (uint32_t i = 0; i < nodes; ++i)
        {
            rows.UInt32(kinetra::HashName(paths[i].c_str()));
            rows.String(paths[i]);
        }
        auto* avatar = Keep(Produce<Avatar>());
        animator_test::Read(*avatar, animator_test::NamedStream(rootName, rows));
        return avatar;
    }

    Avatar* HumanoidAvatar()
    {
        auto* avatar = Keep(Produce<Avatar>());
        animator_test::Read(*avatar, animator_test::HumanoidAvatarStream("HumanoidAvatar"));
        return avatar;
    }

    GameObject* MakeObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, parent);
        if (!parent)
            m_Objects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // Adds the component and activates the game object (or post-loads the component
    // on an active one).
    static void Attach(Component* component, GameObject* gameObject)
    {
        gameObject->AddComponentInternal(component);
        if (!gameObject->IsActiveInHierarchy())
            gameObject->Activate();
        else
            component->PostLoad(0);
    }

    // An Animator on a new (or the given) game object with the controller, activated.
    Animator* MakeAnimator(RuntimeAnimatorController* controller, GameObject* gameObject = nullptr,
                           Avatar* avatar = nullptr)
    {
        if (!gameObject)
            gameObject = MakeObject("Animated");
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        if (avatar)
            animator->SetAvatar(avatar);
        gameObject->AddComponentInternal(animator);
        if (!gameObject->IsActiveInHierarchy())
            gameObject->Activate();
        else
            animator->PostLoad(0);
        animator->SetRuntimeAnimatorController(controller);
        return animator;
    }

    static float X(GameObject* gameObject) { return gameObject->GetTransformComponent()->GetLocalPosition().x; }
    static float X(Animator* animator) { return X(animator->GetGameObjectPtr()); }

private:
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    std::vector<InstanceID> m_Objects;
};
}
