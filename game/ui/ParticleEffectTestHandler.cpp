/*
 * Drives one effect object through play, pause and resume, applying each action to its particle
 * system and to the tweens below it. The methods share one pattern: SystemOf looks the system up
 * and acts as the guard, and TweensOf then gathers the tweens. Nothing is cached, so m_particle
 * can be exchanged between calls.
 */
#include "game/ui/ParticleEffectTestHandler.h"

#include "api/ParticleSystem.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/widgets/UITweener.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Gives null for a dead effect as well as for one without a particle system, so callers need a
// single test.
Ref<VE::ParticleSystem> SystemOf(const Ref<VE::GameObject>& effect)
{
    return Alive(effect) ? effect->GetComponentInChildren<VE::ParticleSystem>() : Ref<VE::ParticleSystem>(nullptr);
}

// Uses the effect without a test, so it has to come after a successful SystemOf.
Ref<objrt::Array<Ref<UITweener>>> TweensOf(const Ref<VE::GameObject>& effect)
{
    return effect->GetComponentsInChildren<UITweener>(true);
}
}

void ParticleEffectTestHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_delay = 0.3f;
}

void ParticleEffectTestHandler::onPlay()
{
    Ref<VE::ParticleSystem> particles = SystemOf(m_particle);
    if (!particles)
        return;
    particles->Play();
    Ref<objrt::Array<Ref<UITweener>>> tweens = TweensOf(m_particle);
    for (int32_t i = 0; i < tweens->Length(); ++i)
    {
        (*tweens)[i]->Reset();
        (*tweens)[i]->set_enabled(true);
    }
}

void ParticleEffectTestHandler::onPause()
{
    Ref<VE::ParticleSystem> particles = SystemOf(m_particle);
    if (!particles)
        return;
    Ref<objrt::Array<Ref<UITweener>>> tweens = TweensOf(m_particle);
    for (int32_t i = 0; i < tweens->Length(); ++i)
        (*tweens)[i]->pause();
    particles->Pause();
}

void ParticleEffectTestHandler::onUnPause()
{
    Ref<VE::ParticleSystem> particles = SystemOf(m_particle);
    if (!particles)
        return;
    Ref<objrt::Array<Ref<UITweener>>> tweens = TweensOf(m_particle);
    for (int32_t i = 0; i < tweens->Length(); ++i)
        (*tweens)[i]->unPause();
    // The same call as in onPlay, but the tweens were told to unpause and not reset, so they
    // aren't started over.
    particles->Play();
}

objrt::Coro ParticleEffectTestHandler::mainFlow()
{
    co_yield objrt::New<VE::WaitForSeconds>(m_delay);
    D::Error(String::NewUtf8("======pause==="), false);
    // Looked up after the wait, since the effect may have been destroyed or exchanged in the
    // meantime.
    Ref<VE::ParticleSystem> particles = SystemOf(m_particle);
    if (!particles)
        co_return;
    // The system is paused before the tweens here, the reverse of onPause.
    particles->Pause();
    Ref<objrt::Array<Ref<UITweener>>> tweens = TweensOf(m_particle);
    for (int32_t i = 0; i < tweens->Length(); ++i)
    {
        D::Error(String::NewUtf8("=====has tweener-===="), false);
        (*tweens)[i]->pause();
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ParticleEffectTestHandler, "", "ParticleEffectTestHandler")
{
    using T = game::ParticleEffectTestHandler;
    c.Field("m_particle", &T::m_particle, Public);
    c.Field("m_delay", &T::m_delay, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("onPlay", &T::onPlay, Public);
    c.Method("onPause", &T::onPause, Public);
    c.Method("onUnPause", &T::onUnPause, Public);
    c.Method("mainFlow", &T::mainFlow, Public);
}
