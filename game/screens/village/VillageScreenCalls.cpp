// The calls the popup service makes on the handlers of the village's layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/village/BuildingUpgradePopupHandler.h"
#include "game/screens/village/CraftBuildingLayerHandler.h"
#include "game/screens/village/CraftItemPopupHandler.h"
#include "game/screens/village/EvoMaterialCraftPopupHandler.h"
#include "game/screens/village/HotLinkCraftPopupLayerHandler.h"
#include "game/screens/village/ItemQtyPopupLayerHandler.h"
#include "game/screens/village/ItemSellPopupLayerHandler.h"
#include "game/screens/village/ResourcePopupHandler.h"

namespace game
{
namespace
{
using objrt::Ref;

// Each entry ties a handler type and a text name of the form Handler.method to a small function
// that makes the call. The leading plus turns a lambda without captures into a plain function
// pointer, so an entry can hold no state and gets everything through its parameters. The
// parameters after the handler are the arguments the call takes, in order: the resource popup
// takes none, the building upgrade popup takes one int32_t id. When a handler method gains or
// loses a parameter, its lambda here has to change too, and the caller's arguments along with it.
const ScreenCall kVillageCalls[] = {
    ScreenCall::On<CraftBuildingLayerHandler>(
        "CraftBuildingLayerHandler.InitPopup",
        +[](const Ref<CraftBuildingLayerHandler>& handler) { handler->InitPopup(); }),
    ScreenCall::On<CraftBuildingLayerHandler>(
        "CraftBuildingLayerHandler.InitPopup",
        +[](const Ref<CraftBuildingLayerHandler>& handler) { handler->InitPopup(); }),
    ScreenCall::On<CraftItemPopupHandler>(
        "CraftItemPopupHandler.InitItemRecipePopup",
        +[](const Ref<CraftItemPopupHandler>& handler, objrt::Ref<MItemRecipe> itemRecipe,
            objrt::Ref<MItemEquipment> itemGroup, int32_t quantity, int32_t maxCraftAmount)
        { handler->InitItemRecipePopup(itemRecipe, itemGroup, quantity, maxCraftAmount); }),
    ScreenCall::On<HotLinkCraftPopupLayerHandler>(
        "HotLinkCraftPopupLayerHandler.InitPopup",
        +[](const Ref<HotLinkCraftPopupLayerHandler>& handler, objrt::Ref<MItemRecipe> iteMItemRecipe,
            objrt::Ref<CraftingBuilding> building, bool p2) { handler->InitPopup(iteMItemRecipe, building, p2); }),
    ScreenCall::On<EvoMaterialCraftPopupHandler>(
        "EvoMaterialCraftPopupHandler.InitIteMItemRecipePopup",
        +[](const Ref<EvoMaterialCraftPopupHandler>& handler, objrt::Ref<MEvolutionMaterial> currentMaterial,
            objrt::Ref<MEvolutionMaterial> requiredMaterial)
        { handler->InitIteMItemRecipePopup(currentMaterial, requiredMaterial); }),
    ScreenCall::On<BuildingUpgradePopupHandler>(
        "BuildingUpgradePopupHandler.init",
        +[](const Ref<BuildingUpgradePopupHandler>& handler, int32_t buildingID) { handler->init(buildingID); }),
    ScreenCall::On<BuildingUpgradePopupHandler>(
        "BuildingUpgradePopupHandler.init",
        +[](const Ref<BuildingUpgradePopupHandler>& handler, int32_t buildingID) { handler->init(buildingID); }),
    ScreenCall::On<ResourcePopupHandler>(
        "ResourcePopupHandler.InitPopupBuilding",
        +[](const Ref<ResourcePopupHandler>& handler) { handler->InitPopupBuilding(); }),
    ScreenCall::On<ItemSellPopupLayerHandler>(
        "ItemSellPopupLayerHandler.initPopupWithData",
        +[](const Ref<ItemSellPopupLayerHandler>& handler, objrt::Ref<Item> item)
        { handler->initPopupWithData(item); }),
    ScreenCall::On<ItemSellPopupLayerHandler>(
        "ItemSellPopupLayerHandler.initPopupWithEquip",
        +[](const Ref<ItemSellPopupLayerHandler>& handler, objrt::Ref<Equipment> equip)
        { handler->initPopupWithEquip(equip); }),
    ScreenCall::On<ItemQtyPopupLayerHandler>(
        "ItemQtyPopupLayerHandler.setItemMetaData",
        +[](const Ref<ItemQtyPopupLayerHandler>& handler, objrt::Ref<Item> selectedItem, bool isFill)
        { handler->setItemMetaData(selectedItem, isFill); }),
};

// Nothing calls this by hand: initialising the constant is what runs Read, during the program's
// static initialisation. The table must stay above this line, because objects in one source file
// that need run-time initialisation are set up in the order of their definition, and Read would
// otherwise see entries not yet built. The bool itself only gives the call a place to happen.
// Since no other code refers to it, this source file has to be linked in for the village calls to
// be registered.
const bool kVillageCallsRead = ScreenCalls::Read(kVillageCalls);
} // namespace
} // namespace game
