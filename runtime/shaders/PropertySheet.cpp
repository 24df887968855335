/*
 * Stores the values that shaders read by name, for a single owner or for the whole process, and
 * finds them again for the device. Writes to a texture property also keep two companion vectors,
 * "_ST" and "_TexelSize", in step with it. The located lookups try the device's built-ins, the
 * given sheet and then the global sheet, end at a default, and report which source answered. The
 * reader and the function table handed to the device both go through these lookups.
 * InitializeGlobals creates the global sheet, the default texture environments and the device
 * hooks; CleanupGlobals frees the sheet and the environments.
 */
#include "runtime/shaders/PropertySheet.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/programs/SheetAccess.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "runtime/shaders/TagRegistry.h"
#include "runtime/shaders/lang/ParseContext.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

namespace ShaderLang
{
namespace
{
// The lookups return pointers to these values for names they cannot find, so they need static
// storage and must keep their values.
const float kDefaultFloat = 0.0f;
const Vector4f kDefaultVector(0, 0, 0, 0);
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const int32_t kDefaultBuffer = 0;

uint32_t Bits(FastPropertyName name)
{
    return static_cast<uint32_t>(name.index);
}

// An index of -1 marks an invalid name. It has every bit set and would pass the mask test, so it
// is excluded first.
bool IsBuiltin(FastPropertyName name)
{
    return name.index != -1 && (Bits(name) & kBuiltinIdMask) != 0;
}

// The device's built-in vector of a built-in name; null for another kind or no device.
const float* BuiltinVector(FastPropertyName name)
{
    if ((Bits(name) & kBuiltinIdMask) != kBuiltinIdVectorBits || !HasGfxDevice())
        return nullptr;
    const int index = name.BuiltinIndex();
    if (index >= kBuiltinVectorCount)
        return nullptr;
    // Points at the first of four floats inside the device's own values, so the pointer must not
    // be kept beyond the life of that device.
    return &CurrentGfxDevice().GetBuiltinParamValues().GetVector(index).x;
}

// Null when the name is of another kind, when there is no device, or when the index lies past the
// last matrix. The callers then use the identity matrix.
const float* BuiltinMatrix(FastPropertyName name)
{
    if ((Bits(name) & kBuiltinIdMask) != kBuiltinIdMatrixBits || !HasGfxDevice())
        return nullptr;
    const int index = name.BuiltinIndex();
    if (index >= kBuiltinMatrixParamCount)
        return nullptr;
    return CurrentGfxDevice().GetBuiltinParamValues().GetMatrix(index);
}

// Needs no device, unlike the built-in vectors and matrices.
TexEnvState* BuiltinTexEnv(FastPropertyName name)
{
    if ((Bits(name) & kBuiltinIdMask) != kBuiltinIdTextureBits)
        return nullptr;
    return GetBuiltinTexEnv(name.BuiltinIndex());
}

// Decides whether a lookup may stop at this environment. Null and an environment without a texture
// do not qualify; kTexDimAny accepts whatever dimension is bound, and other values must match it
// exactly.
bool Qualifies(const TexEnvState* env, int dimension)
{
    // The texture given to the environment decides, not the default texture standing in for it.
    return env && env->textureID != 0 && (dimension == kTexDimAny || dimension == env->boundDimension);
}

// Only the scale is multiplied by the texture's own uvScale: with uvScale 0.5 and scale 2 the
// stored x is 1, while an offset of 0.25 stays 0.25. The target is null when a companion held by
// the device has lost that device.
void SetST(float* st, const TexEnvState& env)
{
    if (!st)
        return;
    st[0] = env.uvScale[0] * env.scale[0];
    st[1] = env.uvScale[1] * env.scale[1];
    st[2] = env.offset[0];
    st[3] = env.offset[1];
}

void SetVector4(float* target, float x, float y, float z, float w)
{
    if (!target)
        return;
    target[0] = x;
    target[1] = y;
    target[2] = z;
    target[3] = w;
}

// ---- process-wide state ----
PropertySheet* s_GlobalProperties = nullptr;
// One slot more than kTexDimAny, so that kTexDimAny itself is a valid index.
TexEnvState* s_DefaultTexEnvs[kTexDimAny + 1] = {};
int s_GlobalMaximumLOD = INT_MAX;
std::string s_CurrentShaderName;
bool s_GlobalsInitialized = false;

// The shader layer's registered clean-up: property names, tags and keywords.
void CleanupShaderRegistries()
{
    // Reached both from CleanupGlobals and from the registered clean-up, so each of these calls
    // has to bear being repeated.
    CleanupPropertyNames();
    CleanupTagRegistry();
    DestroyShaderKeywordRegistry();
}

// The variable exists for its initializer, which registers the clean-up during static
// initialization.
[[maybe_unused]] void* s_RegisteredCleanup =
    RegisterInitCleanupPair(&s_RegisteredCleanup, nullptr, &CleanupShaderRegistries, 0);
} // namespace

// ---- PropertySheet ----

PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(), m_Floats(other.m_Floats), m_Vectors(other.m_Vectors), m_Arrays(other.m_Arrays),
      m_ArrayStore(other.m_ArrayStore), m_ColorNames(other.m_ColorNames), m_Buffers(other.m_Buffers)
{
    // The containers above copy by value, but a texture entry holds pointers: an environment its
    // sheet owns, and companions inside that sheet or the device. Each entry is therefore rebuilt.
    // The vectors are already copied, so the companions are found there and not created with
    // initial values.
    for (const auto& [name, source] : other.m_TexEnvs)
    {
        // Moves the source's companion pointers to the current device first, since they are read
        // below and might still lead into an earlier device.
        other.FollowCurrentDevice(name, source);
        TexEnvEntry entry;
        entry.texEnv = new TexEnvState(*source.texEnv);
        entry.texEnv->owningSheet = this;
        EnsureTextureCompanions(name, entry);
        if (entry.st && source.st)
            std::memcpy(entry.st, source.st, 4 * sizeof(float));
        if (entry.texelSize && source.texelSize)
            std::memcpy(entry.texelSize, source.texelSize, 4 * sizeof(float));
        // The copy's "_ST" target is its own sheet's companion.
        entry.texEnv->stTarget = entry.st;
        m_TexEnvs.emplace(name, entry);
    }
}

// The sheet owns its environments. The companion pointers lead into m_Vectors or the device and
// are not freed here.
PropertySheet::~PropertySheet()
{
    for (auto& [name, entry] : m_TexEnvs)
        delete entry.texEnv;
}

// A name without a vector starts from zeros, so setting element 2 to 5 on a new name gives (0, 0,
// 5, 0).
void PropertySheet::SetVectorElement(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    auto [it, inserted] = m_Vectors.try_emplace(name, kDefaultVector);
    (&it->second.x)[index] = value;
}

// An array keeps its place while the new count fits its current count. After 16 floats at offset
// 0, setting 4 stays at offset 0 with count 4; setting 16 again no longer fits the count of 4 and
// goes to offset 16, leaving the old space unused. A negative count is ignored.
void PropertySheet::SetArray(FastPropertyName name, int count, const float* values)
{
    if (count < 0)
        return;
    auto it = m_Arrays.find(name);
    if (it != m_Arrays.end() && it->second.count >= count)
    {
        it->second.count = count;
        if (count > 0)
            std::memcpy(m_ArrayStore.Data() + it->second.offset, values, sizeof(float) * static_cast<size_t>(count));
        return;
    }
    // New names and names needing more room get fresh space at the end; the store
    // never shrinks.
    const int32_t offset = static_cast<int32_t>(m_ArrayStore.Size());
    // Growing the store can move it, which ends the validity of pointers from FindArray. For the
    // same reason the values must not lie inside this store.
    for (int i = 0; i < count; ++i)
        m_ArrayStore.PushBack(values[i]);
    m_Arrays[name] = ArrayRange{offset, count};
}

void PropertySheet::RemoveArray(FastPropertyName name)
{
    auto it = m_Arrays.find(name);
    if (it == m_Arrays.end())
        return;
    const ArrayRange range = it->second;
    // Erased before the loop below, which must compare the range with the other arrays only.
    m_Arrays.erase(it);
    // Only the last range can go without moving the others.
    bool last = range.offset + range.count == static_cast<int32_t>(m_ArrayStore.Size());
    // This catches an empty array placed at the end of the store: its offset is not below the
    // removed range, and cutting the store would leave that offset past the end.
    for (const auto& [other, otherRange] : m_Arrays)
        if (otherRange.offset >= range.offset)
            last = false;
    if (last && range.count > 0)
        m_ArrayStore.ResizeUninitialized(static_cast<uint32_t>(range.offset));
}

// Finds or creates the two vectors that go with a texture: "_MainTex" gets "_MainTex_ST" and
// "_MainTex_TexelSize". A built-in vector of that name lives in the device; otherwise, or without
// a device, it lives in this sheet, where the vector lookups find it like any other. Pointers that
// are already set stay as they are.
void PropertySheet::EnsureTextureCompanions(FastPropertyName name, TexEnvEntry& entry)
{
    struct Companion
    {
        float* TexEnvEntry::*member;
        const char* suffix;
        Vector4f initial;
    };
    static const Companion kCompanions[] = {
        {&TexEnvEntry::st, "_ST", Vector4f(1, 1, 0, 0)},
        {&TexEnvEntry::texelSize, "_TexelSize", Vector4f(1, 1, 1, 1)},
    };
    for (const Companion& companion : kCompanions)
    {
        float*& target = entry.*companion.member;
        if (target)
            continue;
        const std::string text = std::string(name.NameOf()) + companion.suffix;
        int builtinIndex = -1;
        if (FindBuiltinVector(text.c_str(), builtinIndex) && HasGfxDevice() && builtinIndex >= 0 &&
            builtinIndex < kBuiltinVectorCount)
        {
            target = &CurrentGfxDevice().GetBuiltinParamValues().GetWritableVector(builtinIndex).x;
            entry.companionsInDevice = true;
            entry.companionDevice = CurrentGfxDevicePtr();
            continue;
        }
        // An existing vector of that name keeps its value; the initial one, scale 1 and offset 0
        // for "_ST", is used only for a new entry. The address is kept in the texture entry, so
        // m_Vectors must not move its elements when names are added.
        auto it = m_Vectors.try_emplace(FastPropertyName(text.c_str()), companion.initial).first;
        target = &it->second.x;
    }
}

// Companions held by the device become stale when the current device changes. This points them at
// the new device, or at null when there is none, and changes the entry although the sheet is
// const, so that the const lookups can call it too. Entries without device companions return at
// once.
void PropertySheet::FollowCurrentDevice(FastPropertyName name, const TexEnvEntry& entry) const
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!entry.companionsInDevice || entry.companionDevice == device)
        return;
    // Kept to tell whether the environment was writing to this entry's old companion. Only then is
    // its target moved along; a different target is left alone.
    float* const previousST = entry.st;
    for (auto [target, suffix] : {std::pair<float**, const char*>{&entry.st, "_ST"}, {&entry.texelSize, "_TexelSize"}})
    {
        const std::string text = std::string(name.NameOf()) + suffix;
        int builtinIndex = -1;
        // Each name is checked again, because one companion may live in the device and the other
        // in the sheet. The one in the sheet keeps its pointer.
        if (FindBuiltinVector(text.c_str(), builtinIndex) && builtinIndex >= 0 && builtinIndex < kBuiltinVectorCount)
            *target = device ? &device->GetBuiltinParamValues().GetWritableVector(builtinIndex).x : nullptr;
    }
    entry.companionDevice = device;
    if (entry.texEnv->stTarget == previousST)
        entry.texEnv->stTarget = entry.st;
    // The new device's vector does not hold this texture's scale and offset yet, so they are
    // written there from the environment.
    RecomputeST(entry);
}

// An existing entry has its companions brought to the current device before it is returned. A new
// one gets an empty environment owned by this sheet, and the map's copy of the entry takes over
// the pointer to it.
TexEnvEntry& PropertySheet::GetOrCreateTexEnv(FastPropertyName name)
{
    auto it = m_TexEnvs.find(name);
    if (it != m_TexEnvs.end())
    {
        FollowCurrentDevice(name, it->second);
        return it->second;
    }
    TexEnvEntry entry;
    entry.texEnv = new TexEnvState(kTexDimUnknown, kTexDimAny);
    entry.texEnv->owningSheet = this;
    EnsureTextureCompanions(name, entry);
    return m_TexEnvs.emplace(name, entry).first->second;
}

// Replaces the whole environment but keeps the entry and its companion vectors. The new
// environment must therefore be linked to the "_ST" companion and the vector computed again.
// Pointers to the previous environment end here.
void PropertySheet::SetTexEnvFromDefault(FastPropertyName name, const TexEnvDefault& textureDefault)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    delete entry.texEnv;
    entry.texEnv = new TexEnvState(textureDefault);
    entry.texEnv->owningSheet = this;
    EnsureTextureCompanions(name, entry);
    entry.texEnv->stTarget = entry.st;
    RecomputeST(entry);
}

void PropertySheet::RecomputeST(const TexEnvEntry& entry) const
{
    SetST(entry.st, *entry.texEnv);
}

TexEnvState* PropertySheet::SetTexture(FastPropertyName name, Texture* texture)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    // An existing entry can have null companions after its device went away. They are attached
    // again here, and those still set are left as they are.
    EnsureTextureCompanions(name, entry);
    TexEnvState& env = *entry.texEnv;
    if (texture)
    {
        // A mismatch is logged twice: by the environment, then here with the property's name.
        const int declared = env.declaredDimension;
        env.SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, entry.st);
        SetVector4(entry.texelSize, texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                   static_cast<float>(texture->GetDataWidth()), static_cast<float>(texture->GetDataHeight()));
        if (declared != kTexDimAny && declared != texture->GetDimension())
            ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                     TexDimensionName(texture->GetDimension()), TexDimensionName(declared),
                                     name.NameOf())
                            .c_str());
    }
    else
    {
        // With texture id 0 the environment no longer qualifies in GetTexEnvLocation, so lookups
        // move on to its default texture or the global sheet. The texel size goes back to its
        // initial ones.
        env.SetTexture(0, kTexDimUnknown, nullptr, entry.st);
        SetVector4(entry.texelSize, 1, 1, 1, 1);
    }
    RecomputeST(entry);
    return &env;
}

// Binds a texture known only by its device id, with no Texture object, and treats it as 2D. The UV
// scale is set before the final computation, which multiplies it into "_ST": uvScaleX 0.5 with a
// scale of 1 gives 0.5. For id 0 the sizes and scales passed in are ignored.
void PropertySheet::SetTextureFromId(FastPropertyName name, TextureID id, int width, int height, float texelWidth,
                                     float texelHeight, float uvScaleX, float uvScaleY)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    TexEnvState& env = *entry.texEnv;
    if (id == 0)
    {
        env.SetTexture(0, kTexDimUnknown, nullptr, entry.st);
        SetVector4(entry.texelSize, 1, 1, 1, 1);
    }
    else
    {
        env.SetTexture(id, kTexDim2D, nullptr, entry.st);
        env.SetUVScale(uvScaleX, uvScaleY);
        SetVector4(entry.texelSize, texelWidth, texelHeight, static_cast<float>(width), static_cast<float>(height));
    }
    RecomputeST(entry);
}

void PropertySheet::SetTextureWithPlacement(FastPropertyName name, Texture* texture, float scaleX, float scaleY,
                                            float offsetX, float offsetY)
{
    TexEnvState* env = SetTexture(name, texture);
    env->SetOffset(offsetX, offsetY);
    env->SetScale(scaleX, scaleY);
    // SetTexture computed "_ST" with the old placement, so it is done again. The entry cannot be
    // missing here, because SetTexture created it if needed.
    RecomputeST(*FindTexEnvEntry(name));
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetOffset(x, y);
    if (entry.st)
    {
        entry.st[2] = x;
        entry.st[3] = y;
    }
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetScale(x, y);
    if (entry.st)
    {
        // The same product as in SetST, written for the scale half only; the offset half is left
        // untouched.
        entry.st[0] = x * entry.texEnv->uvScale[0];
        entry.st[1] = y * entry.texEnv->uvScale[1];
    }
}

// Elements run scale x, scale y, offset x, offset y. With a uvScale[1] of 0.5, setting index 1 to
// 3 stores 1.5 in "_ST", while index 3 stores the value unchanged.
void PropertySheet::SetTexturePlacementElement(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetPlacementElement(index, value);
    if (entry.st)
        entry.st[index] = index < 2 ? value * entry.texEnv->uvScale[index] : value;
}

// Never null, so a missing name and a stored 0 look the same. GetFloatLocation reports the source
// for callers that need to tell them apart.
const float* PropertySheet::GetFloat(FastPropertyName name) const
{
    auto it = m_Floats.find(name);
    return it != m_Floats.end() ? &it->second : &kDefaultFloat;
}

const Vector4f* PropertySheet::GetVector(FastPropertyName name) const
{
    auto it = m_Vectors.find(name);
    return it != m_Vectors.end() ? &it->second : &kDefaultVector;
}

// The pointer leads into the shared store and holds only until the store next changes. A missing
// name sets the count to 0 and returns null.
const float* PropertySheet::FindArray(FastPropertyName name, int& count) const
{
    auto it = m_Arrays.find(name);
    if (it == m_Arrays.end())
    {
        count = 0;
        return nullptr;
    }
    count = it->second.count;
    return m_ArrayStore.Data() + it->second.offset;
}

const int32_t* PropertySheet::GetBuffer(FastPropertyName name) const
{
    auto it = m_Buffers.find(name);
    return it != m_Buffers.end() ? &it->second : &kDefaultBuffer;
}

TexEnvState* PropertySheet::FindTexEnv(FastPropertyName name) const
{
    const TexEnvEntry* entry = FindTexEnvEntry(name);
    return entry ? entry->texEnv : nullptr;
}

TexEnvEntry* PropertySheet::FindTexEnvEntry(FastPropertyName name)
{
    auto it = m_TexEnvs.find(name);
    if (it == m_TexEnvs.end())
        return nullptr;
    // Brought up to date before it is handed out, so that the caller does not get companion
    // pointers into an earlier device.
    FollowCurrentDevice(name, it->second);
    return &it->second;
}

const TexEnvEntry* PropertySheet::FindTexEnvEntry(FastPropertyName name) const
{
    auto it = m_TexEnvs.find(name);
    if (it == m_TexEnvs.end())
        return nullptr;
    FollowCurrentDevice(name, it->second);
    return &it->second;
}

bool PropertySheet::HasProperty(FastPropertyName name) const
{
    return m_Floats.count(name) || m_Vectors.count(name) || m_Arrays.count(name) || m_TexEnvs.count(name) ||
           m_Buffers.count(name);
}

// An estimate from element counts: the containers' own overhead and the texture environments
// behind the entries are not included.
size_t PropertySheet::GetMemorySize() const
{
    size_t size = sizeof(*this);
    size += m_Floats.size() * (sizeof(FastPropertyName) + sizeof(float));
    size += m_Vectors.size() * (sizeof(FastPropertyName) + sizeof(Vector4f));
    size += m_Arrays.size() * (sizeof(FastPropertyName) + sizeof(ArrayRange));
    size += m_TexEnvs.size() * (sizeof(FastPropertyName) + sizeof(TexEnvEntry));
    size += m_Buffers.size() * (sizeof(FastPropertyName) + sizeof(int32_t));
    size += m_ColorNames.size() * sizeof(FastPropertyName);
    size += m_ArrayStore.Size() * sizeof(float);
    return size;
}

// ---- located lookups ----

const float* GetFloatLocation(const PropertySheet* sheet, FastPropertyName name, int& source)
{
    if (name.index == -1)
    {
        source = kPropertyInvalidName;
        return &kDefaultFloat;
    }
    // A built-in name is settled here and is not looked for in the sheets. As a float it reads the
    // x component of the device's vector.
    if (IsBuiltin(name))
    {
        const float* builtin = BuiltinVector(name);
        source = builtin ? kPropertyBuiltin : kPropertyMissing;
        return builtin ? builtin : &kDefaultFloat;
    }
    if (sheet)
        if (auto it = sheet->GetFloats().find(name); it != sheet->GetFloats().end())
        {
            source = kPropertyFromSheet;
            return &it->second;
        }
    // The global sheet is asked only after the given one, so a material's own value wins over a
    // global value of the same name.
    if (const PropertySheet* global = s_GlobalProperties)
        if (auto it = global->GetFloats().find(name); it != global->GetFloats().end())
        {
            source = kPropertyFromGlobalSheet;
            return &it->second;
        }
    source = kPropertyMissing;
    return &kDefaultFloat;
}

const Vector4f* GetVectorLocation(const PropertySheet* sheet, FastPropertyName name, int& source)
{
    if (name.index == -1)
    {
        source = kPropertyInvalidName;
        return &kDefaultVector;
    }
    if (IsBuiltin(name))
    {
        const float* builtin = BuiltinVector(name);
        source = builtin ? kPropertyBuiltin : kPropertyMissing;
        return builtin ? reinterpret_cast<const Vector4f*>(builtin) : &kDefaultVector;
    }
    if (sheet)
        if (auto it = sheet->GetVectors().find(name); it != sheet->GetVectors().end())
        {
            source = kPropertyFromSheet;
            return &it->second;
        }
    if (const PropertySheet* global = s_GlobalProperties)
        if (auto it = global->GetVectors().find(name); it != global->GetVectors().end())
        {
            source = kPropertyFromGlobalSheet;
            return &it->second;
        }
    source = kPropertyMissing;
    return &kDefaultVector;
}

const float* GetArrayLocation(const PropertySheet* sheet, FastPropertyName name, int requestedCount,
                              int& usableCount, int& source)
{
    // The fallback is an identity matrix of 16 floats, so no more than 16 may be reported as
    // usable.
    const int fallbackCount = std::clamp(requestedCount, 0, 16);
    if (name.index == -1)
    {
        source = kPropertyInvalidName;
        usableCount = fallbackCount;
        return kIdentity;
    }
    if (IsBuiltin(name))
    {
        const float* builtin = BuiltinMatrix(name);
        source = builtin ? kPropertyBuiltin : kPropertyMissing;
        usableCount = fallbackCount;
        return builtin ? builtin : kIdentity;
    }
    const PropertySheet* sheets[2] = {sheet, s_GlobalProperties};
    for (int i = 0; i < 2; ++i)
    {
        if (!sheets[i])
            continue;
        int count = 0;
        const float* values = sheets[i]->FindArray(name, count);
        // Up to 16 values, a sheet counts only if it holds them all; above 16 a shorter array is
        // accepted and cut short. A request for 16 passes over an own array of 4 in favour of a
        // global one of 16, while a request for 32 takes an array of 20 and reports 20.
        if (values && (requestedCount > 16 || count >= requestedCount))
        {
            source = i == 0 ? kPropertyFromSheet : kPropertyFromGlobalSheet;
            usableCount = std::max(0, std::min(count, requestedCount));
            return values;
        }
    }
    source = kPropertyMissing;
    usableCount = fallbackCount;
    return kIdentity;
}

const int32_t* GetBufferLocation(const PropertySheet* sheet, FastPropertyName name, int& source)
{
    if (name.index == -1)
    {
        source = kPropertyInvalidName;
        return &kDefaultBuffer;
    }
    // A stored id of 0 counts as unset.
    if (sheet)
        if (const int32_t* id = sheet->GetBuffer(name); *id != 0)
        {
            source = kPropertyFromSheet;
            return id;
        }
    if (const PropertySheet* global = s_GlobalProperties)
        if (const int32_t* id = global->GetBuffer(name); *id != 0)
        {
            source = kPropertyFromGlobalSheet;
            return id;
        }
    source = kPropertyMissing;
    return &kDefaultBuffer;
}

// Each candidate must have a texture of the wanted dimension. The order is the built-in of that
// name, the sheet's own environment, the default texture that own environment names, the global
// environment of the same name, and last the default for the dimension. An own default texture
// thus wins over a global texture of the same name.
TexEnvState* GetTexEnvLocation(const PropertySheet* sheet, FastPropertyName name, int dimension, int& source)
{
    if (IsBuiltin(name))
        if (TexEnvState* builtin = BuiltinTexEnv(name); Qualifies(builtin, dimension))
        {
            source = kPropertyBuiltin;
            return builtin;
        }
    TexEnvState* own = sheet && name.index != -1 ? sheet->FindTexEnv(name) : nullptr;
    if (Qualifies(own, dimension))
    {
        source = kPropertyFromSheet;
        return own;
    }
    if (own)
    {
        // An environment without a texture stands for its default texture.
        const FastPropertyName defaultName = FastPropertyName::FromIndex(own->defaultTextureName);
        // The default's name decides where it is found: an ordinary name in the global sheet, a
        // built-in one among the built-in textures.
        if (!IsBuiltin(defaultName))
        {
            TexEnvState* global =
                s_GlobalProperties && defaultName.index != -1 ? s_GlobalProperties->FindTexEnv(defaultName) : nullptr;
            if (Qualifies(global, dimension))
            {
                source = kPropertyFromGlobalSheet;
                return global;
            }
        }
        else if (TexEnvState* builtin = BuiltinTexEnv(defaultName); Qualifies(builtin, dimension))
        {
            source = kPropertyBuiltin;
            return builtin;
        }
    }
    TexEnvState* global =
        s_GlobalProperties && name.index != -1 ? s_GlobalProperties->FindTexEnv(name) : nullptr;
    if (Qualifies(global, dimension))
    {
        source = kPropertyFromGlobalSheet;
        return global;
    }
    source = kPropertyMissing;
    // A dimension out of range uses the kTexDimAny default. The result is null while the defaults
    // do not exist, so callers check it.
    return GetDefaultTexEnv(dimension >= 0 && dimension <= kTexDimAny ? dimension : kTexDimAny);
}

// Takes the first environment found, even one without a texture, and does not go on to default
// textures as GetTexEnvLocation does. Both results are -1 when there is none.
void GetTexGenInfo(const PropertySheet* sheet, FastPropertyName name, int& dimension, int& texGenMode)
{
    const TexEnvState* env = nullptr;
    if (IsBuiltin(name))
        env = BuiltinTexEnv(name);
    else if (name.index != -1)
    {
        env = sheet ? sheet->FindTexEnv(name) : nullptr;
        if (!env && s_GlobalProperties)
            env = s_GlobalProperties->FindTexEnv(name);
    }
    dimension = env ? env->boundDimension : -1;
    texGenMode = env ? env->texGenMode : -1;
}

// ---- the reader of prepared program values ----

const float* SheetPropertyReader::GetFloat(int nameID, int& source) const
{
    return GetFloatLocation(m_Sheet, FastPropertyName::FromIndex(nameID), source);
}

const float* SheetPropertyReader::GetVector(int nameID, int& source) const
{
    // Taking the address is fine without a check, because the lookup falls back to a static vector
    // and does not return null.
    return &GetVectorLocation(m_Sheet, FastPropertyName::FromIndex(nameID), source)->x;
}

const float* SheetPropertyReader::GetFloatArray(int nameID, int maxCount, int& count, int& source) const
{
    return GetArrayLocation(m_Sheet, FastPropertyName::FromIndex(nameID), maxCount, count, source);
}

const int32_t* SheetPropertyReader::GetBuffer(int nameID, int& source) const
{
    return GetBufferLocation(m_Sheet, FastPropertyName::FromIndex(nameID), source);
}

void SheetPropertyReader::PrepareTextureBinding(int nameID, TextureDimension dim, TextureBinding& out, int& source,
                                                int& texelSizeID, int& texelSizeSource,
                                                const void*& texEnv) const
{
    TexEnvState* env = GetTexEnvLocation(m_Sheet, FastPropertyName::FromIndex(nameID), dim, source);
    // The texel size is not located here, so the caller is told that there is none. The
    // environment itself is passed on as an opaque pointer.
    texelSizeID = -1;
    texelSizeSource = kPropertyMissing;
    texEnv = env;
    if (env)
        env->PrepareTextureBinding(0, -1, m_Sheet, out);
    else
        out = TextureBinding{};
}

// ---- globals ----

PropertySheet* GlobalProperties()
{
    // Null before InitializeGlobals and after CleanupGlobals; the lookups test for that.
    return s_GlobalProperties;
}

TexEnvState* GetDefaultTexEnv(int dimension)
{
    if (dimension < 0 || dimension > kTexDimAny)
        return nullptr;
    return s_DefaultTexEnvs[dimension];
}

int GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}

void SetGlobalMaximumLOD(int lod)
{
    s_GlobalMaximumLOD = lod;
}

const std::string& CurrentShaderName()
{
    return s_CurrentShaderName;
}

void SetCurrentShaderName(const std::string& name)
{
    s_CurrentShaderName = name;
}

namespace
{
// The device's view of a fixed-function stage: its texture and constant colour through the sheet.
void PrepareStage(const TextureStage& stage, int unit, const PropertySheet* sheet, TextureBinding& binding,
                  float constantColor[4])
{
    int source = kPropertyMissing;
    TexEnvState* env = GetTexEnvLocation(sheet, stage.texture, kTexDimAny, source);
    if (env)
        env->PrepareTextureBinding(unit, stage.matrix.index, sheet, binding);
    else
        binding = TextureBinding{};
    // A name for the whole colour wins. Otherwise each component is taken by itself, from its own
    // named float or from the literal, so a stage may name only its alpha and keep fixed r, g and
    // b.
    if (stage.constantColorName.index != -1)
    {
        const Vector4f* color = GetVectorLocation(sheet, stage.constantColorName, source);
        std::memcpy(constantColor, &color->x, 4 * sizeof(float));
    }
    else
        for (int c = 0; c < 4; ++c)
            constantColor[c] = stage.constantColorComponents[c].index != -1
                                   ? *GetFloatLocation(sheet, stage.constantColorComponents[c], source)
                                   : stage.constantColor[c];
}

// The text belongs to the stored string, so the pointer holds only until the shader name is set or
// cleared again.
const char* CurrentShaderNameText()
{
    return s_CurrentShaderName.c_str();
}

// The recording device's reading of sheets.
const SheetAccessFunctions& SheetAccess()
{
    // Built once on the first call. InitializeGlobals hands out its address, so it has to be
    // static.
    static const SheetAccessFunctions functions = [] {
        SheetAccessFunctions f;
        f.getFloat = [](const PropertySheet* sheet, int id, int& source) {
            return SheetPropertyReader(sheet).GetFloat(id, source);
        };
        f.getVector = [](const PropertySheet* sheet, int id, int& source) {
            return SheetPropertyReader(sheet).GetVector(id, source);
        };
        f.getFloatArray = [](const PropertySheet* sheet, int id, int maxCount, int& count, int& source) {
            return SheetPropertyReader(sheet).GetFloatArray(id, maxCount, count, source);
        };
        f.getBuffer = [](const PropertySheet* sheet, int id, int& source) {
            return SheetPropertyReader(sheet).GetBuffer(id, source);
        };
        f.prepareTextureBinding = [](const PropertySheet* sheet, int id, TextureDimension dim, TextureBinding& out,
                                     int& source, int& texelSizeID, int& texelSizeSource, const void*& texEnv) {
            SheetPropertyReader(sheet).PrepareTextureBinding(id, dim, out, source, texelSizeID, texelSizeSource,
                                                             texEnv);
        };
        f.prepareStageBinding = [](const PropertySheet* sheet, int textureID, int matrixID, int unit,
                                   TextureBinding& out, int& source) {
            TexEnvState* env = GetTexEnvLocation(sheet, FastPropertyName::FromIndex(textureID), kTexDimAny, source);
            if (env)
                env->PrepareTextureBinding(unit, matrixID, sheet, out);
            else
                out = TextureBinding{};
        };
        f.texGenMode = [](const PropertySheet* sheet, int textureID) {
            int dimension = -1, mode = -1;
            GetTexGenInfo(sheet, FastPropertyName::FromIndex(textureID), dimension, mode);
            return mode;
        };
        return f;
    }();
    return functions;
}
} // namespace

// Does its work once; further calls return at the flag. Before it has run, the devices have no
// hooks into this layer and the lookups have neither a global sheet nor default environments.
void InitializeGlobals()
{
    if (s_GlobalsInitialized)
        return;
    s_GlobalsInitialized = true;
    // What the devices ask of this layer.
    SetPrepareTextureStageFunction(&PrepareStage);
    SetSheetAccessFunctions(&SheetAccess());
    GetGlslProgramHooks().currentShaderName = &CurrentShaderNameText;
    s_GlobalMaximumLOD = INT_MAX;
    s_GlobalProperties = new PropertySheet();
    for (int dimension = 0; dimension <= kTexDimAny; ++dimension)
        s_DefaultTexEnvs[dimension] = new TexEnvState(dimension, dimension);
}

void CleanupGlobals()
{
    if (PropertySheet* global = s_GlobalProperties)
    {
        // Cleared before the release, so that the lookups no longer reach a sheet that may be
        // going away.
        s_GlobalProperties = nullptr;
        global->Release();
    }
    for (int dimension = kTexDimAny; dimension >= 0; --dimension)
    {
        delete s_DefaultTexEnvs[dimension];
        s_DefaultTexEnvs[dimension] = nullptr;
    }
    // The names go after the global sheet and the default environments have been let go, since the
    // sheet's entries are keyed by them.
    CleanupShaderRegistries();
    s_CurrentShaderName.clear();
    ReleaseParserStates();
}

void ResetGlobalsForTests()
{
    CleanupGlobals();
    // CleanupGlobals leaves the flag set, so without this line the next InitializeGlobals would
    // return without creating anything.
    s_GlobalsInitialized = false;
}
} // namespace ShaderLang
