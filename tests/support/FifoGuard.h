#pragma once
// FIFOs where a program expects files, for tests that the program refuses them rather
// than waiting on them. An open of a FIFO waits for the other side; so that a program
// that regresses fails its test instead of hanging it, RunGuarded lets each waiting
// open through (as a writer for readers, as a reader for writers) once the time is up.
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vanta::test
{
// A FIFO at the path (which must not exist yet).
inline bool MakeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Whether the path is (still) a FIFO.
inline bool IsFifo(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Runs the action on this thread. Returns true when it finished within the time (by
// default two minutes, a hang guard); when it had not, the FIFOs were opened from the
// other side until it finished, and the result is false.
inline bool RunGuarded(const std::vector<std::string>& fifos, const std::function<void()>& action,
                       std::chrono::milliseconds limit = std::chrono::minutes(2))
{
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<int> readers(fifos.size(), -1);
        while (!done)
        {
            released = true;
            for (size_t i = 0; i < fifos.size(); ++i)
            {
                // A reader waiting for a writer gets one that closes at once (end of file).
                const int writer = ::open(fifos[i].c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
                // A writer waiting for a reader gets one that stays and drains the pipe.
                if (readers[i] < 0)
                    readers[i] = ::open(fifos[i].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                char sink[4096];
                while (readers[i] >= 0 && ::read(readers[i], sink, sizeof(sink)) > 0)
                {
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int reader : readers)
            if (reader >= 0)
                ::close(reader);
    });
    action();
    done = true;
    watchdog.join();
    return !released;
}
} // namespace vanta::test
