#pragma once
// Set-up of the legacy animation tests and benchmark: the engine started with the
// render and animation classes, the player loop's managers on the virtual clock, and
// helpers that make legacy clips from keys and Animation components on game objects.
#include "runtime/animation/AnimationClip.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Camera.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "tests/support/LogCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace legacy_animation_test
{
inline void Start()
{
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterAnimationClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
}

// A float curve through the given (time, value) keys with flat slopes.
inline AnimationCurve FloatKeys(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    std::vector<Keyframe> frames;
    for (const auto& [time, value] : keys)
        frames.emplace_back(time, value);
    curve.Assign(frames.data(), frames.data() + frames.size());
    return curve;
}

inline AnimationCurveVec3 VectorKeys(std::initializer_list<std::pair<float, Vector3f>> keys)
{
    AnimationCurveVec3 curve;
    std::vector<KeyframeTpl<Vector3f>> frames;
    for (const auto& [time, value] : keys)
        frames.emplace_back(time, value);
    curve.Assign(frames.data(), frames.data() + frames.size());
    return curve;
}

inline AnimationCurveQuat RotationKeys(std::initializer_list<std::pair<float, Quaternionf>> keys)
{
    AnimationCurveQuat curve;
    std::vector<KeyframeTpl<Quaternionf>> frames;
    for (const auto& [time, value] : keys)
        frames.emplace_back(time, value);
    curve.Assign(frames.data(), frames.data() + frames.size());
    return curve;
}

// Clips, game objects and the animation made by one test, destroyed with it.
class LegacyFixture
{
public:
    LegacyFixture()
    {
        Start();
        m_Player = std::make_unique<player_test::PlayerFixture>();
        // A fresh manager, its update in the loop's (cleared) hook table.
        DestroyAnimationManager();
        CreateAnimationManager();
    }
    ~LegacyFixture()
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
        SetAnimationEventDelivery(nullptr);
        ClearBindingTypeTreeCache();
        m_Player.reset();
    }
    LegacyFixture(const LegacyFixture&) = delete;
    LegacyFixture& operator=(const LegacyFixture&) = delete;

    TimeManager& Time() { return *m_Player->time; }
    player_test::PlayerFixture& Player() { return *m_Player; }

    // A legacy clip (post-loaded, so its time range is read).
    AnimationClip* MakeClip(const char* name, int wrapMode = 0)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_WrapMode = wrapMode;
        m_Objects.insert(m_Objects.begin(), clip->GetInstanceID());
        return clip;
    }
    static void AddFloat(AnimationClip& clip, const char* path, int classID, const char* attribute, AnimationCurve curve)
    {
        FloatCurve record;
        record.path = path;
        record.classID = classID;
        record.attribute = attribute;
        record.curve = std::move(curve);
        clip.m_FloatCurves.push_back(std::move(record));
        clip.PostLoad(0);
    }
    static void AddPosition(AnimationClip& clip, const char* path, AnimationCurveVec3 curve)
    {
        Vector3Curve record;
        record.path = path;
        record.curve = std::move(curve);
        clip.m_PositionCurves.push_back(std::move(record));
        clip.PostLoad(0);
    }
    static void AddRotation(AnimationClip& clip, const char* path, AnimationCurveQuat curve)
    {
        QuaternionCurve record;
        record.path = path;
        record.curve = std::move(curve);
        clip.m_RotationCurves.push_back(std::move(record));
        clip.PostLoad(0);
    }
    static void AddEvent(AnimationClip& clip, float time, const char* function, const char* data = "")
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = function;
        event.data = data;
        clip.m_Events.push_back(event);
        clip.PostLoad(0);
    }
    // A clip moving the local x from `from` at 0 s to `to` at `length` s.
    AnimationClip* SlideClip(const char* name, float from, float to, float length = 1.0f, int wrapMode = 0)
    {
        AnimationClip* clip = MakeClip(name, wrapMode);
        AddPosition(*clip, "", VectorKeys({{0.0f, Vector3f(from, 0, 0)}, {length, Vector3f(to, 0, 0)}}));
        return clip;
    }

    GameObject* MakeObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, parent);
        if (!parent)
            m_Objects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // An Animation on a new (or the given) game object with the clips, activated.
    Animation* MakeAnimation(std::vector<AnimationClip*> clips, GameObject* gameObject = nullptr,
                             bool playAutomatically = false)
    {
        if (!gameObject)
            gameObject = MakeObject("Animated");
        auto* animation =
            static_cast<Animation*>(Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animation->Reset();
        animation->SetPlayAutomatically(playAutomatically);
        animation->SetClips(clips);
        gameObject->AddComponentInternal(animation);
        if (!gameObject->IsActiveInHierarchy())
            gameObject->Activate();
        else
            animation->PostLoad(0);
        return animation;
    }

    static Vector3f PositionOf(GameObject* gameObject)
    {
        return gameObject->GetTransformComponent()->GetLocalPosition();
    }

private:
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    std::vector<InstanceID> m_Objects;
};
}
