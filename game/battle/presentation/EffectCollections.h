#pragma once
// What an effect or a unit carries for the battle's effects: an effect's sound
// clip (EffectSoundCollection), a unit's heroic background effect and impact
// effects, in its normal and its right-side version (UnitEffectCollection,
// UnitEffectRightSideCollection), and a unit's impact and hit sounds
// (UnitSoundCollection).
#include "api/Audio.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class EffectSoundCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EffectSoundCollection, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::AudioClip> m_effectClip;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::AudioClip> get_effectClip() { return m_effectClip; }
};

class UnitEffectCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEffectCollection, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_heroicBgFXPrefab;
    objrt::Ref<VantaEngine::GameObject> m_normalImpactFXPrefab;
    objrt::Ref<VantaEngine::GameObject> m_heroicImpactFXPrefab;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_heroicBgFXPrefab() { return m_heroicBgFXPrefab; }
    // The effect on a target of the unit's normal attack, of its skills.
    objrt::Ref<VantaEngine::GameObject> get_normalImpactFXPrefab() { return m_normalImpactFXPrefab; }
    objrt::Ref<VantaEngine::GameObject> get_heroicImpactFXPrefab() { return m_heroicImpactFXPrefab; }
};

class UnitEffectRightSideCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEffectRightSideCollection, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_heroicBgFXPrefab;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_heroicBgFXPrefab() { return m_heroicBgFXPrefab; }
};

class UnitSoundCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSoundCollection, VantaEngine::RiziBehaviour)

public:
    // Played when the unit's attack lands, and when the unit is hit.
    objrt::Ref<VantaEngine::AudioClip> m_impactClip;
    objrt::Ref<VantaEngine::AudioClip> m_hitClip;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::AudioClip> get_impactClip() { return m_impactClip; }
    objrt::Ref<VantaEngine::AudioClip> get_hitClip() { return m_hitClip; }
};
}
