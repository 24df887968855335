#pragma once
// The parse tree of one shader text: the root with its property declarations, fallback
// and dependencies, the sub-shaders with their passes, each normal pass carrying a copy
// of the render state in force at its place, its texture stages and its program blocks.
// A plain ownership tree: every node has one owner and dies with the root.
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "runtime/shaders/TagRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

namespace ShaderLang
{
// A number, or the property it is read from at draw time (id -1: the number).
struct ParserValue
{
    float value = 0.0f;
    int32_t property = -1;
};

struct ParserColorValue
{
    ParserValue r, g, b, a{1.0f, -1};
    int32_t property = -1; // the whole colour from this vector property
};

// Which shader channel feeds each vertex target (0..28).
struct ParserChannelAssigns
{
    static constexpr int kTargetCount = 29;
    int32_t source[kTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ParserChannelAssigns() { Clear(); }
    void Clear();
    // With `validate`, a binding IsValidChannelBinding rejects is reported and dropped.
    void Bind(int sourceChannel, int target, bool validate, ShaderErrors* errors);
    void MergeInto(ParserChannelAssigns& destination) const;
};

// Reports "Invalid channel binding (%d to %d)" (line 0) for a binding it rejects.
bool IsValidChannelBinding(int sourceChannel, int target, ShaderErrors* errors);

struct ParserTextureStage
{
    int32_t texture = -1;
    int32_t matrix = -1;
    uint32_t colorCombiner = 0x01010000u;
    uint32_t alphaCombiner = 0x01050004u;
    ParserColorValue constantColor{{0, -1}, {0, -1}, {0, -1}, {0, -1}, -1};
    bool hasConstantColor = false;
};

struct ParserShaderState
{
    std::string name;
    ParserValue zTest, zWrite, alphaTestFunc, alphaTestRef, shininess, cull, offsetFactor, offsetUnits;
    bool lighting = false;
    ParserValue alphaToMask, srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha, colorMask;
    ParserColorValue color, diffuse, ambient, specular, emission;
    bool separateSpecular = false;
    // pass, fail, depth fail, compare; for both faces, front and back faces
    ParserValue stencilOp[3][4];
    ParserValue stencilReadMask, stencilWriteMask, stencilRef;
    ParserValue fogStart, fogEnd, fogDensity;
    ParserColorValue fogColor;
    int32_t fogMode = 0;
    int32_t gpuProgramID = -1;
    int32_t colorMaterial = 0;
    ParserChannelAssigns channels;
    TagMap tags;
    int32_t lod = 0;

    // The defaults of the state a parse starts from.
    void SetDefaults();
};

struct ParserTexEnv
{
    std::string matrixName;
    std::string defaultTextureName;
    int32_t dimension = kTexDimAny;
    int32_t texGenMode = 0;
};

enum ParserPropertyKind
{
    kPropColor = 0,
    kPropVector = 1,
    kPropFloat = 2,
    kPropRange = 3,
    kPropTexture = 4,
};

struct ParserProperty
{
    ParserProperty(const std::string& name, const std::string& description, int kind,
                   const std::vector<std::string>& attributes);

    std::string name;
    std::string description;
    std::vector<std::string> attributes; // those that are not the two recognised ones
    int32_t kind = 0;
    int32_t flags = 0; // 1 HideInInspector, 2 PerRendererData
    float defaultValue[4] = {0, 0, 0, 0};
    ParserTexEnv textureDefault;
};

struct ParserProperties
{
    std::vector<ParserProperty> properties;

    using Attributes = std::vector<std::string>;
    void AddColor(const std::string& name, const std::string& description, const Attributes& attributes,
                  const float value[4]);
    void AddVector(const std::string& name, const std::string& description, const Attributes& attributes,
                   const float value[4]);
    void AddFloat(const std::string& name, const std::string& description, const Attributes& attributes, float value);
    void AddRange(const std::string& name, const std::string& description, const Attributes& attributes,
                  float value, float minimum, float maximum);
    void AddTexture(const std::string& name, const std::string& description, const Attributes& attributes,
                    const ParserTexEnv& textureDefault);
};

struct ParserProgramParam
{
    std::string name;
    int32_t type = 0; // 0 float, 1 int, 2 bool, 3 half, 4 short
    int32_t index = 0;
    int32_t count = 0;
};

struct ParserTextureParam
{
    std::string name;
    int32_t unit = 0;
    int32_t sampler = 0;
    int32_t dimension = 0;
};

struct ParserNamedIndex
{
    std::string name;
    int32_t index = 0;
};

struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserProgramParam> matrixParams;
    std::vector<ParserProgramParam> vectorParams;
    int32_t size = 0;
};

struct ParserSubProgram
{
    ParserSubProgram();

    std::string text;
    ParserChannelAssigns channels;
    ShaderKeywordSet keywords;
    std::vector<ParserProgramParam> vectorParams;
    std::vector<ParserProgramParam> matrixParams;
    std::vector<ParserTextureParam> textureParams;
    std::vector<ParserNamedIndex> bufferParams;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<ParserNamedIndex> constantBufferBindings;

    void SetKeywords(const std::vector<std::string>& names);
    // Into the last constant buffer declared so far, else the sub-program's own lists.
    void AddVectorParam(int type, int index, int count, const std::string& name);
    void AddMatrixParam(int type, int index, const std::string& name, int count);
    void AddTextureParam(int unit, const std::string& name, int dimension, int sampler);
    void AddConstantBuffer(const std::string& name, int size);
    void AddConstantBufferBinding(const std::string& name, int index);
    void AddBufferParam(int index, const std::string& name);
};

struct ParserProgram
{
    std::vector<std::unique_ptr<ParserSubProgram>> subPrograms;
};

enum ParserPassKind
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

struct ParserBasePass
{
    explicit ParserBasePass(int passKind) : kind(passKind) {}
    virtual ~ParserBasePass() = default;
    int32_t kind;
};

struct ParserPass final : ParserBasePass
{
    ParserPass() : ParserBasePass(kParserPassNormal) {}
    ParserShaderState state;
    std::vector<ParserTextureStage> stages;
    std::unique_ptr<ParserProgram> programs[kShaderTypeCount];
};

struct ParserUsePass final : ParserBasePass
{
    ParserUsePass() : ParserBasePass(kParserPassUse) {}
    std::string name;
};

struct ParserGrabPass final : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
    std::string name;
    std::string textureName;
    TagMap tags;
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> passes;
    TagMap tags;
    int32_t lod = 0;
};

struct ParserShader
{
    ParserProperties properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
};

// Inserts each entry whose key `target` does not hold yet.
void MergeTags(TagMap& target, const TagMap& source);

// Whether a SubProgram block named `name` is for another device than `renderer`; a
// block without a name never is.
bool IsSubProgramForOtherDevice(int renderer, const char* name);

// Parses shader text into a tree; null after a syntax error or when the parser stack
// would exceed its limit (the reasons are in `errors`). A UTF-8 byte-order mark is
// skipped. The caller owns the tree.
std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int renderer, ShaderErrors& errors);
} // namespace ShaderLang
