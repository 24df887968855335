#pragma once
// Materials: a shader, the values its author saved for the shader's properties (in gamma
// space), enabled keywords and a render-queue override. Drawing works on a property
// sheet built from the shader's defaults and the saved values.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Shader;
class VertexChannelMap;

struct VantaTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    PPtr<Texture> m_Texture;

    static const char* GetTypeString() { return "VantaTexEnv"; }
    static constexpr uint32_t kMetaVector = 0x200000;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale", kMetaVector);
        transfer.Transfer(m_Offset, "m_Offset", kMetaVector);
    }
};

// The saved property values of a material, keyed by property name id.
class VantaPropertySheet
{
public:
    using TexEnvMap = std::map<FastPropertyName, VantaTexEnv>;
    using FloatMap = std::map<FastPropertyName, float>;
    using ColorMap = std::map<FastPropertyName, ColorRGBAf>;

    // Saved values into a sheet, for the names the sheet has (colours converted to
    // linear space for declared colours when the active colour space is Linear).
    void AssignTo(ShaderLang::PropertySheet& sheet) const;
    // Adds the shader's defaults this set lacks; true when anything was added.
    bool AddMissingFromShader(const ShaderLang::PropertySheet& defaults);
    void AddMissingFrom(const VantaPropertySheet& other);

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    static const char* GetTypeString() { return "VantaPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

namespace Vanta
{
class Material;
// Installed by the procedural-material module: the per-owner copy of a material of that
// class (its own fields and textures); the material part is copied onto it afterwards.
using ProceduralMaterialCloneFn = Material* (*)(Material& source);
void SetProceduralMaterialCloner(ProceduralMaterialCloneFn cloner);

class Material : public NamedObject, public ShaderLang::PropertySheetOwner
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 21;
    static constexpr int kCodeMemoryLabel = kMemBaseObject;

    explicit Material(MemoryLabel label, int mode);
    ~Material() override;

    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void Reset() override;
    // The base answer plus the working sheet's size while one is built.
    int GetDataSize() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static Material* CreateMaterialObject(int postLoadMode);

    // The material's shader, else the error shader.
    Shader* GetShader() const;
    void SetShader(Shader* shader);
    int GetRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetPassCount() const;
    void SetShaderKeywords(const std::vector<std::string>& names);
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    ShaderKeywordSet GetKeywordSet() const { return m_KeywordSet; }
    bool HasProperty(FastPropertyName name);

    // Sets up one pass for drawing; the channel map to draw with, null when nothing is to
    // be drawn. The process-wide keywords are as found afterwards.
    const VertexChannelMap* SetPass(int pass, int subShader = 0);
    const VertexChannelMap* SetPassWithShader(int pass, Shader* shader, int subShader = 0);
    // The sub-shader's shadow-caster pass with this material's properties and keywords;
    // null when it has none.
    const VertexChannelMap* SetShadowCasterPass(Shader* shader, int subShader);
    // The same for the sub-shader's shadow-collector pass.
    const VertexChannelMap* SetShadowCollectorPass(Shader* shader, int subShader);
    // The same two for this material's own shader.
    const VertexChannelMap* SetShadowCasterPass(int subShader) { return SetShadowCasterPass(GetShader(), subShader); }
    const VertexChannelMap* SetShadowCollectorPass(int subShader)
    {
        return SetShadowCollectorPass(GetShader(), subShader);
    }
    // The value of the shader's tag (in the active sub-shader only when `activeOnly`,
    // else in the first sub-shader that has it); `defaultValue` without a shader or
    // when no sub-shader has the tag. The tag's name is entered in the tag registry.
    std::string GetTag(const std::string& tag, bool activeOnly, const std::string& defaultValue);

    // The working sheet (built when missing); null when there is no shader to build from.
    ShaderLang::PropertySheet* GetProperties();
    ShaderLang::PropertySheet* GetPropertiesIfBuilt() const { return m_Properties; }
    void BuildPropertySheet();
    void ReleasePropertySheet();
    void UpdateStateHashes();
    void InvalidateDisplayLists();
    void NotifyPropertiesChanged() override { m_DisplayListsStale = true; }

    // Property access. Setters keep the saved entry (only when the name is saved
    // already), the working sheet, the stale flag and the state hashes consistent.
    // Colours are given and answered in gamma space; declared colours reach the sheet in
    // linear space when the active colour space is Linear.
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetColorComponent(FastPropertyName name, int index, float value);
    void SetFloat(FastPropertyName name, float value);
    void SetMatrix(FastPropertyName name, const float matrix[16]);
    void SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureOffset(FastPropertyName name, const Vector2f& offset);
    void SetTextureScale(FastPropertyName name, const Vector2f& scale);
    void SetTexturePlacementElement(FastPropertyName name, int index, float value);
    void SetBuffer(FastPropertyName name, int32_t bufferID);
    ColorRGBAf GetColor(FastPropertyName name);
    float GetFloat(FastPropertyName name);
    // From the saved texture entries: none when the name is not saved.
    Texture* GetTexture(FastPropertyName name);
    Vector2f GetTextureOffset(FastPropertyName name);
    Vector2f GetTextureScale(FastPropertyName name);
    const PPtr<Shader>& GetShaderReference() const { return m_Shader; }
    // Recomputes the hashes that read the property.
    void UpdateHashesForProperty(FastPropertyName name);

    // A property's values as they stand, in the saved entries and in the working sheet,
    // so that a value set for one draw can be put back exactly afterwards.
    enum PropertyKind
    {
        kPropertyFloat,
        kPropertyVector, // colours included
        kPropertyMatrix,
    };
    struct PropertyBackup
    {
        FastPropertyName name;
        PropertyKind kind = kPropertyFloat;
        bool inSaved = false;
        bool inSheet = false;
        int sheetCount = 0; // matrices: the array's length
        float saved[4] = {};
        float sheet[16] = {};
    };
    PropertyBackup BackupProperty(FastPropertyName name, PropertyKind kind) const;
    void RestoreProperty(const PropertyBackup& backup);
    // The saved values and the working sheet become copies of the source's.
    void CopyPropertiesFromMaterial(Material& source);

    // New materials (post-load mode 4): for a shader (named after it), and copying a
    // material's shader and saved values.
    static Material* CreateWithShader(Shader* shader, int hideFlags);
    static Material* CreateWithMaterial(Material& source, int hideFlags);
    // Made once, without a shader, hidden and never saved.
    static Material* GetDefaultMaterial();
    // A hidden material of the "Diffuse" shader, made again when it was destroyed.
    static Material* GetDefaultDiffuseMaterial();
    // A material that belongs to `owner` alone: `material` itself when it is the owner's
    // copy already, else a new copy named "<name> (Instance)".
    static Material* GetInstantiatedMaterial(Material* material, Object* owner, bool quiet);
    InstanceID GetOwnerID() const { return m_Owner; }

    VantaPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    uint32_t GetStateHash() const { return m_StateHash; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }

    // Every live material (class 21 and below).
    static void InvalidateAllDisplayLists();
    static void UpdateAllStateHashes();

    static void RegisterClass();

private:
    void RebuildKeywordSet();
    // Whether colours of the name are converted between the spaces.
    bool ConvertsColor(FastPropertyName name) const;
    // The sheet, built when missing, marked stale; null without a shader to build from.
    ShaderLang::PropertySheet* SheetForWriting();

    PPtr<Shader> m_Shader;
    ShaderLang::PropertySheet* m_Properties = nullptr;
    bool m_DisplayListsStale = false;
    // Recorded display lists per sub-shader: empty without a recording device.
    std::vector<std::vector<void*>> m_DisplayLists;
    int32_t m_CustomRenderQueue = -1;
    InstanceID m_Owner = 0;
    VantaPropertySheet m_SavedProperties;
    std::vector<std::string> m_ShaderKeywords;
    ShaderKeywordSet m_KeywordSet;
    uint32_t m_ShadowCollectorHash = 0;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_StateHash = 0;
};
} // namespace Vanta

// Registers the shader layer's asset classes (shader, material, shader-name map, compute
// shader) and the material as the placeholder base of procedural materials.
void RegisterShaderAssetClasses();
