// The families that act on other components than the transform: colour on GUI
// texts, renderer materials and lights, audio volume and pitch, and the stab that
// plays a clip, on the engine's real components.
#include "game/tween/TweenTestSupport.h"

#include "api/GUIElements.h"
#include "api/Light.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "objrt/reflection.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioModule.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderExtras.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/GUIText.h"

namespace tween_test
{
namespace
{
// The shader system starts with the first object model of the process: the
// classes are registered before any test starts one.
const bool kEngineClasses = (AddClassRegistration(&RegisterGraphicsClasses),
                             AddClassRegistration(&RegisterShaderClasses), AddClassRegistration(&RegisterRenderClasses),
                             AddClassRegistration(&RegisterTextClasses), AddClassRegistration(&RegisterAudioClasses), true);

// The cast down to T is unchecked, so the caller must name the script class that matches the
// native object, as in VE::GameObject for a GameObject.
template <class T> Ref<T> WrapperOf(Object* native)
{
    return Ref<T>(static_cast<T*>(GetScriptingWrapper(native)));
}

// Adds a component on the native side, past the script API, so that a test can set it up through
// the returned pointer. The tests do this before they call Activate on the holder, so the
// component has its materials, colour or font by the time the object becomes active.
template <class T> T* AddNative(GameObject& gameObject)
{
    auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->Reset();
    gameObject.AddComponentInternal(component);
    return component;
}

// Compares exactly, without a tolerance, so it suits colours that must not have been touched at
// all rather than computed ones.
bool Same(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Puts a recording graphics device, fresh shader globals and a small screen around the tween
// fixture, so that real materials with a "_Color" can be made without a real GPU. SetUp swaps
// process-wide state and keeps what it replaces in m_Previous and m_SavedCreators; TearDown
// destroys the objects that depend on that state first and puts the old values back last.
class ColourTest : public TweenFixture
{
protected:
    void SetUp() override
    {
        m_Previous = CurrentGfxDevicePtr();
        SetCurrentGfxDevice(&m_Device);
        // Materials keep the properties of their shader: one with "_Color", compiled
        // to stand-in programs on the recording device.
        static int combinersObject;
        // Only the address is used. The variable is static so that the pointer held by the device
        // stays valid after SetUp returns.
        m_Device.combinersAnswer.object = &combinersObject;
        m_SavedCreators = GetGpuProgramCreators();
        GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
            return new scene_test::StandInProgram();
        };
        // The globals are rebuilt while the recording device is current, and before the base
        // fixture starts and the shader below is parsed.
        ShaderLang::ResetGlobalsForTests();
        ShaderLang::InitializeGlobals();
        g_GlobalShaderKeywords.Reset();
        TweenFixture::SetUp();
        SetScreenManager(std::make_unique<ScreenManager>());
        GetScreenManager().SetScreenSize(64, 64);
        m_Shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // A failed assertion here makes the framework skip the test body, but TearDown still runs,
        // so it has to cope with a SetUp that went all the way to this point.
        ASSERT_TRUE(m_Shader->SetScriptText(scene_test::kUnlitColorShader, false));
    }
    void TearDown() override
    {
        TweenFixture::TearDown();
        // Materials go before the shader they refer to, and all three classes go while the shader
        // globals, the screen manager and the recording device are still in place.
        for (int classID : {Vanta::Material::kClassID, Shader::kClassID, Font::kClassID})
        {
            std::vector<Object*> left;
            // The objects are collected into a list first, so the search is over before the first
            // of them is destroyed.
            Object::FindObjectsOfClass(classID, &left, 0);
            for (Object* object : left)
                DestroyObjectNow(object);
        }
        SetScreenManager(nullptr);
        ShaderLang::ResetGlobalsForTests();
        g_GlobalShaderKeywords.Reset();
        GetGpuProgramCreators() = m_SavedCreators;
        // Needed because m_Device is a member and dies with the fixture: the global pointer would
        // otherwise dangle into the next test.
        SetCurrentGfxDevice(m_Previous);
    }
    // The shader must be set before the colour, since it is the shader that gives the material its
    // "_Color" property. m_Shader comes from SetUp, so this works only inside a running test;
    // TearDown destroys the material.
    Vanta::Material* NewMaterial(const ColorRGBAf& color)
    {
        auto* material = static_cast<Vanta::Material*>(
            Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->SetShader(m_Shader);
        material->SetColor(FastPropertyName("_Color"), color);
        return material;
    }
    Shader* m_Shader = nullptr;
    GpuProgramCreators m_SavedCreators;
    static GameObject* NewObject(const char* name)
    {
        return objects_test::NewGameObjectWithTransform(name);
    }
    // Steps single frames until the object has no tween left. The limit of 200 turns a tween that
    // never ends into a failed expectation instead of a hang.
    void RunOut(const Ref<VE::GameObject>& go)
    {
        for (int i = 0; i < 200 && TweenCount(go) > 0; ++i)
            Frames(1);
        EXPECT_EQ(TweenCount(go), 0);
    }

    gfx_test::RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(ColourTest, AGUITextBesideARendererTakesTheChange)
{
    GameObject* holder = NewObject("label");
    MeshRenderer* renderer = AddNative<MeshRenderer>(*holder);
    renderer->SetMaterialCount(1);
    // Green on the renderer, white on the text and red as the target: with three different colours
    // the checks below can tell which of the two components was changed.
    renderer->SetMaterialAt(0, PPtr<Vanta::Material>(NewMaterial(ColorRGBAf(0, 1, 0, 1))));
    GUIText* text = AddNative<GUIText>(*holder);
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    text->m_Font = PPtr<Font>(font);
    text->SetMaterial(NewMaterial(ColorRGBAf(1, 1, 1, 1)));
    holder->Activate();
    Ref<VE::GameObject> go = WrapperOf<VE::GameObject>(holder);

    HashTween::ColorTo(go, VE::Color(1, 0, 0, 1), 0.25f);
    RunOut(go);
    // The text's material is read through the script wrapper, the renderer's through the native
    // component, and the latter must still be exactly the green it started with.
    Ref<VE::Material> shown = go->get_guiText()->get_material();
    EXPECT_TRUE(shown->get_color() == VE::Color(1, 0, 0, 1));
    EXPECT_TRUE(Same(static_cast<Vanta::Material*>(renderer->GetMaterial(0))->GetColor(FastPropertyName("_Color")),
                     ColorRGBAf(0, 1, 0, 1)))
        << "the renderer is left alone";
}

TEST_F(ColourTest, EachRendererMaterialIsARowOfItsOwn)
{
    GameObject* holder = NewObject("painted");
    MeshRenderer* renderer = AddNative<MeshRenderer>(*holder);
    // The third start also differs in alpha, so the check of the rows covers that channel too.
    const ColorRGBAf starts[3] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 0.5f)};
    renderer->SetMaterialCount(3);
    for (int i = 0; i < 3; ++i)
        renderer->SetMaterialAt(i, PPtr<Vanta::Material>(NewMaterial(starts[i])));
    holder->Activate();
    Ref<VE::GameObject> go = WrapperOf<VE::GameObject>(holder);

    HashTween::ColorTo(go, HashTween::HashOf("color", VE::Color(1, 1, 1, 1), "time", 0.5));
    Frames(1);
    Ref<HashTween> t = FirstTween(go);
    ASSERT_TRUE(t && t->colors);
    // Three materials with three entries each. Row i begins at i * 3 with the start colour,
    // followed by the target: for i = 2, index 6 holds (0, 0, 1, 0.5) and index 7 holds white.
    ASSERT_EQ(t->colors->Length(), 9);
    for (int i = 0; i < 3; ++i)
    {
        const VE::Color start = (*t->colors)[i * 3];
        EXPECT_TRUE(start == VE::Color(starts[i].r, starts[i].g, starts[i].b, starts[i].a)) << i;
        EXPECT_TRUE((*t->colors)[i * 3 + 1] == VE::Color(1, 1, 1, 1)) << i;
    }
    // Halfway each is between its own start and the target.
    Frames(15);
    Ref<objrt::Array<Ref<VE::Material>>> own = go->get_renderer()->get_materials();
    ASSERT_EQ(own->Length(), 3);
    // The first material goes from (1, 0, 0, 1) to white, so red is 1 at both ends and must stay
    // exactly 1, while green climbs from 0 to 1. The wide band for green leaves room for the
    // easing curve and for the exact frame.
    const VE::Color mid = (*own)[0]->get_color();
    EXPECT_EQ(mid.r, 1.0f);
    EXPECT_GT(mid.g, 0.2f);
    EXPECT_LT(mid.g, 0.8f);
    RunOut(go);
    own = go->get_renderer()->get_materials();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE((*own)[i]->get_color() == VE::Color(1, 1, 1, 1)) << i;
}

TEST_F(ColourTest, TargetChannelsAndAlpha)
{
    // Each case has a table of its own, because the loop writes "time" into it. Channels a table
    // doesn't name keep the light's start value: "r" alone gives (1, 0.4, 0.6, 0.8). In the last
    // case the alpha of 0.5 replaces the 1 that came with the colour.
    struct Case
    {
        const char* name;
        Ref<System::Collections::Hashtable> args;
        VE::Color target;
    };
    // The light starts at (0.2, 0.4, 0.6, 0.8).
    const Case cases[] = {
        {"r alone", HashTween::HashOf("r", 1), VE::Color(1, 0.4f, 0.6f, 0.8f)},
        {"amount wins over alpha", HashTween::HashOf("amount", 0, "alpha", 1), VE::Color(0.2f, 0.4f, 0.6f, 0)},
        {"alpha over colour", HashTween::HashOf("color", VE::Color(1, 0, 0, 1), "alpha", 0.5),
         VE::Color(1, 0, 0, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* holder = NewObject(c.name);
        Light* light = AddNative<Light>(*holder);
        light->SetColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f));
        holder->Activate();
        Ref<VE::GameObject> go = WrapperOf<VE::GameObject>(holder);
        c.args->set_Item(Str("time"), objrt::Box(0.25f));
        HashTween::ColorTo(go, c.args);
        Frames(1);
        Ref<HashTween> t = FirstTween(go);
        ASSERT_TRUE(t && t->colors);
        // A light has a single colour, so its target sits at index 1 of the only row. Checking it
        // after one frame separates a wrongly resolved target from a wrong end value, which the
        // last check covers.
        EXPECT_TRUE((*t->colors)[1] == c.target);
        RunOut(go);
        EXPECT_TRUE(go->get_light()->get_color() == c.target);
    }
}

// A running audio manager, sources on game objects and clips of given lengths.
class AudioTest : public TweenFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the manager is reset and put in its slot before
        // PostLoad, so it can already be found there while it loads.
        TweenFixture::SetUp();
        m_Manager = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->PostLoad(0);
    }
    void TearDown() override
    {
        // The sources go before the manager they play through, the clips after them.
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfClass(GameObject::kClassID, &gameObjects, 0);
        // Instance IDs are kept instead of pointers, because destroying one object may take others
        // with it. Each ID is looked up again right before use, and one that no longer resolves is
        // skipped.
        std::vector<InstanceID> ids;
        for (Object* gameObject : gameObjects)
            ids.push_back(gameObject->GetInstanceID());
        for (InstanceID id : ids)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        for (InstanceID id : m_Clips)
            if (Object* clip = Object::FindByInstanceID(id))
                DestroyObjectNow(clip);
        m_Clips.clear();
        DestroyObjectNow(m_Manager);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        TweenFixture::TearDown();
    }
    ::AudioSource* Speaker(const char* name, GameObject** holder)
    {
        // Returns the native source and hands its game object back through holder, which must not
        // be null as it is written unconditionally. Play on awake is switched off before Activate,
        // so activation starts no sound and the one-shot counts belong to the stabs alone.
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        auto* source = static_cast<::AudioSource*>(
            Object::Produce(::AudioSource::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        source->Reset();
        source->m_PlayOnAwake = false;
        gameObject->AddComponentInternal(source);
        gameObject->Activate();
        *holder = gameObject;
        return source;
    }
    Ref<VE::AudioClip> Clip(double seconds)
    {
        auto* clip = static_cast<::AudioClip*>(
            Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        // Recorded before the data is loaded, so TearDown also finds a clip whose Reload failed.
        // That failure is only an expectation, and the wrapper is returned either way.
        m_Clips.push_back(clip->GetInstanceID());
        clip->m_Type = kAudioTypeWAV;
        clip->m_3D = false;
        const std::vector<uint8_t> bytes = audio_test::SineWav(seconds, 8000);
        clip->SetAudioData(bytes.data(), bytes.size());
        EXPECT_TRUE(clip->Reload());
        return WrapperOf<VE::AudioClip>(clip);
    }
    AudioManager* m_Manager = nullptr;
    std::vector<InstanceID> m_Clips;
};

TEST_F(AudioTest, VolumeAloneKeepsThePitch)
{
    GameObject* holder = nullptr;
    ::AudioSource* source = Speaker("speaker", &holder);
    source->SetPitch(1.5f);
    Ref<VE::GameObject> go = WrapperOf<VE::GameObject>(holder);
    HashTween::AudioTo(go, HashTween::HashOf("volume", 0.25, "time", 0.25));
    for (int i = 0; i < 30 && TweenCount(go) > 0; ++i)
    {
        Frames(1);
        // Checked in every frame, not just at the end, so that a pitch changed for a moment and
        // then put back would show as well.
        EXPECT_EQ(source->GetPitch(), 1.5f);
    }
    EXPECT_EQ(TweenCount(go), 0);
    EXPECT_EQ(go->get_audio()->get_volume(), 0.25f);
    // The shortcut the tween reads the source through is typed AudioSource for scripts too.
    for (objrt::ClassInfo* klass : {VE::Component::StaticClass(), VE::GameObject::StaticClass()})
    {
        // The getter's declared return type is what counts here, not the object it returns, and it
        // has to hold on both Component and GameObject.
        const objrt::PropertyInfo* audio = objrt::reflection::FindPropertyInHierarchy(klass, "audio");
        ASSERT_TRUE(audio && audio->getter) << klass->FullName();
        EXPECT_EQ(audio->getter->ret.klass, VE::AudioSource::StaticClass()) << klass->FullName();
    }

    // Without any source: the error, and the tween goes.
    Ref<VE::GameObject> mute = Make("mute");
    HashTween::AudioTo(mute, HashTween::HashOf("volume", 0.25));
    Frames(2);
    EXPECT_EQ(Logged("HashTween Error: AudioTo requires an AudioSource."), 1);
    EXPECT_EQ(TweenCount(mute), 0);
    EXPECT_EQ(HashTween::Count(), 0);
}

// A stab at a pitch of zero never ends its clip, and so never ends; a negative pitch lasts the
// clip's own length.
using ZeroPitchStabTest = AudioTest;

// Runs on the same fixture as the other audio tests; the alias only gives it a suite name of its
// own.
TEST_F(ZeroPitchStabTest, AStabAtPitchZeroLastsForGood)
{
    Ref<VE::AudioClip> clip = Clip(3.0);
    // With a clip of 3 s, pitch 0 must give an infinite time and pitch -1 must give 3 s, not -3 s.
    for (auto [pitch, time] : {std::pair{0.0f, std::numeric_limits<float>::infinity()}, std::pair{-1.0f, 3.0f}})
    {
        GameObject* still = nullptr;
        Speaker("still", &still);
        Ref<VE::GameObject> stillGo = WrapperOf<VE::GameObject>(still);
        HashTween::Stab(stillGo, HashTween::HashOf("audioclip", clip, "pitch", pitch));
        Frames(1);
        // Exact equality works for the first pair, since infinity equals itself; a tolerance would
        // subtract the two and get NaN.
        EXPECT_EQ(FirstTween(stillGo)->time, time) << pitch;
    }
}

TEST_F(AudioTest, AStabLastsTheClipAtItsPitchAndPlaysOnEveryLoop)
{
    GameObject* holder = nullptr;
    ::AudioSource* source = Speaker("stabbed", &holder);
    Ref<VE::GameObject> go = WrapperOf<VE::GameObject>(holder);
    Ref<VE::AudioClip> clip = Clip(3.0);
    HashTween::Stab(go, HashTween::HashOf("audioclip", clip, "pitch", 2, "volume", 0.5, "looptype", "loop"));
    Frames(1);
    Ref<HashTween> t = FirstTween(go);
    ASSERT_TRUE(t && t->isRunning);
    // The 3 s clip at pitch 2 takes 3 / 2 = 1.5 s.
    EXPECT_FLOAT_EQ(t->time, 1.5f);
    EXPECT_EQ(source->GetPitch(), 2.0f);
    EXPECT_EQ(source->GetOneShots().size(), 1u);
    // The restart after 1.5 s plays it again.
    RunUntil(1.6f);
    // 1.6 s lies past the first end at 1.5 s and well before the second at 3 s, so exactly one
    // restart is due. The first shot still counts in the list.
    EXPECT_EQ(source->GetOneShots().size(), 2u);


    // No source: one is added, not playing on its own.
    Ref<VE::GameObject> bare = Make("bare");
    HashTween::Stab(bare, clip, 0);
    Frames(1);
    Ref<VE::AudioSource> added = bare->get_audio();
    ASSERT_TRUE(added);
    // Goes from the wrapper to the native source through its cached pointer with an unchecked
    // cast; the assertion above keeps a missing source from being dereferenced.
    auto* native = static_cast<::AudioSource*>(added->m_VantaRuntimeReferenceData.cachedPtr);
    EXPECT_FALSE(native->GetPlayOnAwake());
    EXPECT_EQ(native->GetOneShots().size(), 1u);
}
}
}
