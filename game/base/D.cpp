/*
 * Works out the game's data folders and distributes its log lines. Log, Warn and Error echo a
 * message to the engine's console if the level lets it through and otherwise offer it to the log
 * tap; with saveToFile they also queue a stamped line in m_logsToFile. The queue stays in memory
 * until SaveLog appends it to Log.txt and empties it. Statics::Init takes the level and the trace
 * switch g_EchoTraces from VANTA_GAME_LOG. LocalPath supplies the log folder, building each path
 * on first use and keeping it in a static.
 */
#include "game/base/D.h"
#include "game/base/ManagedText.h"
#include "plat/logtap.h"

#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "objrt/fmt.h"
#include "objrt/io.h"
#include "objrt/text.h"
#include "System/DateTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace UlviBase
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> Folder(Ref<String>& cache, Ref<String> (*base)(), const char* suffix)
{
    // cache refers to the static field itself, so the engine is asked once and a later change of
    // its path is not followed. A base of "/p" with "/State/" gives "/p/State/"; the closing slash
    // lets callers append a file name directly.
    if (!cache)
        cache = objrt::text::Concat(base(), String::NewUtf8(suffix));
    return cache;
}
Ref<String> Persistent()
{
    return VantaEngine::Application::get_persistentDataPath();
}
Ref<String> TemporaryCache()
{
    return VantaEngine::Application::get_temporaryCachePath();
}
}

namespace
{
// The folder holding the one the engine names, with its "/": "/a/b/" of "/a/b/c" or "/a/b/c/".
std::string ParentFolder(const Ref<String>& folder)
{
    std::string path = folder ? objrt::ToUtf8(folder) : std::string();
    // Trailing slashes go first, or "/a/b/c/" would yield itself instead of "/a/b/".
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    // A folder directly under the root, such as "/c", gives an empty result. Its parent would be
    // "/", and leaving that out would strip every slash from the text.
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash + 1);
}

void LeaveOut(std::string& text, const std::string& prefix)
{
    // An empty prefix is found at every position and erasing it removes nothing, so the loop below
    // would not end.
    if (prefix.empty())
        return;
    // The search resumes at the same position, because the erase has moved the following text
    // there.
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
        text.erase(at, prefix.size());
}
}

std::string LocalPath::ForLog(const std::string& path)
{
    std::string text = path;
    // Drops what lies above the engine's folders but keeps the folder's own name: with
    // "/u/app/files" as the data path, "/u/app/files/State/x" becomes "files/State/x".
    LeaveOut(text, ParentFolder(VantaEngine::Application::get_persistentDataPath()));
    LeaveOut(text, ParentFolder(VantaEngine::Application::get_dataPath()));
    return text;
}

Ref<String> LocalPath::get_DataPath() { return Folder(S()._dataPath, &Persistent, "/Data/"); }
Ref<String> LocalPath::get_GameStatePath() { return Folder(S()._gameStatePath, &Persistent, "/State/"); }
// The one folder placed under the temporary cache instead of the persistent data path.
Ref<String> LocalPath::get_TempPath() { return Folder(S()._tempPath, &TemporaryCache, "/Temp/"); }
Ref<String> LocalPath::get_AnalyticsPath() { return Folder(S()._analyticsPath, &Persistent, "/Analytics/"); }
Ref<String> LocalPath::get_BannerPath() { return Folder(S()._bannerPath, &Persistent, "/Banner/"); }
Ref<String> LocalPath::get_DLCPath() { return Folder(S()._dlcPath, &Persistent, "/DLC_Data/"); }
Ref<String> LocalPath::get_LogPath() { return Folder(S()._logPath, &Persistent, "/Log/"); }
}

namespace
{
using objrt::Ref;
using System::String;

Ref<String> Text(const Ref<System::Object>& message)
{
    // A null message counts as empty text, so it can be queued or fed to the tap like any other.
    return message ? message->ToString() : String::NewUtf8("");
}

// Whether the echo on standard output keeps each line's trace ("+trace" after the level
// in VANTA_GAME_LOG); the log files keep every trace either way.
bool g_EchoTraces = false;

// Echoes a game line: kind 0 a message, 1 a warning, 2 an error.
void Echo(int32_t kind, const Ref<System::Object>& message)
{
    // A null warning raises NullReferenceException as LogWarning does.
    if (!g_EchoTraces && (kind != 1 || message))
        VantaEngine::Debug::LogWithoutConsoleTrace(kind, message);
    else if (kind == 0)
        VantaEngine::Debug::Log(message);
    else if (kind == 1)
        VantaEngine::Debug::LogWarning(message);
    else
        VantaEngine::Debug::LogError(message);
}

// A line below the console's level still reaches the lines a scripted run waits on
// (log:"REGEX"+N): the game logged it, to its log file, whether it is printed or not.
void TapUnprinted(const Ref<System::Object>& message)
{
    plat::LogTap& tap = plat::LogTap::Get();
    // The text is converted only when something is waiting for it.
    if (tap.Waiting())
        tap.FeedUnprinted(game::Utf8(Text(message)));
}

void Store(const char* format, const Ref<System::Object>& message)
{
    // The stamp is UTC, not local time.
    System::DateTime now = System::DateTime::get_UtcNow();
    D::S().m_logsToFile->Add(objrt::fmt::Format(format, now, Text(message)));
}
}

void D::Statics::Init(Statics& s)
{
    // These values stand if the variable is unset or refused; the echo is enabled here only by a
    // valid level.
    s.s_logLevel = LogLevel::Info;
    s.m_logsToFile = objrt::New<Lines>();
    LogLevel level;
    const char* echo = std::getenv("VANTA_GAME_LOG");
    if (EchoLevel(echo, &level))
    {
        s.s_enabled = true;
        s.s_logLevel = level;
        g_EchoTraces = EchoTraces(echo);
    }
    else if (const std::string refusal = EchoSettingRefusal(echo); !refusal.empty())
    {
        // Written directly to stderr, as the logger's own state is still being set up at this
        // point.
        std::fprintf(stderr, "%s\n", refusal.c_str());
        std::fflush(stderr);
    }
}

std::string D::EchoSettingRefusal(const char* name)
{
    LogLevel level;
    // An unset variable, an empty one and a valid level are no reason for a refusal, and the empty
    // result says so.
    if (!name || !*name || EchoLevel(name, &level))
        return {};
    // The value is shown as printable bytes only, cut to a line's worth.
    std::string shown;
    // The length is tested before each byte, and an escape adds four characters, so the text can
    // reach 63 + 4 = 67.
    for (const char* c = name; *c && shown.size() < 64; ++c)
    {
        // Without the unsigned cast a byte such as 0xE9 could be negative, and the %02X below
        // would print it as FFFFFFE9.
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte < 0x7f)
            shown += *c;
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        }
    }
    return "VANTA_GAME_LOG=\"" + shown +
           "\" names no level and is refused: the levels are info, warning, error and exception, each "
           "optionally followed by +trace; the game's lines go to its log file alone";
}

void D::SetEchoTraces(bool on)
{
    // Changes the traces alone; the level and s_enabled stay as they are.
    g_EchoTraces = on;
}

bool D::EchoTraces(const char* name)
{
    const std::size_t length = name ? std::strlen(name) : 0;
    // Something must precede the suffix: "info+trace" has 10 characters and matches from position
    // 4, while "+trace" by itself has 6 and is not accepted.
    return length > 6 && std::strcmp(name + length - 6, "+trace") == 0;
}

bool D::EchoLevel(const char* name, LogLevel* level)
{
    // On false, *level is left unwritten, so callers may read it only after true. The name must
    // match in full and in lower case: "info+trace" is cut to "info" and found, "Info" is not.
    if (!name)
        return false;
    static const struct
    {
        const char* name;
        LogLevel level;
    } kLevels[] = {{"info", LogLevel::Info},
                   {"warning", LogLevel::Warning},
                   {"exception", LogLevel::Exception},
                   {"error", LogLevel::Error}};
    // "+trace" after the level keeps the lines' traces on standard output.
    const std::string_view named = EchoTraces(name) ? std::string_view(name, std::strlen(name) - 6) : name;
    for (const auto& entry : kLevels)
        if (named == entry.name)
        {
            *level = entry.level;
            return true;
        }
    return false;
}

void D::Log(Ref<System::Object> message, bool saveToFile)
{
    if (D::Prints(LogLevel::Info))
        Echo(0, message);
    else
        TapUnprinted(message);
    // Independent of the level: a line that is not printed is still queued for the file.
    if (saveToFile)
        Store("[{0:yyyy-MM-dd HH:mm:ss}][Debug]{1}", message);
}

void D::Warn(Ref<System::Object> message, bool saveToFile)
{
    if (D::Prints(LogLevel::Warning))
        Echo(1, message);
    else
        TapUnprinted(message);
    if (saveToFile)
        Store("[{0:yyyy-MM-dd HH:mm:ss}][Warn]{1}", message);
}

void D::Error(Ref<System::Object> message, bool saveToFile)
{
    if (D::Prints(LogLevel::Error))
        Echo(2, message);
    else
        TapUnprinted(message);
    if (saveToFile)
        Store("[{0:yyyy-MM-dd HH:mm:ss}][Error]{1}", message);
}

void D::Exception(Ref<System::Exception> exception, bool saveToFile)
{
    if (D::Prints(LogLevel::Exception))
        VantaEngine::Debug::LogException(exception);
    // An exception is queued as its bare message, without time or level; a null one leaves an
    // empty line.
    if (saveToFile)
        S().m_logsToFile->Add(exception ? exception->get_Message() : String::NewUtf8(""));
}

void D::Assert(bool condition, Ref<String> assertString, bool pauseOnFail)
{
    // A failed assertion is reported only while s_enabled is set, and the caller carries on
    // afterwards.
    if (!S().s_enabled || condition)
        return;
    VantaEngine::Debug::LogError(objrt::text::Concat(String::NewUtf8("Assert Failed! "), assertString));
    if (pauseOnFail)
        VantaEngine::Debug::Break();
}

void D::SaveLog()
{
    Ref<String> folder = UlviBase::LocalPath::get_LogPath();
    if (!objrt::io::DirectoryExists(folder))
        objrt::io::CreateDirectory(folder);
    Ref<String> file = objrt::text::Concat(folder, String::NewUtf8("Log.txt"));
    // The size is tested before the append, so a file can grow past MAX_LOG_SIZE by one batch and
    // is started afresh at the next save. A file of exactly that size is kept.
    if (objrt::io::FileExists(file) && objrt::io::FileLength(file) > MAX_LOG_SIZE)
    {
        objrt::io::DeleteFile(file);
        objrt::io::WriteAllText(file, String::NewUtf8(""));
    }
    Ref<Lines> lines = S().m_logsToFile;
    // The lines are gathered into one text so that the file is appended to once. A null entry
    // still gives its line break.
    std::u16string text;
    for (int32_t i = 0; i < lines->get_Count(); ++i)
    {
        Ref<String> line = lines->get_Item(i);
        if (line)
            text.append(line->View());
        text.push_back(u'\n');
    }
    objrt::io::AppendAllText(file, String::NewUtf16(text.data(), static_cast<int32_t>(text.size())));
    // Cleared last: if the append raises an exception, the lines remain queued for the next save.
    lines->Clear();
}

void D::LogPurchaseInfo(Ref<String> message)
{
    // Purchase lines skip the queue and go to their own file at once, whatever the log level; no
    // size limit applies to it.
    Ref<String> folder = UlviBase::LocalPath::get_LogPath();
    if (!objrt::io::DirectoryExists(folder))
        objrt::io::CreateDirectory(folder);
    Ref<String> file = objrt::text::Concat(folder, String::NewUtf8("Purchase.txt"));
    Ref<String> line = message ? objrt::text::Concat(message, String::NewUtf8("\n")) : String::NewUtf8("\n");
    objrt::io::AppendAllText(file, line);
}

using namespace objrt::attrs;

OBJRT_REGISTER(LogLevel, "", "LogLevel")
{
    // Each value contains the bits of the ones before it: 0x111 & 0x11 is 0x11. The numbers are
    // literals here, so a change to the C++ enum has to be repeated.
    c.Enum({{"Nothing", 0}, {"Error", 1}, {"Exception", 0x11}, {"Warning", 0x111}, {"Info", 0x1111}});
}

OBJRT_REGISTER(UlviBase::LocalPath, "UlviBase", "LocalPath")
{
    using T = UlviBase::LocalPath;
    c.Sealed();
    // The cached strings are registered as private; scripts read the folders through the
    // properties, which fill them on demand.
    c.StaticField("_dataPath", &T::Statics::_dataPath, Private);
    c.StaticField("_gameStatePath", &T::Statics::_gameStatePath, Private);
    c.StaticField("_tempPath", &T::Statics::_tempPath, Private);
    c.StaticField("_analyticsPath", &T::Statics::_analyticsPath, Private);
    c.StaticField("_bannerPath", &T::Statics::_bannerPath, Private);
    c.StaticField("_dlcPath", &T::Statics::_dlcPath, Private);
    c.StaticField("_logPath", &T::Statics::_logPath, Private);
    c.Property("DataPath", &T::get_DataPath, nullptr, Public);
    c.Property("GameStatePath", &T::get_GameStatePath, nullptr, Public);
    c.Property("TempPath", &T::get_TempPath, nullptr, Public);
    c.Property("AnalyticsPath", &T::get_AnalyticsPath, nullptr, Public);
    c.Property("BannerPath", &T::get_BannerPath, nullptr, Public);
    c.Property("DLCPath", &T::get_DLCPath, nullptr, Public);
    c.Property("LogPath", &T::get_LogPath, nullptr, Public);
}

// Registered without a namespace, as LogLevel is, whereas LocalPath is found under UlviBase.
OBJRT_REGISTER(D, "", "D")
{
    using T = D;
    c.Sealed();
    c.Const("MAX_LOG_SIZE", T::MAX_LOG_SIZE, Public);
    c.StaticField("s_enabled", &T::Statics::s_enabled, Public);
    c.StaticField("s_logLevel", &T::Statics::s_logLevel, Public);
    c.StaticField("m_logsToFile", &T::Statics::m_logsToFile, Private);
    c.Method("Log", &T::Log, Public);
    c.Method("Warn", &T::Warn, Public);
    c.Method("Error", &T::Error, Public);
    c.Method("Exception", &T::Exception, Public);
    // The three forms differ in their number of arguments, and the written signature picks the one
    // to bind.
    c.Method<void(bool)>("Assert", &T::Assert, Public);
    c.Method<void(bool, Ref<String>)>("Assert", &T::Assert, Public);
    c.Method<void(bool, Ref<String>, bool)>("Assert", &T::Assert, Public);
    c.Method("SaveLog", &T::SaveLog, Public);
    c.Method("LogPurchaseInfo", &T::LogPurchaseInfo, Public);
}
