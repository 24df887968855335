/*
 * Watches log text line by line and remembers which awaited patterns or texts have appeared, and
 * in which pass. Watch hands out an id, Feed and FeedUnprinted run lines against the open watches,
 * and Seen asks for the result by id until Forget drops it. SetPass must come before the text it
 * is meant to stamp. A mutex guards the state, while an atomic count of unseen watches lets
 * Waiting answer without the lock.
 */
#include "plat/logtap.h"

#include <algorithm>

namespace plat
{
LogTap& LogTap::Get()
{
    static LogTap tap;
    return tap;
}

void LogTap::Feed(std::string_view text)
{
    // Text may arrive in fragments: an unfinished line stays in m_Partial until its line feed
    // comes in a later call. Bytes past kMaxTappedLineBytes are dropped, but the line is still
    // followed to its end.
    std::lock_guard<std::mutex> lock(m_Mutex);
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        const std::string_view piece = text.substr(0, end);
        if (m_Partial.size() < kMaxTappedLineBytes)
            m_Partial.append(piece.substr(0, kMaxTappedLineBytes - m_Partial.size()));
        if (end == std::string_view::npos)
            return;
        std::string_view line = m_Partial;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        LineLocked(line);
        m_Partial.clear();
        text.remove_prefix(end + 1);
    }
}

void LogTap::FeedUnprinted(std::string_view text)
{
    // Nothing is carried over between calls, so a last piece without a line feed is matched as a
    // full line. m_Partial and m_LastLine stay untouched.
    std::lock_guard<std::mutex> lock(m_Mutex);
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, std::min(end, kMaxTappedLineBytes));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        MatchLocked(line);
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

bool LogTap::Waiting() const
{
    return m_Unseen.load(std::memory_order_relaxed) > 0;
}

void LogTap::RecountLocked()
{
    m_Unseen.store(static_cast<int>(std::count_if(m_Watches.begin(), m_Watches.end(),
                                                  [](const Entry& e) { return !e.seen; })),
                   std::memory_order_relaxed);
}

void LogTap::LineLocked(std::string_view line)
{
    if (!line.empty())
        m_LastLine.assign(line);
    MatchLocked(line);
}

void LogTap::MatchLocked(std::string_view line)
{
    for (Entry& entry : m_Watches)
    {
        // A match is final: later hits do not overwrite the pass of the first one.
        if (entry.seen)
            continue;
        const bool found =
            entry.pattern ? entry.pattern->Search(line) : line.find(entry.text) != std::string_view::npos;
        if (found)
        {
            entry.seen = true;
            m_Unseen.fetch_sub(1, std::memory_order_relaxed);
            entry.pass = m_Pass;
        }
    }
}

int LogTap::Watch(std::shared_ptr<const Pattern> pattern, std::string text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const int id = m_NextId++;
    m_Watches.push_back({id, std::move(pattern), std::move(text)});
    m_Unseen.fetch_add(1, std::memory_order_relaxed);
    return id;
}

bool LogTap::Seen(int id, uint64_t& pass) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const Entry& entry : m_Watches)
    {
        // An unknown or forgotten id returns false and leaves pass unchanged.
        if (entry.id == id)
        {
            pass = entry.pass;
            return entry.seen;
        }
    }
    return false;
}

void LogTap::Forget(int id)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Watches.erase(std::remove_if(m_Watches.begin(), m_Watches.end(), [id](const Entry& e) { return e.id == id; }),
                    m_Watches.end());
    // The removed watch may or may not have been seen, so the count is taken afresh.
    RecountLocked();
}

size_t LogTap::WatchCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Watches.size();
}

void LogTap::SetPass(uint64_t pass)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pass = pass;
}

std::string LogTap::LastLine() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastLine;
}

void LogTap::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // m_NextId is not reset, so ids from before cannot match new watches.
    m_Watches.clear();
    m_Unseen.store(0, std::memory_order_relaxed);
    m_Partial.clear();
    m_LastLine.clear();
    m_Pass = 0;
}
} // namespace plat
