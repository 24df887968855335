#pragma once
// The lines a run logs, for the script lines that wait on them (log:"REGEX"+N and
// expect-log): the engine's console, fed by the player's console hook, and the host's
// own lines (progress lines, the script's "log" and "hash" lines). Any thread.
#include "plat/pattern.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat
{
// A line is looked at on its first kMaxTappedLineBytes; the rest of a longer line is
// not kept.
inline constexpr size_t kMaxTappedLineBytes = 4096;

class LogTap
{
public:
    static LogTap& Get();

    // Text as printed: complete lines are matched against the watches that have not
    // seen theirs yet.
    void Feed(std::string_view text);
    // Lines the run logged without printing them (the game's own log lines below its
    // console level: its log file keeps them): matched as printed lines are, each line of
    // the text whole; the printed text's unfinished line and the last line stay as they are.
    void FeedUnprinted(std::string_view text);
    // Whether a watch still waits for its line (a caller skips building a line no watch
    // would look at).
    bool Waiting() const;
    // Starts watching the lines logged from now on for one that the pattern matches,
    // or, without a pattern, one that holds `text`. Returns the watch's id.
    int Watch(std::shared_ptr<const Pattern> pattern, std::string text);
    // Whether the watch has seen its line, and the host pass in which it was logged.
    bool Seen(int id, uint64_t& pass) const;
    void Forget(int id);
    size_t WatchCount() const;
    // The host pass now: the lines logged from here on belong to it.
    void SetPass(uint64_t pass);
    // The last complete line that was not empty (what a failing start-up logged last).
    std::string LastLine() const;
    // No watches, no text (tests; the host's reset).
    void Reset();

private:
    struct Entry
    {
        int id;
        std::shared_ptr<const Pattern> pattern;
        std::string text;
        bool seen = false;
        uint64_t pass = 0;
    };
    void LineLocked(std::string_view line);
    void MatchLocked(std::string_view line);

    mutable std::mutex m_Mutex;
    std::vector<Entry> m_Watches;
    std::string m_Partial;
    std::string m_LastLine;
    uint64_t m_Pass = 0;
    int m_NextId = 1;
    // Watches that have not seen their line yet, kept beside the list so that a caller asking
    // whether any waits (every unprinted game line) reads one counter and takes no lock.
    std::atomic<int> m_Unseen{0};
    void RecountLocked();
};
} // namespace plat
