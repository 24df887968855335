/*
 * Makes the reward icons dropped in battle, then flies them to a HUD point and books their worth.
 * createDropItem adds the item to m_dropItems and stores the reward value on its RewardDrop;
 * collectionFlow later starts one singleItemCollectionFlow per item, which waits out the flight
 * and, for coins, units and materials, reads the value back and books it. Booking happens in those
 * per-item flows, so collectionFlow waits for the last of them before removing the items.
 */
#include "game/battle/control/RewardHandlers.h"

#include "api/Resources.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/BattleDrops.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/sprites/sk2dSprite.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"
#include "objrt/text.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
void Warn(const std::string& line)
{
    D::Warn(Ref<System::Object>(String::NewUtf8(line)), false);
}

Ref<String> ItemDropPath()
{
    return objrt::text::Concat(MorvaConstant::S().MORVA_ITEM_DIRECTORY, String::NewUtf8("ItemDrop"));
}

// The stage result the arrivals book into; none without the player's battle data.
Ref<StageResult> LastResult()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    return battle ? battle->GetLastStageResult() : nullptr;
}

// Does nothing without a battle service or HUD, so an arrival can still book its reward then.
void UpdateTopUI()
{
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    if (Ref<BattleMenuHandler> hud = service ? service->get_battleUI() : nullptr)
        hud->updateTopUI();
}

// Gives 0 for an item that is gone or has no RewardDrop; a coin worth 0 leaves the gold totals as
// they were.
int32_t RewardIdOf(const Ref<GameObject>& item)
{
    Ref<RewardDrop> drop = VE::Object::op_Implicit(item) ? item->GetComponent<RewardDrop>() : nullptr;
    return drop ? drop->get_rewardID() : 0;
}
}

// ---- the base

Ref<GameObject> DropRewardHandler::MakeItem(const Ref<String>& prefabPath, const Ref<String>& sprite, int32_t value)
{
    // A missing prefab ends here with null and nothing is added to m_dropItems, so the collection
    // has no entry for it.
    Ref<GameObject> prefab = VE::Resources::Load(prefabPath, objrt::TypeOf<GameObject>()).As<GameObject>();
    if (!VE::Object::op_Implicit(prefab))
        return nullptr;
    Ref<GameObject> item = VE::Object::Instantiate(prefab).As<GameObject>();
    // The icon may sit on a child of the prefab. With no icon or a null sprite name the prefab
    // keeps its own look.
    if (Ref<sk2dSprite> icon = item->GetComponentInChildren<sk2dSprite>(); VE::Object::op_Implicit(icon) && sprite)
        icon->SetSprite(sprite);
    if (Ref<RewardDrop> drop = item->GetComponent<RewardDrop>())
        drop->set_rewardID(value);
    if (!m_dropItems)
        m_dropItems = objrt::New<Items>();
    m_dropItems->Add(item);
    return item;
}

Ref<GameObject> DropRewardHandler::createDropItem(int32_t value, int32_t)
{
    // m_prefabName is overwritten on each call; only the sprite is taken from its field, so
    // subclasses set m_spriteName before calling here.
    m_prefabName = ItemDropPath();
    return MakeItem(m_prefabName, m_spriteName, value);
}

Vector3 DropRewardHandler::getCollectionPoint()
{
    Ref<CameraHandler> cameras = GetComponent<CameraHandler>();
    return cameras ? cameras->GetItemCollectionPoint() : Vector3::get_zero();
}

Coro DropRewardHandler::collectionFlow(UNIT_SIDE)
{
    if (!m_dropItems)
        m_dropItems = objrt::New<Items>();
    const float duration = m_collectingDuration;
    // Fixed before the first pause. The loop also checks the live count, so a list shortened
    // during a pause is not read past its end.
    const int32_t total = m_dropItems->get_Count();
    // Integer division, then raised to at least 1: 7 items in 3 waves give 2 per wave, 2 items in
    // 3 waves give 0 and so 1. A wave count of 0 or less skips the division and also ends at 1.
    int32_t perWave = m_numOfCollectionWaves > 0 ? total / m_numOfCollectionWaves : 0;
    perWave = perWave < 1 ? 1 : perWave;
    int32_t counter = perWave;
    Warn("=====drop reward collection flow=====" + std::to_string(perWave) + " " + std::to_string(total));
    const Vector3 point = getCollectionPoint();
    Ref<BattleControl> control = GetComponent<BattleControl>();
    for (int32_t i = 0; i < total && i < m_dropItems->get_Count(); ++i)
    {
        Ref<GameObject> item = m_dropItems->get_Item(i);
        // counter holds how many items may still start before the next pause. The item right after
        // a pause does not lower it, so with perWave 2 seven items leave in groups of 2, 3 and 2.
        if (counter >= 1)
            --counter;
        else
        {
            co_yield objrt::New<VE::WaitForSeconds>(m_maxCollectingInterval);
            counter = perWave;
        }
        const bool last = i == total - 1;
        if (last)
            Warn("=====collect last===");
        // Each flight is a task of its own, so the loop goes on while earlier items are still in
        // the air.
        Ref<Task> flight = VantaExtensions::CoroutineExtensions::StartTask(
            control, singleItemCollectionFlow(item, point, nullptr, duration).Enumerator());
        // Only the last flight is waited for: all share one duration and it started last, so the
        // others are due no later. removeAll has to follow them, as the arrivals read the reward
        // id from the item.
        if (last)
            while (flight && flight->get_Running())
                co_yield nullptr;
    }
    removeAll();
    co_yield nullptr;
}

// Starts the tween and returns at once; the calling flow waits on its own, so it must use the same
// `duration` for the arrival to match the end of the movement.
void DropRewardHandler::Fly(const Ref<GameObject>& dropItem, Vector3 destPos, float duration, const char* line)
{
    Warn(line);
    if (VE::Object::op_Implicit(dropItem))
        HashTween::MoveTo(dropItem, HashTween::HashOf("position", destPos, "time", duration, "easetype",
                                                      HashTween::EaseType::easeInOutQuad));
}

void DropRewardHandler::Arrived(const Ref<GameObject>& dropItem)
{
    if (VE::Object::op_Implicit(dropItem))
        if (Ref<DropItem> drop = dropItem->GetComponent<DropItem>())
            drop->playCollectionSound();
}

// ---- coins

Ref<GameObject> CoinRewardHandler::createDropItem(int32_t value, int32_t dropCnt)
{
    // Set first, because the base call builds the item from m_spriteName. The amount does not
    // affect the sprite; it is kept as the reward id.
    m_spriteName = String::NewUtf8("item_gold");
    return DropRewardHandler::createDropItem(value, dropCnt);
}

Vector3 CoinRewardHandler::getCollectionPoint()
{
    Ref<CameraHandler> cameras = GetComponent<CameraHandler>();
    return cameras ? cameras->GetCoinCollectionPoint() : Vector3::get_zero();
}

Coro CoinRewardHandler::singleItemCollectionFlow(Ref<GameObject> dropItem, Vector3 destPos, Ref<GameObject>,
                                                 float duration)
{
    // The flow outlives this call: self keeps the handler alive while it is suspended.
    Ref<CoinRewardHandler> self(this);
    Fly(dropItem, destPos, duration, "====collect reward coin====");
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    Arrived(dropItem);
    // Read once, while the item is still shown, so that the loading service, the HUD counter and
    // the stage result get the same amount.
    const int32_t worth = RewardIdOf(dropItem);
    if (Ref<PVEAssetLoadingService> loading = UlviBase::Service::Get<PVEAssetLoadingService>())
        loading->increaseCoinReward(worth);
    BattleMenuHandler::S().UserCurrentGold += worth;
    UpdateTopUI();
    if (Ref<StageResult> result = LastResult())
        result->gold += worth;
    if (VE::Object::op_Implicit(dropItem))
        hideItem(dropItem);
}

// ---- units

Ref<GameObject> UnitRewardHandler::createDropItem(int32_t value, int32_t)
{
    // Goes straight to MakeItem: the base createDropItem would overwrite m_prefabName, which here
    // is the prefix for later units too. Unit 300 gives the prefix followed by "2" and the sprite
    // "t300".
    Ref<String> prefix = m_prefabName ? m_prefabName : String::Empty();
    Ref<String> path = objrt::text::Concat(prefix, String::NewUtf8(std::to_string(RarityDigit(value))));
    return MakeItem(path, String::NewUtf8("t" + std::to_string(value)), value);
}

Coro UnitRewardHandler::singleItemCollectionFlow(Ref<GameObject> dropItem, Vector3 destPos, Ref<GameObject>,
                                                 float duration)
{
    Ref<UnitRewardHandler> self(this);
    Fly(dropItem, destPos, duration, "====colllect unit reward=====");
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    Arrived(dropItem);
    // One per unit, whatever its id; the id itself goes into the stage result.
    BattleMenuHandler::S().UserCurrentSoul += 1;
    UpdateTopUI();
    if (Ref<StageResult> result = LastResult())
    {
        if (!result->units)
            result->units = objrt::New<IntList>();
        result->units->Add(RewardIdOf(dropItem));
    }
    if (VE::Object::op_Implicit(dropItem))
        hideItem(dropItem);
}

// ---- materials

Ref<GameObject> MaterialRewardHandler::createDropItem(int32_t value, int32_t dropCnt)
{
    // The bare id names the sprite: material 42 uses "42", without the "t" a unit has.
    m_spriteName = String::NewUtf8(std::to_string(value));
    return DropRewardHandler::createDropItem(value, dropCnt);
}

Coro MaterialRewardHandler::singleItemCollectionFlow(Ref<GameObject> dropItem, Vector3 destPos, Ref<GameObject>,
                                                     float duration)
{
    Ref<MaterialRewardHandler> self(this);
    Fly(dropItem, destPos, duration, "=====collect material =====");
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    Arrived(dropItem);
    if (Ref<StageResult> result = LastResult())
    {
        if (!result->material_ids)
            result->material_ids = objrt::New<IntList>();
        result->material_ids->Add(RewardIdOf(dropItem));
    }
    if (VE::Object::op_Implicit(dropItem))
        hideItem(dropItem);
}

// ---- evolution items

Ref<GameObject> EvoRewardHandler::createDropItem(int32_t value, int32_t dropCnt)
{
    m_spriteName = String::NewUtf8(std::to_string(value));
    return DropRewardHandler::createDropItem(value, dropCnt);
}

Coro EvoRewardHandler::singleItemCollectionFlow(Ref<GameObject> dropItem, Vector3 destPos, Ref<GameObject>,
                                                float duration)
{
    Ref<EvoRewardHandler> self(this);
    Fly(dropItem, destPos, duration, "=====collect evo item====");
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    Arrived(dropItem);
    if (VE::Object::op_Implicit(dropItem))
        hideItem(dropItem);
}
}

using namespace objrt::attrs;

// Members are registered under string names, so renaming one in C++ leaves its string unchanged.
// singleItemCollectionFlow is not listed because this class does not override it.
OBJRT_REGISTER(game::DropRewardHandler, "", "DropRewardHandler")
{
    using T = game::DropRewardHandler;
    c.Ctor(&T::ctor);
    c.Field("m_spriteName", &T::m_spriteName, Public);
    c.Field("m_prefabName", &T::m_prefabName, Public);
    c.Method("createDropItem", &T::createDropItem, Public | Virtual);
    c.Method("collectionFlow", &T::collectionFlow, Public | Virtual);
    c.Method("getCollectionPoint", &T::getCollectionPoint, Public | Virtual);
}

// Of the reward subclasses only this one lists getCollectionPoint, as it alone overrides it.
OBJRT_REGISTER(game::CoinRewardHandler, "", "CoinRewardHandler")
{
    using T = game::CoinRewardHandler;
    c.Ctor(&T::ctor);
    c.Method("createDropItem", &T::createDropItem, Public | Virtual);
    c.Method("singleItemCollectionFlow", &T::singleItemCollectionFlow, Public | Virtual);
    c.Method("getCollectionPoint", &T::getCollectionPoint, Public | Virtual);
}

OBJRT_REGISTER(game::UnitRewardHandler, "", "UnitRewardHandler")
{
    using T = game::UnitRewardHandler;
    c.Ctor(&T::ctor);
    c.Method("createDropItem", &T::createDropItem, Public | Virtual);
    c.Method("singleItemCollectionFlow", &T::singleItemCollectionFlow, Public | Virtual);
}

OBJRT_REGISTER(game::MaterialRewardHandler, "", "MaterialRewardHandler")
{
    using T = game::MaterialRewardHandler;
    c.Ctor(&T::ctor);
    c.Method("createDropItem", &T::createDropItem, Public | Virtual);
    c.Method("singleItemCollectionFlow", &T::singleItemCollectionFlow, Public | Virtual);
}

OBJRT_REGISTER(game::EvoRewardHandler, "", "EvoRewardHandler")
{
    using T = game::EvoRewardHandler;
    c.Ctor(&T::ctor);
    c.Method("createDropItem", &T::createDropItem, Public | Virtual);
    c.Method("singleItemCollectionFlow", &T::singleItemCollectionFlow, Public | Virtual);
}
