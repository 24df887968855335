/*
 * Keeps alerts in memory as a stack in place of system dialogs, and logs SDK events to a file as
 * one JSON object a line. Show pushes an alert; Current and Answer deal with the newest one, and
 * answering it uncovers the one below. The event log shares nothing with the alerts and has its
 * own lock.
 */
#include "plat/alert.h"

#include "plat/files.h"
#include "plat/sandbox.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace plat
{
namespace
{
struct OnScreen
{
    Alert::Shown shown;
    std::function<void(int)> onButton;
};

std::vector<OnScreen>& Alerts()
{
    static std::vector<OnScreen> s_Alerts;
    return s_Alerts;
}

std::mutex& SinkLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}
} // namespace

void Alert::Show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                 std::function<void(int index)> onButton)
{
    Alerts().push_back(OnScreen{Shown{title, message, buttons}, std::move(onButton)});
}

bool Alert::IsShowing()
{
    return !Alerts().empty();
}

Alert::Shown Alert::Current()
{
    return Alerts().empty() ? Shown{} : Alerts().back().shown;
}

bool Alert::Answer(int index)
{
    // The index must name one of the newest alert's buttons; otherwise the alert stays up and no
    // callback runs.
    if (Alerts().empty() || index < 0 || static_cast<size_t>(index) >= Alerts().back().shown.buttons.size())
        return false;
    // Taken off the stack before its callback runs, since the callback may show another alert,
    // which would move the vector's elements and change which is last.
    OnScreen alert = std::move(Alerts().back());
    Alerts().pop_back();
    if (alert.onButton)
        alert.onButton(index);
    return true;
}

void Alert::ResetForTesting()
{
    Alerts().clear();
}

std::string SdkEventSink::Path()
{
    return GetLibraryDirectory() + "/Logs/sdk-events.jsonl";
}

void SdkEventSink::Record(const std::string& event, const std::vector<Field>& fields)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("event");
    writer.String(event.c_str(), static_cast<rapidjson::SizeType>(event.size()));
    for (const Field& field : fields)
    {
        writer.Key(field.name.c_str(), static_cast<rapidjson::SizeType>(field.name.size()));
        // A number's text goes out unquoted and as it stands, so it must already be valid JSON.
        if (field.number)
            writer.RawValue(field.value.c_str(), field.value.size(), rapidjson::kNumberType);
        else
            writer.String(field.value.c_str(), static_cast<rapidjson::SizeType>(field.value.size()));
    }
    writer.EndObject();
    // Taken after the JSON is built, so it covers only the file work and keeps lines from
    // different threads apart.
    std::lock_guard<std::mutex> guard(SinkLock());
    std::error_code error;
    // The error code form doesn't throw; if the directory can't be made, opening the file reports
    // it.
    std::filesystem::create_directories(GetLibraryDirectory() + "/Logs", error);
    std::string failure;
    if (FILE* file = OpenStreamForWriting(Path(), WriteMode::Append, failure))
    {
        std::fprintf(file, "%s\n", buffer.GetString());
        std::fclose(file);
    }
    else
        ReportWriteError(failure);
}
} // namespace plat
