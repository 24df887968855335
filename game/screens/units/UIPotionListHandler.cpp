/*
 * Turns taps and held presses on potion cells into experience for the page's selected unit. A cell
 * raises a static press event carrying its game object; the list listens while enabled, checks the
 * unit, the stock and the level limits, takes one potion, redraws the cell, then raises its own
 * static event with the experience granted. Cells hold no authority over a use, since the list
 * looks up the inventory again for each event. A cell must be given its data before it is
 * initialised, because initialising is what draws it.
 */
#include "game/screens/units/UIPotionListHandler.h"

#include "game/base/Alive.h"
#include "api/GameObject.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace potion_list
{
// Turns a managed exception from the player lookup into null, so callers need only a null test and
// can give up quietly.
Ref<GamePlayer> PotionPlayerOrNull()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

// The game variable that holds one potion's experience; 0 for another item.
uint32_t PotionVariable(uint32_t itemId)
{
    switch (itemId)
    {
    case 80001: return GameConstant::EXP_POTION_1;
    case 80002: return GameConstant::EXP_POTION_2;
    case 80003: return GameConstant::EXP_POTION_3;
    case 80004: return GameConstant::EXP_POTION_4;
    default: return 0;
    }
}

// Adds or removes the list's handler on the static press event. Removal passes a newly built
// delegate for the same object and method, so both cases must keep naming the same pair.
void PotionWire(UIPotionListHandler* self, bool add)
{
    objrt::SetHandler(add, UIPotionItemHandler::S().OnPotionItemPressEvent,
                      objrt::NewDelegate<UlviAction>(self, &UIPotionListHandler::OnPotionLevelUp));
}
}
using namespace potion_list;

void UIPotionListHandler::OnEnable()
{
    PotionWire(this, true);
}

void UIPotionListHandler::OnDisable()
{
    PotionWire(this, false);
}

// Folds the cell height and the gap into the single row size the base list takes: a height of 100
// with a gap of 10 gives rows 110 apart.
void UIPotionListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displaySizeHeight + m_gapSizeHeight, listType, loop);
}

// Dragging is enabled from the fourth created cell on; with three or fewer, or before the list is
// created, it is switched off.
void UIPotionListHandler::EnableScrolling()
{
    if (Ref<MXDraggablePanel> drag = GetComponent<MXDraggablePanel>(); Alive(drag))
        drag->set_enabled(m_createdItems && m_createdItems->get_Count() > 3);
}

// Looks among the created cells. Null comes back for an index out of range, a list not yet created
// or a destroyed cell, so callers must test the result.
Ref<UIPotionItemHandler> UIPotionListHandler::GetPotionItemByIndex(int32_t index)
{
    if (!m_createdItems || index < 0 || index >= m_createdItems->get_Count())
        return nullptr;
    Ref<VE::GameObject> go = m_createdItems->get_Item(index);
    return Alive(go) ? go->GetComponent<UIPotionItemHandler>() : nullptr;
}

// Redraws one cell from the list's data. Any missing link (data, index, cell or component) makes
// it a silent no-op.
void UIPotionListHandler::RefreshListContent(int32_t index)
{
    // The list's data array carries the whole item list in its first slot. If that slot holds
    // something else, the item list from an earlier call stays in use.
    if (m_data && m_data->Length() > 0)
        if (Ref<Items> items = (*m_data)[0].As<Items>())
            m_itemListData = items;
    if (!m_itemListData || index < 0 || index >= m_itemListData->get_Count())
        return;
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    if (!Alive(go))
        return;
    Ref<UIObjectListItem> item = go->GetComponent<UIObjectListItem>();
    if (!Alive(item))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_itemListData->get_Item(index);
    // SetData must come before InitItem, which draws from the item just stored; swapped, the cell
    // would show its previous item.
    item->SetData(data);
    item->InitItem(m_startPos, index + m_startIndex, m_createdItemCnt, m_dataCount, m_size, m_listType, m_loop);
}

void UIPotionListHandler::Refuse(Ref<String> title, Ref<String> message)
{
    // A held press can be refused on every frame, so while one popup is still open no other is
    // raised.
    if (Alive(m_popupRef))
        return;
    if (Ref<PopupService> popups = Popups())
        m_popupRef = popups->ShowGeneralInfoPopup(title, message, String::Empty(), true, nullptr, false);
}

// Handles one use of a potion. Every check returns before the deduction, so a refused use costs
// nothing.
void UIPotionListHandler::OnPotionLevelUp(Args values)
{
    Ref<VE::GameObject> go =
        values && values->Length() > 0 ? (*values)[0].As<VE::GameObject>() : Ref<VE::GameObject>(nullptr);
    if (!Alive(go))
    {
        D::Error(String::NewUtf8("[UIPotionListHandler] potion item is null"), false);
        return;
    }
    Ref<UIUnitDragLevelUpListItem> cell =
        Alive(m_levelupPageHandler) ? m_levelupPageHandler->get_GetCurSelUnit() : nullptr;
    if (!cell)
    {
        D::Error(String::NewUtf8("[UIPotionListHandler] current unit is null!"), false);
        return;
    }
    Ref<Unit> unit = cell->GetUnitData();
    if (!unit)
        return;
    // This test comes before the player-level one and also applies during the tutorial stage,
    // where the other is skipped.
    if (unit->IsMaxLevel())
    {
        Refuse(String::NewUtf8("Unit Level Exceed"), String::NewUtf8("Unit level will exceed player level."));
        return;
    }
    Ref<UIPotionItemHandler> potion = go->GetComponent<UIPotionItemHandler>();
    if (!Alive(potion) || !potion->m_itemData)
        return;
    const int32_t index = potion->m_dataIndex;
    Ref<GamePlayer> player = PotionPlayerOrNull();
    if (!player)
        return;
    const uint32_t id = potion->m_itemData->itemId;
    // The stock is read from the inventory, not from the cell's item. This is also what ends a
    // held press: once the last potion is gone, later events stop here without a popup.
    Ref<Item> held = player->GetItemFromInventory(id);
    if (!held || held->amount < 1)
        return;
    // The level the unit would reach if the whole potion counted; it only decides whether the cap
    // below applies.
    const int32_t newLevel = unit->GetLevelAtEXP(unit->GetCurrentExp() + potion->m_refillExpValue);
    int32_t gain = potion->m_refillExpValue;
    if (!TutorialService::IsUnitEnhance_TutorialStage() && player->GetCurrentLevel() < newLevel)
    {
        const int32_t cap = unit->GetMaxExpOnLevel(player->GetCurrentLevel());
        const int32_t current = unit->GetCurrentExp();
        // With a cap of 1000, a unit at 999 or more is refused and keeps its potion. A unit at 900
        // using a 500 potion passes, gains 100, and the other 400 are dropped.
        if (current >= cap - 1)
        {
            D::Log(String::NewUtf8("[UIPotionListHandler] - Unit level will exceed player level"), false);
            Refuse(SqlText::LoadSqlText(String::NewUtf8("UNIT_LEVEL_EXCEED_TITLE"), get_gameObject()),
                   SqlText::LoadSqlText(String::NewUtf8("UNIT_LEVEL_EXCEED_TEXT"), get_gameObject()));
            return;
        }
        // The rest of the potion above the player's level is lost.
        gain = cap - current;
    }
    // Deduct first, then redraw, so that the cell's held state is worked out from the reduced
    // inventory. The gain was fixed earlier and does not depend on the redraw.
    player->DeductPotion(id, 1);
    RefreshListContent(index);
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(gain);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPotionItemClickedEvent, args);
}

// ---------------------------------------------------------------------------

void UIPotionItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                   int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // The index is kept because the list later uses it to find and redraw this cell after a use.
    m_dataIndex = index;
    get_gameObject()->set_name(String::NewUtf8(std::to_string(index)));
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData();
}

void UIPotionItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Null or empty data clears the item, after which PopulateData leaves the cell's visuals
    // untouched.
    m_itemData = data && data->Length() > 0 ? (*data)[0].As<Item>() : Ref<Item>(nullptr);
}

void UIPotionItemHandler::PopulateData()
{
    if (!m_itemData)
        return;
    if (Alive(m_potionQuantityTexture))
        m_potionQuantityTexture->set_text(String::NewUtf8(std::to_string(m_itemData->amount)));
    // The constant names a game variable, not an amount; the experience itself comes from
    // GetExpForPotion.
    if (const uint32_t variable = PotionVariable(m_itemData->itemId))
        m_refillExpValue = GameUtility::GetExpForPotion(variable);
    if (Alive(m_potionTexture))
        MorvaCommon::SetItemIconTexture(m_potionTexture, m_itemData->itemId, false);
    SetItemQuantity(m_itemData->amount);
}

// Draws a held potion in full colour with its count, and one not held in dark grey (100 of 255 per
// channel) with a question mark. This runs last in PopulateData, so its text is the one that
// remains.
void UIPotionItemHandler::SetItemQuantity(int32_t quantity)
{
    const bool held = IsPotionObtained(m_itemData);
    if (Alive(m_potionTexture))
        m_potionTexture->set_color(held ? VE::Color(1.0f, 1.0f, 1.0f, 1.0f)
                                        : VE::Color(100.0f / 255.0f, 100.0f / 255.0f, 100.0f / 255.0f, 1.0f));
    if (Alive(m_potionQuantityTexture))
        m_potionQuantityTexture->set_text(String::NewUtf8(held ? std::to_string(quantity) : std::string("?")));
}

// Without a player this gives an empty list, so the cell draws as not held.
Ref<UIPotionListHandler::Items> UIPotionItemHandler::GetObtainedPotion()
{
    Ref<GamePlayer> player = PotionPlayerOrNull();
    return player ? player->GetItemsFromInventory(inventory::ItemType::Potion) : objrt::New<UIPotionListHandler::Items>();
}

// Matches by item id, not by object, and fetches the inventory list anew on each call, so the
// answer follows deductions. The amount is not looked at here.
bool UIPotionItemHandler::IsPotionObtained(Ref<Item> item)
{
    if (!item)
        return false;
    Ref<UIPotionListHandler::Items> owned = GetObtainedPotion();
    for (int32_t i = 0; owned && i < owned->get_Count(); ++i)
        if (Ref<Item> o = owned->get_Item(i); o && o->itemId == item->itemId)
            return true;
    return false;
}

void UIPotionItemHandler::OnPress(bool pressed)
{
    // During the tutorial stage a press is never recorded, so holding does nothing and only taps
    // use potions.
    m_isButtonPressed = TutorialService::IsUnitEnhance_TutorialStage() ? false : pressed;
}

void UIPotionItemHandler::Fire()
{
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = get_gameObject();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPotionItemPressEvent, args);
}

// The timer is not cleared after firing, which is what makes the use repeat. With a one-second
// delay and frames of 0.25 s, it fires on the fourth frame and on each one after. Releasing resets
// it, so the next hold waits the full delay again.
void UIPotionItemHandler::Update()
{
    UIObjectListItem::Update();
    if (!m_isButtonPressed)
    {
        m_numberOfSecondsPressed = 0.0f;
        return;
    }
    m_numberOfSecondsPressed += VE::Time::get_deltaTime();
    if (m_numberOfSecondsPressed >= m_buttonPressDelayTime)
        Fire();
}

// A tap on a potion that is not held is dropped here, before the event, so the list never sees it.
void UIPotionItemHandler::OnPotionClicked()
{
    if (IsPotionObtained(m_itemData))
        Fire();
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// The strings are the names the type is registered under, separate from the C++ identifiers, so
// renaming a member here does not rename it there.
OBJRT_REGISTER(game::UIPotionListHandler, "", "UIPotionListHandler")
{
    using T = game::UIPotionListHandler;
    c.StaticField("OnPotionItemClickedEvent", &T::Statics::OnPotionItemClickedEvent, Public);
    c.Field("m_levelupPageHandler", &T::m_levelupPageHandler, Public);
    c.Field("m_displaySizeHeight", &T::m_displaySizeHeight, Public);
    c.Field("m_gapSizeHeight", &T::m_gapSizeHeight, Public);
    c.Field("m_itemListData", &T::m_itemListData, Private | NotSerialized);
    c.Field("m_popupRef", &T::m_popupRef, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnPotionLevelUp", &T::OnPotionLevelUp, Private);
    c.Method("EnableScrolling", &T::EnableScrolling, Public);
    c.Method("GetPotionItemByIndex", &T::GetPotionItemByIndex, Public);
    // The cast pins the four-argument signature; the base version it calls takes the row size as
    // an extra argument.
    c.Method("CreateList",
             static_cast<void (T::*)(int32_t, int32_t, game::ListType, bool)>(&T::CreateList), Public);
}

OBJRT_REGISTER(game::UIPotionItemHandler, "", "UIPotionItemHandler")
{
    using T = game::UIPotionItemHandler;
    c.StaticField("OnPotionItemPressEvent", &T::Statics::OnPotionItemPressEvent, Public);
    c.Field("m_potionTexture", &T::m_potionTexture, Public);
    c.Field("m_potionQuantityTexture", &T::m_potionQuantityTexture, Public);
    c.Field("m_buttonPressDelayTime", &T::m_buttonPressDelayTime, Public);
    // The timer, item, experience value and pressed flag are marked as not serialized: they are
    // set while the cell runs.
    c.Field("m_numberOfSecondsPressed", &T::m_numberOfSecondsPressed, Private | NotSerialized);
    c.Field("m_itemData", &T::m_itemData, Private | NotSerialized);
    c.Field("m_refillExpValue", &T::m_refillExpValue, Private | NotSerialized);
    c.Field("m_isButtonPressed", &T::m_isButtonPressed, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("SetItemQuantity", &T::SetItemQuantity, Public);
    c.Method("IsPotionObtained", &T::IsPotionObtained, Public);
    c.Method("GetObtainedPotion", &T::GetObtainedPotion, Public);
    c.Method("OnPress", &T::OnPress, Public);
    c.Method("Update", &T::Update, Private);
    c.Method("OnPotionClicked", &T::OnPotionClicked, Public);
    c.Method("ResetTime", &T::ResetTime, Public);
    c.Property("GetPotionData", &T::get_GetPotionData, nullptr, Public);
    c.Property("GetCurrentIndex", &T::get_GetCurrentIndex, nullptr, Public);
    c.Property("GetRefillXPAmount", &T::get_GetRefillXPAmount, nullptr, Public);
}
