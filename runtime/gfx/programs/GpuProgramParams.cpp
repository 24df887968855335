/*
 * Collects the parameters a program's creator reflects and writes their current values into one
 * flat buffer. Adding a parameter turns its name into an id and adds its largest size to a running
 * total, which bounds what preparation writes; recognised built-ins are put aside in an index
 * record instead. Value parameters are sorted by id before their values are written. The buffer
 * then holds the list's own values, those of each constant buffer, the textures and the buffers,
 * in that sequence. On request, preparation also records which values came from outside the draw's
 * own sheet.
 */
#include "runtime/gfx/programs/GpuProgramParams.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"

#include <algorithm>
#include <cstring>

namespace
{
// The unsigned cast turns negative ids into large numbers that fail the comparison, so -1 has to
// be accepted by a test of its own.
bool IsOrdinaryPropertyID(int32_t id)
{
    return id == -1 || static_cast<uint32_t>(id) < kBuiltinIdVectorBits;
}

// Bytes are added only when the id is new to the set, so a property shared by several parameters,
// or by several lists given the same set, counts once with the size of its first use. A null set
// turns the counting off.
void NoteUsed(UsedPropertySet* used, int32_t id, int bytes)
{
    if (used && IsOrdinaryPropertyID(id) && used->ids.insert(id).second)
        used->byteCount += bytes;
}

// Floats a matrix or array parameter asks the sheet for.
int ArrayValueCount(const ValueParameter& p)
{
    // A 3x3 matrix has 9 floats and is raised to 16; a 4x4 array of three gives 48. AddMatrixParam
    // reserves by this number and PrepareValueArray clamps to it, so both must keep using the same
    // function.
    return std::max(16, p.rows * p.arraySize * p.cols);
}

bool NeedsPatch(int source)
{
    return source == kPropertyFromGlobalSheet || source == kPropertyBuiltin || source == kPropertyMissing;
}

// A missing property gets a null source even when the reader handed out a default value. The
// offset counts from bufferStart, which may lie before the point where this list began writing.
void AddPatch(std::vector<ValuePatch>& list, int32_t id, int source, const void* value, const uint8_t* at,
              const uint8_t* bufferStart)
{
    list.push_back({id, source == kPropertyMissing ? nullptr : value, static_cast<int32_t>(at - bufferStart)});
}
} // namespace

GpuProgramParamList::GpuProgramParamList() = default;

// An index out of range, such as -1, selects the list's own parameters. The reference may lead
// into m_ConstantBuffers, so do not hold it across AddConstantBuffer, whose push_back can move the
// elements.
DynamicArray<ValueParameter>& GpuProgramParamList::ParamsFor(int constantBuffer)
{
    if (constantBuffer >= 0 && constantBuffer < static_cast<int>(m_ConstantBuffers.size()))
        return m_ConstantBuffers[static_cast<size_t>(constantBuffer)].params;
    return m_ValueParams;
}

int GpuProgramParamList::ConstantBufferNameID(int constantBuffer) const
{
    return constantBuffer >= 0 && constantBuffer < static_cast<int>(m_ConstantBuffers.size())
               ? m_ConstantBuffers[static_cast<size_t>(constantBuffer)].nameID
               : -1;
}

// The returned number is the position in m_ConstantBuffers that the Add methods take as
// constantBuffer. The size is only stored: room in the prepared buffer is counted parameter by
// parameter.
int GpuProgramParamList::AddConstantBuffer(const char* name, int size, int bindIndex)
{
    GpuConstantBuffer buffer;
    buffer.nameID = GetPropertyNameID(name);
    buffer.size = size;
    buffer.bindIndex = bindIndex;
    m_ConstantBuffers.push_back(std::move(buffer));
    return static_cast<int>(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParamList::AddVectorParam(const char* name, int gpuIndex, int valueType, int cols,
                                         int constantBuffer, UsedPropertySet* used)
{
    int scaleIndex = 0;
    if (FindBuiltinScale(name, scaleIndex))
    {
        // The scale takes no room in the prepared buffer and is not noted as used. A second one
        // overwrites the first.
        m_BuiltinIndices.scale = {gpuIndex, 1, static_cast<int16_t>(cols), ConstantBufferNameID(constantBuffer)};
        return;
    }
    const int32_t id = GetPropertyNameID(name);
    // One row and an array size of one send the parameter down the 16-byte branch of
    // PrepareValueArray, whatever its column count.
    ParamsFor(constantBuffer).PushBack(
        {id, gpuIndex, 1, valueType, 1, static_cast<uint8_t>(cols), {0, 0}});
    m_ValuesSize += kVectorValueSize;
    m_SortState = kParamsAdded;
    NoteUsed(used, id, kVectorValueSize);
}

void GpuProgramParamList::AddMatrixParam(const char* name, int gpuIndex, int valueType, int rows, int cols,
                                         int constantBuffer, UsedPropertySet* used)
{
    if (SetBuiltinIndex(m_BuiltinIndices, name, gpuIndex, rows, cols, ConstantBufferNameID(constantBuffer)))
        return;
    const int32_t id = GetPropertyNameID(name);
    ValueParameter param{id, gpuIndex, 1, valueType, static_cast<uint8_t>(rows), static_cast<uint8_t>(cols), {0, 0}};
    ParamsFor(constantBuffer).PushBack(param);
    // A count word and the floats PrepareValues asks for: 68 bytes up to 4x4.
    const int size = 4 + 4 * ArrayValueCount(param);
    m_ValuesSize += size;
    m_SortState = kParamsAdded;
    NoteUsed(used, id, size);
}

void GpuProgramParamList::AddTextureParam(const char* name, int unit, int samplerUnit, TextureDimension dim,
                                          UsedPropertySet* used)
{
    const int32_t id = GetPropertyNameID(name);
    m_TextureParams.push_back({id, unit, samplerUnit, dim});
    m_ValuesSize += kTextureValueSize;
    m_SortState = kParamsAdded;
    NoteUsed(used, id, kTextureValueSize);
}

// Matching goes by name id alone, and a matched parameter keeps its reflected dimension. The
// reflected count is taken first because AddTextureParam appends to the same vector, and those new
// entries must be neither matched nor renumbered.
void GpuProgramParamList::DeclareTextureParams(const TextureDeclaration* declarations, size_t count,
                                               UsedPropertySet* used)
{
    const size_t reflected = m_TextureParams.size();
    std::vector<bool> declared(reflected, false);
    for (size_t d = 0; d < count; ++d)
    {
        const TextureDeclaration& declaration = declarations[d];
        const int32_t id = GetPropertyNameID(declaration.name);
        size_t match = reflected;
        // Each reflected entry can be claimed once. A repeated declaration takes another unclaimed
        // entry of that name or, if there is none, becomes a parameter of its own.
        for (size_t i = 0; i < reflected && match == reflected; ++i)
            if (!declared[i] && m_TextureParams[i].nameID == id)
                match = i;
        if (match == reflected)
        {
            AddTextureParam(declaration.name, declaration.unit, declaration.samplerUnit, declaration.dimension, used);
            continue;
        }
        declared[match] = true;
        m_TextureParams[match].unit = declaration.unit;
        m_TextureParams[match].samplerUnit = declaration.samplerUnit;
        // The bytes of a matched sampler were added to m_ValuesSize when it was reflected, so only
        // the used set is updated here.
        NoteUsed(used, id, kTextureValueSize);
    }
    if (reflected == 0 || count == 0)
        return;
    // With A, B and C reflected and B declared at unit 0, this list starts as {0}; A then moves to
    // unit 1 and C to unit 2.
    std::vector<int32_t> taken;
    for (size_t i = 0; i < m_TextureParams.size(); ++i)
        if (i >= reflected || declared[i])
            taken.push_back(m_TextureParams[i].unit);
    int32_t next = 0;
    for (size_t i = 0; i < reflected; ++i)
    {
        if (declared[i])
            continue;
        // The search never has to go back, since each unit below next is already taken.
        while (std::find(taken.begin(), taken.end(), next) != taken.end())
            ++next;
        m_TextureParams[i].unit = next;
        taken.push_back(next);
    }
}

// Buffers are not sorted, so the sort state stays as it is and their values are written in the
// order of adding.
void GpuProgramParamList::AddBufferParam(int index, const char* name, UsedPropertySet* used)
{
    const int32_t id = GetPropertyNameID(name);
    m_BufferParams.PushBack({id, index});
    m_ValuesSize += kBufferValueSize;
    NoteUsed(used, id, kBufferValueSize);
}

// Each array is sorted before its positions are recorded, because sorting afterwards would leave
// the index pointing at other parameters. The index is rebuilt from empty, so sorting again leaves
// no duplicates.
void GpuProgramParamList::Sort()
{
    auto byName = [](const auto& a, const auto& b) { return a.nameID < b.nameID; };
    m_NameIndex.Clear();
    std::sort(m_ValueParams.begin(), m_ValueParams.end(), byName);
    for (uint32_t i = 0; i < m_ValueParams.Size(); ++i)
        m_NameIndex.PushBack({m_ValueParams[i].nameID, -1, static_cast<int16_t>(i)});
    for (size_t cb = 0; cb < m_ConstantBuffers.size(); ++cb)
    {
        DynamicArray<ValueParameter>& params = m_ConstantBuffers[cb].params;
        std::sort(params.begin(), params.end(), byName);
        for (uint32_t i = 0; i < params.Size(); ++i)
            m_NameIndex.PushBack({params[i].nameID, static_cast<int16_t>(cb), static_cast<int16_t>(i)});
    }
    std::sort(m_NameIndex.begin(), m_NameIndex.end(), byName);
    m_SortState = kSorted;
}

// Reads the index built by Sort, so a parameter added since then is not found until the next sort.
// The result points into the list's own storage and should not be kept while parameters are added
// or sorted.
const ValueParameter* GpuProgramParamList::FindValueParam(int nameID, int* constantBuffer) const
{
    for (const NamedParamIndex& entry : m_NameIndex)
    {
        if (entry.nameID != nameID)
            continue;
        if (constantBuffer)
            *constantBuffer = entry.constantBuffer;
        if (entry.constantBuffer < 0)
            return &m_ValueParams[static_cast<uint32_t>(entry.position)];
        return &m_ConstantBuffers[static_cast<size_t>(entry.constantBuffer)].params[static_cast<uint32_t>(entry.position)];
    }
    return nullptr;
}

const TextureParameter* GpuProgramParamList::FindTextureParam(int nameID, TextureDimension dim) const
{
    for (const TextureParameter& param : m_TextureParams)
        if (param.nameID == nameID && param.dimension == dim)
            return &param;
    return nullptr;
}

// Single-row, non-array parameters take a fixed 16 bytes. The others take a count word and as many
// floats as were found, so later offsets depend on the values and a consumer has to walk the
// buffer from the front.
uint8_t* GpuProgramParamList::PrepareValueArray(const DynamicArray<ValueParameter>& params,
                                                const ShaderPropertyReader& props, uint8_t* out,
                                                const uint8_t* bufferStart, GpuProgramPatchInfo* patchInfo)
{
    for (const ValueParameter& param : params)
    {
        int source = kPropertyMissing;
        if (param.rows == 1 && param.arraySize == 1)
        {
            const bool isFloat = param.cols == 1;
            const float* value = isFloat ? props.GetFloat(param.nameID, source) : props.GetVector(param.nameID, source);
            float written[4] = {0, 0, 0, 0};
            if (value)
            {
                if (isFloat)
                    written[0] = value[0];
                else
                    std::memcpy(written, value, sizeof(written));
            }
            if (patchInfo && NeedsPatch(source))
                AddPatch(isFloat ? patchInfo->floats : patchInfo->vectors, param.nameID, source, value, out,
                         bufferStart);
            // All four floats are written even for a scalar: 7 becomes 7, 0, 0, 0. With a null
            // value the slot is all zeros.
            std::memcpy(out, written, sizeof(written));
            out += sizeof(written);
            continue;
        }
        const int maxCount = ArrayValueCount(param);
        int count = 0;
        const float* values = props.GetFloatArray(param.nameID, maxCount, count, source);
        // Never more than the list reserved for the parameter.
        count = values ? std::clamp(count, 0, maxCount) : 0;
        const int32_t countWord = count;
        std::memcpy(out, &countWord, sizeof(countWord));
        out += sizeof(countWord);
        // The count word has already been passed, so the recorded offset is that of the first
        // float.
        if (patchInfo && NeedsPatch(source))
            AddPatch(patchInfo->arrays, param.nameID, source, values, out, bufferStart);
        if (count > 0)
            std::memcpy(out, values, static_cast<size_t>(count) * sizeof(float));
        out += static_cast<size_t>(count) * sizeof(float);
    }
    return out;
}

// The buffer needs room for GetValuesSize() bytes. The missingTexture flag is only ever raised,
// and only when patchInfo is given, so the caller sets it to false beforehand. Patch records are
// appended to whatever patchInfo already holds.
uint8_t* GpuProgramParamList::PrepareValues(const ShaderPropertyReader& props, uint8_t* buffer,
                                            const uint8_t* bufferStart, GpuProgramPatchInfo* patchInfo,
                                            bool* missingTexture)
{
    // The values carry no ids, so their order is the only link to their parameters and has to be
    // settled before the first write.
    SortIfNeeded();
    uint8_t* out = PrepareValueArray(m_ValueParams, props, buffer, bufferStart, patchInfo);
    for (const GpuConstantBuffer& cb : m_ConstantBuffers)
        out = PrepareValueArray(cb.params, props, out, bufferStart, patchInfo);

    for (const TextureParameter& param : m_TextureParams)
    {
        TextureBinding binding;
        int source = kPropertyMissing, texelSizeSource = kPropertyMissing, texelSizeID = -1;
        const void* texEnv = nullptr;
        props.PrepareTextureBinding(param.nameID, static_cast<TextureDimension>(param.dimension), binding, source,
                                    texelSizeID, texelSizeSource, texEnv);
        if (patchInfo)
        {
            if (source == kPropertyMissing)
            {
                if (missingTexture)
                    *missingTexture = true;
            }
            else
            {
                int flags = 0;
                // The texture and its texel-size vector are judged separately, so the flags may be
                // 1, 2 or 3. With neither set no record is made.
                if (source == kPropertyFromGlobalSheet || source == kPropertyBuiltin)
                    flags |= TexturePatch::kTextureFromGlobal;
                if (texelSizeID != -1 &&
                    (texelSizeSource == kPropertyFromGlobalSheet || texelSizeSource == kPropertyBuiltin))
                    flags |= TexturePatch::kTexelSizeFromGlobal;
                if (flags)
                    patchInfo->textures.push_back({param.nameID, texelSizeID, texEnv, param.dimension,
                                                   static_cast<int32_t>(out - bufferStart), flags});
            }
        }
        // The binding is written for a missing texture too, which keeps each texture at 80 bytes.
        std::memcpy(out, &binding, sizeof(binding));
        out += sizeof(binding);
    }

    for (const BufferParameter& param : m_BufferParams)
    {
        int source = kPropertyMissing;
        const int32_t* value = props.GetBuffer(param.nameID, source);
        const int32_t word = value ? *value : 0;
        if (patchInfo && NeedsPatch(source))
            AddPatch(patchInfo->buffers, param.nameID, source, value, out, bufferStart);
        std::memcpy(out, &word, sizeof(word));
        out += sizeof(word);
    }
    return out;
}

// Dimension and texgen mode are unpacked from the binding's flags word. The units come from the
// arguments; the unit stored in the binding is not read.
void ApplyTextureBinding(int unit, int samplerUnit, const TextureBinding& binding)
{
    GfxDevice& device = RenderThreadGfxDevice();
    device.SetTexture(kShaderFragment, unit, samplerUnit, binding.textureID, binding.GetDimension(), binding.mipBias);
    if (unit >= 0 && unit < 8)
        device.SetTextureTransform(unit, binding.GetDimension(), binding.GetTexGen(), binding.IsIdentityMatrix(),
                                   binding.matrix);
}
