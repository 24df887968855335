/*
 * Keeps singly linked lists of callback and user-data pairs whose nodes live in blocks of a
 * FixedBlockPool. The list functions hold no state of their own: the caller passes the head in and
 * must store the head that Push and Remove return. One shared pool is reached through a global
 * pointer, which is null before the create step and again after the destroy step. A static
 * initialiser registers that pair of steps.
 */
#include "runtime/core/utility/EventCallbackList.h"

#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/memory/MemoryManager.h"

#include <new>

namespace EventCallbackList
{
EventCallbackNode* Push(FixedBlockPool* pool, EventCallback callback, void* userData, EventCallbackNode* head)
{
    void* block = pool->Allocate(sizeof(EventCallbackNode));
    if (!block)
        return head;
    return ::new (block) EventCallbackNode{userData, head, callback};
}

bool Contains(const EventCallbackNode* head, EventCallback callback, void* userData)
{
    for (const EventCallbackNode* node = head; node; node = node->next)
        if (node->callback == callback && node->userData == userData)
            return true;
    return false;
}

EventCallbackNode* Remove(FixedBlockPool* pool, EventCallbackNode* head, EventCallback callback, void* userData)
{
    EventCallbackNode* previous = nullptr;
    for (EventCallbackNode* node = head; node; previous = node, node = node->next)
    {
        if (node->callback != callback || node->userData != userData)
            continue;
        // The link is read before Deallocate, because the block belongs to the pool afterwards.
        EventCallbackNode* next = node->next;
        if (previous)
            previous->next = next;
        pool->Deallocate(node);
        // The head changes only when the first node goes: in A, B, removing A returns B, while
        // removing B returns A.
        return previous ? head : next;
    }
    return head;
}

void InvokeAll(EventCallbackNode* head, Object* sender, int eventCode)
{
    EventCallbackNode* node = head;
    while (node)
    {
        // The callback may give its node back to the pool: read the link first.
        EventCallbackNode* next = node->next;
        node->callback(node->userData, sender, eventCode);
        node = next;
    }
}

void FreeAll(FixedBlockPool* pool, EventCallbackNode* head)
{
    while (head)
    {
        EventCallbackNode* next = head->next;
        pool->Deallocate(head);
        head = next;
    }
}
}

namespace
{
// 4096-byte bubbles of list nodes under PoolAlloc; the pool object under Manager.
constexpr int kEventPoolBubbleSize = 4096;

FixedBlockPool* g_EventCallbackPool = nullptr;

void* RegisterEventCallbackPool()
{
    return RegisterInitCleanupPair(nullptr, &CreateEventCallbackPool, &DestroyEventCallbackPool, 0);
}
void* const g_EventCallbackPoolRegistration = RegisterEventCallbackPool();
}

FixedBlockPool* GetEventCallbackPool()
{
    return g_EventCallbackPool;
}

void CreateEventCallbackPool()
{
    void* memory = AllocateForObject(sizeof(FixedBlockPool), kMemManager, alignof(FixedBlockPool), __FILE__, __LINE__);
    if (!memory)
        return;
    // The pool's block size is the node size, which is exactly what Push asks for.
    g_EventCallbackPool = ::new (memory) FixedBlockPool(true, "EventManager", static_cast<int>(sizeof(EventCallbackNode)),
                                                        kEventPoolBubbleSize, kMemPoolAlloc);
}

void DestroyEventCallbackPool()
{
    if (!g_EventCallbackPool)
        return;
    // The pool was built with placement new, so its destructor is called by hand before the memory
    // goes back under the same label.
    g_EventCallbackPool->~FixedBlockPool();
    FreeForObject(g_EventCallbackPool, kMemManager);
    g_EventCallbackPool = nullptr;
}
