#pragma once
// The battle's pools on the battle manager: the prefabs and fonts of floating
// numbers and texts and the combo prefabs by element (BattlePrefabPool), and the
// recycled instances of one-shot effects (NonLoopResourcePool).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/battle/data/UnitDefinitions.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "System/Collections/Generic/StackQueue.h"

namespace game
{
class UIFont;

class BattlePrefabPool : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattlePrefabPool, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Prefabs = System::Collections::Generic::List<GO>;
    objrt::Ref<UIFont> m_damageFont;
    objrt::Ref<UIFont> m_healFont;
    objrt::Ref<UIFont> m_manaFont;
    objrt::Ref<UIFont> m_normalFont;
    GO m_damageNumberPrefab;
    GO m_recoverNumberPrefab;
    GO m_criticalNumberPrefab;
    GO m_jumpingTextPrefab;
    // The combo charge effect of each element, EARTH first.
    objrt::Ref<Prefabs> m_comboChargeEffectPrefabList;
    objrt::Ref<Prefabs> m_comboProjectilePrefabList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<UIFont> get_damageFont() { return m_damageFont; }
    objrt::Ref<UIFont> get_healFont() { return m_healFont; }
    objrt::Ref<UIFont> get_manaFont() { return m_manaFont; }
    objrt::Ref<UIFont> get_normalFont() { return m_normalFont; }
    GO get_damageNumberPrefab() { return m_damageNumberPrefab; }
    GO get_recoverNumberPrefab() { return m_recoverNumberPrefab; }
    GO get_criticalNumberPrefab() { return m_criticalNumberPrefab; }
    GO get_jumpingTextPrefab() { return m_jumpingTextPrefab; }
    // The element's entry (EARTH 0 ... LIGHT 5); an element without one is logged
    // and answers none.
    GO getComboChargeEffectPrefab(ELEMENT_TYPE element);
    // The entry at the index, which the caller keeps valid.
    GO getComboProjectilePrefab(int32_t index);
};

// Instances of one-shot prefabs, kept idle by prefab name between their uses and
// handed out oldest first.
class NonLoopResourcePool : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NonLoopResourcePool, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using IdleQueue = System::Collections::Generic::Queue<GO>;
    using Idle = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<IdleQueue>>;
    objrt::Bool m_cacheResource;
    objrt::Ref<Idle> m_idleResourcePool;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_cacheResource = true;
    }
    void Awake();
    void Update() {}
    // None for no prefab; otherwise the oldest idle instance kept under the
    // prefab's name, as it was handed back, or a new one.
    GO getResource(GO prefab);
    // Puts the instance back, unchanged, among the idle ones of the name (destroys
    // it when reuse is off), then waits one frame.
    objrt::Coro enqueueIdleResourceFlow(GO resource, objrt::Ref<System::String> prefabName);
    // Reuse on or off; switching it off destroys every idle instance.
    void enableCache(bool value);
    void clearAllResources();

private:
    objrt::Ref<Idle> IdlePool();
};
}
