/*
 * Turns shader text into a runtime shader for one renderer type. ParseShader gets a parse tree
 * from the text, and CreateRuntimeShader walks it down through sub-shaders, passes, programs and
 * their variants, building runtime objects from the parsed ones. Two books travel with that walk:
 * a list of property names shared by the normal passes of one sub-shader, and a set of used
 * property IDs with a byte total, which belongs to a single pass and is also handed to its program
 * variants. Variants are filtered by renderer and graphics caps on the way, so the result depends
 * on the device present during the conversion.
 */
#include "runtime/shaders/lang/ShaderConversion.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/ShaderProgram.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace ShaderLang
{
namespace
{
// An ID counts as built-in when either of its top two bits is set: 0x40000005 is one, 5 is not.
// The value -1, which means "no property", has all bits set and must be ruled out first, or it
// would pass the mask test.
bool IsBuiltinID(int32_t id)
{
    return id != -1 && (static_cast<uint32_t>(id) & 0xC0000000u) != 0;
}

ValueOrProperty CopyValue(const ParserValue& value)
{
    ValueOrProperty out;
    out.name = FastPropertyName::FromIndex(value.property);
    out.value = value.property == -1 ? value.value : 0.0f;
    return out;
}

// A property bound to the whole colour wins over the components, which are then set to literal
// zeros and not copied. Without such a property the name is -1 and each component is copied by
// itself, so a colour can mix literals and properties.
ColorOrProperty CopyColor(const ParserColorValue& color)
{
    ColorOrProperty out;
    if (color.property != -1)
    {
        out.name = FastPropertyName::FromIndex(color.property);
        out.r = out.g = out.b = out.a = ValueOrProperty(0.0f);
        return out;
    }
    out.name = FastPropertyName::FromIndex(-1);
    out.r = CopyValue(color.r);
    out.g = CopyValue(color.g);
    out.b = CopyValue(color.b);
    out.a = CopyValue(color.a);
    return out;
}

// Parsed stencil blocks are (pass, fail, depth fail, compare); runtime faces keep the
// compare function first.
void CopyStencil(const ParserValue (&parsed)[4], ShaderState::StencilFace& face)
{
    face.pass = CopyValue(parsed[0]);
    face.fail = CopyValue(parsed[1]);
    face.zfail = CopyValue(parsed[2]);
    face.func = CopyValue(parsed[3]);
}

// A UsePass that would give its sub-shader more passes than this finds nothing.
constexpr int kMaxUsedPasses = 1024;

// Appends the passes named `passName` of the first sub-shader of the shader found for
// `shaderName`; false when nothing was appended.
bool ResolveUsePass(const std::string& reference, SubShader& subShader, const FindShaderFunction& find,
                    ShaderErrors& errors)
{
    // The last slash splits the reference, since shader names may contain slashes themselves:
    // "A/B/BASE" gives shader "A/B" and pass "BASE". A reference without a slash, or with its only
    // slash in front as in "/BASE", has no shader name and is reported.
    const size_t slash = reference.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + reference + "'", -1, false);
        return false;
    }
    const std::string shaderName = reference.substr(0, slash);
    const std::string passName = reference.substr(slash + 1);
    // `find` may be an empty function, which is treated like a shader that was not found. This
    // case and a shader without sub-shaders fail without adding a message here.
    ShaderLangShader* other = find ? find(shaderName) : nullptr;
    if (!other || other->GetSubShaders().Size() == 0)
        return false;
    std::vector<Pass*> passes;
    // The collected passes come with references that this function has to pass on: AddPass takes
    // them over on success, and the refusal below must release them one by one or they would leak.
    other->GetSubShaders()[0]->CollectPassesByName(passName, passes);
    // The limit counts the passes already in the sub-shader: with 1000 present, 24 more are
    // accepted (1024) and 25 are refused. The check comes before the first AddPass, so a refused
    // reference leaves the sub-shader as it was.
    if (static_cast<size_t>(subShader.GetPassCount()) + passes.size() > static_cast<size_t>(kMaxUsedPasses))
    {
        // Shaders using each other's passes in a chain would otherwise hold the square of
        // the chain's length in pass references.
        errors.AddShaderError(FormatString("UsePass: '%s' would give a sub-shader more than %d passes",
                                           reference.c_str(), kMaxUsedPasses),
                              -1, false);
        for (Pass* pass : passes)
            pass->Release();
        return false;
    }
    for (Pass* pass : passes)
        subShader.AddPass(pass);
    // A pass name that matches nothing is a failure too, and it makes CreateSubShader drop the
    // whole sub-shader.
    return !passes.empty();
}
} // namespace

int CurrentRendererForConversion()
{
    return HasGfxDevice() ? CurrentGfxDevice().GetRenderer() : kGfxRendererAny;
}

bool IsGpuProgramStringSupported(int renderer, const std::string& text)
{
    return IsGpuProgramSupported(text.c_str(), renderer);
}

// ---- render state ----

void RegisterPropertyUse(int byteSize, DynamicArray<FastPropertyName>& ffNames, UsedPropertySet& used, int32_t id)
{
    // Literals (-1) and built-in IDs leave both books untouched, so callers can pass the property
    // field of a parsed value without testing it first.
    if (id == -1 || IsBuiltinID(id))
        return;
    // The bytes are added only when the ID is new to this set, so a property read by two states of
    // a pass counts once, with the size given at its first registration.
    if (used.ids.insert(id).second)
        used.byteCount += byteSize;
    // The name list needs its own duplicate check: it is shared by the passes of a sub-shader
    // while `used` is per pass, so an ID that is new to `used` may already be listed by an earlier
    // pass.
    for (const FastPropertyName& name : ffNames)
        if (name.index == id)
            return;
    ffNames.PushBack(FastPropertyName::FromIndex(id));
}

// A whole-colour property takes 16 bytes, four floats; otherwise each component bound to a
// property takes 4. With red and green bound to the same property and literals elsewhere, the
// total grows by 4, because the second registration finds the ID present.
void RegisterColorUse(DynamicArray<FastPropertyName>& ffNames, UsedPropertySet& used, const ParserColorValue& color)
{
    if (color.property != -1)
    {
        RegisterPropertyUse(16, ffNames, used, color.property);
        return;
    }
    for (const ParserValue* component : {&color.r, &color.g, &color.b, &color.a})
        RegisterPropertyUse(4, ffNames, used, component->property);
}

void FillShaderState(const ParserShaderState& parsed, ShaderState& state, DynamicArray<FastPropertyName>& ffNames,
                     UsedPropertySet& used)
{
    state.shininess = CopyValue(parsed.shininess);
    RegisterPropertyUse(4, ffNames, used, parsed.shininess.property);
    state.lighting = parsed.lighting;
    // Each parsed colour is paired with its runtime field, so that copying and registering stay
    // together for all five. Note that `color` goes to `constantColor`; the other four keep their
    // names.
    const std::pair<const ParserColorValue*, ColorOrProperty*> colors[] = {{&parsed.color, &state.constantColor},
                                                                          {&parsed.diffuse, &state.diffuse},
                                                                          {&parsed.ambient, &state.ambient},
                                                                          {&parsed.specular, &state.specular},
                                                                          {&parsed.emission, &state.emission}};
    for (const auto& [from, to] : colors)
    {
        *to = CopyColor(*from);
        RegisterColorUse(ffNames, used, *from);
    }
    state.separateSpecular = parsed.separateSpecular;
    state.fogStart = CopyValue(parsed.fogStart);
    RegisterPropertyUse(4, ffNames, used, parsed.fogStart.property);
    state.fogEnd = CopyValue(parsed.fogEnd);
    RegisterPropertyUse(4, ffNames, used, parsed.fogEnd.property);
    state.fogDensity = CopyValue(parsed.fogDensity);
    RegisterPropertyUse(4, ffNames, used, parsed.fogDensity.property);
    state.fogColor = CopyColor(parsed.fogColor);
    RegisterColorUse(ffNames, used, parsed.fogColor);
    state.fogMode = parsed.fogMode;
    state.colorMaterial = parsed.colorMaterial;
    state.alphaRef = CopyValue(parsed.alphaTestRef);
    RegisterPropertyUse(4, ffNames, used, parsed.alphaTestRef.property);

    // From here to the end of the block the values are copied with their property names but not
    // registered, so they add nothing to `ffNames` or to the byte total. Of the stencil values
    // below, only the reference is registered.
    state.cull = CopyValue(parsed.cull);
    state.offsetUnits = CopyValue(parsed.offsetUnits);
    state.offsetFactor = CopyValue(parsed.offsetFactor);
    state.alphaTestFunc = CopyValue(parsed.alphaTestFunc);
    state.srcBlend = CopyValue(parsed.srcBlend);
    state.dstBlend = CopyValue(parsed.dstBlend);
    state.srcBlendAlpha = CopyValue(parsed.srcBlendAlpha);
    state.dstBlendAlpha = CopyValue(parsed.dstBlendAlpha);
    state.colorMask = CopyValue(parsed.colorMask);
    state.alphaToMask = CopyValue(parsed.alphaToMask);
    state.blendOp = CopyValue(parsed.blendOp);
    state.blendOpAlpha = CopyValue(parsed.blendOpAlpha);
    state.zTest = CopyValue(parsed.zTest);
    state.zWrite = CopyValue(parsed.zWrite);

    state.stencilRef = CopyValue(parsed.stencilRef);
    RegisterPropertyUse(4, ffNames, used, parsed.stencilRef.property);
    state.stencilReadMask = CopyValue(parsed.stencilReadMask);
    state.stencilWriteMask = CopyValue(parsed.stencilWriteMask);
    CopyStencil(parsed.stencilOp[0], state.stencilGeneric);
    CopyStencil(parsed.stencilOp[1], state.stencilFront);
    CopyStencil(parsed.stencilOp[2], state.stencilBack);

    // This has to stay last, since it works on the state object and needs every field above to be
    // filled in.
    state.PrepareStateObjects(0, GlobalProperties());
}

// ---- programs ----

CompiledSubProgram* CreateSubProgram(const ParserSubProgram& tree, ShaderErrors& errors, UsedPropertySet& used,
                                     bool& tooManyTextures)
{
    tooManyTextures = false;
    // The variant gets the pass's used set, and the parameter calls below get the same one, so all
    // of them write to one book.
    auto* variant = new CompiledSubProgram(tree.text, errors, &used);
    VertexChannelMap& channels = variant->GetChannels();
    // Channels found in the program text take precedence. Only when there are none are the parsed
    // assignments bound, and a target needs both a source that is not negative and its bit in the
    // mask: with mask 5, only targets 0 and 2 can be bound.
    if (channels.GetTargetMask() == 0)
    {
        for (int target = 0; target < ParserChannelAssigns::kTargetCount; ++target)
            if (tree.channels.source[target] >= 0 && ((tree.channels.targetMask >> target) & 1u))
                channels.Bind(static_cast<ShaderChannel>(tree.channels.source[target]), target);
        // If the parsed assignments bind nothing either, the vertex channel goes to target 1, so
        // that the variant does not end up with an empty channel map.
        if (channels.GetTargetMask() == 0)
            channels.Bind(kShaderChannelVertex, 1);
    }

    GpuProgramParamList& params = variant->GetParams();
    // The -1 in these two loops marks parameters outside any constant buffer; those inside one are
    // added further down with the number of their buffer.
    for (const ParserProgramParam& param : tree.vectorParams)
        params.AddVectorParam(param.name.c_str(), param.index, param.type, param.count, -1, &used);
    for (const ParserProgramParam& param : tree.matrixParams)
        params.AddMatrixParam(param.name.c_str(), param.index, param.type, param.count, 4, -1, &used);
    for (const ParserConstantBuffer& buffer : tree.constantBuffers)
    {
        // Sizes are rounded up to a multiple of 16 bytes: 20 becomes 32, 16 stays 16, and zero or
        // a negative size becomes 0.
        const int size = buffer.size <= 0 ? 0 : (buffer.size + 15) / 16 * 16;
        int bindIndex = -1;
        // Bindings are matched to the buffer by name. The loop does not stop at a hit, so the last
        // of several equal names counts, and a buffer without a binding keeps -1.
        for (const ParserNamedIndex& binding : tree.constantBufferBindings)
            if (binding.name == buffer.name)
                bindIndex = binding.index;
        // The buffer must be added before its parameters, because they need the number returned
        // here to refer to it.
        const int number = params.AddConstantBuffer(buffer.name.c_str(), size, bindIndex);
        if (HasGfxDevice())
            CurrentGfxDevice().RegisterConstantBuffer(FastPropertyName(buffer.name.c_str()).index, size);
        for (const ParserProgramParam& param : buffer.vectorParams)
            params.AddVectorParam(param.name.c_str(), param.index, param.type, param.count, number, &used);
        for (const ParserProgramParam& param : buffer.matrixParams)
            params.AddMatrixParam(param.name.c_str(), param.index, param.type, param.count, 4, number, &used);
    }
    params.Sort();
    // The declared texture lines; a program that reflected its samplers keeps one
    // parameter per sampler, on the declared unit.
    std::vector<TextureDeclaration> declarations;
    // The declarations point into the name strings of the tree and own nothing, so they must not
    // be kept longer than the tree.
    declarations.reserve(tree.textureParams.size());
    for (const ParserTextureParam& param : tree.textureParams)
        declarations.push_back(
            {param.name.c_str(), param.unit, param.sampler, static_cast<TextureDimension>(param.dimension)});
    params.DeclareTextureParams(declarations.data(), declarations.size(), &used);
    // Binding texture units reads the parameter list, so it has to follow DeclareTextureParams. A
    // text that gave no GPU program skips this step.
    if (GpuProgram* gpu = variant->GetGpuProgram())
    {
        gpu->BindTextureUnits(params);
        gpu->SetName(CurrentShaderName());
    }
    // The count is taken after the declaration, when the list holds the final texture parameters.
    // With 16 units, 16 textures still fit and 17 set the flag. A variant without a GPU program is
    // never flagged and the caps are not read for it.
    if (variant->GetGpuProgram() &&
        static_cast<int>(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexImageUnits)
        tooManyTextures = true;
    for (const ParserNamedIndex& param : tree.bufferParams)
        params.AddBufferParam(param.index, param.name.c_str(), &used);
    return variant;
}

namespace
{
// The GL-family devices draw both stages with the program of the vertex slot.
bool VertexSlotDrawsBothStages(int renderer)
{
    return renderer == 0 || renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt ||
           renderer == kGfxRendererOpenGLES30;
}
} // namespace

Program* CreateProgram(const ParserProgram& tree, int slot, int gpuProgramID, ShaderErrors& errors,
                       UsedPropertySet& used, int renderer)
{
    // The keyword mask is worked out once and then shared by all calls; call_once keeps that first
    // computation correct when several threads convert shaders.
    static uint64_t nativeShadowMask = 0;
    static std::once_flag once;
    std::call_once(once, [] {
        ShaderKeywordSet set;
        set.Enable(GetShaderKeywordIndex("SHADOWS_NATIVE"));
        nativeShadowMask = set.Mask();
    });

    // One created variant waiting for the choice below. The pointer owns the variant until it is
    // either destroyed or handed to the Program.
    struct Built
    {
        CompiledSubProgram* variant;
        ShaderKeywordSet keywords;
        bool unusable; // more textures than the device has units
    };
    struct KeywordSetLists
    {
        std::vector<Built> supported, unsupported;
    };
    std::vector<uint64_t> masks; // by keyword-set number
    std::map<size_t, KeywordSetLists> lists;
    for (const auto& parsed : tree.subPrograms)
    {
        const uint64_t mask = parsed->keywords.Mask();
        // Keyword sets are numbered by first appearance, before any filter runs. As `lists` is
        // ordered by that number, the program receives its variants in source order of their
        // keyword sets: masks 4, 1, 4 get the numbers 0, 1, 0.
        size_t number = std::find(masks.begin(), masks.end(), mask) - masks.begin();
        if (number == masks.size())
            masks.push_back(mask);
        // Variants for native shadow maps are skipped on devices without them. The renderer is
        // tested first, so the null renderer keeps them and never reads the caps.
        if (renderer != kGfxRendererAny && !GetGraphicsCaps().hasNativeShadowMap && (mask & nativeShadowMask))
            continue;
        if (!IsGpuProgramStringSupported(renderer, parsed->text))
            continue;
        bool tooManyTextures = false;
        CompiledSubProgram* variant = CreateSubProgram(*parsed, errors, used, tooManyTextures);
        const GpuProgram* gpu = variant->GetGpuProgram();
        const bool supported = gpu && gpu->IsSupported() && !tooManyTextures;
        (supported ? lists[number].supported : lists[number].unsupported)
            .push_back({variant, parsed->keywords, tooManyTextures});
    }

    std::vector<Built> taken;
    // The choice is made per keyword set: one supported variant is enough to drop all unsupported
    // ones of that set. If none is supported, the unsupported ones are kept, so the set stays
    // present in the program.
    for (auto& [number, entry] : lists)
    {
        std::vector<Built>& use = entry.supported.empty() ? entry.unsupported : entry.supported;
        std::vector<Built>& drop = entry.supported.empty() ? entry.supported : entry.unsupported;
        for (Built& built : use)
            taken.push_back(built);
        for (Built& built : drop)
            DestroyCompiledSubProgram(built.variant);
    }

    auto* program = new Program(static_cast<int>(taken.size()), slot);
    program->SetGpuProgramID(gpuProgramID);
    const bool nullRenderer = renderer == kGfxRendererAny;
    for (Built& built : taken)
    {
        if (built.unusable && !nullRenderer)
        {
            // The device's program says it runs, but the variant needs more texture units
            // than there are: refused like an unsupported one.
            DestroyCompiledSubProgram(built.variant);
            // The slot is filled with null and its keywords, so the entry still stands for that
            // keyword set and the count matches the size given to the Program constructor.
            program->AddSubProgram(nullptr, built.keywords);
            continue;
        }
        program->AddSubProgram(built.variant, built.keywords);
    }
    return program;
}

// ---- passes and sub-shaders ----

Pass* CreateNormalPass(const ParserPass& tree, ShaderErrors& errors, DynamicArray<FastPropertyName>& ffNames,
                       int renderer)
{
    auto* pass = new Pass(kPassNormal);
    // This set lives in the pass and collects uses from the render state, the program variants and
    // the texture stages alike, so it must be the one passed to every step below.
    UsedPropertySet& used = pass->GetUsedProperties();
    FillShaderState(tree.state, pass->GetState(), ffNames, used);

    VertexChannelMap& channels = pass->GetChannels();
    for (int target = 0; target < ParserChannelAssigns::kTargetCount; ++target)
        if (tree.state.channels.source[target] >= 0 && ((tree.state.channels.targetMask >> target) & 1u))
            channels.Bind(static_cast<ShaderChannel>(tree.state.channels.source[target]), target);

    pass->GetTags() = tree.state.tags;
    pass->SetName(tree.state.name);

    for (int slot = 0; slot < kShaderTypeCount; ++slot)
    {
        if (!tree.programs[slot])
            continue;
        // Variants of all slots share the pass's used set, so a property read by both the vertex
        // and the fragment program is counted once.
        Program* program = CreateProgram(*tree.programs[slot], slot, tree.state.gpuProgramID, errors, used, renderer);
        // A GL-family program draws both stages from the vertex slot: a fragment program
        // whose texts are all for other devices (Metal's) offers nothing and is not needed.
        if (slot == kShaderFragment && !program->HasVariants() && program->GetGpuProgramID() == -1 &&
            VertexSlotDrawsBothStages(renderer) && pass->GetState().GetProgram(kShaderVertex))
        {
            program->Release();
            continue;
        }
        const uint32_t mask = pass->GetState().AttachProgram(slot, program);
        // AttachProgram reports the channels the program needs, and the masks of all slots are
        // merged: 3 from one slot and 5 from another give 7.
        pass->SetProgramChannels(pass->GetProgramChannels() | mask);
        // CreateProgram handed over one reference, which is given up here; after this line the
        // program lives on through the pass state only.
        program->Release();
    }

    std::vector<TextureStage>& stages = pass->GetTextureStages();
    stages.resize(tree.stages.size());
    for (size_t i = 0; i < tree.stages.size(); ++i)
    {
        const ParserTextureStage& parsed = tree.stages[i];
        TextureStage& stage = stages[i];
        stage.texture = FastPropertyName::FromIndex(parsed.texture);
        RegisterPropertyUse(80, ffNames, used, parsed.texture);
        stage.matrix = FastPropertyName::FromIndex(parsed.matrix);
        // The 64 bytes are a 4x4 matrix of floats. A stage without a matrix has -1 here, which
        // registers nothing.
        RegisterPropertyUse(64, ffNames, used, parsed.matrix);
        stage.colorCombiner = parsed.colorCombiner;
        stage.alphaCombiner = parsed.alphaCombiner;
        if (parsed.hasConstantColor)
        {
            // Properties (the whole colour or single components) are read at draw time.
            const ColorOrProperty color = CopyColor(parsed.constantColor);
            stage.constantColorName = color.name;
            const ValueOrProperty* components[4] = {&color.r, &color.g, &color.b, &color.a};
            for (int c = 0; c < 4; ++c)
            {
                stage.constantColor[c] = components[c]->value;
                stage.constantColorComponents[c] = components[c]->name;
            }
            stage.hasConstantColor = true;
            RegisterColorUse(ffNames, used, parsed.constantColor);
        }
    }
    return pass;
}

Pass* CreateGrabPass(const ParserGrabPass& tree)
{
    auto* pass = new Pass(kPassGrab);
    pass->SetName(tree.name);
    pass->GetTags() = tree.tags;
    // A grab pass without a texture name leaves the name unset, so that no property is created
    // from an empty string.
    if (!tree.textureName.empty())
        pass->SetGrabTextureName(FastPropertyName(tree.textureName.c_str()));
    return pass;
}

// Passes are added in source order, with the passes of a UsePass placed where it stands. The first
// UsePass that fails ends the conversion of this sub-shader: what was built so far is deleted and
// later passes are not looked at.
SubShader* CreateSubShader(const ParserSubShader& tree, const FindShaderFunction& find, ShaderErrors& errors,
                           int renderer)
{
    auto* subShader = new SubShader();
    for (const auto& parsed : tree.passes)
    {
        switch (parsed->kind)
        {
        case kParserPassNormal:
            subShader->AddPass(CreateNormalPass(static_cast<const ParserPass&>(*parsed), errors,
                                                subShader->GetFixedFunctionPropertyNames(), renderer));
            break;
        case kParserPassGrab:
            subShader->AddPass(CreateGrabPass(static_cast<const ParserGrabPass&>(*parsed)));
            break;
        case kParserPassUse:
            if (!ResolveUsePass(static_cast<const ParserUsePass&>(*parsed).name, *subShader, find, errors))
            {
                delete subShader;
                return nullptr;
            }
            break;
        default:
            break;
        }
    }
    subShader->GetTags() = tree.tags;
    subShader->SetLOD(tree.lod);
    return subShader;
}

ShaderLangShader* CreateRuntimeShader(const ParserShader& tree, const FindShaderFunction& find, ShaderErrors& errors,
                                      int renderer, Shader*)
{
    auto* shader = new ShaderLangShader();
    // A shader naming itself as fallback is reported and left without one, but the conversion goes
    // on. The test for an empty name comes first, so an unnamed shader without a fallback is not
    // mistaken for this case.
    if (tree.fallback.empty() || tree.fallback != tree.name)
        shader->SetFallbackName(tree.fallback);
    else
        errors.AddShaderError(FormatString("can't fallback to the same shader name '%s'", tree.name.c_str()), 0,
                              true);
    shader->SetCustomEditorName(tree.customEditor);
    shader->GetDependencies() = tree.dependencies;

    auto* sheet = new PropertySheet();
    for (const ParserProperty& property : tree.properties.properties)
    {
        const FastPropertyName name(property.name.c_str());
        const Vector4f vector(property.defaultValue[0], property.defaultValue[1], property.defaultValue[2],
                              property.defaultValue[3]);
        switch (property.kind)
        {
        case kPropColor:
            // Colours are stored as vectors like plain vector properties; the extra call marks the
            // name as a colour in the sheet.
            sheet->AddColorProperty(name);
            sheet->SetVector(name, vector);
            break;
        case kPropVector:
            sheet->SetVector(name, vector);
            break;
        case kPropFloat:
        case kPropRange:
            sheet->SetFloat(name, property.defaultValue[0]);
            break;
        case kPropTexture: {
            TexEnvDefault textureDefault;
            textureDefault.matrixName = property.textureDefault.matrixName;
            textureDefault.defaultTextureName = property.textureDefault.defaultTextureName;
            textureDefault.dimension = property.textureDefault.dimension;
            textureDefault.texGenMode = property.textureDefault.texGenMode;
            sheet->SetTexEnvFromDefault(name, textureDefault);
            break;
        }
        default:
            break;
        }
    }
    shader->SetDefaultProperties(sheet);

    // Sub-shaders that could not be built are left out, so the returned shader may have none at
    // all. ParseShader checks for that; other callers have to do it themselves.
    for (const auto& parsed : tree.subShaders)
        if (SubShader* subShader = CreateSubShader(*parsed, find, errors, renderer))
            shader->GetSubShaders().PushBack(subShader);

    shader->ResolveFallback(find);
    shader->ResolveDependencies(find);
    return shader;
}

ShaderLangShader* ParseShader(const char* text, size_t length, const FindShaderFunction& find,
                              std::unique_ptr<ParserShader>& outTree, ShaderErrors& errors, int renderer,
                              Shader* asset)
{
    // Messages from an earlier run must go first, or the HasErrors test below would reject a text
    // that parses well.
    errors.Clear();
    outTree = ParseShaderText(text, length, renderer, errors);
    if (!outTree || errors.HasErrors())
        return nullptr;
    // Errors added from here on do not reject the shader by themselves: if one sub-shader fails on
    // its UsePass and another is built, the shader is still returned with the message in `errors`.
    ShaderLangShader* shader = CreateRuntimeShader(*outTree, find, errors, renderer, asset);
    if (shader->GetSubShaders().Size() > 0)
        return shader;
    if (!outTree->fallbackOff)
        errors.AddShaderError("No subshaders can run on this graphics card", -1, true);
    delete shader;
    return nullptr;
}
} // namespace ShaderLang
