/*
 * Reads, checks and stores the avatar constant. Transfer makes the record through EnsureConstant
 * and hands the object's own allocator to the nested records by way of the transfer's user data,
 * so that whatever they create on the way lives as long as the constant. A read that was refused
 * at any step ends in DropConstant, leaving the object without a constant but still usable.
 * PostLoad and the destructor tell the linked users that what they hold from this avatar has
 * changed.
 */
#include "runtime/animation/Avatar.h"

#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstdio>

// The smaller bound wins: a stored size of 1000000 with 2000 bytes left and a 400-byte record
// gives 2656, while a stored size of 1500 stays 1500.
size_t BoundedConstantReserve(uint32_t storedSize, size_t bytesLeft, size_t recordSize)
{
    return std::min<size_t>(storedSize, bytesLeft + recordSize + 256);
}

Avatar::Avatar(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

Avatar::~Avatar()
{
    // Users are told first, while the constant and the names still exist; the list is emptied
    // before either goes away.
    m_Users.NotifyAll(kOnDidModifyAvatar);
    m_Users.Clear();
    m_TOS.clear();
    DropConstant();
}

void Avatar::EnsureConstant(size_t reserve)
{
    // A constant already present is kept, so a repeated read fills the same record.
    if (m_Avatar)
        return;
    m_Allocator.Reserve(reserve);
    m_Avatar = m_Allocator.Construct<kinetra::AvatarConstant>();
}

void Avatar::DropConstant()
{
    m_Avatar = nullptr;
    m_Allocator.ReleaseAll();
}

std::string Avatar::StringFromID(uint32_t id) const
{
    auto found = m_TOS.find(id);
    return found == m_TOS.end() ? std::string() : found->second;
}

void Avatar::PostLoad(int)
{
    m_Users.NotifyAll(kOnDidModifyAvatar);
}

void Avatar::CheckConsistency()
{
    if (!m_Avatar || !m_Avatar->m_Human)
        return;
    kinetra::Human& human = *m_Avatar->m_Human;
    const kinetra::Skeleton* humanSkeleton = human.m_Skeleton.Get();
    const uint32_t count = humanSkeleton ? humanSkeleton->NodeCount() : 0;
    if (!count || m_Avatar->m_HumanSkeletonIndexArray.count == count)
        return;
    // The array comes from the constant's allocator and so shares its lifetime. If there is no
    // memory, the old array stays as it was.
    auto* indices = static_cast<int32_t*>(m_Allocator.Allocate(sizeof(int32_t) * count, 4));
    if (!indices)
        return;
    // Without an avatar skeleton every entry stays -1.
    std::fill_n(indices, count, -1);
    if (const kinetra::Skeleton* skeleton = m_Avatar->m_AvatarSkeleton.Get())
        kinetra::SkeletonBuildIndexArray(indices, *humanSkeleton, *skeleton);
    m_Avatar->m_HumanSkeletonIndexArray.count = count;
    m_Avatar->m_HumanSkeletonIndexArray.data.Set(indices);
}

template <class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
    {
        // The stored size pre-sizes a constant about to be read; a writer making a
        // default constant has no use for it (and it came from outside).
        size_t reserve = 0;
        if constexpr (TransferFunction::IsReading())
        {
            BufferedCacheReader& cache = transfer.GetCache();
            // The sizes are unsigned, so a position at or past the end must give 0 rather than a
            // huge difference.
            const size_t left = cache.GetRangeEnd() > cache.GetPosition() ? cache.GetRangeEnd() - cache.GetPosition() : 0;
            reserve = BoundedConstantReserve(m_AvatarSize, left, sizeof(kinetra::AvatarConstant));
        }
        EnsureConstant(reserve);
        kinetra::BlobTransferContext context;
        context.allocator = &m_Allocator;
        void* previous = transfer.GetUserData();
        transfer.SetUserData(&context);
        if (m_Avatar)
            transfer.Transfer(*m_Avatar, "m_Avatar");
        else
        {
            // The scratch record takes up the constant's fields, so m_TOS is still read from its
            // own place.
            kinetra::AvatarConstant scratch;
            transfer.Transfer(scratch, "m_Avatar");
            context.Refuse("no memory for the avatar constant");
        }
        // The context is a local of this block; the transfer must not keep pointing to it.
        transfer.SetUserData(previous);
        if constexpr (TransferFunction::IsReading())
        {
            // The whole constant is checked only if no nested record was refused, so the first
            // reason is the one logged.
            if (context.error.empty() && m_Avatar)
                if (const char* why = kinetra::CheckAvatarConstant(*m_Avatar))
                    context.Refuse(why);
            if (!context.error.empty())
            {
                char message[512];
                std::snprintf(message, sizeof message, "Avatar %s: the avatar constant was refused (%s)", GetName(),
                              context.error.c_str());
                LogEngineMessage(message, 0, __FILE__, __LINE__, kLogError, this);
                DropConstant();
            }
        }
    }
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        kinetra::AvatarConstant scratch;
        transfer.Transfer(scratch, "m_Avatar");
    }
    transfer.Transfer(m_TOS, "m_TOS");
}

IMPLEMENT_OBJECT_SERIALIZE(Avatar)

void Avatar::RegisterClass()
{
    RegisterClassRecordOf<Avatar>("Avatar", false);
}
