#include "game/battle/presentation/AnimationPlayer.h"

#include "api/GameObject.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/sprites/sk2dSpriteAnimator.h"

namespace game
{
using objrt::Ref;

void AnimationPlayer::pause()
{
    if (Ref<sk2dSpriteAnimator> animator = get_gameObject()->GetComponent<sk2dSpriteAnimator>())
        animator->Pause();
}

void AnimationPlayer::unPause()
{
    Ref<BattleUnitData> data = get_gameObject()->GetComponent<BattleUnitData>();
    if (data && data->get_isStunned())
        return;
    if (Ref<sk2dSpriteAnimator> animator = get_gameObject()->GetComponent<sk2dSpriteAnimator>())
        animator->Resume();
}

float AnimationPlayer::play(UnitAnimName, bool)
{
    return 0.0f;
}

objrt::Coro AnimationPlayer::startLoopSpecialAnimationFlow()
{
    co_return;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AnimationPlayer, "", "AnimationPlayer")
{
    using T = game::AnimationPlayer;
    c.Ctor(&T::ctor);
    c.Method("pause", &T::pause, Public);
    c.Method("unPause", &T::unPause, Public);
    c.Method("play", &T::play, Public | Virtual);
    c.Method("clearEffect", &T::clearEffect, Public | Virtual);
    c.Method("updateUnitPoisionColor", &T::updateUnitPoisionColor, Public | Virtual);
}
