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
