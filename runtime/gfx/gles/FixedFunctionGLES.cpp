/*
 * Emulates fixed-function lighting, texture stages, fog and alpha test with generated GLSL
 * programs. BuildFixedFunctionState packs the device state into a compact key; FindOrCreate looks
 * that key up and, on a miss, generates both shader texts from it, compiles them and links a
 * program. The key is the contract: a text may depend on a key field only if the ordering of its
 * cache compares that field, or different states would share one shader. Apply makes a program
 * current and sends its values. Clear deletes the cached GL objects, while Forget empties the
 * caches without deleting the shaders.
 */
#include "runtime/gfx/gles/FixedFunctionGLES.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------
// Texture stages

void InitTextureStageState(TextureUnitStateGLES& stage)
{
    // The identity equals its transpose, so the storage order does not matter here. The identity
    // flag set below must agree with the matrix, because the key builder reads the flag and not
    // the matrix.
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(stage.matrix, kIdentity, sizeof stage.matrix);
    for (float& c : stage.color)
        c = -1.0f;
    stage.bias = 1000000.0f;
    stage.texture = -1;
    stage.colorCombiner = 0xFFFFFFFFu;
    stage.alphaCombiner = 0xFFFFFFFFu;
    stage.dimension = 0;
    // The key builder asks for a matrix when texGen is above 0, so -1 and 0 both leave plain
    // coordinates alone.
    stage.texGen = -1;
    stage.identity = 1;
    stage.projected = 0;
    stage.needsPosition = 0;
    stage.needsNormal = 0;
}

// Both flags are assigned on each call, so nothing lingers from the previous mode: going from mode
// 2 to mode 4 clears needsPosition and sets needsNormal.
void SetTexGenMode(TextureUnitStateGLES& stage, int mode)
{
    stage.texGen = mode;
    stage.needsPosition = mode == 2 || mode == 3;
    stage.needsNormal = mode == 1 || mode == 4 || mode == 5;
}

// ---------------------------------------------------------------------------
// The key

void BuildFixedFunctionState(const FixedFunctionInputGLES& in, int fogMode, FixedFunctionStateGLES& key)
{
    // Slots that stay unused keep a fixed pattern of ones, so leftovers in the input cannot make
    // equal states look different. With one light, the other seven 4-bit type slots hold 15
    // whatever the input arrays contain. Fields that are built up with OR start from zero instead.
    std::memset(&key, 0xFF, sizeof key);
    std::memset(key.texGenModes, 0, sizeof key.texGenModes);
    key.cubeMapMask = 0;
    key.texCoordFlags = 0;
    key.flags = 0;

    if (in.lighting)
    {
        const int lights = std::clamp(in.lightCount, 0, 8);
        key.lightCount = static_cast<uint8_t>(lights);
        // Stays true when there are no lights, so the flag is set for a count of 0 as well; the
        // vertex generator tests the count before it relies on the flag.
        bool allDirectional = true;
        for (int i = 0; i < lights; ++i)
        {
            const uint32_t type = in.lightTypes[i] & 0xFu;
            // Each light owns four bits, and its slot is cleared first because the fill left it at
            // ones. Types 1, 0 and 2 for the first three lights give 0x201 in the low twelve bits.
            key.lightTypes = (key.lightTypes & ~(0xFu << (4 * i))) | (type << (4 * i));
            allDirectional = allDirectional && type == 1;
        }
        key.flags |= FixedFunctionStateGLES::kLighting;
        if (allDirectional)
            key.flags |= FixedFunctionStateGLES::kAllLightsDirectional;
        if (in.specular)
            key.flags |= FixedFunctionStateGLES::kSpecular;
        if (in.colorMaterial == 1)
            key.flags |= FixedFunctionStateGLES::kColorMaterialEmission;
        else if (in.colorMaterial == 2)
            key.flags |= FixedFunctionStateGLES::kColorMaterialAmbientDiffuse;
        else if (in.colorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    else
    {
        key.lightCount = 0;
    }
    if (!in.vertexColor)
        key.flags |= FixedFunctionStateGLES::kNoVertexColor;

    // Without a units array the count is 0, so the loop below does not touch the pointer. More
    // than eight units are cut to the eight the key has room for.
    const int units = in.units ? std::clamp(in.unitCount, 0, 8) : 0;
    key.textureUnitCount = static_cast<uint8_t>(units);
    for (int i = 0; i < units; ++i)
    {
        const TextureUnitStateGLES& u = in.units[i];
        key.colorCombiners[i] = u.colorCombiner;
        key.alphaCombiners[i] = u.alphaCombiner;
        key.texGenModes[i] = u.texGen;
        const bool cube = u.dimension == kTexDimCube;
        if (cube)
            key.cubeMapMask |= static_cast<uint8_t>(1u << i);
        // A cube stage always reads its coordinates through the matrix, so it declares it.
        if (!u.identity || u.texGen > 0 || cube)
            key.texCoordFlags |= 1u << (2 * i);
        // Two bits per stage: the lower one asks for the matrix, the upper one for the division by
        // w. Stage 3 with both sets bits 6 and 7, which is 0xC0.
        if (u.projected)
            key.texCoordFlags |= 2u << (2 * i);
    }

    // A mode outside 1 to 3 becomes 0, meaning no fog, so odd values do not multiply the shaders.
    key.fogMode = static_cast<uint8_t>(fogMode >= 1 && fogMode <= 3 ? fogMode : 0);
    const int alpha = in.alphaFunc;
    const bool deviceTests = GetGraphicsCapsGLES().hasAlphaTestQCOM;
    // With the device's own alpha test the function stays out of the key, and states that differ
    // in it alone share a program. Otherwise 1 to 7 pick the discard text, and other values mean
    // no test.
    key.alphaTest = static_cast<uint8_t>(deviceTests || alpha < 1 || alpha > 7 ? 0 : alpha);
    if (in.primitiveKind == 5)
        key.flags |= FixedFunctionStateGLES::kPoints;
}

namespace
{
// The uniform blocks of the generated programs, their names registered as property ids
// at start-up.
CachedPropertyName kTransformBlock("_ffTransform");
CachedPropertyName kUVTransformBlock("_ffUVTransform");

void RegisterUniformBlockNames()
{
    kTransformBlock.Get();
    kUVTransformBlock.Get();
}

// The variable exists so that the registration runs during static initialisation. It is defined
// after the two names, which are therefore constructed before it.
[[maybe_unused]] void* s_BlockNamesRegistration =
    RegisterInitCleanupPair(&s_BlockNamesRegistration, &RegisterUniformBlockNames, nullptr, 0);

// -1 a before b, 1 after, 0 equal so far.
template <typename T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Takes the count from the first key for both, so textureUnitCount must already have compared
// equal; the three orderings below see to that. Entries past the count are not looked at.
int CompareStages(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b)
{
    const int units = std::min<int>(a.textureUnitCount, 8);
    for (int i = 0; i < units; ++i)
    {
        if (int c = Compare(a.texGenModes[i], b.texGenModes[i]))
            return c;
        if (int c = Compare(a.colorCombiners[i], b.colorCombiners[i]))
            return c;
        if (int c = Compare(a.alphaCombiners[i], b.alphaCombiners[i]))
            return c;
    }
    return 0;
}
} // namespace

// The first field that differs decides, and later ones are not compared, which gives the strict
// ordering an ordered map needs. A new key field that changes either text has to join this chain,
// or two states would be treated as one program.
bool FixedFunctionKeyLess::operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
{
    int c = Compare(a.lightTypes, b.lightTypes);
    c = c ? c : Compare(a.texCoordFlags, b.texCoordFlags);
    c = c ? c : Compare(a.cubeMapMask, b.cubeMapMask);
    c = c ? c : Compare(a.textureUnitCount, b.textureUnitCount);
    c = c ? c : Compare(a.lightCount, b.lightCount);
    c = c ? c : Compare(a.fogMode, b.fogMode);
    c = c ? c : Compare(a.alphaTest, b.alphaTest);
    c = c ? c : Compare(a.flags, b.flags);
    c = c ? c : CompareStages(a, b);
    return c < 0;
}

// Leaves out alphaTest, which the vertex text does not read, so keys that differ there alone count
// as equal. The combiners are compared although the vertex text ignores them; that can separate
// shaders with the same text but cannot merge different ones.
bool GLESStateKeyLessAlt::operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
{
    int c = Compare(a.lightTypes, b.lightTypes);
    c = c ? c : Compare(a.texCoordFlags, b.texCoordFlags);
    c = c ? c : Compare(a.cubeMapMask, b.cubeMapMask);
    c = c ? c : Compare(a.textureUnitCount, b.textureUnitCount);
    c = c ? c : Compare(a.lightCount, b.lightCount);
    c = c ? c : Compare(a.fogMode, b.fogMode);
    c = c ? c : Compare(a.flags, b.flags);
    c = c ? c : CompareStages(a, b);
    return c < 0;
}

// Compares what the fragment text reads: cube mask, stage count, fog, alpha test, and each stage's
// mode and combiners. Lights, matrix bits and flags shape the vertex text alone and are ignored.
bool GLESStateKeyLess::operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
{
    int c = Compare(a.cubeMapMask, b.cubeMapMask);
    c = c ? c : Compare(a.textureUnitCount, b.textureUnitCount);
    c = c ? c : Compare(a.fogMode, b.fogMode);
    c = c ? c : Compare(a.alphaTest, b.alphaTest);
    c = c ? c : CompareStages(a, b);
    return c < 0;
}

// ---------------------------------------------------------------------------
// Texts

namespace
{
std::string Num(long value)
{
    return std::to_string(value);
}

// Reads the lower of the stage's two bits in texCoordFlags. The vertex text declares a texture
// matrix for exactly the stages where this holds.
bool StageUsesMatrix(const FixedFunctionStateGLES& key, int i)
{
    return (key.texCoordFlags >> (2 * i)) & 1u;
}
bool StageProjected(const FixedFunctionStateGLES& key, int i)
{
    return (key.texCoordFlags >> (2 * i)) & 2u;
}
bool StageCube(const FixedFunctionStateGLES& key, int i)
{
    return (key.cubeMapMask >> i) & 1u;
}
int StageCount(const FixedFunctionStateGLES& key)
{
    return std::min<int>(key.textureUnitCount, 8);
}
uint32_t LightType(const FixedFunctionStateGLES& key, int i)
{
    return (key.lightTypes >> (4 * i)) & 0xFu;
}

// The diffuse argument is a GLSL expression pasted into computeLighting: either the material field
// or vertexColor, which there means the function's own parameter. The text refers to the light
// struct and the material uniform, so it has to be appended after their declarations.
void AppendLightingFunctions(std::string& s, const std::string& diffuse, bool specular)
{
    s += "\nvec3 direction(vec4 from, vec4 to)\n";
    s += "{\n";
    // Subtracts homogeneous points without dividing by w. From (1,0,0,1) to (4,0,0,1) gives
    // (3,0,0), and a target with w of 0 gives its own direction scaled by from.w.
    s += "    return (to.xyz * from.w - from.xyz * to.w);\n";
    s += "}\n";
    s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    s += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
    s += "    vec3 color = NdotL * " + diffuse + ".rgb * light.diffuse.rgb;\n";
    if (specular)
    {
        // Surfaces turned away from the light get no highlight. The half vector assumes a viewer
        // along +z for every vertex, so no eye position is needed here.
        s += "    if (NdotL > 0.0)\n";
        s += "    {\n";
        s += "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
        s += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
        s += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
             "light.diffuse.rgb;\n";
        s += "    }\n";
    }
    s += "    return color;\n";
    s += "}\n";
    s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    s += "    vec3 dirToLight = light.position.xyz;\n";
    s += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    s += "}\n";
    // Shared by the point and spot functions. The squared distance is taken before the vector is
    // normalised, as the attenuation needs it: with atten.z of 0.25 and a distance of 2, att is 1
    // / (1 + 0.25 * 4), or 0.5.
    const char* pointStart = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                             "    float distSqr = dot(dirToLight, dirToLight);\n"
                             "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                             "    dirToLight *= inversesqrt(distSqr);\n";
    s += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    s += pointStart;
    s += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    s += "}\n";
    s += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    s += pointStart;
    // Turns the cosine to the spot axis into a ramp: atten.x is where light begins and atten.y is
    // the slope. With 0.8 and 10, a rho of 0.85 gives 0.5, and 0.9 or more gives full light.
    s += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
    s += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
    s += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
    s += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    s += "}\n";
}
} // namespace

// Writes the declarations first and then main, adding each piece only when the key calls for it.
// The varyings must match those of GenerateFixedFunctionFragmentText in name and type, or the
// program will not link, so change both together.
std::string GenerateFixedFunctionVertexText(const FixedFunctionStateGLES& key, int version, bool useUniformBlocks)
{
    const bool v300 = version >= 300;
    // Uniform blocks need GLSL ES 3.00, so the request is dropped for older versions. Block
    // members are written without the uniform keyword, which is why decl is then just a blank.
    const bool blocks = useUniformBlocks && v300;
    const std::string attr = v300 ? "in " : "attribute ";
    const std::string out = v300 ? "out " : "varying ";
    const std::string decl = blocks ? " " : "uniform ";
    const int stages = StageCount(key);
    const bool lighting = key.flags & FixedFunctionStateGLES::kLighting;
    const bool lights = lighting && key.lightCount > 0;
    const bool noVertexColor = key.flags & FixedFunctionStateGLES::kNoVertexColor;

    bool anySphere = false, anyReflect = false, anyMatrix = false;
    for (int i = 0; i < stages; ++i)
    {
        anySphere = anySphere || key.texGenModes[i] == 1;
        anyReflect = anyReflect || key.texGenModes[i] == 4;
        anyMatrix = anyMatrix || StageUsesMatrix(key, i);
    }
    // One condition governs both the modelview matrix and the eyePosition variable. Spot and point
    // lights, sphere mapping and reflection read that variable, so a new user of it has to be
    // added here or its text will not compile.
    const bool eyePosition =
        (lights && !(key.flags & FixedFunctionStateGLES::kAllLightsDirectional)) || anySphere || anyReflect;

    std::string s;
    // GLSL ES requires the version directive on the first line, so nothing may be appended before
    // it.
    if (v300)
        s += "#version " + Num(version) + " es\n";
    if (blocks)
        s += "uniform " + std::string(kTransformBlock.Get().NameOf()) + " {\n";
    s += "    " + decl + "highp mat4 glstate_matrix_mvp;\n";
    if (eyePosition)
        s += "    " + decl + "highp mat4 glstate_matrix_modelview0;\n";
    if (anySphere)
        s += "    " + decl + "highp mat4 glstate_matrix_invtrans_modelview0;\n";
    if (blocks)
        s += "};\n";
    s += attr + "highp vec4 _glesVertex;\n";
    s += attr + "mediump vec3 _glesNormal;\n";
    if (noVertexColor)
        s += "uniform lowp vec4 _glesFFColor;\n";
    else
        s += attr + "lowp vec4 _glesColor;\n";
    s += out + "lowp vec4 v_color;\n";
    if (key.fogMode)
    {
        s += "uniform highp vec4 _glesFogParams;\n";
        s += "uniform lowp vec4 _glesFogColor;\n";
        s += out + "lowp vec4 _glesFogColorPreMul;\n";
        s += out + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        s += attr + (StageUsesMatrix(key, i) ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" + n + ";\n";
        // The shape of the varying follows the stage: three components for a cube, all four for
        // mode 2, which is divided in the fragment shader, and two for the rest.
        if (StageCube(key, i))
            s += out + "highp vec3 v_texCoord" + n + ";\n";
        else if (key.texGenModes[i] == 2)
            s += out + "highp vec4 v_texGenObjCoord" + n + ";\n";
        else
            s += out + "mediump vec2 v_texCoord" + n + ";\n";
    }
    // When no stage needs a matrix the block is left out altogether, since GLSL does not accept an
    // empty one.
    if (anyMatrix)
    {
        if (blocks)
            s += "uniform " + std::string(kUVTransformBlock.Get().NameOf()) + " {\n";
        for (int i = 0; i < stages; ++i)
            if (StageUsesMatrix(key, i))
                s += "    " + decl + "highp mat4 glstate_matrix_texture" + Num(i) + ";\n";
        if (blocks)
            s += "};\n";
    }
    const std::string diffuse =
        key.flags & FixedFunctionStateGLES::kColorMaterialAmbientDiffuse ? "vertexColor" : "_glesFrontMaterial.diffuse";
    if (lighting)
    {
        s += "struct LightModelParameters {\n";
        s += "    vec4 ambient;\n";
        s += "};\n";
        s += "struct MaterialParameters {\n";
        s += "    vec4 emission;\n";
        s += "    vec4 ambient;\n";
        s += "    vec4 diffuse;\n";
        s += "    vec4 specular;\n";
        s += "    float shininess;\n";
        s += "};\n";
        s += "uniform LightModelParameters _glesLightModel;\n";
        s += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (lights)
        {
            s += "struct LightSourceParameters {\n";
            s += "    vec4 diffuse;\n";
            s += "    vec4 position;\n";
            s += "    vec3 spotDirection;\n";
            s += "    vec4 atten;\n";
            s += "};\n";
            s += "uniform vec4 glstate_lightmodel_ambient;\n";
            // All four slots are declared whatever the light count is; main evaluates at most
            // four.
            for (int i = 0; i < 4; ++i)
            {
                const std::string n = Num(i);
                s += "uniform vec4 vanta_LightColor" + n + ";\n";
                s += "uniform vec4 vanta_LightPosition" + n + ";\n";
                s += "uniform vec4 vanta_SpotDirection" + n + ";\n";
                s += "uniform vec4 vanta_LightAtten" + n + ";\n";
            }
            s += "uniform mat3 _glesNormalMatrix;\n";
            AppendLightingFunctions(s, diffuse, key.flags & FixedFunctionStateGLES::kSpecular);
        }
    }
    s += "\nvoid main()\n";
    s += "{\n";
    // Comes first because the fog code further down reads gl_Position.z.
    s += "    gl_Position = glstate_matrix_mvp * _glesVertex;\n";
    if (key.flags & FixedFunctionStateGLES::kPoints)
        s += "    gl_PointSize = 1.0;\n";
    // Both sources end up in vertexColor, so the lighting and output code need not know whether
    // the mesh has colours.
    s += noVertexColor ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (eyePosition)
        s += "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n";
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        const std::string m = "glstate_matrix_texture" + n;
        const int mode = key.texGenModes[i];
        if (StageCube(key, i))
        {
            s += "    v_texCoord" + n + " = vec3(" + m + " * _glesMultiTexCoord" + n + ");\n";
            // Mode 4 takes the transformed coordinate as a normal and replaces it with the
            // reflected eye vector.
            if (mode == 4)
            {
                s += "{\n";
                s += "    vec3 n = v_texCoord" + n + ".xyz;\n";
                s += "    v_texCoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, n);\n";
                s += "}\n";
            }
        }
        else if (mode == 1)
        {
            s += "{\n";
            // Sphere mapping, with the normal arriving in the texture coordinate attribute. A
            // normal facing a viewer straight ahead reflects to (0,0,1); adding (0,0,1) gives
            // (0,0,2), m becomes 1/4, and the coordinate is (0.5, 0.5), the centre of the map. The
            // stage matrix is then applied, and it is declared because texGen above 0 sets the
            // matrix bit.
            s += "    vec3 n = vec3(glstate_matrix_invtrans_modelview0 * _glesMultiTexCoord" + n + ");\n";
            s += "    vec3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + vec3(0,0,1);\n";
            s += "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n";
            s += "    vec2 texCoord = refl.xy * m + vec2(0.5, 0.5);\n";
            s += "    v_texCoord" + n + " = vec2(" + m + " * vec4(texCoord, 0,0));\n";
            s += "}\n";
        }
        else if (mode == 2)
        {
            // The w component travels along, so that the division happens per pixel.
            s += "    v_texGenObjCoord" + n + " = (" + m + " * _glesMultiTexCoord" + n + ").xyzw;\n";
        }
        else if (StageUsesMatrix(key, i))
        {
            s += "    vec4 tmpTexCoord" + n + " = (" + m + " * _glesMultiTexCoord" + n + ").xyzw;\n";
            // Here the division by w is done per vertex, unlike mode 2.
            if (StageProjected(key, i))
                s += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy / tmpTexCoord" + n + ".w;\n";
            else
                s += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy;\n";
        }
        else
        {
            s += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xy;\n";
        }
    }
    // Alpha of the fog factor is forced to 1, so the premultiplied fog colour has alpha 0. The
    // fragment shader's color * factor + fog then blends rgb and leaves alpha unchanged.
    const char* fogTail = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n"
                          "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    // The factor is the share of the surface colour that remains. Mode 3 squares the scaled depth
    // before exp2, mode 2 uses it as it is, and mode 1 is linear: with z of -0.01 and w of 1, a
    // depth of 50 gives 0.5. Each mode reads its own components of _glesFogParams.
    if (key.fogMode == 3)
    {
        s += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        s += "    _patchFog = _patchFog * _patchFog;\n";
        s += fogTail;
    }
    else if (key.fogMode == 2)
    {
        s += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
        s += fogTail;
    }
    else if (key.fogMode == 1)
    {
        s += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
             "_glesFogVar.a = 1.0;\n";
        s += "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    }
    if (lighting)
    {
        // Starts with emission plus ambient, and the lights add to it. The color material flags
        // swap one material term for the vertex colour.
        s += "    vec3 color        = ";
        s += key.flags & FixedFunctionStateGLES::kColorMaterialEmission ? "vertexColor" : "_glesFrontMaterial.emission";
        s += ".rgb + ";
        s += key.flags & FixedFunctionStateGLES::kColorMaterialAmbientDiffuse ? "vertexColor"
                                                                              : "_glesFrontMaterial.ambient";
        s += ".rgb * _glesLightModel.ambient.rgb;\n";
        if (lights)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            // Matches the four declared slots: a key with six lights evaluates the first four.
            const int evaluated = std::min<int>(key.lightCount, 4);
            for (int i = 0; i < evaluated; ++i)
            {
                const std::string n = Num(i);
                s += "    LightSourceParameters light" + n + ";\n";
                s += "    light" + n + ".diffuse = vanta_LightColor" + n + ";\n";
                s += "    light" + n + ".position = vanta_LightPosition" + n + ";\n";
                s += "    light" + n + ".spotDirection = vanta_SpotDirection" + n + ".xyz;\n";
                s += "    light" + n + ".atten = vanta_LightAtten" + n + ";\n";
                // Type 0 is a spot light, 1 a directional light, and other values are point
                // lights. The directional call is the one that takes no eyePosition, so a key with
                // all lights directional can do without that variable.
                switch (LightType(key, i))
                {
                    case 0:
                        s += "    color += computeSpotLight(light" + n + ", eyePosition, eyeNormal, vertexColor);\n";
                        break;
                    case 1: s += "    color += computeDirLight(light" + n + ", eyeNormal, vertexColor);\n"; break;
                    default:
                        s += "    color += computePointLight(light" + n + ", eyePosition, eyeNormal, vertexColor);\n";
                        break;
                }
            }
        }
        // Lights contribute to rgb alone; alpha comes straight from the diffuse source.
        s += "    float alpha = " + diffuse + ".a;\n";
        s += "    v_color = vec4(color, alpha);\n";
    }
    else
    {
        s += "    v_color = vertexColor;\n";
    }
    s += "}\n";
    return s;
}

namespace
{
// The values index the swizzle, target and type tables below, so the order must match theirs.
enum Channel
{
    kAll = 0,
    kRGB = 1,
    kAlpha = 2,
};

// Builds one operand as GLSL text. Modifier 0 takes the colour, 1 the alpha, 2 and 3 the same
// subtracted from one; forceAlpha selects the alpha swizzle whatever the modifier. Source 1 with
// modifier 3 for the rgb channel gives (vec4(1.0) - texture).aaa.
std::string Argument(int source, int modifier, int stage, Channel channel, bool forceAlpha = false)
{
    std::string name;
    switch (source)
    {
        case 0: name = "prev"; break;
        case 1: name = "texture"; break;
        case 2: name = "_glesTextureEnvColor" + Num(stage); break;
        case 3: name = "v_color"; break;
        default:
            PrintConsole("Error: Unsupported combiner source %d\n", source);
            name = "vec4(1.0)";
            break;
    }
    std::string s = "(";
    if (modifier == 2 || modifier == 3)
        s += "vec4(1.0) - ";
    s += name + ")";
    static const char* const kAlphaSwizzle[] = {".aaaa", ".aaa", ".a"};
    static const char* const kColorSwizzle[] = {".rgba", ".rgb", ".a"};
    if (forceAlpha || modifier == 1 || modifier == 3)
        s += kAlphaSwizzle[channel];
    else if (modifier == 0 || modifier == 2)
        s += kColorSwizzle[channel];
    return s;
}

// Bit 15 marks a three-operand word, whose next bits are no operation code, so it has to be ruled
// out before the code is read.
bool IsDotProduct(uint32_t word)
{
    if (word & 0x8000u)
        return false;
    const uint32_t op = (word >> 8) & 0xFFu;
    return op == 6 || op == 7;
}

// Decodes a packed word into one assignment to color. The low byte is the second operand, bits 16
// to 23 the first, each with the source in its lowest two bits and the modifier above; the top
// byte is the scale, and bits 8 to 15 hold the operation. 0x01010103 means texture times v_color
// at scale 1: for rgb it gives color.rgb = (texture).rgb * (v_color).rgb.
std::string CombinerStatement(uint32_t word, int stage, Channel channel)
{
    static const char* const kTarget[] = {"", ".rgb", ".a"};
    static const char* const kType[] = {"vec4", "vec3", "float"};
    const bool dot = IsDotProduct(word);
    // A dot product writes all four components, whichever channel was asked for.
    if (dot)
        channel = kAll;
    const std::string type = kType[channel];
    const int src1 = static_cast<int>(word & 3u), mod1 = static_cast<int>((word >> 2) & 0x3Fu);
    const int src0 = static_cast<int>((word >> 16) & 3u), mod0 = static_cast<int>((word >> 18) & 0x3Fu);
    const uint32_t scale = word >> 24;

    std::string expr;
    const std::string a0 = Argument(src0, mod0, stage, channel);
    const std::string a1 = Argument(src1, mod1, stage, channel);
    if (word & 0x8000u)
    {
        const int src2 = static_cast<int>((word >> 8) & 3u);
        // The lowest bit is forced on, so the third operand is read as alpha: with bit 12 clear,
        // bit 11 chooses between alpha (1) and one minus alpha (3).
        const int mod2 = static_cast<int>(((word & 0x1800u) >> 10) | 1u);
        int function = static_cast<int>((word >> 13) & 3u);
        if (function == 2)
        {
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
            function = 0;
        }
        // GLSL's mix returns its second argument at weight 1, so a0 goes second: a weight of 1
        // yields a0 and 0 yields a1.
        if (function == 0)
            expr = "mix(" + a1 + ", " + a0 + ", " + Argument(src2, mod2, stage, channel, true) + ")";
        else
            expr = "(" + a0 + " * " + Argument(src2, mod2, stage, channel) + (function == 1 ? " + " : " - ") + a1 +
                   ")";
    }
    else
    {
        const int op = static_cast<int>((word >> 8) & 0xFFu);
        const int third = op & ~1;
        switch (op)
        {
            case 0: expr = a0; break;
            case 1: expr = a0 + " * " + a1; break;
            // Sums and differences carry parentheses because the scale is appended as a
            // multiplication; without them a scale of 2 would double the last term alone.
            case 2: expr = "(" + a0 + " + " + a1 + ")"; break;
            case 3: expr = "(" + a0 + " + " + a1 + " - " + type + "(0.5)" + ")"; break;
            case 4: expr = "(" + a0 + " - " + a1 + ")"; break;
            case 5:
                expr = "mix(" + a1 + ", " + a0 + ", " + Argument(third, third, stage, channel, true) + ")";
                break;
            case 6:
                // Subtracting 0.5 and multiplying by 4 equals a dot product of both vectors
                // expanded from 0..1 to -1..1: two inputs of (0.5, 0.5, 1.0) give 4 * 0.25 = 1.
                // Operation 6 puts the first operand's alpha into alpha, while 7 spreads the dot
                // product over all four components.
                expr = type + "(vec3(4.0 * dot(" + Argument(src0, mod0, stage, kRGB) + " - vec3(0.5), " +
                       Argument(src1, mod1, stage, kRGB) + " - vec3(0.5))), " +
                       Argument(src0, mod0, stage, kAlpha) + ")";
                break;
            case 7:
                expr = type + "(4.0 * dot(" + Argument(src0, mod0, stage, kRGB) + " - vec3(0.5), " +
                       Argument(src1, mod1, stage, kRGB) + " - vec3(0.5)))";
                break;
            default:
                PrintConsole("Error: Unsupported combiner operation %d\n", op);
                expr = type + "(1.0)";
                break;
        }
    }
    std::string s = "        color" + std::string(kTarget[channel]) + " = " + expr;
    // A scale of 1 is left out of the text.
    if (scale != 1)
        s += " * float(" + Num(static_cast<long>(scale)) + ".0)";
    s += ";\n";
    return s;
}
} // namespace

// Each texture stage becomes one braced block that reads the previous result and writes color; fog
// and the alpha test follow after the last stage.
std::string GenerateFixedFunctionFragmentText(const FixedFunctionStateGLES& key, int version, bool highpDefault)
{
    const bool v300 = version >= 300;
    const std::string in = v300 ? "in " : "varying ";
    const int stages = StageCount(key);
    std::string s;
    if (v300)
        s += "#version " + Num(version) + " es\n";
    // GLSL ES gives fragment shaders no default float precision, so the float variables declared
    // below carry their own qualifiers whether or not this line is present.
    if (highpDefault)
        s += "precision highp float;\n";
    s += in + "lowp vec4 v_color;\n";
    if (key.alphaTest)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode)
    {
        s += in + "lowp vec4 _glesFogColorPreMul;\n";
        s += in + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        if (StageCube(key, i))
        {
            s += in + "highp vec3 v_texCoord" + n + ";\n";
            s += "uniform samplerCube u_sampler" + n + ";\n";
        }
        else
        {
            s += in + (key.texGenModes[i] == 2 ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") + n +
                 ";\n";
            s += "uniform sampler2D u_sampler" + n + ";\n";
        }
        s += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    // GLSL ES 3.00 has no gl_FragColor, so the output has to be declared.
    if (v300)
        s += "out lowp vec4 _glesFragColor;\n";
    s += "\nvoid main()\n";
    s += "{\n";
    s += "    lowp vec4 color = v_color;\n";
    for (int i = 0; i < stages; ++i)
        if (!StageCube(key, i) && key.texGenModes[i] == 2)
        {
            const std::string n = Num(i);
            s += "\thighp vec2 v_texCoord" + n + " = v_texGenObjCoord" + n + ".xy / v_texGenObjCoord" + n + ".w;\n";
        }
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        const char* sample = v300 ? "texture" : (StageCube(key, i) ? "textureCube" : "texture2D");
        s += "    {\n        /* Combiner " + n + " */\n";
        // In version 300 the variable shares its name with the built-in function. GLSL starts a
        // variable's scope after its initialiser, so the call still reaches the built-in, and the
        // braces around each stage make it visible again for the next one.
        s += "        lowp vec4 texture = " + std::string(sample) + "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // A copy, so that the alpha statement still sees the previous stage's result after the
        // colour statement has written color. The first stage starts from the vertex colour.
        s += "        lowp vec4 prev = " + std::string(i > 0 ? "color" : "v_color") + ";\n";
        const uint32_t colorWord = key.colorCombiners[i];
        const uint32_t alphaWord = key.alphaCombiners[i];
        // Equal words mean that rgb and alpha use the same operation, so one four-component
        // statement does for both.
        if (colorWord == alphaWord)
        {
            s += CombinerStatement(colorWord, i, kAll);
        }
        else
        {
            s += CombinerStatement(colorWord, i, kRGB);
            // A dot product in the alpha word would write all four components and overwrite the
            // rgb just computed, so it is skipped.
            if (!IsDotProduct(alphaWord))
                s += CombinerStatement(alphaWord, i, kAlpha);
        }
        s += "    }\n";
    }
    const char* target = v300 ? "_glesFragColor" : "gl_FragColor";
    s += "    " + std::string(target) + (key.fogMode ? " = color * _glesFogVar + _glesFogColorPreMul;\n" : " = color;\n");
    if (key.alphaTest == 1)
    {
        s += "        discard;\n";
    }
    else if (key.alphaTest >= 2 && key.alphaTest <= 7)
    {
        // Holds the opposite of each comparison, because the text discards what fails. Function 7
        // passes at or above the reference and so discards on less-than: alpha 0.3 against 0.5 is
        // dropped. The first two entries only keep the indices aligned.
        static const char* const kDiscard[] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
        s += "    if (color.a " + std::string(kDiscard[key.alphaTest]) + "_glesAlphaTestReference)\n";
        s += "        discard;\n";
    }
    s += "}\n";
    return s;
}

// ---------------------------------------------------------------------------
// Programs

FixedFunctionProgramGLES::FixedFunctionProgramGLES(GLuint vertexShader, GLuint fragmentShader)
{
    m_Program = GL().CreateProgram();
    // Attribute locations take effect at link time, so they have to be bound before LinkProgram.
    BindFixedAttributeLocations(m_Program);
    GL().AttachShader(m_Program, vertexShader);
    GL().AttachShader(m_Program, fragmentShader);
    GL().LinkProgram(m_Program);
    GLint linked = GL_FALSE;
    GL().GetProgramiv(m_Program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        PrintShaderLog(m_Program, 2, nullptr);
        GL().DeleteProgram(m_Program);
        // A failed link leaves the object with name 0 and with no parameters or uniform cache; the
        // destructor then has nothing to delete.
        m_Program = 0;
        return;
    }
    // Uniform1i writes to the current program, so this one has to be made current before the
    // samplers are set.
    UseProgramCached(GetGlesSharedState(), m_Program);
    FindUniforms(m_Program, m_Params, nullptr, false);
    m_Params.SortIfNeeded();
    // Stage n samples texture unit n. The assignment is stored in the program, so doing it once is
    // enough; names the program does not use come back as -1 and are skipped.
    for (int unit = 0; unit < 8; ++unit)
    {
        char name[32];
        std::snprintf(name, sizeof name, "u_sampler%d", unit);
        const GLint location = GL().GetUniformLocation(m_Program, name);
        if (location != -1)
            GL().Uniform1i(location, unit);
    }
    if (GfxDevice* device = RenderThreadGfxDevicePtr())
        for (const GpuConstantBuffer& block : m_Params.GetConstantBuffers())
            device->RegisterConstantBuffer(block.nameID, block.size);
    m_UniformCache.Init(m_Params, -1, -1);
}

FixedFunctionProgramGLES::~FixedFunctionProgramGLES()
{
    if (m_Program)
    {
        // GL may hand out a deleted name again, and a stale record would then pass a new program
        // off as the current one.
        if (GetGlesSharedState().currentProgram == static_cast<int>(m_Program))
            GetGlesSharedState().currentProgram = -1;
        GL().DeleteProgram(m_Program);
    }
}

void FixedFunctionProgramGLES::Apply(const BuiltinShaderParamValues& values, UniformBufferPoolGLES* uniformBuffers)
{
    UseProgramCached(GetGlesSharedState(), m_Program);
    // Clears the bind points recorded for the program used before. Commit binds just those buffers
    // that have had a point recorded again since.
    if (GetGraphicsCapsGLES().useUniformBlocks && uniformBuffers)
        uniformBuffers->ResetBindPoints();
    SetUniformValues(m_UniformCache, m_Params, values, nullptr, nullptr);
}

// Version, uniform block use and default precision are not part of the key, so a cached entry
// keeps the values of the call that made it. They have to stay the same until the caches are
// emptied.
FixedFunctionProgramGLES& FixedFunctionCachesGLES::FindOrCreate(const FixedFunctionStateGLES& key, int version,
                                                                bool useUniformBlocks, bool highpDefault)
{
    auto found = programs.find(key);
    if (found != programs.end())
        return *found->second;
    // The shaders have caches and orderings of their own, so a new program can pair shaders that
    // were compiled for earlier keys.
    auto vertex = vertexShaders.find(key);
    if (vertex == vertexShaders.end())
    {
        const GLuint shader = GL().CreateShader(GL_VERTEX_SHADER);
        CompileShader(shader, 0, GenerateFixedFunctionVertexText(key, version, useUniformBlocks));
        vertex = vertexShaders.emplace(key, shader).first;
    }
    auto fragment = fragmentShaders.find(key);
    if (fragment == fragmentShaders.end())
    {
        const GLuint shader = GL().CreateShader(GL_FRAGMENT_SHADER);
        CompileShader(shader, 1, GenerateFixedFunctionFragmentText(key, version, highpDefault));
        fragment = fragmentShaders.emplace(key, shader).first;
    }
    auto* program = new FixedFunctionProgramGLES(vertex->second, fragment->second);
    // The cache owns the program, and the returned reference holds until Clear or Forget. A
    // program that failed to link is stored too, so its key is not compiled again at each call.
    programs.emplace(key, program);
    return *program;
}

void FixedFunctionCachesGLES::Clear()
{
    // Makes GL calls, so the context that created the objects must be current.
    for (auto& entry : programs)
        delete entry.second;
    for (auto& entry : vertexShaders)
        GL().DeleteShader(entry.second);
    for (auto& entry : fragmentShaders)
        GL().DeleteShader(entry.second);
    programs.clear();
    vertexShaders.clear();
    fragmentShaders.clear();
}

void FixedFunctionCachesGLES::Forget()
{
    for (auto& entry : programs)
    {
        // Has to come before the delete, because the destructor calls DeleteProgram for a program
        // whose name is not zero.
        entry.second->ForgetProgram();
        delete entry.second;
    }
    programs.clear();
    vertexShaders.clear();
    fragmentShaders.clear();
}

FixedFunctionCachesGLES& GetFixedFunctionCachesGLES()
{
    // Built at the first call and shared by all callers, so emptying it affects each of them.
    static FixedFunctionCachesGLES caches;
    return caches;
}
