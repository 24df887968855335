#pragma once
// The battle's pools of text and number prefabs and of one-shot effects, on the
// battle manager.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/StackQueue.h"

namespace game
{
class BattlePrefabPool : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattlePrefabPool, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    GO m_damageNumberPrefab;
    GO m_recoverNumberPrefab;
    GO m_criticalNumberPrefab;
    GO m_jumpingTextPrefab;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    GO get_damageNumberPrefab() { return m_damageNumberPrefab; }
    GO get_recoverNumberPrefab() { return m_recoverNumberPrefab; }
    GO get_criticalNumberPrefab() { return m_criticalNumberPrefab; }
    GO get_jumpingTextPrefab() { return m_jumpingTextPrefab; }
};

// Instances of one-shot prefabs, kept idle by prefab name between their uses.
class NonLoopResourcePool : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NonLoopResourcePool, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using IdleQueue = System::Collections::Generic::Queue<GO>;
    objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<IdleQueue>>> m_idle;
    objrt::Bool m_useCache;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_useCache = true;
    }
    // None for no prefab; otherwise an idle instance kept under the prefab's
    // name, or a new one.
    GO getResource(GO prefab);
    // Puts the instance back among the idle ones of the name (destroys it when
    // the pool keeps no cache), then waits one frame.
    objrt::Coro enqueueIdleResourceFlow(GO resource, objrt::Ref<System::String> prefabName);
};
}
