#include "runtime/serialize/ObjectCopy.h"

#include "runtime/core/files/Log.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>

namespace
{
// The memory writer of object copies. The caller's array starts empty (storage it
// owns released, size and capacity 0) and grows (doubling) when a write runs past its
// capacity.
// A locked block reaches to the end of the storage, so the buffered writer copies a
// large array in one piece instead of block by block; the array is handed back at
// the written length without a trimming copy.
class ReusedMemoryCacheWriter : public CacheWriterBase
{
public:
    explicit ReusedMemoryCacheWriter(DynamicArray<uint8_t>& data) : m_Data(&data) { m_Data->ClearAndFree(); }

    bool FinishWriting(size_t length) override
    {
        if (m_Failed)
        {
            m_Data->Clear();
            return false;
        }
        if (length > m_Data->Size())
            m_Data->Resize(static_cast<uint32_t>(length), 0);
        else
            m_Data->ResizeUninitialized(static_cast<uint32_t>(length));
        return m_Data->Size() == length;
    }
    // Keeps no lock count: every lock answers 1.
    int LockBlock(int block, uint8_t** begin, uint8_t** end) override
    {
        const size_t start = kBlockSize * static_cast<size_t>(block);
        const size_t needed = start + kBlockSize;
        if (m_Data->Capacity() < needed && needed <= DynamicArray<uint8_t>::kMaxCapacity)
            m_Data->Reserve(static_cast<uint32_t>(std::max<size_t>(2 * size_t(m_Data->Capacity()), needed)));
        if (m_Data->Size() < m_Data->Capacity())
            m_Data->ResizeUninitialized(m_Data->Capacity()); // not cleared: the writer only moves forward
        if (m_Data->Size() < needed)
        {
            // The array could not grow (reported by the allocator): write into a scratch
            // block; FinishWriting then reports the failure.
            m_Failed = true;
            *begin = m_Scratch;
            *end = m_Scratch + kBlockSize;
            return 1;
        }
        // The span ends on a block boundary, so a write that runs past it always moves
        // the buffered writer to another block (and locks it here).
        *begin = m_Data->Data() + start;
        *end = m_Data->Data() + (m_Data->Size() - m_Data->Size() % kBlockSize);
        return 1;
    }
    void UnlockBlock(int) override {}
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPath() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Data->Size(); }

private:
    static constexpr size_t kBlockSize = MemoryCacheWriter::kBlockSize;
    DynamicArray<uint8_t>* m_Data;
    uint8_t m_Scratch[kBlockSize];
    bool m_Failed = false;
};
} // namespace

void WriteObjectToMemory(Object& object, DynamicArray<uint8_t>& buffer, uint32_t flags)
{
    ReusedMemoryCacheWriter memoryWriter(buffer);
    WriteTransfer transfer(flags);
    transfer.GetCache().InitWrite(memoryWriter);
    object.TransferWrite(transfer);
    bool finished = transfer.GetCache().FinishWriting();
    if (!finished || transfer.GetCache().GetPosition() != buffer.Size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromMemory(Object& object, DynamicArray<uint8_t>& buffer, uint32_t flags)
{
    MemoryCacheReader memoryReader(buffer);
    ReadTransfer transfer(flags);
    transfer.GetCache().InitRead(memoryReader, 0, buffer.Size());
    object.TransferRead(transfer);
    size_t end = transfer.GetCache().EndRead();
    if (end > buffer.Size())
        ErrorString("Error while reading serialized data.");
}

void CloneSerializedState(Object& source, Object& destination)
{
    if (source.GetStoredClassID() != destination.GetStoredClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.HasVariableLayout())
    {
        TypeTree sourceTree;
        TypeTree destinationTree;
        GenerateTypeTree(source, sourceTree, kTransferCopyThroughMemory);
        GenerateTypeTree(destination, destinationTree, kTransferCopyThroughMemory);
        if (!sourceTree.IsSameLayout(destinationTree))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    DynamicArray<uint8_t> buffer(kMemTempAlloc);
    WriteObjectToMemory(source, buffer, kTransferCopyThroughMemory);
    ReadObjectFromMemory(destination, buffer, kTransferCopyThroughMemory);
    destination.PostLoad(4);
}

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t flags)
{
    tree = TypeTree();
    const Object::ClassRecord* record = Object::ClassIDToRecord(object.GetStoredClassID());
    int size = record ? record->size : 0;
    TypeTreeTransfer transfer(tree, flags, &object, size);
    object.TransferTypeTree(transfer);
}

void CollectReferencedObjects(Object& object, std::set<InstanceID>& ids)
{
    IDCollectorFunctor collector(&ids);
    collector.MapInstanceID(object.GetInstanceID(), kMetaCollectReferences);
}
