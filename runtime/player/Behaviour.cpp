#include "runtime/player/Behaviour.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/serialize/TransferUtility.h"

// ---------------------------------------------------------------------------
// Update lists

void BehaviourUpdateList::TakeAll(BehaviourUpdateList& from)
{
    for (const Slot& slot : from.m_Slots)
        if (slot.node)
        {
            slot.node->list = this;
            slot.node->index = static_cast<int32_t>(m_Slots.size());
            m_Slots.push_back(slot);
        }
    m_DirectCalls += from.m_DirectCalls;
    from.m_Slots.clear();
    from.m_Holes = 0;
    from.m_DirectCalls = 0;
}

void BehaviourUpdateList::Compact()
{
    if (m_Holes == 0)
        return;
    size_t kept = 0;
    for (const Slot& slot : m_Slots)
        if (slot.node)
        {
            slot.node->index = static_cast<int32_t>(kept);
            m_Slots[kept++] = slot;
        }
    m_Slots.resize(kept);
    m_Holes = 0;
}

void BehaviourUpdateList::DetachAll()
{
    for (const Slot& slot : m_Slots)
        if (slot.node)
        {
            slot.node->list = nullptr;
            slot.node->index = -1;
        }
    m_Slots.clear();
    m_Holes = 0;
    m_DirectCalls = 0;
}

// ---------------------------------------------------------------------------
// Behaviour

Behaviour::Behaviour(MemoryLabel label, int mode) : Component(label, mode)
{
    m_UpdateNode.owner = this;
    m_FixedUpdateNode.owner = this;
    m_LateUpdateNode.owner = this;
}

void Behaviour::PrefetchUpdateData() const
{
    if (ScriptingObjectPtr wrapper = GetManagedWrapper())
        __builtin_prefetch(wrapper);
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

namespace
{
// An object of class Behaviour itself, made when produced by class id: it joins no manager.
class PlainBehaviour final : public Behaviour
{
public:
    using Behaviour::Behaviour;
    void EnterActiveState() override {}
    void LeaveActiveState() override {}
};
} // namespace

void Behaviour::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    Object::RegisterClassRecord(kClassID, Super::kClassID, "Behaviour", static_cast<int>(sizeof(Behaviour)),
                                &CreateObjectOfClass<PlainBehaviour>, true);
}

// ---------------------------------------------------------------------------
// Managers

BaseBehaviourManager::~BaseBehaviourManager()
{
    // Behaviours still listed must not keep a link into a freed list.
    for (auto& [order, bucket] : m_Buckets)
    {
        bucket.live.DetachAll();
        bucket.pending.DetachAll();
    }
    m_Buckets.clear();
}

void BaseBehaviourManager::QueueBehaviour(BehaviourListNode& node, int executionOrder)
{
    Bucket& bucket = m_Buckets[executionOrder];
    node.Unlink();
    bucket.pending.PushBack(node);
}

void BaseBehaviourManager::MergePendingLists()
{
    for (auto& [order, bucket] : m_Buckets)
    {
        // A pass walking a live list (this merge is made by a call within it)
        // keeps its slots where they are.
        if (m_PassDepth == 0)
            bucket.live.Compact();
        bucket.live.TakeAll(bucket.pending);
    }
}

int BaseBehaviourManager::CountRegistered() const
{
    int count = 0;
    for (const auto& [order, bucket] : m_Buckets)
        count += bucket.live.CountLinked() + bucket.pending.CountLinked();
    return count;
}

namespace
{
// How many behaviours ahead a pass fetches a behaviour (or a direct call's target),
// and what a behaviour's update reads besides (which needs the behaviour itself to
// have arrived).
constexpr size_t kPrefetchDistance = 16;
constexpr size_t kLinkedPrefetchDistance = 8;

BehaviourDirectCallHooks g_DirectCallHooks;

// The word of a direct call's target that points back to the behaviour while the call is valid.
const void* const* OwnerWordOf(void* target)
{
    return reinterpret_cast<const void* const*>(static_cast<const char*>(target) + g_DirectCallHooks.ownerWordOffset);
}
}

void SetBehaviourDirectCallHooks(const BehaviourDirectCallHooks* hooks)
{
    g_DirectCallHooks = hooks ? *hooks : BehaviourDirectCallHooks{};
}

template <bool kDirect, class Call>
void BaseBehaviourManager::RunSlots(BehaviourUpdateList& live, size_t count, size_t& at, Call& call)
{
    // The slot being run reaches the caller only when a call throws: the walk keeps its
    // place in a register, not in the caller's memory, which every call may change.
    size_t i = at;
    try
    {
        for (; i < count; ++i)
        {
            // Behaviours live apart in memory: fetch one a few turns ahead, and what its
            // update reads besides itself once it is here. A direct call reads its target only.
            if (i + kPrefetchDistance < count)
            {
                const BehaviourUpdateList::Slot& ahead = live.SlotAt(i + kPrefetchDistance);
                if (kDirect && ahead.direct.target)
                    __builtin_prefetch(OwnerWordOf(ahead.direct.target));
                else
                    __builtin_prefetch(ahead.owner);
            }
            if (i + kLinkedPrefetchDistance < count)
                if (const BehaviourUpdateList::Slot& ahead = live.SlotAt(i + kLinkedPrefetchDistance);
                    (!kDirect || !ahead.direct.target) && ahead.owner && ahead.owner->UpdateReadsLinkedData())
                    ahead.owner->PrefetchUpdateData();
            // Read out first: a call may add slots, which can move the list.
            const BehaviourUpdateList::Slot& slot = live.SlotAt(i);
            Behaviour* const owner = slot.owner;
            if constexpr (kDirect)
                if (void* const target = slot.direct.target)
                {
                    const BehaviourDirectEntry entry = slot.direct.entry;
                    if (*OwnerWordOf(target) == owner)
                    {
                        try
                        {
                            entry(target);
                        }
                        catch (...)
                        {
                            g_DirectCallHooks.failed(target);
                        }
                        continue;
                    }
                }
            if (owner)
                call(*owner);
        }
    }
    catch (...)
    {
        at = i;
        throw;
    }
    at = i;
}

template <class Call>
void BaseBehaviourManager::RunPass(Call call)
{
    MergePendingLists();
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_PassDepth);
    for (auto it = m_Buckets.begin(); it != m_Buckets.end(); ++it)
    {
        BehaviourUpdateList& live = it->second.live;
        // Behaviours joining during the pass wait in the pending list; one that
        // leaves empties its slot, and so is skipped when its turn comes.
        const size_t count = live.SlotCount();
        size_t i = 0;
        try
        {
            // A list without direct calls takes the plain loop (calls set while it
            // runs are made from the next pass on).
            if (live.CountDirectCalls() != 0 && g_DirectCallHooks.failed)
                RunSlots<true>(live, count, i, call);
            else
                RunSlots<false>(live, count, i, call);
        }
        catch (...)
        {
            // The behaviours of this bucket not reached yet leave the list.
            for (size_t j = i + 1; j < count && j < live.SlotCount(); ++j)
                if (BehaviourListNode* node = live.SlotAt(j).node)
                    node->Unlink();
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
