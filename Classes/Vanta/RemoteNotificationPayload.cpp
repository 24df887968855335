// Remote-notification payloads read into their fixed records.
#include "Classes/Vanta/LocalNotifications.h"
#include "plat/files.h"

#include <rapidjson/document.h>
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

namespace
{
using Value = rapidjson::Value;

// Payloads nest no deeper than this; deeper text is read as no payload.
constexpr unsigned kMaxPayloadNesting = 64;
} // namespace

bool PayloadNestingWithinLimit(const std::string& text)
{
    return plat::JsonNestingWithin(text, kMaxPayloadNesting);
}

namespace
{
using Allocator = rapidjson::MemoryPoolAllocator<>;

// Builds the payload's values on a stack of its own. rapidjson's document builds them
// on its internal stack, whose first push does arithmetic on a null pointer (the 1.1.0
// release), and so do its string buffer and writer; the sanitizer builds stop on that.
// The in-situ recursive reader used with this handler touches no such stack; its
// recursion is bounded by the nesting limit checked before parsing.
class ValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ValueBuilder>
{
public:
    explicit ValueBuilder(Allocator& allocator) : m_Allocator(allocator) {}

    bool Null() { return Push(Value()); }
    bool Bool(bool b) { return Push(Value(b)); }
    bool Int(int i) { return Push(Value(i)); }
    bool Uint(unsigned u) { return Push(Value(u)); }
    bool Int64(int64_t i) { return Push(Value(i)); }
    bool Uint64(uint64_t u) { return Push(Value(u)); }
    bool Double(double d) { return Push(Value(d)); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return Push(Value(text, length, m_Allocator)); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return String(text, length, copy); }
    bool StartObject() { return true; }
    bool EndObject(rapidjson::SizeType members)
    {
        const size_t first = m_Values.size() - 2 * static_cast<size_t>(members);
        Value object(rapidjson::kObjectType);
        for (size_t i = first; i < m_Values.size(); i += 2)
            object.AddMember(m_Values[i], m_Values[i + 1], m_Allocator);
        m_Values.erase(m_Values.begin() + static_cast<std::ptrdiff_t>(first), m_Values.end());
        return Push(std::move(object));
    }
    bool StartArray() { return true; }
    bool EndArray(rapidjson::SizeType count)
    {
        const size_t first = m_Values.size() - static_cast<size_t>(count);
        Value array(rapidjson::kArrayType);
        array.Reserve(count, m_Allocator);
        for (size_t i = first; i < m_Values.size(); ++i)
            array.PushBack(m_Values[i], m_Allocator);
        m_Values.erase(m_Values.begin() + static_cast<std::ptrdiff_t>(first), m_Values.end());
        return Push(std::move(array));
    }

    // The one value read, or null when there is not exactly one.
    Value* Root() { return m_Values.size() == 1 ? &m_Values.front() : nullptr; }

private:
    bool Push(Value&& value)
    {
        m_Values.push_back(std::move(value));
        return true;
    }

    Allocator& m_Allocator;
    std::vector<Value> m_Values;
};

// JSON text as rapidjson's writer spells it: compact, control characters, quotes and
// backslashes escaped, numbers in their shortest form.
void AppendQuoted(std::string& out, const char* text, size_t length)
{
    static const char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
            {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
            else
                out += static_cast<char>(c);
        }
    }
    out += '"';
}

void AppendJson(std::string& out, const Value& value)
{
    switch (value.GetType())
    {
    case rapidjson::kNullType:
        out += "null";
        break;
    case rapidjson::kFalseType:
        out += "false";
        break;
    case rapidjson::kTrueType:
        out += "true";
        break;
    case rapidjson::kStringType:
        AppendQuoted(out, value.GetString(), value.GetStringLength());
        break;
    case rapidjson::kNumberType:
    {
        char buffer[32];
        char* end;
        if (value.IsDouble())
            end = rapidjson::internal::dtoa(value.GetDouble(), buffer);
        else if (value.IsInt64())
            end = rapidjson::internal::i64toa(value.GetInt64(), buffer);
        else
            end = rapidjson::internal::u64toa(value.GetUint64(), buffer);
        out.append(buffer, static_cast<size_t>(end - buffer));
        break;
    }
    case rapidjson::kObjectType:
    {
        out += '{';
        bool first = true;
        for (const auto& member : value.GetObject())
        {
            if (!first)
                out += ',';
            first = false;
            AppendQuoted(out, member.name.GetString(), member.name.GetStringLength());
            out += ':';
            AppendJson(out, member.value);
        }
        out += '}';
        break;
    }
    case rapidjson::kArrayType:
    {
        out += '[';
        bool first = true;
        for (const Value& item : value.GetArray())
        {
            if (!first)
                out += ',';
            first = false;
            AppendJson(out, item);
        }
        out += ']';
        break;
    }
    }
}

// A value as the record keeps it: a text as it is, null as empty, anything else as JSON.
std::string Text(const Value& value)
{
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    if (value.IsNull())
        return std::string();
    std::string json;
    AppendJson(json, value);
    return json;
}

// A number's integer value: a number truncated and held in 32 bits, a text's leading
// digits, 0 otherwise.
int32_t IntegerValue(const Value& value)
{
    double number = 0.0;
    if (value.IsNumber())
        number = value.GetDouble();
    else if (value.IsString())
        number = std::strtod(value.GetString(), nullptr);
    else if (value.IsBool())
        number = value.GetBool() ? 1.0 : 0.0;
    if (!std::isfinite(number))
        return 0;
    number = std::trunc(number);
    if (number > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (number < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(number);
}

// A value's truth: true, a number other than 0, or a text starting with Y, y, T, t or
// a non-zero digit.
bool BoolValue(const Value& value)
{
    if (value.IsBool())
        return value.GetBool();
    if (value.IsNumber())
        return value.GetDouble() != 0.0;
    if (value.IsString())
    {
        const char* s = value.GetString();
        while (*s == ' ' || *s == '+' || *s == '-' || *s == '0')
            ++s;
        return *s == 'Y' || *s == 'y' || *s == 'T' || *s == 't' || (*s >= '1' && *s <= '9');
    }
    return false;
}

const Value* Member(const Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

} // namespace

NativeRemoteNotification ParseRemoteNotification(const std::string& payload)
{
    NativeRemoteNotification record;
    if (!PayloadNestingWithinLimit(payload))
        return record;
    // Parsed in place: the copy's strings are decoded where they stand.
    std::string text = payload;
    Allocator allocator;
    ValueBuilder builder(allocator);
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(text.data());
    const Value* root = nullptr;
    if (!reader.Parse<rapidjson::kParseInsituFlag>(stream, builder).IsError())
        root = builder.Root();
    if (!root || !root->IsObject())
        return record;
    // Where each user-info key stands, so that a repeated key costs no search.
    std::unordered_map<std::string, size_t> userInfoIndex;
    for (const auto& member : root->GetObject())
    {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (key != "aps")
        {
            if (!record.userInfo)
                record.userInfo.emplace();
            // A key given twice keeps its last value, as in a dictionary.
            auto [at, added] = userInfoIndex.try_emplace(key, record.userInfo->size());
            if (added)
                record.userInfo->emplace_back(std::move(key), Text(member.value));
            else
                (*record.userInfo)[at->second].second = Text(member.value);
            continue;
        }
        const Value& aps = member.value;
        if (!aps.IsObject())
            continue;
        if (const Value* alert = Member(aps, "alert"))
        {
            if (alert->IsObject())
            {
                if (const Value* body = Member(*alert, "body"))
                    record.alertBody = Text(*body);
                if (const Value* showView = Member(*alert, "show-view"))
                    record.showView = BoolValue(*showView);
            }
            else
                record.alertBody = Text(*alert);
        }
        if (const Value* badge = Member(aps, "badge"))
            record.badge = IntegerValue(*badge);
        if (const Value* sound = Member(aps, "sound"))
            record.soundName = Text(*sound);
    }
    return record;
}

