#pragma once
// The reader of one serialized file: a big-endian header, a metadata block that
// lists every object (path id, byte range, class id) and the files the objects
// refer to, and the objects' data. Objects are produced by class id and filled
// through their binary read transfer.
//
// Layout, format version 9 (positions from the file's first byte, which may lie at
// a start offset inside a larger stream):
//   0  u32 BE metadata size     4  u32 BE file size     8  u32 BE format version
//   12 u32 BE data offset       16 u8 byte order (0 little, 1 big)   17 3 reserved
//   20 metadata; object data at data offset + each object's byte start.
// Versions 0 and 2 to 8 keep the metadata (after its byte-order byte) at the end
// of the file and the data from the file's first byte. Version 1 is refused.
#include "runtime/objects/Object.h"
#include "runtime/serialize/CacheReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SerializedObjectInfo
{
    int32_t pathID;
    int32_t byteStart; // counted from the file's first byte (data offset included)
    int32_t byteSize;
    int32_t typeID;
    int16_t classID;
    uint16_t isDestroyed;
};

struct ExternalFileReference
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
};

// Frees a cache reader under the label it was allocated with.
struct CacheReaderDelete
{
    MemoryLabel label = kMemFile;
    void operator()(CacheReaderBase* reader) const;
};

class SerializedFile
{
public:
    static constexpr uint32_t kCurrentFormatVersion = 9;
    static constexpr uint32_t kHeaderSize = 20;
    // Read options: added to every open; marks a built-in resource file.
    static constexpr uint32_t kReadOptionsOpened = 0x100;
    static constexpr uint32_t kBuiltinResourceFile = 0x1000000;
    // Transfer flag of reads made on the loading thread.
    static constexpr uint32_t kTransferLoadingThread = 0x800000;
    static constexpr int kTargetPlatform = 9;
    static constexpr const char* kEngineVersion = "4.6.4p4";
    static constexpr size_t kExternalReferenceBlock = 1024;

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Readers are counted under the Serialization label.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    // Takes ownership of the resource images (entries may be null).
    bool OpenFromPath(const std::string& path, ResourceImageGroup& images, size_t blockSize, int blockCount,
                      uint32_t options, uint32_t startOffset);
    // The blocks (102,400 bytes each) belong to the caller and must outlive the reader.
    bool OpenFromMemory(uint8_t* const* blocks, size_t byteSize, uint32_t startOffset, uint32_t options);

    bool IsAvailable(int32_t pathID) const;
    // -1 for a path id the table does not hold.
    int GetClassIDOfObject(int32_t pathID) const;
    // Path ids of the entries not destroyed whose class can be produced, in table order.
    void GetLoadableObjectIDs(std::vector<int32_t>& out) const;
    int32_t GetHighestPathID() const;
    // Marks the entry destroyed; an unknown id gets a destroyed entry and answers false.
    bool DestroyObject(int32_t pathID);
    const std::vector<SerializedObjectInfo>& GetObjects() const { return m_Objects; }

    void AddExternalReference(const ExternalFileReference& reference);
    size_t GetExternalReferenceCount() const { return m_ExternalCount; }
    const ExternalFileReference& GetExternalReference(size_t index) const;

    // Produces (slot empty) or reads again (slot set) the object of the path id.
    // Creation mode 0 on the main thread, 1 on the loading thread.
    void LoadObjectData(int32_t pathID, InstanceID instanceID, int creationMode, bool persistent, Object*& slot);

    bool IsSwapped() const { return m_ByteSwap != 0; }
    bool IsMemoryBacked() const { return m_MemoryBacked != 0; }
    bool IsStreamFile() const { return m_StreamFile != 0; }
    void SetStreamFile(bool value) { m_StreamFile = value ? 1 : 0; }
    uint32_t GetReadOptions() const { return m_ReadOptions; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    uint32_t GetFormatVersion() const { return m_FormatVersion; }
    CacheReaderBase* GetCacheReader() const { return m_Reader.get(); }

private:
    bool ParseHeader();
    bool ParseMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                       uint32_t dataEnd, bool swapped);
    const SerializedObjectInfo* Find(int32_t pathID) const;
    ExternalFileReference& ExternalAt(size_t index);
    void ResizeExternalReferences(size_t count);

    uint32_t m_StartOffset = 0;
    std::vector<SerializedObjectInfo> m_Objects;
    uint8_t m_ByteSwap = 0;
    uint8_t m_MemoryBacked = 0;
    uint8_t m_StreamFile = 0;
    uint32_t m_ReadOptions = 0;
    int32_t m_TargetPlatform = -2;
    uint32_t m_FormatVersion = 0;
    // Blocks of kExternalReferenceBlock entries: an entry never moves once added.
    // Each block is kept under the Serialization label, the list under DynamicArray.
    DynamicArray<ExternalFileReference*> m_ExternalBlocks{kMemDynamicArray};
    size_t m_ExternalCount = 0;
    std::unique_ptr<CacheReaderBase, CacheReaderDelete> m_Reader;
    ResourceImageGroup m_Images;
};
