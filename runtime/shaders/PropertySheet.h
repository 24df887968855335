#pragma once
// Property sheets: the values shader programs and render states read by property
// name. Every runtime shader owns one with its declared defaults, every material works
// on a copy, and one global sheet holds the values set for all shaders. A located lookup
// tries the given sheet, then the global sheet, then the device's built-in values, then
// a fixed default, and reports which of them answered (ShaderPropertySource).
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/threads/ThreadSharedObject.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/shaders/TexEnvState.h"

#include <map>
#include <set>

namespace ShaderLang
{
// Told when a texture of the sheet changes its mip bias or UV scale (the material that
// owns the sheet).
class PropertySheetOwner
{
public:
    virtual void NotifyPropertiesChanged() = 0;

protected:
    ~PropertySheetOwner() = default;
};

struct TexEnvEntry
{
    TexEnvState* texEnv = nullptr;      // owned by the sheet
    mutable float* st = nullptr;        // the "_ST" companion (in the sheet or the device's built-ins)
    mutable float* texelSize = nullptr; // the "_TexelSize" companion
    // A sheet outlives devices: a companion in a device's built-ins is found again in the
    // current device before the entry is used. The device is only compared, never read.
    mutable bool companionsInDevice = false;
    mutable const void* companionDevice = nullptr;
};

class PropertySheet : public ThreadSharedObject
{
public:
    struct ArrayRange
    {
        int32_t offset = 0;
        int32_t count = 0;
    };
    // Ordered by id; map nodes never move, so addresses of stored values stay valid
    // while their entry lives.
    using FloatMap = std::map<FastPropertyName, float>;
    using VectorMap = std::map<FastPropertyName, Vector4f>;
    using ArrayMap = std::map<FastPropertyName, ArrayRange>;
    using TexEnvMap = std::map<FastPropertyName, TexEnvEntry>;
    using BufferMap = std::map<FastPropertyName, int32_t>;

    PropertySheet() = default;
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;

    void SetFloat(FastPropertyName name, float value) { m_Floats[name] = value; }
    void SetVector(FastPropertyName name, const Vector4f& value) { m_Vectors[name] = value; }
    void SetVectorComponents(FastPropertyName name, float x, float y, float z, float w)
    {
        m_Vectors[name] = Vector4f(x, y, z, w);
    }
    void SetVectorElement(FastPropertyName name, int index, float value);
    void SetArray(FastPropertyName name, int count, const float* values);
    void SetBuffer(FastPropertyName name, int32_t id) { m_Buffers[name] = id; }
    // Take a name's value out again (to undo a value set for one draw). An array whose
    // values end the store gives their room back.
    void RemoveFloat(FastPropertyName name) { m_Floats.erase(name); }
    void RemoveVector(FastPropertyName name) { m_Vectors.erase(name); }
    void RemoveArray(FastPropertyName name);
    void AddColorProperty(FastPropertyName name) { m_ColorNames.insert(name); }
    bool IsColorProperty(FastPropertyName name) const { return m_ColorNames.count(name) != 0; }

    TexEnvState* SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureFromId(FastPropertyName name, TextureID id, int width, int height, float texelWidth,
                          float texelHeight, float uvScaleX, float uvScaleY);
    void SetTextureWithPlacement(FastPropertyName name, Texture* texture, float scaleX, float scaleY, float offsetX,
                                 float offsetY);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTexturePlacementElement(FastPropertyName name, int index, float value);

    // This sheet only; the fixed default when the name is absent.
    const float* GetFloat(FastPropertyName name) const;
    const Vector4f* GetVector(FastPropertyName name) const;
    // The first value and the count, or null.
    const float* FindArray(FastPropertyName name, int& count) const;
    const int32_t* GetBuffer(FastPropertyName name) const;
    TexEnvState* FindTexEnv(FastPropertyName name) const;
    TexEnvEntry* FindTexEnvEntry(FastPropertyName name);
    const TexEnvEntry* FindTexEnvEntry(FastPropertyName name) const;
    TexEnvEntry& GetOrCreateTexEnv(FastPropertyName name);
    // The name's environment becomes a new one made from a declared texture default.
    void SetTexEnvFromDefault(FastPropertyName name, const TexEnvDefault& textureDefault);
    bool HasProperty(FastPropertyName name) const;
    size_t GetMemorySize() const;

    const FloatMap& GetFloats() const { return m_Floats; }
    const VectorMap& GetVectors() const { return m_Vectors; }
    const ArrayMap& GetArrays() const { return m_Arrays; }
    const TexEnvMap& GetTexEnvs() const { return m_TexEnvs; }
    const BufferMap& GetBuffers() const { return m_Buffers; }
    const std::set<FastPropertyName>& GetColorNames() const { return m_ColorNames; }
    const DynamicArray<float>& GetArrayStore() const { return m_ArrayStore; }

    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }

protected:
    ~PropertySheet() override;

private:
    // Points the entry's null companions at the built-in vector of "<name>_ST" /
    // "<name>_TexelSize" or at the sheet's vector, made when missing.
    void EnsureTextureCompanions(FastPropertyName name, TexEnvEntry& entry);
    // Re-points the companions held in a device that is no longer the current one at the
    // current device's built-ins (null while there is none) and writes the "_ST" there.
    void FollowCurrentDevice(FastPropertyName name, const TexEnvEntry& entry) const;
    void RecomputeST(const TexEnvEntry& entry) const;

    FloatMap m_Floats;
    VectorMap m_Vectors;
    ArrayMap m_Arrays;
    DynamicArray<float> m_ArrayStore{kMemDynamicArray};
    TexEnvMap m_TexEnvs;
    std::set<FastPropertyName> m_ColorNames;
    BufferMap m_Buffers;
    PropertySheetOwner* m_Owner = nullptr;
};

// Located lookups: `sheet` may be null (only the global sheet and the built-ins then).
const float* GetFloatLocation(const PropertySheet* sheet, FastPropertyName name, int& source);
const Vector4f* GetVectorLocation(const PropertySheet* sheet, FastPropertyName name, int& source);
// `usableCount` receives how many of the values may be read.
const float* GetArrayLocation(const PropertySheet* sheet, FastPropertyName name, int requestedCount,
                              int& usableCount, int& source);
const int32_t* GetBufferLocation(const PropertySheet* sheet, FastPropertyName name, int& source);
TexEnvState* GetTexEnvLocation(const PropertySheet* sheet, FastPropertyName name, int dimension, int& source);
inline TexEnvState* FindTextureAnyDimension(FastPropertyName name, const PropertySheet* sheet, int& source)
{
    return GetTexEnvLocation(sheet, name, kTexDimAny, source);
}
// The bound dimension and tex-gen mode of the environment found (own sheet, else global
// sheet, else the device's built-ins); -1 and -1 when there is none.
void GetTexGenInfo(const PropertySheet* sheet, FastPropertyName name, int& dimension, int& texGenMode);

// What GpuProgramParamList::PrepareValues reads for a draw with a sheet.
class SheetPropertyReader final : public ShaderPropertyReader
{
public:
    explicit SheetPropertyReader(const PropertySheet* sheet) : m_Sheet(sheet) {}
    const float* GetFloat(int nameID, int& source) const override;
    const float* GetVector(int nameID, int& source) const override;
    const float* GetFloatArray(int nameID, int maxCount, int& count, int& source) const override;
    const int32_t* GetBuffer(int nameID, int& source) const override;
    void PrepareTextureBinding(int nameID, TextureDimension dim, TextureBinding& out, int& source, int& texelSizeID,
                               int& texelSizeSource, const void*& texEnv) const override;

private:
    const PropertySheet* m_Sheet;
};

// ---- The shader layer's process-wide values ----

// The global sheet; null before InitializeGlobals and after CleanupGlobals.
PropertySheet* GlobalProperties();
// The default environment of a dimension (0..5); null before set-up.
TexEnvState* GetDefaultTexEnv(int dimension);
// The global maximum level of detail of shaders (INT_MAX until a script sets it).
int GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int lod);
// The name of the shader being parsed or converted, quoted by the shader messages.
const std::string& CurrentShaderName();
void SetCurrentShaderName(const std::string& name);

// Once per process (later calls do nothing, also after a tear-down): the global sheet
// and the six default environments.
void InitializeGlobals();
// The tear-down: the global sheet, the default environments, the property names, tags
// and keywords, the current shader name.
void CleanupGlobals();
// Tests only: lets InitializeGlobals run again.
void ResetGlobalsForTests();
} // namespace ShaderLang
