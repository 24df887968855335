// A serializable event read from damaged or hostile bytes and then invoked: its
// persistent calls (targets, method names, modes, call states, stored arguments and
// type names) are resolved against whatever the references reach and called. Calls
// that cannot be resolved are skipped; nothing may crash. Listener exceptions are the
// script's own and are caught here.
//
// Input: one byte, the int argument the event is invoked with, then the stream of
// the host's fields (the event). Two live objects exist for references to reach: a
// game object and its transform.
#include "api/events/VantaEvent.h"
#include "fuzz/support/ExactBlocks.h"
#include "fuzz/support/Silence.h"
#include "objrt/exceptions.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/fields/ScriptFieldSerialization.h"
#include "runtime/serialize/CacheReader.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>

namespace fuzz_events
{
class FuzzIntEvent : public VantaEngine::Events::VantaEventOf<int32_t>
{
    OBJRT_CLASS(FuzzIntEvent, VantaEngine::Events::VantaEventOf<int32_t>)
};

class FuzzEventHost : public System::Object
{
    OBJRT_CLASS(FuzzEventHost, System::Object)

public:
    objrt::Ref<FuzzIntEvent> onValue;
};
}

OBJRT_REGISTER(fuzz_events::FuzzIntEvent, "FuzzEvents", "FuzzIntEvent")
{
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(fuzz_events::FuzzEventHost, "FuzzEvents", "FuzzEventHost")
{
    c.Field("onValue", &fuzz_events::FuzzEventHost::onValue, objrt::attrs::Public);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        Thread::SetCurrentThreadAsMainThread();
        InstallScriptingHooks();
        InitScriptingRuntime();
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole(); // damaged-stream messages are expected
        GameObject* target = objects_test::NewGameObjectWithTransform("target");
        GetScriptingWrapper(target);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    const int32_t argument = static_cast<int8_t>(data[0]);
    ++data;
    --size;

    vanta::fuzz::ExactBlocks blocks(data, size);
    MemoryCacherReadBlocks cache(blocks.Data(), size, MemoryCacherReadBlocks::kDefaultBlockSize);
    ScriptingClass* klass = fuzz_events::FuzzEventHost::StaticClass();
    auto host = objrt::Ref<fuzz_events::FuzzEventHost>::FromRaw(ScriptingObjectNew(klass));
    {
        ReadTransfer transfer(0);
        transfer.GetCache().InitRead(cache, 0, size);
        TransferScriptFields(host.Raw(), klass, transfer);
        transfer.GetCache().EndRead();
    }
    if (!host->onValue)
        return 0;
    for (int i = 0; i < 2; ++i)
    {
        try
        {
            host->onValue->Invoke(argument);
        }
        catch (const objrt::ManagedException&)
        {
        }
    }
    return 0;
}
