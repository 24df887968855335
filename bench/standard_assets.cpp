// The camera effects of the standard-asset scripts on the OpenGL ES 3 device over
// headless EGL, each beside the same work issued from C++ in the same run:
// BloomFrame/240 runs Bloom.OnRenderImage (high quality, anamorphic flares at intensity
// 1) on a 240 x 240 image, Baseline_BloomBlits/240 the same blits with BlitMaterial on
// the bloom's own materials and textures from the same pool; GlowFrame/240 runs
// GlowEffect.OnRenderImage with 3 iterations, Baseline_GlowBlits/240 the same reduction,
// four-tap cones (BlitMultiTap) and composite; DepthOfFieldFrame/240 runs
// DepthOfField34.OnRenderImage (Low resolution, background only, no bokeh),
// Baseline_DepthOfFieldBlits/240 its fifteen blits on its materials and pooled
// textures, both on a picture of vertical stripes that they must blur; LutConvert/32
// runs ColorCorrectionLut.Convert of a 1024 x 32 strip, Baseline_LutReorder/32 the same
// reordering of the strip's GetPixels colours into one Texture3D written directly (the
// two volumes must hold the same texels). Every frame ends in glFinish; each frame
// row measures its baseline paired with it, slice by slice.
// CharacterControlFrame/50 runs one frame of 50 CameraRelativeControls on character
// controllers standing on a ground box, each with its move and rotate sticks (100
// joysticks on a grid of the screen) while five fingers rest on five of the sticks: every
// joystick's Update, then every control's; Baseline_ControllerMove/50 makes the same 50
// CharacterController moves from C++. FollowCameras/100 runs one LateUpdate of 100
// SmoothFollow cameras on 100 targets that turn and climb every frame;
// Baseline_FollowArithmetic/100 does the same yaw, height and look-at arithmetic written
// directly on 100 transforms. CombineChildren/200 runs CombineChildren.Start over 200
// child cubes of one material (their renderers switched on again before each run),
// Baseline_ConcatMeshes/200 concatenates the same transformed streams into one engine
// mesh from C++; both merges must match.
#include "Classes/Vanta/SystemInfoBindings.h"
#include "api/Camera.h"
#include "api/GL.h"
#include "api/GameObject.h"
#include "api/Graphics.h"
#include "api/Textures.h"
#include "api/RenderTexture.h"
#include "api/standard-assets/effects/Bloom.h"
#include "api/standard-assets/effects/BlurAndGlow.h"
#include "api/standard-assets/effects/ColorCorrectionLut.h"
#include "api/standard-assets/effects/DepthOfField34.h"
#include "api/Mesh.h"
#include "api/Renderer.h"
#include "api/Material.h"
#include "api/standard-assets/utility/MeshCombining.h"
#include "runtime/render/Mesh.h"
#include "runtime/objects/Transform.h"
#include "api/standard-assets/mobile/JoystickControls.h"
#include "api/standard-assets/utility/FollowCameras.h"
#include "api/values/Mathf.h"
#include "api/GUIElements.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "api/services/Time.h"
#include "api/standard-assets/effects/tests/EffectShaderFiles.h"
#include "fuzz/support/BuiltinResources.h"
#include "fuzz/support/GuiWorld.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/Texture3D.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/render/RenderServices.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"
#include "runtime/text/TextTestSupport.h"

#include "bench/support/Gles3BenchDevice.h"
#include "bench/support/RatioReporter.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace VE = VantaEngine;
namespace SA = standard_assets;
using objrt::Ref;

// Both reductions come out whole: 240 / 2 = 120 for the half-size textures and 240 / 4 = 60 for
// the quarter-size ones. The stripes below need a multiple of 16 to hold as much black as white
// (240 / 16 = 15 pairs).
constexpr int kSide = 240;
constexpr float kSourceGrey = 0.5f; // the source image every frame row starts from

// A shader that gives id 0 ends the whole process with status 1, so the callers hand the result
// straight on without testing it.
InstanceID LoadShader(const char* file)
{
    const InstanceID id = effects_support::LoadEffectShader(file);
    if (id == 0)
    {
        std::fprintf(stderr, "%s does not load\n", file);
        std::exit(1);
    }
    return id;
}

// The cast is unchecked: the id must belong to an object of type T, or the pointer is used as the
// wrong class. Code that can meet a null result, such as Inspect and SameVolume, tests for it
// itself.
template <class T> T* Native(InstanceID id)
{
    return static_cast<T*>(Object::FindByInstanceID(id));
}
// From a script wrapper to its engine object by way of the instance id. The wrapper is
// dereferenced, so it must not be null.
template <class T, class M> T* Native(const Ref<M>& managed)
{
    return Native<T>(managed->GetInstanceID());
}
// The opposite way to Native: from an engine id to the script wrapper, which is the form the
// effects' shader fields take.
Ref<VE::Shader> ShaderOf(InstanceID id)
{
    return Ref<VE::Shader>::FromRaw(GetScriptingWrapper(Object::FindByInstanceID(id)));
}

// The script player (its window and view on the recording device), then the OpenGL ES 3
// device made current for the frames; the effects on one camera object, their images.
struct World
{
    vanta::fuzz::GuiWorld gui;
    // Declared after gui and so constructed after it. Start() is called once the script player is
    // up, which leaves this device as the one made current last.
    vanta::bench::Gles3BenchDevice gles;
    objrt::Handle<SA::Bloom> bloom;
    objrt::Handle<SA::GlowEffect> glow;
    objrt::Handle<SA::DepthOfField34> dof;
    // Kept as ids and resolved on every use: Managed() gives the wrapper for the script side,
    // Native() the engine texture for the C++ side.
    InstanceID source = 0, destination = 0;
    // The depth of field's source: vertical stripes of 8 black and 8 white texels, so
    // that its blur shows in the picture.
    InstanceID stripes = 0;
    // Stays false when the device does not start or the trial frames at the end of the constructor
    // fail. Paired and Alone test it before they run any frame, since the handles and materials
    // may then be unset.
    bool ok = false;

    World()
    {
        vanta::fuzz::StartScriptPlayer(gui, "VantaEngine.StandardAssets.dll", nullptr, &RegisterSystemInfoBindings);
        // Leaves ok false and the handles empty; nothing below can work without a current context.
        if (!gles.Start())
            return;
        vanta::fuzz::InstallBuiltinResourcesAt(text_test::MakeTempFolder("bench_standard_assets") +
                                               "/vanta default resources");
        InstallRenderServices();
        // Blits binds a reference to the pool when it is constructed, so a pool has to exist
        // before the first C++ frame. One that is already there is kept, so that both sides draw
        // from the same one.
        if (!GetTempRenderTexturePool())
            CreateTempRenderTexturePool();
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Effects"));
        go->AddComponent<VE::Camera>();
        Ref<SA::Bloom> b = go->AddComponent<SA::Bloom>();
        // BloomBlitsFrame writes out the passes for exactly this quality and flare mode. Changing
        // either here means changing the sequence of blits there, or SamePicture compares two
        // different effects. Plain numbers such as the intensity are read from the component and
        // follow on their own.
        b->quality = SA::Bloom::BloomQuality::High;
        b->lensflareMode = SA::Bloom::LensFlareStyle::Anamorphic;
        b->lensflareIntensity = 1.0f;
        b->screenBlendShader = ShaderOf(LoadShader("BlendForBloom.shader"));
        b->blurAndFlaresShader = ShaderOf(LoadShader("MultipassHollywoodFlares.shader"));
        b->brightPassFilterShader = ShaderOf(LoadShader("BrightPassFilter2.shader"));
        b->lensFlareShader = ShaderOf(LoadShader("LensFlareCreate.shader"));
        bloom = objrt::Handle<SA::Bloom>(b);
        Ref<SA::GlowEffect> g = go->AddComponent<SA::GlowEffect>();
        // GlowBlitsFrame reads this count from the component, so a new value changes both sides
        // alike.
        g->blurIterations = 3;
        g->downsampleShader = ShaderOf(LoadShader("GlowDownsample.shader"));
        g->blurShader = ShaderOf(LoadShader("GlowConeTap.shader"));
        g->compositeShader = ShaderOf(LoadShader("GlowCompose.shader"));
        glow = objrt::Handle<SA::GlowEffect>(g);
        Ref<SA::DepthOfField34> d = go->AddComponent<SA::DepthOfField34>();
        // These three settings choose the branch of the effect that DofBlitsFrame spells out blit
        // by blit; they cannot change here alone.
        d->resolution = SA::DepthOfField34::DofResolution::Low;
        d->quality = SA::DepthOfField34::Dof34QualitySetting::OnlyBackground;
        d->bokeh = false;
        d->dofShader = ShaderOf(LoadShader("DepthOfField34.shader"));
        d->dofBlurShader = ShaderOf(LoadShader("SeparableWeightedBlurDof34.shader"));
        d->bokehShader = ShaderOf(LoadShader("Bokeh34.shader"));
        dof = objrt::Handle<SA::DepthOfField34>(d);
        Ref<VE::RenderTexture> src = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
        Ref<VE::RenderTexture> dst = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
        source = src->GetInstanceID();
        destination = dst->GetInstanceID();
        // The clear works on whatever texture is active, so the source is made active first and
        // let go again afterwards. Its grey of 0.5 is what DidItsWork later compares the result
        // with.
        VE::RenderTexture::set_active(src);
        VE::GL::Clear(false, true, VE::Color(kSourceGrey, kSourceGrey, kSourceGrey, 1));
        VE::RenderTexture::set_active(nullptr);
        {
            Ref<VE::Texture2D> pattern = objrt::New<VE::Texture2D>(kSide, kSide);
            Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(kSide * kSide);
            // Columns 0 to 7 give (x / 8) % 2 = 0 and are black, 8 to 15 give 1 and are white, and
            // so on: 30 stripes with 29 edges between them and a mean of 0.5. BlurredTheStripes
            // depends on these figures.
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    pixels->Data()[y * kSide + x] = (x / 8) % 2 ? VE::Color(1, 1, 1, 1) : VE::Color(0, 0, 0, 1);
            pattern->SetPixels(pixels);
            pattern->Apply();
            Ref<VE::RenderTexture> st =
                objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
            // The effect takes a RenderTexture as its source, so the pattern is copied into one.
            // The Texture2D is needed for this blit alone and is destroyed after it.
            VE::Graphics::Blit(pattern, st);
            stripes = st->GetInstanceID();
            VE::Object::DestroyImmediate(pattern);
        }
        // One frame of each makes their materials.
        b->OnRenderImage(src, dst);
        // The glow is started by hand before its first frame; for the other two effects the
        // OnRenderImage call is enough to get their materials made.
        g->Start();
        g->OnRenderImage(src, dst);
        d->OnRenderImage(Ref<VE::RenderTexture>::FromRaw(GetScriptingWrapper(Object::FindByInstanceID(stripes))), dst);
        // Waits for the trial frames to finish, so that their one-time work does not run on into
        // the first measured slice.
        glFinish();
        // The C++ sides borrow the effects' materials, so a dead one would leave them nothing to
        // draw with. The pool count must be back at 0 here because FrameRed later takes any count
        // above 0 as a temporary that a frame kept.
        ok = SA::Alive(b->screenBlend) && SA::Alive(g->m_BlurMaterial) && g->get_enabled() &&
             SA::Alive(d->dofMaterial) && SA::Alive(d->dofBlurMaterial) && d->get_enabled() &&
             GetTempRenderTexturePool()->GetHandedOutCount() == 0;
        if (!ok)
            std::fprintf(stderr, "the effects did not render their first frame\n");
    }
};

// Built on the first call and shared by all rows. The object is never deleted, so no destructor
// touches the device or the script player while the process is ending.
World& TheWorld()
{
    static World* s_World = new World();
    return *s_World;
}

// Looked up afresh for every call, which is part of the cost of the script side's frames.
Ref<VE::RenderTexture> Managed(InstanceID id)
{
    return Ref<VE::RenderTexture>::FromRaw(GetScriptingWrapper(Object::FindByInstanceID(id)));
}

// The pool and the blits as the effects use them, without the script layer.
struct Blits
{
    // Bound when a Blits is constructed, which each C++ frame does anew. The pool must exist by
    // then, as World's constructor sees to.
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* Get(int w, int h)
    {
        // Depth, format and the other arguments are the same for every temporary, so the size
        // alone tells them apart. A null result stops the process, which lets the frame functions
        // use the texture without a test.
        RenderTexture* rt = pool.GetTemporary(w, h, 0, 7, kTempRTFromScript, 0, 1);
        if (!rt)
            std::abort();
        return rt;
    }
    void Release(RenderTexture* rt) { pool.Release(rt); }
    // Clears the colour to black with alpha 0 and leaves rt as the active target. Callers follow
    // it with a blit that names its own destination.
    static void Clear(RenderTexture* rt)
    {
        RenderTexture::SetActive(rt, 0, -1);
        const float black[4] = {0, 0, 0, 0};
        ClearRenderTarget(kClearColor, black, 1.0f, 0);
    }
};

// Without the glFinish the clock would stop once the commands were queued, and the drawing would
// be charged to whichever side ran next.
void BloomScriptFrame(World& world)
{
    world.bloom.Target()->OnRenderImage(Managed(world.source), Managed(world.destination));
    glFinish();
}

// Issues the bloom's blits in the order its script does, with the script's materials and the
// settings read from the component. Each material value is set just before the blit that needs it,
// because one material serves several passes with different values. Every temporary is given back
// before the end, which the row's check relies on.
void BloomBlitsFrame(World& world)
{
    Ref<SA::Bloom> b = world.bloom.Target();
    Vanta::Material* screen = Native<Vanta::Material>(b->screenBlend);
    Vanta::Material* flares = Native<Vanta::Material>(b->blurAndFlaresMaterial);
    Vanta::Material* bright = Native<Vanta::Material>(b->brightPassFilterMaterial);
    auto* source = Native<RenderTexture>(world.source);
    auto* destination = Native<RenderTexture>(world.destination);
    // Properties are found by their exact spelling, so the double h in _Threshhold has to stay as
    // the shader has it.
    const FastPropertyName offsets("_Offsets"), threshhold("_Threshhold"), tint("_TintColor"),
        saturation("_Saturation"), stretch("_StretchWidth"), intensity("_Intensity"), colorBuffer("_ColorBuffer");
    // The ratio is 1 because the image is square (240 / 240). It divides the horizontal offsets
    // below, so a source of another shape would need its real ratio here.
    const float unit = 1.0f / 512.0f, widthOverHeight = 1.0f;
    const float t = b->bloomThreshhold;
    const VE::Color tc = b->bloomThreshholdColor, fa = b->flareColorA;
    const float spread = b->sepBlurSpread, holly = b->hollyStretchWidth, flareIntensity = b->lensflareIntensity;
    Blits blits;
    {
        // The image goes from 240 to 120 to 60 with pass 2, then through pass 6 into quarter.
        // down4 is a second texture of quarter size, so that the last step reads one and writes
        // the other.
        RenderTexture* quarter = blits.Get(kSide / 4, kSide / 4);
        RenderTexture* half = blits.Get(kSide / 2, kSide / 2);
        BlitMaterial(source, half, screen, 2, true);
        RenderTexture* down4 = blits.Get(kSide / 4, kSide / 4);
        BlitMaterial(half, down4, screen, 2, true);
        BlitMaterial(down4, quarter, screen, 6, true);
        // Given back as soon as they have been read, so that the pool can hand them out again for
        // the requests that follow.
        blits.Release(down4);
        blits.Release(half);
        RenderTexture* second = blits.Get(kSide / 4, kSide / 4);
        // The scalar threshold scales all four channels of the threshold colour, alpha included.
        bright->SetColor(threshhold, ColorRGBAf(tc.r * t, tc.g * t, tc.b * t, tc.a * t));
        BlitMaterial(quarter, second, bright, 1, true);
        // Each round blurs along y into a fresh texture, then along x into another, and second
        // follows the newest result. The new texture is fetched before the old one is released;
        // the other way round the pool could return the very texture that is about to be read. The
        // spread grows by a quarter each round: 1, 1.25, 1.5 times sepBlurSpread.
        for (int iter = 0; iter < b->bloomBlurIterations; ++iter)
        {
            const float s = (1.0f + iter * 0.25f) * spread;
            RenderTexture* blur4 = blits.Get(kSide / 4, kSide / 4);
            flares->SetColor(offsets, ColorRGBAf(0, s * unit, 0, 0));
            BlitMaterial(second, blur4, flares, 4, true);
            blits.Release(second);
            second = blur4;
            blur4 = blits.Get(kSide / 4, kSide / 4);
            flares->SetColor(offsets, ColorRGBAf(s / widthOverHeight * unit, 0, 0, 0));
            BlitMaterial(second, blur4, flares, 4, true);
            blits.Release(second);
            second = blur4;
            // The first round replaces what quarter held, the reduced picture, with its blur.
            // Later rounds draw through pass 10 with no clear, so the earlier rounds are still
            // there to build on. With 0 rounds quarter would keep the reduced picture.
            if (iter == 0)
            {
                Blits::Clear(quarter);
                BlitCopy(second, quarter);
            }
            else
                BlitMaterial(second, quarter, screen, 10, true);
        }
        // From here second holds the gathered blur, and quarter becomes free as a work texture for
        // the flares.
        Blits::Clear(second);
        BlitMaterial(quarter, second, screen, 6, true);
        RenderTexture* flares4 = blits.Get(kSide / 4, kSide / 4);
        const float stretchWidth = holly / widthOverHeight * unit;
        flares->SetColor(offsets, ColorRGBAf(1, 0, 0, 0));
        // This is the flares material, so the value set on the bright-pass material under the same
        // name is untouched. The layout differs too: the threshold sits in x, and y is a constant
        // 1.
        flares->SetColor(threshhold, ColorRGBAf(b->lensflareThreshhold, 1, 0, 0));
        // The flare colour is multiplied by its own alpha and by the intensity. With red 0.4,
        // alpha 0.75 and intensity 1, red becomes 0.3 and alpha, multiplied by itself, 0.5625.
        flares->SetColor(tint, ColorRGBAf(fa.r * fa.a * flareIntensity, fa.g * fa.a * flareIntensity,
                                          fa.b * fa.a * flareIntensity, fa.a * fa.a * flareIntensity));
        flares->SetFloat(saturation, b->lensFlareSaturation);
        // The five blits up to the loop take turns between quarter and flares4: second to quarter,
        // to flares4, then three stretches of 1, 2 and 4 times the width, which end in quarter.
        // Adding or removing one of them would leave the newest picture in flares4, while the code
        // after them reads quarter.
        BlitMaterial(second, quarter, flares, 2, true);
        BlitMaterial(quarter, flares4, flares, 3, true);
        flares->SetColor(offsets, ColorRGBAf(stretchWidth, 0, 0, 0));
        flares->SetFloat(stretch, holly);
        BlitMaterial(flares4, quarter, flares, 1, true);
        flares->SetFloat(stretch, holly * 2.0f);
        BlitMaterial(quarter, flares4, flares, 1, true);
        flares->SetFloat(stretch, holly * 4.0f);
        BlitMaterial(flares4, quarter, flares, 1, true);
        // Two blits a round bring the result back to quarter for any count, 0 included. Both run
        // along x, which draws the flares out sideways.
        for (int iter = 0; iter < b->hollywoodFlareBlurIterations; ++iter)
        {
            const float w = holly * 2.0f / widthOverHeight * unit;
            flares->SetColor(offsets, ColorRGBAf(w, 0, 0, 0));
            BlitMaterial(quarter, flares4, flares, 4, true);
            flares->SetColor(offsets, ColorRGBAf(w, 0, 0, 0));
            BlitMaterial(flares4, quarter, flares, 4, true);
        }
        // The flares go into second at full strength. The same property gets bloomIntensity
        // straight afterwards for the final composite, so the two settings cannot trade places.
        screen->SetFloat(intensity, 1.0f);
        BlitMaterial(quarter, second, screen, 9, true);
        blits.Release(flares4);
        screen->SetFloat(intensity, b->bloomIntensity);
        screen->SetTexture(colorBuffer, source);
        // The result grows in two steps, 60 to 120 by a plain copy and 120 to 240 in the
        // composite, which also reads the untouched source through _ColorBuffer.
        RenderTexture* up = blits.Get(kSide / 2, kSide / 2);
        BlitCopy(second, up);
        BlitMaterial(up, destination, screen, 1, true);
        // All remaining temporaries go back here; one left out would make FrameRed return -1 and
        // fail the row.
        blits.Release(up);
        blits.Release(second);
        blits.Release(quarter);
        glFinish();
    }
}

void GlowScriptFrame(World& world)
{
    world.glow.Target()->OnRenderImage(Managed(world.source), Managed(world.destination));
    glFinish();
}

// Reduces the source to quarter size, blurs it with four-tap blits between two textures, then lays
// the glow over a copy of the source. The materials are those the script made in its trial frame.
void GlowBlitsFrame(World& world)
{
    Ref<SA::GlowEffect> g = world.glow.Target();
    Vanta::Material* down = Native<Vanta::Material>(g->m_DownsampleMaterial);
    Vanta::Material* blur = Native<Vanta::Material>(g->m_BlurMaterial);
    Vanta::Material* composite = Native<Vanta::Material>(g->m_CompositeMaterial);
    auto* source = Native<RenderTexture>(world.source);
    auto* destination = Native<RenderTexture>(world.destination);
    const FastPropertyName color("_Color");
    const VE::Color tint = g->glowTint;
    // The part of the intensity above 1 goes into the blur's alpha: 1.5 gives (1.5 - 1) * 0.25 =
    // 0.125 and so an alpha of 0.375 below. At 1 or less the boost is 0, and the composite's
    // alpha, clamped to 0 ... 1, carries the intensity instead.
    const float boost = std::fmin(std::fmax((g->glowIntensity - 1.0f) * 0.25f, 0.0f), 1.0f);
    Blits blits;
    {
        RenderTexture* buffer = blits.Get(kSide / 4, kSide / 4);
        down->SetColor(color, ColorRGBAf(tint.r, tint.g, tint.b, tint.a / 4.0f));
        BlitMaterial(source, buffer, down, -1, true);
        blur->SetColor(color, ColorRGBAf(1, 1, 1, 0.25f + boost));
        // Every round reads buffer and writes next, then next takes its place. Fetching next
        // before buffer is released keeps the two apart. With 0 rounds the reduced picture goes
        // straight to the composite.
        for (int i = 0; i < g->blurIterations; ++i)
        {
            RenderTexture* next = blits.Get(kSide / 4, kSide / 4);
            // The taps move outwards along the diagonals with each round: a blurSpread of 0.6
            // would give offsets of 0.5, 1.1 and 1.7.
            const float o = 0.5f + static_cast<float>(i) * g->blurSpread;
            const Vector2f taps[4] = {Vector2f(o, o), Vector2f(-o, o), Vector2f(o, -o), Vector2f(-o, -o)};
            BlitMultiTap(buffer, next, blur, 4, taps);
            blits.Release(buffer);
            buffer = next;
        }
        // The copy has to come first: the composite draws over the destination without clearing it
        // and takes in the glow alone, so the picture itself comes from this copy.
        BlitCopy(source, destination);
        composite->SetColor(color, ColorRGBAf(1, 1, 1, std::fmin(std::fmax(g->glowIntensity, 0.0f), 1.0f)));
        BlitMaterial(buffer, destination, composite, -1, true);
        blits.Release(buffer);
        glFinish();
    }
}

void DofScriptFrame(World& world)
{
    world.dof.Target()->OnRenderImage(Managed(world.stripes), Managed(world.destination));
    glFinish();
}

// The depth of field at Low resolution, background only, without bokeh: the circle of
// confusion, the two reductions with their blurs (a pair at half size, the hexagon at a
// quarter), the defocus composite and the background composite.
void DofBlitsFrame(World& world)
{
    Ref<SA::DepthOfField34> d = world.dof.Target();
    Vanta::Material* dof = Native<Vanta::Material>(d->dofMaterial);
    Vanta::Material* blur = Native<Vanta::Material>(d->dofBlurMaterial);
    auto* source = Native<RenderTexture>(world.stripes);
    auto* destination = Native<RenderTexture>(world.destination);
    const FastPropertyName extrude("_ForegroundBlurExtrude"), curve("_CurveParams"),
        invSize("_InvRenderTargetSize"), offsets("offsets"), tapLow("_TapLow"), tapMedium("_TapMedium"),
        tapLowBackground("_TapLowBackground");
    // There is something to read because World's constructor has already drawn one script frame.
    // Taking the value from the material spares this side the camera and focus arithmetic.
    const ColorRGBAf curveParams = dof->GetColor(curve); // as the script's last frame set it
    const float s = 1.0f / 512.0f, spread = d->maxBlurSpread;
    Blits blits;
    {
        dof->SetFloat(extrude, d->foregroundBlurExtrude);
        dof->SetColor(curve, curveParams);
        // This property follows the target's size through the frame: 1/240 here, 2/240 = 1/120 for
        // the half-size reduction and 4/240 = 1/60 for the quarter-size one.
        dof->SetColor(invSize, ColorRGBAf(1.0f / kSide, 1.0f / kSide, 0, 0));
        RenderTexture* medium = blits.Get(kSide / 2, kSide / 2);
        RenderTexture* defocus = blits.Get(kSide / 2, kSide / 2);
        RenderTexture* low = blits.Get(kSide / 4, kSide / 4);
        // Source and target are the same texture, so what this pass writes stays in the stripes
        // for the frames after it. BlurredTheStripes reads the red of that texture as its
        // reference and needs the stripes still visible there.
        BlitMaterial(source, source, dof, 3, true);
        dof->SetColor(invSize, ColorRGBAf(2.0f / kSide, 2.0f / kSide, 0, 0));
        BlitMaterial(source, medium, dof, 6, true);
        // A two-step blur, along y into tmp and along x back into medium, so the result is in
        // medium for the next reduction and for both composites.
        RenderTexture* tmp = blits.Get(kSide / 2, kSide / 2);
        blur->SetColor(offsets, ColorRGBAf(0, spread * s, 0, 0));
        BlitMaterial(medium, tmp, blur, 4, true);
        blur->SetColor(offsets, ColorRGBAf(spread * s, 0, 0, 0));
        BlitMaterial(tmp, medium, blur, 4, true);
        blits.Release(tmp);
        dof->SetColor(invSize, ColorRGBAf(4.0f / kSide, 4.0f / kSide, 0, 0));
        BlitMaterial(medium, low, dof, 6, true);
        tmp = blits.Get(kSide / 4, kSide / 4);
        // The four directions are up, sideways and the two diagonals. The from and to tables swap
        // low and tmp each time, so that after an even number of blits the result is in low, the
        // texture bound as _TapLow below.
        const ColorRGBAf hex[4] = {ColorRGBAf(0, spread * s, 0, 0), ColorRGBAf(spread * s, 0, 0, 0),
                                   ColorRGBAf(spread * s, spread * s, 0, 0), ColorRGBAf(spread * s, -spread * s, 0, 0)};
        RenderTexture* from[4] = {low, tmp, low, tmp};
        RenderTexture* to[4] = {tmp, low, tmp, low};
        for (int i = 0; i < 4; ++i)
        {
            blur->SetColor(offsets, hex[i]);
            BlitMaterial(from[i], to[i], blur, 0, true);
        }
        blits.Release(tmp);
        blur->SetTexture(tapLow, low);
        blur->SetTexture(tapMedium, medium);
        // No source texture is passed: the pass takes its input from the low and medium textures
        // just bound to the material. They must be set before this call.
        BlitMaterial(nullptr, defocus, blur, 3, true);
        dof->SetTexture(tapLowBackground, defocus);
        dof->SetTexture(tapMedium, medium);
        BlitMaterial(source, destination, dof, 0, true);
        // defocus and medium are still read by the last blit, so they may go back to the pool only
        // after it.
        blits.Release(defocus);
        blits.Release(medium);
        blits.Release(low);
        glFinish();
    }
}

// The red of the destination's middle pixel after one more frame over a destination
// filled with a marker colour; negative when a temporary was kept.
constexpr float kMarker = 0.3f;
// Fills the destination with a red of 0.3, runs one frame and reads back the pixel at (120, 120).
// A frame that draws nothing leaves the 0.3 standing, which DidItsWork can tell from the source's
// 0.5. ReadPixels works on the active texture, hence the switch before it and the reset after it.
float FrameRed(World& world, void (*frame)(World&))
{
    VE::RenderTexture::set_active(Managed(world.destination));
    VE::GL::Clear(false, true, VE::Color(kMarker, 0, 0, 0));
    VE::RenderTexture::set_active(nullptr);
    frame(world);
    VE::RenderTexture::set_active(Managed(world.destination));
    Ref<VE::Texture2D> read = objrt::New<VE::Texture2D>(1, 1);
    read->ReadPixels(VE::Rect(kSide / 2, kSide / 2, 1, 1), 0, 0);
    const float red = read->GetPixels()->Data()[0].r;
    VE::RenderTexture::set_active(nullptr);
    // Every check makes a texture of its own and has to destroy it, as the checks run several
    // times per row.
    VE::Object::DestroyImmediate(read);
    return GetTempRenderTexturePool()->GetHandedOutCount() == 0 ? red : -1.0f;
}
// After a row's loop: one more frame must draw over the marker a picture at least as
// bright as the grey source (each effect only adds light to it) and give every
// temporary back, else the row measured frames that did nothing or drew the wrong thing.
bool DidItsWork(World& world, void (*frame)(World&))
{
    const float red = FrameRed(world, frame);
    // A kept temporary arrives here as -1. That is far enough from the marker to pass the first
    // test, and it is the lower bound of 0.48 that turns it away.
    return std::fabs(red - kMarker) > 0.02f && red >= kSourceGrey - 0.02f;
}
// The red of the middle row of a render texture, 0 ... 1.
std::vector<float> MiddleRow(InstanceID id)
{
    VE::RenderTexture::set_active(Managed(id));
    Ref<VE::Texture2D> read = objrt::New<VE::Texture2D>(kSide, 1);
    // Reads a strip one texel high at y = 120. One row is enough because the stripes run
    // vertically, which makes the rows of the source alike.
    read->ReadPixels(VE::Rect(0, kSide / 2, kSide, 1), 0, 0);
    Ref<objrt::Array<VE::Color>> pixels = read->GetPixels();
    std::vector<float> red(kSide);
    for (int x = 0; x < kSide; ++x)
        red[x] = pixels->Data()[x].r;
    VE::RenderTexture::set_active(nullptr);
    VE::Object::DestroyImmediate(read);
    return red;
}
// After a depth-of-field row's loop: one more frame must blur the stripes (their steps
// between neighbours at most 0.6 of the source's in the middle row), keep their mean
// brightness, and give every temporary back.
bool BlurredTheStripes(World& world, void (*frame)(World&))
{
    // Runs the one extra frame whose result is examined below. The red itself does not matter
    // here, just the sign that reports a kept temporary.
    if (FrameRed(world, frame) < 0)
        return false;
    const std::vector<float> before = MiddleRow(world.stripes), after = MiddleRow(world.destination);
    double stepsBefore = 0, stepsAfter = 0, mean = 0;
    // Adds up the height differences between neighbours. The source gives about 29, one for each
    // edge from 0 to 1, so the result may have 17.4 at most. Merely softening the edges would not
    // lower the sum, since a ramp from 0 to 1 still climbs by 1; the contrast between the stripes
    // has to fall.
    for (int x = 0; x + 1 < kSide; ++x)
    {
        stepsBefore += std::fabs(before[x + 1] - before[x]);
        stepsAfter += std::fabs(after[x + 1] - after[x]);
    }
    for (float r : after)
        mean += r / kSide;
    // The bound of 10 refuses a source that has lost its stripes, for which 0 against 0 would
    // otherwise count as blurred. The mean is 0.5 for equal black and white; the range of 0.3 to
    // 0.7 refuses a flat black or white picture, which has no steps either.
    const bool blurred = stepsBefore > 10 && stepsAfter <= 0.6 * stepsBefore && mean > 0.3 && mean < 0.7;
    if (!blurred)
        std::fprintf(stderr, "the depth of field left steps %.1f of %.1f, mean %.2f\n", stepsAfter, stepsBefore, mean);
    return blurred;
}
bool DrewItsPicture(World& world, void (*frame)(World&))
{
    // The check is chosen by comparing function pointers, so a new depth-of-field frame function
    // has to be named here or it is judged by the brightness of one pixel.
    return frame == &DofScriptFrame || frame == &DofBlitsFrame ? BlurredTheStripes(world, frame)
                                                                : DidItsWork(world, frame);
}
// Both sides of a paired row draw the same picture.
bool SamePicture(World& world, void (*script)(World&), void (*blits)(World&))
{
    // Compares one pixel of each side. If both kept a temporary, both would be -1 and match, which
    // is why Paired asks DrewItsPicture about each side first.
    const float a = FrameRed(world, script), b = FrameRed(world, blits);
    if (std::fabs(a - b) > 0.02f)
        std::fprintf(stderr, "the script frame drew red %.3f, the C++ blits %.3f\n", a, b);
    return std::fabs(a - b) <= 0.02f;
}

// The script's frames and the C++ blits take turns in short slices (which goes first
// alternates), so that a machine whose speed changes for seconds at a time changes both
// alike; the blits' rate goes into the paired-baseline counter.
void Paired(benchmark::State& state, void (*script)(World&), void (*blits)(World&))
{
    // The first row to get here builds the world, outside the timed loop.
    World& world = TheWorld();
    if (!world.ok)
    {
        state.SkipWithError("no effects");
        return;
    }
    // Every iteration runs four frames, two per side. Longer slices would let a change of speed
    // fall on one side more than on the other.
    constexpr int kSlice = 2;
    using Clock = std::chrono::steady_clock;
    double scriptSeconds = 0, blitSeconds = 0;
    bool scriptFirst = true;
    for (auto _ : state)
    {
        auto slice = [&](void (*frame)(World&)) {
            const auto start = Clock::now();
            for (int i = 0; i < kSlice; ++i)
                frame(world);
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        if (scriptFirst)
        {
            scriptSeconds += slice(script);
            blitSeconds += slice(blits);
        }
        else
        {
            blitSeconds += slice(blits);
            scriptSeconds += slice(script);
        }
        // Swapping the order each time spreads any advantage of going first or second over both
        // sides.
        scriptFirst = !scriptFirst;
    }
    // The checks draw further frames, so they wait until the loop is over and do not enter the
    // times. A failed check drops the row's figures altogether.
    if (!DrewItsPicture(world, script) || !DrewItsPicture(world, blits) || !SamePicture(world, script, blits))
    {
        state.SkipWithError("a frame left no picture or kept a temporary");
        return;
    }
    // Frames of one side, not of both: 100 iterations are 200 script frames and 200 C++ frames.
    const double frames = static_cast<double>(state.iterations()) * kSlice;
    // Set as a finished number from the script side's own seconds. The library's time for the loop
    // covers both sides and would give a rate that belongs to neither.
    state.counters["items_per_second"] = frames / scriptSeconds;
    state.counters[vanta::bench::RatioReporter::kPairedBaseline] = frames / blitSeconds;
}

// One of the two sides alone, for its own figure.
void Alone(benchmark::State& state, void (*frame)(World&))
{
    World& world = TheWorld();
    if (!world.ok)
    {
        state.SkipWithError("no effects");
        return;
    }
    // Here the loop holds one side alone, so the library's own timing is right and an iteration is
    // one frame.
    for (auto _ : state)
        frame(world);
    if (!DrewItsPicture(world, frame))
    {
        state.SkipWithError("a frame left no picture or kept a temporary");
        return;
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- The joystick character controls ----

constexpr int kCharacters = 50;

// Sets up the characters, their sticks and the five touches once, and works out in advance the
// moves the baseline will repeat. Both sides then move the same character controllers, so neither
// has a scene of its own.
struct MobileWorld
{
    std::vector<objrt::Handle<SA::Joystick>> sticks;
    std::vector<objrt::Handle<SA::CameraRelativeControl>> controls;
    std::vector<InstanceID> controllers;
    // One move per controller, in the same order as controllers. Worked out once in the
    // constructor, so the baseline pays for the moves and not for the stick and camera arithmetic.
    std::vector<Vector3f> movements;
    bool ok = false;

    MobileWorld()
    {
        TheWorld(); // the script player, with the shell's touch input
        // The manager is made by hand and put into its slot before the ground and the characters,
        // because those are physics objects. GetPhysicsManager() below reads the gravity from it.
        auto* manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, manager);
        manager->PostLoad(0);
        Ref<VE::GameObject> ground = objrt::New<VE::GameObject>(System::String::NewUtf8("Ground"));
        // The box is 0.5 high and centred at -0.25, so its top lies at y = 0. It reaches 30 units
        // each way from the middle, well past the characters.
        ground->get_transform()->set_position(VE::Vector3(0, -0.25f, 0));
        Ref<VE::BoxCollider> box = ground->AddComponent<VE::BoxCollider>();
        Native<BoxCollider>(box)->SetSize(Vector3f(60, 0.5f, 60));
        Ref<VE::GameObject> camera = objrt::New<VE::GameObject>(System::String::NewUtf8("Camera"));
        // The camera looks down at 45 degrees, so a stick pushed forward gives a direction with a
        // vertical part. The baseline's moves drop that part, as seen below.
        camera->get_transform()->set_rotation(VE::Quaternion::Euler(45, 0, 0));
        // 40-pixel sticks on a 16 x 24 grid of the 640 x 960 screen: move sticks first.
        auto stick = [&](int cell) {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Stick"));
            go->get_transform()->set_localScale(VE::Vector3(0, 0, 0));
            Ref<VE::GUITexture> gui = go->AddComponent<VE::GUITexture>();
            // The cell number gives column and row: cell 17 is column 1, row 1, with its corner at
            // (40, 40). The 100 sticks take up seven rows, the last with four in it, and do not
            // overlap, so a finger falls on one stick.
            gui->set_pixelInset(VE::Rect(static_cast<float>(cell % 16) * 40.0f,
                                         static_cast<float>(cell / 16) * 40.0f, 40.0f, 40.0f));
            Ref<SA::Joystick> j = go->AddComponent<SA::Joystick>();
            j->Start();
            sticks.push_back(objrt::Handle<SA::Joystick>(j));
            return j;
        };
        for (int i = 0; i < kCharacters; ++i)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Player"));
            // Ten columns 4 units apart from x = -18 to 18 and five rows from z = -8 to 8, which
            // keeps the characters clear of each other and on the ground box.
            go->get_transform()->set_position(
                VE::Vector3(static_cast<float>(i % 10) * 4.0f - 18.0f, 1.05f, static_cast<float>(i / 10) * 4.0f - 8.0f));
            Ref<VE::CharacterController> controller = go->AddComponent<VE::CharacterController>();
            controllers.push_back(controller->GetInstanceID());
            Ref<SA::CameraRelativeControl> control = go->AddComponent<SA::CameraRelativeControl>();
            // Even cells are move sticks and odd ones rotate sticks: control 3 gets cells 6 and 7.
            control->moveJoystick = stick(2 * i);
            control->rotateJoystick = stick(2 * i + 1);
            control->cameraTransform = camera->get_transform();
            // The camera is shared by all controls, the pivot is not: each control gets an object
            // of its own to turn.
            control->cameraPivot = objrt::New<VE::GameObject>(System::String::NewUtf8("Pivot"))->get_transform();
            // Called by hand, after the sticks and transforms it may need have been set.
            control->Start();
            controls.push_back(objrt::Handle<SA::CameraRelativeControl>(control));
        }
        // Five fingers resting on the centres of five sticks (screen pixels; the view's
        // points are half of them, y from the top).
        for (int finger = 0; finger < 5; ++finger)
        {
            // The cells are 0, 7, 14, 21 and 28, which makes three move sticks (controls 0, 7 and
            // 14) and two rotate sticks (controls 3 and 10).
            const int cell = finger * 7;
            // Finger 3 rests on cell 21, column 5 and row 1: its centre is (220, 60) in pixels,
            // which becomes (110, 480 - 30 = 450) in points.
            const float x = static_cast<float>(cell % 16) * 40.0f + 20.0f;
            const float y = static_cast<float>(cell / 16) * 40.0f + 20.0f;
            plat::TouchInjector::Get().Down(finger, {x * 0.5f, 480.0f - y * 0.5f});
        }
        // The first input step takes in the fingers, the frame lets the joysticks latch on to
        // them, and the second step gives the touches the state that the measured frames then see.
        // The loop takes no further input step, so each of its frames meets the same touches.
        ProcessInputForFrame();
        Frame();
        ProcessInputForFrame();
        // The moves the controls make now, for the baseline.
        const Vector3f gravity = GetPhysicsManager()->GetGravity();
        const float step = VE::Time::get_deltaTime();
        for (auto& control : controls)
        {
            // The stick's direction is turned by the camera, flattened and brought to length 1,
            // then scaled by speed and by the larger of the two axes: a stick at (0.3, -0.8) moves
            // at 0.8 of the speed. At (0, 0) the factor is 0, which leaves gravity alone.
            const VE::Vector2 m = control.Target()->moveJoystick->position;
            VE::Vector3 flat = camera->get_transform()->TransformDirection(VE::Vector3(m.x, 0, m.y));
            flat.y = 0;
            flat.Normalize();
            flat = flat * (control.Target()->speed * std::max(std::fabs(m.x), std::fabs(m.y)));
            // Gravity is added as a velocity and the sum is multiplied by the frame's time, so the
            // move is a distance. It does not build up from frame to frame, which suits characters
            // that stay on the ground.
            movements.push_back(Vector3f((flat.x + gravity.x) * step, (flat.y + gravity.y) * step,
                                         (flat.z + gravity.z) * step));
        }
        // A step of 0 would make all the moves zero and the baseline would measure nothing. The
        // number of held sticks shows that the touches reached the joysticks, not merely the input
        // service.
        ok = VE::Input::get_touchCount() == 5 && step > 0.0f;
        int held = 0;
        for (auto& j : sticks)
            held += j.Target()->IsFingerDown() ? 1 : 0;
        ok = ok && held == 5;
        if (!ok)
            std::fprintf(stderr, "the controls did not take the five fingers (%d held)\n", held);
    }
    // All joysticks go before the first control, so that every control reads the stick positions
    // of this frame and not those of the frame before.
    void Frame()
    {
        for (auto& j : sticks)
            j.Target()->Update();
        for (auto& control : controls)
            control.Target()->Update();
    }
};
// Built on first use and kept until the process ends, like TheWorld().
MobileWorld& TheMobileWorld()
{
    static MobileWorld* s_World = new MobileWorld();
    return *s_World;
}
void ControlsFrame(MobileWorld& world)
{
    world.Frame();
}
void MovesFrame(MobileWorld& world)
{
    // The lookup by id is inside the measured part, so the baseline includes finding each
    // controller.
    for (size_t i = 0; i < world.controllers.size(); ++i)
        Native<CharacterController>(world.controllers[i])->Move(world.movements[i]);
}
// The sides take turns frame by frame, the script first. They share the controllers, so each
// starts from where the other left them. There is no picture to check afterwards; the
// constructor's ok has to vouch for the set-up.
void PairedControls(benchmark::State& state)
{
    MobileWorld& world = TheMobileWorld();
    if (!world.ok)
    {
        state.SkipWithError("no controls");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double scriptSeconds = 0, nativeSeconds = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        ControlsFrame(world);
        scriptSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        MovesFrame(world);
        nativeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double frames = static_cast<double>(state.iterations());
    // Counted in characters: 50 for every frame of either side.
    state.counters["items_per_second"] = frames * kCharacters / scriptSeconds;
    state.counters[vanta::bench::RatioReporter::kPairedBaseline] = frames * kCharacters / nativeSeconds;
}
void MovesAlone(benchmark::State& state)
{
    MobileWorld& world = TheMobileWorld();
    if (!world.ok)
    {
        state.SkipWithError("no controls");
        return;
    }
    for (auto _ : state)
        MovesFrame(world);
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

// ---- The follow cameras ----

constexpr int kFollowers = 100;

// Two sets of cameras follow one set of targets: scripted ones with a SmoothFollow each and direct
// ones that are bare transforms. As each set has its own transforms, neither side's smoothing
// disturbs the other's.
struct FollowWorld
{
    std::vector<objrt::Handle<SA::SmoothFollow>> followers;
    std::vector<objrt::Handle<VE::Transform>> targets, scripted, direct;
    int frame = 0;
    FollowWorld()
    {
        TheWorld();
        auto make = [](const char* name) {
            return objrt::New<VE::GameObject>(System::String::NewUtf8(name))->get_transform();
        };
        for (int i = 0; i < kFollowers; ++i)
        {
            Ref<VE::Transform> target = make("Target");
            target->set_position(VE::Vector3(static_cast<float>(i), 0, 0));
            targets.push_back(objrt::Handle<VE::Transform>(target));
            Ref<VE::Transform> camera = make("Trailer");
            Ref<SA::SmoothFollow> follow = camera->get_gameObject()->AddComponent<SA::SmoothFollow>();
            follow->target = target;
            // FollowDirectFrame has the distance 3 and the height 2 as literals, so these values
            // have to change in both places.
            follow->distance = 3.0f;
            follow->height = 2.0f;
            followers.push_back(objrt::Handle<SA::SmoothFollow>(follow));
            scripted.push_back(objrt::Handle<VE::Transform>(camera));
            direct.push_back(objrt::Handle<VE::Transform>(make("Direct")));
        }
    }
    // The targets turn and climb a little each frame.
    void MoveTargets()
    {
        // At frame 10, target 5 faces 35 degrees and stands at height 1. The yaw wraps at 360 and
        // the height drops back to 0 every 50 frames, so a long run keeps to the same small range
        // of values.
        ++frame;
        for (int i = 0; i < kFollowers; ++i)
        {
            Ref<VE::Transform> t = targets[static_cast<size_t>(i)].Target();
            t->set_eulerAngles(VE::Vector3(0, static_cast<float>((frame * 3 + i) % 360), 0));
            t->set_position(VE::Vector3(static_cast<float>(i), static_cast<float>(frame % 50) * 0.1f, 0));
        }
    }
};
FollowWorld& TheFollowWorld()
{
    static FollowWorld* s_World = new FollowWorld();
    return *s_World;
}
void FollowScriptFrame(FollowWorld& world)
{
    for (auto& follow : world.followers)
        follow.Target()->LateUpdate();
}
void FollowDirectFrame(FollowWorld& world)
{
    // The smoothing steps below scale with this time; one reading serves all the cameras.
    const float step = VE::Time::get_deltaTime();
    for (int i = 0; i < kFollowers; ++i)
    {
        Ref<VE::Transform> target = world.targets[static_cast<size_t>(i)].Target();
        Ref<VE::Transform> self = world.direct[static_cast<size_t>(i)].Target();
        // LerpAngle takes the shorter way round, from 350 to 10 degrees through 0. A plain Lerp
        // would swing the camera backwards through 180 whenever the target's yaw wraps.
        const float yaw = VE::Mathf::LerpAngle(self->get_eulerAngles().y, target->get_eulerAngles().y, 3.0f * step);
        const float height =
            VE::Mathf::Lerp(self->get_position().y, target->get_position().y + 2.0f, 2.0f * step);
        // The offset of 3 along z is turned by the smoothed yaw and subtracted, which puts the
        // camera behind the target: at a yaw of 90 degrees it stands 3 units towards negative x.
        // The height from this sum is then replaced by the smoothed one.
        VE::Vector3 position = target->get_position() - VE::Quaternion::Euler(0, yaw, 0) * VE::Vector3(0, 0, 3.0f);
        position.y = height;
        self->set_position(position);
        // LookAt has to come after the new position, since the direction starts from there. The
        // yaw it leaves is where the next frame's smoothing begins.
        self->LookAt(target);
    }
}
void PairedFollow(benchmark::State& state)
{
    FollowWorld& world = TheFollowWorld();
    using Clock = std::chrono::steady_clock;
    double scriptSeconds = 0, directSeconds = 0;
    for (auto _ : state)
    {
        // One move of the targets serves both sides and happens before either clock starts, so its
        // cost is in neither figure.
        world.MoveTargets();
        auto start = Clock::now();
        FollowScriptFrame(world);
        scriptSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        FollowDirectFrame(world);
        directSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["items_per_second"] = frames * kFollowers / scriptSeconds;
    state.counters[vanta::bench::RatioReporter::kPairedBaseline] = frames * kFollowers / directSeconds;
}
void FollowAlone(benchmark::State& state)
{
    FollowWorld& world = TheFollowWorld();
    for (auto _ : state)
    {
        // The library times the whole loop here, so the targets' movement counts towards this row,
        // unlike in the paired one.
        world.MoveTargets();
        FollowDirectFrame(world);
    }
    state.SetItemsProcessed(state.iterations() * kFollowers);
}

// ---- The lookup-strip conversion ----

constexpr int kLutSide = 32;

// A 1024 x 32 strip (readable), the lookup effect, and the volume the C++ side fills.
struct LutWorld
{
    objrt::Handle<SA::ColorCorrectionLut> lut;
    objrt::Handle<VE::Texture2D> strip;
    objrt::Handle<VE::Texture3D> volume;

    LutWorld()
    {
        TheWorld(); // the script player and the device
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Lookup"));
        lut = objrt::Handle<SA::ColorCorrectionLut>(go->AddComponent<SA::ColorCorrectionLut>());
        // The strip is 32 slices of 32 x 32 side by side: 1024 texels wide and 32 high.
        const int width = kLutSide * kLutSide;
        Ref<VE::Texture2D> t = objrt::New<VE::Texture2D>(width, kLutSide);
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(width * kLutSide);
        // Each texel's colour tells its own place: red the column within the slice, green the row,
        // blue the slice. Texel (65, 31) gets (1/31, 1, 2/31). No two texels are alike, so a
        // reordering that puts one in the wrong place shows up in SameVolume. The divisor is 31 so
        // that the last index gives exactly 1.
        for (int y = 0; y < kLutSide; ++y)
            for (int x = 0; x < width; ++x)
                pixels->Data()[y * width + x] = VE::Color((x % kLutSide) / 31.0f, y / 31.0f, (x / kLutSide) / 31.0f, 1);
        t->SetPixels(pixels);
        t->Apply();
        strip = objrt::Handle<VE::Texture2D>(t);
        // SameVolume compares size and format as well as texels, so this volume must be made the
        // way the script makes its own. It is filled again for every run and not recreated.
        volume = objrt::Handle<VE::Texture3D>(
            objrt::New<VE::Texture3D>(kLutSide, kLutSide, kLutSide, VE::TextureFormat::ARGB32, false));
    }
};
LutWorld& TheLutWorld()
{
    static LutWorld* s_World = new LutWorld();
    return *s_World;
}
void LutScriptConvert(LutWorld& world)
{
    world.lut.Target()->Convert(world.strip.Target(), System::String::NewUtf8("strip"));
}
// The same reordering written directly: the strip's pixels into the volume's layout.
void LutDirectReorder(LutWorld& world)
{
    // Fetching the pixels and allocating the new array both fall within the measured time.
    Ref<objrt::Array<VE::Color>> strip = world.strip.Target()->GetPixels();
    constexpr int n = kLutSide;
    Ref<objrt::Array<VE::Color>> colors = objrt::Array<VE::Color>::New(n * n * n);
    const VE::Color* from = strip->Data();
    VE::Color* to = colors->Data();
    // Slice k starts at column k * 32 of the strip, and the rows are taken from the far end, so
    // green runs the other way. For i = 1, j = 0, k = 2 the target is index 2049 and the source 65
    // + 31 * 1024 = 31809, which is texel (65, 31) of the strip.
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                to[i + j * n + k * n * n] = from[k * n + i + (n - 1 - j) * n * n];
    Ref<VE::Texture3D> volume = world.volume.Target();
    volume->SetPixels(colors);
    volume->Apply();
}
// Both volumes hold the same texels (read back from the native textures).
bool SameVolume(Ref<VE::Texture3D> a, Ref<VE::Texture3D> b)
{
    // Anything that would make the comparison meaningless, such as a missing texture, other sizes,
    // another format or no readable data, counts as different.
    auto* na = Native<Texture3D>(a);
    auto* nb = Native<Texture3D>(b);
    if (!na || !nb || na->GetDataWidth() != nb->GetDataWidth() || na->GetDataHeight() != nb->GetDataHeight() ||
        na->GetDepth() != nb->GetDepth() || na->GetFormat() != nb->GetFormat() || !na->GetImageData() ||
        !nb->GetImageData())
        return false;
    // The top level of the two ARGB32 volumes.
    const size_t bytes = static_cast<size_t>(na->GetDataWidth()) * na->GetDataHeight() * na->GetDepth() * 4;
    // For 32 x 32 x 32 texels of 4 bytes this is 131072. A size of 0 is refused because comparing
    // no bytes would report equal volumes, and the other two tests keep memcmp inside both
    // buffers.
    if (bytes == 0 || bytes > na->GetImageDataSize() || bytes > nb->GetImageDataSize())
        return false;
    if (std::memcmp(na->GetImageData(), nb->GetImageData(), bytes) != 0)
    {
        std::fprintf(stderr, "the converted volume differs from the C++ reordering\n");
        return false;
    }
    return true;
}
// Times one conversion and one reordering per iteration, the script first. The check afterwards
// looks at what the last iteration left on each side and runs no further conversion.
void PairedLut(benchmark::State& state)
{
    LutWorld& world = TheLutWorld();
    using Clock = std::chrono::steady_clock;
    double scriptSeconds = 0, directSeconds = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        LutScriptConvert(world);
        scriptSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        LutDirectReorder(world);
        directSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    Ref<VE::Texture3D> converted = world.lut.Target()->converted3DLut;
    // The order matters: the converted texture must be alive before its width is asked for, and
    // the bytes are compared last.
    if (!SA::Alive(converted) || converted->get_width() != kLutSide || !SameVolume(converted, world.volume.Target()))
    {
        state.SkipWithError("the strip was not converted, or not into the volume the C++ side made");
        return;
    }
    const double conversions = static_cast<double>(state.iterations());
    state.counters["items_per_second"] = conversions / scriptSeconds;
    state.counters[vanta::bench::RatioReporter::kPairedBaseline] = conversions / directSeconds;
}
void LutAlone(benchmark::State& state)
{
    LutWorld& world = TheLutWorld();
    for (auto _ : state)
        LutDirectReorder(world);
    state.SetItemsProcessed(state.iterations());
}

// ---- Mesh combining ----

constexpr int kCubes = 200;

// A cube of 24 vertices (four a face, normals, tangents, uvs, colours) and 36 indices.
struct CubeStreams
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv, uv1;
    std::vector<ColorRGBAf> colors;
    std::vector<int32_t> indices;
    CubeStreams()
    {
        // The face normals. Each face gets four vertices of its own, so that its corners can carry
        // that face's normal and tangent.
        const Vector3f axes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                  Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
        for (int f = 0; f < 6; ++f)
        {
            const Vector3f n = axes[f];
            // u must not run along the normal, or the cross product below would be zero. The top
            // and bottom faces take x, the others y.
            const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
            const Vector3f v = Cross(n, u);
            // Taken before the face's vertices are added: face f starts at vertex 4 * f.
            const int base = static_cast<int>(positions.size());
            for (int c = 0; c < 4; ++c)
            {
                // Bit 0 of c picks the side along u and bit 1 the side along v, so corners 0 to 3
                // are (-, -), (+, -), (-, +) and (+, +).
                const float su = (c & 1) ? 0.5f : -0.5f, sv = (c & 2) ? 0.5f : -0.5f;
                positions.push_back(n * 0.5f + u * su + v * sv);
                normals.push_back(n);
                tangents.push_back(Vector4f(u.x, u.y, u.z, -1.0f));
                uv.emplace_back(su + 0.5f, sv + 0.5f);
                uv1.emplace_back(su + 0.5f, sv + 0.5f);
                colors.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
            }
            // The two triangles share the edge from corner 1 to corner 2 and turn the same way
            // about the normal, so the whole face points outwards.
            for (int k : {0, 1, 2, 1, 3, 2})
                indices.push_back(base + k);
        }
    }
};

// Copies the C++ streams into script arrays and a script mesh, so that the cubes the script
// combines have the same vertices, in the same order, as those CombineDirect transforms.
Ref<VE::Mesh> ManagedCube(const CubeStreams& cube)
{
    Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
    const int n = static_cast<int>(cube.positions.size());
    auto positions = objrt::Array<VE::Vector3>::New(n);
    auto normals = objrt::Array<VE::Vector3>::New(n);
    auto tangents = objrt::Array<VE::Vector4>::New(n);
    auto uv = objrt::Array<VE::Vector2>::New(n);
    auto colors = objrt::Array<VE::Color>::New(n);
    for (int i = 0; i < n; ++i)
    {
        const Vector3f& p = cube.positions[i];
        const Vector3f& q = cube.normals[i];
        const Vector4f& t = cube.tangents[i];
        (*positions)[i] = VE::Vector3(p.x, p.y, p.z);
        (*normals)[i] = VE::Vector3(q.x, q.y, q.z);
        (*tangents)[i] = VE::Vector4(t.x, t.y, t.z, t.w);
        (*uv)[i] = VE::Vector2(cube.uv[i].x, cube.uv[i].y);
        (*colors)[i] = VE::Color(1, 1, 1, 1);
    }
    auto indices = objrt::Array<int32_t>::New(static_cast<int32_t>(cube.indices.size()));
    for (size_t i = 0; i < cube.indices.size(); ++i)
        (*indices)[static_cast<int32_t>(i)] = cube.indices[i];
    // The vertices go first, as the other streams and the triangles refer to them by index.
    mesh->set_vertices(positions);
    mesh->set_normals(normals);
    mesh->set_tangents(tangents);
    mesh->set_uv(uv);
    // One array serves both channels, since uv and uv1 of CubeStreams hold the same values.
    mesh->set_uv2(uv);
    mesh->set_colors(colors);
    mesh->set_triangles(indices);
    return mesh;
}

// A parent turned and moved, 200 child cubes of one material on a grid under it; the
// script side combines them, the C++ side concatenates the same transformed streams.
struct CombineWorld
{
    CubeStreams cube;
    objrt::Handle<VE::GameObject> parent;
    objrt::Handle<SA::CombineChildren> combine;
    std::vector<InstanceID> children; // the children's transforms
    Vector3f firstCorner; // the first cube's first vertex in the parent's space
    bool ok = false;
    CombineWorld()
    {
        TheWorld();
        // All the children share this one mesh; they differ in their transforms.
        Ref<VE::Mesh> mesh = ManagedCube(cube);
        Ref<VE::Shader> shader = ShaderOf(LoadShader("FastBlur.shader"));
        Ref<VE::Material> material = objrt::New<VE::Material>(shader);
        Ref<VE::GameObject> p = objrt::New<VE::GameObject>(System::String::NewUtf8("Rocks"));
        // Moving and turning the parent makes its space differ from the world's. A merge that
        // stopped at world coordinates would give another first vertex and fail SameMerge.
        p->get_transform()->set_position(VE::Vector3(1, 2, 3));
        p->get_transform()->set_eulerAngles(VE::Vector3(0, 30, 0));
        parent = objrt::Handle<VE::GameObject>(p);
        for (int i = 0; i < kCubes; ++i)
        {
            Ref<VE::GameObject> child = objrt::New<VE::GameObject>(System::String::NewUtf8("Cube"));
            // The parent comes before the local position and scale, so that those hold in the
            // parent's space.
            child->get_transform()->set_parent(p->get_transform());
            // Twenty to a row, 1.5 apart: cube 45 is in column 5 of row 2, at (7.5, 0, 3). The
            // heights go round 1, 1.5 and 2, so the matrices differ by more than their position.
            child->get_transform()->set_localPosition(
                VE::Vector3(static_cast<float>(i % 20) * 1.5f, 0, static_cast<float>(i / 20) * 1.5f));
            child->get_transform()->set_localScale(VE::Vector3(1, 1 + (i % 3) * 0.5f, 1));
            child->AddComponent<VE::MeshFilter>()->set_sharedMesh(mesh);
            child->AddComponent(System::String::NewUtf8("MeshRenderer"));
            child->get_renderer()->set_sharedMaterial(material);
            children.push_back(child->get_transform()->GetInstanceID());
        }
        combine = objrt::Handle<SA::CombineChildren>(p->AddComponent<SA::CombineChildren>());
        // SameMerge expects 36 indices a cube, which is the count for plain triangles and not for
        // strips.
        combine.Target()->generateTriangleStrips = false;
        ok = VE::Object::op_Implicit(p->get_transform()->GetChild(kCubes - 1)->get_renderer());
        if (!ok)
            std::fprintf(stderr, "the cubes have no renderers\n");
    }
};
CombineWorld& TheCombineWorld()
{
    static CombineWorld* s_World = new CombineWorld();
    return *s_World;
}

// The merged mesh's vertex count and its first vertex; the mesh is destroyed after.
struct Merged
{
    uint32_t vertices = 0, indices = 0;
    Vector3f first;
};
Merged Inspect(Mesh* mesh)
{
    Merged m;
    // A missing mesh gives counts of 0, which SameMerge refuses.
    if (!mesh)
        return m;
    m.vertices = mesh->GetVertexCount();
    std::vector<int32_t> tri;
    // Reads the first submesh alone; both sides are expected to put all their triangles there.
    mesh->GetTriangles(tri, 0);
    m.indices = static_cast<uint32_t>(tri.size());
    const VertexData& data = mesh->GetVertexData();
    if (m.vertices > 0 && data.HasChannel(0))
        m.first = *data.MakeVector3Iterator(0);
    return m;
}

// The script side: the children's renderers on again, Start, the merged mesh dropped.
Merged CombineScript(CombineWorld& world)
{
    Ref<VE::GameObject> parent = world.parent.Target();
    Ref<VE::Transform> t = parent->get_transform();
    // Start is meant to find the cubes as they were before the first merge. The loop is part of
    // the script side's measured time.
    for (int i = 0; i < kCubes; ++i)
        t->GetChild(i)->get_renderer()->set_enabled(true);
    world.combine.Target()->Start();
    // The merged mesh is looked for on the parent itself, where the merge of a single material is
    // expected to put it.
    Ref<VE::MeshFilter> filter = parent->GetComponent<VE::MeshFilter>();
    Ref<VE::Mesh> merged = filter->get_sharedMesh();
    const Merged m = Inspect(Native<Mesh>(merged));
    // The counts have been taken, so the filter lets go of the mesh before it is destroyed.
    // Without this the next run would start with a mesh already on the parent, and every iteration
    // would leave one more in memory.
    filter->set_sharedMesh(nullptr);
    VE::Object::DestroyImmediate(merged);
    return m;
}

// The same merge from C++: every child's matrix into the parent's space, the cube's
// streams transformed (normals by the inverse transpose) into one engine mesh.
Merged CombineDirect(CombineWorld& world)
{
    const CubeStreams& cube = world.cube;
    ::Transform* parent = Native<::Transform>(world.parent.Target()->get_transform());
    // Fetched once, since it is the same for all the children.
    const Matrix4x4f toParent = parent->GetWorldToLocalMatrix();
    const size_t n = cube.positions.size(), total = n * kCubes;
    std::vector<Vector3f> positions(total), normals(total);
    std::vector<Vector4f> tangents(total);
    std::vector<Vector2f> uv(total), uv1(total);
    std::vector<ColorRGBAf> colors(total);
    std::vector<int32_t> indices;
    indices.reserve(cube.indices.size() * kCubes);
    for (int c = 0; c < kCubes; ++c)
    {
        auto* child = Native<::Transform>(world.children[static_cast<size_t>(c)]);
        Matrix4x4f toWorld, m;
        child->GetLocalToWorldMatrix(toWorld);
        // The child's own matrix applies first, then the parent's inverse: from the cube's space
        // to the world, then into the parent's space.
        MultiplyMatrices4x4(&toParent, &toWorld, &m);
        Matrix4x4f normalMatrix;
        Matrix4x4f::Invert(m, normalMatrix);
        normalMatrix.Transpose();
        const size_t base = n * static_cast<size_t>(c);
        for (size_t i = 0; i < n; ++i)
        {
            positions[base + i] = m.MultiplyPoint3(cube.positions[i]);
            // The scale changes the length of a direction, so it is brought back to 1. Tangents go
            // through the same matrix as the normals, and their w, which is a sign and not a
            // direction, is copied unchanged.
            normals[base + i] = Normalize(normalMatrix.MultiplyVector3(cube.normals[i]));
            const Vector4f& t = cube.tangents[i];
            const Vector3f tt = Normalize(normalMatrix.MultiplyVector3(Vector3f(t.x, t.y, t.z)));
            tangents[base + i] = Vector4f(tt.x, tt.y, tt.z, t.w);
            uv[base + i] = cube.uv[i];
            uv1[base + i] = cube.uv1[i];
            colors[base + i] = cube.colors[i];
        }
        // The cube's indices count from 0, so each copy is moved on by the vertices before it:
        // cube 3 starts at 72, and its index 2 becomes 74.
        for (int32_t k : cube.indices)
            indices.push_back(k + static_cast<int32_t>(base));
    }
    // This side makes the engine mesh itself and so must destroy it after Inspect has read it; no
    // script object owns it.
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const auto count = static_cast<uint32_t>(total);
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetColorsFloat(colors.data(), count);
    mesh->SetUv(0, uv.data(), count);
    mesh->SetUv(1, uv1.data(), count);
    mesh->SetTangents(tangents.data(), count);
    mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0);
    const Merged merged = Inspect(mesh);
    DestroyObjectNow(mesh);
    return merged;
}

// Both sides merged 200 cubes into the same mesh (counts and the first vertex).
bool SameMerge(CombineWorld& world)
{
    // Merges once more on each side. The expected totals are 4800 vertices and 7200 indices, so
    // two equally empty meshes do not pass. The first vertex shows whether both used the same
    // space and began with the same cube; 1e-4 allows for rounding along the two paths.
    const Merged a = CombineScript(world), b = CombineDirect(world);
    const bool same = a.vertices == 24u * kCubes && a.vertices == b.vertices && a.indices == 36u * kCubes &&
                      a.indices == b.indices && std::fabs(a.first.x - b.first.x) < 1e-4f &&
                      std::fabs(a.first.y - b.first.y) < 1e-4f && std::fabs(a.first.z - b.first.z) < 1e-4f;
    if (!same)
        std::fprintf(stderr, "the merges differ: %u/%u vertices, %u/%u indices\n", a.vertices, b.vertices, a.indices,
                     b.indices);
    return same;
}

void PairedCombine(benchmark::State& state)
{
    CombineWorld& world = TheCombineWorld();
    if (!world.ok)
    {
        state.SkipWithError("no cubes");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double scriptSeconds = 0, directSeconds = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        // The result is handed to DoNotOptimize because nothing else in the loop uses it. Each
        // side's time includes reading the mesh back and destroying it.
        benchmark::DoNotOptimize(CombineScript(world));
        scriptSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        benchmark::DoNotOptimize(CombineDirect(world));
        directSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (!SameMerge(world))
    {
        state.SkipWithError("the two merges differ");
        return;
    }
    const double merges = static_cast<double>(state.iterations());
    state.counters["items_per_second"] = merges / scriptSeconds;
    state.counters[vanta::bench::RatioReporter::kPairedBaseline] = merges / directSeconds;
}
void CombineAlone(benchmark::State& state)
{
    // This row asks for the same world as the paired one, so whichever runs first pays for
    // building it, outside its loop.
    CombineWorld& world = TheCombineWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(CombineDirect(world));
    state.SetItemsProcessed(state.iterations());
}
} // namespace

// Wall time: the device draws on the driver's threads, which the main thread's CPU time
// leaves out. The frame rows carry their baselines paired; the baselines alone follow.
BENCHMARK_CAPTURE(Paired, BloomFrame, &BloomScriptFrame, &BloomBlitsFrame)->Name("BloomFrame/240")->UseRealTime();
BENCHMARK_CAPTURE(Paired, GlowFrame, &GlowScriptFrame, &GlowBlitsFrame)->Name("GlowFrame/240")->UseRealTime();
BENCHMARK_CAPTURE(Paired, DepthOfFieldFrame, &DofScriptFrame, &DofBlitsFrame)
    ->Name("DepthOfFieldFrame/240")
    ->UseRealTime();
BENCHMARK_CAPTURE(Alone, BloomBlits, &BloomBlitsFrame)->Name("Baseline_BloomBlits/240")->UseRealTime();
BENCHMARK_CAPTURE(Alone, GlowBlits, &GlowBlitsFrame)->Name("Baseline_GlowBlits/240")->UseRealTime();
BENCHMARK_CAPTURE(Alone, DepthOfFieldBlits, &DofBlitsFrame)->Name("Baseline_DepthOfFieldBlits/240")->UseRealTime();
// From here on the rows keep the library's default, the main thread's CPU time. The paired ones
// are unaffected in their rates, which come from their own clock readings.
BENCHMARK(PairedLut)->Name("LutConvert/32");
BENCHMARK(LutAlone)->Name("Baseline_LutReorder/32");
BENCHMARK(PairedCombine)->Name("CombineChildren/200");
BENCHMARK(CombineAlone)->Name("Baseline_ConcatMeshes/200");
BENCHMARK(PairedControls)->Name("CharacterControlFrame/50");
BENCHMARK(MovesAlone)->Name("Baseline_ControllerMove/50");
BENCHMARK(PairedFollow)->Name("FollowCameras/100");
BENCHMARK(FollowAlone)->Name("Baseline_FollowArithmetic/100");

int main(int argc, char** argv)
{
    // Has to come before the benchmarks run: the worlds are built on first use, and MobileWorld
    // then produces a physics manager by its class id.
    AddClassRegistration(&RegisterPhysicsClasses);
    return vanta::bench::RunWithBaselines(
        argc, argv, "Camera effect frames per second relative to the same blits issued from C++, and characters per "
        "second of joystick-driven control frames relative to the same character moves from C++, and follow "
        "cameras per second relative to the same arithmetic on transforms:",
        {},
        vanta::bench::kDriverRepetitions);
}
