/*
 * Runs the popup in which a unit's weapon, armor or accessory is chosen. Init stores the unit, and
 * PopulateItemList fetches the pieces it can wear and gives them to the grid, which sorts them,
 * puts the worn one first and builds one cell per piece. A click on a cell equips its piece or, if
 * it is the worn one, removes it, then raises OnEquipmentChangeEvent and closes the popup. The
 * current unit and type are shared by all these steps: getequippeditem reads the slot from them,
 * so both must be set before it is called.
 */
#include "game/screens/units/UIEquip.h"

#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/Extensions.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <algorithm>
#include <vector>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace equip_popup
{
// Asks the engine's own object conversion instead of only comparing the reference with null.
bool EquipAlive(const Ref<VE::Object>& o) { return VE::Object::op_Implicit(o); }

Ref<String> EquipText(const char* key)
{
    return VantaExtensions::MorvaExtensions::LoadSqlText(String::NewUtf8(key), nullptr);
}

void EquipSound(const char* name)
{
    // Without a sound service the click stays silent and the action goes on.
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(String::NewUtf8(name), SoundOpt::None, false, 1.0f, 1.0f, 128);
}

bool SamePiece(const Ref<Equipment>& a, const Ref<Equipment>& b)
{
    // Compares ids and not references, so two objects for the same piece match. Null matches
    // nothing, not even another null.
    return a && b && a->equipmentId == b->equipmentId;
}
}
using namespace equip_popup;

// ---- the grid

void UIEquipmentDragListHandler::ctor()
{
    MultiDimensionList::ctor();
    m_numItemPerRow = ITEM_PER_ROW;
    m_widthGap = ITEM_WIDTH;
    m_heightGap = ITEM_HEIGHT;
    // Starts with an empty list so that sorting before the first InitList has something to work
    // on.
    ListItem = objrt::New<EquipmentPieces>();
}

void UIEquipmentDragListHandler::InitList(Ref<EquipmentChoices> pieces, Ref<Equipment> equipped)
{
    SetDefaultValues();
    std::vector<Ref<Equipment>> sorted;
    // The pieces are the keys of the dictionary; the values are not used here, and null keys are
    // dropped because the sort below reads each piece's id.
    if (pieces)
        for (auto entry : *pieces)
            if (entry.key)
                sorted.push_back(entry.key);
    // Gives an ascending order by id that does not depend on the dictionary's order. Being stable,
    // it keeps pieces with equal ids in the order they were read.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Ref<Equipment>& a, const Ref<Equipment>& b) { return a->equipmentId < b->equipmentId; });
    ListItem = objrt::New<EquipmentPieces>(static_cast<int32_t>(sorted.size()));
    for (const Ref<Equipment>& piece : sorted)
        ListItem->Add(piece);
    SetLocalization();
    m_dictEquipment = pieces;
    m_equipped = equipped;
    // The cells receive a reference to ListItem, not a copy made here, so moving the worn piece
    // below changes the same list they read.
    HandData();
    // Moves the worn piece to the front and keeps the order of the rest: ids 3, 5, 8 with 5 worn
    // become 5, 3, 8.
    if (equipped)
        for (int32_t i = 0; i < ListItem->get_Count(); ++i)
            if (ListItem->get_Item(i)->equipmentId == equipped->equipmentId)
            {
                Ref<Equipment> worn = ListItem->get_Item(i);
                ListItem->RemoveAt(i);
                ListItem->Insert(0, worn);
                // Ends the loop after the first match, since the list has just been changed under
                // the index.
                break;
            }
    Build(pieces ? pieces->get_Count() : 0);
}

void UIEquipmentDragListHandler::SortClick()
{
    // Relies on the worn piece being at the front, where reversing sends it to the end and
    // ShiftRemoveButton brings it back. With 5 worn, 5, 3, 8 becomes 8, 3, 5 and then 5, 8, 3; a
    // second click restores 5, 3, 8.
    ListItem->Reverse();
    if (m_equipped)
        ShiftRemoveButton();
    HandData();
    SetLocalization();
    Build(ListItem->get_Count());
}

// Moves the last element to the front, whichever piece it is; the caller makes sure that this is
// the worn one.
void UIEquipmentDragListHandler::ShiftRemoveButton()
{
    const int32_t last = ListItem->get_Count() - 1;
    // An empty list has no last element to move.
    if (last < 0)
        return;
    Ref<Equipment> piece = ListItem->get_Item(last);
    ListItem->RemoveAt(last);
    ListItem->Insert(0, piece);
}

void UIEquipmentDragListHandler::HideText()
{
    if (EquipAlive(m_labelSort))
        m_labelSort->get_gameObject()->SetActive(false);
}

void UIEquipmentDragListHandler::SetLocalization()
{
    if (!EquipAlive(m_labelSort))
        return;
    std::string caption = objrt::ToUtf8(EquipText("SORTED_BY_TEXT")) + " " + objrt::ToUtf8(EquipText("UNIT_RARITY_TEXT"));
    m_labelSort->set_text(String::NewUtf8(caption));
}

void UIEquipmentDragListHandler::HandData()
{
    // The positions are a contract with UIEquipmentDragListItem::SetData, which reads the list
    // from 0 and the worn piece from 1. The worn piece may be null.
    auto data = ListRecycling::Data::New(2);
    (*data)[0] = ListItem;
    (*data)[1] = m_equipped;
    SetData(data);
}

void UIEquipmentDragListHandler::Build(int32_t count)
{
    // The same count is passed for created cells and for data, so the grid is asked for a cell for
    // every entry rather than a smaller reused set.
    CreateList(count, count, ITEM_PER_ROW, ITEM_WIDTH, ITEM_HEIGHT, ListType::Vertical, false);
    // The template is hidden once the cells exist, so that it does not appear as one more entry.
    if (EquipAlive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
}

// ---- a cell

void UIEquipmentDragListItem::SetData(Ref<ListRecycling::Data> data)
{
    // Data with fewer than the two expected elements is ignored, and the cell keeps its earlier
    // list.
    if (!data || data->Length() < 2)
        return;
    itemList = (*data)[0].As<EquipmentPieces>();
    m_equipped = (*data)[1].As<Equipment>();
}

void UIEquipmentDragListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                       int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                       bool loop)
{
    // Can run before the base placement because it needs only the index and the data stored by
    // SetData.
    Fill(index);
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
}

void UIEquipmentDragListItem::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    Fill(index);
}

void UIEquipmentDragListItem::Fill(int32_t index)
{
    // An index outside the list leaves the cell's id and content unchanged.
    if (!itemList || index < 0 || index >= itemList->get_Count())
        return;
    Ref<Equipment> piece = itemList->get_Item(index);
    // Set before the early return below, because clicks and tooltips identify the piece through
    // GetItemID, for the worn one too.
    m_itemID = piece->equipmentId;
    // The worn piece's cell gets the remove image and nothing more: its rarity, texts and icon are
    // not filled in.
    if (SamePiece(piece, m_equipped))
    {
        if (EquipAlive(m_imgRemove))
            m_imgRemove->SetActive(true);
        return;
    }
    // Needed when a cell that showed the worn piece is filled again with another one.
    if (EquipAlive(m_imgRemove))
        m_imgRemove->SetActive(false);
    Ref<MItemEquipment> record = GameUtility::GetEquipmentData(static_cast<int32_t>(m_itemID));
    if (EquipAlive(m_unitRarityControl))
    {
        m_unitRarityControl->get_gameObject()->SetActive(true);
        // A piece without a record is shown with rarity 0.
        m_unitRarityControl->SetRarity(record ? record->get_Rarity() : 0, true);
    }
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    texts->SetLocalizedItemName(m_labelTitle, m_itemID, true);
    texts->SetLocalizedEquipmentDescription(m_labelDesc, m_itemID, true);
    MorvaCommon::SetItemIconTexture(m_imgIcon, m_itemID, true);
}

// ---- the popup

void UIEquip::Awake()
{
    // Both components sit on the same list object, so without it neither is looked up.
    if (EquipAlive(m_dragItemList))
    {
        m_equipDragListHandler = m_dragItemList->GetComponent<UIEquipmentDragListHandler>();
        m_dragPanel = m_dragItemList->GetComponent<MXDraggablePanel>();
    }
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_equipmentBtnLabel, String::NewUtf8("EQUIP_TEXT"), true, nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_noEquipmentLabel, String::NewUtf8("UNIT_EQUIP_NOEQUIPMENT_TEXT"), true,
                                         nullptr);
    // Hidden from the start; PopulateItemList shows it when there is nothing to choose.
    if (EquipAlive(m_noEquipmentLabel))
        m_noEquipmentLabel->get_gameObject()->SetActive(false);
}

namespace equip_popup
{
// The long-press tooltip's events while the popup is enabled.
void EquipWire(UIEquip* popup, bool add)
{
    Ref<UIEquip> self(popup);
    auto& tooltip = MorvaPopupTooltip::S();
    // Adding and removing go through the same three lines, so the two sets of handlers cannot
    // drift apart. A new delegate is made each time, so removal has to match on target and method,
    // not on the delegate object.
    auto wire = [&](Ref<UlviAction>& event, void (UIEquip::*method)(UIEquip::Args)) {
        objrt::SetHandler(add, event, objrt::NewDelegate<UlviAction>(self, method));
    };
    wire(tooltip.OnTooltipPressEvent, &UIEquip::showtooltip);
    wire(tooltip.OnTooltipReleaseEvent, &UIEquip::hidetooltip);
    // Dragging hides the tooltip just as letting go does, so it does not stay up while the list is
    // scrolled.
    wire(tooltip.OnTooltipDragEvent, &UIEquip::hidetooltip);
}
}

void UIEquip::OnEnable()
{
    EquipWire(this, true);
}

void UIEquip::OnDisable()
{
    // The tooltip events are static and outlive the popup, so handlers left in place would go on
    // being called after it is disabled.
    EquipWire(this, false);
}

void UIEquip::Init(EquipmentType equipmentType, Ref<Unit> unit)
{
    // Comes first because PopulateItemList asks for this unit's pieces and its worn one.
    m_currentUnit = unit;
    PopulateItemList(equipmentType);
    const char* title = equipmentType == EquipmentType::Weapon    ? "WEAPON_TEXT"
                        : equipmentType == EquipmentType::Armor   ? "ARMOR_TEXT"
                        : equipmentType == EquipmentType::Accessory ? "ACCESORY_TEXT"
                                                                    : nullptr;
    // A type outside the three leaves the title as it was.
    if (title)
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelTitle, String::NewUtf8(title), false, nullptr);
    // PopulateItemList sets the type only when there are pieces to list; setting it here covers
    // the empty case as well.
    m_currentType = equipmentType;
}

void UIEquip::PopulateItemList(EquipmentType equipmentType)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<EquipmentChoices> pieces = player->GetUnitEquipItem(m_currentUnit, equipmentType);
    // A player without an equipment inventory is treated like one with no fitting pieces.
    if (player->equipment_inventory && pieces && pieces->get_Count() > 0)
    {
        // Has to precede the next line, where getequippeditem picks the slot by this field;
        // otherwise the grid would mark the piece worn in the previously shown slot.
        m_currentType = equipmentType;
        m_equipDragListHandler->InitList(pieces, getequippeditem());
        return;
    }
    if (EquipAlive(m_noEquipmentLabel))
        m_noEquipmentLabel->get_gameObject()->SetActive(true);
    // With no list to sort, the sort caption is hidden too.
    if (EquipAlive(m_equipDragListHandler))
        m_equipDragListHandler->HideText();
}

void UIEquip::OnSortBtnClicked()
{
    m_equipDragListHandler->SortClick();
}

void UIEquip::OnCloseBtnClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
}

void UIEquip::OnThisItemSelected(Ref<VE::GameObject> cell)
{
    Ref<UIEquipmentDragListItem> item = EquipAlive(cell) ? cell->GetComponent<UIEquipmentDragListItem>() : nullptr;
    if (!EquipAlive(item))
        return;
    Ref<Equipment> worn = getequippeditem();
    // The cell showing the worn piece acts as the remove button; a click on another cell equips
    // that piece, with no separate confirm step here.
    if (worn && worn->equipmentId == item->GetItemID())
        OnUnequipButtonClicked();
    else
        OnEquipButtonClicked(item->GetItemID());
}

void UIEquip::OnEquipButtonClicked(uint32_t equipmentId)
{
    // Only a successful change is tracked. The sound, the event and the closing below follow in
    // either case.
    if (m_currentUnit->AddEquipment(equipmentId, 1))
        AnalyticsManager::trackUnitEquipment(m_currentUnit->unit_id, equipmentId, true);
    EquipSound("ui_u_equipWeapon");
    // The event carries three boxed values: true for equipped or false for removed, the piece's
    // id, and the slot type as an integer. OnUnequipButtonClicked uses the same layout, so both
    // must change together with the event's listeners.
    auto values = objrt::Array<Ref<System::Object>>::New(3);
    (*values)[0] = objrt::Box(true);
    (*values)[1] = objrt::Box(equipmentId);
    (*values)[2] = objrt::Box(static_cast<int32_t>(m_currentType));
    // Raised before closing, so listeners are called while the popup is still the one on screen.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnEquipmentChangeEvent, values);
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
}

void UIEquip::OnUnequipButtonClicked()
{
    Ref<Equipment> worn = getequippeditem();
    if (!worn)
        return;
    // Copied before the removal, since tracking and the event still need the id after the piece
    // has left the slot.
    const uint32_t equipmentId = worn->equipmentId;
    m_currentUnit->RemoveEquipment(equipmentId);
    AnalyticsManager::trackUnitEquipment(m_currentUnit->unit_id, equipmentId, false);
    EquipSound("ui_u_unequip");
    auto values = objrt::Array<Ref<System::Object>>::New(3);
    (*values)[0] = objrt::Box(false);
    (*values)[1] = objrt::Box(equipmentId);
    (*values)[2] = objrt::Box(static_cast<int32_t>(m_currentType));
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnEquipmentChangeEvent, values);
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
}

void UIEquip::showtooltip(Args values)
{
    Ref<VE::GameObject> pressed = values && values->Length() > 0 ? (*values)[0].As<VE::GameObject>() : nullptr;
    Ref<UIEquipmentDragListItem> item = EquipAlive(pressed) ? pressed->GetComponent<UIEquipmentDragListItem>() : nullptr;
    // An id of 0 means that the cell stands for no piece.
    if (!EquipAlive(item) || item->GetItemID() == 0)
        return;
    // The tooltip shows the player's own record of the piece, so one that is not in the inventory
    // gets none.
    Ref<Equipment> held = GameUtility::GetGamePlayer()->GetEquipmentFromInventory(item->GetItemID());
    if (!held)
        return;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // With something worn the pressed piece is compared against it, and pressing the worn piece
    // itself shows nothing. The plain tooltip below is for an empty slot.
    if (Ref<Equipment> worn = getequippeditem())
    {
        if (worn->equipmentId != held->equipmentId)
            popups->get_UIEquipTooltipPopup()->showtooltipcompare(held, worn);
        return;
    }
    popups->get_UIEquipTooltipPopup()->ShowTooltip(held);
}

// The arguments are unused; they are there so the method fits the release and drag events.
void UIEquip::hidetooltip(Args)
{
    HideEquipmentTooltip();
}

void UIEquip::HideEquipmentTooltip()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // A release or drag can come without a tooltip on show, and then there is nothing to hide.
    if (!EquipAlive(popups->m_UIEquiptooltipPopup))
        return;
    popups->m_UIEquiptooltipPopup->HideToolTip();
    // The tooltip is told to hide first, while its object still exists, and the object is
    // destroyed after that.
    VE::Object::Destroy(popups->get_UIEquipTooltipObject());
}

Ref<Equipment> UIEquip::getequippeditem()
{
    switch (m_currentType)
    {
    case EquipmentType::Weapon: return m_currentUnit->GetWeapon();
    case EquipmentType::Armor: return m_currentUnit->GetArmor();
    // Any type other than weapon or armor reads the accessory slot.
    default: return m_currentUnit->GetAccessory();
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIEquipmentDragListHandler, "", "UIEquipmentDragListHandler")
{
    using T = game::UIEquipmentDragListHandler;
    c.Field("m_labelSort", &T::m_labelSort, Public);
    c.Field("m_dictEquipment", &T::m_dictEquipment, Private | NotSerialized);
    c.Field("ListItem", &T::ListItem, Public | NotSerialized);
    c.Field("m_equipped", &T::m_equipped, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitList", &T::InitList, Public);
    c.Method("SortClick", &T::SortClick, Public);
    c.Method("HideText", &T::HideText, Public);
    c.Method("SetLocalization", &T::SetLocalization, Public);
    c.Method("ShiftRemoveButton", &T::ShiftRemoveButton, Public);
}

OBJRT_REGISTER(game::UIEquipmentDragListItem, "", "UIEquipmentDragListItem")
{
    using T = game::UIEquipmentDragListItem;
    c.Field("m_imgIcon", &T::m_imgIcon, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelDesc", &T::m_labelDesc, Public);
    c.Field("m_imgRemove", &T::m_imgRemove, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_equipButton", &T::m_equipButton, Public);
    // The list, the id and the worn piece are filled while the grid is built, so they are not
    // serialized, unlike the widget references above.
    c.Field("itemList", &T::itemList, Private | NotSerialized);
    c.Field("m_itemID", &T::m_itemID, Private | NotSerialized);
    c.Field("m_equipped", &T::m_equipped, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("GetItemID", &T::GetItemID, Public);
    c.Property("getEquipButton", &T::get_getEquipButton, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Public);
    c.Method("OnDisable", &T::OnDisable, Public);
    c.Method("OnLocalize", &T::OnLocalize, Public);
}

OBJRT_REGISTER(game::UIEquip, "", "UIEquip")
{
    using T = game::UIEquip;
    // Registered as a static field because the event belongs to the class: listeners can subscribe
    // without having a popup instance.
    c.StaticField("OnEquipmentChangeEvent", &T::Statics::OnEquipmentChangeEvent, Public);
    c.Field("m_dragItemList", &T::m_dragItemList, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_equipmentBtnLabel", &T::m_equipmentBtnLabel, Public);
    c.Field("m_noEquipmentLabel", &T::m_noEquipmentLabel, Public);
    c.Field("m_equipDragListHandler", &T::m_equipDragListHandler, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_currentType", &T::m_currentType, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("PopulateItemList", &T::PopulateItemList, Private);
    c.Method("OnSortBtnClicked", &T::OnSortBtnClicked, Public);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    c.Method("OnEquipButtonClicked", &T::OnEquipButtonClicked, Public);
    c.Method("OnUnequipButtonClicked", &T::OnUnequipButtonClicked, Public);
    c.Method("showtooltip", &T::showtooltip, Public);
    c.Method("hidetooltip", &T::hidetooltip, Public);
    c.Method("getequippeditem", &T::getequippeditem, Public);
}
