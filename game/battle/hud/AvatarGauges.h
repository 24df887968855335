#pragma once
// An avatar button's gauges brought up to date with its unit: the bodies of
// PlayerAvatarPushButtonHandler::updateHP and updateMP, written out inline where the HUD
// handles the units' HP and MP changes, which come every frame.
#include "api/VantaObject.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/hud/HudPointers.h"
#include "game/battle/hud/MPSliderHandler.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/widgets/UISlider.h"

#include <algorithm>

namespace game::avatar_gauges
{
// Alive's test, made once.
template <class T> [[gnu::always_inline]] inline bool Live(const objrt::Ref<T>& object)
{
    return VantaEngine::Object::ObjrtIsAlive(object.Raw());
}

// The live swipe indicator's arrow component; none without one.
[[gnu::always_inline]] inline objrt::Ref<SwipeArrowIndicator> SwipeArrowOf(PlayerAvatarPushButtonHandler& button)
{
    return Live(button.m_swipIndicator) ? button.m_keptArrow.On(button.m_swipIndicator) : nullptr;
}

// How full a gauge of `value` out of `maximum` is, capped at full; empty without a maximum.
[[gnu::always_inline]] inline float Filled(int32_t value, int32_t maximum)
{
    return maximum > 0 ? static_cast<float>(std::min(value, maximum)) / static_cast<float>(maximum) : 0.0f;
}

// The HP gauge: the unit's HP capped by its maximum.
[[gnu::always_inline]] inline void UpdateHP(PlayerAvatarPushButtonHandler& button)
{
    if (!Live(button.m_unitData) || !Live(button.m_hpSlider))
        return;
    BattleUnitData& unit = *button.m_unitData.Get();
    button.m_hpSlider.Get()->set_sliderValue(Filled(unit.m_HP, unit.get_maxHp()));
}

// The MP gauge (a knocked-out unit's stays as it is): the unit's MP capped by its
// maximum; the animated gauge, the full-gauge bar and the swipe arrow follow whether it
// is full.
[[gnu::always_inline]] inline void UpdateMP(PlayerAvatarPushButtonHandler& button)
{
    if (!Live(button.m_unitData) || button.m_unitData.Get()->get_isKOed() || !Live(button.m_mpSlider))
        return;
    BattleUnitData& unit = *button.m_unitData.Get();
    button.m_mpSlider.Get()->set_sliderValue(Filled(unit.m_MP, unit.get_maxMP()));
    const bool full = button.m_mpSlider->get_sliderValue() >= 1.0f;
    if (Live(button.m_mpGauge))
    {
        const bool wasFull = Live(button.m_maxMpBar) && button.m_maxMpBar->get_activeSelf();
        button.m_mpGauge->updateMP(button.m_mpSlider->get_sliderValue());
        if (full && !wasFull)
            button.m_mpGauge->onMPFull();
    }
    if (Live(button.m_maxMpBar) && button.m_maxMpBar->get_activeSelf() != full)
        button.m_maxMpBar->SetActive(full);
    if (objrt::Ref<SwipeArrowIndicator> arrow = SwipeArrowOf(button))
        arrow->enableIndicator(full);
}
}
