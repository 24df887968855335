#include "runtime/player/Behaviour.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/serialize/TransferUtility.h"

// ---------------------------------------------------------------------------
// List nodes

BehaviourListNode* BehaviourListNode::Unlink()
{
    BehaviourListNode* previous = prev;
    if (previous)
    {
        previous->next = next;
        next->prev = previous;
        prev = nullptr;
        next = nullptr;
    }
    return previous;
}

namespace
{
// Moves all nodes of `from` to the end of `to`; `from` becomes empty.
void SpliceToEnd(BehaviourListNode& to, BehaviourListNode& from)
{
    if (from.IsEmptyHead())
        return;
    BehaviourListNode* first = from.next;
    BehaviourListNode* last = from.prev;
    first->prev = to.prev;
    to.prev->next = first;
    last->next = &to;
    to.prev = last;
    from.MakeEmptyHead();
}
}

// ---------------------------------------------------------------------------
// Behaviour

Behaviour::Behaviour(MemoryLabel label, int mode) : Component(label, mode)
{
    m_UpdateNode.owner = this;
    m_FixedUpdateNode.owner = this;
    m_LateUpdateNode.owner = this;
}

Behaviour::~Behaviour()
{
    // A behaviour destroyed while registered must not stay in a manager's list.
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
}

void Behaviour::PostLoad(int mode)
{
    Component::PostLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    UpdateEnabledState(gameObject && gameObject->IsActiveInHierarchy());
}

void Behaviour::Deactivate(int)
{
    if (m_AddedToManager)
    {
        m_AddedToManager = 0;
        LeaveActiveState();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    GameObject* gameObject = GetGameObjectPtr();
    UpdateEnabledState(gameObject && gameObject->IsActiveInHierarchy());
}

void Behaviour::UpdateEnabledState(bool active)
{
    bool shouldBeAdded = active && m_Enabled != 0;
    if (shouldBeAdded == (m_AddedToManager != 0))
        return;
    m_AddedToManager = shouldBeAdded ? 1 : 0;
    if (shouldBeAdded)
        EnterActiveState();
    else
        LeaveActiveState();
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

void Behaviour::RegisterClass()
{
    // Abstract: the factory makes nothing.
    EnsureClassRegistered(Super::kClassID);
    Object::RegisterClassRecord(kClassID, Super::kClassID, "Behaviour", static_cast<int>(sizeof(Behaviour)),
                                &CreateNoObject, true);
}

// ---------------------------------------------------------------------------
// Managers

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [order, bucket] : m_Buckets)
    {
        // Behaviours still listed are detached, so that none keeps a link into a freed head.
        for (BehaviourListNode* head : {bucket.live, bucket.pending})
            while (!head->IsEmptyHead())
                head->next->Unlink();
        delete bucket.live;
        delete bucket.pending;
    }
    m_Buckets.clear();
}

void BaseBehaviourManager::QueueBehaviour(BehaviourListNode& node, int executionOrder)
{
    Bucket& bucket = m_Buckets[executionOrder];
    if (!bucket.live)
    {
        bucket.live = new BehaviourListNode;
        bucket.live->MakeEmptyHead();
        bucket.pending = new BehaviourListNode;
        bucket.pending->MakeEmptyHead();
    }
    node.Unlink();
    bucket.pending->PushBack(node);
}

void BaseBehaviourManager::MergePendingLists()
{
    for (auto& [order, bucket] : m_Buckets)
        SpliceToEnd(*bucket.live, *bucket.pending);
}

int BaseBehaviourManager::CountRegistered() const
{
    int count = 0;
    for (const auto& [order, bucket] : m_Buckets)
        for (const BehaviourListNode* head : {bucket.live, bucket.pending})
            for (const BehaviourListNode* node = head->next; node != head; node = node->next)
                ++count;
    return count;
}

template <class Call>
void BaseBehaviourManager::RunPass(Call call)
{
    MergePendingLists();
    for (auto it = m_Buckets.begin(); it != m_Buckets.end(); ++it)
    {
        BehaviourListNode& live = *it->second.live;
        // The behaviours of this bucket wait on a stack list; each goes back to the
        // live list before its call, so that it may unlink itself while updated.
        BehaviourListNode waiting;
        waiting.MakeEmptyHead();
        SpliceToEnd(waiting, live);
        try
        {
            while (!waiting.IsEmptyHead())
            {
                BehaviourListNode* node = waiting.next;
                node->Unlink();
                live.PushBack(*node);
                call(*node->owner);
            }
        }
        catch (...)
        {
            // The nodes not reached yet must not keep pointing at this stack frame.
            while (!waiting.IsEmptyHead())
                waiting.next->Unlink();
            throw;
        }
    }
}

void BehaviourManager::Update()
{
    RunPass([](Behaviour& behaviour) { behaviour.Update(); });
}

void FixedBehaviourManager::Update()
{
    RunPass([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    RunPass([](Behaviour& behaviour) { behaviour.LateUpdate(); });
}

void UpdateManager::Update()
{
    RunPass([](Behaviour& behaviour) { behaviour.Update(); });
}

namespace
{
BehaviourManager* g_BehaviourManager = nullptr;
FixedBehaviourManager* g_FixedBehaviourManager = nullptr;
LateBehaviourManager* g_LateBehaviourManager = nullptr;
UpdateManager* g_UpdateManager = nullptr;
}

BehaviourManager* GetBehaviourManagerPtr()
{
    return g_BehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManagerPtr()
{
    return g_FixedBehaviourManager;
}

LateBehaviourManager* GetLateBehaviourManagerPtr()
{
    return g_LateBehaviourManager;
}

UpdateManager* GetUpdateManagerPtr()
{
    return g_UpdateManager;
}

void CreateBehaviourManagers()
{
    if (!g_BehaviourManager)
        g_BehaviourManager = new BehaviourManager;
    if (!g_FixedBehaviourManager)
        g_FixedBehaviourManager = new FixedBehaviourManager;
    if (!g_LateBehaviourManager)
        g_LateBehaviourManager = new LateBehaviourManager;
    if (!g_UpdateManager)
        g_UpdateManager = new UpdateManager;
}

void DestroyBehaviourManagers()
{
    delete g_BehaviourManager;
    delete g_FixedBehaviourManager;
    delete g_LateBehaviourManager;
    delete g_UpdateManager;
    g_BehaviourManager = nullptr;
    g_FixedBehaviourManager = nullptr;
    g_LateBehaviourManager = nullptr;
    g_UpdateManager = nullptr;
}
