#pragma once
// The queue of calls that run later: after a delay, not before the next frame,
// repeatedly at a rate, and only in certain passes of the player loop.
#include "runtime/objects/GameManager.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class FixedBlockPool;

// The passes of the player loop a call may run in (bits of its mode).
enum DelayedCallMode
{
    kRunFixedFrameRate = 1,        // the pass of each fixed step
    kRunDynamicFrameRate = 2,      // the passes after Update and after LateUpdate
    kRunStartupFrame = 4,          // the pass after input processing, at frame start
    kWaitForNextFrame = 8,         // not before the next frame
    kEndOfFrame = 0x20,            // the pass after rendering
};

// The queue's nodes come from one shared pool of equal blocks ("mempoolalloc",
// PoolAlloc, bubbles of 32768 bytes), created under a one-time initialisation by
// the first node allocation with the node's size. Null before that.
FixedBlockPool* GetDelayedCallNodePool();
void* AllocateDelayedCallNode(size_t size);
void FreeDelayedCallNode(void* node);

// Allocator of the queue's nodes: every node is one block of the shared pool.
template <class T>
struct DelayedCallNodeAllocator
{
    using value_type = T;
    DelayedCallNodeAllocator() = default;
    template <class U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>&)
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(AllocateDelayedCallNode(sizeof(T) * count)); }
    void deallocate(T* pointer, size_t) { FreeDelayedCallNode(pointer); }
    template <class U>
    bool operator==(const DelayedCallNodeAllocator<U>&) const
    {
        return true;
    }
};

// The global manager of delayed calls (manager slot 8). Main thread only.
class DelayedCallManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 98;

    // The call: (object, user data). The clean-up releases the user data.
    using Callback = void (*)(Object* object, void* userData);
    using CleanupCallback = void (*)(void* userData);
    // Cancel's filter: (user data of the call, match data) → true to remove the call.
    using MatchFunction = bool (*)(void* callUserData, void* matchData);

    DelayedCallManager(MemoryLabel label, int mode);
    // Runs the clean-up of every queued call.
    ~DelayedCallManager() override;
    int GetClassID() const override { return kClassID; }

    // Runs the due calls whose mode has a bit of the mask.
    virtual void Update(int modeMask);

    // Adds one call of the object, due after `delay` seconds on the current clock (a
    // delay of exactly 0 is due at once, ahead of calls due exactly now; a NaN delay
    // counts as 0). A non-zero repeat rate repeats the call at that interval.
    void Schedule(Callback callback, Object* object, float delay, void* userData, float repeatRate,
                  CleanupCallback cleanup, int mode);
    // Removes every call of the object with that callback that the match function accepts
    // (all of them without one), running their clean-ups.
    void Cancel(Object* object, Callback callback, MatchFunction match, void* matchData);
    // Removes every call of the object whose callback is one of the two, with clean-up.
    void CancelCallbacks(Object* object, Callback callbackA, Callback callbackB);
    // Runs every clean-up in queue order and empties the queue; no callback runs.
    void Clear();

    int GetQueuedCallCount() const { return static_cast<int>(m_Queue.size() + m_LaneLive); }
    // The objects that have queued calls.
    int GetObjectsWithCallsCount() const
    {
        const int held = m_HandOver.pending && m_ObjectCallCounts.Get(m_HandOver.object) == 1 ? 1 : 0;
        return static_cast<int>(m_ObjectCallCounts.Size()) - held;
    }

    // Queued calls per object (the manager keeps one): a cancel for an object without calls
    // (most behaviours disabled or destroyed) skips the walk, and a walk ends after the
    // object's last call. An open-addressing table of the objects that have queued calls:
    // each call's scheduling and removal looks its object up, and an object leaves the
    // table with its last call. Its capacity stays at the most objects it held, as the
    // lane's does, so that a burst of calls every frame (a long list's pending Start calls)
    // finds it sized.
    class CallCounts
    {
    public:
        void Increment(InstanceID object);
        void Decrement(InstanceID object);
        int Get(InstanceID object) const;
        size_t Size() const { return m_Used; }
        // The slot an object's probe starts at in a table of mask + 1 slots.
        static size_t HomeOf(InstanceID object, size_t mask);

    private:
        // A slot with a count of 0 is empty.
        struct Slot
        {
            InstanceID object;
            int count;
        };
        size_t SlotOf(InstanceID object) const;
        void Grow(size_t capacity);
        std::vector<Slot> m_Slots; // a power of two long, at most half used
        size_t m_Used = 0;
    };

    static void RegisterClass();

private:
    // Laid out in 64 bytes (the walks copy and compare entries by the thousand).
    struct Entry
    {
        // Due time on the current clock, kept in double: a repeating call adds its
        // rate at every run, and in float a small rate stops advancing the time
        // once the clock has run for a few minutes.
        double time;
        void* userData;
        Callback callback;
        CleanupCallback cleanup;
        uint64_t order;    // scheduling order: breaks ties of time between the two lanes
        int frame;         // earliest frame in which the call may run; -1 none
        float repeatRate;
        InstanceID object;
        int mode;
        int stamp;         // m_UpdateStamp when scheduled
        bool repeat;
        bool live;         // false once a lane entry has run or was removed

        // Equal times keep their scheduling order (multiset insertion goes after equals).
        bool operator<(const Entry& other) const { return time < other.time; }
        bool Before(const Entry& other) const
        {
            return time < other.time || (time == other.time && order < other.order);
        }
    };
    using Queue = std::multiset<Entry, std::less<Entry>, DelayedCallNodeAllocator<Entry>>;

    // The lane's storage: a ring over one block that doubles when full, so that the calls
    // appended at the back and taken from the front every frame reuse the same memory.
    // Indices count from the front; appending moves no entry but may move the block.
    class Lane
    {
    public:
        size_t size() const { return m_Size; }
        bool empty() const { return m_Size == 0; }
        Entry& operator[](size_t index) { return m_Slots[(m_Head + index) & (m_Slots.size() - 1)]; }
        const Entry& operator[](size_t index) const { return m_Slots[(m_Head + index) & (m_Slots.size() - 1)]; }
        Entry& front() { return (*this)[0]; }
        const Entry& back() const { return (*this)[m_Size - 1]; }
        Entry& emplace_back(const Entry& entry)
        {
            Entry& slot = push_back_slot();
            slot = entry;
            return slot;
        }
        // A new last slot, its contents left for the caller to write.
        Entry& push_back_slot()
        {
            if (m_Size == m_Slots.size())
                Grow();
            return (*this)[m_Size++];
        }
        void pop_front()
        {
            m_Head = (m_Head + 1) & (m_Slots.size() - 1);
            --m_Size;
        }
        void clear()
        {
            m_Head = 0;
            m_Size = 0;
        }
        // Drops the entries the predicate picks, keeping the others' order.
        template <class Gone>
        void erase_if(Gone gone)
        {
            size_t kept = 0;
            for (size_t i = 0; i < m_Size; ++i)
                if (!gone((*this)[i]))
                    (*this)[kept++] = (*this)[i];
            m_Size = kept;
        }

    private:
        void Grow()
        {
            std::vector<Entry> slots(m_Slots.empty() ? 64 : 2 * m_Slots.size());
            for (size_t i = 0; i < m_Size; ++i)
                slots[i] = (*this)[i];
            m_Slots.swap(slots);
            m_Head = 0;
        }
        std::vector<Entry> m_Slots; // a power of two long
        size_t m_Head = 0;
        size_t m_Size = 0;
    };

    // Inserts the entry and counts its mode bits: a newly scheduled call due at once (no
    // delay: a coroutine's step in the next frame) and no earlier than the lane's last
    // goes to the lane's end, every other into the ordered queue.
    void Insert(const Entry& entry, bool dueNow);
    // The place of a new entry of that time, by Insert's rule, with its order and
    // liveness set and its time key in place; the caller writes the rest (in place, so
    // that a call scheduled is written once) and counts it.
    Entry& Place(double time, bool dueNow);
    void Count(int mode, InstanceID object);
    // Erases the entry, moving m_NextEntry on when it points at it.
    Queue::iterator Remove(Queue::iterator it);
    // Marks the lane entry as gone, with the counts.
    void RemoveFromLane(size_t index);
    void Uncount(const Entry& entry);
    // The first live lane entry at or after the index; the lane's size when none.
    size_t NextLive(size_t index) const;
    // Drops the lane's gone entries (outside the walks of the lane).
    void CompactLane();
    // True when some queued call has a mode bit of the mask (or, while a call runs, had).
    bool HasCallsFor(int modeMask) const;
    // Runs a single call taken off its lane, then its clean-up (see m_HandOver).
    void RunTaken(Object* object, Callback callback, void* userData, CleanupCallback cleanup, InstanceID id,
                  int mode);
    template <class Match>
    void RemoveMatching(InstanceID object, Match match);

    Queue m_Queue;
    Queue::iterator m_NextEntry;
    // Calls already due when scheduled, in scheduling order, which is their time order:
    // appended and taken without the ordered queue's rebalancing. Entries that ran stay
    // as gone until the lane is compacted at the end of a pass.
    Lane m_Lane;
    size_t m_LaneLive = 0;
    size_t m_LaneGone = 0;
    int m_Walking = 0;    // walks of the lane in progress (no compaction meanwhile)
    uint64_t m_NextOrder = 0;
    int m_UpdateStamp = 0;
    // Queued calls per mode bit: a pass with no call of its mode skips the queue's walk
    // (most passes of a frame, when coroutines wait for the next frame).
    static constexpr int kModeBits = 8;
    int m_ModeBitCounts[kModeBits] = {};
    CallCounts m_ObjectCallCounts;
    // The counts of the single call that is running, taken off its lane but not yet
    // uncounted: the first call of the same object and mode scheduled while it runs
    // (a coroutine's next step, an object's next Invoke) takes them over, so that a call
    // that schedules its successor leaves the counts as they were instead of removing
    // and adding the object. Whatever was not taken over is uncounted when the call
    // returns. The counts the manager reports leave it out.
    struct HandOver
    {
        InstanceID object = 0;
        int mode = 0;
        bool pending = false;
    };
    HandOver m_HandOver;
    int QueuedCallsOf(InstanceID object) const;
    void Uncount(int mode, InstanceID object);
};

// The manager in manager slot 8, or null before it exists.
DelayedCallManager* GetDelayedCallManager();
