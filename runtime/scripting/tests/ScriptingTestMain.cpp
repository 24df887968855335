// The main of the bridge's test programs: starts the scripting layer as the process
// entry does (hooks installed, internal calls registered, the object runtime up) on
// the main thread before any test, and gives every test suite fresh class statics.
#include "objrt/gc.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace
{
class FreshStatics : public ::testing::EmptyTestEventListener
{
    void OnTestSuiteStart(const ::testing::TestSuite&) override { objrt::ResetStatics(); }
};
}

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatics());
    return RUN_ALL_TESTS();
}
