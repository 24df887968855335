/*
 * Shows one recipe of a recycled list as a row and reports taps on it. SetData receives the recipe
 * map, then InitItem or UpdateItem gives the row its index, and populateDataToItem finds the
 * recipe there, looks up its item and the player's owned amount, and redraws the widgets. The
 * results stay in the current fields, from which OnThisItemClicked builds its event, so a tap
 * reports what the last fill stored.
 */
#include "game/screens/village/BlackSmithMenuItem.h"

#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/text.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// The map must be set before the row gets an index, because populateDataToItem returns at once
// without it. An empty or null array keeps the map already held.
void BlackSmithMenuItem::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_equipRecipeTable = (*data)[0].As<Recipes>();
}

void BlackSmithMenuItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                  int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // Stored before the fill, since populateDataToItem picks the stripe from m_currID and not from
    // its own parameter.
    m_currID = index;
    populateDataToItem(index);
    InventoryMenuItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}

void BlackSmithMenuItem::UpdateItem(int32_t index)
{
    // A recycled row is refilled here under its new index, in the same order as in InitItem.
    m_currID = index;
    populateDataToItem(index);
    InventoryMenuItem::UpdateItem(index);
}

int32_t BlackSmithMenuItem::GetCraftQuantityAmount(Ref<MItemRecipe> recipe)
{
    if (recipe && recipe->materialRequest)
        for (auto entry : *recipe->materialRequest)
            (void)entry;
    return 99999;
}

void BlackSmithMenuItem::populateDataToItem(int32_t index)
{
    if (!m_equipRecipeTable || index < 0 || index >= m_equipRecipeTable->get_Count())
        return;
    Ref<MItemRecipe> recipe = nullptr;
    // The map is keyed by string and not by position, so the entries are counted off until the
    // wanted one: index 2 stops at the third. The row order is therefore the enumeration order of
    // the map.
    int32_t at = 0;
    for (auto entry : *m_equipRecipeTable)
        if (at++ == index)
        {
            recipe = entry.value;
            break;
        }
    currentRecipe = recipe;
    if (!recipe)
        return;
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    // The recipe's own ID is the key into the item table here, as it is for the localized name and
    // description below.
    currentItem = manager ? manager->GetMetaObject(static_cast<int64_t>(recipe->get_ID()), String::NewUtf8("items_data"))
                                .As<MItemMaterial>()
                          : nullptr;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Without an item inventory the row is left unfilled.
    if (!player || !player->item_inventory || player->item_inventory->get_Count() == 0)
        return;
    Ref<Item> owned = currentItem ? player->GetItemFromInventory(currentItem->get_ID()) : nullptr;
    // An item the player does not hold counts as 0.
    currentItemInventoryAmt = owned ? owned->amount : 0;
    currentMaxCraftAmt = GetCraftQuantityAmount(recipe);
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
    {
        texts->SetLocalizedItemDescription(m_labelDesc, recipe->get_ID(), true);
        texts->SetLocalizedItemName(m_labelName, recipe->get_ID(), true);
    }
    if (Alive(m_labelName))
    {
        // The colour tag goes in front of the name that SetLocalizedItemName has just written, so
        // this step has to come after it.
        m_labelName->set_text(objrt::text::Concat(String::NewUtf8("[FF5500]"), m_labelName->get_text()));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelName, 0, 0);
    }
    if (Alive(m_valueItemCount))
    {
        m_valueItemCount->set_text(String::NewUtf8(std::to_string(currentItemInventoryAmt)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_valueItemCount, 0, 0);
    }
    if (currentItem && Alive(m_ImageObj))
        MorvaCommon::SetItemIconTexture(m_ImageObj, currentItem->get_ID(), false);
    // Even rows, 0 included, get division1 and odd rows division2.
    if (Alive(m_selectedBgObj))
        if (Ref<UISprite> stripe = m_selectedBgObj->GetComponent<UISprite>(); Alive(stripe))
            VantaExtensions::GeneralExtensions::SetSprite(
                stripe, String::NewUtf8(m_currID % 2 != 0 ? "division2" : "division1"), false, 0);
}

void BlackSmithMenuItem::OnThisItemClicked()
{
    // The order and boxed types are the contract with listeners, which pick the values out by
    // position.
    auto args = objrt::Array<Ref<System::Object>>::New(5);
    (*args)[0] = objrt::Box(m_currID);
    (*args)[1] = currentRecipe;
    (*args)[2] = currentItem;
    (*args)[3] = objrt::Box(currentItemInventoryAmt);
    (*args)[4] = objrt::Box(currentMaxCraftAmt);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onItemIsClicked, args);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BlackSmithMenuItem, "", "BlackSmithMenuItem")
{
    using T = game::BlackSmithMenuItem;
    c.Ctor(&T::ctor);
    c.StaticField("onItemIsSelected", &T::Statics::onItemIsSelected, Public);
    c.StaticField("onItemIsClicked", &T::Statics::onItemIsClicked, Public);
    c.Field("m_selectedBgObj", &T::m_selectedBgObj, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelDesc", &T::m_labelDesc, Public);
    c.Field("m_valueItemCount", &T::m_valueItemCount, Public);
    c.Field("m_ImageObj", &T::m_ImageObj, Public);
    // These fields are filled by SetData and populateDataToItem while the row is in use.
    c.Field("m_equipRecipeTable", &T::m_equipRecipeTable, Private | NotSerialized);
    c.Field("currentRecipe", &T::currentRecipe, Private | NotSerialized);
    c.Field("currentItem", &T::currentItem, Private | NotSerialized);
    c.Field("currentItemInventoryAmt", &T::currentItemInventoryAmt, Private | NotSerialized);
    c.Field("currentMaxCraftAmt", &T::currentMaxCraftAmt, Private | NotSerialized);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("populateDataToItem", &T::populateDataToItem, Public);
    c.Method("GetCraftQuantityAmount", &T::GetCraftQuantityAmount, Public);
    c.Method("OnThisItemClicked", &T::OnThisItemClicked, Public);
}
