// The fields of a script object read from damaged or hostile bytes: whatever is read
// writes out, reads back without error and writes out again to the same bytes.
//
// Input: one selector byte, then the stream.
//   bits 0-2  the script class read (a mix of every field kind, the engine value
//             types and special types, nested classes with references, strings,
//             lists)
//   bit 3     object references as file references
// The stream is read through memory blocks of exactly its length.
#include "fuzz/support/Check.h"
#include "fuzz/support/ExactBlocks.h"
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/fields/tests/FieldTestClasses.h"
#include "runtime/scripting/fields/tests/ScriptFieldTestSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using vanta::fuzz::Check;

ScriptingClass* SelectClass(uint8_t selector)
{
    using namespace field_test;
    switch (selector & 7)
    {
    case 0:
    case 1:
        return Mixed::StaticClass();
    case 2:
        return Values::StaticClass();
    case 3:
        return Inventory::StaticClass();
    case 4:
        return StringArrayHolder::StaticClass();
    case 5:
        return UShortListHolder::StaticClass();
    case 6:
        return ChainHolder::StaticClass();
    default:
        return FilterProbe::StaticClass();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        Thread::SetCurrentThreadAsMainThread();
        InstallScriptingHooks();
        InitScriptingRuntime();
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        SetScriptFieldEngineNamespace(field_test::kNamespace);
        vanta::fuzz::SilenceConsole(); // damaged-stream messages are expected
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    ScriptingClass* klass = SelectClass(data[0]);
    uint32_t flags = (data[0] & 8) ? static_cast<uint32_t>(kTransferFileReferences) : 0u;
    ++data;
    --size;

    vanta::fuzz::ExactBlocks blocks(data, size);
    MemoryCacherReadBlocks cache(blocks.Data(), size, MemoryCacherReadBlocks::kDefaultBlockSize);
    ScriptingObject* first = ScriptingObjectNew(klass);
    {
        ReadTransfer transfer(flags);
        transfer.GetCache().InitRead(cache, 0, size);
        TransferScriptFields(first, klass, transfer);
        transfer.GetCache().EndRead();
    }
    std::vector<uint8_t> written = field_test::WriteFields(first, flags);

    ScriptingObject* second = ScriptingObjectNew(klass);
    DynamicArray<uint8_t> buffer;
    buffer.Assign(written.data(), written.data() + written.size());
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer(flags);
    transfer.GetCache().InitRead(reader, 0, written.size());
    TransferScriptFields(second, klass, transfer);
    Check(transfer.GetCache().EndRead() == written.size());
    Check(!transfer.GetCache().HasError());
    Check(field_test::WriteFields(second, flags) == written);
    // The objects of this input are not used again.
    field_test::ReleaseNativeValues();
    return 0;
}
