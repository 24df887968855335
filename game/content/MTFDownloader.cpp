/*
 * Decides from a server file name whether the local text database is outdated, and swaps in a
 * downloaded one only after it has proved readable. The coroutine parses the reference, compares
 * versions and starts a downloader with this object as its listener; the remaining work happens in
 * the two callbacks, which report to the delegate. m_fileName links the two halves: the coroutine
 * sets it, and the success callback builds the target path and the version record from it, so a
 * second check started meanwhile would redirect the first. Download, candidate and working copy
 * share the persistent data folder.
 */
#include "game/content/MTFDownloader.h"
#include "plat/files.h"

#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "game/base/ManagedText.h"
#include "game/base/Service.h"
#include "game/content/ResourceService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/TableFile.h"

#include <sqlite3.h>

#include <charconv>
#include <filesystem>
#include <cstdio>
#include <fstream>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
void Line(const std::string& text)
{
    VantaEngine::Debug::Log(String::NewUtf8(text));
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string SavePath()
{
    return game_text::Utf8(VantaEngine::Application::get_persistentDataPath());
}

// Without a delegate the error is dropped here, not logged.
void Fail(const Ref<IMTFDownloader>& delegate, const std::string& error)
{
    if (delegate)
        delegate->MTFDownloadFailed(String::NewUtf8(error));
}
}

std::optional<MTFDownloader::Reference> MTFDownloader::ParseReference(std::string_view urlSubPath)
{
    if (urlSubPath.size() < 4)
        return std::nullopt;
    // "/mtf/localized.sq.2.mtf" loses its last four characters, whatever they are, and leaves
    // "/mtf/localized.sq.2": the last dot gives the digits "2", the last slash the start of the
    // name, and between them lies "localized.sq".
    std::string_view stem = urlSubPath.substr(0, urlSubPath.size() - 4);
    size_t dot = stem.rfind('.');
    size_t slash = stem.rfind('/');
    // A dot inside a folder name does not count: in "v1.5/localized.mtf" the last dot is at 2 and
    // the name starts at 5, so the reference is refused below instead of giving a negative length.
    size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    Reference reference;
    if (dot != std::string_view::npos)
    {
        std::string_view digits = stem.substr(dot + 1);
        int32_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The digits must be one whole int32_t. An empty, overflowing or mixed text such as "2a"
        // leaves the version at 0 and does not refuse the reference.
        if (error == std::errc() && end == digits.data() + digits.size())
            reference.version = value;
    }
    // The name lies between the last "/" and the last "."; it names a file of the
    // data folder, so it is a plain file name.
    if (dot == std::string_view::npos || dot < start)
        return std::nullopt;
    reference.fileName = std::string(stem.substr(start, dot - start));
    const std::string& name = reference.fileName;
    // A "/" cannot occur here because the name starts after the last one. A zero character would
    // cut the path short once it is passed on as a C string.
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::nullopt;
    return reference;
}

std::string MTFDownloader::CheckDatabase(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string why;
    // Opening read-only keeps SQLite from creating a missing file. A failed open can still hand
    // back a handle, which carries the message and has to be closed like a good one.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        why = db != nullptr ? sqlite3_errmsg(db) : "it cannot be opened";
    sqlite3_stmt* row = nullptr;
    // SQLite reads the file lazily, so content that is no database usually shows up at this
    // statement and not at the open.
    if (why.empty() && sqlite3_prepare_v2(db, "SELECT TOKEN FROM localized_texts LIMIT 1", -1, &row, nullptr) != SQLITE_OK)
        why = sqlite3_errmsg(db);
    if (why.empty())
    {
        // One step is enough: a row proves the table has an entry, while SQLITE_DONE on the first
        // step means it is empty.
        const int stepped = sqlite3_step(row);
        if (stepped == SQLITE_DONE)
            why = "its table localized_texts holds no text";
        else if (stepped != SQLITE_ROW)
            why = sqlite3_errmsg(db);
    }
    // The statement goes first, since sqlite3_close refuses a connection with unfinalized
    // statements. Both calls accept null, so the early failures pass through here too, and the
    // reason is already copied out of SQLite's memory.
    sqlite3_finalize(row);
    sqlite3_close(db);
    return why;
}

std::optional<std::string> MTFDownloader::Unpack(std::string_view gzip)
{
    return tablefile::Gunzip(gzip, kMaxDatabaseBytes);
}

objrt::Coro MTFDownloader::CheckAndDownloadLocalization(Ref<String> baseUrl, Ref<String> urlSubPath)
{
    std::string sub = game_text::Utf8(urlSubPath);
    std::optional<Reference> reference = ParseReference(sub);
    if (!reference)
    {
        Fail(m_delegate, "The localized-text reference \"" + sub + "\" names no file.");
        co_return;
    }
    std::string savePath = SavePath();
    // Set before the download starts because DownloadSuccess is not given the file name.
    m_fileName = String::NewUtf8(reference->fileName);
    int32_t localVersion = UlviBase::Service::Get<ResourceService>()->GetLocalAssetVersion(m_fileName);
    Line("MTF========= Local Version is " + std::to_string(localVersion) + " And Server version is " +
         std::to_string(reference->version) + " And File Name is " + reference->fileName);
    // Equal versions count as current: local 1 against server 2 downloads, 2 against 2 does not. A
    // reference whose version could not be read counts as 0.
    if (localVersion < reference->version)
    {
        // No separator is added, so the slash has to come from the base address or from the sub
        // path.
        std::string url = game_text::Utf8(baseUrl) + sub;
        Line("Going to download MTF FILE from url" + url);
        // Fetched beside the working copy, which stays until the download unpacks.
        Ref<UlviBase::Downloader> downloader = objrt::New<UlviBase::Downloader>(
            String::NewUtf8(url), String::NewUtf8(savePath), String::NewUtf8(reference->fileName + kDownloadSuffix),
            reference->version, Ref<UlviBase::IDownloader>(this));
        // Waits only for the end of the download; the outcome arrives through DownloadSuccess or
        // DownloadFailed.
        co_yield downloader->StartDownload(false)->get_UntilDone();
    }
    else
    {
        Line("MTF version is same or higher, do not do anything!");
        if (m_delegate)
            m_delegate->MTFDownloadSuccess(String::NewUtf8(Join(savePath, reference->fileName)));
    }
    co_yield nullptr;
}

void MTFDownloader::DownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VantaEngine::WWW>, Ref<String> path)
{
    Line("MTF Download Success...!!!");
    std::string downloaded = game_text::Utf8(path);
    std::string working = Join(SavePath(), game_text::Utf8(m_fileName));
    std::string bytes;
    {
        // The block closes the stream before the file is removed. A file that cannot be opened
        // leaves the bytes empty, which is no gzip stream and fails at the unpacking.
        std::ifstream in(downloaded, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Removed before anything can fail, so none of the returns below leaves the compressed file
    // behind.
    std::remove(downloaded.c_str());
    std::optional<std::string> database = Unpack(bytes);
    std::string failure;
    if (!database)
    {
        // The working copy and the recorded version stay as they were.
        Fail(m_delegate, "The downloaded localized texts are not a gzip file.");
        return;
    }
    // Written and checked beside the working copy, which it replaces only once it
    // opens as a text database with a text in it.
    const std::string checked = working + kCheckSuffix;
    if (!plat::ReplaceFile(checked, *database, failure))
    {
        plat::ReportWriteError(failure);
        Fail(m_delegate, "The localized texts cannot be written: " + failure);
        return;
    }
    if (std::string why = CheckDatabase(checked); !why.empty())
    {
        std::remove(checked.c_str());
        Fail(m_delegate, "The downloaded localized texts are refused: " + why);
        return;
    }
    std::error_code renamed;
    // Both names are in the same folder, so this is a plain rename that replaces the old copy in
    // one step. The error_code form reports a failure instead of throwing, which lets the
    // candidate be removed and the delegate told.
    std::filesystem::rename(checked, working, renamed);
    if (renamed)
    {
        std::remove(checked.c_str());
        Fail(m_delegate, "The localized texts cannot be written: " + renamed.message());
        return;
    }
    // Recorded only after the rename: a failure further up keeps the old number, so the next check
    // tries the download again.
    if (Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>())
        resources->SaveAssetVersionLocally(m_fileName, downloader->GetTag());
    // Has to follow the rename, so that the text service opens the new file and not the one just
    // replaced.
    SqlText::ConfigureDb(String::NewUtf8("localized.sq"));
    if (m_delegate)
        m_delegate->MTFDownloadSuccess(String::NewUtf8(working));
}

void MTFDownloader::DownloadFailed(Ref<UlviBase::Downloader> downloader, Ref<VantaEngine::WWW> www)
{
    Line("---------------------------MTF DownloadFailed " + game_text::Utf8(downloader->GetUrl()));
    // A missing request and a request without an error text are both reported as "time-out".
    Ref<String> error = www ? www->get_error() : nullptr;
    if (m_delegate)
        m_delegate->MTFDownloadFailed(error ? error : String::NewUtf8("time-out"));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::IMTFDownloader, "", "IMTFDownloader")
{
    using T = game::IMTFDownloader;
    c.Method("MTFDownloadSuccess", &T::MTFDownloadSuccess, Public | Virtual | Abstract);
    c.Method("MTFDownloadFailed", &T::MTFDownloadFailed, Public | Virtual | Abstract);
}

// ParseReference, CheckDatabase and Unpack are not registered; they are reachable from C++ only.
OBJRT_REGISTER(game::MTFDownloader, "", "MTFDownloader")
{
    using T = game::MTFDownloader;
    c.Implements<UlviBase::IDownloader>();
    c.Field("m_delegate", &T::m_delegate, Private);
    c.Field("m_fileName", &T::m_fileName, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("SetDelegate", &T::SetDelegate, Public);
    c.Method("CheckAndDownloadLocalization", &T::CheckAndDownloadLocalization, Public);
    c.Method("DownloadSuccess", &T::DownloadSuccess, Public | Virtual);
    c.Method("DownloadFailed", &T::DownloadFailed, Public | Virtual);
}
