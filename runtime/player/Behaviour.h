#pragma once
// Behaviours: components that can be enabled and disabled and that take part in
// the per-frame updates, and the managers that run those updates.
#include "runtime/objects/Component.h"

#include <cstdint>
#include <map>
#include <vector>

class Behaviour;
class BehaviourUpdateList;

// A call an update pass makes instead of the behaviour's update operation: the
// function of another object (a script object) the behaviour's update would run,
// resolved ahead, so that the pass reads that object and not the behaviour.
using BehaviourDirectEntry = void (*)(void* target);
struct BehaviourDirectCall
{
    void* target = nullptr;
    BehaviourDirectEntry entry = nullptr;
};

// What the passes need to make direct calls, from the layer that sets them: the
// offset in the target of a word that points back to the behaviour while the call is
// valid (a direct call whose word no longer does falls back to the update operation),
// and the handler of what a direct call throws (called from the catch block with the
// target; the pass goes on with the next behaviour).
struct BehaviourDirectCallHooks
{
    int32_t ownerWordOffset = 0;
    void (*failed)(void* target) = nullptr;
};
// Installs the hooks (copied); null removes them. Without hooks the passes make no
// direct call.
void SetBehaviourDirectCallHooks(const BehaviourDirectCallHooks* hooks);

// A behaviour's place in one update list: the list, its slot there and the
// owner. A node without a list is in no list.
struct BehaviourListNode
{
    Behaviour* owner = nullptr;
    BehaviourUpdateList* list = nullptr;
    int32_t index = -1;

    bool IsInList() const { return list != nullptr; }
    // Leaves the list (nothing when in none).
    void Unlink();
    // Sets (or, with an empty call, clears) the direct call of the node's slot; nothing
    // when in no list. The call stays with the node while the pending list joins the
    // live one; leaving the list (or being queued again) drops it.
    void SetDirectCall(const BehaviourDirectCall& call);
};

// An update list: the nodes in update order, in one array, so that a pass reads
// the next behaviour without waiting for the current one. A node that leaves
// empties its slot; the array closes its gaps when no pass is walking it.
class BehaviourUpdateList
{
public:
    BehaviourUpdateList() = default;
    BehaviourUpdateList(const BehaviourUpdateList&) = delete;
    BehaviourUpdateList& operator=(const BehaviourUpdateList&) = delete;

    // The node must be in no list.
    void PushBack(BehaviourListNode& node)
    {
        node.list = this;
        node.index = static_cast<int32_t>(m_Slots.size());
        m_Slots.push_back(Slot{&node, node.owner, {}});
    }
    void Remove(BehaviourListNode& node)
    {
        Slot& slot = m_Slots[static_cast<size_t>(node.index)];
        if (slot.direct.target)
            --m_DirectCalls;
        slot = Slot{};
        ++m_Holes;
        node.list = nullptr;
        node.index = -1;
    }
    // Slots in order; a slot whose node left is empty (null node and owner).
    struct Slot
    {
        BehaviourListNode* node = nullptr;
        Behaviour* owner = nullptr;   // the node's owner, kept beside it for the passes
        BehaviourDirectCall direct;   // made instead of the owner's update when set
    };
    void SetDirectCall(const BehaviourListNode& node, const BehaviourDirectCall& call)
    {
        BehaviourDirectCall& direct = m_Slots[static_cast<size_t>(node.index)].direct;
        m_DirectCalls += (call.target != nullptr) - (direct.target != nullptr);
        direct = call.target ? call : BehaviourDirectCall{};
    }
    // Slots with a direct call (a pass over a list without any reads only the owners).
    int CountDirectCalls() const { return m_DirectCalls; }
    size_t SlotCount() const { return m_Slots.size(); }
    const Slot& SlotAt(size_t i) const { return m_Slots[i]; }
    int CountLinked() const { return static_cast<int>(m_Slots.size()) - m_Holes; }
    // Appends the nodes of `from` in order; `from` becomes empty.
    void TakeAll(BehaviourUpdateList& from);
    // Drops the empty slots (no pass may be walking the list).
    void Compact();
    // Leaves every node unlinked and the list empty.
    void DetachAll();

private:
    std::vector<Slot> m_Slots;
    int32_t m_Holes = 0;
    int32_t m_DirectCalls = 0;
};

inline void BehaviourListNode::Unlink()
{
    if (list)
        list->Remove(*this);
}

inline void BehaviourListNode::SetDirectCall(const BehaviourDirectCall& call)
{
    if (list)
        list->SetDirectCall(*this, call);
}

// A component that can be enabled and that is registered with the update managers
// while it is enabled and its game object is active in the hierarchy. Concrete
// classes decide which managers they join (EnterActiveState / LeaveActiveState).
class Behaviour : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = kClassBehaviour;

    Behaviour(MemoryLabel label, int mode);
    // Leaves every update list the behaviour is still linked into.
    ~Behaviour() override;

    void PostLoad(int mode) override;
    int GetClassID() const override { return kClassID; }
    void Deactivate(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", kMetaEnabled);
        transfer.Align();
    }

    // Operations added after Component's, in this order.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    // Join (or leave) the managers the concrete class needs.
    virtual void EnterActiveState() = 0;
    virtual void LeaveActiveState() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_AddedToManager != 0; }
    // Registers or unregisters so that the behaviour is registered exactly while active and enabled.
    void UpdateEnabledState(bool active);

    // The links a concrete class uses with the three managers.
    BehaviourListNode& GetUpdateNode() { return m_UpdateNode; }
    BehaviourListNode& GetFixedUpdateNode() { return m_FixedUpdateNode; }
    BehaviourListNode& GetLateUpdateNode() { return m_LateUpdateNode; }

    static void RegisterClass();

    // Whether the concrete class's update reads more than the behaviour's first bytes.
    bool UpdateReadsLinkedData() const { return m_UpdateReadsLinkedData != 0; }
    // Starts fetching what such an update reads besides the behaviour's first line: the
    // script object. (A listed behaviour's game object is active: the update need not
    // read its state.) An update pass calls it a few behaviours ahead, so that it
    // arrives while the behaviours before run.
    void PrefetchUpdateData() const;

    // "m_Enabled" is a UInt8 with these meta flags, followed by alignment.
    static constexpr uint32_t kMetaEnabled = 0x101;

protected:
    // Set by a concrete class whose update reads its script object (see
    // PrefetchUpdateData).
    void SetUpdateReadsLinkedData() { m_UpdateReadsLinkedData = 1; }

    // A word and a byte of the concrete class's own, beside what every pass reads (the
    // table pointer, the wrapper, the game object, the manager flag), so that an update
    // that reads only these needs no other line of the behaviour.
    void* m_UpdateWord = nullptr;
    uint8_t m_UpdateByte = 0;

private:
    uint8_t m_Enabled = 1;
    uint8_t m_AddedToManager = 0;
    uint8_t m_UpdateReadsLinkedData = 0;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
};

// Update lists by execution order. Behaviours queued since the last pass wait in a
// pending list and join at the start of the manager's next pass, so that behaviours
// may enable, disable, add and remove one another while a pass runs.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    // Behaviours still listed are left unlinked.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // Runs the manager's update operation on every registered behaviour, buckets in ascending order.
    virtual void Update() = 0;

    // Appends the node to the pending list of the order's bucket (unlinking it first when linked).
    void QueueBehaviour(BehaviourListNode& node, int executionOrder);
    // Appends every pending list to the end of its bucket's live list.
    void MergePendingLists();

    // Linked nodes over all buckets (live and pending); for tests and statistics.
    int CountRegistered() const;

protected:
    // Map nodes never move, so the lists' addresses in the nodes stay valid.
    struct Bucket
    {
        BehaviourUpdateList live;
        BehaviourUpdateList pending;
    };

    // One pass: `call` is invoked with each behaviour.
    template <class Call>
    void RunPass(Call call);
    // The pass over one live list from slot `i` on (left at the slot being run when a
    // call throws); with kDirect, slots with a direct call make it instead of `call`.
    template <bool kDirect, class Call>
    static void RunSlots(BehaviourUpdateList& live, size_t count, size_t& i, Call& call);

private:
    std::map<int, Bucket> m_Buckets;
    int m_PassDepth = 0;   // passes walking the live lists (a call may run another)
};

// Update.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// FixedUpdate, once per fixed step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// LateUpdate.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// A second Update pass after the native message queue.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The four singletons; null before Behaviour's class initialisation and after its clean-up.
BehaviourManager* GetBehaviourManagerPtr();
FixedBehaviourManager* GetFixedBehaviourManagerPtr();
LateBehaviourManager* GetLateBehaviourManagerPtr();
UpdateManager* GetUpdateManagerPtr();
inline BehaviourManager& GetBehaviourManager() { return *GetBehaviourManagerPtr(); }
inline FixedBehaviourManager& GetFixedBehaviourManager() { return *GetFixedBehaviourManagerPtr(); }
inline LateBehaviourManager& GetLateBehaviourManager() { return *GetLateBehaviourManagerPtr(); }
inline UpdateManager& GetUpdateManager() { return *GetUpdateManagerPtr(); }

// Behaviour's class initialisation and clean-up callbacks.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
