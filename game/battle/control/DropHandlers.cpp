/*
 * Spawns what falls from a struck unit and gathers it up again: generic drop items, coins that pay
 * gold, and treasure boxes that open. The generate methods build unstarted task trees in which
 * each drop has its own LinkListTask, and the flow running in that list appends the later steps,
 * such as the fall and the flight, to it. DropItemHandler holds the shared spawning and pacing,
 * and CoinHandler overrides the virtual steps to add payment. Live objects are tracked in
 * m_dropItems and m_treasueBoxes, so whoever destroys one must also take it off its list.
 */
#include "api/Resources.h"
#include "game/ui/ScreenReport.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/DropItemHandler.h"
#include "game/battle/control/TreasureBoxHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/BattleDrops.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIEventListener.h"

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
Ref<GameObject> Load(const Ref<String>& path)
{
    // A path that yields no GameObject gives null, which the create methods pass on as "no drop".
    return VE::Resources::Load(path, objrt::TypeOf<GameObject>()).As<GameObject>();
}

void FaceBattleCamera(const Ref<GameObject>& item, const Ref<GameObject>& manager)
{
    Ref<alwaysFacingCamera> facing = item->GetComponent<alwaysFacingCamera>();
    Ref<CameraHandler> cameras = manager->GetComponent<CameraHandler>();
    // Does nothing unless the item has the facing component and the manager has a CameraHandler,
    // so plain prefabs can be passed in as well.
    if (facing && cameras)
        facing->setCamera(cameras->get_camera3D(), false);
}

void PlayUISound(const char* name)
{
    // Without a sound service the call is silent, and the flow around it still runs on.
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        sounds->playUISound(String::NewUtf8(name), SoundOpt::None, true, 1.0f, 1.0f, 128);
}

Task::Host ControlHost(const Ref<GameObject>& manager)
{
    // Drop lists are hosted by the BattleControl on the manager object, not by the drop handler
    // itself.
    return Task::Host(manager->GetComponent<BattleControl>());
}
}

// ---- drop items

void DropItemHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_dropRangeMin = Vector3(1, 0, 1);
    m_dropRangeMax = Vector3(-1, 0, -1);
    // This is the pause between collection waves in seconds; m_collectingDuration is the flight
    // time of a single item.
    m_maxCollectingInterval = 0.1f;
    m_collectingDuration = 1.0f;
    m_totalCollectionDuration = 2.0f;
    m_numOfCollectionWaves = 5;
    m_orbIncrementSize = 1.5f;
}

void DropItemHandler::Start()
{
    // createDropItem and the collection flows use this list without a check, so Start must have
    // run before the first drop; only removeAll accepts a null list.
    m_dropItems = objrt::New<Items>();
}

Vector3 DropItemHandler::DrawLanding()
{
    // x and z are drawn separately and y stays 0, so drops scatter over the ground plane only. The
    // result goes to set_endPos in DropOne.
    const float x = VE::Random::Range(m_dropRangeMin.x, m_dropRangeMax.x);
    const float z = VE::Random::Range(m_dropRangeMin.z, m_dropRangeMax.z);
    return Vector3(x, 0, z);
}

Ref<GameObject> DropItemHandler::DropOne(const Ref<UlviBase::LinkListTask>& task, const Ref<GameObject>& target,
                                         int32_t value, int32_t count, int32_t baseValue, int32_t dropCount)
{
    // A virtual call: the subclass decides which prefab is made and registers the object in
    // m_dropItems.
    Ref<GameObject> item = createDropItem(value, count);
    if (!item)
        return nullptr;
    // Items worth more than their base are drawn larger. With value 30 and base 20 the ratio is
    // 1.5, so the scale is multiplied by m_orbIncrementSize; 20 against 20 gives exactly 1 and
    // keeps its size. The zero test comes first because it guards the division.
    if (baseValue != 0 && static_cast<float>(value) / static_cast<float>(baseValue) > 1.0f)
        item->get_transform()->set_localScale(item->get_transform()->get_localScale() * m_orbIncrementSize);
    FaceBattleCamera(item, get_gameObject());
    Ref<DropItem> drop = item->GetComponent<DropItem>();
    // An object without a DropItem is still returned, so the caller can go on with it, but it gets
    // no landing point and no fall.
    if (!drop)
        return item;
    drop->init(target, get_gameObject());
    drop->set_endPos(DrawLanding());
    // The fall is appended to the list that is running the calling flow, so it plays right after
    // that flow ends.
    if (Ref<UlviBase::SeriesTasks> fall = drop->generateTask(dropCount))
        task->addTask(Ref<Task>(fall));
    return item;
}

Coro DropItemHandler::singleDropItemFlow(Ref<UlviBase::LinkListTask> task, Ref<GameObject> target, int32_t alterValue,
                                         int32_t baseValue, int32_t count)
{
    // One object stands for one item here; count does not multiply anything and is only handed to
    // the fall's generateTask.
    DropOne(task, target, alterValue, 1, baseValue, count);
    co_yield nullptr;
}

Coro DropItemHandler::groupDropItemFlow(Ref<UlviBase::LinkListTask> task, Ref<GameObject> target, int32_t dropCnt,
                                        int32_t alterValue, int32_t baseValue)
{
    // The counterpart of the single flow: one object stands for dropCnt items, and the fall is
    // generated for a single drop.
    DropOne(task, target, alterValue, dropCnt, baseValue, 1);
    co_yield nullptr;
}

Coro DropItemHandler::singleItemCollectionFlow(Ref<GameObject>, Vector3, Ref<GameObject>, float)
{
    // The base version moves nothing and ends after one step; CoinHandler supplies a real flight.
    co_yield nullptr;
}

void DropItemHandler::removeAll()
{
    if (!m_dropItems)
        return;
    for (Ref<GameObject> item : *m_dropItems)
        if (VE::Object::op_Implicit(item))
            VE::Object::Destroy(item);
    m_dropItems->Clear();
}

Ref<Task> DropItemHandler::DropTasks(const Ref<GameObject>& target, int32_t totalDrop, int32_t alterValuePerItem,
                                     int32_t baseValuePerItem, int32_t count)
{
    // A totalDrop of 0 gives an empty parallel task, not null.
    Ref<UlviBase::ParallelTasks> drops = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    for (int32_t i = 0; i < totalDrop; ++i)
    {
        Ref<UlviBase::LinkListTask> one = objrt::New<UlviBase::LinkListTask>(ControlHost(get_gameObject()));
        // The flow receives the very list it runs in, which is how it can append its follow-up
        // steps. The call is virtual, so coins get their own flow here.
        one->addTask(Task::Enumerator(singleDropItemFlow(one, target, alterValuePerItem, baseValuePerItem, count)));
        drops->addTask(Ref<Task>(one));
    }
    return drops;
}

Ref<Task> DropItemHandler::generateDropTask(Ref<GameObject> target, int32_t totalDrop, int32_t alterValuePerItem,
                                            int32_t baseValuePerItem)
{
    return DropTasks(target, totalDrop, alterValuePerItem, baseValuePerItem, 1);
}

Ref<Task> DropItemHandler::generateGroupDropTask(Ref<GameObject> target, int32_t totalDrop, int32_t alterValuePerItem,
                                                 int32_t baseValuePerItem)
{
    // Returns null when there is nothing to drop, so callers must check the result before queuing
    // it.
    if (totalDrop <= 0)
        return nullptr;
    Ref<UlviBase::LinkListTask> one = objrt::New<UlviBase::LinkListTask>(ControlHost(get_gameObject()));
    one->addTask(Task::Enumerator(groupDropItemFlow(one, target, totalDrop, alterValuePerItem, baseValuePerItem)));
    return one;
}

Coro DropItemHandler::collectionFlow(UNIT_SIDE unitSide)
{
    const float duration = m_collectingDuration;
    // Integer division, with a guard against zero waves and a floor of 1: 12 items in 5 waves give
    // 2 per wave, while 3 items give 0 and are raised to 1.
    int32_t perWave = m_numOfCollectionWaves > 0 ? m_dropItems->get_Count() / m_numOfCollectionWaves : 0;
    perWave = perWave < 1 ? 1 : perWave;
    int32_t counter = perWave;
    Ref<BattleUnitHandler> units = GetComponent<BattleUnitHandler>();
    Ref<BattleControl> control = GetComponent<BattleControl>();
    // The loop indexes the live list, so it suits flights that leave the list alone. Coin flights
    // remove their coin, which is why CoinHandler brings its own version working on a copy.
    for (int32_t i = 0; i < m_dropItems->get_Count(); ++i)
    {
        Ref<GameObject> item = m_dropItems->get_Item(i);
        // The receiver is asked for anew for each item, so one collection can spread over several
        // units. With no receiver the destination stays at zero.
        Ref<GameObject> receiver = units ? units->getValidReceiver(unitSide) : nullptr;
        Vector3 destination = Vector3::get_zero();
        if (receiver)
        {
            Ref<BattleUnitView> view = receiver->GetComponent<BattleUnitView>();
            // Half the view's height aims the item at the middle of the unit instead of its feet;
            // a unit without a view gets no offset.
            const float half = view ? view->getSize().y * 0.5f : 0.0f;
            destination = MorvaUtility::calculatePosIn2D(receiver, Vector3(0, half, 0));
        }
        if (counter >= 1)
        {
            --counter;
        }
        else
        {
            // The item that follows a pause does not use up the counter. With 12 items and perWave
            // 2 the groups are 2, 3, 3, 3 and 1, parted by four pauses of m_maxCollectingInterval.
            co_yield objrt::New<VE::WaitForSeconds>(m_maxCollectingInterval);
            counter = perWave;
        }
        Ref<Task> flight = VantaExtensions::CoroutineExtensions::StartTask(
            control, singleItemCollectionFlow(item, destination, receiver, duration).Enumerator());
        // Only the last flight is waited for: all get the same duration and the others left no
        // later. After that removeAll can clear the field.
        if (i == m_dropItems->get_Count() - 1)
            while (flight && flight->get_Running())
                co_yield nullptr;
    }
    removeAll();
    co_yield nullptr;
}

// ---- coins

Ref<GameObject> CoinHandler::createDropItem(int32_t value, int32_t dropCnt)
{
    Ref<GameObject> prefab = Load(MorvaConstant::S().COIN_DROP_PREFAB);
    if (!prefab)
        return nullptr;
    Ref<GameObject> coin = VE::Object::Instantiate(prefab).As<GameObject>();
    // Listed before the CoinDrop check, so removeAll also reaches a coin object that lacks the
    // component.
    m_dropItems->Add(coin);
    if (Ref<CoinDrop> drop = coin->GetComponent<CoinDrop>())
    {
        drop->set_coinValue(value);
        // Value and count are kept apart on the coin and multiplied only when it is collected.
        drop->set_dropCnt(dropCnt);
    }
    return coin;
}

Coro CoinHandler::singleDropItemFlow(Ref<UlviBase::LinkListTask> task, Ref<GameObject> target, int32_t alterValue,
                                     int32_t baseValue, int32_t count)
{
    // DropOne has already appended the fall at this point, so the flight added below comes after
    // it: the coin lands first and then flies off by itself, with no separate collection step.
    Ref<GameObject> coin = DropOne(task, target, alterValue, 1, baseValue, count);
    if (coin)
    {
        Ref<CameraHandler> cameras = GetComponent<CameraHandler>();
        const Vector3 point = cameras ? cameras->GetCoinCollectionPoint() : Vector3::get_zero();
        task->addTask(Task::Enumerator(singleItemCollectionFlow(coin, point, nullptr, m_collectingDuration)));
    }
    co_yield nullptr;
}

Coro CoinHandler::singleItemCollectionFlow(Ref<GameObject> dropItem, Vector3 destPos, Ref<GameObject>, float duration)
{
    // The tween moves the coin on its own; the wait below uses the same duration so that payment
    // falls together with arrival.
    HashTween::MoveTo(dropItem, HashTween::HashOf("position", destPos, "time", duration, "easetype",
                                                  HashTween::EaseType::easeInOutQuad));
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    // The coin may have been destroyed during the wait, for example by removeAll. It then pays
    // nothing, and the flow ends before touching any total.
    Ref<CoinDrop> coin = VE::Object::op_Implicit(dropItem) ? dropItem->GetComponent<CoinDrop>() : nullptr;
    if (!coin)
        co_return;
    // A grouped coin pays for all it stands for: value 10 with a drop count of 3 gives 30.
    const int32_t amount = coin->get_coinValue() * coin->get_dropCnt();
    // The same amount goes to the menu's gold, the loading service's coin reward and the last
    // stage result. A new source of coins has to feed all three or the totals drift apart.
    BattleMenuHandler::S().UserCurrentGold += amount;
    if (Ref<PVEAssetLoadingService> loading = UlviBase::Service::Get<PVEAssetLoadingService>())
        loading->increaseCoinReward(amount);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (Ref<BattleData> battle = player ? player->battleData : nullptr)
        battle->GetLastStageResult()->gold += amount;
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    // The display is refreshed after the totals have changed; without a battle UI the gold still
    // counts.
    if (Ref<BattleMenuHandler> hud = service ? service->get_battleUI() : nullptr)
        hud->updateTopUI();
    hideItem(dropItem);
    // The coin leaves the list before it is destroyed, so a later removeAll or collection does not
    // meet it again.
    m_dropItems->Remove(dropItem);
    VE::Object::Destroy(dropItem);
}

Ref<Task> CoinHandler::generateDropTask(Ref<GameObject> target, int32_t totalDrop, int32_t alterValuePerItem,
                                        int32_t baseValuePerItem)
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    // Unlike the base version, this passes totalDrop as the count for every coin's fall. Each
    // coin's list also holds its flight, so the sound that follows in the series waits until the
    // coins have been collected.
    series->addTask(DropTasks(target, totalDrop, alterValuePerItem, baseValuePerItem, totalDrop));
    series->addTask(Task::Enumerator(collectionSoundFlow()));
    return series;
}

Coro CoinHandler::collectionSoundFlow()
{
    // Wrapped in a flow so that the sound can take a place in a task series; the single yield ends
    // the step.
    PlayUISound("COIN_COLLECT");
    co_yield nullptr;
}

Coro CoinHandler::collectionFlow(UNIT_SIDE)
{
    const float duration = m_collectingDuration;
    // Same pacing as the base flow: 10 coins in 5 waves give 2 per wave, and fewer than 5 coins
    // still give 1.
    int32_t perWave = m_numOfCollectionWaves > 0 ? m_dropItems->get_Count() / m_numOfCollectionWaves : 0;
    perWave = perWave < 1 ? 1 : perWave;
    int32_t counter = perWave;
    // All coins share one destination, so it is worked out once; the side argument has no
    // influence here.
    Ref<CameraHandler> cameras = GetComponent<CameraHandler>();
    const Vector3 point = cameras ? cameras->GetCoinCollectionPoint() : Vector3::get_zero();
    Ref<BattleControl> control = GetComponent<BattleControl>();
    // The list shrinks as coins arrive: the flights are taken from a copy.
    Ref<Items> items = objrt::New<Items>();
    for (Ref<GameObject> item : *m_dropItems)
        items->Add(item);
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        if (counter >= 1)
        {
            // As in the base flow, a coin launched right after a pause is not counted, so later
            // groups hold perWave + 1 coins.
            --counter;
        }
        else
        {
            co_yield objrt::New<VE::WaitForSeconds>(m_maxCollectingInterval);
            counter = perWave;
        }
        Ref<Task> flight = VantaExtensions::CoroutineExtensions::StartTask(
            control, singleItemCollectionFlow(items->get_Item(i), point, nullptr, duration).Enumerator());
        // The last coin launched is the last to arrive, so waiting for its flight covers the
        // earlier ones.
        if (i == items->get_Count() - 1)
            while (flight && flight->get_Running())
                co_yield nullptr;
    }
    // Sweeps up whatever is still listed, such as a coin object without CoinDrop, which its flight
    // leaves in place.
    removeAll();
    co_yield nullptr;
}

// ---- treasure boxes

void TreasureBoxHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_maxCollectingInterval = 0.1f;
    m_collectingDuration = 1.0f;
    m_interval = 0.1f;
}

void TreasureBoxHandler::Start()
{
    m_treasueBoxes = objrt::New<Boxes>();
}

Ref<Task> TreasureBoxHandler::generateDropTask(Ref<GameObject> target, Ref<Rewards> rewardItemList)
{
    // No rewards means null and not an empty task, so the caller must check before queuing it.
    if (!rewardItemList || rewardItemList->get_Count() == 0)
        return nullptr;
    Ref<UlviBase::ParallelTasks> drops = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    const int32_t count = rewardItemList->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<UlviBase::LinkListTask> one = objrt::New<UlviBase::LinkListTask>(ControlHost(get_gameObject()));
        // Each reward gets a box of its own; its index and the total are passed along so the boxes
        // can be laid out in a row.
        one->addTask(Task::Enumerator(singleDropItemFlow(one, target, rewardItemList->get_Item(i), i, count)));
        drops->addTask(Ref<Task>(one));
    }
    return drops;
}

Ref<GameObject> TreasureBoxHandler::createTreasureBox(Ref<RewardItem> rewardItem, Ref<GameObject> owner)
{
    Ref<GameObject> prefab = Load(MorvaConstant::S().TREASURE_BOX_PREFAB);
    if (!prefab)
        return nullptr;
    Ref<GameObject> box = VE::Object::Instantiate(prefab).As<GameObject>();
    // The list is created here if Start has not run yet, so a box can be made at any time.
    if (!m_treasueBoxes)
        m_treasueBoxes = objrt::New<Boxes>();
    m_treasueBoxes->Add(box);
    if (Ref<TreasureDrop> drop = box->GetComponent<TreasureDrop>())
    {
        drop->set_rewardItem(rewardItem);
        // The owner is the unit the box fell from, passed through from generateDropTask as its
        // target.
        drop->set_owner(owner);
    }
    // A tap reaches the handler, which leaves the box for the wave's end.
    if (Ref<UIButtonMessage> message = box->GetComponent<UIButtonMessage>())
    {
        // The click is delivered by method name, so this string must stay equal to the name
        // registered for onBoxClicked at the end of the file.
        message->target = get_gameObject();
        message->functionName = String::NewUtf8("onBoxClicked");
    }
    box->set_layer(28);
    // What the battle shows with the box dropped, for the screens' checks.
    ScreenReport::ScheduleAll("BattleDrop", ScreenReport::kDropSettleFrames);
    return box;
}

Coro TreasureBoxHandler::singleDropItemFlow(Ref<UlviBase::LinkListTask> task, Ref<GameObject> target,
                                            Ref<RewardItem> rewardItem, int32_t index, int32_t count)
{
    Ref<GameObject> box = createTreasureBox(rewardItem, target);
    if (box)
    {
        // The scale is set before the fall is generated, so the box has its final size from the
        // start of its movement.
        box->get_transform()->set_localScale(Vector3(0.8f, 0.8f, 0));
        FaceBattleCamera(box, get_gameObject());
        if (Ref<DropItem> drop = box->GetComponent<DropItem>())
        {
            drop->init(target, get_gameObject());
            // Boxes do not scatter at random like other drops: the end points differ only in x, by
            // index, count and m_interval.
            drop->set_endPos(Vector3(RowOffset(m_interval, index, count), 0, 0));
            if (Ref<UlviBase::SeriesTasks> fall = drop->generateTask(1))
                task->addTask(Ref<Task>(fall));
        }
    }
    co_yield nullptr;
}

Ref<Task> TreasureBoxHandler::generateTreasureBoxCollectionTask()
{
    Ref<UlviBase::ParallelTasks> opening = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    // One sound serves the whole collection, however many boxes there are, and it starts along
    // with their opening.
    if (m_treasueBoxes && m_treasueBoxes->get_Count() > 0)
        opening->addTask(Task::Enumerator(openSoundFlow()));
    if (m_treasueBoxes)
        for (Ref<GameObject> box : *m_treasueBoxes)
        {
            Ref<UlviBase::LinkListTask> one = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
            // As with drops, the flow gets its own list, so opening and removal are appended
            // behind it.
            one->addTask(Task::Enumerator(collectFlow(box, one)));
            opening->addTask(Ref<Task>(one));
        }
    // With no boxes there is no sound task either, so the count is 0 and the caller receives null.
    return opening->get_taskCnt() > 0 ? Ref<Task>(opening) : nullptr;
}

Coro TreasureBoxHandler::collectFlow(Ref<GameObject> treasureBox, Ref<UlviBase::LinkListTask> parentTask)
{
    Ref<TreasureDrop> drop = VE::Object::op_Implicit(treasureBox) ? treasureBox->GetComponent<TreasureDrop>() : nullptr;
    // A box that is destroyed, has no TreasureDrop or is already opening is left alone, so
    // collecting twice does not open it twice. Its removal is then not queued here either.
    if (!drop || drop->get_isOpening())
    {
        co_yield nullptr;
        co_return;
    }
    if (Ref<UlviBase::LinkListTask> open = drop->generateOpenBoxTask())
        parentTask->addTask(Ref<Task>(open));
    // Removal is queued behind the opening; in the other order the box would be gone before its
    // animation could play.
    parentTask->addTask(Task::Enumerator(removeBoxFlow(treasureBox)));
    co_yield nullptr;
}

Coro TreasureBoxHandler::removeBoxFlow(Ref<GameObject> treasureBox)
{
    // Taken off the list even when the object is already destroyed, so no dead entry stays behind
    // for the next collection.
    if (m_treasueBoxes)
        m_treasueBoxes->Remove(treasureBox);
    if (VE::Object::op_Implicit(treasureBox))
        VE::Object::Destroy(treasureBox);
    co_yield nullptr;
}

Coro TreasureBoxHandler::openSoundFlow()
{
    PlayUISound("CHEST_OPEN");
    co_yield nullptr;
}

Coro TreasureBoxHandler::openBoxFlow(Ref<UlviBase::LinkListTask> parentTask)
{
    Ref<UlviBase::ParallelTasks> opening = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    if (m_treasueBoxes)
        for (Ref<GameObject> box : *m_treasueBoxes)
        {
            Ref<TreasureDrop> drop = box->GetComponent<TreasureDrop>();
            // Opening and removal run in series for each box, while the boxes run in parallel. A
            // box without a TreasureDrop gets no opening but is still removed, where collectFlow
            // would leave it in place.
            Ref<UlviBase::SeriesTasks> one = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
            if (Ref<UlviBase::LinkListTask> open = drop ? drop->generateOpenBoxTask() : nullptr)
                one->addTask(Ref<Task>(open));
            one->addTask(Task::Enumerator(removeBoxFlow(box)));
            opening->addTask(Ref<Task>(one));
        }
    // The combined task goes to the end of the caller's list and so plays after this flow has
    // ended.
    parentTask->addTask(Ref<Task>(opening));
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DropItemHandler, "", "DropItemHandler")
{
    using T = game::DropItemHandler;
    c.Field("m_dropRangeMin", &T::m_dropRangeMin, Private);
    c.Field("m_dropRangeMax", &T::m_dropRangeMax, Private);
    c.Field("m_maxCollectingInterval", &T::m_maxCollectingInterval, Private);
    c.Field("m_collectingDuration", &T::m_collectingDuration, Private);
    c.Field("m_totalCollectionDuration", &T::m_totalCollectionDuration, Private);
    c.Field("m_numOfCollectionWaves", &T::m_numOfCollectionWaves, Private);
    c.Field("m_orbIncrementSize", &T::m_orbIncrementSize, Private);
    // The one field registered as Family, because CoinHandler works on the same list.
    c.Field("m_dropItems", &T::m_dropItems, Family);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("createDropItem", &T::createDropItem, Public | Virtual);
    c.Method("singleDropItemFlow", &T::singleDropItemFlow, Public | Virtual);
    c.Method("groupDropItemFlow", &T::groupDropItemFlow, Public | Virtual);
    c.Method("singleItemCollectionFlow", &T::singleItemCollectionFlow, Public | Virtual);
    c.Method("removeAll", &T::removeAll, Public | Virtual);
    c.Method("hideItem", &T::hideItem, Public | Virtual);
    c.Method("generateDropTask", &T::generateDropTask, Public | Virtual);
    c.Method("generateGroupDropTask", &T::generateGroupDropTask, Public | Virtual);
    c.Method("collectionFlow", &T::collectionFlow, Public | Virtual);
}

OBJRT_REGISTER(game::CoinHandler, "", "CoinHandler")
{
    using T = game::CoinHandler;
    // Only overrides and the added sound flow are listed; removeAll, hideItem and the group drop
    // methods come from the DropItemHandler registration.
    c.Ctor(&T::ctor);
    c.Method("createDropItem", &T::createDropItem, Public | Virtual);
    c.Method("singleDropItemFlow", &T::singleDropItemFlow, Public | Virtual);
    c.Method("singleItemCollectionFlow", &T::singleItemCollectionFlow, Public | Virtual);
    c.Method("generateDropTask", &T::generateDropTask, Public | Virtual);
    c.Method("collectionFlow", &T::collectionFlow, Public | Virtual);
    c.Method("collectionSoundFlow", &T::collectionSoundFlow, Public);
}

OBJRT_REGISTER(game::TreasureBoxHandler, "", "TreasureBoxHandler")
{
    using T = game::TreasureBoxHandler;
    c.Field("m_maxCollectingInterval", &T::m_maxCollectingInterval, Private);
    c.Field("m_collectingDuration", &T::m_collectingDuration, Private);
    c.Field("m_interval", &T::m_interval, Private);
    c.Field("m_treasueBoxes", &T::m_treasueBoxes, Private);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("generateDropTask", &T::generateDropTask, Public);
    c.Method("generateTreasureBoxCollectionTask", &T::generateTreasureBoxCollectionTask, Public);
    c.Method("createTreasureBox", &T::createTreasureBox, Public);
    c.Method("collectFlow", &T::collectFlow, Public);
    c.Method("removeBoxFlow", &T::removeBoxFlow, Public);
    c.Method("openSoundFlow", &T::openSoundFlow, Public);
    c.Method("openBoxFlow", &T::openBoxFlow, Public);
    // This entry is what makes the method reachable by name from the box's UIButtonMessage;
    // renaming it here alone would cut off the taps.
    c.Method("onBoxClicked", &T::onBoxClicked, Public);
}
