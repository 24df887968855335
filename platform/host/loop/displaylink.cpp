#include "plat/displaylink.h"

#include <algorithm>
#include <vector>

namespace plat
{
namespace
{
std::vector<DisplayLink*>& Links()
{
    static std::vector<DisplayLink*> links;
    return links;
}
} // namespace

DisplayLink::DisplayLink(std::function<void()> callback) : m_Callback(std::move(callback)), m_Registered(true)
{
    Links().push_back(this);
}

DisplayLink::~DisplayLink()
{
    Invalidate();
}

void DisplayLink::SetFrameInterval(int interval)
{
    m_FrameInterval = std::max(1, interval);
}

void DisplayLink::Invalidate()
{
    if (!m_Registered)
        return;
    auto& links = Links();
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    m_Registered = false;
}

bool DisplayLink::DueAt(uint64_t refresh) const
{
    return m_Registered && !m_Paused && refresh % static_cast<uint64_t>(m_FrameInterval) == 0;
}

void DisplayLink::Fire()
{
    ++m_FireCount;
    if (m_Callback)
        m_Callback();
}

int DisplayLink::FireDue(uint64_t refresh)
{
    // A callback may create or invalidate links: fire from a copy, skipping links
    // that went away meanwhile.
    std::vector<DisplayLink*> due;
    for (DisplayLink* link : Links())
        if (link->DueAt(refresh))
            due.push_back(link);
    int fired = 0;
    for (DisplayLink* link : due)
    {
        auto& links = Links();
        if (std::find(links.begin(), links.end(), link) == links.end())
            continue;
        link->Fire();
        ++fired;
    }
    return fired;
}
} // namespace plat
