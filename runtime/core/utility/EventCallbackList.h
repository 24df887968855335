#pragma once

class Object;
class FixedBlockPool;

// Event codes handed to event callbacks.
enum ObjectEventCode
{
    kObjectEventDestroyed = 2, // the object is being destroyed
};

// Called with the user data given at registration, the object and the event code.
using EventCallback = void (*)(void* userData, Object* sender, int eventCode);

// One entry of an object's event list; the newest entry is the list's head.
struct EventCallbackNode
{
    void* userData;
    EventCallbackNode* next;
    EventCallback callback;
};

// Operations on a singly linked event list identified by its head (null = empty).
// Lists and their pool are used on the main thread only.
namespace EventCallbackList
{
// Adds (callback, userData) in front; returns the new head (the old head when no node could be taken).
EventCallbackNode* Push(FixedBlockPool* pool, EventCallback callback, void* userData, EventCallbackNode* head);
bool Contains(const EventCallbackNode* head, EventCallback callback, void* userData);
// Removes the newest node of the pair, if any; returns the new head.
EventCallbackNode* Remove(FixedBlockPool* pool, EventCallbackNode* head, EventCallback callback, void* userData);
// Calls every node, newest first. A callback may remove its own node or any node already called.
void InvokeAll(EventCallbackNode* head, Object* sender, int eventCode);
// Gives every node back to the pool; the caller clears its head.
void FreeAll(FixedBlockPool* pool, EventCallbackNode* head);
}

// The shared pool of list nodes, named "EventManager"; it exists between the
// start-up and clean-up steps below (entered in the start-up table with order 0).
FixedBlockPool* GetEventCallbackPool();
void CreateEventCallbackPool();
void DestroyEventCallbackPool();
