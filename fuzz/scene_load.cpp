// A level file of arbitrary bytes, loaded as the player switches levels: the level
// operation reads the objects on the preload queue's thread, the switch registers,
// repairs, post-loads and activates them; then three frames of the player loop run
// and everything the level made is destroyed again.
//
// Cameras are registered and the frames run the render step, so a level's cameras join
// the registry and are culled and rendered in depth order.
//
// The graphics device is the recording one, reporting what shadows need (render
// textures and cube maps, depth and comparison maps), with stand-in programs for the
// shaders' texts: a level's shadow-casting lights render their maps (casters culled,
// sorted and drawn), the receivers get their shadow values, and projectors draw.
//
// The scripting layer is up with the script API and the script classes below, so a
// level's script components get their script objects and read their fields (object
// references among them) on the loading thread, and their methods use those fields
// through the engine's internal calls in the frames that follow.
#include "fuzz/scene_load_scripts.h"
#include "fuzz/support/ExactBlocks.h"
#include "fuzz/support/LevelObjects.h"
#include "fuzz/support/Silence.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/shaders/ProgramTextAsset.h"

#include "runtime/core/threads/Thread.h"
#include "runtime/objects/GlobalManagers.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/RenderServices.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/serialize/CacheReader.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/PostLoadQueue.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr const char* kStreamName = "fuzz/scene_load.level";

using vanta::fuzz::DestroyObjectsNotIn;
using vanta::fuzz::InstallManagers;
using vanta::fuzz::LiveObjectIDsBesideLevelManagers;

class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ProgramType = 6; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

gfx_test::RecordingGfxDevice* MakeShadowingDevice()
{
    auto* device = new gfx_test::RecordingGfxDevice();
    static int combinersObject;
    device->combinersAnswer.object = &combinersObject;
    static_cast<gfx_test::RecordingDynamicVBO&>(device->GetDynamicVBO()).keepDrawn = false;
    SetCurrentGfxDevice(device);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.shaderLevel = 30;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = caps.hasCubeShadowMaps = true;
    caps.npotRenderTextureSupport = 2;
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = caps.supportsRenderTextureFormat[kRTFormatShadowMap] = true;
    caps.maxRenderTextureSize = 2048;
    caps.maxCubeMapSize = 1024;
    caps.videoMemoryMB = 256.0f;
    GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
        return new StandInProgram();
    };
    if (!GetTempRenderTexturePool())
        CreateTempRenderTexturePool();
    SetCameraWindowRect(Rectf(0, 0, 320, 480));
    return device;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static player_test::PlayerFixture* s_Player = [] {
        Thread::SetCurrentThreadAsMainThread();
        InstallScriptingHooks();
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterAssetClasses);
        InstallRenderServices();
        MakeShadowingDevice();
        InitScriptingRuntime();
        auto* player = new player_test::PlayerFixture();
        // The fixture starts with an empty loop: the render step goes in again.
        InstallRenderServices();
        vanta::fuzz::SilenceConsole(); // damaged-file messages are expected
        // The quality level's shadows are on (the level set made from code is empty).
        if (auto* quality = static_cast<QualitySettings*>(
                Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault)))
            quality->Reset();
        InstallManagers();
        // The script registry knows the script API and the script classes of this program.
        if (RiziManager* scripts = GetRiziManagerPtr())
        {
            scripts->SetAssemblyNames(fuzz_scene::kAssemblies);
            scripts->PostLoad(0);
        }
        return player;
    }();
    (void)s_Player;
    static std::set<InstanceID> s_Baseline = LiveObjectIDsBesideLevelManagers();

    vanta::fuzz::ExactBlocks blocks(data, size);

    PersistentManager& manager = GetPersistentManager();
    if (manager.AddStreamFromMemory(kStreamName, blocks.Data(), 0, size))
    {
        GetLoadedLevelState().Reset(1);
        LoadLevelBlocking(kStreamName, 1);
        for (int frame = 0; frame < 3; ++frame)
            s_Player->Frame();
    }

    // The frames' temporary textures (shadow maps among them) go with the level.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->ReleaseAll();
    auto& device = static_cast<gfx_test::RecordingGfxDevice&>(CurrentGfxDevice());
    device.calls.clear();
    device.GetFrameStats().ResetCounters();
    DestroyObjectsNotIn(s_Baseline);
    manager.UnloadStream(kStreamName);
    manager.RemoveInstanceIDsOfPath(kStreamName);
    // Managers of the file that took a slot are gone: the slots get the kept ones back.
    InstallManagers();
    SetManagerInSlot(kInputManagerSlot, s_Player->input);
    SetManagerInSlot(kTimeManagerSlot, s_Player->time);
    SetManagerInSlot(kDelayedCallManagerSlot, s_Player->delayedCalls);
    if (LiveObjectIDsBesideLevelManagers() != s_Baseline)
    {
        std::fprintf(stderr, "scene_load: objects outlived their level\n");
        std::abort();
    }
    return 0;
}
