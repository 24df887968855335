#include "runtime/player/DelayedCallManager.h"

#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/TimeManager.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <new>

namespace
{
constexpr int kNodePoolBubbleSize = 32768;
// Objects without queued calls kept in the per-object counts before a sweep.
constexpr size_t kSweptCountsAbove = 4096;

std::once_flag g_NodePoolOnce;
std::atomic<FixedBlockPool*> g_NodePool{nullptr};

// The current clock's time and frame count; 0 without a time manager.
double CurrentTime()
{
    TimeManager* time = GetTimeManager();
    return time ? time->GetCurTime() : 0.0;
}

int CurrentFrame()
{
    TimeManager* time = GetTimeManager();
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

void DelayedCallManager::Schedule(Callback callback, Object* object, float delay, void* userData, float repeatRate,
                                  CleanupCallback cleanup, int mode)
{
    Entry entry;
    // A NaN time would compare false with every other and break the queue's order.
    if (delay != delay)
        delay = 0.0f;
    double offset = delay == 0.0f ? -1.0 : static_cast<double>(delay);
    entry.time = CurrentTime() + offset;
    entry.frame = (mode & kWaitForNextFrame) ? CurrentFrame() + 1 : -1;
    entry.repeatRate = repeatRate;
    entry.repeat = repeatRate != 0.0f;
    entry.userData = userData;
    entry.callback = callback;
    entry.cleanup = cleanup;
    entry.object = object ? object->GetInstanceID() : 0;
    entry.mode = mode;
    entry.stamp = m_UpdateStamp;
    Insert(entry);
}

void DelayedCallManager::Insert(const Entry& entry)
{
    // Most calls are due no earlier than every queued one (the next frame's calls of
    // running coroutines): the end as hint makes those insertions constant time, and
    // any other goes after its equals as a plain insertion does.
    m_Queue.insert(m_Queue.end(), entry);
    for (int bit = 0; bit < kModeBits; ++bit)
        m_ModeBitCounts[bit] += (entry.mode >> bit) & 1;
    ++m_ObjectCallCounts[entry.object];
    if (m_ObjectCallCounts.size() > kSweptCountsAbove && m_ObjectCallCounts.size() > 2 * m_Queue.size())
        std::erase_if(m_ObjectCallCounts, [](const auto& count) { return count.second <= 0; });
}

int DelayedCallManager::QueuedCallsOf(InstanceID object) const
{
    auto found = m_ObjectCallCounts.find(object);
    return found == m_ObjectCallCounts.end() ? 0 : found->second;
}

DelayedCallManager::Queue::iterator DelayedCallManager::Remove(Queue::iterator it)
{
    if (it == m_NextEntry)
        ++m_NextEntry;
    for (int bit = 0; bit < kModeBits; ++bit)
        m_ModeBitCounts[bit] -= (it->mode >> bit) & 1;
    // A count that drops to 0 stays, so that an object rescheduling its call (a coroutine
    // every frame) finds its entry again; Insert sweeps the zeros when they pile up.
    if (auto found = m_ObjectCallCounts.find(it->object); found != m_ObjectCallCounts.end())
        --found->second;
    return m_Queue.erase(it);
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

    Queue::iterator it = m_Queue.begin();
    while (it != m_Queue.end() && !(it->time > now))
    {
        m_NextEntry = std::next(it);
        const Entry& entry = *it;
        if ((entry.mode & modeMask) == 0 || entry.stamp == m_UpdateStamp || entry.frame > frame)
        {
            it = m_NextEntry;
            continue;
        }

        Object* object = Object::FindByInstanceID(entry.object);
        Callback callback = entry.callback;
        CleanupCallback cleanup = entry.cleanup;
        void* userData = entry.userData;
        if (!object)
        {
            // The object is gone: the call is dropped with its clean-up.
            Remove(it);
            if (cleanup && userData)
                cleanup(userData);
        }
        else if (entry.repeat)
        {
            Entry again = entry;
            again.time += static_cast<double>(again.repeatRate);
            if (again.mode & kWaitForNextFrame)
                again.frame = CurrentFrame() + 1;
            Insert(again);
            Remove(it);
            callback(object, userData);
        }
        else
        {
            Remove(it);
            callback(object, userData);
            if (cleanup && userData)
                cleanup(userData);
        }
        it = m_NextEntry;
    }
    m_NextEntry = m_Queue.end();
}

template <class Match>
void DelayedCallManager::RemoveMatching(InstanceID object, Match match)
{
    // Calls of the object passed over and kept: once they are all the object's queued
    // calls, nothing further in the queue can match.
    int kept = 0;
    for (Queue::iterator it = m_Queue.begin(); it != m_Queue.end() && kept < QueuedCallsOf(object);)
    {
        Queue::iterator next = std::next(it);
        if (it->object == object)
        {
            if (!match(*it))
            {
                ++kept;
                it = next;
                continue;
            }
            CleanupCallback cleanup = it->cleanup;
            void* userData = it->userData;
            Remove(it);
            if (cleanup && userData)
                cleanup(userData);
        }
        it = next;
    }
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
    // Clean-ups may cancel or schedule calls: take the entries out one at a time.
    while (!m_Queue.empty())
    {
        Queue::iterator first = m_Queue.begin();
        CleanupCallback cleanup = first->cleanup;
        void* userData = first->userData;
        Remove(first);
        if (cleanup && userData)
            cleanup(userData);
    }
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
