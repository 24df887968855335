// The calls the popup service makes on the handlers of the menus' layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "api/Physics.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/screens/menus/CodeRedemptionPopupHandler.h"
#include "game/screens/menus/ComboListHandler.h"
#include "game/screens/menus/ComboSettingsPopupHandler.h"
#include "game/screens/menus/CreditsPopupLayerHandler.h"
#include "game/screens/menus/EditPlayerNamePopupHandler.h"
#include "game/screens/menus/InboxRewardPopup.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/menus/PlayerAvatarEditLayerHandler.h"
#include "game/screens/menus/SelCharDetailLayerHandler.h"

namespace game
{
namespace
{
using objrt::Ref;

// Each entry ties a handler type and a text name to one call. The lambdas capture nothing, and the
// leading plus turns each into a plain function pointer. The parameters after the handler are the
// arguments the call expects, so changing one here changes what whoever makes the call must pass.
const ScreenCall kMenusCalls[] = {
    ScreenCall::On<CodeRedemptionPopupHandler>(
        "CodeRedemptionPopupHandler.Init", +[](const Ref<CodeRedemptionPopupHandler>& handler) { handler->Init(); }),
    ScreenCall::On<ComboSettingsPopupHandler>(
        "ComboSettingsPopupHandler.ShowCombos",
        +[](const Ref<ComboSettingsPopupHandler>& handler,
            objrt::Ref<System::Collections::Generic::List<objrt::Ref<MComboData>>> metaComboDataList)
        {
            // The combo list is a separate object held by the popup. When it is gone the call is
            // dropped, and the data is not kept for later.
            if (Alive(handler->m_comboListHandler))
                handler->m_comboListHandler->ShowCombos(metaComboDataList);
        }),
    ScreenCall::On<CreditsPopupLayerHandler>(
        "CreditsPopupLayerHandler.InitCreditsPopup",
        +[](const Ref<CreditsPopupLayerHandler>& handler) { handler->InitCreditsPopup(); }),
    ScreenCall::On<PlayerAvatarEditLayerHandler>(
        "PlayerAvatarEditLayerHandler.Init",
        +[](const Ref<PlayerAvatarEditLayerHandler>& handler) { handler->Init(); }),
    ScreenCall::On<AchievementLayerHandler>(
        "AchievementLayerHandler.Init",
        +[](const Ref<AchievementLayerHandler>& handler, ACHIEVEMENT_LIST_TYPE currentDisplayList)
        { handler->Init(currentDisplayList); }),
    ScreenCall::On<InboxRewardPopup>(
        "InboxRewardPopup.InitPopupWithData",
        +[](const Ref<InboxRewardPopup>& handler, objrt::Ref<InboxObject> inboxObj)
        { handler->InitPopupWithData(inboxObj); }),
    ScreenCall::On<SelCharDetailLayerHandler>(
        "SelCharDetailLayerHandler.Init",
        +[](const Ref<SelCharDetailLayerHandler>& handler, objrt::Ref<MUnit> metaUnit) { handler->Init(metaUnit); }),
    ScreenCall::On<EditPlayerNamePopupHandler>(
        "EditPlayerNamePopupHandler.Init", +[](const Ref<EditPlayerNamePopupHandler>& handler) { handler->Init(); }),
    // The navigation bar's buttons take touches or not.
    ScreenCall::On<NavigationLayerHandler>(
        "NavigationLayerHandler.SetTouches",
        +[](const Ref<NavigationLayerHandler>& bar, bool value)
        {
            // Just the colliders change here; the sprites and the current tab stay as they are.
            // Passing true also switches on the collider of the selected button, which the bar
            // itself keeps off. A missing button, or one without a collider, is skipped and the
            // loop goes on.
            for (const Ref<VantaEngine::GameObject>& button :
                 {bar->get_getHomeBtn(), bar->get_getGachaBtn(), bar->get_getPartyBtn(), bar->get_getUnitBtn(),
                  bar->get_getShopBtn(), bar->get_getResourceBtn(), bar->get_getSocialBtn()})
                if (Alive(button))
                    if (Ref<VantaEngine::Collider> collider = button->GetComponent<VantaEngine::Collider>();
                        Alive(collider))
                        collider->set_enabled(value);
        }),
};

// The table is handed over during static initialization, as the initializer of this constant. It
// has to stay below kMenusCalls, because objects in one source file are initialized in the order
// of their definitions.
const bool kMenusCallsRead = ScreenCalls::Read(kMenusCalls);
} // namespace
} // namespace game
