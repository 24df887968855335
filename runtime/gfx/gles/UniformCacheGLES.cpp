/*
 * Sends shader parameter values to the uniforms of the GL program in use, skipping vectors whose
 * bytes equal those last sent. Init sizes the slots from a parameter list; after that
 * SetUniformValues uploads a material's stream or the built-in values, and
 * ApplyPropertyBlockValues lays the per-draw overrides on top. Both pass vectors through
 * SetUniform, so the slots follow whichever value was sent last, while matrices go straight to GL.
 * BindPropertyBlockTextures has to run before ApplyPropertyBlockValues, which empties the block
 * they share.
 */
#include "runtime/gfx/gles/UniformCacheGLES.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/GpuProgramParams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr int kSlotSize = 16;

// The index of a built-in id of the table `bits`, or -1.
int BuiltinIndexOf(int32_t id, uint32_t bits, int count)
{
    const uint32_t word = static_cast<uint32_t>(id);
    // The masked bits tell which table an id belongs to; an id of another table gives -1, and so
    // does an index past the table's end.
    if ((word & kBuiltinIdMask) != bits)
        return -1;
    const int index = static_cast<int>(word & ~kBuiltinIdMask);
    return index < count ? index : -1;
}
} // namespace

void UniformCacheGLES::Init(const GpuProgramParamList& params, int extraA, int extraB)
{
    // Releasing first lets Init run again for another parameter list without leaking the old
    // slots.
    Free();
    int highest = std::max(extraA, extraB);
    for (const ValueParameter& p : params.GetValueParams())
        if (p.rows == 1 && p.arraySize == 1)
            highest = std::max(highest, static_cast<int>(p.gpuIndex));
    highest = std::max(highest, static_cast<int>(params.GetBuiltinIndices().scale.gpuIndex));
    // Slots are indexed by location, so a highest location of 5 needs 6 slots, 96 bytes; with
    // every location at -1 nothing is allocated.
    m_SlotCount = highest + 1;
    if (m_SlotCount <= 0)
    {
        m_SlotCount = 0;
        return;
    }
    const size_t bytes = static_cast<size_t>(m_SlotCount) * kSlotSize;
    m_Slots = static_cast<uint8_t*>(AllocateWithLabel(bytes, 16, kMemGfxDevice, 0, __FILE__, __LINE__));
    // Each float slot becomes a NaN pattern, which no ordinary value matches bit for bit; a zero
    // fill would swallow a first value of zero.
    std::memset(m_Slots, 0xFF, bytes);
}

void UniformCacheGLES::Free()
{
    if (m_Slots)
        FreeWithLabel(m_Slots, kMemGfxDevice);
    m_Slots = nullptr;
    m_SlotCount = 0;
}

void UniformCacheGLES::SetUniform(int count, bool isInt, int location, const float* values)
{
    if (location < 0 || count < 1 || count > 4)
        return;
    const size_t bytes = static_cast<size_t>(count) * 4;
    // The compare is bitwise and is made on the floats before any conversion: 0.0 and -0.0 count
    // as different, and for an int uniform 1.2 followed by 1.7 is sent twice although both become
    // 1.
    if (location < m_SlotCount)
    {
        uint8_t* slot = m_Slots + static_cast<size_t>(location) * kSlotSize;
        if (std::memcmp(slot, values, bytes) == 0)
            return;
        std::memcpy(slot, values, bytes);
    }
    if (isInt)
    {
        GLint ints[4];
        for (int i = 0; i < count; ++i)
        {
            // Truncated; values beyond the int range (or not a number) are held at its ends.
            const float v = values[i];
            // 2147483520 is the largest float below 2^31. Casting a float outside the int range is
            // undefined, so both ends are tested first; a NaN fails both tests and ends as
            // INT32_MIN.
            ints[i] = v >= 2147483520.0f ? INT32_MAX : v > -2147483648.0f ? static_cast<GLint>(v) : INT32_MIN;
        }
        switch (count)
        {
            case 1: GL().Uniform1iv(location, 1, ints); break;
            case 2: GL().Uniform2iv(location, 1, ints); break;
            case 3: GL().Uniform3iv(location, 1, ints); break;
            default: GL().Uniform4iv(location, 1, ints); break;
        }
        return;
    }
    switch (count)
    {
        case 1: GL().Uniform1fv(location, 1, values); break;
        case 2: GL().Uniform2fv(location, 1, values); break;
        case 3: GL().Uniform3fv(location, 1, values); break;
        default: GL().Uniform4fv(location, 1, values); break;
    }
}

void SetUniformValues(UniformCacheGLES& cache, const GpuProgramParamList& params,
                      const BuiltinShaderParamValues& values, const uint8_t** cursor, const uint8_t* streamEnd)
{
    for (const ValueParameter& p : params.GetValueParams())
    {
        if (p.rows == 1 && p.arraySize == 1)
        {
            float v[4];
            if (cursor)
            {
                // A vector takes 16 bytes of the stream whatever its column count, so a parameter
                // with 2 columns still moves the cursor by 16.
                if (streamEnd - *cursor < 16)
                    return;
                std::memcpy(v, *cursor, sizeof v);
                *cursor += 16;
            }
            else
            {
                const int index = BuiltinIndexOf(p.nameID, kBuiltinIdVectorBits, kBuiltinVectorCount);
                if (index < 0)
                    continue;
                const BuiltinVector& b = values.GetVector(index);
                v[0] = b.x, v[1] = b.y, v[2] = b.z, v[3] = b.w;
            }
            // The cursor has already moved, so a column count outside 1 to 4 drops this value
            // without shifting the ones after it.
            if (p.cols >= 1 && p.cols <= 4)
                cache.SetUniform(p.cols, p.type != 0, p.gpuIndex, v);
            continue;
        }
        float m[16] = {};
        if (cursor)
        {
            if (streamEnd - *cursor < 4)
                return;
            int32_t count = 0;
            std::memcpy(&count, *cursor, 4);
            // Dividing the bytes left avoids overflow in count * 4: with 68 bytes left, 64 follow
            // the count, so up to 16 floats are accepted.
            if (count < 0 || (streamEnd - *cursor - 4) / 4 < count)
                return;
            // At most 16 floats are copied, but the cursor passes all of them; a shorter matrix
            // keeps zeros at its end.
            std::memcpy(m, *cursor + 4, static_cast<size_t>(std::min(count, 16)) * 4);
            *cursor += 4 + static_cast<size_t>(count) * 4;
        }
        else
        {
            const int index = BuiltinIndexOf(p.nameID, kBuiltinIdMatrixBits, kBuiltinMatrixParamCount);
            if (index < 0)
                continue;
            std::memcpy(m, values.GetMatrix(index), sizeof m);
        }
        if (p.rows == 3 && p.cols == 3)
        {
            // The source has four floats per column; the fourth of each and the whole last column
            // are left out.
            const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            GL().UniformMatrix3fv(p.gpuIndex, 1, GL_FALSE, m3);
        }
        else
        {
            GL().UniformMatrix4fv(p.gpuIndex, 1, GL_FALSE, m);
        }
    }
}

void BindPropertyBlockTextures(GfxDevice& device, const GpuProgramParamList* params, const MaterialPropertyBlock& block)
{
    if (!params)
        return;
    const int64_t valueCount = block.values.Size();
    for (const MaterialPropertyBlock::Property& p : block.properties)
    {
        // The sum is made in 64 bits so that an offset near the int limit cannot wrap and pass the
        // test.
        if (p.textureDimension == 0 || p.offset < 0 || int64_t{p.offset} + 1 > valueCount)
            continue;
        const auto dim = static_cast<TextureDimension>(p.textureDimension);
        const TextureParameter* texture = params->FindTextureParam(p.nameID, dim);
        if (!texture)
            continue;
        uint32_t bits;
        // The value array holds the texture id as raw bits in a float's place; converting it as a
        // number would change it.
        std::memcpy(&bits, block.values.begin() + p.offset, sizeof(bits));
        device.SetTexture(kShaderFragment, texture->unit, texture->samplerUnit, static_cast<TextureID>(bits), dim,
                          0.0f);
    }
}

void ApplyPropertyBlockValues(UniformCacheGLES* cache, const GpuProgramParamList* params, MaterialPropertyBlock& block)
{
    if (params)
        for (const MaterialPropertyBlock::Property& p : block.properties)
        {
            const ValueParameter* param = params->FindValueParam(p.nameID);
            if (!param || (param->rows != 1 && param->rows != 4) || (param->rows == 1 && !cache))
                continue;
            // An array size of 0 counts as one element, so a 1x4 entry holds 4 floats; its whole
            // extent must lie inside the block even if fewer are used.
            const int64_t held = int64_t{p.rows} * p.cols * std::max<int32_t>(p.arraySize, 1);
            if (p.offset < 0 || held <= 0 || p.offset + held > int64_t{block.values.Size()})
                continue;
            // A parameter with 3 columns takes 3 of the 4 floats of a 1x4 entry; a 1x1 entry would
            // fill only the first and leave zeros in the others.
            const int needed = param->rows == 4 ? 16 : std::clamp<int>(param->cols, 1, 4);
            float values[16] = {};
            std::memcpy(values, block.values.begin() + p.offset,
                        sizeof(float) * static_cast<size_t>(std::min<int64_t>(held, needed)));
            if (param->rows == 1)
                cache->SetUniform(needed, param->type != 0, param->gpuIndex, values);
            else
                GL().UniformMatrix4fv(param->gpuIndex, 1, GL_FALSE, values);
        }
    // Emptied even without a parameter list, so that overrides meant for this draw do not reach
    // the next one.
    block.properties.Clear();
    block.values.Clear();
}
