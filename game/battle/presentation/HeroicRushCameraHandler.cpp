/*
 * Produces the aura, voice and scrolling speed lines shown around a unit, plus a flash of two
 * overlay sprites. HeroicRushCameraHandler picks prefabs by the owner's element and hands the
 * timed parts out as tasks and coroutines that advance once per frame. The speed lines live in two
 * fields that startSpeedLine fills and stopSpeedLineFlow clears, while TextureAnimation supplies
 * their endless scroll. FlashingAnimator is separate and follows its own enable and disable
 * events.
 */
#include "game/battle/presentation/HeroicRushCameraHandler.h"

#include "api/Material.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/services/Time.h"
#include "game/base/CompositeTasks.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/MorvaSoundService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

// Turns the owner's element type into a list position by subtracting ELEMENT_OFFSET; were the
// offset 1, element type 3 would pick item 2. Null means there is no prefab: no unit data, no
// list, an element outside the known range or a list too short. Callers must handle that. The
// owner itself must not be null.
Ref<GameObject> HeroicRushCameraHandler::ElementPrefab(const Ref<Prefabs>& list, GO owner)
{
    Ref<BattleUnitData> data = owner->GetComponent<BattleUnitData>();
    if (!data || !list)
        return nullptr;
    const int32_t index = static_cast<int32_t>(data->get_elementType()) - MorvaConstant::S().ELEMENT_OFFSET;
    if (index < 0 || index >= MorvaConstant::S().TOTAL_ELEMENT_TYPE || index >= list->get_Count())
        return nullptr;
    return list->get_Item(index);
}

// Builds the aura's task and returns it without starting it. The aura object, however, is created
// and attached during this call, so it exists before the task runs.
Ref<Task> HeroicRushCameraHandler::generateSayaEffectTask(GO owner, bool playVoice)
{
    Ref<GameObject> prefab = ElementPrefab(m_sayanEffectPrefabList, owner);
    if (!prefab)
    {
        // No aura for this element: the unit's own heroic effect, bare.
        return objrt::New<BackgroundEffectTask>(owner, owner, Ref<GameObject>());
    }
    Ref<GameObject> aura = VantaEngine::Object::Instantiate(prefab).As<GameObject>();
    // The aura takes the owner's layer so that cameras which draw the unit by layer draw the aura
    // too.
    MorvaUtility::SetLayerRecursively(aura, owner->get_layer());
    aura->get_transform()->set_parent(owner->get_transform());
    // Zeroed after parenting, so the aura sits on the owner's origin wherever the prefab was
    // placed.
    aura->get_transform()->set_localPosition(Vector3::get_zero());
    Ref<VantaEngine::ParticleSystem> particle = aura->GetComponentInChildren<VantaEngine::ParticleSystem>();
    Ref<Task> particleTask =
        objrt::New<ParticleTask>(Task::Host(this), particle, Task::Enumerator(sayanFlow(particle, owner)));
    Ref<UnitSoundCollection> sounds = owner->GetComponent<UnitSoundCollection>();
    Ref<VantaEngine::AudioClip> voice = sounds ? sounds->get_charactorVOClip() : nullptr;
    if (!voice)
        return particleTask;
    // A unit with a voice clip gets a parallel group even when playVoice is false; the group then
    // holds just the particle task.
    Ref<UlviBase::ParallelTasks> both = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    both->addTask(particleTask);
    if (playVoice)
        both->addTask(Task::Enumerator(
            UlviBase::Service::Get<MorvaSoundService>()->playVOSoundFlow(voice, SoundOpt::None, 1.0f, 1.0f, 12)));
    return both;
}

// Plays the particles and the element's sound, restarts nearby tweens, then lasts as long as the
// particle system's duration. Without a particle system it ends at once, with no sound.
Coro HeroicRushCameraHandler::sayanFlow(Ref<VantaEngine::ParticleSystem> particle, GO owner)
{
    if (!particle)
        co_return;
    particle->Play();
    Ref<BattleUnitData> data = owner ? owner->GetComponent<BattleUnitData>() : nullptr;
    const int32_t element = data ? static_cast<int32_t>(data->get_elementType()) : 0;
    // The sound name carries the raw element number, not the list position: element 3 asks for
    // "HeroicRush_3". A missing owner or missing unit data gives 0.
    UlviBase::Service::Get<MorvaSoundService>()->playBattleSound(
        String::NewUtf8(("HeroicRush_" + std::to_string(element)).c_str()), SoundOpt::None, true, 1.0f, 1.0f, 128);
    // When the particle system sits on the aura's root, this parent is the owner, so tweens across
    // the whole unit restart. When it sits deeper, the search begins at its direct parent inside
    // the aura.
    if (Ref<VantaEngine::Transform> parent = particle->get_transform()->get_parent())
    {
        auto tweens = parent->get_gameObject()->GetComponentsInChildren<UITweener>(true);
        for (int32_t i = 0; tweens && i < tweens->Length(); ++i)
        {
            (*tweens)[i]->Reset();
            (*tweens)[i]->set_enabled(true);
        }
    }
    float clock = 0.0f;
    // The particle system is tested again on each pass because it can be destroyed while the
    // coroutine is suspended. With a duration of 1 second and frames of 0.25, the loop yields four
    // times.
    while (particle && clock < particle->get_duration())
    {
        clock += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Creates the element's speed line sheet in front of the 3D camera and starts its scroll. Without
// a prefab or camera it does nothing and leaves both fields as they were.
void HeroicRushCameraHandler::startSpeedLine(GO owner)
{
    Ref<GameObject> prefab = ElementPrefab(m_speedLineEffectPrefabList, owner);
    Ref<CameraHandler> cameras = GetComponent<CameraHandler>();
    Ref<VantaEngine::Camera> camera = cameras ? cameras->get_camera3D() : nullptr;
    if (!prefab || !camera)
        return;
    m_speedLineEffect = VantaEngine::Object::Instantiate(prefab).As<GameObject>();
    Ref<VantaEngine::Transform> sheet = m_speedLineEffect->get_transform();
    // Parented first, so the position, rotation and scale below are relative to the camera and the
    // sheet follows its movement: 30 units along the camera's local z axis, unrotated.
    sheet->set_parent(camera->get_transform());
    sheet->set_localPosition(Vector3(0.0f, 0.0f, 30.0f));
    sheet->set_localRotation(VantaEngine::Quaternion::get_identity());
    sheet->set_localScale(Vector3(10.0f, 13.0f, 1.0f));
    if (Ref<TextureAnimation> scroll = m_speedLineEffect->GetComponentInChildren<TextureAnimation>())
    {
        // The scroll never finishes by itself, so its task is kept for stopSpeedLineFlow to kill.
        // A sheet without a TextureAnimation simply stays still.
        m_speedLineTask = VantaExtensions::CoroutineExtensions::StartTask(this, scroll->animationFlow());
        if (Ref<TaskPool> pool = GetComponent<TaskPool>())
            pool->addTask(m_speedLineTask);
    }
}

// Coroutine form of startSpeedLine, for use as a step in a sequence; the work is done before its
// single yield.
Coro HeroicRushCameraHandler::startSpeedLineFlow(GO owner)
{
    startSpeedLine(owner);
    co_yield nullptr;
}

// Ends the scroll, then removes the sheet. Also works when nothing was started, and then only
// yields once.
Coro HeroicRushCameraHandler::stopSpeedLineFlow()
{
    if (m_speedLineTask)
    {
        // Killed before the sheet is destroyed, because the scroll runs on a component of that
        // sheet. The yield leaves a frame between the two.
        m_speedLineTask->Kill();
        co_yield nullptr;
    }
    if (m_speedLineEffect)
        VantaEngine::Object::Destroy(m_speedLineEffect);
    // Both fields are cleared so that a second stop finds nothing to kill or destroy.
    m_speedLineEffect = nullptr;
    m_speedLineTask = nullptr;
    co_yield nullptr;
}

// Scrolls the main texture sideways until its task is killed; it has no end of its own.
Coro TextureAnimation::animationFlow()
{
    for (;;)
    {
        // Scaled by frame time, so the pace does not depend on frame rate. A speed of 10 moves one
        // full texture width per second; 5 with a frame of 0.02 adds 0.01.
        m_offset += VantaEngine::Time::get_deltaTime() * m_scrollSpeed / 10.0f;
        if (Ref<VantaEngine::Renderer> renderer = GetComponent<VantaEngine::Renderer>())
            if (Ref<VantaEngine::Material> material = renderer->get_material())
                material->SetTextureOffset(String::NewUtf8("_MainTex"), VantaEngine::Vector2(m_offset, 0.0f));
        co_yield nullptr;
    }
}

// Starts the flash each time the object is enabled: both overlays fade from opaque to clear while
// growing or shrinking to their own target scale, all four flows sharing m_interval.
void FlashingAnimator::OnEnable()
{
    Ref<UlviBase::ParallelTasks> flash = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    flash->addTask(Task::Enumerator(
        VantaExtensions::GeneralExtensions::fadeFlow(m_whiteOverlay1.As<UIWidget>(), 1.0f, 0.0f, m_interval)));
    flash->addTask(Task::Enumerator(scaleFlow(m_whiteOverlay1, m_whiteOverlay1TargetScale, m_interval)));
    flash->addTask(Task::Enumerator(
        VantaExtensions::GeneralExtensions::fadeFlow(m_whiteOverlay2.As<UIWidget>(), 1.0f, 0.0f, m_interval)));
    flash->addTask(Task::Enumerator(scaleFlow(m_whiteOverlay2, m_whiteOverlay2TargetScale, m_interval)));
    // Kept in the field so that OnDisable can stop a flash that is still running.
    m_mainTask = flash;
    m_mainTask->Start();
}

// Stops the flash and puts the overlays back to scale one and full alpha. The reset matters
// because scaleFlow starts from the current scale: without it, the next enable would begin where
// the last flash ended and show no growth.
void FlashingAnimator::OnDisable()
{
    if (m_mainTask)
        m_mainTask->Kill();
    for (const Ref<UISprite>& overlay : {m_whiteOverlay1, m_whiteOverlay2})
    {
        if (!overlay)
            continue;
        overlay->get_transform()->set_localScale(Vector3::get_one());
        VantaExtensions::GeneralExtensions::setAlpha(overlay.As<UIWidget>(), 1.0f);
    }
}

// Moves the scale linearly from its present value to the target. From 1 to 2 in 0.5 seconds the
// speed is 2 per second, so two frames of 0.25 add 0.5 each and arrive at 2.
Coro FlashingAnimator::scaleFlow(Ref<UISprite> sprite, Vector3 targetScale, float duration)
{
    // Written as a negated comparison so that zero, negative and NaN durations all leave before
    // the division below.
    if (!sprite || !(duration > 0.0f))
        co_return;
    const Vector3 speed = (targetScale - sprite->get_transform()->get_localScale()) / duration;
    float elapsed = 0.0f;
    while (duration > elapsed)
    {
        const float dt = VantaEngine::Time::get_deltaTime();
        sprite->get_transform()->set_localScale(sprite->get_transform()->get_localScale() + speed * dt);
        elapsed += dt;
        co_yield nullptr;
    }
}
}

using namespace objrt::attrs;

// Binds members to the names by which the object runtime knows them. ElementPrefab is not
// registered, so it can be reached from C++ only.
OBJRT_REGISTER(game::HeroicRushCameraHandler, "", "HeroicRushCameraHandler")
{
    using T = game::HeroicRushCameraHandler;
    c.Field("m_sayanEffectPrefabList", &T::m_sayanEffectPrefabList, Public);
    c.Field("m_speedLineEffectPrefabList", &T::m_speedLineEffectPrefabList, Public);
    // The task and the sheet exist only while speed lines run, so they are kept out of serialized
    // data, unlike the two prefab lists.
    c.Field("m_speedLineTask", &T::m_speedLineTask, Private | NotSerialized);
    c.Field("m_speedLineEffect", &T::m_speedLineEffect, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("generateSayaEffectTask", &T::generateSayaEffectTask, Public);
    c.Method("sayanFlow", &T::sayanFlow, Family);
    c.Method("startSpeedLineFlow", &T::startSpeedLineFlow, Public);
    c.Method("startSpeedLine", &T::startSpeedLine, Public);
    c.Method("stopSpeedLineFlow", &T::stopSpeedLineFlow, Public);
}

OBJRT_REGISTER(game::TextureAnimation, "", "TextureAnimation")
{
    using T = game::TextureAnimation;
    c.Field("m_scrollSpeed", &T::m_scrollSpeed, Public);
    // Running scroll position, rebuilt during play; the speed above is the stored setting.
    c.Field("m_offset", &T::m_offset, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("animationFlow", &T::animationFlow, Public);
}

OBJRT_REGISTER(game::FlashingAnimator, "", "FlashingAnimator")
{
    using T = game::FlashingAnimator;
    c.Field("m_interval", &T::m_interval, Public);
    c.Field("m_maxMPBarSprite", &T::m_maxMPBarSprite, Public);
    c.Field("m_whiteOverlay1", &T::m_whiteOverlay1, Public);
    c.Field("m_whiteOverlay2", &T::m_whiteOverlay2, Public);
    c.Field("m_whiteOverlay1TargetScale", &T::m_whiteOverlay1TargetScale, Public);
    c.Field("m_whiteOverlay2TargetScale", &T::m_whiteOverlay2TargetScale, Public);
    // Holds the flash in progress, which has no meaning in saved data.
    c.Field("m_mainTask", &T::m_mainTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("scaleFlow", &T::scaleFlow, Family);
}
