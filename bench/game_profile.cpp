// The profile menus: the feedback archive of the log and game-state folders, zipped and
// encoded as the feedback popup sends it.
#include "bench/support/GameBenchSupport.h"

#include "game/base/D.h"
#include "game/base/Wire.h"
#include "game/screens/menus/FaqPopupHandler.h"

#include <minizip/zip.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// Four log files of 1 MiB of log-like lines and a small state file, written once.
std::vector<std::string> FeedbackFiles()
{
    static const std::vector<std::string> files = [] {
        const std::string logs = objrt::ToUtf8(UlviBase::LocalPath::get_LogPath());
        const std::string state = objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath());
        fs::create_directories(logs);
        fs::create_directories(state);
        std::vector<std::string> made;
        for (int f = 0; f < 4; ++f)
        {
            const std::string path = logs + "Log" + std::to_string(f) + ".txt";
            std::ofstream out(path, std::ios::binary);
            std::string text;
            for (int line = 0; text.size() < (1u << 20); ++line)
                text += "[2027-01-02 00:" + std::to_string(line % 60) + "] Info: request " + std::to_string(line * 7919) +
                        " answered in " + std::to_string(line % 97) + " ms\n";
            text.resize(1u << 20);
            out << text;
            made.push_back(path);
        }
        const std::string save = state + "gameState";
        std::ofstream(save, std::ios::binary) << std::string(20000, 'x');
        made.push_back(save);
        return made;
    }();
    return files;
}

// ZipLogFile and the Base64 step as the send button runs them.
void BM_FeedbackArchive(benchmark::State& state)
{
    ThePlayer();
    FeedbackFiles();
    size_t bytes = 0;
    for (auto _ : state)
    {
        objrt::Ref<System::String> encoded = game::FaqPopupHandler::EncodeArchive(game::FaqPopupHandler::ZipLogFile());
        bytes = static_cast<size_t>(encoded->Length());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["encoded_bytes"] = static_cast<double>(bytes);
}

// The same files zipped with minizip at level 9 and encoded with the base library's
// Base64, called directly.
void BM_Baseline_FeedbackArchive(benchmark::State& state)
{
    ThePlayer();
    const std::vector<std::string> files = FeedbackFiles();
    const std::string target = objrt::ToUtf8(VantaEngine::Application::get_persistentDataPath()) + "/Baseline.zip";
    size_t bytes = 0;
    for (auto _ : state)
    {
        zipFile zip = zipOpen64(target.c_str(), APPEND_STATUS_CREATE);
        for (const std::string& path : files)
        {
            std::ifstream in(path, std::ios::binary);
            const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            zip_fileinfo info{};
            const std::string entry = "Log/" + fs::path(path).filename().string();
            zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0);
            zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        const uintmax_t size = fs::file_size(target);
        std::ifstream in(target, std::ios::binary);
        auto archive = objrt::Array<uint8_t>::New(static_cast<int32_t>(size));
        in.read(reinterpret_cast<char*>(archive->Data()), static_cast<std::streamsize>(size));
        bytes = static_cast<size_t>(UlviBase::UlviBaseUtilities::EncodeBytesToBase64(archive)->Length());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["encoded_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_FeedbackArchive)->Name("FeedbackArchive/4_MiB_logs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_FeedbackArchive)
    ->Name("Baseline/FeedbackArchive/4_MiB_logs_minizip_and_base64_directly")
    ->Unit(benchmark::kMillisecond);
}
