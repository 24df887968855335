// Monitor locks. The object header has no lock word: a held monitor is an
// entry {object, owner thread, depth} in the list of one of a fixed number
// of stripes (chosen by a hash of the object address). Ownership is per
// object: objects that share a stripe share only its short-held mutex and
// wake-up, never their owner. Entries live in native chunks registered as
// collector roots, so an object stays alive while its monitor is held (its
// address is never reused by a new object that would look locked).
#include "gc_api.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include "objrt/exceptions.h"
#include "objrt/monitor.h"

namespace objrt
{
namespace
{
constexpr std::size_t kStripes = 256;
constexpr std::size_t kInlineEntries = 4;
constexpr std::size_t kEntriesPerChunk = 16;

struct Held
{
    System::Object* object;   // null while the entry is spare
    pthread_t owner;
    int32_t depth;
    Held* next;
};

struct alignas(64) Stripe
{
    std::mutex mutex;
    std::condition_variable released;
    Held* held = nullptr;    // monitors held on objects of this stripe
    Held* spare = nullptr;   // entries to reuse
    Held entries[kInlineEntries] = {};
};

// The table, with its first entries inline: one root for the collector.
Stripe* Stripes()
{
    static Stripe* stripes = [] {
        auto* table = new Stripe[kStripes];
        GC_add_roots(table, table + kStripes);
        for (std::size_t i = 0; i < kStripes; ++i)
            for (Held& h : table[i].entries)
            {
                h.next = table[i].spare;
                table[i].spare = &h;
            }
        return table;
    }();
    return stripes;
}

Stripe& StripeOf(System::Object* obj)
{
    if (obj == nullptr)
        ThrowArgumentNull("obj");
    uintptr_t a = reinterpret_cast<uintptr_t>(obj) >> 4;
    a ^= a >> 8;
    a ^= a >> 16;
    return Stripes()[a % kStripes];
}

Held* Find(Stripe& s, System::Object* obj)
{
    for (Held* h = s.held; h != nullptr; h = h->next)
        if (h->object == obj)
            return h;
    return nullptr;
}

// A new entry owned by the calling thread (stripe mutex held).
void Take(Stripe& s, System::Object* obj)
{
    if (s.spare == nullptr)
    {
        // More monitors of one stripe held at once than it has entries (rare):
        // native memory (any thread may lock), scanned as a root from now on.
        auto* chunk = static_cast<Held*>(std::calloc(kEntriesPerChunk, sizeof(Held)));
        if (chunk == nullptr)
            throw std::bad_alloc();
        GC_add_roots(chunk, chunk + kEntriesPerChunk);
        for (std::size_t i = 0; i < kEntriesPerChunk; ++i)
        {
            chunk[i].next = s.spare;
            s.spare = &chunk[i];
        }
    }
    Held* h = s.spare;
    s.spare = h->next;
    h->object = obj;
    h->owner = pthread_self();
    h->depth = 1;
    h->next = s.held;
    s.held = h;
}

void Release(Stripe& s, Held* h)
{
    for (Held** p = &s.held; *p != nullptr; p = &(*p)->next)
        if (*p == h)
        {
            *p = h->next;
            break;
        }
    h->object = nullptr;
    h->next = s.spare;
    s.spare = h;
    s.released.notify_all();
}

bool OwnedHere(const Held* h)
{
    return h != nullptr && pthread_equal(h->owner, pthread_self());
}
}

void Monitor::Enter(System::Object* obj)
{
    Stripe& s = StripeOf(obj);
    std::unique_lock<std::mutex> lock(s.mutex);
    while (true)
    {
        Held* h = Find(s, obj);
        if (h == nullptr)
        {
            Take(s, obj);
            return;
        }
        if (OwnedHere(h))
        {
            ++h->depth;
            return;
        }
        s.released.wait(lock);
    }
}

bool Monitor::TryEnter(System::Object* obj)
{
    Stripe& s = StripeOf(obj);
    std::lock_guard<std::mutex> lock(s.mutex);
    Held* h = Find(s, obj);
    if (h == nullptr)
    {
        Take(s, obj);
        return true;
    }
    if (!OwnedHere(h))
        return false;
    ++h->depth;
    return true;
}

void Monitor::Exit(System::Object* obj)
{
    Stripe& s = StripeOf(obj);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Held* h = Find(s, obj);
        if (OwnedHere(h))
        {
            if (--h->depth == 0)
                Release(s, h);
            return;
        }
    }
    ThrowOf<System::Threading::SynchronizationLockException>();
}

bool Monitor::IsEntered(System::Object* obj)
{
    Stripe& s = StripeOf(obj);
    std::lock_guard<std::mutex> lock(s.mutex);
    return OwnedHere(Find(s, obj));
}
}
