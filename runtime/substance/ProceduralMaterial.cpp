#include "runtime/substance/ProceduralMaterial.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/blitter/Blitter.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/substance/ProceduralTexture.h"
#include "runtime/substance/SubstanceLinking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
// Guards looking an input up by name together with what is done with the input found,
// for every procedural material. Taken after the system's mutexes, never before.
std::recursive_mutex& InputMutex()
{
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}

// The live object of `id` when it is of class `classID` (or derived) and built as such;
// the loading thread resolves through the any-thread lookup.
Object* ResolveOfClass(InstanceID id, int classID, int mode)
{
    if (id == 0)
        return nullptr;
    Object* object = nullptr;
    if (mode == 1)
        object = ResolveInstanceIDFromAnyThread(id);
    else
    {
        object = Object::FindByInstanceID(id);
        if (object == nullptr)
            object = LoadObjectByInstanceID(id);
    }
    // Checked on both threads: a reference from a file may name an object of any class.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), classID) || object->IsPlaceholder())
        return nullptr;
    return object;
}

} // namespace

int SubstanceInput::ComponentCount(int internalType)
{
    static const int kCounts[11] = {1, 2, 3, 4, 1, -1, -1, -1, 2, 3, 4};
    return internalType >= 0 && internalType <= 10 ? kCounts[internalType] : -1;
}

ProceduralMaterial::ProceduralMaterial(MemoryLabel label, int mode) : Material(label, mode)
{
    m_LoadingBehavior = LoadingBehavior_GenerateWhileLoading;
}

ProceduralMaterial::~ProceduralMaterial()
{
    // Forgetting may wait for the worker, which must not find the registry locked.
    UnlockObjectRegistry();
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->ForgetMaterial(this);
    LockObjectRegistry();
    // The textures that name this material as their owner stop pointing at it.
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
        if (auto* texture = dynamic_cast<ProceduralTexture*>(Object::FindByInstanceID(reference.GetInstanceID())))
            texture->ForgetOwnerMaterial(this);
    ReleaseLinkedData();
    for (SubstanceTextureInputSlot& slot : m_TextureInputs)
    {
        delete slot.descriptor;
        ReleaseTextureInputImage(slot);
        if (slot.buffer)
            FreeWithLabel(slot.buffer, kMemSubstance);
    }
    m_TextureInputs.clear();
}

SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

void ProceduralMaterial::PrepareReferences(int mode)
{
    if (m_Textures.empty())
    {
        m_Flags |= Flag_Broken;
        return;
    }
    m_ResolvedPackage =
        static_cast<SubstanceArchive*>(ResolveOfClass(m_SubstancePackage.GetInstanceID(), SubstanceArchive::kClassID, mode));
    if (m_ResolvedPackage == nullptr)
        m_SubstancePackage = PPtr<SubstanceArchive>();
    if (m_ResolvedPackage == nullptr && m_LoadingBehavior != LoadingBehavior_Baked)
    {
        m_Flags |= Flag_Broken;
        return;
    }
    size_t slot = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != SubstanceInput::kTypeImage)
            continue;
        if (m_TextureInputs.size() < slot + 1)
        {
            SubstanceTextureInputSlot added;
            added.descriptor = new SubstanceTextureInputDesc();
            m_TextureInputs.push_back(added);
        }
        auto* source =
            static_cast<Texture2D*>(ResolveOfClass(input.value.texture.GetInstanceID(), Texture2D::kClassID, mode));
        if (source == nullptr)
            input.value.texture = PPtr<Texture2D>();
        m_TextureInputs[slot].source = source;
        ++slot;
    }
    m_ResolvedTextures.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        auto* texture = static_cast<ProceduralTexture*>(
            ResolveOfClass(m_Textures[i].GetInstanceID(), ProceduralTexture::kClassID, mode));
        m_ResolvedTextures[i] = texture;
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            m_Flags |= Flag_Broken;
            return;
        }
        texture->SetOwnerMaterial(this);
    }
}

void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        if (texture == nullptr || texture->GetAlphaSource() == 0 || (texture->GetAlphaSourceUID() >> 32) != 0)
            continue;
        for (ProceduralTexture* source : m_ResolvedTextures)
            if (source && source->GetType() == texture->GetAlphaSource())
            {
                const uint64_t packageHalf = source->GetSubstanceTextureUID() & ~0xffffffffull;
                texture->SetAlphaSourceUID(packageHalf | (texture->GetAlphaSourceUID() & 0xffffffffull));
                break;
            }
    }
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    auto* copy = static_cast<ProceduralMaterial*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (copy == nullptr)
        return nullptr;
    copy->Reset();
    copy->PostLoad(4);
    copy->m_SubstancePackage = m_SubstancePackage;
    copy->m_PrototypeName = m_PrototypeName;
    copy->m_Width = m_Width;
    copy->m_Height = m_Height;
    copy->m_Textures = m_Textures;
    copy->m_AnimationUpdateRate = m_AnimationUpdateRate;
    copy->m_Inputs = m_Inputs;
    copy->m_LoadingBehavior = m_LoadingBehavior;
    // Every bit but the constant size and seed; the two bits that place the source in
    // the system's work (the last of an intake pass, removed from the system) stay its
    // own: a copy marked as removed would be left in the system's lists when it goes.
    const unsigned dropped = static_cast<unsigned>(Flag_ConstSizeSeed) | static_cast<unsigned>(Flag_LastOfIntake) |
                             static_cast<unsigned>(Flag_Forgotten);
    copy->m_Flags = (m_Flags & ~dropped) | Flag_Rebuild | Flag_Clone;
    copy->PrepareReferences(0);
    // Its post-load ran before the flags were copied: an animated copy is registered now.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->RegisterAnimated(copy);
    return copy;
}

void ProceduralMaterial::ReleaseLinkedData()
{
    if (m_LinkedData)
    {
        if (m_LinkedData->referenceCount <= 1)
            FreeLinkedData(m_LinkedData);
        else
            --m_LinkedData->referenceCount;
    }
    m_LinkedData = nullptr;
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::InputFlag_Push;
}

void ProceduralMaterial::ForgetTexture(const ProceduralTexture* texture)
{
    for (size_t i = 0; i < m_ResolvedTextures.size(); ++i)
        if (m_ResolvedTextures[i] == texture)
        {
            m_ResolvedTextures[i] = nullptr;
            m_Flags |= Flag_Broken;
        }
}

void ProceduralMaterial::PostLoadThreaded()
{
    PrepareReferences(1);
    ResolveAlphaSources();
    if (m_LoadingBehavior == LoadingBehavior_GenerateWhileLoading ||
        m_LoadingBehavior == LoadingBehavior_GenerateWhileLoadingCached)
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->QueueForLinking(this);
}

void ProceduralMaterial::PostLoad(int mode)
{
    Super::PostLoad(mode);
    SubstanceSystem* system = GetSubstanceSystem();
    if ((mode & 0x2) == 0)
    {
        PrepareReferences(0);
        ResolveAlphaSources();
        if (system && m_LoadingBehavior != LoadingBehavior_OnDemand && m_LoadingBehavior != LoadingBehavior_OnDemandCached)
            system->QueueForComputation(this);
    }
    if (system)
        system->RegisterAnimated(this);
}

void ProceduralMaterial::RebuildTextures()
{
    if (m_Flags & Flag_Rebuild)
    {
        InstantiateTextures();
        return;
    }
    if (IsPlayModeActive() && m_LoadingBehavior == LoadingBehavior_Baked)
        return;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueForComputation(this);
}

void ProceduralMaterial::InstantiateTextures()
{
    m_Flags &= ~static_cast<unsigned>(Flag_Rebuild);
    if (IsPlayModeActive() && m_LoadingBehavior == LoadingBehavior_Baked)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        auto* texture =
            static_cast<ProceduralTexture*>(ResolveOfClass(reference.GetInstanceID(), ProceduralTexture::kClassID, 0));
        ProceduralTexture* copy = texture ? texture->CloneForMaterial(this) : nullptr;
        reference = PPtr<ProceduralTexture>(copy);
    }
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::InputFlag_Push;
    PrepareReferences(0);
    if (m_LoadingBehavior == LoadingBehavior_OnDemand || m_LoadingBehavior == LoadingBehavior_OnDemandCached)
        m_Flags |= Flag_LinkedForLoad;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueForLinking(this);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate < 1)
        return;
    if (!(time < m_LastAnimationTime || time > m_LastAnimationTime + static_cast<float>(m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastAnimationTime = time;
    SubstanceValue value;
    value.scalar[0] = time;
    QueueInputValue("$time", value);
    RebuildTextures();
}

void ProceduralMaterial::QueueInputValue(const std::string& name, const SubstanceValue& value)
{
    {
        std::lock_guard<std::recursive_mutex> lock(InputMutex());
        if (FindInput(name) == nullptr)
            return;
    }
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueInputChange(this, name, value);
}

void ProceduralMaterial::ApplyInputValue(const std::string& name, const SubstanceValue& given)
{
    std::lock_guard<std::recursive_mutex> lock(InputMutex());
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    SubstanceValue value = given;
    const int components = SubstanceInput::ComponentCount(input->internalType);
    if (input->type == SubstanceInput::kPropertyEnum && !input->enumValues.empty())
    {
        const int32_t wanted = TruncateToInt(value.scalar[0]);
        const bool known = std::any_of(input->enumValues.begin(), input->enumValues.end(),
                                       [&](const SubstanceEnumItem& item) { return item.value == wanted; });
        if (!known)
            value.scalar[0] = static_cast<float>(input->enumValues.front().value);
    }
    else if (components > 0)
    {
        const bool integer = SubstanceInput::IsIntegerType(input->internalType);
        const bool clamp = (input->flags & SubstanceInput::InputFlag_Clamp) != 0;
        for (int c = 0; c < components; ++c)
        {
            float& x = value.scalar[c];
            if (integer)
            {
                int32_t r = TruncateToInt(x + 0.5f);
                if (clamp)
                {
                    if (r < TruncateToInt(input->minimum))
                        r = TruncateToInt(input->minimum);
                    else
                        r = std::min(r, TruncateToInt(input->maximum));
                }
                x = static_cast<float>(r);
            }
            else if (clamp)
            {
                if (x < input->minimum)
                    x = input->minimum;
                else if (x > input->maximum)
                    x = input->maximum;
            }
        }
    }
    bool changed = false;
    if (input->type == SubstanceInput::kPropertyTexture)
    {
        input->value.texture = PPtr<Texture2D>::FromInstanceID(value.texture);
        changed = true;
    }
    else if (components > 0)
    {
        const size_t bytes = sizeof(float) * static_cast<size_t>(components);
        if (std::memcmp(value.scalar, input->value.scalar, bytes) != 0)
        {
            std::memcpy(input->value.scalar, value.scalar, bytes);
            changed = true;
        }
    }
    if (changed)
    {
        input->flags |= SubstanceInput::InputFlag_Changed;
        if (m_LoadingBehavior == LoadingBehavior_GenerateWhileLoadingCached ||
            m_LoadingBehavior == LoadingBehavior_OnDemandCached)
            m_Flags |= Flag_InputsChangedSinceSave;
    }
    if ((m_Flags & Flag_ConstSizeSeed) != 0 && IsSizeOrSeedInput(name))
    {
        // Both become ordinary inputs of a new link of this material alone, which the
        // worker makes in its next intake, under its intake lock. Linking here at once
        // would take that lock inside the system's input-changes lock (QueueForLinking
        // applies queued changes under it), while the worker's intake holds the intake
        // lock and takes the input-changes lock to queue the linked materials: the two
        // threads would wait on each other. Without the lock the link would overlap the
        // worker's own (one packing material, the packages' pushed state).
        m_Flags &= ~static_cast<unsigned>(Flag_ConstSizeSeed);
        ReleaseLinkedData();
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->QueueForLinking(this);
    }
}

void ProceduralMaterial::ApplyInputs(int pass, std::set<uint32_t>& renderSet, bool& changed)
{
    SubstanceHandle* handle = GetSubstanceHandle();
    size_t slot = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        const bool image = input.internalType == SubstanceInput::kTypeImage;
        const size_t k = slot;
        if (image)
            ++slot;
        if ((m_Flags & Flag_ConstSizeSeed) != 0 && IsSizeOrSeedInput(input.name))
            continue;
        if (pass == 1)
        {
            if (input.flags & (SubstanceInput::InputFlag_Changed | SubstanceInput::InputFlag_Hint))
            {
                if ((input.flags & SubstanceInput::InputFlag_NoHint) == 0 &&
                    substanceHandlePushInput(handle, kSubstanceInputHint, input.internalIndex,
                                             static_cast<unsigned>(input.internalType), nullptr, 0) != 0)
                    ErrorStringObject("Failed to apply substance input as hint", this);
                changed = true;
                input.flags &= ~static_cast<unsigned>(SubstanceInput::InputFlag_Changed);
            }
            if (input.flags & SubstanceInput::InputFlag_Push)
            {
                changed = true;
                input.flags &= ~static_cast<unsigned>(SubstanceInput::InputFlag_Push);
            }
            continue;
        }
        if ((input.flags & (SubstanceInput::InputFlag_Changed | SubstanceInput::InputFlag_Push)) == 0)
            continue;
        unsigned result = 0;
        const unsigned type = static_cast<unsigned>(input.internalType);
        if (input.internalType >= 0 && input.internalType <= SubstanceInput::kTypeFloat4)
            result = substanceHandlePushInput(handle, 0, input.internalIndex, type, input.value.scalar, 0);
        else if (SubstanceInput::IsIntegerType(input.internalType))
        {
            const int32_t ints[4] = {TruncateToInt(input.value.scalar[0]), TruncateToInt(input.value.scalar[1]),
                                     TruncateToInt(input.value.scalar[2]), TruncateToInt(input.value.scalar[3])};
            result = substanceHandlePushInput(handle, 0, input.internalIndex, type, ints, 0);
        }
        else if (image)
        {
            if (k < m_TextureInputs.size())
                result = substanceHandlePushInput(handle, 0, input.internalIndex, type, m_TextureInputs[k].descriptor, 0);
            else
                ErrorStringObject("failed to apply substance input image", this);
        }
        else
            ErrorStringObject("unsupported substance input type", this);
        if (result != 0)
            ErrorStringObject("Failed to apply substance input", this);
        renderSet.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

void ProceduralMaterial::ApplyOutputs(int pass, std::set<uint32_t>& renderSet, const std::set<uint32_t>& cachedSet,
                                      bool& changed)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (pass == 0)
        for (ProceduralTexture* texture : m_ResolvedTextures)
            if (texture && texture->GetCurrentImage().width == 0)
            {
                renderSet.insert(static_cast<uint32_t>(texture->GetSubstanceTextureUID() >> 32));
                changed = true;
            }
    std::vector<unsigned> uids;
    if (system)
        system->GetOutputTextures().clear();
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        if (texture == nullptr)
            continue;
        const auto packageUID = static_cast<uint32_t>(texture->GetSubstanceTextureUID() >> 32);
        if (renderSet.count(packageUID) == 0 || cachedSet.count(packageUID) != 0)
            continue;
        const auto currentUID = static_cast<uint32_t>(texture->GetSubstanceTextureUID());
        if (system)
            system->GetOutputTextures()[currentUID] = texture;
        uids.push_back(currentUID);
    }
    if (uids.empty())
    {
        renderSet.clear();
        changed = false;
        return;
    }
    const unsigned flags = pass == 0 ? kSubstanceOutputsByUID : kSubstanceOutputsByUIDSecondPass;
    if (substanceHandlePushOutputs(GetSubstanceHandle(), flags, uids.data(), static_cast<unsigned>(uids.size()), 0) != 0)
        ErrorStringObject("Failed to apply substance texture outputs", this);
}

int ProceduralMaterial::StartComputation(SubstanceOutputs& outputs)
{
    if (m_Flags & Flag_Broken)
        return 1;
    SubstanceHandle* handle = GetSubstanceHandle();
    if (handle == nullptr)
        return 0;
    std::set<uint32_t> cachedSet;
    if (LoadCachedOutputs(outputs, cachedSet) == 1)
    {
        for (SubstanceInput& input : m_Inputs)
            input.flags &= ~static_cast<unsigned>(SubstanceInput::InputFlag_Push);
        return 1;
    }
    SubstanceSystem* system = GetSubstanceSystem();
    if (system)
        system->UpdateBudgetOwner();
    std::set<uint32_t> renderSet;
    bool changed = false;
    ApplyInputs(0, renderSet, changed);
    if (m_Flags & Flag_ReadableOutputs)
        for (ProceduralTexture* texture : m_ResolvedTextures)
            if (texture)
                renderSet.insert(static_cast<uint32_t>(texture->GetSubstanceTextureUID() >> 32));
    ApplyOutputs(0, renderSet, cachedSet, changed);
    ApplyInputs(1, renderSet, changed);
    ApplyOutputs(1, renderSet, cachedSet, changed);
    if ((m_Flags & Flag_ReadableOutputs) == 0 && !changed)
    {
        substanceHandleEndComputation(handle);
        return 0;
    }
    if (substanceHandleStart(handle, 0) != 0)
        ErrorStringObject("Failed to start substance computation", this);
    substanceHandleEndComputation(handle);
    SaveCachedOutputs(outputs, cachedSet);
    return 1;
}

void ProceduralMaterial::OnTextureInputRequest(void* inputIndex, void* descriptor)
{
    if (descriptor != nullptr)
        ApplyTextureInput(static_cast<unsigned>(reinterpret_cast<uintptr_t>(inputIndex)),
                          *static_cast<SubstanceTextureInputDesc*>(descriptor));
}

namespace
{
// The image format a kit texture-input code is handed in, and the channels of its 16-bit
// form (0: no 16-bit buffer); false for a code the engine does not convert to.
bool TextureInputFormat(int code, int& format, int& wideChannels)
{
    wideChannels = 0;
    switch (code)
    {
    case 0: format = 4; return true;
    case 1: format = 10; return true;
    case 8: format = 3; return true;
    case 9: format = 11; return true;
    case 12: format = 1; return true;
    case 16: format = 4; wideChannels = 4; return true;
    case 17: format = 12; return true;
    case 24: format = 3; wideChannels = 3; return true;
    default: return false;
    }
}

constexpr uint32_t kMaxTextureInputSide = 2048;
} // namespace

void ProceduralMaterial::ApplyTextureInput(unsigned inputIndex, SubstanceTextureInputDesc& request)
{
    size_t k = 0;
    const SubstanceInput* found = nullptr;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalIndex == inputIndex)
        {
            found = &input;
            break;
        }
        if (input.internalType == SubstanceInput::kTypeImage)
            ++k;
    }
    if (found == nullptr || k >= m_TextureInputs.size())
    {
        ErrorStringObject("Failed to push Substance texture input", this);
        return;
    }
    int format = 0, wideChannels = 0;
    if (!TextureInputFormat(request.requestedFormat, format, wideChannels) ||
        request.requestedWidth == 0 || request.requestedHeight == 0 ||
        request.requestedWidth > kMaxTextureInputSide || request.requestedHeight > kMaxTextureInputSide)
    {
        ErrorStringObject("Failed to push Substance texture input : unsupported format", this);
        return;
    }
    SubstanceTextureInputSlot& slot = m_TextureInputs[k];
    // The input's texture as it is now (a value applied since the preparation counts).
    slot.source = static_cast<Texture2D*>(ResolveOfClass(found->value.texture.GetInstanceID(), Texture2D::kClassID, 1));
    SubstanceTextureInputDesc& kept = *slot.descriptor;
    const auto width = static_cast<int>(request.requestedWidth), height = static_cast<int>(request.requestedHeight);
    const bool sameRequest = slot.image != nullptr && kept.requestedWidth == request.requestedWidth &&
                             kept.requestedHeight == request.requestedHeight &&
                             kept.requestedFormat == request.requestedFormat;
    if (!sameRequest)
    {
        kept = request;
        kept.image.width = static_cast<uint16_t>(width);
        kept.image.height = static_cast<uint16_t>(height);
        kept.image.pixelFormat = static_cast<uint8_t>(request.requestedFormat);
        kept.image.channelsOrder = 0;
        kept.image.mipmapCount = request.requestedMipmaps;
        delete slot.image;
        slot.image = new PixelImage(width, height, format);
        if (slot.buffer)
        {
            FreeWithLabel(slot.buffer, kMemSubstance);
            slot.buffer = nullptr;
        }
        if (wideChannels != 0)
        {
            slot.buffer = static_cast<uint16_t*>(
                AllocateWithLabel(static_cast<size_t>(width) * height * wideChannels * 2, 16, kMemSubstance,
                                  kAllocateOptionMayFail, __FILE__, __LINE__));
            if (slot.buffer == nullptr)
            {
                ErrorString("Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
                delete slot.image;
                slot.image = nullptr;
                return;
            }
            kept.image.buffer = slot.buffer;
        }
        else
            kept.image.buffer = slot.image->data;
    }
    PixelImage& image = *slot.image;
    auto fill = [&](float r, float g, float b, float a) {
        auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        const uint8_t rgba[4] = {byte(r), byte(g), byte(b), byte(a)};
        FillPixelImage(image, rgba, kClearBlitterColor | kClearBlitterAlpha);
    };
    if (slot.source == nullptr)
        fill(0, 0, 0, 0);
    else if (slot.source->ExtractImage(image, 0))
        FlipPixelImageY(image);
    else
    {
        ErrorStringObject("Incorrect ProceduralMaterial input", this);
        if (slot.source->GetRawImageData() != nullptr)
            ErrorStringObject("ProceduralMaterial: Texture input is compressed in undecompressable format, you should "
                              "switch it to RAW, then reimport the material",
                              slot.source);
        else
            ErrorStringObject("ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport",
                              slot.source);
        fill(1, 0, 0, 1);
    }
    if (wideChannels != 0 && slot.buffer != nullptr && image.data != nullptr)
        for (size_t i = 0; i < static_cast<size_t>(width) * height * wideChannels; ++i)
            slot.buffer[i] = static_cast<uint16_t>(image.data[i] * 257);
    // The kit reads the answer from its own record.
    request.image = kept.image;
}

void ProceduralMaterial::ReleaseTextureInputImage(SubstanceTextureInputSlot& slot)
{
    delete slot.image;
    slot.image = nullptr;
}

void ProceduralMaterial::ReleaseTextureInputBuffers()
{
    for (SubstanceTextureInputSlot& slot : m_TextureInputs)
        ReleaseTextureInputImage(slot);
}

void ReloadProceduralMaterials(bool unload, bool reload)
{
    std::vector<InstanceID> ids;
    if (Object::FindObjectIDsOfClass(ProceduralMaterial::kClassID, &ids, 1) == 0)
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system)
        system->WaitForLoadBatch(nullptr);
    for (InstanceID id : ids)
    {
        auto* material = static_cast<ProceduralMaterial*>(ResolveOfClass(id, ProceduralMaterial::kClassID, 0));
        if (material == nullptr)
            continue;
        bool rebuild = false;
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture && (texture->GetUploadState() == ProceduralTexture::kBaked ||
                            texture->GetUploadState() == ProceduralTexture::kComputed))
            {
                texture->ResetCurrentImage();
                rebuild = rebuild || reload;
            }
        if ((unload && !reload) || material->m_LoadingBehavior == ProceduralMaterial::LoadingBehavior_Baked)
            for (ProceduralTexture* texture : material->GetResolvedTextures())
            {
                if (texture == nullptr)
                    continue;
                if (unload)
                    texture->UnloadFromDevice();
                if (reload)
                    texture->RestoreOnDevice();
            }
        if (rebuild)
            material->RebuildTextures();
    }
    if (system)
        system->WaitForLoadBatch(nullptr);
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

void ProceduralMaterial::RegisterClass()
{
    EnsureClassRegistered(Vanta::Material::kClassID);
    RegisterClassRecordOf<ProceduralMaterial>("ProceduralMaterial", false);
}
