/*
 * Opens a serialized file from a path or from memory blocks and builds its objects on request.
 * Either open call installs a cache reader and the read options, then runs ParseHeader, which
 * checks the sizes, finds the metadata and hands a copy to ParseMetadata. That fills the object
 * table and the external references through a bounds-checked cursor. Later lookups search the
 * table by path id, so its order has to be kept. LoadObjectData turns a table entry into an object
 * and streams the entry's bytes in from the same reader.
 */
#include "runtime/serialize/SerializedFile.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/serialize/SerializeTraits.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace
{
// The casts come before the shifts because a byte promotes to int, and a first byte of 128 or more
// shifted by 24 would not fit one. Bytes 0, 0, 0, 84 give 84.
uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Reads the metadata block front to back. Every read is bounds-checked; a read past
// the block's end fails the cursor and yields zeros.
class MetadataCursor
{
public:
    MetadataCursor(const uint8_t* data, size_t length, bool swapped)
        : m_Data(data), m_Length(length), m_Swapped(swapped)
    {
    }

    // Text can leave the position one past the end, so the plain difference would wrap to a huge
    // number there; the comparison turns that into 0.
    size_t Remaining() const { return m_Position < m_Length ? m_Length - m_Position : 0; }
    bool Failed() const { return m_Failed; }
    void Fail() { m_Failed = true; }

    // A failure is sticky: once set, later reads give zeros too and the position stays put.
    // Callers can therefore read several fields in a row and test Failed once before using them.
    bool Take(void* out, size_t size)
    {
        if (m_Failed || Remaining() < size)
        {
            m_Failed = true;
            std::memset(out, 0, size);
            return false;
        }
        std::memcpy(out, m_Data + m_Position, size);
        m_Position += size;
        return true;
    }

    uint32_t U32()
    {
        uint32_t value;
        // Copied rather than read through a pointer, since a text before this field can leave the
        // position unaligned.
        Take(&value, 4);
        return m_Swapped ? __builtin_bswap32(value) : value;
    }
    uint16_t U16()
    {
        uint16_t value;
        Take(&value, 2);
        return m_Swapped ? __builtin_bswap16(value) : value;
    }
    // The low 32 bits of a 64-bit number: its first four bytes in little-endian order,
    // its last four in big-endian order.
    uint32_t Low32Of64()
    {
        // For the number 0x0000000100000005 the little-endian bytes are 05 00 00 00 01 00 00 00,
        // and the first four give 5. In big-endian order 5 sits in the last four, which are then
        // swapped.
        uint8_t bytes[8];
        Take(bytes, 8);
        uint32_t value;
        if (m_Swapped)
        {
            std::memcpy(&value, bytes + 4, 4);
            return __builtin_bswap32(value);
        }
        std::memcpy(&value, bytes, 4);
        return value;
    }
    // Up to the first NUL or the block's end; the cursor then moves past the NUL.
    std::string Text()
    {
        // A position equal to the length still passes and gives an empty text, so a text missing
        // at the very end is no failure. A second one is: the first moved the position past the
        // end.
        if (m_Failed || m_Position > m_Length)
        {
            m_Failed = true;
            return std::string();
        }
        size_t remaining = m_Length - m_Position;
        const uint8_t* begin = m_Data + m_Position;
        const void* nul = remaining ? std::memchr(begin, 0, remaining) : nullptr;
        size_t size = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - begin) : remaining;
        std::string text(reinterpret_cast<const char*>(begin), size);
        m_Position += size + 1;
        return text;
    }

private:
    const uint8_t* m_Data;
    size_t m_Length;
    size_t m_Position = 0;
    bool m_Swapped;
    bool m_Failed = false;
};

bool EngineVersionMatches(const std::string& text)
{
    // With a newline in the text, only what follows the first one counts, and it must be exactly
    // "1": "anything\n1" matches, while "4.6.4p4\n2" does not, although its first part is the
    // expected version.
    size_t newline = text.find('\n');
    if (newline != std::string::npos)
        return text.compare(newline + 1, std::string::npos, "1") == 0;
    return text == SerializedFile::kEngineVersion;
}
}

namespace
{
template <class Reader, class... Args>
Reader* NewReader(MemoryLabel label, Args&&... args)
{
    // The label used here has to reach the CacheReaderDelete that owns the reader, because the
    // memory is given back under that label.
    void* memory = AllocateWithLabel(sizeof(Reader), alignof(Reader), label, 0, __FILE__, __LINE__);
    if (!memory)
        throw std::bad_alloc();
    return new (memory) Reader(std::forward<Args>(args)...);
}
} // namespace

void CacheReaderDelete::operator()(CacheReaderBase* reader) const
{
    // The reader was built by placement new, so its destructor is called by hand before the memory
    // is released. The base pointer is what gets freed, so the base must lie at the start of the
    // allocation.
    reader->~CacheReaderBase();
    FreeWithLabel(reader, label);
}

void* SerializedFile::operator new(size_t size)
{
    void* memory = AllocateWithLabel(size, alignof(SerializedFile), kMemSerialization, 0, __FILE__, __LINE__);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void SerializedFile::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemSerialization);
}

SerializedFile::SerializedFile() = default;

SerializedFile::~SerializedFile()
{
    for (ExternalFileReference* block : m_ExternalBlocks)
    {
        // Each block was constructed in full by ResizeExternalReferences, so all its entries are
        // destroyed, including those beyond m_ExternalCount.
        std::destroy_n(block, kExternalReferenceBlock);
        FreeWithLabel(block, kMemSerialization);
    }
}

bool SerializedFile::OpenFromPath(const std::string& path, ResourceImageGroup& images, size_t blockSize,
                                  int blockCount, uint32_t options, uint32_t startOffset)
{
    m_StartOffset = startOffset;
    m_Reader = std::unique_ptr<CacheReaderBase, CacheReaderDelete>(
        NewReader<FileCacherRead>(kMemFile, path, blockSize, blockCount), CacheReaderDelete{kMemFile});
    // The images move over before the header is checked, so the caller has given them up even when
    // the open fails.
    for (int i = 0; i < ResourceImageGroup::kEntryCount; ++i)
        m_Images.images[i] = std::move(images.images[i]);
    // Set before parsing: ParseMetadata looks at the built-in resource bit to decide whether the
    // engine version matters.
    m_ReadOptions = options | kReadOptionsOpened;
    return ParseHeader();
}

bool SerializedFile::OpenFromMemory(uint8_t* const* blocks, size_t byteSize, uint32_t startOffset, uint32_t options)
{
    // Only this way of opening sets the flag; a file opened from a path keeps 0.
    m_MemoryBacked = 1;
    m_StartOffset = startOffset;
    m_Reader = std::unique_ptr<CacheReaderBase, CacheReaderDelete>(
        NewReader<MemoryCacherReadBlocks>(kMemSerialization, blocks, byteSize, MemoryCacherReadBlocks::kDefaultBlockSize),
        CacheReaderDelete{kMemSerialization});
    m_ReadOptions = options | kReadOptionsOpened;
    return ParseHeader();
}

bool SerializedFile::ParseHeader()
{
    const uint64_t length = m_Reader->GetLength();
    // The first test keeps the subtraction in the second from wrapping. Together they make sure
    // that a whole header lies behind the start offset.
    if (length < kHeaderSize || length - kHeaderSize < m_StartOffset)
        return false;

    uint8_t header[kHeaderSize];
    m_Reader->ReadUncached(header, m_StartOffset, kHeaderSize);
    const uint32_t metadataSize = BigEndian32(header + 0);
    const uint32_t fileSize = BigEndian32(header + 4);
    const uint32_t version = BigEndian32(header + 8);
    uint32_t dataOffset = BigEndian32(header + 12);

    // Rejections in this function before ParseMetadata return false without a message; only a
    // metadata failure is logged here.
    if (metadataSize == 0xFFFFFFFFu || version == 1 || version > kCurrentFormatVersion)
        return false;
    // Added in 64 bits, so that a large start offset plus a large file size cannot wrap to a small
    // sum.
    if (uint64_t(m_StartOffset) + fileSize > length)
        return false;

    uint64_t metadataPosition;
    size_t metadataLength;
    uint32_t dataEnd;
    if (version == kCurrentFormatVersion)
    {
        if (dataOffset > fileSize)
            return false;
        // The metadata is part of the file; a size reaching past its end is not read.
        if (uint64_t(kHeaderSize) + metadataSize > fileSize)
            return false;
        metadataPosition = uint64_t(m_StartOffset) + kHeaderSize;
        metadataLength = metadataSize;
        m_ByteSwap = header[16];
        dataEnd = fileSize;
    }
    else
    {
        // The block must hold at least its byte-order byte, and the limit by the file size keeps
        // the next subtraction from wrapping.
        if (metadataSize == 0 || metadataSize > fileSize)
            return false;
        // The metadata is the tail of the file. With file size 100 and metadata size 30, the byte
        // order is at 70, the metadata proper is the 29 bytes from 71, and object data must end by
        // 70.
        const uint64_t byteOrderPosition = uint64_t(m_StartOffset) + (fileSize - metadataSize);
        m_Reader->ReadUncached(&m_ByteSwap, static_cast<size_t>(byteOrderPosition), 1);
        metadataPosition = byteOrderPosition + 1;
        metadataLength = metadataSize - 1;
        dataOffset = 0;
        dataEnd = fileSize - metadataSize;
    }
    // Checked after both branches because each layout takes the byte from another place.
    if (m_ByteSwap > 1)
        return false;
    m_FormatVersion = version;

    DynamicArray<uint8_t> metadata(kMemSerialization);
    metadata.Resize(static_cast<uint32_t>(metadataLength), 0);
    if (metadataLength)
        m_Reader->ReadUncached(metadata.Data(), static_cast<size_t>(metadataPosition), metadataLength);
    // The message below follows any metadata failure, so a wrong target platform or engine version
    // logs its own reason first and then this general one.
    if (!ParseMetadata(version, dataOffset, metadata.Data(), metadataLength, dataEnd, m_ByteSwap == 1))
    {
        ErrorString(
            FormatString("Failed to read file '%s' because it is corrupted.", m_Reader->GetPath().c_str()).c_str());
        return false;
    }
    return true;
}

bool SerializedFile::ParseMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                                   uint32_t dataEnd, bool swapped)
{
    MetadataCursor cursor(metadata, length, swapped);

    std::string engineVersion;
    if (version >= 7)
        engineVersion = cursor.Text();
    if (version >= 8)
    {
        int32_t target = static_cast<int32_t>(cursor.U32());
        if (cursor.Failed())
            return false;
        // Stored before the comparison, so a refused file still tells its platform. Files before
        // version 8 carry none and keep the initial -2.
        m_TargetPlatform = target;
        if (target != kTargetPlatform)
        {
            ErrorString(FormatString("The file can not be loaded because it was created for another build target "
                                     "that is not compatible with this platform.\nPlease make sure to build asset "
                                     "bundles using the build target platform that it is used by.\nFile's Build "
                                     "target is: %d\n",
                                     target)
                            .c_str());
            return false;
        }
    }

    const uint32_t hasTypeTrees = cursor.U32();
    if (cursor.Failed())
        return false;
    // This is only a message: parsing goes on, and the engine version check further down is
    // skipped for such a file.
    if (hasTypeTrees != 0)
        ErrorString("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");

    const uint32_t longPathIDs = version >= 7 ? cursor.U32() : 0;
    const uint32_t objectCount = cursor.U32();
    if (cursor.Failed())
        return false;
    // A short entry is four 4-byte fields and two 2-byte ones, 20 bytes; a long path id adds 4.
    const size_t entrySize = longPathIDs ? 24 : 20;
    // Dividing avoids the overflow that multiplying count by size could bring, and the test comes
    // before the reserve so that a wrong count asks for no memory. With 25 bytes left and short
    // entries, 25 / 20 allows one object.
    if (objectCount > cursor.Remaining() / entrySize)
        return false; // more entries than the block can hold
    m_Objects.clear();
    m_Objects.reserve(objectCount);

    for (uint32_t i = 0; i < objectCount; ++i)
    {
        SerializedObjectInfo info;
        info.pathID = static_cast<int32_t>(longPathIDs ? cursor.Low32Of64() : cursor.U32());
        const uint32_t byteStart = cursor.U32();
        info.byteSize = static_cast<int32_t>(cursor.U32());
        info.typeID = static_cast<int32_t>(cursor.U32());
        info.classID = static_cast<int16_t>(cursor.U16());
        info.isDestroyed = cursor.U16();
        if (cursor.Failed())
            return false;
        // Older layouts pass a data offset of 0, so their byte start is already counted from the
        // file's first byte.
        info.byteStart = static_cast<int32_t>(byteStart + dataOffset);
        // The sum is made in 64 bits. An object at 80 with 4 bytes fits a data end of 84; with 5
        // bytes it does not. In older layouts the data end is the start of the metadata, so no
        // object may overlap it.
        if (info.byteStart < 0 || info.byteSize < 0 ||
            int64_t(info.byteStart) + int64_t(info.byteSize) > int64_t(dataEnd))
            return false;
        if (info.classID == 1012)
            info.classID = 1011;
        if (info.typeID == 1012)
            info.typeID = 1011;
        m_Objects.push_back(info);
    }

    // Placed after the table because a file without objects is accepted whatever its version text
    // says. Before version 7 the text is empty and never matches, so such a file needs one of the
    // other exemptions to hold objects.
    if (hasTypeTrees == 0 && !m_Objects.empty() && (m_ReadOptions & kBuiltinResourceFile) == 0 &&
        !EngineVersionMatches(engineVersion))
    {
        std::string path = m_Reader ? m_Reader->GetPath() : std::string();
        ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual "
                                 "version: %s.",
                                 path.c_str(), kEngineVersion, engineVersion.c_str())
                        .c_str());
        return false;
    }

    const uint32_t referenceCount = cursor.U32();
    if (cursor.Failed())
        return false;
    // Smallest reference: its path text's NUL; from version 5 also the GUID and the
    // type, from version 6 one more text.
    const size_t smallestReference = version >= 6 ? 22 : version >= 5 ? 21 : 1;
    // The same guard as for the object count: the references are allocated only once the remaining
    // bytes could hold them.
    if (referenceCount > cursor.Remaining() / smallestReference)
        return false;
    ResizeExternalReferences(referenceCount);
    for (uint32_t i = 0; i < referenceCount; ++i)
    {
        ExternalFileReference& reference = ExternalAt(i);
        if (version >= 5)
        {
            // The text is not kept, but it must be read to bring the cursor to the GUID.
            if (version >= 6)
                cursor.Text();
            for (uint32_t& word : reference.guid)
                word = cursor.U32();
            reference.type = static_cast<int32_t>(cursor.U32());
        }
        reference.pathName = cursor.Text();
        if (cursor.Failed())
            return false;
    }
    if (version >= 5)
    {
        // Read only to check that the block reaches this far; it may be empty or lack its NUL.
        cursor.Text();
        if (cursor.Failed())
            return false;
    }
    return true;
}

const SerializedObjectInfo* SerializedFile::Find(int32_t pathID) const
{
    // The search needs ascending path ids. ParseMetadata keeps the file's order and does not sort,
    // so the file has to list them that way. The returned pointer goes stale when DestroyObject
    // inserts an entry.
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                               [](const SerializedObjectInfo& info, int32_t id) { return info.pathID < id; });
    if (it == m_Objects.end() || it->pathID != pathID)
        return nullptr;
    return &*it;
}

bool SerializedFile::IsAvailable(int32_t pathID) const
{
    const SerializedObjectInfo* info = Find(pathID);
    return info && info->isDestroyed == 0;
}

int SerializedFile::GetClassIDOfObject(int32_t pathID) const
{
    // Destroyed entries answer too, with their recorded class, or 0 when DestroyObject added them.
    const SerializedObjectInfo* info = Find(pathID);
    return info ? info->classID : -1;
}

void SerializedFile::GetLoadableObjectIDs(std::vector<int32_t>& out) const
{
    // The ids are appended; what the caller already had in the vector stays.
    out.reserve(out.size() + m_Objects.size());
    for (const SerializedObjectInfo& info : m_Objects)
    {
        if (info.isDestroyed)
            continue;
        const Object::ClassRecord* record = Object::ClassIDToRecord(info.classID);
        if (record && record->factory)
            out.push_back(info.pathID);
    }
}

int32_t SerializedFile::GetHighestPathID() const
{
    // The last entry is the highest because the table is sorted. Destroyed entries count as well.
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

bool SerializedFile::DestroyObject(int32_t pathID)
{
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                               [](const SerializedObjectInfo& info, int32_t id) { return info.pathID < id; });
    if (it != m_Objects.end() && it->pathID == pathID)
    {
        it->isDestroyed = 1;
        return true;
    }
    // The lower bound is the place that keeps the table sorted: destroying 3 in a table holding
    // only 5 gives 3, 5. The new entry has no bytes and class 0.
    m_Objects.insert(it, SerializedObjectInfo{pathID, 0, 0, 0, 0, 1});
    return false;
}

ExternalFileReference& SerializedFile::ExternalAt(size_t index)
{
    // Index 1025 is entry 1 of block 1. The index is not checked and must be below
    // m_ExternalCount.
    return m_ExternalBlocks[index / kExternalReferenceBlock][index % kExternalReferenceBlock];
}

const ExternalFileReference& SerializedFile::GetExternalReference(size_t index) const
{
    return m_ExternalBlocks[index / kExternalReferenceBlock][index % kExternalReferenceBlock];
}

void SerializedFile::ResizeExternalReferences(size_t count)
{
    // Rounds up: 0 needs no block, 1 to 1024 need one, 1025 needs two. Blocks are added but not
    // given back when the count shrinks.
    size_t blocks = (count + kExternalReferenceBlock - 1) / kExternalReferenceBlock;
    while (m_ExternalBlocks.Size() < blocks)
    {
        void* memory = AllocateWithLabel(sizeof(ExternalFileReference) * kExternalReferenceBlock,
                                         alignof(ExternalFileReference), kMemSerialization, 0, __FILE__, __LINE__);
        if (!memory)
            throw std::bad_alloc();
        auto* block = static_cast<ExternalFileReference*>(memory);
        std::uninitialized_value_construct_n(block, kExternalReferenceBlock);
        m_ExternalBlocks.PushBack(block);
    }
    // Runs only when shrinking. Clearing the dropped entries releases their texts and lets a later
    // growth find them in their default state.
    for (size_t i = count; i < m_ExternalCount; ++i)
        ExternalAt(i) = ExternalFileReference{};
    m_ExternalCount = count;
}

void SerializedFile::AddExternalReference(const ExternalFileReference& reference)
{
    // Growing moves no entry, so the argument may itself be a reference held by this file.
    ResizeExternalReferences(m_ExternalCount + 1);
    ExternalAt(m_ExternalCount - 1) = reference;
}

void SerializedFile::LoadObjectData(int32_t pathID, InstanceID instanceID, int creationMode, bool persistent,
                                    Object*& slot)
{
    // For an unknown or destroyed id the slot stays as it was, whether null or set.
    const SerializedObjectInfo* info = Find(pathID);
    if (!info || info->isDestroyed)
        return;

    if (!slot)
    {
        slot = Object::Produce(info->classID, instanceID, kMemBaseObject, creationMode);
        if (!slot)
        {
            ErrorString(FormatString("Could not produce class with ID %d", info->classID).c_str());
            return;
        }
    }
    Object* object = slot;
    object->SetPersistent(persistent);

    // In a file of the other byte order the object is produced but its data is not read, so it
    // keeps the values production gave it.
    if (!m_ByteSwap)
    {
        // The read options become transfer flags, so both share one set of bits.
        uint32_t flags = m_ReadOptions | kTransferFileReferences;
        if (creationMode == kCreateObjectFromNonMainThread)
            flags |= kTransferLoadingThread;
        ReadTransfer transfer(flags);
        // Byte starts count from the file's first byte, while the reader counts from the start of
        // the stream that holds it.
        const size_t start = size_t(m_StartOffset) + size_t(info->byteStart);
        transfer.GetCache().InitRead(*m_Reader, start, static_cast<size_t>(info->byteSize));
        transfer.GetCache().SetResourceImages(&m_Images);
        object->TransferRead(transfer);
        const size_t end = transfer.GetCache().EndRead();
        const int consumed = static_cast<int>(end - start);
        // A stand-in for a class whose subsystem is not linked reads only its base's
        // fields: the rest of its record is not a layout fault, and reporting it would
        // log a false layout error for every such object at every load (the settings
        // managers of unlinked subsystems at each start), hiding the real ones.
        if (consumed != info->byteSize && !object->IsPlaceholder())
        {
            // A mismatch is only reported: the object stays in the slot with what it has read.
            if (info->classID == kClassRiziBehaviour)
                ErrorString(FormatString("A script behaviour has a different serialization layout when loading. "
                                         "(Read %d bytes but expected %d bytes)\nDid you #ifdef VANTA_EDITOR a "
                                         "section of your serialized properties in any of your scripts?",
                                         consumed, info->byteSize)
                                .c_str());
            else
                ErrorString(FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but "
                                         "expected %d bytes)",
                                         Object::ClassIDToName(info->classID).c_str(), consumed, info->byteSize)
                                .c_str());
        }
    }

    // Applied to swapped files too. The bits are added to those the object has, and the qualified
    // call runs Object's own version even where a derived class overrides it.
    if (m_ReadOptions & kBuiltinResourceFile)
        object->Object::SetHideFlags(object->GetHideFlags() | 0xF);
}
