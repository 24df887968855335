#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/presentation/ITweenMoveAlongPath.h"
#include "game/battle/presentation/JumpNumAnime.h"
#include "game/content/MorvaExtensions.h"
#include "game/widgets/UILabel.h"

namespace game
{
using objrt::Ref;

Ref<UlviBase::Task> JumpNumAnime::generateTask(JumpingNumType, float, int32_t, Ref<VantaEngine::GameObject>,
                                               VantaEngine::Vector3)
{
    return nullptr;
}

Ref<UlviBase::Task> DamageTextAnime::generateTask(Ref<VantaEngine::GameObject>, VantaEngine::Vector3)
{
    return nullptr;
}

void DamageTextAnime::setText(Ref<System::String> text)
{
    if (Ref<UILabel> label = get_gameObject()->GetComponentInChildren<UILabel>())
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, text, false, nullptr);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::alwaysFacingCamera, "", "alwaysFacingCamera")
{
    using T = game::alwaysFacingCamera;
    c.Field("m_Camera", &T::m_Camera, Private);
    c.Field("rotateHorizontal", &T::rotateHorizontal, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::EffectSoundCollection, "", "EffectSoundCollection")
{
    using T = game::EffectSoundCollection;
    c.Field("m_effectClip", &T::m_effectClip, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::UnitEffectCollection, "", "UnitEffectCollection")
{
    using T = game::UnitEffectCollection;
    c.Field("m_heroicBgFXPrefab", &T::m_heroicBgFXPrefab, Public);
    c.Field("m_normalImpactFXPrefab", &T::m_normalImpactFXPrefab, Public);
    c.Field("m_heroicImpactFXPrefab", &T::m_heroicImpactFXPrefab, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::UnitEffectRightSideCollection, "", "UnitEffectRightSideCollection")
{
    using T = game::UnitEffectRightSideCollection;
    c.Field("m_heroicBgFXPrefab", &T::m_heroicBgFXPrefab, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::UnitSoundCollection, "", "UnitSoundCollection")
{
    using T = game::UnitSoundCollection;
    c.Field("m_impactClip", &T::m_impactClip, Public);
    c.Field("m_hitClip", &T::m_hitClip, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::JumpNumAnime, "", "JumpNumAnime")
{
    c.Ctor(&game::JumpNumAnime::ctor);
}

OBJRT_REGISTER(game::DamageTextAnime, "", "DamageTextAnime")
{
    c.Ctor(&game::DamageTextAnime::ctor);
}
