#pragma once
// cpp-httplib builds some tables the first time a request needs them: function-local
// statics such as the request line's list of methods, the range header's patterns, the
// multipart parser's header names and, for a client, the status line's pattern. The
// first request thread to get there builds them; the others read them once the
// initialisation guard says they are built. The library is not built with the thread
// sanitizer, so in a sanitizer build that guard's acquiring load orders nothing, and the
// first concurrent requests of a process look like a race on those tables (the library's
// memcpy building them against its memcmp reading them). PrimeHttpLibraryStatics runs one
// request of each kind through the library's server and client code on the calling
// thread, once per process, before the caller starts a server or client thread: the
// tables are built before those threads exist, which orders every later read after the
// build. Elsewhere it does nothing.
#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace devserver
{
#if defined(__SANITIZE_THREAD__)
namespace detail
{
// A connection in memory: reads what it was given, keeps what is written.
class TextStream final : public httplib::Stream
{
public:
    explicit TextStream(std::string input) : m_Input(std::move(input)) {}
    bool is_readable() const override { return m_Position < m_Input.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override
    {
        const size_t n = std::min(size, m_Input.size() - m_Position);
        m_Input.copy(ptr, n, m_Position);
        m_Position += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        m_Output.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 0;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

private:
    std::string m_Input;
    std::string m_Output;
    size_t m_Position = 0;
};

class PrimingServer final : public httplib::Server
{
public:
    PrimingServer()
    {
        Post(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    }
    void Run(const std::string& request)
    {
        TextStream stream(request);
        bool closed = false;
        process_request(stream, true, closed, nullptr);
    }
};

class PrimingClient final : public httplib::ClientImpl
{
public:
    PrimingClient() : httplib::ClientImpl("127.0.0.1", 1) {}
    void Run(const std::string& answer)
    {
        TextStream stream(answer);
        httplib::Request request;
        request.method = "GET";
        request.path = "/";
        httplib::Response response;
        httplib::Error error = httplib::Error::Success;
        process_request(stream, request, response, true, error);
    }
};
} // namespace detail
#endif

inline void PrimeHttpLibraryStatics()
{
#if defined(__SANITIZE_THREAD__)
    static std::once_flag once;
    std::call_once(once, [] {
        detail::PrimingServer server;
        server.Run("GET /a?b=c HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=0-1,3-4\r\n\r\n");
        server.Run("POST /a HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        const std::string form = "--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.txt\"\r\n"
                                 "Content-Type: text/plain\r\n\r\nv\r\n--b--\r\n";
        server.Run("POST /a HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                   "Content-Length: " +
                   std::to_string(form.size()) + "\r\n\r\n" + form);
        detail::PrimingClient client;
        client.Run("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok");
    });
#endif
}
} // namespace devserver
