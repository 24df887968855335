/*
 * Runs the unit browser and the small screens around it. Grid cells and cards raise static events;
 * the browser layer turns them into a selection, a preview and the detail viewer, while a panel
 * controller decides which layer is visible and where the back button leads. The events carry
 * object arrays, so slot order and length are the contract between sender and handler. Because the
 * events are static, the browser subscribes when enabled and has to unsubscribe when disabled. A
 * sort button steps through eight keys, and two small handlers swap one layer for the next.
 */
#include "game/screens/units/UnitPanelControl.h"

#include "api/Resources.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UnitFusionLayer.h"
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

namespace
{
Ref<String> Str(const std::string& s)
{
    return String::NewUtf8(s);
}
// A label that is not alive is skipped, so callers can pass optional labels without a check of
// their own.
void SetText(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(Str(text));
}
// The unit of a cell of the master scroll grid.
Ref<Unit> ItemUnit(const Ref<VE::GameObject>& item)
{
    if (!Alive(item))
        return nullptr;
    // An object without a UnitScrollListItem gives null, just as a missing object does, so callers
    // have one case to handle.
    Ref<UnitScrollListItem> cell = item->GetComponent<UnitScrollListItem>();
    return Alive(cell) ? cell->m_Unit : nullptr;
}
// The rarity tier of the unit's stats record, or its own rarity without one.
int32_t BrowserRarityTier(const Ref<Unit>& unit)
{
    // The manager and the stats record may each be missing, and either gap leads to the unit's own
    // GetRarity. The unit itself is dereferenced without a test, so callers check it first.
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<MUnit> master =
        manager ? manager->GetMetaObject(unit->unit_id, Str("unit_stats")).As<MUnit>() : Ref<MUnit>(nullptr);
    return master ? master->get_RarityTier() : unit->GetRarity();
}
}

// ---------------------------------------------------------------------------

Ref<Unit> UnitDragContent::CellUnit()
{
    return ItemUnit(get_gameObject());
}

// Only the first cell to start announces its unit, with [false, cell, unit]. The flag is static
// and shared by the cells, so cells created later stay quiet until
// UnitPanelControl::BackButtonClicked clears it on the way to the main screen; the next opening
// then picks a first unit again.
void UnitDragContent::Start()
{
    if (Alive(m_label))
        m_label->get_gameObject()->SetActive(false);
    if (!S().m_bFirstItemSelected)
    {
        Args args = objrt::Array<Ref<System::Object>>::New(3);
        (*args)[0] = objrt::Box(false);
        (*args)[1] = Ref<UnitDragContent>(this);
        (*args)[2] = CellUnit();
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitSelected, args);
        S().m_bFirstItemSelected = true;
    }
}

void UnitDragContent::OnPress(bool pressed)
{
    // Only the press counts; the release that follows it must not raise a second event.
    if (!pressed)
        return;
    // The index picks the event: above 0 the cell counts as chosen and reports an unselect,
    // exactly 0 reports a select, and a negative index raises nothing.
    if (index > 0)
    {
        // The unit alone: the browser, which opens the viewer for an item and its unit,
        // lets this event by.
        Args args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = CellUnit();
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitlUnSelected, args);
    }
    else if (index == 0)
    {
        // Same three slots as in Start, but true in slot 0 tells a listener that the player
        // pressed the cell, as against the automatic first choice.
        Args args = objrt::Array<Ref<System::Object>>::New(3);
        (*args)[0] = objrt::Box(true);
        (*args)[1] = Ref<UnitDragContent>(this);
        (*args)[2] = CellUnit();
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitSelected, args);
    }
}

void UnitDragContent::OnDrag(VE::Vector2 delta)
{
    // A disabled or hidden cell stays silent. Otherwise the delta travels boxed in slot 0 to
    // UnitAllControlLayer::Drag, which must unbox it as the same Vector2 type.
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy())
        return;
    Args args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(delta);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitDragged, args);
}

void UnitDragContent::SetSelected(bool selected)
{
    if (Alive(m_imgHightlight))
        m_imgHightlight->SetActive(selected);
}

// ---------------------------------------------------------------------------

void UnitAllControlLayer::Awake()
{
    // Both components are looked up on the scroll list only when not yet set. The lookups have to
    // come before the calls below and before Wire: PopulateUnitList returns without a list
    // handler, and Wire attaches no drag handlers without a panel.
    if (Alive(m_scrollListUnit))
    {
        if (!Alive(m_unitDragListHandler))
            m_unitDragListHandler = m_scrollListUnit->GetComponent<UIUnitDragListHandler>();
        if (!Alive(m_dragPanel))
            m_dragPanel = m_scrollListUnit->GetComponent<MXDraggablePanel>();
    }
    if (Alive(m_unitpreview))
        m_unitpreview->SetActive(false);
    PopulateUnitList();
    SelectDefaultUnit();
}

// Adds or removes the same set of handlers depending on the flag, so that OnEnable and OnDisable
// cannot drift apart. A new event belongs here, not in either of those methods.
void UnitAllControlLayer::Wire(bool add)
{
    using Self = UnitAllControlLayer;
    Ref<Self> self(this);
    // Created once and kept in fields, so the delegate objects handed over for removal are the
    // very ones that were added.
    if (!m_onUnSelected)
    {
        m_onUnSelected = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitUnSelected);
        m_onDrag = objrt::NewDelegate<UlviAction>(self, &Self::Drag);
    }
    auto wire = [add](Ref<UlviAction>& event, const Ref<UlviAction>& handler) {
        objrt::SetHandler(add, event, handler);
    };
    wire(UnitDragContent::S().OnUnitlUnSelected, m_onUnSelected);
    // The cards' select event shares a handler with the grid cells' unselect event;
    // OnUnitUnSelected tells them apart by the length of the payload.
    wire(UIUnitDragListItem::S().OnUnitSelected, m_onUnSelected);
    wire(UnitDragContent::S().OnUnitDragged, m_onDrag);
    if (Alive(m_dragPanel))
    {
        auto started = objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(self, &Self::OnDragStarted);
        auto finished = objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(self, &Self::OnDragEnded);
        objrt::SetHandler(add, m_dragPanel->onDragStarted, started);
        objrt::SetHandler(add, m_dragPanel->onDragFinished, finished);
    }
}

void UnitAllControlLayer::OnEnable()
{
    Wire(true);
    PopulateUnitList();
    SelectDefaultUnit();
}

void UnitAllControlLayer::OnDisable()
{
    // The static events outlive this layer. Handlers left on them would go on being called for a
    // disabled browser and would keep a reference to it.
    Wire(false);
}

void UnitAllControlLayer::Init()
{
    PopulateUnitList();
    SelectDefaultUnit();
}

void UnitAllControlLayer::PopulateUnitList()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Without a player, a unit collection or a list handler, the list keeps its present content.
    if (!player || !player->units || !Alive(m_unitDragListHandler))
        return;
    m_unitDragListHandler->InitList(player->units->get_Values());
}

void UnitAllControlLayer::SelectDefaultUnit()
{
    // Cleared first because OnUnitClicked returns early for the item already selected. After a
    // rebuild or a sort, cell "0" can be the same object holding another unit, and its preview
    // still has to be drawn.
    m_curSelUnit = nullptr;
    if (!Alive(m_scrollListUnit))
        return;
    // Cells are found by name, the first one being "0". In an empty list nothing is found, and the
    // method ends with no current selection.
    Ref<VE::Transform> first = m_scrollListUnit->get_transform()->Find(Str("0"));
    if (!Alive(first))
        return;
    OnUnitClicked(first->get_gameObject());
}

void UnitAllControlLayer::OnUnitClicked(Ref<VE::GameObject> item)
{
    // Clicking the selected item again changes nothing. An item that is not alive passes this test
    // and clears the selection: the old highlight goes off and no new one comes on.
    if (Alive(item) && item == m_curSelUnit)
        return;
    m_prevSelUnit = m_curSelUnit;
    auto highlight = [](const Ref<VE::GameObject>& go, bool on) {
        if (!Alive(go))
            return;
        if (Ref<VE::Transform> h = go->get_transform()->Find(Str("ImgHighlight")); Alive(h))
            h->get_gameObject()->SetActive(on);
    };
    highlight(m_prevSelUnit, false);
    m_curSelUnit = item;
    highlight(m_curSelUnit, true);
    Ref<UIUnitDragListItem> card = Alive(item) ? item->GetComponent<UIUnitDragListItem>() : nullptr;
    // The preview and m_currentUnit change only when the item has a card with a unit; otherwise
    // both keep their earlier values, although the selection has already moved.
    if (Ref<Unit> unit = Alive(card) ? card->m_unitData : nullptr)
    {
        InitUnitPreview(unit);
        m_currentUnit = unit;
    }
}

void UnitAllControlLayer::OnSortClicked()
{
    if (Alive(m_unitDragListHandler))
    {
        m_unitDragListHandler->SortUnit();
        m_unitDragListHandler->RefreshList();
    }
    // Sorting can put another unit in the first cell, so the selection and preview are taken
    // afresh from cell "0".
    SelectDefaultUnit();
}

void UnitAllControlLayer::SetUsed(bool b)
{
    if (!Alive(m_prev))
        return;
    if (Alive(m_prev->m_imgHightlight))
        m_prev->m_imgHightlight->SetActive(b);
    // Highlight and index move together: 1 for a used item, 0 for a free one.
    m_prev->index = b ? 1 : 0;
}

void UnitAllControlLayer::OnUnitUnSelected(Args args)
{
    // Slot 0 is the item's game object and slot 1 its unit. The payload sent by
    // UnitDragContent::OnPress has length 1 and ends here, so pressing a chosen grid cell does not
    // open the viewer.
    if (!args || args->Length() < 2)
        return;
    Ref<Unit> unit = (*args)[1].As<Unit>();
    if (!unit)
        return;
    // Recorded even during a drag, but then the method stops below: neither the highlight nor the
    // viewer reacts while the list is being moved.
    m_currentUnit = unit;
    if (m_bDragging)
        return;
    OnUnitClicked((*args)[0].As<VE::GameObject>());
    // Set again because OnUnitClicked may have replaced it with the card's own m_unitData; the
    // viewer must open with the unit the event named.
    m_currentUnit = unit;
    OnUnitDetailButtonClicked();
}

void UnitAllControlLayer::OnUnitDetailButtonClicked()
{
    if (Alive(m_unitsololayer))
        m_unitsololayer->SetActive(true);
    // DisplayData takes no argument, so the unit is placed in the viewer's static field before
    // that call.
    UnitSoloDisplay::S().m_unitData = m_currentUnit;
    get_gameObject()->SetActive(false);
    if (Alive(m_usd))
    {
        m_usd->DisplayData();
        // The viewer's refresh draws nothing by itself: it is filled with the chosen unit,
        // its model and its stars here, or it would open empty.
        m_usd->InitUnitPreview(m_currentUnit, true, true);
    }
    SetText(m_labelTitle, "Unit Details");
    if (Alive(m_rarity) && m_currentUnit)
        m_rarity->SetRarity(BrowserRarityTier(m_currentUnit));
}

void UnitAllControlLayer::Drag(Args args)
{
    // An empty slot 0 is refused before unboxing, since there would be no Vector2 to take out.
    if (!args || args->Length() < 1 || !(*args)[0] || !Alive(m_ums))
        return;
    m_ums->Dragged(objrt::Unbox<VE::Vector2>((*args)[0]));
}

// Fills each part of the preview on its own: a missing label, texture or record skips that part
// and the rest is still drawn. Without a preview object or a unit nothing is touched, so the
// previous unit stays on display.
void UnitAllControlLayer::InitUnitPreview(Ref<Unit> unit)
{
    if (!Alive(m_unitpreview) || !unit)
        return;
    m_unitpreview->SetActive(true);
    SetUnitBackgroundImage(unit->unit_id);
    SetUnitAvatarImage(unit->unit_id);
    SetText(m_labelUnitID, std::to_string(unit->unit_id));
    if (Alive(m_labelUnitName))
        if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
        {
            texts->SetLocalizedUnitName(m_labelUnitName, unit->unit_id, true);
            VantaExtensions::GeneralExtensions::ConstraintSize(m_labelUnitName, 0, 1);
        }
    SetElementImage(unit);
    if (Alive(m_rarity))
        m_rarity->SetRarity(BrowserRarityTier(unit));
}

void UnitAllControlLayer::SetUnitBackgroundImage(uint32_t id)
{
    if (!Alive(m_imgUnitBackground))
        return;
    Ref<VE::Texture> t = VE::Resources::Load(Str("MorvaUnitDetailTextures/" + TextureName(id)),
                                             objrt::TypeOf<VE::Texture>())
                             .As<VE::Texture>();
    // If no texture is found under the name, the background keeps its current image.
    if (Alive(t))
        VantaExtensions::GeneralExtensions::SetTexture(m_imgUnitBackground, t, true);
}

void UnitAllControlLayer::SetUnitAvatarImage(uint32_t id)
{
    if (!Alive(m_imgUnitAvatar))
        return;
    Ref<VE::Texture> t = VE::Resources::Load(Str("MorvaUnitTextures/" + TextureName(id)),
                                             objrt::TypeOf<VE::Texture>())
                             .As<VE::Texture>();
    if (!Alive(t))
        return;
    VantaExtensions::GeneralExtensions::SetTexture(m_imgUnitAvatar, t, true);
    // The scale is the texture's size in pixels, so images of different shapes keep their
    // proportions: a 512 by 256 texture gives the scale (512, 256, 1).
    m_imgUnitAvatar->get_transform()->set_localScale(
        VE::Vector3(static_cast<float>(t->get_width()), static_cast<float>(t->get_height()), 1.0f));
}

std::string UnitAllControlLayer::TextureName(uint32_t id)
{
    // One zero is always put in front, then the name is padded to at least four characters. 7
    // becomes "07" and then "0007", 123 becomes "0123" with no padding, and 1234 becomes "01234",
    // five characters long. Asset names have to follow the same pattern.
    std::string name = "0" + std::to_string(id);
    if (name.size() < 4)
        name.insert(0, 4 - name.size(), '0');
    return name;
}

void UnitAllControlLayer::SetElementImage(Ref<Unit> unit)
{
    if (!Alive(m_imgElement) || !unit)
        return;
    static const char* const kSprites[] = {"element_nature", "element_air", "element_fire",
                                           "element_water", "element_dark", "element_light"};
    Ref<MPlayerUnitData> record = unit->getMetaUnitData();
    // Element values 3 to 8 map to sprites 0 to 5, so 3 gives "element_nature" and 8 gives
    // "element_light". A missing record counts as 0, which falls outside the range and ends in the
    // warning with the sprite unchanged. The order of the table must match the element numbers.
    const int32_t element = record ? record->get_Element() : 0;
    if (element < 3 || element > 8)
    {
        D::Warn(Str("Element Doesn not Exist"), false);
        return;
    }
    m_imgElement->set_spriteName(Str(kSprites[element - 3]));
}

// ---------------------------------------------------------------------------

void UnitPanelControl::Init()
{
    if (Alive(m_allUnitLayer))
        m_allUnitLayer->SetActive(true);
    // The enhance and equip layers are not handled here; BackButtonClicked hides them when it
    // closes them.
    for (const Ref<VE::GameObject>& layer : {m_manageSellLayer, m_evolveLayer, m_soloLayer})
        if (Alive(layer))
            layer->SetActive(false);
    SetText(headerText, "View All Unit");
}

// Goes back one level according to which layer is active. From the full list it leaves for the
// main screen, from the sell or solo layer it returns to the list, and from enhance, evolve or
// equip it returns to the solo viewer. The tests run in that order, and with none of these layers
// active the button does nothing.
void UnitPanelControl::BackButtonClicked()
{
    // Reads the layer's own active flag, so a hidden parent does not make the layer count as
    // closed.
    auto shown = [](const Ref<VE::GameObject>& layer) { return Alive(layer) && layer->get_activeSelf(); };
    if (shown(m_allUnitLayer))
    {
        if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
            scenes->EnterMainScreen(true);
        // Lets the first grid cell that starts on the next visit announce its unit again; see
        // UnitDragContent::Start.
        UnitDragContent::S().m_bFirstItemSelected = false;
        return;
    }
    if (!shown(m_manageSellLayer) && !shown(m_soloLayer))
    {
        for (const Ref<VE::GameObject>& layer : {m_enhanceLayer, m_evolveLayer, m_equipLayer})
            if (shown(layer))
            {
                // Only the first active layer in the list is closed per click, as the loop returns
                // once it has handled it.
                layer->SetActive(false);
                if (Alive(m_soloLayer))
                {
                    m_soloLayer->SetActive(true);
                    // The viewer's model went when its layer was hidden: the shown unit is
                    // drawn again.
                    Ref<UnitSoloDisplay> viewer = m_soloLayer->GetComponent<UnitSoloDisplay>();
                    if (Alive(viewer) && UnitSoloDisplay::get_GetCurrentUnitDisplay())
                        viewer->Refresh();
                }
                SetText(headerText, "Unit Details");
                return;
            }
        return;
    }
    Init();
    // Must follow Init, which writes a header text of its own that this one replaces.
    SetText(headerText, "View All Units");
}

const char* UnitScreenSort::Caption(int32_t key)
{
    // The position in the table is the sort key passed to SortListOrder, so captions and keys have
    // to be reordered together. Keys outside 0 to 7 give an empty caption.
    static const char* const kCaptions[] = {"New", "Level", "Hp", "Rarity", "Cost", "Attack", "Defense", "Recovery"};
    return key >= 0 && key < 8 ? kCaptions[key] : "";
}

// No sort is requested here: the grid sorts by key 0 itself when it is enabled, which agrees with
// the caption shown.
void UnitScreenSort::Start()
{
    choice = 0;
    SetText(label, Caption(0));
}

void UnitScreenSort::OnClicked()
{
    // Wraps around after the last key: 6 goes to 7, and 7 goes to (7 + 1) % 8 = 0, so the choice
    // stays a valid index for Caption.
    choice = (choice + 1) % 8;
    SetText(label, Caption(choice));
    if (Alive(ums))
        ums->SortListOrder(choice);
}

void UnitNotEnoughGold::Cancel()
{
    if (Alive(m_currentLayer))
        m_currentLayer->SetActive(false);
    if (Alive(m_nextLayer))
        m_nextLayer->SetActive(true);
}

void UnitResultLayerHandler::onSkipClicked()
{
    if (Alive(m_thisLayer))
        m_thisLayer->SetActive(false);
    if (Alive(m_nextLayer))
        m_nextLayer->SetActive(true);
    // The fusion layer is initialised after the result layer is hidden and the next one is shown.
    if (Alive(m_unitFusionLayer))
        m_unitFusionLayer->Init();
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// The strings are the names the members are registered under, so they keep the spelling of the
// members exactly, as in "OnUnitlUnSelected". Renaming a member in C++ alone leaves its registered
// name as it was.
OBJRT_REGISTER(game::UnitDragContent, "", "UnitDragContent")
{
    using T = game::UnitDragContent;
    c.StaticField("OnUnitSelected", &T::Statics::OnUnitSelected, Public);
    c.StaticField("OnUnitlUnSelected", &T::Statics::OnUnitlUnSelected, Public);
    c.StaticField("OnUnitDragged", &T::Statics::OnUnitDragged, Public);
    c.StaticField("m_bFirstItemSelected", &T::Statics::m_bFirstItemSelected, Public);
    c.Field("m_imgHightlight", &T::m_imgHightlight, Public);
    c.Field("index", &T::index, Public);
    c.Ctor(&T::ctor);
    c.Property("Index", &T::get_Index, &T::set_Index, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("OnPress", &T::OnPress, Public);
    c.Method("OnDrag", &T::OnDrag, Public);
    c.Method("SetSelected", &T::SetSelected, Public);
}

OBJRT_REGISTER(game::UnitAllControlLayer, "", "UnitAllControlLayer")
{
    using T = game::UnitAllControlLayer;
    c.Field("m_ums", &T::m_ums, Public);
    c.Field("m_usd", &T::m_usd, Public);
    c.Field("m_unitsololayer", &T::m_unitsololayer, Public);
    c.Field("m_rarity", &T::m_rarity, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_unitpreview", &T::m_unitpreview, Public);
    c.Field("m_labelUnitID", &T::m_labelUnitID, Public);
    c.Field("m_labelUnitName", &T::m_labelUnitName, Public);
    c.Field("m_imgElement", &T::m_imgElement, Public);
    c.Field("m_imgUnitBackground", &T::m_imgUnitBackground, Public);
    c.Field("m_imgUnitAvatar", &T::m_imgUnitAvatar, Public);
    c.Field("m_scrollListUnit", &T::m_scrollListUnit, Public);
    // The fields from here on are marked NotSerialized: they hold what the layer looks up or
    // tracks while running, such as the list handler, the selection and the cached delegates,
    // unlike the public references above.
    c.Field("m_unitDragListHandler", &T::m_unitDragListHandler, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_bDragging", &T::m_bDragging, Private | NotSerialized);
    c.Field("m_curSelUnit", &T::m_curSelUnit, Private | NotSerialized);
    c.Field("m_prevSelUnit", &T::m_prevSelUnit, Private | NotSerialized);
    c.Field("m_prev", &T::m_prev, Private | NotSerialized);
    c.Field("m_index", &T::m_index, Private | NotSerialized);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_lastPressedTime", &T::m_lastPressedTime, Private | NotSerialized);
    c.Field("m_onUnSelected", &T::m_onUnSelected, Private | NotSerialized);
    c.Field("m_onDrag", &T::m_onDrag, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    c.Method("SetUsed", &T::SetUsed, Public);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
    c.Method("OnUnitUnSelected", &T::OnUnitUnSelected, Public);
    c.Method("OnUnitDetailButtonClicked", &T::OnUnitDetailButtonClicked, Public);
    c.Method("Drag", &T::Drag, Public);
    c.Method("OnDragStarted", &T::OnDragStarted, Public);
    c.Method("OnDragEnded", &T::OnDragEnded, Public);
}

OBJRT_REGISTER(game::UnitPanelControl, "", "UnitPanelControl")
{
    using T = game::UnitPanelControl;
    c.Field("m_allUnitLayer", &T::m_allUnitLayer, Public);
    c.Field("m_manageSellLayer", &T::m_manageSellLayer, Public);
    c.Field("m_enhanceLayer", &T::m_enhanceLayer, Public);
    c.Field("m_evolveLayer", &T::m_evolveLayer, Public);
    c.Field("m_equipLayer", &T::m_equipLayer, Public);
    c.Field("m_soloLayer", &T::m_soloLayer, Public);
    c.Field("headerText", &T::headerText, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("BackButtonClicked", &T::BackButtonClicked, Public);
}

OBJRT_REGISTER(game::UnitScreenSort, "", "UnitScreenSort")
{
    using T = game::UnitScreenSort;
    c.Field("ums", &T::ums, Public);
    c.Field("label", &T::label, Public);
    // Not serialized, as Start sets it to 0 each time.
    c.Field("choice", &T::choice, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnClicked", &T::OnClicked, Public);
}

OBJRT_REGISTER(game::UnitNotEnoughGold, "", "UnitNotEnoughGold")
{
    using T = game::UnitNotEnoughGold;
    c.Field("m_currentLayer", &T::m_currentLayer, Public);
    c.Field("m_nextLayer", &T::m_nextLayer, Public);
    c.Ctor(&T::ctor);
    c.Method("Cancel", &T::Cancel, Public);
}

OBJRT_REGISTER(game::UnitResultLayerHandler, "", "UnitResultLayerHandler")
{
    using T = game::UnitResultLayerHandler;
    c.Field("m_thisLayer", &T::m_thisLayer, Public);
    c.Field("m_nextLayer", &T::m_nextLayer, Public);
    c.Field("m_unitFusionLayer", &T::m_unitFusionLayer, Public);
    c.Ctor(&T::ctor);
    c.Method("onSkipClicked", &T::onSkipClicked, Public);
}
