// The internal-call registry as the engine uses it, and the list of the script
// API's internal-call names.
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "runtime/scripting/IcallNameList.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/tests/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace
{
// Checks the process-wide registry by registering small native functions under script names,
// resolving those names and comparing the addresses that come back. The same registry is then held
// against a name list read from a file, and that file's reader is tested with bad names and a
// repeated one. Registrations outlast the test that made them, so the tests share state: the name
// list test has to skip names that other tests added. No test here starts the scripting runtime;
// it must already be running.
int PositionA()
{
    // Each of the three functions returns a different number, so their bodies differ. A linker
    // that folds identical functions could otherwise give two of them one address, and the address
    // comparisons would prove nothing.
    return 1;
}
int PositionB()
{
    return 2;
}
int WithList()
{
    return 3;
}

TEST(InternalCallRegistryTest, LookupByExactNameThenWithoutTheParameterList)
{
    RegisterInternalCall("VantaEngine.Transform::INTERNAL_get_position", &PositionA);
    // The name with its list was never registered, so this succeeds through the second lookup, on
    // the part before "(".
    EXPECT_EQ(ResolveInternalCall("VantaEngine.Transform::INTERNAL_get_position(VantaEngine.Vector3&)"),
              reinterpret_cast<ScriptingInternalCall>(&PositionA));
    EXPECT_EQ(ResolveInternalCall("VantaEngine.Transform::INTERNAL_get_position"),
              reinterpret_cast<ScriptingInternalCall>(&PositionA));

    // A repeated name keeps the second function.
    RegisterInternalCall("VantaEngine.Transform::INTERNAL_get_position", &PositionB);
    EXPECT_EQ(ResolveInternalCall("VantaEngine.Transform::INTERNAL_get_position(VantaEngine.Vector3&)"),
              reinterpret_cast<ScriptingInternalCall>(&PositionB));

    // A registration with a parameter list is found only with exactly that list.
    RegisterInternalCall("VantaTests.Registry::WithList(VantaTests.Thing)", &WithList);
    EXPECT_EQ(ResolveInternalCall("VantaTests.Registry::WithList(VantaTests.Thing)"),
              reinterpret_cast<ScriptingInternalCall>(&WithList));
    // The retry looks for "VantaTests.Registry::WithList", which nobody registered, so the other
    // list ends in null.
    EXPECT_EQ(ResolveInternalCall("VantaTests.Registry::WithList(System.Object)"), nullptr);
    EXPECT_EQ(ResolveInternalCall("VantaTests.Registry::WithList"), nullptr);
    // Without a "(" there is no second lookup.
    EXPECT_EQ(ResolveInternalCall("VantaEngine.Transform::INTERNAL_get_posit"), nullptr);
}

TEST(InternalCallRegistryTest, FunctionsAreRegisteredWithTheirTypes)
{
    // A stub resolving the name compares its declared signature with this one, so a
    // stub and a function that disagree fail at resolution instead of calling through
    // the wrong type.
    // (A test-only name the registry tests use already, so that the name list check skips it.)
    const char* name = "VantaTests.Registry::WithList(VantaTests.Thing)";
    // Registering again lets this test run alone or after the lookup test, as a repeated name just
    // replaces the function.
    RegisterInternalCall(name, &WithList);
    uint32_t signature = 0;
    ASSERT_NE(objrt::icalls::Resolve(name, &signature), nullptr);
    EXPECT_EQ(signature, objrt::icalls::SigId<int()>());
    EXPECT_NE(signature, objrt::icalls::SigId<int(int)>());
    EXPECT_TRUE(objrt::icalls::ICall<int()>(name).IsResolved());
}

TEST(InternalCallRegistryTest, StartupRecordedTheCommandLineAndRegisteredTheBridge)
{
    EXPECT_TRUE(IsScriptingRuntimeInitialized());
    EXPECT_TRUE(objrt::IsInitialized());
    EXPECT_NE(ResolveInternalCall("VantaEngine.Object::CompareBaseObjectsInternal(VantaEngine.Object,VantaEngine.Object)"),
              nullptr);
    EXPECT_TRUE(SetScriptingDataDirectory("/bundle/Data/Managed"));
    EXPECT_STREQ(objrt::DataDirectory(), "/bundle/Data/Managed");
}

TEST(IcallNameListTest, EveryRegisteredNameIsListedOnce)
{
    IcallNameList list;
    std::string error;
    ASSERT_TRUE(ReadIcallNameList(VANTA_ICALL_NAMES, list, error)) << error;
    std::set<std::string> listed(list.names.begin(), list.names.end());
    // The set drops repeats, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(listed.size(), list.names.size());
    EXPECT_GT(list.names.size(), 700u);

    // Registrations of the tests themselves do not count.
    std::set<std::string> testNames = {"VantaEngine.Transform::INTERNAL_get_position",
                                       "VantaTests.Registry::WithList(VantaTests.Thing)"};
    RegisterAllInternalCalls();
    // With nothing registered the loop below would pass without checking a name.
    EXPECT_FALSE(GetRegisteredInternalCallNames().empty());
    for (const std::string& name : GetRegisteredInternalCallNames())
    {
        // A test that registers another name of its own must add it to testNames, or this test
        // fails whenever both run in one process.
        if (testNames.count(name))
            continue;
        // Checked in one direction only: a listed name that no area registers is not reported
        // here.
        EXPECT_TRUE(listed.count(name)) << name << " is not on the list";
    }
}

TEST(IcallNameListTest, MalformedAndRepeatedNamesAreRefused)
{
    struct Case
    {
        const char* name;
        bool wellFormed;
    };
    // Each refused name breaks one rule: a parameter list, a single colon, an empty part between
    // dots, a root other than VantaEngine, a space, an empty method name. The leading dot of
    // ".ctor" is accepted.
    const Case cases[] = {
        {"VantaEngine.Transform::INTERNAL_get_position", true},
        {"VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate", true},
        {"VantaEngine.RiziBehaviour::.ctor", true},
        {"VantaEngine.Transform::INTERNAL_get_position(VantaEngine.Vector3&)", false},
        {"VantaEngine.Transform:INTERNAL_get_position", false},
        {"VantaEngine..Transform::get_x", false},
        {"System.Array::GetLength", false},
        {"VantaEngine.Transform::get position", false},
        {"VantaEngine.Transform::", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWellFormedIcallName(c.name), c.wellFormed) << c.name;

    std::string folder = std::getenv("VANTA_TEST_TMP") ? std::getenv("VANTA_TEST_TMP") : "/tmp";
    std::filesystem::create_directories(folder);
    std::string path = folder + "/icall_names_twice.txt";
    {
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("# comment\nVantaEngine.A::B\n\nVantaEngine.A::C\nVantaEngine.A::B\n", file);
        // Closing flushes the buffered text, so the reader below finds the whole file.
        std::fclose(file);
    }
    IcallNameList list;
    std::string error;
    EXPECT_FALSE(ReadIcallNameList(path, list, error));
    EXPECT_NE(error.find(":5: 'VantaEngine.A::B' is listed twice"), std::string::npos) << error;
    std::remove(path.c_str());
    // The file is gone by now, so this covers a path that cannot be opened.
    EXPECT_FALSE(ReadIcallNameList(path, list, error));
}
}

TEST(StaticScriptMethodTest, CallsTheEngineClassesMethodAndIgnoresMissingOnes)
{
    // The counter is static and keeps its value between calls, so it is reset for the exact count
    // below.
    scripting_test::DeferredProbe::s_Fired = 0;
    InvokeStaticScriptMethod("DeferredProbe", "Fire");
    EXPECT_EQ(scripting_test::DeferredProbe::s_Fired, 1);
    InvokeStaticScriptMethod("DeferredProbe", "NoSuchMethod");
    InvokeStaticScriptMethod("NoSuchClass", "Fire");
    // Still 1: neither the missing method nor the missing class ran anything.
    EXPECT_EQ(scripting_test::DeferredProbe::s_Fired, 1);
}
