#pragma once
// The parameters a compiled program reads (uniforms, textures, buffers and the
// built-in state matrices it uses), filled by the program's creator while it reflects
// the program, and the preparation of their current values into one flat buffer that
// a threadable device uploads.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"

#include <cstdint>
#include <set>
#include <vector>

// Where a property sheet found a value.
enum ShaderPropertySource
{
    kPropertyFromSheet = 0,
    kPropertyFromGlobalSheet = 1,
    kPropertyBuiltin = 2,
    kPropertyInvalidName = 3,
    kPropertyMissing = 4,
};

// One prepared texture (80 bytes).
struct TextureBinding
{
    enum : uint16_t
    {
        kDimensionMask = 0x000F,
        kTexGenShift = 4,
        kTexGenMask = 0x00F0,
        kIdentityMatrix = 0x0100,
    };

    TextureID textureID = 0;
    int32_t unit = 0;
    float mipBias = 0.0f;
    uint16_t flags = 0;
    uint16_t pad = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    TextureDimension GetDimension() const { return static_cast<TextureDimension>(flags & kDimensionMask); }
    TexGenMode GetTexGen() const { return static_cast<TexGenMode>((flags & kTexGenMask) >> kTexGenShift); }
    bool IsIdentityMatrix() const { return (flags & kIdentityMatrix) != 0; }
};
static_assert(sizeof(TextureBinding) == 80, "80 bytes");

// What PrepareValues reads: the property sheet of the draw, with the global sheet and
// the built-ins behind it. Every lookup reports the source of what it answers; a
// missing property still yields a default value.
class ShaderPropertyReader
{
public:
    virtual ~ShaderPropertyReader() = default;
    virtual const float* GetFloat(int nameID, int& source) const = 0;
    // Four floats.
    virtual const float* GetVector(int nameID, int& source) const = 0;
    // Up to maxCount floats of a matrix or array property; count receives how many.
    virtual const float* GetFloatArray(int nameID, int maxCount, int& count, int& source) const = 0;
    virtual const int32_t* GetBuffer(int nameID, int& source) const = 0;
    // Fills the binding of a texture property of that dimension (the default
    // environment when the property is missing); reports the texture's source, the
    // texel-size vector's id (-1 none) and source, and the environment used.
    virtual void PrepareTextureBinding(int nameID, TextureDimension dim, TextureBinding& out, int& source,
                                       int& texelSizeID, int& texelSizeSource, const void*& texEnv) const = 0;
};

struct ValueParameter
{
    int32_t nameID;
    int32_t gpuIndex;
    int32_t arraySize;
    int32_t type; // the creator's value type, passed through
    uint8_t rows;
    uint8_t cols;
    uint8_t pad[2];
};
static_assert(sizeof(ValueParameter) == 20, "20 bytes");

struct NamedParamIndex
{
    int32_t nameID;
    int16_t constantBuffer; // -1: the list's own parameters
    int16_t position;
};

struct TextureParameter
{
    int32_t nameID;
    int32_t unit;
    int32_t samplerUnit;
    int32_t dimension;
};

// A texture a program's text declares by name, with its unit and sampler unit.
struct TextureDeclaration
{
    const char* name;
    int32_t unit;
    int32_t samplerUnit;
    TextureDimension dimension;
};

struct BufferParameter
{
    int32_t nameID;
    int32_t index;
};

struct GpuConstantBuffer
{
    int32_t nameID = -1;
    DynamicArray<ValueParameter> params{kMemDynamicArray};
    int32_t size = 0;
    int32_t bindIndex = -1;
};

// The non-built-in property ids a program set uses and the bytes their values take.
struct UsedPropertySet
{
    std::set<int32_t> ids;
    int32_t byteCount = 0;
};

// Where prepared values came from other than the draw's own sheet, so that a
// recorded display list can patch them at replay.
struct ValuePatch
{
    int32_t nameID;
    const void* source; // null when the property is missing
    int32_t offset;     // of the value in the prepared buffer
};
struct TexturePatch
{
    enum
    {
        kTextureFromGlobal = 1,
        kTexelSizeFromGlobal = 2,
        // A fixed-function stage's binding (texelSizeID then names its matrix property).
        kFixedFunctionStage = 4,
    };
    int32_t nameID;
    int32_t texelSizeID;
    const void* texEnv;
    int32_t dimension;
    int32_t offset;
    int32_t flags;
};
struct GpuProgramPatchInfo
{
    std::vector<ValuePatch> floats, vectors, arrays, buffers;
    std::vector<TexturePatch> textures;
};

class GpuProgramParamList
{
public:
    // Bytes a parameter takes in the prepared buffer.
    enum
    {
        kVectorValueSize = 16,
        kMatrixValueSize = 4 + 16 * 4,
        kTextureValueSize = static_cast<int>(sizeof(TextureBinding)),
        kBufferValueSize = 4,
    };

    GpuProgramParamList();

    void AddVectorParam(const char* name, int gpuIndex, int valueType, int cols, int constantBuffer,
                        UsedPropertySet* used);
    void AddMatrixParam(const char* name, int gpuIndex, int valueType, int rows, int cols, int constantBuffer,
                        UsedPropertySet* used);
    void AddTextureParam(const char* name, int unit, int samplerUnit, TextureDimension dim, UsedPropertySet* used);
    // Adds the declared textures of a program. Texture parameters already in the list are
    // the samplers the program reflected; a declaration of such a sampler's name gives it
    // the declared unit and sampler unit (one parameter, so one binding per sampler), and
    // reflected samplers no declaration names move to the lowest units left free. Names
    // the program does not sample are added as declared.
    void DeclareTextureParams(const TextureDeclaration* declarations, size_t count, UsedPropertySet* used);
    void AddBufferParam(int index, const char* name, UsedPropertySet* used);
    // A new constant buffer of the list; returns its number.
    int AddConstantBuffer(const char* name, int size, int bindIndex);
    // Forgets the constant buffers (before a program's blocks are read again).
    void ClearConstantBuffers() { m_ConstantBuffers.clear(); }

    void SortIfNeeded()
    {
        if (m_SortState == kParamsAdded)
            Sort();
    }
    void Sort();
    bool IsSorted() const { return m_SortState == kSorted; }

    // The first parameter with the id (and its constant buffer number, -1 for the list's own).
    const ValueParameter* FindValueParam(int nameID, int* constantBuffer = nullptr) const;
    const TextureParameter* FindTextureParam(int nameID, TextureDimension dim) const;

    // Writes the current value of every parameter to `buffer` and returns the end of
    // what it wrote (at most GetValuesSize() bytes).
    uint8_t* PrepareValues(const ShaderPropertyReader& props, uint8_t* buffer, const uint8_t* bufferStart,
                           GpuProgramPatchInfo* patchInfo, bool* missingTexture);

    int GetValuesSize() const { return m_ValuesSize; }
    const DynamicArray<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const DynamicArray<NamedParamIndex>& GetNameIndex() const { return m_NameIndex; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const DynamicArray<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<GpuConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinParamIndices& GetBuiltinIndices() const { return m_BuiltinIndices; }

private:
    enum SortState
    {
        kNew = 0,
        kParamsAdded = 1,
        kSorted = 2,
    };
    DynamicArray<ValueParameter>& ParamsFor(int constantBuffer);
    // The name id of a constant buffer of this list; -1 for an index out of range.
    int ConstantBufferNameID(int constantBuffer) const;
    uint8_t* PrepareValueArray(const DynamicArray<ValueParameter>& params, const ShaderPropertyReader& props,
                               uint8_t* out, const uint8_t* bufferStart, GpuProgramPatchInfo* patchInfo);

    DynamicArray<ValueParameter> m_ValueParams{kMemDynamicArray};
    DynamicArray<NamedParamIndex> m_NameIndex{kMemDynamicArray};
    std::vector<TextureParameter> m_TextureParams;
    DynamicArray<BufferParameter> m_BufferParams{kMemDynamicArray};
    std::vector<GpuConstantBuffer> m_ConstantBuffers;
    BuiltinParamIndices m_BuiltinIndices;
    int32_t m_ValuesSize = 0;
    int32_t m_SortState = kNew;
};

// Binds one prepared texture on the render-thread device: the texture for the pixel
// stage, and for units 0-7 its fixed-function transform.
void ApplyTextureBinding(int unit, int samplerUnit, const TextureBinding& binding);
