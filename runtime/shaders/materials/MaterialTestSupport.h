/*
 * Gives the material tests a fixture and builders for the stored bytes of shaders, materials and
 * name maps. A test fills a MaterialData, turns it into bytes, and passes a list of such objects
 * to WriteAndLoad, which numbers them from 1, writes a file and loads them; the results are read
 * by index, one less than the path id. Instance IDs of what a test makes or loads collect in one
 * list that TearDown destroys from the back. A test that wants a device sets it first, then starts
 * the shader system, then loads. Process-wide state is set up before each test and put back or
 * cleared after it.
 */
#pragma once
// Shader assets, materials and the shader-name map as the player meets them: files
// written by the serialized writer, loaded through the persistent manager (post-load
// converts the shader texts), the built-in error shader provided by a lookup of the
// test's own, and optionally a recording device of a chosen type whose GLSL programs
// are stand-ins that remember their text.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace materials_test
{
// A device program that remembers its text.
class TextProgram : public GpuProgram
{
public:
    explicit TextProgram(const std::string& text) : source(text) { m_ProgramType = 6; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
    std::string source;
};

// One texture slot of a saved material. There is no field for the texture, since MaterialBytes
// writes a null reference for it; scale 1 and offset 0 leave the coordinates unchanged.
struct SavedTexEnv
{
    std::string name;
    float scale[2] = {1, 1};
    float offset[2] = {0, 0};
};

struct MaterialData
{
    std::string name = "Material";
    // A path id within the same file, counted from 1 in the order given to WriteAndLoad. It is cut
    // to 32 bits when written.
    int64_t shader = 0; // path id, 0 none
    std::vector<std::string> keywords;
    // With -1 the material has no queue of its own and the shader decides; any other value used by
    // the tests wins over the shader's tag.
    int32_t queue = -1;
    std::vector<SavedTexEnv> texEnvs;
    std::vector<std::pair<std::string, float>> floats;
    // Give each colour exactly four floats. They are written without a length, so three values
    // would make the reader take the next field as the fourth and misread the rest.
    std::vector<std::pair<std::string, std::vector<float>>> colors;
};

// The stored forms, as the engine's readers expect them.
inline std::vector<uint8_t> ShaderBytes(const std::string& text, const std::vector<int64_t>& dependencies = {},
                                        bool baked = false, const std::string& assetName = "shader")
{
    serialized::FieldWriter out;
    out.String(assetName);
    out.String(text);
    out.String("");
    out.UInt32(static_cast<uint32_t>(dependencies.size()));
    for (int64_t id : dependencies)
        out.PPtr(0, static_cast<int32_t>(id));
    // The flag is followed by padding, so the record ends aligned.
    out.Bool(baked);
    out.Align();
    return out.Bytes();
}

inline std::vector<uint8_t> MaterialBytes(const MaterialData& m)
{
    // The record has no field names, so the order of these writes is the format: name, shader,
    // keywords, queue, then the texture, float and colour maps, each list led by its count.
    // Material_test.cpp walks the same layout by offset and has to change with it.
    serialized::FieldWriter out;
    out.String(m.name);
    out.PPtr(0, static_cast<int32_t>(m.shader));
    out.UInt32(static_cast<uint32_t>(m.keywords.size()));
    for (const std::string& k : m.keywords)
        out.String(k);
    out.Int32(m.queue);
    out.UInt32(static_cast<uint32_t>(m.texEnvs.size()));
    for (const SavedTexEnv& t : m.texEnvs)
    {
        out.String(t.name);
        out.PPtr(0, 0);
        out.Float(t.scale[0]);
        out.Float(t.scale[1]);
        out.Float(t.offset[0]);
        out.Float(t.offset[1]);
    }
    // Entries go out as listed, unsorted and with repeats kept, which lets a test check how the
    // reader treats a doubled name.
    out.UInt32(static_cast<uint32_t>(m.floats.size()));
    for (const auto& [name, value] : m.floats)
    {
        out.String(name);
        out.Float(value);
    }
    out.UInt32(static_cast<uint32_t>(m.colors.size()));
    for (const auto& [name, value] : m.colors)
    {
        out.String(name);
        for (float f : value)
            out.Float(f);
    }
    return out.Bytes();
}

inline std::vector<uint8_t> ScriptMapperBytes(const std::vector<std::pair<int64_t, std::string>>& shaders)
{
    // Each entry is a shader reference followed by the name it is found under.
    serialized::FieldWriter out;
    out.UInt32(static_cast<uint32_t>(shaders.size()));
    for (const auto& [id, name] : shaders)
    {
        out.PPtr(0, static_cast<int32_t>(id));
        out.String(name);
    }
    return out.Bytes();
}

class MaterialsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // gtest calls this once for each suite built on the fixture, while the object model must
        // start once in the process. The static local runs the lambda the first time and skips it
        // later. Both registrations come before the start.
        static const bool started = [] {
            AddClassRegistration(&RegisterGraphicsClasses);
            AddClassRegistration(&RegisterShaderClasses);
            objects_test::StartObjectModel(&RegisterBuiltinClasses);
            return true;
        }();
        (void)started;
    }

    void SetUp() override
    {
        // Saved before anything else can alter them; TearDown writes both back, so a device or
        // creator set in one test does not reach the next.
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCreators = GetGpuProgramCreators();
        GetGpuProgramCreators().createGlsl = [](const std::string& text, CreateGpuProgramOutput&) -> GpuProgram* {
            return new TextProgram(text);
        };
        ShaderLang::ResetGlobalsForTests();
        ShaderLang::InitializeGlobals();
        g_GlobalShaderKeywords.Reset();
        // Set before the lookup is installed, because the static lookup finds the fixture through
        // this pointer and answers null without it.
        s_Self = this;
        SetBuiltinShaderLookup(&LookUpBuiltin);
    }

    void TearDown() override
    {
        // Newest first: with a shader and a material loaded in that order, the material goes
        // before the shader it uses. The list holds IDs because a test may have destroyed an
        // object itself or recorded it twice; the lookup then finds nothing and the entry is
        // skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        m_Objects.clear();
        // Not in the list, so it is destroyed here, after the materials that may have fallen back
        // on it.
        if (m_ErrorShader)
            DestroyObjectNow(m_ErrorShader);
        m_ErrorShader = nullptr;
        // The mapper was destroyed with the listed objects, so the slot must not keep its pointer.
        SetManagerInSlot(kScriptMapperSlot, nullptr);
        ReleaseShaderSystem();
        ResetShaderAssetsForTests();
        SetBuiltinShaderLookup(nullptr);
        ShaderLang::ResetGlobalsForTests();
        g_GlobalShaderKeywords.Reset();
        SetTextureSystemHooks(nullptr);
        // The device belongs to the fixture and dies with it after TearDown, so it must stop being
        // the current one here.
        SetCurrentGfxDevice(nullptr);
        GetGpuProgramCreators() = m_SavedCreators;
        GetGraphicsCaps() = m_SavedCaps;
        s_Self = nullptr;
    }

    // A recording device of the type as the current device (before anything is loaded);
    // its combiners are accepted.
    void UseDevice(GfxDeviceRenderer renderer)
    {
        m_Device = std::make_unique<gfx_test::RecordingGfxDevice>(renderer);
        // Just the address matters: a non-null object for the answer. Being static, it outlives
        // every device.
        static int combinersObject;
        m_Device->combinersAnswer.object = &combinersObject;
        SetCurrentGfxDevice(m_Device.get());
    }

    // The error shader (made from the project's text) exists before shaders load.
    void StartShaderSystem() { ASSERT_NE(Shader::GetErrorShader(), nullptr); }

    // Writes the objects to a new file and loads each through the persistent manager, in
    // path-id order (a mapper first, in slot 4).
    struct Loaded
    {
        // In path-id order, so path id 2 is index 1. An object that failed to load is kept as
        // null, which keeps the later indexes right.
        std::vector<Object*> objects;
        template <class T>
        T* Get(size_t index) const
        {
            // The cast is not checked; the caller must name the type written at that place. An
            // index past the end throws.
            return static_cast<T*>(objects.at(index));
        }
    };
    Loaded WriteAndLoad(const std::vector<std::pair<int, std::vector<uint8_t>>>& objects, int64_t mapperPathID = 0)
    {
        serialized::SerializedFileWriter writer;
        int64_t pathID = 1;
        for (const auto& [classID, bytes] : objects)
            writer.AddObject(pathID++, classID, bytes);
        // The counter gives each call a path of its own, so a test that loads in a loop never gets
        // objects of an earlier file.
        const std::string path = m_Dir / ("level" + std::to_string(++m_FileCount));
        EXPECT_TRUE(writer.WriteToFile(path));
        Loaded loaded;
        PersistentManager& manager = GetPersistentManager();
        // Zero means no mapper. When there is one, it has to sit in its slot before the other
        // objects load; the loop below meets it again and takes the loaded object, so it is in the
        // result too.
        if (mapperPathID)
        {
            Object* mapper = Load(manager.InstanceIDForPathAndLocalID(path, static_cast<int32_t>(mapperPathID)));
            EXPECT_NE(mapper, nullptr);
            SetManagerInSlot(kScriptMapperSlot, mapper);
        }
        for (int64_t id = 1; id < pathID; ++id)
        {
            // Objects already loaded by a reference stay as they are.
            Object* object = Load(manager.InstanceIDForPathAndLocalID(path, static_cast<int32_t>(id)));
            EXPECT_NE(object, nullptr) << id;
            if (object)
                m_Objects.push_back(object->GetInstanceID());
            loaded.objects.push_back(object);
        }
        return loaded;
    }

    static Object* Load(InstanceID id)
    {
        // Loading a material can pull in its shader by reference, so an object may be present
        // before its turn.
        if (Object* object = Object::FindByInstanceID(id))
            return object;
        return LoadObjectByInstanceID(id);
    }

    Shader* MakeShader(const std::string& text)
    {
        // Made in memory from text, without a file or path id, and listed for TearDown like the
        // loaded objects.
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScriptText(text, false);
        m_Objects.push_back(shader->GetInstanceID());
        return shader;
    }

    Vanta::Material* Track(Vanta::Material* material)
    {
        // The material must not be null, as its ID is read at once. The pointer is passed back, so
        // a creating call can be wrapped in Track.
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }

    std::unique_ptr<gfx_test::RecordingGfxDevice> m_Device;
    vanta::test::LogCapture log;
    std::vector<InstanceID> m_Objects;
    vanta::test::TempDir m_Dir;

private:
    static Shader* LookUpBuiltin(const char* name)
    {
        if (!s_Self || std::string(name) != "Internal-ErrorShader.shader")
            return nullptr;
        // Made on the first request and kept, so later lookups in the same test get the same
        // shader.
        if (!s_Self->m_ErrorShader)
        {
            s_Self->m_ErrorShader =
                static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            s_Self->m_ErrorShader->SetScriptText(kErrorShaderText, false);
        }
        return s_Self->m_ErrorShader;
    }

    static inline MaterialsTest* s_Self = nullptr;
    Shader* m_ErrorShader = nullptr;
    int m_FileCount = 0;
    GraphicsCaps m_SavedCaps;
    GpuProgramCreators m_SavedCreators;
};
} // namespace materials_test
