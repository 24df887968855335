// The calls the popup service makes on the handlers of the general popups' layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/popups/AchievementInfoPopupHandler.h"
#include "game/screens/popups/ConvertGoldPopupHandler.h"
#include "game/screens/popups/DailyLoginConfirmPopupHandler.h"
#include "game/screens/popups/FriendConfirmPopupHandler.h"
#include "game/screens/popups/ItemSellSuccessPopupHandler.h"
#include "game/screens/popups/MaterialsLocationPopupHandler.h"
#include "game/screens/popups/NewsPopupHandler.h"
#include "game/screens/popups/ShopNewConfirmPopup.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/popups/UnlockNewAreaPopupHandler.h"
#include "game/screens/popups/VillageCraftPopupHandler.h"
#include "game/screens/popups/VillageInsufficientCraftPopup.h"
#include "game/screens/popups/WorldLevelSelectionPopupHandler.h"

namespace game
{
namespace
{
using objrt::Ref;

// The table pairs a name with a function that calls one method on one handler class. The unary
// plus turns each captureless lambda into a plain function pointer, and its parameter list spells
// out the argument types of the call. A name alone does not pick an entry:
// "ItemSellSuccessPopupHandler.Init" stands here twice, once for an Item and once for an
// Equipment, and only the type of the first argument tells them apart. A changed signature on a
// handler therefore has to be followed in the lambda's parameters as well as in its body. The
// names keep the method's own spelling, as in the lower-case "ShopNewConfirmPopup.init".
const ScreenCall kPopupsCalls[] = {
    ScreenCall::On<AchievementInfoPopupHandler>(
        "AchievementInfoPopupHandler.Init",
        +[](const Ref<AchievementInfoPopupHandler>& handler, objrt::Ref<AchievementData> achievementData,
            objrt::Ref<UlviAction> action) { handler->Init(achievementData, action); }),
    ScreenCall::On<DailyLoginConfirmPopupHandler>(
        "DailyLoginConfirmPopupHandler.Init",
        +[](const Ref<DailyLoginConfirmPopupHandler>& handler, objrt::Ref<MDailyLoginReward> claimReward,
            objrt::Ref<UlviAction> action) { handler->Init(claimReward, action); }),
    ScreenCall::On<NewsPopupHandler>(
        "NewsPopupHandler.Init", +[](const Ref<NewsPopupHandler>& handler,
                                     objrt::Ref<System::Collections::Generic::List<objrt::Ref<NewsData>>> newsDataList,
                                     double currentTime) { handler->Init(newsDataList, currentTime); }),
    ScreenCall::On<UnlockNewAreaPopupHandler>(
        "UnlockNewAreaPopupHandler.InitPopupWithData",
        +[](const Ref<UnlockNewAreaPopupHandler>& handler) { handler->InitPopupWithData(); }),
    ScreenCall::On<WorldLevelSelectionPopupHandler>(
        "WorldLevelSelectionPopupHandler.Init",
        +[](const Ref<WorldLevelSelectionPopupHandler>& handler) { handler->Init(); }),
    ScreenCall::On<MaterialsLocationPopupHandler>(
        "MaterialsLocationPopupHandler.Init",
        +[](const Ref<MaterialsLocationPopupHandler>& handler, objrt::Ref<Unit> currentUnit,
            objrt::Ref<MEvolutionMaterial> evoItem, uint32_t itemid, int32_t count, bool isPromo)
        { handler->Init(currentUnit, evoItem, itemid, count, isPromo); }),
    ScreenCall::On<ShopPopupHandler>(
        "ShopPopupHandler.Init",
        +[](const Ref<ShopPopupHandler>& handler, ShopPopupType popupType, objrt::Ref<System::String> title,
            objrt::Ref<System::String> message, objrt::Ref<System::String> priceAmount,
            objrt::Ref<System::String> buttonName1, objrt::Ref<UlviAction> buttonAction1,
            objrt::Ref<System::String> buttonName2, objrt::Ref<UlviAction> buttonAction2, int32_t purchaseQty,
            int32_t purchaseQty2, bool p10)
        {
            // The eleven arguments go on in the order they came. Several neighbours share a type
            // (four strings in a row, then two quantities), so a swapped pair would still compile
            // and only show on screen. The last flag, p10, arrives in Init as useLabelAsKey: when
            // true, title and message are taken as localization keys, and when false they are
            // shown as they are. Init leaves both button names unnamed in its definition, so the
            // texts passed for them have no effect there, while the two button actions are stored.
            handler->Init(popupType, title, message, priceAmount, buttonName1, buttonAction1, buttonName2,
                          buttonAction2, purchaseQty, purchaseQty2, p10);
        }),
    ScreenCall::On<ShopNewConfirmPopup>(
        "ShopNewConfirmPopup.init",
        +[](const Ref<ShopNewConfirmPopup>& handler, objrt::Ref<MShopPackInfo> item,
            objrt::Ref<MShopFirstTimePromo> firstTimePromo, objrt::Ref<MShopSalePromo> salePromo,
            objrt::Ref<System::String> buttonName1, objrt::Ref<UlviAction> buttonAction1)
        { handler->init(item, firstTimePromo, salePromo, buttonName1, buttonAction1); }),
    ScreenCall::On<VillageInsufficientCraftPopup>(
        "VillageInsufficientCraftPopup.InitEvoPopup",
        +[](const Ref<VillageInsufficientCraftPopup>& handler, objrt::Ref<MEvolutionMaterial> currentEvoItem,
            objrt::Ref<MEvolutionMaterial> requiredEvoItem, int32_t currentEvoItemQty, int32_t requestAmountQty)
        { handler->InitEvoPopup(currentEvoItem, requiredEvoItem, currentEvoItemQty, requestAmountQty); }),
    ScreenCall::On<VillageCraftPopupHandler>(
        "VillageCraftPopupHandler.InitEvolutionData",
        +[](const Ref<VillageCraftPopupHandler>& handler, objrt::Ref<System::String> title,
            objrt::Ref<System::String> message, objrt::Ref<MEvolutionMaterial> evoMaterial, int32_t amountCrafted)
        { handler->InitEvolutionData(title, message, evoMaterial, amountCrafted); }),
    ScreenCall::On<VillageCraftPopupHandler>(
        "VillageCraftPopupHandler.Init",
        +[](const Ref<VillageCraftPopupHandler>& handler, objrt::Ref<System::String> title,
            objrt::Ref<System::String> message, objrt::Ref<MItemEquipment> itemGroup, int32_t amountCrafted)
        { handler->Init(title, message, itemGroup, amountCrafted); }),
    ScreenCall::On<ItemSellSuccessPopupHandler>(
        "ItemSellSuccessPopupHandler.Init", +[](const Ref<ItemSellSuccessPopupHandler>& handler, objrt::Ref<Item> item,
                                                int32_t numberSold, int32_t totalPrice, objrt::Ref<UlviAction> okAction)
                                            { handler->Init(item, numberSold, totalPrice, okAction); }),
    ScreenCall::On<ItemSellSuccessPopupHandler>(
        "ItemSellSuccessPopupHandler.Init",
        +[](const Ref<ItemSellSuccessPopupHandler>& handler, objrt::Ref<Equipment> equipment, int32_t numberSold,
            int32_t totalPrice, objrt::Ref<UlviAction> okAction)
        { handler->Init(equipment, numberSold, totalPrice, okAction); }),
    ScreenCall::On<FriendConfirmPopupHandler>(
        "FriendConfirmPopupHandler.Init",
        +[](const Ref<FriendConfirmPopupHandler>& handler, objrt::Ref<System::String> title,
            objrt::Ref<System::String> message, objrt::Ref<System::String> message2,
            objrt::Ref<System::String> yesButtonText, objrt::Ref<System::String> noButtonText,
            objrt::Ref<UlviAction> yesAction, objrt::Ref<UlviAction> noAction)
        { handler->Init(title, message, message2, yesButtonText, noButtonText, yesAction, noAction); }),
    ScreenCall::On<ConvertGoldPopupHandler>(
        "ConvertGoldPopupHandler.Init", +[](const Ref<ConvertGoldPopupHandler>& handler) { handler->Init(); }),
};

// The constant exists for the call that initializes it: Read takes in the table while this file's
// namespace-scope objects are being set up, with no explicit call from elsewhere in the file. The
// line has to stay below kPopupsCalls, because objects of one source file are initialized from top
// to bottom and Read needs the finished table. A new popup call is added as an entry in the table
// and needs no change here. If this file is linked from a static library, the linker keeps it only
// when something else refers to it or the whole library is forced in.
const bool kPopupsCallsRead = ScreenCalls::Read(kPopupsCalls);
} // namespace
} // namespace game
