#pragma once
// The master-data table file: the JSON text of a table, gzipped, in Base64, under
// the base library's string encryption; and the reading and writing of such files
// in the data folder. Files are written whole (a temporary file, then a rename).
#include "objrt/prelude.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game::tablefile
{
// Decompressed tables larger than this are refused.
inline constexpr std::size_t kMaxJsonBytes = 64u << 20;

std::string Gzip(std::string_view data);
// A whole gzip member decompressed; none when damaged, trailed by other bytes or
// larger than the limit. Empty input gives empty output.
std::optional<std::string> Gunzip(std::string_view gzip, std::size_t limit = kMaxJsonBytes);

// The text of a table's JSON text as the file holds it under the encryption
// (Base64 of the gzip).
objrt::Ref<System::String> Encode(std::string_view json);
// The JSON text of the decrypted text of a table file: empty for empty text;
// FormatException for bad Base64 or gzip.
std::string Decode(objrt::Ref<System::String> text);

// True when the folder exists and holds the file folder + "/" + name.
bool CheckForExists(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName);
// The decrypted text of folder + name (joined without separator); empty when the
// file is missing or empty. A decryption failure raises "Unable to decrypt: "
// followed by the path.
objrt::Ref<System::String> GetDataFromFile(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName);
// Logs "File path is " and the path, creates the folder, and writes the encrypted
// text as the whole file.
void SaveDataToFile(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName,
                    objrt::Ref<System::String> data);
// Writes the text as the whole file (no encryption); false when it cannot.
bool WriteWhole(const std::string& path, std::string_view text);
}
