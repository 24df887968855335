// vanta-player: the Linux player. The host takes its "--" flags, then the shell's
// process entry starts the engine and runs the application until it stops. See
// `vanta-player --help` and docs/player.md for the options and exit statuses.
#include "Classes/PlayerEntry.h"
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/VantaAppController.h"
#include "Classes/Vanta/GlesHelper.h"
#include "Classes/Vanta/MetalHelper.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/imgui/EngineSteps.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/RenderServices.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/Shader.h"
#include "runtime/substance/SubstanceSystem.h"
#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/animation/AnimationClip.h"
#include "runtime/navigation/NavMeshAsset.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/ui/UIModule.h"

int main(int argc, char** argv)
{
    // The script runtime is started by the process entry at its step.
    InstallScriptingHooks();
    InstallAssetLoadingBindings();
    // The game's platform plugins reach their native halves as internal calls.
    AddInternalCallRegistration(&RegisterPluginNatives);
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    InstallRenderServices();
    // The particle steps of the player loop and the renderer flush's wait for their jobs.
    InstallParticleServices();
    // The procedural materials' frame step, preload-queue step and level-load batches.
    InstallSubstanceServices();
    // The text cache's per-frame purge and level-load flush.
    InstallTextServices();
    // The GUI dispatcher and state, and the loop's event and repaint steps.
    InstallGUIServices();
    // The canvas UI's classes (an optional module).
    InstallCanvasUIModule();
    // The 2D physics classes, world and fixed step (an optional module).
    InstallPhysics2DModule();
    // The animation classes (an optional module).
    InstallAnimationModule();
    // The navigation classes (an optional module).
    InstallNavigationModule();
    // The start-up and shutdown steps of the layers above the player.
    InstallEngineSteps();
    InstallScreenManagerSteps();
    InstallShaderPlayerServices();
    GetGfxShellHooks().requestedGraphicsAPI = &VantaSelectedRenderingAPI;
    SetGpuUnsupportedReasonQuery(&GetGPUUnsupportedReason);
    InstallDisplayShellHooks();
    InstallGlesDeviceHooks();
    InstallMetalDeviceHooks();
    GetShellHooks().initScriptingRuntime = &InitScriptingRuntime;
    GetShellHooks().invokeStaticScriptMethod = &InvokeStaticScriptMethod;
    return RunPlayerProcess(argc, argv);
}
