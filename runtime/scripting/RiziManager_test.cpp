// The script registry without the engine's script assembly: what it logs, its
// assembly list, its stored form and its place in the manager slots.
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
using vanta::test::LogCapture;
using vanta::test::LoggedMessage;

RiziManager* ProduceManager()
{
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    return static_cast<RiziManager*>(
        Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

bool Logged(const LogCapture& capture, const std::string& text)
{
    return capture.Find(text) != nullptr;
}

bool AnyContains(const LogCapture& capture, const std::string& part)
{
    for (const auto& message : capture.All())
        if (message.text.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(RiziManagerTest, RegisteredThroughTheHigherLayersHookAndHeldInSlot5)
{
    RiziManager* manager = ProduceManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Object::CStringToClassID("RiziManager"), 116);
    EXPECT_FALSE(Object::ClassIDToRecord(116)->isPlaceholder);
    EXPECT_EQ(Object::GetBaseClassID(116), kClassGlobalGameManager);
    EXPECT_EQ(GetRiziManagerPtr(), manager);
    EXPECT_EQ(GetManagerInSlot(kScriptManagerSlot), manager);
    DestroyObjectNow(manager);
    EXPECT_EQ(GetRiziManagerPtr(), nullptr);
}

TEST(RiziManagerTest, WakeUpOpensTheAssembliesAndLogsOnlyMissingRequiredEntries)
{
    RiziManager* manager = ProduceManager();
    manager->SetAssemblyNames({"VantaEngine.dll", "", "scripting-tests.dll", "Missing.dll"});
    LogCapture capture;
    manager->PostLoad(0);

    // This program has no engine script assembly: every required engine class is missing.
    EXPECT_TRUE(Logged(capture, "Unable to find type [VantaEngine.dll]VantaEngine.RiziBehaviour"));
    EXPECT_TRUE(Logged(capture, "Unable to find type [VantaEngine.dll]VantaEngine.SocialPlatforms.GameCenter.GcScoreData"));
    EXPECT_EQ(capture.CountMessages("Unable to find type [VantaEngine.dll]VantaEngine.Event"), 2);
    EXPECT_TRUE(Logged(capture, "Unable to find method ExtractStackTrace in [VantaEngine.dll]VantaEngine.StackTraceUtility"));
    const LoggedMessage* missing = capture.Find("Unable to find type [VantaEngine.dll]VantaEngine.Coroutine");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->line, 34);
    EXPECT_EQ(missing->mode, kLogError);
    // Optional classes and the class library's classes and methods are not reported.
    EXPECT_FALSE(AnyContains(capture, "RaycastHit"));
    EXPECT_FALSE(AnyContains(capture, "NetworkViewID"));
    EXPECT_FALSE(AnyContains(capture, "ADBannerView"));
    EXPECT_FALSE(AnyContains(capture, "]System."));
    // Without a first assembly the required attribute classes are reported, the optional one is not.
    EXPECT_EQ(capture.CountMessages("Rizi Class SerializePrivateVariables couldn't be found! This might lead to "
                                    "random crashes later on!"),
              1);
    EXPECT_TRUE(AnyContains(capture, "Rizi Class HideInInspector couldn't be found!"));
    EXPECT_FALSE(AnyContains(capture, "FormerlySerializedAsAttribute"));

    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(common.riziBehaviour, nullptr);
    EXPECT_EQ(common.systemString, ScriptingFindClass("", "System", "String"));
    EXPECT_NE(common.ienumerator, nullptr);
    EXPECT_NE(common.systemSingleArray, nullptr);
    EXPECT_TRUE(common.enumeratorMoveNext);
    EXPECT_TRUE(common.enumeratorCurrent);
    EXPECT_TRUE(common.disposableDispose);
    EXPECT_FALSE(common.extractStackTrace);

    ASSERT_EQ(manager->GetAssemblyCount(), 4);
    EXPECT_EQ(manager->GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(1), nullptr);
    ScriptingImage* tests = manager->GetAssemblyImage(2);
    ASSERT_NE(tests, nullptr);
    EXPECT_EQ(manager->GetAssemblyIndex(tests), 2);
    EXPECT_EQ(manager->GetAssemblyIndex(nullptr), -1);
    EXPECT_EQ(manager->GetAssemblyImage(3), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(4), nullptr);

    // Lookup goes through the loaded assemblies only; a name no assembly has searches them all.
    EXPECT_NE(ScriptingFindClass("Other.dll", "ScriptingTests", "Greeter"), nullptr);
    manager->SetAssemblyNames({"VantaEngine.dll"});
    manager->LoadAssemblies();
    EXPECT_EQ(ScriptingFindClass("scripting-tests.dll", "ScriptingTests", "Greeter"), nullptr);
    EXPECT_NE(ScriptingFindClass("scripting-tests.dll", "System", "String"), nullptr);

    // No engine script classes: every class id maps to nothing.
    EXPECT_EQ(manager->GetClassForClassID(kClassTransform), nullptr);
    EXPECT_EQ(manager->GetClassForClassID(-1), nullptr);
    EXPECT_EQ(manager->ScriptingClassToExactClassID(tests->classes.front()), -1);
    DestroyObjectNow(manager);
}

TEST(RiziManagerTest, EngineClassesComeFromTheFirstAssemblyOnly)
{
    RiziManager* manager = ProduceManager();
    // No registry yet: nothing is found, a required class is still reported.
    {
        LogCapture capture;
        EXPECT_EQ(FindEngineScriptingClass("HideInInspector", true), nullptr);
        EXPECT_TRUE(capture.All().empty());
    }
    struct Case
    {
        std::vector<std::string> assemblies;
        const char* name;
        bool optional;
        bool found;
        int messages;
    };
    const Case cases[] = {
        // The tests' image declares VantaEngine.DeferredProbe and ScriptingTests.Greeter.
        {{"scripting-tests.dll"}, "DeferredProbe", false, true, 0},
        {{"scripting-tests.dll"}, "Greeter", false, false, 1},
        {{"scripting-tests.dll"}, "Greeter", true, false, 0},
        // A first entry that could not be opened finds nothing, even when a later one holds the class.
        {{"Missing.dll", "scripting-tests.dll"}, "DeferredProbe", false, false, 1},
        {{"", "scripting-tests.dll"}, "DeferredProbe", true, false, 0},
    };
    for (const Case& c : cases)
    {
        manager->SetAssemblyNames(c.assemblies);
        manager->LoadAssemblies();
        LogCapture capture;
        EXPECT_EQ(FindEngineScriptingClass(c.name, c.optional) != nullptr, c.found) << c.name;
        EXPECT_EQ(capture.CountMessages(std::string("Rizi Class ") + c.name +
                                        " couldn't be found! This might lead to random crashes later on!"),
                  c.messages)
            << c.name;
    }
    DestroyObjectNow(manager);
}

// An image loaded before the tests' one that holds a class of the same namespace and
// name as ScriptingTests.Greeter; taken out of the domain again when the test ends.
class TwinImage
{
public:
    TwinImage()
    {
        m_Image.fileName = "scripting-twin.dll";
        m_Image.assemblyName = "scripting-twin";
        m_Twin.name = "Greeter";
        m_Twin.nameSpace = "ScriptingTests";
        m_Twin.image = &m_Image;
        m_Image.classes.push_back(&m_Twin);
        objrt::Domain::Get()->m_Images.push_back(&m_Image);
    }
    ~TwinImage()
    {
        auto& images = objrt::Domain::Get()->m_Images;
        images.erase(std::remove(images.begin(), images.end(), &m_Image), images.end());
    }
    TwinImage(const TwinImage&) = delete;
    TwinImage& operator=(const TwinImage&) = delete;
    ScriptingClass* Twin() { return &m_Twin; }

private:
    objrt::Image m_Image;
    objrt::ClassInfo m_Twin;
};

TEST(RiziManagerTest, AClassOfTheSameNameInTwoAssembliesIsFoundInTheNamedOne)
{
    RiziManager* manager = ProduceManager();
    TwinImage twin;
    manager->SetAssemblyNames({"scripting-twin.dll", "scripting-tests.dll"});
    manager->LoadAssemblies();
    ScriptingImage* tests = manager->GetAssemblyImage(1);
    ASSERT_NE(tests, nullptr);
    ScriptingClass* greeter = ScriptingClassFromName(tests, "ScriptingTests", "Greeter");
    ASSERT_NE(greeter, nullptr);
    struct Case
    {
        const char* assembly;
        ScriptingClass* expected;
    };
    const Case cases[] = {
        {"scripting-tests.dll", greeter},
        {"scripting-tests", greeter},
        {"scripting-tests.dll.dll", twin.Twin()}, // not a name of the image: the load order
        {"scripting-twin.dll", twin.Twin()},
        {"", twin.Twin()},            // no name: the load order
        {"Other.dll", twin.Twin()},   // no such assembly: the load order
        {"scripting-tests.d", twin.Twin()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingFindClass(c.assembly, "ScriptingTests", "Greeter"), c.expected) << c.assembly;
    // The core library still comes first, and a named assembly without the class
    // gives way to the others.
    EXPECT_EQ(ScriptingFindClass("scripting-twin.dll", "System", "String"),
              ScriptingClassFromName(objrt::Domain::Get()->Corlib(), "System", "String"));
    EXPECT_NE(ScriptingFindClass("scripting-twin.dll", "ScriptingTests", "LoudGreeter"), nullptr);

    // A script made for the tests' class finds that class again, not its twin.
    RiziScript* script = CreateRiziScriptForClass(greeter);
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->ClassTraitQuery()) << "a script asset answers the class trait";
    EXPECT_EQ(script->GetClass(), greeter);
    script->PostLoad(0);
    EXPECT_EQ(script->GetClass(), greeter);
    DestroyObjectNow(script);
    DestroyObjectNow(manager);
}

TEST(RiziManagerTest, CachesReleasedOnTwoThreadsAtOnceAreFreedOnceAndNeverReadAfter)
{
    // Two holders of a cache that the registry's table also holds let go at the same
    // time: whichever comes last drops the table's entry too. Neither may look at the
    // cache after the other has freed it (run under the address sanitizer to see it).
    // The same two threads serve every round: they meet, then both release at once.
    // They block rather than spin between rounds, so the test stays quick on few cores.
    RiziManager* manager = ProduceManager();
    RiziScriptCacheTable& table = manager->GetScriptCaches();
    constexpr int kRounds = 2000;
    RiziScriptCache* held[2] = {};
    std::atomic<int> started{0}; // rounds handed to the threads
    std::atomic<int> arrived{0}; // arrivals at this round's meeting point
    std::atomic<int> released{0};
    auto release = [&](int which) {
        for (int round = 1; round <= kRounds; ++round)
        {
            for (int seen = started.load(); seen < round; seen = started.load())
                started.wait(seen);
            arrived.fetch_add(1);
            arrived.notify_all();
            for (int seen = arrived.load(); seen < 2 * round; seen = arrived.load())
                arrived.wait(seen);
            held[which]->Release();
            released.fetch_add(1);
            released.notify_all();
        }
    };
    std::thread first(release, 0);
    std::thread other(release, 1);
    for (int round = 1; round <= kRounds; ++round)
    {
        auto* cache = new RiziScriptCache();
        cache->hash = 0x5EED0000u + static_cast<uint32_t>(round);
        table.Insert(cache); // table + creator
        RiziScriptCache* second = table.FindAndRetain(cache->hash);
        EXPECT_EQ(second, cache);
        held[0] = cache;
        held[1] = second != nullptr ? second : cache;
        started.store(round);
        started.notify_all();
        for (int seen = released.load(); seen < 2 * round; seen = released.load())
            released.wait(seen);
        EXPECT_EQ(table.FindAndRetain(0x5EED0000u + static_cast<uint32_t>(round)), nullptr);
    }
    first.join();
    other.join();
    EXPECT_EQ(table.Size(), 0u);
    DestroyObjectNow(manager);
}

TEST(RiziManagerTest, StoredFormIsTheScriptSetThenTheAssemblyNames)
{
    RiziManager* manager = ProduceManager();
    manager->SetAssemblyNames({"VantaEngine.dll", "Morva.dll"});
    serialized::FieldWriter expected;
    expected.Int32(0); // m_Scripts: an empty set
    expected.Int32(2); // m_AssemblyNames
    expected.String("VantaEngine.dll");
    expected.String("Morva.dll");
    EXPECT_EQ(serialize_test::WriteToBytes(*manager), expected.Bytes());

    // The content tool's text form of the same fields reads back into a manager.
    serialized::FieldWriter fromText;
    fromText.Int32(0);
    fromText.Int32(1);
    fromText.String("VantaEngine.dll");
    RiziManager* loaded = ProduceManager();
    serialize_test::ReadFromBytes(*loaded, fromText.Bytes());
    EXPECT_EQ(loaded->GetAssemblyNames(), std::vector<std::string>{"VantaEngine.dll"});
    EXPECT_TRUE(loaded->GetScripts().empty());
    DestroyObjectNow(loaded);
    DestroyObjectNow(manager);
}
}
