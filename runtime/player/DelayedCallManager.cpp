#include "runtime/player/DelayedCallManager.h"

#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/TimeManager.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <iterator>
#include <mutex>
#include <new>

namespace
{
constexpr int kNodePoolBubbleSize = 32768;

std::once_flag g_NodePoolOnce;

// Counts a walk of the lane for as long as it lasts, also when a call throws.
struct WalkScope
{
    int& walking;
    explicit WalkScope(int& counter) : walking(counter) { ++walking; }
    ~WalkScope() { --walking; }
};
std::atomic<FixedBlockPool*> g_NodePool{nullptr};

// How many lane entries ahead of the call it runs a walk asks for a call's user data
// (its first two cache lines).
constexpr size_t kUserDataAhead = 5;

// The manager slots, read in place: every call scheduled reads the clock.
ManagerSlotTable& g_Slots = GetManagerSlotTable();

TimeManager* Clock()
{
    return static_cast<TimeManager*>(g_Slots.managers[kTimeManagerSlot]);
}

// The current clock's time and frame count; 0 without a time manager.
double CurrentTime()
{
    TimeManager* time = Clock();
    return time ? time->GetCurTime() : 0.0;
}

int CurrentFrame()
{
    TimeManager* time = Clock();
    return time ? time->GetFrameCount() : 0;
}
}

FixedBlockPool* GetDelayedCallNodePool()
{
    return g_NodePool.load(std::memory_order_acquire);
}

void* AllocateDelayedCallNode(size_t size)
{
    std::call_once(g_NodePoolOnce, [size] {
        g_NodePool.store(NewRegisteredFixedBlockPool("mempoolalloc", static_cast<int>(size), kNodePoolBubbleSize),
                         std::memory_order_release);
    });
    void* node = GetDelayedCallNodePool()->Allocate(size);
    if (!node)
        throw std::bad_alloc();
    return node;
}

void FreeDelayedCallNode(void* node)
{
    GetDelayedCallNodePool()->Deallocate(node);
}

DelayedCallManager::DelayedCallManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    m_NextEntry = m_Queue.end();
}

DelayedCallManager::~DelayedCallManager()
{
    Clear();
}

// Inline: every call scheduled goes through it.
[[gnu::always_inline]] inline DelayedCallManager::Entry& DelayedCallManager::Place(double time, bool dueNow)
{
    Entry* placed;
    if (dueNow && (m_Lane.empty() || !(time < m_Lane.back().time)))
    {
        placed = &m_Lane.push_back_slot();
        ++m_LaneLive;
    }
    else
    {
        // Most other calls are due no earlier than every queued one: the end as hint
        // makes those insertions constant time, and any other goes after its equals
        // as a plain insertion does. Only the time is the key: the other fields are
        // written in the node afterwards.
        Entry key{};
        key.time = time;
        placed = const_cast<Entry*>(&*m_Queue.insert(m_Queue.end(), key));
    }
    placed->order = m_NextOrder++;
    placed->live = true;
    return *placed;
}

void DelayedCallManager::Schedule(Callback callback, Object* object, float delay, void* userData, float repeatRate,
                                  CleanupCallback cleanup, int mode)
{
    // A NaN time would compare false with every other and break the queue's order.
    if (delay != delay)
        delay = 0.0f;
    double offset = delay == 0.0f ? -1.0 : static_cast<double>(delay);
    TimeManager* clock = Clock();
    const double time = (clock ? clock->GetCurTime() : 0.0) + offset;
    const InstanceID id = object ? object->GetInstanceID() : 0;
    // Written where it goes, field by field: a copy of an entry just built would read
    // it back in wider loads than its stores.
    Entry& entry = Place(time, offset <= 0.0);
    entry.time = time;
    entry.frame = (mode & kWaitForNextFrame) ? (clock ? clock->GetFrameCount() : 0) + 1 : -1;
    entry.repeatRate = repeatRate;
    entry.repeat = repeatRate != 0.0f;
    entry.userData = userData;
    entry.callback = callback;
    entry.cleanup = cleanup;
    entry.object = id;
    entry.mode = mode;
    entry.stamp = m_UpdateStamp;
    if (m_HandOver.pending && m_HandOver.object == id && m_HandOver.mode == mode)
        m_HandOver.pending = false; // the running call's counts are this one's
    else
        Count(mode, id);
}

void DelayedCallManager::Count(int mode, InstanceID object)
{
    for (unsigned bits = static_cast<unsigned>(mode) & ((1u << kModeBits) - 1); bits; bits &= bits - 1)
        ++m_ModeBitCounts[std::countr_zero(bits)];
    m_ObjectCallCounts.Increment(object);
}

void DelayedCallManager::Insert(const Entry& scheduled, bool dueNow)
{
    Entry& placed = Place(scheduled.time, dueNow);
    const uint64_t order = placed.order;
    placed = scheduled;
    placed.order = order;
    placed.live = true;
    Count(scheduled.mode, scheduled.object);
}

int DelayedCallManager::QueuedCallsOf(InstanceID object) const
{
    const int count = m_ObjectCallCounts.Get(object);
    return m_HandOver.pending && m_HandOver.object == object ? count - 1 : count;
}

size_t DelayedCallManager::CallCounts::HomeOf(InstanceID object, size_t mask)
{
    return (static_cast<uint32_t>(object) * 2654435769u) & mask;
}

size_t DelayedCallManager::CallCounts::SlotOf(InstanceID object) const
{
    const size_t mask = m_Slots.size() - 1;
    size_t slot = HomeOf(object, mask);
    while (m_Slots[slot].count != 0 && m_Slots[slot].object != object)
        slot = (slot + 1) & mask;
    return slot;
}

void DelayedCallManager::CallCounts::Grow(size_t capacity)
{
    std::vector<Slot> old = std::move(m_Slots);
    m_Slots.assign(capacity, Slot{0, 0});
    for (const Slot& slot : old)
        if (slot.count != 0)
            m_Slots[SlotOf(slot.object)] = slot;
}

void DelayedCallManager::CallCounts::Increment(InstanceID object)
{
    if (2 * (m_Used + 1) > m_Slots.size())
        Grow(std::max<size_t>(64, 2 * m_Slots.size()));
    Slot& slot = m_Slots[SlotOf(object)];
    if (slot.count == 0)
    {
        slot.object = object;
        ++m_Used;
    }
    ++slot.count;
}

void DelayedCallManager::CallCounts::Decrement(InstanceID object)
{
    if (m_Slots.empty())
        return;
    size_t hole = SlotOf(object);
    if (m_Slots[hole].count == 0 || --m_Slots[hole].count != 0)
        return;
    // The object's last call went: its slot empties, and the entries after it in the
    // same run move back over it where their probe passed it, so that every lookup
    // still finds its object before the first empty slot.
    --m_Used;
    const size_t mask = m_Slots.size() - 1;
    for (size_t next = (hole + 1) & mask; m_Slots[next].count != 0; next = (next + 1) & mask)
    {
        const size_t home = HomeOf(m_Slots[next].object, mask);
        // The entry may fill the hole when its home is not cyclically in (hole, next].
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays)
            continue;
        m_Slots[hole] = m_Slots[next];
        m_Slots[next].count = 0;
        hole = next;
    }
}

int DelayedCallManager::CallCounts::Get(InstanceID object) const
{
    if (m_Slots.empty())
        return 0;
    return m_Slots[SlotOf(object)].count;
}

void DelayedCallManager::Uncount(const Entry& entry)
{
    Uncount(entry.mode, entry.object);
}

void DelayedCallManager::Uncount(int mode, InstanceID object)
{
    for (unsigned bits = static_cast<unsigned>(mode) & ((1u << kModeBits) - 1); bits; bits &= bits - 1)
        --m_ModeBitCounts[std::countr_zero(bits)];
    m_ObjectCallCounts.Decrement(object);
}

DelayedCallManager::Queue::iterator DelayedCallManager::Remove(Queue::iterator it)
{
    if (it == m_NextEntry)
        ++m_NextEntry;
    Uncount(*it);
    return m_Queue.erase(it);
}

void DelayedCallManager::RemoveFromLane(size_t index)
{
    Entry& entry = m_Lane[index];
    entry.live = false;
    --m_LaneLive;
    ++m_LaneGone;
    Uncount(entry);
}

size_t DelayedCallManager::NextLive(size_t index) const
{
    while (index < m_Lane.size() && !m_Lane[index].live)
        ++index;
    return index;
}

void DelayedCallManager::CompactLane()
{
    if (m_Walking > 0)
        return;
    while (!m_Lane.empty() && !m_Lane.front().live)
    {
        m_Lane.pop_front();
        --m_LaneGone;
    }
    // Gone entries behind a call that waits (another pass's, a later frame's) go once
    // they outnumber the live ones.
    if (m_LaneGone > 64 && m_LaneGone > m_LaneLive)
    {
        m_Lane.erase_if([](const Entry& entry) { return !entry.live; });
        m_LaneGone = 0;
    }
}

bool DelayedCallManager::HasCallsFor(int modeMask) const
{
    if (modeMask & ~((1 << kModeBits) - 1))
        return true;
    for (int bit = 0; bit < kModeBits; ++bit)
        if (((modeMask >> bit) & 1) && m_ModeBitCounts[bit] > 0)
            return true;
    return false;
}

void DelayedCallManager::Update(int modeMask)
{
    double now = CurrentTime();
    int frame = CurrentFrame();
    ++m_UpdateStamp;
    if (!HasCallsFor(modeMask))
        return;
    // A call may destroy its object (or others) before its clean-up reads the user data.
    ObjectDeletionDeferral deferral;
    {
        WalkScope walk(m_Walking);

        // The two lanes are walked as one queue in (time, scheduling) order. A call may
        // cancel queued calls: the queue's next entry is kept in m_NextEntry (which Remove
        // moves on), the lane's entries only turn gone.
        m_NextEntry = m_Queue.begin();
        size_t lane = 0;
        while (true)
        {
            lane = NextLive(lane);
            // The lane is in scheduling order: once an entry was scheduled in this pass,
            // so were all after it, and none of them runs in it.
            if (lane < m_Lane.size() && m_Lane[lane].stamp == m_UpdateStamp)
                lane = m_Lane.size();
            Queue::iterator it = m_NextEntry;
            const bool queueDue = it != m_Queue.end() && !(it->time > now);
            const bool laneDue = lane < m_Lane.size() && !(m_Lane[lane].time > now);
            if (!queueDue && !laneDue)
                break;
            const bool fromLane = laneDue && (!queueDue || m_Lane[lane].Before(*it));
            const Entry& next = fromLane ? m_Lane[lane] : *it;
            if ((next.mode & modeMask) == 0 || next.stamp == m_UpdateStamp || next.frame > frame)
            {
                if (fromLane)
                    ++lane;
                else
                    ++m_NextEntry;
                continue;
            }
            // The fields the call needs, read before it runs: the call may schedule others
            // (the lane grows, its references move).
            const InstanceID id = next.object;
            Object* object = Object::FindByInstanceID(id);
            if (!object || next.repeat)
            {
                const Entry entry = next;
                if (!fromLane)
                    m_NextEntry = std::next(it);
                auto removeIt = [&] {
                    if (fromLane)
                        RemoveFromLane(lane++);
                    else
                        Remove(it);
                };
                if (!object)
                {
                    // The object is gone: the call is dropped with its clean-up.
                    removeIt();
                    if (entry.cleanup && entry.userData)
                        entry.cleanup(entry.userData);
                    continue;
                }
                // A repetition goes to the ordered queue: this pass reaches it only where it
                // lands after the entry that follows this one in the walk (a lone call
                // catching up runs once a pass).
                Entry again = entry;
                again.time += static_cast<double>(again.repeatRate);
                if (again.mode & kWaitForNextFrame)
                    again.frame = CurrentFrame() + 1;
                Insert(again, false);
                removeIt();
                // The copy sits after its equals. Landing behind the queue's next entry but
                // after the lane's next one, it lies after the walk's next entry: the walk
                // takes the queue up again from the copy (the queue entries it passes again
                // between the copy and the old next entry were skipped and are skipped again).
                {
                    Entry key{};
                    key.time = again.time;
                    Queue::iterator copy = std::prev(m_Queue.upper_bound(key));
                    if (m_NextEntry == m_Queue.end() || copy->Before(*m_NextEntry))
                    {
                        const size_t following = NextLive(lane);
                        if (following < m_Lane.size() && m_Lane[following].Before(*copy))
                            m_NextEntry = copy;
                    }
                }
                entry.callback(object, entry.userData);
                continue;
            }
            const Callback callback = next.callback;
            void* const userData = next.userData;
            const CleanupCallback cleanup = next.cleanup;
            const int mode = next.mode;
            // Taken off its lane with its counts kept for the call's successor.
            if (fromLane)
            {
                // The calls run one after another, each first waiting on its own user
                // data (a coroutine's record): the processor is asked for that of a call
                // a few places on while this one runs. Only a hint: nothing is read.
                if (lane + kUserDataAhead < m_Lane.size())
                {
                    const char* ahead = static_cast<const char*>(m_Lane[lane + kUserDataAhead].userData);
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 64);
                }
                m_Lane[lane++].live = false;
                --m_LaneLive;
                ++m_LaneGone;
            }
            else
            {
                m_NextEntry = std::next(it);
                m_Queue.erase(it);
            }
            RunTaken(object, callback, userData, cleanup, id, mode);
        }
        m_NextEntry = m_Queue.end();
    }
    CompactLane();
}

void DelayedCallManager::RunTaken(Object* object, Callback callback, void* userData, CleanupCallback cleanup,
                                  InstanceID id, int mode)
{
    struct Scope
    {
        DelayedCallManager& manager;
        Scope(DelayedCallManager& owner, InstanceID object, int callMode) : manager(owner)
        {
            // A call run from within another's (a pass run by a call) settles the outer
            // call's counts first: one call's counts at a time are held.
            Close();
            manager.m_HandOver = HandOver{object, callMode, true};
        }
        // Uncounts the call when nothing took its counts over (nothing is held once
        // closed); also when the call throws.
        void Close()
        {
            if (manager.m_HandOver.pending)
            {
                manager.m_HandOver.pending = false;
                manager.Uncount(manager.m_HandOver.mode, manager.m_HandOver.object);
            }
        }
        ~Scope() { Close(); }
    } scope(*this, id, mode);
    callback(object, userData);
    scope.Close();
    if (cleanup && userData)
        cleanup(userData);
}

template <class Match>
void DelayedCallManager::RemoveMatching(InstanceID object, Match match)
{
    // An object without queued calls (most behaviours leaving the active state) has
    // nothing to remove and nothing to compact.
    if (QueuedCallsOf(object) == 0)
        return;
    // Calls of the object passed over and kept: once they are all the object's queued
    // calls, nothing further in the queue can match. Both lanes in (time, scheduling)
    // order, so the clean-ups run in queue order.
    int kept = 0;
    {
        WalkScope walk(m_Walking);
        Queue::iterator it = m_Queue.begin();
        size_t lane = 0;
        while (kept < QueuedCallsOf(object))
        {
            lane = NextLive(lane);
            const bool inQueue = it != m_Queue.end();
            const bool inLane = lane < m_Lane.size();
            if (!inQueue && !inLane)
                break;
            const bool fromLane = inLane && (!inQueue || m_Lane[lane].Before(*it));
            const Entry& entry = fromLane ? m_Lane[lane] : *it;
            Queue::iterator next = fromLane ? it : std::next(it);
            if (entry.object != object || !match(entry))
            {
                kept += entry.object == object ? 1 : 0;
                if (fromLane)
                    ++lane;
                else
                    it = next;
                continue;
            }
            CleanupCallback cleanup = entry.cleanup;
            void* userData = entry.userData;
            if (fromLane)
                RemoveFromLane(lane++);
            else
            {
                Remove(it);
                it = next;
            }
            if (cleanup && userData)
                cleanup(userData);
        }
    }
    CompactLane();
}

void DelayedCallManager::Cancel(Object* object, Callback callback, MatchFunction match, void* matchData)
{
    RemoveMatching(object ? object->GetInstanceID() : 0, [&](const Entry& entry) {
        return entry.callback == callback && (!match || match(entry.userData, matchData));
    });
}

void DelayedCallManager::CancelCallbacks(Object* object, Callback callbackA, Callback callbackB)
{
    RemoveMatching(object ? object->GetInstanceID() : 0, [&](const Entry& entry) {
        return entry.callback == callbackA || entry.callback == callbackB;
    });
}

void DelayedCallManager::Clear()
{
    // Clean-ups may cancel or schedule calls: take the entries out one at a time, the
    // earliest of the two lanes first.
    {
        WalkScope walk(m_Walking);
        size_t lane = 0;
        while (true)
        {
            lane = NextLive(lane);
            const bool inLane = lane < m_Lane.size();
            if (m_Queue.empty() && !inLane)
                break;
            const bool fromLane = inLane && (m_Queue.empty() || m_Lane[lane].Before(*m_Queue.begin()));
            const Entry& entry = fromLane ? m_Lane[lane] : *m_Queue.begin();
            CleanupCallback cleanup = entry.cleanup;
            void* userData = entry.userData;
            if (fromLane)
                RemoveFromLane(lane);
            else
                Remove(m_Queue.begin());
            if (cleanup && userData)
                cleanup(userData);
        }
    }
    m_Lane.clear();
    m_LaneGone = 0;
    m_NextEntry = m_Queue.end();
}

void DelayedCallManager::RegisterClass()
{
    RegisterClassRecordOf<DelayedCallManager>("DelayedCallManager", false);
}

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetManagerInSlot(kDelayedCallManagerSlot));
}
