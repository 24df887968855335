// Monitor locks: a fixed table of recursive locks indexed by object address.
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "objrt/exceptions.h"
#include "objrt/monitor.h"

namespace objrt
{
namespace
{
constexpr std::size_t kStripes = 256;

struct alignas(64) Stripe
{
    std::recursive_mutex mutex;
    std::atomic<pthread_t> owner{};
    int32_t depth = 0;
};

Stripe* Stripes()
{
    static Stripe* stripes = new Stripe[kStripes];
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

bool OwnedHere(Stripe& s)
{
    return pthread_equal(s.owner.load(std::memory_order_relaxed), pthread_self()) && s.depth > 0;
}
}

void Monitor::Enter(System::Object* obj)
{
    Stripe& s = StripeOf(obj);
    s.mutex.lock();
    s.owner.store(pthread_self(), std::memory_order_relaxed);
    ++s.depth;
}

bool Monitor::TryEnter(System::Object* obj)
{
    Stripe& s = StripeOf(obj);
    if (!s.mutex.try_lock())
        return false;
    s.owner.store(pthread_self(), std::memory_order_relaxed);
    ++s.depth;
    return true;
}

void Monitor::Exit(System::Object* obj)
{
    Stripe& s = StripeOf(obj);
    if (!OwnedHere(s))
        ThrowOf<System::Threading::SynchronizationLockException>();
    if (--s.depth == 0)
        s.owner.store(pthread_t{}, std::memory_order_relaxed);
    s.mutex.unlock();
}

bool Monitor::IsEntered(System::Object* obj)
{
    return OwnedHere(StripeOf(obj));
}
}
