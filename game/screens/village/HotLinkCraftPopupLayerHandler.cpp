#include "game/screens/village/HotLinkCraftPopupLayerHandler.h"

#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/screens/village/ItemRequirementList.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"

namespace game
{
using objrt::Ref;
using System::String;

void HotLinkCraftPopupLayerHandler::InitPopup(Ref<MItemRecipe> recipe, Ref<CraftingBuilding> building, bool)
{
    m_currentRecipe = recipe;
    m_craftingBuilding = building;
    if (Alive(m_labelTitle))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_labelTitle, String::NewUtf8("VILLAGE_INSUFFICIENT_MATERIAL_TITLE"), true, nullptr);
    if (Alive(m_labelMessage))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_labelMessage, String::NewUtf8("VILLAGE_INSUFFICIENT_MATERIAL_TEXT"), true, nullptr);
    if (!recipe)
        return;
    MorvaCommon::SetItemIconTexture(m_itemTexture, recipe->get_ItemId(), false);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (Ref<MItemEquipment> made = player ? player->GetCraftedEquipmentByRecipeID(recipe->get_ItemId()) : nullptr)
        if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
            texts->SetLocalizedItemName(m_labelItemName, made->get_ID(), true);
    if (!Alive(m_requiredResourceHandler))
        return;
    auto requests = objrt::New<ItemRequirementListItem::Requests>();
    if (recipe->materialRequest)
        for (auto entry : *recipe->materialRequest)
            if (entry.value)
                requests->Add(entry.value);
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = requests;
    m_requiredResourceHandler->SetData(data);
    m_requiredResourceHandler->Init();
    m_requiredResourceHandler->CenterList();
}

void HotLinkCraftPopupLayerHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::HotLinkCraftPopupLayerHandler, "", "HotLinkCraftPopupLayerHandler")
{
    using T = game::HotLinkCraftPopupLayerHandler;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_labelItemName", &T::m_labelItemName, Public);
    c.Field("m_requiredResourceHandler", &T::m_requiredResourceHandler, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    c.Field("m_craftingBuilding", &T::m_craftingBuilding, Private | NotSerialized);
    c.Field("m_currentRecipe", &T::m_currentRecipe, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitPopup", &T::InitPopup, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
