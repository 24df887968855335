// The player state from outside: the bytes as the JSON of a state dictionary read
// into a new player, then written and read again (the second read must give the
// same text), and the player's operations run at a few device times. A state that
// does not read is a managed error, never a crash and never a half-read player
// handed on.
#include <cstdint>
#include <functional>
#include <string>

#include "System/DateTime.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;

int64_t g_DeviceSeconds = 0;
// Turns Unix seconds into ticks of 100 nanoseconds counted from year 1: 62135596800 seconds lie
// between the two starting points and each second has 10000000 ticks. For 0 it gives
// 621355968000000000.
int64_t DeviceClock() { return (g_DeviceSeconds + 62135596800LL) * 10000000LL; }

using vanta::fuzz::Try;

// The text form in which two players are compared; writing can raise a managed error, so the first
// caller wraps it in Try.
std::string JsonOf(const Ref<game::GamePlayer>& player)
{
    return objrt::ToUtf8(UlviBase::Json::Serialize(player->ToDict()));
}

// Nearly every call has its own Try, so a refused operation does not keep the next from running.
// The results are not checked, and the changes add up: the entry function passes the same player
// three times.
void Operations(const Ref<game::GamePlayer>& player)
{
    Try([&] { player->GetCurrentEnergy(); });
    Try([&] { player->GetTotalEnergyRefillTime(); });
    Try([&] { player->DeductEnergy(1); });
    Try([&] { player->AddEnergy(3, true); });
    Try([&] { player->AddEnergy(3, false); });
    Try([&] { player->GetMaxEnergy(); });
    Try([&] { player->DeductEliteDungeonTries(7); });
    Try([&] { player->RefreshEliteDungeon(7); });
    Try([&] { player->GetEliteDungeonRefreshTBR(); });
    Try([&] { player->DeductEliteDungeonRefresh(); });
    Try([&] { player->AddXP(120); });
    Try([&] { player->GetCurrentExpPercent(); });
    Try([&] { player->AddGold(10); });
    Try([&] { player->DeductGold(5); });
    // Adding comes before deducting, so there is an item 3 to take even when the state read held
    // none.
    Try([&] { player->AddItem(3, 2); });
    Try([&] { player->DeductItem(3, 1); });
    Try([&] { player->DeductEquipment(201, 1); });
    Try([&] { player->GetItemsFromInventory(game::inventory::ItemType::Potion); });
    Try([&] { player->DeductPass(1); });
    Ref<String> table = String::NewUtf8("level_stats");
    Ref<String> level = String::NewUtf8("curr-level");
    Ref<String> quest = String::NewUtf8("quest-temp-data");
    Try([&] { player->GetPlayerHistory(table, 1u); });
    Try([&] { player->GetPlayerHistory(table, int32_t{-1}); });
    Try([&] { player->SavePlayerHistory(table, 2u, objrt::New<UlviBase::Dict>()); });
    // Reads the entry before the two clears below, which would otherwise leave nothing of the
    // state's own to find.
    Try([&] { player->GetExtraInfo(level, quest); });
    Try([&] { player->SaveExtraInfo(String::NewUtf8("next-zone"), String::NewUtf8("zone-id"), objrt::New<UlviBase::Dict>()); });
    Try([&] { player->ClearExtraInfo(level, quest); });
    Try([&] { player->ClearExtraInfo(level, nullptr); });
    // The achievements the state holds, under the fixed table of the target.
    Try([&] {
        Ref<game::AchievementManager> achievements = player->achievementMGR;
        if (!achievements)
            return;
        // 2, 12, 38 and 39 are the "tp" values of the four table rows; 14 and 44 have no row, so
        // the call also runs for types the table does not know.
        for (int32_t type : {2, 12, 38, 39, 14, 44})
            Try([&] { achievements->AchievmentActionCompleted(static_cast<game::AchievementType>(type), 1, 3); });
        for (auto category : {game::AchievementCategory::OneTime, game::AchievementCategory::Daily,
                              game::AchievementCategory::Repeatable})
        {
            Try([&] { achievements->GetActiveAchievements(category); });
            Try([&] { achievements->GetClaimedAchievements(category); });
            Try([&] { achievements->isThereFinishedUnclaimedAchviements(category); });
        }
        // The outer Try covers the walk itself, the inner ones each call, so one bad record does
        // not end the loop. Each claim is added before it is removed, so the removal meets a
        // record just claimed.
        if (achievements->m_achievements)
            for (auto entry : *achievements->m_achievements)
            {
                Ref<game::AchievementData> record = entry.value;
                Try([&] { record->GetCountStatus(); });
                Try([&] { record->get_sortType(); });
                Try([&] { achievements->CheckRewardClaimedLocally(record); });
                Try([&] { achievements->AddRewardClaimedLocally(record); });
                Try([&] { achievements->RemoveFromClaimedLocally(record); });
            }
    });
    Try([&] {
        // The state may lack these records. They come last, so they are read as the operations
        // above left them.
        if (player->time_based_resources)
            for (auto entry : *player->time_based_resources)
            {
                Ref<game::TimeBasedResource> record = entry.value;
                Try([&] { record->get_Value(); });
                Try([&] { record->GetRemainingTime(); });
            }
    });
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        // Installed once, before any state is read, so that the operations run at the times set
        // below and not at the machine's own.
        objrt::time::SetClock(&DeviceClock);
        return true;
    }();
    (void)started;
    // A loader without its start-up or master data, holding the player read.
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    // The game state manager starts without a player; one is put in only after a state has been
    // read whole.
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    // Master data: an achievement table of each category and rule (none reported
    // to the game service), nothing else.
    static objrt::Handle<game::GameMetaManager> s_manager = [] {
        // Four rows that differ in "ct", "tp" and targets, among them a "tvy" of 0. The handle
        // keeps the table alive across inputs.
        Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        manager->PopulateTable(String::NewUtf8("achievement"), UlviBase::Json::Deserialize(std::string_view(R"({"data": {
            "1": {"_id": 1, "ct": 1, "tp": 12, "tvx": 1, "tvy": 5},
            "2": {"_id": 2, "ct": 3, "tp": 39, "tvy": 4},
            "3": {"_id": 3, "ct": 2, "tp": 38, "tvy": 1, "ub": 1},
            "4": {"_id": 4, "ct": 1, "tp": 2, "tvy": 0}}, "key": "1"})")).As<UlviBase::Dict>());
        return objrt::Handle<game::GameMetaManager>(manager);
    }();
    loader->m_metaDataManager = s_manager.Target();
    UlviBase::GameLoader::set_Instance(loader);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Ref<game::GamePlayer> player = nullptr;
    try
    {
        Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(text).As<UlviBase::Dict>();
        Ref<game::GamePlayer> read = objrt::New<game::GamePlayer>();
        read->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
        // Reached only when FromDict has returned. On a managed error player stays null, and
        // everything up to the clean-up is skipped.
        player = read;
    }
    catch (const objrt::ManagedException&)
    {
    }
    if (player)
    {
        loader->m_gameStateManager->m_player = player;
        // What was written reads back to the same text.
        std::string written;
        // An empty text marks a failed write, since even an empty dictionary is written as {}. The
        // comparison is then skipped, but the operations still run.
        Try([&] { written = JsonOf(player); });
        if (!written.empty())
        {
            Ref<game::GamePlayer> again = objrt::New<game::GamePlayer>();
            Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(written)).As<UlviBase::Dict>();
            vanta::fuzz::Check(dict != nullptr);
            bool reread = true;
            try
            {
                // A managed error is accepted for the input's bytes but not here: this text was
                // written by the player itself, so failing to read it fails the check below.
                again->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
            }
            catch (const objrt::ManagedException&)
            {
                reread = false;
            }
            vanta::fuzz::Check(reread);
            // Compares the two written texts, not the input, which may leave fields out or order
            // them differently: for {} the first writing is the reference. It is done before
            // Operations, which change the player.
            vanta::fuzz::Check(JsonOf(again) == written);
        }
        // The times only move forward, by 650 seconds and then to three days (259200 seconds)
        // after the first. As the same player goes through all of them, later rounds see time
        // passed since what the earlier ones stored.
        for (int64_t seconds : {int64_t{1767225600}, int64_t{1767225600 + 650}, int64_t{1767225600 + 86400 * 3}})
        {
            g_DeviceSeconds = seconds;
            Operations(player);
        }
    }
    // State objects made by the read subscribe to the master-data reload event.
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    // Drops the global reference, so that the next input does not find this input's loader and
    // player through it.
    UlviBase::GameLoader::set_Instance(nullptr);
    return 0;
}
