#include "game/data/player/GamePlayer.h"

#include "game/base/GameLoader.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/base/Wire.h"
#include "objrt/exceptions.h"

#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;

void GamePlayer::ctor()
{
    UlviBase::Player::ctor();
    settings = objrt::New<Settings>();
}

int32_t GamePlayer::GetSetting(Ref<String> key)
{
    int32_t value = -1;
    if (!settings || !key || !settings->TryGetValue(key, value))
        return -1;
    return value;
}

void GamePlayer::SetSetting(Ref<String> key, int32_t value)
{
    if (!settings)
        settings = objrt::New<Settings>();
    settings->set_Item(key, value);
    is_dirty = true;
}

Ref<Item> GamePlayer::GetItemFromInventory(uint32_t itemId)
{
    Ref<Item> item = nullptr;
    if (item_inventory)
        item_inventory->TryGetValue(String::NewUtf8(std::to_string(itemId)), item);
    return item;
}

Ref<Equipment> GamePlayer::GetEquipmentFromInventory(uint32_t equipmentId)
{
    Ref<Equipment> equipment = nullptr;
    if (equipment_inventory)
        equipment_inventory->TryGetValue(String::NewUtf8(std::to_string(equipmentId)), equipment);
    return equipment;
}

uint32_t GamePlayer::GetGold()
{
    return GetResource(String::NewUtf8("resource1"));
}

Ref<GamePlayer> GameUtility::GetGamePlayer()
{
    // Asking makes no loader: without one there is no player.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    Ref<UlviBase::GameStateManager> saver = loader ? loader->get_GameStateManager() : nullptr;
    return saver ? saver->get_GamePlayer().As<GamePlayer>() : nullptr;
}

Ref<GameMetaManager> GameUtility::GetMetaManager()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    if (!loader)
        objrt::ThrowNullReference("There is no game loader.");
    return loader->get_MetaDataManager().Cast<GameMetaManager>();
}

int64_t GameUtility::GetCurrentServerTime()
{
    Ref<GamePlayer> player = GetGamePlayer();
    double difference = player ? static_cast<double>(player->get_server_time_difference()) : 0.0;
    return static_cast<int64_t>(std::trunc(UlviBase::UlviBaseUtilities::GetCurrentTime() + difference));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Item, "", "Item")
{
    c.Field("id", &game::Item::id, Public);
    c.Field("amount", &game::Item::amount, Public);
    c.Ctor(&game::Item::ctor);
}

OBJRT_REGISTER(game::Equipment, "", "Equipment")
{
    c.Field("id", &game::Equipment::id, Public);
    c.Field("amount", &game::Equipment::amount, Public);
    c.Ctor(&game::Equipment::ctor);
}

OBJRT_REGISTER(game::GamePlayer, "", "GamePlayer")
{
    using T = game::GamePlayer;
    c.Field("settings", &T::settings, Private);
    c.Field("currentEnergy", &T::currentEnergy, Private);
    c.Field("maxEnergy", &T::maxEnergy, Private);
    c.Field("totalEnergyRefillTime", &T::totalEnergyRefillTime, Private);
    c.Field("item_inventory", &T::item_inventory, Public);
    c.Field("equipment_inventory", &T::equipment_inventory, Public);
    c.Ctor<void()>(&T::ctor);
    c.Method("GetSetting", &T::GetSetting, Public);
    c.Method("SetSetting", &T::SetSetting, Public);
    c.Method("GetMaxEnergy", &T::GetMaxEnergy, Public);
    c.Method("GetCurrentEnergy", &T::GetCurrentEnergy, Public);
    c.Method("GetTotalEnergyRefillTime", &T::GetTotalEnergyRefillTime, Public);
    c.Method("GetItemFromInventory", &T::GetItemFromInventory, Public);
    c.Method("GetEquipmentFromInventory", &T::GetEquipmentFromInventory, Public);
    c.Method("GetGold", &T::GetGold, Public);
}

OBJRT_REGISTER(game::GameUtility, "", "GameUtility")
{
    c.Method("GetGamePlayer", &game::GameUtility::GetGamePlayer, Public);
    c.Method("GetMetaManager", &game::GameUtility::GetMetaManager, Public);
    c.Method("GetCurrentServerTime", &game::GameUtility::GetCurrentServerTime, Public);
}
