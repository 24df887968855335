/*
 * Turns the player's command line into a ready host: it checks the options, loads the device
 * profile and the configuration files, makes the run folders and sets up the clock, compositor and
 * simulated services. HostInit drives it all in that order, so that a wrong option is reported
 * before a folder is made. Arguments meant for the engine are collected and handed back through
 * argc and argv. The random seed and calendar start stay in globals, which the engine side reads
 * through two getters after HostInit has run.
 */
#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/compositor.h"
#include "plat/files.h"
#include "plat/gamekit.h"
#include "plat/host.h"
#include "plat/version.h"
#include "plat/keychain.h"
#include "plat/localnotify.h"
#include "plat/net.h"
#include "plat/profile.h"
#include "plat/sandbox.h"
#include "plat/store.h"
#include "plat/system.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdint>
#include <strings.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace plat
{
// Printed on stdout for --help and on stderr after a usage error. It is plain text, not built from
// the flag tables, so a new option needs an entry here, in kValueFlags or kSwitchFlags, and in
// HostInit's parsing. The values in parentheses are the defaults a user is told about and have to
// follow the code.
const char kHostUsage[] =
    "usage: vanta-player [options] [engine arguments]\n"
    "Options with a value take it as the next argument or after '=' (--frames=10).\n"
    "Relative paths of inputs are taken from the current folder, those of outputs\n"
    "(--log, --metal-trace, --frame-hash, --draw-report, --audio-capture, screenshots) from\n"
    "<run-dir>/out.\n"
    "  --bundle DIR              application bundle; the data folder is DIR/Data (./app)\n"
    "  --run-dir DIR             run folder; the sandbox is DIR/home (./run)\n"
    "  --home DIR                sandbox folder (overrides the one in --run-dir)\n"
    "  --profile NAME|FILE       device profile: a built-in one, phone-ios81 (568x320), phone6plus-ios82\n"
    "                            (736x414), tablet-ios8 (1024x768), phone-ios7 (480x320) or\n"
    "                            phone-unknown (568x320), or a JSON file (phone-ios81)\n"
    "  --size WxH                main screen size in points (the profile's)\n"
    "  --scale S                 main screen scale (the profile's)\n"
    "  --orientation 1..4        interface orientation at start (the profile's)\n"
    "  --gfx auto|gles3|gles2|metal-recording\n"
    "                            rendering API: auto picks OpenGL ES 3 where the profile has it,\n"
    "                            else ES 2, and never the recording Metal device, whose frames show\n"
    "                            only their clears; metal-recording picks that device alone (system\n"
    "                            8.0+ with Metal) for its trace (auto)\n"
    "  --metal-trace FILE        the recording Metal device writes each command buffer it runs,\n"
    "                            one line per command\n"    "  --draw-report FILE        one line per presented frame: its draw calls, triangles, clears\n"
    "                            and blits with the pixels they wrote\n"
    "  --clock virtual|real      virtual: time moves 1/60 s per refresh; real: wall time (virtual)\n"
    "  --seed N                  seed of the engine's random generator, 0 to 4294967295 (0 with\n"
    "                            the virtual clock, the calendar time with the real clock)\n"
    "  --calendar SECONDS        the calendar time the run starts at, in seconds since 1970 (0 to\n"
    "                            253402300799), moving on with the clock; default: the system's\n"
    "  --frames N                stop after N display-link ticks (60 without --seconds)\n"
    "  --seconds S               stop after S seconds of clock time (no limit)\n"
    "  --max-wall-seconds S      watchdog: exit with status 4 after S real seconds (none)\n"
    "  --input FILE              scripted input (lifecycle, URLs, touches, rotations, keyboard, motion,\n"
    "                            game controllers, screenshots, quit); a line may wait on a log line\n"
    "                            (log:\"REGEX\"+N, log:\"REGEX\"+N/Ts to end the run with status 3\n"
    "                            when it has not come within T seconds of game time) or expect one\n"
    "                            (expect-log \"TEXT\" within N); \"view WxH [left|right|middle|stretch]\"\n"
    "                            gives the touches below it in the game's view of that size (as high as\n"
    "                            the screen: centred, held on its left or right side, or its width\n"
    "                            stretched over the screen's), \"view screen\" the screen's own points;\n"
    "                            repeatable: the files' lines are merged by due time, but each file's\n"
    "                            lines go in their order, so a line due before the line above it in its\n"
    "                            file waits for that line\n"
    "  --log FILE                engine log to FILE instead of standard output\n"
    "  --quiet                   standard output shows only the engine's errors and the shell's\n"
    "                            progress lines (the log file, when given, still gets every line)\n"
    "  --screenshot-at N:PATH    PNG of the main screen after display-link tick N (0: as launched); repeatable\n"
    "  --screenshot-every N      PNG of the main screen every N ticks (shot-NNNNNN.png, the tick\n"
    "                            in six digits, e.g. shot-000010.png)\n"
    "  --frame-hash FILE         one CRC-32 line per frame presented on the main screen\n"
    "  --draw every|written      every: every frame is drawn; written: only the frames an output\n"
    "                            reads (a screenshot, a frame hash, the engine's screenshot) are\n"
    "                            drawn to the main screen, the others run all but those draws;\n"
    "                            --draw-report, --metal-trace and --threaded-rendering draw every\n"
    "                            frame (VANTA_PLAYER_DRAW, else every)\n"
    "  --audio-capture FILE      the audio mix as a 16-bit stereo 44100 Hz WAV file\n"
    "  --url-map FROM=TO         a URL that starts with FROM is sent to TO plus the rest instead\n"
    "                            (the longest FROM wins); repeatable\n"
    "  --url-map-file FILE       --url-map entries from a file, one FROM=TO a line (# comments)\n"
    "  --net loopback            network policy: only loopback addresses are reached (loopback)\n"
    "  --gamecenter-config FILE  the Game Center service: local player, friends, players,\n"
    "                            achievements, scores and failing operations (JSON)\n"
    "  --gamecenter-callbacks main|thread  where the service answers (thread)\n"
    "  --store-config FILE       the store's catalogue and each product's outcome (JSON)\n"
    "  --launch-notification local:JSON|remote:JSON  the notification the application is\n"
    "                            launched with (a JSON object)\n"
    "  --launch-url URL          the URL the application is launched with\n"
    "  --auto-dismiss N          modal views (Game Center) close after N ticks (never)\n"
    "  --notification-tap        a local notification that fires while the application is not\n"
    "                            active is opened at its next activation (it stays delivered)\n"
    "  --threaded-rendering      draw through the recording device: the main thread writes commands,\n"
    "                            a render thread replays them on the OpenGL ES device (a test aid)\n"
    "  --print-device-info       print the device's answers as the shell computes them and exit\n"
    "  --version                 print the engine's version and exit\n"
    "  --help, -h                print this text and exit\n"
    "Engine arguments (-batchmode, -automated, -fmodprofiler, -fmoddebuglevel N: the audio\n"
    "engine's debug level, a decimal integer) are passed on to the engine.\n"
    "Exit status: 0 normal end or quit, 1 start-up failure, 2 usage error or a script line\n"
    "that failed, 3 an expect-log line whose text was not logged in time, 4 watchdog, 5 an\n"
    "output that could not be written (or a screenshot's tick never came), 130 or 143\n"
    "stopped by SIGINT or SIGTERM.\n";

namespace
{
// HostInit writes these three near its end, and GetRandomSeed and GetCalendarStart read them. No
// lock guards them, so readers have to come after HostInit. A calendar start of -1 means none was
// chosen, since 0 is a valid time.
bool g_HasRandomSeed = false;
uint32_t g_RandomSeed = 0;
int64_t g_CalendarStart = -1;

// Options that take a value. HostInit refuses a name that is not listed here, and a name listed
// here without a branch in HostInit would be accepted and its value dropped without a message.
const char* const kValueFlags[] = {"--bundle", "--run-dir", "--home",    "--profile", "--size",
                                   "--scale",  "--orientation", "--gfx", "--clock",   "--seed", "--calendar", "--frames",
                                   "--seconds", "--max-wall-seconds", "--input", "--log",
                                   "--screenshot-at", "--screenshot-every", "--frame-hash", "--audio-capture", "--url-map",
                                   "--url-map-file", "--net", "--gamecenter-config", "--gamecenter-callbacks",
                                   "--launch-notification", "--launch-url", "--auto-dismiss", "--store-config",
                                   "--metal-trace", "--draw-report", "--draw"};
// Options without a value. HostInit uses the table to refuse forms such as --quiet=1, and
// IsSingleDashPlayerOption uses it to recognise -quiet.
const char* const kSwitchFlags[] = {"--help", "--version", "--quiet", "--print-device-info", "--notification-tap",
                                    "--threaded-rendering"};

// A command-line argument that is wrong: the message, then the usage text.
int UsageError(const std::string& message)
{
    // The message often quotes what the user typed, so it is passed as an argument to %s: a
    // percent sign in it is printed as it stands.
    std::fprintf(stderr, "vanta-player: %s\n%s", message.c_str(), kHostUsage);
    return kExitUsage;
}

// A file named on the command line that cannot be used: the message alone.
int InputError(const std::string& message)
{
    std::fprintf(stderr, "vanta-player: %s\n", message.c_str());
    return kExitUsage;
}

// Keys of a configuration file that nothing reads (a typo is not ignored silently).
void ReportUnknownKeys(const std::string& file, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
        std::fprintf(stderr, "vanta-player: %s: unknown key \"%s\" (ignored)\n", file.c_str(), key.c_str());
    std::fflush(stderr);
}

// "-frames" for "--frames": a single-dash form of a player option that the engine does
// not read itself.
bool IsSingleDashPlayerOption(const char* arg, std::string& option)
{
    // A lone dash, an argument with two dashes and one without a dash are not single-dash options.
    // The tests run left to right, so an empty string stops at the first one and nothing past its
    // end is read.
    if (arg[0] != '-' || arg[1] == '-' || arg[1] == '\0')
        return false;
    // Engine names are compared first and without regard to case, so an argument the engine reads
    // is not reported as a mistyped player option. The player's own names below must match
    // exactly: -frames is recognised, while -Frames and -frames=10 get the general unknown-option
    // message.
    for (const char* engine : kEngineArguments)
        if (strcasecmp(arg + 1, engine) == 0)
            return false;
    option = std::string("-") + arg;
    for (const char* flag : kValueFlags)
        if (option == flag)
            return true;
    for (const char* flag : kSwitchFlags)
        if (option == flag)
            return true;
    return false;
}

bool IsEngineArgument(const char* arg)
{
    // The dash is tested before arg + 1 is used, so an empty argument returns here.
    if (arg[0] != '-')
        return false;
    for (const char* engine : kEngineArguments)
        if (strcasecmp(arg + 1, engine) == 0)
            return true;
    return false;
}

bool IsEngineValueArgument(const char* arg)
{
    if (arg[0] != '-')
        return false;
    // HostInit asks this only after IsEngineArgument has accepted the name, so an engine option
    // with a value has to be in both tables.
    for (const char* engine : kEngineValueArguments)
        if (strcasecmp(arg + 1, engine) == 0)
            return true;
    return false;
}

// A decimal integer the engine reads with atoi: an optional sign and digits, in range.
bool IsDecimalInteger(const char* text)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be taken for a new one.
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // Rejects what atoi would silently accept or cut: "12x" leaves a rest, an empty text moves end
    // nowhere, and 2147483648 is above INT32_MAX. strtol skips leading blanks, so these are
    // refused separately by the isspace test. A signed value such as -5 passes here, and HostInit
    // refuses it on its own.
    return errno == 0 && end != text && *end == '\0' && parsed >= INT32_MIN && parsed <= INT32_MAX &&
           !std::isspace(static_cast<unsigned char>(text[0]));
}

// Makes a path absolute from the current folder and removes "." and ".." by text alone, without
// looking at the disk, so the path need not exist. From /work, "./run" becomes /work/run. If the
// current folder cannot be found, the path comes back unchanged.
std::string Absolute(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// Reads a whole decimal number of zero or more. The text has to be used up, so "10" passes and
// "10s", "" and "-1" fail, and value is written only on success. Callers add their own upper
// limits.
bool ParseLong(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < 0)
        return false;
    value = parsed;
    return true;
}

// Reads a finite number of zero or more; --scale uses it too. strtod also accepts "inf" and "nan",
// which isfinite turns away, and errno catches a number too large for a double such as 1e400. On
// failure value keeps what it had.
bool ParseSeconds(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(parsed) || parsed < 0.0)
        return false;
    value = parsed;
    return true;
}


bool LoadUrlMapFile(const std::string& path, std::vector<std::pair<std::string, std::string>>& mappings,
                    std::string& error)
{
    std::string text;
    // The read is limited to kMaxUrlMapFileBytes, and the same limit goes to DescribeReadResult so
    // that the message can tell it. Whether reading or parsing fails, mappings stays as it was,
    // because ParseUrlMapFile adds entries only after the last line has passed.
    const ReadResult read = ReadFileLimited(path, kMaxUrlMapFileBytes, text, FileKinds::AlsoStreams);
    if (read != ReadResult::Ok)
    {
        error = "cannot read the URL map file " + path + ": it " + DescribeReadResult(read, kMaxUrlMapFileBytes);
        return false;
    }
    return ParseUrlMapFile(text, path, mappings, error);
}

// A JSON object of bounded nesting; false with a reason otherwise.
bool IsJsonObject(const std::string& json, std::string& reason)
{
    // The depth is checked on the raw text, before a document is built from it. The iterative flag
    // then makes rapidjson parse with its own stack instead of recursive calls, so nesting does
    // not use up the thread's stack.
    if (!JsonNestingWithin(json))
    {
        reason = "the JSON text is nested deeper than " + std::to_string(kMaxJsonNesting);
        return false;
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError())
    {
        reason = std::string("not JSON: ") + rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    // Arrays, strings and numbers are valid JSON too, but the launch notification has to be an
    // object. The parsed document is dropped on return and the caller keeps the text.
    if (!document.IsObject())
    {
        reason = "the JSON text must be an object";
        return false;
    }
    return true;
}
} // namespace

// Reads FROM=TO lines and appends them to mappings, all of them or none: entries gather in a local
// list until the whole text has passed. Blank lines and lines starting with # are skipped but
// still counted, so the number in an error matches the one an editor shows. An empty text succeeds
// and adds nothing.
bool ParseUrlMapFile(const std::string& text, const std::string& fileName,
                     std::vector<std::pair<std::string, std::string>>& mappings, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> parsed;
    int number = 0;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        std::string_view line(text.data() + start, end - start);
        // For a last line without a newline, end is the text's size, so start goes one past it and
        // the loop's test ends the run.
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        // Cuts blanks at both ends, including the carriage return of a file with CRLF line ends.
        // first is a real position here, so find_last_not_of finds at least that character.
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        auto fail = [&](const std::string& reason) {
            error = fileName + ":" + std::to_string(number) + ": " + reason;
            return false;
        };
        // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and
        // the upper test would mean nothing. What passes is 0x21 to 0x7e, so non-ASCII characters
        // have to be percent-encoded in the file, and a # after the first character is part of the
        // URL.
        for (unsigned char c : line)
            if (c <= 0x20 || c >= 0x7f)
                return fail("a URL mapping holds no blanks or control characters: '" + plat::PrintableBytes(line) +
                            "'");
        // Splits at the first equals sign, so TO may hold more of them: "a=b?x=1" maps "a" to
        // "b?x=1". FROM cannot contain one. Both sides need at least one character.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == line.size())
            return fail("a URL mapping needs FROM=TO, not '" + plat::PrintableBytes(line) + "'");
        parsed.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    mappings.insert(mappings.end(), parsed.begin(), parsed.end());
    return true;
}

// Returns false and stores -1 when no calendar start was given or HostInit has not reached the
// point where it is set. Callers have to look at the result before they use seconds.
bool GetCalendarStart(int64_t& seconds)
{
    seconds = g_CalendarStart;
    return g_CalendarStart >= 0;
}

// Writes seed in any case, but the number counts only when the result is true: 0 is a real seed
// with the virtual clock and a mere filler when none was fixed.
bool GetRandomSeed(uint32_t& seed)
{
    seed = g_RandomSeed;
    return g_HasRandomSeed;
}

// Returns -1 when the player should go on, otherwise the status to exit with. On the way argc and
// argv are replaced by the program name and the engine's own arguments. The steps are: parse the
// whole line, resolve options that depend on each other, load the profile, scripts and
// configurations, make folders, then set up the clock, services and watchdog. The --version and
// --print-device-info paths return -1 early, with a flag in options telling the caller what to do.
int HostInit(int& argc, char**& argv, HostOptions& options)
{
    // Static because argv points into this vector after HostInit returns. A second call refills
    // it, so an argv from an earlier call must not be used any more.
    static std::vector<char*> s_Remaining;
    s_Remaining.clear();
    // --help wins over everything else on the line, bad options included; then
    // --version.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            options.help = true;
            std::fputs(kHostUsage, stdout);
            return kExitNormal;
        }
    }
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--version") == 0)
        {
            options.version = true;
            return -1;
        }
    }
    // An empty argument list still gets a program name, so that argv[0] is there for the engine.
    s_Remaining.push_back(argc > 0 ? argv[0] : const_cast<char*>("vanta-player"));
    bool drawGiven = false;
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        // What does not start with two dashes can only be an engine argument or a mistake. The
        // single-dash check comes first so that -frames gets a message naming --frames.
        if (std::strncmp(arg, "--", 2) != 0)
        {
            std::string option;
            if (IsSingleDashPlayerOption(arg, option))
                return UsageError(std::string("unknown option ") + arg + "; player options start with two dashes: " +
                                  option);
            if (!IsEngineArgument(arg))
                return UsageError(arg[0] == '-' ? std::string("unknown option ") + arg
                                                : std::string("unexpected argument '") + arg +
                                                      "' (options start with two dashes)");
            s_Remaining.push_back(argv[i]);
            if (IsEngineValueArgument(arg))
            {
                // The value must not start with "-": the engine would take it for the next option.
                if (i + 1 >= argc || !IsDecimalInteger(argv[i + 1]) || argv[i + 1][0] == '-')
                    return UsageError(std::string(arg) + " needs a decimal integer value");
                // The value goes along with its name and i moves past it; otherwise the next round
                // would take the number for an unexpected argument.
                s_Remaining.push_back(argv[++i]);
            }
            continue;
        }
        // --name=value is --name value.
        std::string name = arg;
        const char* inlineValue = nullptr;
        if (const char* equals = std::strchr(arg, '='))
        {
            // Splits at the first equals sign only, so --url-map=a=b keeps "a=b" as its value. A
            // switch with a value is refused here, which lets the tests below compare the whole
            // argument with each switch name.
            name.assign(arg, equals);
            inlineValue = equals + 1;
            for (const char* flag : kSwitchFlags)
                if (name == flag)
                    return UsageError(name + " takes no value");
        }
        if (std::strcmp(arg, "--help") == 0)
        {
            options.help = true;
            continue;
        }
        if (std::strcmp(arg, "--print-device-info") == 0)
        {
            options.printDeviceInfo = true;
            continue;
        }
        if (std::strcmp(arg, "--notification-tap") == 0)
        {
            options.notificationTap = true;
            continue;
        }
        if (std::strcmp(arg, "--quiet") == 0)
        {
            options.quiet = true;
            continue;
        }
        if (std::strcmp(arg, "--threaded-rendering") == 0)
        {
            options.threadedRendering = true;
            continue;
        }
        // The name is checked before its value, so a misspelt option at the end of the line is
        // reported as unknown and not as lacking a value.
        bool takesValue = false;
        for (const char* flag : kValueFlags)
            takesValue = takesValue || name == flag;
        if (!takesValue)
            return UsageError("unknown option " + name);
        if (!inlineValue && i + 1 >= argc)
            return UsageError(name + " needs a value");
        // Without an inline value the next argument is used up, whatever it begins with, and ++i
        // keeps it from being parsed as an option. "--log=" counts as having a value, the empty
        // one.
        const char* value = inlineValue ? inlineValue : argv[++i];
        if (name == "--bundle")
            options.bundle = value;
        else if (name == "--run-dir")
            options.runDir = value;
        else if (name == "--home")
            options.home = value;
        else if (name == "--profile")
            options.profile = value;
        else if (name == "--size")
        {
            int w = 0, h = 0;
            char extra = 0;
            // The extra %c is there to catch trailing text: "1024x768" converts two items and
            // passes, "1024x768pt" converts three and fails, and "1024" converts only one. Zero
            // and sizes above 16384 are refused.
            if (std::sscanf(value, "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
                return UsageError(std::string("--size needs WxH in points, not '") + value + "'");
            options.width = w;
            options.height = h;
        }
        else if (name == "--scale")
        {
            double scale = 0.0;
            if (!ParseSeconds(value, scale) || scale < 0.5 || scale > 8.0)
                return UsageError(std::string("--scale needs a number from 0.5 to 8, not '") + value + "'");
            options.scale = static_cast<float>(scale);
        }
        else if (name == "--orientation")
        {
            long orientation = 0;
            if (!ParseLong(value, orientation) || orientation < 1 || orientation > 4)
                return UsageError(std::string("--orientation needs 1, 2, 3 or 4, not '") + value + "'");
            options.orientation = static_cast<int>(orientation);
        }
        else if (name == "--gfx")
        {
            std::string gfx = value;
            if (gfx == "metal" && options.threadedRendering)
                return UsageError("--threaded-rendering --gfx metal: the Metal shell drives its device itself");
            if (gfx != "auto" && gfx != "gles3" && gfx != "gles2" && gfx != "metal-recording")
                return UsageError("--gfx needs auto, gles3, gles2 or metal-recording, not '" + gfx + "'");
            options.gfx = gfx;
        }
        else if (name == "--draw")
        {
            std::string draw = value;
            if (draw != "every" && draw != "written")
                return UsageError("--draw needs every or written, not '" + draw + "'");
            // drawGiven records that the command line decided, so the environment variable is not
            // looked at later. It is needed because false in drawOnlyReadFrames could mean either
            // "every" or not given.
            options.drawOnlyReadFrames = draw == "written";
            drawGiven = true;
        }
        else if (name == "--clock")
        {
            std::string clock = value;
            if (clock != "virtual" && clock != "real")
                return UsageError("--clock needs virtual or real, not '" + clock + "'");
            options.realClock = clock == "real";
        }
        else if (name == "--seed")
        {
            if (!ParseLong(value, options.seed) || options.seed > 0xFFFFFFFFL)
                return UsageError(std::string("--seed needs a whole number from 0 to 4294967295, not '") + value + "'");
        }
        else if (name == "--calendar")
        {
            long calendar = -1;
            if (!ParseLong(value, calendar) || calendar > 253402300799L)
                return UsageError(std::string("--calendar needs a whole number of seconds from 0 to 253402300799, not '") +
                                  value + "'");
            options.calendar = calendar;
        }
        else if (name == "--frames")
        {
            if (!ParseLong(value, options.frames))
                return UsageError(std::string("--frames needs a whole number of frames, not '") + value + "'");
        }
        else if (name == "--seconds")
        {
            if (!ParseSeconds(value, options.seconds))
                return UsageError(std::string("--seconds needs a number of seconds, not '") + value + "'");
        }
        else if (name == "--max-wall-seconds")
        {
            // ParseSeconds lets 0 through, so the positive lower bound is tested here, along with
            // the longest time allowed.
            if (!ParseSeconds(value, options.maxWallSeconds) || options.maxWallSeconds <= 0.0 ||
                options.maxWallSeconds > kMaxWatchdogSeconds)
                return UsageError(std::string("--max-wall-seconds needs a positive number of seconds up to ") +
                                  std::to_string(static_cast<long long>(kMaxWatchdogSeconds)) + ", not '" + value +
                                  "'");
        }
        else if (name == "--input")
            options.inputFiles.push_back(value);
        else if (name == "--log")
            options.logFile = value;
        else if (name == "--screenshot-at")
        {
            const char* colon = std::strchr(value, ':');
            long tick = 0;
            // The tick is copied out because ParseLong needs a text that ends after the digits.
            // Only the first colon splits, so "10:a:b.png" is tick 10 and path "a:b.png".
            if (!colon || colon[1] == '\0' || !ParseLong(std::string(value, colon).c_str(), tick))
                return UsageError(std::string("--screenshot-at needs TICK:PATH, not '") + value + "'");
            options.screenshotsAt.emplace_back(static_cast<uint64_t>(tick), colon + 1);
        }
        else if (name == "--screenshot-every")
        {
            long every = 0;
            if (!ParseLong(value, every) || every < 1)
                return UsageError(std::string("--screenshot-every needs a positive whole number, not '") + value +
                                  "'");
            options.screenshotEvery = static_cast<uint64_t>(every);
        }
        else if (name == "--frame-hash")
            options.frameHashFile = value;
        else if (name == "--metal-trace")
            options.metalTraceFile = value;
        else if (name == "--draw-report")
            options.drawReportFile = value;
        else if (name == "--audio-capture")
            options.audioCaptureFile = value;
        else if (name == "--url-map")
        {
            const char* equals = std::strchr(value, '=');
            // Requires both sides, by the same rule as a line in a map file: split at the first
            // equals sign, neither part empty.
            if (!equals || equals == value || equals[1] == '\0')
                return UsageError(std::string("--url-map needs FROM=TO, not '") + value + "'");
            options.urlMap.emplace_back(std::string(value, equals), equals + 1);
        }
        else if (name == "--url-map-file")
        {
            std::string error;
            // The file is read at this point of the parse, so its entries land in urlMap between
            // those of the --url-map options before and after it. A bad file is reported without
            // the usage text.
            if (!LoadUrlMapFile(value, options.urlMap, error))
                return InputError(error);
        }
        else if (name == "--launch-notification")
        {
            std::string text = value;
            // rfind with position 0 only looks at the start of the text, so this is a prefix test.
            // The 6 and 7 below are the lengths of "local:" and "remote:", and the rest is the
            // JSON.
            bool local = text.rfind("local:", 0) == 0;
            bool remote = text.rfind("remote:", 0) == 0;
            std::string json = local ? text.substr(6) : remote ? text.substr(7) : std::string();
            if (!local && !remote)
                return UsageError("--launch-notification needs local:JSON or remote:JSON, not '" + text + "'");
            std::string reason;
            if (!IsJsonObject(json, reason))
                return UsageError("--launch-notification: " + reason);
            (local ? options.launch.localNotification : options.launch.remoteNotification) = json;
        }
        else if (name == "--auto-dismiss")
        {
            char* end = nullptr;
            errno = 0;
            long ticks = std::strtol(value, &end, 10);
            if (errno != 0 || end == value || *end != '\0' || ticks <= 0 || ticks > 100000000)
                return UsageError(std::string("--auto-dismiss needs a positive whole number of ticks, not '") + value +
                                  "'");
            // Zero is refused above, since leaving the option out is the way to say that modal
            // views stay open.
            options.autoDismiss = ticks;
        }
        else if (name == "--launch-url")
            options.launch.url = value;
        else if (name == "--gamecenter-config")
            options.gameCenterConfig = value;
        else if (name == "--store-config")
            options.storeConfig = value;
        else if (name == "--gamecenter-callbacks")
        {
            std::string where = value;
            if (where != "main" && where != "thread")
                return UsageError("--gamecenter-callbacks needs main or thread, not '" + where + "'");
            options.gameCenterCallbacks = where;
        }
        else if (name == "--net")
        {
            std::string net = value;
            if (net == "inproc")
                return UsageError("--net inproc: this build has no in-process transport; use --net loopback");
            if (net != "loopback")
                return UsageError("--net needs loopback, not '" + net + "'");
            options.net = net;
        }
    }
    // Tested after the loop because the two options can come in either order, and only here are
    // both known.
    if (options.threadedRendering && (options.gfx == "metal" || options.gfx == "metal-recording"))
        return UsageError("--threaded-rendering --gfx metal: the Metal shell drives its device itself");
    if (!drawGiven)
    {
        // The environment variable is a fallback for --draw alone. Unset and empty both mean
        // "every", and another unknown word stops the start just as it would on the command line.
        const char* draw = std::getenv("VANTA_PLAYER_DRAW");
        if (draw && *draw && std::strcmp(draw, "every") != 0 && std::strcmp(draw, "written") != 0)
            return UsageError(std::string("VANTA_PLAYER_DRAW needs every or written, not '") + draw + "'");
        options.drawOnlyReadFrames = draw && std::strcmp(draw, "written") == 0;
    }
    // The draw report and the Metal trace record every frame's draws; the threaded
    // device draws on its own thread.
    if (!options.drawReportFile.empty() || !options.metalTraceFile.empty() || options.threadedRendering)
        options.drawOnlyReadFrames = false;
    // Negative values stand for options not given. A run without either limit gets kDefaultFrames;
    // --seconds 5 alone leaves the frame count open, and --frames 0 is kept as given.
    if (options.frames < 0 && options.seconds < 0.0)
        options.frames = kDefaultFrames;
    // The null pointer at the end follows the C rule that argv[argc] is null, and it is not
    // counted: for "vanta-player -batchmode --frames 5" the vector holds three entries and argc
    // becomes 2.
    s_Remaining.push_back(nullptr);
    argc = static_cast<int>(s_Remaining.size()) - 1;
    argv = s_Remaining.data();

    if (options.help)
    {
        std::fputs(kHostUsage, stdout);
        return kExitNormal;
    }

    DeviceProfile profile;
    std::string error;
    if (!DeviceProfile::Load(options.profile, profile, error))
        return InputError(error);
    ReportUnknownKeys(options.profile, profile.unknownKeys);
    // Command-line values replace those of the profile, and only a value above zero counts as
    // given. The overrides come before SetCurrentProfile, so that the profile made current already
    // has them. --size sets width and height together, so testing the width is enough.
    if (options.width > 0)
    {
        profile.mainScreen.widthPoints = options.width;
        profile.mainScreen.heightPoints = options.height;
    }
    // Both scales are set, so that a profile whose native scale differs from its logical one does
    // not keep the old native value.
    if (options.scale > 0.0f)
        profile.mainScreen.scale = profile.mainScreen.nativeScale = options.scale;
    if (options.orientation > 0)
        profile.orientation = options.orientation;
    SetCurrentProfile(profile);
    SetProcessorCountOverride(profile.cpuCount);

    int source = 0;
    // All scripts are read into the one options.script, and each file gets its own number in
    // command-line order, starting at 0. The first file that fails ends the start.
    for (const std::string& file : options.inputFiles)
        if (!LoadInputScript(file, options.script, error, source++))
            return InputError(error);

    // The service configurations, read and checked here, are installed once the
    // folders are made.
    GameServiceConfig gameService;
    if (!options.gameCenterConfig.empty())
    {
        std::string text;
        // The size limit bounds the memory a wrong file can take, and a read failure is told apart
        // from a parse failure in the message. Unknown keys are only reported; they do not stop
        // the run.
        ReadResult read =
            ReadFileLimited(options.gameCenterConfig, kMaxGameCenterConfigBytes, text, FileKinds::AlsoStreams);
        if (read != ReadResult::Ok)
            return InputError("cannot read the Game Center configuration " + options.gameCenterConfig + ": " +
                              DescribeReadResult(read, kMaxGameCenterConfigBytes));
        if (!ParseGameServiceConfig(text, gameService, error))
            return InputError(options.gameCenterConfig + ": " + error);
        ReportUnknownKeys(options.gameCenterConfig, gameService.unknownKeys);
    }
    // The command line wins over the configuration file. When the option is absent,
    // answerOnMainQueue keeps the value gameService already has.
    if (!options.gameCenterCallbacks.empty())
        gameService.answerOnMainQueue = options.gameCenterCallbacks == "main";
    StoreConfig store;
    if (!options.storeConfig.empty())
    {
        std::string text;
        ReadResult read = ReadFileLimited(options.storeConfig, kMaxStoreConfigBytes, text, FileKinds::AlsoStreams);
        if (read != ReadResult::Ok)
            return InputError("cannot read the store configuration " + options.storeConfig + ": " +
                              DescribeReadResult(read, kMaxStoreConfigBytes));
        // Parsed into a local object, as the game service is, and installed only near the end, so
        // a mistake found in between leaves no store installed.
        if (!ParseStoreConfig(text, store, error))
            return InputError(options.storeConfig + ": " + error);
        ReportUnknownKeys(options.storeConfig, store.unknownKeys);
    }

    // Nothing is written before every check of the command line has passed.
    std::string bundle = Absolute(options.bundle);
    std::error_code fsError;
    // Printing the device's answers does not need an application, so the bundle is only required
    // for a real run. It has to be a folder; an error while looking counts as not being one.
    if (!options.printDeviceInfo && !std::filesystem::is_directory(bundle))
        return InputError("cannot read the bundle folder " + bundle);

    // The device's frameworks: what the rendering choice finds. Printing the device's
    // answers writes nothing into the run folder: its frameworks go to a temporary
    // folder that the shell removes once it has printed.
    if (options.printDeviceInfo)
    {
        std::string pattern = (std::filesystem::temp_directory_path(fsError) / "vanta-device-XXXXXX").string();
        // mkdtemp replaces the six X characters in place with a unique ending, which is why
        // pattern is a writable string and is read again afterwards. The error of
        // temp_directory_path is tested first, so no folder is made from an empty base path.
        if (fsError || !::mkdtemp(pattern.data()))
            return InputError("cannot create a temporary folder for the device's frameworks");
        options.stateRoot = pattern;
        options.temporaryStateRoot = true;
    }
    else
        options.stateRoot = Absolute(options.runDir) + "/device";
    // Needs the profile, because the system version decides which framework folders exist. It
    // works on the temporary root or the run folder's device root, whichever was chosen above.
    if (!MakeSystemFrameworkFolders(options.stateRoot, profile.systemVersion))
        return InputError("cannot create the system frameworks under " + options.stateRoot + "/sysroot");
    // Everything below belongs to a real run: the sandbox, output paths, clock, services and
    // watchdog are not set up when only the device's answers are printed.
    if (options.printDeviceInfo)
        return -1;
    Bundle::Main().SetPath(bundle);

    // --home replaces the sandbox place only; the device state and the output folder still come
    // from --run-dir.
    std::string home = options.home.empty() ? Absolute(options.runDir) + "/home" : Absolute(options.home);
    for (const char* folder : {"", "/Documents", "/Library/Caches", "/Library/Preferences", "/Library/Logs", "/tmp"})
    {
        // Folders that already exist are no error, so a run folder can be used again and its
        // contents stay.
        std::filesystem::create_directories(home + folder, fsError);
        if (fsError)
            return InputError("cannot create the sandbox folder " + home + folder);
    }
    SetHomeDirectory(home);
    options.stateRoot = Absolute(options.runDir) + "/device";
    SetStateRoot(options.stateRoot);
    // The number of links is not checked: a host without these fonts still starts.
    LinkHostSystemFonts(options.stateRoot);
    options.outDir = Absolute(options.runDir) + "/out";
    if (!options.logFile.empty())
    {
        // Relative output paths are under <run-dir>/out, the log's too.
        std::filesystem::path log(options.logFile);
        if (log.is_relative())
            log = std::filesystem::path(options.outDir) / log;
        // The resolved path goes back into options, so whoever opens the log later needs no
        // knowledge of the rule. With the run folder /r, "logs/../a.txt" becomes /r/out/a.txt, and
        // the folder made below is that of the cleaned path, so no stray "logs" appears.
        options.logFile = log.lexically_normal().string();
        std::filesystem::create_directories(log.lexically_normal().parent_path(), fsError);
        if (fsError)
            return InputError("cannot create the folder of the log file " + options.logFile);
    }
    // The trace, the draw report and the audio capture follow the log's path rule: a relative name
    // goes under the out folder, an absolute one is kept, and the parent folder is made now so
    // that a bad place is found at start and not in the middle of a run.
    if (!options.metalTraceFile.empty())
    {
        std::filesystem::path trace(options.metalTraceFile);
        if (trace.is_relative())
            trace = std::filesystem::path(options.outDir) / trace;
        options.metalTraceFile = trace.lexically_normal().string();
        std::filesystem::create_directories(trace.lexically_normal().parent_path(), fsError);
        if (fsError)
            return InputError("cannot create the folder of the Metal trace " + options.metalTraceFile);
    }
    if (!options.drawReportFile.empty())
    {
        std::filesystem::path report(options.drawReportFile);
        if (report.is_relative())
            report = std::filesystem::path(options.outDir) / report;
        options.drawReportFile = report.lexically_normal().string();
        std::filesystem::create_directories(report.lexically_normal().parent_path(), fsError);
        if (fsError)
            return InputError("cannot create the folder of the draw report " + options.drawReportFile);
    }
    // An empty name means that no capture was asked for, and then no folder is made for it either.
    if (!options.audioCaptureFile.empty())
    {
        std::filesystem::path capture(options.audioCaptureFile);
        if (capture.is_relative())
            capture = std::filesystem::path(options.outDir) / capture;
        options.audioCaptureFile = capture.lexically_normal().string();
        std::filesystem::create_directories(capture.lexically_normal().parent_path(), fsError);
        if (fsError)
            return InputError("cannot create the folder of the audio capture file " + options.audioCaptureFile);
    }
    // The state folder sits under the run folder's device root, next to the one for the game
    // service below, so runs with the same --run-dir share it and runs with different ones do not.
    NotificationFake::Get().SetStateFolder(options.stateRoot + "/notifications");
    NotificationFake::Get().SetTapDelivered(options.notificationTap);
    Compositor& compositor = Compositor::Get();
    // Given first, because relative screenshot and frame-hash paths are meant to lie under this
    // folder.
    compositor.SetOutFolder(options.outDir);
    for (const auto& [tick, path] : options.screenshotsAt)
        compositor.AddScreenshotAt(tick, path);
    compositor.SetScreenshotEvery(options.screenshotEvery);
    compositor.SetDrawsOnlyReadFrames(options.drawOnlyReadFrames);
    // A hash file that cannot be set up is an output failure, so it returns kExitOutputFailed and
    // not the usage status that the input errors above use.
    if (!options.frameHashFile.empty() && !compositor.SetFrameHashFile(options.frameHashFile, error))
    {
        std::fprintf(stderr, "vanta-player: %s\n", error.c_str());
        return kExitOutputFailed;
    }
    Clock::SetMode(options.realClock ? Clock::Mode::Real : Clock::Mode::Virtual);
    // Waiting for workers goes with the virtual clock only; with the real clock it is switched
    // off.
    Clock::SetWaitsForWorkers(!options.realClock);
    // The virtual clock has a fixed seed even without --seed, namely 0, so that runs can be
    // repeated. With the real clock and no --seed the flag is false and GetRandomSeed tells its
    // caller that none was chosen. --seed 7 gives 7 with either clock.
    g_HasRandomSeed = options.seed >= 0 || !options.realClock;
    g_RandomSeed = options.seed >= 0 ? static_cast<uint32_t>(options.seed) : 0u;
    g_CalendarStart = options.calendar;
    for (const auto& [from, to] : options.urlMap)
        net::AddUrlMapping(from, to);
    // Filled in here because the configuration file does not decide this place: it follows from
    // the state root, and it has to be set before Install receives the configuration.
    gameService.stateFolder = options.stateRoot + "/gamecenter";
    GameServiceFake::Install(gameService);
    StoreFake::Install(store);
    // The last step, so that no earlier failure returns with a watchdog already running.
    if (!StartWatchdog(options.maxWallSeconds))
        return UsageError("the watchdog cannot be set to " + std::to_string(options.maxWallSeconds) + " seconds");
    return -1;
}

// Makes the framework folders that the choice of a rendering API looks for, as they would be on a
// device with this system version. Folders alone are made, with nothing in them. Returns false as
// soon as a folder cannot be made or removed; calling it again on the same root is fine.
bool MakeSystemFrameworkFolders(const std::string& stateRoot, const std::string& systemVersion)
{
    const std::filesystem::path frameworks = std::filesystem::path(stateRoot) / "sysroot/System/Library/Frameworks";
    std::error_code error;
    std::filesystem::create_directories(frameworks / "QuartzCore.framework", error);
    if (error)
        return false;
    const std::filesystem::path metal = frameworks / "Metal.framework";
    // Metal exists from system 8.0 on. For an older version the folder is removed and not just
    // left out, because the state root may have been used before with a newer profile: a run with
    // 8.1 makes it, and a later run with 7.1 in the same folder takes it away.
    if (CompareVersions(systemVersion, "8.0") >= 0)
        std::filesystem::create_directories(metal, error);
    else
        std::filesystem::remove_all(metal, error);
    return !error;
}

// Links the host's DejaVu TrueType fonts into the simulated system's font folder and returns how
// many usable links there are, old ones included. Returns 0 when the target folder cannot be made.
// When the host has no such font folder, the error code leaves the iterator at its end, so the
// loop does not run and the result is 0 as well.
int LinkHostSystemFonts(const std::string& stateRoot)
{
    static const char kHostFontFolder[] = "/usr/share/fonts/truetype/dejavu";
    const std::filesystem::path core = std::filesystem::path(stateRoot) / "sysroot/System/Library/Fonts/Core";
    std::error_code error;
    std::filesystem::create_directories(core, error);
    if (error)
        return 0;
    int links = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kHostFontFolder, error))
    {
        if (entry.path().extension() != ".ttf")
            continue;
        const std::filesystem::path link = core / entry.path().filename();
        std::error_code linkError;
        // A link left by an earlier run is kept, since creating it again would fail. linkError is
        // separate from the loop's error, so trouble with one font does not affect the others.
        if (!std::filesystem::is_symlink(link, linkError))
            std::filesystem::create_symlink(entry.path(), link, linkError);
        // exists follows the link, so one whose font has gone from the host is not counted, and
        // neither is one that could not be created.
        if (std::filesystem::exists(link, linkError))
            ++links;
    }
    return links;
}
} // namespace plat
