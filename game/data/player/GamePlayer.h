#pragma once
// The game's player record as far as the base library reaches it: the player's
// settings (numbers by name) and energy. The player data complete it in place.
#include "game/base/Records.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class GameMetaManager;

class GamePlayer : public UlviBase::Player
{
    OBJRT_CLASS(GamePlayer, UlviBase::Player)

public:
    using Settings = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>;

    objrt::Ref<Settings> settings;
    int32_t currentEnergy;
    int32_t maxEnergy;
    int32_t totalEnergyRefillTime;  // seconds until energy is full

    void ctor();
    // The stored value of a setting; -1 when it was never stored.
    int32_t GetSetting(objrt::Ref<System::String> key);
    void SetSetting(objrt::Ref<System::String> key, int32_t value);
    int32_t GetMaxEnergy() { return maxEnergy; }
    int32_t GetCurrentEnergy() { return currentEnergy; }
    int32_t GetTotalEnergyRefillTime() { return totalEnergyRefillTime; }
};

class GameUtility : public System::Object
{
    OBJRT_CLASS(GameUtility, System::Object)

public:
    // The state saver's player as the game's record; null without one.
    static objrt::Ref<GamePlayer> GetGamePlayer();
    // The game loader's master-data manager as the game's; NullReferenceException
    // without a game loader (asking makes none), null without a manager.
    static objrt::Ref<GameMetaManager> GetMetaManager();
};
}
