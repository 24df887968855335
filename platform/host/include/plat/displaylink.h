#pragma once
#include <cstdint>
#include <functional>

namespace plat
{
// The display's refresh callback. The host loop fires every link that is not paused
// on each refresh whose number is a multiple of the link's frame interval. A link
// takes part from its creation until it is invalidated or destroyed. Main thread only.
class DisplayLink
{
public:
    explicit DisplayLink(std::function<void()> callback);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Refreshes per fired tick, at least 1 (smaller values are raised to 1).
    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    void Invalidate();

    bool DueAt(uint64_t refresh) const;
    void Fire();
    uint64_t FireCount() const { return m_FireCount; }

    // Fires every due link of the host for the refresh; returns how many fired.
    static int FireDue(uint64_t refresh);

private:
    std::function<void()> m_Callback;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    bool m_Registered = false;
    uint64_t m_FireCount = 0;
};
} // namespace plat
