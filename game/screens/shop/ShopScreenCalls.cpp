// The calls the popup service makes on the handlers of the shop's layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/popups/ShopPopupHandler.h"

#include "game/screens/shop/JapanTransactionChildProtectionPopupHandler.h"
#include "game/screens/shop/JapanTransactionInfoPopupHandler.h"
#include "game/screens/shop/ShopIAPPopupHandler.h"
#include "game/screens/shop/UINormalShopConfirm.h"

namespace game
{
namespace
{
using objrt::Ref;

const ScreenCall kShopCalls[] = {
    ScreenCall::On<ShopIAPPopupHandler>(
        "ShopIAPPopupHandler.InitPopupWithData",
        // The in-app popup always shows its item as a bundle.
        +[](const Ref<ShopIAPPopupHandler>& handler, objrt::Ref<AppstoreItem> item)
        { handler->InitPopupWithData(ShopPopupType::Bundle, item); }),
    ScreenCall::On<UINormalShopConfirm>(
        "UINormalShopConfirm.Init",
        +[](const Ref<UINormalShopConfirm>& handler, objrt::Ref<MPVPShopItem> item) { handler->Init(item); }),
    ScreenCall::On<JapanTransactionInfoPopupHandler>(
        "JapanTransactionInfoPopupHandler.Init",
        +[](const Ref<JapanTransactionInfoPopupHandler>& handler) { handler->Init(); }),
    ScreenCall::On<JapanTransactionChildProtectionPopupHandler>(
        "JapanTransactionChildProtectionPopupHandler.Init",
        +[](const Ref<JapanTransactionChildProtectionPopupHandler>& handler) { handler->Init(); }),
};

const bool kShopCallsRead = ScreenCalls::Read(kShopCalls);
} // namespace
} // namespace game
