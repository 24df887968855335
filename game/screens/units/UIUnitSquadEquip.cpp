// The hub's equipment slots, their tooltips and the equip animation.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/widgets/UITexture.h"

#include <cstring>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

namespace unit_hub_equip
{
// Goes through the engine's own conversion to bool, not a plain reference test; the slot code asks
// it before it touches a scene object.
bool EquipSlotAlive(const Ref<VE::Object>& o) { return VE::Object::op_Implicit(o); }
}
using namespace unit_hub_equip;

// The three slot handlers differ only in the type they pass on. The shown unit goes along as it
// is, even when none is selected.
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

// The pressed slot by its name: "Eq1" weapon, "Eq2" armor, "Eq3" accessory.
void UIUnitSquad::showtooltip(Args values)
{
    Ref<VE::GameObject> pressed = values && values->Length() > 0 ? (*values)[0].As<VE::GameObject>() : nullptr;
    if (!EquipSlotAlive(pressed))
        return;
    const std::string name = objrt::ToUtf8(pressed->get_name());
    // "Eq2" gives 2; a name outside the three gives 0, which onequiptooltip drops.
    const int32_t type = name == "Eq1" ? 1 : name == "Eq2" ? 2 : name == "Eq3" ? 3 : 0;
    onequiptooltip(static_cast<EquipmentType>(type));
}

void UIUnitSquad::onequiptooltip(EquipmentType type)
{
    // The range has to be checked first, because the chain below takes whatever is neither weapon
    // nor armor for an accessory.
    if (static_cast<int32_t>(type) < 1 || static_cast<int32_t>(type) > 3 || !m_currentUnit)
        return;
    Ref<Equipment> worn = type == EquipmentType::Weapon  ? m_currentUnit->GetWeapon()
                          : type == EquipmentType::Armor ? m_currentUnit->GetArmor()
                                                         : m_currentUnit->GetAccessory();
    // An empty slot shows no tooltip.
    if (worn)
        UlviBase::Service::Get<PopupService>()->get_UIEquipTooltipPopup()->ShowTooltip(worn);
}

void UIUnitSquad::hidetooltip(Args)
{
    UIEquip::HideEquipmentTooltip();
}

// [was equipped, equipment id, slot type] from the equip popup.
void UIUnitSquad::OnEquipmentChangeEvent(Args values)
{
    // With fewer than three values nothing happens at all, not even the refreshes below.
    if (!values || values->Length() < 3)
        return;
    // The flag decides only about the animation; the preview and the stats tab are refreshed
    // either way.
    if (objrt::Unbox<bool>((*values)[0]))
        VantaExtensions::CoroutineExtensions::StartTask(
            this, EquipAnimateTask(objrt::Unbox<uint32_t>((*values)[1]),
                                   static_cast<EquipmentType>(objrt::Unbox<int32_t>((*values)[2]))));
    if (EquipSlotAlive(m_unitDisplay))
        m_unitDisplay->InitUnitPreview(m_currentUnit, false, false);
    RefreshUnitStatTab();
}

// The new piece's icon over its slot for half a second.
objrt::Coro UIUnitSquad::EquipAnimateTask(uint32_t equipmentId, EquipmentType type)
{
    if (!EquipSlotAlive(m_EquipAnimation))
        co_return;
    m_EquipAnimation->SetActive(true);
    Ref<VE::Transform> moved = m_EquipAnimation->get_transform();
    // The position before the shift is kept so that the same object can be put back after the
    // wait.
    const VE::Vector3 home = moved->get_localPosition();
    VE::Vector3 slot = home;
    // With a home x of 10 the icon lands at -76.6 for a weapon and at 96.8 for an accessory, while
    // armor stays at 10.
    slot.x += type == EquipmentType::Weapon ? -86.6f : type == EquipmentType::Accessory ? 86.8f : 0.0f;
    moved->set_localPosition(slot);
    MorvaCommon::SetItemIconTexture(m_EquipAnimTexture, equipmentId, true);
    co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    // Asked again because the object may have been destroyed during the half second.
    if (EquipSlotAlive(m_EquipAnimation))
    {
        moved->set_localPosition(home);
        m_EquipAnimation->SetActive(false);
    }
}
}
