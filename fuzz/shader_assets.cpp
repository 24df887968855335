// A level file of arbitrary bytes with the shader layer's classes registered, loaded as
// the player loads a level: shader texts are converted when post-loaded (for the null
// renderer: no graphics device exists here), materials build their sheets from them,
// the names of the file's shader-name maps (global managers, which a level load leaves
// out) are taken into the installed map first, so that fallbacks, passes used by name and
// chains of shaders naming each other are found; render textures and
// compute shaders load without device calls, render textures are asked for their
// memory, bound and created (nothing without a device) and the temporary pool is asked
// for textures of their descriptions. Three frames run (with the end-of-frame switch of
// failed shaders and the pool's collection), then everything the level made is gone.
#include "fuzz/support/ExactBlocks.h"
#include "fuzz/support/LevelObjects.h"
#include "fuzz/support/Silence.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GlobalManagers.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/PostLoadQueue.h"
#include "runtime/serialize/SerializedFile.h"
#include "runtime/shaders/ComputeShader.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace
{
constexpr const char* kStreamName = "fuzz/shader_assets.level";

using vanta::fuzz::DestroyObjectsNotIn;
using vanta::fuzz::InstallManagers;
using vanta::fuzz::LiveObjectIDsBesideLevelManagers;

// Made once and kept like a built-in resource (hidden, never saved, so a level's
// unused-asset pass leaves it); known by instance id all the same.
InstanceID s_ErrorShaderID = 0;

// The built-in error shader, made from the project's text.
Shader* LookUpBuiltin(const char* name)
{
    if (std::strcmp(name, "Internal-ErrorShader.shader") != 0)
        return nullptr;
    if (auto* shader = dynamic_cast<Shader*>(Object::FindByInstanceID(s_ErrorShaderID)))
        return shader;
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->SetHideFlags(kHideAndDontSave);
    shader->SetScriptText(kErrorShaderText, false);
    s_ErrorShaderID = shader->GetInstanceID();
    return shader;
}
// The names of the file's shader-name maps (global managers, which a level load leaves
// out) are put into the installed map, as the player's global managers hold them before a
// level loads; the file's maps themselves go at once, so that one map is left to install.
void TakeShaderNamesOfFile(PersistentManager& manager)
{
    ScriptMapper* installed = GetScriptMapper();
    std::vector<int32_t> pathIDs;
    manager.Lock();
    if (SerializedFile* file = manager.GetSerializedFileForPath(kStreamName))
    {
        std::vector<int32_t> all;
        file->GetLoadableObjectIDs(all);
        for (int32_t pathID : all)
            if (file->GetClassIDOfObject(pathID) == ScriptMapper::kClassID)
                pathIDs.push_back(pathID);
    }
    manager.Unlock();
    for (int32_t pathID : pathIDs)
    {
        Object* object = LoadObjectByInstanceID(manager.InstanceIDForPathAndLocalID(kStreamName, pathID));
        if (!object || object == installed || object->GetClassID() != ScriptMapper::kClassID)
            continue;
        if (installed)
            for (const auto& entry : static_cast<ScriptMapper*>(object)->GetShaders().objectToName)
                installed->GetShaders().objectToName.insert(entry);
        DestroyObjectNow(object);
    }
    if (installed)
        installed->RebuildNameIndex();
}

void ForgetShaderNames()
{
    if (ScriptMapper* installed = GetScriptMapper())
    {
        installed->GetShaders().objectToName.clear();
        installed->RebuildNameIndex();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static player_test::PlayerFixture* s_Player = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        SetBuiltinShaderLookup(&LookUpBuiltin);
        auto* player = new player_test::PlayerFixture();
        vanta::fuzz::SilenceConsole(); // damaged-file messages are expected
        InstallManagers();
        InitializeShaderSystem();
        InstallShaderPlayerServices();
        if (!GetTempRenderTexturePool())
            CreateTempRenderTexturePool();
        return player;
    }();
    static std::set<InstanceID> s_Baseline = LiveObjectIDsBesideLevelManagers();

    vanta::fuzz::ExactBlocks blocks(data, size);
    PersistentManager& manager = GetPersistentManager();
    if (manager.AddStreamFromMemory(kStreamName, blocks.Data(), 0, size))
    {
        TakeShaderNamesOfFile(manager);
        GetLoadedLevelState().Reset(1);
        LoadLevelBlocking(kStreamName, 1);
        // Whatever loaded draws nothing here, but its sheets and passes are asked for.
        std::vector<Object*> materials;
        Object::FindObjectsOfClass(Vanta::Material::kClassID, &materials, 0);
        for (Object* object : materials)
        {
            auto* material = static_cast<Vanta::Material*>(object);
            material->GetProperties();
            material->GetRenderQueue();
            material->GetPassCount();
        }
        std::vector<Object*> textures;
        Object::FindObjectsOfClass(RenderTexture::kClassID, &textures, 0);
        TempRenderTexturePool& pool = *GetTempRenderTexturePool();
        for (Object* object : textures)
        {
            auto* texture = dynamic_cast<RenderTexture*>(object);
            if (!texture)
                continue;
            volatile int bytes = texture->GetRuntimeMemorySize();
            (void)bytes;
            texture->Create();
            RenderTexture::SetActive(texture);
            RenderTexture* temporary =
                pool.GetTemporary(texture->GetWidth(), texture->GetHeight(), texture->GetDepthFormat(),
                                  texture->GetColorFormat(), 0, 0, texture->GetAntiAliasing());
            pool.Release(temporary);
        }
        std::vector<Object*> computeShaders;
        Object::FindObjectsOfClass(ComputeShader::kClassID, &computeShaders, 0);
        for (Object* object : computeShaders)
        {
            auto* compute = dynamic_cast<ComputeShader*>(object);
            if (!compute)
                continue;
            // The constant-buffer memory starts zeroed and nothing here writes it.
            for (int i = 0; i < compute->GetConstantBufferMemorySize(); ++i)
                if (compute->GetConstantBufferMemory()[i] != 0)
                    std::abort();
            volatile uint32_t words = 0;
            for (int k = 0; k < compute->GetKernelCount(); ++k)
                words = words + compute->GetKernelBindings()[k].builtinSamplers[15];
        }
        std::vector<Object*> shaders;
        Object::FindObjectsOfClass(Shader::kClassID, &shaders, 0);
        for (Object* object : shaders)
            RegisterFailedShader(static_cast<Shader*>(object));
        for (int frame = 0; frame < 3; ++frame)
            s_Player->Frame();
    }

    ForgetShaderNames();
    // Returned temporary textures go with the level, as a level load collects them.
    GetTempRenderTexturePool()->GarbageCollect(0);
    DestroyObjectsNotIn(s_Baseline);
    manager.UnloadStream(kStreamName);
    manager.RemoveInstanceIDsOfPath(kStreamName);
    InstallManagers();
    SetManagerInSlot(kInputManagerSlot, s_Player->input);
    SetManagerInSlot(kTimeManagerSlot, s_Player->time);
    SetManagerInSlot(kDelayedCallManagerSlot, s_Player->delayedCalls);
    // The level load's unused-asset pass may free objects made before it (an unused
    // material, say); nothing of the level may stay.
    const std::set<InstanceID> live = LiveObjectIDsBesideLevelManagers();
    bool outlived = false;
    for (InstanceID id : live)
        outlived = outlived || !s_Baseline.count(id);
    s_Baseline = live;
    if (outlived)
    {
        std::fprintf(stderr, "shader_assets: objects outlived their level\n");
        std::abort();
    }
    return 0;
}
