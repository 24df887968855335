#pragma once
// Where the tour's taps land and what its screens leave off the screen, from the game's
// own lines (game/ui/ScreenReport.h): each tap, drag and finger down of the input is
// matched, in order, with the "Press at (x, y): ..." line logged at its point of the
// screen; a tap with no such line, or one that pressed nothing or a control a person does
// not see, is a fault named with its line of the input. A screen's "Screen <name> outside:"
// line naming buttons past the screen's edges is a fault too. A finger the input puts
// down for no control of the game's (a window of the immediate-mode GUI) follows a
// comment line "# Not a control: <why>", and is left out; a drag may start on a hidden
// area that passes the drag on to its list.
#include "tests/support/Regex.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tour_taps
{
// The screen the input plays on: its main view in points and its scale.
struct Screen
{
    float width = 568.0f, height = 320.0f, scale = 1.0f;
};

// A finger put down by the input, where it lands on the screen (pixels, origin at the
// bottom left, as the event camera reads touches).
struct InputTap
{
    int line = 0;
    std::string text;
    float x = 0.0f, y = 0.0f;
    bool drag = false;
};

// The input's taps, drags and fingers down, placed as the player places them: points of
// the last "view WxH [left|right|middle|stretch]" line above them (or of the main view).
// With `profiler` set, only the fingers marked as the code profiler's window's ("# Not a
// control:" naming "code profiler"), placed the same way.
inline std::vector<InputTap> InputTaps(const std::string& script, const Screen& screen, bool profiler = false)
{
    std::vector<InputTap> taps;
    float viewW = 0.0f, viewH = 0.0f;
    std::string edge = "middle";
    static const vanta::test::Regex view("(^| )view ([0-9]+)x([0-9]+)( (left|right|middle|stretch))?$");
    static const vanta::test::Regex screenView("(^| )view screen$");
    static const vanta::test::Regex touch("(^| )(tap|drag|touch down [0-9]+) ([0-9.]+) ([0-9.]+)( |$)");
    std::istringstream in(script);
    int number = 0;
    std::vector<std::string> m;
    bool exempt = false, profilerTap = false;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        if (!line.empty() && line[0] == '#')
        {
            if (line.rfind("# Not a control:", 0) == 0)
            {
                exempt = true;
                profilerTap = profilerTap || line.find("code profiler") != std::string::npos;
            }
            continue;
        }
        if (view.Search(line, &m))
        {
            viewW = std::stof(m[2]);
            viewH = std::stof(m[3]);
            edge = m[5].empty() ? "middle" : m[5];
            continue;
        }
        if (screenView.Search(line))
        {
            viewW = viewH = 0.0f;
            edge = "middle";
            continue;
        }
        if (!touch.Search(line, &m))
            continue;
        const bool wanted = profiler ? exempt && profilerTap : !exempt;
        exempt = profilerTap = false;
        if (!wanted)
            continue;
        const float x = std::stof(m[3]), y = std::stof(m[4]);
        float px = x, py = y;
        if (viewH > 0.0f)
        {
            const float s = screen.height / viewH;
            px = edge == "left"      ? x * s
                 : edge == "right"   ? screen.width - (viewW - x) * s
                 : edge == "stretch" ? x * screen.width / viewW
                                     : screen.width * 0.5f + (x - viewW * 0.5f) * s;
            py = y * s;
        }
        taps.push_back({number, line, px * screen.scale, (screen.height - py) * screen.scale, m[2] == "drag"});
    }
    return taps;
}

// The faults of the taps against the press lines of the log, each a sentence naming the
// input's line.
inline std::vector<std::string> TapFaults(const std::vector<InputTap>& taps, const std::string& log,
                                          const std::string& input = "tour.txt")
{
    struct Press
    {
        float x, y;
        std::string what;
    };
    std::vector<Press> presses;
    {
        static const vanta::test::Regex form("^Press at \\((-?[0-9]+), (-?[0-9]+)\\): (.*)$");
        std::istringstream in(log);
        std::vector<std::string> m;
        for (std::string line; std::getline(in, line);)
            if (form.Match(line, &m))
                presses.push_back({std::stof(m[1]), std::stof(m[2]), m[3]});
    }
    std::vector<std::string> faults;
    size_t next = 0;
    for (const InputTap& tap : taps)
    {
        const std::string at = input + ":" + std::to_string(tap.line) + ": ";
        size_t found = next;
        while (found < presses.size() &&
               (std::fabs(presses[found].x - tap.x) > 1.5f || std::fabs(presses[found].y - tap.y) > 1.5f))
            ++found;
        if (found == presses.size())
        {
            faults.push_back(at + "\"" + tap.text + "\" pressed nothing the game saw");
            continue;
        }
        next = found + 1;
        const std::string& what = presses[found].what;
        if (what == "nothing")
            faults.push_back(at + "\"" + tap.text + "\" is a tap on nothing");
        else if (!tap.drag && what.size() > 9 && what.compare(what.size() - 9, 9, " (hidden)") == 0)
            faults.push_back(at + "\"" + tap.text + "\" pressed " + what.substr(0, what.size() - 9) +
                             ", which is not shown");
    }
    return faults;
}

// The code profiler's Mem button is laid out in the screen's pixels, (10, 10) to (50, 50)
// from the top left, at every shape and scale: the faults of the profiler's taps (from
// InputTaps with `profiler` set) that land elsewhere.
inline std::vector<std::string> ProfilerButtonFaults(const std::vector<InputTap>& taps, const Screen& screen,
                                                     const std::string& input = "tour.txt")
{
    std::vector<std::string> faults;
    for (const InputTap& tap : taps)
    {
        const float x = tap.x, y = screen.height * screen.scale - tap.y;
        if (x < 10.0f || x > 50.0f || y < 10.0f || y > 50.0f)
            faults.push_back(input + ":" + std::to_string(tap.line) + ": \"" + tap.text +
                             "\" misses the code profiler's Mem button, landing at (" +
                             std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) +
                             ") pixels");
    }
    return faults;
}

// The screens' buttons left past the screen's edges, from their "outside" lines.
inline std::vector<std::string> OutsideFaults(const std::string& log)
{
    static const vanta::test::Regex form("^Screen ([^ :]+) outside: \\(([^)]*)\\)$");
    std::vector<std::string> faults;
    std::istringstream in(log);
    std::vector<std::string> m;
    for (std::string line; std::getline(in, line);)
        if (form.Match(line, &m) && !m[2].empty())
            faults.push_back(m[1] + ": buttons outside the screen (" + m[2] + ")");
    return faults;
}

// The texts a screen's look line says the screen's edge cuts ("<text> by screen" in its
// "cut (...)" list); a text cut by its own cell or panel is the layout's matter, not the
// screen's shape.
inline std::vector<std::string> CutFaults(const std::string& log)
{
    static const vanta::test::Regex form("^Screen ([^ :]+) look: textures \\(.*\\); cut \\((.*)\\)$");
    std::vector<std::string> faults;
    std::istringstream in(log);
    std::vector<std::string> m;
    for (std::string line; std::getline(in, line);)
    {
        if (!form.Match(line, &m))
            continue;
        std::istringstream cut(m[2]);
        for (std::string entry; std::getline(cut, entry, ',');)
        {
            while (!entry.empty() && entry.front() == ' ')
                entry.erase(0, 1);
            static const std::string bySide = " by screen";
            if (entry.size() > bySide.size() && entry.compare(entry.size() - bySide.size(), bySide.size(), bySide) == 0)
                faults.push_back(m[1] + ": \"" + entry.substr(0, entry.size() - bySide.size()) + "\" cut by the screen's edge");
        }
    }
    return faults;
}
} // namespace tour_taps
