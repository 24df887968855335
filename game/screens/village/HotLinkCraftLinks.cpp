/*
 * Drives a crafting screen on which the player follows a chain of materials, each link being
 * needed for the one before it. The links layer shows either a craft panel, through InitPopup, or
 * a how-to-get panel, through InitItemWithoutRecipe, and both hand the chain to the breadcrumb row
 * through ShowChain. Crumb clicks and the back button don't change the screen themselves: they
 * raise static events carrying a material id and a click type, and the subscribers act on them.
 * The buttons, the back step and the step after a craft all read the chain kept in
 * m_breadCrumbList, so it must be stored before they run.
 */
#include "game/screens/village/HotLinkCraftLinks.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/content/SqlText.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/village/HowToGetList.h"
#include "game/screens/village/ItemRequirementList.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"

#include <algorithm>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
void SetLinkKey(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}

// Switches the whole game object that holds the component, so everything on it and below it goes
// too.
void ShowObjectOf(const Ref<VE::Component>& component, bool on)
{
    if (Alive(component))
        component->get_gameObject()->SetActive(on);
}

// The button object a centred button's label sits on.
void ShowParentOf(const Ref<UILabel>& label, bool on)
{
    if (!Alive(label))
        return;
    // The parent is switched rather than the label, so the button goes together with its text.
    if (Ref<VE::Transform> parent = label->get_transform()->get_parent(); Alive(parent))
        parent->get_gameObject()->SetActive(on);
}

// What the player holds of a material: its item stack, else its equipment stack.
int32_t OwnedOfMaterial(uint32_t id)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return 0;
    // An item entry wins even when its amount is 0; the equipment stack is looked at only when
    // there is no item entry.
    if (Ref<Item> item = player->GetItemFromInventory(id))
        return item->amount;
    if (Ref<Equipment> equipment = player->GetEquipmentFromInventory(id))
        return equipment->amount;
    return 0;
}

// Answers null for a missing chain, an index outside it or an empty entry, so a cell whose index
// has no link behind it needs no check of its own.
Ref<MItemMaterial> MaterialOfLink(const Ref<LinkChain>& chain, int32_t index)
{
    if (!chain || index < 0 || index >= chain->get_Count())
        return nullptr;
    Ref<MMaterialRequestData> entry = chain->get_Item(index);
    return entry ? entry->GetMaterial() : nullptr;
}
}

// ---------------------------------------------------------------- breadcrumbs

void HotLinkBreadCrumbItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data)
        return;
    // A null array returns above and keeps the earlier chain, while an empty array or an empty
    // first slot clears it.
    m_resourceReqList = data->Length() > 0 && (*data)[0] ? (*data)[0].As<LinkChain>() : nullptr;
}

void HotLinkBreadCrumbItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                     int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // Filling uses the index argument and not m_currentIndex, so it doesn't depend on the base
    // call below. SetData must have come first, or there is no chain to look in and the icon stays
    // hidden.
    PopulateDataToItem(index);
    InventoryMenuItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}

void HotLinkBreadCrumbItem::PopulateDataToItem(int32_t index)
{
    // The cell keeps no icon of an earlier link when this one has none to show.
    if (Alive(m_ImageObj))
        m_ImageObj->get_gameObject()->SetActive(false);
    Ref<MItemMaterial> material = MaterialOfLink(m_resourceReqList, index);
    if (!material)
        return;
    if (Alive(m_ImageObj))
    {
        m_ImageObj->get_gameObject()->SetActive(true);
        MorvaCommon::SetItemIconTexture(m_ImageObj, material->get_ID(), false);
    }
}

void HotLinkBreadCrumbItem::OnReqClicked()
{
    // The link is looked up again at the click, from the cell's current index, so no material has
    // to be remembered when the cell is filled.
    Ref<MItemMaterial> material = MaterialOfLink(m_resourceReqList, m_currentIndex);
    if (!material || !S().OnReqClickedAction)
        return;
    // Listeners get the material id first and the click type second, the latter boxed as a plain
    // int32_t and not as the enum. OnBackPressed is raised with the same layout.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(material->get_ID());
    (*args)[1] = objrt::Box(static_cast<int32_t>(ClickItemType::BreadCrumb));
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnReqClickedAction, args);
}

void HotLinkBreadCrumbItem::EnableArrow()
{
    if (Alive(m_ArrowObj))
        m_ArrowObj->get_gameObject()->SetActive(true);
}

void HotLinkBreadCrumbItem::DisableArrow()
{
    if (Alive(m_ArrowObj))
        m_ArrowObj->get_gameObject()->SetActive(false);
}

void HotLinkBreadCrumbListMenu::CenterList() { CenterInventoryRow(*this); }

// Builds the row from the chain that SetData left in the first slot of m_data; without a chain
// nothing is rebuilt.
void HotLinkBreadCrumbListMenu::Init()
{
    Ref<LinkChain> chain = m_data && m_data->Length() > 0 ? (*m_data)[0].As<LinkChain>() : nullptr;
    if (!chain)
        return;
    // The row shows at most m_inventorySize links, and a negative size counts as 0. With 7 links
    // and a size of 5, n is 5: cells 0 to 3 get an arrow, and cell 4 and any cell after it get
    // none.
    const int32_t n = std::max(0, std::min(m_inventorySize, chain->get_Count()));
    InitHorizontal(n);
    // Every link points on to the next but the last one shown.
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> cell = m_createdItems->get_Item(i); Alive(cell))
            if (Ref<HotLinkBreadCrumbItem> crumb = cell->GetComponent<HotLinkBreadCrumbItem>(); Alive(crumb))
            {
                if (i + 1 < n)
                    crumb->EnableArrow();
                else
                    crumb->DisableArrow();
            }
    // The last link is the one being looked at, so a chain too long for the screen is scrolled to
    // its end. The test uses the full chain length, not the capped n.
    if (static_cast<float>(chain->get_Count()) > m_maxOnScreen)
        ScrollToEnd();
    else
        ResetPosition();
}

// ---------------------------------------------------------------- the how-to-get panel

void HotLinkCraftHowToGetLayerHandler::InitItemHowToGet(uint32_t id, bool isCanBeCrafted)
{
    // The texts need the localization service, but the icon and the list are filled without it.
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
    {
        texts->SetLocalizedItemName(m_ItemNameLabel, id, true);
        texts->SetLocalizedItemDescription(m_ItemDescLabel, id, true);
    }
    if (Alive(m_ItemTexture))
        MorvaCommon::SetItemIconTexture(m_ItemTexture, id, false);
    SetLinkKey(m_HowToGetLabel, "VILLAGE_CRAFT_HOW_TO_GET_TEXT");
    SetLinkKey(m_backButtonLabel, "BACK_TEXT");
    m_isItemCanBeCrafted = isCanBeCrafted;
    if (!Alive(m_howToGetList))
        return;
    // The stages whose loot holds the item, as the unit how-to-get popup finds a unit's.
    Ref<HowToGetListMenu::Stages> stages = GameUtility::GetDungeonListByUnitId(id);
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = stages;
    m_howToGetList->SetData(data);
    // A missing stage list counts as 0 rows, so CreateList is still called and asks for an empty
    // list.
    const int32_t count = stages ? stages->get_Count() : 0;
    // One row per stage (rows fill only when made); the list starts at its first row, however
    // far the previous item's list was dragged.
    m_howToGetList->SetDefaultValues();
    m_howToGetList->ResetPosition();
    m_howToGetList->CreateList(count, count, ListType::Vertical, false);
}

// ---------------------------------------------------------------- the links layer

void HotLinkCraftLinksLayerHandler::FillRequirements(const Ref<ItemRequirementListMenu>& row, Ref<MItemRecipe> recipe)
{
    if (!Alive(row) || !recipe)
        return;
    // The recipe's map is flattened into a list, and empty entries are dropped. A recipe without a
    // map gives an empty list that is still handed to the row, so the requirements of an earlier
    // recipe don't stay as its data.
    auto requests = objrt::New<ItemRequirementListItem::Requests>();
    if (recipe->materialRequest)
        for (auto entry : *recipe->materialRequest)
            if (entry.value)
                requests->Add(entry.value);
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = requests;
    // The order matters: Init works from the data just set, and CenterList places the cells that
    // Init has made.
    row->SetData(data);
    row->Init();
    row->CenterList();
}

void HotLinkCraftLinksLayerHandler::InitRequiredItem(Ref<MItemRecipe> recipe)
{
    FillRequirements(m_requiredResourceHandler, recipe);
}

void HotLinkCraftLinksLayerHandler::ShowChain(Ref<LinkChain> breadCrumbList)
{
    // Stored before the menu check, because InitButtons, OnBackButtonClicked and
    // OnCraftingFinishied read the chain even when there is no breadcrumb menu to draw it.
    m_breadCrumbList = breadCrumbList;
    if (!Alive(m_BreadCrumbMenu))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = breadCrumbList;
    m_BreadCrumbMenu->SetData(data);
    m_BreadCrumbMenu->Init();
}

// Shows the craft panel for a recipe and the chain that led to it. It also serves as the refresh
// after a craft, so it must work when called again with the same recipe and chain. A null recipe
// returns before anything on the screen changes.
void HotLinkCraftLinksLayerHandler::InitPopup(Ref<MItemRecipe> recipe, Ref<LinkChain> breadCrumbList)
{
    if (!recipe)
        return;
    if (Alive(m_howToGetPanel))
        m_howToGetPanel->get_gameObject()->SetActive(false);
    ShowObjectOf(m_CraftPanel, true);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Null without a player or without an equipment record for the recipe. That leaves the item's
    // name and icon on show but keeps the craft button off.
    m_currentItem = player ? player->GetCraftedEquipmentByRecipeID(recipe->get_ItemId()) : nullptr;
    m_currentRecipe = recipe;
    // A recipe whose item has no equipment record still names and shows its item id.
    const uint32_t shown = m_currentItem ? m_currentItem->get_ID() : static_cast<uint32_t>(recipe->get_ItemId());
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
    {
        texts->SetLocalizedItemName(m_labelItemName, shown, true);
        if (m_currentItem)
            texts->SetLocalizedEquipmentDescription(m_labelItemDesc, shown, true);
        else if (Alive(m_labelItemDesc))
            m_labelItemDesc->set_text(String::NewUtf8(""));
    }
    if (Alive(m_itemTexture))
        MorvaCommon::SetItemIconTexture(m_itemTexture, shown, false);
    InitRequiredItem(recipe);
    SetLinkKey(m_requiredLabelName, "VILLAGE_REQUIRED_MATERIAL_TEXT");
    SetLinkKey(m_backButton, "BACK_TEXT");
    SetLinkKey(m_craftButton, "VILLAGE_CRAFT_TEXT");
    // Must come before InitButtons, which decides on the back button from the length of the chain
    // stored here.
    ShowChain(breadCrumbList);
    // With 25 owned of a material asked 10 at a time and 9 of one asked 3 at a time, the ratios
    // are 2 and 3, so n is 2. NO_REQUIREMENT is a marker and not an amount, so the test below
    // excludes it by name. The result is kept for OnCraftButtonClicked.
    const int32_t n = GetCraftQuantityAmount(recipe);
    m_currentMaxCraftAmt = n;
    // Nothing to craft into without the item's record.
    InitButtons(n != MItemRecipe::NO_REQUIREMENT && n > 0 && m_currentItem, false);
}

// The counterpart of InitPopup for a material that can't be crafted: the how-to-get panel goes on
// and the craft panel goes off. The how-to-get panel is switched on before it is filled, so its
// list is built on an active object.
void HotLinkCraftLinksLayerHandler::InitItemWithoutRecipe(uint32_t id, Ref<LinkChain> breadCrumbList)
{
    if (Alive(m_howToGetPanel))
    {
        m_howToGetPanel->get_gameObject()->SetActive(true);
        m_howToGetPanel->InitItemHowToGet(id, false);
    }
    ShowObjectOf(m_CraftPanel, false);
    ShowChain(breadCrumbList);
}

// Both middle buttons are hidden first, so at most one shows whatever the previous call left.
// Craft takes precedence over back. Back needs at least two links, since the first link has
// nothing before it; a single link that can't be crafted shows neither. The second argument is
// ignored.
void HotLinkCraftLinksLayerHandler::InitButtons(bool isCanBeCrafted, bool)
{
    ShowParentOf(m_backMidButton, false);
    ShowParentOf(m_craftMidButton, false);
    if (isCanBeCrafted)
        ShowParentOf(m_craftMidButton, true);
    else if (m_breadCrumbList && m_breadCrumbList->get_Count() >= 2)
        ShowParentOf(m_backMidButton, true);
}

// A null recipe gives NO_REQUIREMENT, which InitPopup treats as nothing to craft.
int32_t HotLinkCraftLinksLayerHandler::GetCraftQuantityAmount(Ref<MItemRecipe> recipe)
{
    // The crafting screen's rule: the least over the materials of owned / required.
    return recipe ? recipe->GetCraftQuantityAmount() : MItemRecipe::NO_REQUIREMENT;
}

// Tells whether the player owns enough of one material for a single craft of the parent recipe.
// The other materials of the recipe are not looked at, and a material the recipe doesn't ask for
// counts as satisfied.
bool HotLinkCraftLinksLayerHandler::IsRecipeSatisfiedWithMaterial(Ref<MItemRecipe> parentRecipe, uint32_t materialID)
{
    if (!parentRecipe || !parentRecipe->materialRequest)
        return true;
    for (auto entry : *parentRecipe->materialRequest)
    {
        Ref<MMaterialRequestData> request = entry.value;
        if (!request || request->get_MaterialId() != materialID)
            continue;
        // A request of 0 or less would make the division below fail or lose its meaning, so it is
        // logged and taken as met.
        if (request->get_RequestValue() <= 0)
        {
            D::Error(String::NewUtf8("The request value is 0 for the material " + std::to_string(materialID) + "."),
                     false);
            return true;
        }
        // Integer division reaches 1 exactly when the stack covers the request: 12 owned for 5
        // gives 2 and passes, 4 owned for 5 gives 0 and doesn't.
        return OwnedOfMaterial(materialID) / request->get_RequestValue() >= 1;
    }
    return true;
}

// Hands over the recipe, its item, the number already owned and the craft limit. The limit is
// whatever InitPopup or IsItemCraftable computed last, so it belongs to the recipe last passed to
// either of them.
void HotLinkCraftLinksLayerHandler::OnCraftButtonClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!popups || !m_currentRecipe || !m_currentItem)
        return;
    popups->ShowCraftItemRecipePopup(m_currentRecipe, m_currentItem, OwnedOfMaterial(m_currentItem->get_ID()),
                                     m_currentMaxCraftAmt);
}

void HotLinkCraftLinksLayerHandler::OnBackButtonClicked()
{
    if (!m_breadCrumbList || m_breadCrumbList->get_Count() < 2 || !S().OnBackPressed)
        return;
    // The last entry is the link on show, so the one before it is the target: in a chain of 3,
    // index 2 is shown and index 1 is asked for. The chain isn't shortened here; only the event is
    // raised.
    Ref<MMaterialRequestData> parent = m_breadCrumbList->get_Item(m_breadCrumbList->get_Count() - 2);
    if (!parent)
        return;
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(parent->get_MaterialId());
    (*args)[1] = objrt::Box(static_cast<int32_t>(ClickItemType::BreadCrumb));
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBackPressed, args);
}

// After a craft, goes one link back once the parent's need for the crafted material is covered,
// and otherwise stays and refreshes. If the parent asks for 5, owning 3 stays on this link and
// owning 5 goes back.
void HotLinkCraftLinksLayerHandler::OnCraftingFinishied()
{
    const int32_t count = m_breadCrumbList ? m_breadCrumbList->get_Count() : 0;
    Ref<MMaterialRequestData> parent = count >= 2 ? m_breadCrumbList->get_Item(count - 2) : nullptr;
    Ref<MMaterialRequestData> last = count >= 2 ? m_breadCrumbList->get_Item(count - 1) : nullptr;
    // The parent link is itself something to craft, so its material id also finds its recipe.
    // Without a crafting building the recipe is null and the screen stays on the current link.
    Ref<MItemRecipe> parentRecipe =
        parent && m_craftingBuilding ? m_craftingBuilding->GetRecipeByID(parent->get_MaterialId(), true) : nullptr;
    if (!parentRecipe || !last || !IsRecipeSatisfiedWithMaterial(parentRecipe, last->get_MaterialId()))
    {
        // The last link stays and shows the new counts.
        if (m_currentRecipe)
            InitPopup(m_currentRecipe, m_breadCrumbList);
        return;
    }
    // The crafted material now covers what the previous link asks: one link back.
    if (!S().OnBackPressed)
        return;
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(parent->get_MaterialId());
    (*args)[1] = objrt::Box(static_cast<int32_t>(ClickItemType::BreadCrumb));
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBackPressed, args);
}

void HotLinkCraftLinksLayerHandler::CloseWindow()
{
    // GetChild(0) needs at least one child, hence the count check. Play(false) runs the first
    // child's position tween backwards; the window is neither destroyed nor switched off here.
    Ref<VE::Transform> self = get_transform();
    if (self->get_childCount() == 0)
        return;
    if (Ref<TweenPosition> slide = self->GetChild(0)->GetComponent<TweenPosition>(); Alive(slide))
        slide->Play(false);
}

// Besides answering, it overwrites m_currentMaxCraftAmt, so a question about another recipe also
// changes the limit that OnCraftButtonClicked passes on. A count of 3 answers true; 0 and 99999
// both answer false.
bool HotLinkCraftLinksLayerHandler::IsItemCraftable(Ref<MItemRecipe> recipe)
{
    m_currentMaxCraftAmt = GetCraftQuantityAmount(recipe);
    return m_currentMaxCraftAmt != 99999 && m_currentMaxCraftAmt >= 1;
}

void HotLinkCraftLinksLayerHandler::OnOkClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
}

// Fills an evolution panel from the widgets it is given. Each widget and each material is checked
// separately, so a missing one skips only its own part, and the quantity is written even when both
// materials are null.
void HotLinkCraftLinksLayerHandler::FillEvoPanel(const Ref<UILabel>& itemName, const Ref<UITexture>& itemTexture,
                                                 const Ref<UITexture>& requiredTexture, const Ref<UILabel>& requiredName,
                                                 const Ref<UILabel>& requiredQty, Ref<MEvolutionMaterial> currentEvoItem,
                                                 Ref<MEvolutionMaterial> requiredEvoItem, int32_t currentOwnQty,
                                                 int32_t requestAmountQty)
{
    if (currentEvoItem)
    {
        if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>(); texts && Alive(itemName))
            texts->SetLocalizedEvolutionMaterialName(itemName, currentEvoItem->get_ID(), true);
        if (Alive(itemTexture))
            MorvaCommon::SetItemIconTexture(itemTexture, currentEvoItem->get_ID(), false);
    }
    if (requiredEvoItem)
    {
        if (Alive(requiredTexture))
            MorvaCommon::SetItemIconTexture(requiredTexture, requiredEvoItem->get_ID(), false);
        if (Alive(requiredName))
        {
            // The format follows the .NET style, where {0:0000} pads a number with zeros to four
            // digits: id 7 is written as 0007.
            Ref<String> format = SqlText::LoadSqlText(String::NewUtf8("MATERIAL_{0:0000}"), nullptr);
            auto args = objrt::Array<Ref<System::Object>>::New(1);
            (*args)[0] = objrt::Box(requiredEvoItem->get_ID());
            Ref<String> name;
            // If formatting fails, the loaded text is shown as it is. If that is null too, the
            // label gets only its colour code.
            if (!LocalizationService::TryFormat(format, name, args))
                name = format;
            requiredName->set_text(String::NewUtf8("[FF5500]" + (name ? objrt::ToUtf8(name) : std::string())));
            VantaExtensions::GeneralExtensions::ConstraintSize(requiredName, 0, 0);
        }
    }
    if (Alive(requiredQty))
    {
        // With 4 owned and 10 asked it reads 4/10, the 4 in orange and the rest in white. Both
        // numbers come from the caller and aren't checked against the inventory.
        requiredQty->set_text(String::NewUtf8("[FF5500]" + std::to_string(currentOwnQty) + "[FFFFFF]/" +
                                              std::to_string(requestAmountQty)));
        VantaExtensions::GeneralExtensions::ConstraintSize(requiredQty, 0, 0);
    }
}

// Uses the layer's own widgets. m_requiredLabelName is also the label InitPopup gives its heading
// to, so whichever of the two runs last decides its text.
void HotLinkCraftLinksLayerHandler::InitEvoPopup(Ref<MEvolutionMaterial> currentEvoItem,
                                                 Ref<MEvolutionMaterial> requiredEvoItem, int32_t currentOwnQty,
                                                 int32_t requestAmountQty)
{
    FillEvoPanel(m_labelItemName, m_itemTexture, m_requiredItemTexture, m_requiredLabelName, m_requiredLabelQty,
                 currentEvoItem, requiredEvoItem, currentOwnQty, requestAmountQty);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::HotLinkBreadCrumbItem, "", "HotLinkBreadCrumbItem")
{
    using T = game::HotLinkBreadCrumbItem;
    c.StaticField("OnReqClickedAction", &T::Statics::OnReqClickedAction, Public);
    c.Field("m_ImageObj", &T::m_ImageObj, Public);
    c.Field("m_ArrowObj", &T::m_ArrowObj, Public);
    // Not serialized, because the chain reaches a cell at run time through SetData.
    c.Field("m_resourceReqList", &T::m_resourceReqList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateDataToItem", &T::PopulateDataToItem, Public);
    c.Method("OnReqClicked", &T::OnReqClicked, Public);
    c.Method("EnableArrow", &T::EnableArrow, Public);
    c.Method("DisableArrow", &T::DisableArrow, Public);
}

OBJRT_REGISTER(game::HotLinkBreadCrumbListMenu, "", "HotLinkBreadCrumbListMenu")
{
    using T = game::HotLinkBreadCrumbListMenu;
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("CenterList", &T::CenterList, Public);
}

OBJRT_REGISTER(game::HotLinkCraftHowToGetLayerHandler, "", "HotLinkCraftHowToGetLayerHandler")
{
    using T = game::HotLinkCraftHowToGetLayerHandler;
    c.Field("m_howToGetList", &T::m_howToGetList, Public);
    c.Field("m_ItemNameLabel", &T::m_ItemNameLabel, Public);
    c.Field("m_ItemDescLabel", &T::m_ItemDescLabel, Public);
    c.Field("m_HowToGetLabel", &T::m_HowToGetLabel, Public);
    c.Field("m_ItemTexture", &T::m_ItemTexture, Public);
    c.Field("m_backButtonLabel", &T::m_backButtonLabel, Public);
    c.Field("m_isItemCanBeCrafted", &T::m_isItemCanBeCrafted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItemHowToGet", &T::InitItemHowToGet, Public);
}

OBJRT_REGISTER(game::HotLinkCraftLinksLayerHandler, "", "HotLinkCraftLinksLayerHandler")
{
    using T = game::HotLinkCraftLinksLayerHandler;
    c.StaticField("OnBackPressed", &T::Statics::OnBackPressed, Public);
    c.Method("IsItemCraftable", &T::IsItemCraftable, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
    c.Method("OnHowToGetButtonClicked", &T::OnHowToGetButtonClicked, Public);
    c.Method("SetCraftingBuilding", &T::SetCraftingBuilding, Public);
    c.Method("InitEvoPopup", &T::InitEvoPopup, Public);
    c.Field("m_BreadCrumbMenu", &T::m_BreadCrumbMenu, Public);
    c.Field("m_howToGetPanel", &T::m_howToGetPanel, Public);
    c.Field("m_labelItemName", &T::m_labelItemName, Public);
    c.Field("m_labelItemDesc", &T::m_labelItemDesc, Public);
    c.Field("m_requiredItemTexture", &T::m_requiredItemTexture, Public);
    c.Field("m_requiredLabelName", &T::m_requiredLabelName, Public);
    c.Field("m_requiredLabelQty", &T::m_requiredLabelQty, Public);
    c.Field("m_requiredResourceHandler", &T::m_requiredResourceHandler, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    // These four button fields hold the labels on the buttons, which is why ShowParentOf goes up
    // to the parent to hide or show a middle button.
    c.Field("m_craftButton", &T::m_craftButton, Public);
    c.Field("m_backButton", &T::m_backButton, Public);
    c.Field("m_craftMidButton", &T::m_craftMidButton, Public);
    c.Field("m_backMidButton", &T::m_backMidButton, Public);
    // The NotSerialized fields are the state of the link on show. InitPopup refills the chain,
    // recipe, item and limit together, while m_craftingBuilding is only read there by
    // OnCraftingFinishied.
    c.Field("m_breadCrumbList", &T::m_breadCrumbList, Private | NotSerialized);
    c.Field("m_craftingBuilding", &T::m_craftingBuilding, Private | NotSerialized);
    c.Field("m_CraftPanel", &T::m_CraftPanel, Public);
    c.Field("m_currentRecipe", &T::m_currentRecipe, Private | NotSerialized);
    c.Field("m_currentMaxCraftAmt", &T::m_currentMaxCraftAmt, Private | NotSerialized);
    c.Field("m_currentItem", &T::m_currentItem, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitPopup", &T::InitPopup, Public);
    c.Method("InitItemWithoutRecipe", &T::InitItemWithoutRecipe, Public);
    c.Method("InitRequiredItem", &T::InitRequiredItem, Public);
    c.Method("InitButtons", &T::InitButtons, Public);
    c.Method("GetCraftQuantityAmount", &T::GetCraftQuantityAmount, Public);
    c.Method("IsRecipeSatisfiedWithMaterial", &T::IsRecipeSatisfiedWithMaterial, Public);
    c.Method("OnCraftButtonClicked", &T::OnCraftButtonClicked, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
    c.Method("OnCraftingFinishied", &T::OnCraftingFinishied, Public);
    c.Method("CloseWindow", &T::CloseWindow, Public);
}
