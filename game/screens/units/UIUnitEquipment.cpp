/*
 * Shows one unit's worn equipment beside a grid of the pieces in the player's inventory and lets
 * the player swap them. Init with a unit stores it in m_currentUnit, then fills the texts, grid,
 * slots and stats; the refresh methods read that field afterwards. A touch on a worn slot or a
 * button changes the unit first and then runs OnEquipmentChanged, which redraws everything and
 * raises the static change event. The selected slot and the selected piece are kept apart:
 * UpdateSelectedEquip derives the piece from the slot and the unit.
 */
#include "game/screens/units/UIUnitEquipment.h"

#include "game/base/Alive.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_equipment
{
Ref<String> EquipmentText(const char* key, const Ref<VE::GameObject>& owner)
{
    return SqlText::LoadSqlText(String::NewUtf8(key), owner);
}

// None falls into the default branch and would come out as Accessory, so a caller has to rule None
// out first, as UpdateSelectedEquip does.
EquipmentType TypeOf(EquipSlot slot)
{
    switch (slot)
    {
    case EquipSlot::Weapon: return EquipmentType::Weapon;
    case EquipSlot::Armor: return EquipmentType::Armor;
    default: return EquipmentType::Accessory;
    }
}

// Adds or removes the header-button handler, depending on add. Each call builds a new delegate, so
// removal depends on it matching the added one by target and method, which have to stay the same
// for both directions.
void WireHeader(UIUnitEquipment* self, bool add)
{
    // OnBackButtonClicked is overloaded; the cast picks the form that takes the argument array,
    // which UlviAction handlers receive, and that form forwards to the one without arguments.
    objrt::SetHandler(add, HeaderLayerHandler::S().onHeaderbuttonClicked,
                      objrt::NewDelegate<UlviAction>(
                          self, static_cast<void (UIUnitEquipment::*)(UIUnitEquipment::Args)>(
                                    &UIUnitEquipment::OnBackButtonClicked)));
}
}
using namespace unit_equipment;

void UIUnitEquipment::ctor()
{
    VE::RiziBehaviour::ctor();
    // Set explicitly because a zeroed field would mean Weapon, not "nothing selected".
    m_curSelectedSlot = EquipSlot::None;
}

void UIUnitEquipment::Awake()
{
    // The list handler and the drag panel are components of the same list object. If that object
    // is absent both stay null, and PopulateItemList then skips the grid but still updates the
    // labels.
    if (Alive(m_dragItemList))
    {
        m_equipDragListHandler = m_dragItemList->GetComponent<UIEquipmentDragListHandler>();
        m_dragPanel = m_dragItemList->GetComponent<MXDraggablePanel>();
    }
    if (Ref<PopupService> popups = Popups())
        popups->ShowHeaderLayer(EquipmentText("HEADER_UNIT_EQUIP_TEXT", get_gameObject()), true, true);
}

// Paired with OnDisable, so the shared header event holds this screen's handler only while the
// screen is enabled. Without the removal, a hidden screen would still react to the header's
// button.
void UIUnitEquipment::OnEnable()
{
    WireHeader(this, true);
}

void UIUnitEquipment::OnDisable()
{
    WireHeader(this, false);
}

void UIUnitEquipment::Init(Ref<Unit> unitData)
{
    // Stored before the parameterless Init runs, because UpdateUserEquip reads the field. With a
    // null unit that method returns early and the slots keep what they showed.
    m_currentUnit = unitData;
    if (Alive(m_unitSoloDisplay))
        m_unitSoloDisplay->InitUnitPreview(unitData, true, true);
    Init();
}

// Refreshes the layer for the unit already stored, so it can be called again without passing one.
// It ends by hiding the selected-piece panel, but leaves m_curSelectedSlot and m_curSelectedEquip
// unchanged.
void UIUnitEquipment::Init()
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_equipmentBtnLabel, String::NewUtf8("EQUIP_TEXT"), true,
                                                          nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_noEquipmentLabel,
                                                          String::NewUtf8("UNIT_EQUIP_NOEQUIPMENT_TEXT"), true, nullptr);
    PopulateItemList();
    UpdateUserEquip();
    UpdateUserStat();
    if (Alive(m_selectedEquip))
        m_selectedEquip->SetActive(false);
}

// Walks the inventory once, gathering the pieces for the grid and counting for the total label.
// With no inventory at all it shows the "no equipment" label and returns, leaving the grid and the
// total label as they were.
void UIUnitEquipment::PopulateItemList()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    auto showNone = [this](bool on) {
        if (Alive(m_noEquipmentLabel))
            m_noEquipmentLabel->get_gameObject()->SetActive(on);
    };
    if (!player->equipment_inventory)
    {
        showNone(true);
        return;
    }
    // The pieces of the three slot types, for the grid: no other operation fills it.
    Ref<EquipmentChoices> pieces = objrt::New<EquipmentChoices>();
    int32_t count = 0, entries = 0;
    for (auto entry : *player->equipment_inventory)
    {
        ++entries;
        // An entry without a value or without a record gets type 0, which lies outside the
        // accepted range 1 to 3. It is left out of the grid but still counts in entries.
        Ref<MItemEquipment> meta = entry.value ? entry.value->GetMetaEquipment() : nullptr;
        const int32_t type = meta ? meta->get_Type() : 0;
        if (type >= 1 && type <= 3)
        {
            ++count;
            pieces->set_Item(entry.value, false);
        }
    }
    // Depends on the accepted pieces, not on the entries: an inventory holding only entries of
    // other types still shows the label.
    showNone(count == 0);
    if (Alive(m_equipDragListHandler))
        m_equipDragListHandler->InitList(pieces, nullptr);
    if (Alive(m_labelTotalItem))
    {
        // The first number is the pieces accepted for the grid, the second all inventory entries.
        // With five entries of which one has no record, the text ends in "4 / 5".
        m_labelTotalItem->set_text(String::NewUtf8(objrt::ToUtf8(EquipmentText("VILLAGE_ITEMS_TEXT", get_gameObject())) +
                                                   " " + std::to_string(count) + " / " + std::to_string(entries)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelTotalItem, 0, 0);
    }
}

// Redraws the three worn slots from the unit. It is all or nothing: if one slot widget is missing,
// or there is no unit, none of them is touched.
void UIUnitEquipment::UpdateUserEquip()
{
    if (!Alive(m_equipSlot1) || !Alive(m_equipSlot2) || !Alive(m_equipSlot3) ||
        !m_currentUnit)
        return;
    // The two arrays are matched by index, so their order must stay the same: weapon, armor,
    // accessory.
    const Ref<UITexture> slots[] = {m_equipSlot1, m_equipSlot2, m_equipSlot3};
    const Ref<Equipment> worn[] = {m_currentUnit->GetWeapon(), m_currentUnit->GetArmor(), m_currentUnit->GetAccessory()};
    for (int i = 0; i < 3; ++i)
    {
        // An empty slot is hidden and its icon is set with id 0, so the old piece's picture does
        // not stay assigned. For a unit wearing only armor, slot 2 is shown with the armor's id,
        // while slots 1 and 3 are hidden.
        slots[i]->get_gameObject()->SetActive(static_cast<bool>(worn[i]));
        MorvaCommon::SetItemIconTexture(slots[i], worn[i] ? worn[i]->equipmentId : 0u, false);
    }
}

void UIUnitEquipment::UpdateUserStat()
{
    if (Alive(m_unitSoloDisplay))
        m_unitSoloDisplay->UpdateUserStat();
}

// Looks up the piece the unit wears in the selected slot and shows its icon, name and description.
// The piece is read from the unit anew on each call, so it follows a swap. When nothing is found,
// m_curSelectedEquip becomes null and the widgets keep their last content.
void UIUnitEquipment::UpdateSelectedEquip()
{
    m_curSelectedEquip = m_currentUnit && m_curSelectedSlot != EquipSlot::None
                             ? m_currentUnit->GetEquipmentOfType(TypeOf(m_curSelectedSlot))
                             : nullptr;
    if (!m_curSelectedEquip)
        return;
    const uint32_t id = m_curSelectedEquip->equipmentId;
    if (Alive(m_imgSelectedEquippedItem))
        MorvaCommon::SetItemIconTexture(m_imgSelectedEquippedItem, id, false);
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
    {
        if (Alive(m_labelSelectedEquippedItemTitle))
            texts->SetLocalizedItemName(m_labelSelectedEquippedItemTitle, id, true);
        if (Alive(m_labelSelectedEquippedItemDesc))
            texts->SetLocalizedEquipmentDescription(m_labelSelectedEquippedItemDesc, id, true);
    }
}

// Removes by equipment id, not by object. The result is false for a null piece, for no unit, or
// when the unit reports that nothing was removed, so callers can use it to decide whether a
// refresh is needed.
bool UIUnitEquipment::TakeOff(const Ref<Equipment>& piece)
{
    return piece && m_currentUnit && m_currentUnit->RemoveEquipment(piece->equipmentId);
}

// The slot is recognised by its object's name, so renaming those objects breaks the touch. "Eq2"
// gives Armor, UpdateSelectedEquip fetches the worn armor, and TakeOff removes it. Another name or
// a dead object gives None, which clears the selected piece, so TakeOff returns false and nothing
// is redrawn.
void UIUnitEquipment::OnEquippedItemClicked(Ref<VE::GameObject> slot)
{
    const std::string name = Alive(slot) ? objrt::ToUtf8(slot->get_name()) : std::string();
    m_curSelectedSlot = name == "Eq1"   ? EquipSlot::Weapon
                        : name == "Eq2" ? EquipSlot::Armor
                        : name == "Eq3" ? EquipSlot::Accessory
                                        : EquipSlot::None;
    UpdateSelectedEquip();
    // m_curSelectedEquip still refers to the piece after it has been taken off. This is why
    // OnUnequipButtonClicked asks the unit again whether it wears that id.
    if (TakeOff(m_curSelectedEquip))
        OnEquipmentChanged();
}

void UIUnitEquipment::OnUnequipButtonClicked()
{
    if (!m_curSelectedEquip || !m_currentUnit ||
        !m_currentUnit->GetEquipment(m_curSelectedEquip->equipmentId))
        return;
    // Copied before the removal and the refresh, so the tracking call at the end does not depend
    // on what the selection holds by then.
    const uint32_t id = m_curSelectedEquip->equipmentId;
    TakeOff(m_curSelectedEquip);
    OnEquipmentChanged();
    if (Alive(m_selectedEquip))
        m_selectedEquip->SetActive(false);
    // The last argument tells the two directions apart: false here for taking off, true in
    // OnEquipButtonClicked for putting on.
    AnalyticsManager::trackUnitEquipment(m_currentUnit->unit_id, id, false);
}

void UIUnitEquipment::OnEquipButtonClicked(Ref<VE::GameObject> button)
{
    if (!Alive(button) || !m_currentUnit)
        return;
    // The cell component sits on the button's parent, so the button must remain a direct child of
    // the cell; otherwise the touch is ignored.
    Ref<VE::Transform> parent = button->get_transform()->get_parent();
    Ref<UIEquipmentDragListItem> cell =
        Alive(parent) ? parent->GetComponent<UIEquipmentDragListItem>() : nullptr;
    if (!Alive(cell))
        return;
    // Read before OnEquipmentChanged refills the grid, so the tracking call below gets the id that
    // was touched, whatever the cell holds afterwards.
    const uint32_t id = cell->GetItemID();
    if (!m_currentUnit->AddEquipment(id, 1))
        return;
    OnEquipmentChanged();
    // Needed after a successful equip because the selected slot may now hold a different piece;
    // OnEquipmentChanged does not refresh the selection itself.
    UpdateSelectedEquip();
    AnalyticsManager::trackUnitEquipment(m_currentUnit->unit_id, id, true);
}

// Common end of every change made on this screen. The screen is redrawn before the event is
// raised, so listeners run when the grid, slots and stats already match the unit. The event may
// have no listeners and is then null.
void UIUnitEquipment::OnEquipmentChanged()
{
    PopulateItemList();
    UpdateUserEquip();
    UpdateUserStat();
    if (Ref<UlviAction> changed = S().OnEquipmentChangeEvent)
        changed->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// Puts the list back at its starting scroll position. The clip range's y of -150 and the object's
// local y of 150 cancel out (-150 + 150 = 0), which keeps the visible window in place, so the two
// numbers have to be changed together.
void UIUnitEquipment::ResetItemScroll()
{
    if (!Alive(m_dragItemList))
        return;
    if (Ref<UIPanel> panel = m_dragItemList->GetComponent<UIPanel>(); Alive(panel))
        panel->set_clipRange(VE::Vector4(0, -150, 550, 436));
    Ref<VE::Transform> t = m_dragItemList->get_transform();
    // The position is read, changed and written back so that x and z keep their values.
    VE::Vector3 p = t->get_localPosition();
    p.y = 150;
    t->set_localPosition(p);
}

// Only sets the header title to the unit details text; it closes nothing here. It serves both the
// header event, through the overload with arguments, and direct calls.
void UIUnitEquipment::OnBackButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowHeaderLayer(EquipmentText("POPUP_UNIT_DETAILS_TEXT", get_gameObject()), true, true);
}

void UIUnitEquipment::OnHomeButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
    {
        popups->CloseAllPopups();
        popups->DestroyHeaderLayer();
        popups->ShowNavigationLayer(false);
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// These numbers have to match the EquipSlot enum in the header, since they are listed separately
// here.
OBJRT_REGISTER(game::EquipSlot, "", "EquipSlot")
{
    c.Enum({{"Weapon", 0}, {"Armor", 1}, {"Accessory", 2}, {"None", 3}});
}

OBJRT_REGISTER(game::UIUnitEquipment, "", "UIUnitEquipment")
{
    using T = game::UIUnitEquipment;
    c.StaticField("OnEquipmentChangeEvent", &T::Statics::OnEquipmentChangeEvent, Public);
    c.Field("m_unitSoloDisplay", &T::m_unitSoloDisplay, Public);
    c.Field("m_equipSlot1", &T::m_equipSlot1, Public);
    c.Field("m_equipSlot2", &T::m_equipSlot2, Public);
    c.Field("m_equipSlot3", &T::m_equipSlot3, Public);
    c.Field("m_selectedEquip", &T::m_selectedEquip, Public);
    c.Field("m_imgSelectedEquippedItem", &T::m_imgSelectedEquippedItem, Public);
    c.Field("m_labelSelectedEquippedItemTitle", &T::m_labelSelectedEquippedItemTitle, Public);
    c.Field("m_labelSelectedEquippedItemDesc", &T::m_labelSelectedEquippedItemDesc, Public);
    c.Field("m_labelTotalItem", &T::m_labelTotalItem, Public);
    c.Field("m_equipmentBtnLabel", &T::m_equipmentBtnLabel, Public);
    c.Field("m_noEquipmentLabel", &T::m_noEquipmentLabel, Public);
    c.Field("m_dragItemList", &T::m_dragItemList, Public);
    // From here on the fields are run-time state filled by the constructor, Awake, Init or the
    // click handlers, and so are marked as not serialized.
    c.Field("m_equipDragListHandler", &T::m_equipDragListHandler, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_curSelectedEquip", &T::m_curSelectedEquip, Private | NotSerialized);
    c.Field("m_curSelectedSlot", &T::m_curSelectedSlot, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // Init and OnBackButtonClicked are each registered twice under one name; the casts select
    // which overload each entry binds.
    c.Method("Init", static_cast<void (T::*)(objrt::Ref<game::Unit>)>(&T::Init), Public);
    c.Method("Init", static_cast<void (T::*)()>(&T::Init), Public);
    c.Method("PopulateItemList", &T::PopulateItemList, Public);
    c.Method("UpdateUserEquip", &T::UpdateUserEquip, Public);
    c.Method("UpdateUserStat", &T::UpdateUserStat, Public);
    c.Method("UpdateSelectedEquip", &T::UpdateSelectedEquip, Public);
    c.Method("OnEquipmentChanged", &T::OnEquipmentChanged, Public);
    c.Method("ResetItemScroll", &T::ResetItemScroll, Public);
    c.Method("OnEquippedItemClicked", &T::OnEquippedItemClicked, Public);
    c.Method("OnEquipButtonClicked", &T::OnEquipButtonClicked, Public);
    c.Method("OnUnequipButtonClicked", &T::OnUnequipButtonClicked, Public);
    c.Method("OnBackButtonClicked", static_cast<void (T::*)()>(&T::OnBackButtonClicked), Public);
    c.Method("OnBackButtonClicked", static_cast<void (T::*)(T::Args)>(&T::OnBackButtonClicked), Private);
    c.Method("OnHomeButtonClicked", &T::OnHomeButtonClicked, Public);
    c.Method("OnItemClicked", &T::OnItemClicked, Public);
}
