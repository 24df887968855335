#pragma once
// The localized-text database of the game ("localized.sq"): a text table with a
// header row "TOKEN<TAB>EN<TAB>JP..." and one row per key (lines starting with "#"
// and empty lines skipped) written as the SQLite table localized_texts.
#include <string>

namespace serialized
{
// The SQLite file's bytes for the table text; false with a message for a table
// without a TOKEN column or with a row whose cell count differs from the header's.
bool WriteLocalizedDatabase(const std::string& text, std::string& bytes, std::string& error);
// Gzip of the bytes (the downloadable form of the database).
std::string Gzip(const std::string& bytes);
}
