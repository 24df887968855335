// vanta-devserver: the local development server on 127.0.0.1.
//   vanta-devserver --state DIR --settings FILE [--port N] [--seed FILE|DIR]
//                   [--content DIR] [--ready-file F] [--dev-endpoints] [--detach]
//   vanta-devserver --stop F
//   vanta-devserver --help
// --ready-file gets the port on line 1, the process id on line 2 and the process's
// start time (in clock ticks after boot, /proc/PID/stat) on line 3 once the server
// listens, and F.url-map the player's URL map of the game's addresses onto the server
// (one FROM=TO a line); both go when the server ends. --detach returns once it
// listens, leaving the server running; --stop ends the server named by a ready file
// and waits for it to go, and signals nothing when the process of that number is no
// longer that server (a stale file: its server ended and the number was given again).
// --end-with PID (or the environment's VANTA_END_WITH_PID, which the test programs set)
// ends the server when that process ends, however it ends, detached or not.
#include "tools/devserver/DevServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

const char kUsage[] =
    "usage: vanta-devserver --state DIR --settings FILE [--port N] [--seed FILE|DIR] [--answers DIR]\n"
    "                       [--content DIR] [--store-ledger FILE] [--record-max-bytes N] [--ready-file F]\n"
    "                       [--dev-endpoints] [--clock SECONDS] [--key-seed TEXT] [--detach] [--end-with PID]\n"
    "       vanta-devserver --stop F\n"
    "       vanta-devserver --help\n"
    "  --state DIR       the server's state: state.db (accounts, sessions, player states, the object index),\n"
    "                    requests.jsonl (the request record), content/, uploads/, objects/; one server a folder\n"
    "  --settings FILE   the deployment settings (SecuritySalt, EncryptionSalt and the game's addresses)\n"
    "  --port N          the port on 127.0.0.1 (0, the default: a free one); a busy port is an error\n"
    "  --seed FILE|DIR   answers, faults and identity pools (FILE), or a folder with demo.json, config.json,\n"
    "                    gacha.json (the summons) and masterdata/<table>.json\n"
    "  --answers DIR     the answer fixtures of the achievement, bundle, arena, arena log, arena shop, gacha,\n"
    "                    event, event-resume and peddler requests (default: the source tree's game/tests/answers)\n"
    "  --content DIR     the folder served read-only under content/ (default: the state's content/); the\n"
    "                    configuration answers name it as dlc_base_url (http://127.0.0.1:PORT/content)\n"
    "  --store-ledger FILE  the store's ledger of completed payments (the player's <state-root>/store/\n"
    "                    completed.jsonl): a top-up is credited only for a transaction it holds; without, none is\n"
    "  --record-max-bytes N  the size at which requests.jsonl is rotated to requests.1.jsonl (default 32 MiB)\n"
    "  --dev-endpoints   serve the developer's endpoints /_dev/account/<player key> (sets an account's gems,\n"
    "                    VIP rank, switches and started battles), /_dev/fault and /_dev/clear (faults that\n"
    "                    every client meets); for tests and developers only: without it they answer 404\n"
    "  --clock SECONDS   the server's time stands at SECONDS since 1970 (a repeatable run's answers); default:\n"
    "                    the system clock\n"
    "  --key-seed TEXT   player keys made from TEXT instead of at random (a repeatable run's keys; tokens stay\n"
    "                    random)\n"
    "  --ready-file F    once listening: F holds the port, the process id and its start time, F.url-map the\n"
    "                    player's URL map; both go when the server ends\n"
    "  --detach          return once the server listens (needs --ready-file); messages go to DIR/devserver.log\n"
    "  --end-with PID    end the server when the process PID ends (default: $VANTA_END_WITH_PID, if set)\n"
    "  --stop F          stop the server named by the ready file F and wait for it to end; a stale F (its\n"
    "                    server gone, its number another process's) is removed and nothing is signalled\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Writes a file whole: a temporary file, then a rename over the old one.
bool WriteWhole(const std::string& path, const std::string& text)
{
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        if (!out)
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

std::string UrlMapText(const devserver::Server& server)
{
    std::string text = "# The game's addresses on the development server at 127.0.0.1:" + std::to_string(server.Port()) +
                       " (FROM=TO, for the player's URL map).\n";
    for (const auto& [from, to] : server.UrlMap())
        text += from + "=" + to + "\n";
    return text;
}

// Whether a process has ended but not been collected by its parent (a detached
// server's parent is whichever process adopts it, which may collect it late).
bool Ended(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The process a server ends with: watched through a descriptor of its own, so that a
// later process given the same number is not taken for it.
class EndWith
{
public:
    // False (with the reason) when the number is not a running process's.
    bool Watch(const std::string& text, std::string& error)
    {
        char* end = nullptr;
        const long pid = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || pid <= 1 || pid > 0x3fffffff)
        {
            error = "--end-with wants a process id, not \"" + text + "\"";
            return false;
        }
        m_Pid = static_cast<pid_t>(pid);
        m_Fd = static_cast<int>(syscall(SYS_pidfd_open, m_Pid, 0));
        if (m_Fd < 0 && kill(m_Pid, 0) != 0)
        {
            error = "the process " + text + " to end with is not running";
            return false;
        }
        return true;
    }
    // Whether the watched process has ended.
    bool Ended() const
    {
        if (m_Pid <= 0)
            return false;
        if (m_Fd >= 0)
        {
            pollfd watched{m_Fd, POLLIN, 0};
            return poll(&watched, 1, 0) > 0;
        }
        return kill(m_Pid, 0) != 0 && errno == ESRCH;
    }

private:
    pid_t m_Pid = 0;
    int m_Fd = -1;
};

// The start time of a process (field 22 of /proc/PID/stat, clock ticks after boot): with
// its number it names one process, however often the number is given again. Empty
// when there is no such process.
std::string StartTime(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = stat.rfind(')');
    if (at == std::string::npos)
        return {};
    // After the name: the state (field 3), then fields 4 to 21, then the start time.
    std::string field;
    std::istringstream rest(stat.substr(at + 1));
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22)
            return field;
    return {};
}

// The process's own program, the file /proc/PID/exe names; empty when unknown.
std::string Program(pid_t pid)
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : exe.filename().string();
}

// The ready file's port, process id and start time (empty when the file is older than
// the start time's line); false when it names no server.
bool ReadReadyFile(const std::string& path, long& port, long& pid, std::string& started)
{
    std::ifstream in(path);
    if (!(in >> port >> pid) || pid <= 1 || pid > 0x3fffffff)
        return false;
    if (!(in >> started))
        started.clear();
    return true;
}

int Stop(const std::string& readyFile)
{
    long port = 0, pid = 0;
    std::string started;
    if (!ReadReadyFile(readyFile, port, pid, started))
    {
        std::fprintf(stderr, "vanta-devserver: %s names no server\n", readyFile.c_str());
        return 1;
    }
    auto gone = [&] {
        std::remove(readyFile.c_str());
        std::remove((readyFile + ".url-map").c_str());
        return 0;
    };
    // A descriptor of the process the number names now, then a check that it is the
    // server that wrote the file: a signal through the descriptor reaches that process
    // only, even when the number is given again meanwhile.
    const int process = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (process < 0)
        return gone();  // already gone
    const std::string now = StartTime(static_cast<pid_t>(pid));
    const bool same = started.empty() ? Program(static_cast<pid_t>(pid)) == "vanta-devserver" : now == started;
    if (!same)
    {
        close(process);
        std::fprintf(stderr,
                     "vanta-devserver: %s is stale: its server (process %ld) has ended and the number now names "
                     "another process, which was left alone\n",
                     readyFile.c_str(), pid);
        return gone();
    }
    if (syscall(SYS_pidfd_send_signal, process, SIGTERM, nullptr, 0) != 0)
    {
        close(process);
        return gone();  // ended meanwhile
    }
    // 10 seconds for the server's stop (it ends its stalled answers first).
    for (int i = 0; i < 200; ++i)
    {
        pollfd ending{process, POLLIN, 0};
        if (poll(&ending, 1, 50) > 0 || Ended(static_cast<pid_t>(pid)))
        {
            close(process);
            return gone();
        }
    }
    close(process);
    std::fprintf(stderr, "vanta-devserver: the server %ld did not stop\n", pid);
    return 1;
}

// Removes the ready file and its URL map when they still name this process (a later
// server may have written its own over them).
void RemoveOwnReadyFile(const std::string& readyFile)
{
    long port = 0, pid = 0;
    std::string started;
    if (readyFile.empty() || !ReadReadyFile(readyFile, port, pid, started) || pid != getpid())
        return;
    std::remove((readyFile + ".url-map").c_str());
    std::remove(readyFile.c_str());
}
}

int main(int argc, char** argv)
{
    // Request threads each get an allocator arena that keeps the largest body it held;
    // a few shared arenas, and large buffers mapped and unmapped on their own (a fixed
    // threshold, which also stops glibc raising it after each large free), keep the
    // resident memory near what the requests being answered need.
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    devserver::Options options;
    options.accounts = true;
    std::string readyFile, stopFile, recordMax, endWith;
    if (const char* fromTest = std::getenv("VANTA_END_WITH_PID"))
        endWith = fromTest;
    bool detach = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string port;
        if (arg == "--port" && value(port))
        {
            char* end = nullptr;
            long n = std::strtol(port.c_str(), &end, 10);
            if (port.empty() || *end != '\0' || n < 0 || n > 65535)
                return Usage();
            options.port = static_cast<int>(n);
        }
        else if (arg == "--state" && value(options.stateDir))
            ;
        else if (arg == "--settings" && value(options.settingsFile))
            ;
        else if (arg == "--seed" && value(options.seed))
            ;
        else if (arg == "--answers" && value(options.answersDir))
            ;
        else if (arg == "--content" && value(options.contentDir))
            ;
        else if (arg == "--store-ledger" && value(options.storeLedger))
            ;
        else if (arg == "--record-max-bytes" && value(recordMax))
        {
            char* end = nullptr;
            unsigned long long n = std::strtoull(recordMax.c_str(), &end, 10);
            if (recordMax.empty() || *end != '\0' || n < 4096 || n > (1ull << 40))
                return Usage();
            options.recordMaxBytes = static_cast<size_t>(n);
        }
        else if (arg == "--ready-file" && value(readyFile))
            ;
        else if (arg == "--stop" && value(stopFile))
            ;
        else if (arg == "--detach")
            detach = true;
        else if (arg == "--end-with" && value(endWith))
            ;
        else if (arg == "--dev-endpoints")
            options.devEndpoints = true;
        else if (std::string moment; arg == "--clock" && value(moment))
        {
            char* end = nullptr;
            errno = 0;
            long long seconds = std::strtoll(moment.c_str(), &end, 10);
            // From 1970 to the year 9999: the answers write dates of it.
            if (moment.empty() || *end != '\0' || errno != 0 || seconds < 0 || seconds > 253402300799LL)
                return Usage();
            options.clock = [seconds] { return static_cast<int64_t>(seconds); };
        }
        else if (arg == "--key-seed" && value(options.keySeed))
        {
            if (options.keySeed.empty())
                return Usage();
        }
        else
            return Usage();
    }
    if (!stopFile.empty())
        return Stop(stopFile);
#ifdef VANTA_DEVSERVER_ANSWERS
    if (options.answersDir.empty())
        options.answersDir = VANTA_DEVSERVER_ANSWERS;
#endif
    // Watched from here on, before a detached server leaves its caller; a process that
    // is not running is the reason given, whatever else is missing.
    EndWith watched;
    if (!endWith.empty())
    {
        std::string error;
        if (!watched.Watch(endWith, error))
        {
            std::fprintf(stderr, "vanta-devserver: %s\n", error.c_str());
            return 2;
        }
    }
    if (options.stateDir.empty() || options.settingsFile.empty())
        return Usage();
    if (detach && readyFile.empty())
    {
        std::fprintf(stderr, "vanta-devserver: --detach needs --ready-file\n");
        return 2;
    }

    // Detached: the child serves; the parent returns once the child reports.
    int report[2] = {-1, -1};
    if (detach)
    {
        if (pipe(report) != 0)
        {
            std::perror("vanta-devserver: pipe");
            return 1;
        }
        pid_t child = fork();
        if (child < 0)
        {
            std::perror("vanta-devserver: fork");
            return 1;
        }
        if (child > 0)
        {
            close(report[1]);
            char status = 1;
            bool told = read(report[0], &status, 1) == 1;
            close(report[0]);
            if (!told || status != 0)
            {
                // The child has said why on the caller's standard error.
                int ended = 0;
                waitpid(child, &ended, 0);
                if (!told && !(WIFEXITED(ended) && WEXITSTATUS(ended) != 0))
                    std::fprintf(stderr, "vanta-devserver: the server ended before it listened\n");
                return 1;
            }
            return 0;
        }
        close(report[0]);
        setsid();
        // The detached server keeps none of the caller's streams open once it listens
        // (a test runner waits for them to close): until then its standard error is
        // the caller's, so that a failure to start is reported there.
        int null = open("/dev/null", O_RDWR);
        if (null >= 0)
        {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    auto tellParent = [&](char status) {
        if (report[1] >= 0)
        {
            (void)!write(report[1], &status, 1);
            close(report[1]);
            report[1] = -1;
        }
    };
    // From now on the detached server's messages go to DIR/devserver.log.
    auto leaveCaller = [&] {
        if (!detach)
            return;
        int log = open((options.stateDir + "/devserver.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        dup2(log >= 0 ? log : open("/dev/null", O_WRONLY), STDERR_FILENO);
        if (log >= 0)
            close(log);
    };

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    devserver::Server server(options);
    std::string error;
    if (!server.Start(&error))
    {
        std::fprintf(stderr, "vanta-devserver: %s\n", error.c_str());
        tellParent(1);
        return 1;
    }
    // The URL map first: once the ready file is there, so is the map.
    if (!readyFile.empty() && !WriteWhole(readyFile + ".url-map", UrlMapText(server)))
    {
        std::fprintf(stderr, "vanta-devserver: cannot write %s.url-map\n", readyFile.c_str());
        tellParent(1);
        return 1;
    }
    if (!readyFile.empty() && !WriteWhole(readyFile, std::to_string(server.Port()) + "\n" + std::to_string(getpid()) +
                                                         "\n" + StartTime(getpid()) + "\n"))
    {
        std::fprintf(stderr, "vanta-devserver: cannot write %s\n", readyFile.c_str());
        tellParent(1);
        return 1;
    }
    leaveCaller();
    std::fprintf(stderr, "vanta-devserver: listening on 127.0.0.1:%d, state in %s\n", server.Port(),
                 options.stateDir.c_str());
    tellParent(0);
    while (!g_stop && !watched.Ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!g_stop)
        std::fprintf(stderr, "vanta-devserver: the process it ends with has ended; stopping\n");
    server.Stop();
    // The ready file goes with the server, however it was told to end.
    RemoveOwnReadyFile(readyFile);
    return 0;
}
