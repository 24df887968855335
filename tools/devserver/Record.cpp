#include "tools/devserver/Record.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace devserver
{
namespace
{
// Deeper values than the server ever parses are written as null.
constexpr int kMaxDepth = 128;

// The length of the valid UTF-8 sequence (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF) that starts at text[i]; 0 when none does.
size_t Utf8Sequence(std::string_view text, size_t i)
{
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
        return 1;
    size_t n = 0;
    uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, code = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, code = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, code = c & 0x07u;
    else
        return 0;
    if (text.size() - i < n)
        return 0;
    for (size_t k = 1; k < n; ++k)
    {
        auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (b & 0x3Fu);
    }
    if (n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
        return 0;
    if (n == 4 && (code < 0x10000 || code > 0x10FFFF))
        return 0;
    return n;
}

// Whether a byte stands for itself in a JSON string of the record.
bool Plain(unsigned char c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// Calls piece(escaped text, bytes of `text` it stands for, plain) for the string's
// body in order, until piece returns false. A plain piece is a run of characters
// that stand for themselves, so any head of it is whole characters too.
template <class Piece> void EscapeEach(std::string_view text, Piece piece)
{
    char escape[8];
    for (size_t i = 0; i < text.size();)
    {
        size_t run = i;
        while (run < text.size() && Plain(static_cast<unsigned char>(text[run])))
            ++run;
        if (run > i)
        {
            if (!piece(text.substr(i, run - i), run - i, true))
                return;
            i = run;
            continue;
        }
        auto c = static_cast<unsigned char>(text[i]);
        std::string_view out;
        size_t used = 1;
        switch (c)
        {
        case '"': out = "\\\""; break;
        case '\\': out = "\\\\"; break;
        case '\n': out = "\\n"; break;
        case '\r': out = "\\r"; break;
        case '\t': out = "\\t"; break;
        case '\b': out = "\\b"; break;
        case '\f': out = "\\f"; break;
        default:
            used = c < 0x20 ? 0 : Utf8Sequence(text, i);
            if (used == 0)
            {
                std::snprintf(escape, sizeof escape, "\\u%04X", c);
                out = escape;
                used = 1;
            }
            else
                out = text.substr(i, used);
        }
        if (!piece(out, used, false))
            return;
        i += used;
    }
}

// Writes a value's JSON text, keeping at most `limit` bytes of it and counting all.
class BoundedText
{
public:
    explicit BoundedText(size_t limit) : limit_(limit) {}

    void Value(const rapidjson::Value& v, int depth)
    {
        if (depth > kMaxDepth)
            return Put("null");
        switch (v.GetType())
        {
        case rapidjson::kNullType: return Put("null");
        case rapidjson::kFalseType: return Put("false");
        case rapidjson::kTrueType: return Put("true");
        case rapidjson::kStringType: return String({v.GetString(), v.GetStringLength()});
        case rapidjson::kNumberType: return Number(v);
        case rapidjson::kArrayType:
        {
            Put("[");
            bool first = true;
            for (const auto& item : v.GetArray())
            {
                if (!first)
                    Put(",");
                first = false;
                Value(item, depth + 1);
            }
            return Put("]");
        }
        case rapidjson::kObjectType:
        {
            Put("{");
            bool first = true;
            for (const auto& m : v.GetObject())
            {
                if (!first)
                    Put(",");
                first = false;
                std::string_view name(m.name.GetString(), m.name.GetStringLength());
                String(name);
                Put(":");
                if (name == "session_token" && m.value.IsString() && m.value.GetStringLength() > 0)
                    Put("\"****\"");
                else
                    Value(m.value, depth + 1);
            }
            return Put("}");
        }
        }
    }

    size_t Total() const { return total_; }
    const std::string& Text() const { return text_; }

private:
    void Put(std::string_view piece)
    {
        total_ += piece.size();
        if (text_.size() < limit_)
            text_.append(piece.substr(0, limit_ - text_.size()));
    }
    void String(std::string_view s)
    {
        Put("\"");
        EscapeEach(s, [&](std::string_view piece, size_t, bool) {
            Put(piece);
            return true;
        });
        Put("\"");
    }
    void Number(const rapidjson::Value& v)
    {
        if (v.IsInt64())
            return Put(std::to_string(v.GetInt64()));
        if (v.IsUint64())
            return Put(std::to_string(v.GetUint64()));
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        if (!writer.Double(v.GetDouble()))
            return Put("null");
        Put({buffer.GetString(), buffer.GetSize()});
    }

    size_t limit_;
    size_t total_ = 0;
    std::string text_;
};
}

size_t AppendJsonString(std::string& out, std::string_view text, size_t budget)
{
    size_t start = out.size();
    size_t taken = 0;
    out += '"';
    EscapeEach(text, [&](std::string_view piece, size_t used, bool plain) {
        // The closing quote counts too.
        size_t room = budget == std::string::npos ? piece.size() : budget - std::min(budget, out.size() - start + 1);
        if (piece.size() > room)
        {
            if (plain)
            {
                out.append(piece.substr(0, room));
                taken += room;
            }
            return false;
        }
        out += piece;
        taken += used;
        return true;
    });
    out += '"';
    return taken;
}

std::string RecordLine(std::string_view method, std::string_view path, int status, const rapidjson::Value* body)
{
    std::string line = "{\"method\":";
    AppendJsonString(line, method, kRecordBodyBytes);
    line += ",\"path\":";
    AppendJsonString(line, path, kRecordBodyBytes);
    line += ",\"status\":" + std::to_string(status) + ",\"body\":";
    if (body == nullptr)
    {
        line += "null}";
        return line;
    }
    BoundedText text(kRecordBodyBytes);
    text.Value(*body, 0);
    if (text.Total() <= kRecordBodyBytes)
    {
        line += text.Text();
        line += '}';
        return line;
    }
    // Too long: the head of the text as a string, cut where a character starts.
    std::string_view head = text.Text();
    size_t cut = head.size();
    size_t lead = cut;
    while (lead > 0 && cut - lead < 3 && (static_cast<unsigned char>(head[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0)
    {
        // The text is valid UTF-8, so the byte before the continuation bytes starts the last character.
        auto c = static_cast<unsigned char>(head[lead - 1]);
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (lead - 1 + length > cut)
            cut = lead - 1;
    }
    AppendJsonString(line, head.substr(0, cut), kRecordBodyBytes);
    line += ",\"body_size\":" + std::to_string(text.Total()) + "}";
    return line;
}
}
