// The Metal device's per-draw set-up: the programs of a pass and their prepared values,
// the built-in matrices each stage's program asks for, the per-renderer property
// overrides, and the programs' life cycle in the pipeline cache.
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Half.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/programs/GpuProgramParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The values index the built-in matrix table of a program's parameters. Slots 6 to 13 are the
// eight texture matrices, addressed as kMatrixTexture0 + unit, which is why the normal matrix
// comes at 14.
enum BuiltinStateMatrix
{
    kMatrixMVP = 0,
    kMatrixMV = 1,
    kMatrixObject2World = 2,
    kMatrixWorld2Object = 3,
    kMatrixTransposeMV = 4,
    kMatrixInvTransMV = 5,
    kMatrixTexture0 = 6,
    kMatrixNormal = 14,
};

// Works on a copy, because the multiplication changes its left operand. With column vectors b
// applies first, as in projection times world-view.
Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out = a;
    out *= b;
    return out;
}

// Scales the rotation and scale part and leaves the translation in elements 12 to 14 alone; m is
// passed by value, so the caller's matrix does not change.
Matrix4x4f ScaledUpper3x3(Matrix4x4f m, float scale)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) *= scale;
    return m;
}

Matrix4x4f InverseAffine(const Matrix4x4f& m)
{
    Matrix4x4f out;
    Matrix4x4f::InvertAffine(m, out);
    return out;
}

// A negative offset counts as not present. The sum is taken in 64 bits so that a large offset
// cannot wrap around: 64 bytes at offset 64 fit a block of 128 but not one of 127, and nothing
// fits a block of size 0.
bool Fits(int offset, int bytes, int blockSize)
{
    return offset >= 0 && int64_t(offset) + bytes <= blockSize;
}
} // namespace

// Works in two passes: all stages reserve their constant blocks and the blocks are aligned before
// the first program receives its prepared values, so the layout is settled by then. Passing null
// for programs clears every stage from 1 up.
void GfxDeviceMetal::SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                                          const GpuProgramParamList* params[kShaderTypeCount],
                                          const uint8_t* const values[kShaderTypeCount],
                                          const VertexChannelMap* channels)
{
    // The map is copied, so the caller's may go away after the call.
    m_ImmediateChannels = channels ? *channels : VertexChannelMap();
    EnsureRenderEncoder();
    m_Constants.ResetConstantBlocks();
    m_FixedFunctionPrograms = false;
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        m_StagePrograms[stage] = m_StageActive[stage] = programs ? programs[stage] : nullptr;
        // The parameter lists are kept by pointer and read again at each draw, so they have to
        // outlive the programs' use here.
        m_StageParams[stage] = params ? params[stage] : nullptr;
        const GpuProgramParamList* list = m_StageParams[stage];
        // Space is reserved for a list's first constant buffer alone, and ApplyPropertyOverrides
        // accepts values of that buffer only.
        if (m_StagePrograms[stage] && list && !list->GetConstantBuffers().empty())
            m_Constants.ReserveConstantBlock(stage, list->GetConstantBuffers()[0].size);
    }
    m_Constants.AlignConstantBlocks();
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
        if (m_StagePrograms[stage] && m_StageParams[stage])
            m_StagePrograms[stage]->ApplyGpuProgram(*m_StageParams[stage], values ? values[stage] : nullptr);
}

// Computes and writes just the matrices that the stage's program has a place for. It relies on
// BeforeDrawCall having set m_CurrentBuiltinIndices for the stage and brought m_WorldView up to
// date.
void GfxDeviceMetal::WriteBuiltinMatrices(int stage, uint8_t* block, int blockSize)
{
    const BuiltinParamIndices& indices = *m_CurrentBuiltinIndices[stage];
    const float inverseScale = m_BuiltinParamValues.GetScale().w;
    // In this mode the object's uniform scale is taken out of the matrices used for directions:
    // when w holds 0.5 for an object scaled by 2, multiplying the upper 3x3 by it leaves a plain
    // rotation.
    const bool normalize = m_NormalizationMode == 1;
    const Matrix4x4f world(m_World), mv(m_WorldView);
    auto write = [&](int which, const Matrix4x4f& m) {
        const BuiltinParamIndex& entry = indices.mat[which];
        if (Fits(entry.gpuIndex, 64, blockSize))
            WriteConstantValue(block, kMetalConstantFloat, entry.gpuIndex, m.GetPtr(), 16);
    };
    // Asked before each computation so that inverses and products nobody reads are not worked out.
    auto used = [&](int which) { return Fits(indices.mat[which].gpuIndex, 64, blockSize); };
    if (used(kMatrixMVP))
        write(kMatrixMVP, Product(Matrix4x4f(m_DeviceProjection), mv));
    if (used(kMatrixMV))
        write(kMatrixMV, mv);
    if (used(kMatrixObject2World))
        write(kMatrixObject2World, world);
    if (used(kMatrixWorld2Object))
        write(kMatrixWorld2Object, InverseAffine(normalize ? ScaledUpper3x3(world, inverseScale) : world));
    if (used(kMatrixTransposeMV))
    {
        Matrix4x4f t = mv;
        write(kMatrixTransposeMV, t.Transpose());
    }
    if (used(kMatrixInvTransMV))
    {
        Matrix4x4f t = InverseAffine(normalize ? ScaledUpper3x3(mv, inverseScale) : mv);
        write(kMatrixInvTransMV, t.Transpose());
    }
    for (int u = 0; u < 8; ++u)
    {
        if (!used(kMatrixTexture0 + u))
            continue;
        // A slot beyond the unit count, or a unit whose matrix is the identity, still gets the
        // identity written, so the shader does not read a stale matrix.
        Matrix4x4f m = Matrix4x4f::Identity();
        if (u < m_TextureUnitCount)
        {
            const TextureUnitState& unit = m_Units[u];
            const Matrix4x4f unitMatrix(unit.matrix);
            switch (unit.texGen)
            {
            // The coordinates start from the eye-space position, so the world-view matrix applies
            // first and the unit's own matrix after it.
            case 3: m = Product(unitMatrix, mv); break;
            case 4:
            case 5:
            {
                m = mv;
                // The length of the world matrix's first column is the object's scale. A column of
                // (0, 2, 0) has length 2, so the world-view matrix is multiplied by 0.5; a zero
                // column uses 1 and avoids the division.
                const float length = std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] +
                                               m_World[2] * m_World[2]);
                m = ScaledUpper3x3(m, length > 0.0f ? 1.0f / length : 1.0f);
                // Without the translation the matrix turns directions and no longer moves points.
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
                // The identity stays.
                ErrorString(FormatString("Unknown TexGen mode %d", int(unit.texGen)).c_str());
                break;
            }
        }
        write(kMatrixTexture0 + u, m);
    }
    if (used(kMatrixNormal))
    {
        Matrix4x4f m = normalize ? ScaledUpper3x3(mv, inverseScale) : mv;
        // Normals are directions, so the translation is dropped here as well.
        m[12] = m[13] = m[14] = 0.0f;
        write(kMatrixNormal, m);
    }
    const BuiltinParamIndex& scale = indices.scale;
    // A column count of 0 means the program does not use the scale. With four columns it receives
    // (0, 0, 0, inverse scale).
    const int columns = std::clamp<int>(scale.cols, 0, 4);
    if (columns > 0 && Fits(scale.gpuIndex, 4 * columns, blockSize))
    {
        const float values[4] = {0.0f, 0.0f, 0.0f, inverseScale};
        WriteConstantValue(block, kMetalConstantFloat, scale.gpuIndex, values, columns);
    }
}

// Puts the per-renderer properties on top of what the stage's block already holds. A property the
// program does not know, or one whose values lie outside the value array, is skipped without a
// message.
void GfxDeviceMetal::ApplyPropertyOverrides(int stage, uint8_t* block, int blockSize)
{
    const GpuProgramParamList* list = m_StageParams[stage];
    if (!list)
        return;
    const MaterialPropertyBlock& overrides = m_MaterialProperties;
    const int64_t valueCount = overrides.values.Size();
    for (const MaterialPropertyBlock::Property& p : overrides.properties)
    {
        // An array size of 0 counts as one element, so a 4x4 matrix holds 16 values. The product
        // starts in 64 bits before it is compared with the stored count.
        const int64_t held = int64_t{p.rows} * p.cols * std::max<int32_t>(p.arraySize, 1);
        if (p.offset < 0 || held <= 0 || p.offset + held > valueCount)
            continue;
        const float* source = overrides.values.begin() + p.offset;
        if (p.textureDimension != 0)
        {
            const TextureDimension dim = static_cast<TextureDimension>(p.textureDimension);
            if (const TextureParameter* texture = list->FindTextureParam(p.nameID, dim))
            {
                uint32_t bits;
                // A texture property keeps its texture ID as raw bits in a float slot, so the bits
                // are copied and not converted as a number.
                std::memcpy(&bits, source, sizeof(bits));
                SetTexture(static_cast<ShaderType>(stage), texture->unit, texture->samplerUnit,
                           static_cast<TextureID>(bits), dim, 0.0f);
            }
            continue;
        }
        int constantBuffer = -1;
        const ValueParameter* param = list->FindValueParam(p.nameID, &constantBuffer);
        // Only values of the stage's block have offsets in it.
        if (!param || constantBuffer != 0)
            continue;
        // Starts at zero because a property may hold fewer values than the parameter takes: 4
        // values for a 4x4 parameter leave the other 12 at 0.
        float values[16] = {};
        int count, type;
        if (param->rows == 4)
        {
            count = 16;
            // A matrix is written as float or half; every type other than float takes the half
            // path. Vectors below also keep short, and the remaining types become int.
            type = param->type == kMetalConstantFloat ? kMetalConstantFloat : kMetalConstantHalf;
        }
        else
        {
            count = std::clamp<int>(param->cols, 1, 4);
            type = param->type == kMetalConstantFloat || param->type == kMetalConstantHalf ||
                           param->type == kMetalConstantShort
                       ? param->type
                       : kMetalConstantInt;
        }
        // The smaller count bounds both sides of the copy. An array of three 4x4 matrices holds 48
        // values, but just the first 16 are taken.
        std::memcpy(values, source, sizeof(float) * size_t(std::min<int64_t>(held, count)));
        if (Fits(param->gpuIndex, MetalConstantBytes(type, count), blockSize))
            WriteConstantValue(block, type, param->gpuIndex, values, count);
    }
}

// The order carries the result: built-in matrices go in first, property overrides after them so
// that they win over the same constants, and the blocks are committed once both have been written.
void GfxDeviceMetal::BeforeDrawCall(bool)
{
    if (m_WorldViewDirty)
    {
        // Called for its effect on m_WorldView, which WriteBuiltinMatrices reads; the local copy
        // is not used.
        float mv[16];
        GetWorldViewMatrix(mv);
    }
    EnsureRenderEncoder();
    mtl::RenderCommandEncoder* encoder = GetRenderEncoderMetal();
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        if (!m_StagePrograms[stage])
            continue;
        const GpuProgramParamList* list = m_StageParams[stage];
        // A program without a parameter list gets the default indices, so WriteBuiltinMatrices has
        // a valid table to read.
        m_CurrentBuiltinIndices[stage] = list ? &list->GetBuiltinIndices() : &m_DefaultBuiltinIndices;
        WriteBuiltinMatrices(stage, m_Constants.StageBlock(stage), m_Constants.StageBlockSize(stage));
        m_Constants.BindConstantBlock(stage, encoder);
    }
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
        if (m_StagePrograms[stage])
            ApplyPropertyOverrides(stage, m_Constants.StageBlock(stage), m_Constants.StageBlockSize(stage));
    // The overrides hold for one draw; the next draw has none unless they are set again.
    m_MaterialProperties.properties.Clear();
    m_MaterialProperties.values.Clear();
    m_Constants.CommitConstantBlocks();
}

// Cached pipelines are keyed by program address, so entries of a dead program could be matched by
// a new one allocated at the same place. They are removed, along with the stage pointers, before
// the base class gets the program; null goes straight to the base class.
void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    if (program)
    {
        for (auto it = m_Pipelines.begin(); it != m_Pipelines.end();)
        {
            const MetalPipelineKey& key = it->first;
            if (static_cast<const GpuProgram*>(key.vertexProgram) != program &&
                static_cast<const GpuProgram*>(key.fragmentProgram) != program)
            {
                ++it;
                continue;
            }
            // The cache entry owns the pipeline, so the plain pointer to it has to be cleared
            // before the erase.
            if (it->second.get() == m_CurrentPipeline)
                m_CurrentPipeline = nullptr;
            // erase returns the next entry, which is why the loop header does not advance the
            // iterator.
            it = m_Pipelines.erase(it);
        }
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            if (m_StagePrograms[stage] == program)
            {
                m_StagePrograms[stage] = m_StageActive[stage] = nullptr;
                m_StageParams[stage] = nullptr;
            }
    }
    GfxThreadableDevice::DestroyGpuProgram(program);
}
