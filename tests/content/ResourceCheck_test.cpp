// The content service's check of records against the local versions and the
// device's folders, the downloader it builds, and its advance downloader fetching
// from a development server on 127.0.0.1 with retries on the virtual clock.
#include "game/base/DeploymentSettings.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/records/UnitStatRecords.h"
#include "objrt/gc.h"
#include "tests/content/ContentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using content_test::Record;
using game::MPlayerUnitData;
using game::ResourceService;
using objrt::Ref;
using System::String;

std::string Text(const Ref<UlviBase::Dict>& record, const char* key)
{
    Ref<System::Object> value = nullptr;
    record->TryGetValue(String::NewUtf8(key), value);
    return value.As<String>() ? objrt::ToUtf8(value.As<String>()) : "<none>";
}

// A unit record naming the model file under the version texts.
Ref<MPlayerUnitData> Unit(const std::string& model, const std::string& version)
{
    // The version is written as quoted text, which lets a test pass something that is no number,
    // such as "new". The id is 1 for all of these records, so they differ just in model and
    // version.
    return Record<MPlayerUnitData>(R"({"_id": 1, "_assets": {"ad": {"k": ")" + model + R"(", "i": ")" + version +
                                   R"("}}})");
}

// A record that notes how many download records the check had made when it asked
// for the record's files.
class CountedRecord : public game::MUnit
{
    OBJRT_CLASS(CountedRecord, game::MUnit)

public:
    // Written only by the override below, so it is meaningful once the check has reached this
    // record. If the record were asked twice, the later count would remain.
    int32_t askedAt;
    void ctor() { game::MUnit::ctor(); }
    objrt::Ref<UlviBase::ResourceVersions> GetResourceListAndVersions() override;
};

// The override takes no arguments, so the list under test reaches it through this pointer. It
// points at a test's local variable: set it before the check runs and clear it before that
// variable goes out of scope, since the override reads through it without testing for null.
Ref<ResourceService::DownloadList>* g_List = nullptr;

objrt::Ref<UlviBase::ResourceVersions> CountedRecord::GetResourceListAndVersions()
{
    // The count is taken before the base class gathers the files, so it shows the list as it was
    // at the moment of asking.
    askedAt = (*g_List)->get_Count();
    return game::MUnit::GetResourceListAndVersions();
}

class ResourceCheckTest : public content_test::ContentFixture
{
protected:
    void SetUp() override
    {
        content_test::ContentFixture::SetUp();
        UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
    }
    // Runs the check to its end and returns the list it filled. A run that does not finish marks
    // the test as failed but still returns the list, so callers assert the count before reading
    // entries.
    Ref<ResourceService::DownloadList> Check(Ref<ResourceService::RecordList> records, bool streaming)
    {
        Ref<ResourceService::DownloadList> list = objrt::New<ResourceService::DownloadList>();
        EXPECT_TRUE(Run(Service()->GetMissingResources(records, list, streaming)));
        return list;
    }
    Ref<ResourceService::RecordList> List(std::initializer_list<Ref<UlviBase::MBaseObject>> records)
    {
        Ref<ResourceService::RecordList> list = objrt::New<ResourceService::RecordList>();
        for (const auto& record : records)
            list->Add(record);
        return list;
    }
};

// Each row sets up one state of the device for the file u7 and one latest version, then compares
// the decision, the log line and the download record.
TEST_F(ResourceCheckTest, AFileIsFetchedOnlyWhenItsRecordedVersionIsBelowTheLatest)
{
    struct Case
    {
        const char* what;
        int recorded;  // -1: none
        bool dlcCopy;
        bool streaming;
        const char* version;
        bool fetched;
        const char* log;  // the line expected, or null for none
        const char* urlPath;
    };
    // A recorded version equal to or above the latest means no fetch. Without a recorded version
    // the file is fetched even if a copy lies on the device or the latest version is 0. The
    // address carries the version as a suffix only above 0: version 3 gives u7.3, version 0 gives
    // plain u7.
    const Case cases[] = {
        {"recorded equals latest", 2, true, true, "2", false, nullptr, nullptr},
        {"recorded above latest", 5, true, true, "2", false, nullptr, nullptr},
        {"DLC copy unrecorded", -1, true, true, "1", true, "Resource Exist at DLC path but a New Version is available",
         "/units/i/u7.1"},
        {"latest 0, nothing on the device", -1, false, false, "0", true, nullptr, "/units/i/u7"},
        {"no copy, shipped copy not checked", -1, false, false, "3", true, nullptr, "/units/i/u7.3"},
        {"no copy anywhere, shipped copy checked", -1, false, true, "3", true,
         "Resource Don't Exist in StreamingAssets", "/units/i/u7.3"},
        {"a version that is no number counts 0", -1, false, false, "new", true, nullptr, "/units/i/u7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All rows use the same file name, so the folder and the version table are emptied each
        // time; otherwise a copy or version from an earlier row would decide the next one.
        std::filesystem::remove_all(DlcPath());
        Service()->asset_local_versions = objrt::New<ResourceService::Versions>();
        // The value -1 leaves the file without any entry, which is a different state from an entry
        // holding 0.
        if (c.recorded >= 0)
            Service()->SaveAssetVersionLocally(S("u7"), c.recorded);
        if (c.dlcCopy)
            PutDlcFile("units/i/u7");
        vanta::test::LogCapture log;
        Ref<ResourceService::DownloadList> list = Check(List({Unit("u7", c.version)}), c.streaming);
        ASSERT_EQ(list->get_Count(), c.fetched ? 1 : 0);
        // Both kinds of line are counted together, so an unexpected line of the other kind fails
        // here even when the expected one is present.
        int lines = Count(log, "Resource Exist") + Count(log, "Resource Don't Exist");
        EXPECT_EQ(lines, c.log ? 1 : 0);
        if (c.log)
        {
            EXPECT_EQ(Count(log, c.log), 1);
        }
        // An unfetched file leaves the list empty, so there is no record to read below.
        if (!c.fetched)
            continue;
        Ref<UlviBase::Dict> record = list->get_Item(0);
        EXPECT_EQ(Text(record, "url-path"), c.urlPath);
        EXPECT_EQ(Text(record, "res-name"), "u7");
        EXPECT_EQ(Text(record, "save-path"), DlcPath() + "/units/i/");
        // Text that is no number is stored as "0"; numeric text is passed on unchanged.
        EXPECT_EQ(Text(record, "res-version"), std::string(c.version) == "new" ? "0" : c.version);
    }
}

// Duplicates stay in the list made by the check and are merged only when the downloader is built,
// so the two counts differ.
TEST_F(ResourceCheckTest, TwoRecordsOfOneFileGiveTwoRecordsAndOneDownloader)
{
    Ref<ResourceService::DownloadList> list = Check(List({Unit("u8", "1"), Unit("u8", "1")}), false);
    ASSERT_EQ(list->get_Count(), 2);
    Ref<UlviBase::MultiDownloader> downloader = Service()->GetDownloaderForResources(list);
    ASSERT_TRUE(downloader);
    ASSERT_EQ(downloader->m_taskQueue->get_Count(), 1);
    Ref<UlviBase::Downloader> one = downloader->m_taskQueue->get_Item(0);
    EXPECT_EQ(objrt::ToUtf8(one->GetUrl()), objrt::ToUtf8(UlviBase::UlviBaseUtilities::getConfigData()->dlc_base_url) +
                                                "/units/i/u8.1");
    // The file is saved under its plain name; the version suffix appears in the address alone.
    EXPECT_EQ(objrt::ToUtf8(one->GetFileName()), "u8");
    EXPECT_EQ(one->GetTag(), 1);

    // Without records, or without a server configuration, there is nothing to fetch.
    EXPECT_FALSE(Service()->GetDownloaderForResources(nullptr));
    EXPECT_FALSE(Service()->GetDownloaderForResources(objrt::New<ResourceService::DownloadList>()));
    // This must stay at the end of the test, because the address comparison above reads the base
    // address from the same configuration.
    UlviBase::UlviBaseUtilities::S().config_data = nullptr;
    EXPECT_FALSE(Service()->GetDownloaderForResources(list));
}

TEST_F(ResourceCheckTest, AFileNameThatWouldLeaveTheFolderIsRefused)
{
    vanta::test::LogCapture log;
    Ref<ResourceService::DownloadList> list =
        Check(List({Unit("../x", "1"), Unit("a/b", "1"), Unit("..", "2"), Unit("u9", "1")}), true);
    // Each is listed, so that its download fails and is counted rather than waited for.
    ASSERT_EQ(list->get_Count(), 4);
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        names.push_back(Text(list->get_Item(i), "res-name"));
    // Sorting keeps the order in which the checks finish out of the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"..", "../x", "a/b", "u9"}));
    EXPECT_EQ(Count(log, "refused the file name"), 3);
    EXPECT_EQ(objrt::ToUtf8(Service()->GetAssetPathForObject(Unit("../x", "1"), S("ad"), S("k"))), "");
    EXPECT_FALSE(Service()->IsAssetExistForObject(Unit("../x", "1"), S("ad"), S("k")));

    // A download record naming such a file is not fetched either.
    Ref<UlviBase::Dict> bad = objrt::New<UlviBase::Dict>();
    // The address of this record is ordinary and only the file name climbs out, so the refusal has
    // to come from looking at the name. Joined to the save path units/i/, the two parent steps
    // would lead to State/loc-ver-i in the download folder, the path tested at the end.
    bad->Add(S("url-path"), S("/units/i/x.1"));
    bad->Add(S("res-name"), S("../../State/loc-ver-i"));
    bad->Add(S("save-path"), S(DlcPath() + "/units/i/"));
    bad->Add(S("res-version"), S("1"));
    list->Add(bad);
    Ref<UlviBase::MultiDownloader> downloader = Service()->GetDownloaderForResources(list);
    // The refused record keeps its place in the queue; if it were dropped, the total awaited below
    // would never reach 5.
    ASSERT_EQ(downloader->m_taskQueue->get_Count(), 5);
    // Run, the four refused ones fail without a request and are counted; u9 is fetched.
    Publish("units/i/u9.1", "model");
    downloader->StartDownloading(false);
    // Failures and completions are added up because both end a task: three refused unit files and
    // the handmade record fail, and u9 completes.
    ASSERT_TRUE(StepUntil([&] { return downloader->GetFailedCount() + downloader->GetCompletedCount() == 5; }));
    EXPECT_EQ(downloader->GetFailedCount(), 4);
    EXPECT_EQ(downloader->GetCompletedCount(), 1);
    EXPECT_EQ(Count(log, "Download refused: the content name"), 4);
    // Looks through the requests the server really received, since a refused name must not reach
    // it in any form.
    for (const std::string& fetched : Fetched())
        EXPECT_EQ(fetched.find(".."), std::string::npos) << fetched;
    EXPECT_FALSE(std::filesystem::exists(DlcPath() + "/State/loc-ver-i"));
}

TEST_F(ResourceCheckTest, NullAndEmptyListsCompleteAtOnce)
{
    Ref<ResourceService::DownloadList> list = objrt::New<ResourceService::DownloadList>();
    // One entry is put in beforehand, so a count that stays at 1 shows that the check neither adds
    // to the list nor clears it.
    list->Add(objrt::New<UlviBase::Dict>());
    for (Ref<ResourceService::RecordList> records : {Ref<ResourceService::RecordList>(nullptr), List({}),
                                                     List({nullptr, Unit("", "1")})})
    {
        int before = m_Frame;
        ASSERT_TRUE(Run(Service()->GetMissingResources(records, list, true)));
        // The bound is a few frames rather than an exact number, so small changes in scheduling do
        // not matter while any real waiting would show.
        EXPECT_LE(m_Frame - before, 3);
        EXPECT_EQ(list->get_Count(), 1);
    }
}

TEST_F(ResourceCheckTest, SixteenRecordsAreCheckedFifteenAtATime)
{
    Ref<ResourceService::RecordList> records = objrt::New<ResourceService::RecordList>();
    for (int i = 0; i < 16; ++i)
    {
        // The sixteen records name sixteen different files, none recorded locally, so each one
        // adds exactly one entry to the list.
        Ref<CountedRecord> record = objrt::New<CountedRecord>();
        record->FromDict(objrt::New<UlviBase::DictionaryExtended>(
            UlviBase::Json::Deserialize(std::string_view(R"({"_assets": {"du": {"k": "u)" + std::to_string(i) +
                                                         R"(", "i": "1"}}})"))
                .As<UlviBase::Dict>()));
        records->Add(record);
    }
    Ref<ResourceService::DownloadList> list = objrt::New<ResourceService::DownloadList>();
    // Has to be set before the check starts, because the records read it while the check is
    // running.
    g_List = &list;
    ASSERT_TRUE(Run(Service()->GetMissingResources(records, list, false)));
    g_List = nullptr;
    EXPECT_EQ(list->get_Count(), 16);
    // Records 0 to 14 all see an empty list, so the whole batch was asked before any of it had
    // added an entry. The last record sees 15, so it was asked only after the batch had finished.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(records->get_Item(i).As<CountedRecord>()->askedAt, 0) << i;
    EXPECT_EQ(records->get_Item(15).As<CountedRecord>()->askedAt, 15) << "the 16th waits for the first batch";
}

TEST_F(ResourceCheckTest, TheAdvanceDownloaderRecordsArrivalsAndRetriesFailuresAfterThirtySeconds)
{
    // Only u211 is on the server at first, so one run shows a success and a failure side by side.
    Publish("units/i/u211.1", "model");
    Ref<ResourceService::RecordList> records = List({Unit("u211", "1"), Unit("u212", "1")});
    ASSERT_TRUE(Run(Service()->CheckAndDownloadDLC(records)));
    EXPECT_EQ(Service()->GetLocalAssetVersion(S("u211")), 1);
    EXPECT_EQ(Service()->GetLocalAssetVersion(S("u212")), 0) << "a failed file is not recorded";
    EXPECT_TRUE(std::filesystem::is_regular_file(DlcPath() + "/units/i/u211"));
    ASSERT_TRUE(Service()->m_downloader) << "kept for the retry";
    EXPECT_EQ(Service()->m_retryCount, 1);

    // The retry comes 30 seconds later, not before.
    Publish("units/i/u212.1", "model");
    // The two waits surround the delay of thirty seconds: at 29 nothing may have changed, and at
    // 31 the retry is due. The fetch itself still needs some frames, hence the stepping that
    // follows.
    Wait(29);
    EXPECT_EQ(Service()->GetLocalAssetVersion(S("u212")), 0);
    Wait(2);
    ASSERT_TRUE(StepUntil([&] { return Service()->GetLocalAssetVersion(S("u212")) == 1; }));
    ASSERT_TRUE(StepUntil([&] { return !Service()->m_downloader; }));
    std::vector<std::string> fetched = Fetched();
    // The retry asks only for what failed: u211 is requested once, u212 twice, first in vain and
    // then with success.
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "/units/i/u211.1"), 1);
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "/units/i/u212.1"), 2);

    // A file that never arrives is dropped once the service's retries are spent.
    Service()->m_retryCount = game::GameConstant::DLC_RETRY_COUNT - 2;
    // Starting two below the limit, the first failure brings the count to one below and the
    // downloader is kept. The retry fails too, reaches the limit, and the downloader is dropped.
    ASSERT_TRUE(Run(Service()->CheckAndDownloadDLC(List({Unit("u213", "1")}))));
    ASSERT_TRUE(Service()->m_downloader);
    Wait(31);
    ASSERT_TRUE(StepUntil([&] { return !Service()->m_downloader; }));
    EXPECT_EQ(Service()->m_retryCount, game::GameConstant::DLC_RETRY_COUNT);
    // Waits through another full delay to show that no third request follows the two already made.
    Wait(31);
    fetched = Fetched();
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "/units/i/u213.1"), 2);
}

TEST_F(ResourceCheckTest, ARecordsFileIsFoundInTheDownloadedCopyThenTheShippedOne)
{
    Ref<MPlayerUnitData> unit = Unit("u5", "1");
    EXPECT_EQ(objrt::ToUtf8(Service()->GetAssetPathForObject(unit, S("td"), S("k"))), "");
    // The shipped path is returned although no such file was put there, so a path is no proof that
    // the file exists; the check after it says it does not. Shipped files lie under Units/,
    // downloaded ones under units/i/.
    EXPECT_EQ(objrt::ToUtf8(Service()->GetAssetPathForObject(unit, S("ad"), S("k"))),
              StreamingUrl() + "Units/u5");
    EXPECT_FALSE(Service()->IsAssetExistForObject(unit, S("ad"), S("k")));
    // Placing the file is enough to change both answers; no version is recorded for it here.
    PutDlcFile("units/i/u5");
    EXPECT_EQ(objrt::ToUtf8(Service()->GetAssetPathForObject(unit, S("ad"), S("k"))),
              "file:///" + DlcPath() + "/units/i/u5");
    EXPECT_TRUE(Service()->IsAssetExistForObject(unit, S("ad"), S("k")));
}

// The zone check: the zone becomes the current one, and the advance downloader is
// prepared (not started) for what the zones of its kind up to its flag still miss.
class ZoneDownloadCheckTest : public ResourceCheckTest
{
};

TEST_F(ZoneDownloadCheckTest, TheAdvanceDownloaderIsPreparedForTheZonesMissingFiles)
{
    objrt::Ref<game::GameMetaManager> manager = game_test::InstallMasterData({});
    // Zones 1 and 2 have the same "ie" value with "zf" 1 and 2, while zone 3 has another "ie".
    // Checking zone 1 therefore takes z1, checking zone 2 takes z1 and z2, and z3 is left out both
    // times even though its "zf" is low enough.
    content_test::Table(manager, "parent_zone", R"({"key": "1", "data": {
        "1": {"_id": 1, "ie": 1, "zf": 1, "zp": 1, "_assets": {"dp": {"k": "z1", "i": "1"}}},
        "2": {"_id": 2, "ie": 1, "zf": 2, "zp": 2, "_assets": {"dp": {"k": "z2", "i": "1"}}},
        "3": {"_id": 3, "ie": 2, "zf": 1, "zp": 1, "_assets": {"dp": {"k": "z3", "i": "1"}}}}})");
    objrt::Ref<game::MParentZone> first = manager->GetMetaObject(1, S("parent_zone")).As<game::MParentZone>();
    objrt::Ref<game::MParentZone> second = manager->GetMetaObject(2, S("parent_zone")).As<game::MParentZone>();
    ASSERT_TRUE(first && second);

    ASSERT_TRUE(Run(Service()->CheckZoneForDownload(first)));
    EXPECT_EQ(Service()->m_currZone.Get(), first.Get());
    ASSERT_TRUE(Service()->m_downloader);
    // The first zone's flag takes only the first zone of its kind.
    EXPECT_EQ(Service()->m_downloader->get_TotalTask(), 1);
    EXPECT_FALSE(Service()->m_downloader->m_task) << "prepared, not started";

    // The second check replaces the prepared downloader instead of adding to it: the total is 2,
    // not 3. File z1 is counted again because nothing has been fetched in between.
    ASSERT_TRUE(Run(Service()->CheckZoneForDownload(second)));
    EXPECT_EQ(Service()->m_currZone.Get(), second.Get());
    ASSERT_TRUE(Service()->m_downloader);
    EXPECT_EQ(Service()->m_downloader->get_TotalTask(), 2);
    EXPECT_EQ(Fetched().size(), 0u) << "nothing is fetched by the check";
}
}

using namespace objrt::attrs;

// Stands outside the unnamed namespace, whose class is still visible here because it is the same
// source file.
OBJRT_REGISTER(CountedRecord, "", "CountedRecord")
{
    c.Field("askedAt", &CountedRecord::askedAt, Public);
    c.Ctor(&CountedRecord::ctor);
    c.Method("GetResourceListAndVersions", &CountedRecord::GetResourceListAndVersions, Public | Virtual);
}
