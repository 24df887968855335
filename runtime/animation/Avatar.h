#pragma once
// The avatar asset: the skeleton an Animator drives (generic, or humanoid with its
// nodes mapped onto the human bones), kept as one avatar constant in the avatar's own
// allocator, and a table turning name hashes back into names. Animators link
// themselves into its users and hear "OnDidModifyAvatar" when it is loaded again or
// destroyed.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/player/DependentLinks.h"

#include <cstdint>
#include <map>
#include <string>

// Name hash to name ("m_TOS"); a read keeps the first of repeated keys.
using AnimationNameTable = std::map<uint32_t, std::string>;

class Avatar : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 90;

    Avatar(MemoryLabel label, int mode);
    ~Avatar() override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void PostLoad(int mode) override;
    // Rebuilds the human skeleton index array when its count differs from the human
    // skeleton's node count.
    void CheckConsistency() override;

    // Null before a constant was read (or when the stored one was refused).
    const kinetra::AvatarConstant* GetAsset() const { return m_Avatar; }
    bool IsHuman() const { return m_Avatar && m_Avatar->IsHuman(); }
    DependentList& GetUsers() { return m_Users; }
    const AnimationNameTable& GetNameTable() const { return m_TOS; }
    // The name of a hash, or an empty text.
    std::string StringFromID(uint32_t id) const;

    static void RegisterClass();

private:
    void EnsureConstant(size_t reserve);
    void DropConstant();

    kinetra::memory::ChainedAllocator m_Allocator{kinetra::memory::ChainedAllocator::kDefaultBlockSize};
    kinetra::AvatarConstant* m_Avatar = nullptr;
    AnimationNameTable m_TOS;
    uint32_t m_AvatarSize = 0;
    DependentList m_Users{this};
};

// Bytes a stored constant may reserve before it is read: the stored size, but never
// more than the rest of the stream can describe (it is only a hint).
size_t BoundedConstantReserve(uint32_t storedSize, size_t bytesLeft, size_t recordSize);
