/*
 * Small frame-driven components that start, animate and end effects, followed by the registrations
 * that expose them by name. Work is split between OnEnable, which resets a countdown or starts a
 * coroutine, and Update or the coroutine body, which then advances it. Values that must outlive a
 * disable, such as a light's starting intensity, are captured in Awake or Start instead. Lights
 * and particle systems are looked up when needed and tested first, so most components do nothing
 * on an object that lacks one. The coroutines are started by string, which ties those calls to the
 * method names registered at the end.
 */
#include "api/standard-assets/effect-pack/EffectLifetime.h"

#include "api/GameObject.h"
#include "api/Light.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "api/standard-assets/effect-pack/DemoControls.h"
#include "api/values/Mathf.h"

namespace effect_pack
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

void EFX_AutoDestructParticles::OnEnable()
{
    // The string has to match the name registered for the coroutine below, so rename both
    // together.
    StartCoroutine(String::NewUtf8("CheckIfAlive"));
}

objrt::Coro EFX_AutoDestructParticles::CheckIfAlive()
{
    // The wait comes before the test, so a newly enabled effect gets half a second before it is
    // first checked. An effect that dies just after a check lingers for up to about another half
    // second.
    for (;;)
    {
        co_yield objrt::New<WaitForSeconds>(0.5f);
        // Without a particle system there is nothing to wait for (the step is skipped).
        Ref<ParticleSystem> system = get_particleSystem();
        if (Object::op_Implicit(system) && !system->IsAlive(true))
        {
            if (OnlyDeactivate)
                get_gameObject()->SetActive(false);
            else
                Object::Destroy(get_gameObject());
            // Ends the polling once the object is dealt with. In the deactivate case the next
            // OnEnable starts a new loop, so this one must not carry on beside it.
            co_return;
        }
    }
}

void EFX_AutodestructWhenNoChildren::Update()
{
    // An object that has no children to begin with is destroyed on its first Update.
    if (get_transform()->get_childCount() == 0)
        Object::Destroy(get_gameObject());
}

void EFX_AutoStopLoopedEffect::ctor()
{
    RiziBehaviour::ctor();
    effectDuration = 2.5f;
}

void EFX_AutoStopLoopedEffect::OnEnable()
{
    // Refills the countdown, so a reused object gets its full duration again.
    d = effectDuration;
}

void EFX_AutoStopLoopedEffect::Update()
{
    // Doubles as the "already stopped" test: once d has dropped to zero or below, the stop code is
    // not reached again until OnEnable refills it. An effectDuration of zero or less therefore
    // means the effect is never stopped here.
    if (!(d > 0.0f))
        return;
    d -= Time::get_deltaTime();
    // With the default 2.5 and frames of 0.5 s, d reaches 0 on the fifth Update and the stop runs
    // in that same frame.
    if (d <= 0.0f)
    {
        if (Ref<ParticleSystem> system = get_particleSystem(); Object::op_Implicit(system))
            system->Stop(true);
        // The mover is switched off too, so an effect that has stopped emitting does not keep
        // travelling.
        Ref<EFX_Demo_Translate> translate = GetComponent<EFX_Demo_Translate>();
        if (Object::op_Implicit(translate))
            translate->set_enabled(false);
    }
}

void EFX_AutoRotate::ctor()
{
    RiziBehaviour::ctor();
    space = Space::Self;
}

void EFX_AutoRotate::Update()
{
    // Scaling by the frame time makes rotation a rate per second, independent of frame rate.
    get_transform()->Rotate(rotation * Time::get_deltaTime(), space);
}

void EFX2_AutoRotate::ctor()
{
    RiziBehaviour::ctor();
    // 40 degrees per second about y, which is 0.8 degrees in a 0.02 s frame.
    speed = Vector3(0, 40, 0);
}

void EFX2_AutoRotate::Update()
{
    get_transform()->Rotate(speed * Time::get_deltaTime());
}

void EFX_LightFlicker::ctor()
{
    RiziBehaviour::ctor();
    smoothFactor = 1.0f;
    addIntensity = 1.0f;
}

void EFX_LightFlicker::Awake()
{
    // Read once, before Update starts overwriting the light's intensity.
    if (Ref<Light> light = get_light(); Object::op_Implicit(light))
        baseIntensity = light->get_intensity();
}

void EFX_LightFlicker::OnEnable()
{
    // The range is rebuilt from the stored base, not from the light, whose current value is
    // already flickered. Reading the light here would let the brightness creep up with each
    // re-enable.
    minIntensity = baseIntensity;
    maxIntensity = minIntensity + addIntensity;
}

void EFX_LightFlicker::Update()
{
    Ref<Light> light = get_light();
    if (!Object::op_Implicit(light))
        return;
    // Noise sampled along time gives a smooth wander instead of jumps, and a larger smoothFactor
    // moves through it faster. With a base of 1, addIntensity of 1 and a noise value of 0.5, the
    // light is set to 1.5.
    light->set_intensity(Mathf::Lerp(minIntensity, maxIntensity, Mathf::PerlinNoise(Time::get_time() * smoothFactor, 0)));
}

void EFX_LightIntensityFade::ctor()
{
    RiziBehaviour::ctor();
    duration = 1.0f;
}

void EFX_LightIntensityFade::Start()
{
    // Kept from Start so that a later re-enable fades from the original brightness, not from where
    // the last fade left the light.
    if (Ref<Light> light = get_light(); Object::op_Implicit(light))
        baseIntensity = light->get_intensity();
}

void EFX_LightIntensityFade::OnEnable()
{
    p_lifetime = 0.0f;
    p_delay = delay;
    // The light is hidden only for a positive delay, the same condition under which Update
    // switches it back on.
    if (delay > 0.0f)
        if (Ref<Light> light = get_light(); Object::op_Implicit(light))
            light->set_enabled(false);
}

void EFX_LightIntensityFade::Update()
{
    Ref<Light> light = get_light();
    if (p_delay > 0.0f)
    {
        p_delay -= Time::get_deltaTime();
        if (p_delay <= 0.0f && Object::op_Implicit(light))
            light->set_enabled(true);
        // The fade does not advance during the delay, nor in the frame that ends it, so it begins
        // at p_lifetime 0 on the next Update.
        return;
    }
    // With duration 2, base 4 and final 0, a p_lifetime of 0.5 gives a ratio of 0.25 and an
    // intensity of 3. Once the ratio reaches 1 the light is left alone, and the object is
    // destroyed if autodestruct is set.
    if (p_lifetime / duration < 1.0f)
    {
        if (Object::op_Implicit(light))
            light->set_intensity(Mathf::Lerp(baseIntensity, finalIntensity, p_lifetime / duration));
        p_lifetime += Time::get_deltaTime();
    }
    else if (autodestruct)
        Object::Destroy(get_gameObject());
}

void EFX_ParticleThreadFix::OnEnable()
{
    // The array is kept in a field because WaitFrame goes through the same systems after the
    // pause.
    systems = GetComponentsInChildren<ParticleSystem>();
    const int32_t count = systems ? systems->Length() : 0;
    for (int32_t i = 0; i < count; ++i)
        (*systems)[i]->set_enableEmission(false);
    StartCoroutine(String::NewUtf8("WaitFrame"));
}

objrt::Coro EFX_ParticleThreadFix::WaitFrame()
{
    // Resumes on the following frame, leaving emission off for the rest of the one that enabled
    // the effect.
    co_yield nullptr;
    const int32_t count = systems ? systems->Length() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ParticleSystem> system = (*systems)[i];
        // A system may have been destroyed during the wait while the array still refers to it.
        if (!Object::op_Implicit(system))
            continue;
        // Emission goes back on before Play, so the restarted system can emit from its beginning.
        system->set_enableEmission(true);
        system->Play(true);
    }
}
} // namespace effect_pack

using namespace objrt::attrs;

OBJRT_REGISTER(effect_pack::EFX_AutoDestructParticles, "", "EFX_AutoDestructParticles")
{
    using T = effect_pack::EFX_AutoDestructParticles;
    c.Field("OnlyDeactivate", &T::OnlyDeactivate, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("CheckIfAlive", &T::CheckIfAlive, Private);
}

OBJRT_REGISTER(effect_pack::EFX_AutodestructWhenNoChildren, "", "EFX_AutodestructWhenNoChildren")
{
    using T = effect_pack::EFX_AutodestructWhenNoChildren;
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(effect_pack::EFX_AutoStopLoopedEffect, "", "EFX_AutoStopLoopedEffect")
{
    using T = effect_pack::EFX_AutoStopLoopedEffect;
    c.Field("effectDuration", &T::effectDuration, Public);
    // Working state, not a setting: OnEnable overwrites it from effectDuration.
    c.Field("d", &T::d, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(effect_pack::EFX_AutoRotate, "", "EFX_AutoRotate")
{
    using T = effect_pack::EFX_AutoRotate;
    c.Field("rotation", &T::rotation, Public);
    c.Field("space", &T::space, Public);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(effect_pack::EFX2_AutoRotate, "", "EFX2_AutoRotate")
{
    using T = effect_pack::EFX2_AutoRotate;
    c.Field("speed", &T::speed, Public);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(effect_pack::EFX_LightFlicker, "", "EFX_LightFlicker")
{
    using T = effect_pack::EFX_LightFlicker;
    c.Field("loop", &T::loop, Public);
    c.Field("smoothFactor", &T::smoothFactor, Public);
    c.Field("addIntensity", &T::addIntensity, Public);
    // These three are derived from the light and addIntensity at run time, so they are kept out of
    // the saved data.
    c.Field("minIntensity", &T::minIntensity, Private | NotSerialized);
    c.Field("maxIntensity", &T::maxIntensity, Private | NotSerialized);
    c.Field("baseIntensity", &T::baseIntensity, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(effect_pack::EFX_LightIntensityFade, "", "EFX_LightIntensityFade")
{
    using T = effect_pack::EFX_LightIntensityFade;
    c.Field("duration", &T::duration, Public);
    c.Field("delay", &T::delay, Public);
    c.Field("finalIntensity", &T::finalIntensity, Public);
    c.Field("autodestruct", &T::autodestruct, Public);
    c.Field("baseIntensity", &T::baseIntensity, Private | NotSerialized);
    c.Field("p_lifetime", &T::p_lifetime, Private | NotSerialized);
    c.Field("p_delay", &T::p_delay, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(effect_pack::EFX_ParticleThreadFix, "", "EFX_ParticleThreadFix")
{
    using T = effect_pack::EFX_ParticleThreadFix;
    c.Field("systems", &T::systems, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    // WaitFrame is started by this name from OnEnable.
    c.Method("WaitFrame", &T::WaitFrame, Private);
}

OBJRT_REGISTER(effect_pack::EFX_InspectorHelp, "", "EFX_InspectorHelp")
{
    using T = effect_pack::EFX_InspectorHelp;
    c.Field("Locked", &T::Locked, Public);
    c.Field("Title", &T::Title, Public);
    c.Field("HelpText", &T::HelpText, Public);
    c.Field("MsgType", &T::MsgType, Public);
    c.Ctor(&T::ctor);
    c.Method("Unlock", &T::Unlock, Public);
    c.Attr<VantaEngine::ContextMenu>(
        [] { return objrt::New<VantaEngine::ContextMenu>(System::String::NewUtf8("Unlock editing")); });
}
