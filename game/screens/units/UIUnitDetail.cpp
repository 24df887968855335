/*
 * Drives the screen of one unit and the horizontal pager of unit models behind it. A caller hands
 * UIUnitDetail a list and an index. The screen previews that unit and passes the list to the
 * pager, whose pages load their models in coroutines. When a drag ends, the centred page's index
 * picks the new current unit, which the buttons and the preview then follow. The screen hears the
 * other screens through class-wide events, bound on enable and released on disable. UISellUnit
 * separately keeps the header title and the two layers of the sale view.
 */
#include "game/screens/units/UIUnitDetail.h"

#include "game/base/Alive.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/units/UIUnitEnhance.h"
#include "game/screens/units/UIUnitEquipment.h"
#include "game/screens/units/UIUnitEvolve.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/Extensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_detail
{
Ref<String> DetailText(const char* key, const Ref<VE::GameObject>& owner)
{
    return SqlText::LoadSqlText(String::NewUtf8(key), owner);
}

// The widgets are references that may be unset or already destroyed, so this helper and the next
// skip a dead one and the callers need no checks of their own.
void DetailLabel(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}

void DetailEnable(const Ref<UIButton>& button, bool on)
{
    if (Alive(button))
        button->set_isEnabled(on);
}
}
using namespace unit_detail;

// ---------------------------------------------------------------------------

void UIUnitDetailDragItem::SetData(Ref<ListRecycling::Data> data)
{
    m_unitList = objrt::New<DetailUnits>();
    if (!data || data->Length() == 0)
        return;
    if (Ref<DetailUnits> units = (*data)[0].As<DetailUnits>())
        for (int32_t i = 0; i < units->get_Count(); ++i)
            m_unitList->Add(units->get_Item(i));
}

// Needs SetData first. An index past the end returns before the base set-up: with three units, the
// page for index 3 is neither placed nor loaded.
void UIUnitDetailDragItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                    int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    if (!m_unitList || index >= m_unitList->get_Count())
        return;
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // The coroutine takes its unit from m_currentIndex and not from the index argument, so it
    // starts after the base call.
    VantaExtensions::CoroutineExtensions::StartTask(this, SetUnitPrefabCoroutine());
}

// Runs when the page is given another index. The base call is made for an index out of range too;
// only the model load is held back, so such a page keeps the model it had.
void UIUnitDetailDragItem::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    if (m_unitList && index >= 0 && index < m_unitList->get_Count() && m_unitList->get_Item(index))
        VantaExtensions::CoroutineExtensions::StartTask(this, SetUnitPrefabCoroutine());
}

// A missing list gives null quietly, while an index outside the list is also logged, with both
// numbers in the message.
Ref<Unit> UIUnitDetailDragItem::GetUnitData()
{
    if (!m_unitList)
        return nullptr;
    if (m_currentIndex < 0 || m_currentIndex >= m_unitList->get_Count())
    {
        VE::Debug::LogError(String::NewUtf8("UIUnitDetailDragItem::GetUnitData(), invalid m_currentIndex! [m_dataIndex:" +
                                            std::to_string(m_currentIndex) + "][m_unitList.Count:" +
                                            std::to_string(m_unitList->get_Count()) + "]"));
        return nullptr;
    }
    return m_unitList->get_Item(m_currentIndex);
}

// Resolves the unit at the moment the coroutine runs, then waits for the load as a nested task, so
// whoever waits for this one also waits for the model.
objrt::Coro UIUnitDetailDragItem::SetUnitPrefabCoroutine()
{
    if (!m_unitList || m_currentIndex < 0 || m_currentIndex >= m_unitList->get_Count())
        co_return;
    Ref<Unit> unit = m_unitList->get_Item(m_currentIndex);
    if (!unit)
        co_return;
    Ref<UlviBase::Task> load = VantaExtensions::CoroutineExtensions::StartTask(this, loadUnitCoroutine(unit->unit_id));
    if (load)
        co_yield load->get_UntilDone();
}

// Shows the unit's model, from the asset service at once if it is already loaded, otherwise after
// a load under the blocking popup. The former model is destroyed only when its successor exists,
// so a failed load leaves the page as it was.
objrt::Coro UIUnitDetailDragItem::loadUnitCoroutine(uint32_t unitId)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        co_return;
    // Remembered before any wait, because m_currentIndex may change while the coroutine is
    // suspended.
    const int32_t page = m_currentIndex;
    Ref<VE::Object> prefab = assets->getAsset(unitId, static_cast<UNIT_ASSET_TYPE>(2));
    if (!Alive(prefab))
    {
        Ref<PopupService> popups = Popups();
        Ref<VE::GameObject> blocking = popups ? popups->get_Blocking() : nullptr;
        if (Alive(blocking))
            blocking->SetActive(true);
        Ref<UlviBase::Task> load =
            VantaExtensions::CoroutineExtensions::StartTask(this, assets->loadSingleUnitFlow(unitId, 6));
        if (load)
            co_yield load->get_UntilDone();
        // Lifted straight after the wait, ahead of the early returns below, so a failed or
        // outdated load does not leave the screen blocked.
        if (Alive(blocking))
            blocking->SetActive(false);
        // The load's task carries no result here, so the service is asked a second time; a prefab
        // still missing ends the coroutine.
        prefab = assets->getAsset(unitId, static_cast<UNIT_ASSET_TYPE>(2));
    }
    if (!Alive(prefab))
        co_return;
    // The page moved on to another unit while the model loaded: the newer load shows it.
    if (m_currentIndex != page)
        co_return;
    Ref<VE::GameObject> model = VE::Object::Instantiate(UnitSoloDisplay::PlayableModel(prefab)).As<VE::GameObject>();
    if (!Alive(model))
        co_return;
    if (Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
    m_unitObj = model;
    Ref<VE::Transform> t = model->get_transform();
    t->set_localPosition(VE::Vector3::get_zero());
    // The animation player and the collider are both optional: a model without them is still
    // shown.
    if (Ref<AnimationPlayer> player = model->GetComponent<AnimationPlayer>(); Alive(player))
        player->play(UnitAnimName::IDLE, true);
    if (Ref<VE::BoxCollider> box = model->GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(false);
    model->AddComponent<ConstrainAnimatedUnit>();
    if (Alive(m_unitModel))
    {
        // The model takes the page's layer throughout, inactive children included, so that a
        // camera which draws that layer draws all of its parts.
        const int32_t layer = get_gameObject()->get_layer();
        model->set_layer(layer);
        auto children = model->GetComponentsInChildren<VE::Transform>(true);
        for (int32_t i = 0; children && i < children->Length(); ++i)
            (*children)[i]->get_gameObject()->set_layer(layer);
        // Re-parented as it stands: the model keeps its size in the world.
        t->set_parent(m_unitModel->get_transform());
    }
    // Zeroed again because re-parenting kept the place in the world and so changed the local
    // position; without this the model would stand off the page's centre.
    t->set_localPosition(VE::Vector3::get_zero());
}

// The list travels in slot 0, where the page's SetData looks for it. The data is set before the
// list is created, since a page initialised without units returns early. A null list counts as
// zero units.
void UIUnitDetailDragList::InitList(Ref<DetailUnits> units)
{
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = units;
    SetData(data);
    CreateList(kPages, units ? units->get_Count() : 0, kPageSize, ListType::Horizontal, false);
}

// ---------------------------------------------------------------------------

void UIUnitDetail::Awake()
{
    if (Alive(m_dragList))
        m_dragPanel = m_dragList->GetComponent<MXDraggablePanel>();
}

// Called with true from OnEnable and false from OnDisable, so a hidden screen answers none of
// these events. Both calls build fresh delegates, so removal rests on the same object and method
// being named, not on the same delegate. A new event belongs in this one place, which keeps adding
// and removing in step.
void UIUnitDetail::Subscribe(bool add)
{
    using Self = UIUnitDetail;
    auto handler = [this](void (Self::*method)(DetailArgs)) { return objrt::NewDelegate<UlviAction>(this, method); };
    objrt::SetHandler(add, UIUnitEvolve::S().OnUnitEvolveEvent, handler(&Self::OnUnitEvolveEvent));
    objrt::SetHandler(add, UIUnitEquipment::S().OnEquipmentChangeEvent, handler(&Self::OnEquipmentChangeEvent));
    objrt::SetHandler(add, UIUnitEnhance::S().OnUnitEnhanceEvent, handler(&Self::OnUnitEnhanceEvent));
    objrt::SetHandler(add, MXDraggablePanel::S().OnDragCenterDone, handler(&Self::OnDragCenterDone));
    objrt::SetHandler(add, HeaderLayerHandler::S().onHeaderbuttonClicked, handler(&Self::OnBackButtonClicked));
}

void UIUnitDetail::InitLocalizedText()
{
    DetailLabel(m_btnEnhanceLabel, "ENHANCE_TEXT");
    DetailLabel(m_btnEvolveLabel, "UNIT_EVOLVE_TEXT");
    DetailLabel(m_btnPowerReleaseLabel, "UNIT_POWER_RELEASE_TEXT");
    DetailLabel(m_btnViewLabel, "UNIT_VIEW_TEXT");
    DetailLabel(m_equippedItemsLabel, "UNIT_EQUIPPED_ITEMS_TEXT");
    DetailLabel(m_btnEquipmentsLabel, "EQUIPMENT_TEXT");
}

// Switches the shown unit without touching the list or the pager. A null unit is stored, but the
// preview and the buttons then keep their former state.
void UIUnitDetail::Init(Ref<Unit> unitData)
{
    InitLocalizedText();
    m_currentUnit = unitData;
    if (Alive(m_unitDisplay) && unitData)
        m_unitDisplay->InitUnitPreview(unitData, true, true);
    RefreshButton();
}

// Opens the screen on a list. An index outside it still replaces m_unitList but returns before the
// current unit, the preview and the pager change.
void UIUnitDetail::Init(Ref<DetailUnits> unitList, int32_t index)
{
    InitLocalizedText();
    m_unitList = unitList;
    if (!unitList || index < 0 || index >= unitList->get_Count())
        return;
    m_currentIndex = index;
    m_currentUnit = unitList->get_Item(index);
    if (Alive(m_unitDisplay) && m_currentUnit)
        m_unitDisplay->InitUnitPreview(m_currentUnit, true, true);
    if (Alive(m_dragList))
    {
        // The start index goes in before InitList, which creates the pages.
        m_dragList->SetStartIndex(index);
        m_dragList->InitList(unitList);
    }
    RefreshButton();
}

// Evolving and enhancing are each offered until the unit reaches that limit. Without a unit the
// buttons stay as they are.
void UIUnitDetail::RefreshButton()
{
    if (!m_currentUnit)
        return;
    DetailEnable(m_btnEvolve, !m_currentUnit->IsMaxEvolve());
    DetailEnable(m_btnEnhance, !m_currentUnit->IsMaxLevel());
}

// Opens the other screen for the shown unit; the outcome comes back through OnUnitEnhanceEvent,
// not through this call. The evolve and gear buttons work in the same way with their own events.
void UIUnitDetail::OnEnhanceButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowUnitEnhance(m_currentUnit);
}

void UIUnitDetail::OnEvolveButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowUnitEvolve(m_currentUnit);
}

void UIUnitDetail::OnGearButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowUnitEquip(m_currentUnit);
}

// Flips between two states: from false, the press slides both menus out and stores true; the next
// one slides them in and stores false. The state flips even if a menu is gone, so the remaining
// one keeps its rhythm.
void UIUnitDetail::OnViewButtonClicked()
{
    const bool out = !m_toggleView;
    for (const Ref<GUIMenuSlide>& slide : {m_menuSlideBottom, m_menuSlideUnitPreview})
        if (Alive(slide))
        {
            if (out)
                slide->DoSlideOut(0.0f);
            else
                slide->DoSlideIn(0.0f);
        }
    m_toggleView = out;
}

// Unlike the back button, this closes all popups and destroys the header layer instead of hiding
// it.
void UIUnitDetail::OnHomeButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
    {
        popups->CloseAllPopups();
        popups->DestroyHeaderLayer();
        popups->ShowNavigationLayer(false);
    }
}

// The header's event reaches every subscribed screen, so only the one whose root object is the
// topmost popup acts. While the squad selection layer exists, the navigation and the header are
// left alone.
void UIUnitDetail::OnBackButtonClicked(DetailArgs)
{
    Ref<PopupService> popups = Popups();
    if (!popups || !popups->IsTopMost(get_transform()->get_root()->get_gameObject()))
        return;
    Ref<String> squad = String::NewUtf8("SquadSelectionLayer");
    if (popups->IsExist(squad))
        return;
    popups->ShowNavigationLayer(false);
    if (!popups->IsExist(squad))
        popups->HideHeaderLayer();
}

// The event is shared by all draggable panels, so the centred object is checked for a pager page
// before use; other objects are ignored.
void UIUnitDetail::OnDragCenterDone(DetailArgs args)
{
    if (!args || args->Length() == 0)
        return;
    Ref<VE::GameObject> centred = (*args)[0].As<VE::GameObject>();
    if (!Alive(centred))
        return;
    Ref<UIUnitDetailDragItem> page = centred->GetComponent<UIUnitDetailDragItem>();
    if (!Alive(page) || !m_unitList || page->m_currentIndex < 0 || page->m_currentIndex >= m_unitList->get_Count())
        return;
    m_currentIndex = page->m_currentIndex;
    // Picks the overload that takes one unit: the list overload would rebuild the pager the player
    // has just finished dragging.
    Init(m_unitList->get_Item(m_currentIndex));
}

// An evolution can change the model as well as the figures, so the pager's pages are refreshed
// along with the preview and the buttons.
void UIUnitDetail::OnUnitEvolveEvent(DetailArgs)
{
    if (Alive(m_unitDisplay) && m_currentUnit)
        m_unitDisplay->InitUnitPreview(m_currentUnit, true, true);
    if (Alive(m_dragList))
        m_dragList->RefreshAllItem();
    RefreshButton();
}

// Renews the preview alone; neither the pager's models nor the button limits are touched.
void UIUnitDetail::OnEquipmentChangeEvent(DetailArgs)
{
    if (Alive(m_unitDisplay) && m_currentUnit)
        m_unitDisplay->InitUnitPreview(m_currentUnit, true, true);
}

void UIUnitDetail::OnUnitEnhanceEvent(DetailArgs)
{
    if (!m_currentUnit)
        return;
    if (Alive(m_unitDisplay))
        m_unitDisplay->InitUnitPreview(m_currentUnit, true, true);
    Ref<MUnit> meta = m_currentUnit->getMetaUnit();
    // This handler can only switch the button off: level 40 of 40 disables it, 39 of 40 leaves it
    // as it was. Switching it on again is left to RefreshButton.
    if (meta && m_currentUnit->GetCurrentLevel() >= meta->get_MaxLevel())
        DetailEnable(m_btnEnhance, false);
}

// Gives null for a button that is unset or destroyed, so callers must check the result; the two
// getters below do the same.
Ref<VE::GameObject> UIUnitDetail::get_getEnhanceBtnObj()
{
    return Alive(m_btnEnhance) ? m_btnEnhance->get_gameObject() : nullptr;
}

Ref<VE::GameObject> UIUnitDetail::get_getEvolveBtnObj()
{
    return Alive(m_btnEvolve) ? m_btnEvolve->get_gameObject() : nullptr;
}

Ref<VE::GameObject> UIUnitDetail::get_getGearBtnObj()
{
    return Alive(m_btnEquip) ? m_btnEquip->get_gameObject() : nullptr;
}

// ---------------------------------------------------------------------------

void UISellUnit::OnEnable()
{
    Init();
    objrt::SetHandler(true, HeaderLayerHandler::S().onHeaderbuttonClicked,
                      objrt::NewDelegate<UlviAction>(this, &UISellUnit::OnBackButtonClicked));
}

void UISellUnit::OnDisable()
{
    objrt::SetHandler(false, HeaderLayerHandler::S().onHeaderbuttonClicked,
                      objrt::NewDelegate<UlviAction>(this, &UISellUnit::OnBackButtonClicked));
}

// Resets the view to its first step: the sale layer on, the confirmation off, whatever was open
// when it was last hidden.
void UISellUnit::Init()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowHeaderLayer(DetailText("UNIT_SELL_UNIT_TEXT", get_gameObject()), true, true);
    if (Alive(m_layerSell))
        m_layerSell->SetActive(true);
    if (Alive(m_layerSellConfirm))
        m_layerSellConfirm->SetActive(false);
}

void UISellUnit::OnBackButtonClicked(DetailArgs)
{
    Ref<VE::GameObject> owner = get_gameObject();
    // The two texts are joined with nothing between them, so any space in the title has to come
    // from the texts themselves.
    if (Ref<PopupService> popups = Popups())
        popups->ShowHeaderLayer(String::NewUtf8(objrt::ToUtf8(DetailText("UNIT_VIEW_TEXT", owner)) +
                                                objrt::ToUtf8(DetailText("UNIT_ALL_UNITS_TEXT", owner))),
                                true, true);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// Registers members under the names the runtime looks them up by, so renaming a C++ member must
// leave its string alone. NotSerialized marks state that is filled while running rather than set
// up in the scene.
OBJRT_REGISTER(game::UIUnitDetailDragItem, "", "UIUnitDetailDragItem")
{
    using T = game::UIUnitDetailDragItem;
    c.Field("m_unitModel", &T::m_unitModel, Public);
    c.Field("m_unitObj", &T::m_unitObj, Private | NotSerialized);
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("GetUnitData", &T::GetUnitData, Public);
    c.Method("SetUnitPrefabCoroutine", &T::SetUnitPrefabCoroutine, Private);
    c.Method("loadUnitCoroutine", &T::loadUnitCoroutine, Private);
}

OBJRT_REGISTER(game::UIUnitDetailDragList, "", "UIUnitDetailDragList")
{
    using T = game::UIUnitDetailDragList;
    c.Method("InitList", &T::InitList, Public);
}

OBJRT_REGISTER(game::UIUnitDetail, "", "UIUnitDetail")
{
    using T = game::UIUnitDetail;
    c.Field("m_unitDisplay", &T::m_unitDisplay, Public);
    c.Field("m_btnEnhance", &T::m_btnEnhance, Public);
    c.Field("m_btnEvolve", &T::m_btnEvolve, Public);
    c.Field("m_btnEquip", &T::m_btnEquip, Public);
    c.Field("m_dragList", &T::m_dragList, Public);
    c.Field("m_menuSlideUnitPreview", &T::m_menuSlideUnitPreview, Public);
    c.Field("m_menuSlideBottom", &T::m_menuSlideBottom, Public);
    c.Field("m_btnEnhanceLabel", &T::m_btnEnhanceLabel, Public);
    c.Field("m_btnEvolveLabel", &T::m_btnEvolveLabel, Public);
    c.Field("m_btnPowerReleaseLabel", &T::m_btnPowerReleaseLabel, Public);
    c.Field("m_btnViewLabel", &T::m_btnViewLabel, Public);
    c.Field("m_equippedItemsLabel", &T::m_equippedItemsLabel, Public);
    c.Field("m_btnEquipmentsLabel", &T::m_btnEquipmentsLabel, Public);
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Field("m_currentIndex", &T::m_currentIndex, Private | NotSerialized);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_toggleView", &T::m_toggleView, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // Init has two overloads, so each address needs a cast to name the one meant.
    c.Method("Init", static_cast<void (T::*)(objrt::Ref<game::Unit>)>(&T::Init), Public);
    c.Method("Init", static_cast<void (T::*)(objrt::Ref<game::DetailUnits>, int32_t)>(&T::Init), Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("RefreshButton", &T::RefreshButton, Public);
    c.Method("OnEnhanceButtonClicked", &T::OnEnhanceButtonClicked, Public);
    c.Method("OnEvolveButtonClicked", &T::OnEvolveButtonClicked, Public);
    c.Method("OnGearButtonClicked", &T::OnGearButtonClicked, Public);
    c.Method("OnPowerReleaseButtonClicked", &T::OnPowerReleaseButtonClicked, Public);
    c.Method("OnViewButtonClicked", &T::OnViewButtonClicked, Public);
    c.Method("OnHomeButtonClicked", &T::OnHomeButtonClicked, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
    c.Method("OnDragCenterDone", &T::OnDragCenterDone, Public);
    c.Method("OnUnitEvolveEvent", &T::OnUnitEvolveEvent, Public);
    c.Method("OnEquipmentChangeEvent", &T::OnEquipmentChangeEvent, Public);
    c.Method("OnUnitEnhanceEvent", &T::OnUnitEnhanceEvent, Public);
    // The null in the setter's place makes these properties read-only.
    c.Property("getEnhanceBtnObj", &T::get_getEnhanceBtnObj, nullptr, Public);
    c.Property("getEvolveBtnObj", &T::get_getEvolveBtnObj, nullptr, Public);
    c.Property("getGearBtnObj", &T::get_getGearBtnObj, nullptr, Public);
}

OBJRT_REGISTER(game::UISellUnit, "", "UISellUnit")
{
    using T = game::UISellUnit;
    c.Field("m_layerSell", &T::m_layerSell, Public);
    c.Field("m_layerSellConfirm", &T::m_layerSellConfirm, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
}
