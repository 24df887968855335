#include "game/battle/control/BattleUnitControl.h"

#include "api/Transform.h"
#include "game/base/CompositeTasks.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/TaskPool.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;

Ref<BattleUnitData> BattleUnitControl::Data()
{
    return get_gameObject()->GetComponent<BattleUnitData>();
}

bool BattleUnitControl::updateUnitHPWithDamage(int32_t damage)
{
    Ref<BattleUnitData> data = Data();
    const bool fatal = data->get_HP() <= damage;
    data->deductHP(damage, false);
    return fatal;
}

void BattleUnitControl::updateUnitHPWithNonFatalDamage(int32_t amount)
{
    Data()->deductHP(amount, true);
}

void BattleUnitControl::updateUnitHpWithHeal(int32_t amount)
{
    Data()->increaseHP(amount);
}

void BattleUnitControl::updateUnitMp(int32_t amount)
{
    Data()->increaseMP(amount);
}

void BattleUnitControl::updateUnitMpWithGain(int32_t amount)
{
    Data()->increaseMP(amount);
}

void BattleUnitControl::updateUnitMPWithMPBurn(int32_t amount)
{
    Data()->deductMP(amount);
}

void BattleUnitControl::addJumpText(int32_t amount, JumpingNumType type)
{
    Ref<UlviBase::ParallelTasks> tasks =
        objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(UlviBase::Service::Get<BattleService>()));
    tasks->addTask(Ref<UlviBase::Task>(objrt::New<JumpingNumberTask>(get_gameObject(), type, amount)));
    tasks->Start();
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->addTask(tasks);
}

void BattleUnitControl::addDamageEffect(Ref<VantaEngine::GameObject> effectPrefab, bool severalHits)
{
    // The hits of a several-hit attack land at random places around the unit.
    Ref<EffectTask> effect = objrt::New<EffectTask>(get_gameObject(), effectPrefab,
                                                    get_transform()->get_position(), severalHits);
    effect->Start();
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->addTask(effect);
}

void BattleUnitControl::gainHPWhenHitted()
{
    Ref<BattleUnitData> data = Data();
    if (data->get_isKOed())
        return;
    const int32_t gain = data->getHPGainWhenHitted(nullptr);
    if (gain > 0)
        updateUnitHpWithHeal(gain);
}

void BattleUnitControl::postNormalDamage(Ref<OneAttack> attack, int32_t totalDamage)
{
    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    info->m_attackerGroup = objrt::New<UnitGroup>(get_gameObject());
    info->m_vitimGroup = objrt::New<UnitGroup>(attack->get_target());
    info->m_damageMade = totalDamage;
    Data()->triggerStatusOverTime(Trigger_Point::POST_DO_DAMAGE, info);
    mpDrain();
    hpDrain();
}

Coro BattleUnitControl::postSkillDamageFlow(Ref<Attacks> attacks)
{
    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    info->m_attackerGroup = objrt::New<UnitGroup>(get_gameObject());
    info->m_vitimGroup = objrt::New<UnitGroup>();
    int32_t total = 0;
    if (attacks)
        for (Ref<OneAttack> attack : *attacks)
        {
            if (!attack || !attack->get_hasDamage())
                continue;
            total += attack->get_totalDamage();
            info->m_vitimGroup->get_unitList()->Add(attack->get_target());
        }
    info->m_damageMade = total;
    Data()->triggerStatusOverTime(Trigger_Point::POST_DO_DAMAGE, info);
    mpDrain();
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleUnitControl, "", "BattleUnitControl")
{
    using T = game::BattleUnitControl;
    c.Ctor(&T::ctor);
    c.Method("updateUnitHPWithDamage", &T::updateUnitHPWithDamage, Public | Virtual);
    c.Method("updateUnitHPWithNonFatalDamage", &T::updateUnitHPWithNonFatalDamage, Public | Virtual);
    c.Method("updateUnitHpWithHeal", &T::updateUnitHpWithHeal, Public | Virtual);
    c.Method("updateUnitMp", &T::updateUnitMp, Public | Virtual);
    c.Method("updateUnitMpWithGain", &T::updateUnitMpWithGain, Public | Virtual);
    c.Method("updateUnitMPWithMPBurn", &T::updateUnitMPWithMPBurn, Public | Virtual);
    c.Method("addJumpText", &T::addJumpText, Public | Virtual);
    c.Method("addDamageEffect", &T::addDamageEffect, Public | Virtual);
    c.Method("doHittedAnimation", &T::doHittedAnimation, Public | Virtual);
    c.Method("gainMPWhenHitted", &T::gainMPWhenHitted, Public | Virtual);
    c.Method("gainHPWhenHitted", &T::gainHPWhenHitted, Public | Virtual);
    c.Method("mpDrain", &T::mpDrain, Public | Virtual);
    c.Method("hpDrain", &T::hpDrain, Public | Virtual);
    c.Method("postNormalDamage", &T::postNormalDamage, Public | Virtual);
    c.Method("postSkillDamageFlow", &T::postSkillDamageFlow, Public | Virtual);
}
