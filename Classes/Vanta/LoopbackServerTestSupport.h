#pragma once
// A local HTTP server on 127.0.0.1 (a free port) for tests and benchmarks of the
// download backend, and a pump that runs the main queue until a condition holds.
#include "plat/queue.h"
#include "tools/devserver/HttpLibraryStatics.h"

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace vanta::test
{
class LoopbackServer
{
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Routes() { return m_Server; }

    // Binds to a free port and serves on a thread of its own.
    void Start()
    {
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        devserver::PrimeHttpLibraryStatics();
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !m_Server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop()
    {
        if (m_Thread.joinable())
        {
            m_Server.stop();
            m_Thread.join();
        }
    }
    int Port() const { return m_Port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }

private:
    httplib::Server m_Server;
    std::thread m_Thread;
    int m_Port = 0;
};

// Drains the main queue (as the host loop does between frames) until done() holds;
// false when it still does not after about ten seconds.
template <class Predicate>
bool PumpMainQueueUntil(Predicate done, int maxMilliseconds = 10000)
{
    for (int i = 0; i < maxMilliseconds; ++i)
    {
        plat::MainQueue::Get().Drain();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    plat::MainQueue::Get().Drain();
    return done();
}

// Drains the main queue for the given time, whatever arrives.
inline void PumpMainQueueFor(int milliseconds)
{
    PumpMainQueueUntil([] { return false; }, milliseconds);
}
} // namespace vanta::test
