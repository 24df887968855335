// The player's four text-keyed stores: the arena's and the other server answers
// (memory only) and the saved history tables and extra records (two levels of
// text keys).
#include "game/data/player/GamePlayer.h"
#include "game/base/Records.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/NewsArenaRecords.h"

#include "objrt/exceptions.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;

namespace
{
// The store is taken by reference so that a map made on the first write lands in the player's
// field. Removing first leaves Add no existing entry to collide with, so a second write replaces
// the first.
void SetEntry(Ref<Dict>& store, const Ref<String>& key, const Ref<System::Object>& value)
{
    if (!store)
        store = objrt::New<Dict>();
    store->Remove(key);
    store->Add(key, value);
}

// An absent store, an absent key and a stored null all read as null.
Ref<System::Object> GetEntry(const Ref<Dict>& store, const Ref<String>& key)
{
    Ref<System::Object> value = nullptr;
    if (store)
        store->TryGetValue(key, value);
    return value;
}

// The table under the key as a map: created when absent, the cast error when the
// entry holds anything else.
Ref<Dict> TableFor(Ref<Dict>& store, const Ref<String>& table)
{
    if (!store)
        store = objrt::New<Dict>();
    Ref<System::Object> held = nullptr;
    if (store->TryGetValue(table, held))
    {
        // A null table raises instead of being replaced by a new one.
        if (!held)
            objrt::ThrowNullReference("The store holds a null table.");
        return held.Cast<Dict>();
    }
    Ref<Dict> created = objrt::New<Dict>();
    store->Add(table, created);
    return created;
}
}

void GamePlayer::SetPVPData(Ref<String> key, Ref<System::Object> obj) { SetEntry(pvp_data, key, obj); }

Ref<System::Object> GamePlayer::GetPVPData(Ref<String> key) { return GetEntry(pvp_data, key); }

// Null when no battle is stored, the entry is of another type, or the battle has no opponent
// formation.
Ref<Unit> GamePlayer::GetOpponentLeaderUnitForPVP()
{
    Ref<PVPBattleDetail> battle = GetPVPData(String::NewUtf8(GameConstant::KEY_PVP_BATTLE_DATA)).As<PVPBattleDetail>();
    if (!battle || !battle->opponent_formation)
        return nullptr;
    return battle->opponent_formation->GetLeader();
}

// The index is not checked here; Squad throws on the next strict read if it is out of range.
void GamePlayer::ChangeCurrentPVPFormationIndex(int32_t newIndex)
{
    pvp_curr_formation_id = newIndex;
    set_IsDirty(true);
}

// A null key empties the whole store but keeps the map, so pvp_data then has a count of 0 and is
// not null.
void GamePlayer::ClearPVPData(Ref<String> key)
{
    if (!pvp_data)
        return;
    if (!key)
        pvp_data->Clear();
    else
        pvp_data->Remove(key);
}

void GamePlayer::SetOtherData(Ref<String> key, Ref<System::Object> obj) { SetEntry(other_data, key, obj); }

Ref<System::Object> GamePlayer::GetOtherData(Ref<String> key) { return GetEntry(other_data, key); }

bool GamePlayer::OtherFlag(const char* key)
{
    Ref<System::Object> value = GetOtherData(String::NewUtf8(key));
    // The class is compared before unboxing, so an absent entry or one of another type reads as
    // false.
    return value && value->klass() == objrt::ClassOf<objrt::Bool>() && objrt::Unbox<objrt::Bool>(value);
}

// -1 means no stored day. A boxed 32-bit value is read directly; other kinds go through ToInt64
// and are narrowed.
int32_t GamePlayer::GetDailyLoginDay()
{
    Ref<System::Object> value = GetOtherData(String::NewUtf8(GameConstant::KEY_DAILY_LOGIN_DAY));
    if (!value)
        return -1;
    if (value->klass() == objrt::ClassOf<int32_t>())
        return objrt::Unbox<int32_t>(value);
    return static_cast<int32_t>(UlviBase::ToInt64(value, "daily_login_day"));
}

void GamePlayer::ClearOtherData(Ref<String> key)
{
    if (other_data)
        other_data->Remove(key);
}

// The two levels differ: a table that is no map raises on the cast, while a record that is no map
// reads as null. Id 7 is looked up under the text "7".
Ref<Dict> GamePlayer::GetPlayerHistory(Ref<String> table, uint32_t object_id)
{
    Ref<System::Object> held = GetEntry(player_history, table);
    if (!held)
        return nullptr;
    return GetEntry(held.Cast<Dict>(), objrt::fmt::ToString(object_id)).As<Dict>();
}

Ref<Dict> GamePlayer::GetPlayerHistory(Ref<String> table, int32_t object_id)
{
    // The cast keeps the bits, so -1 reads the record under "4294967295". Both forms must convert
    // alike or a record saved through one is lost to the other.
    return GetPlayerHistory(table, static_cast<uint32_t>(object_id));
}

// Creates the table on the first save and replaces a record already under the id.
void GamePlayer::SavePlayerHistory(Ref<String> table, uint32_t object_id, Ref<Dict> data)
{
    TableFor(player_history, table)->set_Item(objrt::fmt::ToString(object_id), data);
    set_IsDirty(true);
}

void GamePlayer::SavePlayerHistory(Ref<String> table, int32_t object_id, Ref<Dict> data)
{
    SavePlayerHistory(table, static_cast<uint32_t>(object_id), data);
}

// A main entry that is no map reads as null here, unlike in GetPlayerHistory; writing beneath it
// through TableFor raises.
Ref<Dict> GamePlayer::GetExtraInfo(Ref<String> mainKey, Ref<String> subKey)
{
    Ref<Dict> main = GetEntry(player_extra_info, mainKey).As<Dict>();
    if (!main)
        return nullptr;
    return GetEntry(main, subKey).As<Dict>();
}

void GamePlayer::SaveExtraInfo(Ref<String> mainKey, Ref<String> subKey, Ref<Dict> data)
{
    TableFor(player_extra_info, mainKey)->set_Item(subKey, data);
    set_IsDirty(true);
}

// True when something was removed. A null subKey drops the whole main record.
bool GamePlayer::ClearExtraInfo(Ref<String> mainKey, Ref<String> subKey)
{
    // Leaves the dirty flag alone: the removal is saved with the next save asked
    // for by something else.
    Ref<System::Object> held = nullptr;
    if (!player_extra_info || !player_extra_info->TryGetValue(mainKey, held))
        return false;
    // Handled before the cast, so a main entry that is null or no map can still be removed whole.
    if (!subKey)
        return player_extra_info->Remove(mainKey);
    if (!held)
        objrt::ThrowNullReference("The store holds a null record.");
    return held.Cast<Dict>()->Remove(subKey);
}

void GamePlayer::ClearEventData()
{
    ClearExtraInfo(String::NewUtf8(GameConstant::KEY_CURRENT_SELECTED_LEVEL), nullptr);
    // Needed because ClearExtraInfo does not mark the player; it is set even when there was
    // nothing to remove.
    set_IsDirty(true);
}
}
