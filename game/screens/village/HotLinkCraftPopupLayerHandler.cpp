/*
 * Runs the short-material popup and the links layer that opens beside it. InitPopup or
 * InitEvoPopup fills the main panel, and while the component is enabled it listens to static click
 * events from material cells, breadcrumbs, the back button and the craft confirmation. A tap is
 * checked, reduced to a material id and a click type stored in two fields, and then handled by the
 * handleLinksLayer coroutine, which reads those fields, updates the chain of links and refills the
 * layer. Closing is a coroutine too, so that the slide back can finish before the popup goes.
 */
#include "game/screens/village/HotLinkCraftPopupLayerHandler.h"

#include "api/GameObject.h"
#include "api/YieldInstructions.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/screens/village/CraftItemPopupHandler.h"
#include "game/screens/village/ItemRequirementList.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Builds a new chain with one request per id, in argument order: ChainOf({7}) gives a single entry
// whose material id is 7.
Ref<LinkChain> ChainOf(std::initializer_list<uint32_t> ids)
{
    auto chain = objrt::New<LinkChain>();
    for (uint32_t id : ids)
        chain->Add(objrt::New<MMaterialRequestData>(id));
    return chain;
}

// Climbs the parents from child until it meets root or runs out of live transforms. A transform
// counts as being under itself, and a dead or null child gives false.
bool IsUnder(Ref<VE::Transform> child, const Ref<VE::Transform>& root)
{
    for (; Alive(child); child = child->get_parent())
        if (child == root)
            return true;
    return false;
}
}

// The starting pair, id 0 with MainPanel, stands for no link yet. OnRequirementClicked drops id 0,
// so the first real cell tap can't be mistaken for a repeat of it.
void HotLinkCraftPopupLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_breadCrumbList = objrt::New<LinkChain>();
    m_lastLinksRecipeID = 0;
    m_lastClickedItemType = ClickItemType::MainPanel;
}

// The delegates are kept in fields because OnDisable has to remove the same ones that were added
// here. Breadcrumb taps and the back button share one delegate, as both send an id and a click
// type in the form OnItemClicked reads.
void HotLinkCraftPopupLayerHandler::OnEnable()
{
    Ref<HotLinkCraftPopupLayerHandler> self(this);
    m_onRequirementClicked =
        objrt::NewDelegate<UlviAction>(self, &HotLinkCraftPopupLayerHandler::OnRequirementClicked);
    m_onLinkClicked = objrt::NewDelegate<UlviAction>(self, &HotLinkCraftPopupLayerHandler::OnItemClicked);
    m_onCrafted = objrt::NewDelegate<UlviAction>(self, &HotLinkCraftPopupLayerHandler::OnCraftingFinished);
    objrt::AddHandler(ItemRequirementListItem::S().OnReqClickedAction, m_onRequirementClicked);
    objrt::AddHandler(HotLinkBreadCrumbItem::S().OnReqClickedAction, m_onLinkClicked);
    objrt::AddHandler(HotLinkCraftLinksLayerHandler::S().OnBackPressed, m_onLinkClicked);
    objrt::AddHandler(CraftItemPopupHandler::S().OnConfrimClickedAction, m_onCrafted);
}

// Mirrors OnEnable event for event. The events are static and outlive this popup, so a handler
// left behind would still be called on a disabled component, and enabling again would add a second
// one.
void HotLinkCraftPopupLayerHandler::OnDisable()
{
    objrt::RemoveHandler(ItemRequirementListItem::S().OnReqClickedAction, m_onRequirementClicked);
    objrt::RemoveHandler(HotLinkBreadCrumbItem::S().OnReqClickedAction, m_onLinkClicked);
    objrt::RemoveHandler(HotLinkCraftLinksLayerHandler::S().OnBackPressed, m_onLinkClicked);
    objrt::RemoveHandler(CraftItemPopupHandler::S().OnConfrimClickedAction, m_onCrafted);
}

// Also serves as the refresh after a craft: passing false for resetBreadCrumb redraws the main
// panel but keeps the trail the player has followed.
void HotLinkCraftPopupLayerHandler::InitPopup(Ref<MItemRecipe> recipe, Ref<CraftingBuilding> building,
                                              bool resetBreadCrumb)
{
    if (Alive(m_labelTitle))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_labelTitle, String::NewUtf8("VILLAGE_INSUFFICIENT_MATERIAL_TITLE"), true, nullptr);
    if (Alive(m_labelMessage))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_labelMessage, String::NewUtf8("VILLAGE_INSUFFICIENT_MATERIAL_TEXT"), true, nullptr);
    // Both are stored before the null check, so they describe the latest call even without a
    // recipe. In that case only the title and message are set; the icon, name, material row and
    // chain stay as they were.
    m_currentRecipe = recipe;
    m_craftingBuilding = building;
    if (!recipe)
        return;
    MorvaCommon::SetItemIconTexture(m_itemTexture, recipe->get_ItemId(), false);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (Ref<MItemEquipment> made = player ? player->GetCraftedEquipmentByRecipeID(recipe->get_ItemId()) : nullptr)
        if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
            texts->SetLocalizedItemName(m_labelItemName, made->get_ID(), true);
    InitRequiredItem(recipe);
    // Entry 0 is the recipe's own id, not the id of the item it makes; links followed later are
    // added behind it.
    if (resetBreadCrumb)
        m_breadCrumbList = ChainOf({recipe->get_ID()});
}

// Sets neither m_currentRecipe nor the chain, which is why handleLinksLayer has to cope with both
// being empty.
void HotLinkCraftPopupLayerHandler::InitEvoPopup(Ref<MEvolutionMaterial> currentEvoItem,
                                                 Ref<MEvolutionMaterial> requiredEvoItem, int32_t currentOwnQty,
                                                 int32_t requestAmountQty)
{
    if (Alive(m_labelTitle))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_labelTitle, String::NewUtf8("VILLAGE_INSUFFICIENT_MATERIAL_TITLE"), true, nullptr);
    if (Alive(m_labelMessage))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_labelMessage, String::NewUtf8("VILLAGE_INSUFFICIENT_MATERIAL_TEXT"), true, nullptr);
    HotLinkCraftLinksLayerHandler::FillEvoPanel(m_labelItemName, m_itemTexture, m_requiredItemTexture,
                                                m_requiredLabelName, m_requiredLabelQty, currentEvoItem,
                                                requiredEvoItem, currentOwnQty, requestAmountQty);
}

// Uses the same helper as the links layer, so both material rows are filled and centred alike.
void HotLinkCraftPopupLayerHandler::InitRequiredItem(Ref<MItemRecipe> recipe)
{
    HotLinkCraftLinksLayerHandler::FillRequirements(m_requiredResourceHandler, recipe);
}

// The click event is static, so it also fires for cells in lists outside this popup; the transform
// test keeps only those below this one. The links layer's row passes too if it sits in this
// hierarchy, and the cell's m_ItemType then tells the two panels apart.
void HotLinkCraftPopupLayerHandler::OnRequirementClicked(Args args)
{
    // [material, id, count, cell]: only this popup's cells are links, each of its own row; a
    // blank cell (id 0) leads nowhere.
    if (!args || args->Length() < 4 || !(*args)[1] || objrt::Unbox<uint32_t>((*args)[1]) == 0)
        return;
    Ref<ItemRequirementListItem> cell = (*args)[3].As<ItemRequirementListItem>();
    if (!Alive(cell) || !IsUnder(cell->get_transform(), get_transform()))
        return;
    auto link = objrt::Array<Ref<System::Object>>::New(2);
    (*link)[0] = (*args)[1];
    (*link)[1] = objrt::Box(static_cast<int32_t>(cell->m_ItemType));
    OnItemClicked(link);
}

void HotLinkCraftPopupLayerHandler::OnItemClicked(Args args)
{
    // [the material id (uint), the click type (int or ClickItemType)]; anything else is no link.
    if (!args || args->Length() < 2 || !(*args)[0] || !(*args)[1] ||
        (*args)[0]->klass() != objrt::ClassOf<uint32_t>() ||
        ((*args)[1]->klass() != objrt::ClassOf<int32_t>() && (*args)[1]->klass() != objrt::ClassOf<ClickItemType>()))
        return;
    // The links layer is fading: its content would change under the fade's second half.
    if (m_isFading)
        return;
    // The class checks above must come first, as the type may arrive boxed as an int or as the
    // enum, and both are read as an int32_t here.
    const uint32_t id = objrt::Unbox<uint32_t>((*args)[0]);
    const auto type = static_cast<ClickItemType>(objrt::Unbox<int32_t>((*args)[1]));
    // Repeating the last link does nothing. Without this, tapping material 21 twice in the links
    // panel would add 21 to the chain twice.
    if (id == m_lastLinksRecipeID && type == m_lastClickedItemType)
        return;
    // The coroutine is started by name with a null argument, so these fields are how it learns
    // which link to follow. They must be set before it starts.
    m_lastLinksRecipeID = id;
    m_lastClickedItemType = type;
    StartCoroutine(String::NewUtf8("handleLinksLayer"), nullptr);
}

// Works in a fixed order: fade out or open the layer, change the chain, fill the layer from the
// chain, fade back in. The self reference holds the object across the wait, and the Alive test
// afterwards ends the run if the component was destroyed meanwhile.
objrt::Coro HotLinkCraftPopupLayerHandler::handleLinksLayer()
{
    Ref<HotLinkCraftPopupLayerHandler> self(this);
    // A null recipe, also the result of having no building, selects the how-to-get panel further
    // down.
    Ref<MItemRecipe> recipe =
        m_craftingBuilding ? m_craftingBuilding->GetRecipeByID(m_lastLinksRecipeID, true) : nullptr;
    Ref<TweenAlpha> fade;
    if (m_isLinkPanelActivated)
    {
        fade = Alive(m_linksLayer) ? m_linksLayer->GetComponent<TweenAlpha>() : nullptr;
        if (Alive(fade))
        {
            m_isFading = true;
            fade->Play(true);
            // Waits out the fade before anything is changed, so the old content isn't seen
            // switching. m_isFading blocks new taps during the wait, which also keeps the stored
            // id in step with the recipe looked up above.
            co_yield objrt::New<VE::WaitForSeconds>(fade->duration);
            if (!Alive(self))
                co_return;
            m_isFading = false;
        }
    }
    else
        TransitionLinkPanel();

    if (!m_breadCrumbList)
        m_breadCrumbList = objrt::New<LinkChain>();
    switch (m_lastClickedItemType)
    {
    case ClickItemType::BreadCrumb:
        // Going back cuts the chain after the first entry with the tapped id: with [7, 21, 22,
        // 23], tapping 21 matches at i = 1 and removes 23 and 22, leaving [7, 21]. An id not in
        // the chain leaves it unchanged.
        for (int32_t i = 0; i < m_breadCrumbList->get_Count(); ++i)
        {
            Ref<MMaterialRequestData> entry = m_breadCrumbList->get_Item(i);
            if (entry && entry->get_MaterialId() == m_lastLinksRecipeID)
            {
                while (m_breadCrumbList->get_Count() > i + 1)
                    m_breadCrumbList->RemoveAt(m_breadCrumbList->get_Count() - 1);
                break;
            }
        }
        break;
    case ClickItemType::LinksPanel:
        // A material tapped inside the links panel goes one level deeper: [7, 21] followed by 22
        // becomes [7, 21, 22].
        m_breadCrumbList->Add(objrt::New<MMaterialRequestData>(m_lastLinksRecipeID));
        break;
    case ClickItemType::MainPanel:
    default:
    {
        // A tap in the main panel starts a new trail but keeps its root: [7, 21, 22] followed by
        // 30 becomes [7, 30]. With an empty chain the root is the current recipe's id, or 0 when
        // there is no recipe.
        auto chain = objrt::New<LinkChain>();
        chain->Add(m_breadCrumbList->get_Count() > 0 ? m_breadCrumbList->get_Item(0)
                                                     : objrt::New<MMaterialRequestData>(
                                                           m_currentRecipe ? m_currentRecipe->get_ID() : 0u));
        chain->Add(objrt::New<MMaterialRequestData>(m_lastLinksRecipeID));
        m_breadCrumbList = chain;
        break;
    }
    }
    if (Alive(m_linksLayer))
    {
        if (recipe)
            m_linksLayer->InitPopup(recipe, m_breadCrumbList);
        else
            m_linksLayer->InitItemWithoutRecipe(m_lastLinksRecipeID, m_breadCrumbList);
        m_linksLayer->m_craftingBuilding = m_craftingBuilding;
    }
    // fade is null when the layer has just been opened, so the reverse fade plays only after a
    // fade out.
    if (Alive(fade))
        fade->Play(false);
    co_yield nullptr;
}

// Opens the layer on the first link; with the flag set, later links take the fade path instead.
void HotLinkCraftPopupLayerHandler::TransitionLinkPanel()
{
    if (Alive(m_positionTweener))
        m_positionTweener->Play(true);
    if (Alive(m_linksLayer))
        m_linksLayer->get_gameObject()->SetActive(true);
    m_isLinkPanelActivated = true;
}

// Redraws the main panel with the counts after the craft, then lets the links layer update itself.
// The chain is kept, so the player stays at the same link.
void HotLinkCraftPopupLayerHandler::OnCraftingFinished(Args)
{
    InitPopup(m_currentRecipe, m_craftingBuilding, false);
    if (Alive(m_linksLayer))
        m_linksLayer->OnCraftingFinishied();
}

void HotLinkCraftPopupLayerHandler::OnOkClicked()
{
    StartCoroutine(String::NewUtf8("handleClose"), nullptr);
}

// The layer stays active while the panel slides back and is switched off only afterwards; the
// popup itself closes last. Without a live tweener there is no wait and the steps run straight
// through.
objrt::Coro HotLinkCraftPopupLayerHandler::handleClose()
{
    Ref<HotLinkCraftPopupLayerHandler> self(this);
    if (Alive(m_linksLayer))
        m_linksLayer->CloseWindow();
    if (Alive(m_positionTweener))
    {
        m_positionTweener->Play(false);
        co_yield objrt::New<VE::WaitForSeconds>(m_positionTweener->duration);
        if (!Alive(self))
            co_return;
    }
    if (Alive(m_linksLayer))
        m_linksLayer->get_gameObject()->SetActive(false);
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

// Widget references are registered as Public, while state set at run time is Private and
// NotSerialized.
OBJRT_REGISTER(game::HotLinkCraftPopupLayerHandler, "", "HotLinkCraftPopupLayerHandler")
{
    using T = game::HotLinkCraftPopupLayerHandler;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_labelItemName", &T::m_labelItemName, Public);
    c.Field("m_requiredItemTexture", &T::m_requiredItemTexture, Public);
    c.Field("m_requiredLabelName", &T::m_requiredLabelName, Public);
    c.Field("m_requiredLabelQty", &T::m_requiredLabelQty, Public);
    c.Field("m_requiredResourceHandler", &T::m_requiredResourceHandler, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    c.Field("m_craftingBuilding", &T::m_craftingBuilding, Private | NotSerialized);
    c.Field("m_linksLayer", &T::m_linksLayer, Public);
    c.Field("m_positionTweener", &T::m_positionTweener, Public);
    c.Field("m_currentRecipe", &T::m_currentRecipe, Private | NotSerialized);
    c.Field("m_breadCrumbList", &T::m_breadCrumbList, Private | NotSerialized);
    c.Field("m_lastLinksRecipeID", &T::m_lastLinksRecipeID, Private | NotSerialized);
    c.Field("m_lastClickedItemType", &T::m_lastClickedItemType, Private | NotSerialized);
    c.Field("m_isLinkPanelActivated", &T::m_isLinkPanelActivated, Private | NotSerialized);
    c.Field("m_isFading", &T::m_isFading, Private | NotSerialized);
    c.Field("m_onRequirementClicked", &T::m_onRequirementClicked, Private | NotSerialized);
    c.Field("m_onLinkClicked", &T::m_onLinkClicked, Private | NotSerialized);
    c.Field("m_onCrafted", &T::m_onCrafted, Private | NotSerialized);
    c.Method("InitEvoPopup", &T::InitEvoPopup, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitPopup", &T::InitPopup, Public);
    c.Method("InitRequiredItem", &T::InitRequiredItem, Public);
    c.Method("OnItemClicked", &T::OnItemClicked, Public);
    c.Method("OnRequirementClicked", &T::OnRequirementClicked, Public);
    c.Method("OnCraftingFinished", &T::OnCraftingFinished, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
    // StartCoroutine is given handleLinksLayer and handleClose as strings, so these names and the
    // calls above must be changed together.
    c.Method("handleLinksLayer", &T::handleLinksLayer, Private);
    c.Method("handleClose", &T::handleClose, Private);
    c.Method("TransitionLinkPanel", &T::TransitionLinkPanel, Public);
}
