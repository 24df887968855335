#pragma once
// What unit and effect prefabs carry as art: a unit's impact, heroic background
// and projectile effects (UnitEffectCollection) and their opponent-side variants
// (UnitEffectRightSideCollection), a unit's sounds (UnitSoundCollection), an
// effect's sounds (EffectSoundCollection) and an epic death effect
// (EpicDeathEffectCollection). Clips are picked from fixed slots, at random, or
// in turn (the voice lines).
#include "api/Audio.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"

namespace game
{
using AudioClips = System::Collections::Generic::List<objrt::Ref<VantaEngine::AudioClip>>;

class EffectSoundCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EffectSoundCollection, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<AudioClips> m_effectSoundList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // A random clip of the list; none for a missing or empty list.
    objrt::Ref<VantaEngine::AudioClip> get_effectClip();
};

class UnitEffectCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEffectCollection, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    GO m_normalImpactFX;
    GO m_heroicImpactFX;
    GO m_heroicBgFX;
    GO m_normalProjectile;
    GO m_heroicProjectile;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The effect on a target of the unit's normal attack, of its skills.
    GO get_normalImpactFXPrefab() { return m_normalImpactFX; }
    GO get_heroicImpactFXPrefab() { return m_heroicImpactFX; }
    GO get_heroicBgFXPrefab() { return m_heroicBgFX; }
    GO get_normalProjectilePrefab() { return m_normalProjectile; }
    GO get_heroicProjectilePrefab() { return m_heroicProjectile; }
};

class UnitEffectRightSideCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEffectRightSideCollection, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    GO m_heroicBgFX;
    GO m_heroicProjectile;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    GO get_heroicBgFXPrefab() { return m_heroicBgFX; }
    GO get_heroicProjectilePrefab() { return m_heroicProjectile; }
};

class UnitSoundCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSoundCollection, VantaEngine::RiziBehaviour)

public:
    using Clip = objrt::Ref<VantaEngine::AudioClip>;
    objrt::Ref<AudioClips> m_attackSoundList;
    objrt::Ref<AudioClips> m_heroicAttackSoundList;
    objrt::Ref<AudioClips> m_hitSoundList;
    objrt::Ref<AudioClips> m_impactSoundList;
    Clip m_heroicSound;
    Clip m_comboSound;
    objrt::Ref<AudioClips> m_charactorVOList;
    Clip m_heroicEffetClip1;
    Clip m_heroicEffetClip2;
    Clip m_heroicEffetClip3;
    // The next voice line; the only field that changes at run time.
    int32_t m_voSoundIndex;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The first and the second attack clip; none when the list is shorter.
    Clip get_attackClip();
    Clip get_attack2Clip();
    // Random picks, drawn anew at every read; none for a missing or empty list.
    Clip get_heroicAttackClip();
    Clip get_hitClip();
    Clip get_impactClip();
    Clip get_heroicClip() { return m_heroicSound; }
    Clip get_comboClip() { return m_comboSound; }
    // The voice lines in turn, starting over after the last.
    Clip get_charactorVOClip();
    Clip get_heroicEffectClip1() { return m_heroicEffetClip1; }
    Clip get_heroicEffectClip2() { return m_heroicEffetClip2; }
    Clip get_heroicEffectClip3() { return m_heroicEffetClip3; }
};

class EpicDeathEffectCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EpicDeathEffectCollection, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_epicDeathEffect;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_epicDeathEffect() { return m_epicDeathEffect; }
};
}
