// Remote-notification payloads read into their fixed records.
#include "Classes/Vanta/LocalNotifications.h"
#include "plat/files.h"

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

namespace
{
// Payloads nest no deeper than this; deeper text is read as no payload.
constexpr unsigned kMaxPayloadNesting = 64;
} // namespace

bool PayloadNestingWithinLimit(const std::string& text)
{
    return plat::JsonNestingWithin(text, kMaxPayloadNesting);
}

const PayloadValue* PayloadValue::Find(const std::string& key) const
{
    for (const auto& [name, value] : members)
        if (name == key)
            return &value;
    return nullptr;
}

namespace
{
// Builds the payload's values on a stack of its own. rapidjson's document builds them
// on its internal stack, whose first push does arithmetic on a null pointer (the 1.1.0
// release), and so do its string buffer and writer; the sanitizer builds stop on that.
// The in-situ recursive reader used with this handler touches no such stack; its
// recursion is bounded by the nesting limit checked before parsing.
class ValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ValueBuilder>
{
public:
    bool Null() { return Push(PayloadValue()); }
    bool Bool(bool b)
    {
        PayloadValue value;
        value.kind = PayloadValue::Kind::Bool;
        value.boolean = b;
        return Push(std::move(value));
    }
    bool Int(int i) { return Integer(i); }
    bool Uint(unsigned u) { return Integer(u); }
    bool Int64(int64_t i) { return Integer(i); }
    bool Uint64(uint64_t u)
    {
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return Integer(static_cast<int64_t>(u));
        PayloadValue value;
        value.kind = PayloadValue::Kind::Unsigned;
        value.unsignedInteger = u;
        return Push(std::move(value));
    }
    bool Double(double d)
    {
        PayloadValue value;
        value.kind = PayloadValue::Kind::Real;
        value.real = d;
        return Push(std::move(value));
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        PayloadValue value;
        value.kind = PayloadValue::Kind::Text;
        value.text.assign(text, length);
        return Push(std::move(value));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return String(text, length, copy); }
    bool StartObject() { return true; }
    bool EndObject(rapidjson::SizeType members)
    {
        const size_t first = m_Values.size() - 2 * static_cast<size_t>(members);
        PayloadValue object;
        object.kind = PayloadValue::Kind::Dictionary;
        // A key given twice keeps its first place and its last value, as in a dictionary;
        // the index spares a search per key.
        std::unordered_map<std::string, size_t> index;
        for (size_t i = first; i < m_Values.size(); i += 2)
        {
            auto [at, added] = index.try_emplace(m_Values[i].text, object.members.size());
            if (added)
                object.members.emplace_back(std::move(m_Values[i].text), std::move(m_Values[i + 1]));
            else
                object.members[at->second].second = std::move(m_Values[i + 1]);
        }
        m_Values.erase(m_Values.begin() + static_cast<std::ptrdiff_t>(first), m_Values.end());
        return Push(std::move(object));
    }
    bool StartArray() { return true; }
    bool EndArray(rapidjson::SizeType count)
    {
        const size_t first = m_Values.size() - static_cast<size_t>(count);
        PayloadValue array;
        array.kind = PayloadValue::Kind::Array;
        array.items.reserve(count);
        for (size_t i = first; i < m_Values.size(); ++i)
            array.items.push_back(std::move(m_Values[i]));
        m_Values.erase(m_Values.begin() + static_cast<std::ptrdiff_t>(first), m_Values.end());
        return Push(std::move(array));
    }

    // The one value read, or null when there is not exactly one.
    PayloadValue* Root() { return m_Values.size() == 1 ? &m_Values.front() : nullptr; }

private:
    bool Integer(int64_t i)
    {
        PayloadValue value;
        value.kind = PayloadValue::Kind::Integer;
        value.integer = i;
        return Push(std::move(value));
    }
    bool Push(PayloadValue&& value)
    {
        m_Values.push_back(std::move(value));
        return true;
    }

    std::vector<PayloadValue> m_Values;
};

// JSON text as rapidjson's writer spells it: compact, control characters, quotes and
// backslashes escaped, numbers in their shortest form.
void AppendQuoted(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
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

void AppendJson(std::string& out, const PayloadValue& value)
{
    char buffer[32];
    char* end = buffer;
    switch (value.kind)
    {
    case PayloadValue::Kind::Null:
        out += "null";
        break;
    case PayloadValue::Kind::Bool:
        out += value.boolean ? "true" : "false";
        break;
    case PayloadValue::Kind::Integer:
        end = rapidjson::internal::i64toa(value.integer, buffer);
        out.append(buffer, static_cast<size_t>(end - buffer));
        break;
    case PayloadValue::Kind::Unsigned:
        end = rapidjson::internal::u64toa(value.unsignedInteger, buffer);
        out.append(buffer, static_cast<size_t>(end - buffer));
        break;
    case PayloadValue::Kind::Real:
        end = rapidjson::internal::dtoa(value.real, buffer);
        out.append(buffer, static_cast<size_t>(end - buffer));
        break;
    case PayloadValue::Kind::Text:
        AppendQuoted(out, value.text);
        break;
    case PayloadValue::Kind::Dictionary:
    {
        out += '{';
        bool first = true;
        for (const auto& [name, member] : value.members)
        {
            if (!first)
                out += ',';
            first = false;
            AppendQuoted(out, name);
            out += ':';
            AppendJson(out, member);
        }
        out += '}';
        break;
    }
    case PayloadValue::Kind::Array:
    {
        out += '[';
        bool first = true;
        for (const PayloadValue& item : value.items)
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

// A value as the record's texts keep it: a text as it is, null as empty, anything else
// as JSON.
std::string Text(const PayloadValue& value)
{
    if (value.kind == PayloadValue::Kind::Text)
        return value.text;
    if (value.kind == PayloadValue::Kind::Null)
        return std::string();
    std::string json;
    AppendJson(json, value);
    return json;
}

int32_t Clamp32(double number)
{
    if (!std::isfinite(number))
        return 0;
    number = std::trunc(number);
    if (number > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (number < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(number);
}

// A value's integer value: a number truncated and held in 32 bits, a text's leading
// digits, 0 otherwise.
int32_t IntegerValue(const PayloadValue& value)
{
    switch (value.kind)
    {
    case PayloadValue::Kind::Integer:
        return static_cast<int32_t>(std::clamp<int64_t>(value.integer, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    case PayloadValue::Kind::Unsigned:
        return std::numeric_limits<int32_t>::max();
    case PayloadValue::Kind::Real:
        return Clamp32(value.real);
    case PayloadValue::Kind::Text:
        return Clamp32(std::strtod(value.text.c_str(), nullptr));
    case PayloadValue::Kind::Bool:
        return value.boolean ? 1 : 0;
    default:
        return 0;
    }
}

// A value's truth: true, a number other than 0, or a text starting with Y, y, T, t or
// a non-zero digit.
bool BoolValue(const PayloadValue& value)
{
    switch (value.kind)
    {
    case PayloadValue::Kind::Bool:
        return value.boolean;
    case PayloadValue::Kind::Integer:
        return value.integer != 0;
    case PayloadValue::Kind::Unsigned:
        return true;
    case PayloadValue::Kind::Real:
        return value.real != 0.0;
    case PayloadValue::Kind::Text:
    {
        const char* s = value.text.c_str();
        while (*s == ' ' || *s == '+' || *s == '-' || *s == '0')
            ++s;
        return *s == 'Y' || *s == 'y' || *s == 'T' || *s == 't' || (*s >= '1' && *s <= '9');
    }
    default:
        return false;
    }
}
} // namespace

NativeRemoteNotification ParseRemoteNotification(const std::string& payload)
{
    NativeRemoteNotification record;
    if (!PayloadNestingWithinLimit(payload))
        return record;
    // Parsed in place: the copy's strings are decoded where they stand.
    std::string text = payload;
    ValueBuilder builder;
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(text.data());
    PayloadValue* root = nullptr;
    if (!reader.Parse<rapidjson::kParseInsituFlag>(stream, builder).IsError())
        root = builder.Root();
    if (!root || root->kind != PayloadValue::Kind::Dictionary)
        return record;
    for (auto& [key, value] : root->members)
    {
        if (key != "aps")
        {
            if (!record.userInfo)
                record.userInfo.emplace();
            record.userInfo->emplace_back(key, std::move(value));
            continue;
        }
        const PayloadValue& aps = value;
        if (aps.kind != PayloadValue::Kind::Dictionary)
            continue;
        if (const PayloadValue* alert = aps.Find("alert"))
        {
            if (alert->kind == PayloadValue::Kind::Dictionary)
            {
                if (const PayloadValue* body = alert->Find("body"))
                    record.alertBody = Text(*body);
                if (const PayloadValue* showView = alert->Find("show-view"))
                    record.showView = BoolValue(*showView);
            }
            else
                record.alertBody = Text(*alert);
        }
        if (const PayloadValue* badge = aps.Find("badge"))
            record.badge = IntegerValue(*badge);
        if (const PayloadValue* sound = aps.Find("sound"))
            record.soundName = Text(*sound);
    }
    return record;
}
