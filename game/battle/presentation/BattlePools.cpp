#include "game/battle/presentation/BattlePools.h"

namespace game
{
using objrt::Ref;

NonLoopResourcePool::GO NonLoopResourcePool::getResource(GO prefab)
{
    if (!prefab)
        return nullptr;
    if (!m_idle)
        m_idle = objrt::New<System::Collections::Generic::Dictionary<Ref<System::String>, Ref<IdleQueue>>>();
    Ref<System::String> name = prefab->get_name();
    Ref<IdleQueue> queue;
    if (!m_idle->TryGetValue(name, queue))
    {
        queue = objrt::New<IdleQueue>();
        m_idle->Add(name, queue);
    }
    while (queue->get_Count() > 0)
    {
        GO idle = queue->Dequeue();
        if (idle) // an idle instance destroyed meanwhile is passed over
            return idle;
    }
    return VantaEngine::Object::Instantiate(prefab).Cast<VantaEngine::GameObject>();
}

objrt::Coro NonLoopResourcePool::enqueueIdleResourceFlow(GO resource, Ref<System::String> prefabName)
{
    if (m_useCache)
    {
        if (!m_idle)
            m_idle = objrt::New<System::Collections::Generic::Dictionary<Ref<System::String>, Ref<IdleQueue>>>();
        Ref<IdleQueue> queue;
        if (!m_idle->TryGetValue(prefabName, queue))
        {
            queue = objrt::New<IdleQueue>();
            m_idle->Add(prefabName, queue);
        }
        queue->Enqueue(resource);
    }
    else
    {
        VantaEngine::Object::Destroy(resource);
    }
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattlePrefabPool, "", "BattlePrefabPool")
{
    using T = game::BattlePrefabPool;
    c.Field("m_damageNumberPrefab", &T::m_damageNumberPrefab, Public);
    c.Field("m_recoverNumberPrefab", &T::m_recoverNumberPrefab, Public);
    c.Field("m_criticalNumberPrefab", &T::m_criticalNumberPrefab, Public);
    c.Field("m_jumpingTextPrefab", &T::m_jumpingTextPrefab, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::NonLoopResourcePool, "", "NonLoopResourcePool")
{
    using T = game::NonLoopResourcePool;
    c.Field("m_idle", &T::m_idle, Private);
    c.Field("m_useCache", &T::m_useCache, Public);
    c.Ctor(&T::ctor);
}
