// Downloads of content files from the development server into the sandbox.
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/LogCapture.h"

#include "game/base/D.h"
#include "game/base/Downloader.h"
#include "game/base/LzmaAlone.h"
#include "api/services/Application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace game_test
{
// One list for all recorders, in the order of the callbacks. It outlives a test, so SetUp empties
// it, and a test with several phases clears it between them.
std::vector<std::string>& DownloadEvents()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

// Records every callback of a batch or of one download.
class DownloadRecorder : public System::Object, public UlviBase::IMultiDownloader, public UlviBase::IDownloader
{
    OBJRT_CLASS(DownloadRecorder, System::Object)

public:
    using Ref = objrt::Ref<UlviBase::Downloader>;
    void SingleDownloadSuccess(Ref d, objrt::Ref<VantaEngine::WWW>, objrt::Ref<System::String>) override
    {
        // The event carries just the file's name; the request and the path passed along are
        // ignored.
        DownloadEvents().push_back("success " + objrt::ToUtf8(d->GetFileName()));
    }
    void SingleDownloadFailed(Ref d, objrt::Ref<VantaEngine::WWW>) override
    {
        DownloadEvents().push_back("failed " + objrt::ToUtf8(d->GetFileName()));
    }
    void AllDownloadComplete(int32_t failCount) override
    {
        // The number is the count of failed files, so "complete 0" means that the whole batch
        // succeeded.
        DownloadEvents().push_back("complete " + std::to_string(failCount));
    }
    void DownloadProgress(int32_t done, int32_t failed, int32_t total) override
    {
        // The numbers are succeeded, failed and total: "progress 1 1 3" is one file stored, one
        // failed, out of three.
        DownloadEvents().push_back("progress " + std::to_string(done) + " " + std::to_string(failed) + " " +
                                   std::to_string(total));
    }
    void DownloadSuccess(Ref d, objrt::Ref<VantaEngine::WWW> www, objrt::Ref<System::String> path) override
    {
        // A download started on its own reports through this interface. Passing it on gives the
        // same event text as in a batch, so the tests can wait for either in the same way.
        SingleDownloadSuccess(d, www, path);
    }
    void DownloadFailed(Ref d, objrt::Ref<VantaEngine::WWW> www) override { SingleDownloadFailed(d, www); }
};
}

OBJRT_REGISTER(game_test::DownloadRecorder, "GameTests", "DownloadRecorder")
{
    using T = game_test::DownloadRecorder;
    c.Implements<UlviBase::IMultiDownloader>();
    c.Implements<UlviBase::IDownloader>();
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("DownloadSuccess", &T::DownloadSuccess, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("DownloadFailed", &T::DownloadFailed, objrt::attrs::Public | objrt::attrs::Virtual);
}

namespace game_test
{
namespace
{
using objrt::Ref;
using UlviBase::Downloader;
using UlviBase::MultiDownloader;

std::string ReadAll(const std::string& path)
{
    return vanta::test::ReadFile(path);
}

// The LZMA-alone form of a file as the xz tool writes it (length unknown).
std::string XzLzma(const std::string& file)
{
    std::string out = file + ".lzma";
    // Needs the xz tool on the search path. With -c the result goes to standard output and from
    // there into the new file, and the input stays. The single quotes allow spaces in a path, but
    // not a quote character.
    EXPECT_EQ(std::system(("xz --format=lzma -9 -k -c '" + file + "' > '" + out + "'").c_str()), 0);
    return ReadAll(out);
}
}

class DownloaderTest : public OnlineFixture
{
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        DownloadEvents().clear();
        // The server offers this folder under "content/", the prefix that Make puts into its URLs.
        // The target folder is only named here, not created.
        m_Content = m_State.Path() + "/content";
        std::filesystem::create_directories(m_Content);
        m_Target = m_Device.Path() + "/dlc";
    }
    // The name serves both as the last part of the URL and as the name of the stored file.
    // Downloads meant for a batch are made without a receiver, since the batch's recorder gets
    // their events.
    Ref<Downloader> Make(const std::string& name, Ref<UlviBase::IDownloader> d = nullptr)
    {
        return objrt::New<Downloader>(S(Url("content/" + name)), S(m_Target), S(name), 0, d);
    }
    bool UntilEvent(const std::string& last, int frames = 400)
    {
        // Compares the newest event only, so the text must be that of the last event expected. An
        // event followed by another one before the next check would be missed.
        return StepUntil([&] { return !DownloadEvents().empty() && DownloadEvents().back() == last; }, frames, 2);
    }
    std::string m_Content;
    std::string m_Target;
};

TEST_F(DownloaderTest, BatchReportsEachFileAndRetriesOnlyTheFailedOne)
{
    // The temporary stream closes its file at the end of the statement, so the content is complete
    // before it is requested. No b.txt is written yet, which makes the second download fail.
    std::ofstream(m_Content + "/a.txt") << "first";
    std::ofstream(m_Content + "/c.txt") << "third";
    auto recorder = objrt::New<DownloadRecorder>();
    auto queue = objrt::New<MultiDownloader::Queue>();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        queue->Add(Make(name));
    auto batch = objrt::New<MultiDownloader>(queue, Ref<UlviBase::IMultiDownloader>(recorder));
    Ref<UlviBase::Task> task = batch->StartDownloading(false);
    EXPECT_EQ(batch->StartDownloading(false), task) << "a second start returns the running task";
    ASSERT_TRUE(UntilEvent("complete 1"));
    // Each file gives its own event and then a progress event. The failure of b.txt raises the
    // second number and does not keep c.txt from being fetched.
    EXPECT_EQ(DownloadEvents(), (std::vector<std::string>{"success a.txt", "progress 1 0 3", "failed b.txt",
                                                          "progress 1 1 3", "success c.txt", "progress 2 1 3",
                                                          "complete 1"}));
    EXPECT_EQ(ReadAll(m_Target + "/a.txt"), "first");
    EXPECT_FALSE(std::filesystem::exists(m_Target + "/b.txt"));

    std::ofstream(m_Content + "/b.txt") << "second";
    DownloadEvents().clear();
    // Now that b.txt exists, the retry can succeed. It asks for the failed file alone, so the
    // totals start again at one file: "progress 1 0 1".
    ASSERT_TRUE(batch->retryFailedRequest(false));
    ASSERT_TRUE(UntilEvent("complete 0"));
    EXPECT_EQ(DownloadEvents(), (std::vector<std::string>{"success b.txt", "progress 1 0 1", "complete 0"}));
    EXPECT_EQ(batch->get_TotalTask(), 1);
    EXPECT_EQ(ReadAll(m_Target + "/b.txt"), "second");
    EXPECT_FALSE(batch->retryFailedRequest(false)) << "nothing failed";
}

// The success line names the file by its place in the app's folder, never by the machine's folders.
class DownloadSuccessLineTest : public DownloaderTest
{
};

TEST_F(DownloadSuccessLineTest, NamesTheFileInTheAppsFolder)
{
    std::string documents = objrt::ToUtf8(VantaEngine::Application::get_persistentDataPath());
    // A trailing slash would spoil the split below: the parent of "/x/Documents/" is
    // "/x/Documents" and its file name is empty, where "/x" and "Documents" are wanted.
    while (!documents.empty() && documents.back() == '/')
        documents.pop_back();
    ASSERT_FALSE(documents.empty());
    const std::string app = std::filesystem::path(documents).parent_path().string();
    // For a documents folder "/x/Documents" this is "Documents/DLC_Data/units/a.txt", and app is
    // "/x".
    const std::string inApp = std::filesystem::path(documents).filename().string() + "/DLC_Data/units/a.txt";
    std::ofstream(m_Content + "/a.txt") << "first";
    // Capturing has to begin before the download starts, to include its success line.
    vanta::test::LogCapture log;
    auto recorder = objrt::New<DownloadRecorder>();
    auto queue = objrt::New<MultiDownloader::Queue>();
    queue->Add(objrt::New<Downloader>(S(Url("content/a.txt")), S(documents + "/DLC_Data/units"), S("a.txt"), 0,
                                      nullptr));
    auto batch = objrt::New<MultiDownloader>(queue, Ref<UlviBase::IMultiDownloader>(recorder));
    batch->StartDownloading(false);
    ASSERT_TRUE(UntilEvent("complete 0"));
    EXPECT_EQ(ReadAll(app + "/" + inApp), "first");
    // A logged line carries its stack trace after its first line.
    int lines = 0;
    // Each exact match adds 1. A message without a line break is compared whole, as substr then
    // takes everything.
    for (const vanta::test::LoggedMessage& m : log.Messages())
        lines += m.text.substr(0, m.text.find('\n')) == "Downloading Success for file = a.txt At Path = " + inApp;
    EXPECT_EQ(lines, 1);
    for (const vanta::test::LoggedMessage& m : log.Messages())
        EXPECT_EQ(m.text.find(app + "/"), std::string::npos) << m.text;
}

// Paths and file URLs in the app's folder or the bundle's are named from there; others stay.
TEST_F(DownloadSuccessLineTest, PathsForTheLogLeaveOutTheAppsAndTheBundlesFolders)
{
    auto parent = [](Ref<System::String> folder) {
        std::string path = objrt::ToUtf8(folder);
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        // Keeps the slash: "/x/Documents/" gives "/x/". For a path without any slash, rfind
        // answers npos, which plus one wraps to 0, and the result is the empty string that the
        // assertions below reject.
        return path.substr(0, path.rfind('/') + 1);
    };
    const std::string app = parent(VantaEngine::Application::get_persistentDataPath());
    const std::string bundle = parent(VantaEngine::Application::get_dataPath());
    ASSERT_FALSE(app.empty());
    ASSERT_FALSE(bundle.empty());
    const struct
    {
        std::string path, logged;
    } cases[] = {
        {app + "Documents/localized.sq", "Documents/localized.sq"},
        {"file:///" + bundle + "Data/Raw/Terrains/Arena_Map", "file:///Data/Raw/Terrains/Arena_Map"},
        {"Documents/x", "Documents/x"},
        {"/elsewhere/x", "/elsewhere/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UlviBase::LocalPath::ForLog(c.path), c.logged) << c.path;
}

TEST_F(DownloaderTest, ParallelGroupsDriveEachDownloadOnce)
{
    for (const char* name : {"p1", "p2", "p3"})
        std::ofstream(m_Content + "/" + name) << name;
    auto recorder = objrt::New<DownloadRecorder>();
    auto queue = objrt::New<MultiDownloader::Queue>();
    for (const char* name : {"p1", "p2", "p3"})
        queue->Add(Make(name));
    auto batch = objrt::New<MultiDownloader>(queue, Ref<UlviBase::IMultiDownloader>(recorder));
    // Set before the start. Three files over two groups means that one group has to go on to a
    // second file.
    batch->SetParallelTask(2, UlviBase::Service::Get<UlviBase::TaskManager>());
    batch->StartDownloading(false);
    ASSERT_TRUE(UntilEvent("complete 0"));
    // Three files with a success and a progress event each, plus one completion, make 7. A
    // download driven twice would add events. The order is left unchecked, since parallel
    // downloads may finish in any order.
    EXPECT_EQ(DownloadEvents().size(), 7u);
    for (const char* name : {"p1", "p2", "p3"})
        EXPECT_EQ(ReadAll(m_Target + "/" + name), name);
}

TEST_F(DownloaderTest, TwentySecondsWithoutProgressFail)
{
    ASSERT_TRUE(m_Server->SetFault("content/slow.bin", R"({"stall": true})"));
    auto recorder = objrt::New<DownloadRecorder>();
    int start = m_Frame;
    Make("slow.bin", Ref<UlviBase::IDownloader>(recorder))->StartDownload(false);
    // At 60 frames a second 1300 frames are about 21.7 s, enough to see a failure due at 20 s,
    // which is frame 1200.
    ASSERT_TRUE(StepUntil([] { return !DownloadEvents().empty(); }, 1300));
    EXPECT_EQ(DownloadEvents(), std::vector<std::string>{"failed slow.bin"});
    // The tolerance of 0.1 s is 6 frames either way, so failing too early is caught as well as
    // failing too late.
    EXPECT_NEAR((m_Frame - start) / 60.0, 20.0, 0.1);
    m_Server->ClearFaults();
}

TEST_F(DownloaderTest, LzmaFilesDecodeAndADamagedStreamWritesNothing)
{
    std::string text;
    // The numbers look scattered but are the same on every run. Each value from 0 to 999 occurs
    // twice, which makes the text 17780 bytes long.
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i * 7919 % 1000) + "\n";
    std::ofstream(m_Device.Path() + "/plain.txt") << text;
    std::string unknown = XzLzma(m_Device.Path() + "/plain.txt");
    ASSERT_GT(unknown.size(), 13u);
    // An LZMA-alone header has 13 bytes: one of properties, four of dictionary size and eight of
    // uncompressed length, lowest byte first. Eight 0xff bytes mark the length as unknown.
    EXPECT_EQ(unknown.substr(5, 8), std::string(8, '\xff')) << "the tool leaves the length unknown";
    std::string known = unknown;
    // Writes the real length over the unknown one, lowest byte first: 17780 is 0x4574, stored as
    // 74 45 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        known[5 + i] = static_cast<char>((text.size() >> (8 * i)) & 0xff);
    std::string damaged = unknown;
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    std::ofstream(m_Content + "/unknown.lzma", std::ios::binary) << unknown;
    std::ofstream(m_Content + "/known.lzma", std::ios::binary) << known;
    std::ofstream(m_Content + "/damaged.lzma", std::ios::binary) << damaged;

    auto recorder = objrt::New<DownloadRecorder>();
    for (const char* name : {"unknown.lzma", "known.lzma"})
    {
        DownloadEvents().clear();
        // The true asks for decoding. The stored file holds the plain text although it keeps its
        // .lzma name.
        Make(name, Ref<UlviBase::IDownloader>(recorder))->StartDownload(true);
        ASSERT_TRUE(UntilEvent(std::string("success ") + name))
            << name << ": " << (DownloadEvents().empty() ? "no event" : DownloadEvents().back());
        EXPECT_EQ(ReadAll(m_Target + "/" + name), text) << name;
    }

    DownloadEvents().clear();
    // An earlier copy in place shows that a failed decode leaves the existing file alone, not
    // merely that it creates none.
    std::ofstream(m_Target + "/damaged.lzma") << "old copy";
    Ref<UlviBase::Task> task = Make("damaged.lzma", Ref<UlviBase::IDownloader>(recorder))->StartDownload(true);
    // Waits for the task to end, because no event will come to wait for.
    ASSERT_TRUE(StepUntil([&] { return !task->get_Running(); }, 400, 2));
    EXPECT_TRUE(DownloadEvents().empty()) << "no callback for a damaged stream";
    EXPECT_EQ(ReadAll(m_Target + "/damaged.lzma"), "old copy");
    EXPECT_FALSE(std::filesystem::exists(m_Target + "/damaged.lzma.download"));

    // The stated length is capped and must match the stream.
    EXPECT_EQ(UlviBase::DecodeLzmaAlone(known).value_or(""), text);
    // A limit one byte below the real size refuses both forms: here the header already states too
    // much, while in the next line the excess appears only as the data is decoded.
    EXPECT_FALSE(UlviBase::DecodeLzmaAlone(known, text.size() - 1));
    EXPECT_FALSE(UlviBase::DecodeLzmaAlone(unknown, text.size() - 1));
    std::string longer = known;
    // The low byte goes from 0x74 to 0x75, so the header promises 17781 bytes where the stream
    // holds 17780.
    longer[5] = static_cast<char>(longer[5] + 1);
    EXPECT_FALSE(UlviBase::DecodeLzmaAlone(longer));
    // Two cut streams: the first lacks its last 10 bytes, the second has 12 bytes and so not even
    // a whole header.
    EXPECT_FALSE(UlviBase::DecodeLzmaAlone(unknown.substr(0, unknown.size() - 10)));
    EXPECT_FALSE(UlviBase::DecodeLzmaAlone(unknown.substr(0, 12)));
}

TEST(DownloaderPaths, CompletePathJoinsWithOneSlash)
{
    struct Case
    {
        const char* folder;
        const char* name;
        const char* path;
    };
    // A slash is added when the folder lacks one and not doubled when it has one. An empty folder
    // gives the bare name, without a leading slash that would turn it into an absolute path.
    for (Case c : {Case{"a/b", "c", "a/b/c"}, {"a/b/", "c", "a/b/c"}, {"", "c", "c"}})
    {
        // Plain values: no player loop is needed to join names.
        auto d = objrt::New<Downloader>(System::String::NewUtf8("u"), System::String::NewUtf8(c.folder),
                                        System::String::NewUtf8(c.name), 0, nullptr);
        EXPECT_EQ(objrt::ToUtf8(d->GetCompletePath()), c.path);
    }
}
}
