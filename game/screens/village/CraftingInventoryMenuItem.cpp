/*
 * Fills and recycles the recipe cells of the crafting grid and the stat lines beside it.
 * CraftingMenuListHandler::Init builds the cells, and each refresh hands a cell the shared recipe
 * list and then its index, from which Populate finds the recipe, its crafted item, badge, texts
 * and highlight. A cell that scrolls to a new index goes through UpdateItem instead and finds its
 * list on its parent. The selection is kept in the list as a recipe id, so it outlives the cell
 * that showed it. A click leaves the cell as a static event carrying the row, recipe, item and
 * owned count. Stat lines follow the same order, data first and index second, but split plain
 * text.
 */
#include "game/screens/village/CraftingInventoryMenuItem.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <algorithm>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Does nothing for a missing or destroyed object, so callers can pass optional widgets unchecked.
void Show(const Ref<VE::GameObject>& go, bool shown)
{
    if (Alive(go))
        go->SetActive(shown);
}

// What the player holds of a material: the item when "items_data" has it, else the
// equipment of that id.
int32_t Owned(const Ref<GamePlayer>& player, const Ref<MMaterialRequestData>& request)
{
    // A missing player, request or inventory entry counts as holding none.
    if (!player || !request)
        return 0;
    if (request->GetMaterial())
    {
        Ref<Item> item = player->GetItemFromInventory(request->get_MaterialId());
        return item ? item->amount : 0;
    }
    Ref<Equipment> equipment = player->GetEquipmentFromInventory(request->get_MaterialId());
    return equipment ? equipment->amount : 0;
}

void LogZeroRequest(uint32_t materialId)
{
    ::D::Error(String::NewUtf8("The request value is 0 for the material " + std::to_string(materialId) +
                                   ": please inform the game designer."), false);
}
} // namespace

// ---------------------------------------------------------------- recipe rows

int32_t CraftingInventoryMenuItem::GetCraftQuantityAmount(Ref<MItemRecipe> recipe)
{
    // The recipe record applies the rule: the least over its materials of owned / required.
    return recipe ? recipe->GetCraftQuantityAmount() : MItemRecipe::NO_REQUIREMENT;
}

// Also refreshes m_currentMaxCraftAmt, so calling it changes the row's state. NO_REQUIREMENT is a
// marker and not a real amount: a null recipe or one without materials is reported as not
// craftable, although the marker is above zero.
bool CraftingInventoryMenuItem::IsItemCraftable()
{
    m_currentMaxCraftAmt = GetCraftQuantityAmount(m_currentRecipe);
    return m_currentMaxCraftAmt != MItemRecipe::NO_REQUIREMENT && m_currentMaxCraftAmt > 0;
}

// Slot 0 holds the whole recipe list, not this row's recipe; the index given later picks from it.
// Null or empty data clears the table, after which Populate refuses every index.
void CraftingInventoryMenuItem::SetData(Ref<ListRecycling::Data> data)
{
    m_potionRecipeTable = data && data->Length() > 0 && (*data)[0] ? (*data)[0].As<Recipes>() : nullptr;
}

// The highlight is put out first because Populate leaves it untouched when it cannot fill the row.
// The description's scale is recorded here for UpdateItem to restore, so this or ShowInGrid has to
// run before UpdateItem.
void CraftingInventoryMenuItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                         int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                         bool loop)
{
    Show(m_highlight, false);
    if (Alive(m_labelDesc))
        m_originalDescScale = m_labelDesc->get_transform()->get_localScale();
    m_currID = index;
    PopulateItemData(index);
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
}

// Needs SetData first, as the recipe table decides whether the cell is shown. The base class gets
// the cell's position and the list's layout before the content is filled.
void CraftingInventoryMenuItem::ShowInGrid(int32_t index, Ref<CraftingMenuListHandler> list)
{
    if (Alive(m_labelDesc))
        m_originalDescScale = m_labelDesc->get_transform()->get_localScale();
    m_currID = index;
    // The cell's place in the grid, which its position checks recycle it by.
    if (list)
        MultiDimensionListItem::InitItem(list->m_startPos, index, list->m_visibleRow, list->m_numItemPerRow,
                                         list->m_dataCount, list->m_widthGap, list->m_heightGap, list->m_listType,
                                         list->m_loop);
    m_currentIndex = index;
    // A row past the recipes stays empty.
    const bool shown = m_potionRecipeTable && index < m_potionRecipeTable->get_Count();
    // A row the grid is placing is on already.
    if (!shown || !list || !list->m_filling)
        get_gameObject()->SetActive(shown);
    // The highlight is switched once: on for the selected recipe of a filled row, else off.
    if (!shown || !Populate(index, list))
        Show(m_highlight, false);
}

// Called with a new data index when the cell is reused. The recorded scale is put back before the
// new description is written, so changes made to it for the previous recipe do not carry over.
void CraftingInventoryMenuItem::UpdateItem(int32_t index)
{
    if (Alive(m_labelDesc))
        m_labelDesc->get_transform()->set_localScale(m_originalDescScale);
    m_currID = index;
    PopulateItemData(index);
    MultiDimensionListItem::UpdateItem(index);
}

void CraftingInventoryMenuItem::PopulateItemData(int32_t index)
{
    Populate(index, nullptr);
}

// An index outside the table returns before anything changes. A recipe without a crafted item
// returns later, with m_currentRecipe already replaced and m_currentItem null, while the widgets
// still show their earlier content.
bool CraftingInventoryMenuItem::Populate(int32_t index, Ref<CraftingMenuListHandler> list)
{
    if (!m_potionRecipeTable || index < 0 || index >= m_potionRecipeTable->get_Count())
        return false;
    m_currentRecipe = m_potionRecipeTable->get_Item(index);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The item is looked up only when both player and recipe exist, so a non-null item also proves
    // those two; the code below relies on that and uses them without further checks.
    m_currentItem = player && m_currentRecipe ? m_currentRecipe->GetCraftedEquipment() : nullptr;
    if (!m_currentItem)
    {
        ::D::Error(String::NewUtf8("Current item is null for recipe ID : " +
                                   std::to_string(m_currentRecipe ? m_currentRecipe->get_ItemId() : 0)),
                   false);
        return false;
    }
    if (Alive(m_Indicator))
    {
        const NotifType badge = m_currentRecipe->GetNotifType();
        // Looks up the game object again only if the indicator differs from the one it was cached
        // for, or nothing is cached yet. Both fields must change together.
        if (m_indicatorOf.Raw() != m_Indicator.Raw() || !m_indicatorObject)
        {
            m_indicatorObject = m_Indicator->get_gameObject();
            m_indicatorOf = m_Indicator;
        }
        // With no badge the sprite is left as it was, since it is hidden. Any badge other than
        // None and Green gets the red sprite.
        m_indicatorObject->SetActive(badge != NotifType::None);
        if (badge != NotifType::None)
            VantaExtensions::GeneralExtensions::SetSprite(
                m_Indicator, badge == NotifType::Green ? OBJRT_STR("indicator_green") : OBJRT_STR("indicator_red"),
                false, 0);
    }
    Ref<Equipment> owned = player->GetEquipmentFromInventory(m_currentItem->get_ID());
    m_currentItemInventoryAmt = owned ? owned->amount : 0;
    // The list holds the text service only while Init is filling, so refreshes at other times and
    // scrolling cells look it up themselves.
    Ref<LocalizationService> texts = list ? list->m_rowTexts : nullptr;
    if (!texts)
        texts = UlviBase::Service::Get<LocalizationService>();
    if (texts)
    {
        texts->SetLocalizedItemDescription(m_labelDesc, m_currentItem->get_ID(), true);
    }
    if (Alive(m_unitRarityControl))
        m_unitRarityControl->SetRarity(m_currentItem->get_Rarity(), true);
    MorvaCommon::SetItemIconTexture(m_ImageObj, m_currentItem->get_ID(), false);
    // Reached from InitItem and UpdateItem, which pass no list. If the parent is gone or has no
    // list on it, the row is still filled and its highlight goes out.
    if (!list)
    {
        Ref<VE::Transform> parent = get_transform()->get_parent();
        list = Alive(parent) ? parent->GetComponent<CraftingMenuListHandler>() : Ref<CraftingMenuListHandler>(nullptr);
    }
    // Compares recipe ids, not row positions, so the highlight follows the selected recipe when
    // cells are reused for other indexes.
    Show(m_highlight, Alive(list) && list->m_selecteditem == m_currentRecipe->get_ID());
    return true;
}

// Adds to the player's inventory what the current recipe lacks for one craft. A recipe that is
// already craftable is left alone. The amount cached by IsItemCraftable is from before the items
// were added, so it has to be asked again for a fresh answer.
void CraftingInventoryMenuItem::SetItemToCraftable()
{
    if (!m_currentRecipe || !m_currentRecipe->materialRequest || IsItemCraftable())
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    for (auto entry : *m_currentRecipe->materialRequest)
    {
        Ref<MMaterialRequestData> request = entry.value;
        // Only requests backed by a material record are topped up; equipment used as an ingredient
        // is passed over.
        if (!request || !request->GetMaterial())
            continue;
        // A zero request is reported and skipped, and the loop goes on with the other materials.
        if (request->get_RequestValue() == 0)
        {
            LogZeroRequest(request->get_MaterialId());
            continue;
        }
        const int32_t held = Owned(player, request);
        // Adds just the shortfall: with 5 required and 2 held, 3 are added, and a material already
        // covered gets nothing.
        if (held < request->get_RequestValue())
            player->AddItem(request->get_MaterialId(), request->get_RequestValue() - held);
    }
}

// Recomputes the craft amount from the present inventory, then sends the event. The owned count it
// sends is the one stored when the row was last filled, not a new lookup.
void CraftingInventoryMenuItem::OnThisItemClicked()
{
    m_currentMaxCraftAmt = GetCraftQuantityAmount(m_currentRecipe);
    // One craft per confirmation.
    if (m_currentMaxCraftAmt != MItemRecipe::NO_REQUIREMENT && m_currentMaxCraftAmt > 0)
        m_currentMaxCraftAmt = 1;
    int32_t row = m_currID;
    // The object's name is read as the row number, so "7" gives 7. std::stoi throws when the name
    // does not start with a number or the number does not fit an int; the row then stays at
    // m_currID.
    try
    {
        row = std::stoi(objrt::ToUtf8(get_gameObject()->get_name()));
    }
    catch (const std::exception&)
    {
    }
    auto args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = objrt::Box(row);
    (*args)[1] = m_currentRecipe;
    (*args)[2] = m_currentItem;
    (*args)[3] = objrt::Box(m_currentItemInventoryAmt);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onItemIsClicked, args);
    // Lights this row after the listeners have run. It neither records the selection nor puts out
    // another row; CraftingMenuListHandler::Highlight does both.
    Show(m_highlight, true);
}

// ---------------------------------------------------------------- the grid

void CraftingMenuListHandler::Init()
{
    // Without data the existing rows and the selection are kept.
    if (!m_data || m_data->Length() == 0)
        return;
    // Forgets the old selection before the rows are filled, as Populate reads m_selecteditem to
    // decide each highlight.
    m_curridx = -1;
    m_selecteditem = 0;
    auto recipes = (*m_data)[0].As<CraftingInventoryMenuItem::Recipes>();
    m_rowTexts = UlviBase::Service::Get<LocalizationService>();
    // Holds only around CreateList: rows filled in between rely on being switched on already. Left
    // set, later refreshes would not switch a hidden cell back on.
    m_filling = true;
    CreateList(15, recipes ? recipes->get_Count() : 0, 3, m_widthGap, m_heightGap, ListType::Vertical, false);
    m_filling = false;
    // Dropped after filling so that the list does not hold on to the service; later fills look it
    // up.
    m_rowTexts = nullptr;
    // Done last, once the cells have their places.
    if (Alive(m_inventoryPanel))
        m_inventoryPanel->ResetPosition();
}

// Avoids a component lookup on each refresh by remembering the row per pool position. The two
// lists run in parallel and must keep the same length and order.
Ref<CraftingInventoryMenuItem> CraftingMenuListHandler::RowAt(int32_t index, const Ref<VE::GameObject>& go)
{
    using Objects = System::Collections::Generic::List<Ref<VE::GameObject>>;
    using Rows = System::Collections::Generic::List<Ref<CraftingInventoryMenuItem>>;
    if (!m_rowObjects)
    {
        m_rowObjects = objrt::New<Objects>();
        m_rowItems = objrt::New<Rows>();
    }
    // A kept row is used only if the position still holds the same object and the row is alive;
    // otherwise it is looked up again and replaced.
    if (index < m_rowObjects->get_Count() && m_rowObjects->get_Item(index).Raw() == go.Raw())
        if (Ref<CraftingInventoryMenuItem> kept = m_rowItems->get_Item(index); Alive(kept))
            return kept;
    // Found on the object: the first of its recipe rows, as before.
    Ref<CraftingInventoryMenuItem> row = go->GetComponent<CraftingInventoryMenuItem>();
    // Pads both lists with nulls up to the index, so positions may arrive in any order: index 4 on
    // empty lists adds five entries to each. A null entry fails the check above and leads to a
    // lookup.
    while (m_rowObjects->get_Count() <= index)
    {
        m_rowObjects->Add(nullptr);
        m_rowItems->Add(nullptr);
    }
    m_rowObjects->set_Item(index, go);
    m_rowItems->set_Item(index, row);
    return row;
}

// A position without a live object or recipe row is skipped. SetData has to come before
// ShowInGrid, which reads the table it sets.
void CraftingMenuListHandler::RefreshListContent(int32_t index)
{
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<CraftingInventoryMenuItem> row = Alive(go) ? RowAt(index, go) : Ref<CraftingInventoryMenuItem>(nullptr);
    if (!Alive(row))
        return;
    row->SetData(m_data);
    // The grid places its rows under itself: it is the list whose selection they show.
    row->ShowInGrid(index, this);
}

// The recipe id is stored before the checks, so even when the index matches no created cell, or is
// the current one, rows filled later light up by that id. Here the index is a position among the
// created cells.
void CraftingMenuListHandler::Highlight(uint32_t recipeId, int32_t index)
{
    m_selecteditem = recipeId;
    const int32_t created = m_createdItems ? m_createdItems->get_Count() : 0;
    if (index == m_curridx || index < 0 || index >= created)
        return;
    auto rowAt = [&](int32_t i) -> Ref<CraftingInventoryMenuItem> {
        Ref<VE::GameObject> go = m_createdItems->get_Item(i);
        return Alive(go) ? go->GetComponent<CraftingInventoryMenuItem>() : nullptr;
    };
    // m_curridx is -1 until a first highlight after Init, and may exceed a smaller pool, so it is
    // checked against the created count before the old row is put out.
    if (m_curridx >= 0 && m_curridx < created)
        if (Ref<CraftingInventoryMenuItem> old = rowAt(m_curridx); Alive(old))
            Show(old->m_highlight, false);
    m_curridx = index;
    if (Ref<CraftingInventoryMenuItem> row = rowAt(index); Alive(row))
        Show(row->m_highlight, true);
}

// Returns null when no cells exist yet, when the first one is destroyed or when it has no recipe
// row, so callers must check.
Ref<CraftingInventoryMenuItem> CraftingMenuListHandler::GetCraftInventoryItem()
{
    if (!m_createdItems || m_createdItems->get_Count() == 0)
        return nullptr;
    Ref<VE::GameObject> go = m_createdItems->get_Item(0);
    return Alive(go) ? go->GetComponent<CraftingInventoryMenuItem>() : nullptr;
}

// ---------------------------------------------------------------- stat lines

void CraftingAbilityItem::SetData(Ref<ListRecycling::Data> data)
{
    // Each line keeps its own copy of the whole list and picks its text by index. Clearing first
    // means null data leaves the line without text instead of showing old entries.
    m_ablist->Clear();
    if (data && data->Length() > 0)
        if (auto lines = (*data)[0].As<Lines>())
            m_ablist->AddRange(lines);
}

void CraftingAbilityItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                   int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    m_currID = index;
    PopulateItemData(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}

// Splits at the first bar only: "Attack|+25" gives "Attack" and "+25", and "A|B|C" gives "A" and
// "B|C". An index out of range leaves both labels as they were.
void CraftingAbilityItem::PopulateItemData(int32_t index)
{
    if (index < 0 || index >= m_ablist->get_Count())
        return;
    const std::string line = objrt::ToUtf8(m_ablist->get_Item(index));
    const std::size_t bar = line.find('|');
    if (Alive(m_labelAB))
    {
        m_labelAB->get_transform()->set_localScale(Vector3(25.0f, 25.0f, 0.0f));
        // Without a bar the length is npos, which makes substr return the whole line as the name.
        m_labelAB->set_text(String::NewUtf8(line.substr(0, bar)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelAB, 0, 0);
    }
    if (Alive(m_labelValue))
    {
        // The test for npos is needed because npos + 1 wraps to 0, which would repeat the whole
        // line as the value.
        m_labelValue->set_text(String::NewUtf8(bar == std::string::npos ? "" : line.substr(bar + 1)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelValue, 0, 0);
    }
}

void CraftingAbilityListHandler::Init()
{
    if (!m_data || m_data->Length() == 0)
        return;
    // Data of another type or a null slot counts as zero lines.
    auto lines = (*m_data)[0].As<CraftingAbilityItem::Lines>();
    const int32_t n = lines ? lines->get_Count() : 0;
    // Created and real counts are equal, so each stat line has an object of its own.
    CreateList(n, n, m_itemSize, ListType::Vertical, false);
    ResetPosition();
}

// Checked on every update: the indicator shows while the list's y is below its end position and
// goes out on reaching it. With an end of 96, it is on at 40 and off at 96.
void CraftingAbilityListHandler::Update()
{
    if (Alive(m_indicator))
        m_indicator->SetActive(get_transform()->get_localPosition().y < get_GetEndPos().y);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::CraftingInventoryMenuItem, "", "CraftingInventoryMenuItem")
{
    using T = game::CraftingInventoryMenuItem;
    c.StaticField("onItemIsSelected", &T::Statics::onItemIsSelected, Public);
    c.StaticField("onItemIsClicked", &T::Statics::onItemIsClicked, Public);
    c.Field("m_isSelected", &T::m_isSelected, Public);
    c.Field("m_selectedBgObj", &T::m_selectedBgObj, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_craftBtnLabel", &T::m_craftBtnLabel, Public);
    c.Field("m_valueItemCount", &T::m_valueItemCount, Public);
    c.Field("m_labelDesc", &T::m_labelDesc, Public);
    c.Field("m_ImageObj", &T::m_ImageObj, Public);
    c.Field("m_highlight", &T::m_highlight, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_originalDescScale", &T::m_originalDescScale, Private | NotSerialized);
    c.Field("m_Indicator", &T::m_Indicator, Public);
    c.Field("m_indicatorObject", &T::m_indicatorObject, Private | NotSerialized);
    c.Field("m_indicatorOf", &T::m_indicatorOf, Private | NotSerialized);
    c.Field("m_craftBtn", &T::m_craftBtn, Public);
    c.Field("m_potionRecipeTable", &T::m_potionRecipeTable, Private | NotSerialized);
    c.Field("m_craftlisthandler", &T::m_craftlisthandler, Private | NotSerialized);
    c.Field("m_currentRecipe", &T::m_currentRecipe, Private | NotSerialized);
    c.Field("m_currentItem", &T::m_currentItem, Private | NotSerialized);
    c.Field("m_currentItemInventoryAmt", &T::m_currentItemInventoryAmt, Private | NotSerialized);
    c.Field("m_currentMaxCraftAmt", &T::m_currentMaxCraftAmt, Private | NotSerialized);
    c.Field("m_currID", &T::m_currID, Private | NotSerialized);
    c.Field("m_selected", &T::m_selected, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    // The cast picks the nine-parameter version: the using-declaration in the class also brings in
    // the base class's InitItem, so the bare name could be ambiguous.
    c.Method("InitItem",
             static_cast<void (T::*)(VantaEngine::Vector3, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     game::ListType, bool)>(&T::InitItem),
             Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateItemData", &T::PopulateItemData, Public);
    c.Method("IsItemCraftable", &T::IsItemCraftable, Public);
    c.Method("GetCraftQuantityAmount", &T::GetCraftQuantityAmount, Public | Static);
    c.Method("SetItemToCraftable", &T::SetItemToCraftable, Public);
    c.Method("OnThisItemClicked", &T::OnThisItemClicked, Public);
    c.Method("get_GetCraftButton", &T::get_GetCraftButton, Public);
    c.Method("get_GetHighlightObj", &T::get_GetHighlightObj, Public);
}

OBJRT_REGISTER(game::CraftingMenuListHandler, "", "CraftingMenuListHandler")
{
    using T = game::CraftingMenuListHandler;
    c.Field("m_inventoryPanel", &T::m_inventoryPanel, Public);
    c.Field("m_curridx", &T::m_curridx, Private | NotSerialized);
    c.Field("m_selecteditem", &T::m_selecteditem, Private | NotSerialized);
    // These two hold values only while Init runs; the two lists below them are kept between
    // refreshes and checked by RowAt.
    c.Field("m_rowTexts", &T::m_rowTexts, Private | NotSerialized);
    c.Field("m_filling", &T::m_filling, Private | NotSerialized);
    c.Field("m_rowObjects", &T::m_rowObjects, Private | NotSerialized);
    c.Field("m_rowItems", &T::m_rowItems, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("Highlight", &T::Highlight, Public);
    c.Method("getselecteditemid", &T::getselecteditemid, Public);
    c.Method("GetCraftInventoryItem", &T::GetCraftInventoryItem, Public);
}

OBJRT_REGISTER(game::CraftingAbilityItem, "", "CraftingAbilityItem")
{
    using T = game::CraftingAbilityItem;
    c.StaticField("onItemIsSelected", &T::Statics::onItemIsSelected, Public);
    c.StaticField("onItemIsClicked", &T::Statics::onItemIsClicked, Public);
    c.Field("m_isSelected", &T::m_isSelected, Public);
    c.Field("m_labelAB", &T::m_labelAB, Public);
    c.Field("m_labelValue", &T::m_labelValue, Public);
    c.Field("m_originalDescScale", &T::m_originalDescScale, Private | NotSerialized);
    c.Field("m_ablist", &T::m_ablist, Private | NotSerialized);
    c.Field("m_currentRecipe", &T::m_currentRecipe, Private | NotSerialized);
    c.Field("m_currentItem", &T::m_currentItem, Private | NotSerialized);
    c.Field("m_currentItemInventoryAmt", &T::m_currentItemInventoryAmt, Private | NotSerialized);
    c.Field("m_currentMaxCraftAmt", &T::m_currentMaxCraftAmt, Private | NotSerialized);
    c.Field("m_currID", &T::m_currID, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // No cast here, unlike the recipe row, because this class declares a single InitItem and pulls
    // in no others by a using-declaration.
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateItemData", &T::PopulateItemData, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}

OBJRT_REGISTER(game::CraftingAbilityListHandler, "", "CraftingAbilityListHandler")
{
    using T = game::CraftingAbilityListHandler;
    c.Field("m_itemSize", &T::m_itemSize, Public);
    c.Field("m_indicator", &T::m_indicator, Public);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("Update", &T::Update, Private);
}
