// VantaEngine.Events.VantaAction: its members in slot order and the asynchronous call
// from script code, on a worker thread of the runtime.
#include "api/VantaAction.h"

#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/register.h"
#include "objrt/threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace api_test
{
// Script work run by actions; what it saw is kept in native memory for the test.
class AsyncWork : public System::Object
{
    OBJRT_CLASS(AsyncWork, System::Object)

public:
    // Written by the worker thread and read by the test thread, so every field but the condition
    // variable is used with the mutex held.
    struct Seen
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> calls;
        std::thread::id runThread;
        bool runAttached = false;
        std::thread::id callbackThread;
        std::string callbackState;
        bool callbackSawCompleted = false;
        int callbacks = 0;
    };
    // One instance serves the whole process, so its contents outlive a test and SetUp has to clear
    // them.
    static Seen& Get()
    {
        static Seen seen;
        return seen;
    }

    void Run()
    {
        Seen& seen = Get();
        // Allocates and collects on the worker.
        objrt::Ref<System::String> note = System::String::NewUtf8("ran");
        // The string is made before the collection and read after it, so the test also shows that
        // a reference held on a worker's stack keeps its object alive. The lock is taken only
        // afterwards and covers just the writes.
        objrt::gc::Collect();
        std::lock_guard<std::mutex> lock(seen.mutex);
        seen.calls.push_back(note->ToUtf8());
        seen.runThread = std::this_thread::get_id();
        // A non-null current thread means the runtime knows this worker.
        seen.runAttached = objrt::threads::Current() != nullptr;
    }
    // Records nothing; its message is what the test later expects from EndInvoke.
    void Fail() { objrt::ThrowInvalidOperation("the work failed"); }
    void Done(objrt::Ref<System::IAsyncResult> result)
    {
        Seen& seen = Get();
        std::lock_guard<std::mutex> lock(seen.mutex);
        seen.callbackThread = std::this_thread::get_id();
        auto state = result->get_AsyncState();
        // The state is taken for a string without a check, so tests may pass only a string or
        // null. Null is stored as "<null>" to tell it from the empty text SetUp leaves when no
        // callback has come.
        seen.callbackState = state ? objrt::ToUtf8(objrt::Ref<System::String>::FromRaw(state.Raw())) : "<null>";
        // Read inside the callback, since by the time the test looks the call would be complete
        // anyway.
        seen.callbackSawCompleted = result->get_IsCompleted();
        ++seen.callbacks;
        seen.changed.notify_all();
    }
};
}

OBJRT_REGISTER(api_test::AsyncWork, "ApiTests", "AsyncWork")
{
    using T = api_test::AsyncWork;
    c.Method("Run", &T::Run, objrt::attrs::Public);
    c.Method("Fail", &T::Fail, objrt::attrs::Public);
    c.Method("Done", &T::Done, objrt::attrs::Public);
}

namespace
{
using api_test::AsyncWork;
using objrt::NewDelegate;
using objrt::Ref;
using VantaEngine::Events::VantaAction;

class VantaActionTest : public ::testing::Test
{
protected:
    // Without this reset, a count of 1 left by an earlier test would let WaitForCallbacks(1)
    // return before the new callback had run.
    void SetUp() override
    {
        AsyncWork::Seen& seen = AsyncWork::Get();
        std::lock_guard<std::mutex> lock(seen.mutex);
        seen.calls.clear();
        seen.runThread = {};
        seen.runAttached = false;
        seen.callbackThread = {};
        seen.callbackState.clear();
        seen.callbackSawCompleted = false;
        seen.callbacks = 0;
    }
    // The count is checked under the lock before sleeping, so a callback that came earlier is not
    // missed, and a spurious wake-up just checks again. Returns false when the time runs out.
    static bool WaitForCallbacks(int count)
    {
        AsyncWork::Seen& seen = AsyncWork::Get();
        std::unique_lock<std::mutex> lock(seen.mutex);
        // A hang guard: the callbacks come at once unless something hangs.
        return seen.changed.wait_for(lock, std::chrono::minutes(2), [&] { return seen.callbacks >= count; });
    }
};

TEST_F(VantaActionTest, MembersInSlotOrder)
{
    std::vector<std::string> names;
    for (const objrt::MethodInfo* method : VantaAction::StaticClass()->methods)
        names.push_back(method->name);
    // Compares the whole list, so an added, missing or reordered member fails the test.
    EXPECT_EQ(names, (std::vector<std::string>{"Invoke", "BeginInvoke", "EndInvoke"}));
}

TEST_F(VantaActionTest, BeginInvokeRunsOnAWorkerAndTheCallbackGetsTheCall)
{
    Ref<AsyncWork> work = objrt::New<AsyncWork>();
    Ref<VantaAction> action = NewDelegate<VantaAction>(work, &AsyncWork::Run);
    Ref<System::AsyncCallback> done = NewDelegate<System::AsyncCallback>(work, &AsyncWork::Done);
    Ref<System::IAsyncResult> call = action->BeginInvoke(done, System::String::NewUtf8("token"));
    action->EndInvoke(call);
    EXPECT_TRUE(call->get_IsCompleted());
    // EndInvoke waits for the work, not for the callback, so the callback needs a wait of its own
    // before its results are read. On a timeout the assertion leaves the test here.
    ASSERT_TRUE(WaitForCallbacks(1));

    AsyncWork::Seen& seen = AsyncWork::Get();
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"ran"}));
    EXPECT_NE(seen.runThread, std::this_thread::get_id());
    EXPECT_TRUE(seen.runAttached);
    // The callback is expected on the same worker that ran the action, not on the thread that
    // called EndInvoke.
    EXPECT_EQ(seen.callbackThread, seen.runThread);
    EXPECT_EQ(seen.callbackState, "token");
    EXPECT_TRUE(seen.callbackSawCompleted);
}

TEST_F(VantaActionTest, EndInvokeRaisesTheExceptionOfTheCall)
{
    Ref<AsyncWork> work = objrt::New<AsyncWork>();
    // A combined action calls its parts in order; the failing part ends the call.
    Ref<VantaAction> action =
        objrt::Combine(NewDelegate<VantaAction>(work, &AsyncWork::Run), NewDelegate<VantaAction>(work, &AsyncWork::Fail));
    Ref<System::AsyncCallback> done = NewDelegate<System::AsyncCallback>(work, &AsyncWork::Done);
    Ref<System::IAsyncResult> call = action->BeginInvoke(done, nullptr);
    try
    {
        action->EndInvoke(call);
        // Reached only if EndInvoke returns normally, which would otherwise let the test pass
        // without an exception.
        ADD_FAILURE() << "EndInvoke raises the call's exception";
    }
    catch (const objrt::Thrown<System::InvalidOperationException>& e)
    {
        EXPECT_EQ(e.Object()->_message->ToUtf8(), "the work failed");
    }
    // The callback is due even though the work threw; a failed call still counts as completed.
    ASSERT_TRUE(WaitForCallbacks(1));
    AsyncWork::Seen& seen = AsyncWork::Get();
    std::lock_guard<std::mutex> lock(seen.mutex);
    // The single entry shows that Run finished before Fail ended the call.
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"ran"}));
    EXPECT_EQ(seen.callbackState, "<null>");
    EXPECT_TRUE(seen.callbackSawCompleted);
}
}
