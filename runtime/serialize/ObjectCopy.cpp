#include "runtime/serialize/ObjectCopy.h"

#include "runtime/core/files/Log.h"
#include "runtime/serialize/TransferUtility.h"

void WriteObjectToMemory(Object& object, DynamicArray<uint8_t>& buffer, uint32_t flags)
{
    buffer.ClearAndFree();
    MemoryCacheWriter memoryWriter(buffer);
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
