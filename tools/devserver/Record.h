#pragma once
// The lines of the request record (DIR/requests.jsonl): one JSON object a request,
// {"method", "path", "status", "body"}, every line valid JSON in UTF-8 whatever
// the request held, and bounded:
// - strings keep their valid UTF-8 sequences; every other byte is written as the
//   escape \u00XX of its value (so 0xFF reads back as U+00FF);
// - the value of a member "session_token" (the game server's session) is "****"
//   when it is not empty, as the account service's secrets are in their form text;
// - a body whose JSON text is longer than kRecordBodyBytes is kept as a string
//   holding the first bytes of that text (at most kRecordBodyBytes as written),
//   and "body_size" gives the length of the whole text.
#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace devserver
{
constexpr size_t kRecordBodyBytes = 64u << 10;

// The record line of a request, without its line break. `body` may be null.
std::string RecordLine(std::string_view method, std::string_view path, int status, const rapidjson::Value* body);

// Appends `text` as a JSON string (with its quotes), escaped as above, stopping
// before the escape that would take the appended part past `budget` bytes; the
// count of text bytes written.
size_t AppendJsonString(std::string& out, std::string_view text, size_t budget = std::string::npos);
}
