#include "game/base/Json.h"

#include "game/base/Records.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "objrt/reflection.h"

#include <rapidjson/document.h>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace UlviBase
{
using objrt::Ref;
using System::String;
using ObjectList = System::Collections::Generic::List<Ref<System::Object>>;
using IntArray = objrt::Array<int32_t>;
using IntArrays = objrt::Array<Ref<IntArray>>;
using ObjectArray = objrt::Array<Ref<System::Object>>;

namespace
{
// Builds the value on managed containers: the open containers and the pending
// keys are kept in managed lists, which the collector scans.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder>
{
public:
    Builder()
    {
        m_Open = objrt::New<ObjectList>();
        m_Keys = objrt::New<System::Collections::Generic::List<Ref<System::String>>>();
    }
    Ref<System::Object> Result() const { return m_Result; }

    bool Null() { return Put(nullptr); }
    bool Bool(bool b) { return Put(objrt::Box(b)); }
    bool Int(int i) { return Put(objrt::Box(int32_t{i})); }
    bool Uint(unsigned u)
    {
        return u <= static_cast<unsigned>(std::numeric_limits<int32_t>::max()) ? Put(objrt::Box(static_cast<int32_t>(u)))
                                                                              : Put(objrt::Box(int64_t{u}));
    }
    bool Int64(int64_t i) { return Put(objrt::Box(i)); }
    bool Uint64(uint64_t u)
    {
        return u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? Put(objrt::Box(static_cast<int64_t>(u)))
                                                                              : Put(objrt::Box(u));
    }
    bool Double(double d) { return Put(objrt::Box(d)); }
    // Numbers arrive as their text and are converted here, correctly rounded.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        const char* end = text + length;
        bool integer = std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
        if (integer)
        {
            int64_t i = 0;
            if (std::from_chars(text, end, i).ec == std::errc())
                return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()
                           ? Int(static_cast<int>(i))
                           : Int64(i);
            uint64_t u = 0;
            if (std::from_chars(text, end, u).ec == std::errc())
                return Uint64(u);
        }
        double d = 0;
        std::from_chars_result r = std::from_chars(text, end, d);
        if (r.ec == std::errc::result_out_of_range)
            d = (*text == '-') ? -HUGE_VAL : HUGE_VAL;
        else if (r.ec != std::errc() || r.ptr != end)
            return false;
        if (std::isinf(d) && r.ec != std::errc::result_out_of_range)
            return false;
        // Too large for a double: kept as the nearest infinity is not JSON; refused.
        if (std::isinf(d))
            return false;
        return Double(d);
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return Put(System::String::NewUtf8(text, length));
    }
    bool StartObject() { return Open(objrt::New<Dict>()); }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        m_Keys->Add(System::String::NewUtf8(text, length));
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Close(Top()); }
    bool StartArray() { return Open(objrt::New<ObjectList>()); }
    bool EndArray(rapidjson::SizeType) { return Close(Typed(Top().Cast<ObjectList>())); }

private:
    Ref<System::Object> Top() { return m_Open->get_Item(m_Open->get_Count() - 1); }

    bool Open(Ref<System::Object> container)
    {
        if (m_Open->get_Count() >= Json::kMaxDepth)
            return false;
        m_Open->Add(container);
        return true;
    }

    bool Close(Ref<System::Object> value)
    {
        m_Open->RemoveAt(m_Open->get_Count() - 1);
        return Put(value);
    }

    bool Put(Ref<System::Object> value)
    {
        if (m_Open->get_Count() == 0)
        {
            m_Result = value;
            return true;
        }
        Ref<System::Object> top = Top();
        if (Ref<Dict> dict = top.As<Dict>())
        {
            int32_t last = m_Keys->get_Count() - 1;
            dict->set_Item(m_Keys->get_Item(last), value); // a repeated key keeps the last value
            m_Keys->RemoveAt(last);
        }
        else
        {
            top.Cast<ObjectList>()->Add(value);
        }
        return true;
    }

    static bool IsInt32(const Ref<System::Object>& v) { return v && v->klass() == objrt::ClassOf<int32_t>(); }

    static Ref<System::Object> Typed(const Ref<ObjectList>& items)
    {
        int32_t n = items->get_Count();
        bool ints = true;
        bool intArrays = n > 0;
        for (int32_t i = 0; i < n; ++i)
        {
            Ref<System::Object> item = items->get_Item(i);
            ints = ints && IsInt32(item);
            intArrays = intArrays && item && item.Is<IntArray>();
        }
        if (ints)
        {
            Ref<IntArray> out = IntArray::New(n);
            for (int32_t i = 0; i < n; ++i)
                (*out)[i] = objrt::Unbox<int32_t>(items->get_Item(i));
            return out;
        }
        if (intArrays)
        {
            Ref<IntArrays> out = IntArrays::New(n);
            for (int32_t i = 0; i < n; ++i)
                (*out)[i] = items->get_Item(i).As<IntArray>();
            return out;
        }
        Ref<ObjectArray> out = ObjectArray::New(n);
        for (int32_t i = 0; i < n; ++i)
            (*out)[i] = items->get_Item(i);
        return out;
    }

    Ref<ObjectList> m_Open = nullptr;
    Ref<System::Collections::Generic::List<Ref<System::String>>> m_Keys = nullptr;
    Ref<System::Object> m_Result = nullptr;
};

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void Write(Writer& w, const Ref<System::Object>& value, int depth);

void WriteString(Writer& w, const Ref<String>& text)
{
    // Keys and most values are short: their UTF-8 goes through a buffer on the stack.
    constexpr int32_t kShortUnits = 64;
    if (text && text->Length() <= kShortUnits)
    {
        char utf8[3 * kShortUnits + 1];
        // Most short texts (keys above all) are ASCII: their units are their bytes.
        const char16_t* units = text->Chars();
        const int32_t length = text->Length();
        int32_t ascii = 0;
        while (ascii < length && units[ascii] < 0x80)
        {
            utf8[ascii] = static_cast<char>(units[ascii]);
            ++ascii;
        }
        if (ascii == length)
        {
            w.String(utf8, static_cast<rapidjson::SizeType>(length));
            return;
        }
        const std::size_t size = text->ToUtf8(utf8);
        w.String(utf8, static_cast<rapidjson::SizeType>(size));
        return;
    }
    std::string utf8 = objrt::ToUtf8(text);
    w.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

template <class D> bool WriteDictionary(Writer& w, const Ref<System::Object>& value, int depth)
{
    Ref<D> dict = value.As<D>();
    if (!dict)
        return false;
    w.StartObject();
    for (auto entry : *dict)
    {
        WriteString(w, entry.key);
        if constexpr (objrt::detail::kIsRef<decltype(entry.value)>)
            Write(w, entry.value, depth + 1);
        else
            Write(w, objrt::Box(entry.value), depth + 1);
    }
    w.EndObject();
    return true;
}

template <class A> bool WriteArray(Writer& w, const Ref<System::Object>& value, int depth)
{
    Ref<A> array = value.As<A>();
    if (!array)
        return false;
    w.StartArray();
    for (int32_t i = 0; i < array->Length(); ++i)
    {
        auto item = (*array)[i];
        if constexpr (objrt::detail::kIsRef<decltype(item)>)
            Write(w, item, depth + 1);
        else
            Write(w, objrt::Box(item), depth + 1);
    }
    w.EndArray();
    return true;
}

template <class L> bool WriteList(Writer& w, const Ref<System::Object>& value, int depth)
{
    Ref<L> list = value.As<L>();
    if (!list)
        return false;
    w.StartArray();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto item = list->get_Item(i);
        if constexpr (objrt::detail::kIsRef<decltype(item)>)
            Write(w, item, depth + 1);
        else
            Write(w, objrt::Box(item), depth + 1);
    }
    w.EndArray();
    return true;
}

void Write(Writer& w, const Ref<System::Object>& value, int depth)
{
    if (depth > Json::kMaxDepth)
        objrt::ThrowArgument("The value is nested too deeply for JSON.");
    if (!value)
    {
        w.Null();
        return;
    }
    // Each kind is first decided by the value's own class (a string's class is sealed):
    // the tests further down ask whether the value is an instance of each kind in turn,
    // each miss a walk of the class's bases.
    objrt::ClassInfo* k = value->klass();
    if (k == objrt::ClassOf<String>())
        WriteString(w, value.As<String>());
    else if (k == objrt::ClassOf<objrt::Bool>())
        w.Bool(objrt::Unbox<objrt::Bool>(value));
    else if (k == objrt::ClassOf<int32_t>())
        w.Int(objrt::Unbox<int32_t>(value));
    else if (k == objrt::ClassOf<uint32_t>())
        w.Uint(objrt::Unbox<uint32_t>(value));
    else if (k == objrt::ClassOf<int64_t>())
        w.Int64(objrt::Unbox<int64_t>(value));
    else if (k == objrt::ClassOf<uint64_t>())
        w.Uint64(objrt::Unbox<uint64_t>(value));
    else if (k == objrt::ClassOf<int16_t>())
        w.Int(objrt::Unbox<int16_t>(value));
    else if (k == objrt::ClassOf<uint16_t>())
        w.Int(objrt::Unbox<uint16_t>(value));
    else if (k == objrt::ClassOf<uint8_t>())
        w.Int(objrt::Unbox<uint8_t>(value));
    else if (k == objrt::ClassOf<int8_t>())
        w.Int(objrt::Unbox<int8_t>(value));
    else if (k == objrt::ClassOf<double>())
        w.Double(objrt::Unbox<double>(value));
    else if (k == objrt::ClassOf<float>())
        w.Double(objrt::Unbox<float>(value));
    else if (k == objrt::ClassOf<Dict>())
        WriteDictionary<Dict>(w, value, depth);
    else if (k == objrt::ClassOf<System::Collections::Generic::List<int32_t>>())
        WriteList<System::Collections::Generic::List<int32_t>>(w, value, depth);
    else if (k == objrt::ClassOf<ObjectList>())
        WriteList<ObjectList>(w, value, depth);
    else if (WriteDictionary<Dict>(w, value, depth) || WriteDictionary<StringTable>(w, value, depth) ||
             WriteDictionary<ResourceTable>(w, value, depth) || WriteDictionary<AssetTable>(w, value, depth) ||
             WriteDictionary<AssetVersions>(w, value, depth) || WriteDictionary<ResourceVersions>(w, value, depth) ||
             WriteArray<IntArray>(w, value, depth) || WriteArray<IntArrays>(w, value, depth) ||
             WriteArray<ObjectArray>(w, value, depth) || WriteArray<objrt::Array<Ref<String>>>(w, value, depth))
    {
    }
    else if (WriteList<ObjectList>(w, value, depth) ||
             WriteList<System::Collections::Generic::List<int32_t>>(w, value, depth) ||
             WriteList<System::Collections::Generic::List<uint32_t>>(w, value, depth) ||
             WriteList<System::Collections::Generic::List<Ref<System::Collections::Generic::List<int32_t>>>>(w, value,
                                                                                                           depth) ||
             WriteList<System::Collections::Generic::List<Ref<String>>>(w, value, depth))
    {
    }
    else
        WriteString(w, value->ToString());
}
}

Ref<System::Object> Json::Deserialize(Ref<String> text)
{
    if (!text)
        return nullptr;
    return Deserialize(objrt::ToUtf8(text));
}

Ref<System::Object> Json::Deserialize(std::string_view utf8)
{
    Builder builder;
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(utf8.data(), utf8.size());
    rapidjson::ParseResult ok = reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag |
                                             rapidjson::kParseStopWhenDoneFlag>(stream, builder);
    if (!ok)
        return nullptr;
    // Only white space may follow the value.
    for (std::size_t i = stream.Tell(); i < utf8.size(); ++i)
        if (utf8[i] != ' ' && utf8[i] != '\t' && utf8[i] != '\n' && utf8[i] != '\r')
            return nullptr;
    return builder.Result();
}

Ref<String> Json::Serialize(Ref<System::Object> value)
{
    // Each thread writes into one buffer kept between calls (the game writes a request
    // body or a save at a time), so that a text does not cost the buffer's growth and
    // release every time; a buffer that grew past kKeptBufferBytes is let go after use.
    constexpr std::size_t kKeptBufferBytes = 64 * 1024;
    thread_local std::unique_ptr<rapidjson::StringBuffer> t_Buffer;
    thread_local int t_Depth = 0;
    // A write reached again from a value's own ToString uses a buffer of its own.
    std::unique_ptr<rapidjson::StringBuffer> own;
    rapidjson::StringBuffer* buffer;
    if (t_Depth == 0)
    {
        if (!t_Buffer)
            t_Buffer = std::make_unique<rapidjson::StringBuffer>();
        buffer = t_Buffer.get();
        buffer->Clear();
    }
    else
    {
        own = std::make_unique<rapidjson::StringBuffer>();
        buffer = own.get();
    }
    struct Depth
    {
        Depth() { ++t_Depth; }
        ~Depth()
        {
            if (--t_Depth == 0 && t_Buffer && t_Buffer->GetSize() > kKeptBufferBytes)
                t_Buffer.reset();
        }
    } depth;
    Writer writer(*buffer);
    Write(writer, value, 0);
    return String::NewUtf8(std::string_view(buffer->GetString(), buffer->GetSize()));
}
}

namespace UlviBase
{
namespace
{
using objrt::ClassInfo;
using objrt::ElementType;
using objrt::TypeRecord;

// Classes nest no deeper than this in one read.
constexpr int kMaxReadDepth = 64;
// Texts that open at most this many arrays and objects are parsed recursively.
constexpr std::size_t kMaxRecursiveOpenings = 128;
// The bytes of a UTF-8 sequence after its first.
constexpr std::size_t kUtf8Tail = 3;

// The fields that the members of one list's objects went into, by member place: a
// list's objects mostly repeat their members in one order, so each object's member is
// first compared with the name the member at its place had before. Kept for one list of
// one read (the names are the document's).
class MemberFields
{
public:
    const objrt::FieldInfo* Find(const ClassInfo* klass, std::size_t place, const rapidjson::Value& name)
    {
        const char* text = name.GetString();
        const std::size_t length = name.GetStringLength();
        if (klass == m_Class && place < m_Places.size())
        {
            const Place& known = m_Places[place];
            if (known.length == length && std::memcmp(known.name, text, length) == 0)
                return known.field;
        }
        else if (klass != m_Class)
        {
            m_Class = klass;
            m_Places.clear();
        }
        const objrt::FieldInfo* field = objrt::reflection::FindFieldInHierarchy(klass, text);
        if (place < kMaxPlaces)
        {
            if (place >= m_Places.size())
                m_Places.resize(place + 1);
            m_Places[place] = {text, length, field};
        }
        return field;
    }

private:
    // Members past this place are looked up each time.
    static constexpr std::size_t kMaxPlaces = 64;
    struct Place
    {
        const char* name = nullptr;
        std::size_t length = SIZE_MAX;
        const objrt::FieldInfo* field = nullptr;
    };
    const ClassInfo* m_Class = nullptr;
    std::vector<Place> m_Places;
};

bool ReadObject(System::Object* target, const rapidjson::Value& json, int depth, MemberFields* known = nullptr);

// Why the last read on this thread failed: the path of the member that did not convert
// ("its[2].co") and a short form of its value, built as the failure unwinds.
struct ReadFailure
{
    std::string path;
    std::string value;
    bool placed = false;
};
thread_local ReadFailure t_Failure;

// The active TextLimit of this thread (-1: none) and the lengths of the texts it cut.
thread_local int32_t t_TextLimit = -1;
struct CutText
{
    const System::String* text;
    int64_t units;
};
constexpr size_t kKeptCuts = 64;
thread_local std::vector<CutText> t_Cuts;

// A text of the answer as a field keeps it: whole, or under a TextLimit its first units.
System::String* LimitedText(std::string_view utf8)
{
    if (t_TextLimit < 0 || utf8.size() <= static_cast<size_t>(t_TextLimit))
        return static_cast<System::String*>(String::NewUtf8(utf8).Raw());
    // Its UTF-16 length, and the bytes of its first t_TextLimit units (a four-byte
    // sequence is two units; one that would be cut in half is left out). The text was
    // validated as UTF-8 by the reader.
    int64_t units = 0;
    size_t keep = std::string_view::npos;
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        const int64_t width = length == 4 ? 2 : 1;
        if (keep == std::string_view::npos && units + width > t_TextLimit)
            keep = i;
        units += width;
        i += length;
    }
    if (keep == std::string_view::npos)
        return static_cast<System::String*>(String::NewUtf8(utf8).Raw());
    System::String* cut = static_cast<System::String*>(String::NewUtf8(utf8.substr(0, keep)).Raw());
    if (t_Cuts.size() >= kKeptCuts)
        t_Cuts.erase(t_Cuts.begin());
    t_Cuts.push_back({cut, units});
    return cut;
}

// A value's JSON text, cut to a few dozen bytes.
std::string ShortForm(const rapidjson::Value& v)
{
    constexpr std::size_t kShown = 40;
    if (v.IsString())
    {
        std::string text(v.GetString(), std::min<std::size_t>(v.GetStringLength(), kShown));
        return "a text of " + std::to_string(v.GetStringLength()) + " bytes \"" + text +
               (v.GetStringLength() > kShown ? "...\"" : "\"");
    }
    if (v.IsObject())
        return "an object";
    if (v.IsArray())
        return "an array of " + std::to_string(v.Size());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    std::string text(buffer.GetString(), std::min<std::size_t>(buffer.GetSize(), kShown));
    return text;
}

// Notes the member or item that did not convert; the innermost one gives the value.
void FailedAt(const std::string& step, const rapidjson::Value& v)
{
    if (!t_Failure.placed)
    {
        t_Failure.placed = true;
        t_Failure.value = ShortForm(v);
    }
    if (t_Failure.path.size() < 256)
        t_Failure.path = step + (t_Failure.path.empty() || t_Failure.path[0] == '[' ? "" : ".") + t_Failure.path;
}

// What the reader needs to know of a text before it parses: whether every byte is below
// 0x80 (such text is valid UTF-8 without checking), and how many arrays and objects it
// opens (an upper bound on how deeply they nest, whatever strings hold brackets).
struct TextShape
{
    bool ascii;
    std::size_t openings;
};

TextShape ShapeOf(std::string_view text)
{
    // Eight bytes at a time: '[' is 0x5B and '{' 0x7B, and no other byte is 0x7B once
    // 0x20 is set, so the openings are the bytes of (word | 0x20...) ^ 0x7B... that are
    // zero, each marked exactly by its top bit.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    uint64_t bits = 0;
    std::size_t openings = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
    {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        bits |= word;
        const uint64_t t = (word | 0x2020202020202020ull) ^ 0x7B7B7B7B7B7B7B7Bull;
        openings += static_cast<std::size_t>(std::popcount(~(((t & kLow7) + kLow7) | t | kLow7)));
    }
    for (; i < text.size(); ++i)
    {
        const unsigned byte = static_cast<unsigned char>(text[i]);
        bits |= byte;
        openings += (byte | 0x20u) == 0x7Bu;
    }
    return {(bits & 0x8080808080808080ull) == 0, openings};
}

// The deepest text a read takes: classes and collections kMaxReadDepth levels below the
// root object, and under them a value read as Deserialize builds it, Json::kMaxDepth
// arrays and objects deep. The parse refuses an array or object deeper than this as it
// meets it, so that a text nested millions deep costs a few hundred levels, not a
// document of its whole depth.
constexpr int kMaxParseDepth = kMaxReadDepth + 1 + Json::kMaxDepth;

// Hands the reader's events to the document, counting how deeply arrays and objects
// nest; the parse stops at the first one past kMaxParseDepth.
class DepthLimitedHandler
{
public:
    explicit DepthLimitedHandler(rapidjson::Document& doc) : m_Doc(doc) {}
    bool TooDeep() const { return m_TooDeep; }

    bool Null() { return m_Doc.Null(); }
    bool Bool(bool b) { return m_Doc.Bool(b); }
    bool Int(int i) { return m_Doc.Int(i); }
    bool Uint(unsigned u) { return m_Doc.Uint(u); }
    bool Int64(int64_t i) { return m_Doc.Int64(i); }
    bool Uint64(uint64_t u) { return m_Doc.Uint64(u); }
    bool Double(double d) { return m_Doc.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_Doc.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return m_Doc.String(text, length, copy); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_Doc.Key(text, length, copy); }
    bool StartObject() { return Open() && m_Doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        --m_Depth;
        return m_Doc.EndObject(members);
    }
    bool StartArray() { return Open() && m_Doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        --m_Depth;
        return m_Doc.EndArray(elements);
    }

private:
    bool Open()
    {
        if (m_Depth >= kMaxParseDepth)
        {
            m_TooDeep = true;
            return false;
        }
        ++m_Depth;
        return true;
    }

    rapidjson::Document& m_Doc;
    int m_Depth = 0;
    bool m_TooDeep = false;
};

// How a parse ended: its result, and whether it stopped at nesting too deep.
struct ParseOutcome
{
    rapidjson::ParseResult result;
    bool tooDeep = false;
};

// Parses the text in place (its strings unescaped where they stand) into the document;
// ASCII is not checked for UTF-8.
template <unsigned kFlags> ParseOutcome Parse(rapidjson::Document& doc, std::string& text, bool ascii)
{
    ParseOutcome outcome;
    auto parse = [&](rapidjson::Document& into) {
        DepthLimitedHandler handler(into);
        rapidjson::InsituStringStream stream(text.data());
        rapidjson::Reader reader;
        outcome.result = ascii ? reader.Parse<kFlags>(stream, handler)
                               : reader.Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(stream, handler);
        outcome.tooDeep = handler.TooDeep();
        return !outcome.result.IsError();
    };
    doc.Populate(parse);
    return outcome;
}

// Whether instances of the class can be made from its metadata.
bool Makeable(const ClassInfo* klass)
{
    return !klass->isInterface && !klass->isValueType && !klass->isArray &&
           (klass->typeAttrs & objrt::typeattrs::Abstract) == 0;
}

template <class I> bool WholeNumber(const rapidjson::Value& v, I* out)
{
    if (v.IsInt64())
    {
        int64_t n = v.GetInt64();
        if constexpr (std::is_signed_v<I>)
        {
            if (n < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
                n > static_cast<int64_t>(std::numeric_limits<I>::max()))
                return false;
        }
        else if (n < 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<I>::max()))
            return false;
        *out = static_cast<I>(n);
        return true;
    }
    if (v.IsUint64())
    {
        uint64_t n = v.GetUint64();
        if (n > static_cast<uint64_t>(std::numeric_limits<I>::max()))
            return false;
        *out = static_cast<I>(n);
        return true;
    }
    if (v.IsDouble())
    {
        // A whole number written with a fraction or exponent; compared in long
        // double so that the bounds of 64-bit types are exact.
        double d = v.GetDouble();
        if (!std::isfinite(d) || std::trunc(d) != d)
            return false;
        long double ld = d;
        if (ld < static_cast<long double>(std::numeric_limits<I>::min()) ||
            ld > static_cast<long double>(std::numeric_limits<I>::max()))
            return false;
        *out = static_cast<I>(d);
        return true;
    }
    return false;
}

bool Store(void* slot, const TypeRecord& type, const rapidjson::Value& v, int depth, MemberFields* known = nullptr);

// One element's storage on the stack: a reference or a value of at most eight
// bytes (the kinds Store accepts).
struct ElementValue
{
    alignas(8) unsigned char bytes[8];
};

// Element types a collection read can hold: those Store converts into eight bytes.
bool StorableElement(const TypeRecord& type)
{
    if (type.kind == ElementType::ValueType)
        return type.klass != nullptr && type.klass->isEnum && type.klass->elementClass != nullptr;
    return type.kind != ElementType::Void;
}

// A new instance of a collection class; null when its constructor fails.
Ref<System::Object> NewCollection(ClassInfo* klass)
{
    Ref<System::Object> made(klass->NewRaw());
    System::Object* exc = nullptr;
    objrt::reflection::RunDefaultCtor(made.Raw(), &exc);
    return exc != nullptr ? nullptr : made;
}

// A JSON array into a new List`1, element by element; the field is set only
// once every element has converted.
bool StoreList(void* slot, ClassInfo* klass, const rapidjson::Value& v, int depth)
{
    const TypeRecord& element = klass->genericArgs[0];
    if (!StorableElement(element))
        return false;
    Ref<System::Object> made = NewCollection(klass);
    if (!made)
        return false;
    auto* list = static_cast<objrt::ListCore*>(made.Raw());
    list->EnsureCapacity(static_cast<int32_t>(v.Size()));
    MemberFields known;
    for (const rapidjson::Value& item : v.GetArray())
    {
        ElementValue value{};
        if (!Store(value.bytes, element, item, depth + 1, &known))
        {
            FailedAt("[" + std::to_string(list->get_Count()) + "]", item);
            return false;
        }
        list->AddRaw(value.bytes);
    }
    *static_cast<System::Object**>(slot) = made.Raw();
    return true;
}

// A JSON object into a new Dictionary`2 keyed by the member names, in document
// order; a repeated name keeps its first place and its last value.
bool StoreDictionary(void* slot, ClassInfo* klass, const rapidjson::Value& v, int depth)
{
    const TypeRecord& element = klass->genericArgs[1];
    if (!StorableElement(element))
        return false;
    Ref<System::Object> made = NewCollection(klass);
    if (!made)
        return false;
    auto* dictionary = static_cast<objrt::HashCore*>(made.Raw());
    MemberFields known;
    for (auto& member : v.GetObject())
    {
        ElementValue value{};
        if (!Store(value.bytes, element, member.value, depth + 1, &known))
        {
            FailedAt(std::string(member.name.GetString(), std::min<std::size_t>(member.name.GetStringLength(), 64)),
                     member.value);
            return false;
        }
        Ref<String> key = String::NewUtf8(std::string_view(member.name.GetString(), member.name.GetStringLength()));
        System::String* raw = key.Get();
        dictionary->InsertRaw(&raw, value.bytes, true, nullptr);
    }
    *static_cast<System::Object**>(slot) = made.Raw();
    return true;
}

// Stores the JSON value into storage of the given type; false when it does not convert.
bool Store(void* slot, const TypeRecord& type, const rapidjson::Value& v, int depth, MemberFields* known)
{
    ElementType kind = type.kind;
    ClassInfo* klass = type.klass;
    if (kind == ElementType::ValueType && klass != nullptr && klass->isEnum && klass->elementClass != nullptr)
    {
        TypeRecord underlying;
        underlying.kind = klass->elementClass->kind;
        underlying.klass = klass->elementClass;
        return Store(slot, underlying, v, depth);
    }
    switch (kind)
    {
    case ElementType::Boolean:
        if (!v.IsBool())
            return false;
        *static_cast<objrt::Bool*>(slot) = objrt::Bool(v.GetBool());
        return true;
    case ElementType::I1: return WholeNumber(v, static_cast<int8_t*>(slot));
    case ElementType::U1: return WholeNumber(v, static_cast<uint8_t*>(slot));
    case ElementType::I2: return WholeNumber(v, static_cast<int16_t*>(slot));
    case ElementType::U2: return WholeNumber(v, static_cast<uint16_t*>(slot));
    case ElementType::I4: return WholeNumber(v, static_cast<int32_t*>(slot));
    case ElementType::U4: return WholeNumber(v, static_cast<uint32_t*>(slot));
    case ElementType::I8: return WholeNumber(v, static_cast<int64_t*>(slot));
    case ElementType::U8: return WholeNumber(v, static_cast<uint64_t*>(slot));
    case ElementType::R4:
        if (!v.IsNumber())
            return false;
        *static_cast<float*>(slot) = static_cast<float>(v.GetDouble());
        return true;
    case ElementType::R8:
        if (!v.IsNumber())
            return false;
        *static_cast<double*>(slot) = v.GetDouble();
        return true;
    case ElementType::String:
        if (v.IsNull())
            *static_cast<System::String**>(slot) = nullptr;
        else if (v.IsString())
            *static_cast<System::String**>(slot) = LimitedText(std::string_view(v.GetString(), v.GetStringLength()));
        else
            return false;
        return true;
    case ElementType::Object: {
        if (v.IsNull())
        {
            *static_cast<System::Object**>(slot) = nullptr;
            return true;
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        v.Accept(writer);
        Ref<System::Object> value = Json::Deserialize(std::string_view(buffer.GetString(), buffer.GetSize()));
        if (!value)
            return false;
        *static_cast<System::Object**>(slot) = value.Raw();
        return true;
    }
    case ElementType::Class: {
        if (v.IsNull())
        {
            *static_cast<System::Object**>(slot) = nullptr;
            return true;
        }
        if (!v.IsObject() || klass == nullptr || !Makeable(klass) || depth >= kMaxReadDepth)
            return false;
        System::Object* inner = *static_cast<System::Object**>(slot);
        if (inner == nullptr || !inner->klass()->IsSubclassOf(klass))
        {
            Ref<System::Object> made(klass->NewRaw());
            System::Object* exc = nullptr;
            objrt::reflection::RunDefaultCtor(made.Raw(), &exc);
            if (exc != nullptr)
                return false;
            *static_cast<System::Object**>(slot) = made.Raw();
            inner = made.Raw();
        }
        return ReadObject(inner, v, depth + 1, known);
    }
    case ElementType::GenericInst: {
        if (v.IsNull())
        {
            *static_cast<System::Object**>(slot) = nullptr;
            return true;
        }
        if (klass == nullptr || !(v.IsObject() || v.IsArray()))
            return false;
        // Lists from arrays and dictionaries keyed by text from objects, each
        // element read by these rules into the element type.
        if (klass->genericDef == objrt::ListImpl::StaticClass() && klass->genericArgs.size() == 1)
            return v.IsArray() && depth < kMaxReadDepth && StoreList(slot, klass, v, depth);
        if (klass->genericDef == objrt::DictionaryImpl::StaticClass() && klass->genericArgs.size() == 2 &&
            klass->genericArgs[0].kind == ElementType::String)
            return v.IsObject() && depth < kMaxReadDepth && StoreDictionary(slot, klass, v, depth);
        // Other collections as Deserialize builds them, when that value fits the
        // field's class.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        v.Accept(writer);
        Ref<System::Object> value = Json::Deserialize(std::string_view(buffer.GetString(), buffer.GetSize()));
        if (!value || !value->klass()->IsSubclassOf(klass))
            return false;
        *static_cast<System::Object**>(slot) = value.Raw();
        return true;
    }
    default:
        return false;
    }
}

// The storage a property setter takes, on the stack: one reference or value of
// at most eight bytes (the kinds Store accepts).
struct PropertyValue
{
    alignas(8) unsigned char bytes[8];
};

bool ReadObject(System::Object* target, const rapidjson::Value& json, int depth, MemberFields* known)
{
    if (!json.IsObject())
        return false;
    ClassInfo* klass = target->klass();
    std::size_t place = 0;
    for (auto& member : json.GetObject())
    {
        const char* name = member.name.GetString();
        const objrt::FieldInfo* field = known ? known->Find(klass, place++, member.name)
                                              : objrt::reflection::FindFieldInHierarchy(klass, name);
        const std::string_view memberName(name, std::min<std::size_t>(member.name.GetStringLength(), 64));
        // A field marked not serialized is the object's own working state: no
        // member fills it.
        if (field != nullptr && (field->attrs & objrt::attrs::NotSerialized) != 0)
            continue;
        if (field != nullptr && !field->IsStatic())
        {
            if (!Store(field->Address(target), field->type, member.value, depth))
            {
                FailedAt(std::string(memberName), member.value);
                return false;
            }
            continue;
        }
        // Only a property that can be both read and written takes a member.
        const objrt::PropertyInfo* property = objrt::reflection::FindPropertyInHierarchy(klass, name);
        if (property == nullptr || property->setter == nullptr || property->getter == nullptr)
            continue;
        if (property->type.kind == ElementType::ValueType)
        {
            FailedAt(std::string(memberName), member.value);
            return false;
        }
        // A reference property takes a new object read from the member, as a null
        // field of its class does.
        PropertyValue value{};
        if (!Store(value.bytes, property->type, member.value, depth))
        {
            FailedAt(std::string(memberName), member.value);
            return false;
        }
        void* args[1] = {value.bytes};
        const ElementType kind = property->type.kind;
        if (kind == ElementType::String || kind == ElementType::Object || kind == ElementType::Class ||
            kind == ElementType::GenericInst || kind == ElementType::SzArray)
            args[0] = *reinterpret_cast<System::Object**>(value.bytes);
        System::Object* exc = nullptr;
        property->setter->invoker(property->setter, target, args, &exc);
        if (exc != nullptr)
        {
            FailedAt(std::string(memberName), member.value);
            return false;
        }
    }
    return true;
}
}

namespace
{
// A text of its own to parse in place, with room for the reader's zero tail.
std::string OwnCopy(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size() + kUtf8Tail);
    text.assign(utf8);
    return text;
}
}

bool Json::ReadInto(Ref<System::Object> target, std::string_view utf8)
{
    return ReadIntoInPlace(target, OwnCopy(utf8));
}

bool Json::ReadIntoInPlace(Ref<System::Object> target, std::string&& utf8)
{
    t_Failure = ReadFailure();
    if (!target)
    {
        t_Failure.value = "no object to read into";
        return false;
    }
    // Parsed in place, ended by a NUL as a text whose end the reader finds. The UTF-8
    // check takes every byte of a sequence its first byte announces before it judges
    // them, up to three past the end: three more NULs keep those reads inside the text.
    std::string text = std::move(utf8);
    const TextShape shape = ShapeOf(text);
    text.append(kUtf8Tail, '\0');
    rapidjson::Document doc;
    // A text that opens few arrays and objects cannot nest deeply: the reader's recursive
    // form takes it (a frame or two per level); others the iterative form, whose stack
    // is on the heap.
    const ParseOutcome parsed = shape.openings <= kMaxRecursiveOpenings
                                    ? Parse<rapidjson::kParseInsituFlag>(doc, text, shape.ascii)
                                    : Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag>(doc, text,
                                                                                                          shape.ascii);
    if (parsed.tooDeep)
    {
        t_Failure.value = "JSON nested deeper than " + std::to_string(kMaxParseDepth) + " levels at byte " +
                          std::to_string(parsed.result.Offset());
        return false;
    }
    if (parsed.result.IsError())
    {
        t_Failure.value = "malformed JSON at byte " + std::to_string(parsed.result.Offset());
        return false;
    }
    if (!doc.IsObject())
    {
        t_Failure.value = "not a JSON object";
        return false;
    }
    return ReadObject(target.Raw(), doc, 0);
}

std::string Json::LastReadFailure()
{
    if (t_Failure.path.empty())
        return t_Failure.value.empty() ? std::string("nothing refused") : t_Failure.value;
    return "\"" + t_Failure.path + "\" (" + t_Failure.value + ")";
}

Ref<System::Object> Json::Read(objrt::ClassInfo* klass, std::string_view utf8)
{
    return ReadInPlace(klass, OwnCopy(utf8));
}

Json::TextLimit::TextLimit(int32_t units) : m_Previous(t_TextLimit)
{
    t_TextLimit = units < 0 ? 0 : units;
}

Json::TextLimit::~TextLimit()
{
    t_TextLimit = m_Previous;
    // Past the outermost scope a cut text's address may be another text's.
    if (m_Previous < 0)
        t_Cuts.clear();
}

int64_t Json::OriginalLength(const System::String* text)
{
    for (const CutText& cut : t_Cuts)
        if (text != nullptr && cut.text == text)
            return cut.units;
    return -1;
}

Ref<System::Object> Json::ReadInPlace(objrt::ClassInfo* klass, std::string&& utf8)
{
    if (klass == nullptr || !Makeable(klass))
    {
        t_Failure = ReadFailure();
        t_Failure.value = "no class to read into";
        return nullptr;
    }
    Ref<System::Object> made(klass->NewRaw());
    System::Object* exc = nullptr;
    objrt::reflection::RunDefaultCtor(made.Raw(), &exc);
    if (exc != nullptr || !ReadIntoInPlace(made, std::move(utf8)))
        return nullptr;
    return made;
}
}
