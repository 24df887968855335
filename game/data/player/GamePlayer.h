#pragma once
// The game's player record as far as the base library reaches it: the player's
// settings (numbers by name), energy, and the items and equipment owned. The
// player data complete it in place.
#include "game/base/Records.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class GameMetaManager;

// One kind of item the player owns, under its id, and how many.
class Item : public System::Object
{
    OBJRT_CLASS(Item, System::Object)

public:
    uint32_t id;
    int32_t amount;

    void ctor() { System::Object::ctor(); }
};

// One kind of equipment the player owns, under its id, and how many.
class Equipment : public System::Object
{
    OBJRT_CLASS(Equipment, System::Object)

public:
    uint32_t id;
    int32_t amount;

    void ctor() { System::Object::ctor(); }
};

class GamePlayer : public UlviBase::Player
{
    OBJRT_CLASS(GamePlayer, UlviBase::Player)

public:
    using Settings = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>;
    using ItemInventory = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Item>>;
    using EquipmentInventory =
        System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Equipment>>;

    objrt::Ref<Settings> settings;
    int32_t currentEnergy;
    int32_t maxEnergy;
    int32_t totalEnergyRefillTime;  // seconds until energy is full
    // Owned items and equipment under their ids' decimal text; either may be null.
    objrt::Ref<ItemInventory> item_inventory;
    objrt::Ref<EquipmentInventory> equipment_inventory;

    void ctor();
    // The stored value of a setting; -1 when it was never stored.
    int32_t GetSetting(objrt::Ref<System::String> key);
    void SetSetting(objrt::Ref<System::String> key, int32_t value);
    int32_t GetMaxEnergy() { return maxEnergy; }
    int32_t GetCurrentEnergy() { return currentEnergy; }
    int32_t GetTotalEnergyRefillTime() { return totalEnergyRefillTime; }
    // The entry under the id's decimal text; null without one or without a map.
    objrt::Ref<Item> GetItemFromInventory(uint32_t itemId);
    objrt::Ref<Equipment> GetEquipmentFromInventory(uint32_t equipmentId);
    // The gold the player holds (resource "resource1").
    uint32_t GetGold();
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
    // The estimated server time in whole seconds since 1970-01-01 UTC: the device's
    // UTC clock plus the player's difference to the server (none without a player),
    // truncated toward zero.
    static int64_t GetCurrentServerTime();
};
}
