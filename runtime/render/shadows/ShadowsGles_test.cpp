// A directional light's shadow on a real OpenGL ES device with the engine's built-in
// resource file: a quad between the light and a plane darkens the plane behind it while
// the light casts shadows, in the forward and the light pre-pass paths.
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/render/PrePassRenderLoop.h"
#include "runtime/render/Projector.h"
#include "runtime/render/RenderServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/lighting/LightRegistry.h"

#include <cmath>
#include <string>

namespace
{
using gles_scene_test::Pixel;
using gles_scene_test::SceneOnGles;
using gles_scene_test::kSize;

// The receiving pass: the light's colour times the shadow term; variants without
// shadows, with a depth compare in the shader and with a comparison sampler.
std::string Program(bool es3, const char* mode)
{
    // The two GLSL ES dialects name their stage interface differently: ES 3 writes in and out
    // where ES 2 writes attribute and varying. Picking the words here lets one body of text serve
    // both.
    const std::string in = es3 ? "in" : "varying";
    const std::string out = es3 ? "out" : "varying";
    // The vertex stage is the same for each mode. TEXCOORD1 carries the position in shadow-map
    // space and TEXCOORD2 the vector from the light. Only the cube fragment declares TEXCOORD2;
    // GLSL lets a fragment stage leave a vertex output undeclared.
    std::string vertex = std::string(es3 ? "in" : "attribute") +
                         " vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                         "uniform highp mat4 _Object2World;\nuniform highp mat4 _World2Shadow;\n"
                         "uniform highp vec4 _LightPositionRange;\n" +
                         out + " highp vec4 xlv_TEXCOORD1;\n" + out + " highp vec3 xlv_TEXCOORD2;\nvoid main() {\n"
                               "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                               "  xlv_TEXCOORD1 = _World2Shadow * (_Object2World * _glesVertex);\n"
                               "  xlv_TEXCOORD2 = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;\n}\n";
    std::string fragment;
    const std::string mode_ = mode;
    // ES 2 has no comparison samplers in its core, so shadow2DEXT needs this extension. The
    // directive is appended first because GLSL ES wants extension lines ahead of any other code in
    // the shader.
    if (mode_ == "native" && !es3)
        fragment += "#extension GL_EXT_shadow_samplers : enable\n";
    fragment += "uniform lowp vec4 _LightColor0;\nuniform highp vec4 _LightShadowData;\n" + in +
                " highp vec4 xlv_TEXCOORD1;\n";
    // ES 3 has no gl_FragColor, so the fragment stage declares an output of its own, which the
    // last line of main picks by the same flag.
    if (es3)
        fragment += "out mediump vec4 _glesFragColor;\n";
    // Shadow samplers have no default precision in GLSL ES, so each declaration states one. The
    // off mode declares no map at all and so needs none bound.
    if (mode_ == "native")
        fragment += es3 ? "uniform highp sampler2DShadow _ShadowMapTexture;\n"
                        : "uniform lowp sampler2DShadow _ShadowMapTexture;\n";
    else if (mode_ == "depth")
        fragment += "uniform highp sampler2D _ShadowMapTexture;\n";
    else if (mode_ == "cube")
        fragment += "uniform highp samplerCube _ShadowMapTexture;\nuniform highp vec4 _LightPositionRange;\n" + in +
                    " highp vec3 xlv_TEXCOORD2;\n";
    // The divide by w matters for a perspective light matrix such as a spot light's; with an
    // orthographic one w is 1 and nothing changes. It stays in the fragment stage because the
    // quotient does not interpolate linearly across a triangle.
    fragment += "void main() {\n  highp vec3 c = xlv_TEXCOORD1.xyz / xlv_TEXCOORD1.w;\n";
    // Each branch leaves lit at 1 for light and 0 for shadow. The cube branch unpacks the stored
    // distance and compares it with 97% of the pixel's own, so a surface does not shadow itself.
    // With w at 1/60, a pixel 10 units away compares against 0.162: a caster 5 units away stored
    // 0.083 and shadows it, while the surface's own 0.167 does not.
    if (mode_ == "native")
        fragment += es3 ? "  lowp float lit = texture(_ShadowMapTexture, c);\n"
                        : "  lowp float lit = shadow2DEXT(_ShadowMapTexture, c);\n";
    else if (mode_ == "depth")
        fragment += std::string("  lowp float lit = c.z > ") + (es3 ? "texture" : "texture2D") +
                    "(_ShadowMapTexture, c.xy).x ? 0.0 : 1.0;\n";
    else if (mode_ == "cube")
        fragment += std::string("  highp float stored = dot(") + (es3 ? "texture" : "textureCube") +
                    "(_ShadowMapTexture, xlv_TEXCOORD2), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));\n"
                    "  lowp float lit = stored < length(xlv_TEXCOORD2) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;\n";
    else
        fragment += "  lowp float lit = 1.0;\n";
    // _LightShadowData.x is the light left inside a full shadow. At 0 the result is lit itself; at
    // 0.3 a shadowed pixel keeps 0.3 and a lit one still gets 1.
    fragment += "  lowp float atten = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);\n";
    fragment += std::string("  ") + (es3 ? "_glesFragColor" : "gl_FragColor") +
                " = vec4(_LightColor0.rgb * atten, 1.0);\n}\n";
    // Both stages travel in one source, kept apart by the VERTEX and FRAGMENT guards. Callers
    // paste the result between double quotes in the shader text, so the GLSL here must not contain
    // a double quote.
    return std::string(es3 ? "!!GLES3" : "!!GLES") + "\n#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\n" +
           fragment + "#endif\n";
}

// Builds the caster for the depth-based maps. The colour is a constant zero, so depth is the only
// thing that varies with the caster, and the offset is added to the clip-space z before the divide
// by w. With an orthographic light w is 1 and the offset is the same at any depth; with a
// perspective one it shrinks as w grows.
std::string CasterProgram(bool es3)
{
    return std::string(es3 ? "!!GLES3\n#ifdef VERTEX\nin" : "!!GLES\n#ifdef VERTEX\nattribute") +
           " vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\nuniform highp vec4 vanta_LightShadowBias;\n"
           "void main() {\n  highp vec4 p = glstate_matrix_mvp * _glesVertex;\n  p.z += vanta_LightShadowBias.x;\n"
           "  gl_Position = p;\n}\n#endif\n#ifdef FRAGMENT\n" +
           (es3 ? "out mediump vec4 _glesFragColor;\nvoid main() { _glesFragColor = vec4(0.0); }\n"
                : "void main() { gl_FragColor = vec4(0.0); }\n") +
           "#endif\n";
}

// A point light's caster: the distance from the light over its range, packed in RGBA
// as the lighting shaders read it.
std::string CubeCasterProgram(bool es3)
{
    // The vector from the light goes out as a varying and its length is taken per fragment. A
    // length computed at the vertices would interpolate wrongly over a large triangle such as the
    // plane's.
    const std::string out = es3 ? "out" : "varying";
    const std::string in = es3 ? "in" : "varying";
    // The clamp to 0.999 keeps far casters from wrapping: fract(1.0) is 0, which would read back
    // as a caster touching the light. Each channel then gives up the part that the next one holds,
    // so the receiver's weighted sum restores d. For d = 0.5 every fract is 0.5 and x becomes 0.5
    // - 0.5/255 = 127/255, which an 8-bit channel stores exactly. The divisors here and in
    // Program's cube branch must stay matched.
    return std::string(es3 ? "!!GLES3\n#ifdef VERTEX\nin" : "!!GLES\n#ifdef VERTEX\nattribute") +
           " vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\n"
           "uniform highp vec4 _LightPositionRange;\n" +
           out + " highp vec3 xlv_TEXCOORD0;\nvoid main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                 "  xlv_TEXCOORD0 = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;\n}\n"
                 "#endif\n#ifdef FRAGMENT\nuniform highp vec4 _LightPositionRange;\n" +
           in + " highp vec3 xlv_TEXCOORD0;\n" + (es3 ? "out mediump vec4 _glesFragColor;\n" : "") +
           "void main() {\n  highp float d = min(length(xlv_TEXCOORD0) * _LightPositionRange.w, 0.999);\n"
           "  highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);\n"
           "  e -= e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);\n  " +
           (es3 ? "_glesFragColor" : "gl_FragColor") + " = e;\n}\n#endif\n";
}

// Assembles one shader with a pass for each role in these scenes: ForwardBase, the two pre-pass
// stages, ForwardAdd and ShadowCaster. The same material can then sit on caster and receiver and
// be drawn on either path, and the renderers' cast and receive flags alone make the difference.
std::string ShadowedShaderText()
{
    // One keyword set and the Program mode that answers it. The keywords keep their own quotation
    // marks because they are pasted straight into the Keywords block.
    struct Variant
    {
        const char* keywords;
        const char* mode;
        bool texture;
    };
    // The base pass names its shadow variants SHADOWS_SCREEN even where the shader compares depths
    // itself; SHADOWS_NATIVE on top selects the comparison sampler. The local lights further down
    // use SHADOWS_DEPTH for the same two modes.
    const Variant variants[] = {{"\"SHADOWS_OFF\"", "off", false},
                                {"\"SHADOWS_SCREEN\"", "depth", true},
                                {"\"SHADOWS_SCREEN\" \"SHADOWS_NATIVE\"", "native", true}};
    std::string text = "Shader \"Test/Shadowed\" {\n SubShader {\n  Pass {\n   Tags { \"LightMode\" = \"ForwardBase\" }\n"
                       "   Cull Off\n   Program \"vp\" {\n";
    for (const Variant& v : variants)
        for (bool es3 : {false, true})
        {
            // The blank inside "gles " belongs to the program name, and the hand-written projector
            // shader below spells it the same way.
            text += std::string("    SubProgram \"") + (es3 ? "gles3 " : "gles ") + "\" {\n     Keywords { " +
                    v.keywords + " }\n     Bind \"vertex\" Vertex\n";
            // The off variant never samples the map, so it gets no texture line.
            if (v.texture)
                text += "     SetTexture [_ShadowMapTexture] 2D\n";
            text += "     \"" + Program(es3, v.mode) + "\"\n    }\n";
        }
    text += "   }\n  }\n";
    // The pre-pass: normals facing the camera, then the light buffer as the colour.
    const char* const kPrePass[2][2] = {
        {"PrePassBase", "void main() { gl_FragColor = vec4(0.5, 0.5, 0.0, 0.0); }\n"},
        {"PrePassFinal", "uniform highp vec4 _ScreenParams;\nuniform sampler2D _LightBuffer;\nvoid main() {\n"
                         "  highp vec3 b = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;\n"
                         "  gl_FragColor = vec4(-log2(max(b, vec3(0.0001))) * 0.5, 1.0);\n}\n"}};
    // PrePassFinal takes the light buffer to hold light as a negative exponent, so it undoes that
    // with -log2 and halves the result. A buffer value of 1 means no light and gives 0, 0.5 gives
    // 0.5 and 0.25 gives 1. The floor of 0.0001 keeps log2 away from zero and caps the result near
    // 6.6.
    for (const auto& pass : kPrePass)
    {
        text += std::string("  Pass {\n   Tags { \"LightMode\" = \"") + pass[0] + "\" }\n   Cull Off\n   Program \"vp\" {\n";
        for (bool es3 : {false, true})
        {
            std::string fragment = pass[1];
            if (es3)
            {
                // The fragments are written once in the ES 2 dialect and translated for ES 3. The
                // declaration goes in first and is unaffected by the renaming, as "_glesFragColor"
                // does not contain "gl_FragColor".
                fragment = "out mediump vec4 _glesFragColor;\n" + fragment;
                // Each search resumes behind the text just inserted, so a replacement is not
                // scanned again and the loop ends when find returns npos.
                for (const auto& [from, to] : {std::pair<std::string, std::string>{"gl_FragColor", "_glesFragColor"},
                                               {"texture2D(", "texture("}})
                    for (size_t at = fragment.find(from); at != std::string::npos; at = fragment.find(from, at + to.size()))
                        fragment.replace(at, from.size(), to);
            }
            text += std::string("    SubProgram \"") + (es3 ? "gles3 " : "gles ") + "\" {\n     Bind \"vertex\" Vertex\n     \"" +
                    (es3 ? "!!GLES3\n#ifdef VERTEX\nin" : "!!GLES\n#ifdef VERTEX\nattribute") +
                    " vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n" +
                    fragment + "#endif\n\"\n    }\n";
        }
        text += "   }\n  }\n";
    }
    // Spot and point lights add their colour times the shadow term.
    const Variant addVariants[] = {{"\"SHADOWS_OFF\"", "off", false},
                                   {"\"SHADOWS_DEPTH\"", "depth", true},
                                   {"\"SHADOWS_DEPTH\" \"SHADOWS_NATIVE\"", "native", true},
                                   {"\"SHADOWS_CUBE\"", "cube", true}};
    // Blend One One adds each local light to what the target already holds, and ZWrite Off leaves
    // the depth of the earlier passes alone. A shadowed pixel adds black here, so it stays as dark
    // as the passes before left it.
    text += "  Pass {\n   Tags { \"LightMode\" = \"ForwardAdd\" }\n   Cull Off ZWrite Off\n   Blend One One\n"
            "   Program \"vp\" {\n";
    for (const Variant& v : addVariants)
        for (bool es3 : {false, true})
            text += std::string("    SubProgram \"") + (es3 ? "gles3 " : "gles ") + "\" {\n     Keywords { " +
                    v.keywords + " }\n     Bind \"vertex\" Vertex\n     \"" + Program(es3, v.mode) + "\"\n    }\n";
    text += "   }\n  }\n";
    text += "  Pass {\n   Tags { \"LightMode\" = \"ShadowCaster\" }\n   Cull Off\n   Program \"vp\" {\n";
    // Two casters share the pass: the one without keywords writes plain depth, and the
    // SHADOWS_CUBE one writes packed distances. Each pairs with the receiving modes above, so a
    // change to one side needs the other changed too.
    for (bool cube : {false, true})
        for (bool es3 : {false, true})
            text += std::string("    SubProgram \"") + (es3 ? "gles3 " : "gles ") + "\" {\n" +
                    (cube ? "     Keywords { \"SHADOWS_CUBE\" }\n" : "") + "     Bind \"vertex\" Vertex\n     \"" +
                    (cube ? CubeCasterProgram(es3) : CasterProgram(es3)) + "\"\n    }\n";
    // With Fallback Off no other shader can lend a pass, so what the tests see comes from the
    // passes written here.
    text += "   }\n  }\n }\n Fallback Off\n}\n";
    return text;
}

// A forward-only receiver of a directional light's screen-space shadows: the light's
// colour times the collected shadow under the pixel.
std::string ScreenShadowedShaderText()
{
    // With only a ForwardBase pass, this shader offers the pre-pass nothing to draw, which leaves
    // its objects to the forward loop. It has no ShadowCaster pass either, so it cannot add to a
    // map.
    std::string text = "Shader \"Test/Screen Shadowed\" {\n SubShader {\n  Pass {\n"
                       "   Tags { \"LightMode\" = \"ForwardBase\" }\n   Cull Off\n   Program \"vp\" {\n";
    for (bool screen : {false, true})
        for (bool es3 : {false, true})
        {
            // The shadow is looked up by the pixel's place on the screen, not by a light-space
            // position, so no shadow matrix is needed. Dividing gl_FragCoord by the screen size
            // gives coordinates from 0 to 1, which fit only a texture that covers the whole
            // screen.
            std::string fragment = std::string(es3 ? "out mediump vec4 _glesFragColor;\n" : "") +
                                   "uniform lowp vec4 _LightColor0;\nuniform highp vec4 _ScreenParams;\n" +
                                   (screen ? "uniform sampler2D _ShadowMapTexture;\n" : "") + "void main() {\n" +
                                   (screen ? std::string("  lowp float atten = ") + (es3 ? "texture" : "texture2D") +
                                                 "(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).x;\n"
                                           : "  lowp float atten = 1.0;\n") +
                                   "  " + (es3 ? "_glesFragColor" : "gl_FragColor") +
                                   " = vec4(_LightColor0.rgb * atten, 1.0);\n}\n";
            text += std::string("    SubProgram \"") + (es3 ? "gles3 " : "gles ") + "\" {\n     Keywords { " +
                    (screen ? "\"SHADOWS_SCREEN\"" : "\"SHADOWS_OFF\"") + " }\n     Bind \"vertex\" Vertex\n     \"" +
                    (es3 ? "!!GLES3\n#ifdef VERTEX\nin" : "!!GLES\n#ifdef VERTEX\nattribute") +
                    " vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n" +
                    fragment + "#endif\n\"\n    }\n";
        }
    text += "   }\n  }\n }\n Fallback Off\n}\n";
    return text;
}

// Fixture for the shadow and projector tests. It adds to the scene fixture the built-in resources,
// a light registry, a temporary texture pool and a quality level with shadows on, and it remembers
// which of them it created so that it takes down only those.
class ShadowsOnGles : public SceneOnGles
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterAssetClasses);
        SceneOnGles::SetUpTestSuite();
    }
    void SetUp() override
    {
        SceneOnGles::SetUp();
        // A fatal assertion in the base SetUp returns from that function only. Without this check
        // the steps below would run on a fixture that is only half set up.
        if (HasFatalFailure())
            return;
        // The resource file has to be in place before the built-in resources are initialised, and
        // the built-in textures come after both.
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        InitBuiltinTextures();
        InstallRenderServices(); // screen-sized temporaries follow the current camera
        GetGraphicsCaps().ComputeDeferredSupport(0);
        // A registry or pool that already exists is used as it is; the flags record the ones made
        // here, since destroying another owner's would leave that owner without it.
        if (!GetLightRegistryPtr())
        {
            LightRegistry::Create();
            m_OwnRegistry = true;
        }
        if (!GetTempRenderTexturePool())
        {
            CreateTempRenderTexturePool();
            m_OwnPool = true;
        }
        // The tests replace the quality settings with a single level of their own, so their
        // results do not depend on whatever was in the slot. The old manager is kept for TearDown.
        m_SavedQuality = GetManagerInSlot(kQualitySettingsSlot);
        m_Quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, 0));
        // The level turns shadows on and reaches 50 units, well beyond the planes at z = 10 that
        // receive them. Fields not set here keep their defaults.
        QualitySetting level;
        level.shadows = 1;
        level.shadowDistance = 50.0f;
        level.shadowProjection = 0;
        level.shadowResolution = 3;
        // The list holds one level, so 0 is the only index the current quality can take.
        m_Quality->m_QualitySettings = {level};
        m_Quality->m_CurrentQuality = 0;
        SetManagerInSlot(kQualitySettingsSlot, m_Quality);
    }
    // Undoes the set-up in reverse: pooled textures first, then the built-in textures, then the
    // resources. A pool owned by someone else is emptied but kept.
    void ReleaseDeviceObjects() override
    {
        if (m_OwnPool)
            DestroyTempRenderTexturePool();
        else if (GetTempRenderTexturePool())
            GetTempRenderTexturePool()->ReleaseAll();
        // Clearing the flag lets this run a second time: the call then takes the other branch,
        // where the check for a null pool stops it.
        m_OwnPool = false;
        CleanupBuiltinTextures();
        assets_test::UnloadBuiltinResources();
    }
    void TearDown() override
    {
        // The base takes the scene down while the quality settings and the registry still exist.
        // The saved manager then returns to its slot before m_Quality is destroyed, so the slot
        // never points at a dead object.
        SceneOnGles::TearDown();
        SetManagerInSlot(kQualitySettingsSlot, m_SavedQuality);
        if (m_Quality)
            DestroyObjectImmediate(m_Quality);
        if (m_OwnRegistry)
            LightRegistry::Destroy();
    }

    // A plane at z = 10 (receiving, not casting), a quad at z = 6 (casting, not
    // receiving) and a white directional light turned 30 degrees about y, whose shadow of
    // the quad falls about 2.3 units right of it on the plane.
    void BuildScene(int shadowType)
    {
        // Plane and quad share one material, so any difference between them comes from their cast
        // and receive flags.
        Vanta::Material* material = MakeMaterial(MakeShader(ShadowedShaderText()), ColorRGBAf(1, 1, 1, 1));
        MeshRenderer* plane = MakeRenderer("plane", Vector3f(0, 0, 10), material);
        plane->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(8, 8, 1));
        plane->SetCastShadows(false);
        plane->SetReceiveShadows(true);
        MeshRenderer* quad = MakeRenderer("quad", Vector3f(0, 0, 6), material);
        quad->SetCastShadows(true);
        quad->SetReceiveShadows(false);
        Light* light = MakeLight("sun", kLightDirectional, Vector3f(0, 0, 0));
        // A quaternion takes half the angle: 15 degrees for a turn of 30. The light then points
        // along (0.5, 0, 0.87), and over the 4 units from quad to plane the shadow moves 4 *
        // tan(30°) = 2.3 to the right.
        const float half = 15.0f * 3.14159265f / 180.0f;
        light->GetGameObject().GetTransformComponent()->SetRotation(Quaternionf(0, std::sin(half), 0, std::cos(half)));
        light->SetColor(ColorRGBAf(1, 1, 1, 1));
        light->SetIntensity(0.5f);
        light->SetShadowType(shadowType);
        // Full strength leaves no light in the shadow, which the near-black limits in the tests
        // rely on.
        light->GetShadowSettingsForWriting().m_Strength = 1.0f;
    }

    // The plane and the quad of BuildScene lit by a spot or point light at (-3, 0, 2)
    // aimed at (3, 0, 10): the quad's shadow, twice its size, is centred there. The
    // plane casts too, so a map holding wrong depths or distances shadows it everywhere.
    void BuildLocalScene(int type, int shadowType)
    {
        Vanta::Material* material = MakeMaterial(MakeShader(ShadowedShaderText()), ColorRGBAf(1, 1, 1, 1));
        MeshRenderer* plane = MakeRenderer("plane", Vector3f(0, 0, 10), material);
        plane->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(8, 8, 1));
        plane->SetCastShadows(true);
        plane->SetReceiveShadows(true);
        MeshRenderer* quad = MakeRenderer("quad", Vector3f(0, 0, 6), material);
        quad->SetCastShadows(true);
        quad->SetReceiveShadows(false);
        Light* light = MakeLight(type == kLightSpot ? "spot" : "point", type, Vector3f(-3, 0, 2), 60.0f);
        // The aim from (-3, 0, 2) to (3, 0, 10) is (6, 0, 8), the same direction as (3, 0, 4), or
        // about 36.9 degrees about y; half of that goes into the quaternion. The quad's centre
        // lies 5 units along this 10-unit line, which is why its shadow doubles in size.
        const float half = 0.5f * std::atan2(3.0f, 4.0f);
        light->GetGameObject().GetTransformComponent()->SetRotation(Quaternionf(0, std::sin(half), 0, std::cos(half)));
        light->SetSpotAngle(90.0f);
        light->SetColor(ColorRGBAf(1, 1, 1, 1));
        light->SetIntensity(1.0f);
        light->SetShadowType(shadowType);
        light->GetShadowSettingsForWriting().m_Strength = 1.0f;
    }

    // Empties the scene between cases, newest object first. The list holds instance IDs, not
    // pointers, so an object that is already gone is simply not found and skipped.
    void DestroyScene()
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_GameObjects.clear();
    }

    // Draws the scene with a camera on the path clearing to black.
    void Draw(int path)
    {
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetRenderingPath(path);
        // The renderers were created or changed just before, and their pending updates have to be
        // applied before culling looks at them.
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        // Both scenes hold exactly a plane and a quad. A different count means one was culled, or
        // that a renderer from the previous case is still alive.
        ASSERT_EQ(output.visibleNodes.Size(), 2u);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // As a member the directory outlives TearDown, so the resource file stays on disk until the
    // fixture object itself goes.
    vanta::test::TempDir m_Dir;
    bool m_OwnPool = false;
    bool m_OwnRegistry = false;
    QualitySettings* m_Quality = nullptr;
    Object* m_SavedQuality = nullptr;
};

TEST_P(ShadowsOnGles, AQuadAboveAPlaneDarkensItOnlyWhileTheLightCastsShadows)
{
    // Each path runs with and without shadows. The unshadowed cases show that the dark pixel comes
    // from the shadow and not from the light, the shader or the place sampled.
    const struct
    {
        int path;
        int shadowType;
        bool darkened;
    } cases[] = {{kRenderPathForward, 1, true},
                 {kRenderPathForward, 0, false},
                 {kRenderPathPrePass, 1, true},
                 {kRenderPathPrePass, 0, false}};
    ASSERT_TRUE(GetGraphicsCaps().supportsDeferredLighting) << "the device cannot run the light pre-pass";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path == kRenderPathForward ? "forward" : "pre-pass");
        BuildScene(c.shadowType);
        Draw(c.path);
        // The shadow lies right of the quad; the plane's left side is lit.
        const Pixel shadowed = At(92, kSize / 2);
        // The lit sample is checked in each case, so a plane that came out black everywhere cannot
        // pass as a shadow.
        const Pixel lit = At(30, kSize / 2);
        EXPECT_GT(lit[0], 80) << "the plane is lit";
        if (c.darkened)
            EXPECT_LT(shadowed[0], 20) << "shadow type " << c.shadowType;
        else
            EXPECT_NEAR(shadowed[0], lit[0], 2) << "shadow type " << c.shadowType;
        // A texture still handed out here would mean that the render loop kept a shadow map or
        // another temporary beyond the frame.
        EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u) << "the map went back to the pool";
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_GameObjects.clear();
    }
}

TEST_P(ShadowsOnGles, SpotAndPointLightShadowsDarkenThePlaneInBothPaths)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsDeferredLighting) << "the device cannot run the light pre-pass";
    // Changes the level already installed by SetUp, so it must come before the first Draw. SetUp
    // builds a new level for each test, so the value does not carry over.
    m_Quality->m_QualitySettings[0].pixelLightCount = 2;
    // Two light types, two paths and shadows on or off make eight scenes, each built and destroyed
    // within its own turn.
    for (int type : {kLightSpot, kLightPoint})
        for (int path : {kRenderPathForward, kRenderPathPrePass})
            for (int shadowType : {1, 0})
            {
                SCOPED_TRACE(std::string(type == kLightSpot ? "spot" : "point") +
                             (path == kRenderPathForward ? ", forward" : ", pre-pass") + ", shadow type " +
                             std::to_string(shadowType));
                BuildLocalScene(type, shadowType);
                Draw(path);
                // The shadow's centre, and the plane lit above it.
                const Pixel shadowed = At(97, kSize / 2);
                // Column 97 is where x = 3 on the plane appears, the point the light is aimed at;
                // the projector test samples its quad at (3, 0, 10) in the same column. Moving 28
                // rows leaves the doubled shadow but stays on the plane.
                const Pixel lit = At(97, kSize / 2 + 28);
                // With DBG set in the environment, this prints the red channel of every eighth
                // pixel as a grid, which shows where a shadow really fell when a sample misses it.
                if (getenv("DBG")) { for (int y = 4; y < kSize; y += 8) { for (int x = 4; x < kSize; x += 8) printf("%4d", At(x, y)[0]); printf("\n"); } printf("\n"); }
                EXPECT_GT(lit[0], 80) << "the plane is lit";
                if (shadowType != 0)
                    EXPECT_LT(shadowed[0], 20);
                else
                    EXPECT_NEAR(shadowed[0], lit[0], 12);
                // The tolerance above is wider than the directional test's 2 because the two
                // samples lie at different distances and angles from a local light.
                EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u) << "the map went back to the pool";
                DestroyScene();
            }
}

// On a device that collects shadows in screen space, the objects the pre-pass leaves
// to the forward loop receive the main light's shadows from the pre-pass's collected
// texture: the forward loop renders no map of its own and gives nothing back twice.
TEST_P(ShadowsOnGles, APrePassHandsItsCollectedShadowsToTheForwardLoop)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsDeferredLighting) << "the device cannot run the light pre-pass";
    // Indexed by the loop's bool: 0 counts the device without collection, 1 the collecting one.
    int casterDraws[2] = {};
    for (bool collects : {false, true})
    {
        SCOPED_TRACE(collects ? "collecting device" : "device without collection");
        GetGraphicsCaps().hasShadowCollectorPass = collects;
        BuildScene(1);
        // A forward-only receiver in front of the plane, where the quad's shadow falls.
        MeshRenderer* forward = MakeRenderer(
            "forward", Vector3f(2.3f, 0, 9.5f), MakeMaterial(MakeShader(ScreenShadowedShaderText()), ColorRGBAf(1, 1, 1, 1)));
        forward->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(2, 2, 1));
        // The extra receiver must not cast, or it would change the caster counts compared at the
        // end.
        forward->SetCastShadows(false);
        forward->SetReceiveShadows(true);
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetRenderingPath(kRenderPathPrePass);
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        ASSERT_EQ(output.visibleNodes.Size(), 3u);
        // Reset right before Render, so the count read after it covers this one frame and nothing
        // from the set-up or the previous turn.
        CurrentGfxDevice().GetFrameStats().ResetCounters();
        // Captures what is logged during the render; one message fails the test, even if the
        // picture is right.
        vanta::test::LogCapture log;
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(log.All().empty()) << log.ConsoleText();
        casterDraws[collects] = CurrentGfxDevice().GetFrameStats().shadowCasters;
        EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);
        // The pixels are checked only on the collecting device, because the receiver's shader
        // looks its shadow up by screen position and that fits only the collected texture.
        if (collects)
        {
            EXPECT_LT(At(92, kSize / 2)[0], 20) << "the forward receiver is shadowed";
            EXPECT_GT(At(92, kSize / 2 + 14)[0], 80) << "and lit beside the shadow";
        }
        DestroyScene();
    }
    // Rules out an empty pass of the next check, since 0 * 2 == 0 would hold if nothing had been
    // cast at all.
    EXPECT_GT(casterDraws[0], 0);
    // Without collection the pre-pass and the forward loop each render the casters into a map of
    // their own; with it one map serves both. One caster draw on the collecting device must
    // therefore stand against two on the other.
    EXPECT_EQ(casterDraws[1] * 2, casterDraws[0]) << "one map for both loops";
}

INSTANTIATE_TEST_SUITE_P(Devices, ShadowsOnGles, ::testing::Values(2, 3));
} // namespace

namespace
{
// Adds red where the projector's texture coordinates fall inside [0, 1] and in front of it.
const char kProjectedRed[] = R"(Shader "Test/Projected Red" {
    SubShader {
        Tags { "Queue" = "Transparent" }
        Pass {
            Cull Off ZWrite Off
            Blend One One
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
varying highp vec4 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _Projector * _glesVertex; }
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_TEXCOORD0;
void main() {
  highp vec2 uv = xlv_TEXCOORD0.xy / xlv_TEXCOORD0.w;
  if (xlv_TEXCOORD0.w <= 0.0 || uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) discard;
  gl_FragColor = vec4(1.0, 0.0, 0.0, 0.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
out highp vec4 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _Projector * _glesVertex; }
#endif
#ifdef FRAGMENT
in highp vec4 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() {
  highp vec2 uv = xlv_TEXCOORD0.xy / xlv_TEXCOORD0.w;
  if (xlv_TEXCOORD0.w <= 0.0 || uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) discard;
  _glesFragColor = vec4(1.0, 0.0, 0.0, 0.0);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
})";

using ProjectorOnGles = ShadowsOnGles;

// The fixture alias gives these tests a suite name of their own while sharing the shadow fixture's
// set-up. Parameters are bound by suite name, so the suite needs its own instantiation below.
TEST_P(ProjectorOnGles, AProjectorColoursTheRenderersInItsFrustumButNotOnIgnoredLayers)
{
    Vanta::Material* blue = MakeMaterial(MakeShader(scene_test::kUnlitColorShader), ColorRGBAf(0, 0, 1, 1));
    MakeRenderer("left", Vector3f(-3, 0, 10), blue);
    MakeRenderer("ignored", Vector3f(3, 0, 10), blue, 5);
    MakeRenderer("above", Vector3f(0, 3, 10), blue);
    // A shader that asks not to be projected onto.
    std::string ignoringText = scene_test::kUnlitColorShader;
    // The 11 is the length of "SubShader {" and must follow any change to the searched text. If
    // the text were not found, replace would throw std::out_of_range.
    ignoringText.replace(ignoringText.find("SubShader {"), 11, "SubShader {\n        Tags { \"IgnoreProjector\" = \"true\" }");
    MakeRenderer("ignoring", Vector3f(0, 0, 10), MakeMaterial(MakeShader(ignoringText), ColorRGBAf(0, 0, 1, 1)));
    // Orthographic, 10 wide and 2 high along +z from the origin: the left, middle and right
    // quads lie inside, the one above outside.
    GameObject* holder = NewObject("projector", Vector3f(0, 0, 0));
    Projector* projector = Add<Projector>(*holder);
    projector->SetOrthographic(true);
    // The size is half the height, so 1 covers y from -1 to 1, and the aspect of 5 stretches that
    // to x from -5 to 5. Quads centred at x = -3, 0 and 3 fall inside and the one at y = 3
    // outside; z = 10 lies between the planes at 1 and 20.
    projector->SetOrthographicSize(1.0f);
    projector->SetAspectRatio(5.0f);
    projector->SetNearClipPlane(1.0f);
    projector->SetFarClipPlane(20.0f);
    // The mask has one bit per layer; 1u << 5 is the layer given to the "ignored" quad, which
    // otherwise lies inside the frustum.
    projector->SetIgnoreLayers(1u << 5);
    projector->SetMaterial(MakeMaterial(MakeShader(kProjectedRed), ColorRGBAf(1, 1, 1, 1)));
    // Activated only once the projector is fully configured, so it does not go live with default
    // settings.
    holder->Activate();

    Camera* camera = MakeCamera();
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    camera->Render(output, kRenderFlagFullSetup);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const Pixel left = At(31, kSize / 2);
    const Pixel ignored = At(97, kSize / 2);
    // The projector adds pure red to a blue quad, so a hit shows as red and blue both near 255.
    // Checking blue everywhere proves the quad itself was drawn, so low red cannot come from an
    // empty background.
    EXPECT_GT(left[0], 240) << "projected onto";
    EXPECT_GT(left[2], 240);
    EXPECT_LT(ignored[0], 10) << "an ignored layer";
    EXPECT_GT(ignored[2], 240);
    const Pixel ignoring = At(kSize / 2, kSize / 2);
    EXPECT_LT(ignoring[0], 10) << "a shader tagged to ignore projectors";
    EXPECT_GT(ignoring[2], 240);
    // The quad above: blue, not projected onto (one of these rows is its centre, the other
    // the black clear colour).
    for (int y : {31, 97})
        EXPECT_LT(At(kSize / 2, y)[0], 10) << "row " << y;
    // Takes the projector out of use while the scene and its material still exist, before the
    // fixture starts tearing them down.
    holder->Deactivate(0);
}

INSTANTIATE_TEST_SUITE_P(Devices, ProjectorOnGles, ::testing::Values(2, 3));
} // namespace
