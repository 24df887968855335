/*
 * Implements the operations that fill the parse tree: channel bindings, default render state,
 * property declarations and sub-program parameters, plus tag merging and the device filter. Most
 * of them append in call order without looking for duplicates. That order carries meaning in a
 * sub-program, where a declared constant buffer collects the vector and matrix parameters that
 * follow it.
 */
#include "runtime/shaders/lang/ParseTree.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/files/StringUtility.h"
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"

#include <cstring>

namespace ShaderLang
{

// ---- channel bindings ----

void ParserChannelAssigns::Clear()
{
    // -1 marks a target without a source; 0 cannot, because it is a valid channel number.
    for (int32_t& s : source)
        s = -1;
    targetMask = 0;
    sourceMask = 0;
}

bool IsValidChannelBinding(int s, int t, ShaderErrors* errors)
{
    // Targets 0 and 13 to 28 take any source. Target 1 takes only the vertex channel, 2 only
    // colour, 3 only normal, and 4 to 12 take either texture coordinate or the tangent. A normal
    // bound to target 4 is therefore rejected. With null `errors` the rejection is silent.
    bool valid = t == 0 || (t >= 13 && t <= 28) || (s == kShaderChannelVertex && t == 1) ||
                 (s == kShaderChannelNormal && t == 3) || (s == kShaderChannelColor && t == 2) ||
                 ((s == kShaderChannelTexCoord0 || s == kShaderChannelTexCoord1 || s == kShaderChannelTangent) &&
                  t >= 4 && t <= 12);
    if (!valid && errors)
        errors->AddShaderError(FormatString("Invalid channel binding (%d to %d)", s, t), 0, false);
    return valid;
}

void ParserChannelAssigns::Bind(int s, int t, bool validate, ShaderErrors* errors)
{
    if (validate && !IsValidChannelBinding(s, t, errors))
        return;
    // Target 0 gets no entry in the table, but its source is still recorded in the mask below.
    // Binding source 3 to target 5 sets source[5] to 3, target bit 0x20 and source bit 0x8.
    if (t > 0 && t < kTargetCount)
    {
        source[t] = s;
        targetMask |= 1u << t;
    }
    // The range check keeps the shift defined, as the mask has 32 bits.
    if (s >= 0 && s < 32)
        sourceMask |= 1u << s;
}

void ParserChannelAssigns::MergeInto(ParserChannelAssigns& destination) const
{
    for (int t = 0; t < kTargetCount; ++t)
    {
        const int s = source[t];
        // Targets unset here keep the destination's binding, while those set here replace it.
        if (s == -1)
            continue;
        if (t != 0)
        {
            destination.source[t] = s;
            destination.targetMask |= 1u << t;
        }
        if (s >= 0 && s < 32)
            destination.sourceMask |= 1u << s;
    }
}

// ---- render state ----

void ParserShaderState::SetDefaults()
{
    *this = ParserShaderState{};
    // The assignment above has already emptied the name, tags and channels, so nothing from an
    // earlier use of the state survives.
    zTest = {static_cast<float>(kFuncLEqual), -1};
    zWrite = {1, -1};
    alphaTestFunc = {0, -1};
    alphaTestRef = {0, -1};
    shininess = {0, -1};
    cull = {static_cast<float>(kCullBack), -1};
    offsetFactor = offsetUnits = {0, -1};
    alphaToMask = {0, -1};
    // One and zero with add amount to no blending: a source of 0.3 over 0.8 gives 0.3 * 1 + 0.8 *
    // 0 = 0.3.
    srcBlend = srcBlendAlpha = {static_cast<float>(kBlendOne), -1};
    dstBlend = dstBlendAlpha = {static_cast<float>(kBlendZero), -1};
    blendOp = blendOpAlpha = {static_cast<float>(kBlendOpAdd), -1};
    colorMask = {15, -1};
    const ParserColorValue black{{0, -1}, {0, -1}, {0, -1}, {1, -1}, -1};
    color = diffuse = ambient = specular = emission = black;
    // For each of the three face sets, the first three entries are operations and the last is the
    // comparison. Keep with always lets every pixel through and leaves the stencil buffer
    // unchanged.
    for (ParserValue(&face)[4] : stencilOp)
    {
        face[0] = face[1] = face[2] = {static_cast<float>(kStencilOpKeep), -1};
        face[3] = {static_cast<float>(kFuncAlways), -1};
    }
    stencilReadMask = stencilWriteMask = {255, -1};
    stencilRef = {0, -1};
    // Unlike the other defaults, the fog values are tied to named properties, so they are read at
    // draw time unless a command replaces them.
    fogStart = {0, GetPropertyNameID("vanta_FogStart")};
    fogEnd = {0, GetPropertyNameID("vanta_FogEnd")};
    fogDensity = {0, GetPropertyNameID("vanta_FogDensity")};
    fogColor = ParserColorValue{{0, -1}, {0, -1}, {0, -1}, {0, -1}, GetPropertyNameID("vanta_FogColor")};
    fogMode = -1;
    gpuProgramID = -1;
    colorMaterial = 0;
    lod = 0;
}

// ---- properties ----

ParserProperty::ParserProperty(const std::string& propertyName, const std::string& propertyDescription,
                               int propertyKind, const std::vector<std::string>& given)
    : name(propertyName), description(propertyDescription), kind(propertyKind)
{
    attributes.reserve(given.size());
    // The two recognised attributes, in any letter case, become flag bits and are not kept as
    // text. Given "hideininspector" and "Foo", flags is 1 and the list holds only "Foo"; both
    // recognised ones together give 3.
    for (const std::string& attribute : given)
    {
        if (CompareIgnoreCaseASCII(attribute.c_str(), "HideInInspector") == 0)
            flags |= 1;
        else if (CompareIgnoreCaseASCII(attribute.c_str(), "PerRendererData") == 0)
            flags |= 2;
        else
            attributes.push_back(attribute);
    }
}

void ParserProperties::AddColor(const std::string& name, const std::string& description,
                                const Attributes& attributes, const float value[4])
{
    ParserProperty property(name, description, kPropColor, attributes);
    // The size comes from the member because the array parameter is really a pointer, whose sizeof
    // would be that of a pointer. The caller must supply four floats.
    std::memcpy(property.defaultValue, value, sizeof(property.defaultValue));
    properties.push_back(property);
}

void ParserProperties::AddVector(const std::string& name, const std::string& description,
                                 const Attributes& attributes, const float value[4])
{
    ParserProperty property(name, description, kPropVector, attributes);
    std::memcpy(property.defaultValue, value, sizeof(property.defaultValue));
    properties.push_back(property);
}

void ParserProperties::AddFloat(const std::string& name, const std::string& description,
                                const Attributes& attributes, float value)
{
    ParserProperty property(name, description, kPropFloat, attributes);
    property.defaultValue[0] = value;
    properties.push_back(property);
}

void ParserProperties::AddRange(const std::string& name, const std::string& description,
                                const Attributes& attributes, float value, float minimum, float maximum)
{
    ParserProperty property(name, description, kPropRange, attributes);
    // A range packs value, minimum and maximum into slots 0 to 2 and leaves slot 3 at 0. The value
    // is not clamped to the limits.
    property.defaultValue[0] = value;
    property.defaultValue[1] = minimum;
    property.defaultValue[2] = maximum;
    properties.push_back(property);
}

void ParserProperties::AddTexture(const std::string& name, const std::string& description,
                                  const Attributes& attributes, const ParserTexEnv& textureDefault)
{
    ParserProperty property(name, description, kPropTexture, attributes);
    property.textureDefault = textureDefault;
    properties.push_back(property);
}

// ---- sub-programs ----

ParserSubProgram::ParserSubProgram()
{
    // Reserves capacity only; the lists start empty.
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    // The set is cleared first, so a second call replaces the keywords instead of adding to them.
    keywords.Reset();
    for (const std::string& name : names)
        keywords.Enable(GetShaderKeywordIndex(name));
}

void ParserSubProgram::AddVectorParam(int type, int index, int count, const std::string& name)
{
    // The choice depends on what was declared before: a vector added ahead of the first
    // AddConstantBuffer lands in the sub-program's own list, and one added after it lands in the
    // latest buffer.
    std::vector<ParserProgramParam>& list = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    list.push_back({name, type, index, count});
}

void ParserSubProgram::AddMatrixParam(int type, int index, const std::string& name, int count)
{
    std::vector<ParserProgramParam>& list = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    list.push_back({name, type, index, count});
}

void ParserSubProgram::AddTextureParam(int unit, const std::string& name, int dimension, int sampler)
{
    // Sampler comes before dimension in the struct but after it in the parameters. Both are
    // integers, so the compiler would not notice a swap. Textures stay in the sub-program's list
    // even when a constant buffer is open.
    textureParams.push_back({name, unit, sampler, dimension});
}

void ParserSubProgram::AddConstantBuffer(const std::string& name, int size)
{
    ParserConstantBuffer buffer;
    buffer.name = name;
    buffer.size = size;
    // From here on this buffer receives the vector and matrix parameters, until another one is
    // declared.
    constantBuffers.push_back(std::move(buffer));
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& name, int index)
{
    constantBufferBindings.push_back({name, index});
}

void ParserSubProgram::AddBufferParam(int index, const std::string& name)
{
    bufferParams.push_back({name, index});
}

// ---- tags and device filter ----

void MergeTags(TagMap& target, const TagMap& source)
{
    for (const auto& [key, value] : source)
        target.emplace(key, value);
}

bool IsSubProgramForOtherDevice(int renderer, const char* name)
{
    if (!name)
        return false;
    const char* word = nullptr;
    switch (renderer)
    {
    case 0: word = "opengl"; break;
    case 1: word = "d3d9"; break;
    case 2: word = "d3d11"; break;
    case 3: word = "ps3"; break;
    case 6: word = "xbox360"; break;
    // The trailing space tells this device apart from the longer name: "gles x" contains the word,
    // "glesdesktop x" does not.
    case 8: word = "gles "; break;
    case 9: word = "flash"; break;
    case 10: word = "glesdesktop "; break;
    case 12: word = "psp2"; break;
    case 13: word = "ps4"; break;
    case 14: word = "xboxone"; break;
    // For a renderer without a word no block is filtered out.
    default: return false;
    }
    // The match is case-sensitive and may fall anywhere in the name. An empty name, unlike a null
    // one, contains no word and so counts as another device's.
    return std::strstr(name, word) == nullptr;
}
} // namespace ShaderLang
