/*
 * Keeps one process-wide count of particle room that storages draw from and return to, and caps
 * what a single system may ask for. Taking room does not log a shortage; that is left to the
 * caller through NoteTotalBudgetHit. The counter is atomic and relaxed, as it guards no other
 * data.
 */
#include "runtime/particles/ParticleBudget.h"

#include "runtime/core/files/Log.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<uint64_t> g_RoomHeld{0};
std::atomic<bool> g_SystemLimitLogged{false};
std::atomic<bool> g_TotalLimitLogged{false};

void NoteSystemBudgetHit()
{
    if (g_SystemLimitLogged.exchange(true))
        return;
    const std::string message = FormatString(
        "A particle system asks for more than %u particles: it is held to that many, and particles beyond are "
        "not emitted.",
        kMaxParticlesPerSystem);
    WarningString(message.c_str());
}
} // namespace

void NoteTotalBudgetHit()
{
    if (g_TotalLimitLogged.exchange(true))
        return;
    const std::string message = FormatString(
        "Particles of all systems together are held to %llu: particles beyond are not emitted while they "
        "hold that many.",
        static_cast<unsigned long long>(kMaxParticlesInTotal));
    WarningString(message.c_str());
}

uint32_t CapParticleCount(uint64_t wanted, int32_t maxNumParticles)
{
    // A negative cap counts as 0.
    const uint32_t cap = static_cast<uint32_t>(std::clamp<int64_t>(maxNumParticles, 0, kMaxParticlesPerSystem));
    if (wanted <= cap)
        return static_cast<uint32_t>(wanted);
    // A system stopped by its own lower cap, say 1234, stays silent.
    if (maxNumParticles > static_cast<int64_t>(kMaxParticlesPerSystem))
        NoteSystemBudgetHit();
    return cap;
}

uint32_t TakeParticleRoom(uint32_t wanted)
{
    uint64_t held = g_RoomHeld.load(std::memory_order_relaxed);
    for (;;)
    {
        const uint64_t free = held < kMaxParticlesInTotal ? kMaxParticlesInTotal - held : 0;
        const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(wanted, free));
        // A failed exchange reloads held, so the share is worked out afresh before the next try.
        if (take == 0 || g_RoomHeld.compare_exchange_weak(held, held + take, std::memory_order_relaxed))
        {
            return take;
        }
    }
}

void GiveBackParticleRoom(uint32_t count)
{
    // Callers must return no more than they took, or the unsigned count wraps.
    g_RoomHeld.fetch_sub(count, std::memory_order_relaxed);
}

uint64_t GetParticleRoomHeld()
{
    return g_RoomHeld.load(std::memory_order_relaxed);
}

void ResetParticleBudgetWarnings()
{
    g_SystemLimitLogged = false;
    g_TotalLimitLogged = false;
}
