// The calls the popup service makes on the handlers of the home screen's layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/EnterPlayerNamePopupHandler.h"
#include "game/screens/home/FacebookLoginPopupHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/home/TermsAndConditionPopupHandler.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/home/VortexDifficultyPopup.h"
#include "game/screens/home/VortexEventLayerHandler.h"
#include "game/widgets/UILabel.h"

namespace game
{
namespace
{
using objrt::Ref;

// Each entry ties a call name to a lambda that forwards the popup service's arguments to the
// handler. The unary plus turns the lambda into a plain function pointer, so it can't capture
// anything and works from its arguments alone. A name may appear more than once:
// "VortexDifficultyPopup.Init" has one entry taking the event data and another that also takes a
// location, so the argument list matters as much as the name.
const ScreenCall kHomeCalls[] = {
    ScreenCall::On<VortexEventLayerHandler>(
        "VortexEventLayerHandler.InitEventData",
        +[](const Ref<VortexEventLayerHandler>& handler, objrt::Ref<MEventData> eventData, int32_t imageID)
        { handler->InitEventData(eventData, imageID); }),
    ScreenCall::On<VortexDifficultyPopup>(
        "VortexDifficultyPopup.Init",
        +[](const Ref<VortexDifficultyPopup>& handler, objrt::Ref<MEventData> eventData) { handler->Init(eventData); }),
    ScreenCall::On<VortexDifficultyPopup>(
        "VortexDifficultyPopup.Init",
        +[](const Ref<VortexDifficultyPopup>& handler, objrt::Ref<MEventData> eventData,
            objrt::Ref<MEventLocationData> locationData) { handler->Init(eventData, locationData); }),
    ScreenCall::On<StatusLayerHandler>(
        "StatusLayerHandler.init", +[](const Ref<StatusLayerHandler>& handler, bool isTopLeft, bool isTopCenter,
                                       bool isTopRight) { handler->init(isTopLeft, isTopCenter, isTopRight); }),
    ScreenCall::On<FacebookLoginPopupHandler>(
        "FacebookLoginPopupHandler.Init", +[](const Ref<FacebookLoginPopupHandler>& handler) { handler->Init(); }),
    ScreenCall::On<EnterPlayerNamePopupHandler>(
        "EnterPlayerNamePopupHandler.Init", +[](const Ref<EnterPlayerNamePopupHandler>& handler) { handler->Init(); }),
    ScreenCall::On<TermsAndConditionPopupHandler>(
        "TermsAndConditionPopupHandler.Init",
        +[](const Ref<TermsAndConditionPopupHandler>& handler) { handler->Init(); }),
    ScreenCall::On<HeaderLayerHandler>(
        "HeaderLayerHandler.Init",
        +[](const Ref<HeaderLayerHandler>& handler, bool showBanner) { handler->Init(showBanner); }),
    ScreenCall::On<HeaderLayerHandler>(
        "HeaderLayerHandler.Init",
        +[](const Ref<HeaderLayerHandler>& handler, bool showBanner) { handler->Init(showBanner); }),
    ScreenCall::On<StaminaBarLayerHandler>(
        "StaminaBarLayerHandler.UpdateStamina",
        +[](const Ref<StaminaBarLayerHandler>& handler) { handler->UpdateStamina(); }),
    // The header's title, sized to its label.
    ScreenCall::On<HeaderLayerHandler>(
        "HeaderLayerHandler.SetTitle",
        +[](const Ref<HeaderLayerHandler>& handler, Ref<System::String> title)
        {
            // The label can be gone while its handler still exists; the title is then dropped.
            if (!Alive(handler->m_headerTitleLabel))
                return;
            // A null title becomes the empty string, which clears the old title. The text is set
            // before ConstraintSize so that the sizing works on the new title.
            handler->m_headerTitleLabel->set_text(title ? title : System::String::Empty());
            VantaExtensions::GeneralExtensions::ConstraintSize(handler->m_headerTitleLabel, 0, 0);
        }),
    ScreenCall::Plain(
        "UISideMenu.SetMenuEnable",
        +[](Ref<UISideMenu> menu, bool enable)
        {
            // A plain entry receives the menu as an ordinary argument, so the liveness test is
            // made here, and a dead menu makes the call do nothing.
            if (Alive(menu))
                menu->SetMenuEnable(enable);
        }),
};

// The variable exists for its initializer, which hands the table over during static
// initialization. It must stay below kHomeCalls: within one source file such objects are built
// from top to bottom.
const bool kHomeCallsRead = ScreenCalls::Read(kHomeCalls);
} // namespace
} // namespace game
