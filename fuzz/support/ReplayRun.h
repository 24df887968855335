#pragma once
// What a target checks once a replay has run all its inputs. The replay driver marks
// the run and calls the registered checks after the last input; while libFuzzer runs
// a target there is no such end, and the targets check as they go.
#include <algorithm>
#include <vector>

namespace vanta::fuzz
{
struct ReplayRun
{
    bool running = false;
    std::vector<void (*)()> atEnd;
};

inline ReplayRun& Replay()
{
    static ReplayRun s_Run;
    return s_Run;
}

// Whether the inputs come from the replay driver.
inline bool InReplay()
{
    return Replay().running;
}

// Registers a check for the end of the replay (once, however often it is asked).
inline void CheckAtReplayEnd(void (*check)())
{
    std::vector<void (*)()>& atEnd = Replay().atEnd;
    if (std::find(atEnd.begin(), atEnd.end(), check) == atEnd.end())
        atEnd.push_back(check);
}

// The driver's side: before the first input, and after the last.
inline void BeginReplay()
{
    Replay().running = true;
}

inline void EndReplay()
{
    for (void (*check)() : Replay().atEnd)
        check();
    Replay().atEnd.clear();
    Replay().running = false;
}
} // namespace vanta::fuzz
