#pragma once
// Shared pieces of the battle actions' tests: an animation player with fixed clip
// lengths that records what it was asked to play (registered in
// BattleActionsAttacks_test.cpp).
#include "game/battle/presentation/AnimationPlayer.h"
#include "System/Collections/Generic/List.h"

namespace battle_actions_test
{
using objrt::Ref;
using VantaEngine::GameObject;

// An animation player whose clips have fixed lengths (the attack and the hit
// 1 s, every other 0.5 s) and that records what it was asked to play.
class ClipAnimation : public game::AnimationPlayer
{
    OBJRT_CLASS(ClipAnimation, game::AnimationPlayer)

public:
    using Calls = System::Collections::Generic::List<int32_t>;
    Ref<Calls> m_played;
    int32_t m_cleared;

    void ctor()
    {
        game::AnimationPlayer::ctor();
        m_played = objrt::New<Calls>();
    }
    float play(game::UnitAnimName name, bool) override
    {
        m_played->Add(static_cast<int32_t>(name));
        return name == game::UnitAnimName::ATTACK || name == game::UnitAnimName::HIT ? 1.0f : 0.5f;
    }
    void clearEffect() override { ++m_cleared; }
    int32_t Count(game::UnitAnimName name)
    {
        int32_t count = 0;
        for (int32_t played : *m_played)
            count += played == static_cast<int32_t>(name);
        return count;
    }
};
}
