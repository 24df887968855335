/*
 * Runs player frames with hooks, services, audio and managers that append a line of text to one
 * shared log, then checks the order or number of those lines. A test installs the hooks and
 * services it needs, FrameEvents clears the log, runs one frame and returns a copy. The device
 * service answers from globals that a test sets beforehand, and the present service copies the
 * frame statistics, because the loop zeroes most of them right after. The quit and shutdown tests
 * use the same log without running a frame. The fixture's constructor resets this shared state, so
 * no test depends on the one before it.
 */
#include "runtime/player/PlayerLoop.h"

#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/serialize/PersistentManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace player_test;

namespace
{
// The static is built on first use, so whatever records first finds a live list. Being global, it
// can also be reached from hooks, which are plain functions and carry no data of their own.
std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

void Record(std::string event)
{
    Events().push_back(std::move(event));
}

// Compares whole strings, so "hook 1" does not count "hook 13". The result is an int so that it
// compares with step counts without a signedness mismatch.
int Count(const std::vector<std::string>& events, const std::string& event)
{
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// A hook receives no argument, so the slot number has to be part of the function itself: one
// instantiation exists per slot, and its event text names the slot that ran.
template <int Slot>
void RecordHook()
{
    Record("hook " + std::to_string(Slot));
}

// The fold expression expands to one assignment per index, so the whole hook table is overwritten.
// A test that wants a special hook in some slot must set it after this call.
template <size_t... Slots>
void InstallAllHooks(std::index_sequence<Slots...>)
{
    ((GetPlayerLoopHooks()[static_cast<int>(Slots)] = &RecordHook<static_cast<int>(Slots)>), ...);
}

// What the device and the other subsystems would do, recorded.
bool g_DeviceValid = true;
// Decides whether a restore attempt succeeds. While false, the device stays lost and the attempt
// is merely recorded.
bool g_DeviceRestores = false;
int g_ScreenWidth = 160;
int g_ScreenHeight = 120;
bool g_CursorInside = false;
// The statistics as they stood at the last present. Tests read step counts and phase times here,
// since GetPlayerFrameStats already shows them zeroed once the frame has returned.
PlayerFrameStats g_PresentedStats{};

void InstallAllServices()
{
    // Fills the table the loop calls through. The lambdas capture nothing and work on the globals
    // above, so a test changes their behaviour by setting a global, or replaces a single entry
    // after this call.
    PlayerLoopServices& s = GetPlayerLoopServices();
    s.deviceIsValidState = [] { return g_DeviceValid; };
    s.deviceHandleInvalidState = [] {
        Record("restore device");
        // On failure g_DeviceValid is left as it was, so the validity query keeps answering false
        // until a test changes it.
        if (g_DeviceRestores)
            g_DeviceValid = true;
        return g_DeviceRestores;
    };
    s.deviceIsInsideFrame = [] { return false; };
    s.deviceBeginFrame = [] { Record("begin frame"); };
    s.deviceEndFrame = [] { Record("end frame"); };
    // The copy has to be taken inside the present call: afterwards the loop clears the counters,
    // and a test reading them later would see 0 steps.
    s.devicePresentFrame = [] {
        Record("present");
        g_PresentedStats = GetPlayerFrameStats();
    };
    s.deviceResetFrameStats = [] { Record("reset device stats"); };
    s.getScreenSize = [](int* width, int* height) {
        *width = g_ScreenWidth;
        *height = g_ScreenHeight;
        return true;
    };
    s.setCursorInsideWindow = [](bool inside) {
        g_CursorInside = inside;
        Record(inside ? "cursor inside" : "cursor outside");
    };
    s.screenManagerEndOfFrame = [] { Record("screen end of frame"); };
    s.substanceUpdate = [] { Record("substance"); };
    s.preloadQueueUpdate = [] { Record("preload queue"); };
    s.cullingAgeVisibility = [] { Record("age visibility"); };
    s.cullingEndOfFrame = [] { Record("culling end of frame"); };
    // The argument goes into the event text, so the expected "temp render textures 15" checks the
    // value passed as well as the call.
    s.tempRenderTextureGarbageCollect = [](int frames) { Record("temp render textures " + std::to_string(frames)); };
    s.textGeneratorPurgeUnused = [] { Record("text purge"); };
    s.switchFailedShadersToErrorShader = [] { Record("failed shaders"); };
    s.deliverPlatformEvents = [] { Record("platform events"); };
    s.sendNativeMessages = [] { Record("native messages"); };
    s.processGameCenterCallback = [] { Record("game center"); };
    s.guiSendQueuedEvents = [] { Record("gui events"); };
    s.sendMouseEvents = [] { Record("mouse events"); };
    s.guiRepaint = [] { Record("gui repaint"); };
    s.inputEventQueueDropConsumed = [] { Record("drop input events"); };
    s.particleSystemBeginUpdateAll = [] { Record("particles begin"); };
    s.particleSystemEndUpdateAll = [] { Record("particles end"); };
    s.legacyParticlesUpdateAll = [] { Record("legacy particles"); };
    s.flushRendererUpdates = [] { Record("flush renderers"); };
    s.runSkinningForAll = [] { Record("skinning"); };
    s.renderOffscreenCameras = [] { Record("offscreen cameras"); };
    s.renderOnscreenCameras = [] { Record("onscreen cameras"); };
}

class RecordingAudio : public IAudio
{
public:
    void SetPause(bool) override { Record("audio pause"); }
    void FixedUpdate() override { Record("audio fixed update"); }
    void Update() override { Record("audio update"); }
    void StopAllVideoTextures() override { Record("audio stop video"); }
    void UpdateAllVideoTextures() override { Record("audio video textures"); }
    void PauseAllVideoTextures() override { Record("audio level change"); }
    void NotifyLevelChange() override { Record("audio notify level change"); }
};

// The network manager's per-frame step.
class RecordingNetworkManager : public GlobalGameManager
{
public:
    RecordingNetworkManager() : GlobalGameManager(kMemBaseObject, 0) {}
    int GetClassID() const override { return 149; }
    void FrameUpdateHook() override { Record("network update"); }
    void ApplicationQuitHook() override { Record("network quit"); }
};

// Builds a manager in object memory and gives it an instance ID before publishing it in the slot,
// so code that finds it there sees a complete object. The caller destroys it with
// DestroyObjectNow, which also empties the slot.
template <class Manager>
Manager* NewManagerInSlot(int slot)
{
    auto* manager = ::new (AllocateForObject(sizeof(Manager), kMemBaseObject, 16)) Manager();
    Object::AssignNewInstanceID(manager);
    SetManagerInSlot(slot, manager);
    return manager;
}

// The name is the user pointer given to Schedule. It is read when the call fires, not when it is
// scheduled, so it must still be valid then; the tests pass string literals, which are.
void RecordDelayedCall(Object*, void* name)
{
    Record(static_cast<const char*>(name));
}

// googletest builds a new fixture object for each test, so the constructor is the reset point. It
// matters for g_DeviceValid: the lost-device test ends with it false, and the next test would
// otherwise start with a lost device.
class PlayerLoopTest : public ::testing::Test, public PlayerFixture
{
protected:
    PlayerLoopTest()
    {
        Events().clear();
        g_DeviceValid = true;
        g_DeviceRestores = false;
        g_PresentedStats = PlayerFrameStats{};
    }
    // This body runs before the PlayerFixture base is destroyed, so the behaviours and their game
    // objects go while the fixture they were made in still exists.
    ~PlayerLoopTest() override
    {
        for (RecordingBehaviour* behaviour : behaviours)
            DestroyBehaviourAndGameObject(behaviour);
    }

    // Installs recording handlers that a test may replace afterwards. The fixture keeps the
    // pointer and destroys the behaviour, so a test must not destroy it itself.
    RecordingBehaviour* AddBehaviour(const std::string& tag)
    {
        behaviours.push_back(AddRecordingBehaviour(nullptr, tag));
        RecordingBehaviour* b = behaviours.back();
        b->onFixedUpdate = [](RecordingBehaviour& self) { Record(self.Tag() + ".FixedUpdate"); };
        b->onUpdate = [](RecordingBehaviour& self) { Record(self.Tag() + ".Update"); };
        b->onLateUpdate = [](RecordingBehaviour& self) { Record(self.Tag() + ".LateUpdate"); };
        return b;
    }

    // Clearing first leaves just this frame's events, and returning by value keeps them unchanged
    // when later frames record more. Frame's own result is dropped, so tests that need it call
    // Frame directly.
    std::vector<std::string> FrameEvents(uint64_t refreshes = 1)
    {
        Events().clear();
        Frame(refreshes);
        return Events();
    }

    std::vector<RecordingBehaviour*> behaviours;
};

TEST_F(PlayerLoopTest, ARecordedFrameShowsTheFixedOrder)
{
    InstallAllHooks(std::make_index_sequence<kPlayerLoopHookCount>());
    InstallAllServices();
    RecordingAudio audio;
    SetIAudio(&audio);
    auto* network = ::new (AllocateForObject(sizeof(RecordingNetworkManager), kMemBaseObject, 16))
        RecordingNetworkManager();
    Object::AssignNewInstanceID(network);
    SetManagerInSlot(kNetworkManagerSlot, network);
    AddBehaviour("b");
    GameObject* owner = objects_test::NewGameObject("owner");

    Frame(); // the first frame after the reset; the second has exactly one fixed step
    const char* names[] = {"delayed 4", "delayed 1", "delayed 2", "delayed 0x20"};
    // Paired by index with names: entry i is scheduled in mode i and records text i. The delay is
    // 0, so the four calls come due in the very next frame, and their places in the log show where
    // the loop runs each mode.
    const int modes[] = {kRunStartupFrame, kRunFixedFrameRate, kRunDynamicFrameRate, kEndOfFrame};
    for (int i = 0; i < 4; ++i)
        delayedCalls->Schedule(&RecordDelayedCall, owner, 0.0f, const_cast<char*>(names[i]), 0.0f, nullptr,
                               modes[i]);

    // The comparison is exact, so an extra, missing or moved event fails it. Hook 13 appears
    // twice, once inside the fixed step and once after Update; hooks 6 and 12 do not appear in an
    // ordinary frame.
    EXPECT_EQ(FrameEvents(), (std::vector<std::string>{
                                 "substance", "cursor inside", "hook 20", "preload queue", "age visibility",
                                 "temp render textures 15", "text purge", "hook 17", "delayed 4", "platform events",
                                 // the fixed step
                                 "hook 8", "audio fixed update", "b.FixedUpdate", "hook 3", "hook 13", "hook 4",
                                 "hook 10", "hook 0", "delayed 1",
                                 // after the fixed steps
                                 "hook 5", "hook 9", "gui events", "mouse events", "hook 11", "b.Update",
                                 "delayed 2", "hook 2", "hook 13", "hook 1", "network update", "particles begin",
                                 "b.LateUpdate", "audio update", "legacy particles", "hook 7", "particles end",
                                 "flush renderers", "skinning", "native messages", "audio video textures",
                                 "hook 18", "hook 19", "hook 14", "hook 15",
                                 // rendering
                                 "begin frame", "offscreen cameras", "onscreen cameras", "hook 16", "gui repaint",
                                 "delayed 0x20", "end frame", "present",
                                 // end of frame
                                 "culling end of frame", "screen end of frame", "drop input events",
                                 "failed shaders", "game center", "reset device stats"}));
    EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, 0u); // zeroed at the present

    // Destroying the manager must also clear its slot, or the next code to read the slot would get
    // a pointer to a dead object.
    DestroyObjectNow(network);
    EXPECT_EQ(GetManagerInSlot(kNetworkManagerSlot), nullptr);
    DestroyObjectNow(owner);
}

class PlayerQuitTest : public PlayerLoopTest
{
};

// SendQuitMessageToScripts returns true at once when the player settings slot is empty, so that
// slot has to be filled for the rest to run. Its class does not matter, since it is just tested
// for null.
TEST_F(PlayerQuitTest, AQuitStopsVideoAndTellsBothNetworkManagers)
{
    RecordingAudio audio;
    SetIAudio(&audio);
    // The settings managers are loaded (slot 0 holds one) and both network managers exist.
    Object* settings = GetManagerInSlot(kPlayerSettingsSlot) ? nullptr
                                                               : NewManagerInSlot<RecordingNetworkManager>(kPlayerSettingsSlot);
    auto* network = NewManagerInSlot<RecordingNetworkManager>(kNetworkManagerSlot);
    auto* masterServer = NewManagerInSlot<RecordingNetworkManager>(kMasterServerInterfaceSlot);

    Events().clear();
    EXPECT_TRUE(SendQuitMessageToScripts(true));
    // Three recording managers may exist here, but the quit hook is called on the two network
    // slots alone, so "network quit" appears twice and not three times.
    EXPECT_EQ(Events(), (std::vector<std::string>{"audio stop video", "network quit", "network quit"}));
    // With force set, the result is true even if a script cancelled the quit, so the request flag
    // is checked separately.
    EXPECT_TRUE(input->IsQuitRequested());

    // The audio object lives on this test's stack, so the global pointer to it is cleared before
    // it goes.
    SetIAudio(nullptr);
    DestroyObjectNow(masterServer);
    DestroyObjectNow(network);
    if (settings)
        DestroyObjectNow(settings);
}

// Global because the destroy hook is a function without captures.
int g_PreloadQueueDestroys = 0;

// Mode 0 skips CleanupEngine, which would call the preload queue's destroy hook a second time. The
// expected count of 1 is therefore ShutdownPlayer's own call; mode 1 would give 2.
TEST_F(PlayerQuitTest, AShutdownWithoutEngineCleanUpStillReleasesTheLoadersAndTheFiles)
{
    Object* settings = GetManagerInSlot(kPlayerSettingsSlot) ? nullptr
                                                               : NewManagerInSlot<RecordingNetworkManager>(kPlayerSettingsSlot);
    // Creates the persistent manager if there is none yet. Without this, the null check after the
    // shutdown could pass with nothing having been destroyed.
    GetPersistentManager();
    g_PreloadQueueDestroys = 0;
    // SetPreloadQueueHooks copies the struct, so this local need not outlive the call. A null
    // entry is skipped.
    const PreloadQueueHooks hooks{nullptr, [] { ++g_PreloadQueueDestroys; }};
    SetPreloadQueueHooks(&hooks);
    EXPECT_TRUE(ShutdownPlayer(0, true));
    SetPreloadQueueHooks(nullptr);
    EXPECT_EQ(g_PreloadQueueDestroys, 1);
    EXPECT_EQ(GetPersistentManagerIfCreated(), nullptr);
    // ShutdownPlayer pauses the player before it asks the scripts and goes back to running only
    // when the quit is refused, so a completed shutdown leaves it paused.
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    // The player runs again for the tests that follow (resuming needs the build settings).
    Object* buildSettings =
        GetManagerInSlot(kBuildSettingsSlot) ? nullptr : NewManagerInSlot<RecordingNetworkManager>(kBuildSettingsSlot);
    ChangePlayerPauseState(kPlayerRunning);
    // ChangePlayerPauseState returns 0 both when it resumes and when it gives up for lack of build
    // settings, so the state is read back instead.
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    if (buildSettings)
        DestroyObjectNow(buildSettings);
    if (settings)
        DestroyObjectNow(settings);
}

TEST_F(PlayerLoopTest, FixedStepHooksFollowTheStepsGranted)
{
    InstallAllHooks(std::make_index_sequence<kPlayerLoopHookCount>());
    InstallAllServices();
    // These two flags make sure the frame lengths below really produce both a frame without steps
    // and one with several; otherwise the per-step counts could match without testing much.
    bool sawNoStep = false;
    bool sawSeveralSteps = false;
    // Frames of 1, 2 and 3 refreshes against a 0.02 s fixed step give 0 to 3 steps.
    for (uint64_t refreshes : {1, 1, 1, 1, 2, 1, 3, 1, 1, 2})
    {
        std::vector<std::string> events = FrameEvents(refreshes);
        // One refresh is about 0.0167 s, less than the 0.02 s step, so some single-refresh frames
        // get no step while three refreshes, 0.05 s, get two or three. The granted number is read
        // from the present, not computed here.
        int steps = static_cast<int>(g_PresentedStats.fixedStepCount);
        SCOPED_TRACE(steps);
        sawNoStep |= steps == 0;
        sawSeveralSteps |= steps >= 2;
        // Hook 8 opens the fixed phase: it runs once in a frame that has steps, however many, and
        // not at all in a frame without them.
        EXPECT_EQ(Count(events, "hook 8"), steps > 0 ? 1 : 0);
        if (steps > 0)
        {
            // A missing hook 3 would give the end position and still satisfy this comparison; the
            // count of hook 3 further down catches that case.
            EXPECT_LT(std::find(events.begin(), events.end(), "hook 8") - events.begin(),
                      std::find(events.begin(), events.end(), "hook 3") - events.begin());
        }
        // Once per fixed step plus once after Update: a frame with 2 steps gives 3, and a frame
        // with none gives 1.
        EXPECT_EQ(Count(events, "hook 13"), steps + 1);
        for (const char* perStep : {"hook 3", "hook 4", "hook 10", "hook 0"})
            EXPECT_EQ(Count(events, perStep), steps) << perStep;
        EXPECT_EQ(Count(events, "hook 5"), 1);
        EXPECT_EQ(Count(events, "hook 9"), 1);
        // Hook 6 belongs to frames with a time scale of 0, which another test covers; time is
        // running here.
        EXPECT_EQ(Count(events, "hook 12"), 0);
        EXPECT_EQ(Count(events, "hook 6"), 0);
    }
    EXPECT_TRUE(sawNoStep);
    EXPECT_TRUE(sawSeveralSteps);
}

using PlayModePhysics2DTest = PlayerLoopTest;

// The 2D physics step and interpolation run only while the play-mode flag is set; the
// 3D physics hooks run either way.
TEST_F(PlayModePhysics2DTest, The2DPhysicsHooksRunOnlyInPlayMode)
{
    InstallAllHooks(std::make_index_sequence<kPlayerLoopHookCount>());
    InstallAllServices();
    const std::string fixed2D = "hook " + std::to_string(kHookFixedPhysics2D);
    const std::string after2D = "hook " + std::to_string(kHookPhysics2DAfterFixedSteps);
    const std::string fixed3D = "hook " + std::to_string(kHookFixedPhysics);
    const std::string after3D = "hook " + std::to_string(kHookPhysicsAfterFixedSteps);
    // Sets play mode back on when the test is left in any way, including by an exception during
    // the pass that turns it off, so later tests do not run without 2D physics.
    struct Restore
    {
        ~Restore() { SetPlayModeActive(true); }
    } restore;
    for (bool playing : {false, true})
    {
        SetPlayModeActive(playing);
        int steps = 0;
        for (uint64_t refreshes : {1, 2, 3})
        {
            std::vector<std::string> events = FrameEvents(refreshes);
            const int granted = static_cast<int>(g_PresentedStats.fixedStepCount);
            // Summed over the pass so that the final check proves steps were granted; with none,
            // the 2D count would be 0 in both modes and show nothing.
            steps += granted;
            SCOPED_TRACE(playing);
            EXPECT_EQ(Count(events, fixed3D), granted);
            EXPECT_EQ(Count(events, after3D), 1);
            EXPECT_EQ(Count(events, fixed2D), playing ? granted : 0);
            // Like its 3D counterpart, this hook runs once per frame and not once per step, so the
            // count does not depend on how many steps were granted.
            EXPECT_EQ(Count(events, after2D), playing ? 1 : 0);
        }
        EXPECT_GT(steps, 0);
    }
}

TEST_F(PlayerLoopTest, FixedStepCountReachesTheShellAtThePresent)
{
    InstallAllServices();
    std::vector<uint32_t> counts;
    // The last frame adds three refreshes, 0.05 s, which takes the clock past 0.04 and 0.06 but
    // not yet to 0.08, hence two steps.
    for (uint64_t refreshes : {1, 1, 3})
    {
        Frame(refreshes);
        counts.push_back(g_PresentedStats.fixedStepCount);
    }
    // The free step after the reset, the step at 0.02, then 0.04 and 0.06.
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 2}));
}

// The hook for stopped time must come directly after the delayed calls and directly before the
// platform events. The second pass, at half speed, shows that slowed time does not count as
// stopped.
TEST_F(PlayerLoopTest, StoppedTimeRunsItsPhysicsHookAfterThePostInputCalls)
{
    InstallAllHooks(std::make_index_sequence<kPlayerLoopHookCount>());
    InstallAllServices();
    GameObject* owner = objects_test::NewGameObject("owner");
    for (float scale : {0.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        time->SetTimeScale(scale);
        delayedCalls->Schedule(&RecordDelayedCall, owner, 0.0f, const_cast<char*>("delayed 4"), 0.0f, nullptr,
                               kRunStartupFrame);
        std::vector<std::string> events = FrameEvents();
        // Gives the event's position, or the list's size if it is absent. An absent "delayed 4"
        // thus cannot sit just before hook 6, and the comparison fails.
        auto at = [&](const char* event) { return std::find(events.begin(), events.end(), event) - events.begin(); };
        if (scale == 0.0f)
        {
            EXPECT_EQ(Count(events, "hook 6"), 1);
            EXPECT_EQ(at("hook 6"), at("delayed 4") + 1);
            EXPECT_EQ(at("platform events"), at("hook 6") + 1);
        }
        else
            EXPECT_EQ(Count(events, "hook 6"), 0);
    }
    DestroyObjectNow(owner);
}

TEST_F(PlayerLoopTest, ARecursiveCallIsRefusedAndTheOuterFrameGoesOn)
{
    InstallAllHooks(std::make_index_sequence<kPlayerLoopHookCount>());
    objects_test::LogCapture log;
    bool nestedResult = false;
    RecordingBehaviour* b = AddBehaviour("b");
    // The nested call returns true although it is refused, so the logged error is what tells the
    // two apart. The lambda refers to a local and is replaced before the test returns.
    b->onUpdate = [&](RecordingBehaviour&) { nestedResult = PlayerLoop(); };
    // Two separate counters, the engine's and the time manager's; a nested call that got partway
    // could advance one of them twice.
    uint32_t frames = GetEngineFrameCounter();
    int timeFrames = time->GetFrameCount();

    std::vector<std::string> events = FrameEvents();
    EXPECT_TRUE(nestedResult);
    EXPECT_EQ(log.CountMessages("PlayerLoop called recursively!"), 1);
    EXPECT_EQ(log.Find("PlayerLoop called recursively!")->mode, kLogError);
    // The nested call ran nothing; the outer frame finished.
    EXPECT_EQ(Count(events, "hook 20"), 1);
    // Hook 20 comes near the start of a frame and hook 15 just before rendering, so one of each
    // means the outer frame went on after the refusal and nothing ran twice.
    EXPECT_EQ(Count(events, "hook 15"), 1);
    EXPECT_EQ(GetEngineFrameCounter(), frames + 1);
    EXPECT_EQ(time->GetFrameCount(), timeFrames + 1);

    // A frame left by an exception does not block the next one.
    b->onUpdate = [](RecordingBehaviour&) { throw std::runtime_error("script failure"); };
    EXPECT_THROW(Frame(), std::runtime_error);
    b->onUpdate = nullptr;
    // The error from the nested call is still in the capture; without clearing it, the count of 0
    // below would fail.
    log.Clear();
    EXPECT_TRUE(Frame());
    EXPECT_EQ(log.CountMessages("PlayerLoop called recursively!"), 0);
}

TEST_F(PlayerLoopTest, ALostDeviceSkipsTheFrameOrItsRendering)
{
    InstallAllHooks(std::make_index_sequence<kPlayerLoopHookCount>());
    InstallAllServices();
    objects_test::LogCapture log;
    int timeFrames = time->GetFrameCount();

    // Lost and not restored: the whole frame is skipped.
    g_DeviceValid = false;
    EXPECT_FALSE(Frame());
    // The log was cleared by the constructor, so this covers everything since the test began:
    // after the failed restore not even the first hook ran.
    EXPECT_EQ(Events(), std::vector<std::string>{"restore device"});
    EXPECT_EQ(time->GetFrameCount(), timeFrames);
    // An assertion that stops the test, because the next lines index the first message and an
    // empty list would be read out of bounds.
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].text, "Skipped frame because GfxDevice is in invalid state (device lost)");
    EXPECT_EQ(log.All()[0].mode, kLogMessage);

    // Restored: the frame runs.
    g_DeviceRestores = true;
    std::vector<std::string> events = FrameEvents();
    EXPECT_EQ(events.front(), "restore device");
    EXPECT_EQ(Count(events, "present"), 1);

    // Lost just before rendering: the cameras are skipped, the frame still ends and presents.
    g_DeviceRestores = false;
    // The previous frame restored the device, so this one passes the check at its start. The hook
    // then loses the device after the update, and with restoring off the check before rendering
    // fails. It replaces the recording hook in that slot.
    GetPlayerLoopHooks()[kHookCanvasAfterUpdateC] = [] { g_DeviceValid = false; };
    log.Clear();
    events = FrameEvents();
    EXPECT_EQ(Count(events, "offscreen cameras"), 0);
    EXPECT_EQ(Count(events, "gui repaint"), 0);
    EXPECT_EQ(Count(events, "present"), 1);
    EXPECT_EQ(Count(events, "reset device stats"), 1);
    EXPECT_EQ(log.CountMessages("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 1);
}

TEST_F(PlayerLoopTest, PhaseTimesReachTheShellAndRenderingTimeOneFrameLater)
{
    InstallAllServices();
    constexpr uint64_t kRefreshNanoseconds = 16666667; // 1/60 s
    RecordingBehaviour* b = AddBehaviour("b");
    // Update takes one refresh, LateUpdate another; rendering takes two.
    b->onUpdate = [](RecordingBehaviour&) { plat::Clock::AdvanceRefreshes(1); };
    b->onLateUpdate = [](RecordingBehaviour&) { plat::Clock::AdvanceRefreshes(1); };
    // Must follow InstallAllServices, which would overwrite it.
    GetPlayerLoopServices().renderOnscreenCameras = [] { plat::Clock::AdvanceRefreshes(2); };

    Frame();
    // Update and LateUpdate take one refresh each: 2 x 16666667 = 33333334 ns. The tolerance of 2
    // ns absorbs the rounding of 1/60 s to whole nanoseconds.
    EXPECT_NEAR(static_cast<double>(g_PresentedStats.behaviourTicks), 2.0 * kRefreshNanoseconds, 2.0);
    // The rendering time is stored after the present, so the first present has none to show.
    EXPECT_EQ(g_PresentedStats.renderTicks, 0u);
    EXPECT_EQ(g_PresentedStats.fixedBehaviourTicks, 0u);
    // After the present only the rendering time of this frame is left.
    EXPECT_EQ(GetPlayerFrameStats().behaviourTicks, 0u);
    EXPECT_NEAR(static_cast<double>(GetPlayerFrameStats().renderTicks), 2.0 * kRefreshNanoseconds, 2.0);

    Frame();
    // Both frames render for two refreshes, so this value alone could belong to either; it is the
    // 0 at the first present that shows the delay of one frame.
    EXPECT_NEAR(static_cast<double>(g_PresentedStats.renderTicks), 2.0 * kRefreshNanoseconds, 2.0);
}

TEST_F(PlayerLoopTest, TheCursorIsInsideTheScreenEdgesIncluded)
{
    InstallAllServices();
    struct Case
    {
        float x;
        float y;
        bool inside;
    };
    // On a screen of 160 by 120, both 0 and the full size count as inside. The outside cases each
    // cross a single edge by a fraction, so a position rounded to whole pixels could give the
    // wrong answer.
    const Case cases[] = {
        {0.0f, 0.0f, true}, {160.0f, 120.0f, true}, {80.0f, 60.0f, true},
        {-0.5f, 10.0f, false}, {10.0f, 120.1f, false}, {160.5f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Preset to the opposite of the expected answer, so the check fails if the service is
        // never called.
        g_CursorInside = !c.inside;
        input->SetPointerPosition(c.x, c.y);
        UpdateCursorInsideWindow();
        EXPECT_EQ(g_CursorInside, c.inside);
    }
}
}
