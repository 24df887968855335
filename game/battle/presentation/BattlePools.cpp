/*
 * Looks up combo prefabs and recycles the instances of one-shot effects. An instance goes out
 * through getResource, and comes back when the caller runs enqueueIdleResourceFlow with the
 * prefab's name; the next request for that name then reuses it. Both work on one dictionary of
 * queues, made on first need, while m_cacheResource decides whether a returned instance is kept or
 * destroyed. The registrations at the end tie the members of both classes to their string names.
 */
#include "game/battle/presentation/BattlePools.h"

#include "game/base/D.h"
#include "game/battle/data/MorvaUtility.h"
#include "objrt/exceptions.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Null for a value outside the enum; the caller then logs the number instead.
const char* ElementName(ELEMENT_TYPE element)
{
    switch (element)
    {
    case ELEMENT_TYPE::NONE: return "NONE";
    case ELEMENT_TYPE::EARTH: return "EARTH";
    case ELEMENT_TYPE::AIR: return "AIR";
    case ELEMENT_TYPE::FIRE: return "FIRE";
    case ELEMENT_TYPE::WATER: return "WATER";
    case ELEMENT_TYPE::DARK: return "DARK";
    case ELEMENT_TYPE::LIGHT: return "LIGHT";
    case ELEMENT_TYPE::ALL_ELEMENT: return "ALL_ELEMENT";
    }
    return nullptr;
}
}

BattlePrefabPool::GO BattlePrefabPool::getComboChargeEffectPrefab(ELEMENT_TYPE element)
{
    // Signed, so an element below the offset gives a negative index and fails the range check.
    // With EARTH at 0, FIRE is 2: a list of two entries has none for it and the miss is logged. A
    // null entry within the range is returned without a log.
    const int32_t index = static_cast<int32_t>(element) - MorvaConstant::S().ELEMENT_OFFSET;
    if (m_comboChargeEffectPrefabList && index >= 0 && index < m_comboChargeEffectPrefabList->get_Count())
        return m_comboChargeEffectPrefabList->get_Item(index);
    const char* name = ElementName(element);
    const std::string text = name ? name : std::to_string(static_cast<int32_t>(element));
    D::Error(String::NewUtf8(
                 "[ERROR]BattlePrefabPool->getComboChargeEffectPrefab: can't find the combo charge prefab for " + text),
             false);
    return nullptr;
}

BattlePrefabPool::GO BattlePrefabPool::getComboProjectilePrefab(int32_t index)
{
    // The caller keeps the index valid; a missing list raises as an empty one does.
    if (!m_comboProjectilePrefabList)
        objrt::ThrowNullReference("BattlePrefabPool: no combo projectile prefabs");
    return m_comboProjectilePrefabList->get_Item(index);
}

// Makes the dictionary early, but nothing depends on it: the methods that need one go through
// IdlePool and work before Awake as well.
void NonLoopResourcePool::Awake()
{
    IdlePool();
}

Ref<NonLoopResourcePool::Idle> NonLoopResourcePool::IdlePool()
{
    if (!m_idleResourcePool)
        m_idleResourcePool = objrt::New<Idle>();
    return m_idleResourcePool;
}

NonLoopResourcePool::GO NonLoopResourcePool::getResource(GO prefab)
{
    if (!prefab)
        return nullptr;
    Ref<Idle> idle = IdlePool();
    // The name is the key, so two prefabs of the same name share one queue. The instance must come
    // back under this name, not its own, to be found again.
    Ref<String> name = prefab->get_name();
    Ref<IdleQueue> queue;
    if (!idle->TryGetValue(name, queue))
    {
        // The first request leaves an empty queue under the name, so a later return finds it
        // there.
        idle->Add(name, objrt::New<IdleQueue>());
        return VantaEngine::Object::Instantiate(prefab).Cast<VantaEngine::GameObject>();
    }
    while (queue->get_Count() > 0)
    {
        GO kept = queue->Dequeue();
        if (kept) // an idle instance destroyed meanwhile is passed over
            return kept;
    }
    return VantaEngine::Object::Instantiate(prefab).Cast<VantaEngine::GameObject>();
}

// The work is done before the yield, so advancing the coroutine once is enough to hand the
// instance back. With reuse on, a null name leaves the instance neither queued nor destroyed.
objrt::Coro NonLoopResourcePool::enqueueIdleResourceFlow(GO resource, Ref<String> prefabName)
{
    if (m_cacheResource)
    {
        Ref<Idle> idle = IdlePool();
        Ref<IdleQueue> queue;
        if (prefabName && !idle->TryGetValue(prefabName, queue))
        {
            queue = objrt::New<IdleQueue>();
            idle->Add(prefabName, queue);
        }
        // Kept as it is (not deactivated): a one-shot effect's particles are over when
        // it comes back.
        if (queue)
            queue->Enqueue(resource);
    }
    else if (resource)
    {
        VantaEngine::Object::Destroy(resource);
    }
    co_yield nullptr;
}

void NonLoopResourcePool::enableCache(bool value)
{
    // Setting the value it already has does nothing, so idle instances survive a repeated
    // enableCache(true).
    if (static_cast<bool>(m_cacheResource) == value)
        return;
    // Reaches the idle instances only; those handed out live on until they are returned, and are
    // then destroyed because the flag is off.
    if (!value)
        clearAllResources();
    m_cacheResource = value;
}

void NonLoopResourcePool::clearAllResources()
{
    if (!m_idleResourcePool)
        return;
    for (auto entry : *m_idleResourcePool)
    {
        Ref<IdleQueue> queue = entry.value;
        if (!queue)
            continue;
        while (queue->get_Count() > 0)
            if (GO kept = queue->Dequeue())
                VantaEngine::Object::Destroy(kept);
    }
    // Waits until the loop is over, since the loop is still walking this dictionary. The next
    // request for a name starts a new queue.
    m_idleResourcePool->Clear();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattlePrefabPool, "", "BattlePrefabPool")
{
    using T = game::BattlePrefabPool;
    c.Field("m_damageFont", &T::m_damageFont, Public);
    c.Field("m_healFont", &T::m_healFont, Public);
    c.Field("m_manaFont", &T::m_manaFont, Public);
    c.Field("m_normalFont", &T::m_normalFont, Public);
    c.Field("m_damageNumberPrefab", &T::m_damageNumberPrefab, Public);
    c.Field("m_recoverNumberPrefab", &T::m_recoverNumberPrefab, Public);
    c.Field("m_criticalNumberPrefab", &T::m_criticalNumberPrefab, Public);
    c.Field("m_jumpingTextPrefab", &T::m_jumpingTextPrefab, Public);
    c.Field("m_comboChargeEffectPrefabList", &T::m_comboChargeEffectPrefabList, Public);
    c.Field("m_comboProjectilePrefabList", &T::m_comboProjectilePrefabList, Public);
    c.Ctor(&T::ctor);
    // The properties have a getter and nullptr in the second place, as the class declares no
    // setters; writing goes through the fields.
    c.Property("damageFont", &T::get_damageFont, nullptr, Public);
    c.Property("healFont", &T::get_healFont, nullptr, Public);
    c.Property("manaFont", &T::get_manaFont, nullptr, Public);
    c.Property("normalFont", &T::get_normalFont, nullptr, Public);
    c.Property("damageNumberPrefab", &T::get_damageNumberPrefab, nullptr, Public);
    c.Property("recoverNumberPrefab", &T::get_recoverNumberPrefab, nullptr, Public);
    c.Property("criticalNumberPrefab", &T::get_criticalNumberPrefab, nullptr, Public);
    c.Property("jumpingTextPrefab", &T::get_jumpingTextPrefab, nullptr, Public);
    c.Method("getComboChargeEffectPrefab", &T::getComboChargeEffectPrefab, Public);
    c.Method("getComboProjectilePrefab", &T::getComboProjectilePrefab, Public);
}

OBJRT_REGISTER(game::NonLoopResourcePool, "", "NonLoopResourcePool")
{
    using T = game::NonLoopResourcePool;
    // Registered Private, like Awake and Update below, although the C++ class declares them
    // public.
    c.Field("m_cacheResource", &T::m_cacheResource, Private);
    c.Field("m_idleResourcePool", &T::m_idleResourcePool, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("getResource", &T::getResource, Public);
    c.Method("enqueueIdleResourceFlow", &T::enqueueIdleResourceFlow, Public);
    c.Method("enableCache", &T::enableCache, Public);
    c.Method("clearAllResources", &T::clearAllResources, Public);
}
