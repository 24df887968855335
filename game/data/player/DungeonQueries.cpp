// Which dungeons, chapters and features the player has opened, read from the
// master data and the player's cleared-dungeon history.
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// IsNodeComplete and GetDungeonClearedStars look up the player history under this same key, so a
// dungeon that reports at least one star always has the history entry that marks it complete.
constexpr const char* kLevelStats = "level_stats";

// Null stands for a missing manager, a manager of another type or a missing table, so callers need
// only one test before they walk the records.
template <class T> Ref<typename UlviBase::MetaTable<T>::Records> Records(const char* table)
{
    Ref<GameMetaManager> manager = records::LoaderMetaManager(false).As<GameMetaManager>();
    if (!manager)
        return nullptr;
    Ref<UlviBase::MetaTable<T>> typed = manager->GetMetaTable<UlviBase::MetaTable<T>>(table);
    return typed ? typed->data : nullptr;
}

Ref<UlviBase::MBaseObject> Record(int64_t id, const char* table)
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    return manager ? manager->GetMetaObject(id, String::NewUtf8(table)) : nullptr;
}

// Throws instead of returning null, which is why the callers below use the result without a check
// of their own.
Ref<GamePlayer> Player()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        objrt::ThrowNullReference("No player state.");
    return player;
}

// The first dungeon in table order that the predicate accepts.
template <class Match> Ref<MDungeonData> FirstDungeon(Match match)
{
    // Entries with a null value are passed over before the predicate runs, so the predicates given
    // to this function can use the record directly.
    auto dungeons = Records<MDungeonData>("dungeon_stats");
    if (dungeons)
        for (auto entry : *dungeons)
            if (entry.value && match(entry.value))
                return entry.value;
    return nullptr;
}

Ref<MCustomVariable> Variable(uint32_t id)
{
    return Record(id, GameConstant::TABLE_CUSTOM_GAME_VARIABLES).As<MCustomVariable>();
}

// A missing variable, a null value and text that is not a number all give 0, so a caller can't
// tell them from a stored 0. A stored "12" gives 12.
int32_t VariableLevel(uint32_t id)
{
    Ref<MCustomVariable> variable = Variable(id);
    int32_t value = 0;
    if (!variable || !variable->get_Value() || !objrt::fmt::TryParseInt32(variable->get_Value(), value))
        return 0;
    return value;
}

// One variable holds the levels of several vortex types, separated by semicolons, and the numeric
// value of the type picks the position. With "5;10;15", type value 1 gives 10, and type value 3 is
// past the end and gives 0. Reordering the enum or the stored list would shift the levels.
int32_t VortexLevel(uint32_t id, VortexType type)
{
    Ref<MCustomVariable> variable = Variable(id);
    if (!variable || !variable->get_Value())
        return 0;
    auto entries = objrt::text::Split(variable->get_Value(), u";");
    int32_t position = static_cast<int32_t>(type);
    if (position < 0 || position >= entries->Length())
        return 0;
    int32_t value = 0;
    return objrt::fmt::TryParseInt32((*entries)[position], value) ? value : 0;
}
}

// Ids are treated as the order of progress: with m_curNormalNode at 20, dungeon 20 and those below
// it are open and 21 is closed. Elite dungeons leave this path early, because they depend on
// cleared history and not on the furthest node.
bool GameUtility::IsDungeonUnlock(Ref<MDungeonData> dungeonData)
{
    if (!dungeonData)
        return false;
    if (dungeonData->get_DungeonType() == DUNGEON_TYPE::Elite)
        return IsEliteDungeonUnlocked(dungeonData);
    int32_t furthest = Player()->m_curNormalNode;
    // The sign test has to come before the cast. Without it, a furthest node of -1 would turn into
    // 4294967295 and open every dungeon.
    return furthest >= 0 && static_cast<uint32_t>(furthest) >= dungeonData->get_ID();
}

bool GameUtility::IsDungeonUnlock(uint32_t id) { return IsDungeonUnlock(GetDungeonData(id)); }

// Two conditions apply in turn: chapter 1 must be complete, then the normal stage with the same
// chapter and node must be cleared. A record that is not elite is not swapped for another and is
// judged by its own completion.
bool GameUtility::IsEliteDungeonUnlocked(Ref<MDungeonData> dungeonData)
{
    if (!IsChapterComplete(1))
        return false;
    if (dungeonData && dungeonData->get_DungeonType() == DUNGEON_TYPE::Elite)
        dungeonData = GetNormalDungeonData(dungeonData);
    // An elite stage whose normal stage the tables lack has nothing that opens it.
    return dungeonData && IsNodeComplete(dungeonData);
}

// Only the node that GetLastNode finds is tested, so the earlier nodes of the chapter are not
// looked at. A chapter for which it finds no node counts as not complete.
bool GameUtility::IsChapterComplete(int32_t chapter)
{
    Ref<MDungeonData> last = GetLastNode(chapter);
    return last && IsNodeComplete(last);
}

// The mere presence of a history entry means complete; its contents are not read. A null record
// throws here, so callers that may hold one must test it first, as IsChapterComplete does.
bool GameUtility::IsNodeComplete(Ref<MDungeonData> dungeonData)
{
    if (!dungeonData)
        objrt::ThrowNullReference("No dungeon record.");
    return Player()->GetPlayerHistory(String::NewUtf8(kLevelStats), dungeonData->get_ID()) != nullptr;
}

Ref<MDungeonData> GameUtility::GetFirstNode(int32_t chapter)
{
    return FirstDungeon([&](const Ref<MDungeonData>& d)
                        { return d->get_Chapter() == chapter && d->IsNormal() && d->get_Node() == 1; });
}

// The last node is fixed as number 15. If the table has no normal dungeon with that number for the
// chapter, the result is null and IsChapterComplete returns false for it.
Ref<MDungeonData> GameUtility::GetLastNode(int32_t chapter)
{
    return FirstDungeon([&](const Ref<MDungeonData>& d)
                        { return d->get_Chapter() == chapter && d->IsNormal() && d->get_Node() == 15; });
}

// Accepts the first record at the same chapter and node that is not elite, which is a wider test
// than the IsNormal used for the first and last nodes. Null means there is no such record.
Ref<MDungeonData> GameUtility::GetNormalDungeonData(Ref<MDungeonData> dungeonData)
{
    if (!dungeonData)
        objrt::ThrowNullReference("No dungeon record.");
    int32_t chapter = dungeonData->get_Chapter(), node = dungeonData->get_Node();
    return FirstDungeon([&](const Ref<MDungeonData>& d)
                        { return !d->IsElite() && d->get_Chapter() == chapter && d->get_Node() == node; });
}

Ref<MDungeonData> GameUtility::GetEliteDungeonData(Ref<MDungeonData> dungeonData)
{
    if (!dungeonData)
        objrt::ThrowNullReference("No dungeon record.");
    int32_t chapter = dungeonData->get_Chapter(), node = dungeonData->get_Node();
    return FirstDungeon([&](const Ref<MDungeonData>& d)
                        { return d->IsElite() && d->get_Chapter() == chapter && d->get_Node() == node; });
}

// Returns 0 when there is no elite stage at the same chapter and node, so 0 must not be used as a
// real elite id.
int32_t GameUtility::GetEliteDungeonID(Ref<MDungeonData> dungeonData)
{
    Ref<MDungeonData> elite = GetEliteDungeonData(dungeonData);
    return elite ? static_cast<int32_t>(elite->get_ID()) : 0;
}

// The chapter comes from the record of the furthest normal node. A negative node skips the lookup,
// and both that case and an id without a record give chapter 0.
int32_t GameUtility::GetUnlockedChapter()
{
    int32_t furthest = Player()->m_curNormalNode;
    Ref<MDungeonData> dungeon =
        furthest >= 0 ? Record(furthest, "dungeon_stats").As<MDungeonData>() : Ref<MDungeonData>(nullptr);
    return dungeon ? dungeon->get_Chapter() : 0;
}

// The result is never null: a missing table or unknown chapter gives an empty list. Normal and
// elite stages stay mixed in table order, and other dungeon types are left out.
Ref<GameUtility::DungeonList> GameUtility::GetDungeonNodeListNormalAndElite(int32_t chapterId)
{
    auto list = objrt::New<DungeonList>();
    if (auto dungeons = Records<MDungeonData>("dungeon_stats"))
        for (auto entry : *dungeons)
            if (entry.value && (entry.value->IsNormal() || entry.value->IsElite()) &&
                entry.value->get_Chapter() == chapterId)
                list->Add(entry.value);
    return list;
}

int32_t GameUtility::GetDungeonClearedStars(uint32_t dungeonId)
{
    Ref<UlviBase::Dict> history = Player()->GetPlayerHistory(String::NewUtf8(kLevelStats), dungeonId);
    if (!history)
        return 0;
    Ref<System::Object> stars = nullptr;
    // A history entry without a star count still proves a clear, so it is worth 1 star. No entry
    // at all has already returned 0.
    if (!history->TryGetValue(String::NewUtf8(GameConstant::KEY_LEVEL_STARS_GAINED), stars))
        return 1;
    return UlviBase::form::ToInt32(stars);
}

// Joins two tables: the loot rows that name the unit give group ids, and dungeons whose loot table
// reference equals one of them are listed. If unit 40 drops in group 7, the dungeons that refer to
// loot table 7 are returned.
Ref<System::Collections::Generic::List<HowToGetData>> GameUtility::GetDungeonListByUnitId(uint32_t unitId)
{
    auto result = objrt::New<System::Collections::Generic::List<HowToGetData>>();
    auto loots = Records<MItemLoot>("loot_data");
    auto dungeons = Records<MDungeonData>("dungeon_stats");
    if (!loots || !dungeons)
        return result;
    auto drops = objrt::New<System::Collections::Generic::List<Ref<MItemLoot>>>();
    // Item ids are signed and unit ids are not, so negative ids are rejected before the cast;
    // otherwise -1 would compare as 4294967295.
    for (auto entry : *loots)
        if (entry.value && entry.value->get_ItemId() >= 0 && static_cast<uint32_t>(entry.value->get_ItemId()) == unitId)
            drops->Add(entry.value);
    if (drops->get_Count() == 0)
        return result;
    auto listed = objrt::New<DungeonList>();
    // An entry is added for each matching drop row, so a dungeon whose loot group names the unit
    // in two rows is listed twice.
    for (auto entry : *dungeons)
        if (entry.value)
            for (int32_t i = 0; i < drops->get_Count(); ++i)
                if (drops->get_Item(i)->get_GroupId() == entry.value->get_LootTableRefId())
                    listed->Add(entry.value);
    for (int32_t i = 0; i < listed->get_Count(); ++i)
    {
        Ref<MDungeonData> dungeon = listed->get_Item(i);
        HowToGetData data{};
        data.zoneID = dungeon->get_ID();
        data.isUnlocked = IsDungeonUnlock(dungeon);
        data.isEliteDungeon = dungeon->get_DungeonType() == DUNGEON_TYPE::Elite;
        data.starsCleared = GetDungeonClearedStars(dungeon->get_ID());
        result->Add(data);
    }
    return result;
}

// The monster table is tried first, so an id present in both tables gives the monster record.
Ref<MUnitData> GameUtility::GetUnitData(uint32_t id)
{
    if (Ref<MMobUnitData> monster = GetMobUnitData(id))
        return monster;
    return Record(id, "unit_data").As<MUnitData>();
}

Ref<MMobUnitData> GameUtility::GetMobUnitData(uint32_t id) { return Record(id, "monster_data").As<MMobUnitData>(); }

Ref<MItemMaterial> GameUtility::GetItemData(int32_t itemId) { return Record(itemId, "items_data").As<MItemMaterial>(); }

Ref<MItemEquipment> GameUtility::GetEquipmentData(int32_t equipmentId)
{
    return Record(equipmentId, "equipment_data").As<MItemEquipment>();
}

// The three vortex getters differ only in the variable they read; the position rule and the
// fallback to 0 come from VortexLevel.
int32_t GameUtility::GetUnlockVortexEvolveLevel(VortexType type)
{
    return VortexLevel(GameConstant::CUSTOM_VARIABLE_UNLOCK_VORTEX_EVOLVE, type);
}
int32_t GameUtility::GetUnlockVortexExpLevel(VortexType type)
{
    return VortexLevel(GameConstant::CUSTOM_VARIABLE_UNLOCK_VORTEX_EXP, type);
}
int32_t GameUtility::GetUnlockVortexGoldLevel(VortexType type)
{
    return VortexLevel(GameConstant::CUSTOM_VARIABLE_UNLOCK_VORTEX_GOLD, type);
}
// The potion key is itself the id of a game variable, whose value is the experience. An unknown
// key gives 0.
int32_t GameUtility::GetExpForPotion(uint32_t potionKey) { return VariableLevel(potionKey); }
int32_t GameUtility::GetUnlockSkillLevel() { return VariableLevel(GameConstant::CUSTOM_VARIABLE_UNLOCK_SKILL); }
int32_t GameUtility::GetUnlockArenaLevel() { return VariableLevel(GameConstant::CUSTOM_VARIABLE_UNLOCK_ARENA); }
int32_t GameUtility::GetUnlockGoldConverterLevel()
{
    return VariableLevel(GameConstant::CUSTOM_VARIABLE_UNLOCK_GOLD_CONVERTER);
}
int32_t GameUtility::GetUnlockMerchantLevel() { return VariableLevel(GameConstant::CUSTOM_VARIABLE_UNLOCK_MERCHANT); }
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::HowToGetData, "", "HowToGetData")
{
    using T = game::HowToGetData;
    c.Field("zoneID", &T::zoneID, Public);
    c.Field("isUnlocked", &T::isUnlocked, Public);
    c.Field("isEliteDungeon", &T::isEliteDungeon, Public);
    c.Field("starsCleared", &T::starsCleared, Public);
    // The constructor is overloaded, so the casts are needed to choose which version each
    // registration takes.
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Ctor(static_cast<void (T::*)(uint32_t, bool, bool, int32_t)>(&T::ctor));
}
