// The OpenGL ES 3 device's matrices and fixed-function values, texture binding,
// program selection and the step before each draw, vertex buffers and immediate mode.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/ImmediateBatch.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/VBOGLES30.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/TextureStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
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

GLuint NameOfTexture(TextureID texture)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureIdMapFind(texture)));
}

GLenum TargetOfDimension(int dimension)
{
    switch (dimension)
    {
        case kTexDim2D: return GL_TEXTURE_2D;
        case kTexDim3D: return GL_TEXTURE_3D;
        case kTexDimCube: return GL_TEXTURE_CUBE_MAP;
        default: return 0;
    }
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

// The immediate-mode layout of channels 0-2 and texture coordinates 0-7.
constexpr uint32_t kImmediateStride = sizeof(ImmediateVertexGLES30);
} // namespace

// ---------------------------------------------------------------------------
// Support routines

void GfxDeviceGLES30::SetActiveTextureUnit(int unit)
{
    if (m_State.activeUnit == unit)
        return;
    GL().ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    m_State.activeUnit = unit;
}

void GfxDeviceGLES30::UseProgram(GLuint program)
{
    UseProgramCached(GetGlesSharedState(), program);
}

// ---------------------------------------------------------------------------
// Matrices and fixed-function values

void GfxDeviceGLES30::SetWorldMatrix(const float m[16])
{
    std::memcpy(m_World.m_Data, m, sizeof m_World.m_Data);
    m_State.matrixDirty |= 1;
}

void GfxDeviceGLES30::SetViewMatrix(const float m[16])
{
    m_State.matrixDirty |= 3;
    std::memcpy(m_View.m_Data, m, sizeof m_View.m_Data);
    m_BuiltinParamValues.SetMatrix(kBuiltinMatView, m);
    Matrix4x4f viewProjection;
    const Matrix4x4f projection(m_BuiltinParamValues.GetMatrix(kBuiltinMatProjection));
    MultiplyMatrices4x4(&projection, &m_View, &viewProjection);
    if (Vectors().matrixVP >= 0)
        m_BuiltinParamValues.SetMatrix(Vectors().matrixVP, viewProjection.GetPtr());
    m_World.SetIdentity();
}

void GfxDeviceGLES30::SetProjectionMatrix(const float m[16])
{
    std::memcpy(m_Projection.m_Data, m, sizeof m_Projection.m_Data);
    m_BuiltinParamValues.SetMatrix(kBuiltinMatProjection, m);
    m_State.matrixDirty |= 4;
}

void GfxDeviceGLES30::GetWorldViewMatrix(float out[16]) const
{
    // The lazily kept product is refreshed here when world or view changed.
    auto& self = const_cast<GfxDeviceGLES30&>(*this);
    if (self.m_State.matrixDirty & 3)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &self.m_WorldView);
        self.m_State.matrixDirty &= ~3u;
    }
    std::memcpy(out, m_WorldView.m_Data, sizeof m_WorldView.m_Data);
}

void GfxDeviceGLES30::SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode)
{
    m_State.lighting = on ? 1 : 0;
    m_State.specular = separateSpecular ? 1 : 0;
    m_State.colorMaterial = static_cast<uint8_t>(colorMaterialMode);
}

void GfxDeviceGLES30::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    DeviceStateGLES30& s = m_State;
    for (int i = 0; i < 3; ++i)
    {
        s.ambient[i] = ambient[i];
        s.specularColor[i] = specular[i];
        s.emission[i] = emissive[i];
    }
    s.ambient[3] = s.specularColor[3] = s.emission[3] = 1.0f;
    std::memcpy(s.diffuse, diffuse, sizeof s.diffuse);
    const float clamped = std::min(shininess, 1.0f);
    s.shininess = clamped < 0.0f ? 0.0f : clamped * 128.0f;
}

void GfxDeviceGLES30::SetColor(const float color[4])
{
    std::memcpy(m_State.color, color, sizeof m_State.color);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES30::DisableLights(int startLight)
{
    const int count = std::clamp(std::min(startLight, GetGraphicsCaps().maxVertexLights), 0, 4);
    m_State.lightCount = count;
    for (int i = count; i < 4; ++i)
    {
        m_BuiltinParamValues.SetVector(kBuiltinVecLightColor0 + i, 0, 0, 0, 0);
        m_BuiltinParamValues.SetVector(kBuiltinVecLightPosition0 + i, 0, 0, 1, 0);
    }
}

void GfxDeviceGLES30::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 3)
        return;
    m_State.lightTypes[light] = static_cast<uint32_t>(data.type);
    SetupFixedFunctionLight(light, data);
}

void GfxDeviceGLES30::SetAmbient(const float ambient[4])
{
    std::memcpy(m_State.ambientLight, ambient, sizeof m_State.ambientLight);
    SetVector(m_BuiltinParamValues, Vectors().lightModelAmbient, ambient);
}

void GfxDeviceGLES30::DisableFog()
{
    if (m_FogParams.mode == kFogDisabled)
        return;
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

// ---------------------------------------------------------------------------
// Textures and combiners

void GfxDeviceGLES30::ResetTextureUnits()
{
    for (TextureUnitStateGLES& unit : m_State.textures)
        InitTextureStageState(unit);
    m_State.usedUnits = 0;
    m_State.activeUnit = -1;
    m_State.texGenPositionMask = 0;
    m_State.texGenNormalMask = 0;
}

void GfxDeviceGLES30::UpdateTexGenMasks(int unit)
{
    const uint32_t bit = 1u << unit;
    const TextureUnitStateGLES& u = m_State.textures[unit];
    m_State.texGenPositionMask = u.needsPosition ? m_State.texGenPositionMask | bit : m_State.texGenPositionMask & ~bit;
    m_State.texGenNormalMask = u.needsNormal ? m_State.texGenNormalMask | bit : m_State.texGenNormalMask & ~bit;
}

void GfxDeviceGLES30::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dim, float mipBias)
{
    if (unit < 0 || unit >= 32)
        return;
    const GLuint name = NameOfTexture(texture);
    TextureUnitStateGLES& u = m_State.textures[unit];
    if (dim == kTexDimAny || name == 0 || (unit < m_State.usedUnits && u.texture == static_cast<int32_t>(name)))
        return;
    const GLenum target = TargetOfDimension(dim);
    if (target == 0)
        return;
    SetActiveTextureUnit(unit);
    GL().BindTexture(target, name);
    m_State.usedUnits = std::max(m_State.usedUnits, unit + 1);
    u.texture = static_cast<int32_t>(name);
    u.dimension = dim;
    if (u.texGen == -1)
        u.texGen = 0;
    UpdateTexGenMasks(unit);
    if (!std::isinf(mipBias) || mipBias < 0.0f)
        u.bias = mipBias;
}

void GfxDeviceGLES30::SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMaps, TextureColorSpace)
{
    const GLenum target = TargetOfDimension(dim);
    if (target == 0)
        return;
    KeepTextureStageCountGLES keep(m_State);
    if (NameOfTexture(texture) == 0)
    {
        GLuint name = 0;
        GL().GenTextures(1, &name);
        TextureIdMapSet(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(name)));
    }
    SetTexture(kShaderFragment, 0, 0, texture, dim, INFINITY);
    if (GetGraphicsCapsGLES().hasAnisoFilter)
        GL().TexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                           std::min(anisoLevel, GetGraphicsCaps().maxAnisotropy));
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    GL().TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    GL().TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    const GLint mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    GL().TexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    GLint min = mag;
    if (hasMipMaps)
        min = filter == kTexFilterNearest    ? GL_NEAREST_MIPMAP_NEAREST
              : filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST
                                             : GL_LINEAR_MIPMAP_LINEAR;
    GL().TexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

void GfxDeviceGLES30::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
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
        std::memcpy(u.matrix, matrix, sizeof u.matrix);
    u.identity = identity ? 1 : 0;
    u.projected = dim == kTexDim2D && !identity &&
                  !(u.matrix[3] == 0.0f && u.matrix[7] == 0.0f && u.matrix[11] == 0.0f && u.matrix[15] == 1.0f);
    UpdateTexGenMasks(unit);
}

bool GfxDeviceGLES30::UnitTexGenUsesPosition(int unit) const
{
    return unit >= 0 && unit < m_State.usedUnits && !m_State.program && m_State.textures[unit].needsPosition;
}

bool GfxDeviceGLES30::UnitTexGenUsesNormal(int unit) const
{
    return unit >= 0 && unit < m_State.usedUnits && !m_State.program && m_State.textures[unit].needsNormal;
}

TextureCombinersHandle GfxDeviceGLES30::CreateTextureCombiners(int count, const ShaderLang::TextureStage* stages,
                                                               const ShaderLang::PropertySheet*, bool, bool)
{
    // Each stage takes a texture-coordinate attribute beside position, colour and normal.
    if (count < 0 || (count > 0 && !stages) || count + 3 >= GetGraphicsCapsGLES().maxAttributes)
        return {};
    auto* record = new TextureCombinersGLES();
    record->count = count;
    record->stages = stages;
    TextureCombinersHandle handle;
    handle.object = record;
    return handle;
}

void GfxDeviceGLES30::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    delete static_cast<TextureCombinersGLES*>(combiners.object);
    combiners = {};
}

void GfxDeviceGLES30::SetTextureCombiners(TextureCombinersHandle combiners, const ShaderLang::PropertySheet* sheet)
{
    const auto* record = static_cast<const TextureCombinersGLES*>(combiners.object);
    if (!record)
        return;
    const int count = record->count;
    const int units = std::min(count, std::min(GetGraphicsCaps().maxTexUnits, 32));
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

void GfxDeviceGLES30::SetTexturesThreadable(TextureCombinersHandle combiners, const TextureBinding* textures,
                                            const float* colors)
{
    const auto* record = static_cast<const TextureCombinersGLES*>(combiners.object);
    const int maxUnits = std::min(GetGraphicsCaps().maxTexUnits, 32);
    const int count = record ? std::min(record->count, maxUnits) : 0;
    m_State.usedUnits = count;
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
    for (int j = count; j < maxUnits; ++j)
    {
        m_State.texGenPositionMask &= ~(1u << j);
        m_State.texGenNormalMask &= ~(1u << j);
    }
    m_State.program = nullptr;
    m_State.programParams = nullptr;
    SetActiveTextureUnit(0);
}

// ---------------------------------------------------------------------------
// Programs and the step before each draw

void GfxDeviceGLES30::RegisterConstantBuffer(int nameID, int size)
{
    m_UniformBuffers.CreateConstantBuffer(nameID, size);
}

void GfxDeviceGLES30::SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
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

void GfxDeviceGLES30::BeforeDrawCall(bool)
{
    DeviceStateGLES30& s = m_State;
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    const FixedFunctionVectors& v = Vectors();
    if (s.matrixDirty & 3)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
        s.matrixDirty &= ~3u;
    }
    if (s.lighting)
    {
        SetVector(values, v.emission, s.emission);
        SetVector(values, v.ambient, s.ambient);
        SetVector(values, v.diffuse, s.diffuse);
        SetVector(values, v.specular, s.specularColor);
        const float shininess[4] = {s.shininess, s.shininess, s.shininess, s.shininess};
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
    const GpuProgramParamList* params = nullptr;
    UniformCacheGLES* cache = nullptr;
    if (s.program)
    {
        const int fogMode = s.program->Apply(*s.programParams, s.programValues.data(), s.programValues.size());
        cache = &s.program->GetUniformCache(fogMode);
        params = s.programParams;
    }
    else
    {
        SetVector(values, v.ffColor, s.color);
        for (int i = 0; i < std::min(s.usedUnits, 8); ++i)
            SetVector(values, v.envColor0 + i, s.textures[i].color);
        FixedFunctionInputGLES input;
        input.lighting = s.lighting != 0;
        input.specular = s.specular != 0;
        input.colorMaterial = s.colorMaterial == 255 ? 0 : s.colorMaterial;
        input.lightCount = s.lightCount;
        std::copy(std::begin(s.lightTypes), std::end(s.lightTypes), input.lightTypes);
        input.vertexColor = s.vertexColor != 0;
        input.unitCount = s.usedUnits;
        input.units = s.textures;
        input.alphaFunc = GetGraphicsCapsGLES().hasAlphaTestQCOM ? 0 : s.alphaFunc;
        input.primitiveKind = GetGlesSharedState().primitiveKind;
        FixedFunctionStateGLES key;
        BuildFixedFunctionState(input, m_FogParams.mode, key);
        const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
        const bool blocks = gles.useUniformBlocks && GetGraphicsCapsGLES30().useUniformBuffers;
        FixedFunctionProgramGLES& program =
            GetFixedFunctionCachesGLES30().FindOrCreate(key, 300, blocks, gles.useHighpDefaultFSPrec);
        program.Apply(values, &m_UniformBuffers);
        cache = &program.GetUniformCache();
        params = &program.GetParams();
    }
    indices = &params->GetBuiltinIndices();
    for (auto& current : m_CurrentBuiltinIndices)
        current = indices;
    UploadBuiltinMatrices(*indices, *params, cache);
    ApplyMaterialPropertyBlock(cache);
    m_UniformBuffers.Commit();
}

void GfxDeviceGLES30::SetBuiltinMatrix(const BuiltinParamIndex& entry, const GpuProgramParamList& params,
                                       const float* m, int columns)
{
    if (entry.gpuIndex < 0)
        return;
    if (entry.cbID == -1)
    {
        if (columns == 4)
            GL().UniformMatrix4fv(entry.gpuIndex, 1, GL_FALSE, m);
        else
        {
            const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            GL().UniformMatrix3fv(entry.gpuIndex, 1, GL_FALSE, m3);
        }
        return;
    }
    for (const GpuConstantBuffer& block : params.GetConstantBuffers())
    {
        if (block.nameID != entry.cbID)
            continue;
        const int index = m_UniformBuffers.FindConstantBuffer(block.nameID, block.bindIndex, block.size);
        if (index < 0)
            return;
        // A 3x3 matrix in a block keeps its columns four floats apart.
        const int bytes = columns == 4 ? 64 : 44;
        if (entry.gpuIndex + bytes > block.size)
            return;
        m_UniformBuffers.SetConstant(index, entry.gpuIndex, m, bytes);
        return;
    }
}

void GfxDeviceGLES30::UploadBuiltinMatrices(const BuiltinParamIndices& indices, const GpuProgramParamList& params,
                                            UniformCacheGLES* cache)
{
    const DeviceStateGLES30& s = m_State;
    const float scale = m_BuiltinParamValues.GetScale().w;
    const bool normalize = s.normalization == 1;
    const BuiltinParamIndex* mat = indices.mat;
    if (mat[0].gpuIndex >= 0)
    {
        Matrix4x4f mvp;
        MultiplyMatrices4x4(&m_Projection, &m_WorldView, &mvp);
        SetBuiltinMatrix(mat[0], params, mvp.GetPtr(), 4);
    }
    SetBuiltinMatrix(mat[1], params, m_WorldView.GetPtr(), 4);
    if (mat[4].gpuIndex >= 0)
        SetBuiltinMatrix(mat[4], params, Transposed(m_WorldView).GetPtr(), 4);
    if (mat[5].gpuIndex >= 0)
        SetBuiltinMatrix(mat[5], params,
                         Transposed(Inverted(normalize ? ScaledUpper3x3(m_WorldView, scale) : m_WorldView)).GetPtr(),
                         4);
    SetBuiltinMatrix(mat[2], params, m_World.GetPtr(), 4);
    if (mat[3].gpuIndex >= 0)
        SetBuiltinMatrix(mat[3], params, Inverted(normalize ? ScaledUpper3x3(m_World, scale) : m_World).GetPtr(), 4);
    if (mat[14].gpuIndex >= 0)
        SetBuiltinMatrix(mat[14], params, (normalize ? ScaledUpper3x3(m_WorldView, scale) : m_WorldView).GetPtr(), 3);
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
                    const float length =
                        std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] + m_World[2] * m_World[2]);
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
                default: ErrorString(FormatString("Unknown TexGen mode %d", unit.texGen).c_str()); break;
            }
        }
        SetBuiltinMatrix(entry, params, m.GetPtr(), 4);
    }
}

void GfxDeviceGLES30::ApplyMaterialPropertyBlock(UniformCacheGLES* cache)
{
    // A property block applies to one draw, whatever is drawn.
    ApplyPropertyBlockValues(cache, m_State.program ? m_State.programParams : nullptr, m_MaterialProperties);
}

// ---------------------------------------------------------------------------
// Vertex buffers

VBO* GfxDeviceGLES30::CreateVBO()
{
    auto* vbo = new GLES3VBO();
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceGLES30::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicGLES3VBO& GfxDeviceGLES30::GetDynamicGLES3VBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicGLES3VBO>();
    return *m_DynamicVBO;
}

DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    return GetDynamicGLES3VBO();
}

// ---------------------------------------------------------------------------
// Immediate mode

void GfxDeviceGLES30::ImmediateBegin(GfxPrimitiveType type)
{
    m_State.immediate.type = type;
    m_State.immediate.vertices.clear();
}

void GfxDeviceGLES30::ImmediateVertex(float x, float y, float z)
{
    ImmediateModeGLES30& im = m_State.immediate;
    if (ImmediateBatchIsFull(static_cast<int>(im.vertices.size()), static_cast<GfxPrimitiveType>(im.type)))
    {
        const int type = im.type;
        ImmediateEnd();
        ImmediateBegin(static_cast<GfxPrimitiveType>(type));
    }
    im.current.vertex[0] = x;
    im.current.vertex[1] = y;
    im.current.vertex[2] = z;
    im.vertices.push_back(im.current);
}

void GfxDeviceGLES30::ImmediateNormal(float x, float y, float z)
{
    float* n = m_State.immediate.current.normal;
    n[0] = x, n[1] = y, n[2] = z;
}

void GfxDeviceGLES30::ImmediateColor(float r, float g, float b, float a)
{
    const float in[4] = {r, g, b, a};
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i)
    {
        // Not a number counts as 0.
        const uint32_t c = in[i] > 1.0f ? 255u : in[i] > 0.0f ? static_cast<uint32_t>(in[i] * 255.0f) : 0u;
        packed |= c << (8 * i);
    }
    m_State.immediate.current.color = packed;
}

void GfxDeviceGLES30::ImmediateTexCoordAll(float x, float y, float z)
{
    const int count = std::clamp(GetGraphicsCaps().maxTexCoords, 0, 32);
    for (int i = 0; i < count; ++i)
    {
        float* t = m_State.immediate.current.texCoords[i];
        t[0] = x, t[1] = y, t[2] = z;
    }
}

void GfxDeviceGLES30::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (static_cast<unsigned>(unit) > 7u)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    float* t = m_State.immediate.current.texCoords[unit];
    t[0] = x, t[1] = y, t[2] = z;
}

void GfxDeviceGLES30::ImmediateEnd()
{
    ImmediateModeGLES30& im = m_State.immediate;
    const uint32_t n = static_cast<uint32_t>(im.vertices.size());
    if (n == 0)
        return;
    const uint32_t bytes = n * kImmediateStride;
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
    DataBufferGLES30* vertexBuffer = nullptr;
    uintptr_t base = reinterpret_cast<uintptr_t>(im.vertices.data());
    GLuint name = 0;
    if (bytes >= 2048)
    {
        vertexBuffer = pool.AcquireBuffer(bytes, kDataBufferDynamicVertex);
        vertexBuffer->Upload(bytes, im.vertices.data());
        base = 0;
        name = vertexBuffer->GetName();
    }
    if (im.type == kPrimitiveQuads && !im.quadIndexBuffer)
    {
        uint16_t indices[3072];
        for (int q = 0; q < 512; ++q)
        {
            const uint16_t b = static_cast<uint16_t>(4 * q);
            const uint16_t six[6] = {static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                     static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b};
            std::copy(six, six + 6, indices + 6 * q);
        }
        im.quadIndexBuffer = pool.AcquireBuffer(sizeof indices, kDataBufferStaticIndex);
        im.quadIndexBuffer->Upload(sizeof indices, indices);
    }

    SetColorChannelFlag(true);
    SetPrimitiveKind(GetGlesSharedState(), im.type == kPrimitiveQuads ? kPrimitiveTriangles : im.type);
    BeforeDrawCall(true);
    VertexAttribSetupGLES30 setup;
    // Position, normal and colour always; texture coordinate k where the driver has
    // attribute 3 + k.
    auto point = [&](int attribute, uintptr_t offset, int format, int dimension) {
        setup.enabled |= 1u << attribute;
        setup.buffers[attribute] = name;
        setup.attributes[attribute] = {base + offset, static_cast<uint8_t>(format), static_cast<uint8_t>(dimension),
                                       static_cast<uint16_t>(kImmediateStride)};
    };
    point(0, 0, 0, 3);
    point(1, 24, 2, 4);
    point(2, 12, 0, 3);
    const int attributes = std::min(GetGraphicsCapsGLES().maxAttributes, kMaxVertexAttribsGLES30);
    for (int k = 0; k < 8 && 3 + k < attributes; ++k)
        point(3 + k, 28 + 12 * static_cast<uintptr_t>(k), 0, 3);
    ApplyVertexAttribsGLES30(setup);

    int primitives = 0;
    bool drawn = true;
    switch (im.type)
    {
        case kPrimitiveTriangles:
            GL().DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n));
            primitives = static_cast<int>(n / 3);
            break;
        case kPrimitiveTriangleStrip:
            GL().DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(n));
            primitives = static_cast<int>(n) - 2;
            break;
        case kPrimitiveQuads:
            GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.quadIndexBuffer->GetName());
            GL().DrawElements(GL_TRIANGLES, static_cast<GLsizei>((n / 4) * 6), GL_UNSIGNED_SHORT, nullptr);
            GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            primitives = static_cast<int>(n / 2);
            im.quadIndexBuffer->MarkUsed();
            break;
        case kPrimitiveLines:
            GL().DrawArrays(GL_LINES, 0, static_cast<GLsizei>(n));
            primitives = static_cast<int>(n / 2);
            break;
        default: drawn = false; break;
    }
    if (drawn)
    {
        m_Stats.counters.drawCalls += 1;
        m_Stats.counters.triangles += primitives;
        m_Stats.counters.trianglesAlt += primitives;
        m_Stats.counters.vertices += static_cast<int32_t>(n);
    }
    if (vertexBuffer)
    {
        vertexBuffer->MarkUsed();
        pool.ReleaseBuffer(vertexBuffer);
    }
    im.vertices.clear();
}
