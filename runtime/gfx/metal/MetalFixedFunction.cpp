// Metal source for fixed-function draws, the caches of the programs made from it and the
// parameter lists of its uniform blocks.
#include "runtime/gfx/metal/MetalFixedFunction.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/utility/CombinerWord.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "platform/metal/Metal.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <map>
#include <memory>
#include <sstream>

namespace
{
// One row of a uniform block. The tables of these rows drive both the struct text in the shader
// and the offsets in the parameter lists, so the two agree as long as size is the true Metal size
// of type: 64 for float4x4, 16 for float4.
struct Member
{
    const char* type;
    std::string name;
    // The engine's name for the value, under which the parameter list registers it. The shader
    // text uses name instead.
    std::string builtin;
    int size;
};

// The order here is the memory layout of the vertex block. Twelve matrices take 768 bytes, four
// vectors bring it to 832, five material vectors to 912 and 32 light vectors to 1424, which is
// kBlockBytes. Adding or moving a row shifts the offset of each row after it.
std::vector<Member> VertexMembers()
{
    std::vector<Member> m = {
        {"float4x4", "mvp", "glstate_matrix_mvp", 64},
        {"float4x4", "mv", "glstate_matrix_modelview0", 64},
        {"float4x4", "mv_invt", "glstate_matrix_invtrans_modelview0", 64},
        {"float4x4", "normalMatrix", "_glesNormalMatrix", 64},
    };
    for (int i = 0; i < 8; ++i)
        m.push_back({"float4x4", "matrix_texture" + std::to_string(i), "glstate_matrix_texture" + std::to_string(i), 64});
    m.push_back({"float4", "fogColor", "_glesFogColor", 16});
    m.push_back({"float4", "fogParams", "_glesFogParams", 16});
    m.push_back({"float4", "lightmodel_ambient", "glstate_lightmodel_ambient", 16});
    m.push_back({"float4", "ff_color", "_glesFFColor", 16});
    for (const char* part : {"ambient", "diffuse", "specular", "shininess", "emission"})
        m.push_back({"float4", std::string("mat_") + part, std::string("_glesFrontMaterial.") + part, 16});
    const char* const lightParts[4][2] = {
        {"Diffuse", "vanta_LightColor"},
        {"Position", "vanta_LightPosition"},
        {"SpotDirection", "vanta_SpotDirection"},
        {"Atten", "vanta_LightAtten"},
    };
    // Lights are grouped by part and not by light: all eight Diffuse vectors come first, then all
    // eight Position vectors. Light 2's diffuse is at 912 + 2 x 16 = 944 and its position at 1040
    // + 32 = 1072.
    for (const auto& part : lightParts)
        for (int k = 0; k < 8; ++k)
            m.push_back({"float4", "light" + std::to_string(k) + part[0], part[1] + std::to_string(k), 16});
    return m;
}

// The constant colours of units 0-3 and the alpha-test reference, then those of units 4-7
// (after the reference, so the offsets of the first five stay).
std::vector<Member> FragmentMembers()
{
    // Offsets run 0 to 48 for units 0-3, 64 for the reference and 80 to 128 for units 4-7, so the
    // fragment block uses 144 bytes.
    std::vector<Member> m;
    for (int i = 0; i < 4; ++i)
        m.push_back({"float4", "textureEnvColor" + std::to_string(i), "_glesTextureEnvColor" + std::to_string(i), 16});
    m.push_back({"float4", "alphaTestReference", "_glesAlphaTestReference", 16});
    for (int i = 4; i < 8; ++i)
        m.push_back({"float4", "textureEnvColor" + std::to_string(i), "_glesTextureEnvColor" + std::to_string(i), 16});
    return m;
}

// Both tables are built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const std::vector<Member>& Members(bool vertex)
{
    static const std::vector<Member> v = VertexMembers(), f = FragmentMembers();
    return vertex ? v : f;
}

// The exact size of the vertex members. The fragment block is declared with the same size although
// its members fill just 144 bytes.
constexpr int kBlockBytes = 1424;
constexpr const char* kHeader = "#include <metal_stdlib>\nusing namespace metal;\n";

// Writes all rows of the table whatever the key uses, so offsets are the same in each generated
// program and one parameter list per stage is enough. The members are 16-byte aligned with sizes
// that are multiples of 16, so Metal adds no gaps between them.
void EmitUniformStruct(std::ostream& out, const char* name, bool vertex)
{
    out << "struct " << name << "\n{\n";
    for (const Member& m : Members(vertex))
        out << "\t" << m.type << "\t" << m.name << ";\n";
    out << "};\n";
}

// Writes the texture coordinates passed between the stages. The vertex output and the fragment
// input both call this, which keeps names and types equal as stage matching requires. Projected
// coordinates (texGen 2) keep four components because the fragment shader divides by w.
void EmitTexcoordMembers(std::ostream& out, const FixedFunctionKey& key)
{
    for (int n = 0; n < 8; ++n)
    {
        if (!IsTextureUnitSampled(key, n))
            continue;
        if (key.texGen[n] == 2)
            out << "\tfloat4 texcoord";
        else if (key.cubeMask >> n & 1u)
            out << "\tfloat3 texcoord";
        else
            out << "\tfloat2 texcoord";
        out << n << ";\n";
    }
}

// Tells whether the vertex input has a colour. Masking with 0x61 keeps bits 0, 5 and 6: if bit 0
// alone remains, no vertex colour is wanted, while 0x21 gives 0x21 and wants one. A constant
// colour comes from the uniform block, so it needs no attribute.
bool HasColorAttribute(const FixedFunctionKey& key)
{
    return (key.flags & 0x61) != 1 && !(key.flags & kFFConstantColor);
}
} // namespace

// True when the unit's colour or alpha combiner reads source 1, the texture. Both emitters use
// this same test before naming a unit's coordinates or its sample, so attributes, interpolated
// members and shader body stay in step. Units outside 0-7 or past unitCount answer false.
bool IsTextureUnitSampled(const FixedFunctionKey& key, int unit)
{
    if (unit < 0 || unit >= key.unitCount || unit >= 8)
        return false;
    for (uint32_t word : {key.colorCombiners[unit], key.alphaCombiners[unit]})
    {
        const DecodedCombiner c = DecodeCombinerWord(word, true);
        // Operations above 9 are emitted as a constant, so a texture named in such a word is not
        // read and does not count.
        if (c.operation <= 9 && (c.sources[0] == 1 || c.sources[1] == 1 || c.sources[2] == 1))
            return true;
    }
    return false;
}

// Writes one combiner argument. mode is 0 for all four channels, 1 for rgb and 2 for alpha, and it
// indexes the suffix tables, so no other value is allowed. Source 1 with operand 3 in mode 1 gives
// "(float4(1.0) - texture).aaa".
void EmitCombinerSource(std::ostream& out, int unit, int mode, uint32_t operand, uint32_t source)
{
    out << "(";
    // Operands 2 and 3 are the inverted forms of 0 and 1. The subtraction is done on the full
    // vector inside the parentheses, before the suffix picks channels.
    if (operand == 2 || operand == 3)
        out << "float4(1.0) - ";
    switch (source)
    {
    case 0: out << "prev"; break;
    case 1: out << "texture"; break;
    case 2: out << "mtl_u.textureEnvColor" << unit; break;
    case 3: out << "mtl_i.v_color"; break;
    // An unknown source is reported and replaced by ones, so the expression around it remains
    // complete.
    default:
        PrintConsole("Error: Unsupported combiner source %d\n", int(source));
        out << "float4(1.0)";
        break;
    }
    out << ")";
    if (operand <= 3)
    {
        const bool alpha = operand == 1 || operand == 3;
        static const char* const kAlpha[] = {".aaaa", ".aaa", ".a"};
        static const char* const kColor[] = {".rgba", ".rgb", ".a"};
        out << (alpha ? kAlpha[mode] : kColor[mode]);
    }
}

// Writes one assignment to color, or to its rgb or alpha part by mode. Operation 1 with sources
// texture and prev, plain operands, mode 1 and scale 2 becomes "color.rgb = (texture).rgb *
// (prev).rgb * float(2.0);".
void EmitCombinerLine(std::ostream& out, int unit, uint32_t word, int mode)
{
    const DecodedCombiner c = DecodeCombinerWord(word, true);
    static const char* const kSuffix[] = {"", ".rgb", ".a"};
    static const char* const kType[] = {"float4", "float3", "float"};
    const char* T = kType[mode];
    out << "        color" << kSuffix[mode] << " = ";
    // The argument's mode is passed separately because interpolation weights and dot products read
    // channels other than those being written.
    auto arg = [&](int i, int m) { EmitCombinerSource(out, unit, m, c.operands[i], c.sources[i]); };
    switch (c.operation)
    {
    case 0: arg(0, mode); break;
    case 1:
        arg(0, mode);
        out << " * ";
        arg(1, mode);
        break;
    case 2:
        out << "(";
        arg(0, mode);
        out << " + ";
        arg(1, mode);
        out << ")";
        break;
    case 3:
        out << "(";
        arg(0, mode);
        out << " + ";
        arg(1, mode);
        // The bias is built with the type being written, so the alpha line subtracts float(0.5)
        // and the full line float4(0.5).
        out << " - " << T << "(0.5)"
            << ")";
        break;
    case 4:
        out << "(";
        arg(0, mode);
        out << " - ";
        arg(1, mode);
        out << ")";
        break;
    case 5:
        // Metal's mix(x, y, a) returns x at a = 0 and y at a = 1, so argument 1 comes first and a
        // weight of 1 selects argument 0. The weight is read as a single alpha value in all modes.
        out << "mix(";
        arg(1, mode);
        out << ", ";
        arg(0, mode);
        out << ", ";
        arg(2, 2);
        out << ")";
        break;
    case 6:
        // Dot product of two colours shifted from 0..1 to -0.5..0.5 and scaled by 4: (0.5, 0.5, 1)
        // with itself gives 4 x 0.25 = 1. When all four channels are written, the result fills rgb
        // and alpha is taken from argument 0.
        if (mode == 0)
        {
            out << T << "(float3(4.0 * dot(";
            arg(0, 1);
            out << " - float3(0.5), ";
            arg(1, 1);
            out << " - float3(0.5))), ";
            arg(0, 2);
            out << ")";
        }
        else
        {
            out << T << "(4.0* dot(";
            arg(0, 1);
            out << " - float3(0.5), ";
            arg(1, 1);
            out << " - float3(0.5)))";
        }
        break;
    case 7:
        // Same dot product as operation 6, but the result also goes into alpha. The arguments are
        // read as rgb even when alpha alone is written.
        out << T << "(4.0 * dot(";
        arg(0, 1);
        out << " - float3(0.5), ";
        arg(1, 1);
        out << " - float3(0.5)))";
        break;
    case 8:
    case 9:
        // Argument 0 times argument 2, plus or minus argument 1. The arguments appear in the order
        // 0, 2, 1.
        out << "(";
        arg(0, mode);
        out << " * ";
        arg(2, mode);
        out << (c.operation == 8 ? " + " : " - ");
        arg(1, mode);
        out << ")";
        break;
    default:
        // As with an unknown source, the operation is logged and replaced by ones of the width
        // being written, so the line is still a full assignment.
        LogEngineMessage(FormatString("Error: Unknown combiner operation %d\n", int(c.operation)).c_str(), 0, "", 0,
                         kLogError, nullptr, 0);
        out << T << "(1.0)";
        break;
    }
    // Sums and differences above are wrapped in parentheses so that this factor applies to the
    // whole result and not just to the last term.
    if (c.scale != 1)
        out << " * float(" << c.scale << ".0)";
    out << ";\n";
}

// Writes the vertex stage: input and output structs, lighting helpers, the uniform struct and the
// main function. What gets declared and what gets used are decided by the same key tests, so a
// change to one condition has to be made in both places.
void EmitFixedFunctionVertexProgram(std::ostream& out, const FixedFunctionKey& key)
{
    const bool lighting = key.flags & kFFLighting;
    const bool color = HasColorAttribute(key);
    // Attribute numbers run on without gaps in the order position, colour, normal, coordinates.
    // With normals, no colour and units 0 and 2 sampled, normal is 1, texcoord0 is 2 and texcoord2
    // is 3.
    int attribute = 0;
    out << "struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(" << attribute++ << ")]];\n";
    if (color)
        out << "\tfloat4 color [[attribute(" << attribute++ << ")]];\n";
    if (key.flags & kFFNormals)
        out << "\tfloat3 normal [[attribute(" << attribute++ << ")]];\n";
    for (int n = 0; n < 8; ++n)
        if (IsTextureUnitSampled(key, n))
            out << "\tfloat3 texcoord" << n << " [[attribute(" << attribute++ << ")]];\n";
    out << "};\n";

    out << "struct ffpMtlVProgOutput\n{\n\tfloat4\tscreen_pos [[position]];\n\tfloat4\tv_color;\n";
    EmitTexcoordMembers(out, key);
    // The fragment input declares the same two fog members under the same condition.
    if (key.fogMode > 0)
        out << "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    out << "\tfloat\tpoint_sz [[point_size]];\n};\n\n";

    out << "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n\tfloat4\tatten;\n"
           "\tfloat3\tspotDirection;\n};\n"
           "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n\tfloat\tshininess;\n};\n\n";

    if (lighting)
    {
        out << "float3 direction(float4 from, float4 to);\n"
               "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
               "MaterialParameters mat);\n"
               "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat);\n"
               "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
               "MaterialParameters mat);\n"
               "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
               "MaterialParameters mat);\n";
        // Difference of two homogeneous points without a division. With both w at 1 it is to -
        // from: from (0, 0, 2) to (3, 0, 0) gives (3, 0, -2). With to.w at 0 the result follows
        // to.xyz alone.
        out << "float3 direction(float4 from, float4 to)\n{\n\treturn (to.xyz * from.w - from.xyz * to.w);\n}\n\n";
        out << "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
               "MaterialParameters mat)\n{\n"
               "\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
               "\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
        // The half vector uses the fixed view direction (0, 0, 1) instead of one per vertex. The
        // NdotL test in the shader keeps highlights off surfaces that face away from the light.
        if (key.flags & kFFSeparateSpecular)
            out << "\tif (NdotL > 0.0)\n\t{\n"
                   "\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n"
                   "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
                   "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n"
                   "    }\n";
        out << "\treturn color;\n}\n\n";
        // A directional light stores its direction in position.xyz. It is used without
        // normalising, so it must arrive with unit length for the dot product to be a cosine.
        out << "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat)\n{\n"
               "    float3 dirToLight = light.position.xyz;\n"
               "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
        // Shared by point and spot lights. The squared distance is taken before dirToLight is
        // normalised, as both later lines need it. With atten.z at 0.25 and a distance of 2, the
        // attenuation is 1 / (1 + 0.25 x 4) = 0.5.
        const char* pointBody = "    float3 dirToLight = direction(eyePosition, light.position);\n"
                                "    float distSqr = dot(dirToLight, dirToLight);\n"
                                "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                "    dirToLight *= rsqrt(distSqr);\n";
        out << "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
               "MaterialParameters mat)\n{\n"
            << pointBody << "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
        // Adds a cone to the point light. rho is compared with atten.x and scaled by atten.y: with
        // 0.5 and 4, rho 0.75 gives full light, 0.6 gives 0.4 and 0.5 or less gives none.
        // spotDirection is measured against the direction to the light, so it has to point back
        // towards it.
        out << "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
               "MaterialParameters mat)\n{\n"
            << pointBody
            << "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
               "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
               "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
               "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n";
    }

    // The struct name and buffer slot 0 belong together with the constant buffer that
    // BuildFixedFunctionParamLists registers under the same name.
    EmitUniformStruct(out, "ffpMtlVProgUniform", true);
    out << "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant "
           "ffpMtlVProgUniform& mtl_u [[buffer(0)]])\n{\n"
           "\tffpMtlVProgOutput mtl_o;\n"
           "\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n"
           "\tmtl_o.point_sz = 1.0f;\n";
    // The eye-space position is computed when a light that is not directional or a texGen of 1 or
    // 4 needs it. Spot and point calls below name it without a further check, so kFFAllDirectional
    // may be set just when all light types in the key are 1.
    bool eyePosition = lighting && key.lightCount > 0 && !(key.flags & kFFAllDirectional);
    for (int n = 0; n < key.unitCount && n < 8; ++n)
        eyePosition = eyePosition || key.texGen[n] == 1 || key.texGen[n] == 4;
    if (eyePosition)
        out << "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";
    // Picks one way per sampled unit to fill its coordinate: cube, sphere map (texGen 1),
    // projected (texGen 2), matrix or plain copy. For the sphere map, a reflection of (0, 0, 1)
    // becomes (0, 0, 2) after the addition, so m is 0.25 and the coordinate is the centre, (0.5,
    // 0.5). Its block has braces because several units may declare the same names.
    for (int n = 0; n < 8; ++n)
    {
        if (!IsTextureUnitSampled(key, n))
            continue;
        if (key.cubeMask >> n & 1u)
        {
            // A w of 0 makes this a direction, so a translation in the texture matrix has no
            // effect.
            out << "\tmtl_o.texcoord" << n << " = (mtl_u.matrix_texture" << n << " * float4(mtl_i.texcoord" << n
                << ", 0)).xyz;\n";
            // Runs after the line above on purpose: the transformed coordinate serves as the
            // normal and is then replaced by the reflection of the eye position about it.
            if (key.texGen[n] == 4)
                out << "\tmtl_o.texcoord" << n << " = reflect(eyePosition.xyz * eyePosition.w, mtl_o.texcoord" << n
                    << ");\n";
        }
        else if (key.texGen[n] == 1)
            out << "{\n"
                << "    float3 n = float3(mtl_u.mv_invt * float4(mtl_i.texcoord" << n << ", 0));\n"
                << "    float3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + float3(0,0,1);\n"
                << "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n"
                << "    float2 texCoord = refl.xy * m + float2(0.5, 0.5);\n"
                << "    mtl_o.texcoord" << n << " = (mtl_u.matrix_texture" << n << " * float4(texCoord, 0, 0)).xy;\n"
                << "}\n";
        else if (key.texGen[n] == 2)
            out << "    mtl_o.texcoord" << n << " = mtl_u.matrix_texture" << n << " * float4(mtl_i.texcoord" << n
                << ", 1);\n";
        else if (key.textureMatrix >> (2 * n) & 1u)
        {
            // textureMatrix has two bits per unit: the low one applies the matrix, the high one
            // also divides by w and counts just when the low one is set. For unit 1 these are bits
            // 2 and 3, so 4 means matrix and 12 means matrix with division. The temporary carries
            // the unit number since no braces separate the units here.
            out << "    float4 tmpTexCoord" << n << " = mtl_u.matrix_texture" << n << " * float4(mtl_i.texcoord" << n
                << ", 1);\n";
            out << "    mtl_o.texcoord" << n << " = tmpTexCoord" << n;
            if (key.textureMatrix >> (2 * n + 1) & 1u)
                out << ".xy / tmpTexCoord" << n << ".w;\n";
            else
                out << ".xy;\n";
        }
        else
            out << "\tmtl_o.texcoord" << n << " = mtl_i.texcoord" << n << ".xy;\n";
    }
    // Same 0x61 test as HasColorAttribute, so mtl_i.color is named exactly when the input struct
    // has it. The unlit branch and the colour-material choices below rely on the variable declared
    // here.
    if ((key.flags & 0x61) != 1)
        out << ((key.flags & kFFConstantColor) ? "\tfloat4 vertexColor = mtl_u.ff_color;\n"
                                                : "\tfloat4 vertexColor = mtl_i.color;\n");
    if (lighting)
    {
        // The colour-material flags replace a material term with the vertex colour, E for emission
        // and A and D together for ambient and diffuse.
        const char* E = (key.flags & kFFColorMaterialEmission) ? "vertexColor" : "mtl_u.mat_emission";
        const char* A = (key.flags & kFFColorMaterialAmbientDiffuse) ? "vertexColor" : "mtl_u.mat_ambient";
        const char* D = (key.flags & kFFColorMaterialAmbientDiffuse) ? "vertexColor" : "mtl_u.mat_diffuse";
        out << "\tfloat3 color = " << E << ".rgb + " << A << ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
        // Lights need a normal. Without one the colour stays at emission plus material ambient
        // times scene ambient.
        if (key.lightCount > 0 && (key.flags & kFFNormals))
        {
            out << "\tMaterialParameters mat;\n"
                << "\tmat.diffuse = " << D << ";\n"
                << "\tmat.specular = mtl_u.mat_specular;\n"
                << "\tmat.shininess = mtl_u.mat_shininess.x;\n"
                << "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n";
            for (int k = 0; k < key.lightCount && k < 8; ++k)
            {
                out << "\tLightSourceParameters light" << k << ";\n"
                    << "\tlight" << k << ".diffuse = mtl_u.light" << k << "Diffuse;\n"
                    << "\tlight" << k << ".position = mtl_u.light" << k << "Position;\n"
                    << "\tlight" << k << ".spotDirection = mtl_u.light" << k << "SpotDirection.xyz;\n"
                    << "\tlight" << k << ".atten = mtl_u.light" << k << "Atten;\n";
                // Four bits per light, lowest light first: 0 is spot, 1 directional and anything
                // else point. For lightTypes 0x021, light 0 is directional, light 1 point and
                // light 2 spot.
                const uint32_t type = key.lightTypes >> (4 * k) & 15u;
                if (type == 0)
                    out << "\tcolor += computeSpotLight(light" << k << ", eyePosition, eyeNormal, mat);\n";
                else if (type == 1)
                    out << "\tcolor += computeDirLight(light" << k << ", eyeNormal, mat);\n";
                else
                    out << "\tcolor += computePointLight(light" << k << ", eyePosition, eyeNormal, mat);\n";
            }
        }
        // Alpha comes from the diffuse source alone; lighting does not change it.
        out << "    float alpha = " << D << ".a;\n"
            << "    mtl_o.v_color = float4(color, alpha);\n";
    }
    else
        out << "    mtl_o.v_color = vertexColor;\n";
    // Modes 2 and 3 both end with this line, so each must first declare _patchFog.
    const char* exp2Line = "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
    // Fog is computed per vertex from the z of screen_pos, which the main function has written
    // earlier. Mode 3 squares the scaled depth: 2 becomes 4 and leaves 2^-4 = 0.0625 of the
    // colour. Mode 2 does not square and leaves 2^-2 = 0.25. Mode 1 is a straight line from
    // fogParams.z and w.
    if (key.fogMode == 3)
        out << "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n"
               "\t_patchFog = _patchFog * _patchFog;\n"
            << exp2Line;
    else if (key.fogMode == 2)
        out << "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n" << exp2Line;
    else if (key.fogMode == 1)
        out << "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, "
               "1.0));\n";
    // Setting the factor's alpha to 1 makes the premultiplied fog alpha 0, so the fragment stage's
    // multiply and add leaves alpha as it was.
    if (key.fogMode >= 1 && key.fogMode <= 3)
        out << "\tmtl_o.fogVar.a = 1.0;\n"
               "\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n";
    out << "\treturn mtl_o;\n};\n";
}

// Writes the fragment stage, running the units in order on a variable named color, then fog, then
// the alpha test. Its input lists the vertex outputs it needs by the same names, leaving out the
// position and point size.
void EmitFixedFunctionFragmentShader(std::ostream& out, const FixedFunctionKey& key)
{
    out << "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n";
    EmitTexcoordMembers(out, key);
    if (key.fogMode > 0)
        out << "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    out << "};\n";
    out << "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n";
    EmitUniformStruct(out, "ffpMtlFShaderUniform", false);
    out << "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    const int units = std::min<int>(key.unitCount, 8);
    // Textures and samplers are declared for all units below the count, sampled or not, with slot
    // numbers equal to unit numbers. Each entry can end in a comma because the uniform block
    // always follows.
    for (int n = 0; n < units; ++n)
        out << "\t" << ((key.cubeMask >> n & 1u) ? "texturecube<float>" : "texture2d<float>") << " tex" << n
            << " [[texture(" << n << ")]], sampler smp" << n << " [[sampler(" << n << ")]],\n";
    out << "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n{\n"
           "\tffpMtlFShaderOutput mtl_o;\n"
           "    float4 color = mtl_i.v_color;\n";
    for (int n = 0; n < units; ++n)
    {
        // Each unit gets its own braces, so texture and prev can be declared again for the next
        // one.
        out << "    {\n        /* Combiner " << n << " */\n";
        if (IsTextureUnitSampled(key, n))
        {
            const bool cube = key.cubeMask >> n & 1u;
            const bool divide = key.texGen[n] == 2 && !cube;
            // Projected coordinates are divided here, per pixel, because dividing at the vertices
            // and interpolating the result would give wrong values between them.
            if (divide)
                out << "\tfloat2 texCoord" << n << " = mtl_i.texcoord" << n << ".xy / mtl_i.texcoord" << n << ".w;\n";
            out << "\t\tfloat4 texture = tex" << n << ".sample(smp" << n << ", " << (divide ? "texCoord" : "mtl_i.texcoord")
                << n << "." << (cube ? "xyz" : "xy") << ");\n";
        }
        // Keeps the colour from before this unit. When rgb and alpha are written by two lines, the
        // second still reads the old value through prev. The void cast avoids an unused-variable
        // warning when no argument reads it.
        out << "\t\tfloat4 prev = " << (n == 0 ? "mtl_i.v_color" : "color") << ";\n\t\t(void)prev;\n";
        // Equal words give one four-channel line. Different words give an rgb line and an alpha
        // line, which together set all of color.
        if (key.colorCombiners[n] != key.alphaCombiners[n])
        {
            EmitCombinerLine(out, n, key.colorCombiners[n], 1);
            EmitCombinerLine(out, n, key.alphaCombiners[n], 2);
        }
        else
            EmitCombinerLine(out, n, key.colorCombiners[n], 0);
        out << "    }\n";
    }
    // Fog goes in before the alpha test. As fogVar.a is 1 and the added alpha is 0, the test still
    // sees the combiners' alpha.
    if (key.fogMode > 0)
        out << "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    // Mode 1 discards each pixel. Modes 2 to 7 discard on the opposite of the passing comparison:
    // 2 discards on >=, so it passes when less, and 5 discards on <=, so it passes when greater.
    // Other values emit no test.
    if (key.alphaTest == 1)
        out << "        discard_fragment();\n";
    else if (key.alphaTest >= 2 && key.alphaTest <= 7)
    {
        static const char* const kFails[] = {" >= ", " != ", " > ", " <= ", " == ", " < "};
        out << "    if(color.a" << kFails[key.alphaTest - 2] << "mtl_u.alphaTestReference.a)\n"
            << "        discard_fragment();\n";
    }
    out << "\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n";
}

// Puts both stages into one text so that a single compile serves both. This works because their
// structs and entry points have different names.
std::string GenerateFixedFunctionSource(const FixedFunctionKey& key)
{
    std::ostringstream out;
    out << kHeader << "\n\n/* Vertex Program */\n\n";
    EmitFixedFunctionVertexProgram(out, key);
    out << "\n\n/* Fragment Shader */\n\n";
    EmitFixedFunctionFragmentShader(out, key);
    return out.str();
}

// Single-stage form for a key whose fragment program is already cached. It runs the same emitter
// as the combined text, so the vertex function comes out identical.
std::string GenerateFixedFunctionVertexSource(const FixedFunctionKey& key)
{
    std::ostringstream out;
    out << kHeader;
    EmitFixedFunctionVertexProgram(out, key);
    return out.str();
}

std::string GenerateFixedFunctionFragmentSource(const FixedFunctionKey& key)
{
    std::ostringstream out;
    out << kHeader;
    EmitFixedFunctionFragmentShader(out, key);
    return out.str();
}

// ---- Parameter lists ----

void BuildFixedFunctionParamLists(GpuProgramParamList& vertex, GpuProgramParamList& fragment)
{
    for (bool isVertex : {true, false})
    {
        GpuProgramParamList& list = isVertex ? vertex : fragment;
        // The returned index ties each parameter added below to this buffer.
        const int cb = list.AddConstantBuffer(isVertex ? "ffpMtlVProgUniform" : "ffpMtlFShaderUniform", kBlockBytes, -1);
        int offset = 0;
        for (const Member& m : Members(isVertex))
        {
            // The size alone separates matrices from vectors, so a new kind of member would need a
            // branch here.
            if (m.size == 64)
                list.AddMatrixParam(m.builtin.c_str(), offset, 0, 4, 4, cb, nullptr);
            else
                list.AddVectorParam(m.builtin.c_str(), offset, 0, 4, cb, nullptr);
            offset += m.size;
        }
        list.Sort();
    }
}

namespace
{
struct ParamLists
{
    GpuProgramParamList vertex, fragment;
    ParamLists() { BuildFixedFunctionParamLists(vertex, fragment); }
};
// Both lists are built together on first use and shared afterwards by the two accessors below,
// whose references stay valid until the program ends.
const ParamLists& Lists()
{
    static const ParamLists lists;
    return lists;
}
} // namespace

const GpuProgramParamList& FixedFunctionVertexParams()
{
    return Lists().vertex;
}

const GpuProgramParamList& FixedFunctionFragmentParams()
{
    return Lists().fragment;
}

// Copies the built-in vectors into a uniform block at the offsets from the parameter list. It
// looks at the first constant buffer, the one BuildFixedFunctionParamLists creates, and skips
// parameters whose id is not marked as a built-in vector, so matrices have to be written
// elsewhere.
void WriteBuiltinVectorValues(uint8_t* block, int blockSize, const GpuProgramParamList& params,
                              const BuiltinShaderParamValues& values)
{
    const std::vector<GpuConstantBuffer>& buffers = params.GetConstantBuffers();
    if (!block || buffers.empty())
        return;
    for (const ValueParameter& p : buffers[0].params)
    {
        const uint32_t id = static_cast<uint32_t>(p.nameID);
        if ((id & kBuiltinIdMask) != kBuiltinIdVectorBits)
            continue;
        const int index = int(id & ~kBuiltinIdMask);
        // Skips a vector unless all 16 bytes fit: in a block of 1424 bytes offset 1408 is the last
        // one accepted. The sum is done in 64 bits so that a large offset cannot overflow.
        if (index < 0 || index >= kBuiltinVectorCount || p.gpuIndex < 0 || int64_t(p.gpuIndex) + 16 > blockSize)
            continue;
        const ::BuiltinVector& v = values.GetVector(index);
        const float f[4] = {v.x, v.y, v.z, v.w};
        WriteConstantValue(block, kMetalConstantFloat, p.gpuIndex, f, 4);
    }
}

// ---- Program caches ----

namespace
{
// Three-way result from < alone. Subtracting would wrap around for unsigned fields such as the
// combiner words.
template <class T>
int Compare(T a, T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// Uses a's unit count for both keys, so callers compare unitCount first and get here just when it
// is equal. Leftover values in units past the count are ignored and do not create extra programs.
int CompareUnits(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    for (int n = 0; n < a.unitCount && n < 8; ++n)
    {
        const int fields[] = {Compare(a.texGen[n], b.texGen[n]), Compare(a.colorCombiners[n], b.colorCombiners[n]),
                              Compare(a.alphaCombiners[n], b.alphaCombiners[n])};
        for (int c : fields)
            if (c)
                return c;
    }
    return 0;
}

// Orders keys by the fields the vertex emitter reads. Combiner words are among them because they
// decide which units are sampled; alphaTest is not. If the emitter starts reading another field,
// it must be added here, or different keys would share one program.
struct VertexOrder
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
    {
        const int fields[] = {Compare(a.lightTypes, b.lightTypes), Compare(a.textureMatrix, b.textureMatrix),
                              Compare(a.cubeMask, b.cubeMask),     Compare(a.unitCount, b.unitCount),
                              Compare(a.lightCount, b.lightCount), Compare(a.fogMode, b.fogMode),
                              Compare(a.flags, b.flags)};
        for (int c : fields)
            if (c)
                return c < 0;
        return CompareUnits(a, b) < 0;
    }
};

// The same rule for the fragment emitter. Flags, lights and texture matrices are left out because
// that text does not depend on them, so keys differing just in lighting share one fragment
// program.
struct FragmentOrder
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
    {
        const int fields[] = {Compare(a.cubeMask, b.cubeMask), Compare(a.unitCount, b.unitCount),
                              Compare(a.fogMode, b.fogMode), Compare(int8_t(a.alphaTest), int8_t(b.alphaTest))};
        for (int c : fields)
            if (c)
                return c < 0;
        return CompareUnits(a, b) < 0;
    }
};

// The map is allocated once and not destroyed at exit, which avoids trouble with the order of
// static destruction. It owns its programs through raw pointers, and ClearFixedFunctionPrograms
// deletes them.
std::map<FixedFunctionKey, GpuProgramMetal*, VertexOrder>& VertexCache()
{
    static auto& cache = *new std::map<FixedFunctionKey, GpuProgramMetal*, VertexOrder>();
    return cache;
}

std::map<FixedFunctionKey, GpuProgramMetal*, FragmentOrder>& FragmentCache()
{
    static auto& cache = *new std::map<FixedFunctionKey, GpuProgramMetal*, FragmentOrder>();
    return cache;
}

// These must match the function names written by the two emitters, or the lookup in the library
// finds nothing.
constexpr const char* kVertexEntry = "ffpMtlVProgMain";
constexpr const char* kFragmentEntry = "ffpMtlFShaderMain";
} // namespace

// Returns the program pair for a key. Each stage has its own cache, so four cases arise: both
// found, both missing (one library for the two), or one missing, where just that stage is
// generated and compiled.
FixedFunctionPrograms GetFixedFunctionPrograms(mtl::Device* device, const FixedFunctionKey& key)
{
    auto& vertices = VertexCache();
    auto& fragments = FragmentCache();
    auto v = vertices.find(key);
    auto f = fragments.find(key);
    if (f == fragments.end())
    {
        if (v == vertices.end())
        {
            const std::string text = GenerateFixedFunctionSource(key);
            std::string error;
            mtl::Ref<mtl::Library> library;
            // Without a device the library stays null and creation goes on with it, so the key
            // still gets its cache entries.
            if (device)
                library = mtl::Ref<mtl::Library>::Adopt(device->newLibraryWithSource(text, &error));
            // Tests the message and not the library, so compiler text is printed together with the
            // generated source whenever there is some.
            if (!error.empty())
            {
                PrintConsole("%s\n%s\n\n", error.c_str(), "");
                PrintLongText(text.c_str());
            }
            // The result is stored whatever it is, so a key that failed to compile is not tried
            // again until the caches are cleared.
            v = vertices.emplace(key, GpuProgramMetal::CreateFromLibrary(1, library.get(), kVertexEntry)).first;
            f = fragments.emplace(key, GpuProgramMetal::CreateFromLibrary(2, library.get(), kFragmentEntry)).first;
        }
        else
            f = fragments
                    .emplace(key, GpuProgramMetal::CreateFromText(device, 2, GenerateFixedFunctionFragmentSource(key),
                                                                  kFragmentEntry))
                    .first;
    }
    else if (v == vertices.end())
        v = vertices
                .emplace(key, GpuProgramMetal::CreateFromText(device, 1, GenerateFixedFunctionVertexSource(key),
                                                              kVertexEntry))
                .first;
    // The caches keep ownership of both programs; callers must not delete them.
    return {v->second, f->second};
}

size_t FixedFunctionVertexCacheSize()
{
    return VertexCache().size();
}

size_t FixedFunctionFragmentCacheSize()
{
    return FragmentCache().size();
}

// Deletes the programs of both caches, so pointers handed out earlier become invalid and must be
// off the device by then. The maps are emptied afterwards so that the next request builds new
// programs instead of finding deleted ones.
void ClearFixedFunctionPrograms()
{
    for (auto& entry : VertexCache())
        delete entry.second;
    for (auto& entry : FragmentCache())
        delete entry.second;
    VertexCache().clear();
    FragmentCache().clear();
}
