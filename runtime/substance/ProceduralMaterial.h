#pragma once
// A material whose textures are computed at run time by the procedural-texture kit from
// one graph of a package (a SubstanceArchive): the graph's name, its output textures, its
// inputs with their current values, the loading behaviour that decides when the outputs
// are computed, an optional time animation, and the hash that names its output cache.
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Material.h"
#include "runtime/substance/SubstanceArchive.h"
#include "runtime/substance/SubstanceSystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class ProceduralTexture;
class Texture2D;

// One input value as stored: four floats and a texture reference.
struct SubstanceStoredValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
        transfer.Align();
    }
};

struct SubstanceInput
{
    enum : unsigned
    {
        InputFlag_NoHint = 0x01,
        InputFlag_Changed = 0x02,
        InputFlag_Hint = 0x04,
        InputFlag_Push = 0x08,
        InputFlag_Clamp = 0x10,
    };
    // The kit value types.
    enum : int
    {
        kTypeFloat1 = 0,
        kTypeFloat4 = 3,
        kTypeInt1 = 4,
        kTypeImage = 5,
        kTypeInt2 = 8,
        kTypeInt4 = 10,
    };
    // The property kinds of `type`.
    enum : int
    {
        kPropertyEnum = 7,
        kPropertyTexture = 8,
    };

    std::string name;
    std::string label;
    std::string group;
    int type = 1;
    SubstanceStoredValue value;
    int internalType = 0;
    unsigned internalIndex = 0;
    unsigned internalIdentifier = 0;
    // The input's UID in the current link; not stored.
    unsigned linkedIdentifier = 0;
    std::vector<std::string> componentLabels;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    unsigned flags = InputFlag_Push;
    // Package UIDs of the outputs whose content depends on this input.
    std::set<unsigned> alteredTexturesUID;

    // Components of a numeric kit type (1–4), -1 for the others.
    static int ComponentCount(int internalType);
    static bool IsIntegerType(int internalType)
    {
        return internalType == kTypeInt1 || (internalType >= kTypeInt2 && internalType <= kTypeInt4);
    }

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(label, "label");
        transfer.Transfer(group, "group");
        transfer.Transfer(type, "type");
        transfer.Transfer(value, "value");
        transfer.Transfer(internalType, "internalType");
        transfer.Transfer(internalIndex, "internalIndex");
        transfer.Transfer(internalIdentifier, "internalIdentifier");
        transfer.Transfer(componentLabels, "componentLabels");
        transfer.Transfer(minimum, "minimum");
        transfer.Transfer(maximum, "maximum");
        transfer.Transfer(step, "step");
        transfer.Transfer(flags, "flags");
        transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
        transfer.Transfer(enumValues, "enumValues");
        if constexpr (TransferFunction::IsReading())
            flags = (flags & ~(InputFlag_Hint | InputFlag_Push)) | InputFlag_Push;
    }
};

struct Hash128
{
    std::array<uint8_t, 16> bytes{};

    bool operator==(const Hash128&) const = default;
    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[static_cast<size_t>(i)], kNames[i]);
    }
};

// The image handed to the kit for one texture input; owned by the material.
struct SubstanceTextureInputSlot
{
    Texture2D* source = nullptr;
    PixelImage* image = nullptr;
    SubstanceTextureInputDesc* descriptor = nullptr; // zeroed at creation
    uint16_t* buffer = nullptr;    // 16-bit pixels, for the kit's 16-bit formats only
};

// One linked package shared by the materials linked together.
struct SubstanceLinkedData
{
    void* linkedData = nullptr;
    SubstanceHandle* handle = nullptr;
    int referenceCount = 0;
    bool ownsData = true;
};

class ProceduralMaterial : public Vanta::Material, public SubstanceMaterialBase
{
public:
    using Super = Vanta::Material;
    static constexpr int kClassID = 185;

    enum : unsigned
    {
        Flag_Rebuild = 0x8,
        Flag_ConstSizeSeed = 0x20,
        Flag_Clone = 0x80,
        Flag_ReadableOutputs = 0x1000,
        Flag_OutputsCached = 0x8000,
        Flag_InputsChangedSinceSave = 0x10000,
    };
    enum LoadingBehavior : int
    {
        LoadingBehavior_OnDemand = 0,
        LoadingBehavior_GenerateWhileLoading = 1,
        LoadingBehavior_GenerateAfterLoad = 2,
        LoadingBehavior_Baked = 3,
        LoadingBehavior_GenerateWhileLoadingCached = 4,
        LoadingBehavior_OnDemandCached = 5,
    };

    ProceduralMaterial(MemoryLabel label, int mode);
    ~ProceduralMaterial() override;
    DECLARE_OBJECT_SERIALIZE()
    int GetClassID() const override { return kClassID; }
    // Main thread: prepares the references and queues the computation its behaviour asks
    // for; registers a time-animated material.
    void PostLoad(int mode) override;
    // Loading thread: prepares the references and queues behaviours 1 and 4 for linking.
    void PostLoadThreaded() override;

    // SubstanceMaterialBase.
    SubstanceHandle* GetSubstanceHandle() const override { return m_LinkedData ? m_LinkedData->handle : nullptr; }
    const void* GetLinkedDataRecord() const override { return m_LinkedData; }
    const void* GetResolvedPackage() const override { return m_ResolvedPackage; }
    Object* GetLogContext() override { return this; }
    // Clamps, rounds or checks the value as its input's type asks and marks it changed;
    // a new output size or seed of a material that linked them in links it again, alone.
    void ApplyInputValue(const std::string& name, const SubstanceValue& value) override;
    // Worker: the outputs from the output cache, else pushes the changed inputs, selects
    // the outputs they alter (and those never computed) and starts the kit.
    int StartComputation(SubstanceOutputs& outputs) override;
    // Frees the texture inputs' images after the computation that ends an intake pass.
    void ReleaseTextureInputBuffers() override;
    // Pushes "$time" at most once per update-rate milliseconds (at once when time goes back).
    void UpdateAnimation(float time) override;
    // The kit asks for a texture input's image during a computation (worker).
    void OnTextureInputRequest(void* inputIndex, void* descriptor) override;
    // Hands the kit the image of the texture input of that index, in the format it asks.
    void ApplyTextureInput(unsigned inputIndex, SubstanceTextureInputDesc& request);

    // Main thread: asks for a new computation (a clone first gets textures of its own).
    void RebuildTextures();
    // Gives a clone textures of its own, then asks for linking.
    void InstantiateTextures();
    // Queues a value for an input the material has; other names do nothing.
    void QueueInputValue(const std::string& name, const SubstanceValue& value);

    // The output cache (behaviours 4 and 5): the entry folder named by the hash, the
    // outputs read before a computation (1 when every output came from it) and written
    // after it.
    std::string GetCacheFolder() const;
    int LoadCachedOutputs(SubstanceOutputs& outputs, std::set<uint32_t>& cachedSet);
    void SaveCachedOutputs(const SubstanceOutputs& outputs, const std::set<uint32_t>& cachedSet);

    // The first input of exactly that name, or null.
    SubstanceInput* FindInput(const std::string& name);
    int GetGenerationBudgetLevel() const { return m_GenerationBudgetLevel; }
    void SetGenerationBudgetLevel(int level) { m_GenerationBudgetLevel = level; }
    int GetRestingBudgetLevel() const { return m_RestingBudgetLevel; }

    // Resolves the package, the texture inputs' sources and the output textures (mode 0 on
    // the main thread, 1 on the loading thread, where classes are checked); marks the
    // material broken when it cannot be computed.
    void PrepareReferences(int mode);
    // Completes the package half of each texture's alpha-source UID.
    void ResolveAlphaSources();
    // A per-owner copy sharing its source's textures until its first rebuild.
    ProceduralMaterial* Clone();
    // Leaves the shared linked package; the last material frees it.
    void ReleaseLinkedData();
    // A texture of this material is being destroyed: the material drops it and can no
    // longer be computed.
    void ForgetTexture(const ProceduralTexture* texture);
    bool HoldsTexture(const ProceduralTexture* texture) const
    {
        return std::find(m_ResolvedTextures.begin(), m_ResolvedTextures.end(), texture) != m_ResolvedTextures.end();
    }

    SubstanceArchive* GetResolvedArchive() const { return m_ResolvedPackage; }
    const std::string& GetPrototypeName() const { return m_PrototypeName; }
    std::vector<ProceduralTexture*>& GetResolvedTextures() { return m_ResolvedTextures; }
    std::vector<PPtr<ProceduralTexture>>& GetTextureReferences() { return m_Textures; }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    std::vector<SubstanceTextureInputSlot>& GetTextureInputs() { return m_TextureInputs; }
    SubstanceLinkedData* GetLinkedData() const { return m_LinkedData; }
    void SetLinkedData(SubstanceLinkedData* data) { m_LinkedData = data; }
    const Hash128& GetHash() const { return m_Hash; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    InstanceID GetPackageInstanceID() const { return m_SubstancePackage.GetInstanceID(); }

    // Fields the content tools and tests set directly.
    void SetPackage(SubstanceArchive* archive) { m_SubstancePackage = PPtr<SubstanceArchive>(archive); }
    void SetPrototypeName(const std::string& name) { m_PrototypeName = name; }
    void SetHash(const Hash128& hash) { m_Hash = hash; }
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }

    float m_LastAnimationTime = 0.0f;

    static void RegisterClass();

private:
    void ApplyInputs(int pass, std::set<uint32_t>& renderSet, bool& changed);
    void ApplyOutputs(int pass, std::set<uint32_t>& renderSet, const std::set<uint32_t>& cachedSet, bool& changed);
    static void ReleaseTextureInputImage(SubstanceTextureInputSlot& slot);
    bool ReadCacheFile(std::string& path, SubstanceOutputs& outputs, const std::string& folder,
                       ProceduralTexture* texture);
    bool WriteCacheFile(std::string& path, const std::string& folder, ProceduralTexture* texture,
                        const SubstanceTextureOutput& record);

    void NameEmptyPrototype()
    {
        if (m_PrototypeName.empty())
            m_PrototypeName = GetName();
    }

    PPtr<SubstanceArchive> m_SubstancePackage;
    SubstanceArchive* m_ResolvedPackage = nullptr;
    SubstanceLinkedData* m_LinkedData = nullptr;
    std::string m_PrototypeName;
    int m_Width = 9;
    int m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<ProceduralTexture*> m_ResolvedTextures;
    std::vector<SubstanceInput> m_Inputs;
    Hash128 m_Hash;
    std::vector<SubstanceTextureInputSlot> m_TextureInputs;
    int m_AnimationUpdateRate = 42;
};

// Rebuilds every procedural material's textures after the engine reloaded its textures
// (the texture system's hook).
void ReloadProceduralMaterials(bool unload, bool reload);

template <class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Flags, "m_Flags");
    if constexpr (TransferFunction::IsReading())
        m_Flags &= ~(0x1u | Flag_InputsChangedSinceSave);
    else
        m_Flags &= ~Flag_InputsChangedSinceSave;
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    NameEmptyPrototype();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
}
