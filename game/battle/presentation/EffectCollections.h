#pragma once
// What an effect or a unit carries for the battle's effects: an effect's sound
// clip (EffectSoundCollection) and a unit's heroic background effect, in its
// normal and its right-side version (UnitEffectCollection,
// UnitEffectRightSideCollection).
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

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_heroicBgFXPrefab() { return m_heroicBgFXPrefab; }
};

class UnitEffectRightSideCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEffectRightSideCollection, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_heroicBgFXPrefab;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_heroicBgFXPrefab() { return m_heroicBgFXPrefab; }
};
}
