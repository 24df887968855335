/*
 * Moves raw blocks and object references between the cache and memory for the binary visitors.
 * Both sides must consume the same number of bytes in either reference form, or the fields that
 * follow shift.
 */
#include "runtime/serialize/BinaryTransfer.h"

#include "runtime/core/files/Log.h"
#include "runtime/serialize/PersistentManager.h"

void ReadTransfer::ReadTypelessDataSize(uint32_t& size)
{
    m_Cache.Read(size);
    // A size that cannot fit becomes 0, so the ReadTypelessData that follows touches nothing.
    if (!m_Cache.CanRead(size))
        size = 0;
}

void ReadTransfer::ReadTypelessData(uint32_t size, void* destination)
{
    if (size == 0)
        return;
    if (destination)
        m_Cache.Read(destination, size);
    else
        m_Cache.Skip(size);
    m_Cache.Align();
}

InstanceID ReadTransfer::ReadInstanceID()
{
    int32_t first;
    m_Cache.Read(first);
    if (ConvertsFileReferences())
    {
        LocalFileReference reference;
        reference.fileID = first;
        m_Cache.Read(reference.pathID);
        InstanceID instanceID = 0;
        LocalFileReferenceToInstanceID(reference, instanceID);
        return instanceID;
    }
    // Steps over the zero word WriteInstanceID puts after a plain instance id.
    m_Cache.Skip(4);
    return first;
}

bool ReadTransfer::CheckResourceImageRange(const ResourceImage& image, uint64_t offset, uint64_t size)
{
    // Compares by subtraction, so no sum can overflow. For an image of 100 bytes, offset 90 with
    // size 20 fails because only 10 are left.
    if (offset <= image.GetSize() && size <= image.GetSize() - offset)
        return true;
    // Data said to lie outside the image: as damaged as a read outside the file.
    std::string path = m_Cache.GetCacheReader() ? m_Cache.GetCacheReader()->GetPath() : std::string();
    ErrorString(FormatString("The file '%s' is corrupted! Remove it and launch vanta again!\n[Position out of bounds! "
                             "%llu > %u]",
                             path.c_str(), static_cast<unsigned long long>(offset + size), image.GetSize())
                    .c_str());
    return false;
}

void WriteTransfer::WriteInstanceID(InstanceID instanceID)
{
    if (ConvertsFileReferences())
    {
        LocalFileReference reference;
        InstanceIDToLocalFileReference(instanceID, reference);
        m_Cache.Write(reference.fileID);
        m_Cache.Write(reference.pathID);
        return;
    }
    int32_t zero = 0;
    m_Cache.Write(instanceID);
    m_Cache.Write(zero);
}
