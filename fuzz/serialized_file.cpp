// The serialized-file reader over arbitrary bytes held in memory: the header and
// metadata are parsed, then every listed object is produced and read.
#include "fuzz/support/ExactBlocks.h"
#include "fuzz/support/Silence.h"
#include "runtime/serialize/SerializedFile.h"

#include "runtime/serialize/SerializeTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace serialize_test;

namespace serialize_test
{
IMPLEMENT_OBJECT_SERIALIZE(TestObject)
IMPLEMENT_OBJECT_SERIALIZE(TestOther)
IMPLEMENT_OBJECT_SERIALIZE(TestScripted)
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = [] {
        Start();
        vanta::fuzz::SilenceConsole(); // corrupted-file messages are expected
        return true;
    }();
    (void)s_Started;

    vanta::fuzz::ExactBlocks blocks(data, size);

    SerializedFile file;
    if (!file.OpenFromMemory(blocks.Data(), size, 0, 0))
        return 0;
    std::vector<int32_t> ids;
    file.GetLoadableObjectIDs(ids);
    for (size_t i = 0; i < ids.size() && i < 64; ++i)
    {
        Object* object = nullptr;
        file.LoadObjectData(ids[i], 0, kCreateObjectDefault, false, object);
        if (object)
        {
            ObjectRegistryLock lock;
            Object::DeleteInternal(object);
        }
    }
    for (size_t i = 0; i < file.GetExternalReferenceCount(); ++i)
        (void)file.GetExternalReference(i).pathName.size();
    return 0;
}
