// The camera post effects with fields from damaged or hostile scene values: each input
// chooses an effect, sets every serialized field of it from the following bytes (sizes,
// shifts, iteration counts, enumerations outside their members, NaN and infinities)
// and renders one 64 x 64 frame through it on the recording device. The frame ends
// without a crash or a hang and every temporary render texture is back in the pool.
//
// Input: byte 0 the effect (bits 0-2: 0 Blur, 1 FastBloom, 2 TiltShiftHdr, 3 SunShafts,
// 4 Bloom, 5 BloomAndLensFlares, 6 ContrastEnhance, 7 Crease; with bit 5 set 0 GlobalFog,
// 1 EdgeDetectEffectNormals, 2 DepthOfField34, 3 AmbientObscurance, 4 CameraMotionBlur
// (two frames, the camera turned and moved between them), 5 DepthOfFieldScatter (with
// compute shaders when bit 6 is set), 6 Vignetting, 7 Fisheye, ScreenOverlay,
// ColorCorrectionLut, NoiseAndGrain, ColorCorrectionCurves (two frames, the curves
// changed between them), Tonemapping (three frames) or AntialiasingAsPostEffect by the
// next byte modulo 7),
// bit 3 of it a missing shader, then the effect's fields in declaration order as 32-bit
// values (a flag or a choice of object as one byte). With bit 4 set the effect is one of
// the first-pass family instead (bits 0-2 and bit 5 its number
// modulo 11: ColorCorrectionEffect, GrayscaleEffect, SepiaToneEffect, TwirlEffect,
// VortexEffect, BlurEffect, GlowEffect, SSAOEffect, ContrastStretchEffect, MotionBlur,
// NoiseEffect), run as the engine runs it: Start (and OnEnable where it has one), the frame
// when it stayed enabled, then OnDisable.
#include "Classes/Vanta/SystemInfoBindings.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/RenderTexture.h"
#include "api/Transform.h"
#include "api/standard-assets/effects/Bloom.h"
#include "api/standard-assets/effects/BloomAndLensFlares.h"
#include "api/standard-assets/effects/BlurAndGlow.h"
#include "api/standard-assets/effects/AmbientObscurance.h"
#include "api/standard-assets/effects/CameraMotionBlur.h"
#include "api/standard-assets/effects/AntialiasingAsPostEffect.h"
#include "api/standard-assets/effects/ColorCorrectionCurves.h"
#include "api/standard-assets/effects/ColorCorrectionLut.h"
#include "api/standard-assets/effects/Tonemapping.h"
#include "api/standard-assets/effects/ContrastAndCrease.h"
#include "api/standard-assets/effects/DepthOfField34.h"
#include "api/standard-assets/effects/DepthOfFieldScatter.h"
#include "api/standard-assets/effects/EdgeDetectEffectNormals.h"
#include "api/standard-assets/effects/GlobalFog.h"
#include "api/standard-assets/effects/NoiseAndGrain.h"
#include "api/standard-assets/effects/ScreenEffects.h"
#include "api/standard-assets/effects/ImageEffectBase.h"
#include "api/standard-assets/effects/SSAOEffect.h"
#include "api/standard-assets/effects/StatefulEffects.h"
#include "api/Textures.h"
#include "api/standard-assets/effects/OptimizedBlur.h"
#include "api/standard-assets/effects/TiltShiftAndSunShafts.h"
#include "api/standard-assets/effects/tests/EffectShaderFiles.h"
#include "fuzz/support/BuiltinResources.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "fuzz/support/ByteInput.h"
#include "fuzz/support/GuiWorld.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/shaders/Shader.h"
#include "runtime/text/TextTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The recording device compiles nothing: a stand-in takes each program.
class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ProgramType = 6; }
    // Binding does nothing, so a pass that uses this program can be set up and drawn without any
    // compiled code behind it.
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

using objrt::Ref;
namespace VE = VantaEngine;
namespace SA = standard_assets;
using vanta::fuzz::ByteInput;

// The effect shaders by instance id (native memory holds no managed reference).
struct Shaders
{
    // Filled in once by World(). The end of every input goes through this pointer to drop the
    // device's records and to compare its surface counts.
    vanta::fuzz::GuiWorld* world = nullptr;
    // Zero means not loaded. World() fills in every id of this struct, and LoadShader aborts
    // rather than return zero, so code that gets the struct from World() may look an id up without
    // testing it first.
    InstanceID blur = 0, bloom = 0, tilt = 0, shafts = 0, clear = 0;
    InstanceID blend = 0, flares = 0, bright = 0, ghosts = 0;
    InstanceID vignette = 0, separable = 0, oneOne = 0, hollywood = 0, brightOld = 0;
    InstanceID contrastComposite = 0, convertDepth = 0, creaseApply = 0, fog = 0, edges = 0;
    InstanceID dof = 0, dofBlur = 0, bokeh = 0, obscurance = 0, motionBlur = 0, motionClear = 0;
    InstanceID scatter = 0, scatterBokeh = 0, vignetteEffect = 0, aberration = 0, fisheye = 0, overlay = 0, lut = 0,
               grain = 0;
    InstanceID curves = 0, curvesSimple = 0, curvesSelective = 0, tonemapper = 0;
    // The antialiasing filters: FXAA II, FXAA III, the two presets, NFAA, SSAA, DLAA.
    InstanceID antialiasing[7] = {};
    // The first-pass family's.
    InstanceID ramp = 0, grey = 0, sepia = 0, twirl = 0, vortex = 0, cone = 0, glowCone = 0, glowDown = 0,
               glowCompose = 0, ssao = 0, lum = 0, reduce = 0, adapt = 0, apply = 0, motion = 0, noiseRgb = 0,
               noiseYuv = 0;
};

// Whether the device answers compute shaders (shader level 50) for this input.
bool& ComputeFacts()
{
    // One flag for the whole process, handed out by reference: the DepthOfFieldScatter case writes
    // it and the two answers below read it. It has to be false again when an input ends, otherwise
    // the next input would run with compute shaders although its own bytes never asked for them.
    static bool s_Compute = false;
    return s_Compute;
}
bool FactsCompute()
{
    return ComputeFacts();
}
// Both answers come from the same flag, so an effect sees either compute shaders with level 50 or
// none with level 30, and not a mixture of the two.
int32_t FactsShaderLevel()
{
    return ComputeFacts() ? 50 : 30;
}

// Goes from the stored id to the native object and from there to its script wrapper, anew at each
// call. Nothing keeps the managed reference between inputs, so a full collection at the end of one
// input cannot leave a stale reference in the shader table.
Ref<VE::Shader> ShaderOf(InstanceID id)
{
    return Ref<VE::Shader>::FromRaw(GetScriptingWrapper(Object::FindByInstanceID(id)));
}

// A shader that fails to load is a broken setup and not the result of an input, so the file name
// is printed and the process stops before an input runs with an empty id.
InstanceID LoadShader(const char* file)
{
    const InstanceID id = effects_support::LoadEffectShader(file);
    if (id == 0)
    {
        std::fprintf(stderr, "%s does not load\n", file);
        std::abort(); // the effect shaders must load on the recording device
    }
    return id;
}

Shaders& World()
{
    // The initialiser of a local static runs once, on the first call; later calls only return the
    // pointer. The world and the table are allocated and not deleted, so they outlast every input
    // and no static destructor takes them down at exit.
    static Shaders* s_Shaders = [] {
        auto* world = new vanta::fuzz::GuiWorld();
        // The player has to run before anything below touches managed objects. It also gets the
        // regular SystemInfo bindings here, ahead of the two SystemInfo answers added further
        // down; in the other order the regular ones could end up on top.
        vanta::fuzz::StartScriptPlayer(*world, "VantaEngine.StandardAssets.dll", nullptr, &RegisterSystemInfoBindings);
        vanta::fuzz::InstallBuiltinResourcesAt(text_test::MakeTempFolder("image_effect_fields") +
                                               "/vanta default resources");
        // Only the address counts: it gives the combiners answer a non-null object. The variable
        // is static because the device keeps the pointer after this lambda has returned.
        static int combinersObject;
        world->device.combinersAnswer.object = &combinersObject; // passes are accepted
        GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
            return new StandInProgram();
        };
        // These capabilities are what effects see when they ask what the device can do. Only the
        // first three render texture formats are switched on here; the other entries keep the
        // value they already had.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextureSupport = 1;
        caps.supportsRenderTextureFormat[0] = caps.supportsRenderTextureFormat[1] = true;
        caps.supportsRenderTextureFormat[2] = true;
        // The fuzz entry reads the pool without a null test, so the pool must exist by the time
        // World() returns. One that is already there is kept.
        if (!GetTempRenderTexturePool())
            CreateTempRenderTexturePool();
        // Bound by name through the generic function type, so the return type and parameters of
        // the two functions must match what the script side calls. They read the flag at each
        // call, which lets an input change the answer long after this registration.
        objrt::icalls::Add("VantaEngine.SystemInfo::get_supportsComputeShaders",
                           reinterpret_cast<objrt::icalls::Fn>(&FactsCompute));
        objrt::icalls::Add("VantaEngine.SystemInfo::get_graphicsShaderLevel",
                           reinterpret_cast<objrt::icalls::Fn>(&FactsShaderLevel));
        auto* shaders = new Shaders();
        shaders->world = world;
        shaders->blur = LoadShader("FastBlur.shader");
        shaders->bloom = LoadShader("FastBloom.shader");
        shaders->tilt = LoadShader("TiltShift.shader");
        shaders->shafts = LoadShader("SunShaftsComposite.shader");
        shaders->clear = LoadShader("SimpleClear.shader");
        shaders->blend = LoadShader("BlendForBloom.shader");
        shaders->flares = LoadShader("MultipassHollywoodFlares.shader");
        shaders->bright = LoadShader("BrightPassFilter2.shader");
        shaders->ghosts = LoadShader("LensFlareCreate.shader");
        shaders->vignette = LoadShader("Vignetting.shader");
        shaders->separable = LoadShader("SeparableBlurPlus.shader");
        shaders->oneOne = LoadShader("BlendOneOne.shader");
        shaders->hollywood = LoadShader("HollywoodFlares.shader");
        shaders->brightOld = LoadShader("BrightPassFilterForBloom.shader");
        shaders->contrastComposite = LoadShader("ContrastComposite.shader");
        shaders->convertDepth = LoadShader("ConvertDepth.shader");
        shaders->creaseApply = LoadShader("CreaseApply.shader");
        shaders->fog = LoadShader("GlobalFog.shader");
        shaders->edges = LoadShader("EdgeDetectNormals.shader");
        shaders->dof = LoadShader("DepthOfField34.shader");
        shaders->dofBlur = LoadShader("SeparableWeightedBlurDof34.shader");
        shaders->bokeh = LoadShader("Bokeh34.shader");
        shaders->obscurance = LoadShader("AmbientObscurance.shader");
        shaders->motionBlur = LoadShader("CameraMotionBlur.shader");
        shaders->motionClear = LoadShader("MotionBlurClear.shader");
        shaders->scatter = LoadShader("DepthOfFieldHdr.shader");
        shaders->scatterBokeh = LoadShader("DX11Dof.shader");
        shaders->vignetteEffect = LoadShader("VignettingEffect.shader");
        shaders->aberration = LoadShader("ChromaticAberration.shader");
        shaders->fisheye = LoadShader("Fisheye.shader");
        shaders->overlay = LoadShader("ScreenOverlay.shader");
        shaders->lut = LoadShader("ColorCorrection3DLut.shader");
        shaders->grain = LoadShader("NoiseAndGrain.shader");
        shaders->curves = LoadShader("ColorCorrectionCurves.shader");
        shaders->curvesSimple = LoadShader("ColorCorrectionCurvesSimple.shader");
        shaders->curvesSelective = LoadShader("ColorCorrectionSelective.shader");
        shaders->tonemapper = LoadShader("Tonemapper.shader");
        // The position in this list is the filter's index everywhere else:
        // AntialiasingAsPostEffect tests bit i of its presence byte for filter i, and index 5,
        // SSAA, is the one it handles apart. Reordering the names changes what existing inputs
        // mean.
        const char* const filters[7] = {"FXAA2.shader", "FXAA3Console.shader", "FXAAPreset2.shader",
                                        "FXAAPreset3.shader", "NFAA.shader", "SSAA.shader", "DLAA.shader"};
        for (int i = 0; i < 7; ++i)
            shaders->antialiasing[i] = LoadShader(filters[i]);
        shaders->ramp = LoadShader("ColorCorrectionEffect.shader");
        shaders->grey = LoadShader("GrayscaleEffect.shader");
        shaders->sepia = LoadShader("SepiaToneEffect.shader");
        shaders->twirl = LoadShader("TwirlEffect.shader");
        shaders->vortex = LoadShader("VortexEffect.shader");
        shaders->cone = LoadShader("BlurEffectConeTap.shader");
        shaders->glowCone = LoadShader("GlowConeTap.shader");
        shaders->glowDown = LoadShader("GlowDownsample.shader");
        shaders->glowCompose = LoadShader("GlowCompose.shader");
        shaders->ssao = LoadShader("SSAO.shader");
        shaders->lum = LoadShader("ContrastStretchLuminance.shader");
        shaders->reduce = LoadShader("ContrastStretchReduction.shader");
        shaders->adapt = LoadShader("ContrastStretchAdaptation.shader");
        shaders->apply = LoadShader("ContrastStretchApply.shader");
        shaders->motion = LoadShader("MotionBlur.shader");
        shaders->noiseRgb = LoadShader("NoiseEffectRGB.shader");
        shaders->noiseYuv = LoadShader("NoiseEffectYUV.shader");
        return shaders;
    }();
    return *s_Shaders;
}

// The 32 bits are cast with no range check, which is how values outside the named members reach an
// effect. Four bytes of 0xFF, for example, give -1.
template <class E> E Enum(ByteInput& in)
{
    return static_cast<E>(in.Get<int32_t>());
}

VE::Color ColorOf(ByteInput& in)
{
    // Each declarator is evaluated completely before the next, so the bytes go to r, g, b and a in
    // that order. With the four reads written as constructor arguments the order would be up to
    // the compiler, and one input could mean different colours in different builds.
    const float r = in.Get<float>(), g = in.Get<float>(), b = in.Get<float>(), a = in.Get<float>();
    return VE::Color(r, g, b, a);
}

// The materials an effect made live as long as the component in a scene; here the
// component goes after one frame, and its materials with it.
void DestroyMaterials(std::initializer_list<Ref<VE::Material>> materials)
{
    // An effect that stops early, over an absent shader or a managed error, may leave some of its
    // material fields empty. The Alive test lets a caller list all of them without knowing how far
    // the frame came.
    for (const Ref<VE::Material>& m : materials)
        if (SA::Alive(m))
            VE::Object::DestroyImmediate(m);
}
// Runs its action when the scope ends, a managed error ending the input included.
template <class F> struct AtScopeEnd
{
    // Held by value, but the lambdas passed in capture by reference, so a guard must be declared
    // after everything its action uses. Guards of one scope run in reverse order of declaration.
    F action;
    // Destructors do not let exceptions out by default: a managed error thrown by the action ends
    // the process instead of reaching the catch in the fuzz entry. Cleanup placed here therefore
    // has to succeed even after a failed frame.
    ~AtScopeEnd() { action(); }
};
// Lets a guard be written as a name with a lambda in braces, without spelling out the lambda's
// type.
template <class F> AtScopeEnd(F) -> AtScopeEnd<F>;
VE::Vector2 Vector2Of(ByteInput& in)
{
    // Named values fix the order of the two reads, as in ColorOf.
    const float x = in.Get<float>(), y = in.Get<float>();
    return VE::Vector2(x, y);
}

// The textures an input made, destroyed when it ends.
std::vector<InstanceID>& MadeTextures()
{
    // Ids and not references: at the end of the input a texture can be looked up even if its
    // wrapper is gone, and one that was destroyed earlier is simply not found.
    static std::vector<InstanceID> s_Made;
    return s_Made;
}

// A curve the fields may hold: none, or up to 7 keys of any floats.
Ref<VE::AnimationCurve> CurveOf(ByteInput& in)
{
    // Bit 0 says whether there is a curve and bits 1-3 how many keys it has. 0x0B gives 5 keys and
    // reads 80 more bytes; 0x01 gives a curve with no keys, which is a different case from the
    // null of an even byte.
    const uint8_t choice = in.Get<uint8_t>();
    if ((choice & 1) == 0)
        return nullptr;
    const int32_t count = (choice >> 1) & 7;
    Ref<objrt::Array<VE::Keyframe>> keys = objrt::Array<VE::Keyframe>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // Four floats per key, taken as they come: times may be out of order, equal, or NaN. The
        // array goes to the curve unsorted.
        const float time = in.Get<float>(), value = in.Get<float>(), inSlope = in.Get<float>(),
                    outSlope = in.Get<float>();
        (*keys)[i] = VE::Keyframe{time, value, inSlope, outSlope};
    }
    return objrt::New<VE::AnimationCurve>(keys);
}

// A texture the fields may name: none, or a small one of a size from the input.
Ref<VE::Texture2D> TextureOf(ByteInput& in)
{
    const uint8_t choice = in.Get<uint8_t>();
    if ((choice & 1) == 0)
        return nullptr;
    // Bits 1-3 give a width of 1 to 8 and bits 4-7 a height of 1 to 16, so the texture is small
    // but often neither square nor a power of two. 0x35, for example, gives 3 x 4. No pixels are
    // written here.
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(1 + ((choice >> 1) & 7), 1 + (choice >> 4));
    // Recorded as soon as it exists, so the texture is destroyed at the end of the input even when
    // the effect that gets it fails.
    MadeTextures().push_back(texture->GetInstanceID());
    return texture;
}

// One engine frame of a first-pass effect: Start (after OnEnable when it has one), the
// frame while it stays enabled, OnDisable.
template <class E> void RunFirstPass(Ref<E> e, Ref<VE::RenderTexture> source, Ref<VE::RenderTexture> destination)
{
    // A managed error from any of these steps still has to lead to OnDisable, where the effect
    // lets go of its materials. The error is then thrown on, so the fuzz entry treats it like one
    // from any other effect.
    try
    {
        // The test depends on the template parameter, so for an effect type without OnEnable the
        // call is dropped at compile time instead of failing to build.
        if constexpr (requires { e->OnEnable(); })
            e->OnEnable();
        e->Start();
        // Read after Start, because Start may switch the effect off, for instance when it finds
        // its shader absent. The frame is then skipped, but OnDisable below still runs.
        if (e->get_enabled())
            e->OnRenderImage(source, destination);
    }
    catch (const objrt::ManagedException&)
    {
        e->OnDisable(); // the component goes with its object, and its materials with it
        throw;
    }
    // Outside the try, so an error raised by this OnDisable does not lead to a second call of it.
    e->OnDisable();
}

// Expects a number from 0 to 10, which the caller ensures with its modulo; the default branch is
// thus reached by 10 alone. Every branch sets the fields first and only then runs the effect,
// since Start may already look at them.
void FirstPass(Shaders& shaders, ByteInput& in, int which, bool missing, Ref<VE::GameObject> go,
               Ref<VE::RenderTexture> source, Ref<VE::RenderTexture> destination)
{
    // With the missing-shader bit set this gives null. Effects with several shaders send just one
    // of them through it and take the others from ShaderOf directly, so one bit tests one absent
    // shader among present ones.
    auto shader = [&](InstanceID id) { return missing ? nullptr : ShaderOf(id); };
    switch (which)
    {
    case 0:
    {
        Ref<SA::ColorCorrectionEffect> e = go->AddComponent<SA::ColorCorrectionEffect>();
        e->shader = shader(shaders.ramp);
        e->textureRamp = TextureOf(in);
        RunFirstPass(e, source, destination);
        break;
    }
    case 1:
    {
        Ref<SA::GrayscaleEffect> e = go->AddComponent<SA::GrayscaleEffect>();
        e->shader = shader(shaders.grey);
        e->textureRamp = TextureOf(in);
        e->rampOffset = in.Get<float>();
        RunFirstPass(e, source, destination);
        break;
    }
    case 2:
    {
        Ref<SA::SepiaToneEffect> e = go->AddComponent<SA::SepiaToneEffect>();
        e->shader = shader(shaders.sepia);
        RunFirstPass(e, source, destination);
        break;
    }
    case 3:
    case 4:
    {
        // A generic lambda, because the two effects are separate types that share these field
        // names. Both read the same 20 bytes: two floats of radius, one of angle, two of centre.
        auto distort = [&](auto e, InstanceID id) {
            e->shader = shader(id);
            e->radius = Vector2Of(in);
            e->angle = in.Get<float>();
            e->center = Vector2Of(in);
            RunFirstPass(e, source, destination);
        };
        if (which == 3)
            distort(go->AddComponent<SA::TwirlEffect>(), shaders.twirl);
        else
            distort(go->AddComponent<SA::VortexEffect>(), shaders.vortex);
        break;
    }
    case 5:
    {
        Ref<SA::BlurEffect> e = go->AddComponent<SA::BlurEffect>();
        // No clamp is applied: zero, negative and very large counts all go to the effect as they
        // are.
        e->iterations = in.Get<int32_t>();
        e->blurSpread = in.Get<float>();
        e->blurShader = shader(shaders.cone);
        RunFirstPass(e, source, destination);
        break;
    }
    case 6:
    {
        Ref<SA::GlowEffect> e = go->AddComponent<SA::GlowEffect>();
        e->glowIntensity = in.Get<float>();
        e->blurIterations = in.Get<int32_t>();
        e->blurSpread = in.Get<float>();
        e->glowTint = ColorOf(in);
        // The composite and blur shaders are present in every input; of the three, only the
        // downsample shader follows the missing-shader bit.
        e->compositeShader = ShaderOf(shaders.glowCompose);
        e->blurShader = ShaderOf(shaders.glowCone);
        e->downsampleShader = shader(shaders.glowDown);
        RunFirstPass(e, source, destination);
        break;
    }
    case 7:
    {
        Ref<SA::SSAOEffect> e = go->AddComponent<SA::SSAOEffect>();
        e->m_Radius = in.Get<float>();
        e->m_SampleCount = Enum<SA::SSAOEffect::SSAOSamples>(in);
        e->m_OcclusionIntensity = in.Get<float>();
        e->m_Blur = in.Get<int32_t>();
        e->m_Downsampling = in.Get<int32_t>();
        e->m_OcclusionAttenuation = in.Get<float>();
        e->m_MinZ = in.Get<float>();
        // Assigning a shader reads no input, so the place of these lines does not affect the byte
        // layout. The TextureOf call on the next line does read, and has to stay after the floats
        // and integers above it.
        e->m_SSAOShader = shader(shaders.ssao);
        e->m_RandomTexture = TextureOf(in);
        RunFirstPass(e, source, destination);
        break;
    }
    case 8:
    {
        Ref<SA::ContrastStretchEffect> e = go->AddComponent<SA::ContrastStretchEffect>();
        e->adaptationSpeed = in.Get<float>();
        e->limitMinimum = in.Get<float>();
        e->limitMaximum = in.Get<float>();
        e->shaderLum = ShaderOf(shaders.lum);
        // The reduction shader is the one that can be absent; the other three of the effect are
        // there in any case.
        e->shaderReduce = shader(shaders.reduce);
        e->shaderAdapt = ShaderOf(shaders.adapt);
        e->shaderApply = ShaderOf(shaders.apply);
        RunFirstPass(e, source, destination);
        break;
    }
    case 9:
    {
        Ref<SA::MotionBlur> e = go->AddComponent<SA::MotionBlur>();
        e->shader = shader(shaders.motion);
        e->blurAmount = in.Get<float>();
        e->extraBlur = in.Get<uint8_t>() & 1;
        // Two frames, the second at another size when the input says so.
        AtScopeEnd disabled{[&] { e->OnDisable(); }};
        // MotionBlur does not go through RunFirstPass, which renders a single frame. The guard
        // above is already in place here, so OnDisable runs even when Start throws, and also when
        // Start turns the effect off and no frame follows.
        e->Start();
        if (e->get_enabled())
        {
            e->OnRenderImage(source, destination);
            // Gives 1 to 64: a byte of 0 makes a 1 x 1 texture and 0x5F one of 32 x 32. A result
            // of 64 repeats the size of the first frame. The byte is read only if the first frame
            // finished.
            const int side = 1 + (in.Get<uint8_t>() & 63);
            Ref<VE::RenderTexture> other = objrt::New<VE::RenderTexture>(side, side, 0, VE::RenderTextureFormat::ARGB32);
            AtScopeEnd otherGoes{[&] { VE::Object::DestroyImmediate(other); }};
            // What the effect kept from the 64 x 64 frame now meets a source of possibly another
            // size. The second texture belongs to the inner block, so it is destroyed before the
            // outer guard calls OnDisable.
            e->OnRenderImage(other, destination);
        }
        break;
    }
    default:
    {
        // Minimum and maximum of the intensities are read independently, so a minimum above its
        // maximum is a normal case here, as is NaN in either.
        Ref<SA::NoiseEffect> e = go->AddComponent<SA::NoiseEffect>();
        e->monochrome = in.Get<uint8_t>() & 1;
        e->grainIntensityMin = in.Get<float>();
        e->grainIntensityMax = in.Get<float>();
        e->grainSize = in.Get<float>();
        e->scratchIntensityMin = in.Get<float>();
        e->scratchIntensityMax = in.Get<float>();
        e->scratchFPS = in.Get<float>();
        e->scratchJitter = in.Get<float>();
        // The two calls are independent: each reads its own byte, and either texture may be null
        // while the other is present.
        e->grainTexture = TextureOf(in);
        e->scratchTexture = TextureOf(in);
        e->shaderRGB = ShaderOf(shaders.noiseRgb);
        e->shaderYUV = shader(shaders.noiseYuv);
        RunFirstPass(e, source, destination);
        break;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Has to come first: the first call builds the world, and the pool that the baseline below is
    // taken from may not exist before it.
    Shaders& shaders = World();
    ByteInput in(data, size);
    // Bits 0-2 and 5 choose the effect, bit 3 drops a shader, bit 4 switches to the first-pass
    // family and bit 6 asks for compute shaders. Bit 6 is used by the DepthOfFieldScatter case
    // alone.
    const uint8_t selector = in.Get<uint8_t>();
    const bool missing = selector & 8;
    // The check after the frame compares with this count and not with zero, so it measures what
    // this one input took and gave back.
    const size_t baseline = GetTempRenderTexturePool()->GetHandedOutCount();

    // The camera and the effect sit on the same object. Destroying that object is the last of the
    // destroy calls at the end of the input and takes both components with it.
    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Effects"));
    Ref<VE::Camera> camera = go->AddComponent<VE::Camera>();
    camera->get_transform()->set_position(VE::Vector3(0, 2, -8));
    // Made anew for each input and destroyed outside the try block, so a managed error cannot
    // leave either frame texture behind.
    Ref<VE::RenderTexture> source = objrt::New<VE::RenderTexture>(64, 64, 0, VE::RenderTextureFormat::ARGB32);
    Ref<VE::RenderTexture> destination =
        objrt::New<VE::RenderTexture>(64, 64, 0, VE::RenderTextureFormat::ARGB32);
    // A managed error leaves through this block, and on its way out it runs the guards of the case
    // that raised it. The catch swallows it, so the pool, collection and surface checks below
    // apply to failed frames as well as finished ones.
    try
    {
        const bool firstPass = selector & 0x10;
        // Bit 5 is moved down to bit 3 to make a number from 0 to 15, which the modulo folds to 0
        // to 10. Selector 0x35 gives 5 + 8 = 13 and so effect 2, SepiaToneEffect. Numbers 11 to 15
        // repeat the first five effects.
        if (firstPass)
            FirstPass(shaders, in, ((selector & 7) | ((selector >> 2) & 8)) % 11, missing, go, source, destination);
        // A first-pass input turns into -1, which matches no case, so its effect is not followed
        // by a second one. Otherwise the number is built as above without the modulo: selector
        // 0x26 gives 6 + 8 = 14, Vignetting.
        switch (firstPass ? -1 : (selector & 7) | ((selector >> 2) & 8))
        {
        case 14:
        {
            Ref<SA::Vignetting> e = go->AddComponent<SA::Vignetting>();
            e->mode = Enum<SA::Vignetting::AberrationMode>(in);
            e->intensity = in.Get<float>();
            e->chromaticAberration = in.Get<float>();
            e->axialAberration = in.Get<float>();
            e->blur = in.Get<float>();
            e->blurSpread = in.Get<float>();
            e->luminanceDependency = in.Get<float>();
            e->blurDistance = in.Get<float>();
            e->vignetteShader = ShaderOf(shaders.vignetteEffect);
            e->separableBlurShader = ShaderOf(shaders.separable);
            e->chromAberrationShader = missing ? nullptr : ShaderOf(shaders.aberration);
            // The pattern of most cases: the lambda captures the effect by reference and reads its
            // material fields when the scope ends, so it sees the materials the frame has created.
            // Copies taken at this point would still be empty. The guard stands before the frame
            // so that a managed error in the frame also runs it.
            AtScopeEnd materials{[&] {
                DestroyMaterials({e->vignetteMaterial, e->separableBlurMaterial, e->chromAberrationMaterial});
            }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 15:
        {
            // This one case number is shared by seven effects, told apart by a second byte. A byte
            // of 13 gives 6, AntialiasingAsPostEffect; 0 matches none of the tests below and ends
            // at Fisheye.
            const int which = in.Get<uint8_t>() % 7;
            if (which == 6)
            {
                Ref<SA::AntialiasingAsPostEffect> e = go->AddComponent<SA::AntialiasingAsPostEffect>();
                e->mode = Enum<SA::AntialiasingAsPostEffect::AAMode>(in);
                e->showGeneratedNormals = in.Get<uint8_t>() & 1;
                e->offsetScale = in.Get<float>();
                e->blurRadius = in.Get<float>();
                e->edgeThresholdMin = in.Get<float>();
                e->edgeThreshold = in.Get<float>();
                e->edgeSharpness = in.Get<float>();
                e->dlaaSharp = in.Get<uint8_t>() & 1;
                // Each filter's shader present or not by one bit; the supersampling one
                // missing only with the missing-shader bit.
                const uint8_t present = in.Get<uint8_t>();
                // Bit i of the presence byte belongs to the filter at index i of the shader table.
                // With 0x41 only FXAA II and DLAA have their shader. Bit 5 has no effect, because
                // the supersampling shader follows the missing-shader bit of the selector instead.
                auto filter = [&](int i) {
                    return (present >> i) & 1 ? ShaderOf(shaders.antialiasing[i]) : Ref<VE::Shader>();
                };
                e->shaderFXAAII = filter(0);
                e->shaderFXAAIII = filter(1);
                e->shaderFXAAPreset2 = filter(2);
                e->shaderFXAAPreset3 = filter(3);
                e->nfaaShader = filter(4);
                e->ssaaShader = missing ? nullptr : ShaderOf(shaders.antialiasing[5]);
                e->dlaaShader = filter(6);
                AtScopeEnd materials{[&] {
                    DestroyMaterials({e->materialFXAAII, e->materialFXAAIII, e->materialFXAAPreset2,
                                      e->materialFXAAPreset3, e->nfaa, e->ssaa, e->dlaa});
                }};
                // A property of the source texture is varied here and not a field of the effect.
                // It can be any 32-bit value; since the source is made for this input only, it
                // does not carry over to the next.
                source->set_anisoLevel(in.Get<int32_t>());
                e->OnRenderImage(source, destination);
                break;
            }
            if (which == 5)
            {
                using Tonemap = SA::Tonemapping;
                Ref<Tonemap> e = go->AddComponent<Tonemap>();
                e->type = Enum<Tonemap::TonemapperType>(in);
                e->adaptiveTextureSize = Enum<Tonemap::AdaptiveTexSize>(in);
                e->remapCurve = CurveOf(in);
                e->exposureAdjustment = in.Get<float>();
                e->middleGrey = in.Get<float>();
                e->white = in.Get<float>();
                e->adaptionSpeed = in.Get<float>();
                e->tonemapper = missing ? nullptr : ShaderOf(shaders.tonemapper);
                // On a full run OnDisable is called twice, once between the second and third frame
                // and once by this guard, so it has to cope with being repeated. The guard's call
                // is what removes the things the third frame made again.
                AtScopeEnd materials{[&] { e->OnDisable(); }};
                // Three frames: the adapted texel made, kept, then made again after a
                // disable; the type may change between them.
                e->OnRenderImage(source, destination);
                // Read only after the first frame has finished, so a managed error there leaves
                // these four bytes unused. The value may equal the first type, in which case only
                // the state kept between the frames differs.
                e->type = Enum<Tonemap::TonemapperType>(in);
                e->OnRenderImage(source, destination);
                e->OnDisable();
                // No OnEnable comes between the disable and this frame, so the frame itself has to
                // create again whatever OnDisable let go.
                e->OnRenderImage(source, destination);
                break;
            }
            if (which == 4)
            {
                using Curves = SA::ColorCorrectionCurves;
                Ref<Curves> e = go->AddComponent<Curves>();
                // Curves vary in length: 1 byte when absent, up to 113 bytes with 7 keys. The
                // position of every later field in the input therefore depends on the choice bytes
                // of the curves before it.
                e->redChannel = CurveOf(in);
                e->greenChannel = CurveOf(in);
                e->blueChannel = CurveOf(in);
                e->useDepthCorrection = in.Get<uint8_t>() & 1;
                e->zCurve = CurveOf(in);
                e->depthRedChannel = CurveOf(in);
                e->depthGreenChannel = CurveOf(in);
                e->depthBlueChannel = CurveOf(in);
                e->saturation = in.Get<float>();
                e->selectiveCc = in.Get<uint8_t>() & 1;
                e->selectiveFromColor = ColorOf(in);
                e->selectiveToColor = ColorOf(in);
                e->mode = Enum<Curves::ColorCorrectionMode>(in);
                e->updateTextures = in.Get<uint8_t>() & 1;
                e->simpleColorCorrectionCurvesShader = missing ? nullptr : ShaderOf(shaders.curvesSimple);
                e->colorCorrectionCurvesShader = ShaderOf(shaders.curves);
                e->colorCorrectionSelectiveShader = ShaderOf(shaders.curvesSelective);
                // Besides the materials, the guard destroys the three lookup textures held by the
                // effect. They did not come from TextureOf, so the list of made textures does not
                // know them and the end of the input would not remove them.
                AtScopeEnd materials{[&] {
                    DestroyMaterials({e->ccMaterial, e->ccDepthMaterial, e->selectiveCcMaterial});
                    for (const Ref<VE::Texture2D>& t : {e->rgbChannelTex, e->rgbDepthChannelTex, e->zCurveTex})
                        if (SA::Alive(t))
                            VE::Object::DestroyImmediate(t);
                }};
                e->Start();
                e->OnRenderImage(source, destination);
                // A new red curve, possibly none, replaces the one the first frame used.
                // UpdateTextures is called explicitly before the second frame, whatever the
                // updateTextures flag from the input says.
                e->redChannel = CurveOf(in);
                e->UpdateTextures();
                e->OnRenderImage(source, destination);
                break;
            }
            if (which == 3)
            {
                Ref<SA::NoiseAndGrain> e = go->AddComponent<SA::NoiseAndGrain>();
                e->intensityMultiplier = in.Get<float>();
                e->generalIntensity = in.Get<float>();
                e->blackIntensity = in.Get<float>();
                e->whiteIntensity = in.Get<float>();
                e->midGrey = in.Get<float>();
                e->dx11Grain = in.Get<uint8_t>() & 1;
                e->softness = in.Get<float>();
                e->monochrome = in.Get<uint8_t>() & 1;
                // Three named reads in declaration order, for the same reason as in ColorOf; the
                // tiling below is done the same way.
                const float ix = in.Get<float>(), iy = in.Get<float>(), iz = in.Get<float>();
                e->intensities = VE::Vector3(ix, iy, iz);
                const float tx = in.Get<float>(), ty = in.Get<float>(), tz = in.Get<float>();
                e->tiling = VE::Vector3(tx, ty, tz);
                e->monochromeTiling = in.Get<float>();
                e->filterMode = Enum<VE::FilterMode>(in);
                e->noiseTexture = TextureOf(in);
                e->noiseShader = missing ? nullptr : ShaderOf(shaders.grain);
                AtScopeEnd materials{[&] { DestroyMaterials({e->noiseMaterial, e->dx11NoiseMaterial}); }};
                e->OnRenderImage(source, destination);
                break;
            }
            if (which == 2)
            {
                // A strip of any small size (most are refused), converted twice, then a frame.
                Ref<SA::ColorCorrectionLut> e = go->AddComponent<SA::ColorCorrectionLut>();
                e->shader = missing ? nullptr : ShaderOf(shaders.lut);
                AtScopeEnd materials{[&] {
                    // The effect's own teardown is used here in place of DestroyMaterials: first
                    // the disable, then the destroy, the order in which a component goes through
                    // them.
                    e->OnDisable();
                    e->OnDestroy();
                }};
                // Either call can receive a null texture, and the second works on whatever state
                // the first left, be it a converted table or a refusal. The frame then uses the
                // result of both.
                e->Convert(TextureOf(in), System::String::NewUtf8("strip"));
                e->Convert(TextureOf(in), System::String::NewUtf8("second"));
                e->OnRenderImage(source, destination);
                break;
            }
            if (which == 1)
            {
                Ref<SA::ScreenOverlay> e = go->AddComponent<SA::ScreenOverlay>();
                e->blendMode = Enum<SA::ScreenOverlay::OverlayBlendMode>(in);
                e->intensity = in.Get<float>();
                e->texture = TextureOf(in);
                e->overlayShader = missing ? nullptr : ShaderOf(shaders.overlay);
                AtScopeEnd materials{[&] { DestroyMaterials({e->overlayMaterial}); }};
                e->OnRenderImage(source, destination);
                break;
            }
            // Reached when the second byte modulo 7 is 0; each test above ends in its own break.
            Ref<SA::Fisheye> e = go->AddComponent<SA::Fisheye>();
            e->strengthX = in.Get<float>();
            e->strengthY = in.Get<float>();
            e->fishEyeShader = missing ? nullptr : ShaderOf(shaders.fisheye);
            AtScopeEnd materials{[&] { DestroyMaterials({e->fisheyeMaterial}); }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 13:
        {
            using Scatter = SA::DepthOfFieldScatter;
            Ref<Scatter> e = go->AddComponent<Scatter>();
            e->visualizeFocus = in.Get<uint8_t>() & 1;
            e->focalLength = in.Get<float>();
            e->focalSize = in.Get<float>();
            e->aperture = in.Get<float>();
            // The focus object is either absent or the camera's own transform. The second choice
            // puts the focus right at the camera, at distance zero.
            e->focalTransform = (in.Get<uint8_t>() & 1) ? camera->get_transform() : nullptr;
            e->maxBlurSize = in.Get<float>();
            e->highResolution = in.Get<uint8_t>() & 1;
            e->blurType = Enum<Scatter::BlurType>(in);
            e->blurSampleCount = Enum<Scatter::BlurSampleCount>(in);
            e->nearBlur = in.Get<uint8_t>() & 1;
            e->foregroundOverlap = in.Get<float>();
            e->dofHdrShader = missing ? nullptr : ShaderOf(shaders.scatter);
            // The two shaders can be absent independently of each other: the main one by the
            // selector's bit, the bokeh one by a byte of its own, where an odd value drops it.
            e->dx11BokehShader = (in.Get<uint8_t>() & 1) ? nullptr : ShaderOf(shaders.scatterBokeh);
            e->dx11BokehThreshhold = in.Get<float>();
            e->dx11SpawnHeuristic = in.Get<float>();
            e->dx11BokehTexture = TextureOf(in);
            e->dx11BokehScale = in.Get<float>();
            e->dx11BokehIntensity = in.Get<float>();
            // The compute path where the device answers compute shaders at level 50.
            ComputeFacts() = (selector & 0x40) != 0;
            AtScopeEnd materials{[&] {
                // OnDisable comes before the reset, so the effect is torn down under the same
                // device answers it was set up with. The reset then gives the next input a device
                // without compute shaders again.
                e->OnDisable();
                ComputeFacts() = false;
            }};
            // The compute flag is already set at this point, so OnEnable and the frame get the
            // same answers about the device.
            e->OnEnable();
            e->OnRenderImage(source, destination);
            break;
        }
        case 11:
        {
            Ref<SA::AmbientObscurance> e = go->AddComponent<SA::AmbientObscurance>();
            e->intensity = in.Get<float>();
            e->radius = in.Get<float>();
            // The blur count here and the downsample value below may be negative or very large;
            // both reach the effect unchanged.
            e->blurIterations = in.Get<int32_t>();
            e->blurFilterDistance = in.Get<float>();
            e->downsample = in.Get<int32_t>();
            e->rand = TextureOf(in);
            e->aoShader = missing ? nullptr : ShaderOf(shaders.obscurance);
            AtScopeEnd materials{[&] { e->OnDisable(); }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 12:
        {
            using Blur = SA::CameraMotionBlur;
            Ref<Blur> e = go->AddComponent<Blur>();
            e->filterType = Enum<Blur::MotionBlurFilter>(in);
            e->preview = in.Get<uint8_t>() & 1;
            // Read into names first so that x, y and z take their bytes in a fixed order.
            const float px = in.Get<float>(), py = in.Get<float>(), pz = in.Get<float>();
            e->previewScale = VE::Vector3(px, py, pz);
            e->movementScale = in.Get<float>();
            e->rotationScale = in.Get<float>();
            e->maxVelocity = in.Get<float>();
            e->minVelocity = in.Get<float>();
            e->velocityScale = in.Get<float>();
            e->softZDistance = in.Get<float>();
            e->velocityDownsample = in.Get<int32_t>();
            // The mask takes all 32 bits as they are, so every combination of layers can occur,
            // none and all included.
            e->excludeLayers = VE::LayerMask{in.Get<int32_t>()};
            e->shader = missing ? nullptr : ShaderOf(shaders.motionBlur);
            e->replacementClear = (in.Get<uint8_t>() & 1) ? nullptr : ShaderOf(shaders.motionClear);
            e->noiseTexture = TextureOf(in);
            e->jitter = in.Get<float>();
            e->showVelocity = in.Get<uint8_t>() & 1;
            e->showVelocityScale = in.Get<float>();
            // The hidden camera and the materials go with the component.
            AtScopeEnd materials{[&] { e->OnDisable(); }};
            // Enable, start, frame, in the order the engine uses. The guard stands before OnEnable
            // so that whatever that call set up is also removed if Start or a frame fails.
            e->OnEnable();
            e->Start();
            e->OnRenderImage(source, destination);
            // These come after the first frame, so the fields of the effect keep their place in
            // the input whether or not that frame succeeds.
            const float yaw = in.Get<float>(), step = in.Get<float>();
            Ref<VE::Transform> t = camera->get_transform();
            // The remainder keeps the angle between -360 and 360, so 725 becomes 5, and NaN or
            // infinity becomes 0. The camera's transform stays finite this way; the extreme values
            // belong to the effect's own fields.
            t->set_eulerAngles(VE::Vector3(0, std::isfinite(yaw) ? std::fmod(yaw, 360.0f) : 0.0f, 0));
            // The camera moves along z only, from the -8 set at the start to a value between -1000
            // and 1000: a step of 2500 becomes 500. A step that is not finite puts it at 0, which
            // is still a move of 8 units.
            t->set_position(VE::Vector3(0, 2, std::isfinite(step) ? std::fmod(step, 1000.0f) : 0.0f));
            e->OnRenderImage(source, destination);
            break;
        }
        case 10:
        {
            using Dof = SA::DepthOfField34;
            Ref<Dof> e = go->AddComponent<Dof>();
            e->quality = Enum<Dof::Dof34QualitySetting>(in);
            e->resolution = Enum<Dof::DofResolution>(in);
            e->simpleTweakMode = in.Get<uint8_t>() & 1;
            e->focalPoint = in.Get<float>();
            e->smoothness = in.Get<float>();
            e->focalZDistance = in.Get<float>();
            e->focalZStartCurve = in.Get<float>();
            e->focalZEndCurve = in.Get<float>();
            // As in the scatter effect, the focus object is either none or the camera itself.
            e->objectFocus = (in.Get<uint8_t>() & 1) ? camera->get_transform() : nullptr;
            e->focalSize = in.Get<float>();
            e->bluriness = Enum<Dof::DofBlurriness>(in);
            e->maxBlurSpread = in.Get<float>();
            e->foregroundBlurExtrude = in.Get<float>();
            e->dofBlurShader = ShaderOf(shaders.dofBlur);
            e->dofShader = missing ? nullptr : ShaderOf(shaders.dof);
            e->visualize = in.Get<uint8_t>() & 1;
            e->bokehDestination = Enum<Dof::BokehDestination>(in);
            e->bokeh = in.Get<uint8_t>() & 1;
            // Without its sprite shader every check ends in the null-reference error.
            e->bokehShader = (in.Get<uint8_t>() & 1) ? nullptr : ShaderOf(shaders.bokeh);
            // Read after the byte that decides on the sprite shader, so a bokeh texture can be
            // present without a shader to draw it, and the other way round.
            e->bokehTexture = TextureOf(in);
            e->bokehScale = in.Get<float>();
            e->bokehIntensity = in.Get<float>();
            e->bokehThreshholdContrast = in.Get<float>();
            e->bokehThreshholdLuminance = in.Get<float>();
            e->bokehDownsample = in.Get<int32_t>();
            AtScopeEnd materials{[&] {
                // OnDisable runs first and may already remove some of the materials.
                // DestroyMaterials tests each one with Alive, so listing all three afterwards
                // destroys only those that are left.
                e->OnDisable();
                DestroyMaterials({e->dofMaterial, e->dofBlurMaterial, e->bokehMaterial});
            }};
            e->OnEnable();
            e->OnRenderImage(source, destination);
            break;
        }
        case 0:
        {
            Ref<SA::Blur> e = go->AddComponent<SA::Blur>();
            // The downsample value and the iteration count below are not limited here, so the
            // effect meets zero, negative and huge numbers in both.
            e->downsample = in.Get<int32_t>();
            e->blurSize = in.Get<float>();
            e->blurIterations = in.Get<int32_t>();
            e->blurType = Enum<SA::Blur::BlurType>(in);
            e->blurShader = missing ? nullptr : ShaderOf(shaders.blur);
            AtScopeEnd materials{[&] { DestroyMaterials({e->blurMaterial}); }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 9:
        {
            Ref<SA::EdgeDetectEffectNormals> e = go->AddComponent<SA::EdgeDetectEffectNormals>();
            e->mode = Enum<SA::EdgeDetectEffectNormals::EdgeDetectMode>(in);
            e->sensitivityDepth = in.Get<float>();
            e->sensitivityNormals = in.Get<float>();
            e->lumThreshhold = in.Get<float>();
            e->edgeExp = in.Get<float>();
            e->sampleDist = in.Get<float>();
            e->edgesOnly = in.Get<float>();
            e->edgesOnlyBgColor = ColorOf(in);
            e->edgeDetectShader = missing ? nullptr : ShaderOf(shaders.edges);
            AtScopeEnd materials{[&] { DestroyMaterials({e->edgeDetectMaterial}); }};
            // Called by hand, since no engine loop runs here to do it before the first frame. The
            // guard above already covers it.
            e->Start();
            e->OnRenderImage(source, destination);
            break;
        }
        case 8:
        {
            Ref<SA::GlobalFog> e = go->AddComponent<SA::GlobalFog>();
            e->fogMode = Enum<SA::GlobalFog::FogMode>(in);
            e->startDistance = in.Get<float>();
            e->globalDensity = in.Get<float>();
            e->heightScale = in.Get<float>();
            e->height = in.Get<float>();
            // Twelve floating-point fields are not needed here as in Bloom: after the mode come
            // four floats and then the four of the colour, each of which may be NaN or infinite.
            e->globalFogColor = ColorOf(in);
            e->fogShader = missing ? nullptr : ShaderOf(shaders.fog);
            AtScopeEnd materials{[&] { DestroyMaterials({e->fogMaterial}); }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 1:
        {
            Ref<SA::FastBloom> e = go->AddComponent<SA::FastBloom>();
            e->threshhold = in.Get<float>();
            e->intensity = in.Get<float>();
            e->blurSize = in.Get<float>();
            e->resolution = Enum<SA::FastBloom::Resolution>(in);
            // The resolution above, this count and the blur type below are three separate raw
            // values, so an unknown resolution can meet any number of iterations.
            e->blurIterations = in.Get<int32_t>();
            e->blurType = Enum<SA::FastBloom::BlurType>(in);
            e->fastBloomShader = missing ? nullptr : ShaderOf(shaders.bloom);
            AtScopeEnd materials{[&] { DestroyMaterials({e->fastBloomMaterial}); }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 2:
        {
            Ref<SA::TiltShiftHdr> e = go->AddComponent<SA::TiltShiftHdr>();
            e->mode = Enum<SA::TiltShiftHdr::TiltShiftMode>(in);
            e->quality = Enum<SA::TiltShiftHdr::TiltShiftQuality>(in);
            e->blurArea = in.Get<float>();
            e->maxBlurSize = in.Get<float>();
            // Like the mode and quality, this is a raw 32-bit value; the effect gets it without a
            // range check.
            e->downsample = in.Get<int32_t>();
            e->tiltShiftShader = missing ? nullptr : ShaderOf(shaders.tilt);
            AtScopeEnd materials{[&] { DestroyMaterials({e->tiltShiftMaterial}); }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 3:
        {
            Ref<SA::SunShafts> e = go->AddComponent<SA::SunShafts>();
            e->resolution = Enum<SA::SunShafts::SunShaftsResolution>(in);
            e->screenBlendMode = Enum<SA::SunShafts::ShaftsScreenBlendMode>(in);
            const float sx = in.Get<float>(), sy = in.Get<float>(), sz = in.Get<float>();
            // The sun object is made in every input, even when the next choice byte leaves the
            // effect without a sun. Its position can hold NaN or infinity, which then enters the
            // effect through the transform and not through a field.
            Ref<VE::GameObject> sun = objrt::New<VE::GameObject>(System::String::NewUtf8("Sun"));
            // Declared before the guard for the materials, so it runs after it: the sun goes last,
            // once no frame can read its transform any more.
            AtScopeEnd sunGoes{[&] { VE::Object::DestroyImmediate(sun); }};
            sun->get_transform()->set_position(VE::Vector3(sx, sy, sz));
            e->sunTransform = (in.Get<uint8_t>() & 1) ? sun->get_transform() : nullptr;
            e->radialBlurIterations = in.Get<int32_t>();
            e->sunColor = ColorOf(in);
            e->sunShaftBlurRadius = in.Get<float>();
            e->sunShaftIntensity = in.Get<float>();
            e->useSkyBoxAlpha = in.Get<float>();
            e->maxRadius = in.Get<float>();
            e->useDepthTexture = in.Get<uint8_t>() & 1;
            e->sunShaftsShader = missing ? nullptr : ShaderOf(shaders.shafts);
            // The clear shader is present in any case; only the shafts shader follows the
            // missing-shader bit.
            e->simpleClearShader = ShaderOf(shaders.clear);
            AtScopeEnd materials{[&] { DestroyMaterials({e->sunShaftsMaterial, e->simpleClearMaterial}); }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 4:
        {
            Ref<SA::Bloom> e = go->AddComponent<SA::Bloom>();
            e->screenBlendMode = Enum<SA::Bloom::BloomScreenBlendMode>(in);
            e->hdr = Enum<SA::Bloom::HDRBloomMode>(in);
            e->sepBlurSpread = in.Get<float>();
            e->quality = Enum<SA::Bloom::BloomQuality>(in);
            e->bloomIntensity = in.Get<float>();
            e->bloomThreshhold = in.Get<float>();
            e->bloomThreshholdColor = ColorOf(in);
            // The bloom and the flare blur each have their own count, and neither is limited here.
            e->bloomBlurIterations = in.Get<int32_t>();
            e->hollywoodFlareBlurIterations = in.Get<int32_t>();
            e->flareRotation = in.Get<float>();
            e->lensflareMode = Enum<SA::Bloom::LensFlareStyle>(in);
            e->hollyStretchWidth = in.Get<float>();
            e->lensflareIntensity = in.Get<float>();
            e->lensflareThreshhold = in.Get<float>();
            e->lensFlareSaturation = in.Get<float>();
            e->flareColorA = ColorOf(in);
            e->flareColorB = ColorOf(in);
            // Of the four shaders only this one can be absent. The others stay present, so the
            // effect meets a partly complete set and not an empty one.
            e->screenBlendShader = missing ? nullptr : ShaderOf(shaders.blend);
            e->blurAndFlaresShader = ShaderOf(shaders.flares);
            e->brightPassFilterShader = ShaderOf(shaders.bright);
            e->lensFlareShader = ShaderOf(shaders.ghosts);
            // Lists the materials of all four shaders, though a given mode or an early stop may
            // have created only some of them.
            AtScopeEnd materials{[&] {
                DestroyMaterials(
                    {e->screenBlend, e->blurAndFlaresMaterial, e->brightPassFilterMaterial, e->lensFlareMaterial});
            }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 5:
        {
            Ref<SA::BloomAndLensFlares> e = go->AddComponent<SA::BloomAndLensFlares>();
            e->screenBlendMode = Enum<SA::BloomAndLensFlares::BloomScreenBlendMode>(in);
            e->hdr = Enum<SA::BloomAndLensFlares::HDRBloomMode>(in);
            e->sepBlurSpread = in.Get<float>();
            e->useSrcAlphaAsMask = in.Get<float>();
            e->bloomIntensity = in.Get<float>();
            e->bloomThreshhold = in.Get<float>();
            e->bloomBlurIterations = in.Get<int32_t>();
            e->lensflares = in.Get<uint8_t>() & 1;
            e->hollywoodFlareBlurIterations = in.Get<int32_t>();
            e->lensflareMode = Enum<SA::BloomAndLensFlares::LensflareStyle34>(in);
            e->hollyStretchWidth = in.Get<float>();
            e->lensflareIntensity = in.Get<float>();
            e->lensflareThreshhold = in.Get<float>();
            e->flareColorA = ColorOf(in);
            // Only the first of the seven shaders follows the missing-shader bit. The separable
            // blur shader below is shared with Vignetting, ContrastEnhance and Crease, through the
            // same id but with each effect holding its own reference.
            e->screenBlendShader = missing ? nullptr : ShaderOf(shaders.blend);
            e->lensFlareShader = ShaderOf(shaders.ghosts);
            e->vignetteShader = ShaderOf(shaders.vignetteEffect);
            e->separableBlurShader = ShaderOf(shaders.separable);
            e->addBrightStuffOneOneShader = ShaderOf(shaders.oneOne);
            e->hollywoodFlaresShader = ShaderOf(shaders.hollywood);
            e->brightPassFilterShader = ShaderOf(shaders.brightOld);
            AtScopeEnd materials{[&] {
                DestroyMaterials({e->screenBlend, e->lensFlareMaterial, e->vignetteMaterial, e->separableBlurMaterial,
                                  e->addBrightStuffBlendOneOneMaterial, e->hollywoodFlaresMaterial,
                                  e->brightPassFilterMaterial});
            }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 6:
        {
            Ref<SA::ContrastEnhance> e = go->AddComponent<SA::ContrastEnhance>();
            e->intensity = in.Get<float>();
            e->threshhold = in.Get<float>();
            e->blurSpread = in.Get<float>();
            // Present in any input; the composite shader below is the one that can be absent.
            e->separableBlurShader = ShaderOf(shaders.separable);
            e->contrastCompositeShader = missing ? nullptr : ShaderOf(shaders.contrastComposite);
            AtScopeEnd materials{[&] { DestroyMaterials({e->separableBlurMaterial, e->contrastCompositeMaterial}); }};
            e->OnRenderImage(source, destination);
            break;
        }
        case 7:
        {
            Ref<SA::Crease> e = go->AddComponent<SA::Crease>();
            e->intensity = in.Get<float>();
            // An integer in this effect, so negative and very large values are possible where a
            // float field would bring NaN.
            e->softness = in.Get<int32_t>();
            e->spread = in.Get<float>();
            e->blurShader = ShaderOf(shaders.separable);
            e->depthFetchShader = ShaderOf(shaders.convertDepth);
            e->creaseApplyShader = missing ? nullptr : ShaderOf(shaders.creaseApply);
            // Covers all three materials, although a run without the apply shader may not get as
            // far as creating them.
            AtScopeEnd materials{[&] {
                DestroyMaterials({e->blurMaterial, e->depthFetchMaterial, e->creaseApplyMaterial});
            }};
            e->OnRenderImage(source, destination);
            break;
        }
        }
    }
    catch (const objrt::ManagedException&)
    {
        // A managed error ends the message, as the engine's call would.
    }
    // Placed after the catch, so an effect that fails in the middle of a frame must also have
    // returned its temporaries. The test is for equality: giving back more than was taken stops
    // the process just like keeping one.
    if (GetTempRenderTexturePool()->GetHandedOutCount() != baseline)
        std::abort(); // a temporary was kept past the frame
    // The end of the frame, as the player loop runs it: temporaries unused for their
    // frames are destroyed and the pending finalisers run (they free the engine's side
    // of the curves, materials and textures the input's script objects held); every
    // 64th input a full collection first, as the player's heap growth would bring one.
    GetTempRenderTexturePool()->GarbageCollect(kTempRenderTextureMaxUnusedFrames);
    // The free list holds only what the last frames returned (each input is one frame),
    // so it stays small over any run of inputs.
    constexpr size_t kMaxFreeAfterCollection = 1024;
    // Checked right after the pool's own collection, so a number above the limit means that
    // temporaries pile up from input to input and are not let go.
    if (GetTempRenderTexturePool()->GetFreeCount() > kMaxFreeAfterCollection)
        std::abort();
    // Counts inputs over the life of the process. It is raised before the test, so the first full
    // collection comes with the 64th input and not with the first.
    static unsigned s_Inputs = 0;
    if (++s_Inputs % 64 == 0)
        objrt::gc::Collect();
    // Runs for every input and after the collection, if there was one, so the objects found dead
    // by that collection are finalised within the same input.
    objrt::gc::RunPendingFinalizers();
    // An effect may leave one of the frame textures as the active target. Clearing it first keeps
    // the destroy calls below from removing a texture that is still set as active.
    VE::RenderTexture::set_active(nullptr);
    // A texture may be gone already, by its finaliser or by the effect, and the lookup then gives
    // null and is skipped. The list is emptied afterwards, so the next input does not look for ids
    // of this one.
    for (InstanceID id : MadeTextures())
        if (Object* texture = Object::FindByInstanceID(id))
            DestroyObjectImmediate(texture);
    MadeTextures().clear();
    VE::Object::DestroyImmediate(source);
    VE::Object::DestroyImmediate(destination);
    VE::Object::DestroyImmediate(go);
    // Comes after all the destroy calls and before the count below, so the records left on the
    // device can be compared with the surfaces that are still alive. Without it the records of
    // every frame would add up over a run.
    vanta::fuzz::ForgetDeviceRecords(*shaders.world);
    // Nothing of the input stays on the device beyond the surfaces still in use (the
    // pool's free temporaries).
    if (shaders.world->device.surfaces.size() != static_cast<size_t>(shaders.world->device.liveSurfaces))
        std::abort();
    // Zero is the normal result for libFuzzer. Failures are reported by aborting, so a managed
    // error, which is an accepted outcome, also ends here.
    return 0;
}
