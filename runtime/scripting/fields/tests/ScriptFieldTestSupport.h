#pragma once
// Running the script-field visitors over memory, for the tests, the benchmark and
// the fuzz target.
#include "runtime/scripting/fields/ScriptFieldSerialization.h"
#include "runtime/serialize/CacheReader.h"
#include "runtime/serialize/CacheWriter.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <vector>

namespace field_test
{
inline std::vector<uint8_t> WriteFields(ScriptingObject* instance, uint32_t flags = 0)
{
    DynamicArray<uint8_t> buffer;
    MemoryCacheWriter writer(buffer);
    WriteTransfer transfer(flags);
    transfer.GetCache().InitWrite(writer);
    TransferScriptFields(instance, instance->klass(), transfer);
    transfer.GetCache().FinishWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

// Reads the fields from the bytes; answers the position the read ended at.
inline size_t ReadFields(ScriptingObject* instance, const uint8_t* bytes, size_t size, uint32_t flags = 0)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes, bytes + size);
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer(flags);
    transfer.GetCache().InitRead(reader, 0, size);
    TransferScriptFields(instance, instance->klass(), transfer);
    return transfer.GetCache().EndRead();
}
inline size_t ReadFields(ScriptingObject* instance, const std::vector<uint8_t>& bytes, uint32_t flags = 0)
{
    return ReadFields(instance, bytes.data(), bytes.size(), flags);
}

// The type tree of a class's fields under a root "Base".
inline TypeTree DescribeFields(ScriptingClass* klass, ScriptingObject* instance = nullptr)
{
    TypeTree root;
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    transfer.OpenField("Base", "RiziBehaviour", nullptr, 0);
    TransferScriptFields(instance, klass, transfer);
    transfer.CloseField();
    return root;
}
}
