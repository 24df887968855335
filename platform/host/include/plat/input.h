#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
// Scripted input: one command per line, "<when> <command> [args]", "#" starts a
// comment. when = N (host pass number, 1/60 s each), fN (N-th display-link tick),
// Ns (clock seconds), +N (passes after the previous line) or log:"REGEX"+N (N passes,
// at least 1, after the pass that logged the first line REGEX matches once the line
// above has been delivered; inside the quotes only \" is an escape of the script,
// everything else is the pattern's, see plat/pattern.h). Commands built so far:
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
//   engine-screenshot PATH [N]  the engine captures its next presented frame, N times the
//                         size (1..8); handled by the command hook the player installs
//   key text "TEXT"       typed into the keyboard's first responder ("\n" is the return key)
//   key done|cancel       the keyboard toolbar's Done or Cancel button
//   accel X Y Z [ramp=S]  the accelerometer reads X Y Z (g) from now on, or moves there
//                         linearly over S clock seconds; at rest upright it reads 0 -1 0
//   gyro-gravity X Y Z    device motion: gravity (g)
//   gyro-user-accel X Y Z device motion: user acceleration (g)
//   gyro-rate X Y Z       gyroscope and device motion: rotation rate (radians per second)
//   gyro-attitude X Y Z W device motion: attitude quaternion
//   pad N connect extended|basic  game controller N (1..8) connects with that profile
//   pad N axis A V        controller N's axis A (extended: 0/1 left thumbstick x/y, 2/3 right;
//                         basic: 0/1 the d-pad), V in -1..1, y up; N connects if absent
//   pad N button B down|up  a button: up, right, down, left, a, b, x, y, leftShoulder,
//                         rightShoulder, leftTrigger, rightTrigger
//   pad N pause           the controller's pause button
//   notify-local JSON     a local notification arrives (a JSON object: the rest of the line)
//   notify-remote JSON    a remote notification arrives (a JSON object: the rest of the line)
//   push-token HEX        the registration for remote notifications gives this device token
//   push-token-error "TEXT"  the registration fails with this description
//   load-level NAME|INDEX [additive]  a test aid: the player loads the level (by build
//                         index when digits only) as a script's level load does; handled
//                         by the command hook the player installs (see host.h)
//   store approve|fail|cancel ID  the store's answer to a payment of ID that waits (outcome manual)
//   alert N               the person presses button N of the alert on screen
//   expect-log "TEXT" within N  the run fails (status 3) unless a line holding TEXT is
//                         logged after the line above was delivered and at the latest
//                         in the Nth display-link tick after this one
// Game controllers a script may address ("pad N", 1-based).
inline constexpr int kMaxScriptPads = 8;
// The longest device token a script may give, in bytes.
inline constexpr size_t kMaxScriptDeviceTokenBytes = 128;

class Pattern;

struct ScriptCommand
{
    enum class When
    {
        Pass,
        Tick,
        Seconds,
        Log, // count passes after the pass that logged a line `pattern` matches
    };
    When when = When::Pass;
    uint64_t count = 0; // pass or tick number
    bool relative = false; // +N: passes after the pass that delivered the previous line
    double seconds = 0.0;
    std::string command; // "lifecycle", "open-url", "log", "quit"
    std::vector<std::string> args;
    // The whole-number argument as validated, so validation and delivery read one
    // value: the taps of "touch down ... taps=N" (1 without), the ticks of "drag" and
    // of "expect-log" (whose args hold the text alone).
    uint64_t amount = 0;
    // The view a touch's points are given in ("view WxH" above it in its file): a view of
    // that size whose height is the main view's, centred across its width, as the game's
    // interface root is laid out; 0 x 0: the main view's own points.
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    // Which side of the main view the view is held on ("view WxH left|right|middle"): its
    // middle on the main view's middle, or its left or right edge on that edge of the main
    // view, as the game's interface anchors what stands at a side to that side; or
    // ("stretch") its width stretched over the main view's, as the interface stretches a
    // row that must fit every screen.
    enum class ViewEdge
    {
        Middle,
        Left,
        Right,
        Stretch,
    };
    ViewEdge viewEdge = ViewEdge::Middle;
    // log:"REGEX"+N/T: the longest wait for the line, in refreshes of game time from the
    // delivery of the line above (0: no limit); `waitText` the limit as written ("120s").
    uint64_t waitLimit = 0;
    std::string waitText;
    // log:"REGEX"+N: the pattern as written and compiled.
    std::string logPattern;
    std::shared_ptr<const Pattern> pattern;
    int line = 0;
    std::string file;
    int source = 0; // which --input file (lines of one file are delivered in order)
};

// Parses a script; false with "<file>:<line>: <reason>" on the first bad line (bytes
// that are not printable are shown escaped).
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& commands,
                      std::string& error);
// Reads and parses a script file of at most kMaxInputScriptBytes; every command gets
// the given source number.
bool LoadInputScript(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error,
                     int source = 0);
inline constexpr size_t kMaxInputScriptBytes = 16u << 20;
// The compiled patterns of one script together, in program steps (each step a few
// bytes): a script of many log-triggered lines stays small in memory.
inline constexpr size_t kMaxScriptPatternSteps = 200000;
// The longest text an expect-log line may wait for, and its longest wait in ticks.
inline constexpr size_t kMaxExpectLogText = 256;
inline constexpr uint64_t kMaxExpectLogTicks = 100000000;
// The longest limit a log-triggered line's wait may have, in refreshes (about 19 days).
inline constexpr uint64_t kMaxLogWaitRefreshes = 100000000;
} // namespace plat
