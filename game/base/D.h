#pragma once
// The sandbox folders of the game's files (LocalPath) and the game's logger (D):
// stamped lines, an optional echo to the engine's log, and the lines kept for the
// log file, which the service host saves.
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

#include <string>

// Which kinds of line the logger echoes: each level's bits hold those of every
// more severe level.
enum class LogLevel : int32_t
{
    Nothing = 0,
    Error = 1,
    Exception = 0x11,
    Warning = 0x111,
    Info = 0x1111,
};

namespace UlviBase
{
// Folders under the application's persistent-data and temporary-cache folders,
// each built once and ending with "/". Nothing here creates a folder.
class LocalPath : public System::Object
{
    OBJRT_CLASS(LocalPath, System::Object)

public:
    struct Statics
    {
        objrt::Ref<System::String> _dataPath, _gameStatePath, _tempPath, _analyticsPath, _bannerPath, _dlcPath,
            _logPath;
        // Files written into (or removed from) the downloaded content so far.
        int32_t _dlcWrites;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<LocalPath>(); }
    // What was worked out from the downloaded content's files (which of them exist) is
    // worked out again once this count moved: every download, copy or removal moves it.
    static int32_t get_DLCWriteCount() { return S()._dlcWrites; }
    static void NoteDLCWrite() { ++S()._dlcWrites; }

    static objrt::Ref<System::String> get_DataPath();
    static objrt::Ref<System::String> get_GameStatePath();
    static objrt::Ref<System::String> get_TempPath();
    static objrt::Ref<System::String> get_AnalyticsPath();
    static objrt::Ref<System::String> get_BannerPath();
    static objrt::Ref<System::String> get_DLCPath();
    static objrt::Ref<System::String> get_LogPath();
    // A path (or a text holding paths, a file URL) as the console names it: the app's own
    // folder (the sandbox that holds Documents) and the bundle's folder left out, so a log
    // line never names the machine's folders.
    static std::string ForLog(const std::string& path);
};
}

class D : public System::Object
{
    OBJRT_CLASS(D, System::Object)

public:
    // Above this many bytes the log file is started afresh.
    static constexpr int32_t MAX_LOG_SIZE = 10485760;
    using Lines = System::Collections::Generic::List<objrt::Ref<System::String>>;
    struct Statics
    {
        objrt::Bool s_enabled;
        LogLevel s_logLevel;
        objrt::Ref<Lines> m_logsToFile;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<D>(); }

    // Whether a line of the level reaches the engine's log (a caller skips building one
    // that would not). Inline: hot paths ask before every line they might write.
    static bool Prints(LogLevel level)
    {
        const Statics& s = S();
        const int32_t pattern = static_cast<int32_t>(level);
        return s.s_enabled && (static_cast<int32_t>(s.s_logLevel) & pattern) == pattern;
    }
    static void Log(objrt::Ref<System::Object> message, bool saveToFile);
    static void Warn(objrt::Ref<System::Object> message, bool saveToFile);
    static void Error(objrt::Ref<System::Object> message, bool saveToFile);
    static void Exception(objrt::Ref<System::Exception> exception, bool saveToFile);
    static void Assert(bool) {}
    static void Assert(bool, objrt::Ref<System::String>) {}
    static void Assert(bool condition, objrt::Ref<System::String> assertString, bool pauseOnFail);
    static void SaveLog();
    // A development run's echo: the level named by "info", "warning", "error" or
    // "exception" turns the echo on at that level; anything else leaves it off.
    // Read from the environment variable VANTA_GAME_LOG when the logger starts.
    static bool EchoLevel(const char* name, LogLevel* level);
    // The line that refuses a set echo setting naming no level (empty for a level or for
    // no setting): it names the setting, its value and the levels. The logger prints it on
    // standard error when it starts, and the game's lines go to its log file alone.
    static std::string EchoSettingRefusal(const char* name);
    // Whether the name asks for the lines' traces on standard output too: a level
    // followed by "+trace" ("info+trace"). Without it the echo shows each line alone
    // (the log files keep every trace).
    static bool EchoTraces(const char* name);
    // Whether the echo keeps the traces (set from VANTA_GAME_LOG when the logger starts).
    static void SetEchoTraces(bool on);
    static void LogPurchaseInfo(objrt::Ref<System::String> message);
};
