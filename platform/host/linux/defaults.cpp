/*
 * Keeps typed user preferences in memory and saves them as one JSON file. An entry is an object
 * with a type letter in "t" and the value in "v": the setters build it through SetEntry, and
 * ValueForKey reads it back through DecodeEntry. Setters change only the in-memory Store and mark
 * it dirty; Synchronize writes it out, as does Standard when its path has changed. Loading
 * replaces the whole Store and drops unsaved changes. Methods that touch the Store take m_Mutex,
 * while helpers whose names end in Locked expect the caller to hold it.
 */
#include "plat/defaults.h"

#include "plat/bundle.h"
#include "plat/files.h"
#include "plat/sandbox.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <unistd.h>

namespace plat
{
// The entries as a JSON object, one member per key, in insertion order, with the
// position of each key's member, so that a lookup costs no search (a file of many
// keys loads in linear time).
struct UserDefaults::Store
{
    rapidjson::Document document;
    // Must agree with the document at all times: each key maps to the position of its member, so
    // both are changed together in Set and Erase.
    std::unordered_map<std::string, rapidjson::SizeType> index;

    Store() { document.SetObject(); }

    // The pointer leads into the document's member array and holds only until a member is added or
    // erased.
    rapidjson::Value* Find(const std::string& key)
    {
        auto found = index.find(key);
        return found == index.end() ? nullptr : &(document.MemberBegin() + found->second)->value;
    }

    // Replaces the key's value, or adds the key at the end; the value is moved from.
    void Set(const std::string& key, rapidjson::Value& value)
    {
        // A replaced key keeps its position, so the index needs no change.
        if (rapidjson::Value* existing = Find(key))
        {
            *existing = value;
            return;
        }
        auto& allocator = document.GetAllocator();
        // The count before the member is added is the position it will get: with two members
        // present, the new one is at 2.
        index.emplace(key, document.MemberCount());
        document.AddMember(rapidjson::Value(key.data(), static_cast<rapidjson::SizeType>(key.size()), allocator), value,
                           allocator);
    }

    bool Erase(const std::string& key)
    {
        auto found = index.find(key);
        if (found == index.end())
            return false;
        const rapidjson::SizeType position = found->second;
        // EraseMember keeps the order and shifts the later members down by one, so their index
        // entries must follow. With a, b, c at 0, 1, 2, erasing b moves c to 1. This makes an
        // erase linear in the number of keys.
        document.EraseMember(document.MemberBegin() + position);
        index.erase(found);
        for (auto& entry : index)
            if (entry.second > position)
                --entry.second;
        return true;
    }
};

namespace
{
const char kTypeString[] = "s";

// Turns a stored entry into a typed value. `kind` is set only after the type letter and the JSON
// type have been found to agree, so a malformed or mismatched entry comes back with its default
// kind.
DefaultsValue DecodeEntry(const rapidjson::Value& entry)
{
    DefaultsValue value;
    if (!entry.IsObject())
        return value;
    auto typeMember = entry.FindMember("t");
    auto valueMember = entry.FindMember("v");
    if (typeMember == entry.MemberEnd() || valueMember == entry.MemberEnd() || !typeMember->value.IsString())
        return value;
    const std::string type(typeMember->value.GetString(), typeMember->value.GetStringLength());
    const rapidjson::Value& v = valueMember->value;
    if (type == kTypeString)
    {
        if (v.IsString())
        {
            value.kind = DefaultsValue::Kind::String;
            value.text.assign(v.GetString(), v.GetStringLength());
        }
        return value;
    }
    // Refuses an empty type before type[0] is read, and longer ones that merely begin with a known
    // letter.
    if (type.size() != 1)
        return value;
    switch (type[0])
    {
    case 'i':
        // IsInt demands a number that fits 32 bits: 2147483648 is refused under "i" but accepted
        // under "q".
        if (!v.IsInt())
            return value;
        value.integer = v.GetInt();
        break;
    case 'q':
        if (!v.IsInt64())
            return value;
        value.integer = v.GetInt64();
        break;
    case 'c':
        if (!v.IsBool())
            return value;
        value.integer = v.GetBool() ? 1 : 0;
        break;
    case 'f':
        if (!v.IsNumber())
            return value;
        // The file holds the float widened to a double, so narrowing it gives back the float that
        // was stored.
        value.real = static_cast<float>(v.GetDouble());
        break;
    case 'd':
        if (!v.IsNumber())
            return value;
        value.real = v.GetDouble();
        break;
    default:
        return value;
    }
    value.kind = DefaultsValue::Kind::Number;
    value.type = type[0];
    return value;
}

// The most a preferences file may hold; a larger one is treated as damaged.
constexpr size_t kMaxPreferencesBytes = 64u << 20;

// Numbers that JSON cannot spell (NaN, infinities) are written as NaN, Infinity
// and -Infinity and read back the same way, so one such value cannot spoil the file.
constexpr unsigned kParseFlags = rapidjson::kParseDefaultFlags | rapidjson::kParseNanAndInfFlag;
constexpr unsigned kWriteFlags = rapidjson::kWriteDefaultFlags | rapidjson::kWriteNanAndInfFlag;

// write may take only part of the data, so the loop continues from where it stopped; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        ssize_t written = write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
} // namespace

UserDefaults& UserDefaults::Standard()
{
    static UserDefaults standard(GetPreferencesDirectory() + "/" + Bundle::Main().GetIdentifier() + ".json");
    // The path is worked out on every call, because the static object is built only once while the
    // directory or the bundle identifier may change later.
    std::string path = GetPreferencesDirectory() + "/" + Bundle::Main().GetIdentifier() + ".json";
    std::lock_guard<std::mutex> lock(standard.m_Mutex);
    if (standard.m_FilePath != path)
    {
        // Changes not yet written belong to the old place: write them there first. When
        // that fails there is nowhere left to keep them.
        if (standard.m_Dirty)
            standard.WriteLocked();
        standard.OpenLocked(path);
    }
    return standard;
}

UserDefaults::UserDefaults(const std::string& filePath)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    OpenLocked(filePath);
}

// Defined here, where Store is a complete type, as destroying the owned Store requires. Nothing is
// saved at this point: changes not yet synchronized are dropped.
UserDefaults::~UserDefaults() = default;

void UserDefaults::OpenLocked(const std::string& filePath)
{
    m_FilePath = filePath;
    LoadLocked();
}

void UserDefaults::LoadLocked()
{
    // The empty, clean Store is installed first, so each early return below leaves a usable object
    // without entries.
    m_Store = std::make_unique<Store>();
    m_Dirty = false;

    std::string bytes;
    ReadResult read = ReadFileLimited(m_FilePath, kMaxPreferencesBytes, bytes);
    if (read == ReadResult::Missing)
        return;

    // Values are typed scalars: a file nested deeper than any the platform writes is
    // damaged, and is neither parsed nor copied.
    rapidjson::Document parsed;
    // Stays empty while the file is acceptable. The checks go from size to nesting to syntax, so
    // the parser sees only text that passed the first two.
    std::string reason;
    if (read != ReadResult::Ok)
        reason = "it " + DescribeReadResult(read, kMaxPreferencesBytes);
    else if (!JsonNestingWithin(bytes))
        reason = "it is nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
    else
    {
        parsed.Parse<kParseFlags | rapidjson::kParseIterativeFlag>(bytes.data(), bytes.size());
        if (parsed.HasParseError())
            reason = std::string("it is not JSON (") + rapidjson::GetParseError_En(parsed.GetParseError()) + ")";
        else if (!parsed.IsObject())
            reason = "it is not a JSON object";
    }
    if (!reason.empty())
    {
        // Keep the unreadable file for inspection instead of overwriting it at the next
        // write, and say where it went: the run starts without the saved preferences.
        const std::string aside = m_FilePath + ".corrupt";
        // rename replaces an earlier file of the same name, so only the latest damaged file is
        // kept.
        if (std::rename(m_FilePath.c_str(), aside.c_str()) == 0)
            std::fprintf(stderr, "vanta-player: warning: the preferences file %s cannot be read (%s); moved aside to %s\n",
                         m_FilePath.c_str(), reason.c_str(), aside.c_str());
        else
            std::fprintf(stderr, "vanta-player: warning: the preferences file %s cannot be read (%s) nor moved aside to %s: %s\n",
                         m_FilePath.c_str(), reason.c_str(), aside.c_str(), std::strerror(errno));
        std::fflush(stderr);
        return;
    }
    // A key given twice keeps its last value.
    auto& allocator = m_Store->document.GetAllocator();
    const rapidjson::Document& source = parsed;
    for (const auto& member : source.GetObject())
    {
        // A deep copy into the Store's allocator: `parsed` and its memory are gone when this
        // function returns.
        rapidjson::Value value(member.value, allocator);
        m_Store->Set(std::string(member.name.GetString(), member.name.GetStringLength()), value);
    }
}

std::optional<DefaultsValue> UserDefaults::ValueForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const rapidjson::Value* entry = m_Store->Find(key);
    if (!entry)
        return std::nullopt;
    // Decoded under the lock into a value of its own, so the caller holds nothing that points into
    // the Store.
    return DecodeEntry(*entry);
}

bool UserDefaults::HasKey(const std::string& key)
{
    // True for any stored entry, even one that DecodeEntry cannot interpret, since only a missing
    // key gives no value.
    return ValueForKey(key).has_value();
}

namespace
{
// Builds the entry and hands it to the Store: SetInteger("volume", 7) stores {"t":"i","v":7} under
// "volume". `fill` sets the value and receives the allocator for data that must be copied, such as
// text. The memory must come from the Store's own document, because Set moves the entry in without
// copying it.
template <class Store, class Fill> void SetEntry(Store& store, const std::string& key, const char* type, Fill fill)
{
    auto& allocator = store.document.GetAllocator();
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("t", rapidjson::Value(type, allocator), allocator);
    rapidjson::Value v;
    fill(v, allocator);
    entry.AddMember("v", v, allocator);
    store.Set(key, entry);
}
} // namespace

void UserDefaults::SetInteger(const std::string& key, int32_t value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetEntry(*m_Store, key, "i", [&](rapidjson::Value& v, auto&) { v.SetInt(value); });
    m_Dirty = true;
}

void UserDefaults::SetLongLong(const std::string& key, int64_t value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetEntry(*m_Store, key, "q", [&](rapidjson::Value& v, auto&) { v.SetInt64(value); });
    m_Dirty = true;
}

void UserDefaults::SetFloat(const std::string& key, float value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetEntry(*m_Store, key, "f", [&](rapidjson::Value& v, auto&) { v.SetDouble(value); });
    m_Dirty = true;
}

void UserDefaults::SetDouble(const std::string& key, double value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetEntry(*m_Store, key, "d", [&](rapidjson::Value& v, auto&) { v.SetDouble(value); });
    m_Dirty = true;
}

void UserDefaults::SetBool(const std::string& key, bool value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetEntry(*m_Store, key, "c", [&](rapidjson::Value& v, auto&) { v.SetBool(value); });
    m_Dirty = true;
}

void UserDefaults::SetString(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The text is copied with its length, so it may contain null characters and need not outlive
    // the call.
    SetEntry(*m_Store, key, kTypeString,
             [&](rapidjson::Value& v, auto& allocator)
             { v.SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator); });
    m_Dirty = true;
}

void UserDefaults::RemoveObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Store->Erase(key))
        return;
    m_Dirty = true;
}

bool UserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Dirty)
        return true;
    // After a failed write the dirty flag stays set, so the next call tries again.
    if (!WriteLocked())
        return false;
    m_Dirty = false;
    return true;
}

// Writes a temporary file and renames it over the target, so a reader finds either the old
// contents or the new, never half of them. The dirty flag is left to the caller.
bool UserDefaults::WriteLocked()
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      kWriteFlags>
        writer(buffer);
    if (!m_Store->document.Accept(writer))
        return false;

    std::error_code error;
    std::filesystem::path target(m_FilePath);
    // The error is not examined here: if the directory is still missing, mkstemp fails and reports
    // it.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);

    // The temporary file sits beside the target because rename works only within one file system.
    // mkstemp fills in the six X characters in this very string, which is then the name to rename
    // or unlink.
    std::string temporary = m_FilePath + ".tmp-XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // fsync comes before the rename, so that the final name does not point to data the disk has
    // not yet received.
    bool ok = WriteAll(fd, buffer.GetString(), buffer.GetSize()) && fsync(fd) == 0;
    // close stands first so that it runs even after a failed write; the other way round the
    // descriptor would leak.
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), m_FilePath.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

void UserDefaults::Reload()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadLocked();
}

std::string UserDefaults::GetFilePath()
{
    // Returned as a copy made under the lock, because Standard may switch the object to another
    // path.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_FilePath;
}
} // namespace plat
