// The calls the popup service makes on the handlers of the summoning screens' layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/gacha/GachaSummonPopup.h"
#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"

namespace game
{
namespace
{
using objrt::Ref;

// Each entry ties a handler type and a call name to a lambda that forwards the arguments
// unchanged. The unary plus turns the captureless lambda into a plain function pointer, so an
// entry can hold no state. The lambda's parameter list after the handler has to match that
// handler's method in order and type.
const ScreenCall kGachaCalls[] = {
    ScreenCall::On<GachaSummonPopup>(
        "GachaSummonPopup.InitPopupwithData",
        +[](const Ref<GachaSummonPopup>& handler, GachaType gachaType, objrt::Ref<GachaToken> gachaToken)
        { handler->InitPopupwithData(gachaType, gachaToken); }),
    ScreenCall::On<GachaUnitPopupHandler>(
        "GachaUnitPopupHandler.InitPopupwithData",
        +[](const Ref<GachaUnitPopupHandler>& handler, uint32_t unitID, bool isNewUnit)
        { handler->InitPopupwithData(unitID, isNewUnit); }),
    ScreenCall::On<GachaUnitDetailHandler>(
        "GachaUnitDetailHandler.Init",
        +[](const Ref<GachaUnitDetailHandler>& handler, GachaType gachaType, objrt::Ref<Gacha> gachaData,
            objrt::Ref<System::Collections::Generic::Dictionary<uint32_t, int32_t>> duplicateUnitShardDictionary,
            objrt::Ref<System::Collections::Generic::List<objrt::Ref<GachaItem>>> gachaItemList)
        { handler->Init(gachaType, gachaData, duplicateUnitShardDictionary, gachaItemList); }),
    ScreenCall::On<GachaTypeSelectLayerHandler>(
        "GachaTypeSelectLayerHandler.initLayerWithGachaList",
        +[](const Ref<GachaTypeSelectLayerHandler>& handler,
            Ref<System::Collections::Generic::List<Ref<Gacha>>> gachaList)
        { handler->initLayerWithGachaList(gachaList); }),
};

// The initializer runs Read for its effect while the program's static objects are being set up. It
// has to stay below kGachaCalls, since variables in one source file are initialized from top to
// bottom.
const bool kGachaCallsRead = ScreenCalls::Read(kGachaCalls);
} // namespace
} // namespace game
