#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat
{
// Scripted input: one command per line, "<when> <command> [args]", "#" starts a
// comment. when = N (host pass number, 1/60 s each), fN (N-th display-link tick),
// Ns (clock seconds) or +N (passes after the previous line). Commands built so far:
//   lifecycle resign|activate|background|foreground|memory-warning|time-change|terminate
//   open-url URL [source=APP]
//   log "text"            a line on the console
//   quit                  the host's stop sequence
//   touch down|move|up ID X Y [taps=N], touch cancel ID   a finger, in main-view points
//   tap X Y               down now, up at the next display-link tick
//   drag X0 Y0 X1 Y1 N    down now, a move at each of the next N ticks, up at the last
//   device-orientation N  the device turns (1..4); the key window rotates if it may
//   screenshot PATH       the main screen's composed frame at the end of the pass
//   hash                  prints the CRC of the main screen's last frame
struct ScriptCommand
{
    enum class When
    {
        Pass,
        Tick,
        Seconds,
    };
    When when = When::Pass;
    uint64_t count = 0; // pass or tick number
    bool relative = false; // +N: passes after the pass that delivered the previous line
    double seconds = 0.0;
    std::string command; // "lifecycle", "open-url", "log", "quit"
    std::vector<std::string> args;
    int line = 0;
    std::string file;
};

// Parses a script; false with "<file>:<line>: <reason>" on the first bad line.
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& commands,
                      std::string& error);
bool LoadInputScript(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error);
} // namespace plat
