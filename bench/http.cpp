// Loopback GETs of 64 KB through the engine's download backend (libcurl multi on
// the network thread, events through the main queue, polled as the engine polls)
// beside the same requests made with plain libcurl easy calls, paired in the same run.
// A second row makes the easy calls on a worker thread with the backend's hand-offs
// (a wake-up there, a post to the main queue back): what those alone cost.
// Wall time: the backend's work happens on its network thread.
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/WWWConnection.h"
#include "bench/support/RatioReporter.h"

#include <curl/curl.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
constexpr size_t kBodySize = 64 * 1024;

vanta::test::LoopbackServer& Server()
{
    static vanta::test::LoopbackServer* server = [] {
        auto* s = new vanta::test::LoopbackServer();
        static const std::string body(kBodySize, 'v');
        s->Routes().set_keep_alive_max_count(1000000);
        s->Routes().Get("/body", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "application/octet-stream");
        });
        s->Start();
        return s;
    }();
    return *server;
}

// One GET through the backend, polled as the engine polls its main queue.
bool BackendGet(const std::string& url)
{
    WWW* www = CreateWWW(url.c_str(), nullptr, -1, {}, 0, false, 0, 0);
    while (!www->IsDone())
    {
        if (plat::MainQueue::Get().Drain() == 0)
            std::this_thread::yield();
    }
    bool ok = !www->GetError() && www->GetSize() == kBodySize;
    www->Release();
    return ok;
}

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The same GET with plain libcurl easy calls on one kept handle (its connection kept
// alive), as a program without the engine would make it.
struct EasyClient
{
    CURL* easy = curl_easy_init();
    std::string received;
    explicit EasyClient(const std::string& url)
    {
        received.reserve(kBodySize);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    }
    ~EasyClient() { curl_easy_cleanup(easy); }
    bool Get()
    {
        received.clear();
        return curl_easy_perform(easy) == CURLE_OK && received.size() == kBodySize;
    }
};

// What the hand-offs alone cost: the same kept-handle easy GET, made on a worker
// thread that is woken for each request (an event counter, as the network thread is)
// and posts its outcome to the main queue, which is polled as the engine polls it.
// Two hand-offs and one more runnable thread per request, none of the backend's own
// work, and a worker that sleeps while it waits for the server (the network thread
// polls its sockets for a while before it sleeps, so the backend can beat this row).
class EasyWorker
{
public:
    explicit EasyWorker(const std::string& url) : m_Client(url), m_Wake(eventfd(0, EFD_CLOEXEC))
    {
        m_Thread = std::thread([this] { Run(); });
    }
    ~EasyWorker()
    {
        m_Stop.store(true);
        Signal();
        m_Thread.join();
        close(m_Wake);
    }
    bool Get()
    {
        bool done = false, ok = false;
        m_Result = &ok;
        m_Pending.store(&done);
        Signal();
        while (!done)
        {
            if (plat::MainQueue::Get().Drain() == 0)
                std::this_thread::yield();
        }
        return ok;
    }

private:
    void Signal()
    {
        const uint64_t one = 1;
        if (write(m_Wake, &one, sizeof(one)) != sizeof(one))
            std::abort();
    }
    void Run()
    {
        for (;;)
        {
            pollfd wake{m_Wake, POLLIN, 0};
            poll(&wake, 1, 1000);
            uint64_t count = 0;
            if (read(m_Wake, &count, sizeof(count)) != sizeof(count))
                continue;
            if (m_Stop.load())
                return;
            bool* done = m_Pending.exchange(nullptr);
            if (!done)
                continue;
            const bool ok = m_Client.Get();
            plat::MainQueue::Get().Post([done, ok, result = m_Result] {
                *result = ok;
                *done = true;
            });
        }
    }

    EasyClient m_Client;
    int m_Wake;
    std::atomic<bool*> m_Pending{nullptr};
    bool* m_Result = nullptr;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// Paired: each iteration makes a slice of GETs through the backend and a slice with
// libcurl easy, in turns (so that neither always goes first); the row's time is the
// backend's, the easy calls' rate over the same iterations its paired baseline. On a
// machine whose load changes from one millisecond to the next, both sides see it alike.
constexpr int kSlice = 8;

template <class Measured>
void RunPaired(benchmark::State& state, const std::string& url, Measured measuredGet)
{
    using Clock = std::chrono::steady_clock;
    EasyClient client(url);
    double easySeconds = 0;
    bool easyFirst = true;
    for (auto _ : state)
    {
        bool ok = true;
        auto backendSlice = [&] {
            for (int i = 0; i < kSlice; ++i)
                ok = measuredGet() && ok;
        };
        auto easySlice = [&] {
            for (int i = 0; i < kSlice; ++i)
                ok = client.Get() && ok;
        };
        Clock::time_point start = Clock::now();
        easyFirst ? easySlice() : backendSlice();
        Clock::time_point middle = Clock::now();
        easyFirst ? backendSlice() : easySlice();
        Clock::time_point end = Clock::now();
        double first = std::chrono::duration<double>(middle - start).count();
        double second = std::chrono::duration<double>(end - middle).count();
        easySeconds += easyFirst ? first : second;
        state.SetIterationTime(easyFirst ? second : first);
        easyFirst = !easyFirst;
        if (!ok)
            state.SkipWithError("download failed");
    }
    const double bytes = static_cast<double>(state.iterations()) * kSlice * kBodySize;
    state.SetItemsProcessed(state.iterations() * kSlice);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters[vanta::bench::RatioReporter::kPairedBaseline] = bytes / easySeconds;
}

void BM_Backend_Get64K(benchmark::State& state)
{
    const std::string url = Server().Url("/body");
    InstallPlatformWWW();
    RunPaired(state, url, [&] { return BackendGet(url); });
}

void BM_EasyOnWorker_Get64K(benchmark::State& state)
{
    const std::string url = Server().Url("/body");
    EasyWorker worker(url);
    RunPaired(state, url, [&] { return worker.Get(); });
}
} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::RegisterBenchmark("BM_Backend_Get64K", &BM_Backend_Get64K)->UseManualTime();
    benchmark::RegisterBenchmark("BM_EasyOnWorker_Get64K", &BM_EasyOnWorker_Get64K)->UseManualTime();
    const int status = vanta::bench::RunWithBaselines(
        argc, argv, "Loopback GETs of 64 KB: bytes per second relative to plain libcurl easy calls in the same run:",
        {}, {}, "bytes_per_second", "MB/s",
        // The backend's transfers run on its own thread beside the caller's.
        [](const std::string& name) { return name.rfind("BM_Backend_", 0) == 0; });
    Server().Stop();
    return status;
}
