// A downloaded localized-text file as the game takes it: unpacked from gzip (bounded),
// put in place of the working copy and opened by the text service, then looked up by
// key in every language. Any bytes give a refused download, a database the lookups
// read, or a managed error from SQLite, never a crash. The first byte picks whether
// the rest is the downloaded file as it stands or a database file that the target
// gzips first; its low bits pick the language of the lookups.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/SealedFiles.h"
#include "game/content/MTFDownloader.h"
#include "game/content/SqlText.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

#include <unistd.h>
#include <zlib.h>

namespace
{
using objrt::Ref;
using System::String;

const std::string& Folder()
{
    static const std::string folder = [] {
        std::string path = (std::filesystem::temp_directory_path() / ("fuzz-text-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

System::String* DataPath()
{
    return String::NewUtf8(Folder()).Get();
}

std::string Gzip(const std::string& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, 1, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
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
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::StartGameRuntimeOnce();
    static const bool paths = [] {
        objrt::icalls::Add("VantaEngine.Application::get_persistentDataPath()", &DataPath);
        objrt::icalls::Add("VantaEngine.Application::get_streamingAssetsPath()", &DataPath);
        return true;
    }();
    (void)paths;
    if (size == 0)
        return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string downloaded = (data[0] & 0x80) != 0 ? Gzip(rest) : rest;
    std::optional<std::string> database = game::MTFDownloader::Unpack(downloaded);
    if (database)
    {
        {
            std::ofstream out(Folder() + "/localized.sq", std::ios::binary | std::ios::trunc);
            out << *database;
        }
        static const int32_t kLanguages[] = {0, 1, 2, 3, 8, 99, 5};
        try
        {
            game::SqlText::ChangeLanguage(kLanguages[data[0] % 7]);
            game::SqlText::ConfigureDb(String::NewUtf8("localized.sq"));
            (void)game::SqlText::CheckDBConnection(String::NewUtf8("ENTER_TEXT"));
            for (const char* key : {"HOME_TEXT", "OK_TEXT", "x' OR '1'='1", "", "UNDER_MAINTANACE_TITLE"})
            {
                Ref<String> text = game::SqlText::LoadSqlText(String::NewUtf8(key), nullptr);
                (void)text;
                game::SqlText::LoadSqlText(String::NewUtf8(key), nullptr);
            }
            game::SqlText::CheckRefCount();
        }
        catch (const objrt::ManagedException&)
        {
            // A file SQLite refuses: the lookup's caller sees the error.
        }
    }
    objrt::gc::Collect();
    return 0;
}
