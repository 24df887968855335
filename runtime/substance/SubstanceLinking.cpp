/*
 * Turns a batch of procedural materials into one linked record that they share. PackSubstances
 * resets each usable material's UIDs, pushes its archive's package where needed, shuffles one
 * output per texture and collects the material. LinkPacked then narrows the linker to the
 * collected outputs and obtains the linked bytes, and AttachLinkedData makes the kit handle over
 * them and counts the materials that take the record. In the 64-bit texture UIDs the high half is
 * read as the output's UID in the package, the low half as its UID in the current link. A failure
 * in one material's own steps breaks that material, while a failure in a shared step breaks all
 * those still taking part.
 */
#include "runtime/substance/SubstanceLinking.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/substance/ProceduralMaterial.h"
#include "runtime/substance/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

namespace
{
// The material whose package is being pushed: the linker's UID-change callback runs
// inside the push and updates its textures and inputs. Linking is serialised by the
// system's intake mutex.
ProceduralMaterial* s_PackingMaterial = nullptr;

// For the UID 0x0000000700000009 this gives 9, the UID in the current link, and HighHalf gives 7,
// the UID in the package.
uint32_t LowHalf(uint64_t uid)
{
    return static_cast<uint32_t>(uid);
}

uint32_t HighHalf(uint64_t uid)
{
    return static_cast<uint32_t>(uid >> 32);
}

// Runs when the linker renames an output (kind 0) or an input (kind 1) during a push. Matching
// goes by the package UIDs, which a rename leaves alone, so the result does not depend on what an
// earlier link left in the other fields.
void OnLinkerUIDChange(void*, unsigned kind, unsigned previous, unsigned next)
{
    ProceduralMaterial* material = s_PackingMaterial;
    if (material == nullptr)
        return;
    if (kind == 0)
    {
        // There is no early exit here: one renamed output can be the source of a texture and also
        // the alpha source of others, and each of them has to follow.
        for (ProceduralTexture* texture : material->GetResolvedTextures())
        {
            if (texture == nullptr)
                continue;
            if (HighHalf(texture->GetSubstanceTextureUID()) == previous)
                texture->SetOutputUID(next);
            // Only the low half is replaced. With previous 7 and next 9, an alpha source of
            // 0x0000000700000007 becomes 0x0000000700000009, and its high half still matches 7.
            if (HighHalf(texture->GetAlphaSourceUID()) == previous)
                texture->SetAlphaSourceUID((texture->GetAlphaSourceUID() & ~0xffffffffull) | next);
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : material->GetInputs())
            if (input.internalIdentifier == previous)
            {
                // AttachLinkedData looks inputs up by this value in the linked handle, so a rename
                // that missed it would make the input count as missing there.
                input.linkedIdentifier = next;
                break;
            }
    }
}

void Break(ProceduralMaterial* material)
{
    // PackSubstances skips materials that carry this flag, so a broken material also stays out of
    // later batches until the flag is cleared.
    material->m_Flags |= SubstanceMaterialBase::Flag_Broken;
}

// Asks a separate link of the package for the inputs' UIDs in the package.
bool LearnInputIdentifiers(ProceduralMaterial& material, const SubstanceArchive& archive)
{
    // This link has a context of its own with no UID-change callback, so nothing it does reaches
    // s_PackingMaterial or the batch's linker.
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    const void* linked = nullptr;
    size_t size = 0;
    // The steps stop at the first failure. The two pointers start out null, so the releases at the
    // end free just what was created.
    bool ok = substanceLinkerContextCreate(&context, kSubstanceLinkerVersion, kSubstanceLinkerPlatform) == 0 &&
              substanceLinkerHandleCreate(&linker, context) == 0 &&
              substanceLinkerHandlePushAssemblyMemory(linker, archive.GetPackageData(), archive.GetPackageSize()) == 0 &&
              substanceLinkerHandleLink(linker, &linked, &size) == 0;
    if (ok)
    {
        SubstanceSystem* system = GetSubstanceSystem();
        SubstanceHandle* handle = nullptr;
        if (system && substanceHandleInit(&handle, system->GetContext(), linked, size, 0) == 0)
        {
            for (SubstanceInput& input : material.GetInputs())
            {
                // The lookup goes by internalIndex, the input's position in the package's handle.
                // An input whose description cannot be had keeps the identifier it came with.
                SubstanceInputDesc desc;
                if (substanceHandleInputDesc(handle, input.internalIndex, &desc) == 0)
                    input.internalIdentifier = desc.uid;
            }
            // The handle goes before the linker, because it was made over bytes that the linker
            // returned and that were not copied.
            substanceHandleRelease(handle);
        }
    }
    if (linker)
        substanceLinkerHandleRelease(linker);
    if (context)
        substanceLinkerContextRelease(context);
    return ok;
}

// Takes the whole batch and not just the packed materials: one that broke after its push has left
// marks on its archive too. Marks left behind would make the next batch skip a push that its new
// linker needs. Archives shared by several materials are simply cleared again.
void ClearPushedState(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
        if (SubstanceArchive* archive = material->GetResolvedArchive())
        {
            archive->m_Pushed = false;
            archive->m_PushedPrototypes.clear();
        }
}

void BreakAll(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
        Break(material);
}

// Links the pushed materials; returns the record the materials took (or null).
// Selects the packed materials' outputs and links them into a new record, which holds
// its bytes apart from the linker's (a copy, or the archive's). Null when the work
// ended, every material concerned broken.
SubstanceLinkedData* LinkPacked(SubstanceLinkerHandle* linker, std::vector<ProceduralMaterial*>& packed,
                                size_t& linkedSize)
{
    linkedSize = 0;
    // Everything is deselected first, so outputs of materials that failed after their package was
    // pushed do not stay selected through the push alone.
    if (substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectNone, 0) != 0)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        BreakAll(packed);
        return nullptr;
    }
    // Walks backwards because a failing material is erased on the way. Erasing index 2 of 4 moves
    // the last material down to 2, but that one has been visited already, and indexes 1 and 0 are
    // unaffected.
    for (size_t i = packed.size(); i-- > 0;)
    {
        ProceduralMaterial* material = packed[i];
        for (ProceduralTexture* texture : material->GetResolvedTextures())
        {
            if (texture == nullptr)
                continue;
            // Selection goes by the UID that ShuffleOutputs noted before it gave the texture its
            // shuffled one.
            const unsigned result = substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOne, texture->m_PreShuffleUID);
            if (result != 0)
            {
                ErrorString(FormatString("Failed to pack substance (Substance_Linker_Select_Select, %d)",
                                         static_cast<int>(result)).c_str());
                Break(material);
                packed.erase(packed.begin() + static_cast<std::ptrdiff_t>(i));
                // Leaves the texture loop at once, since the material has just been taken off the
                // list; the outer loop goes on with the next one.
                break;
            }
        }
    }
    if (packed.empty())
        return nullptr;
    void* memory = AllocateWithLabel(sizeof(SubstanceLinkedData), 32, kMemSubstance, kAllocateOptionMayFail, __FILE__,
                                     __LINE__);
    if (memory == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        BreakAll(packed);
        return nullptr;
    }
    // Built in place in labelled memory, so it has to be released through FreeLinkedData, which
    // runs the destructor and frees with the same label.
    auto* record = new (memory) SubstanceLinkedData();
    ProceduralMaterial* first = packed.front();
    SubstanceArchive* archive = first->GetResolvedArchive();
    // The archive's stored bytes serve a single prototype, so they are used or filled only when
    // the clone is alone in the batch. A link of several materials holds the outputs of them all.
    const bool clone = packed.size() == 1 && (first->m_Flags & ProceduralMaterial::Flag_Clone) != 0;
    if (clone && archive && archive->HasLinkedData(first->GetPrototypeName()))
    {
        // A clone of a prototype linked before borrows the bytes the archive keeps, with
        // the length the archive keeps beside them: the kit refuses a handle over a size
        // of 0 (it reads the linked bytes within the size it is given), so a clone made
        // with 0 would be broken instead of computed.
        record->linkedData = const_cast<void*>(archive->GetLinkedData(first->GetPrototypeName()));
        linkedSize = archive->GetLinkedDataSize(first->GetPrototypeName());
        // Borrowed bytes remain the archive's property: FreeLinkedData leaves them alone, and
        // other clones may be using them at the same time.
        record->ownsData = false;
    }
    else
    {
        // These bytes belong to the linker, which PackSubstances releases before the kit handle is
        // made. They are therefore copied below, either into the archive or into the record.
        const void* bytes = nullptr;
        if (substanceLinkerHandleLink(linker, &bytes, &linkedSize) != 0)
        {
            ErrorStringObject("Failed to pack substances (substanceLinkerHandleLink)", first);
            BreakAll(packed);
            // Safe at this stage of the record's life because it has neither handle nor bytes yet,
            // so just the record itself is freed.
            FreeLinkedData(record);
            return nullptr;
        }
        bool stored = false;
        if (clone && archive)
        {
            // The archive makes the copy, and the record must point at that copy and not at the
            // linker's bytes. When the archive declines, the material is not broken: it gets a
            // private copy below.
            if (archive->SaveLinkedData(first->GetPrototypeName(), bytes, linkedSize) == 1)
            {
                record->linkedData = const_cast<void*>(archive->GetLinkedData(first->GetPrototypeName()));
                record->ownsData = false;
                stored = true;
            }
            else
                WarningString(FormatString("Failed to save SBSBIN data for material %s", first->GetName()).c_str());
        }
        if (!stored)
        {
            // Asks for at least one byte, so that a null result means the allocation failed and
            // not that the link was empty.
            record->linkedData = AllocateWithLabel(linkedSize == 0 ? 1 : linkedSize, 32, kMemSubstance,
                                                   kAllocateOptionMayFail, __FILE__, __LINE__);
            if (record->linkedData == nullptr)
            {
                ErrorString("Could not allocate memory for Substance linked data");
                BreakAll(packed);
                FreeLinkedData(record);
                return nullptr;
            }
            if (linkedSize != 0)
                std::memcpy(record->linkedData, bytes, linkedSize);
            // Set once the private copy exists; from here FreeLinkedData frees the bytes together
            // with the record.
            record->ownsData = true;
        }
    }
    return record;
}

// Makes the record's kit handle and gives the record to every packed material whose
// inputs it finds; a record no material takes is released.
void AttachLinkedData(SubstanceLinkedData* record, size_t linkedSize, std::vector<ProceduralMaterial*>& packed)
{
    ProceduralMaterial* first = packed.front();
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr ||
        substanceHandleInit(&record->handle, system->GetContext(), record->linkedData, linkedSize, 0) != 0)
    {
        // Cleared so that FreeLinkedData does not release a handle whose initialisation failed.
        record->handle = nullptr;
        ErrorStringObject("Failed to pack substances (substanceHandleInit)", first);
        BreakAll(packed);
        FreeLinkedData(record);
        return;
    }
    // The handle's inputs by UID (the first index of each), asked once for the batch.
    std::unordered_map<uint32_t, unsigned> indexByUID;
    {
        SubstanceInputDesc desc;
        // The kit is asked for index 0, 1, 2 and so on until it reports an error, which marks the
        // end of the inputs. emplace does not overwrite: if UID 40 turns up at indexes 2 and 5,
        // the map keeps 2.
        for (unsigned index = 0; substanceHandleInputDesc(record->handle, index, &desc) == 0; ++index)
            indexByUID.emplace(desc.uid, index);
    }
    for (ProceduralMaterial* material : packed)
    {
        bool missing = false;
        for (SubstanceInput& input : material->GetInputs())
        {
            auto found = indexByUID.find(input.linkedIdentifier);
            // 0xFFFFFFFF stands for an input the linked handle does not have. That is accepted for
            // a size or seed input of a material with Flag_ConstSizeSeed, because PackSubstances
            // links those in as constants; for other inputs it makes the material broken. The loop
            // runs on after a miss, so the remaining indexes are refreshed as well.
            input.internalIndex = found == indexByUID.end() ? 0xFFFFFFFFu : found->second;
            if (input.internalIndex == 0xFFFFFFFFu &&
                !((material->m_Flags & ProceduralMaterial::Flag_ConstSizeSeed) != 0 && IsSizeOrSeedInput(input.name)))
                missing = true;
        }
        if (missing)
        {
            ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", material);
            Break(material);
            continue;
        }
        material->SetLinkedData(record);
        // One count for each material that took the record. A count of zero after the loop means
        // that nobody else will release it.
        ++record->referenceCount;
    }
    if (record->referenceCount == 0)
        FreeLinkedData(record);
}
} // namespace

bool IsSizeOrSeedInput(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// Saturates before the cast, because converting a float outside the int range is undefined in C++.
// So 3.7 gives 3, -3.7 gives -3, 3e9 gives INT32_MAX and negative infinity gives INT32_MIN.
int32_t TruncateToInt(float value)
{
    // NaN needs its own test first: it fails every comparison, so the range check below would take
    // it for too large.
    if (std::isnan(value))
        return 0;
    if (!(std::fabs(value) < 2147483520.0f))
        return value < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<int32_t>(value);
}

// Accepts null and half-built records, which the failure paths rely on. The handle is released
// before the bytes it was made over.
void FreeLinkedData(SubstanceLinkedData* data)
{
    if (data == nullptr)
        return;
    if (data->handle)
        substanceHandleRelease(data->handle);
    if (data->ownsData && data->linkedData)
        FreeWithLabel(data->linkedData, kMemSubstance);
    data->~SubstanceLinkedData();
    FreeWithLabel(data, kMemSubstance);
}

// Formats 32 and 33 share one code, and a format not listed yields 0 instead of an error.
unsigned OutputFormatCode(int textureFormat)
{
    switch (textureFormat)
    {
    case 10: return 1;
    case 12: return 17;
    case 32:
    case 33: return 7;
    case 34: return 11;
    default: return 0;
    }
}

// Builds four 16-byte entries, one for each channel of the output, followed by a 32-bit flag at
// byte 64. Within an entry the source UID is at 0, the channel at 4, the scale at 8 and the offset
// at 12, so the third entry's channel sits at byte 36.
std::array<uint8_t, kSubstanceChannelLayoutSize> BuildChannelLayout(const ProceduralTexture& texture)
{
    struct Entry
    {
        uint32_t uid;
        uint32_t channel;
        float scale;
        float offset;
    };
    const uint32_t self = LowHalf(texture.GetSubstanceTextureUID());
    Entry rgba[4];
    uint32_t flag = 0;
    switch (texture.GetUsageMode())
    {
    case 3:
        rgba[0] = rgba[1] = rgba[2] = {self, 1, 1.0f, 0.0f};
        rgba[3] = {self, 0, 0.0f, 1.0f};
        flag = 1;
        break;
    case 4:
        rgba[0] = {self, 0, 0.0f, 1.0f};
        rgba[1] = {self, 1, 1.0f, 0.0f};
        rgba[2] = {self, 2, 0.0f, 1.0f};
        rgba[3] = {self, 3, 0.0f, 1.0f};
        flag = 1;
        break;
    default:
    {
        const uint32_t alphaUID = LowHalf(texture.GetAlphaSourceUID());
        // The alpha comes from another output only when an alpha source is set and its UID in the
        // link is not zero; otherwise the texture's own output supplies it.
        const uint32_t alphaSource = texture.GetAlphaSource() != 0 && alphaUID != 0 ? alphaUID : self;
        rgba[0] = {self, 0, 0.0f, 0.0f};
        rgba[1] = {self, 1, 0.0f, 0.0f};
        rgba[2] = {self, 2, 0.0f, 0.0f};
        rgba[3] = {alphaSource, texture.IsAlphaSourceGrayscale() ? 0u : 3u, 0.0f, 0.0f};
        break;
    }
    }
    // ARGB32 keeps its channels in the order A, R, G, B.
    const Entry ordered[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    const Entry argb[4] = {rgba[3], rgba[0], rgba[1], rgba[2]};
    // Just the order of the entries changes for device format 5: the alpha entry moves from the
    // last place to the first and the other three shift down by one.
    const Entry* entries = texture.GetDeviceFormat() == 5 ? argb : ordered;
    // Zeroed at the start, so scale and offset read as 0 in the usage modes that leave the flag at
    // 0.
    std::array<uint8_t, kSubstanceChannelLayoutSize> record{};
    for (int i = 0; i < 4; ++i)
    {
        uint8_t* at = record.data() + 16 * i;
        std::memcpy(at, &entries[i].uid, 4);
        std::memcpy(at + 4, &entries[i].channel, 4);
        if (flag)
        {
            std::memcpy(at + 8, &entries[i].scale, 4);
            std::memcpy(at + 12, &entries[i].offset, 4);
        }
    }
    std::memcpy(record.data() + 64, &flag, 4);
    return record;
}

unsigned ShuffleOutputs(SubstanceLinkerHandle* linker, ProceduralMaterial& material)
{
    for (ProceduralTexture* texture : material.GetResolvedTextures())
    {
        if (texture == nullptr)
            continue;
        // Noted before SetOutputUID below, because LinkPacked selects by this value.
        texture->m_PreShuffleUID = LowHalf(texture->GetSubstanceTextureUID());
        const auto layout = BuildChannelLayout(*texture);
        unsigned uid = 0;
        const unsigned result = substanceLinkerHandleShuffleOutput(
            linker, &uid, OutputFormatCode(texture->GetDeviceFormat()), static_cast<unsigned>(texture->GetMipmapSetting()),
            kSubstanceShuffleByLayout, layout.data());
        if (result != 0)
            return result;
        // Only this texture takes the shuffled UID. Textures that use the same output for their
        // alpha keep the UID it had after the push, and their own layouts are built from that.
        texture->SetOutputUID(uid);
        if (texture->GetAlphaSource() != 0)
        {
            const uint32_t alphaPackageUID = HighHalf(texture->GetAlphaSourceUID());
            const uint32_t packageUID = HighHalf(texture->GetSubstanceTextureUID());
            // An input that alters the alpha's output now changes this texture as well. With
            // package UIDs 5 for the alpha and 8 for the texture, an input listing {5} ends up
            // with {5, 8}, so a change to it also counts for output 8.
            for (SubstanceInput& input : material.GetInputs())
                if (input.alteredTexturesUID.count(alphaPackageUID) != 0)
                    input.alteredTexturesUID.insert(packageUID);
        }
    }
    return 0;
}

// Entries must not be null. Nothing has been pushed when the linker cannot be set up, so that path
// has no archive marks to clear.
void PackSubstances(const std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    if (substanceLinkerContextCreate(&context, kSubstanceLinkerVersion, kSubstanceLinkerPlatform) != 0 ||
        substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDChange, &OnLinkerUIDChange) != 0 ||
        substanceLinkerHandleCreate(&linker, context) != 0)
    {
        ErrorString("Failed to initialize substance linker");
        BreakAll(materials);
        if (linker)
            substanceLinkerHandleRelease(linker);
        if (context)
            substanceLinkerContextRelease(context);
        return;
    }
    std::vector<ProceduralMaterial*> packed;
    for (ProceduralMaterial* material : materials)
    {
        if (material->m_Flags & SubstanceMaterialBase::Flag_Broken)
            continue;
        SubstanceArchive* archive = material->GetResolvedArchive();
        if (archive == nullptr)
        {
            // A baked material without its package keeps its baked textures and is left
            // out of the link.
            continue;
        }
        // Has to be set before the push, since the UID-change callback finds its material through
        // it. It is reset after the loop so that no later callback touches a material.
        s_PackingMaterial = material;
        // The low halves start again from the package UIDs, dropping those of an earlier link.
        // This precedes the push because the callback overwrites just the ones the linker renames;
        // the input and alpha resets below come first for the same reason.
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture)
                texture->SetOutputUID(HighHalf(texture->GetSubstanceTextureUID()));
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        // A zero identifier on the first input is taken to mean that none of them has been learned
        // yet, so the extra link is normally paid for once.
        if (!inputs.empty() && inputs.front().internalIdentifier == 0 && !LearnInputIdentifiers(*material, *archive))
        {
            ErrorStringObject("Failed to initialize substance linker", material);
            Break(material);
            continue;
        }
        for (SubstanceInput& input : inputs)
            input.linkedIdentifier = input.internalIdentifier;
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture)
                texture->SetAlphaSourceUID((texture->GetAlphaSourceUID() & ~0xffffffffull) |
                                           HighHalf(texture->GetAlphaSourceUID()));
        // One push serves materials of different prototypes from the same archive, but a second
        // material of the same prototype needs its own set of outputs. With prototypes A, B, A the
        // package is pushed for the first A, reused for B and pushed again for the last A.
        if (!archive->m_Pushed || archive->m_PushedPrototypes.count(material->GetPrototypeName()) != 0)
        {
            if (substanceLinkerHandlePushAssemblyMemory(linker, archive->GetPackageData(), archive->GetPackageSize()) != 0)
            {
                ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", material);
                Break(material);
                continue;
            }
            archive->m_Pushed = true;
        }
        archive->m_PushedPrototypes.insert(material->GetPrototypeName());
        const unsigned shuffled = ShuffleOutputs(linker, *material);
        if (shuffled != 0)
        {
            ErrorString(FormatString("Failed to pack substance (ShuffleOutputs, %d)", static_cast<int>(shuffled)).c_str());
            Break(material);
            continue;
        }
        if (material->m_Flags & ProceduralMaterial::Flag_ConstSizeSeed)
            for (SubstanceInput& input : inputs)
            {
                if (!IsSizeOrSeedInput(input.name))
                    continue;
                // The kit takes these constants as four integers while the material keeps floats,
                // so all four components are converted, used or not.
                const int value[4] = {TruncateToInt(input.value.scalar[0]), TruncateToInt(input.value.scalar[1]),
                                      TruncateToInt(input.value.scalar[2]), TruncateToInt(input.value.scalar[3])};
                if (substanceLinkerHandleConstantInput(linker, input.linkedIdentifier, value) != 0)
                    break;
            }
        // Reached only after the push and the shuffles went through, so LinkPacked can count on
        // every listed material having its outputs in the linker.
        packed.push_back(material);
    }
    s_PackingMaterial = nullptr;
    size_t linkedSize = 0;
    SubstanceLinkedData* record = packed.empty() ? nullptr : LinkPacked(linker, packed, linkedSize);
    // The packages' pushed state is cleared and the linker released before the kit
    // handle is made over the record's own bytes.
    ClearPushedState(materials);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
    if (record)
        AttachLinkedData(record, linkedSize, packed);
}

// The cast yields null for other material types and for null entries, so PackSubstances receives
// only procedural materials.
void PackSubstanceBatch(std::vector<SubstanceMaterialBase*>& materials)
{
    std::vector<ProceduralMaterial*> procedural;
    procedural.reserve(materials.size());
    for (SubstanceMaterialBase* material : materials)
        if (auto* concrete = dynamic_cast<ProceduralMaterial*>(material))
            procedural.push_back(concrete);
    PackSubstances(procedural);
}
