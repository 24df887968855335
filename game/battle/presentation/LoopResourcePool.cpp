#include "game/battle/presentation/LoopResourcePool.h"

namespace game
{
using objrt::Ref;

Ref<LoopResourcePool::Running> LoopResourcePool::get_runningResourcePool()
{
    if (!m_runningResourcePool)
        m_runningResourcePool = objrt::New<Running>();
    return m_runningResourcePool;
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
    c.Method<void(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>)>("removeLoopingSkillEffect",
                                                                          &T::removeLoopingSkillEffect, Public);
}
