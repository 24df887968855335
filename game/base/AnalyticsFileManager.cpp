/*
 * Records game events as quoted CSV rows in files per UTC day, event type and player, and sends
 * those files to Amazon S3. The tracking methods at the end build a row and pass it to Save,
 * Append or Modify, which write it into the day's folder; without a player key no file is written.
 * Awake starts an upload pass and Update starts another once _delay seconds have gone by. Each
 * posted file is remembered by its key until PostObjectCallback hands its path to UploadComplete,
 * which deletes the file or lengthens the delay and asks for credentials again. A pass needs both
 * credentials and a client in the shared statics before it can post.
 */
#include "game/base/AnalyticsFileManager.h"
#include "plat/files.h"

#include <unistd.h>

#include <cstdio>

#include "api/Attributes.h"
#include "api/VantaObject.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Random.h"
#include "api/services/SystemInfo.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/ManagedText.h"
#include "game/base/server/ServerService.h"
#include "game/base/Wire.h"
#include "game/plugins/UtilityBinding.h"
#include "game/plugins/cloud/AmazonS3.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"

#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace UlviBase::Analytics
{
using objrt::Ref;
using System::String;
using Args = objrt::Array<Ref<System::Object>>;

namespace
{
using game_text::IsEmpty;
using game_text::Utf8;

// Callers join a folder name straight onto this text, with no separator of their own, so the path
// has to end in one.
std::string AnalyticsFolder()
{
    return Utf8(LocalPath::get_AnalyticsPath());
}

// The caught error carries a managed object; when that is no exception object the result is an
// empty string, so callers can join it to a log line without a null check.
Ref<String> MessageOf(const objrt::ManagedException& error)
{
    Ref<System::Exception> exception = Ref<System::Exception>(error.Object());
    return exception ? exception->get_Message() : String::Empty();
}

// Writes the bytes as the whole file: a temporary file, then a rename.
bool WriteWhole(const fs::path& path, const std::string& bytes)
{
    // ReplaceFile fills this when it fails. It is reported here, so callers learn only that the
    // write failed and add a log line of their own.
    std::string failure;
    if (plat::ReplaceFile(path.string(), bytes, failure))
        return true;
    plat::ReportWriteError(failure);
    return false;
}

// The event file's path for today, its folder made; empty without a player key.
std::string EventPath(const Ref<String>& trackingConstant)
{
    Ref<String> name = AnalyticsFileManager::getFileName(trackingConstant);
    if (IsEmpty(name))
        return {};
    // The day is the folder and also the start of the file name: folder yyyy-MM-dd, file
    // yyyy-MM-dd#type#key.csv. upload() drops the folder when it makes the storage key, so the
    // name has to carry the day by itself.
    fs::path folder = AnalyticsFolder() + Utf8(AnalyticsFileManager::getStringForDate());
    // The error is not looked at: a folder that could not be made shows up as a failed write to
    // the returned path, which the callers report.
    std::error_code ec;
    fs::create_directories(folder, ec);
    return (folder / Utf8(name)).string();
}

// The platform's line terminator.
constexpr const char* kNewLine = "\n";
}

void AnalyticsFileManager::Statics::Init(Statics& s)
{
    // Seconds until Update starts the first repeat pass; UploadComplete changes the value from
    // then on.
    s._delay = 10.0f;
}

void AnalyticsFileManager::MakeAlive()
{
    if (S().s_instance)
        return;
    // A component already in the scene is adopted before a new object is made, so that two of them
    // do not run upload cycles side by side.
    S().s_instance = VantaEngine::Object::FindObjectOfType<AnalyticsFileManager>();
    if (S().s_instance)
        return;
    auto gameObject = objrt::New<VantaEngine::GameObject>(String::NewUtf8("AnalyticsFileManager"));
    S().s_gameObject = gameObject;
    S().s_instance = gameObject->AddComponent<AnalyticsFileManager>();
}

// Taken in UTC, so the day changes at the same moment on every device, whatever its time zone.
Ref<String> AnalyticsFileManager::getStringForDate()
{
    return getStringForDate(System::DateTime::get_UtcNow());
}

Ref<String> AnalyticsFileManager::getStringForDate(System::DateTime date)
{
    // This form names the day folders and the archives, and upload() compares it with folder names
    // to recognise today. A change of format would make folders already on the device look like
    // past days.
    return date.ToString(u"yyyy-MM-dd");
}

Ref<String> AnalyticsFileManager::getStringForTime()
{
    return System::DateTime::get_UtcNow().ToString(u"yyyy-MM-dd HH:mm:ss");
}

Ref<String> AnalyticsFileManager::getStringForTime(System::DateTime time)
{
    // A local time is moved to UTC before it is written, to match the rows stamped by the overload
    // without arguments.
    return time.ToUniversalTime().ToString(u"yyyy-MM-dd HH:mm:ss");
}

Ref<String> AnalyticsFileManager::getStringForTime(int64_t unixTimeStamp)
{
    return getStringForTime(UlviBase::UlviBaseUtilities::ConvertFromUnixTimestamp(unixTimeStamp));
}

// Null without a player key. EventPath turns that into an empty path, on which Save, Append and
// Modify return without touching the disk.
Ref<String> AnalyticsFileManager::getFileName(Ref<String> trackingConstant)
{
    Ref<String> key = game::UtilityBinding::getPlayerKey();
    if (IsEmpty(key))
        return nullptr;
    return String::NewUtf8(Utf8(getStringForDate()) + "#" + Utf8(trackingConstant) + "#" + Utf8(key) + ".csv");
}

// Replaces the whole file with data and adds no line terminator, unlike Append. It suits an event
// whose file holds a single row, such as the install.
void AnalyticsFileManager::Save(Ref<String> trackingConstant, Ref<String> data)
{
    std::string path = EventPath(trackingConstant);
    if (path.empty())
        return;
    if (!WriteWhole(path, Utf8(data)))
    {
        VantaEngine::Debug::Log(String::NewUtf8("Exception occoured while writing Async"));
        return;
    }
    // WriteWhole puts a new file in place by a rename, so the flag is set afterwards, on the file
    // that stays.
    VantaEngine::iPhone::SetNoBackupFlag(String::NewUtf8(path));
    OnWriteBytesComplete(true);
}

// Only logs the outcome and the time; no state depends on it.
void AnalyticsFileManager::OnWriteBytesComplete(bool completed)
{
    VantaEngine::Debug::Log(String::NewUtf8(std::string("OnWriteBytesComplete: ") + (completed ? "True" : "False") +
                                            " " + Utf8(getStringForTime())));
}

// Adds one row at the end of today's file for this type. The file is opened and closed on each
// call, so no handle stays open between events.
void AnalyticsFileManager::Append(Ref<String> trackingConstant, Ref<String> data)
{
    std::string path = EventPath(trackingConstant);
    if (path.empty())
        return;
    std::string failure;
    FILE* out = plat::OpenStreamForWriting(path, plat::WriteMode::Append, failure);
    // Row and terminator go out in one write, so the next Append starts on a line of its own.
    const std::string line = Utf8(data) + kNewLine;
    bool written = out && std::fwrite(line.data(), 1, line.size(), out) == line.size();
    // fwrite may leave the bytes in the stream's buffer, and a full disk can then show only when
    // fclose flushes them. That is why a failed close also counts as not written.
    if (out && std::fclose(out) != 0)
        written = false;
    // The failure text comes from the open alone; a failed write or close is covered by the log
    // line below.
    if (!out)
        plat::ReportWriteError(failure);
    if (!written)
        VantaEngine::Debug::Log(String::NewUtf8("Exception occured while appending"));
}

// Rewrites today's file with one row changed: the first line that contains tag anywhere is
// replaced by data, and when no line does, data is added at the end. The whole file is read and
// written each time, so the cost grows with its length.
void AnalyticsFileManager::Modify(Ref<String> trackingConstant, Ref<String> tag, Ref<String> data)
{
    std::string path = EventPath(trackingConstant);
    if (path.empty())
        return;
    std::vector<std::string> lines;
    {
        // A file that does not exist yet gives no lines, and data then becomes its first row. The
        // block closes the reader before WriteWhole replaces the file.
        std::ifstream in(path, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    std::string needle = Utf8(tag);
    auto hit = std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(needle) != std::string::npos; });
    if (hit != lines.end())
        *hit = Utf8(data);
    else
        lines.push_back(Utf8(data));
    std::string text;
    // getline removed the terminators, so each line gets its own back: a file of two rows is read
    // as two strings and written as two terminated rows.
    for (const std::string& line : lines)
        text += line + kNewLine;
    if (!WriteWhole(path, text))
        VantaEngine::Debug::Log(String::NewUtf8("Exception occurred modifying : unable to write " + path));
}

// Packs the regular files below each source folder into one archive at target. The first failure
// is kept in why and ends the adding of files; the archive is then closed, the partial target
// removed, and false returned with the reason.
bool AnalyticsFileManager::WriteZip(const std::string& target, const std::vector<ZipSource>& sources,
                                    std::string* error)
{
    // The archive's writer opens the file itself: it is made a regular file first, so
    // that its open cannot wait on a FIFO.
    std::string failure;
    // The descriptor is closed again at once, since zipOpen64 works from the path. A negative
    // value means the target could not be opened; zip then stays null and why is set.
    const int made = plat::OpenForWriting(target, plat::WriteMode::Truncate, failure);
    if (made >= 0)
        ::close(made);
    else
        plat::ReportWriteError(failure);
    zipFile zip = made >= 0 ? zipOpen64(target.c_str(), APPEND_STATUS_CREATE) : nullptr;
    // Empty as long as everything has worked. Later steps write it only when it is empty, so the
    // reason returned is the first one.
    std::string why;
    if (zip == nullptr)
        why = "cannot create " + target;
    for (const ZipSource& source : sources)
    {
        std::error_code ec;
        const fs::path root = source.folder;
        // The overloads that take ec report a missing or unreadable folder through it instead of
        // throwing. The loop also stops as soon as why is set, and with a null zip its body does
        // not run at all.
        for (auto it = fs::recursive_directory_iterator(root, ec); zip != nullptr && why.empty() && !ec &&
                                                                   it != fs::recursive_directory_iterator();
             it.increment(ec))
        {
            if (!it->is_regular_file())
                continue;
            // The entry name is relative to the source folder and uses forward slashes, as zip
            // names do. For root /a/day, the file /a/day/x/y.csv becomes x/y.csv, or logs/x/y.csv
            // when entryFolder is logs.
            std::string entry = fs::relative(it->path(), root).generic_string();
            if (!source.entryFolder.empty())
                entry = source.entryFolder + "/" + entry;
            std::ifstream in(it->path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Left zeroed, so the source file's own time is not carried into the archive.
            zip_fileinfo info{};
            // The three calls run in order, and the first that fails skips the rest: an entry has
            // to be opened before it is written and closed before the next one is opened.
            if (zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9,
                                      bytes.size() >= 0xffffffffu) != ZIP_OK ||
                zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
                zipCloseFileInZip(zip) != ZIP_OK)
                why = "cannot add " + entry;
        }
        // ec is set when the folder could not be opened or when a step through it failed. Without
        // this check an incomplete walk would pass for a full archive.
        if (ec && why.empty())
            why = "cannot read " + root.string() + ": " + ec.message();
    }
    // The order of the conditions matters: zipClose runs for every opened archive, even after an
    // earlier failure, because it also releases the handle. why is tested last, only to decide
    // whether the close supplies the reason.
    if (zip != nullptr && zipClose(zip, nullptr) != ZIP_OK && why.empty())
        why = "cannot finish " + target;
    if (!why.empty())
    {
        std::error_code ec;
        // The target is removed only if this call managed to open it; a path that could not be
        // opened is left alone.
        if (made >= 0)
            fs::remove(target, ec);
        if (error)
            *error = why;
        return false;
    }
    return true;
}

// Zips today's folder into the archive folder and then deletes it. The zip is written under a
// temporary name and renamed when complete, so a half-written one does not appear under the final
// name.
void AnalyticsFileManager::Archive()
{
    fs::path archives = AnalyticsFolder() + ArchiveFolder;
    std::error_code ec;
    fs::create_directories(archives, ec);
    fs::path day = AnalyticsFolder() + Utf8(getStringForDate());
    fs::path target = archives / (Utf8(getStringForDate()) + ".zip");
    fs::path temp = target.string() + ".tmp";
    std::string error;
    if (WriteZip(temp.string(), {{day.string(), ""}}, &error))
    {
        // A successful rename clears ec, so an error left over from create_directories is not
        // mistaken for a failed rename.
        fs::rename(temp, target, ec);
        if (ec)
        {
            error = "cannot rename " + temp.string();
            fs::remove(temp, ec);
        }
    }
    // The text doubles as the failure flag: it is filled by WriteZip or by the failed rename
    // above, and both cases leave the day's folder in place.
    if (!error.empty())
    {
        // The day's files stay for a later archive or upload.
        VantaEngine::Debug::Log(String::NewUtf8("Exception occured while saving zip"));
        VantaEngine::Debug::Log(String::NewUtf8(error));
        return;
    }
    // Reached only after the finished zip has its final name, so the originals are not deleted
    // before the archive exists.
    fs::remove_all(day, ec);
}

// ---- upload cycle

void AnalyticsFileManager::Awake()
{
    // upload() uses this table without a null check, so it has to exist before the coroutine
    // starts. It is static and made once; uploads still under way keep their entries if another
    // component awakes.
    if (!S()._dictUploadFile)
        S()._dictUploadFile = objrt::New<UploadTable>();
    VantaEngine::Object::DontDestroyOnLoad(get_gameObject());
    m_cycle = StartCoroutine(UploadFilesToS3());
}

// Counts frame time and starts a new pass whenever more than _delay seconds have built up.
void AnalyticsFileManager::Update()
{
    Statics& s = S();
    // The same as _failCount >= MaxFailCount. From there no further pass is started, unless an
    // upload already sent succeeds and UploadComplete sets the count back to zero.
    if (s._failCount > MaxFailCount - 1)
        return;
    s._timer += VantaEngine::Time::get_deltaTime();
    if (s._timer > s._delay)
    {
        RestartCycle();
        s._timer = 0.0f;
    }
}

// Stops the outer coroutine only. A pass it has already started runs on, so two passes can
// overlap; the table of keys in upload() deals with that.
void AnalyticsFileManager::RestartCycle()
{
    if (m_cycle)
        StopCoroutine(m_cycle);
    m_cycle = StartCoroutine(UploadFilesToS3());
}

objrt::Coro AnalyticsFileManager::UploadFilesToS3()
{
    // A pass outlives the cycle that started it.
    co_yield StartCoroutine(upload());
}

// One pass over the analytics folder: lists the subfolders, waits before each, and posts the files
// that are ready. Files are deleted later, in UploadComplete, so whatever fails or is skipped here
// is found again by the next pass.
objrt::Coro AnalyticsFileManager::upload()
{
    // Only managed values live across the waits: a coroutine dropped while it waits is
    // freed without running the destructors of native locals.
    Ref<objrt::Array<Ref<String>>> folders;
    {
        std::error_code ec;
        const std::string root = AnalyticsFolder();
        // Without a folder or credentials the pass ends quietly; a later cycle tries again.
        if (!fs::is_directory(root, ec) || !S()._credentials)
            co_return;
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(root, ec))
            // Every subfolder, the archives' one too: a saved archive is the only copy of
            // its day's files.
            if (entry.is_directory())
                found.push_back(entry.path().string());
        // The list moves from native strings into a managed array because it is needed after the
        // waits; found and root are gone when this block ends.
        folders = objrt::Array<Ref<String>>::New(static_cast<int32_t>(found.size()));
        for (size_t i = 0; i < found.size(); ++i)
            (*folders)[static_cast<int32_t>(i)] = String::NewUtf8(found[i]);
    }
    for (int32_t f = 0; f < folders->Length(); ++f)
    {
        // The wait stands first in the loop body, before any native local of the iteration is
        // made. Moving it below folder or files would keep those alive across a wait.
        co_yield objrt::New<VantaEngine::WaitForSeconds>(5.0f);
        const fs::path folder = Utf8((*folders)[f]);
        std::error_code ec;
        // Worked out again for each folder, since a pass with many waits can run past midnight
        // UTC.
        bool today = folder.filename().string() == Utf8(getStringForDate());
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        for (const fs::path& file : files)
        {
            // Today's files may still get rows, and a successful upload deletes its file, so they
            // wait until the day is over. The install file is written once by Save and can go at
            // once.
            if (today && file.string().find(TrackingConstants::INSTALL) == std::string::npos)
                continue;
            // Read again for each file, so a pass started earlier picks up newer credentials as
            // soon as they are stored.
            Ref<S3CredentialsResponse> credentials = S()._credentials;
            if (!credentials)
                co_return;
            // The day folder is not part of the key: with save_path a/b, the file day/x.csv is
            // stored as a/b/x.csv.
            Ref<String> key = String::NewUtf8(Utf8(credentials->save_path) + "/" + file.filename().string());
            // The try block covers a single file: a managed error is logged and the loop goes on
            // with the next one.
            try
            {
                std::ifstream in(file, std::ios::binary);
                if (!in)
                    objrt::ThrowOf<System::IO::IOException>(("Unable to read " + file.string()).c_str());
                std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (!S()._amazonClient)
                    objrt::ThrowInvalidOperation("No storage client.");
                auto request = objrt::New<Amazon::PostObjectRequest>();
                request->Key = key;
                request->Bucket = credentials->bucket_name;
                // The request gets its own managed copy of the bytes, because the native string
                // ends with this block while the upload is still running.
                request->InputStream = objrt::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
                for (size_t i = 0; i < bytes.size(); ++i)
                    (*request->InputStream)[static_cast<int32_t>(i)] = static_cast<uint8_t>(bytes[i]);
                S()._amazonClient->PostObjectAsync(
                    request, objrt::NewDelegate<Amazon::AmazonServiceCallback>(&AnalyticsFileManager::PostObjectCallback),
                    nullptr);
                // An overlapping pass may have started this key already: its upload is
                // sent again, and the entry refused as the upload's error.
                if (S()._dictUploadFile->ContainsKey(key))
                    objrt::ThrowArgument("An item with the same key has already been added.");
                // PostObjectCallback is static and gets back only the request; this entry leads it
                // from the key to the local file that is to be deleted.
                S()._dictUploadFile->Add(key, String::NewUtf8(file.string()));
            }
            catch (const objrt::ManagedException& error)
            {
                VantaEngine::Debug::LogError(
                    objrt::text::Concat(String::NewUtf8("Amazon Exception catched = "), MessageOf(error)));
            }
        }
    }
}

// Ends one upload, successful or not. A result without a PostObjectRequest carries no key to look
// up and is dropped.
void AnalyticsFileManager::PostObjectCallback(Ref<Amazon::AmazonServiceResult> result)
{
    Ref<Amazon::PostObjectRequest> request = result ? result->Request.As<Amazon::PostObjectRequest>() : nullptr;
    if (!request)
        return;
    // Stays empty when the key is no longer in the table, for instance on the second answer for a
    // file that two passes sent. UploadComplete then has no file to delete.
    Ref<String> path = String::Empty();
    Ref<String> held = nullptr;
    if (S()._dictUploadFile && S()._dictUploadFile->TryGetValue(request->Key, held))
    {
        path = held;
        // Removed after a failure too; otherwise the next pass would find the key taken and refuse
        // the file.
        S()._dictUploadFile->Remove(request->Key);
    }
    VantaEngine::Debug::Log(
        String::NewUtf8("Analytics S3 Upload Object filePath = " + LocalPath::ForLog(objrt::ToUtf8(path))));
    if (result->Exception)
    {
        VantaEngine::Debug::LogError(objrt::text::Concat(String::NewUtf8("Analytics S3 Upload Object fail "),
                                                         result->Exception->get_Message()));
        UploadComplete(path, false);
        return;
    }
    VantaEngine::Debug::Log(String::NewUtf8("Analytics S3 Upload Object success: "));
    UploadComplete(path, true);
}

// Sets the pace of later passes. Success restores the initial delay and clears the failure count;
// a failure raises the count, lengthens the delay and asks for credentials.
void AnalyticsFileManager::UploadComplete(Ref<String> filePath, bool success)
{
    Statics& s = S();
    if (success)
    {
        VantaEngine::Debug::Log(String::NewUtf8("Upload Success: " + LocalPath::ForLog(objrt::ToUtf8(filePath))));
        s._delay = InitialDelay;
        s._failCount = 0;
        if (!IsEmpty(filePath))
        {
            // The error is ignored: a file that could not be deleted stays on disk and is sent
            // again by a later pass.
            std::error_code ec;
            fs::remove(Utf8(filePath), ec);
        }
        return;
    }
    VantaEngine::Debug::Log(objrt::text::Concat(String::NewUtf8("Upload Failed: "), filePath));
    ++s._failCount;
    // At the limit Update starts no more passes, so a new delay or new credentials would have no
    // use.
    if (s._failCount > MaxFailCount - 1)
        return;
    // The new delay is drawn between the present one and its double, so devices that failed
    // together drift apart. From 10 seconds the first failure gives 10 to 20; if that was 15, the
    // next gives 15 to 30, until MaxDelay caps it.
    if (s._delay < MaxDelay)
        s._delay = VantaEngine::Random::Range(s._delay, s._delay * 2.0f);
    if (s._delay > MaxDelay)
        s._delay = MaxDelay;
    GetS3AuthenticationDetails(false);
}

// Asks the server where to upload and lets one request run at a time; getS3AuthDetails takes the
// answer.
void AnalyticsFileManager::GetS3AuthenticationDetails(bool forceRefresh)
{
    if (S()._gettingCredentials)
        return;
    // Set before the request goes out: if the answer came during the call itself, getS3AuthDetails
    // would clear the flag, and setting it afterwards would block all later requests.
    S()._gettingCredentials = true;
    auto done = objrt::NewDelegate<UlviAction>(&AnalyticsFileManager::getS3AuthDetails);
    // Without a network nothing is queued and no answer comes: ask again next time.
    if (!Service::Get<ServerService>()->GetS3CMSAuthenticationDetails(forceRefresh, done))
        S()._gettingCredentials = false;
}

void AnalyticsFileManager::getS3AuthDetails(Ref<Args> data)
{
    // Cleared before anything can return, so that a failed or malformed answer does not block the
    // next request.
    S()._gettingCredentials = false;
    Ref<HttpResponse> response = data && data->Length() > 0 ? (*data)[0].As<HttpResponse>() : nullptr;
    if (!response || !response->IsSuccess())
        return;
    Ref<S3CredentialsResponse> credentials = nullptr;
    // A body that cannot be decoded or read as JSON is treated like a missing one: the credentials
    // in use stay as they are.
    try
    {
        Ref<String> decoded = response->GetDecodedResponse();
        if (!IsEmpty(decoded))
            credentials = Json::Read<S3CredentialsResponse>(objrt::ToUtf8(decoded));
    }
    catch (const objrt::ManagedException&)
    {
        credentials = nullptr;
    }
    // The answer is untrusted: it must name where the files go.
    if (!credentials || IsEmpty(credentials->bucket_name) || IsEmpty(credentials->region) ||
        IsEmpty(credentials->save_path))
        return;
    // Stored even if ConfigureAmazonS3 returns without making a client. With no earlier client
    // either, upload() then stops at its client check for each file and logs it.
    S()._credentials = credentials;
    ConfigureAmazonS3(credentials);
}

void AnalyticsFileManager::ConfigureAmazonS3(Ref<S3CredentialsResponse> credentials)
{
    Ref<game::ConfigData> config = UlviBaseUtilities::getConfigData();
    if (!config || IsEmpty(config->cognito_pool_id))
        return;  // no pool to sign in with before a session answered
    // Two regions are involved: the identity pool is reached in a fixed one, while the storage
    // client below uses the region named in the credentials.
    auto identity = objrt::New<Amazon::CognitoAWSCredentials>(config->cognito_pool_id,
                                                              Amazon::RegionEndpoint::get_USEast1());
    S()._amazonClient =
        objrt::New<Amazon::AmazonS3Client>(identity, Amazon::RegionEndpoint::GetBySystemName(credentials->region));
}

// ---- tracking

namespace
{
std::string Quote(const std::string& item)
{
    return "\"" + item + "\"";
}

// Joins the values into one CSV row without a terminator, which Append and Modify add. No heading
// row is written, so a value is known by its position alone: reordering the arguments of a Track
// method changes the file format.
std::string Row(std::initializer_list<std::string> values)
{
    std::string row;
    for (const std::string& v : values)
    {
        // Testing the row works even after an empty value, because Quote turns that into two quote
        // marks. The values a, nothing and c give "a","","c".
        if (!row.empty())
            row += ',';
        row += Quote(v);
    }
    return row;
}

std::string Key()
{
    return Utf8(game::UtilityBinding::getPlayerKey());
}

std::string Now()
{
    return Utf8(AnalyticsFileManager::getStringForTime());
}

// Takes 64 bits, so the 32-bit ids, counts and enum numbers passed in keep their value and sign.
std::string N(int64_t value)
{
    return std::to_string(value);
}

// Puts a list of ids into one CSV field, separated by semicolons: 3 and 7 become 3;7; and the loop
// below cuts the end to 3;7. A null or empty list gives an empty field.
std::string Materials(const Ref<UlviBaseTracking::IntList>& list)
{
    std::string out;
    if (list)
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out += std::to_string(list->get_Item(i)) + ";";
    while (!out.empty() && out.back() == ';')
        out.pop_back();
    return out;
}

// Appends the row `makeRow` makes to the type's file. Without a player key there is
// no file (AnalyticsFileManager::getFileName), and the row is not made.
template <class MakeRow> void AppendRow(const char* type, MakeRow&& makeRow)
{
    if (IsEmpty(game::UtilityBinding::getPlayerKey()))
        return;
    // makeRow runs here, before AppendRow returns, so the lambdas of the Track methods can capture
    // their arguments by reference.
    AnalyticsFileManager::Append(String::NewUtf8(type), String::NewUtf8(makeRow()));
}
}

void UlviBaseTracking::TrackInstall()
{
    Ref<String> name = String::NewUtf8(TrackingConstants::INSTALL);
    // The default of -1 stands for "not recorded"; the 1 stored below makes later calls return
    // here.
    if (VantaEngine::PlayerPrefs::GetInt(name, -1) >= 0)
        return;
    VantaEngine::PlayerPrefs::SetInt(name, 1);
    std::string row = Row({Now(), Key(), "IOS", Utf8(VantaEngine::SystemInfo::get_deviceModel()),
                           Utf8(VantaEngine::SystemInfo::get_operatingSystem()),
                           Utf8(objrt::Box(VantaEngine::Application::get_systemLanguage())->ToString())});
    // Saved rather than appended: the file has this one row, which is why upload() may send it on
    // the same day.
    AnalyticsFileManager::Save(name, String::NewUtf8(row));
    // Adds the first login row and also ends with PlayerPrefs::Save, which writes out the install
    // flag set above.
    TrackLogin();
}

void UlviBaseTracking::TrackLogin()
{
    Ref<String> now = AnalyticsFileManager::getStringForTime();
    Ref<String> lastKey = String::NewUtf8("LastLoginTime");
    // Read before the new time is stored at the end, so the row holds both this login and the one
    // before it; on the first login the earlier one is empty.
    std::string previous =
        VantaEngine::PlayerPrefs::HasKey(lastKey) ? Utf8(VantaEngine::PlayerPrefs::GetString(lastKey)) : std::string();
    Ref<GameStateManager> saver = GameLoader::get_Instance()->get_GameStateManager();
    Ref<Player> player = saver ? saver->get_GamePlayer() : nullptr;
    // Without a loaded player no row is written, but the login time is still stored below.
    if (player)
    {
        // Stays empty, not "0", when the player has no such resource, so the two cases can be told
        // apart in the file.
        std::string resource;
        uint32_t amount = 0;
        if (player->resources && player->resources->TryGetValue(String::NewUtf8("resource1"), amount))
            resource = std::to_string(amount);
        AppendRow(TrackingConstants::LOGIN,
                  [&]
                  {
                      return Row({Utf8(now), previous, Key(), Utf8(player->name),
                                  N(static_cast<int32_t>(player->account_type)), N(player->level), N(player->exp),
                                  Utf8(player->social_id), Utf8(objrt::Box(player->social_type)->ToString()),
                                  Utf8(player->ulviLiveUserID), N(player->premium_currency), resource, "0", "0", "1"});
                  });
    }
    VantaEngine::PlayerPrefs::SetString(lastKey, now);
    VantaEngine::PlayerPrefs::Save();
}

void UlviBaseTracking::TrackTutorial(int32_t node, int32_t tutorialStep)
{
    AppendRow(TrackingConstants::TUTORIAL, [&] { return Row({Now(), Key(), N(node), N(tutorialStep)}); });
}

void UlviBaseTracking::TrackPlayerLevel(int32_t previousLevel, int32_t currentLevel, int32_t expGained)
{
    AppendRow(TrackingConstants::PLAYER_LEVEL,
              [&] {
                  return Row({Now(), Key(), N(previousLevel), N(currentLevel), N(expGained)});
              });
}

// Enum arguments are written as their numbers, not their names. The registrations at the end of
// the file list the pairs, so renumbering an entry changes the meaning of rows already collected.
void UlviBaseTracking::TrackResourceSpending(SPEND_EVENT eventSpent, RESOURCE_TYPE resourceType, int32_t valueSpent)
{
    AppendRow(TrackingConstants::SPENDING,
              [&]
              {
                  return Row({Now(), Key(), N(static_cast<int32_t>(eventSpent)), N(static_cast<int32_t>(resourceType)),
                              N(valueSpent)});
              });
}

void UlviBaseTracking::TrackUnits(int32_t unitID, int32_t unitUID, AREA areaChanged, int32_t amountChanged)
{
    AppendRow(
        TrackingConstants::UNITS,
        [&] {
            return Row({Now(), Key(), N(unitID), N(unitUID), N(static_cast<int32_t>(areaChanged)), N(amountChanged)});
        });
}

// The materials share one field, so the row has five fields however many units were used up.
void UlviBaseTracking::TrackUnitEvolution(int32_t originalUnitID, int32_t resultantUnitID, Ref<IntList> materialsUsed)
{
    AppendRow(TrackingConstants::UNIT_EVOLUTION,
              [&] {
                  return Row({Now(), Key(), N(originalUnitID), N(resultantUnitID), Materials(materialsUsed)});
              });
}

void UlviBaseTracking::TrackUnitFusion(int32_t unitID, int32_t exp, Ref<IntList> materialsUsed)
{
    AppendRow(TrackingConstants::UNIT_FUSION,
              [&] {
                  return Row({Now(), Key(), N(unitID), N(exp), Materials(materialsUsed)});
              });
}

void UlviBaseTracking::TrackMissionEnter(int32_t missionID, int32_t allyUnitID, int32_t unit1ID, int32_t unit2ID,
                                         int32_t unit3ID, int32_t unit4ID, int32_t unit5ID, int32_t unit6ID)
{
    AppendRow(TrackingConstants::MISSION_ENTER,
              [&]
              {
                  return Row({Now(), Key(), N(missionID), N(allyUnitID), N(unit1ID), N(unit2ID), N(unit3ID), N(unit4ID),
                              N(unit5ID), N(unit6ID)});
              });
}

// A bool is written as 1 or 0, here and in TrackUnitEquipment.
void UlviBaseTracking::TrackMissionExit(int32_t missionID, bool success, int32_t rewardGold)
{
    AppendRow(TrackingConstants::MISSION_EXIT,
              [&] {
                  return Row({Now(), Key(), N(missionID), success ? "1" : "0", N(rewardGold)});
              });
}

void UlviBaseTracking::TrackItems(int32_t itemID, int32_t itemUID, ITEM_TYPE type, AREA areaChanged,
                                  int32_t amountChanged)
{
    AppendRow(TrackingConstants::ITEMS,
              [&]
              {
                  return Row({Now(), Key(), N(itemID), N(itemUID), N(static_cast<int32_t>(type)),
                              N(static_cast<int32_t>(areaChanged)), N(amountChanged)});
              });
}

void UlviBaseTracking::TrackCrafting(Ref<IntList> materialsUsed, int32_t output)
{
    AppendRow(TrackingConstants::CRAFTING, [&] { return Row({Now(), Key(), Materials(materialsUsed), N(output)}); });
}

void UlviBaseTracking::TrackUnitEquipment(int32_t unitID, bool attach)
{
    AppendRow(TrackingConstants::UNIT_EQUIPMENT, [&] { return Row({Now(), Key(), N(unitID), attach ? "1" : "0"}); });
}

void UlviBaseTracking::TrackBuildingUpgrade(int32_t buildingID, int32_t buildingLevel)
{
    AppendRow(TrackingConstants::BUILDING_UPGRADE,
              [&] {
                  return Row({Now(), Key(), N(buildingID), N(buildingLevel)});
              });
}

// The price goes through the boxed value's ToString; std::to_string would write 0.99 as 0.990000.
void UlviBaseTracking::TrackPayment(Ref<String> productID, int32_t amount, Ref<String> locale, Ref<String> currency,
                                    float price)
{
    AppendRow(TrackingConstants::PAYMENT,
              [&]
              {
                  return Row({Now(), Key(), Utf8(productID), N(amount), Utf8(locale), Utf8(currency),
                              Utf8(objrt::Box(price)->ToString())});
              });
}

// Counts how often each track point is viewed and keeps its row in today's file up to date. The
// counts live in s_ViewCounts and are stored encrypted in PlayerPrefs after each view, so they
// survive a restart on the same day.
void UlviBaseTracking::TrackViewCount(Ref<String> trackpoint)
{
    Ref<String> countsKey = String::NewUtf8(TrackingConstants::VIEW_COUNT);
    Ref<String> dateKey = String::NewUtf8("DATE");
    Ref<String> today = AnalyticsFileManager::getStringForDate();
    if (!S().s_ViewCounts)
    {
        // Made before the stored text is read, so a failure in the try block leaves a usable map
        // and the counting below goes on.
        S().s_ViewCounts = objrt::New<Counts>();
        if (VantaEngine::PlayerPrefs::HasKey(countsKey))
        {
            // A stored map that does not decrypt or read starts the day afresh.
            try
            {
                Ref<String> json = VantaExtensions::EncryptionExtensions::Decrypt(
                    VantaEngine::PlayerPrefs::GetString(countsKey));
                // JSON of another shape gives null here and is skipped. Entries whose value is not
                // a boxed int32 are passed over, since Unbox needs exactly that type.
                if (Ref<Dict> stored = Json::Deserialize(json).As<Dict>())
                    for (auto entry : *stored)
                        if (entry.value && entry.value->klass() == objrt::ClassOf<int32_t>())
                            S().s_ViewCounts->set_Item(entry.key, objrt::Unbox<int32_t>(entry.value));
            }
            catch (const objrt::ManagedException&)
            {
            }
            // Counts stored on another day are dropped and today becomes their date. This runs
            // after the loading, so that it clears what was just read.
            if (Utf8(VantaEngine::PlayerPrefs::GetString(dateKey)) != Utf8(today))
            {
                S().s_ViewCounts->Clear();
                VantaEngine::PlayerPrefs::SetString(dateKey, today);
            }
        }
        else
            VantaEngine::PlayerPrefs::SetString(dateKey, today);
    }
    int32_t count = 0;
    // A track point not seen before leaves the count at 0 and is written as 1; one stored with 2
    // is written as 3.
    S().s_ViewCounts->TryGetValue(trackpoint, count);
    ++count;
    S().s_ViewCounts->set_Item(trackpoint, count);
    // Modify looks for the track point in the file, so a repeated view replaces a row instead of
    // adding one. Without a player key it writes nothing, but the count is still kept and the next
    // row written includes it.
    AnalyticsFileManager::Modify(countsKey, trackpoint,
                                 String::NewUtf8(Row({Utf8(today), Key(), Utf8(trackpoint), N(count)})));
    // The typed counts are boxed into a general dictionary for the JSON writer; the loading code
    // above unboxes them again.
    auto map = objrt::New<Dict>();
    for (auto entry : *S().s_ViewCounts)
        map->set_Item(entry.key, objrt::Box(entry.value));
    VantaEngine::PlayerPrefs::SetString(countsKey, VantaExtensions::EncryptionExtensions::Encrypt(Json::Serialize(map)));
    VantaEngine::PlayerPrefs::Save();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::Analytics::AnalyticsFileManager, "UlviBase.Analytics", "AnalyticsFileManager")
{
    using T = UlviBase::Analytics::AnalyticsFileManager;
    c.StaticField("s_instance", &T::Statics::s_instance, Private);
    c.StaticField("s_gameObject", &T::Statics::s_gameObject, Private);
    c.StaticField("_amazonClient", &T::Statics::_amazonClient, Private);
    c.StaticField("_credentials", &T::Statics::_credentials, Private);
    c.StaticField("_delay", &T::Statics::_delay, Private);
    c.StaticField("_failCount", &T::Statics::_failCount, Private);
    c.StaticField("_timer", &T::Statics::_timer, Private);
    c.StaticField("_gettingCredentials", &T::Statics::_gettingCredentials, Private);
    c.StaticField("_dictUploadFile", &T::Statics::_dictUploadFile, Private);
    c.Field("m_cycle", &T::m_cycle, Private);
    c.Method("MakeAlive", &T::MakeAlive, Public);
    c.Method("Save", &T::Save, Public);
    c.Method("Append", &T::Append, Public);
    c.Method("Modify", &T::Modify, Public);
    c.Method("Archive", &T::Archive, Public);
    c.Method("GetS3AuthenticationDetails", &T::GetS3AuthenticationDetails, Public);
    c.Const("MaxFailCount", T::MaxFailCount, Public);
    // The name stands for several overloads, so the cast picks the one meant by its parameter
    // list; a plain &T::getStringForDate would not compile here.
    c.Method("getStringForDate", static_cast<objrt::Ref<System::String> (*)()>(&T::getStringForDate), Public);
    c.Method("getStringForDate", static_cast<objrt::Ref<System::String> (*)(System::DateTime)>(&T::getStringForDate), Public);
    c.Method("getStringForTime", static_cast<objrt::Ref<System::String> (*)()>(&T::getStringForTime), Public);
    c.Method("getStringForTime", static_cast<objrt::Ref<System::String> (*)(System::DateTime)>(&T::getStringForTime), Public);
    c.Method("getStringForTime", static_cast<objrt::Ref<System::String> (*)(int64_t)>(&T::getStringForTime), Public);
    c.Method("getFileName", &T::getFileName, Private);
    c.Method("OnWriteBytesComplete", &T::OnWriteBytesComplete, Private);
    c.Method("upload", &T::upload, Private);
    c.Method("UploadFilesToS3", &T::UploadFilesToS3, Public);
    c.Method("PostObjectCallback", &T::PostObjectCallback, Private);
    c.Method("UploadComplete", &T::UploadComplete, Private);
    c.Method("getS3AuthDetails", &T::getS3AuthDetails, Private);
    c.Method("ConfigureAmazonS3", &T::ConfigureAmazonS3, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
}

// Used by TrackItems, where a WEAPON is written as 2.
OBJRT_REGISTER(UlviBase::Analytics::ITEM_TYPE, "UlviBase.Analytics", "ITEM_TYPE")
{
    c.Enum({{"CONSUMABLE", 1}, {"WEAPON", 2}, {"ARMOUR", 3}, {"ACCESSORIES", 4}, {"MATERIAL", 5}});
}

// Shared by TrackUnits and TrackItems as the place where the amount changed.
OBJRT_REGISTER(UlviBase::Analytics::AREA, "UlviBase.Analytics", "AREA")
{
    c.Enum({{"DAILY_LOGIN", 1}, {"MISSION", 2}, {"GACHA", 3}, {"VORTEX", 4}, {"INBOX", 5}, {"BUNDLE", 6},
            {"UNITS", 7}, {"CRAFT", 8}, {"ACHIEVEMENT", 9}, {"ARENA", 10}});
}

// The numbers count within one enum only: GOLD is 2 here and 25 in SPEND_EVENT, and
// TrackResourceSpending writes the two side by side, the event first.
OBJRT_REGISTER(UlviBase::Analytics::RESOURCE_TYPE, "UlviBase.Analytics", "RESOURCE_TYPE")
{
    c.Enum({{"PREMIUM_CURRENCY", 1}, {"GOLD", 2}, {"SOCIAL_POINTS", 3}, {"ARENA_POINTS", 4}, {"SHARD", 5},
            {"PASS", 6}});
}

OBJRT_REGISTER(UlviBase::Analytics::SPEND_EVENT, "UlviBase.Analytics", "SPEND_EVENT")
{
    c.Enum({{"EXTEND_FRIEND_LIST", 1}, {"EXTEND_UNIT_INVENTORY", 2}, {"RETRY_BATTLE", 3},
            {"HERO_POWER_UP_PURCHASE", 4}, {"RESTORE_STAMINA", 5}, {"EXPAND_INVENTORY_SLOTS", 6},
            {"ENHANCE_UNIT", 7}, {"EVOLVE_UNIT", 8}, {"SOCIAL_GACHA", 9}, {"PREMIUM_GACHA", 10}, {"BUNDLE", 11},
            {"RESTORE_ENERGY", 12}, {"SHOP_PURCHASE", 13}, {"SHOP_REFRESH", 14}, {"CRAFT", 15},
            {"GACHA_NORMAL", 16}, {"GACHA_PREMIUM", 17}, {"GACHA_VIP", 18}, {"UNIT_SKILL", 19}, {"UNIT_PROMO", 20},
            {"UNIT_EVOLVE", 21}, {"UNIT_SHARD_SUMMON", 22}, {"STAMINA", 23}, {"ARENA_STAMINA", 24}, {"GOLD", 25},
            {"EVENTS", 26}});
}

OBJRT_REGISTER(UlviBase::Analytics::UlviBaseTracking, "UlviBase.Analytics", "UlviBaseTracking")
{
    using T = UlviBase::Analytics::UlviBaseTracking;
    c.StaticField("s_ViewCounts", &T::Statics::s_ViewCounts, Private);
    c.Method("TrackInstall", &T::TrackInstall, Public);
    c.Method("TrackLogin", &T::TrackLogin, Public);
    c.Method("TrackTutorial", &T::TrackTutorial, Public);
    c.Method("TrackPlayerLevel", &T::TrackPlayerLevel, Public);
    c.Method("TrackResourceSpending", &T::TrackResourceSpending, Public);
    c.Method("TrackUnits", &T::TrackUnits, Public);
    c.Method("TrackUnitEvolution", &T::TrackUnitEvolution, Public);
    c.Method("TrackUnitFusion", &T::TrackUnitFusion, Public);
    c.Method("TrackMissionEnter", &T::TrackMissionEnter, Public);
    c.Method("TrackMissionExit", &T::TrackMissionExit, Public);
    c.Method("TrackItems", &T::TrackItems, Public);
    c.Method("TrackCrafting", &T::TrackCrafting, Public);
    c.Method("TrackUnitEquipment", &T::TrackUnitEquipment, Public);
    c.Method("TrackBuildingUpgrade", &T::TrackBuildingUpgrade, Public);
    c.Method("TrackPayment", &T::TrackPayment, Public);
    c.Method("TrackViewCount", &T::TrackViewCount, Public);
}
