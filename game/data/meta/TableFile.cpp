/*
 * Packs table JSON into text and back, and moves encrypted text to and from disk. Encode gzips
 * before it applies Base64, and Decode undoes the layers in reverse, raising an error at the first
 * that fails. The packing and file halves do not call each other: a table is stored by giving
 * Encode's result to SaveDataToFile, which adds the encryption, and restored by giving
 * GetDataFromFile's result to Decode. An absent file reads as empty text, which Decode turns into
 * empty JSON.
 */
#include "game/data/meta/TableFile.h"
#include "plat/files.h"

#include "api/services/Debug.h"
#include "game/base/Encryption.h"
#include "game/base/WireCodec.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace game::tablefile
{
using objrt::Ref;
using System::String;

std::string Gzip(std::string_view data)
{
    z_stream stream{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own wrapper; Gunzip passes the same sum.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        objrt::ThrowInvalidOperation("gzip: no compressor");
    // The bound covers the worst case for this input, so a single Z_FINISH call can complete
    // without growing the buffer.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Checked only after deflateEnd, so the compressor's memory is released on the failing path
    // too.
    if (status != Z_STREAM_END)
        objrt::ThrowInvalidOperation("gzip: compression failed");
    return out;
}

std::optional<std::string> Gunzip(std::string_view gzip, std::size_t limit)
{
    if (gzip.empty())
        return std::string();
    return UlviBase::wire::InflateFormat(gzip, 15 + 16, limit);
}

Ref<String> Encode(std::string_view json)
{
    return String::NewUtf8(UlviBase::wire::Base64(Gzip(json)));
}

std::string Decode(Ref<String> text)
{
    if (!text || text->Length() == 0)
        return std::string();
    std::optional<std::string> bytes = UlviBase::wire::FromBase64(objrt::ToUtf8(text));
    if (!bytes)
        objrt::ThrowFormat("The table file is not valid Base64.");
    std::optional<std::string> json = Gunzip(*bytes);
    if (!json)
        objrt::ThrowFormat("The table file is not a valid gzip stream.");
    return *json;
}

bool CheckForExists(Ref<String> filePath, Ref<String> fileName)
{
    std::error_code error;
    std::string folder = objrt::ToUtf8(filePath);
    return std::filesystem::is_directory(folder, error) &&
           std::filesystem::exists(folder + "/" + objrt::ToUtf8(fileName), error);
}

Ref<String> GetDataFromFile(Ref<String> filePath, Ref<String> fileName)
{
    if (!CheckForExists(filePath, fileName))
        return String::NewUtf8("");
    // With no separator added here, filePath must end in one for this to name the file that
    // CheckForExists looked at.
    std::string path = objrt::ToUtf8(filePath) + objrt::ToUtf8(fileName);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened also ends here as empty text, and Decrypt is not called.
    if (text.empty())
        return String::NewUtf8("");
    try
    {
        return VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(text));
    }
    catch (const objrt::ManagedException&)
    {
        objrt::ThrowOf<System::Exception>(("Unable to decrypt: " + path).c_str());
    }
}

bool WriteWhole(const std::string& path, std::string_view text)
{
    std::string failure;
    if (!plat::ReplaceFile(path, text, failure))
    {
        plat::ReportWriteError(failure);
        return false;
    }
    return true;
}

void SaveDataToFile(Ref<String> filePath, Ref<String> fileName, Ref<String> data)
{
    std::string path = objrt::ToUtf8(filePath) + objrt::ToUtf8(fileName);
    VantaEngine::Debug::LogDetail(String::NewUtf8("File path is " + path));
    std::error_code error;
    std::filesystem::create_directories(objrt::ToUtf8(filePath), error);
    // Encryption comes before the write, so an exception from it leaves a file already at the path
    // untouched.
    Ref<String> encrypted = VantaExtensions::EncryptionExtensions::Encrypt(data);
    if (!WriteWhole(path, objrt::ToUtf8(encrypted)))
        objrt::ThrowOf<System::IO::IOException>(("Unable to write: " + path).c_str());
}
}
