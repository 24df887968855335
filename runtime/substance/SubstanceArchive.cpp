/*
 * Keeps a package's bytes together with linked data blocks stored by prototype name, and registers
 * the substance classes with the engine. SaveLinkedData copies a block once per name, the getters
 * hand out the stored pointer, and the destructor frees it, so callers must not free it or keep it
 * past the archive. Registration also ties the substance system's creation and destruction to the
 * archive class's callbacks.
 */
#include "runtime/substance/SubstanceArchive.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/substance/ProceduralMaterial.h"
#include "runtime/substance/ProceduralTexture.h"
#include "runtime/substance/SubstanceLinking.h"
#include "runtime/substance/SubstanceSystem.h"

#include <cstring>

SubstanceArchive::SubstanceArchive(MemoryLabel label, int mode) : NamedObject(label, mode), m_PackageData(kMemDynamicArray)
{
}

SubstanceArchive::~SubstanceArchive()
{
    // No queued, computing or finished work of this archive's materials may outlive it;
    // forgetting may wait for the worker, which must not find the registry locked.
    UnlockObjectRegistry();
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->ForgetArchive(this);
    LockObjectRegistry();
    // The blocks are freed only after ForgetArchive has returned, since work still running could
    // be reading them.
    for (auto& entry : m_LinkedData)
        FreeWithLabel(entry.second.data, kMemSubstance);
    m_LinkedData.clear();
    m_PushedPrototypes.clear();
}

void SubstanceArchive::SetPackageData(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_PackageData.Assign(bytes, bytes + size);
}

int SubstanceArchive::SaveLinkedData(const std::string& prototypeName, const void* data, size_t length)
{
    // The first block stays in place, so pointers already handed out by GetLinkedData remain
    // valid; the caller gets 0 for the second save.
    if (m_LinkedData.count(prototypeName) != 0)
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return 0;
    }
    // An empty block still gets one byte, so a null here means only that allocation failed, and
    // GetLinkedData can tell an empty block (a pointer, size 0) from a missing one (null).
    void* copy = AllocateWithLabel(length == 0 ? 1 : length, 32, kMemSubstance, kAllocateOptionMayFail, __FILE__, __LINE__);
    if (copy == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return 0;
    }
    if (length != 0)
        std::memcpy(copy, data, length);
    m_LinkedData.emplace(prototypeName, LinkedBlock{copy, length});
    return 1;
}

bool SubstanceArchive::HasLinkedData(const std::string& prototypeName) const
{
    return m_LinkedData.count(prototypeName) != 0;
}

const void* SubstanceArchive::GetLinkedData(const std::string& prototypeName) const
{
    auto found = m_LinkedData.find(prototypeName);
    return found == m_LinkedData.end() ? nullptr : found->second.data;
}

size_t SubstanceArchive::GetLinkedDataSize(const std::string& prototypeName) const
{
    // A size of 0 stands for both a missing and an empty block; HasLinkedData tells them apart.
    auto found = m_LinkedData.find(prototypeName);
    return found == m_LinkedData.end() ? 0 : found->second.size;
}

IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

void SubstanceArchive::RegisterClass()
{
    EnsureClassRegistered(kClassNamedObject);
    RegisterClassRecordOf<SubstanceArchive>("SubstanceArchive", false);
}

void RegisterSubstanceClasses()
{
    // The system lives from the engine's graphics start to its clean-up; the class's
    // initialisation before graphics has nothing to do.
    RegisterClassCallbacks(SubstanceArchive::kClassID, &SubstanceArchive::RegisterClass, [] {},
                           [] {
                               CreateSubstanceSystem();
                               // The link batch is set as soon as the system exists; the test
                               // covers creation that leaves none.
                               if (SubstanceSystem* system = GetSubstanceSystem())
                                   system->SetLinkBatch(&PackSubstanceBatch);
                           },
                           [] {
                               if (GetSubstanceSystem())
                                   DestroySubstanceSystem();
                           });
    RegisterClassCallbacks(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ProceduralTexture::kClassID, &ProceduralTexture::RegisterClass, nullptr, nullptr, nullptr);
}
