#pragma once
// The player's life outside the single frame: engine statics, the start without
// graphics from the data folder, the start of graphics, the first level, pause,
// focus, the quit request and shutdown. The shell calls, in this order:
// InitEngineStatics, PlayerInitEngineNoGraphics, PlayerInitEngineGraphics,
// PlayerLoadFirstLevel, one PlayerLoop per frame while running (with
// ChangePlayerPauseState and ChangePlayerFocus on application events), then
// ShutdownPlayer and ShutdownEngineStatics. Main thread only.
#include <string>

struct PlayerFrameStats;

enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};

// Once per process: records the main thread, prepares its allocators and runs the
// registered initialise functions. ShutdownEngineStatics undoes it; it is safe to
// call twice and is also registered with atexit.
void InitEngineStatics();
void ShutdownEngineStatics();

// Starts the engine from the data folder: needs "mainData" there, gives the script
// runtime its assembly folder (the data folder's "Managed"), registers the built-in
// resource paths, initialises the object model and loads the settings
// managers. False (after one console line) on failure; the shell then exits with 1.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
// Maps the built-in resource file names onto the application folder.
void RegisterBuiltinResourcePaths(const std::string& applicationFolder);
// Prints the engine version, starts the job scheduler, runs the graphics
// initialisation callbacks, builds the per-class message handler tables and loads the
// remaining global managers. Without a graphics device frames run without rendering.
bool PlayerInitEngineGraphics();
// Installs the loaded managers, loads level 0 and resets the clocks.
void PlayerLoadFirstLevel();
// Loads level 0 (the file "mainData" of the data folder, shared assets
// "sharedassets0.assets") with its scene objects through the level loader, blocking
// until it is active, and prints "Loaded level 0: N objects" (-1 when the file cannot
// be opened or no level loader is installed).
void LoadMainDataLevel();

// How the player loads levels: the asset loader installs these at start-up, before
// the first level.
struct LevelLoaderHooks
{
    // Queues the first level (file and shared assets) and blocks until it is active;
    // the number of level objects read, -1 when the file cannot be opened.
    int (*loadFirstLevel)(const std::string& path, const std::string& sharedAssetsPath) = nullptr;
    // The build index of the loaded level, -1 before the first.
    int (*loadedLevelIndex)() = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetLevelLoaderHooks(const LevelLoaderHooks* hooks);

// The engine's start-up and shutdown steps. The player's start-up runs the first
// before the first managers are loaded and the second once the graphics device
// exists; both answer 1, and the second does its work once per process. The
// player's shutdown runs CleanupEngine, which destroys every engine object through
// DestroyAllObjects and then the engine's singletons in reverse order.
int InitEngineWithoutGraphicsSteps();
int InitEngineGraphicsSteps();
void CleanupEngine();
// Game objects without DontSave, then the other game objects (destroyed with their
// hierarchies); under the registry lock the other objects without DontSave, then
// the rest but the managers; the managers of slots 21 down to 1; then whatever is
// left (the player settings of slot 0 among it).
void DestroyAllObjects();
// The one record of the last frame's statistics, filled by the player loop.
PlayerFrameStats* GetFrameStats();

// The steps of layers above the player, reached by the start-up and shutdown steps
// in their places. One record, filled at start-up by the layers that own the steps
// (the GUI layer fills most, the shell its own); an empty entry skips its step.
struct EngineStepHooks
{
    // Without graphics: the temporary render-texture pool, the platform's screen
    // manager, the GUI dispatcher and the immediate-mode GUI state.
    void (*createTexturePool)() = nullptr;
    void (*createScreenManager)() = nullptr;
    void (*initGUIDispatcher)() = nullptr;
    // Graphics: the global shader state before the classes' graphics start, then the
    // built-in resource table, then the error shader from it.
    void (*createShaderState)() = nullptr;
    void (*initializeBuiltinResources)() = nullptr;
    void (*loadErrorShader)() = nullptr;
    // The graphics start's last step, once the remaining managers loaded: styles
    // without a font of their own use the built-in font.
    void (*selectBuiltinDefaultFont)() = nullptr;
    // Shutdown: the device ends its pending frame work; the text generator cache is
    // flushed; with the registry locked, the pool's textures and the frame's
    // temporary textures are released and the screenshot writer is joined.
    void (*finishDeviceFrame)() = nullptr;
    void (*flushTextGenerators)() = nullptr;
    void (*releaseTemporaryTextures)() = nullptr;
    void (*joinScreenshotThread)() = nullptr;
    // Shutdown after the class clean-up callbacks, in this order: the error shader's
    // state and the global shader state, the pool, the GUI, the screen manager.
    void (*releaseShaderState)() = nullptr;
    void (*destroyTexturePool)() = nullptr;
    void (*cleanupGUIDispatcher)() = nullptr;
    void (*destroyScreenManager)() = nullptr;
};
// The record (fields set by their owners at start-up; tests reset it).
EngineStepHooks& GetEngineStepHooks();

// Hands the callbacks of every engine class below the shell to the class registry,
// once at engine start before the registry is built: the object layer's classes,
// the player's (behaviours and the loop's managers), the optional modules' classes,
// then stand-ins for every class whose subsystem the program did not register.
void RegisterBuiltinClasses();

// Class registrations of layers above the player (the scripting bridge's script
// registry): each function runs inside RegisterBuiltinClasses, after the player's own
// classes and before the stand-ins, in the order added. Added once at start-up,
// before the engine starts; a function added twice runs once.
void AddClassRegistration(void (*registerClasses)());

// The asset layer's queue of asynchronous loads: stopped when the player quits (after
// the quit message), destroyed at shutdown before the engine's objects. Installed by
// the asset layer at start-up.
struct PreloadQueueHooks
{
    void (*stop)() = nullptr;
    void (*destroy)() = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetPreloadQueueHooks(const PreloadQueueHooks* hooks);

// How the player's start-up reaches the script runtime: the scripting bridge installs
// these at start-up, before PlayerInitEngineNoGraphics.
struct ScriptingStartupHooks
{
    // Hands the script runtime the folder of the compiled script assemblies; false
    // when the runtime refuses it.
    bool (*setDataDirectory)(const char* path) = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetScriptingStartupHooks(const ScriptingStartupHooks* hooks);

// How a thread that reads objects off the main thread (the level loader's
// "VantaPreload") reaches the script runtime: reading a script component makes its
// script object and reads its script fields on that thread, so the thread is
// attached to the script runtime for the whole of its reads. The scripting bridge
// installs these at start-up; without them nothing is attached.
struct LoadingThreadHooks
{
    // Attaches the calling thread; false when it could not be attached.
    bool (*attach)() = nullptr;
    // Undoes one successful attach of the calling thread.
    void (*detach)() = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetLoadingThreadHooks(const LoadingThreadHooks* hooks);
const LoadingThreadHooks& GetLoadingThreadHooks();

// The platform layer's part of graphics start-up and of shutdown, installed by the
// process entry before graphics start: PlayerInitEngineGraphics starts the hardware
// statistics report after the engine's graphics set-up; ShutdownPlayer shuts the
// platform layer down after the preferences are saved and releases the report's
// request last. Without them those steps do nothing.
struct PlayerPlatformHooks
{
    void (*startHardwareStatsReport)() = nullptr;
    void (*shutdownPlatformLayer)() = nullptr;
    void (*releaseHardwareStatsReport)() = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetPlayerPlatformHooks(const PlayerPlatformHooks* hooks);

// The graphics layer's check of the graphics processor, asked by
// PlayerInitEngineGraphics: a non-empty reason fails graphics start-up. Installed by
// the process entry; without it every processor is accepted.
void SetGpuUnsupportedReasonQuery(std::string (*query)());

// The build index of the loaded level: -1 before the first level, then 0.
int GetLoadedLevelIndex();
// The data folder given to PlayerInitEngineNoGraphics ("" before and after); level
// and shared-assets files are found there.
const std::string& GetDataFolder();
// Replaces the data folder without starting anything (level-loading tests).
void SetDataFolderForLevelLoading(const std::string& dataFolder);

// 0 running, 2 paused. Changing the state tells audio and time, sends
// "OnApplicationPause" to all active game objects and writes the player
// preferences to disk; asking for the current state
// changes nothing. Returns the state when unchanged, else 0 (also when the build
// settings do not exist, in which case nothing changes).
int ChangePlayerPauseState(int state);
int GetPlayerPauseState();
// Sends "OnApplicationFocus" when the build settings say the data was built by an
// engine newer than 2.6.1f3 (decided once per process).
void ChangePlayerFocus(bool focused);

// Sets the quit request, sends "OnApplicationQuit"; false when a script cancelled a
// quit that was not forced.
bool SendQuitMessageToScripts(bool force);
// Writes the player preferences to disk; mode 1 also cleans up the engine (the job
// scheduler included). False (player running again) when a script cancelled the quit.
bool ShutdownPlayer(int mode, bool force);

int GetTargetFrameRate();
// Stores the rate and calls the hook the shell installs (its display link follows
// it), on every call, also when the value is unchanged.
void SetTargetFrameRate(int frameRate);
void SetTargetFrameRateChangedHook(void (*hook)(int frameRate));

// Lowers A-Z in place, other bytes unchanged.
void LowercaseAscii(std::string& text);
// Sleeps the calling thread for 0.02 s (the single-precision 0.02 widened, as the
// loading waits of the player use it).
void SleepTwentyMilliseconds();
