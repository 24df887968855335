#pragma once
// A player with a 320 × 480 point window (640 × 960 pixels), the GUI services, the
// built-in resources and one object carrying a script behaviour whose OnGUI a fuzz
// target drives; made once per process.
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "fuzz/support/BuiltinResources.h"
#include "fuzz/support/Silence.h"
#include "objrt/class.h"
#include "plat/profile.h"
#include "plat/view.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextTestSupport.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace vanta::fuzz
{
struct GuiWorld
{
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<VantaView> view;
    std::unique_ptr<player_test::PlayerFixture> player;
    gfx_test::RecordingGfxDevice device;
};

// Drops what the recording device logged during an input (calls, uploads, draws, the
// surfaces and compute buffers it made).
// The log would otherwise grow with every input, and an input that ends with more
// allocations than frees makes libFuzzer run it again under a full leak scan.
inline void ForgetDeviceRecords(GuiWorld& world)
{
    gfx_test::RecordingGfxDevice& d = world.device;
    d.calls.clear();
    d.setTextureCalls.clear();
    d.transformCalls.clear();
    d.bufferLog.clear();
    d.resolves.clear();
    d.discarded.clear();
    d.uploadedTextures.clear();
    d.deletedTextures.clear();
    d.subDataUploads.clear();
    d.immediateVertices.clear();
    d.immediateDraws.clear();
    d.grabs.clear();
    d.createdSurfaces.clear();
    d.computeConstantBuffers.clear();
    d.computeDataSizes.clear();
}

// The recording device, a 320 × 480 point phone screen at scale 2 in portrait, its
// window and view, and the player.
inline void OpenPlayerWindow(GuiWorld& world)
{
    SetCurrentGfxDevice(&world.device);
    plat::DeviceProfile profile = plat::CurrentProfile();
    profile.mainScreen = {320, 480, 2.0f, 2.0f};
    profile.orientation = 1;
    plat::SetCurrentProfile(profile);
    plat::Screen::Reset();
    world.window = std::make_unique<plat::Window>(&plat::Screen::Main());
    world.view = std::make_unique<VantaView>(plat::Size{320.0f, 480.0f}, 2.0f);
    world.window->AddSubview(world.view.get());
    world.window->MakeKeyAndVisible();
    world.player = std::make_unique<player_test::PlayerFixture>();
}

// The scripting runtime with the graphics, shader and text classes (and those of
// `extraClasses`), the window and player, the shell's display and touch bindings (and
// `extraBindings`), the 640 × 960 screen that bounds automatic layout, and the script
// manager over "VantaEngine.dll" and `image`.
inline void StartScriptPlayer(GuiWorld& world, const char* image, void (*extraClasses)(), void (*extraBindings)())
{
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterTextClasses);
    if (extraClasses)
        AddClassRegistration(extraClasses);
    OpenPlayerWindow(world);
    SilenceConsole(); // hostile input makes the controls and components warn
    // The silenced console shows no line: no script stack trace is formatted for one.
    for (LogType type : {kLogTypeError, kLogTypeAssert, kLogTypeWarning, kLogTypeLog, kLogTypeException})
        SetStackTraceLogType(type, kStackTraceLogNone);
    SetShellSystemResolution(640, 960, 1);
    InitTouchInput();
    RegisterShellDisplayAndTouchBindings();
    if (extraBindings)
        extraBindings();
    auto screen = std::make_unique<ScreenManager>();
    screen->SetScreenSize(640, 960);
    SetScreenManager(std::move(screen));
    auto* registry = static_cast<RiziManager*>(
        Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    registry->SetAssemblyNames({"VantaEngine.dll", image});
    registry->PostLoad(0);
}

// `image` is the target's script image, `probeClass` gives the behaviour class it registers
// (asked for once the runtime is up),
// `extraBindings` what the target's controls need beyond display and touch.
inline GuiWorld* MakeGuiWorld(const char* image, ScriptingClass* (*probeClass)(), const char* holderName,
                              void (*extraBindings)() = nullptr)
{
    auto* world = new GuiWorld();
    StartScriptPlayer(*world, image, nullptr, extraBindings);
    InstallGUIServices();
    ScriptingClass* probe = probeClass();
    CreateRiziScriptForClass(probe);
    InstallBuiltinResourcesAt(text_test::MakeTempFolder(holderName) + "/vanta default resources");
    GameObject* holder = objects_test::NewGameObjectWithTransform(holderName);
    holder->Activate();
    std::string error;
    if (!AddComponentWithRequirements(*holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(probe),
                                      &error))
        std::abort();
    return world;
}
// One player per process over the game's script image, with nothing beyond the
// GUI world.
inline GuiWorld& GameScriptWorld()
{
    static GuiWorld* s_World = [] {
        auto* world = new GuiWorld();
        StartScriptPlayer(*world, "Morva.dll", nullptr, nullptr);
        return world;
    }();
    return *s_World;
}
} // namespace vanta::fuzz
