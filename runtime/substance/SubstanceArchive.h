#pragma once
// One package of procedural materials as the kit reads it. Every procedural material
// names its archive; linking pushes the archive's bytes into the kit's linker and keeps
// the linked result of cloned materials here, so that clones of one prototype link once.
// The class's graphics-initialisation and clean-up callbacks own the substance system.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class SubstanceArchive : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 184;

    SubstanceArchive(MemoryLabel label, int mode);
    ~SubstanceArchive() override;
    DECLARE_OBJECT_SERIALIZE()
    int GetClassID() const override { return kClassID; }

    const uint8_t* GetPackageData() const { return m_PackageData.Data(); }
    uint32_t GetPackageSize() const { return static_cast<uint32_t>(m_PackageData.Size()); }
    // Replaces the package bytes (the content tools and tests fill archives this way).
    void SetPackageData(const void* data, size_t size);

    // Copies `length` bytes under the prototype name: 1 when stored, 0 when the name is
    // already stored or the memory could not be had (each with a warning).
    int SaveLinkedData(const std::string& prototypeName, const void* data, size_t length);
    bool HasLinkedData(const std::string& prototypeName) const;
    // The stored block; ask HasLinkedData first (null when absent).
    const void* GetLinkedData(const std::string& prototypeName) const;
    // Its length, kept beside it (0 when absent).
    size_t GetLinkedDataSize(const std::string& prototypeName) const;

    // The link in progress: whether this archive's bytes were pushed, and for which
    // prototypes. Linking clears both after every link.
    bool m_Pushed = false;
    std::set<std::string> m_PushedPrototypes;

    static void RegisterClass();

private:
    DynamicArray<uint8_t> m_PackageData;
    struct LinkedBlock
    {
        void* data = nullptr;
        size_t size = 0;
    };
    std::map<std::string, LinkedBlock> m_LinkedData;
};

template <class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.Align();
    transfer.Align();
}

// Enters the three procedural classes' registration callbacks (the archive's create and
// destroy the substance system with graphics); added to the player's class registrations
// by InstallSubstanceServices.
void RegisterSubstanceClasses();
