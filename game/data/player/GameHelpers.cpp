// The game's remaining shared helpers: the combos a squad can trigger, a level's
// dialogue, the tutorial's boss battle, store items from the server's packs, the
// loading-screen tip, the copy of shipped assets into the downloadable-content
// folder, and the developer edits of units, level and inventories.
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "game/base/D.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/InboxService.h"
#include "game/base/Service.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/AppstoreManager.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/io.h"
#include "System/Collections/Generic/Dictionary.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using UnitList = System::Collections::Generic::List<Ref<Unit>>;

namespace
{
Ref<GamePlayer> Player()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        objrt::ThrowNullReference("No player state.");
    return player;
}

// Returns the table itself, whose data may still be null, so callers test both before reading
// records.
template <class T> Ref<UlviBase::MetaTable<T>> Table(const char* name)
{
    Ref<GameMetaManager> manager = records::LoaderMetaManager(false).As<GameMetaManager>();
    return manager ? manager->GetMetaTable<UlviBase::MetaTable<T>>(name) : nullptr;
}

// A unit without a master record throws, which ends the whole combo search instead of skipping
// that unit.
ELEMENT_TYPE ElementOf(const Ref<Unit>& unit)
{
    Ref<MUnit> meta = unit->getMetaUnit();
    if (!meta)
        objrt::ThrowNullReference("The unit has no master record.");
    return static_cast<ELEMENT_TYPE>(meta->get_UnitElement());
}


// The shipped asset kinds copied for high-definition devices, with their log labels.
constexpr struct
{
    // The key feeds both path lookups in CopyAssetsForHDDevice, while the label appears only in
    // its log messages.
    const char* key;
    const char* label;
} kShippedKinds[] = {{"btn", "Terrain"}, {"dp", "DungeonSelect"}, {"bbb", "Sound"}};
// Compared with the whole extension, including the dot and the letter case, so a new entry must be
// written the same way.
constexpr const char* kNeverCopied[] = {".DS_Store", ".meta", ".txt", ".tps"};
}

// Tries every ordered choice of three different squad positions, because GetCombo receives the
// elements in order. Six units make 6 x 5 x 4 = 120 attempts. The result is null, never an empty
// list, when there are fewer than three units or no combo is found.
Ref<GameUtility::ComboList> GameUtility::GetAllPossibleCombos(Ref<UnitList> units)
{
    if (!units)
        objrt::ThrowNullReference("No units.");
    // Empty slots are dropped first, so the count below covers real units only and ElementOf never
    // receives a null.
    auto squad = objrt::New<UnitList>();
    for (int32_t i = 0; i < units->get_Count(); ++i)
        if (units->get_Item(i))
            squad->Add(units->get_Item(i));
    int32_t n = squad->get_Count();
    if (n < 3)
        return nullptr;
    Ref<GamePlayer> player = Player();
    auto found = objrt::New<System::Collections::Generic::Dictionary<Ref<String>, Ref<ComboData>>>();
    auto result = objrt::New<ComboList>();
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
        {
            if (j == i)
                continue;
            for (int32_t k = 0; k < n; ++k)
            {
                if (k == i || k == j)
                    continue;
                ELEMENT_TYPE e0 = ElementOf(squad->get_Item(i)), e1 = ElementOf(squad->get_Item(j)),
                             e2 = ElementOf(squad->get_Item(k));
                // The key is the three element numbers in order, such as "1,2,3". The commas keep
                // 1,12,3 apart from 11,2,3. Units that share an element produce the same key, so a
                // combo already found for that element order is not reported again.
                std::string key = std::to_string(static_cast<int32_t>(e0)) + "," +
                                  std::to_string(static_cast<int32_t>(e1)) + "," +
                                  std::to_string(static_cast<int32_t>(e2));
                Ref<String> text = String::NewUtf8(key);
                if (found->ContainsKey(text))
                    continue;
                Ref<ComboData> combo = player->GetCombo(e0, e1, e2);
                if (!combo)
                    continue;
                VantaEngine::Debug::Log(String::NewUtf8("Possible Combo Elements are " + key));
                // Only successful orders are remembered; an order without a combo is asked for
                // again if other units repeat it.
                found->Add(text, combo);
                result->Add(combo->GetComboMeta());
            }
        }
    return result->get_Count() == 0 ? nullptr : result;
}

// Null means the dialogue table is not available, while an empty list means the table has no lines
// for this level.
Ref<System::Collections::Generic::List<Ref<MStoryTellingData>>> GameUtility::GetStoryTellingData(uint32_t levelId)
{
    auto table = Table<MStoryTellingData>(GameConstant::TABLE_NPC_DIALOG);
    if (!table || !table->data)
        return nullptr;
    auto lines = objrt::New<System::Collections::Generic::List<Ref<MStoryTellingData>>>();
    for (auto entry : *table->data)
        if (entry.value && entry.value->get_DialogLocationId() == levelId)
            lines->Add(entry.value);
    // Lines are put in ascending id order whatever the table order. The ids are compared and not
    // subtracted, so a large difference can't wrap round and reverse the order.
    lines->SortWith([](const Ref<MStoryTellingData>& a, const Ref<MStoryTellingData>& b)
                    { return a->get_ID() < b->get_ID() ? -1 : a->get_ID() > b->get_ID() ? 1 : 0; });
    return lines;
}

uint32_t GameUtility::GetUniqueID() { return Player()->get_GetUniqueID(); }

// Levels 2 to 3, 4 to 6, 7 to 10 and 11 each have a colour tag; any other level, including 0, 1
// and 12 or more, keeps the white one.
Ref<String> GameUtility::GetUnitColorForPromotionLevel(int32_t level)
{
    const char* tag = "[FFFFFF]";
    if (level == 2 || level == 3)
        tag = "[55FF00]";
    else if (level >= 4 && level <= 6)
        tag = "[00AAFF]";
    else if (level >= 7 && level <= 10)
        tag = "[EC19FF]";
    else if (level == 11)
        tag = "[FF9500]";
    return String::NewUtf8(tag);
}

// This getter also changes state: the new battle replaces player->battleData, and the caller
// receives that same object.
Ref<BattleData> GameUtility::GetFinalBossBattleForTutorial()
{
    Ref<GamePlayer> player = Player();
    Ref<BattleData> battle = objrt::New<BattleData>(GameConstant::TOTORIAL_START_BOSS_TERRAIN_ID, false);
    player->battleData = battle;
    ::D::Error(String::NewUtf8("[GameUtility] getting boss data!: " + Utf8(battle->ToString())), false);
    return battle;
}

// Builds six new units from fixed ids on each call, in the order listed. The player's own units
// are neither read nor changed.
Ref<UnitList> GameUtility::GetPlayerUnitsForStartBossBattle()
{
    static constexpr uint32_t kSquad[] = {483, 283, 463, 375, 323, 301};
    auto units = objrt::New<UnitList>(6);
    for (uint32_t id : kSquad)
        units->Add(objrt::New<Unit>(id));
    return units;
}

// A null or empty pack list gives null, so callers must test for it. A null pack inside the list
// throws, and no partial list is returned. Every item gets the same pack_type.
Ref<System::Collections::Generic::List<Ref<AppstoreItem>>> GameUtility::GetAppStoreItemListFromServerList(
    Ref<System::Collections::Generic::List<Ref<MShopPackInfo>>> packs, ShopState pack_type)
{
    if (!packs || packs->get_Count() == 0)
        return nullptr;
    auto items = objrt::New<System::Collections::Generic::List<Ref<AppstoreItem>>>();
    for (int32_t i = 0; i < packs->get_Count(); ++i)
    {
        Ref<MShopPackInfo> pack = packs->get_Item(i);
        if (!pack)
            objrt::ThrowNullReference("No pack.");
        int32_t id = static_cast<int32_t>(pack->get_ID());
        // The pack id is passed twice, once as a number and once as text, and the price is turned
        // into text. No payment transaction exists yet, so that argument is null.
        items->Add(objrt::New<AppstoreItem>(id, static_cast<int32_t>(pack_type), pack->get_ProductId(),
                                            objrt::fmt::ToString(id), objrt::fmt::ToString(pack->get_Price()), 1,
                                            Ref<PaymentTransaction>(), String::Empty(), String::Empty()));
    }
    return items;
}

int32_t GameUtility::GetRandomTipIDForLoadingScreen()
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    Ref<MCustomVariable> variable =
        manager ? manager->GetMetaObject(GameConstant::LOADING_SCREEN_TIP_COUNT_ID,
                                         String::NewUtf8(GameConstant::TABLE_CUSTOM_GAME_VARIABLES))
                      .As<MCustomVariable>()
                : nullptr;
    if (!variable)
        return 1;
    // Missing or unreadable text is treated as a count of 0, which leads to the same tip as having
    // no variable at all.
    int32_t count = 0;
    if (!variable->get_Value() || !objrt::fmt::TryParseInt32(variable->get_Value(), count))
        count = 0;
    // The upper bound is exclusive; a count of 0 or less gives tip 1.
    int32_t upper = count >= 1 && count < INT32_MAX ? count + 1 : (count >= 1 ? INT32_MAX : 1);
    // A count of 8 gives an upper bound of 9 and so a tip from 1 to 8. A count of INT32_MAX is
    // used as it is, since adding one would overflow.
    return VantaEngine::Random::Range(1, upper);
}

// For each kind, the files of its folder under the streaming assets are copied to the matching
// folder under the downloadable-content path. The two paths come from different lookups on the
// same key.
void GameUtility::CopyAssetsForHDDevice()
{
    for (const auto& kind : kShippedKinds)
    {
        Ref<String> key = String::NewUtf8(kind.key);
        std::string source = Utf8(VantaEngine::Application::get_streamingAssetsPath()) +
                             Utf8(ResourceService::GetLocalPathForKey(key));
        std::string destination = Utf8(UlviBase::LocalPath::get_DLCPath()) + Utf8(ResourceService::GetPathForKey(key));
        ::D::Warn(String::NewUtf8(std::string(kind.label) + " Asset Path =  " + source + " DLC path " + destination),
                  false);
        Ref<String> sourcePath = String::NewUtf8(source);
        // A kind without a shipped folder is skipped before its files are listed or a destination
        // is created, and the remaining kinds still run.
        if (!objrt::io::DirectoryExists(sourcePath))
        {
            ::D::Warn(String::NewUtf8(std::string(kind.label) + " has no shipped folder " + source + "; nothing copied"),
                      false);
            continue;
        }
        auto files = objrt::io::GetFiles(sourcePath);
        Ref<String> destinationPath = String::NewUtf8(destination);
        // The folder has to exist before the copy, because CopyFilesFromDir only builds file paths
        // and creates no folders.
        if (!objrt::io::DirectoryExists(destinationPath))
            objrt::io::CreateDirectory(destinationPath);
        CopyFilesFromDir(files, destinationPath);
    }
}

// Files already at the destination are left as they are, so running it again only fills gaps and
// does not refresh a file whose shipped content has changed.
void GameUtility::CopyFilesFromDir(Ref<objrt::Array<Ref<String>>> files, Ref<String> dataPath)
{
    if (!files)
        objrt::ThrowNullReference("No files.");
    for (Ref<String> file : *files)
    {
        std::string extension = Utf8(objrt::io::GetExtension(file));
        bool excluded = false;
        for (const char* never : kNeverCopied)
            excluded = excluded || extension == never;
        if (excluded)
            continue;
        // The folder and file name are joined without a separator, so dataPath must already end
        // with one.
        Ref<String> destination = String::NewUtf8(Utf8(dataPath) + Utf8(objrt::io::GetFileName(file)));
        if (objrt::io::FileExists(destination))
            continue;
        objrt::io::CopyFile(file, destination);
        // Reached only after a real copy; excluded files and files already present do not report a
        // write.
        UlviBase::LocalPath::NoteDLCWrite();
    }
}

// Returns false and changes nothing when the unit or its master record is missing or the level is
// above the master's maximum.
bool GameUtility::IncreaseUnitLevel_DEBUG(uint32_t unit_dbid, int32_t newLevel)
{
    Ref<GamePlayer> player = Player();
    Ref<Unit> unit = player->GetUnitByID(unit_dbid);
    Ref<MUnit> master = unit ? unit->getMetaUnit() : nullptr;
    if (!master || newLevel > master->get_MaxLevel())
        return false;
    // A level's table entry is where it ends: the level starts where the one below ends
    // (level 1 at no experience), so the unit lands at the level asked for.
    unit->exp = newLevel >= 2 ? static_cast<int32_t>(unit->GetLevelXP(newLevel - 1)) : 0;
    // The gains must return to zero first, because the loop below adds to them; otherwise a second
    // call would stack on the first.
    unit->recovery_gained = 0;
    unit->hp_gained = 0;
    unit->def_gained = 0;
    unit->attack_gained = 0;
    unit->dex_gained = 0;
    // Level 1 adds no gains, so the sum starts at 2: asking for level 3 adds the amounts for
    // levels 2 and 3. For level 1 the loop does not run and the gains stay 0.
    for (int32_t level = 2; level <= newLevel; ++level)
    {
        unit->recovery_gained += unit->GetRecAtLevel(level);
        unit->hp_gained += unit->GetHPAtLevel(level);
        unit->attack_gained += unit->GetAtkAtLevel(level);
        unit->def_gained += unit->GetDefAtLevel(level);
        unit->dex_gained += unit->GetDexAtLevel(level);
    }
    player->set_IsDirty(true);
    return true;
}

// Level 0 is a request for the highest level, taken as the number of records in the experience
// table, so 60 records mean level 60. If the table is not available the level stays 0.
void GameUtility::SetPlayerLevel_DEBUG(int32_t newLevel)
{
    Ref<GamePlayer> player = Player();
    if (newLevel == 0)
    {
        auto levels = Table<MPlayerExp>("player_xp_data");
        newLevel = levels && levels->data ? levels->data->get_Count() : 0;
    }
    // The level is set through experience. SetConfiguration comes afterwards so that it runs with
    // the new value in place.
    player->set_exp(player->GetExpAtLevel(newLevel));
    player->SetConfiguration();
    player->set_IsDirty(true);
}

void GameUtility::ClearDLCData_DEBUG()
{
    Ref<String> folder = UlviBase::LocalPath::get_DLCPath();
    if (folder && objrt::io::DirectoryExists(folder))
    {
        // Removes the folder with everything below it and does not create it again. The write is
        // noted only when there was a folder to delete.
        objrt::io::DeleteDirectory(folder, true);
        UlviBase::LocalPath::NoteDLCWrite();
    }
}

void GameUtility::ClearItemInventory_DEBUG()
{
    Ref<GamePlayer> player = Player();
    // The inventory reference is dropped, not emptied, so item_inventory is null after this call.
    // The evolution items are held separately and stay.
    player->item_inventory = nullptr;
    player->set_IsDirty(true);
}

void GameUtility::ClearEvolutionItemInventory_DEBUG()
{
    Ref<GamePlayer> player = Player();
    player->evolve_item_inventory = nullptr;
    player->set_IsDirty(true);
}

Ref<UlviBase::Dict> GameUtility::GetDictData(Ref<StateObjects> dict)
{
    if (!dict)
        return nullptr;
    Ref<UlviBase::Dict> out = objrt::New<UlviBase::Dict>();
    // A null entry keeps its key with a null value, so the result has the same keys as the input.
    for (auto entry : *dict)
        out->set_Item(entry.key, entry.value ? Ref<System::Object>(entry.value->ToDict()) : nullptr);
    return out;
}

void GameUtility::CheckAndLaunchNewsPopup(bool)
{
    Ref<InboxService> inbox = UlviBase::Service::Get<InboxService>();
    if (!inbox || inbox->get_IsFetchingData())
        return;
    (void)inbox->get_InboxBroadcastObjectList();
}
}
