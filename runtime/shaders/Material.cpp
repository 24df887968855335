/*
 * Combines a shader's default values with a material's saved ones into a working property sheet,
 * and applies shader passes with that sheet, the material's keywords and precomputed state hashes.
 * Loading a material or giving it a shader rebuilds the sheet, and drawing builds it when it is
 * missing. Building completes the saved set from the shader's defaults, copies the saved values
 * over the sheet and then recomputes the hashes, so the keyword mask must be current before it
 * starts. Saved values are keyed by property id in memory but by name text in streams.
 */
#include "runtime/shaders/Material.h"

#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/objects/BuiltinClassTable.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/ComputeShader.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/ShaderProgram.h"
#include "runtime/shaders/TagRegistry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kLinearColorSpace = 1;

// A saved entry's key as it is stored: the property's name text. Ordered by its bytes,
// so a map of these is also the write order.
struct SavedName
{
    std::string name;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
    bool operator<(const SavedName& other) const { return name < other.name; }
};

template <class Value>
std::map<SavedName, Value> ByNameText(const std::map<FastPropertyName, Value>& map)
{
    std::map<SavedName, Value> out;
    for (const auto& [name, value] : map)
        out.emplace(SavedName{name.NameOf()}, value);
    return out;
}

template <class Value>
void FromNameText(const std::map<SavedName, Value>& stored, std::map<FastPropertyName, Value>& map)
{
    map.clear();
    for (const auto& [name, value] : stored)
        map.emplace(FastPropertyName(name.name.c_str()), value);
}

// The text-keyed copy exists for the length of one transfer: writing fills it beforehand and
// reading replaces the map from it afterwards. A transfer that does neither passes it empty and
// leaves the map as it was.
template <class Value, class TransferFunction>
void TransferSavedMap(std::map<FastPropertyName, Value>& map, const char* fieldName, TransferFunction& transfer)
{
    std::map<SavedName, Value> stored;
    if constexpr (TransferFunction::IsWriting())
        stored = ByNameText(map);
    transfer.Transfer(stored, fieldName);
    if constexpr (TransferFunction::IsReading())
        FromNameText(stored, map);
}

Vanta::Material* s_DefaultMaterial = nullptr;
} // namespace

// ---- saved properties ----

void VantaPropertySheet::AssignTo(ShaderLang::PropertySheet& sheet) const
{
    // Only names the sheet already has are looked up, so saved values left from another shader
    // never add properties to it.
    for (const auto& [name, value] : sheet.GetFloats())
    {
        auto it = m_Floats.find(name);
        if (it != m_Floats.end())
            sheet.SetFloat(name, it->second);
    }
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    // The values are collected first and set after the walk, so that no setter runs while the
    // sheet's own vectors are being iterated. The texture names below are handled the same way.
    std::vector<std::pair<FastPropertyName, Vector4f>> vectors;
    for (const auto& [name, value] : sheet.GetVectors())
    {
        auto it = m_Colors.find(name);
        if (it == m_Colors.end())
            continue;
        ColorRGBAf c = it->second;
        // Plain vectors share m_Colors with colours, so only names the sheet declares as colours
        // are converted; a direction or other plain vector must arrive unchanged.
        if (linear && sheet.IsColorProperty(name))
            c = GammaToLinearSpace(c);
        vectors.emplace_back(name, Vector4f(c.r, c.g, c.b, c.a));
    }
    for (const auto& [name, value] : vectors)
        sheet.SetVector(name, value);
    std::vector<FastPropertyName> textures;
    for (const auto& [name, entry] : sheet.GetTexEnvs())
        if (m_TexEnvs.count(name))
            textures.push_back(name);
    for (FastPropertyName name : textures)
    {
        const VantaTexEnv& saved = m_TexEnvs.at(name);
        Texture* texture = saved.m_Texture;
        sheet.SetTextureWithPlacement(name, texture, saved.m_Scale.x, saved.m_Scale.y, saved.m_Offset.x,
                                      saved.m_Offset.y);
    }
}

bool VantaPropertySheet::AddMissingFromShader(const ShaderLang::PropertySheet& defaults)
{
    bool added = false;
    // emplace leaves an existing entry alone and reports whether it inserted. With |= it runs for
    // every name even after added is true, which || would cut short.
    for (const auto& [name, value] : defaults.GetFloats())
        added |= m_Floats.emplace(name, value).second;
    for (const auto& [name, value] : defaults.GetVectors())
    {
        // The "_ST" and "_TexelSize" companions of textures are not saved values.
        bool companion = false;
        // For a texture _MainTex this skips _MainTex_ST and _MainTex_TexelSize. The names are
        // compared as whole texts, so an unrelated _Foo_ST without a texture _Foo is still saved.
        for (const auto& [textureName, entry] : defaults.GetTexEnvs())
        {
            const std::string base = textureName.NameOf();
            const std::string text = name.NameOf();
            if (text == base + "_ST" || text == base + "_TexelSize")
            {
                companion = true;
                break;
            }
        }
        if (!companion)
            added |= m_Colors.emplace(name, ColorRGBAf(value.x, value.y, value.z, value.w)).second;
    }
    for (const auto& [name, entry] : defaults.GetTexEnvs())
    {
        if (m_TexEnvs.count(name))
            continue;
        VantaTexEnv env;
        if (entry.texEnv)
        {
            // In the column-major matrix the diagonal holds the scale, and elements 12 and 13 hold
            // the translation. Without an environment the entry keeps scale 1, 1 and offset 0, 0;
            // the texture reference stays empty in both cases.
            const float* m = entry.texEnv->matrix;
            env.m_Scale = Vector2f(m[0], m[5]);
            env.m_Offset = Vector2f(m[12], m[13]);
        }
        m_TexEnvs.emplace(name, env);
        added = true;
    }
    return added;
}

void VantaPropertySheet::AddMissingFrom(const VantaPropertySheet& other)
{
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
    for (const auto& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const auto& entry : other.m_Colors)
        m_Colors.insert(entry);
}

template <class TransferFunction>
void VantaPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Remapping needs the texture references alone and visits them in place, so no map is
        // rebuilt and no key changes.
        for (auto& [name, env] : m_TexEnvs)
            transfer.Transfer(env.m_Texture, "m_Texture");
    }
    else
    {
        TransferSavedMap(m_TexEnvs, "m_TexEnvs", transfer);
        TransferSavedMap(m_Floats, "m_Floats", transfer);
        TransferSavedMap(m_Colors, "m_Colors", transfer);
    }
}

namespace Vanta
{
Material::Material(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

Material::~Material()
{
    // Clearing the pointer lets GetDefaultMaterial make a new one instead of returning a destroyed
    // object.
    if (s_DefaultMaterial == this)
        s_DefaultMaterial = nullptr;
    ReleasePropertySheet();
    InvalidateDisplayLists();
}

template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    // A built sheet means BuildPropertySheet has completed the saved set already, so only a
    // material without one needs it here. m_Shader is read directly rather than through GetShader,
    // so the error shader's defaults are not added at this point.
    if constexpr (TransferFunction::IsWriting())
    {
        // The saved set is completed from the shader before it is written.
        if (!m_Properties)
            if (Shader* shader = m_Shader)
                if (ShaderLangShader* runtime = shader->GetRuntime())
                    if (runtime->GetDefaultProperties())
                        m_SavedProperties.AddMissingFromShader(*runtime->GetDefaultProperties());
    }
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

IMPLEMENT_OBJECT_SERIALIZE(Material)
// Code outside this file (tests among it) reads and writes a material through Transfer
// itself: its two stream forms are made here, not left to what the optimiser keeps.
template void Material::Transfer(ReadTransfer&);
template void Material::Transfer(WriteTransfer&);
template void Material::Transfer(RemapPPtrsTransfer&);
template void Material::Transfer(TypeTreeTransfer&);

Material* Material::GetDefaultMaterial()
{
    if (!s_DefaultMaterial)
    {
        s_DefaultMaterial = CreateMaterialObject(4);
        if (s_DefaultMaterial)
            s_DefaultMaterial->SetHideFlags(kHideAndDontSave);
    }
    return s_DefaultMaterial;
}

Material* Material::CreateMaterialObject(int postLoadMode)
{
    auto* material = Object::ProduceAs<Material>(static_cast<MemoryLabel>(kCodeMemoryLabel), kCreateObjectDefault);
    if (!material)
        return nullptr;
    material->Reset();
    material->PostLoad(postLoadMode);
    return material;
}

void Material::RebuildKeywordSet()
{
    m_KeywordSet.Reset();
    for (const std::string& name : m_ShaderKeywords)
        m_KeywordSet.Enable(GetShaderKeywordIndex(name));
}

void Material::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // The mask comes before the sheet because building ends in UpdateStateHashes, which passes the
    // mask into the shadow hashes.
    RebuildKeywordSet();
    ReleasePropertySheet();
    BuildPropertySheet();
}

void Material::Reset()
{
    Super::Reset();
    m_CustomRenderQueue = -1;
    ReleasePropertySheet();
    m_SavedProperties.m_TexEnvs.clear();
    m_SavedProperties.m_Floats.clear();
    m_SavedProperties.m_Colors.clear();
    if (static_cast<Shader*>(m_Shader) || Shader::GetErrorShader())
    {
        RebuildKeywordSet();
        BuildPropertySheet();
    }
}

Shader* Material::GetShader() const
{
    if (Shader* shader = m_Shader)
        return shader;
    return Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    if (!shader)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    // The saved set keeps entries the new shader does not use, so switching back to the earlier
    // shader finds its values again. BuildPropertySheet releases the old sheet itself and marks
    // the display lists stale, which the call after it settles.
    m_Shader = PPtr<Shader>(shader);
    BuildPropertySheet();
    InvalidateDisplayLists();
}

int Material::GetRenderQueue() const
{
    // Zero is a valid override; any negative number falls through to the shader's queue, and 2000
    // answers when there is no runtime shader.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    return runtime ? runtime->GetQueue() : 2000;
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!runtime || runtime->GetSubShaders().Size() == 0)
        return 0;
    return runtime->GetActiveSubShader().GetCountedPasses();
}

void Material::SetShaderKeywords(const std::vector<std::string>& names)
{
    // The mask must be rebuilt before the hashes, or the shadow hashes would describe the previous
    // keywords.
    m_ShaderKeywords = names;
    RebuildKeywordSet();
    UpdateStateHashes();
}

bool Material::HasProperty(FastPropertyName name)
{
    ShaderLang::PropertySheet* sheet = GetProperties();
    return sheet && sheet->HasProperty(name);
}

ShaderLang::PropertySheet* Material::GetProperties()
{
    if (!m_Properties)
        BuildPropertySheet();
    return m_Properties;
}

int Material::GetDataSize()
{
    const int base = Super::GetDataSize();
    if (!m_Properties)
        return base;
    // The sum is formed in size_t and capped at INT_MAX: a base of 200 with a sheet of 3000000000
    // bytes answers 2147483647 rather than a wrapped negative number.
    const size_t sheet = m_Properties->GetMemorySize();
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(base) + sheet, INT_MAX));
}

void Material::ReleasePropertySheet()
{
    if (m_Properties)
    {
        // The owner link is cut before the release, so the sheet no longer points at this material
        // whatever becomes of it.
        m_Properties->SetOwner(nullptr);
        m_Properties->Release();
        m_Properties = nullptr;
    }
    m_DisplayListsStale = true;
}

void Material::BuildPropertySheet()
{
    ReleasePropertySheet();
    Shader* shader = GetShader();
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!runtime)
        return;
    // Defaults fill only the gaps, and AssignTo below then puts the saved values over the sheet.
    // With a default of 0.5 and a saved 0.8, the 0.8 stays and reaches the sheet; with nothing
    // saved, 0.5 becomes the saved value.
    if (runtime->GetDefaultProperties())
        m_SavedProperties.AddMissingFromShader(*runtime->GetDefaultProperties());
    m_Properties = shader->MakeProperties();
    if (!m_Properties)
        return;
    m_Properties->SetOwner(this);
    m_SavedProperties.AssignTo(*m_Properties);
    UpdateStateHashes();
}

void Material::UpdateStateHashes()
{
    // Zeroed first so that the early return leaves no hash of an earlier shader or sheet. m_Shader
    // is used without the error fallback, so a material drawn with the error shader in its place
    // keeps zeros.
    m_ShadowCasterHash = m_ShadowCollectorHash = m_StateHash = 0;
    Shader* shader = m_Shader;
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!shader || !m_Properties || !runtime)
        return;
    if (ShaderLang::Pass* pass = shader->GetAssetShadowCasterPass())
        m_ShadowCasterHash = ShaderLang::HashPassValues(*pass, m_KeywordSet.Mask(), m_Properties);
    if (ShaderLang::Pass* pass = shader->GetAssetShadowCollectorPass())
        m_ShadowCollectorHash = ShaderLang::HashPassValues(*pass, m_KeywordSet.Mask(), m_Properties);
    // The state hash is built from the properties the shader lists for its states, and the states
    // are prepared under it now because SetPass later hands the same number to ApplyPass.
    m_StateHash = ShaderLang::ComputeStateKey(runtime->GetStatePropertyNames(), m_Properties);
    runtime->PrepareStates(m_StateHash, m_Properties);
}

void Material::InvalidateDisplayLists()
{
    // Nothing records display lists on these devices: the cache stays empty.
    for (std::vector<void*>& lists : m_DisplayLists)
        lists.clear();
    m_DisplayListsStale = false;
}

namespace
{
// Restores the process-wide keywords when the pass set-up is left, also by an exception.
class KeywordScope
{
public:
    // The initialiser copies the global set before the body adds to it. The destructor puts back
    // that whole copy, so scopes must end in reverse order and keyword changes made inside one do
    // not survive it.
    explicit KeywordScope(ShaderKeywordSet add) : m_Saved(g_GlobalShaderKeywords) { g_GlobalShaderKeywords |= add; }
    ~KeywordScope() { g_GlobalShaderKeywords = m_Saved; }
    KeywordScope(const KeywordScope&) = delete;
    KeywordScope& operator=(const KeywordScope&) = delete;

private:
    ShaderKeywordSet m_Saved;
};
} // namespace

const VertexChannelMap* Material::SetPass(int pass, int subShader)
{
    KeywordScope keywords(m_KeywordSet);
    Shader* shader = GetShader();
    // Building recomputes m_StateHash, so it has to happen before the hash is passed on below.
    if (!m_Properties)
        BuildPropertySheet();
    if (m_DisplayListsStale)
        InvalidateDisplayLists();
    if (!shader)
        return nullptr;
    return shader->ApplyPass(subShader, pass, m_StateHash, m_Properties);
}

const VertexChannelMap* Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    if (shader == static_cast<Shader*>(m_Shader))
        return SetPass(pass, subShader);
    if (!shader)
        return nullptr;
    KeywordScope keywords(m_KeywordSet);
    if (!m_Properties)
        BuildPropertySheet();
    return shader->ApplyPass(subShader, pass, m_StateHash, m_Properties);
}

const VertexChannelMap* Material::SetShadowCasterPass(Shader* shader, int subShader)
{
    // The pass is looked up first, so a shader without one leaves the global keywords and the
    // sheet untouched.
    ShaderLang::Pass* pass = shader ? shader->GetShadowCasterPass(subShader) : nullptr;
    if (!pass)
        return nullptr;
    KeywordScope keywords(m_KeywordSet);
    if (!m_Properties)
        BuildPropertySheet();
    return pass->ApplyPass(m_ShadowCasterHash, m_Properties, shader);
}

std::string Material::GetTag(const std::string& tag, bool activeOnly, const std::string& defaultValue)
{
    // Only the material's own shader answers: the error shader stands in for drawing, not
    // for the tags a caller asks of this material.
    Shader* shader = static_cast<Shader*>(m_Shader);
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!runtime)
        return defaultValue;
    const int value = runtime->GetTag(ShaderLang::RegisterTag(tag), activeOnly);
    return value == -1 ? defaultValue : ShaderLang::TagText(value);
}

const VertexChannelMap* Material::SetShadowCollectorPass(Shader* shader, int subShader)
{
    ShaderLang::Pass* pass = shader ? shader->GetShadowCollectorPass(subShader) : nullptr;
    if (!pass)
        return nullptr;
    KeywordScope keywords(m_KeywordSet);
    if (!m_Properties)
        BuildPropertySheet();
    return pass->ApplyPass(m_ShadowCollectorHash, m_Properties, shader);
}

void Material::InvalidateAllDisplayLists()
{
    std::vector<Object*> materials;
    Object::FindObjectsOfClass(kClassID, &materials, 0);
    // The cast holds only while every object found under this class id is a Material, which the
    // placeholder registration at the end of RegisterShaderAssetClasses provides for procedural
    // materials.
    for (Object* object : materials)
        static_cast<Material*>(object)->InvalidateDisplayLists();
}

void Material::UpdateAllStateHashes()
{
    std::vector<Object*> materials;
    Object::FindObjectsOfClass(kClassID, &materials, 0);
    for (Object* object : materials)
        static_cast<Material*>(object)->UpdateStateHashes();
}

void Material::RegisterClass()
{
    // The base class record has to exist before a class derived from it is registered.
    EnsureClassRegistered(NamedObject::kClassID);
    RegisterClassRecordOf<Material>("Material", false);
}
} // namespace Vanta

void RegisterShaderAssetClasses()
{
    // The shader system is started and released by the engine's own graphics start and
    // shutdown steps, not by the class.
    RegisterClassCallbacks(Shader::kClassID, &Shader::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Vanta::Material::kClassID, &Vanta::Material::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ScriptMapper::kClassID, &ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ComputeShader::kClassID, &ComputeShader::RegisterClass, nullptr, nullptr, nullptr);
    // A program that does not register the procedural materials (runtime/substance
    // does) gets material stand-ins for them, so that sweeps over class 21 meet only
    // materials.
    RegisterPlaceholderBaseOf<Vanta::Material>();
}
