// Rendering from script code in the player's loop, between its frames and from a script
// component's own Update: meshes built and edited through VantaEngine.Mesh and
// MeshFilter, renderers' materials and sorting, GL and Graphics on the recording device,
// the legacy GUI element hit test, the font's rebuild callback, the text generator and
// the legacy particle emitter.
#include "api/Font.h"
#include "api/GL.h"
#include "api/GUIElements.h"
#include "api/Graphics.h"
#include "api/Mesh.h"
#include "api/ParticleEmitter.h"
#include "api/Renderer.h"
#include "api/TextGenerator.h"
#include "api/TypedComponentLookup.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/string.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/player/GUILayer.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Camera.h"
#include "runtime/render/GUITexture.h"
#include "runtime/render/RenderExtras.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderServices.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/ScriptPass.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/GUIText.h"
#include "tests/support/LogCapture.h"

#include <cstring>

#include "runtime/objects/TagManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace render_scripts
{
// A script component whose Update runs the step the running test installed.
class UpdateProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UpdateProbe, VantaEngine::RiziBehaviour)

public:
    // Raised before the step runs, so a step sees 1 in its first frame. The steps below return
    // early on other values to do their work once.
    int32_t m_Updates;

    // Gives a reference to the one slot that all probes share, so a test can assign to it. The
    // step is a plain function pointer: a lambda given here cannot capture and reaches the test
    // through CurrentTest or through statics.
    static void (*&Step())(UpdateProbe&)
    {
        static void (*s_Step)(UpdateProbe&) = nullptr;
        return s_Step;
    }
    void Update()
    {
        ++m_Updates;
        // With no step installed a probe just counts its frames.
        if (Step())
            Step()(*this);
    }
};

// Records its Start and OnRenderObject calls.
class RenderObjectProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(RenderObjectProbe, VantaEngine::RiziBehaviour)

public:
    // A static list, since the probe instance is made by the engine and the test has no other
    // place to read from. It keeps its entries between tests, so a test clears it first.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }
    void Start() { Calls().push_back("Start"); }
    void OnRenderObject() { Calls().push_back("OnRenderObject"); }
};
} // namespace render_scripts

// Makes the two methods known to the script runtime by name; without these entries the engine
// would have no Start or OnRenderObject to find on the class.
OBJRT_REGISTER(render_scripts::RenderObjectProbe, "RenderTests", "RenderObjectProbe")
{
    c.Method("Start", &render_scripts::RenderObjectProbe::Start, objrt::attrs::Private);
    c.Method("OnRenderObject", &render_scripts::RenderObjectProbe::OnRenderObject, objrt::attrs::Private);
}

OBJRT_REGISTER(render_scripts::UpdateProbe, "RenderTests", "UpdateProbe")
{
    c.Field("m_Updates", &render_scripts::UpdateProbe::m_Updates, objrt::attrs::Private);
    c.Method("Update", &render_scripts::UpdateProbe::Update, objrt::attrs::Private);
}

namespace
{
namespace VE = VantaEngine;
using objrt::Ref;
using render_scripts::UpdateProbe;

const std::vector<std::string> kAssemblies = {"VantaEngine.dll", "render-script-tests.dll"};

// The cast is not checked: T has to be the script class that matches the native object, or the
// members called on the result work on the wrong type.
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
        // A null message is turned into an empty string before the conversion to UTF-8.
        return e.Object()->_message ? objrt::ToUtf8(e.Object()->_message) : std::string();
    }
    return "<none>";
}

// Declared ahead of its definition because CurrentTest needs the name, and the fixture's SetUp in
// turn needs CurrentTest.
class RenderScriptsTest;
// The running test, for the steps that script components run.
RenderScriptsTest*& CurrentTest()
{
    // Set by SetUp and cleared by TearDown, so a step may use it while a test runs and finds null
    // outside one.
    static RenderScriptsTest* s_Current = nullptr;
    return s_Current;
}

// Runs script code against a real player loop and a device that records its calls. The members are
// public because steps reach them through a RenderScriptsTest reference, which protected access
// would refuse in the tests of a derived fixture.
class RenderScriptsTest : public ::testing::Test
{
public:
    // Runs once for each suite, not for each test. A derived fixture is a suite of its own and
    // inherits this, so the registrations are made again for it.
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        AddClassRegistration(&RegisterRenderExtrasClasses);
        AddClassRegistration(&RegisterTextClasses);
        AddClassRegistration(&RegisterParticleClasses);
    }
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(kAssemblies);
        m_Registry->PostLoad(0);
        // The device in use is remembered so that TearDown can put it back: m_Device is a member
        // and dies with the test.
        m_Previous = CurrentGfxDevicePtr();
        SetCurrentGfxDevice(&m_Device);
        // Drops a pass set by an earlier test; DrawMeshNow must see that none was set here.
        ResetScriptPass();
        // The probe's class gets its RiziScript before AddProbe adds a component of that class.
        CreateRiziScriptForClass(UpdateProbe::StaticClass());
        UpdateProbe::Step() = nullptr;
        CurrentTest() = this;
        // One frame passes before the test adds its objects, so the next call of Frame is the
        // first one that a new probe sees.
        ASSERT_TRUE(m_Player->Frame());
    }
    void TearDown() override
    {
        // Cleared first, so that nothing run during the destruction below can call into a test
        // that is ending.
        UpdateProbe::Step() = nullptr;
        CurrentTest() = nullptr;
        // Newest first, and looked up by instance id: several tests destroy an object themselves,
        // and the lookup then gives null where a stored pointer would dangle.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        // Script code makes meshes and material copies that are not in m_Objects. They are
        // collected by class so that they do not reach the next test, whose material count would
        // include them.
        for (int classID : {Mesh::kClassID, Vanta::Material::kClassID})
        {
            // The list is completed before the first object is destroyed, so the destruction does
            // not disturb the search.
            std::vector<Object*> left;
            Object::FindObjectsOfClass(classID, &left, 0);
            for (Object* object : left)
                DestroyObjectNow(object);
        }
        std::vector<Object*> scripts;
        Object::FindObjectsOfClass(RiziScript::kClassID, &scripts, 0);
        for (Object* script : scripts)
            DestroyObjectNow(script);
        ResetScriptPass();
        // Put back after the meshes and materials are gone, so that they are released while the
        // device they were used with is still current.
        SetCurrentGfxDevice(m_Previous);
        // The registry is destroyed while the player it was created under still exists.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    // The component is not put in m_Objects: it belongs to the game object, which takes it along
    // when it is destroyed.
    template <class T>
    T* Add(GameObject& gameObject)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }
    // The object is returned before it is activated, so a test can add its components first and
    // call Activate when the set is complete.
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
    // An UpdateProbe whose Update runs `step` in each frame, on the holder or on a new
    // active object.
    UpdateProbe& AddProbe(void (*step)(UpdateProbe&), GameObject* holder = nullptr)
    {
        // A holder passed in is left as it is; activating it stays with the caller, which may
        // still have components to add.
        if (!holder)
        {
            holder = NewObject("Probe");
            holder->Activate();
        }
        std::string error;
        Object* added = AddComponentWithRequirements(
            *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(UpdateProbe::StaticClass()), &error);
        // A failure is recorded but does not stop the function, since an ASSERT cannot be used
        // where a value is returned.
        EXPECT_NE(added, nullptr) << error;
        // Replaces the step of any earlier probe too, as there is one slot for the class.
        UpdateProbe::Step() = step;
        // Two objects are involved: the native behaviour that was added, and the script instance
        // it holds. The test gets the second, to read m_Updates.
        return *static_cast<UpdateProbe*>(static_cast<RiziBehaviour*>(added)->GetInstance());
    }
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> texts;
        // Without the script stack trace that follows the message.
        for (const vanta::test::LoggedMessage& m : m_Log.Messages())
            texts.push_back(m.text.substr(0, m.text.find('\n')));
        return texts;
    }
    // Compares whole first lines, so a text that merely contains the wanted message is not
    // counted.
    size_t CountLogged(const std::string& text) const
    {
        const std::vector<std::string> texts = Logged();
        return size_t(std::count(texts.begin(), texts.end(), text));
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    gfx_test::RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    // Ids and not pointers, so that an object destroyed by the test itself is skipped in TearDown.
    std::vector<InstanceID> m_Objects;
    // Captures from the fixture's construction on, so messages from SetUp are in it too. Tests
    // that expect silence therefore compare the size before and after.
    vanta::test::LogCapture m_Log;
};

TEST_F(RenderScriptsTest, ScriptMeshesAreBuiltEditedAndRefusedWhenNotReadable)
{
    Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    EXPECT_EQ(mesh->get_vertices()->Length(), 0);
    mesh->set_vertices(Vectors({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(mesh->get_vertexCount(), 3);
    // Reading an absent channel has to be silent, so the number of messages is taken just before
    // it.
    const size_t quiet = Logged().size();
    EXPECT_EQ(mesh->get_uv2()->Length(), 0) << "no second channel, no error";
    EXPECT_EQ(Logged().size(), quiet);

    // 65535 vertices are taken, 65536 refused with the message naming 65000.
    std::vector<VE::Vector3> many(65536, VE::Vector3(1, 2, 3));
    // The refused array leaves the mesh as it was, which is why the count is still 3.
    mesh->set_vertices(Vectors(many));
    EXPECT_EQ(mesh->get_vertexCount(), 3);
    EXPECT_EQ(Logged().back(), "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
    // One fewer makes 65535, which is accepted even though the message speaks of 65000.
    many.pop_back();
    mesh->set_vertices(Vectors(many));
    EXPECT_EQ(mesh->get_vertexCount(), 65535);
    mesh->set_vertices(Vectors({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));

    // Three to five vertices: the new ones get normal 0 and white.
    mesh->set_normals(Vectors({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    mesh->set_vertices(Vectors({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 2, 0}}));
    Ref<objrt::Array<VE::Vector3>> normals = mesh->get_normals();
    ASSERT_EQ(normals->Length(), 5);
    // Index 4 is one of the two added vertices and reads 0, while index 2 keeps the z of 1 it was
    // given before the growth.
    EXPECT_EQ((*normals)[4].z, 0.0f);
    EXPECT_EQ((*normals)[2].z, 1.0f);

    // `triangles` leaves one sub-mesh; a negative index is refused.
    mesh->set_subMeshCount(3);
    EXPECT_EQ(mesh->get_subMeshCount(), 3);
    mesh->set_triangles(Ints({0, 1, 2}));
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    // The refused call leaves the sub-mesh's earlier triangle 0, 1, 2 in place, so the last index
    // still reads 2 and not -1.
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
    // An empty array comes back instead of null, so script code can still ask for its length.
    EXPECT_EQ(mesh->get_vertices()->Length(), 0);
    EXPECT_EQ(Logged().size(), before + 1);
    EXPECT_EQ(Logged().back(), "Not allowed to access vertices on mesh 'M'");
    EXPECT_EQ(mesh->get_vertexCount(), 5);
    // The x values run from 0 to 2, which puts the centre at 1.
    EXPECT_EQ(mesh->get_bounds().m_Center.x, 1.0f);
    m_Player->Frame();

    // subMeshCount -1 on a destroyed mesh logs only.
    DestroyObjectNow(&native);
    // The negative value is turned down before the native mesh is looked for; otherwise the
    // destroyed mesh would raise here, as it does for get_vertexCount below.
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
    // The first read of mesh clones the shared mesh and puts the clone in its place. The second
    // read finds the filter's own mesh and returns it, and sharedMesh now gives the clone as well.
    Ref<VE::Mesh> first = script->get_mesh();
    Ref<VE::Mesh> second = script->get_mesh();
    EXPECT_EQ(first.Raw(), second.Raw());
    EXPECT_NE(first.Raw(), shared.Raw());
    // A mesh clone adds " Instance" without brackets, unlike a material copy, which is named "Red
    // (Instance)".
    EXPECT_EQ(objrt::ToUtf8(first->get_name()), "Tri Instance");
    EXPECT_EQ(script->get_sharedMesh().Raw(), first.Raw());
    m_Player->Frame();

    VE::BoneWeight a{0.5f, 0.25f, 0.25f, 0.0f, 1, 2, 3, 4};
    VE::BoneWeight b = a;
    // A change of 1e-6 is within the tolerance of the == operator but not of Equals, which
    // compares the weights exactly. The same pair is therefore equal in one way and different in
    // the other.
    b.m_Weight1 += 1e-6f;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(objrt::Box(b)));
    EXPECT_TRUE(a.Equals(objrt::Box(a)));
    EXPECT_FALSE(a.Equals(Ref<System::Object>()));
    // A vector holding the same four numbers is still another type, so Equals refuses it before
    // the values matter.
    EXPECT_FALSE(a.Equals(objrt::Box(VE::Vector4{0.5f, 0.25f, 0.25f, 0.0f})));
    EXPECT_EQ(VE::BoneWeight{}.GetHashCode(), 0);
}

class BoxedBoneWeightTest : public RenderScriptsTest
{
};

// A boxed bone weight compares and hashes through the value type's own members, not its
// bytes: a negative zero weight equals a positive one, and the hash is the members'.
TEST_F(BoxedBoneWeightTest, ABoxedBoneWeightUsesItsOwnEqualsAndHash)
{
    const VE::BoneWeight a{0.5f, 0.25f, 0.25f, 0.0f, 1, 2, 3, 4};
    VE::BoneWeight negativeZero = a;
    // 0.0f and -0.0f compare equal as floats but differ in the sign bit, so a comparison of the
    // boxed bytes would fail this case.
    negativeZero.m_Weight3 = -0.0f;
    VE::BoneWeight otherBone = a;
    // The weights stay the same and one bone index goes from 3 to 7, which shows that the indices
    // count too.
    otherBone.m_BoneIndex2 = 7;
    const struct
    {
        const char* what;
        Ref<System::Object> other;
        bool equal;
    } cases[] = {
        {"the same weights", objrt::Box(a), true},
        {"a negative zero weight", objrt::Box(negativeZero), true},
        {"another bone", objrt::Box(otherBone), false},
        {"a vector of the weights", objrt::Box(VE::Vector4{0.5f, 0.25f, 0.25f, 0.0f}), false},
        {"null", Ref<System::Object>(), false},
    };
    Ref<System::Object> boxed = objrt::Box(a);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Called through System::Object, so the boxed value has to find the value type's own
        // Equals by virtual dispatch.
        EXPECT_EQ(boxed->Equals(c.other), c.equal);
    }
    EXPECT_EQ(boxed->GetHashCode(), a.GetHashCode());
    // Checked against its own unboxed hash; nothing is claimed about this hash and that of the
    // positive zero being the same.
    EXPECT_EQ(objrt::Box(negativeZero)->GetHashCode(), negativeZero.GetHashCode());
}

TEST_F(RenderScriptsTest, GLBeginRefusesUnknownModesAndTheMatrixStackIsBounded)
{
    EXPECT_EQ(RaisedMessage([] { VE::GL::Begin(2); }), "Invalid mode for GL.Begin");
    m_Device.calls.clear();
    // The refused Begin opened nothing, yet End is still passed on to the device. The calls are
    // cleared before it so that the one found comes from this End.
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

    // Fifteen pushes fit and the sixteenth is refused, with one message from each of three stacks.
    // This counts on the stacks being at their bottom when the test begins.
    for (int i = 0; i < 15; ++i)
        VE::GL::PushMatrix();
    EXPECT_EQ(CountLogged("Matrix stack full depth reached"), 0u);
    VE::GL::PushMatrix();
    EXPECT_EQ(CountLogged("Matrix stack full depth reached"), 3u) << "one for each of the three stacks";
    // The refused push stored nothing, so fifteen pops bring the stacks back to the bottom without
    // a message. One more logs again for each of the three.
    for (int i = 0; i < 15; ++i)
        VE::GL::PopMatrix();
    EXPECT_EQ(CountLogged("Matrix stack empty"), 0u);
    VE::GL::PopMatrix();
    EXPECT_EQ(CountLogged("Matrix stack empty"), 3u);
}

class GPUProjectionConventionTest : public RenderScriptsTest
{
};

// GL.GetGPUProjectionMatrix follows the current device: unchanged on OpenGL ES, on a
// device without OpenGL's conventions Y flipped (for a texture) and depth mapped to 0..1.
TEST_F(GPUProjectionConventionTest, TheMatrixFollowsTheDevicesConventions)
{
    VE::Matrix4x4 projection{};
    projection.m00 = 1.5f;
    projection.m11 = 2.0f;
    projection.m22 = -1.002f;
    projection.m23 = -0.2002f;
    projection.m32 = -1.0f;
    // Compares the bytes, not approximate values: on the OpenGL ES device the matrix has to come
    // back untouched, even when it is meant for a texture.
    auto same = [](const VE::Matrix4x4& a, const VE::Matrix4x4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(VE::GL::GetGPUProjectionMatrix(projection, true), projection));

    // Stands in for the fixture's recorder during two calls. It is a local, so m_Device is made
    // current again before it goes out of scope.
    gfx_test::RecordingGfxDevice metal(kGfxRendererMetal, false);
    SetCurrentGfxDevice(&metal);
    const VE::Matrix4x4 texture = VE::GL::GetGPUProjectionMatrix(projection, true);
    const VE::Matrix4x4 screen = VE::GL::GetGPUProjectionMatrix(projection, false);
    SetCurrentGfxDevice(&m_Device);
    // The flip for a texture changes the sign of the Y scale, 2 to -2; for the screen it stays 2.
    EXPECT_FLOAT_EQ(texture.m11, -2.0f);
    EXPECT_FLOAT_EQ(screen.m11, 2.0f);
    for (const VE::Matrix4x4* m : {&texture, &screen})
    {
        EXPECT_FLOAT_EQ(m->m00, 1.5f);
        // Depth goes from -1..1 to 0..1 as (z + w) / 2, so the third row becomes half the sum of
        // the third and fourth rows: (-1.002 - 1) / 2 = -1.001.
        EXPECT_FLOAT_EQ(m->m22, -1.002f * 0.5f - 0.5f);
        // The fourth row has 0 in this column, so halving is all that happens: -0.2002 becomes
        // -0.1001.
        EXPECT_FLOAT_EQ(m->m23, -0.2002f * 0.5f);
        EXPECT_FLOAT_EQ(m->m32, -1.0f);
    }
}

class RenderObjectStartTest : public RenderScriptsTest
{
};

// A behaviour that has not started yet runs Start before its first OnRenderObject.
TEST_F(RenderObjectStartTest, OnRenderObjectRunsAPendingStartFirst)
{
    using render_scripts::RenderObjectProbe;
    // The list is static and may hold calls from an earlier run of the test.
    RenderObjectProbe::Calls().clear();
    CreateRiziScriptForClass(RenderObjectProbe::StaticClass());
    GameObject* holder = NewObject("RenderObjectProbe");
    holder->Activate();
    std::string error;
    auto* behaviour = static_cast<RiziBehaviour*>(AddComponentWithRequirements(
        *holder, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(RenderObjectProbe::StaticClass()), &error));
    ASSERT_NE(behaviour, nullptr) << error;
    // No frame has passed since the component was added, so Start is still pending; the test would
    // prove nothing otherwise.
    ASSERT_FALSE(behaviour->DidStart());
    // Called directly and not through a camera's rendering. The first call has to run Start by
    // itself, and the second must not run it again.
    behaviour->CallOnRenderObject();
    behaviour->CallOnRenderObject();
    EXPECT_EQ(RenderObjectProbe::Calls(), (std::vector<std::string>{"Start", "OnRenderObject", "OnRenderObject"}));
    // The loop would normally run a pending Start. The count stays at 3 because it was already
    // done by the direct call.
    m_Player->Frame();
    EXPECT_EQ(RenderObjectProbe::Calls().size(), 3u) << "Start ran once";
}

class MaterialNullShaderTest : public RenderScriptsTest
{
};

// new Material(null) raises NullReferenceException and makes no material.
TEST_F(MaterialNullShaderTest, ANullShaderRaisesAndMakesNoMaterial)
{
    // Other materials may exist, so their number is compared before and after rather than expected
    // to be 0.
    std::vector<Object*> before;
    Object::FindObjectsOfClass(Vanta::Material::kClassID, &before, 0);
    bool raised = false;
    try
    {
        // The constructor has to raise before a native material is left behind; the search below
        // would find one even if its wrapper were lost.
        objrt::New<VE::Material>(Ref<VE::Shader>(nullptr));
    }
    catch (const objrt::Thrown<System::NullReferenceException>&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    std::vector<Object*> after;
    Object::FindObjectsOfClass(Vanta::Material::kClassID, &after, 0);
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(RenderScriptsTest, DrawMeshNowNeedsASetPassFirstEvenForADestroyedMesh)
{
    Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
    Object* native = ScriptingObjectToEngineObject<Mesh>(reinterpret_cast<ScriptingObject*>(mesh.Raw()));
    DestroyObjectNow(native);
    VE::Matrix4x4 identity = VE::Matrix4x4::get_identity();
    // Without a pass the call logs and returns before it resolves the mesh, so a destroyed mesh
    // raises nothing here.
    EXPECT_EQ(RaisedMessage([&] { VE::Graphics::DrawMeshNow(mesh, identity); }), "<none>");
    EXPECT_EQ(Logged().back(), "DrawMesh requires material.SetPass before!");
    Ref<VE::Mesh> live = objrt::New<VE::Mesh>();
    VE::Graphics::DrawMeshNow(live, identity);
    // The live mesh gets the same message, the second in the log: what matters is the missing
    // pass, not the state of the mesh.
    EXPECT_EQ(CountLogged("DrawMesh requires material.SetPass before!"), 2u);
}

using RendererSortingLayerTest = RenderScriptsTest;

// A script reads the unique id of the layer at the renderer's layer value (not the id
// the layer list gives script code by name): 0 for the default layer.
TEST_F(RendererSortingLayerTest, TheScriptSeesTheLayersUniqueID)
{
    TagManager* tags = GetTagManager();
    // A tag manager that is already there is borrowed and only has its layers reset at the end;
    // one made here has to be removed again.
    const bool own = tags == nullptr;
    if (own)
        tags = player_test::CreateManagerFromCode<TagManager>(kTagManagerSlot);
    ASSERT_NE(tags, nullptr);
    // The last two numbers of a layer differ on purpose, 7 and 70 for "Front": reading 70 shows
    // which of them the script property gives.
    tags->GetSortingLayers() = {{"Default", 0, 0}, {"Front", 7, 70}, {"Top", 8, 80}};
    tags->EnsureDefaultSortingLayer();
    GameObject* object = NewObject("Layered");
    Ref<VE::Renderer> script = Wrap<VE::Renderer>(Add<MeshRenderer>(*object));
    const std::pair<const char*, int32_t> cases[] = {{"Front", 70}, {"Top", 80}, {"Default", 0}, {"Nowhere", 0}};
    for (const auto& [name, uniqueID] : cases)
    {
        script->set_sortingLayerName(System::String::NewUtf8(name));
        EXPECT_EQ(script->get_sortingLayerID(), uniqueID) << name;
    }
    tags->ResetSortingLayers();
    if (own)
    {
        // The slot is emptied before the manager is destroyed, so that it does not keep a pointer
        // to a dead object.
        SetManagerInSlot(kTagManagerSlot, nullptr);
        DestroyObjectNow(tags);
    }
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

    // The first read copies "Red" and stores the copy in the renderer. That is why the second read
    // and sharedMaterial give the same wrapper afterwards.
    Ref<VE::Material> copy = script->get_material();
    ASSERT_TRUE(copy);
    EXPECT_EQ(script->get_material().Raw(), copy.Raw()) << "one copy";
    EXPECT_EQ(script->get_sharedMaterial().Raw(), copy.Raw());
    EXPECT_EQ(objrt::ToUtf8(copy->get_name()), "Red (Instance)");
    // Null is treated differently by the two setters: materials raises and leaves the one material
    // in place, while sharedMaterials takes null as an empty list.
    EXPECT_EQ(RaisedMessage([&] { script->set_materials(nullptr); }), "material array is null");
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    script->set_sharedMaterials(nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    // The renderer has no material slot at this point, so the setter has to make one for the
    // material it is given.
    script->set_material(Wrap<VE::Material>(red));
    EXPECT_EQ(script->get_sharedMaterials()->Length(), 1);

    // The order is kept in 16 signed bits: 40000 is above 32767 and wraps to 40000 - 65536 =
    // -25536.
    script->set_sortingOrder(40000);
    EXPECT_EQ(script->get_sortingOrder(), -25536);
    script->set_sortingLayerName(System::String::NewUtf8("No Such Layer"));
    EXPECT_EQ(script->get_sortingLayerID(), 0);

    // An inactive object's bounds are its mesh's own box, not moved by the transform.
    Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
    mesh->set_vertices(Vectors({{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}));
    Wrap<VE::MeshFilter>(filter)->set_sharedMesh(mesh);
    object->GetTransformComponent()->SetPosition(Vector3f(10, 0, 0));
    object->SetActive(0);
    const VE::Bounds bounds = script->get_bounds();
    // The x values run from 0 to 2 and the y values from 0 to 4, giving the centre (1, 2) and a
    // half height of 2. With the object's position added, x would be 11.
    EXPECT_EQ(bounds.m_Center.x, 1.0f);
    EXPECT_EQ(bounds.m_Center.y, 2.0f);
    EXPECT_EQ(bounds.m_Extents.y, 2.0f);
    m_Player->Frame();

    DestroyObjectNow(renderer);
    // The wrapper outlives the native renderer, and a call on it raises an exception with an empty
    // message.
    EXPECT_EQ(RaisedMessage([&] { script->get_enabled(); }), "");
}

TEST_F(RenderScriptsTest, GUIElementHitsItsLeftEdgeNotItsRight)
{
    GameObject* object = NewObject("Icon");
    GUITexture* texture = Add<GUITexture>(*object);
    // With a scale of 0 across and up, the element's size comes from this pixel inset and not from
    // a share of the screen.
    texture->SetPixelInset(Rectf(10, 20, 30, 40));
    object->GetTransformComponent()->SetLocalScale(Vector3f(0, 0, 1));
    object->GetTransformComponent()->SetPosition(Vector3f(0, 0, 0));
    Ref<VE::GUITexture> script = Wrap<VE::GUITexture>(texture);
    // Without a camera the element is laid out on the whole screen.
    auto screen = std::make_unique<ScreenManager>();
    screen->SetScreenSize(320, 480);
    SetScreenManager(std::move(screen));
    // The cases take their edges from the rectangle the element reports, so the test fixes how the
    // edges behave and not where the layout puts them.
    const VE::Rect rect = script->GetScreenRect(nullptr);
    // The range is half open on both axes: the minimum edge hits, the minimum plus the size
    // misses. A NaN fails the comparisons and so misses as well.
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
    // Taken out again so that later tests do not lay out on a 320 by 480 screen.
    SetScreenManager(nullptr);

    // GUIText's colour in bytes: NaN and values not above 0 give 0, above 1 give 255.
    GUIText* text = Add<GUIText>(*NewObject("Label"));
    Wrap<VE::GUIText>(text)->set_color(VE::Color{1.5f, 0.5f, -1.0f, std::nanf("")});
    // The half shows the rounding: 0.5 * 255 = 127.5 becomes 128.
    EXPECT_EQ(text->GetColor32(), ColorRGBA32(255, 128, 0, 0));
}

// Static storage for the two callbacks below, which are plain functions and have no object to
// record into.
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
    // The setter gets one delegate made of both, so a single invocation has to run them in the
    // order in which they were combined.
    script->set_textureRebuildCallback(objrt::Combine(first, second));
    Calls().clear();
    script->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(Calls(), (std::vector<int>{1, 2}));
    script->set_textureRebuildCallback(nullptr);
    // Without a callback the invocation does nothing, and the two entries recorded before are all
    // there is.
    script->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(Calls().size(), 2u);
}
} // namespace

namespace
{
// A static font of 16-pixel glyphs 10 wide for 'a' to 'z'; its wrapper by instance id,
// so that steps run by a script component find it.
InstanceID& TextFontID()
{
    // An id, so that looking up a font that a test has destroyed gives null instead of a dangling
    // pointer.
    static InstanceID s_ID = 0;
    return s_ID;
}

Ref<VE::Font> TextFont()
{
    return Wrap<VE::Font>(Object::FindByInstanceID(TextFontID()));
}

VE::TextGenerationSettings TextSettings()
{
    // The braces set the remaining fields to zero or null, so a comparison of two settings does
    // not depend on leftover memory.
    VE::TextGenerationSettings settings{};
    settings.font = TextFont();
    // Green 100.2 of 255: half a step either way stays in byte 100.
    settings.color = VE::Color(1, 100.2f / 255.0f, 1, 1);
    // Not 0 and not the font's own 16: on a static font this counts as a size override, which the
    // generator refuses with a warning. Tests that want no warning set it to 0.
    settings.fontSize = 14;
    settings.lineSpacing = 1;
    settings.richText = true;
    settings.scaleFactor = 1;
    settings.generationExtents = VE::Vector2(100, 50);
    settings.pivot = VE::Vector2(0, 1);
    return settings;
}

// Compared with the logged message letter for letter, so these texts have to change together with
// the engine's.
const char* const kSizeWarning = "Font size and style overrides are only supported for dynamic fonts.";
const char* const kBestFitWarning = "BestFit is only suppoerted for dynamic fonts.";

Ref<System::String> Text(const char* utf8)
{
    return System::String::NewUtf8(utf8);
}

class TextGeneratorScriptsTest : public RenderScriptsTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it brings up the player and the registry that the font and its
        // wrapper need.
        RenderScriptsTest::SetUp();
        auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        font->m_FontSize = 16;
        font->m_LineSpacing = 16;
        // Each letter is 10 wide with an advance of 10, which gives round numbers below: "abc" is
        // 30 wide. Other characters have no entry.
        for (unsigned c = 'a'; c <= 'z'; ++c)
            font->AddCharacterEntry(Rectf(0, 0, 0.01f, 0.01f), Rectf(0, 0, 10, -16), 10, c, false, 0, 0);
        // Registered with the base fixture, whose TearDown destroys the font unless the test
        // already did.
        m_Objects.push_back(font->GetInstanceID());
        TextFontID() = font->GetInstanceID();
    }
};
} // namespace

// Needs no player or font: the settings are plain values here, and both fonts are null.
TEST(TextGenerationSettingsTest, EqualityTakesBytesOfColoursApproximateFloatsAndTheFontsIdentity)
{
    VE::TextGenerationSettings base{};
    // Chosen so that the byte steps show: 100.2 gives byte 100, half a step more is 100.7 and
    // still 100, and a full step is 101.2 and gives 101.
    base.color = VE::Color(100.2f / 255.0f, 0.5f, 0.5f, 1);
    base.fontSize = 12;
    base.scaleFactor = 1;
    base.lineSpacing = 1;
    base.generationExtents = VE::Vector2(100, 20);
    base.pivot = VE::Vector2(0.5f, 0.5f);
    using Edit = void (*)(VE::TextGenerationSettings&);
    // One field is changed in each row. The one whose real change does not count is
    // generateOutOfBounds; floats may differ by a tiny amount, and colours within the same byte.
    const struct
    {
        const char* what;
        Edit edit;
        bool equal;
    } cases[] = {
        {"nothing", [](VE::TextGenerationSettings&) {}, true},
        {"colour below one step", [](VE::TextGenerationSettings& s) { s.color.r += 0.5f / 255.0f; }, true},
        {"colour by one step", [](VE::TextGenerationSettings& s) { s.color.r += 1.0f / 255.0f; }, false},
        {"generateOutOfBounds", [](VE::TextGenerationSettings& s) { s.generateOutOfBounds = true; }, true},
        {"scale factor within the tolerance", [](VE::TextGenerationSettings& s) { s.scaleFactor += 1e-7f; }, true},
        {"scale factor", [](VE::TextGenerationSettings& s) { s.scaleFactor = 2; }, false},
        {"pivot within the tolerance", [](VE::TextGenerationSettings& s) { s.pivot.y += 1e-7f; }, true},
        {"pivot", [](VE::TextGenerationSettings& s) { s.pivot.y = 0; }, false},
        {"extents", [](VE::TextGenerationSettings& s) { s.generationExtents.x = 99; }, false},
        {"font size", [](VE::TextGenerationSettings& s) { s.fontSize = 13; }, false},
        {"style", [](VE::TextGenerationSettings& s) { s.fontStyle = VE::FontStyle::Bold; }, false},
        {"anchor", [](VE::TextGenerationSettings& s) { s.textAnchor = VE::TextAnchor::LowerRight; }, false},
        {"rich text", [](VE::TextGenerationSettings& s) { s.richText = true; }, false},
        {"best fit", [](VE::TextGenerationSettings& s) { s.resizeTextForBestFit = true; }, false},
        {"minimum size", [](VE::TextGenerationSettings& s) { s.resizeTextMinSize = 1; }, false},
        {"update bounds", [](VE::TextGenerationSettings& s) { s.updateBounds = true; }, false},
        {"vertical overflow", [](VE::TextGenerationSettings& s) { s.verticalOverflow = VE::VerticalWrapMode::Overflow; },
         false},
        {"horizontal overflow",
         [](VE::TextGenerationSettings& s) { s.horizontalOverflow = VE::HorizontalWrapMode::Overflow; }, false},
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each row, so that the edits do not add up.
        VE::TextGenerationSettings other = base;
        c.edit(other);
        EXPECT_EQ(base.Equals(other), c.equal) << c.what;
        // Asked in both directions, since a comparison that reads a field from one side alone
        // could pass in the other.
        EXPECT_EQ(other.Equals(base), c.equal) << c.what;
    }
}

TEST_F(TextGeneratorScriptsTest, FontsCompareAsEngineObjectsADestroyedOneEqualsNone)
{
    VE::TextGenerationSettings with = TextSettings();
    VE::TextGenerationSettings without = with;
    without.font = nullptr;
    EXPECT_TRUE(with.Equals(with));
    EXPECT_FALSE(with.Equals(without));
    // The settings still hold the wrapper, but its native font is gone. It then counts as no font,
    // so the pair that differed a moment ago is equal.
    DestroyObjectNow(Object::FindByInstanceID(TextFontID()));
    EXPECT_TRUE(with.Equals(without));
}

TEST_F(TextGeneratorScriptsTest, AComponentsUpdateGeneratesOnceForTheSameStringAndSettings)
{
    // Each generation with the static font and a size override warns once: the warnings
    // count the generations.
    static int s_Ran;
    s_Ran = 0;
    UpdateProbe& probe = AddProbe([](UpdateProbe& self) {
        if (self.m_Updates != 1)
            return;
        ++s_Ran;
        RenderScriptsTest& test = *CurrentTest();
        Ref<VE::TextGenerator> generator = objrt::New<VE::TextGenerator>();
        EXPECT_EQ(generator->get_characterCountVisible(), 0) << "nothing generated";
        VE::TextGenerationSettings settings = TextSettings();
        EXPECT_TRUE(generator->Populate(Text("abc"), settings));
        EXPECT_EQ(test.CountLogged(kSizeWarning), 1u);
        // The size override was dropped for the static font, so the size used is the 16 the font
        // was set up with.
        EXPECT_EQ(generator->get_fontSizeUsedForBestFit(), 16) << "size 0 (the font's own), not 14";
        // Four vertices for each of the three letters and four more for the end of the text make
        // 16, while three characters are visible.
        EXPECT_EQ(generator->get_vertexCount(), 16);
        EXPECT_EQ(generator->get_characterCountVisible(), 3);

        // The repeated calls change nothing that equality looks at: first nothing at all, then
        // generateOutOfBounds, then the green value from 100.2 to 100.7, which stays in byte 100.
        // The cached generation answers, so no new warning appears.
        EXPECT_TRUE(generator->Populate(Text("abc"), settings));
        settings.generateOutOfBounds = true;
        EXPECT_TRUE(generator->Populate(Text("abc"), settings));
        settings.color.g += 0.5f / 255.0f;
        EXPECT_TRUE(generator->Populate(Text("abc"), settings));
        EXPECT_EQ(test.CountLogged(kSizeWarning), 1u) << "the same string and settings";

        // From 100.7 down to 99.7, which falls in byte 99. This is enough to count as other
        // settings and to generate again.
        settings.color.g -= 1.0f / 255.0f;
        generator->Populate(Text("abc"), settings);
        EXPECT_EQ(test.CountLogged(kSizeWarning), 2u) << "a colour one step away";
        // Drops the cached generation, so even the same string and settings are laid out once
        // more.
        generator->Invalidate();
        generator->Populate(Text("abc"), settings);
        EXPECT_EQ(test.CountLogged(kSizeWarning), 3u) << "after Invalidate";
        generator->Populate(Text("abd"), settings);
        EXPECT_EQ(test.CountLogged(kSizeWarning), 4u) << "another string";

        // Size 0 asks for the font's own size, so what is left to refuse is the best fit, which
        // has a warning of its own.
        settings.fontSize = 0;
        settings.resizeTextForBestFit = true;
        generator->Populate(Text("abc"), settings);
        EXPECT_EQ(test.CountLogged(kBestFitWarning), 1u);
        EXPECT_EQ(test.CountLogged(kSizeWarning), 4u) << "size 0 and the normal style need no override";

        // Without a font nothing is laid out and the counts read 0; the result lists
        // still take the arrays the last generation left.
        const int32_t lastVertices = static_cast<int32_t>(generator->GetVerticesArray()->Length());
        settings.font = nullptr;
        EXPECT_FALSE(generator->Populate(Text("abc"), settings));
        EXPECT_EQ(generator->get_vertexCount(), 0);
        EXPECT_EQ(generator->get_characterCountVisible(), 0);
        // The count above reads 0, but the list is filled from the array of the last successful
        // generation and keeps its length.
        EXPECT_EQ(generator->get_verts()->get_Count(), lastVertices);
        EXPECT_EQ(generator->GetLinesArray()->Length(), 0);
        generator->Populate(Text(""), TextSettings());
        EXPECT_EQ(generator->get_characterCountVisible(), 0) << "an empty string";
    });
    m_Player->Frame();
    // The second frame shows that the step's guard works: the probe is updated twice and does its
    // work once.
    m_Player->Frame();
    EXPECT_EQ(probe.m_Updates, 2);
    EXPECT_EQ(s_Ran, 1);
}

TEST_F(TextGeneratorScriptsTest, ResultListsAndArraysHoldTheLastGeneration)
{
    static int s_Ran;
    s_Ran = 0;
    AddProbe([](UpdateProbe& self) {
        if (self.m_Updates != 1)
            return;
        ++s_Ran;
        // The number passed here does not limit the text: the six letters generated at the end
        // still fit.
        Ref<VE::TextGenerator> generator = objrt::New<VE::TextGenerator>(2);
        VE::TextGenerationSettings settings = TextSettings();
        // Avoids the size warning, which this test does not look at.
        settings.fontSize = 0;
        ASSERT_TRUE(generator->Populate(Text("ab"), settings));
        Ref<VE::TextGenerator::VertexList> verts = generator->get_verts();
        // Two letters and the end of the text at four vertices each: 3 * 4 = 12.
        ASSERT_EQ(verts->get_Count(), 12);
        // Reading again returns the same list object. A caller that keeps it will see it change
        // with a later generation.
        EXPECT_EQ(generator->get_verts().Raw(), verts.Raw()) << "the member list";
        Ref<objrt::Array<VE::UIVertex>> array = generator->GetVerticesArray();
        ASSERT_EQ(array->Length(), 12);
        for (int32_t i = 0; i < 12; ++i)
        {
            EXPECT_EQ((*array)[i].position.x, verts->get_Item(i).position.x) << i;
            EXPECT_EQ((*array)[i].position.y, verts->get_Item(i).position.y) << i;
        }
        // The green of 100.2 out of 255 arrives in the vertices as byte 100.
        EXPECT_EQ((*array)[0].color.g, 100);
        // Vertex 4 is the first of the second letter, so its distance from vertex 0 is one advance
        // of 10.
        EXPECT_EQ((*array)[4].position.x - (*array)[0].position.x, 10.0f) << "the second glyph one advance on";

        Ref<VE::TextGenerator::CharacterList> characters = generator->get_characters();
        ASSERT_EQ(characters->get_Count(), 3) << "two characters and the end";
        EXPECT_EQ(characters->get_Item(1).charWidth, 10.0f);
        EXPECT_EQ(generator->GetCharactersArray()->Length(), 3);
        Ref<VE::TextGenerator::LineList> lines = generator->get_lines();
        ASSERT_EQ(lines->get_Count(), 1);
        EXPECT_EQ(lines->get_Item(0).startCharIdx, 0);
        EXPECT_EQ(generator->GetLinesArray()->Length(), 1);

        // A caller's list is filled whatever it held; one of another record is refused.
        auto mine = objrt::New<VE::TextGenerator::VertexList>();
        // More entries than the result has, so the list must shrink from 20 to 12 and not just be
        // overwritten from the front.
        for (int i = 0; i < 20; ++i)
            mine->Add(VE::UIVertex{});
        generator->GetVertices(mine);
        EXPECT_EQ(mine->get_Count(), 12);
        EXPECT_EQ(mine->get_Item(11).position.x, verts->get_Item(11).position.x);
        EXPECT_EQ(RaisedMessage([&] { generator->GetVertices(nullptr); }), "The results list cannot be null");
        auto wrong = objrt::New<VE::TextGenerator::CharacterList>();
        // The internal call takes an untyped object, so the type has to be checked at run time: a
        // list of another record is refused, and so is a string in the call after it.
        EXPECT_EQ(RaisedMessage([&] { generator->GetVerticesInternal(Ref<System::Object>::FromRaw(wrong.Raw())); }),
                  "The results list must be a list of UIVertex");
        EXPECT_EQ(RaisedMessage([&] { generator->GetLinesInternal(Text("not a list")); }),
                  "The results list must be a list of UILineInfo");

        // A longer text: the lists are filled again on their next read.
        ASSERT_TRUE(generator->Populate(Text("abcdef"), settings));
        // Six letters and the end give seven characters and 7 * 4 = 28 vertices.
        EXPECT_EQ(generator->get_verts()->get_Count(), 28);
        EXPECT_EQ(generator->get_characters()->get_Count(), 7);
    });
    m_Player->Frame();
    EXPECT_EQ(s_Ran, 1);
}

TEST_F(TextGeneratorScriptsTest, PreferredSizesReplaceTheGenerationAndDisposalReleasesTheNativeGenerator)
{
    static int s_Ran;
    s_Ran = 0;
    AddProbe([](UpdateProbe& self) {
        if (self.m_Updates != 1)
            return;
        ++s_Ran;
        Ref<VE::TextGenerator> generator = objrt::New<VE::TextGenerator>();
        VE::TextGenerationSettings settings = TextSettings();
        settings.fontSize = 0;
        generator->Populate(Text("abc"), settings);
        EXPECT_NEAR(generator->get_rectExtents().m_Width, 100.0f, 0.01f) << "the extents without overflow";
        // Three letters of 10 make 30. To measure this the generator lays the text out anew, which
        // replaces the generation made by Populate.
        EXPECT_NEAR(generator->GetPreferredWidth(Text("abc"), settings), 30.0f, 0.01f);
        EXPECT_NEAR(generator->get_rectExtents().m_Width, 30.0f, 0.01f) << "the preferred generation is kept";
        // The overflow needed for measuring is set on a copy, so the settings can be used again
        // for the next call.
        EXPECT_EQ(settings.horizontalOverflow, VE::HorizontalWrapMode::Wrap) << "the caller's settings unchanged";
        // The height is measured with wrapping at the given width of 100, so the extents read 100
        // again afterwards.
        const float height = generator->GetPreferredHeight(Text("abc"), settings);
        EXPECT_GT(height, 0.0f);
        EXPECT_LT(height, 50.0f);
        EXPECT_NEAR(generator->get_rectExtents().m_Width, 100.0f, 0.01f) << "the width kept wrapping";

        // A static font keeps size and style only when it is dynamic.
        Font* native = ScriptingObjectToEngineObject<Font>(reinterpret_cast<ScriptingObject*>(settings.font.Raw()));
        // The font is made dynamic by its flag alone. Only ValidatedSettings is called in this
        // state, so no glyph has to be rasterised.
        native->m_ConvertCase = Font::kDynamicConvertCase;
        RenderScriptsTest& test = *CurrentTest();
        const size_t warnings = test.CountLogged(kSizeWarning);
        settings.fontSize = 14;
        settings.fontStyle = VE::FontStyle::Italic;
        VE::TextGenerationSettings validated = generator->ValidatedSettings(settings);
        EXPECT_EQ(validated.fontSize, 14);
        EXPECT_EQ(validated.fontStyle, VE::FontStyle::Italic);
        EXPECT_EQ(test.CountLogged(kSizeWarning), warnings);
        native->m_ConvertCase = 0;
        validated = generator->ValidatedSettings(settings);
        EXPECT_EQ(validated.fontSize, 0);
        EXPECT_EQ(validated.fontStyle, VE::FontStyle::Normal);
        // Size and style are both put back, but a single warning covers them.
        EXPECT_EQ(test.CountLogged(kSizeWarning), warnings + 1);

        // Dispose releases the native generator once; later calls raise.
        static_cast<System::IDisposable*>(generator.Get())->Dispose();
        EXPECT_EQ(generator->m_Ptr, nullptr);
        // The wrapper is still there without its native generator, so a call has to raise instead
        // of following a null pointer.
        EXPECT_EQ(RaisedMessage([&] { generator->get_vertexCount(); }), "GetRef");
        EXPECT_EQ(RaisedMessage([&] { generator->Populate(Text("abc"), TextSettings()); }), "GetRef");
        // A second Dispose finds the pointer already null and must not release it again.
        generator->Dispose();
        // The finaliser disposes too.
        Ref<VE::TextGenerator> dropped = objrt::New<VE::TextGenerator>();
        ASSERT_NE(dropped->m_Ptr, nullptr);
        // Called directly, so the test does not have to wait for a collection.
        dropped->Finalize();
        EXPECT_EQ(dropped->m_Ptr, nullptr);
    });
    m_Player->Frame();
    EXPECT_EQ(s_Ran, 1);
}

TEST_F(RenderScriptsTest, AComponentsUpdateStopsAndClearsALegacyEmitter)
{
    GameObject* object = NewObject("Smoke");
    auto* emitter = static_cast<EllipsoidParticleEmitter*>(
        Object::Produce(EllipsoidParticleEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->AddComponentInternal(emitter);
    // A life of 100 seconds against steps of a tenth: the particles cannot run out by themselves,
    // so an empty emitter below is the work of ClearParticles.
    emitter->m_MinEnergy = emitter->m_MaxEnergy = 100.0f;
    UpdateProbe& probe = AddProbe(
        [](UpdateProbe& self) {
            if (self.m_Updates != 1)
                return;
            // Asks for the base class on an object that holds the ellipsoid emitter, so the lookup
            // has to accept a derived component.
            Ref<VE::ParticleEmitter> script = self.GetComponent<VE::ParticleEmitter>();
            ASSERT_TRUE(script) << "the ellipsoid emitter's wrapper is a ParticleEmitter";
            // Emission is stopped before the particles are cleared, so that the emitter is left
            // empty and stays so.
            script->set_emit(false);
            script->ClearParticles();
        },
        object);
    object->Activate();
    // Lets the emitter produce particles before the script runs; without them the clearing could
    // not be seen.
    ParticleEmitter::UpdateAll(0.1f);
    ASSERT_GT(emitter->GetParticles().size(), 0u);
    m_Player->Frame();
    EXPECT_EQ(probe.m_Updates, 1);
    EXPECT_FALSE(emitter->GetEmit());
    EXPECT_EQ(emitter->GetParticles().size(), 0u);
    ParticleEmitter::UpdateAll(0.1f);
    EXPECT_EQ(emitter->GetParticles().size(), 0u) << "emission stays off";

    Ref<VE::ParticleEmitter> script = Wrap<VE::ParticleEmitter>(emitter);
    DestroyObjectNow(emitter);
    // Both calls raise with an empty message now that the native emitter is gone, although the
    // wrapper is still held.
    EXPECT_EQ(RaisedMessage([&] { script->set_emit(true); }), "");
    EXPECT_EQ(RaisedMessage([&] { script->ClearParticles(); }), "");
}

// The colour the copy takes is read back on a real device (RenderScriptsGles_test.cpp).
TEST_F(RenderScriptsTest, AComponentsUpdateBuildsItsMeshCopiesItsMaterialAndDrawsWithGL)
{
    GameObject* object = NewObject("Script Mesh");
    MeshFilter* filter = Add<MeshFilter>(*object);
    MeshRenderer* renderer = Add<MeshRenderer>(*object);
    Vanta::Material* red = NewMaterial("Red");
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Vanta::Material>(red));
    // Carries the message out of the step, which cannot capture; it is cleared so that a former
    // run cannot supply the answer.
    static std::string s_Raised;
    s_Raised.clear();
    UpdateProbe& probe = AddProbe(
        [](UpdateProbe& self) {
            if (self.m_Updates != 1)
                return;
            Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
            mesh->set_vertices(Vectors({{-1, 3, 0}, {1, 3, 0}, {0, 4.5f, 0}}));
            mesh->set_triangles(Ints({0, 2, 1}));
            // The filter starts without a mesh, and the triangle built here becomes its own.
            self.GetComponent<VE::MeshFilter>()->set_mesh(mesh);
            Ref<VE::Renderer> renderer = self.get_renderer();
            Ref<VE::Material> copy = renderer->get_material();
            EXPECT_EQ(renderer->get_material().Raw(), copy.Raw());
            s_Raised = RaisedMessage([] { VE::GL::Begin(2); });
            // Closes after the refused Begin. It must leave no draw behind, since exactly one is
            // expected below.
            VE::GL::End();
            VE::GL::Begin(VE::GL::QUADS);
            VE::GL::Vertex3(0.62f, 0.60f, 0);
            VE::GL::Vertex3(0.62f, 0.68f, 0);
            VE::GL::Vertex3(0.68f, 0.68f, 0);
            VE::GL::Vertex3(0.68f, 0.60f, 0);
            VE::GL::End();
        },
        object);
    // Activated after the filter, the renderer and the probe are in place, so the step finds the
    // others in its first Update.
    object->Activate();
    // Drops draws recorded so far, so that the single one counted below is the quad from the step.
    m_Device.immediateDraws.clear();
    m_Player->Frame();
    ASSERT_EQ(probe.m_Updates, 1);
    EXPECT_EQ(s_Raised, "Invalid mode for GL.Begin");
    ASSERT_EQ(m_Device.immediateDraws.size(), 1u);
    EXPECT_EQ(m_Device.immediateDraws.back().vertices.size(), 4u);

    // Read from the native side, to show that what the script built arrived in the engine: three
    // vertices in one sub-mesh.
    Mesh* mesh = filter->GetSharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    Vanta::Material* own = renderer->GetMaterial(0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, red) << "the renderer's own copy replaced the shared material";
    EXPECT_STREQ(own->GetName(), "Red (Instance)");
}
