// The OpenGL ES 2 device's transforms, fixed-function state, texture binding, program
// selection before each draw, the buffers' draw path and immediate mode.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/ImmediateBatch.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/gles/VBOGLES20.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/TextureStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
uint32_t g_EnabledArrays = 0;

int VectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

struct FixedFunctionVectors
{
    int emission = VectorIndex("_glesFrontMaterial.emission");
    int ambient = VectorIndex("_glesFrontMaterial.ambient");
    int diffuse = VectorIndex("_glesFrontMaterial.diffuse");
    int specular = VectorIndex("_glesFrontMaterial.specular");
    int shininess = VectorIndex("_glesFrontMaterial.shininess");
    int alphaRef = VectorIndex("_glesAlphaTestReference");
    int fogColor = VectorIndex("_glesFogColor");
    int fogParams = VectorIndex("_glesFogParams");
    int ffColor = VectorIndex("_glesFFColor");
    int envColor0 = VectorIndex("_glesTextureEnvColor0");
    int lightModelAmbient = VectorIndex("glstate_lightmodel_ambient");
    int matrixVP = -1;
    FixedFunctionVectors() { FindBuiltinMatrixParam("vanta_MatrixVP", matrixVP); }
};
const FixedFunctionVectors& Vectors()
{
    static const FixedFunctionVectors vectors;
    return vectors;
}

void SetVector(BuiltinShaderParamValues& values, int index, const float v[4])
{
    if (index >= 0)
        values.SetVector(index, v[0], v[1], v[2], v[3]);
}

int AttributeLocationOfTarget(int target)
{
    switch (target)
    {
        case 1: return kAttribVertex;
        case 2: return kAttribColor;
        case 3: return kAttribNormal;
        default: return target >= 5 && target <= 12 ? target - 2 : -1;
    }
}

GLuint NameOfTexture(TextureID texture)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureIdMapFind(texture)));
}

Matrix4x4f ScaledUpper3x3(const Matrix4x4f& m, float scale)
{
    Matrix4x4f out = m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) *= scale;
    return out;
}

Matrix4x4f Transposed(const Matrix4x4f& m)
{
    Matrix4x4f out = m;
    out.Transpose();
    return out;
}

Matrix4x4f Inverted(const Matrix4x4f& m)
{
    Matrix4x4f out;
    if (!Matrix4x4f::Invert(m, out))
        out.SetIdentity();
    return out;
}
} // namespace

uint32_t GetEnabledVertexArraysGLES20()
{
    return g_EnabledArrays;
}

void DisableAllVertexArraysGLES20()
{
    const int count = std::min(GetGraphicsCapsGLES().maxAttributes, 32);
    for (int i = 0; i < count; ++i)
        GL().DisableVertexAttribArray(static_cast<GLuint>(i));
    g_EnabledArrays = 0;
}

void BindVertexChannelsGLES20(const GfxDevice& device, const VertexChannelMap& channels,
                              const VertexChannelSourcesGLES20& sources, uint32_t missing)
{
    uint32_t wanted = 0;
    for (int target = 1; target <= 12; ++target)
    {
        const int channel = channels.GetSourceForTarget(target);
        const int location = AttributeLocationOfTarget(target);
        if (channel < 0 || channel >= kShaderChannelCount || location < 0)
            continue;
        if (missing & (1u << channel))
            continue;
        if (sources.components[channel] == 0)
            continue;
        const GLenum type = sources.types[channel];
        const bool normalized = location == kAttribColor || type == GL_BYTE;
        GL().VertexAttribPointer(static_cast<GLuint>(location), sources.components[channel], type,
                                 normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(sources.strides[channel]),
                                 sources.pointers[channel]);
        wanted |= 1u << location;
    }

    // Generated texture coordinates read the position or the normal.
    if ((channels.GetSourceMask() & (1u << kShaderChannelVertex)) &&
        !(missing & (1u << kShaderChannelVertex)) && device.AnyTexGenUsesPosition())
    {
        const int units = std::min(GetGraphicsCaps().maxTexImageUnits, 8);
        for (int unit = 0; unit < units; ++unit)
            if (device.UnitTexGenUsesPosition(unit))
            {
                GL().VertexAttribPointer(static_cast<GLuint>(kAttribTexCoord0 + unit),
                                         sources.components[kShaderChannelVertex], sources.types[kShaderChannelVertex],
                                         GL_FALSE, static_cast<GLsizei>(sources.strides[kShaderChannelVertex]),
                                         sources.pointers[kShaderChannelVertex]);
                wanted |= 1u << (kAttribTexCoord0 + unit);
            }
    }
    if ((channels.GetSourceMask() & (1u << kShaderChannelNormal)) &&
        !(missing & (1u << kShaderChannelNormal)) && device.AnyTexGenUsesNormal())
    {
        const int units = std::min(GetGraphicsCaps().maxTexImageUnits, 8);
        for (int unit = 0; unit < units; ++unit)
            if (device.UnitTexGenUsesNormal(unit))
            {
                GL().VertexAttribPointer(static_cast<GLuint>(kAttribTexCoord0 + unit),
                                         sources.components[kShaderChannelNormal], sources.types[kShaderChannelNormal],
                                         GL_FALSE, static_cast<GLsizei>(sources.strides[kShaderChannelNormal]),
                                         sources.pointers[kShaderChannelNormal]);
                wanted |= 1u << (kAttribTexCoord0 + unit);
            }
    }

    const uint32_t enable = wanted & ~g_EnabledArrays;
    const uint32_t disable = g_EnabledArrays & ~wanted;
    for (int location = 0; location < 32; ++location)
    {
        if (enable & (1u << location))
            GL().EnableVertexAttribArray(static_cast<GLuint>(location));
        if (disable & (1u << location))
            GL().DisableVertexAttribArray(static_cast<GLuint>(location));
    }
    g_EnabledArrays = wanted;
}

// ---------------------------------------------------------------------------
// Transforms and fixed-function state

void GfxDeviceGLES20::SetWorldMatrix(const float m[16])
{
    std::memcpy(m_World.m_Data, m, sizeof m_World.m_Data);
    m_State.matrixDirty |= 1;
}

void GfxDeviceGLES20::SetViewMatrix(const float m[16])
{
    std::memcpy(m_View.m_Data, m, sizeof m_View.m_Data);
    m_State.matrixDirty |= 3;
    m_BuiltinParamValues.SetMatrix(kBuiltinMatView, m);
    Matrix4x4f viewProjection;
    const Matrix4x4f projection(m_BuiltinParamValues.GetMatrix(kBuiltinMatProjection));
    MultiplyMatrices4x4(&projection, &m_View, &viewProjection);
    if (Vectors().matrixVP >= 0)
        m_BuiltinParamValues.SetMatrix(Vectors().matrixVP, viewProjection.GetPtr());
    m_World.SetIdentity();
}

void GfxDeviceGLES20::SetProjectionMatrix(const float m[16])
{
    std::memcpy(m_Projection.m_Data, m, sizeof m_Projection.m_Data);
    m_BuiltinParamValues.SetMatrix(kBuiltinMatProjection, m);
    m_State.matrixDirty |= 4;
}

void GfxDeviceGLES20::GetWorldViewMatrix(float out[16]) const
{
    Matrix4x4f worldView;
    MultiplyMatrices4x4(&m_View, &m_World, &worldView);
    std::memcpy(out, worldView.m_Data, sizeof worldView.m_Data);
}

void GfxDeviceGLES20::SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode)
{
    m_State.ff.lighting = on;
    m_State.ff.specular = separateSpecular;
    m_State.ff.colorMaterial = colorMaterialMode;
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    FixedFunctionRecordGLES20& ff = m_State.ff;
    for (int i = 0; i < 3; ++i)
    {
        ff.ambient[i] = ambient[i];
        ff.specularColor[i] = specular[i];
        ff.emission[i] = emissive[i];
    }
    ff.ambient[3] = ff.specularColor[3] = ff.emission[3] = 1.0f;
    std::memcpy(ff.diffuse, diffuse, sizeof ff.diffuse);
    const float s = std::min(shininess, 1.0f);
    ff.shininess = s < 0.0f ? 0.0f : s * 128.0f;
}

void GfxDeviceGLES20::SetColor(const float color[4])
{
    std::memcpy(m_State.ff.color, color, sizeof m_State.ff.color);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES20::DisableLights(int startLight)
{
    const int count = std::clamp(std::min(GetGraphicsCaps().maxVertexLights, startLight), 0, 4);
    m_State.ff.lightCount = count;
    for (int i = count; i < 4; ++i)
    {
        m_BuiltinParamValues.SetVector(kBuiltinVecLightColor0 + i, 0, 0, 0, 0);
        m_BuiltinParamValues.SetVector(kBuiltinVecLightPosition0 + i, 0, 0, 1, 0);
    }
}

void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 3)
        return;
    m_State.ff.lightTypes[light] = static_cast<uint32_t>(data.type);
    SetupFixedFunctionLight(light, data);
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4])
{
    std::memcpy(m_State.ff.ambientCache, ambient, sizeof m_State.ff.ambientCache);
    SetVector(m_BuiltinParamValues, Vectors().lightModelAmbient, ambient);
}

void GfxDeviceGLES20::DisableFog()
{
    if (m_FogParams.mode == kFogDisabled)
        return;
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

// ---------------------------------------------------------------------------
// Textures

void GfxDeviceGLES20::ResetTextureUnits()
{
    for (TextureUnitStateGLES& unit : m_State.textures)
        InitTextureStageState(unit);
    m_State.usedUnits = 0;
    m_State.activeUnit = -1;
    m_State.texGenPositionMask = 0;
    m_State.texGenNormalMask = 0;
}

void GfxDeviceGLES20::UpdateTexGenMasks(int unit)
{
    const uint32_t bit = 1u << unit;
    const TextureUnitStateGLES& u = m_State.textures[unit];
    m_State.texGenPositionMask = u.needsPosition ? m_State.texGenPositionMask | bit : m_State.texGenPositionMask & ~bit;
    m_State.texGenNormalMask = u.needsNormal ? m_State.texGenNormalMask | bit : m_State.texGenNormalMask & ~bit;
}

TextureCombinersHandle GfxDeviceGLES20::CreateTextureCombiners(int count, const ShaderLang::TextureStage* stages,
                                                               const ShaderLang::PropertySheet*, bool, bool)
{
    if (count < 0 || (count > 0 && !stages) || count + 3 >= GetGraphicsCapsGLES().maxAttributes)
        return {};
    auto* record = new TextureCombinersGLES();
    record->count = count;
    record->stages = stages;
    TextureCombinersHandle handle;
    handle.object = record;
    return handle;
}

void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle combiners, const ShaderLang::PropertySheet* sheet)
{
    const auto* record = static_cast<const TextureCombinersGLES*>(combiners.object);
    if (!record)
        return;
    const int count = record->count;
    const int units = std::min(count, std::min(GetGraphicsCaps().maxTexUnits, 32));
    // The usual few stages stay on the stack.
    constexpr int kInline = 8;
    TextureBinding inlineBindings[kInline];
    float inlineColors[kInline * 4];
    std::vector<TextureBinding> heapBindings;
    std::vector<float> heapColors;
    TextureBinding* bindings = inlineBindings;
    float* colors = inlineColors;
    if (count > kInline)
    {
        heapBindings.resize(static_cast<size_t>(count));
        heapColors.resize(static_cast<size_t>(count) * 4);
        bindings = heapBindings.data();
        colors = heapColors.data();
    }
    for (int i = 0; i < count; ++i)
    {
        TextureBinding unused;
        float* color = colors + 4 * i;
        std::fill(color, color + 4, 0.0f);
        if (!PrepareTextureStage(record->stages[i], i, sheet, i < units ? bindings[i] : unused, color))
        {
            std::memcpy(color, record->stages[i].constantColor, 4 * sizeof(float));
            if (i < units)
                bindings[i] = TextureBinding{};
        }
    }
    SetTexturesThreadable(combiners, bindings, colors);
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    delete static_cast<TextureCombinersGLES*>(combiners.object);
    combiners = {};
}

void GfxDeviceGLES20::SetTexturesThreadable(TextureCombinersHandle combiners, const TextureBinding* textures,
                                            const float* colors)
{
    const auto* record = static_cast<const TextureCombinersGLES*>(combiners.object);
    const int maxUnits = std::min(GetGraphicsCaps().maxTexUnits, 32);
    const int count = record ? std::min(record->count, maxUnits) : 0;
    for (int j = 0; j < count; ++j)
    {
        if (textures)
        {
            const TextureBinding& binding = textures[j];
            SetTexture(kShaderFragment, j, j, binding.textureID, binding.GetDimension(), binding.mipBias);
            if (j < 8)
                SetTextureTransform(j, binding.GetDimension(), binding.GetTexGen(), binding.IsIdentityMatrix(),
                                    binding.matrix);
        }
        TextureUnitStateGLES& unit = m_State.textures[j];
        if (colors)
            std::memcpy(unit.color, colors + 4 * j, sizeof unit.color);
        unit.colorCombiner = record->stages[j].colorCombiner;
        unit.alphaCombiner = record->stages[j].alphaCombiner;
    }
    m_State.usedUnits = count;
    for (int j = count; j < maxUnits; ++j)
    {
        m_State.texGenPositionMask &= ~(1u << j);
        m_State.texGenNormalMask &= ~(1u << j);
    }
    m_State.program = nullptr;
    m_State.programParams = nullptr;
    if (m_State.activeUnit != 0)
    {
        GL().ActiveTexture(GL_TEXTURE0);
        m_State.activeUnit = 0;
    }
}

void GfxDeviceGLES20::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dim, float)
{
    if (unit < 0 || unit >= 32)
        return;
    const GLuint name = NameOfTexture(texture);
    if (unit != m_State.activeUnit)
    {
        GL().ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        m_State.activeUnit = unit;
    }
    TextureUnitStateGLES& u = m_State.textures[unit];
    if (unit < m_State.usedUnits && u.texture == static_cast<int32_t>(name))
        return;
    if (dim == kTexDimCube)
        GL().BindTexture(GL_TEXTURE_CUBE_MAP, name);
    else if (dim == kTexDim2D)
        GL().BindTexture(GL_TEXTURE_2D, name);
    if (unit >= m_State.usedUnits)
        m_State.usedUnits = unit + 1;
    u.texture = static_cast<int32_t>(name);
    u.dimension = dim;
    if (u.texGen == -1)
        u.texGen = 0;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMaps, TextureColorSpace)
{
    KeepTextureStageCountGLES keep(m_State);
    GLuint name = NameOfTexture(texture);
    if (name == 0)
    {
        GL().GenTextures(1, &name);
        TextureIdMapSet(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(name)));
    }
    SetTexture(kShaderFragment, 0, 0, texture, dim, 0.0f);
    const GLenum target = dim == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (GetGraphicsCapsGLES().hasAnisoFilter)
        GL().TexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(GetGraphicsCaps().maxAnisotropy, anisoLevel));
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    GL().TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    GL().TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (filter == kTexFilterTrilinear && !hasMipMaps)
        filter = kTexFilterBilinear;
    const GLint mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (hasMipMaps)
        min = filter == kTexFilterNearest ? GL_NEAREST : filter == kTexFilterBilinear ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    GL().TexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    GL().TexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    SetTexture(kShaderFragment, 0, 0, 0, dim, 0.0f);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                          const float matrix[16])
{
    if (unit < 0 || unit >= 32)
        return;
    TextureUnitStateGLES& u = m_State.textures[unit];
    SetTexGenMode(u, texGen);
    if (identity || !matrix)
    {
        Matrix4x4f id;
        id.SetIdentity();
        std::memcpy(u.matrix, id.GetPtr(), sizeof u.matrix);
    }
    else
    {
        std::memcpy(u.matrix, matrix, sizeof u.matrix);
    }
    u.identity = identity ? 1 : 0;
    u.projected = 0;
    if (dim == kTexDim2D && !identity)
        u.projected = !(u.matrix[3] == 0.0f && u.matrix[7] == 0.0f && u.matrix[11] == 0.0f && u.matrix[15] == 1.0f);
    UpdateTexGenMasks(unit);
}

void* GfxDeviceGLES20::GetNativeTexturePointer(TextureID texture)
{
    return TextureIdMapFind(texture);
}

bool GfxDeviceGLES20::UnitTexGenUsesPosition(int unit) const
{
    return unit >= 0 && unit < m_State.usedUnits && !m_State.program && m_State.textures[unit].needsPosition;
}

bool GfxDeviceGLES20::UnitTexGenUsesNormal(int unit) const
{
    return unit >= 0 && unit < m_State.usedUnits && !m_State.program && m_State.textures[unit].needsNormal;
}

// ---------------------------------------------------------------------------
// Programs and the draw set-up

void GfxDeviceGLES20::SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                                           const GpuProgramParamList* params[kShaderTypeCount],
                                           const uint8_t* const values[kShaderTypeCount])
{
    GpuProgram* vertex = programs ? programs[kShaderVertex] : nullptr;
    if (vertex && vertex->GetProgramType() == 6 && params && params[kShaderVertex])
    {
        m_State.program = static_cast<GlslGpuProgramGLES*>(vertex);
        m_State.programParams = params[kShaderVertex];
        const size_t size = static_cast<size_t>(std::max(m_State.programParams->GetValuesSize(), 0));
        m_State.programValues.resize(size);
        if (size && values && values[kShaderVertex])
            std::memcpy(m_State.programValues.data(), values[kShaderVertex], size);
        return;
    }
    m_State.program = nullptr;
    m_State.programParams = nullptr;
    m_State.programValues.clear();
}

void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    BindPendingTargets();
    DeviceStateGLES20& s = m_State;
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    const FixedFunctionVectors& v = Vectors();
    if (s.matrixDirty & 3)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
        s.matrixDirty &= ~3u;
    }
    if (s.ff.lighting)
    {
        SetVector(values, v.emission, s.ff.emission);
        SetVector(values, v.ambient, s.ff.ambient);
        SetVector(values, v.diffuse, s.ff.diffuse);
        SetVector(values, v.specular, s.ff.specularColor);
        const float shininess[4] = {s.ff.shininess, s.ff.shininess, s.ff.shininess, s.ff.shininess};
        SetVector(values, v.shininess, shininess);
    }
    if (m_FogParams.mode > 0)
    {
        SetVector(values, v.fogColor, m_FogParams.color);
        const float density = m_FogParams.density;
        float fog[4] = {density * 1.2011224f, density * 1.442695f, 0.0f, 0.0f};
        const float range = m_FogParams.end - m_FogParams.start;
        if (m_FogParams.mode == kFogLinear && std::fabs(range) > 0.0001f)
        {
            fog[2] = -1.0f / range;
            fog[3] = m_FogParams.end / range;
        }
        SetVector(values, v.fogParams, fog);
    }
    const float alphaRef[4] = {s.alphaValue, s.alphaValue, s.alphaValue, s.alphaValue};
    SetVector(values, v.alphaRef, alphaRef);

    const BuiltinParamIndices* indices = nullptr;
    UniformCacheGLES* cache = nullptr;
    if (s.program)
    {
        const int fogMode = s.program->Apply(*s.programParams, s.programValues.data(), s.programValues.size());
        cache = &s.program->GetUniformCache(fogMode);
        indices = &s.programParams->GetBuiltinIndices();
    }
    else
    {
        SetVector(values, v.ffColor, s.ff.color);
        for (int i = 0; i < std::min(s.usedUnits, 8); ++i)
            SetVector(values, v.envColor0 + i, s.textures[i].color);
        FixedFunctionInputGLES input;
        input.lighting = s.ff.lighting;
        input.specular = s.ff.specular;
        input.colorMaterial = s.ff.colorMaterial;
        input.lightCount = s.ff.lightCount;
        std::copy(std::begin(s.ff.lightTypes), std::end(s.ff.lightTypes), input.lightTypes);
        input.vertexColor = s.vertexColor;
        input.unitCount = s.usedUnits;
        input.units = s.textures;
        input.alphaFunc = s.alphaFunc;
        input.primitiveKind = GetGlesSharedState().primitiveKind;
        FixedFunctionStateGLES key;
        BuildFixedFunctionState(input, m_FogParams.mode, key);
        const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
        FixedFunctionProgramGLES& program =
            GetFixedFunctionCachesGLES().FindOrCreate(key, 200, false, gles.useHighpDefaultFSPrec);
        program.Apply(values, nullptr);
        cache = &program.GetUniformCache();
        indices = &program.GetParams().GetBuiltinIndices();
    }
    for (auto& current : m_CurrentBuiltinIndices)
        current = indices;
    UploadBuiltinMatrices(*indices, cache);
    if (s.program)
        ApplyPendingShaderValues(cache);
}

void GfxDeviceGLES20::UploadBuiltinMatrices(const BuiltinParamIndices& indices, UniformCacheGLES* cache)
{
    const DeviceStateGLES20& s = m_State;
    const float scale = m_BuiltinParamValues.GetScale().w;
    const bool normalize = s.normalization == 1;
    auto send = [](const BuiltinParamIndex& entry, const Matrix4x4f& m) {
        if (entry.gpuIndex >= 0 && entry.cbID == -1)
            GL().UniformMatrix4fv(entry.gpuIndex, 1, GL_FALSE, m.GetPtr());
    };
    const BuiltinParamIndex* mat = indices.mat;
    if (mat[0].gpuIndex >= 0)
    {
        Matrix4x4f mvp;
        MultiplyMatrices4x4(&m_Projection, &m_WorldView, &mvp);
        send(mat[0], mvp);
    }
    send(mat[1], m_WorldView);
    if (mat[4].gpuIndex >= 0)
        send(mat[4], Transposed(m_WorldView));
    if (mat[5].gpuIndex >= 0)
        send(mat[5], Transposed(Inverted(normalize ? ScaledUpper3x3(m_WorldView, scale) : m_WorldView)));
    send(mat[2], m_World);
    if (mat[3].gpuIndex >= 0)
        send(mat[3], Inverted(normalize ? ScaledUpper3x3(m_World, scale) : m_World));
    if (mat[14].gpuIndex >= 0 && mat[14].cbID == -1)
    {
        const Matrix4x4f w = normalize ? ScaledUpper3x3(m_WorldView, scale) : m_WorldView;
        const float m3[9] = {w[0], w[1], w[2], w[4], w[5], w[6], w[8], w[9], w[10]};
        GL().UniformMatrix3fv(mat[14].gpuIndex, 1, GL_FALSE, m3);
    }
    if (indices.scale.gpuIndex >= 0 && cache && indices.scale.cols >= 1 && indices.scale.cols <= 4)
    {
        const BuiltinVector& sv = m_BuiltinParamValues.GetScale();
        const float scaleValues[4] = {sv.x, sv.y, sv.z, sv.w};
        cache->SetUniform(indices.scale.cols, false, indices.scale.gpuIndex, scaleValues);
    }
    for (int i = 0; i < 8; ++i)
    {
        const BuiltinParamIndex& entry = mat[6 + i];
        if (entry.gpuIndex < 0)
            continue;
        Matrix4x4f m;
        m.SetIdentity();
        if (i < s.usedUnits)
        {
            const TextureUnitStateGLES& unit = s.textures[i];
            const Matrix4x4f unitMatrix(unit.matrix);
            switch (unit.texGen)
            {
                case 3: MultiplyMatrices4x4(&unitMatrix, &m_WorldView, &m); break;
                case 4:
                case 5:
                {
                    m = m_WorldView;
                    const float length = std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] +
                                                   m_World[2] * m_World[2]);
                    const float inverse = length > 0.0f ? 1.0f / length : 1.0f;
                    for (int k = 0; k < 12; ++k)
                        m[k] *= inverse;
                    m[12] = m[13] = m[14] = 0.0f;
                    break;
                }
                case 0:
                case 1:
                case 2:
                    if (!unit.identity)
                        m = unitMatrix;
                    break;
                default:
                    ErrorString(FormatString("Unknown TexGen mode %d", unit.texGen).c_str());
                    break;
            }
        }
        send(entry, m);
    }
}

void GfxDeviceGLES20::ApplyPendingShaderValues(UniformCacheGLES* cache)
{
    ApplyPropertyBlockValues(cache, m_State.programParams, m_MaterialProperties);
}

void GfxDeviceGLES20::DrawBuffers(GLuint vertexBuffer, GLuint indexBuffer, const VertexChannelMap& channels,
                                  const VertexChannelSourcesGLES20& sources, uint32_t missing, const void* indices,
                                  int indexCount, GfxPrimitiveType topology, int vertexCount)
{
    SetVertexColorPresent(sources.components[kShaderChannelColor] != 0 &&
                          (channels.GetSourceMask() & (1u << kShaderChannelColor)) &&
                          !(missing & (1u << kShaderChannelColor)));
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    GL().BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    BindVertexChannelsGLES20(*this, channels, sources, missing);
    SetPrimitiveKind(GetGlesSharedState(), topology);
    BeforeDrawCall(false);
    GLenum mode = GL_TRIANGLES;
    switch (topology)
    {
        case kPrimitiveTriangles:
        case kPrimitiveQuads: mode = GL_TRIANGLES; break;
        case kPrimitiveTriangleStrip: mode = GL_TRIANGLE_STRIP; break;
        case kPrimitiveLines: mode = GL_LINES; break;
        case kPrimitiveLineStrip: mode = GL_LINE_STRIP; break;
        case kPrimitivePoints: mode = GL_POINTS; break;
        default: return;
    }
    if (indexCount < 0)
    {
        GL().DrawArrays(mode, 0, vertexCount);
        m_Stats.AddDrawCall(vertexCount, topology, vertexCount);
        return;
    }
    GL().DrawElements(mode, indexCount, GL_UNSIGNED_SHORT, indices);
    m_Stats.AddDrawCall(indexCount, topology, vertexCount);
}

// ---------------------------------------------------------------------------
// Immediate mode

void GfxDeviceGLES20::ImmediateBegin(GfxPrimitiveType type)
{
    m_State.immediate.mode = type;
    m_State.immediate.vertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    ImmediateModeGLES20& im = m_State.immediate;
    if (ImmediateBatchIsFull(static_cast<int>(im.vertices.size()), im.mode))
    {
        const GfxPrimitiveType mode = im.mode;
        ImmediateEnd();
        ImmediateBegin(mode);
    }
    im.current.vertex[0] = x;
    im.current.vertex[1] = y;
    im.current.vertex[2] = z;
    im.vertices.push_back(im.current);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    float* n = m_State.immediate.current.normal;
    n[0] = x, n[1] = y, n[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    const float in[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
    {
        // Not a number counts as 0.
        const float c = in[i] > 0.0f ? std::min(in[i], 1.0f) : 0.0f;
        m_State.immediate.current.color[i] = static_cast<uint8_t>(c * 255.0f);
    }
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    for (auto& t : m_State.immediate.current.texCoords)
        t[0] = x, t[1] = y, t[2] = z;
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= 8)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    float* t = m_State.immediate.current.texCoords[unit];
    t[0] = x, t[1] = y, t[2] = z;
}

void GfxDeviceGLES20::ImmediateEnd()
{
    ImmediateModeGLES20& im = m_State.immediate;
    const int n = static_cast<int>(im.vertices.size());
    if (n == 0)
        return;
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    DisableAllVertexArraysGLES20();
    DynamicGLES2VBO& dynamic = *GetDynamicGLES2VBO();
    const uint32_t bytes = static_cast<uint32_t>(n) * sizeof(ImmediateVertexGLES20);
    void* chunk = dynamic.GetBufferChunk(GL_ARRAY_BUFFER, bytes, false);
    if (!chunk)
    {
        im.vertices.clear();
        return;
    }
    std::memcpy(chunk, im.vertices.data(), bytes);
    const GLuint arrayBuffer = dynamic.ReleaseBufferChunk(bytes, false);
    const bool quads = im.mode == kPrimitiveQuads;
    if (quads && im.quadIndexBuffer == 0)
    {
        GL().GenBuffers(1, &im.quadIndexBuffer);
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.quadIndexBuffer);
        GL().BufferData(GL_ELEMENT_ARRAY_BUFFER, 12288, im.quadIndices.data(), GL_STATIC_DRAW);
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    const bool client = gles.clientMemoryDynamicVertices;
    GL().BindBuffer(GL_ARRAY_BUFFER, client ? 0 : arrayBuffer);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? im.quadIndexBuffer : 0);
    const uint8_t* base = client ? static_cast<const uint8_t*>(chunk) : nullptr;
    const GLsizei stride = sizeof(ImmediateVertexGLES20);
    uint32_t enabled = 0;
    auto attribute = [&](int location, int count, GLenum type, bool normalized, size_t offset) {
        GL().VertexAttribPointer(static_cast<GLuint>(location), count, type, normalized ? GL_TRUE : GL_FALSE, stride,
                                 base + offset);
        GL().EnableVertexAttribArray(static_cast<GLuint>(location));
        enabled |= 1u << location;
    };
    attribute(kAttribVertex, 3, GL_FLOAT, false, 0);
    attribute(kAttribNormal, 3, GL_FLOAT, false, 12);
    attribute(kAttribColor, 4, GL_UNSIGNED_BYTE, true, 24);
    const int units = std::min(GetGraphicsCaps().maxTexUnits, 8);
    for (int i = 0; i < units && kAttribTexCoord0 + i < gles.maxAttributes; ++i)
        attribute(kAttribTexCoord0 + i, 3, GL_FLOAT, false, 28 + 12 * static_cast<size_t>(i));
    g_EnabledArrays = enabled;

    SetVertexColorPresent(true);
    SetPrimitiveKind(GetGlesSharedState(), im.mode == kPrimitiveQuads ? kPrimitiveTriangles : im.mode);
    BeforeDrawCall(true);
    int primitives = 0;
    bool drawn = true;
    switch (im.mode)
    {
        case kPrimitiveTriangles:
            GL().DrawArrays(GL_TRIANGLES, 0, n);
            primitives = n / 3;
            break;
        case kPrimitiveTriangleStrip:
            GL().DrawArrays(GL_TRIANGLE_STRIP, 0, n);
            primitives = n - 2;
            break;
        case kPrimitiveQuads:
            GL().DrawElements(GL_TRIANGLES, (n / 2) * 3, GL_UNSIGNED_SHORT, nullptr);
            primitives = n / 2;
            break;
        case kPrimitiveLines:
            GL().DrawArrays(GL_LINES, 0, n);
            primitives = n / 2;
            break;
        default: drawn = false; break;
    }
    if (drawn)
    {
        m_Stats.counters.drawCalls += 1;
        m_Stats.counters.triangles += primitives;
        m_Stats.counters.trianglesAlt += primitives;
        m_Stats.counters.vertices += n;
    }
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    DisableAllVertexArraysGLES20();
    im.vertices.clear();
}

// ---------------------------------------------------------------------------
// Vertex buffers

VBO* GfxDeviceGLES20::CreateVBO()
{
    auto* vbo = new GLES2VBO(*this);
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicGLES2VBO* GfxDeviceGLES20::GetDynamicGLES2VBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicGLES2VBO>(*this);
    return m_DynamicVBO.get();
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    return *GetDynamicGLES2VBO();
}
