// The hub's equipment slots, their tooltips and the equip animation.
#include "game/data/player/WaveData.h"
#include "game/screens/units/UIUnitSquad.h"

namespace game
{
void UIUnitSquad::OnWeaponButtonClicked() {}
void UIUnitSquad::OnArmorButtonClicked() {}
void UIUnitSquad::OnAccesoryButtonClicked() {}
void UIUnitSquad::showtooltip(Args) {}
void UIUnitSquad::onequiptooltip(EquipmentType) {}
void UIUnitSquad::hidetooltip(Args) {}
void UIUnitSquad::OnEquipmentChangeEvent(Args) {}
objrt::Coro UIUnitSquad::EquipAnimateTask(uint32_t, EquipmentType)
{
    co_return;
}
}
