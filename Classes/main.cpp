// vanta-player: the Linux player. Starts the engine from a bundle's Data folder,
// runs a number of frames on the virtual clock without a graphics device, shuts
// down and exits.
//
//   vanta-player [--bundle DIR] [--run-dir DIR] [--frames N] [--help] [engine arguments]
//
// Exit status: 0 after a normal run or a quit request, 1 when start-up fails, 2 for a
// usage error.
#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/sandbox.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/core/files/CommandLine.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
constexpr int kExitNormal = 0;
constexpr int kExitStartupFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: vanta-player [options] [engine arguments]\n"
    "  --bundle DIR    application bundle; the data folder is DIR/Data (./app)\n"
    "  --run-dir DIR   run folder; the sandbox is DIR/home (./run)\n"
    "  --frames N      stop after N frames (60)\n"
    "  --help          print this text and exit\n"
    "Engine arguments (for example -batchmode) are passed on to the engine.\n";

struct HostOptions
{
    std::string bundle = "app";
    std::string runDir = "run";
    long frames = 60;
    bool help = false;
    std::vector<const char*> engineArguments; // argv[0] first
};

int UsageError(const char* format, const char* argument)
{
    std::fprintf(stderr, "vanta-player: ");
    std::fprintf(stderr, format, argument);
    std::fprintf(stderr, "\n%s", kUsage);
    return kExitUsage;
}

// Takes the "--" flags out of the command line; everything else goes to the engine.
// Returns -1 on success, else the exit status.
int ParseHostCommandLine(int argc, char** argv, HostOptions& options)
{
    options.engineArguments.push_back(argc > 0 ? argv[0] : "vanta-player");
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--", 2) != 0)
        {
            options.engineArguments.push_back(arg);
            continue;
        }
        if (std::strcmp(arg, "--help") == 0)
        {
            options.help = true;
            continue;
        }
        bool takesValue = std::strcmp(arg, "--bundle") == 0 || std::strcmp(arg, "--run-dir") == 0 ||
                          std::strcmp(arg, "--frames") == 0;
        if (!takesValue)
            return UsageError("unknown option %s", arg);
        if (i + 1 >= argc)
            return UsageError("%s needs a value", arg);
        const char* value = argv[++i];
        if (std::strcmp(arg, "--bundle") == 0)
            options.bundle = value;
        else if (std::strcmp(arg, "--run-dir") == 0)
            options.runDir = value;
        else
        {
            char* end = nullptr;
            errno = 0;
            long frames = std::strtol(value, &end, 10);
            if (errno != 0 || end == value || *end != '\0' || frames < 0)
                return UsageError("--frames needs a whole number of frames, not '%s'", value);
            options.frames = frames;
        }
    }
    return -1;
}

std::string Absolute(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}
} // namespace

int main(int argc, char** argv)
{
    HostOptions options;
    if (int status = ParseHostCommandLine(argc, argv, options); status >= 0)
        return status;
    if (options.help)
    {
        std::fputs(kUsage, stdout);
        return kExitNormal;
    }

    std::string bundle = Absolute(options.bundle);
    if (!std::filesystem::is_directory(bundle))
        return UsageError("cannot read the bundle folder %s", bundle.c_str());
    plat::Bundle::Main().SetPath(bundle);
    std::string home = JoinPath(Absolute(options.runDir), "home");
    std::error_code error;
    std::filesystem::create_directories(home, error);
    if (error)
        return UsageError("cannot create the sandbox folder %s", home.c_str());
    plat::SetHomeDirectory(home);
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);

    InitEngineStatics();
    InstallLevelLoader();
    InstallScriptingHooks();
    SetupCommandLine(static_cast<int>(options.engineArguments.size()), options.engineArguments.data());
    InitScriptingRuntime();

    std::string dataFolder = JoinPath(bundle, "Data");
    if (!PlayerInitEngineNoGraphics(dataFolder, bundle) || !PlayerInitEngineGraphics())
    {
        ShutdownEngineStatics();
        return kExitStartupFailure;
    }
    PlayerLoadFirstLevel();

    long frame = 0;
    bool quitRequested = false;
    while (frame < options.frames && !quitRequested)
    {
        plat::Clock::AdvanceRefreshes(1);
        ++frame;
        if (GetPlayerPauseState() != kPlayerRunning)
            continue;
        PlayerLoop();
        InputManager* input = GetInputManager();
        quitRequested = input && input->IsQuitRequested();
    }
    PrintConsole("Ran %ld frames (%s), shutting down.\n", frame, quitRequested ? "quit requested" : "frame limit");

    // A quit after the frame limit is forced: the host stops the player.
    ShutdownPlayer(1, true);
    ShutdownEngineStatics();
    return kExitNormal;
}
