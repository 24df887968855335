// Outside JSON with many keys: a remote-notification payload read into its record and a
// preferences file loaded into the user defaults, 80,000 keys each, beside a plain
// rapidjson read of the same text (no handling per key) in the same run. Both readers
// keep the last value of a repeated key; they find it through an index, so the ratio
// stays near the baseline's instead of growing with the number of keys.
#include "Classes/Vanta/LocalNotifications.h"
#include "bench/support/RatioReporter.h"
#include "plat/defaults.h"

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kKeys = 80000;

const std::string& Payload()
{
    static const std::string text = [] {
        std::string json = "{\"aps\":{\"alert\":\"hi\",\"badge\":3}";
        for (int i = 0; i < kKeys; ++i)
            json += ",\"key" + std::to_string(i) + "\":" + std::to_string(i);
        return json + "}";
    }();
    return text;
}

const std::string& PreferencesFile()
{
    static const std::string path = [] {
        std::string file = (std::filesystem::temp_directory_path() /
                            ("vanta-bench-prefs-" + std::to_string(::getpid()) + ".json"))
                               .string();
        std::string json = "{";
        for (int i = 0; i < kKeys; ++i)
            json += std::string(i ? "," : "") + "\"key" + std::to_string(i) + "\":{\"t\":\"i\",\"v\":" +
                    std::to_string(i) + "}";
        std::ofstream(file, std::ios::binary) << json << "}";
        return file;
    }();
    return path;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The least any reader of the text does: one pass of the parser, no work per key.
bool ParseOnly(const std::string& text)
{
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(text.data(), text.size());
    return !reader.Parse(stream, handler).IsError();
}

void BM_RemoteNotification(benchmark::State& state)
{
    const std::string& payload = Payload();
    for (auto _ : state)
    {
        NativeRemoteNotification record = ParseRemoteNotification(payload);
        if (!record.userInfo || record.userInfo->size() != kKeys)
            state.SkipWithError("the payload was not read");
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_Baseline_RemoteNotificationParse(benchmark::State& state)
{
    const std::string& payload = Payload();
    for (auto _ : state)
        if (!ParseOnly(payload))
            state.SkipWithError("not JSON");
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_PreferencesLoad(benchmark::State& state)
{
    const std::string& path = PreferencesFile();
    for (auto _ : state)
    {
        plat::UserDefaults defaults(path);
        if (!defaults.HasKey("key" + std::to_string(kKeys - 1)))
            state.SkipWithError("the preferences were not read");
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_Baseline_PreferencesParse(benchmark::State& state)
{
    const std::string& path = PreferencesFile();
    for (auto _ : state)
        if (!ParseOnly(ReadText(path)))
            state.SkipWithError("not JSON");
    state.SetItemsProcessed(state.iterations() * kKeys);
}
} // namespace

BENCHMARK(BM_RemoteNotification)->Name("RemoteNotification/80000_keys")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_RemoteNotificationParse)
    ->Name("Baseline/RemoteNotification/80000_keys_parse_only")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreferencesLoad)->Name("PreferencesLoad/80000_keys")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_PreferencesParse)
    ->Name("Baseline/PreferencesLoad/80000_keys_parse_only")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const int status = vanta::bench::RunWithBaselines(
        argc, argv, "JSON with 80,000 keys: keys per second relative to a plain parse of the same text:",
        {{"RemoteNotification/80000_keys", "Baseline/RemoteNotification/80000_keys_parse_only"},
         {"PreferencesLoad/80000_keys", "Baseline/PreferencesLoad/80000_keys_parse_only"}});
    std::remove(PreferencesFile().c_str());
    return status;
}
