/*
 * Hands out the prefabs and audio clips kept in the collection components of units and effects,
 * and registers those components with the runtime under string names. A clip that comes from a
 * list is chosen by fixed slot, by a random pick, or by the voice-line cursor, which moves on with
 * each clip it gives. Missing list data gives a null clip rather than an error, so callers have to
 * accept null.
 */
#include "game/battle/presentation/EffectCollections.h"

#include "api/services/Random.h"

namespace game
{
using objrt::Ref;
using Clip = Ref<VantaEngine::AudioClip>;

namespace
{
// Checks the list and the upper bound only, so the index must not be negative; the callers pass 0
// and 1. With one clip in the list, index 0 gives it and index 1 gives null.
Clip At(const Ref<AudioClips>& list, int32_t index)
{
    return list && index < list->get_Count() ? list->get_Item(index) : nullptr;
}

// Needs at least one entry before the draw. The count itself is passed as the upper end, which
// relies on the integer Range leaving that end out: for three clips the draw is 0, 1 or 2.
Clip Random(const Ref<AudioClips>& list)
{
    if (!list || list->get_Count() < 1)
        return nullptr;
    return list->get_Item(VantaEngine::Random::Range(0, list->get_Count()));
}
}

Clip EffectSoundCollection::get_effectClip()
{
    return Random(m_effectSoundList);
}

Clip UnitSoundCollection::get_attackClip()
{
    return At(m_attackSoundList, 0);
}

Clip UnitSoundCollection::get_attack2Clip()
{
    // Shares its list with get_attackClip, so the order of the entries matters: reordering them
    // swaps the two attack sounds.
    return At(m_attackSoundList, 1);
}

Clip UnitSoundCollection::get_heroicAttackClip()
{
    return Random(m_heroicAttackSoundList);
}

Clip UnitSoundCollection::get_hitClip()
{
    return Random(m_hitSoundList);
}

Clip UnitSoundCollection::get_impactClip()
{
    return Random(m_impactSoundList);
}

// Reading this property changes state: each clip handed out moves the cursor on, so a caller that
// needs the same clip twice must keep the result. A null or empty list leaves the cursor as it
// was.
Clip UnitSoundCollection::get_charactorVOClip()
{
    // The empty list has to leave here, since the modulo below would divide by zero.
    if (!m_charactorVOList || m_charactorVOList->get_Count() < 1)
        return nullptr;
    const int32_t count = m_charactorVOList->get_Count();
    // A list shortened since the last read starts over.
    if (m_voSoundIndex < 0 || m_voSoundIndex >= count)
        m_voSoundIndex = 0;
    Clip clip = m_charactorVOList->get_Item(m_voSoundIndex);
    // With three lines the cursor runs 0, 1, 2, 0. If it stands at 2 and the list has shrunk to
    // two lines, clip 0 is given and 1 is stored for the next read.
    m_voSoundIndex = (m_voSoundIndex + 1) % count;
    return clip;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EffectSoundCollection, "", "EffectSoundCollection")
{
    using T = game::EffectSoundCollection;
    c.Field("m_effectSoundList", &T::m_effectSoundList, Public);
    c.Ctor(&T::ctor);
    // Null in the setter place makes the property read-only through the registration.
    c.Property("effectClip", &T::get_effectClip, nullptr, Public);
}

OBJRT_REGISTER(game::UnitEffectCollection, "", "UnitEffectCollection")
{
    using T = game::UnitEffectCollection;
    c.Field("m_normalImpactFX", &T::m_normalImpactFX, Public);
    c.Field("m_heroicImpactFX", &T::m_heroicImpactFX, Public);
    c.Field("m_heroicBgFX", &T::m_heroicBgFX, Public);
    c.Field("m_normalProjectile", &T::m_normalProjectile, Public);
    c.Field("m_heroicProjectile", &T::m_heroicProjectile, Public);
    c.Ctor(&T::ctor);
    c.Property("normalImpactFXPrefab", &T::get_normalImpactFXPrefab, nullptr, Public);
    c.Property("heroicImpactFXPrefab", &T::get_heroicImpactFXPrefab, nullptr, Public);
    c.Property("heroicBgFXPrefab", &T::get_heroicBgFXPrefab, nullptr, Public);
    c.Property("normalProjectilePrefab", &T::get_normalProjectilePrefab, nullptr, Public);
    c.Property("heroicProjectilePrefab", &T::get_heroicProjectilePrefab, nullptr, Public);
}

OBJRT_REGISTER(game::UnitEffectRightSideCollection, "", "UnitEffectRightSideCollection")
{
    using T = game::UnitEffectRightSideCollection;
    c.Field("m_heroicBgFX", &T::m_heroicBgFX, Public);
    c.Field("m_heroicProjectile", &T::m_heroicProjectile, Public);
    c.Ctor(&T::ctor);
    c.Property("heroicBgFXPrefab", &T::get_heroicBgFXPrefab, nullptr, Public);
    c.Property("heroicProjectilePrefab", &T::get_heroicProjectilePrefab, nullptr, Public);
}

OBJRT_REGISTER(game::UnitSoundCollection, "", "UnitSoundCollection")
{
    using T = game::UnitSoundCollection;
    c.Field("m_attackSoundList", &T::m_attackSoundList, Public);
    c.Field("m_heroicAttackSoundList", &T::m_heroicAttackSoundList, Public);
    c.Field("m_hitSoundList", &T::m_hitSoundList, Public);
    c.Field("m_impactSoundList", &T::m_impactSoundList, Public);
    c.Field("m_heroicSound", &T::m_heroicSound, Public);
    c.Field("m_comboSound", &T::m_comboSound, Public);
    c.Field("m_charactorVOList", &T::m_charactorVOList, Public);
    c.Field("m_heroicEffetClip1", &T::m_heroicEffetClip1, Public);
    c.Field("m_heroicEffetClip2", &T::m_heroicEffetClip2, Public);
    c.Field("m_heroicEffetClip3", &T::m_heroicEffetClip3, Public);
    c.Field("m_voSoundIndex", &T::m_voSoundIndex, Private);
    c.Ctor(&T::ctor);
    c.Property("attackClip", &T::get_attackClip, nullptr, Public);
    c.Property("attack2Clip", &T::get_attack2Clip, nullptr, Public);
    c.Property("heroicAttackClip", &T::get_heroicAttackClip, nullptr, Public);
    c.Property("hitClip", &T::get_hitClip, nullptr, Public);
    c.Property("impactClip", &T::get_impactClip, nullptr, Public);
    c.Property("heroicClip", &T::get_heroicClip, nullptr, Public);
    c.Property("comboClip", &T::get_comboClip, nullptr, Public);
    c.Property("charactorVOClip", &T::get_charactorVOClip, nullptr, Public);
    c.Property("heroicEffectClip1", &T::get_heroicEffectClip1, nullptr, Public);
    c.Property("heroicEffectClip2", &T::get_heroicEffectClip2, nullptr, Public);
    c.Property("heroicEffectClip3", &T::get_heroicEffectClip3, nullptr, Public);
}

OBJRT_REGISTER(game::EpicDeathEffectCollection, "", "EpicDeathEffectCollection")
{
    using T = game::EpicDeathEffectCollection;
    c.Field("m_epicDeathEffect", &T::m_epicDeathEffect, Public);
    c.Ctor(&T::ctor);
    c.Property("epicDeathEffect", &T::get_epicDeathEffect, nullptr, Public);
}
