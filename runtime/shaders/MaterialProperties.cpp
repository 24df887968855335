// Reading and changing a material's property values, and the ways materials come into
// being besides loading: for a shader, as a copy, the engine's defaults and the copies
// that belong to one owner.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/ShaderProgram.h"

#include <algorithm>

namespace
{
constexpr int kLinearColorSpace = 1;
constexpr int kProceduralMaterialClassID = 185;

PPtr<Vanta::Material> s_DefaultDiffuseMaterial;
Vanta::ProceduralMaterialCloneFn s_ProceduralCloner = nullptr;
} // namespace

namespace Vanta
{
// True only when the sheet exists, the active colour space is linear and the sheet marks the name
// as a colour. The setters fetch the sheet first for this reason: asked before it exists, this
// gives false and the value would stay unconverted.
bool Material::ConvertsColor(FastPropertyName name) const
{
    return m_Properties && GetActiveColorSpace() == kLinearColorSpace && m_Properties->IsColorProperty(name);
}

// Marks the display lists stale before the setter writes its value; a setter that took the sheet
// by another way would have to set the flag itself. The result can be null, and the callers check
// for it.
ShaderLang::PropertySheet* Material::SheetForWriting()
{
    ShaderLang::PropertySheet* sheet = GetProperties();
    m_DisplayListsStale = true;
    return sheet;
}

// The value lives in two places. The saved colour keeps what the caller passed and changes only
// where the name already has an entry; the sheet holds what the shader reads, converted to linear
// where ConvertsColor says so. GetColor undoes that conversion.
void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    if (ShaderLang::PropertySheet* sheet = SheetForWriting())
    {
        const ColorRGBAf c = ConvertsColor(name) ? GammaToLinearSpace(color) : color;
        sheet->SetVector(name, Vector4f(c.r, c.g, c.b, c.a));
    }
    UpdateHashesForProperty(name);
}

// Changes one of r, g, b, a by index 0 to 3 and ignores other indices. The saved colour is indexed
// from its first member, so its four floats must lie in that order without gaps.
void Material::SetColorComponent(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.r)[index] = value;
    if (ShaderLang::PropertySheet* sheet = SheetForWriting())
        // Converted whatever the index, alpha included, as animated colours always were.
        sheet->SetVectorElement(name, index, ConvertsColor(name) ? GammaToLinearSpace(value) : value);
    UpdateHashesForProperty(name);
}

void Material::SetFloat(FastPropertyName name, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    if (ShaderLang::PropertySheet* sheet = SheetForWriting())
        sheet->SetFloat(name, value);
    UpdateHashesForProperty(name);
}

// A matrix goes to the sheet as an array of 16 floats. There is no saved entry to update, so the
// sheet holds the only value.
void Material::SetMatrix(FastPropertyName name, const float matrix[16])
{
    if (ShaderLang::PropertySheet* sheet = SheetForWriting())
        sheet->SetArray(name, 16, matrix);
    UpdateHashesForProperty(name);
}

// An existing saved entry is updated even without a working shader, and GetTexture reads that
// entry. The sheet is touched only when the shader has its runtime form, a condition the other
// setters do not have.
void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = PPtr<Texture>(texture);
    Shader* shader = m_Shader;
    if (shader && shader->GetRuntime())
        if (ShaderLang::PropertySheet* sheet = SheetForWriting())
            sheet->SetTexture(name, texture);
    UpdateHashesForProperty(name);
}

void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = offset;
    if (ShaderLang::PropertySheet* sheet = SheetForWriting())
        sheet->SetTextureOffset(name, offset.x, offset.y);
    UpdateHashesForProperty(name);
}

void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = scale;
    if (ShaderLang::PropertySheet* sheet = SheetForWriting())
        sheet->SetTextureScale(name, scale.x, scale.y);
    UpdateHashesForProperty(name);
}

void Material::SetTexturePlacementElement(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // (scale x, scale y, offset x, offset y)
        VantaTexEnv& env = saved->second;
        // Scale and offset are two separate pairs, so the index is split: 1 gives m_Scale.y, and 3
        // becomes 3 - 2 = 1, which gives m_Offset.y.
        float* element = index < 2 ? &env.m_Scale.x + index : &env.m_Offset.x + (index - 2);
        *element = value;
    }
    if (ShaderLang::PropertySheet* sheet = SheetForWriting())
        sheet->SetTexturePlacementElement(name, index, value);
    UpdateHashesForProperty(name);
}

void Material::SetBuffer(FastPropertyName name, int32_t bufferID)
{
    if (ShaderLang::PropertySheet* sheet = SheetForWriting())
        sheet->SetBuffer(name, bufferID);
}

// Reads the sheet and not the saved colour, so a name that only the saved properties hold gives
// (0, 0, 0, 0), as does a missing sheet. A linear value is brought back to gamma to match what
// SetColor was given.
ColorRGBAf Material::GetColor(FastPropertyName name)
{
    ShaderLang::PropertySheet* sheet = GetProperties();
    if (!sheet)
        return ColorRGBAf(0, 0, 0, 0);
    auto it = sheet->GetVectors().find(name);
    if (it == sheet->GetVectors().end())
        return ColorRGBAf(0, 0, 0, 0);
    const ColorRGBAf c(it->second.x, it->second.y, it->second.z, it->second.w);
    return ConvertsColor(name) ? LinearToGammaSpace(c) : c;
}

float Material::GetFloat(FastPropertyName name)
{
    ShaderLang::PropertySheet* sheet = GetProperties();
    if (!sheet)
        return 0.0f;
    auto it = sheet->GetFloats().find(name);
    return it == sheet->GetFloats().end() ? 0.0f : it->second;
}

// Texture, offset and scale are read back from the saved properties, unlike colours and floats.
// The sheet that GetProperties returns is not used here.
Texture* Material::GetTexture(FastPropertyName name)
{
    GetProperties();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved == m_SavedProperties.m_TexEnvs.end())
        return nullptr;
    return saved->second.m_Texture;
}

Vector2f Material::GetTextureOffset(FastPropertyName name)
{
    GetProperties();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved == m_SavedProperties.m_TexEnvs.end() ? Vector2f(0, 0) : saved->second.m_Offset;
}

Vector2f Material::GetTextureScale(FastPropertyName name)
{
    GetProperties();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved == m_SavedProperties.m_TexEnvs.end() ? Vector2f(1, 1) : saved->second.m_Scale;
}

// Brings the cached hashes up to date after one value has changed. A hash is computed again only
// if its pass or state list uses the property, and it reads the sheet, so the new value must be
// stored before this call. Without a shader, a sheet or a runtime shader nothing is updated.
void Material::UpdateHashesForProperty(FastPropertyName name)
{
    Shader* shader = m_Shader;
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!shader || !m_Properties || !runtime)
        return;
    const int32_t id = name.index;
    if (ShaderLang::Pass* pass = shader->GetAssetShadowCasterPass())
        if (pass->GetUsedProperties().ids.count(id))
            m_ShadowCasterHash = ShaderLang::HashPassValues(*pass, m_KeywordSet.Mask(), m_Properties);
    if (ShaderLang::Pass* pass = shader->GetAssetShadowCollectorPass())
        if (pass->GetUsedProperties().ids.count(id))
            m_ShadowCollectorHash = ShaderLang::HashPassValues(*pass, m_KeywordSet.Mask(), m_Properties);
    const DynamicArray<FastPropertyName>& stateNames = runtime->GetStatePropertyNames();
    if (std::find(stateNames.begin(), stateNames.end(), name) != stateNames.end())
    {
        m_StateHash = ShaderLang::ComputeStateKey(stateNames, m_Properties);
        runtime->PrepareStates(m_StateHash, m_Properties);
    }
}

// Records the saved value and the sheet value separately, each with a flag for whether it was
// there, because a colour can be gamma in one and linear in the other. It reads m_Properties
// directly, so taking a backup does not build a sheet.
Material::PropertyBackup Material::BackupProperty(FastPropertyName name, PropertyKind kind) const
{
    PropertyBackup backup;
    backup.name = name;
    backup.kind = kind;
    const ShaderLang::PropertySheet* sheet = m_Properties;
    switch (kind)
    {
        case kPropertyFloat:
        {
            auto saved = m_SavedProperties.m_Floats.find(name);
            if ((backup.inSaved = saved != m_SavedProperties.m_Floats.end()))
                backup.saved[0] = saved->second;
            if (sheet)
            {
                auto it = sheet->GetFloats().find(name);
                if ((backup.inSheet = it != sheet->GetFloats().end()))
                    backup.sheet[0] = it->second;
            }
            break;
        }
        case kPropertyVector:
        {
            auto saved = m_SavedProperties.m_Colors.find(name);
            if ((backup.inSaved = saved != m_SavedProperties.m_Colors.end()))
            {
                const ColorRGBAf& c = saved->second;
                backup.saved[0] = c.r, backup.saved[1] = c.g, backup.saved[2] = c.b, backup.saved[3] = c.a;
            }
            if (sheet)
            {
                auto it = sheet->GetVectors().find(name);
                if ((backup.inSheet = it != sheet->GetVectors().end()))
                {
                    const Vector4f& v = it->second;
                    backup.sheet[0] = v.x, backup.sheet[1] = v.y, backup.sheet[2] = v.z, backup.sheet[3] = v.w;
                }
            }
            break;
        }
        case kPropertyMatrix:
            if (sheet)
            {
                int count = 0;
                const float* values = sheet->FindArray(name, count);
                if ((backup.inSheet = values != nullptr))
                {
                    // At most 16 values go into the backup, and sheetCount remembers how many, so
                    // an array of 12 floats comes back with 12.
                    backup.sheetCount = std::clamp(count, 0, 16);
                    std::copy(values, values + backup.sheetCount, backup.sheet);
                }
            }
            break;
    }
    return backup;
}

// Writes the sheet values back raw instead of through SetColor, which would convert a linear value
// a second time. A value the sheet did not have at backup time is removed again; an absent saved
// entry needs no removal because the setters here never create one.
void Material::RestoreProperty(const PropertyBackup& backup)
{
    const FastPropertyName name = backup.name;
    ShaderLang::PropertySheet* sheet = m_Properties;
    switch (backup.kind)
    {
        case kPropertyFloat:
            if (backup.inSaved)
                m_SavedProperties.m_Floats[name] = backup.saved[0];
            if (sheet)
            {
                if (backup.inSheet)
                    sheet->SetFloat(name, backup.sheet[0]);
                else
                    sheet->RemoveFloat(name);
            }
            break;
        case kPropertyVector:
            if (backup.inSaved)
                m_SavedProperties.m_Colors[name] =
                    ColorRGBAf(backup.saved[0], backup.saved[1], backup.saved[2], backup.saved[3]);
            if (sheet)
            {
                if (backup.inSheet)
                    sheet->SetVector(name, Vector4f(backup.sheet[0], backup.sheet[1], backup.sheet[2], backup.sheet[3]));
                else
                    sheet->RemoveVector(name);
            }
            break;
        case kPropertyMatrix:
            if (sheet)
            {
                if (backup.inSheet)
                    sheet->SetArray(name, backup.sheetCount, backup.sheet);
                else
                    sheet->RemoveArray(name);
            }
            break;
    }
    // The writes above bypass SheetForWriting, so the flag is set here. The hashes follow once the
    // old value is back in the sheet.
    m_DisplayListsStale = true;
    UpdateHashesForProperty(name);
}

// Takes over the saved values and a private copy of the source's sheet, while the shader and
// keywords of this material stay. If the source gives no sheet, this material is left without one.
void Material::CopyPropertiesFromMaterial(Material& source)
{
    m_SavedProperties = source.m_SavedProperties;
    ShaderLang::PropertySheet* sourceSheet = source.GetProperties();
    ReleasePropertySheet();
    if (sourceSheet)
    {
        m_Properties = new ShaderLang::PropertySheet(*sourceSheet);
        // Copying a sheet does not carry its owner over, so the copy has to be told which material
        // it belongs to.
        m_Properties->SetOwner(this);
    }
    m_DisplayListsStale = true;
    UpdateStateHashes();
}

// A null shader is allowed; the material then gets neither name nor shader here. The shader is
// assigned first so that it is in place when the sheet is built. Returns null when no object could
// be created.
Material* Material::CreateWithShader(Shader* shader, int hideFlags)
{
    Material* material = CreateMaterialObject(4);
    if (!material)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (shader)
    {
        material->SetName(shader->GetName());
        material->m_Shader = PPtr<Shader>(shader);
    }
    material->BuildPropertySheet();
    return material;
}

// Unlike GetInstantiatedMaterial, this has a new sheet built instead of cloning the source's, and
// it copies no owner, keywords or render queue.
Material* Material::CreateWithMaterial(Material& source, int hideFlags)
{
    Material* material = CreateMaterialObject(4);
    if (!material)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildPropertySheet();
    return material;
}

// Made on first use and cached. Whenever the cached pointer yields no material, also after a
// failed creation, the next call tries again. If the mapper or the shader cannot be found, the
// error shader takes its place.
Material* Material::GetDefaultDiffuseMaterial()
{
    if (Material* material = s_DefaultDiffuseMaterial)
        return material;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader("Diffuse");
    if (!shader)
        shader = Shader::GetErrorShader();
    Material* material = CreateWithShader(shader, kHideAndDontSave);
    s_DefaultDiffuseMaterial = PPtr<Material>(material);
    return material;
}

void SetProceduralMaterialCloner(ProceduralMaterialCloneFn cloner)
{
    s_ProceduralCloner = cloner;
}

Material* Material::GetInstantiatedMaterial(Material* material, Object* owner, bool quiet)
{
    if (!material)
        material = GetDefaultDiffuseMaterial();
    if (!material)
        return nullptr;
    const InstanceID id = owner ? owner->GetInstanceID() : 0;
    // A material that already belongs to the owner is returned as it is. The first call for an
    // owner with id 12 makes a copy with m_Owner 12, and a call with that copy finds the ids
    // equal. With no owner the id compared is 0.
    if (material->m_Owner == id)
        return material;
    if (!quiet && !IsPlayModeActive())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                          owner);
    // A procedural material is copied by its module (its textures and inputs); without the
    // module the copy keeps the class and gets the material part only.
    Material* copy = nullptr;
    if (material->GetClassID() == kProceduralMaterialClassID && s_ProceduralCloner)
        copy = s_ProceduralCloner(*material);
    else
    {
        const int classID =
            material->GetClassID() == kProceduralMaterialClassID ? kProceduralMaterialClassID : kClassID;
        copy = static_cast<Material*>(
            Object::Produce(classID, 0, static_cast<MemoryLabel>(kCodeMemoryLabel), kCreateObjectDefault));
        if (copy)
        {
            copy->Reset();
            copy->PostLoad(4);
        }
    }
    if (!copy)
        return nullptr;
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = id;
    // A source without a sheet builds it first, so that the copy starts with one.
    if (ShaderLang::PropertySheet* sheet = material->GetProperties())
    {
        copy->ReleasePropertySheet();
        copy->m_Properties = new ShaderLang::PropertySheet(*sheet);
        copy->m_Properties->SetOwner(copy);
    }
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_ShaderKeywords = material->m_ShaderKeywords;
    copy->m_KeywordSet = material->m_KeywordSet;
    // Shader, keywords and sheet values equal the source's, so its hashes hold for the copy too
    // and are taken over instead of computed.
    copy->m_ShadowCasterHash = material->m_ShadowCasterHash;
    copy->m_ShadowCollectorHash = material->m_ShadowCollectorHash;
    copy->m_StateHash = material->m_StateHash;
    return copy;
}
} // namespace Vanta
