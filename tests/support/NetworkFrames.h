#pragma once
// The frames of a test over real HTTP count game time, and the game's requests give up
// after seconds of game time without progress. A frame that ran while the server was
// still building a large answer on a crowded machine would spend that game time on the
// machine's speed, not on the server's silence. The gate stops the game's time instead:
// before a frame it waits until a transfer in flight has delivered something since the
// last frame, unless every transfer in flight is one a server holds back on purpose (a
// stall or a delay that the test means the game to time). A transfer that delivers
// nothing for a minute is a hang: from then on frames run without waiting for it, so
// the game's own time-out ends it and the test reports that.
#include "plat/net.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

namespace vanta::test
{
class NetworkFrameGate
{
public:
    static constexpr std::chrono::seconds kHangGuard{60};

    // `held`: how many of the transfers in flight a server holds back now (none when
    // not given).
    explicit NetworkFrameGate(std::function<size_t()> held = {}) : m_Held(std::move(held)) {}

    void SetHeld(std::function<size_t()> held) { m_Held = std::move(held); }

    // Called before each frame.
    void BeforeFrame()
    {
        namespace net = plat::net;
        if (net::TransfersInFlight() == 0)
            m_Stalled = false;
        if (!m_Stalled && Waiting(m_Events))
        {
            ++m_Waits;
            const auto until = std::chrono::steady_clock::now() + kHangGuard;
            while (Waiting(m_Events) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            m_Stalled = Waiting(m_Events);
        }
        m_Events = net::EventsPosted();
    }

    // Frames that had to wait for a transfer before they ran.
    uint64_t Waits() const { return m_Waits; }

private:
    // A transfer that is not held back is in flight and nothing arrived since `events`.
    bool Waiting(uint64_t events) const
    {
        const size_t inFlight = plat::net::TransfersInFlight();
        const size_t held = m_Held ? m_Held() : 0;
        return inFlight > held && plat::net::EventsPosted() == events;
    }

    std::function<size_t()> m_Held;
    uint64_t m_Events = 0;
    uint64_t m_Waits = 0;
    bool m_Stalled = false;
};
} // namespace vanta::test
