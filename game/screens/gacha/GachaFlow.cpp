// Applying a summon answer to the player's state: the client-side payment, the
// sequence number, every unit, shard, item and piece of equipment, the record's
// rewards, the tutorial's claims and the reports, in one step; then the upload, the
// portal and the result layer.
#include "game/screens/gacha/GachaScreenSceneHandler.h"

#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "objrt/exceptions.h"

#include <string>

#include <unordered_set>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using UlviBase::Analytics::AREA;
using UlviBase::Analytics::RESOURCE_TYPE;
using UlviBase::Analytics::SPEND_EVENT;

namespace
{
Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}

bool HasUnitRecord(uint32_t id)
{
    try
    {
        Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
        return manager && manager->GetMetaObject(id, Text("unit_data"));
    }
    catch (const objrt::ManagedException&)
    {
        return false;
    }
}

Ref<GamePlayer> FlowPlayer()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

// Shards of a summon for a unit of the player's already found: the unit takes them and
// the duplicates' map records them under the unit's kind, as AddGachaUnitShard does for
// a kind it looks up.
void GiveShards(const Ref<GamePlayer>& player, const Ref<Unit>& unit, uint32_t id, int32_t amount,
                const Ref<GachaScreenSceneHandler::ShardMap>& map)
{
    player->AddShardsToUnit(unit, amount);
    map->set_Item(id, amount);
}
}

void GachaScreenSceneHandler::AddGachaUnitShard(uint32_t unitId, int32_t shardAmount, Ref<ShardMap> map)
{
    if (Ref<GamePlayer> player = FlowPlayer())
        player->AddUnitShard(unitId, shardAmount);
    if (map)
        map->set_Item(unitId, shardAmount);
}

Ref<GachaScreenSceneHandler::ShardMap> GachaScreenSceneHandler::ApplyGachaResult(Ref<GachaResponse> response)
{
    Ref<GamePlayer> player = FlowPlayer();
    if (!player || !response)
        return nullptr;
    Ref<GachaUnits> record = response->gacha_type;
    const int32_t gachaKind = record ? record->get_GachaDataID() : 0;
    const Ref<String> name = record ? record->get_Name() : nullptr;
    const bool paid = m_multipleGachaType == GachaAnimationType::MULTIPLE || !m_isSelectedGachaFree;
    if (paid && record)
    {
        if (gachaKind == 2)
            AnalyticsManager::trackResourceSpending(SPEND_EVENT::GACHA_PREMIUM, RESOURCE_TYPE::PREMIUM_CURRENCY,
                                                    record->get_PremiumCurrencyCost());
        else if (gachaKind == 1)
        {
            player->DeductGold(static_cast<uint32_t>(record->get_GoldCost()));
            AnalyticsManager::trackResourceSpending(SPEND_EVENT::GACHA_NORMAL, RESOURCE_TYPE::GOLD,
                                                    record->get_GoldCost());
        }
        else if (gachaKind == 3)
            AnalyticsManager::trackResourceSpending(SPEND_EVENT::GACHA_VIP, RESOURCE_TYPE::PREMIUM_CURRENCY,
                                                    record->get_PremiumCurrencyCost());
    }
    player->set_gacha_seq(player->get_gacha_seq() + 1);
    Ref<ShardMap> duplicates = objrt::New<ShardMap>();
    // The units this result added: a later copy of one in the same result is shards of a unit
    // the player owns since this summon, not new again.
    std::unordered_set<uint32_t> added;
    auto newUnit = [&added](uint32_t id, bool isNew) { return isNew && added.count(id) == 0; };
    for (int32_t i = 0; response->gacha_items && i < response->gacha_items->get_Count(); ++i)
    {
        Ref<GachaItem> item = response->gacha_items->get_Item(i);
        if (!item)
            continue;
        const uint32_t id = static_cast<uint32_t>(item->get_ID());
        switch (item->get_Type())
        {
        case 1:
            // One walk of the player's units answers both questions (held whole, holding
            // shards) and finds the unit the shards go to.
            if (Ref<Unit> held = player->GetUnitByMetaId(id); held && held->is_aquired)
            {
                item->set_IsNewItem(newUnit(id, held->shard_count <= 0));
                GiveShards(player, held, id, GameUtility::GetShardAmount(id), duplicates);
            }
            // An id without a master record is no unit the player data can add.
            else if (Ref<Unit> unit = HasUnitRecord(id) ? player->AddUnit(id, true, true) : nullptr; !unit)
                D::Error(Text("[GachaScreenSceneHandler] - Unit is null ID : " + std::to_string(id)), false);
            else
            {
                item->set_IsNewItem(true);
                added.insert(id);
                AnalyticsManager::trackUnit(unit->unit_id, unit->get_ID(), AREA::GACHA, 1);
            }
            break;
        case 2:
            // The first unit of the kind, as IsUnitExist and AddUnitShard find it.
            if (Ref<Unit> holder = player->GetUnitByMetaId(id))
            {
                item->set_IsNewItem(newUnit(id, holder->shard_count <= 0));
                GiveShards(player, holder, id, item->get_Quantity(), duplicates);
            }
            else
            {
                item->set_IsNewItem(newUnit(id, true));
                AddGachaUnitShard(id, item->get_Quantity(), duplicates);
            }
            break;
        case 3:
            item->set_IsNewItem(!player->IsMaterialItemExist(id));
            player->AddItem(id, item->get_Quantity());
            break;
        case 4:
            item->set_IsNewItem(!player->IsEquipmentExist(id));
            player->AddEquipment(id, item->get_Quantity());
            break;
        default:
            continue;
        }
        AnalyticsManager::trackGachaReward(gachaKind, item, name);
    }
    AnalyticsManager::trackGachaCount(name);
    if (record && record->get_CoinsReward() > 0)
    {
        player->AddGold(static_cast<uint32_t>(record->get_CoinsReward()));
        AnalyticsManager::trackResourceEarning(EARN_EVENT::GACHA, RESOURCE_TYPE::GOLD, record->get_CoinsReward(), false,
                                               false, nullptr);
    }
    if (record && record->get_SocialCurrencyReward() > 0)
    {
        player->AddSocialCurrency(record->get_SocialCurrencyReward());
        AnalyticsManager::trackResourceEarning(EARN_EVENT::GACHA, RESOURCE_TYPE::SOCIAL_POINTS,
                                               record->get_SocialCurrencyReward(), false, false, nullptr);
    }
    if (TutorialService::IsRegularGacha_TutorialStage())
    {
        D::Warn(Text("[GachaScreenSceneHandler] - Saving Reg Gacha Claim Setting!"), false);
        player->SaveSetting(Text(GameConstant::KEY_TUTORIAL_REG_GACHA_CLAIM), 1);
    }
    else if (TutorialService::IsPremiumGacha_TutorialStage())
    {
        D::Warn(Text("[GachaScreenSceneHandler] - Saving Premium Gacha Claim Setting!"), false);
        player->SaveSetting(Text(GameConstant::KEY_TUTORIAL_PREMIUM_GACHA_CLAIM), 1);
    }
    player->set_IsDirty(true);
    if (Ref<UlviBase::GameStateManager> states = GameUtility::GetGameStateManager())
        states->PostGameStateOnS3();
    return duplicates;
}

objrt::Coro GachaScreenSceneHandler::GachaFlowTask()
{
    Ref<GamePlayer> player = FlowPlayer();
    Ref<GachaResponse> answer =
        player ? player->GetOtherData(Text(GameConstant::KEY_DO_GACHA)).As<GachaResponse>() : nullptr;
    if (!answer)
        co_return;
    Ref<ShardMap> duplicates = ApplyGachaResult(answer);
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (Ref<VE::GameObject> blocking = popups->get_Blocking(); VE::Object::op_Implicit(blocking))
        VE::Object::Destroy(blocking);
    Ref<UlviBase::Task> animation = VantaExtensions::CoroutineExtensions::StartTask(this, ShowGachaAnimation());
    co_yield animation->get_UntilDone();
    popups->ShowGachaUnitDetailLayer(m_selectedGachaType, m_nextSummonGacha, duplicates, answer->gacha_items);
}
}
