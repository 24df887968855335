// The calls the popup service makes on the handlers of the arena's layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/pvp/UIPVPBattleResult.h"
#include "game/screens/pvp/UIPVPConfirmation.h"
#include "game/screens/pvp/UIPVPDefenseResultLayer.h"
#include "game/screens/pvp/UIPVPShopConfirm.h"

namespace game
{
namespace
{
using objrt::Ref;

// Each entry ties a text key to a handler type and a function that passes the arguments on to that
// handler's Init. The plus sign turns the lambda into a plain function pointer, which works only
// while it captures nothing. When an Init changes its parameters, the lambda's list here has to
// change with it.
const ScreenCall kPvpCalls[] = {
    ScreenCall::On<UIPVPBattleResult>(
        "UIPVPBattleResult.Init",
        +[](const Ref<UIPVPBattleResult>& handler,
            objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>>
                pvpResult) { handler->Init(pvpResult); }),
    ScreenCall::On<UIPVPDefenseResultLayer>(
        "UIPVPDefenseResultLayer.Init",
        +[](const Ref<UIPVPDefenseResultLayer>& handler, objrt::Ref<PVPDefenseData> pvpDefenseData)
        { handler->Init(pvpDefenseData); }),
    ScreenCall::On<UIPVPShopConfirm>(
        "UIPVPShopConfirm.Init", +[](const Ref<UIPVPShopConfirm>& handler, objrt::Ref<MPVPShopItem> item,
                                     int32_t slotId) { handler->Init(item, slotId); }),
    ScreenCall::On<UIPVPConfirmation>(
        "UIPVPConfirmation.Init",
        +[](const Ref<UIPVPConfirmation>& handler, objrt::Ref<PVPData> pvpData,
            objrt::Ref<UIPVPPlayerInfo> pvpPlayerInfo) { handler->Init(pvpData, pvpPlayerInfo); }),
};

// The constant exists so that its initialiser hands the table over at static initialisation, with
// no explicit call. Statics in one file are initialised in order of definition, so the table has
// to stay above it.
const bool kPvpCallsRead = ScreenCalls::Read(kPvpCalls);
} // namespace
} // namespace game
