// Loopback GETs of 64 KB through the engine's download backend (libcurl multi on
// the network thread, events through the main queue, polled as the engine polls)
// beside the same requests made with plain libcurl easy calls, in the same run.
// Wall time: the backend's work happens on its network thread.
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/WWWConnection.h"
#include "bench/support/RatioReporter.h"

#include <curl/curl.h>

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

void BM_Backend_Get64K(benchmark::State& state)
{
    const std::string url = Server().Url("/body");
    InstallPlatformWWW();
    for (auto _ : state)
    {
        WWW* www = CreateWWW(url.c_str(), nullptr, -1, {}, 0, false, 0, 0);
        while (!www->IsDone())
        {
            if (plat::MainQueue::Get().Drain() == 0)
                std::this_thread::yield();
        }
        if (www->GetError() || www->GetSize() != kBodySize)
            state.SkipWithError("download failed");
        www->Release();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_CurlEasy_Get64K(benchmark::State& state)
{
    const std::string url = Server().Url("/body");
    CURL* easy = curl_easy_init();
    std::string received;
    received.reserve(kBodySize);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    for (auto _ : state)
    {
        received.clear();
        if (curl_easy_perform(easy) != CURLE_OK || received.size() != kBodySize)
            state.SkipWithError("download failed");
    }
    curl_easy_cleanup(easy);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::RegisterBenchmark("BM_CurlEasy_Get64K", &BM_CurlEasy_Get64K)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Backend_Get64K", &BM_Backend_Get64K)->UseRealTime();
    const int status = vanta::bench::RunWithBaselines(
        argc, argv, "Loopback GETs of 64 KB: bytes per second relative to plain libcurl easy calls in the same run:",
        {{"BM_Backend_Get64K", "BM_CurlEasy_Get64K"}}, {}, "bytes_per_second", "MB/s");
    Server().Stop();
    return status;
}
