/*
 * Runs the crafting building screen: it lists a building's recipes, shows the chosen one in
 * detail, and opens the popups for crafting and upgrading. InitPopup fills the labels and calls
 * InitData, which looks up the player's building and calls InitRecipeList; that filters and sorts
 * the recipes and selects the first. Both the default selection and a tapped row end in
 * CreateRecipeData, which redraws the detail side from m_recipe and m_itemData. A finished upgrade
 * comes back through a static event hooked in OnEnable, and PromoteAnimateTask then plays the
 * effect and redraws the screen.
 */
#include "game/screens/village/CraftBuildingLayerHandler.h"

#include "api/Physics.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EquipmentStatRows.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/village/BuildingUpgradePopupHandler.h"
#include "game/screens/village/CraftItemPopupHandler.h"
#include "game/screens/village/CraftingInventoryMenuItem.h"
#include "game/screens/village/ItemRequirementList.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using VE::Vector3;

namespace
{
Ref<String> Str(const std::string& text)
{
    return String::NewUtf8(text);
}

Ref<String> Localized(const char* key)
{
    return SqlText::LoadSqlText(Str(key), nullptr);
}

std::string Utf8(const Ref<String>& text)
{
    return text ? objrt::ToUtf8(text) : std::string();
}

void SetText(const Ref<UILabel>& label, const Ref<String>& text)
{
    if (!Alive(label))
        return;
    label->set_text(text);
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

void SetKey(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Str(key), true, nullptr);
}

void Show(const Ref<VE::GameObject>& go, bool shown)
{
    if (Alive(go))
        go->SetActive(shown);
}

void PlayUISound(const char* name)
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(Str(name), SoundOpt::None, true, 1.0f, 1.0f, 128);
}

// A button takes input while its collider is on.
void EnableButton(const Ref<VE::GameObject>& button, bool enabled)
{
    if (!Alive(button))
        return;
    // Only the collider is switched, so the button keeps its look while input is blocked.
    if (Ref<VE::Collider> collider = button->GetComponent<VE::Collider>(); Alive(collider))
        collider->set_enabled(enabled);
}

// A sort button is switched as buttons are (its collider and image button), keeping its
// sprite and colour.
void EnableSortButton(const Ref<VE::GameObject>& button, bool enabled)
{
    VantaExtensions::GeneralExtensions::SetButtonEnable(button, enabled, nullptr, false);
}

// The blacksmith makes weapons, armour and accessories; the apothecary everything else.
bool MadeBy(int32_t buildingId, const Ref<MItemRecipe>& recipe)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // A null recipe, or one whose product is not found, leaves made null and counts as not gear,
    // so the blacksmith skips it and the other building takes it.
    Ref<MItemEquipment> made = player && recipe ? player->GetCraftedEquipmentByRecipeID(recipe->get_ItemId()) : nullptr;
    // Types 1 to 3 are gear: type 2 passes for the blacksmith alone, while type 4 passes for the
    // other building alone.
    const bool gear = made && made->get_Type() >= 1 && made->get_Type() <= 3;
    return buildingId == GameConstant::CRAFTING_BUILDING_BLACKSMITH_ID ? gear : !gear;
}

} // namespace

// ---------------------------------------------------------------- the building

void CraftBuildingHandler::setBuildingData(int32_t buildID)
{
    m_buildID = buildID;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    Ref<MCraftingBuilding> record = records::LookUp(buildID, "buildings").As<MCraftingBuilding>();
    if (!record)
        return;
    m_craftBuilding = player->GetCraftingBuilding(record);
    if (m_craftBuilding)
        m_level = m_craftBuilding->buildingLevel;
    m_strName = Str(std::to_string(record->get_ID()));
}

void CraftBuildingHandler::UpgradeCraftBuilding()
{
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    if (m_craftBuilding && m_craftBuilding->GetNextLevelData())
        popups->ShowCraftUpgradePopup(m_buildID);
    if (Ref<VE::GameObject> header = popups->GetHeaderLayerObj(); Alive(header))
        VE::Object::Destroy(header);
}

// ---------------------------------------------------------------- the screen

void CraftBuildingLayerHandler::ctor()
{
    // The base constructor runs first, then the four containers are created, so that later code
    // can clear and count them without null tests.
    VE::RiziBehaviour::ctor();
    m_createdItems = objrt::New<Objects>();
    m_recipeTable = objrt::New<Recipes>();
    m_ABList = objrt::New<Lines>();
    m_recipelist = objrt::New<RecipeList>();
}

// The delegates are kept in fields because OnDisable must hand the same objects to RemoveHandler.
// The events are static and outlive this screen, so each handler added here needs its counterpart
// there; one left behind would still be called for a disabled screen.
void CraftBuildingLayerHandler::OnEnable()
{
    Ref<CraftBuildingLayerHandler> self(this);
    m_onBackKey = objrt::NewDelegate<System::Action<>>(self, &CraftBuildingLayerHandler::OnCloseClicked);
    m_onRecipeClicked = objrt::NewDelegate<UlviAction>(self, &CraftBuildingLayerHandler::onRecipeClicked);
    m_onUpgraded = objrt::NewDelegate<UlviAction>(self, &CraftBuildingLayerHandler::OnUpgradeCraftingBuilding);
    m_onCrafted = objrt::NewDelegate<UlviAction>(self, &CraftBuildingLayerHandler::RefreshItemListCallBack);
    m_onMaterialClicked = objrt::NewDelegate<UlviAction>(self, &CraftBuildingLayerHandler::onMaterialClicked);
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_onBackKey);
    objrt::AddHandler(CraftingInventoryMenuItem::S().onItemIsClicked, m_onRecipeClicked);
    objrt::AddHandler(BuildingUpgradePopupHandler::S().OnUpgradeCraftingBuilding, m_onUpgraded);
    objrt::AddHandler(CraftItemPopupHandler::S().OnConfrimClickedAction, m_onCrafted);
    objrt::AddHandler(ItemRequirementListItem::S().OnReqClickedAction, m_onMaterialClicked);
}

void CraftBuildingLayerHandler::OnDisable()
{
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_onBackKey);
    objrt::RemoveHandler(CraftingInventoryMenuItem::S().onItemIsClicked, m_onRecipeClicked);
    objrt::RemoveHandler(BuildingUpgradePopupHandler::S().OnUpgradeCraftingBuilding, m_onUpgraded);
    objrt::RemoveHandler(CraftItemPopupHandler::S().OnConfrimClickedAction, m_onCrafted);
    objrt::RemoveHandler(ItemRequirementListItem::S().OnReqClickedAction, m_onMaterialClicked);
}

void CraftBuildingLayerHandler::InitPopup()
{
    InitLocalizedText();
    InitData();
}

void CraftBuildingLayerHandler::InitLocalizedText()
{
    SetKey(m_CraftBtnLabel, "VILLAGE_CRAFT_TEXT");
    SetKey(m_titleLabel, "VILLAGE_CRAFT_TITLE");
    SetKey(m_upgradeCloseLabel, "VILLAGE_CLOSE_TEXT");
    SetKey(m_itemDetailsText, "ITEM_DETAILS_TEXT");
    SetKey(m_requiresText, "UNIT_MATERIALS_REQUIRED_TEXT");
}

// Shows the filtered count against the whole, such as "Owned: 3 / 12"; plainOwned chooses the
// fixed English word over the localized one. Both counts come from InitRecipeList, so that has to
// run first.
void CraftBuildingLayerHandler::SetCounter(bool plainOwned)
{
    const std::string counts = std::to_string(m_filterItemCount) + " / " + std::to_string(m_totalItemCount);
    SetText(m_filterTitleLabel,
            Str(plainOwned ? "Owned: " + counts : Utf8(Localized("ITEM_OWNED_TEXT")) + ": " + counts));
}

void CraftBuildingLayerHandler::InitData()
{
    m_initPos = objrt::Array<Vector3>::New(6);
    // At most six slots are recorded, the size of m_initPos; a shorter or missing m_mats leaves
    // the remaining positions at their initial value.
    for (int32_t i = 0; m_mats && i < m_mats->Length() && i < 6; ++i)
        if (GO slot = (*m_mats)[i]; Alive(slot))
        {
            slot->SetActive(false);
            (*m_initPos)[i] = slot->get_transform()->get_position();
        }
    Show(m_EvolveAnimation, false);
    Show(m_EvolveSuccessFx, false);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    Ref<MCraftingBuilding> record = records::LookUp(m_buildingID, "buildings").As<MCraftingBuilding>();
    // A null building makes InitRecipeList log an error and return, which leaves the recipe lists
    // as they were.
    m_selectedBuilding = record ? player->GetCraftingBuilding(record) : nullptr;
    // The first fill must use ALL, since that is the filter that sets m_totalItemCount for the
    // counter shown next.
    InitRecipeList(FILTER_TYPE::ALL);
    if (m_buildingID == GameConstant::CRAFTING_BUILDING_APOTHECARY_ID)
    {
        SetCounter(true);
        SetText(m_filterTextLabel, Str("All Consumables"));
    }
    else
    {
        SetCounter(false);
        SetText(m_filterTextLabel, Localized("ITEM_SORTBY_ALL_TEXT"));
    }
    // The All button starts disabled because its filter is already in force; the other three are
    // open to a tap.
    EnableSortButton(m_btnAllsort, false);
    EnableSortButton(m_btnWeaponsort, true);
    EnableSortButton(m_btnArmorsort, true);
    EnableSortButton(m_btnAccessorysort, true);
    SetPixelPerfect();
}

// Rebuilds the recipe table for a filter, then the sorted list drawn from it, hands the list to
// the menu and selects its first entry. Callers refresh the counter themselves afterwards.
void CraftBuildingLayerHandler::InitRecipeList(FILTER_TYPE type)
{
    if (!m_selectedBuilding)
    {
        ::D::Error(Str("Selected Crafting Building is null!"), false);
        return;
    }
    m_recipeTable->Clear();
    m_filterType = type;
    EQUIP_TYPE kind = EQUIP_TYPE::ALL;
    if (type == FILTER_TYPE::WEAPON)
        kind = EQUIP_TYPE::WEAPON;
    else if (type == FILTER_TYPE::ARMOR)
        kind = EQUIP_TYPE::ARMOR;
    else if (type == FILTER_TYPE::ACCESSORY)
        kind = EQUIP_TYPE::ACCESSORY;
    // Two filters apply in turn: GetFilterRecipeItems selects by kind, and MadeBy then drops
    // recipes that belong to the other building.
    if (Ref<Recipes> found = m_selectedBuilding->GetFilterRecipeItems(kind))
        for (auto entry : *found)
            if (entry.value && MadeBy(m_buildingID, entry.value))
                m_recipeTable->set_Item(entry.key, entry.value);
    // The total changes only under ALL, so later filters show their share of it: 12 recipes in all
    // and 3 weapons give a filter count of 3 and a total of 12.
    if (type == FILTER_TYPE::ALL)
        m_totalItemCount = m_recipeTable->get_Count();
    m_filterItemCount = m_recipeTable->get_Count();
    std::vector<std::pair<int32_t, Ref<MItemRecipe>>> order;
    for (auto entry : *m_recipeTable)
        order.emplace_back(entry.value->get_ItemId(), entry.value);
    // Sorted by product id, ascending; recipes with equal ids keep their order from the table
    // because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_recipelist->Clear();
    for (const auto& [id, recipe] : order)
        m_recipelist->Add(recipe);
    if (Alive(m_craftingListMenuHandler))
    {
        // The list travels as element 0 of the data array and must be set before Init.
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = m_recipelist;
        m_craftingListMenuHandler->SetData(data);
        m_craftingListMenuHandler->Init();
    }
    // An empty list passes null, and setdefaultrecipe then returns without touching the details on
    // screen.
    setdefaultrecipe(m_recipelist->get_Count() > 0 ? m_recipelist->get_Item(0) : nullptr);
}

void CraftBuildingLayerHandler::setdefaultrecipe(Ref<MItemRecipe> recipe)
{
    if (!recipe)
        return;
    m_itemIndex = 0;
    m_recipe = recipe;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    m_itemData = player ? player->GetCraftedEquipmentByRecipeID(recipe->get_ItemId()) : nullptr;
    // Only a starting value: CreateRecipeData replaces it when the inventory holds the product, so
    // 0 remains for one the player does not own.
    m_itemQty = 0;
    m_maxCraftAmount = recipe->isCraftable() ? 1 : 0;
    CreateRecipeData();
}

void CraftBuildingLayerHandler::onRecipeClicked(Args args)
{
    // The row sends its index, recipe, equipment and owned count in that order; a shorter array is
    // ignored as a whole, before any field changes.
    if (!args || args->Length() < 4)
        return;
    m_itemIndex = objrt::Unbox<int32_t>((*args)[0]);
    m_recipe = (*args)[1].As<MItemRecipe>();
    m_itemData = (*args)[2].As<MItemEquipment>();
    m_itemQty = objrt::Unbox<int32_t>((*args)[3]);
    CreateRecipeData();
}

// Redraws the detail side for m_recipe: highlight, icon, name, owned count, cost, stats and
// material rows. It runs after a default selection, after a tap and at the end of
// PromoteAnimateTask, so it works out again whatever may have changed in the inventory.
void CraftBuildingLayerHandler::CreateRecipeData()
{
    if (!m_recipe)
        return;
    // Worked out again because crafting may have used up materials since the recipe was selected;
    // the value is 1 or 0, a yes or no and not a count.
    m_maxCraftAmount = m_recipe->isCraftable() ? 1 : 0;
    m_ABList->Clear();
    if (Alive(m_craftingListMenuHandler))
        m_craftingListMenuHandler->Highlight(m_recipe->get_ID(), m_itemIndex);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // An amount from the inventory wins over the one a tap delivered, which may be out of date.
    if (player && m_itemData)
        if (Ref<Equipment> owned = player->GetEquipmentFromInventory(m_itemData->get_ID()))
            m_itemQty = owned->amount;
    MorvaCommon::SetItemIconTexture(m_itemTexture, m_recipe->get_ItemId(), false);
    if (m_itemData)
        if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
            texts->SetLocalizedItemName(m_itemname, m_itemData->get_ID(), true);
    SetText(m_qtyown, Str(Utf8(Localized("ITEM_OWNED_TEXT")) + " [FFFFFF]" + std::to_string(m_itemQty) + "[FFFFFF]"));
    const int32_t cost = m_recipe->get_Cost();
    // The sign is tested before the cast, because a cost of -1 would become 4294967295 as an
    // unsigned number and look unaffordable.
    const bool short_ = player && cost >= 0 && player->GetGold() < static_cast<uint32_t>(cost);
    SetText(m_cost, Str(short_ ? "[FF0000]" + std::to_string(cost) + "[FFFFFF]" : std::to_string(cost)));
    m_ABList = getitemAB(m_itemData);
    if (Alive(m_craftingABListHandler))
    {
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = m_ABList;
        m_craftingABListHandler->SetData(data);
        m_craftingABListHandler->Init();
    }
    // The material rows: copies of the template, three a row, 100 units apart.
    if (!Alive(m_listitem))
        return;
    // The template itself stays hidden and serves as the model and the origin of the grid.
    m_listitem->SetActive(false);
    const Vector3 at = m_listitem->get_transform()->get_localPosition();
    int32_t i = 0;
    if (m_recipe->materialRequest)
        for (auto entry : *m_recipe->materialRequest)
        {
            Ref<MMaterialRequestData> request = entry.value;
            if (!request)
                continue;
            // Rows are reused from one recipe to the next and made only when short: going from two
            // materials to four copies the template twice.
            GO row;
            if (i < m_createdItems->get_Count())
                row = m_createdItems->get_Item(i);
            else
            {
                row = VE::Object::Instantiate(m_listitem).As<VE::GameObject>();
                m_createdItems->Add(row);
            }
            if (!Alive(row))
                continue;
            row->SetActive(true);
            // The parent is set first, since the local scale and position that follow are relative
            // to it.
            row->get_transform()->set_parent(m_listitem->get_transform()->get_parent());
            row->get_transform()->set_localScale(Vector3(1, 1, 1));
            // Worked through for i = 4: x moves 400 - 300 = 100 to the right and y 100 down, the
            // middle of the second line. For i = 2 the offset is 200 on the first line.
            row->get_transform()->set_localPosition(
                i < 3 ? Vector3(at.x + 100.0f * static_cast<float>(i), at.y, at.z)
                      : Vector3(at.x + 100.0f * static_cast<float>(i) - 300.0f, at.y - 100.0f, at.z));
            row->set_name(Str(std::to_string(i)));
            if (Ref<ItemRequirementListItem> cell = row->GetComponent<ItemRequirementListItem>(); Alive(cell))
            {
                int32_t owned = 0;
                if (player)
                {
                    // GetMaterial tells the two kinds of ingredient apart: with a material record
                    // the owned count comes from the items, without one the same id is looked up
                    // among the equipment.
                    if (request->GetMaterial())
                    {
                        Ref<Item> item = player->GetItemFromInventory(request->get_MaterialId());
                        owned = item ? item->amount : 0;
                    }
                    else
                    {
                        Ref<Equipment> equipment = player->GetEquipmentFromInventory(request->get_MaterialId());
                        owned = equipment ? equipment->amount : 0;
                    }
                }
                SetText(cell->m_valueCount, ItemRequirementListItem::CountText(owned, request->get_RequestValue()));
                cell->set_ID(request->get_MaterialId());
                cell->set_count(request->get_RequestValue());
                MorvaCommon::SetItemIconTexture(cell->m_ImageObj, request->get_MaterialId(), false);
                // An equipment among the materials is named from the same item names.
                if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
                    texts->SetLocalizedItemName(cell->m_labelName, request->get_MaterialId(), true);
            }
            // Advanced only for a row that was filled, so a null request leaves no gap in the
            // grid.
            ++i;
        }
    // Rows left over from a recipe with more materials are hidden and kept for later use.
    for (int32_t j = i; j < m_createdItems->get_Count(); ++j)
        Show(m_createdItems->get_Item(j), false);
}

// Gives one text line per stat the equipment has, in the order of kEquipmentStatRows. A null item
// gives an empty list, so the caller can pass the result on untested.
Ref<CraftBuildingLayerHandler::Lines> CraftBuildingLayerHandler::getitemAB(Ref<MItemEquipment> item)
{
    auto lines = objrt::New<Lines>();
    if (!item)
        return lines;
    for (const EquipmentStatRow& stat : kEquipmentStatRows)
    {
        // stat.value is a pointer to a getter of the equipment record, so a new row in the table
        // adds a stat without a change here.
        Ref<String> value = (item.Get()->*stat.value)();
        if (!value || value->Length() == 0)
            continue;
        std::string label = Utf8(Localized(stat.key));
        // Some stats have a label made of two localized parts, joined by a space.
        if (stat.second)
            label += " " + Utf8(Localized(stat.second));
        lines->Add(addtext(Str(label), value, stat.percent));
    }
    return lines;
}

// Joins a label and a value as "label|value". A value of the form "low;high" becomes a range:
// "10;15" with a percent stat gives "10~15%", "10;10" shrinks to "10", and in "10;15;3" the third
// part is dropped. A value without a semicolon passes through as it is.
Ref<String> CraftBuildingLayerHandler::addtext(Ref<String> label, Ref<String> value, bool isPercent)
{
    std::string shown = Utf8(value);
    if (const std::size_t semi = shown.find(';'); semi != std::string::npos)
    {
        const std::string low = shown.substr(0, semi);
        const std::size_t next = shown.find(';', semi + 1);
        const std::string high = shown.substr(semi + 1, next == std::string::npos ? std::string::npos : next - semi - 1);
        shown = low == high ? low : low + "~" + high;
    }
    return Str(Utf8(label) + "|" + shown + (isPercent ? "%" : ""));
}

void CraftBuildingLayerHandler::SetColliders(bool enabled)
{
    // The craft button is included with the four sort buttons, so neither a new filter nor a
    // second craft can be tapped while PromoteAnimateTask has them off.
    for (const GO& button : {m_btnAllsort, m_btnWeaponsort, m_btnArmorsort, m_btnAccessorysort, m_btnCraft})
        EnableButton(button, enabled);
}

void CraftBuildingLayerHandler::SetPixelPerfect()
{
    for (const GO& button : {m_btnAllsort, m_btnWeaponsort, m_btnArmorsort, m_btnAccessorysort})
    {
        if (!Alive(button))
            continue;
        Ref<objrt::Array<Ref<UISprite>>> sprites = button->GetComponentsInChildren<UISprite>(true);
        for (int32_t i = 0; sprites && i < sprites->Length(); ++i)
            if (Alive((*sprites)[i]))
                (*sprites)[i]->MakePixelPerfect();
    }
}

void CraftBuildingLayerHandler::RefreshItemList()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, PromoteAnimateTask());
}

objrt::Coro CraftBuildingLayerHandler::PromoteAnimateTask()
{
    // This reference keeps the object in memory across the waits below; Alive then tells whether
    // the engine has destroyed it meanwhile.
    Ref<CraftBuildingLayerHandler> self(this);
    // The ids are copied before the first wait. A null request adds 0 and not nothing, so that
    // position i in ids keeps matching slot i in m_mats.
    std::vector<uint32_t> ids;
    if (m_recipe && m_recipe->materialRequest)
        for (auto entry : *m_recipe->materialRequest)
            ids.push_back(entry.value ? entry.value->get_MaterialId() : 0);
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
        Show(m_createdItems->get_Item(i), false);
    // Input stays off until the matching SetColliders(true) after both waits.
    SetColliders(false);
    Show(m_EvolveAnimation, true);
    for (int32_t i = 0; m_mats && i < m_mats->Length(); ++i)
        Show((*m_mats)[i], false);
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const int32_t at = static_cast<int32_t>(i);
        // Materials beyond the available slots, and the 0 placeholders, are not animated.
        if (ids[i] == 0 || !m_mats || at >= m_mats->Length() || !Alive((*m_mats)[at]))
            continue;
        (*m_mats)[at]->SetActive(true);
        if (m_initPos && at < m_initPos->Length())
            (*m_initPos)[at] = (*m_mats)[at]->get_transform()->get_position();
        if (m_evolveItem && at < m_evolveItem->Length())
            MorvaCommon::SetItemIconTexture((*m_evolveItem)[at], ids[i], false);
    }
    // The two parts run one after the other: each yield waits for the started task to finish. The
    // screen can be closed during a wait, hence the Alive test before any member is used again.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(self, PromoteAnimateIconMove())->get_UntilDone();
    if (!Alive(self))
        co_return;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(self, PromoteAnimateSuccess())->get_UntilDone();
    if (!Alive(self))
        co_return;
    Show(m_EvolveSuccessFx, false);
    Show(m_EvolveAnimation, false);
    SetColliders(true);
    // Every row is shown here, even those the recipe does not use; CreateRecipeData at the end
    // hides the surplus again.
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
        Show(m_createdItems->get_Item(i), true);
    // The menu is rebuilt before CreateRecipeData, as that method sets the highlight on it.
    if (Alive(m_craftingListMenuHandler))
    {
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = m_recipelist;
        m_craftingListMenuHandler->SetData(data);
        m_craftingListMenuHandler->Init();
    }
    CreateRecipeData();
}

objrt::Coro CraftBuildingLayerHandler::PromoteAnimateIconMove()
{
    PlayUISound("ui_Evo_Material");
    co_yield objrt::New<VE::WaitForSeconds>(0.2f);
}

objrt::Coro CraftBuildingLayerHandler::PromoteAnimateSuccess()
{
    Show(m_EvolveSuccessFx, true);
    PlayUISound("V_CRAFT");
    // PromoteAnimateTask hides the effect once this wait ends, so 1.6 seconds is how long it stays
    // on screen.
    co_yield objrt::New<VE::WaitForSeconds>(1.6f);
}

void CraftBuildingLayerHandler::ShowUpgradeSuccessPopup()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(Str("Upgrade Success"), Str("Building upgrade complete"), Str(""), false, nullptr,
                                     false);
}

Ref<CraftingInventoryMenuItem> CraftBuildingLayerHandler::GetFirstCraftItem()
{
    return Alive(m_craftingListMenuHandler) ? m_craftingListMenuHandler->GetCraftInventoryItem() : nullptr;
}

// Steps to the next filter in a fixed cycle and not to a chosen one; OnSortClicked relies on that.
// Gear runs ALL, WEAPON, ARMOR, ACCESSORY and back to ALL, while the apothecary runs through its
// own consumable filters.
void CraftBuildingLayerHandler::OnFilterClicked()
{
    if (!m_selectedBuilding)
    {
        ::D::Error(Str("Selected Crafting Building is null!"), false);
        return;
    }
    if (m_buildingID == GameConstant::CRAFTING_BUILDING_APOTHECARY_ID)
    {
        const char* shown = "All Consumables";
        switch (m_filterType)
        {
        case FILTER_TYPE::ALL: m_filterType = FILTER_TYPE::RECOVER_HP; shown = "Recover HP"; break;
        case FILTER_TYPE::RECOVER_HP: m_filterType = FILTER_TYPE::RECOVER_MP; shown = "Recover MP"; break;
        case FILTER_TYPE::RECOVER_MP: m_filterType = FILTER_TYPE::REVIVE; shown = "Revive"; break;
        case FILTER_TYPE::REVIVE: m_filterType = FILTER_TYPE::STATUS_REMOVAL; shown = "Status Removal"; break;
        // STATUS_REMOVAL ends the cycle, and any filter not named above also returns to ALL with
        // the label set at the start.
        default: m_filterType = FILTER_TYPE::ALL; break;
        }
        InitRecipeList(m_filterType);
        // The counter reads the counts that InitRecipeList has just updated, so the order matters.
        SetCounter(true);
        SetText(m_filterTextLabel, Str(shown));
        return;
    }
    const char* key = "ITEM_SORTBY_ALL_TEXT";
    switch (m_filterType)
    {
    case FILTER_TYPE::ALL: m_filterType = FILTER_TYPE::WEAPON; key = "ITEM_SORTBY_WEAPON_TEXT"; break;
    case FILTER_TYPE::WEAPON: m_filterType = FILTER_TYPE::ARMOR; key = "ITEM_SORTBY_ARMOR_TEXT"; break;
    case FILTER_TYPE::ARMOR: m_filterType = FILTER_TYPE::ACCESSORY; key = "ITEM_SORTBY_ACCESSORY_TEXT"; break;
    default: m_filterType = FILTER_TYPE::ALL; break;
    }
    SetText(m_filterTextLabel, Localized(key));
    InitRecipeList(m_filterType);
    SetCounter(true);
}

// Picks a filter by stepping: it sets the one before the wanted filter and lets OnFilterClicked
// advance. For the button named "Armor" it sets WEAPON, which advances to ARMOR; "All" sets
// ACCESSORY, which wraps round to ALL.
void CraftBuildingLayerHandler::OnSortClicked(GO button)
{
    EnableSortButton(m_btnAllsort, true);
    EnableSortButton(m_btnWeaponsort, true);
    EnableSortButton(m_btnArmorsort, true);
    EnableSortButton(m_btnAccessorysort, true);
    if (Alive(button))
    {
        // The object names are matched exactly, so renaming a button breaks its mapping; with no
        // match the current filter simply moves on by one.
        const std::string name = Utf8(button->get_name());
        const std::pair<const char*, FILTER_TYPE> steps[] = {{"All", FILTER_TYPE::ACCESSORY},
                                                             {"Weapon", FILTER_TYPE::ALL},
                                                             {"Armor", FILTER_TYPE::WEAPON},
                                                             {"Accessory", FILTER_TYPE::ARMOR}};
        for (const auto& [wanted, before] : steps)
            if (name == wanted)
            {
                m_filterType = before;
                // The chosen button is turned off after all four were turned on, so one filter at
                // a time is marked as active.
                EnableSortButton(button, false);
            }
    }
    SetPixelPerfect();
    OnFilterClicked();
}

void CraftBuildingLayerHandler::OnCraftItemClicked()
{
    Ref<PopupService> popups = Popups();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!popups || !player || !m_recipe)
        return;
    const int32_t cost = m_recipe->get_Cost();
    // Gold is checked before materials, so a player short of both hears about the gold alone.
    // Exactly the cost is enough.
    if (cost >= 0 && player->GetGold() < static_cast<uint32_t>(cost))
    {
        popups->ShowGeneralInfoPopup(Localized("VILLAGE_INSUFFICIENT_GOLD_TEXT"), Localized("NOT_ENOUGH_GOLD_TEXT"),
                                     Str(""), true, nullptr, false);
        return;
    }
    if (m_maxCraftAmount == MItemRecipe::NO_REQUIREMENT || m_maxCraftAmount <= 0)
    {
        // Short of a material: the information popup says so; tapping a material row tells
        // where it drops.
        popups->ShowGeneralInfoPopup(Str("VILLAGE_INSUFFICIENT_MATERIAL_TITLE"), Str("VILLAGE_INSUFFICIENT_MATERIAL_TEXT"),
                                     Str("OK_TEXT"), false, nullptr, true);
        return;
    }
    popups->ShowCraftItemRecipePopup(m_recipe, m_itemData, m_itemQty, m_maxCraftAmount);
}

void CraftBuildingLayerHandler::OnUpgradeClicked()
{
    // The building component has to sit on the same object as this screen; without it, or without
    // a next level, the tap does nothing.
    Ref<CraftBuildingHandler> building = GetComponent<CraftBuildingHandler>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<PopupService> popups = Popups();
    if (!Alive(building) || !player || !popups)
        return;
    Ref<CraftingBuilding> owned = building->get_CraftingBuilding();
    Ref<MCraftingBuildingData> next = owned ? owned->GetNextLevelData() : nullptr;
    if (!next)
        return;
    // The level is tested before the gold: a player at level 9 facing a requirement of 10 gets the
    // locked message whatever gold they hold.
    if (player->GetCurrentLevel() < next->get_PlayerLevelRequired())
    {
        popups->ShowGeneralInfoPopup(Localized("BUILDING_UPGRADE_LOCKED_TITLE"),
                                     Str("Upgrade will be available at level " +
                                         std::to_string(next->get_PlayerLevelRequired())),
                                     Str("OK"), true, nullptr, false);
        return;
    }
    if (player->GetGold() >= m_upgradingCost)
    {
        building->UpgradeCraftBuilding();
        return;
    }
    popups->ShowGeneralInfoPopup(Localized("VILLAGE_INSUFFICIENT_GOLD_TEXT"),
                                 Localized("VILLAGE_INSUFFICIENT_GOLD_MESSAGE_TEXT"), Str(""), false, nullptr, false);
}

void CraftBuildingLayerHandler::OnUpgradeCraftingBuilding(Args args)
{
    if (!args || args->Length() < 1 || !(*args)[0])
        return;
    // The event is static and shared by all crafting buildings, so upgrades of other buildings are
    // sorted out by id.
    if (objrt::Unbox<int32_t>((*args)[0]) != m_buildingID)
        return;
    // Starting the task does not wait for it, so the popup comes up while the animation is still
    // under way.
    VantaExtensions::CoroutineExtensions::StartTask(this, PromoteAnimateTask());
    ShowUpgradeSuccessPopup();
}

void CraftBuildingLayerHandler::onMaterialClicked(Args args)
{
    Ref<PopupService> popups = Popups();
    // The id and count are unboxed further down, so both must be present; the material in element
    // 0 may be null and is passed on as such.
    if (!popups || !args || args->Length() < 3 || !(*args)[1] || !(*args)[2])
        return;
    // A cell of a popup over this screen (the short-material popup's) is not one of ours.
    if (args->Length() > 3)
        if (Ref<ItemRequirementListItem> cell = (*args)[3].As<ItemRequirementListItem>(); Alive(cell))
        {
            bool ours = false;
            // Climbs from the cell through its parents until it meets this screen's transform or
            // runs out of parents; the second case means the cell belongs elsewhere.
            for (Ref<VE::Transform> at = cell->get_transform(); Alive(at) && !ours; at = at->get_parent())
                ours = at == get_transform();
            if (!ours)
                return;
        }
    popups->ShowMaterialsLocation(nullptr, (*args)[0].As<MEvolutionMaterial>(), objrt::Unbox<uint32_t>((*args)[1]),
                                  objrt::Unbox<int32_t>((*args)[2]), false);
}

void CraftBuildingLayerHandler::OnCloseClicked()
{
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    popups->ShowNavigationLayer(true);
    popups->CloseTopestAnimatedPopup(true, false);
    // Raised last, after the close was requested, and with null in place of arguments.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBlackSmithLayerCloseEvent, nullptr);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::CraftBuildingHandler, "", "CraftBuildingHandler")
{
    using T = game::CraftBuildingHandler;
    c.Field("m_craftBuilding", &T::m_craftBuilding, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnClick", &T::OnClick, Public | Virtual);
    c.Method("setBuildingData", &T::setBuildingData, Public | Virtual);
    c.Method("get_CraftingBuilding", &T::get_CraftingBuilding, Public);
    c.Method("UpgradeCraftBuilding", &T::UpgradeCraftBuilding, Public);
}

OBJRT_REGISTER(game::CraftBuildingLayerHandler, "", "CraftBuildingLayerHandler")
{
    using T = game::CraftBuildingLayerHandler;
    c.StaticField("OnBlackSmithLayerCloseEvent", &T::Statics::OnBlackSmithLayerCloseEvent, Public);
    c.Field("m_buildingID", &T::m_buildingID, Public);
    c.Field("m_craftingListMenuHandler", &T::m_craftingListMenuHandler, Public);
    c.Field("m_craftingABListHandler", &T::m_craftingABListHandler, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_CraftBtnLabel", &T::m_CraftBtnLabel, Public);
    c.Field("m_upgradeCloseLabel", &T::m_upgradeCloseLabel, Public);
    c.Field("m_itemDetailsText", &T::m_itemDetailsText, Public);
    c.Field("m_requiresText", &T::m_requiresText, Public);
    c.Field("m_filterTitleLabel", &T::m_filterTitleLabel, Public);
    c.Field("m_filterTextLabel", &T::m_filterTextLabel, Public);
    c.Field("m_btnAllsort", &T::m_btnAllsort, Public);
    c.Field("m_btnWeaponsort", &T::m_btnWeaponsort, Public);
    c.Field("m_btnArmorsort", &T::m_btnArmorsort, Public);
    c.Field("m_btnAccessorysort", &T::m_btnAccessorysort, Public);
    c.Field("m_btnCraft", &T::m_btnCraft, Public);
    c.Field("m_itemname", &T::m_itemname, Public);
    c.Field("m_qtyown", &T::m_qtyown, Public);
    c.Field("m_cost", &T::m_cost, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    c.Field("m_listitem", &T::m_listitem, Public);
    c.Field("m_EvolveAnimation", &T::m_EvolveAnimation, Public);
    c.Field("m_EvolveSuccessFx", &T::m_EvolveSuccessFx, Public);
    c.Field("m_evolveItem", &T::m_evolveItem, Public);
    c.Field("m_mats", &T::m_mats, Public);
    // The fields from here on are run-time state and kept out of serialization, apart from
    // m_upgradingCost.
    c.Field("m_itemIndex", &T::m_itemIndex, Private | NotSerialized);
    c.Field("m_recipe", &T::m_recipe, Private | NotSerialized);
    c.Field("m_itemData", &T::m_itemData, Private | NotSerialized);
    c.Field("m_itemQty", &T::m_itemQty, Private | NotSerialized);
    c.Field("m_maxCraftAmount", &T::m_maxCraftAmount, Private | NotSerialized);
    c.Field("m_createdItems", &T::m_createdItems, Private | NotSerialized);
    c.Field("m_recipeTable", &T::m_recipeTable, Private | NotSerialized);
    c.Field("m_ABList", &T::m_ABList, Private | NotSerialized);
    c.Field("m_selectedBuilding", &T::m_selectedBuilding, Private | NotSerialized);
    c.Field("m_recipelist", &T::m_recipelist, Private | NotSerialized);
    c.Field("m_filterType", &T::m_filterType, Private | NotSerialized);
    c.Field("m_totalItemCount", &T::m_totalItemCount, Private | NotSerialized);
    c.Field("m_filterItemCount", &T::m_filterItemCount, Private | NotSerialized);
    c.Field("m_initPos", &T::m_initPos, Private | NotSerialized);
    c.Field("m_upgradingCost", &T::m_upgradingCost, Public);
    c.Field("m_onRecipeClicked", &T::m_onRecipeClicked, Private | NotSerialized);
    c.Field("m_onUpgraded", &T::m_onUpgraded, Private | NotSerialized);
    c.Field("m_onCrafted", &T::m_onCrafted, Private | NotSerialized);
    c.Field("m_onMaterialClicked", &T::m_onMaterialClicked, Private | NotSerialized);
    c.Field("m_onBackKey", &T::m_onBackKey, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitPopup", &T::InitPopup, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitData", &T::InitData, Public);
    c.Method("InitRecipeList", &T::InitRecipeList, Public);
    c.Method("setdefaultrecipe", &T::setdefaultrecipe, Public);
    c.Method("onRecipeClicked", &T::onRecipeClicked, Public);
    c.Method("CreateRecipeData", &T::CreateRecipeData, Public);
    c.Method("getitemAB", &T::getitemAB, Public);
    c.Method("addtext", &T::addtext, Public | Static);
    c.Method("SetPixelPerfect", &T::SetPixelPerfect, Public);
    c.Method("RefreshItemList", &T::RefreshItemList, Public);
    c.Method("RefreshItemListCallBack", &T::RefreshItemListCallBack, Public);
    c.Method("ShowUpgradeSuccessPopup", &T::ShowUpgradeSuccessPopup, Public);
    c.Method("SwitchItemTemplate2", &T::SwitchItemTemplate2, Public);
    c.Method("IsItemCapacityFull", &T::IsItemCapacityFull, Public);
    c.Method("GetFirstCraftItem", &T::GetFirstCraftItem, Public);
    c.Method("OnFilterClicked", &T::OnFilterClicked, Public);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
    c.Method("OnCraftItemClicked", &T::OnCraftItemClicked, Public);
    c.Method("OnUpgradeClicked", &T::OnUpgradeClicked, Public);
    c.Method("OnUpgradeCraftingBuilding", &T::OnUpgradeCraftingBuilding, Public);
    c.Method("onMaterialClicked", &T::onMaterialClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
