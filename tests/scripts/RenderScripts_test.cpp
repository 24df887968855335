// Rendering from script code between frames of the player's loop: meshes built and
// edited through VantaEngine.Mesh and MeshFilter, renderers' materials and sorting,
// GL and Graphics on the recording device, the legacy GUI element hit test and the
// font's rebuild callback.
#include "api/Font.h"
#include "api/GL.h"
#include "api/GUIElements.h"
#include "api/Graphics.h"
#include "api/Mesh.h"
#include "api/Renderer.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/string.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GUILayer.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Camera.h"
#include "runtime/render/GUITexture.h"
#include "runtime/render/RenderExtras.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderServices.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/ScriptPass.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/GUIText.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace VE = VantaEngine;
using objrt::Ref;

const std::vector<std::string> kAssemblies = {"VantaEngine.dll"};

template <class T>
Ref<T> Wrap(Object* native)
{
    return Ref<T>::FromRaw(reinterpret_cast<System::Object*>(GetScriptingWrapper(native)));
}

Ref<objrt::Array<VE::Vector3>> Vectors(const std::vector<VE::Vector3>& values)
{
    auto array = objrt::Array<VE::Vector3>::New(int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*array)[int32_t(i)] = values[i];
    return array;
}

Ref<objrt::Array<int32_t>> Ints(const std::vector<int32_t>& values)
{
    auto array = objrt::Array<int32_t>::New(int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*array)[int32_t(i)] = values[i];
    return array;
}

// The message of the managed exception the call raises ("<none>" when it raises none).
template <class F>
std::string RaisedMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const objrt::Thrown<System::Exception>& e)
    {
        return e.Object()->_message ? objrt::ToUtf8(e.Object()->_message) : std::string();
    }
    return "<none>";
}

class RenderScriptsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        AddClassRegistration(&RegisterRenderExtrasClasses);
        AddClassRegistration(&RegisterTextClasses);
    }
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(kAssemblies);
        m_Registry->PostLoad(0);
        m_Previous = CurrentGfxDevicePtr();
        SetCurrentGfxDevice(&m_Device);
        ResetScriptPass();
        ASSERT_TRUE(m_Player->Frame());
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        for (int classID : {Mesh::kClassID, Vanta::Material::kClassID})
        {
            std::vector<Object*> left;
            Object::FindObjectsOfClass(classID, &left, 0);
            for (Object* object : left)
                DestroyObjectNow(object);
        }
        ResetScriptPass();
        SetCurrentGfxDevice(m_Previous);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    template <class T>
    T* Add(GameObject& gameObject)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }
    GameObject* NewObject(const char* name)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    Vanta::Material* NewMaterial(const char* name)
    {
        auto* material = static_cast<Vanta::Material*>(
            Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->SetName(name);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> texts;
        // Without the script stack trace that follows the message.
        for (const vanta::test::LoggedMessage& m : m_Log.Messages())
            texts.push_back(m.text.substr(0, m.text.find('\n')));
        return texts;
    }
    size_t CountLogged(const std::string& text) const
    {
        const std::vector<std::string> texts = Logged();
        return size_t(std::count(texts.begin(), texts.end(), text));
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    gfx_test::RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<InstanceID> m_Objects;
    vanta::test::LogCapture m_Log;
};

TEST_F(RenderScriptsTest, ScriptMeshesAreBuiltEditedAndRefusedWhenNotReadable)
{
    Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    EXPECT_EQ(mesh->get_vertices()->Length(), 0);
    mesh->set_vertices(Vectors({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(mesh->get_vertexCount(), 3);
    const size_t quiet = Logged().size();
    EXPECT_EQ(mesh->get_uv2()->Length(), 0) << "no second channel, no error";
    EXPECT_EQ(Logged().size(), quiet);

    // 65535 vertices are taken, 65536 refused with the message naming 65000.
    std::vector<VE::Vector3> many(65536, VE::Vector3(1, 2, 3));
    mesh->set_vertices(Vectors(many));
    EXPECT_EQ(mesh->get_vertexCount(), 3);
    EXPECT_EQ(Logged().back(), "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
    many.pop_back();
    mesh->set_vertices(Vectors(many));
    EXPECT_EQ(mesh->get_vertexCount(), 65535);
    mesh->set_vertices(Vectors({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));

    // Three to five vertices: the new ones get normal 0 and white.
    mesh->set_normals(Vectors({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    mesh->set_vertices(Vectors({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 2, 0}}));
    Ref<objrt::Array<VE::Vector3>> normals = mesh->get_normals();
    ASSERT_EQ(normals->Length(), 5);
    EXPECT_EQ((*normals)[4].z, 0.0f);
    EXPECT_EQ((*normals)[2].z, 1.0f);

    // `triangles` leaves one sub-mesh; a negative index is refused.
    mesh->set_subMeshCount(3);
    EXPECT_EQ(mesh->get_subMeshCount(), 3);
    mesh->set_triangles(Ints({0, 1, 2}));
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    mesh->SetTriangles(Ints({0, 1, -1}), 0);
    EXPECT_EQ(Logged().back(), "Failed setting triangles. Some indices are referencing out of bounds vertices.");
    Ref<objrt::Array<int32_t>> read = mesh->GetTriangles(0);
    ASSERT_EQ(read->Length(), 3);
    EXPECT_EQ((*read)[2], 2);

    // Not readable: data calls log and change nothing; count and bounds still answer.
    Mesh& native = *ScriptingObjectToEngineObject<Mesh>(reinterpret_cast<ScriptingObject*>(mesh.Raw()));
    native.SetName("M");
    native.SetIsReadable(false);
    const size_t before = Logged().size();
    EXPECT_EQ(mesh->get_vertices()->Length(), 0);
    EXPECT_EQ(Logged().size(), before + 1);
    EXPECT_EQ(Logged().back(), "Not allowed to access vertices on mesh 'M'");
    EXPECT_EQ(mesh->get_vertexCount(), 5);
    EXPECT_EQ(mesh->get_bounds().m_Center.x, 1.0f);
    m_Player->Frame();

    // subMeshCount -1 on a destroyed mesh logs only.
    DestroyObjectNow(&native);
    EXPECT_EQ(RaisedMessage([&] { mesh->set_subMeshCount(-1); }), "<none>");
    EXPECT_EQ(Logged().back(), "subMeshCount can't be set to negative value");
    EXPECT_EQ(RaisedMessage([&] { mesh->get_vertexCount(); }), "");
}

TEST_F(RenderScriptsTest, FilterMeshIsInstancedOnceAndBoneWeightsCompareWithATolerance)
{
    GameObject* object = NewObject("Holder");
    MeshFilter* filter = Add<MeshFilter>(*object);
    Ref<VE::MeshFilter> script = Wrap<VE::MeshFilter>(filter);
    Ref<VE::Mesh> shared = objrt::New<VE::Mesh>();
    shared->set_vertices(Vectors({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    shared->set_name(System::String::NewUtf8("Tri"));
    script->set_sharedMesh(shared);
    Ref<VE::Mesh> first = script->get_mesh();
    Ref<VE::Mesh> second = script->get_mesh();
    EXPECT_EQ(first.Raw(), second.Raw());
    EXPECT_NE(first.Raw(), shared.Raw());
    EXPECT_EQ(objrt::ToUtf8(first->get_name()), "Tri Instance");
    EXPECT_EQ(script->get_sharedMesh().Raw(), first.Raw());
    m_Player->Frame();

    VE::BoneWeight a{0.5f, 0.25f, 0.25f, 0.0f, 1, 2, 3, 4};
    VE::BoneWeight b = a;
    b.m_Weight1 += 1e-6f;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(objrt::Box(b)));
    EXPECT_TRUE(a.Equals(objrt::Box(a)));
    EXPECT_FALSE(a.Equals(Ref<System::Object>()));
    EXPECT_FALSE(a.Equals(objrt::Box(VE::Vector4{0.5f, 0.25f, 0.25f, 0.0f})));
    EXPECT_EQ(VE::BoneWeight{}.GetHashCode(), 0);
}

TEST_F(RenderScriptsTest, GLBeginRefusesUnknownModesAndTheMatrixStackIsBounded)
{
    EXPECT_EQ(RaisedMessage([] { VE::GL::Begin(2); }), "Invalid mode for GL.Begin");
    m_Device.calls.clear();
    VE::GL::End();
    EXPECT_NE(std::find(m_Device.calls.begin(), m_Device.calls.end(), "ImmediateEnd"), m_Device.calls.end());

    VE::GL::Begin(VE::GL::QUADS);
    VE::GL::Vertex3(0, 0, 0);
    VE::GL::Vertex3(0, 1, 0);
    VE::GL::Vertex3(1, 1, 0);
    VE::GL::Vertex3(1, 0, 0);
    VE::GL::End();
    ASSERT_FALSE(m_Device.immediateDraws.empty());
    EXPECT_EQ(m_Device.immediateDraws.back().vertices.size(), 4u);

    for (int i = 0; i < 15; ++i)
        VE::GL::PushMatrix();
    EXPECT_EQ(CountLogged("Matrix stack full depth reached"), 0u);
    VE::GL::PushMatrix();
    EXPECT_EQ(CountLogged("Matrix stack full depth reached"), 3u) << "one for each of the three stacks";
    for (int i = 0; i < 15; ++i)
        VE::GL::PopMatrix();
    EXPECT_EQ(CountLogged("Matrix stack empty"), 0u);
    VE::GL::PopMatrix();
    EXPECT_EQ(CountLogged("Matrix stack empty"), 3u);
}

TEST_F(RenderScriptsTest, DrawMeshNowNeedsASetPassFirstEvenForADestroyedMesh)
{
    Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
    Object* native = ScriptingObjectToEngineObject<Mesh>(reinterpret_cast<ScriptingObject*>(mesh.Raw()));
    DestroyObjectNow(native);
    VE::Matrix4x4 identity = VE::Matrix4x4::get_identity();
    EXPECT_EQ(RaisedMessage([&] { VE::Graphics::DrawMeshNow(mesh, identity); }), "<none>");
    EXPECT_EQ(Logged().back(), "DrawMesh requires material.SetPass before!");
    Ref<VE::Mesh> live = objrt::New<VE::Mesh>();
    VE::Graphics::DrawMeshNow(live, identity);
    EXPECT_EQ(CountLogged("DrawMesh requires material.SetPass before!"), 2u);
}

TEST_F(RenderScriptsTest, RendererMaterialsSortingAndBounds)
{
    GameObject* object = NewObject("Drawn");
    MeshFilter* filter = Add<MeshFilter>(*object);
    MeshRenderer* renderer = Add<MeshRenderer>(*object);
    Vanta::Material* red = NewMaterial("Red");
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Vanta::Material>(red));
    Ref<VE::Renderer> script = Wrap<VE::Renderer>(renderer);

    Ref<VE::Material> copy = script->get_material();
    ASSERT_TRUE(copy);
    EXPECT_EQ(script->get_material().Raw(), copy.Raw()) << "one copy";
    EXPECT_EQ(script->get_sharedMaterial().Raw(), copy.Raw());
    EXPECT_EQ(objrt::ToUtf8(copy->get_name()), "Red (Instance)");
    EXPECT_EQ(RaisedMessage([&] { script->set_materials(nullptr); }), "material array is null");
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    script->set_sharedMaterials(nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    script->set_material(Wrap<VE::Material>(red));
    EXPECT_EQ(script->get_sharedMaterials()->Length(), 1);

    script->set_sortingOrder(40000);
    EXPECT_EQ(script->get_sortingOrder(), -25536);
    script->set_sortingLayerName(System::String::NewUtf8("No Such Layer"));
    EXPECT_EQ(script->get_sortingLayerID(), 0);

    // An inactive object's bounds are its mesh's own box.
    Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
    mesh->set_vertices(Vectors({{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}));
    Wrap<VE::MeshFilter>(filter)->set_sharedMesh(mesh);
    object->GetTransformComponent()->SetPosition(Vector3f(10, 0, 0));
    object->SetActive(0);
    const VE::Bounds bounds = script->get_bounds();
    EXPECT_EQ(bounds.m_Center.x, 1.0f);
    EXPECT_EQ(bounds.m_Center.y, 2.0f);
    EXPECT_EQ(bounds.m_Extents.y, 2.0f);
    m_Player->Frame();

    DestroyObjectNow(renderer);
    EXPECT_EQ(RaisedMessage([&] { script->get_enabled(); }), "");
}

TEST_F(RenderScriptsTest, GUIElementHitsItsLeftEdgeNotItsRight)
{
    GameObject* object = NewObject("Icon");
    GUITexture* texture = Add<GUITexture>(*object);
    texture->SetPixelInset(Rectf(10, 20, 30, 40));
    object->GetTransformComponent()->SetLocalScale(Vector3f(0, 0, 1));
    object->GetTransformComponent()->SetPosition(Vector3f(0, 0, 0));
    Ref<VE::GUITexture> script = Wrap<VE::GUITexture>(texture);
    // Without a camera the element is laid out on the whole screen.
    auto screen = std::make_unique<ScreenManager>();
    screen->SetScreenSize(320, 480);
    SetScreenManager(std::move(screen));
    const VE::Rect rect = script->GetScreenRect(nullptr);
    const struct
    {
        float x, y;
        bool hit;
    } cases[] = {
        {rect.m_XMin, rect.m_YMin + 1, true},
        {rect.m_XMin + rect.m_Width, rect.m_YMin + 1, false},
        {rect.m_XMin + 1, rect.m_YMin, true},
        {rect.m_XMin + 1, rect.m_YMin + rect.m_Height, false},
        {std::nanf(""), rect.m_YMin + 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(script->HitTest(VE::Vector3(c.x, c.y, 0)), c.hit) << c.x << ", " << c.y;
    script->set_color(VE::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(script->get_color().g, 0.5f);
    SetScreenManager(nullptr);

    // GUIText's colour in bytes: NaN and values not above 0 give 0, above 1 give 255.
    GUIText* text = Add<GUIText>(*NewObject("Label"));
    Wrap<VE::GUIText>(text)->set_color(VE::Color{1.5f, 0.5f, -1.0f, std::nanf("")});
    EXPECT_EQ(text->GetColor32(), ColorRGBA32(255, 128, 0, 0));
}

std::vector<int>& Calls()
{
    static std::vector<int> calls;
    return calls;
}
void First()
{
    Calls().push_back(1);
}
void Second()
{
    Calls().push_back(2);
}

TEST_F(RenderScriptsTest, CombinedRebuildCallbacksRunInOrder)
{
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    m_Objects.push_back(font->GetInstanceID());
    Ref<VE::Font> script = Wrap<VE::Font>(font);
    using Callback = VE::Font::FontTextureRebuildCallback;
    Ref<Callback> first = objrt::NewDelegate<Callback>(&First);
    Ref<Callback> second = objrt::NewDelegate<Callback>(&Second);
    script->set_textureRebuildCallback(objrt::Combine(first, second));
    Calls().clear();
    script->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(Calls(), (std::vector<int>{1, 2}));
    script->set_textureRebuildCallback(nullptr);
    script->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(Calls().size(), 2u);
}
} // namespace
