// The calls the popup service makes on the handlers of the party screens' layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/party/PartysetupLayerHandler.h"
#include "game/screens/party/SortHandler.h"
#include "game/screens/party/SquadSelectionHandler.h"
#include "game/screens/party/UnitDetailsLayerHandler.h"
#include "game/screens/party/UnitEvolvePopupHandler.h"
#include "game/screens/party/UnitHowToGetPopupHandler.h"
#include "game/screens/party/UnitPromotionDetailsHandler.h"
#include "game/screens/party/UnitSelectLayerHandler.h"
#include "game/screens/party/UnitSelectPopupHandler.h"

namespace game
{
namespace
{
using objrt::Ref;

// Each entry ties a "Handler.method" name to a small function that forwards its arguments to that
// method on a typed handler. The type prefix keeps methods with the same short name apart, such as
// the Init of the promotion and evolve popups. A name alone does not identify an entry:
// InitPopupwithData is listed once with a bool and once with a bool and dungeon data, and
// UnitSelectLayerHandler.init also has two forms. The unary plus turns each captureless lambda
// into a plain function pointer, whose type spells out the parameters. When a handler method's
// parameters change, its entry must change too.
const ScreenCall kPartyCalls[] = {
    ScreenCall::On<UnitHowToGetPopupHandler>(
        "UnitHowToGetPopupHandler.InitUnitHowToGet",
        +[](const Ref<UnitHowToGetPopupHandler>& handler, objrt::Ref<Unit> unit) { handler->InitUnitHowToGet(unit); }),
    ScreenCall::On<UnitPromotionDetailsHandler>(
        "UnitPromotionDetailsHandler.Init",
        +[](const Ref<UnitPromotionDetailsHandler>& handler, objrt::Ref<Unit> unit, bool p1,
            objrt::Ref<UlviAction> yesAction) { handler->Init(unit, p1, yesAction); }),
    ScreenCall::On<UnitEvolvePopupHandler>(
        "UnitEvolvePopupHandler.Init",
        +[](const Ref<UnitEvolvePopupHandler>& handler, objrt::Ref<Unit> unit) { handler->Init(unit); }),
    ScreenCall::On<SortHandler>(
        "SortHandler.Initialize",
        +[](const Ref<SortHandler>& handler, objrt::Ref<System::Collections::ArrayList> elements, int32_t sortType)
        { handler->Initialize(elements, sortType); }),
    ScreenCall::On<UnitDetailsLayerHandler>(
        "UnitDetailsLayerHandler.InitData",
        +[](const Ref<UnitDetailsLayerHandler>& handler, objrt::Ref<Unit> unitData) { handler->InitData(unitData); }),
    ScreenCall::On<SquadSelectionHandler>(
        "SquadSelectionHandler.getFormation",
        +[](const Ref<SquadSelectionHandler>& handler, bool isPvp) { handler->getFormation(isPvp); }),
    ScreenCall::On<SquadSelectionHandler>(
        "SquadSelectionHandler.init", +[](const Ref<SquadSelectionHandler>& handler, bool isClickedOnBatttleConfirm)
                                      { handler->init(isClickedOnBatttleConfirm); }),
    ScreenCall::On<PartysetupLayerHandler>(
        "PartysetupLayerHandler.InitPartySetup",
        +[](const Ref<PartysetupLayerHandler>& handler) { handler->InitPartySetup(); }),
    ScreenCall::On<UnitSelectPopupHandler>(
        "UnitSelectPopupHandler.InitPopupwithData",
        +[](const Ref<UnitSelectPopupHandler>& handler, bool isPvp) { handler->InitPopupwithData(isPvp); }),
    ScreenCall::On<UnitSelectPopupHandler>(
        "UnitSelectPopupHandler.InitPopupwithData",
        +[](const Ref<UnitSelectPopupHandler>& handler, bool isPvp, objrt::Ref<MDungeonData> p_dungeonData)
        { handler->InitPopupwithData(isPvp, p_dungeonData); }),
    ScreenCall::On<UnitSelectLayerHandler>(
        "UnitSelectLayerHandler.init",
        +[](const Ref<UnitSelectLayerHandler>& handler, int32_t selectedUnitId, bool isLeader,
            bool isClickedOnBattleConfirm, bool isPvp, bool isMulti)
        { handler->init(selectedUnitId, isLeader, isClickedOnBattleConfirm, isPvp, isMulti); }),
    ScreenCall::On<UnitSelectLayerHandler>(
        "UnitSelectLayerHandler.init", +[](const Ref<UnitSelectLayerHandler>& handler,
                                           objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> unitList,
                                           objrt::Ref<objrt::Array<objrt::Ref<Unit>>> selectedUnitList, bool p2,
                                           bool p3) { handler->init(unitList, selectedUnitList, p2, p3); }),
};

// The flag exists for its initializer: evaluating it hands the table over while the program's
// globals are being set up, with no explicit call elsewhere in this file. It must stay below
// kPartyCalls, because globals of one source file are initialized in order of declaration. The
// order between source files is not fixed, so Read cannot count on globals of other files being
// ready. If this file is linked from a static library, the linker may drop it unless something
// refers to it, and the calls would then not be registered.
const bool kPartyCallsRead = ScreenCalls::Read(kPartyCalls);
} // namespace
} // namespace game
