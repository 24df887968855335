// The calls the popup service makes on the handlers of the unit screens' layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UIUnitDetail.h"
#include "game/screens/units/UIUnitEnhance.h"
#include "game/screens/units/UIUnitEnhanceSuccess.h"
#include "game/screens/units/UIUnitEquipment.h"
#include "game/screens/units/UIUnitEvolve.h"
#include "game/screens/units/UIUnitEvolveSuccess.h"
#include "game/screens/units/UnitSummonPopupHandler.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"

namespace game
{
namespace
{
using objrt::Ref;

// Each entry ties a call name to a function that forwards to one handler method. The handler
// arrives as the lambda's first parameter and the call's own arguments follow in order, so an
// entry must change whenever the signature of the method behind it changes. UIUnitDetail.Init is
// listed twice, once for a single unit and once for a list with an index, so a name alone does not
// identify an entry; the argument types tell the two apart. The unary plus turns each captureless
// lambda into a plain function pointer, which leaves no room for captured state.
const ScreenCall kUnitsCalls[] = {
    ScreenCall::On<UnitSummonPopupHandler>(
        "UnitSummonPopupHandler.InitUnitSummon",
        +[](const Ref<UnitSummonPopupHandler>& handler, objrt::Ref<Unit> unit) { handler->InitUnitSummon(unit); }),
    ScreenCall::On<UIUnitDetail>(
        "UIUnitDetail.Init",
        +[](const Ref<UIUnitDetail>& handler, objrt::Ref<Unit> unitData) { handler->Init(unitData); }),
    ScreenCall::On<UIUnitDetail>(
        "UIUnitDetail.Init",
        +[](const Ref<UIUnitDetail>& handler, objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> unitList,
            int32_t index) { handler->Init(unitList, index); }),
    ScreenCall::On<UnitThumbnailPopupHandler>(
        "UnitThumbnailPopupHandler.InitUnitData",
        +[](const Ref<UnitThumbnailPopupHandler>& handler, objrt::Ref<Unit> unitData, bool isUnitInSquad)
        { handler->InitUnitData(unitData, isUnitInSquad); }),
    ScreenCall::On<UIUnitEnhance>(
        "UIUnitEnhance.Init",
        +[](const Ref<UIUnitEnhance>& handler, objrt::Ref<Unit> unitData) { handler->Init(unitData); }),
    ScreenCall::On<UIUnitEvolve>(
        "UIUnitEvolve.Init",
        +[](const Ref<UIUnitEvolve>& handler, objrt::Ref<Unit> unitData) { handler->Init(unitData); }),
    ScreenCall::On<UIUnitEquipment>(
        "UIUnitEquipment.Init",
        +[](const Ref<UIUnitEquipment>& handler, objrt::Ref<Unit> unitData) { handler->Init(unitData); }),
    ScreenCall::On<UIEquip>(
        "UIEquip.Init", +[](const Ref<UIEquip>& handler, EquipmentType equipmentType, objrt::Ref<Unit> unit)
                        { handler->Init(equipmentType, unit); }),
    ScreenCall::On<UIUnitEnhanceSuccess>(
        "UIUnitEnhanceSuccess.Init",
        +[](const Ref<UIUnitEnhanceSuccess>& handler, objrt::Ref<Unit> unitData,
            objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> enhanceUnitList)
        { handler->Init(unitData, enhanceUnitList); }),
    ScreenCall::On<UIUnitEvolveSuccess>(
        "UIUnitEvolveSuccess.Init", +[](const Ref<UIUnitEvolveSuccess>& handler, objrt::Ref<Unit> unitData,
                                        objrt::Ref<System::Collections::Generic::List<int32_t>> materialList)
                                    { handler->Init(unitData, materialList); }),
};

// Initialising this constant is what makes Read run, at namespace scope and without an explicit
// call from a function. It has to stay below kUnitsCalls, since objects in one source file are
// initialised in the order of their definition and Read needs the finished table.
const bool kUnitsCallsRead = ScreenCalls::Read(kUnitsCalls);
} // namespace
} // namespace game
