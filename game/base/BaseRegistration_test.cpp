// Members of the base library's records, the game loader and its events as the
// object runtime names them: what script code and the JSON reader find by name.
#include "game/base/AnalyticsFileManager.h"
#include "game/base/GameLoader.h"
#include "game/base/Http.h"
#include "game/base/server/ServerService.h"
#include "game/content/LocalizationService.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/ui/SceneService.h"
#include "game/base/Endpoints.h"
#include "game/base/Records.h"
#include "game/base/Utilities.h"
#include "game/plugins/UlviAction.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

namespace game_test
{
namespace
{
// The fixture has no set-up; it names the suite, and SaverRegistrationTest derives from it.
class BaseRegistrationTest : public ::testing::Test
{
};

// Each name is looked up without an argument count, so a hit shows that some method of that name
// is registered, not which overload. Signatures and results are not checked here.
TEST_F(BaseRegistrationTest, TheRecordOperationsAreFoundByName)
{
    // One row per class. The names mix cases, as in getTableName beside ToDict, and have to change
    // together with the strings the classes are registered with.
    const struct
    {
        objrt::ClassInfo* klass;
        std::vector<const char*> methods;
    } cases[] = {
        {objrt::ClassOf<UlviBase::MBaseObject>(), {"getTableName", "ToDict", "FromDict", "GetAllMetaObjects"}},
        {objrt::ClassOf<UlviBase::MTable>(), {"getObject", "FromDict", "ToDict"}},
        {objrt::ClassOf<UlviBase::MetaManager>(),
         {"UpdateData", "LoadFromDisk", "FromDict", "GetLocalMetaHash", "GetMetaObject", "IsMetaDataLoaded"}},
        {objrt::ClassOf<UlviBase::StateObject>(), {"RefreshMeta", "GetFileName", "ToDict", "FromDict"}},
        {objrt::ClassOf<UlviBase::Player>(),
         {"isEnoughPremiumCurrency", "isEnoughSocialCurrency", "AddPremiumCurrency", "AddSocialCurrency",
          "DeductSocialCurrency", "AddResource", "DeductResource", "GetResource", "GetTotalFriendCapacityCap",
          "GetTotalUnitInventoryCapacityCap"}},
        {objrt::ClassOf<UlviBase::Analytics::AnalyticsFileManager>(),
         {"getStringForDate", "getStringForTime", "getFileName", "OnWriteBytesComplete", "upload", "UploadFilesToS3",
          "PostObjectCallback", "UploadComplete", "getS3AuthDetails", "ConfigureAmazonS3"}},
        {objrt::ClassOf<UlviBase::Analytics::TrackingConstants>(), {"GetEquipmentType"}},
    };
    // EXPECT_NE carries on after a failure, so one run lists each missing name, printed as class
    // and method.
    for (const auto& c : cases)
        for (const char* method : c.methods)
            EXPECT_NE(objrt::reflection::FindMethod(c.klass, method), nullptr) << c.klass->FullName() << "." << method;
}

// Scripts reach every post, restore and fetch form of the state saver, each overload by
// its number of arguments.
class SaverRegistrationTest : public BaseRegistrationTest
{
};

// Here the lookup takes the argument count as well, so PostGameStateOnS3 with 0 and with 1
// argument are separate rows, and losing either form fails its own row.
TEST_F(SaverRegistrationTest, TheStateSaversPostsRestoresAndFetchesAreFoundByName)
{
    const objrt::ClassInfo* saver = objrt::ClassOf<UlviBase::GameStateManager>();
    const struct
    {
        const char* name;
        int parameters;
    } methods[] = {{"PostGameStateOnS3", 0},
                   {"PostGameStateOnS3", 1},
                   {"PostGameStateOnS3WithoutAdditionalConditions", 0},
                   {"PostGameStateBackupOnS3WithoutAdditionalConditions", 0},
                   {"RestoreGameStateFromS3", 0},
                   {"RestoreGameStateFromS3", 1},
                   {"FetchGameStateOnS3", 0},
                   {"FetchGameStateOnS3", 1},
                   {"RestoreComplete", 1},
                   {"FetchComplete", 1},
                   {"PostReportStatus", 1},
                   {"CheckDirtyData", 0},
                   {"GetS3AuthenticationDetails", 1}};
    for (const auto& m : methods)
        EXPECT_NE(objrt::reflection::FindMethod(saver, m.name, m.parameters), nullptr) << m.name << "/" << m.parameters;
    // FetchGameStateOnS3 has two forms that take one argument, which the row with count 1 cannot
    // tell apart: it would pass with just one of them. So the method list is walked and each match
    // adds 1. The sum must be exactly 2, and a third such overload fails too.
    int fetches = 0;
    for (const objrt::MethodInfo* method : saver->methods)
        fetches += method->name == "FetchGameStateOnS3" && method->params.size() == 1;
    EXPECT_EQ(fetches, 2) << "FetchGameStateOnS3 (bool) and (listener)";
}

// The loader's field names are checked first, then the events. An event's field type must be the
// UlviAction class itself, compared by pointer, so a derived type fails.
TEST_F(BaseRegistrationTest, TheLoaderKeepsItsFieldNamesAndRaisesItsRestoreEventsAsUlviActions)
{
    const objrt::ClassInfo* loader = objrt::ClassOf<UlviBase::GameLoader>();
    for (const char* field : {"m_gamestate", "m_metaManager", "m_ulviResponse", "_currentSocialRequestData"})
        EXPECT_NE(objrt::reflection::FindFieldInHierarchy(loader, field), nullptr) << field;
    // OnRestoreGameStateFail occurs in two classes, so each row names the class to search, and the
    // message of the type check prints it.
    const struct
    {
        const objrt::ClassInfo* klass;
        const char* field;
    } events[] = {{loader, "OnRestoreGameStateDone"},
                  {loader, "OnRestoreGameStateFail"},
                  {objrt::ClassOf<UlviBase::GameStateManager>(), "OnRestoreGameStateFail"}};
    for (const auto& e : events)
    {
        const objrt::FieldInfo* field = objrt::reflection::FindFieldInHierarchy(e.klass, e.field);
        // ASSERT, because the next line dereferences field; a missing event ends the test and
        // leaves the later rows unchecked.
        ASSERT_NE(field, nullptr) << e.field;
        EXPECT_EQ(field->type.klass, objrt::ClassOf<UlviAction>()) << e.klass->FullName() << "." << e.field;
    }
}

// Checks the two numbers from both sides: by reflection for their names and access, then through
// S() for the values that C++ code reads.
TEST_F(BaseRegistrationTest, TheReferenceScreenSizeIsAPublicStaticOfTheUtilities)
{
    const objrt::ClassInfo* utilities = objrt::ClassOf<UlviBase::Utilities>();
    for (const char* field : {"designedWidth", "designedHeight"})
    {
        const objrt::FieldInfo* info = objrt::reflection::FindFieldInHierarchy(utilities, field);
        // A null info would be dereferenced below, so the test stops here.
        ASSERT_NE(info, nullptr) << field;
        EXPECT_TRUE(info->IsStatic() && info->IsPublic()) << field;
    }
    // An upright 2:3 format: 640 / 320 = 2 and 960 / 320 = 3.
    EXPECT_EQ(UlviBase::Utilities::S().designedWidth, 640);
    EXPECT_EQ(UlviBase::Utilities::S().designedHeight, 960);
}

// The queue, the server requests, the task host and the plugin receiver are script
// components of their own; the other services derive the empty service base.
TEST_F(BaseRegistrationTest, EachServiceTypeDerivesItsBase)
{
    const objrt::ClassInfo* singleton = objrt::ClassOf<UlviBase::CSingleton>();
    // isSingleton is the expected answer, not a filter: rows with false are tested as well, so a
    // component that came to derive CSingleton fails just like a service that stopped deriving it.
    const struct
    {
        const objrt::ClassInfo* klass;
        bool isSingleton;
    } cases[] = {{objrt::ClassOf<UlviBase::HttpService>(), false},
                 {objrt::ClassOf<UlviBase::ServerService>(), false},
                 {objrt::ClassOf<UlviBase::TaskManager>(), false},
                 {objrt::ClassOf<game::PXUtilServiceManager>(), false},
                 {objrt::ClassOf<UlviBase::GameStateManager>(), true},
                 {objrt::ClassOf<game::SceneService>(), true},
                 {objrt::ClassOf<game::LocalizationService>(), true}};
    for (const auto& c : cases)
    {
        // Holds for both kinds of row: the singletons too must be RiziBehaviour components.
        EXPECT_TRUE(c.klass->IsSubclassOf(objrt::ClassOf<VantaEngine::RiziBehaviour>())) << c.klass->FullName();
        EXPECT_EQ(c.klass->IsSubclassOf(singleton), c.isSingleton) << c.klass->FullName();
    }
}
}
}

namespace game_test
{
namespace
{
// An empty fixture; its name makes the enum checks a suite of their own.
class BaseEnumNamespaceTest : public ::testing::Test
{
};

// The base library's server kinds and social-network kinds are found by script code
// under the base library's namespace, with their value names and types.
TEST_F(BaseEnumNamespaceTest, ServerAndSocialKindsLiveInTheBaseLibrarysNamespace)
{
    // The underlying integer type is part of the check because it differs: int32_t for ServerType,
    // uint8_t for TYPE_SOCIAL.
    const struct
    {
        const char* name;
        objrt::ClassInfo* klass;
        objrt::ClassInfo* underlying;
        std::vector<std::pair<std::string, int64_t>> values;
    } cases[] = {
        {"ServerType", objrt::ClassOf<UlviBase::ServerType>(), objrt::ClassOf<int32_t>(),
         {{"UlviLive", 0}, {"UlviBase", 1}, {"GameServer", 2}}},
        {"TYPE_SOCIAL", objrt::ClassOf<UlviBase::TYPE_SOCIAL>(), objrt::ClassOf<uint8_t>(),
         {{"UNKNOWN", 0}, {"FACEBOOK", 1}, {"GAMECENTER", 2}}},
    };
    for (const auto& c : cases)
    {
        // Pointer equality shows that the lookup by name gives the same class object as ClassOf,
        // not a second one of equal name.
        EXPECT_EQ(objrt::FindClass("UlviBase", c.name), c.klass) << c.name;
        // The bare name must find nothing, so an enum registered without its namespace fails here.
        EXPECT_EQ(objrt::FindClass("", c.name), nullptr) << c.name;
        EXPECT_EQ(c.klass->FullName(), std::string("UlviBase.") + c.name);
        // ASSERT, because the checks that follow read elementClass and enumValues as those of an
        // enum.
        ASSERT_TRUE(c.klass->isEnum) << c.name;
        EXPECT_EQ(c.klass->elementClass, c.underlying) << c.name;
        std::vector<std::pair<std::string, int64_t>> values;
        for (const objrt::EnumValue& v : c.klass->enumValues)
            values.emplace_back(v.name, v.value);
        // Vectors compare by length, order and content, so an added, renamed or reordered value
        // fails, even when the same pairs are present in another order.
        EXPECT_EQ(values, c.values) << c.name;
    }
}
}
}
