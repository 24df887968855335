#pragma once
// A running player with the toolkit's image and a script mapper that knows the
// widget shaders by name (programs that draw nothing: these tests read meshes,
// materials and parameters, not pixels), and helpers that build objects,
// materials and atlases.
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Textures.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/icalls.h"
#include "game/widgets/UISprite.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/shaders/Material.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "tests/support/LogCapture.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace widgets_test
{
using objrt::Ref;
namespace VE = VantaEngine;

inline Ref<System::String> S(const char* text)
{
    return System::String::NewUtf8(text);
}

// A message to every script of the object, with or without a flag.
inline void Send(const Ref<VE::GameObject>& go, const char* message, bool value)
{
    go->SendMessage(S(message), objrt::Box(value), VE::SendMessageOptions::DontRequireReceiver);
}
inline void Send(const Ref<VE::GameObject>& go, const char* message)
{
    go->SendMessage(S(message), VE::SendMessageOptions::DontRequireReceiver);
}

// The widget shaders of the toolkit's bundle, by name and file.
inline const std::vector<std::pair<std::string, std::string>>& WidgetShaders()
{
    // These names are the keys SetUp registers in the script mapper, so a name passed to
    // MakeMaterial has to match one of them exactly, spaces and brackets included.
    static const std::vector<std::pair<std::string, std::string>> s_Shaders = {
        {"Unlit/Transparent Colored", "TransparentColored.shader"},
        {"Unlit/Transparent Colored (AlphaClip)", "TransparentColoredAlphaClip.shader"},
        {"Unlit/Transparent Colored (SoftClip)", "TransparentColoredSoftClip.shader"},
        {"Unlit/Depth Cutout", "DepthCutout.shader"},
    };
    return s_Shaders;
}

// Reads the whole file in binary mode, so line endings arrive as stored. A file that cannot be
// opened gives an empty text, not an error.
inline std::string ShaderText(const std::string& file)
{
    // Joined as a path: the string concatenation gives a false array-bounds warning at -O2.
    std::ifstream in(std::filesystem::path(VANTA_WIDGET_SHADERS) / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A device program standing in for a compiled one on the recording device.
class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ProgramType = 6; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// How many logged messages begin with this line (script messages carry their
// stack after the first line).
inline int FirstLines(const vanta::test::LogCapture& log, const std::string& text)
{
    // The whole first line has to be equal: "Missing" does not count "Missing shader". A message
    // without a line break is compared in full, because find then gives npos and substr takes
    // everything.
    int n = 0;
    for (const auto& m : log.Messages())
        n += m.text.substr(0, m.text.find('\n')) == text;
    return n;
}

// The screen's size belongs to the application shell; without it the tests
// answer for a 720 x 1280 screen unless a test sets another.
struct StandInScreen
{
    int32_t width = 720;
    int32_t height = 1280;
};
// The screen calls are plain functions without a context argument, so the size they answer with
// has to live in a static. The reference lets a test write to it.
inline StandInScreen& StandInScreenSize()
{
    static StandInScreen s_Size;
    return s_Size;
}
inline int32_t StandInScreenWidth()
{
    return StandInScreenSize().width;
}
inline int32_t StandInScreenHeight()
{
    return StandInScreenSize().height;
}

// Each test gets its own recording device and mapper. The global state that SetUp replaces is
// saved in members and put back by TearDown.
class WidgetFixture : public game_test::GameFixture
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
    }
    void SetUp() override
    {
        // Saved before the replacement, since TearDown has to put this device back.
        m_Previous = CurrentGfxDevicePtr();
        SetCurrentGfxDevice(&m_Device);
        // Only the address matters: it gives the recording device a non-null object to answer
        // with, and the int is not read here.
        static int combinersObject;
        m_Device.combinersAnswer.object = &combinersObject;
        m_SavedCreators = GetGpuProgramCreators();
        GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
            return new StandInProgram();
        };
        // The shader globals are rebuilt after the device and the creators are in place, and
        // keywords left by an earlier test are dropped.
        ShaderLang::ResetGlobalsForTests();
        ShaderLang::InitializeGlobals();
        g_GlobalShaderKeywords.Reset();
        GameFixture::SetUp();
        SetScreenManager(std::make_unique<ScreenManager>());
        GetScreenManager().SetScreenSize(720, 1280);
        // The size is static and outlives a test, so it returns to 720 x 1280 here, the same size
        // the screen manager was just given.
        StandInScreenSize() = StandInScreen{};
        for (auto [name, fn] : {std::pair{"VantaEngine.Screen::get_width", &StandInScreenWidth},
                                std::pair{"VantaEngine.Screen::get_height", &StandInScreenHeight}})
        {
            objrt::icalls::Fn known = objrt::icalls::Resolve(name);
            if (known == nullptr || known == reinterpret_cast<objrt::icalls::Fn>(fn))
                objrt::icalls::Add(name, fn);
        }
        // The mapper has to exist before the loop, because AddShader writes into it.
        m_Mapper = player_test::CreateManagerFromCode<ScriptMapper>(kScriptMapperSlot);
        for (const auto& [name, file] : WidgetShaders())
            AddShader(name, ShaderText(file));
    }
    void TearDown() override
    {
        // The tests' materials and meshes are no game objects: they go first.
        DestroyAll(Vanta::Material::kClassID);
        DestroyAll(Mesh::kClassID);
        if (m_Mapper)
            DestroyObjectNow(m_Mapper);
        // Shaders are kept by instance ID, so one that a test has already destroyed is not found
        // and is not destroyed twice.
        for (InstanceID id : m_Shaders)
            if (Object* shader = Object::FindByInstanceID(id))
                DestroyObjectNow(shader);
        GameFixture::TearDown();
        SetScreenManager(nullptr);
        ShaderLang::ResetGlobalsForTests();
        g_GlobalShaderKeywords.Reset();
        GetGpuProgramCreators() = m_SavedCreators;
        // The recording device is a member of the fixture, so the global pointer must leave it
        // before the fixture ends.
        SetCurrentGfxDevice(m_Previous);
    }
    static void DestroyAll(int classID)
    {
        // The objects are collected first and destroyed afterwards, so the search is over before
        // the set of objects changes.
        std::vector<Object*> left;
        Object::FindObjectsOfClass(classID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
    }

    void AddShader(const std::string& name, const std::string& text)
    {
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScriptText(text, false);
        m_Mapper->GetShaders().objectToName[PPtr<Shader>(shader)] = name;
        // The index is rebuilt after the map entry is written, so that it takes in the new name.
        m_Mapper->RebuildNameIndex();
        m_Shaders.push_back(shader->GetInstanceID());
    }

    static Ref<VE::GameObject> Make(const char* name, const Ref<VE::GameObject>& parent = nullptr)
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
        if (parent)
            go->get_transform()->set_parent(parent->get_transform());
        return go;
    }
    // A width of 0 or less makes a material without a main texture, whatever the height. The
    // shader is looked up by name through the mapper.
    static Ref<VE::Material> MakeMaterial(const char* name, int32_t width = 256, int32_t height = 128,
                                          const char* shader = "Unlit/Transparent Colored")
    {
        Ref<VE::Material> mat = objrt::New<VE::Material>(VE::Shader::Find(System::String::NewUtf8(shader)));
        mat->set_name(System::String::NewUtf8(name));
        if (width > 0)
            mat->set_mainTexture(objrt::New<VE::Texture2D>(width, height));
        return mat;
    }
    struct SpriteSpec
    {
        const char* name;
        VE::Rect outer;
        VE::Rect inner;
    };
    // Sprites are appended in the order given, without a check for duplicate names. The atlas must
    // already own its sprite list once the component is added, since the list is not created here.
    static Ref<game::UIAtlas> MakeAtlas(const Ref<VE::GameObject>& host, const Ref<VE::Material>& mat,
                                        std::initializer_list<SpriteSpec> sprites)
    {
        Ref<game::UIAtlas> atlas = host->AddComponent<game::UIAtlas>();
        atlas->material = mat;
        for (const SpriteSpec& s : sprites)
        {
            Ref<game::UIAtlas::Sprite> sp = objrt::New<game::UIAtlas::Sprite>();
            sp->name = System::String::NewUtf8(s.name);
            sp->outer = s.outer;
            sp->inner = s.inner;
            atlas->sprites->Add(sp);
        }
        return atlas;
    }

    gfx_test::RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    GpuProgramCreators m_SavedCreators;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<InstanceID> m_Shaders;
};
}
