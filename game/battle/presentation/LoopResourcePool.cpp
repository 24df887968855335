#include "game/battle/presentation/LoopResourcePool.h"

#include "api/Transform.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/BattleUnitView.h"

namespace game
{
using objrt::Ref;
using VantaEngine::Vector3;

Ref<LoopResourcePool::Running> LoopResourcePool::get_runningResourcePool()
{
    if (!m_runningResourcePool)
        m_runningResourcePool = objrt::New<Running>();
    return m_runningResourcePool;
}

void LoopStatusEffectPool::addLoopSkillEffect(Ref<VantaEngine::GameObject> target, Ref<System::String> name,
                                              Unit_Relate_Pos_Type posType, bool)
{
    if (!target || !name)
        return;
    Ref<BattleUnitView> view = target->GetComponent<BattleUnitView>();
    const float height = view ? view->getSize().y : 0.0f;
    Vector3 offset = Vector3::get_zero();
    if (posType == Unit_Relate_Pos_Type::HEAD)
        offset.y = height;
    else if (posType == Unit_Relate_Pos_Type::WAIST)
        offset.y = height * 0.5f;
    else if (posType == Unit_Relate_Pos_Type::FEET)
        offset.y = 0.03f;
    Ref<Running> running = get_runningResourcePool();
    if (running->ContainsKey(name))
        return;
    // The effect stands in as a named object on the unit.
    Ref<VantaEngine::GameObject> instance = objrt::New<VantaEngine::GameObject>(name);
    MorvaUtility::SetLayerRecursively(instance, target->get_layer());
    instance->get_transform()->SetParent(target->get_transform());
    Ref<BattleUnitData> unit = target->GetComponent<BattleUnitData>();
    const bool mirrored = unit && unit->get_unitSide() != UNIT_SIDE::PLAYER;
    instance->get_transform()->set_localScale(mirrored ? Vector3(-1.0f, 1.0f, 1.0f) : Vector3(1.0f, 1.0f, 1.0f));
    Vector3 position = MorvaUtility::calculatePosIn2D(target, offset);
    instance->get_transform()->set_position(Vector3(position.x, position.y, position.z - 0.4f));
    running->Add(name, instance);
}

objrt::Coro LoopStatusEffectPool::addFlow(Ref<VantaEngine::GameObject> target, Ref<System::String> prefabName,
                                          Unit_Relate_Pos_Type posType)
{
    addLoopSkillEffect(target, prefabName, posType, false);
    co_yield nullptr;
}

void LoopStatusEffectPool::removeLoopingSkillEffect(Ref<objrt::Array<Ref<System::Object>>> args)
{
    if (!args || args->Length() < 1)
        return;
    Ref<System::String> name = (*args)[0].As<System::String>();
    Ref<Running> running = get_runningResourcePool();
    Ref<VantaEngine::GameObject> effect = nullptr;
    if (!name || !running->TryGetValue(name, effect))
        return;
    running->Remove(name);
    if (effect)
        VantaEngine::Object::Destroy(effect);
}

void LoopStatusEffectPool::removeLoopingSkillEffect(const char* name)
{
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = System::String::NewUtf8(name);
    removeLoopingSkillEffect(args);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::LoopResourcePool, "", "LoopResourcePool")
{
    using T = game::LoopResourcePool;
    c.Field("m_runningResourcePool", &T::m_runningResourcePool, Family);
    c.Field("m_prefabPath", &T::m_prefabPath, Public);
    c.Ctor(&T::ctor);
    c.Property("runningResourcePool", &T::get_runningResourcePool, &T::set_runningResourcePool, Public);
}

OBJRT_REGISTER(game::LoopStatusEffectPool, "", "LoopStatusEffectPool")
{
    using T = game::LoopStatusEffectPool;
    c.Ctor(&T::ctor);
    c.Method("addLoopSkillEffect", &T::addLoopSkillEffect, Public);
    c.Method("addFlow", &T::addFlow, Public);
    c.Method<void(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>)>("removeLoopingSkillEffect",
                                                                          &T::removeLoopingSkillEffect, Public);
}
