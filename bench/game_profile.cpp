// The profile menus: the feedback archive of the log and game-state folders, zipped and
// encoded as the feedback popup sends it.
#include "bench/support/GameBenchSupport.h"

#include "game/base/D.h"
#include "game/base/Wire.h"
#include "game/base/WireCodec.h"
#include "game/screens/menus/FaqPopupHandler.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <map>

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

// The archive entry of a feedback file: "Log/<name>" for the logs, "State/<name>" for
// the state file, as the feedback popup names them.
std::string EntryName(const std::string& path)
{
    const std::string folder = fs::path(path).filename() == "gameState" ? "State/" : "Log/";
    return folder + fs::path(path).filename().string();
}

// Whether the Base64 text is a zip archive holding every feedback file under its entry
// name with its bytes: both rows check what their last pass made, so that a side that
// did nothing, or something else, fails.
bool HoldsTheFeedbackFiles(const std::string& encoded)
{
    const std::optional<std::string> archive = UlviBase::wire::FromBase64(encoded);
    if (!archive || archive->empty())
        return false;
    const std::string scratch =
        objrt::ToUtf8(VantaEngine::Application::get_persistentDataPath()) + "/Check.zip";
    std::ofstream(scratch, std::ios::binary | std::ios::trunc) << *archive;
    std::map<std::string, std::string> entries;
    unzFile zip = unzOpen64(scratch.c_str());
    bool ok = zip != nullptr;
    for (int at = ok ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; ok && at == UNZ_OK; at = unzGoToNextFile(zip))
    {
        char name[256];
        unz_file_info64 info{};
        ok = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
             info.uncompressed_size <= (8u << 20) && unzOpenCurrentFile(zip) == UNZ_OK;
        if (!ok)
            break;
        std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
        const int read = bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        ok = unzCloseCurrentFile(zip) == UNZ_OK && read == static_cast<int>(bytes.size());
        entries[name] = std::move(bytes);
    }
    if (zip)
        unzClose(zip);
    for (const std::string& path : FeedbackFiles())
    {
        std::ifstream in(path, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto it = entries.find(EntryName(path));
        ok = ok && it != entries.end() && it->second == data;
    }
    return ok;
}

// ZipLogFile and the Base64 step as the send button runs them.
void BM_FeedbackArchive(benchmark::State& state)
{
    ThePlayer();
    FeedbackFiles();
    size_t bytes = 0;
    objrt::Ref<System::String> encoded;
    for (auto _ : state)
    {
        encoded = game::FaqPopupHandler::EncodeArchive(game::FaqPopupHandler::ZipLogFile());
        bytes = static_cast<size_t>(encoded->Length());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["encoded_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations());
    if (!encoded || !HoldsTheFeedbackFiles(objrt::ToUtf8(encoded)))
        state.SkipWithError("the archive does not hold the feedback files");
}

// The same files zipped with minizip at level 9 and encoded with the base library's
// Base64, called directly.
void BM_Baseline_FeedbackArchive(benchmark::State& state)
{
    ThePlayer();
    const std::vector<std::string> files = FeedbackFiles();
    const std::string target = objrt::ToUtf8(VantaEngine::Application::get_persistentDataPath()) + "/Baseline.zip";
    size_t bytes = 0;
    objrt::Ref<System::String> encoded;
    for (auto _ : state)
    {
        zipFile zip = zipOpen64(target.c_str(), APPEND_STATUS_CREATE);
        for (const std::string& path : files)
        {
            std::ifstream in(path, std::ios::binary);
            const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            zip_fileinfo info{};
            const std::string entry = EntryName(path);
            zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0);
            zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        const uintmax_t size = fs::file_size(target);
        std::ifstream in(target, std::ios::binary);
        auto archive = objrt::Array<uint8_t>::New(static_cast<int32_t>(size));
        in.read(reinterpret_cast<char*>(archive->Data()), static_cast<std::streamsize>(size));
        encoded = UlviBase::UlviBaseUtilities::EncodeBytesToBase64(archive);
        bytes = static_cast<size_t>(encoded->Length());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["encoded_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations());
    if (!encoded || !HoldsTheFeedbackFiles(objrt::ToUtf8(encoded)))
        state.SkipWithError("the archive does not hold the feedback files");
}

BENCHMARK(BM_FeedbackArchive)->Name("FeedbackArchive/4_MiB_logs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_FeedbackArchive)
    ->Name("Baseline/FeedbackArchive/4_MiB_logs_minizip_and_base64_directly")
    ->Unit(benchmark::kMillisecond);
}
