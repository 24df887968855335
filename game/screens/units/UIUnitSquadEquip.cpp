// The hub's equipment slots, their tooltips and the equip animation.
#include "game/data/player/WaveData.h"
#include "game/base/Service.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/ui/PopupService.h"

namespace game
{
void UIUnitSquad::OnWeaponButtonClicked()
{
    UlviBase::Service::Get<PopupService>()->ShowEquipPopup(EquipmentType::Weapon, m_currentUnit);
}
void UIUnitSquad::OnArmorButtonClicked()
{
    UlviBase::Service::Get<PopupService>()->ShowEquipPopup(EquipmentType::Armor, m_currentUnit);
}
void UIUnitSquad::OnAccesoryButtonClicked()
{
    UlviBase::Service::Get<PopupService>()->ShowEquipPopup(EquipmentType::Accessory, m_currentUnit);
}
void UIUnitSquad::showtooltip(Args) {}
void UIUnitSquad::onequiptooltip(EquipmentType) {}
void UIUnitSquad::hidetooltip(Args) {}
void UIUnitSquad::OnEquipmentChangeEvent(Args) {}
objrt::Coro UIUnitSquad::EquipAnimateTask(uint32_t, EquipmentType)
{
    co_return;
}
}
