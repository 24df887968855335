// The download of a newer localized-text database from the development server on
// 127.0.0.1: fetched only when the server's version is above the recorded one,
// unpacked beside the working copy and put in its place, recorded, and the text
// service reopened; a failed or damaged download keeps the old copy.
#include "tests/assets/GameAssetsTestSupport.h"
#include "tests/text/TextTestSupport.h"

#include "game/content/MTFDownloader.h"
#include "game/content/ResourceService.h"
#include "tools/devserver/DevServer.h"

#include <zlib.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>

namespace text_test
{
// Turns each callback into one line of text, so that a test checks the number, order and content
// of the outcomes with a single comparison.
class RecordingDelegate : public System::Object, public game::IMTFDownloader
{
    OBJRT_CLASS(RecordingDelegate, System::Object)

public:
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> m_calls;
    void ctor()
    {
        System::Object::ctor();
        m_calls = objrt::New<System::Collections::Generic::List<objrt::Ref<System::String>>>();
    }
    void MTFDownloadSuccess(objrt::Ref<System::String> path) override
    {
        m_calls->Add(System::String::NewUtf8("success " + objrt::ToUtf8(path)));
    }
    // A null error is recorded as "failed " with nothing after it, so the prefix checks hold with
    // or without a message.
    void MTFDownloadFailed(objrt::Ref<System::String> error) override
    {
        m_calls->Add(System::String::NewUtf8("failed " + (error ? objrt::ToUtf8(error) : std::string())));
    }
    // Copies the list into standard strings, which the test macros can compare and print. The list
    // itself is not emptied: a delegate used for several checks keeps the earlier outcomes in
    // front.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        for (int32_t i = 0; i < m_calls->get_Count(); ++i)
            calls.push_back(objrt::ToUtf8(m_calls->get_Item(i)));
        return calls;
    }
};

namespace
{
std::string Gzip(const std::string& bytes)
{
    z_stream stream{};
    // Window bits of 31 are 15 for the largest window plus 16, which makes zlib write a gzip
    // header and trailer instead of its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized for the worst case beforehand, so one deflate call with Z_FINISH takes
    // the whole input; the string is then cut to the bytes really written.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a development server over two temp folders: m_Content holds what it serves, m_Server its
// settings, its state and the staging files. The working copy lies apart from both in the data
// folder, so a changed text there must have come through the downloader.
class TextDownloadTest : public assets_game_test::AssetsFixture
{
protected:
    void SetUp() override
    {
        assets_game_test::AssetsFixture::SetUp();
        // The stream is a temporary, closed at the end of the statement, so the settings are on
        // disk before the server is given their path.
        std::ofstream(m_Server.Path() + "/settings.txt")
            << "SecuritySalt=0123456789012345678901234567890123456789012345678901234567890123456789ABCDE\n"
               "EncryptionSalt=A48characterSyncKeyForTheDevServerTests012345678\n";
        std::filesystem::create_directories(m_Content.Path() + "/mtf");
        devserver::Options options;
        options.stateDir = m_Server.Path() + "/state";
        options.settingsFile = m_Server.Path() + "/settings.txt";
        options.contentDir = m_Content.Path();
        m_Dev = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Dev->Start(&error)) << error;
        // The port is asked for after Start has succeeded, and every reference a test passes is
        // relative to this base.
        m_Base = "http://127.0.0.1:" + std::to_string(m_Dev->Port()) + "/content";
        // The working copy: version "old".
        WriteDatabase(Working(), {{"HOME_TEXT", "old", "", "", "", ""}});
        game::SqlText::ConfigureDb(S("localized.sq"));
    }
    void TearDown() override
    {
        // The server goes before the base fixture is torn down and before the temp folders, which
        // are members and outlive TearDown.
        m_Dev.reset();
        assets_game_test::AssetsFixture::TearDown();
    }
    static std::string Working() { return DataFolder() + "/localized.sq"; }
    // Publishes a database whose HOME_TEXT is the text under the server's name.
    void Publish(const std::string& name, const std::string& home)
    {
        // The database is first built uncompressed in the server's own folder, outside the served
        // one, and its bytes are then packed into the file that clients can ask for.
        std::string staging = m_Server.Path() + "/staging.sq";
        WriteDatabase(staging, {{"HOME_TEXT", home, "", "", "", ""}});
        std::ofstream(m_Content.Path() + "/mtf/" + name, std::ios::binary) << Gzip(ReadFile(staging));
    }
    // Runs one check to its end.
    void Check(const Ref<game::MTFDownloader>& downloader, const std::string& reference)
    {
        // The check is a coroutine, so it is wrapped in a task and the frames are stepped until
        // the task no longer runs. The expectations after a Check therefore see its final state.
        Ref<UlviBase::Task> task = UlviBase::Task::Create(downloader->CheckAndDownloadLocalization(S(m_Base), S(reference)), true);
        ASSERT_TRUE(StepUntil([&] { return !task->get_Running(); }));
    }
    Ref<game::MTFDownloader> Downloader(const Ref<RecordingDelegate>& delegate)
    {
        Ref<game::MTFDownloader> downloader = objrt::New<game::MTFDownloader>();
        // With a null delegate SetDelegate is not called at all, which leaves the downloader as it
        // was constructed.
        if (delegate)
            downloader->SetDelegate(delegate.As<game::IMTFDownloader>());
        return downloader;
    }
    static int32_t Recorded()
    {
        // The version is kept under the plain file name, without the number and suffix of the
        // published file: "localized.sq.4.mtf" is recorded as 4 for "localized.sq".
        return UlviBase::Service::Get<game::ResourceService>()->GetLocalAssetVersion(S("localized.sq"));
    }
    static void Record(int32_t version)
    {
        UlviBase::Service::Get<game::ResourceService>()->SaveAssetVersionLocally(S("localized.sq"), version);
    }
    static std::string Home()
    {
        // Asks the text service, not the file, so the answer shows which database is open at the
        // moment.
        return objrt::ToUtf8(game::SqlText::LoadSqlText(S("HOME_TEXT"), nullptr));
    }

    vanta::test::TempDir m_Server;
    vanta::test::TempDir m_Content;
    std::unique_ptr<devserver::Server> m_Dev;
    std::string m_Base;
};

TEST_F(TextDownloadTest, ANewerVersionIsFetchedUnpackedRecordedAndOpened)
{
    vanta::test::LogCapture log;
    Publish("localized.sq.4.mtf", "four");
    Record(3);
    // Read before the download, so the old database is known to be in use and "four" later proves
    // that the service was reopened.
    EXPECT_EQ(Home(), "old");
    Ref<RecordingDelegate> delegate = objrt::New<RecordingDelegate>();
    Check(Downloader(delegate), "/mtf/localized.sq.4.mtf");
    EXPECT_EQ(delegate->Calls(), std::vector<std::string>{"success " + Working()});
    EXPECT_EQ(Recorded(), 4);
    EXPECT_EQ(Home(), "four") << "the service reads the new file";
    EXPECT_EQ(Count(log, "MTF========= Local Version is 3 And Server version is 4 And File Name is localized.sq"), 1);
    EXPECT_EQ(Count(log, "MTF Download Success...!!!"), 1);
    EXPECT_FALSE(std::filesystem::exists(Working() + game::MTFDownloader::kDownloadSuffix));

    // The same or an older version on the server: nothing fetched or reopened.
    for (const char* reference : {"/mtf/localized.sq.4.mtf", "/mtf/localized.sq.3.mtf"})
    {
        SCOPED_TRACE(reference);
        // The server's file gets a new text under the same version, and no version 3 is published,
        // so a fetch for either reference would not pass unnoticed.
        Publish("localized.sq.4.mtf", "again");
        Ref<RecordingDelegate> same = objrt::New<RecordingDelegate>();
        // Holding a reference keeps the cache alive, so an equal pointer below means the same
        // object and not a new one at a reused address.
        Ref<game::SqlText::Cache> cache = game::SqlText::S().s_currentText;
        Check(Downloader(same), reference);
        // An up-to-date copy is reported as a success too, with the same path as after a real
        // download.
        EXPECT_EQ(same->Calls(), std::vector<std::string>{"success " + Working()});
        EXPECT_EQ(game::SqlText::S().s_currentText.Get(), cache.Get()) << "not reconfigured";
        EXPECT_EQ(Recorded(), 4);
    }
    // One line for each of the two references, while the count of finished downloads stays at the
    // one from the first check.
    EXPECT_EQ(Count(log, "MTF version is same or higher, do not do anything!"), 2);
    EXPECT_EQ(Count(log, "MTF Download Success...!!!"), 1);
}

TEST_F(TextDownloadTest, TheFirstStartFetchesVersionOneAndANullDelegateStillRecords)
{
    Publish("localized.sq.1.mtf", "one");
    // A file without a record counts as version 0, so version 1 is already newer.
    EXPECT_EQ(Recorded(), 0);
    Check(Downloader(nullptr), "/mtf/localized.sq.1.mtf");
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(Home(), "one");
}

TEST_F(TextDownloadTest, AFailedOrDamagedDownloadKeepsTheOldCopyAndRecordsNothing)
{
    Ref<RecordingDelegate> delegate = objrt::New<RecordingDelegate>();
    // Nothing is published as version 2 yet, so the server has no such file to send.
    Check(Downloader(delegate), "/mtf/localized.sq.2.mtf");
    ASSERT_EQ(delegate->Calls().size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so a result of 0 means the
    // text begins with the prefix.
    EXPECT_EQ(delegate->Calls()[0].rfind("failed ", 0), 0u) << delegate->Calls()[0];
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(Home(), "old");
    // The retry runs the whole check again.
    Publish("localized.sq.2.mtf", "two");
    Check(Downloader(delegate), "/mtf/localized.sq.2.mtf");
    ASSERT_EQ(delegate->Calls().size(), 2u);
    EXPECT_EQ(delegate->Calls()[1], "success " + Working());
    EXPECT_EQ(Recorded(), 2);
    EXPECT_EQ(Home(), "two");

    // Bytes that are no gzip: the copy of version 2 stays, 3 is not recorded.
    std::ofstream(m_Content.Path() + "/mtf/localized.sq.3.mtf", std::ios::binary) << "SQLite format 3, not gzip";
    Check(Downloader(delegate), "/mtf/localized.sq.3.mtf");
    ASSERT_EQ(delegate->Calls().size(), 3u);
    EXPECT_EQ(delegate->Calls()[2].rfind("failed ", 0), 0u) << delegate->Calls()[2];
    EXPECT_EQ(Recorded(), 2);
    // Reopens the database from disk, so the next line checks the working copy itself and not what
    // the service had already loaded.
    game::SqlText::ConfigureDb(S("localized.sq"));
    EXPECT_EQ(Home(), "two");

    // A reference shorter than its suffix, or one whose name climbs out of the folder.
    for (const char* reference : {"abc", "/mtf/...9.mtf", "/mtf/.9.mtf"})
    {
        SCOPED_TRACE(reference);
        // Cut as "localized.sq.4.mtf" is into name, version and suffix, "...9.mtf" leaves the name
        // ".." and ".9.mtf" an empty one; neither names a file in the data folder.
        Ref<RecordingDelegate> refused = objrt::New<RecordingDelegate>();
        Check(Downloader(refused), reference);
        ASSERT_EQ(refused->Calls().size(), 1u);
        EXPECT_EQ(refused->Calls()[0].rfind("failed ", 0), 0u);
    }
}

// A download that unpacks but is no text database (noise, another database, an empty
// table) never replaces the working copy: it is refused with the reason, the old copy
// and its version stay, and nothing is left beside the working copy.
TEST_F(TextDownloadTest, ADownloadThatIsNoTextDatabaseIsRefusedAndTheOldCopyKept)
{
    // Starts from a downloaded version 2, so that both the text and the recorded number have a
    // known value the refused downloads must leave alone.
    Publish("localized.sq.2.mtf", "two");
    Ref<RecordingDelegate> delegate = objrt::New<RecordingDelegate>();
    Check(Downloader(delegate), "/mtf/localized.sq.2.mtf");
    ASSERT_EQ(delegate->Calls(), std::vector<std::string>{"success " + Working()});
    const std::string staging = m_Server.Path() + "/other.sq";
    auto database = [&](const char* sql) {
        // Each database starts from no file, as the tables of the one before would otherwise still
        // be in it. It is closed before its bytes are read back.
        std::filesystem::remove(staging);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(staging.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
        return ReadFile(staging);
    };
    std::string noise(1u << 20, '\0');
    uint32_t x = 12345;
    // A linear congruential generator with a fixed seed gives the same noise on each run. The top
    // byte is taken because the low bits of such a generator repeat after short periods; the
    // unsigned product wraps by definition.
    for (char& c : noise)
        c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Each case gets one step further than the one before: no SQLite file, a SQLite file without
    // the table, and the table without a row. The first two reasons are SQLite's own messages.
    const Case cases[] = {
        {"noise", noise, "file is not a database"},
        {"another database", database("CREATE TABLE other(a TEXT); INSERT INTO other VALUES('x');"),
         "no such table: localized_texts"},
        {"no texts", database("CREATE TABLE localized_texts(TOKEN TEXT, EN TEXT);"), "holds no text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share the name of version 3, which stays above the recorded 2 because each is
        // refused, so the next case is fetched again.
        std::ofstream(m_Content.Path() + "/mtf/localized.sq.3.mtf", std::ios::binary | std::ios::trunc) << Gzip(c.bytes);
        Check(Downloader(delegate), "/mtf/localized.sq.3.mtf");
        // The delegate still holds the success of version 2 and the failures of earlier cases, so
        // the last entry is the one that counts.
        const std::string last = delegate->Calls().back();
        EXPECT_EQ(last.rfind("failed The downloaded localized texts are refused: ", 0), 0u) << last;
        EXPECT_NE(last.find(c.reason), std::string::npos) << last;
        EXPECT_EQ(Recorded(), 2);
        // Asked before and after ConfigureDb: first the service as the refusal left it, then the
        // file on disk.
        EXPECT_EQ(Home(), "two");
        game::SqlText::ConfigureDb(S("localized.sq"));
        EXPECT_EQ(Home(), "two") << "the working copy is the old one";
        EXPECT_FALSE(std::filesystem::exists(Working() + game::MTFDownloader::kCheckSuffix));
        EXPECT_FALSE(std::filesystem::exists(Working() + game::MTFDownloader::kDownloadSuffix));
    }
}
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(text_test::RecordingDelegate, "", "RecordingDelegate")
{
    using T = text_test::RecordingDelegate;
    c.Implements<game::IMTFDownloader>();
    c.Field("m_calls", &T::m_calls, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("MTFDownloadSuccess", &T::MTFDownloadSuccess, Public | Virtual);
    c.Method("MTFDownloadFailed", &T::MTFDownloadFailed, Public | Virtual);
}
