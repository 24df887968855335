// The calls the popup service makes on the handlers of the battle's screens' layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/battle/BattleAddfriendPopupHandler.h"
#include "game/screens/battle/BattleItemLayerHandler.h"
#include "game/screens/battle/BattleStatsPopupHandler.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/battle/MorvaPassBattleResultHandler.h"
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"
#include "game/screens/battle/TeamInfoPopupHandler.h"

namespace game
{
namespace
{
using objrt::Ref;

// Each entry ties a text name to a lambda that casts the call into one typed method call on the
// handler. The unary plus turns the captureless lambda into a plain function pointer. The
// parameters after the handler fix which arguments a caller passes and in what order:
// "LevelupPopupHandler.InitPopupwithData" takes the stage result, then the old level, then the new
// one. The two levels are both int32_t, so the compiler won't notice if they are swapped. Nor does
// it compare the text with the method, so a rename has to change both. LevelupPopupHandler has
// three entries, told apart only by the part after the dot.
const ScreenCall kBattleCalls[] = {
    ScreenCall::On<BattleItemLayerHandler>(
        "BattleItemLayerHandler.Init", +[](const Ref<BattleItemLayerHandler>& handler) { handler->Init(); }),
    ScreenCall::On<TeamInfoPopupHandler>(
        "TeamInfoPopupHandler.InitPopup", +[](const Ref<TeamInfoPopupHandler>& handler) { handler->InitPopup(); }),
    ScreenCall::On<ManageItemHandler>(
        "ManageItemHandler.InitPopupwithData",
        +[](const Ref<ManageItemHandler>& handler, int32_t slotIndex) { handler->InitPopupwithData(slotIndex); }),
    ScreenCall::On<BattleStatsPopupHandler>(
        "BattleStatsPopupHandler.InitPopupData",
        +[](const Ref<BattleStatsPopupHandler>& handler, objrt::Ref<SocialPlayer> allyData)
        { handler->InitPopupData(allyData); }),
    ScreenCall::On<LevelupPopupHandler>(
        "LevelupPopupHandler.InitPopupwithData",
        +[](const Ref<LevelupPopupHandler>& handler, objrt::Ref<StageResult> stageResult, int32_t oldPlayerLevel,
            int32_t newPlayerLevel) { handler->InitPopupwithData(stageResult, oldPlayerLevel, newPlayerLevel); }),
    ScreenCall::On<LevelupPopupHandler>(
        "LevelupPopupHandler.InitMorvaPassPopupwithData",
        +[](const Ref<LevelupPopupHandler>& handler, int32_t oldPlayerLevel, int32_t newPlayerLevel)
        { handler->InitMorvaPassPopupwithData(oldPlayerLevel, newPlayerLevel); }),
    ScreenCall::On<LevelupPopupHandler>(
        "LevelupPopupHandler.InitAchievementLevelupData",
        +[](const Ref<LevelupPopupHandler>& handler, int32_t oldPlayerLevel, int32_t newPlayerLevel)
        { handler->InitAchievementLevelupData(oldPlayerLevel, newPlayerLevel); }),
    ScreenCall::On<ShopPeddlerUnlockedHandler>(
        "ShopPeddlerUnlockedHandler.InitShopPeddlerType",
        +[](const Ref<ShopPeddlerUnlockedHandler>& handler, SHOP_PEDDLER_TYPE type)
        { handler->InitShopPeddlerType(type); }),
    ScreenCall::On<BattleAddfriendPopupHandler>(
        "BattleAddfriendPopupHandler.InitPopupwithData",
        +[](const Ref<BattleAddfriendPopupHandler>& handler, objrt::Ref<StageResult> stageResult)
        { handler->InitPopupwithData(stageResult); }),
    ScreenCall::On<MorvaPassBattleResultHandler>(
        "MorvaPassBattleResultHandler.Init",
        +[](const Ref<MorvaPassBattleResultHandler>& handler,
            objrt::Ref<System::Collections::Generic::List<objrt::Ref<StageResult>>> stageResults)
        { handler->Init(stageResults); }),
};

// The bool exists so that the table is handed to ScreenCalls::Read during static initialization,
// without any function having to be called for it. It must stay below kBattleCalls, because
// objects in one source file are initialized in the order they are defined. Nothing refers to it
// by name.
const bool kBattleCallsRead = ScreenCalls::Read(kBattleCalls);
} // namespace
} // namespace game
