#pragma once
#include <cstdint>

namespace plat
{
// The host clock. Every time read of the engine and the game goes through it.
//
// Virtual mode (the default) makes runs repeatable: time moves only when the host
// loop advances it by display refreshes, 1/60 s each, so the monotonic time is
// exactly refreshes / 60. Real mode reads CLOCK_MONOTONIC. In both modes the
// monotonic time counts from the first reading after the mode was chosen.
class Clock
{
public:
    enum class Mode
    {
        Virtual,
        Real,
    };

    static constexpr int kRefreshesPerSecond = 60;

    static void SetMode(Mode mode);
    static Mode GetMode();

    // Seconds since the first reading.
    static double GetMonotonicSeconds();

    // Virtual mode: moves time on by whole refreshes. Ignored in real mode.
    static void AdvanceRefreshes(uint64_t count);
    // Refreshes the virtual clock has advanced by since the mode was chosen.
    static uint64_t GetRefreshCount();

    // Repeatable runs (the player on the virtual clock): work that the engine hands to
    // its own threads (level loading, streamed bundles) completes at fixed points of the
    // frame sequence, the main thread waiting for it there, instead of whenever the
    // thread happens to be done. Off by default.
    static void SetWaitsForWorkers(bool wait);
    static bool WaitsForWorkers();

    // Change notification for whoever waits on clock time (timer threads):
    // after AdvanceRefreshes has moved virtual time on, and after SetMode, the
    // thread that did it calls every listener, outside the clock's own lock.
    // A listener registered before it reads the clock misses no change. A
    // listener may block until its waiters have caught up with the new time
    // (so that timed work happens at the same virtual time in every run);
    // then the thread that moves the clock must not hold anything that work
    // needs. Removal does not wait for a call already in progress.
    using ChangeListener = void (*)(void* userData);
    static void AddChangeListener(ChangeListener listener, void* userData);
    static void RemoveChangeListener(ChangeListener listener, void* userData);
};
} // namespace plat
