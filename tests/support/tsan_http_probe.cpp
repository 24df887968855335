// Small HTTP programs over cpp-httplib on 127.0.0.1 whose only point is what the thread
// sanitizer reports about them under the options the test runs use
// (tsan_http_probe_test.py):
//   handoff  this thread writes a value, then asks for it: the request thread's handler
//            reads it after the socket hand-off (no race);
//   burst    the first requests of a fresh server arrive at once on many connections (the
//            library's own first uses of its statics on its request threads, built on
//            this thread beforehand: tools/devserver/HttpLibraryStatics.h; no race);
//   race     a handler reads a value this thread writes while the request is in flight,
//            with nothing ordering the two (a race of our own code, to be reported).
// Exits 0 when the program ran; the sanitizer ends it with its own exit code on a report.
#include "tools/devserver/HttpLibraryStatics.h"

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
int g_Value = 0;

struct Server
{
    httplib::Server http;
    std::thread thread;
    int port = -1;

    Server()
    {
        http.Get("/value", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::to_string(g_Value), "text/plain");
        });
        http.Post("/login", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/json");
        });
        port = http.bind_to_any_port("127.0.0.1");
        devserver::PrimeHttpLibraryStatics();
        if (port > 0)
            thread = std::thread([this] { http.listen_after_bind(); });
    }
    ~Server()
    {
        http.stop();
        if (thread.joinable())
            thread.join();
    }
};

bool Ask(int port, const char* path)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(60);
    client.set_read_timeout(60);
    auto answer = client.Get(path);
    return answer && answer->status == 200;
}

bool Login(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(60);
    client.set_read_timeout(60);
    auto answer = client.Post("/login?", "{\"device_type\":1}", "application/json");
    return answer && answer->status == 200;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    Server server;
    if (server.port <= 0)
    {
        std::fprintf(stderr, "no port on 127.0.0.1\n");
        return 2;
    }
    if (mode == "handoff")
    {
        g_Value = 7;
        return Ask(server.port, "/value") ? 0 : 3;
    }
    if (mode == "burst")
    {
        constexpr int kClients = 64;
        std::atomic<int> ready{0};
        std::atomic<int> answered{0};
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i)
            clients.emplace_back([&] {
                ready.fetch_add(1);
                while (ready.load() < kClients)
                    std::this_thread::yield();
                if (Login(server.port))
                    answered.fetch_add(1);
            });
        for (std::thread& t : clients)
            t.join();
        // Under the sanitizer a request may wait in the server's queue past its read
        // time-out and be closed unanswered; the probe is about the reports only.
        std::printf("%d of %d answered\n", answered.load(), kClients);
        return answered.load() > 0 ? 0 : 3;
    }
    if (mode == "race")
    {
        std::thread asker([&] { Ask(server.port, "/value"); });
        for (int i = 0; i < 1000; ++i)
            g_Value = i;
        asker.join();
        // A second round, should the first request have been answered before the writes.
        std::thread again([&] { Ask(server.port, "/value"); });
        g_Value = -1;
        again.join();
        return 0;
    }
    std::fprintf(stderr, "usage: tsan_http_probe handoff|burst|race\n");
    return 2;
}
