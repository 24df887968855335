// Bytes from outside read by the answer reader three ways: as an event-start
// answer made into an event battle, whose display wave, wave steps and event
// parameters then run; as a summon catalogue and a summon's answer, whose
// accessors run; and as an arena league and a map of leagues, whose reward
// choices run and which are sorted by league id. Managed errors are answers,
// never a crash.
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ArenaRewardRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/GachaRecords.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;

using vanta::fuzz::Try;

void RunBattle(const Ref<game::MEventStartData>& start)
{
    // The event form needs master data for its cleared flag; without it the same
    // battle is assembled by hand.
    Ref<game::BattleData> battle = nullptr;
    Try([&] { battle = objrt::New<game::BattleData>(start, nullptr, nullptr); });
    if (!battle)
    {
        battle = objrt::New<game::BattleData>();
        battle->qid = start->location_id;
        battle->curr_wave = static_cast<int32_t>(static_cast<uint32_t>(start->current_wave) + 1u);
        battle->waves = start->battle_data;
        battle->event_data = start;
    }
    vanta::fuzz::Check(battle->waves.Raw() == start->battle_data.Raw());
    Try([&] {
        Ref<game::WaveData> shown = battle->GetUnitsToDisplay();
        vanta::fuzz::Check(!shown == !battle->waves);
    });
    Try([&] {
        Ref<UlviBase::Dict> parameters = battle->GetEventParameters();
        vanta::fuzz::Check(parameters->get_Count() == 4);
    });
    for (int32_t wave : {0, 1, start->current_wave, 2147483647})
        Try([&] {
            battle->WaveCompleted(wave, nullptr);
            vanta::fuzz::Check(battle->curr_wave == static_cast<int32_t>(static_cast<uint32_t>(wave) + 1u));
        });
    Try([&] { battle->AddWaveReward(objrt::New<game::RewardItem>(2, 1u)); });
}
}

void RunOffer(const Ref<game::Gacha>& offer)
{
    if (!offer)
        return;
    (void)offer->get_Name();
    (void)offer->get_IsEnabled();
    (void)offer->get_FreeEndDate();
    offer->set_SocialCurrencyCost(offer->get_SocialCurrencyCost());
    offer->set_GachaDataID(offer->get_GachaDataID());
    vanta::fuzz::Check(objrt::ToUtf8(offer->getTableName()) == " ");
}

void RunSummons(std::string_view text)
{
    if (Ref<game::GachaData> catalogue = UlviBase::Json::Read<game::GachaData>(text))
    {
        if (catalogue->gacha_list)
            for (auto entry : *catalogue->gacha_list)
                RunOffer(entry.value);
        if (catalogue->gacha_configs && catalogue->gacha_configs->elemental_rates)
            (void)catalogue->gacha_configs->elemental_rates->rate_up_amount;
    }
    if (Ref<game::GachaResponse> answer = UlviBase::Json::Read<game::GachaResponse>(text))
    {
        if (answer->gacha_items)
            for (int32_t i = 0; i < answer->gacha_items->get_Count(); ++i)
                if (Ref<game::GachaItem> item = answer->gacha_items->get_Item(i))
                {
                    item->set_IsNewItem(!item->get_IsNewItem());
                    (void)(item->get_ID() + item->get_Type() + item->get_Quantity());
                }
        RunOffer(answer->gacha_type);
        if (answer->gacha_type && answer->gacha_type->get_Units())
            for (auto element : *answer->gacha_type->get_Units())
                vanta::fuzz::Check(!element.value || element.value->get_Count() >= 0);
    }
}

// The first set of the kind, found by a walk of its own; null without one.
Ref<game::ArenaRewardItem> FirstSet(const Ref<game::ArenaRankingReward>& league, game::ArenaRewardType type)
{
    for (int32_t i = 0; league->rewards && i < league->rewards->get_Count(); ++i)
        if (Ref<game::ArenaRewardItem> set = league->rewards->get_Item(i); set && set->rt == type)
            return set;
    return nullptr;
}

void RunLeague(const Ref<game::ArenaRankingReward>& league)
{
    Try([&] {
        Ref<game::ArenaRewardItem> daily = league->GetDailyReward();
        vanta::fuzz::Check(daily.Raw() == FirstSet(league, game::ArenaRewardType::Daily).Raw());
        Ref<game::ArenaRewardItem> season = league->GetSeasonReward();
        vanta::fuzz::Check(season.Raw() == FirstSet(league, game::ArenaRewardType::Season).Raw());
        for (const Ref<game::ArenaRewardItem>& set : {daily, season})
            if (set)
            {
                vanta::fuzz::Check(set->GetGoldReward() == 0 && set->GetShardsReward() == 0);
                if (Ref<game::ArenaRewardItem::Rewards> rewards = set->GetRewardList())
                    for (int32_t i = 0; i < rewards->get_Count(); ++i)
                        if (Ref<game::ArenaRewardItemInfo> reward = rewards->get_Item(i))
                            (void)(reward->get_ItemId() + reward->get_RewardType() + reward->get_Quantity());
            }
    });
}

void RunLeagues(std::string_view text)
{
    using Leagues = System::Collections::Generic::List<Ref<game::ArenaRankingReward>>;
    Ref<Leagues> leagues = objrt::New<Leagues>();
    if (Ref<game::ArenaRankingReward> league = UlviBase::Json::Read<game::ArenaRankingReward>(text))
        leagues->Add(league);
    // A map of leagues, as the arena state keeps them: each value read on its own.
    if (Ref<UlviBase::Dict> map = UlviBase::Json::Deserialize(text).As<UlviBase::Dict>())
        for (auto entry : *map)
            if (entry.value)
                if (Ref<game::ArenaRankingReward> league = UlviBase::Json::Read<game::ArenaRankingReward>(
                        objrt::ToUtf8(UlviBase::Json::Serialize(entry.value))))
                    leagues->Add(league);
    for (int32_t i = 0; i < leagues->get_Count(); ++i)
        RunLeague(leagues->get_Item(i));
    Ref<game::SortArenaRankByLeagueId> order = objrt::New<game::SortArenaRankByLeagueId>();
    const int32_t count = leagues->get_Count();
    leagues->SortWith([&](const Ref<game::ArenaRankingReward>& x, const Ref<game::ArenaRankingReward>& y) {
        return order->Compare(x, y);
    });
    vanta::fuzz::Check(leagues->get_Count() == count);
    for (int32_t i = 1; i < count; ++i)
        vanta::fuzz::Check(leagues->get_Item(i - 1)->league_id <= leagues->get_Item(i)->league_id);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime(true);
        return true;
    }();
    (void)started;
    // A loader without its start-up, holding a player.
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    UlviBase::GameLoader::set_Instance(loader);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try
    {
        if (Ref<game::MEventStartData> start = UlviBase::Json::Read<game::MEventStartData>(text))
            RunBattle(start);
    }
    catch (const objrt::ManagedException&)
    {
    }
    Try([&] { RunSummons(text); });
    Try([&] { RunLeagues(text); });
    // State objects made by the read subscribe to the master-data reload event.
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    UlviBase::GameLoader::set_Instance(nullptr);
    // The refresher the input's state objects joined holds a weak handle of each and gives
    // them back in its finaliser; without the finalisers that the game runs every frame,
    // the handle table filled after some 690,000 inputs.
    vanta::fuzz::CollectAfterInput();
    return 0;
}
