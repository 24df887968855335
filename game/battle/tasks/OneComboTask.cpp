/*
 * Plays a combo of several units as one list of tasks, which onEnterFlow builds after checking
 * every member and finding targets. The steps run in order: earlier walks back finish, cooldowns
 * start, the scene is masked, the members charge while an orb gathers, buffs are granted, the orb
 * flies and hits, and the mask is lifted. Most steps work from m_attackerList, and
 * m_originalLayerMap carries the layers from maskFlow to unmaskFlow, so that pair has to stay
 * together. A combo that fails a check goes through cancel before any of these steps is queued.
 */
#include "game/battle/tasks/OneComboTask.h"

#include "api/values/Quaternion.h"
#include "api/VantaObject.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/Projectiles.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GameVariableRecords.h"
#include "objrt/fmt.h"
#include "game/ui/PopupService.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
Ref<BattleMenuHandler> ComboHud()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    return battle ? battle->get_battleUI() : nullptr;
}

// The combo's base cool-down from the game variables; 0 without the record or
// for a text that is no number.
float BaseCooldown()
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<MCustomVariable> variable =
        manager ? manager->GetMetaObject(GameConstant::COMBO_COOLDOWN, OBJRT_STR("game_variables")).As<MCustomVariable>()
                : nullptr;
    float value = 0.0f;
    if (!variable || !objrt::fmt::TryParseSingle(variable->get_Value(), value))
        return 0.0f;
    return value;
}
}

void OneComboTask::ctor(Ref<GameObject> battleManager, Ref<Units> units, COMBO_BUFF_TYPE buffType)
{
    UlviBase::LinkListTask::ctor(Task::Host(battleManager ? battleManager->GetComponent<BattleControl>() : nullptr));
    m_battleManager = battleManager;
    // The units are copied into a list of the task's own, so later changes to the caller's list do
    // not alter the combo. A null list leaves m_attackerList null, which onEnterFlow treats like
    // an empty one and cancels.
    if (units)
    {
        m_attackerList = objrt::New<Units>();
        for (Ref<GameObject> unit : *units)
            m_attackerList->Add(unit);
    }
    m_buffType = buffType;
    m_baseCooldownTime = BaseCooldown();
    addTask(Task::Enumerator(onEnterFlow()));
}

// Returns null for a buff type without an impact sound; onEnterFlow then passes an empty clip and
// still queues the damage step.
const char* OneComboTask::ImpactSoundName(COMBO_BUFF_TYPE type)
{
    switch (type)
    {
    case COMBO_BUFF_TYPE::ATK_BUFF:
        return "COMBO_IMP_ATT";
    case COMBO_BUFF_TYPE::DEF_BUFF:
        return "COMBO_IMP_DEF";
    case COMBO_BUFF_TYPE::REC_BUFF:
        return "COMBO_IMP_REC";
    case COMBO_BUFF_TYPE::DEX_BUFF:
        return "COMBO_IMP_DEX";
    default:
        return nullptr;
    }
}

float OneComboTask::cooldownOf(Ref<GameObject> member)
{
    Ref<BattleUnitData> data = member->GetComponent<BattleUnitData>();
    if (!data)
        return m_baseCooldownTime;
    // The recovery stat shortens the base time before the reduction factor scales the rest. With a
    // base of 20, a recovery of 2000 and a factor of 0.5: 2000 / 10 * 0.0009 = 0.18, and (20 -
    // 0.18) * 0.5 = 9.91. A factor of 1 means no reduction.
    const float recovery = data->getRecover(nullptr) / 10.0f * 0.0009f;
    return (m_baseCooldownTime - recovery) * data->getComboCoolDownReduction(nullptr);
}

// Called only from the checks at the top of onEnterFlow, when no step is queued and no layer
// changed yet. It therefore just informs the menu and takes the combo off the formed list; there
// is nothing to undo.
void OneComboTask::cancel(const char* message)
{
    D::Warn(System::String::NewUtf8(message), false);
    if (Ref<BattleMenuHandler> hud = ComboHud())
        hud->onCancelCombo(m_attackerList);
    clearFormedComboList();
}

void OneComboTask::addBuffAndIdleSteps(const Task::Host& host, const Ref<BattleAssetLoadingService::ComboMap>& buffs)
{
    int32_t buffValue = 0;
    // The buff amount is looked up by type; without a map or an entry the grant step is dropped
    // and the idle step is still queued. For a found entry, every member gets its own task from
    // one shared BuffFxProcess.
    if (buffs && buffs->TryGetValue(m_buffType, buffValue))
    {
        Ref<BuffFxProcess> buff = objrt::New<BuffFxProcess>(static_cast<int32_t>(m_buffType), buffValue);
        Ref<UlviBase::ParallelTasks> grant = objrt::New<UlviBase::ParallelTasks>(host);
        for (Ref<GameObject> member : *m_attackerList)
            grant->addTask(buff->genereateTask(member));
        addTask(grant.As<Task>());
    }

    Ref<UlviBase::ParallelTasks> idle = objrt::New<UlviBase::ParallelTasks>(host);
    for (Ref<GameObject> member : *m_attackerList)
        idle->addTask(Task::Enumerator(member->GetComponent<BattleUnitControl>()->idleFlow()));
    addTask(idle.As<Task>());
}

Coro OneComboTask::onEnterFlow()
{
    if (!m_attackerList || m_attackerList->get_Count() == 0)
    {
        cancel("[WARNING]OneComboTask->onEnterFLow: invalid attacker list");
        co_return;
    }
    // One unfit member cancels the whole combo: each must be present, have its data and control,
    // and be neither stunned, silenced nor KO. The steps below rely on this and use each member's
    // control without testing it again.
    for (Ref<GameObject> member : *m_attackerList)
    {
        Ref<BattleUnitData> data = member ? member->GetComponent<BattleUnitData>() : nullptr;
        Ref<BattleUnitControl> control = member ? member->GetComponent<BattleUnitControl>() : nullptr;
        if (!data || data->get_isStunned() || data->get_isSilenced() || !control || control->isKO())
        {
            cancel("WARNING]OneComboTask->onEnterFLow: has invalid unit in combo");
            co_return;
        }
    }
    Ref<BattleUnitHandler> unitHandler = m_battleManager->GetComponent<BattleUnitHandler>();
    Ref<Units> targets =
        unitHandler ? unitHandler->getTarget(m_attackerList->get_Item(0),
                                             static_cast<int32_t>(PROC_TARGET_TYPE::ENEMY_FRONT), false, true)
                    : nullptr;
    if (!targets || targets->get_Count() == 0)
    {
        cancel("WARNING]OneComboTask->onEnterFLow: no valid target");
        co_return;
    }
    Ref<BattleControl> battleControl = m_battleManager->GetComponent<BattleControl>();
    // Counted only after all checks have passed, so a cancelled combo does not raise the number.
    battleControl->set_comboCastedCount(battleControl->get_comboCastedCount() + 1);
    const Task::Host host(battleControl);
    Ref<BattleMenuHandler> hud = ComboHud();

    Ref<UlviBase::ParallelTasks> moveBack = objrt::New<UlviBase::ParallelTasks>(host);
    for (Ref<GameObject> member : *m_attackerList)
        moveBack->addTask(Task::Enumerator(member->GetComponent<BattleUnitControl>()->waitForMoveBackFinishFlow()));
    addTask(moveBack.As<Task>());

    Ref<UlviBase::ParallelTasks> cooldowns = objrt::New<UlviBase::ParallelTasks>(host);
    // cooldownOf is evaluated here, while the list is being built, so a stat change made by a
    // later step, such as this combo's own buff, does not affect the cooldown. Without a menu the
    // group stays empty.
    if (hud)
        for (Ref<GameObject> member : *m_attackerList)
            cooldowns->addTask(Task::Enumerator(hud->startAvatarCoolDownFlow(member, cooldownOf(member))));
    addTask(cooldowns.As<Task>());
    addTask(Task::Enumerator(clearFromComboListFlow()));

    Ref<BattlePrefabPool> pool = m_battleManager->GetComponent<BattlePrefabPool>();
    // The orb appears at a fixed offset from the position computed for the members: for (1, 0, 0)
    // it is created at (1.26, 2.8, -2.6).
    const Vector3 orbAt = MorvaUtility::calculateAOEActionPos(m_attackerList) + Vector3(0.26f, 2.8f, -2.6f);
    // A level without the buff type's orb plays the combo without its flight and hits.
    const int32_t orbIndex = static_cast<int32_t>(m_buffType);
    // The buff type's number doubles as the index into the prefab list, hence the range test. With
    // four prefabs, 0 to 3 are accepted; 4 or a negative value leaves the orb null.
    Ref<GameObject> orbPrefab = pool && pool->m_comboProjectilePrefabList && orbIndex >= 0 &&
                                        orbIndex < pool->m_comboProjectilePrefabList->get_Count()
                                    ? pool->getComboProjectilePrefab(orbIndex)
                                    : nullptr;
    // The orb is created while the list is being built because maskFlow, the gather step and
    // unmaskFlow all need it; unmaskFlow destroys it at the end.
    Ref<GameObject> orb =
        orbPrefab ? VantaEngine::Object::Instantiate(orbPrefab, orbAt, VantaEngine::Quaternion::get_identity()).As<GameObject>()
                  : nullptr;
    Ref<MagicOrb> magicOrb = orb ? orb->GetComponent<MagicOrb>() : nullptr;
    addTask(Task::Enumerator(maskFlow(targets, orb)));

    Ref<OneComboAttack> attack = objrt::New<OneComboAttack>(m_attackerList, targets);
    if (magicOrb)
        magicOrb->initFactory(attack);
    Ref<TerrainHandler> terrain = m_battleManager->GetComponent<TerrainHandler>();
    Ref<UlviBase::ParallelTasks> charge = objrt::New<UlviBase::ParallelTasks>(host);
    for (Ref<GameObject> member : *m_attackerList)
    {
        Ref<AnimationPlayer> player = member->GetComponent<AnimationPlayer>();
        charge->addTask(objrt::New<UnitAnimationTask>(host, player, UnitAnimName::SPECIAL,
                                                      Task::Enumerator(unitSpecialAnimationFlow(member)))
                            .As<Task>());
        Ref<GameObject> chargePrefab =
            pool ? pool->getComboChargeEffectPrefab(member->GetComponent<BattleUnitData>()->get_elementType()) : nullptr;
        const Vector3 stopAt = terrain ? terrain->getCurrentUnitStopPos(member) : member->get_transform()->get_position();
        charge->addTask(objrt::New<EffectTask>(member, chargePrefab, stopAt, false).As<Task>());
    }
    Ref<UlviBase::SeriesTasks> gather = objrt::New<UlviBase::SeriesTasks>(host);
    gather->addTask(objrt::New<DelayTask>(host, 0.2f).As<Task>());
    if (magicOrb)
        gather->addTask(magicOrb->generateComboPreMovementTask());
    charge->addTask(gather.As<Task>());
    addTask(charge.As<Task>());

    Ref<PVEAssetLoadingService> assets = UlviBase::Service::Get<PVEAssetLoadingService>();
    Ref<PVEAssetLoadingService::ComboMap> buffs = assets ? assets->get_comboBuffMap() : nullptr;
    addBuffAndIdleSteps(host, buffs);

    if (magicOrb)
    {
        addTask(magicOrb->generateComboMovementTask());
        Ref<VantaEngine::AudioClip> clip{};
        Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>();
        if (const char* name = ImpactSoundName(m_buffType); name && sounds)
            clip = sounds->getBattleClip(System::String::NewUtf8(name));
        addTask(magicOrb->generateComboDamageTask(clip, nullptr));
    }
    // This wait stands between the hits and unmaskFlow, and so holds back both the lifting of the
    // mask and the destruction of the orb.
    addTask(Task::Enumerator(battleControl->waitForComboEffectFlow()));
    addTask(Task::Enumerator(unmaskFlow(orb)));
    co_yield nullptr;
}

// The first record of an object wins. For an object passed in twice, a second pass would read the
// cut-in layer just set, and unmaskFlow would restore that instead of the original. For the same
// reason the layer is stored before it is changed.
void OneComboTask::recordLayer(Ref<GameObject> object)
{
    if (!object || m_originalLayerMap->ContainsKey(object))
        return;
    m_originalLayerMap->set_Item(object, object->get_layer());
    MorvaUtility::SetLayerRecursively(object, static_cast<int32_t>(MorvaLayer::CutInScene));
}

// The parameters are taken by value, so the coroutine itself keeps the target list and the orb
// referenced until its turn comes, after the locals of onEnterFlow are gone.
Coro OneComboTask::maskFlow(Ref<Units> targetList, Ref<GameObject> orb)
{
    m_originalLayerMap = objrt::New<LayerMap>();
    for (Ref<GameObject> member : *m_attackerList)
        recordLayer(member);
    if (targetList)
        for (Ref<GameObject> target : *targetList)
            recordLayer(target);
    recordLayer(orb);
    if (Ref<CameraHandler> camera = m_battleManager->GetComponent<CameraHandler>())
        camera->enableComboMask(true);
    co_yield nullptr;
}

Coro OneComboTask::unitSpecialAnimationFlow(Ref<GameObject> unit)
{
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    if (!player)
        co_return;
    float duration = player->playComboAnimation();
    // Counts the animation down by frame time. A length of 0.5 with frames of 0.2 goes to 0.3, 0.1
    // and -0.1, so it yields three times and then switches to idle; a length of 0 or less goes to
    // idle at once.
    while (duration > 0.0f)
    {
        duration -= VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    player->play(UnitAnimName::IDLE, true);
}

Coro OneComboTask::unmaskFlow(Ref<GameObject> orb)
{
    // The map is null as long as maskFlow has not run. Clearing it after the restore keeps a
    // second run from writing old layers again.
    if (m_originalLayerMap)
    {
        for (auto entry : *m_originalLayerMap)
            if (entry.key)
                MorvaUtility::SetLayerRecursively(entry.key, entry.value);
        m_originalLayerMap->Clear();
    }
    if (Ref<CameraHandler> camera = m_battleManager->GetComponent<CameraHandler>())
        camera->enableComboMask(false);
    if (Ref<BattleMenuHandler> hud = ComboHud())
        hud->onComboFinished();
    if (orb)
        VantaEngine::Object::Destroy(orb);
    co_yield nullptr;
}

// Wraps the plain method as a step of the list; the co_yield is what makes this function a
// coroutine.
Coro OneComboTask::clearFromComboListFlow()
{
    clearFormedComboList();
    co_yield nullptr;
}

// Reached both from cancel and from the queued step. The battle manager may lack a PVEControl or
// its list; the menu's combo indicator is cleared in either case.
void OneComboTask::clearFormedComboList()
{
    if (Ref<PVEControl> pve = m_battleManager ? m_battleManager->GetComponent<PVEControl>() : nullptr)
        if (Ref<PVEControl::Combos> formed = pve->get_formedComboList())
            formed->Remove(Ref<OneComboTask>(this));
    if (Ref<BattleMenuHandler> hud = ComboHud())
        hud->clearComboIndicator();
}
}

using namespace objrt::attrs;

// Only the flows and clearFormedComboList are registered as methods; cancel, cooldownOf,
// recordLayer, ImpactSoundName and addBuffAndIdleSteps are reached by direct C++ calls.
OBJRT_REGISTER(game::OneComboTask, "", "OneComboTask")
{
    using T = game::OneComboTask;
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_attackerList", &T::m_attackerList, Private);
    c.Field("m_originalLayerMap", &T::m_originalLayerMap, Private);
    c.Field("m_baseCooldownTime", &T::m_baseCooldownTime, Private);
    c.Field("m_buffType", &T::m_buffType, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public | Virtual);
    c.Method("maskFlow", &T::maskFlow, Public);
    c.Method("unitSpecialAnimationFlow", &T::unitSpecialAnimationFlow, Public);
    c.Method("unmaskFlow", &T::unmaskFlow, Public);
    c.Method("clearFromComboListFlow", &T::clearFromComboListFlow, Public);
    c.Method("clearFormedComboList", &T::clearFormedComboList, Public);
}
