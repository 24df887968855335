#pragma once
// The engine-provided shader values that programs name by fixed texts: their name
// tables and numbering, the look-up of a name among them, and the block of current
// values every device keeps.
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <cstdint>

enum
{
    kBuiltinVectorCount = 118,
    kBuiltinMatrixParamCount = 15,
    kBuiltinStateMatrixCount = 15,
    kBuiltinTextureCount = 14,
};

// Indices of the built-in vectors the device base writes itself.
enum BuiltinVectorIndex
{
    kBuiltinVecLightColor0 = 0,
    kBuiltinVecLightPosition0 = 8,
    kBuiltinVecSpotDirection0 = 16,
    kBuiltinVecLightAtten0 = 24,
    kBuiltinVecProjectionParams = 36,
    kBuiltinVecGlesFogParams = 117,
};

enum BuiltinMatrixParamIndex
{
    kBuiltinMatView = 0,
    kBuiltinMatProjection = 1,
};

// Property-id encoding of built-in names: the top two bits name the table.
enum : uint32_t
{
    kBuiltinIdVectorBits = 0x40000000u,
    kBuiltinIdMatrixBits = 0x80000000u,
    kBuiltinIdTextureBits = 0xC0000000u,
    kBuiltinIdMask = 0xC0000000u,
};

// Looks a name up among the built-ins (aliases included); false when it is none.
bool FindBuiltinStateMatrix(const char* name, int& index);
bool FindBuiltinScale(const char* name, int& index);
bool FindBuiltinVector(const char* name, int& index);
bool FindBuiltinMatrixParam(const char* name, int& index);
bool FindBuiltinTexture(const char* name, int& index);

// The name at an index of the base tables (aliases have no reverse entry); null out of range.
const char* GetBuiltinStateMatrixName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinVectorName(int index);
const char* GetBuiltinTextureName(int index);

// The sorted look-up lists; built by the property-name registry on its first use and
// freed by its clean-up. The Find functions build them when they are missing.
void BuildBuiltinNameLookup();
void CleanupBuiltinNameLookup();

// One built-in state matrix (or "vanta_Scale") as a program uses it.
struct BuiltinParamIndex
{
    int32_t gpuIndex = -1; // -1: not used by the program
    int16_t rows = 0;
    int16_t cols = 0;
    int32_t cbID = -1; // constant buffer name id, -1 none
};

// The built-in state matrices a program uses, then "vanta_Scale".
struct BuiltinParamIndices
{
    BuiltinParamIndex mat[kBuiltinStateMatrixCount];
    BuiltinParamIndex scale;

    bool AllParamsUnused() const;
};
static_assert(sizeof(BuiltinParamIndices) == 192, "16 entries of 12 bytes");

// Records a state-matrix or "vanta_Scale" use in the indices; false for other names
// (which the caller then adds as ordinary parameters).
bool SetBuiltinIndex(BuiltinParamIndices& indices, const char* name, int gpuIndex, int rows, int cols, int cbID);

// The default state of a built-in texture's environment.
struct BuiltinTextureEnv
{
    TextureID textureID = 0;
    int32_t dimension = kTexDimAny;
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct BuiltinVector
{
    float x, y, z, w;
};

// The device's block of current built-in values.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    const BuiltinVector& GetVector(int index) const { return m_Vectors[index]; }
    BuiltinVector& GetWritableVector(int index) { return m_Vectors[index]; }
    void SetVector(int index, float x, float y, float z, float w) { m_Vectors[index] = {x, y, z, w}; }
    const float* GetMatrix(int index) const { return m_Matrices[index]; }
    float* GetWritableMatrix(int index) { return m_Matrices[index]; }
    void SetMatrix(int index, const float m[16]);
    const BuiltinTextureEnv& GetTextureEnv(int index) const { return m_TexEnvs[index]; }
    BuiltinTextureEnv& GetWritableTextureEnv(int index) { return m_TexEnvs[index]; }
    const BuiltinVector& GetScale() const { return m_Scale; }
    void SetScale(float scale) { m_Scale = {0, 0, 0, scale}; }
    // The object's LOD fade in "vanta_Scale".z.
    void SetScaleLODFade(float fade) { m_Scale.z = fade; }

private:
    BuiltinVector m_Vectors[kBuiltinVectorCount];
    float m_Matrices[kBuiltinMatrixParamCount][16];
    BuiltinTextureEnv m_TexEnvs[kBuiltinTextureCount];
    BuiltinVector m_Scale;
};
