/*
 * Builds a small scene around one terrain and lets a test draw it and read the result. Set-up
 * installs a time manager and a shader-name map in the manager slots, filling the map with shader
 * source parsed out of the built-in resources text. Tests then make terrain data, textures, a
 * terrain and a camera with the New helpers, call Draw for each frame and inspect pixels. The
 * helpers record what they create, so that teardown can release it and put the previous managers
 * back.
 */
#pragma once
// Terrains drawn by cameras on a real OpenGL ES device over headless EGL (Mesa,
// surfaceless): the terrain classes, a time manager, and a shader-name map holding the
// terrain shaders and "Diffuse" exactly as the built-in resources carry them.
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/TerrainManagerInterface.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/terrain/TerrainInstance.h"
#include "runtime/terrain/TerrainModule.h"
#include "runtime/terrain/TerrainTestSupport.h"

#include <GLES3/gl3.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace terrain_test
{
// The text of the shader the built-in resources declare under the name; empty when
// there is none.
inline std::string BuiltinShaderText(const std::string& name)
{
    // The resources are scanned as text, line by line, and the first match wins. The prefix
    // includes the escaped quote that closes the name, so "Diffuse" does not match a longer name
    // that starts with it.
    std::ifstream in(VANTA_BUILTIN_RESOURCES);
    const std::string prefix = "  string m_Script \"Shader \\\"" + name + "\\\"";
    std::string line;
    while (std::getline(in, line))
    {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string quoted = line.substr(std::string("  string m_Script \"").size());
        std::string text;
        // Stopping one character early drops the closing quote of the string.
        for (size_t i = 0; i + 1 < quoted.size(); ++i)
        {
            if (quoted[i] != '\\')
            {
                text += quoted[i];
                continue;
            }
            const char next = quoted[++i];
            // Only \n changes meaning; after any other backslash the next character is kept as it
            // is. So a\"b\n becomes a"b followed by a line break.
            text += next == 'n' ? '\n' : next;
        }
        return text;
    }
    return std::string();
}

inline const std::vector<std::string>& TerrainShaderNames()
{
    static const std::vector<std::string> names = {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
                                                   "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass",
                                                   "Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap", "Diffuse",
                                                   "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                                   "Hidden/TerrainEngine/Details/Vertexlit",
                                                   "Hidden/TerrainEngine/Details/WavingDoublePass",
                                                   "Hidden/TerrainEngine/BillboardTree",
                                                   "Hidden/Nature/Tree Billboard Render",
                                                   "Nature/Tree Simple Lit"};
    return names;
}

class TerrainOnGles : public gles_scene_test::SceneOnGles
{
protected:
    static void SetUpTestSuite()
    {
        // The flag lives as long as the process, so several suites built on this fixture add the
        // registration just once, ahead of the base set-up.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterTerrainClasses);
        s_Added = true;
        SceneOnGles::SetUpTestSuite();
    }
    void SetUp() override
    {
        SceneOnGles::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        time->Reset();
        time->PostLoad(0);
        // The previous occupant of the slot is kept so that TearDown can put it back.
        m_SavedTime = GetManagerInSlot(kTimeManagerSlot);
        SetManagerInSlot(kTimeManagerSlot, time);
        m_SavedMapper = GetManagerInSlot(kScriptMapperSlot);
        mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kScriptMapperSlot, mapper);
        for (const std::string& name : TerrainShaderNames())
        {
            const std::string text = BuiltinShaderText(name);
            ASSERT_FALSE(text.empty()) << name;
            Shader* shader = MakeShader(text);
            mapper->GetShaders().objectToName[PPtr<Shader>(shader)] = name;
        }
        // The loop writes straight into objectToName, so the index by name is rebuilt once all
        // entries are in.
        mapper->RebuildNameIndex();
        ASSERT_NE(GetITerrainManager(), nullptr);
    }
    void ReleaseDeviceObjects() override
    {
        // Terrains go before the assets because they refer to their terrain data. Each is taken
        // out of the manager before it is deleted.
        for (TerrainInstance* terrain : m_Terrains)
        {
            GetITerrainManager()->RemoveTerrain(terrain);
            delete terrain;
        }
        m_Terrains.clear();
        // Assets are held by id rather than pointer, so one that has already gone is skipped.
        for (InstanceID id : m_Assets)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectImmediate(object);
        m_Assets.clear();
    }
    void TearDown() override
    {
        SceneOnGles::TearDown();
        // The slot is restored before the mapper is destroyed, so it never points to a dead
        // object. The null check covers a set-up that stopped early.
        SetManagerInSlot(kScriptMapperSlot, m_SavedMapper);
        if (mapper)
            DestroyObjectImmediate(mapper);
        SetManagerInSlot(kTimeManagerSlot, m_SavedTime);
        if (time)
            DestroyObjectImmediate(time);
    }

    TerrainData* NewTerrainData(int levels = 2)
    {
        auto* data = static_cast<TerrainData*>(
            Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        data->Reset();
        FillHill(data->GetHeightmap(), levels);
        m_Assets.push_back(data->GetInstanceID());
        return data;
    }
    // The pixel's byte count is used as the texel stride, so it must match the format: four bytes
    // for format 4, which makes 64 bytes for a 4 by 4 texture.
    Texture2D* NewTexture(int size, int format, const std::vector<uint8_t>& pixel)
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(size, size, format, 0, 1);
        uint8_t* data = texture->GetRawImageData();
        for (int i = 0; i < size * size; ++i)
            for (size_t c = 0; c < pixel.size(); ++c)
                data[static_cast<size_t>(i) * pixel.size() + c] = pixel[c];
        texture->Apply(false, false);
        m_Assets.push_back(texture->GetInstanceID());
        return texture;
    }
    // The fixture owns the returned terrain and deletes it in ReleaseDeviceObjects. Null data
    // gives the terrain id 0.
    TerrainInstance* NewTerrain(TerrainData* data, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* gameObject = NewObject("terrain", position, 0);
        gameObject->Activate();
        auto* terrain = new TerrainInstance(gameObject);
        terrain->SetTerrainData(data ? data->GetInstanceID() : 0);
        terrain->AddUser();
        GetITerrainManager()->AddTerrainAndSetActive(terrain);
        m_Terrains.push_back(terrain);
        return terrain;
    }
    // A perspective camera at the position looking at the target, clearing to black.
    Camera* NewCamera(const Vector3f& position, const Vector3f& target)
    {
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 0));
        Quaternionf rotation;
        // The up vector is +Y, so a view straight down would leave the roll undefined. Callers
        // shift the target slightly, such as z 32.001 under a camera at z 32.
        LookRotationToQuaternion(target - position, Vector3f(0, 1, 0), rotation);
        camera->GetGameObject().GetTransformComponent()->SetPosition(position);
        camera->GetGameObject().GetTransformComponent()->SetRotation(rotation);
        return camera;
    }
    // One frame of the camera: its cull (which culls the terrains) and its render.
    void Draw(Camera& camera)
    {
        FlushRendererUpdates();
        // The camera stays current after the call, so a test can then ask the terrain for this
        // camera's renderers.
        GetCameraRegistry().SetCurrentCamera(&camera);
        CameraCullOutput output;
        camera.Cull(output);
        camera.Render(output, kRenderFlagFullSetup);
        time->Update();
    }
    // Pixels of the back buffer whose alpha is not the clear colour's 0.
    int CountCovered()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        std::vector<uint8_t> rgba(static_cast<size_t>(gles_scene_test::kSize) * gles_scene_test::kSize * 4);
        glReadPixels(0, 0, gles_scene_test::kSize, gles_scene_test::kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int covered = 0;
        // Alpha is every fourth byte. Opaque black counts as covered, and a full image gives kSize
        // * kSize.
        for (size_t i = 0; i < rgba.size(); i += 4)
            covered += rgba[i + 3] != 0;
        return covered;
    }

    TimeManager* time = nullptr;
    ScriptMapper* mapper = nullptr;
    Object* m_SavedTime = nullptr;
    Object* m_SavedMapper = nullptr;
    std::vector<TerrainInstance*> m_Terrains;
    std::vector<InstanceID> m_Assets;
};
} // namespace terrain_test
