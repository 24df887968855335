#include "plat/bundle.h"
#include "plat/files.h"
#include "plat/sandbox.h"

#include <rapidjson/document.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <utility>

#include <sys/xattr.h>
#include <unistd.h>
#include <uuid/uuid.h>

namespace plat
{
namespace
{
std::string WorkingDirectory()
{
    std::string buffer(256, '\0');
    for (;;)
    {
        if (getcwd(buffer.data(), buffer.size()))
        {
            buffer.resize(buffer.find('\0'));
            return buffer;
        }
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
}

// Absolute form of a folder path; a trailing "/" is dropped so that folder names
// can be appended with one "/".
std::string MakeAbsolute(const std::string& path)
{
    std::string result = !path.empty() && path[0] == '/' ? path : WorkingDirectory() + "/" + path;
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

std::mutex g_SandboxMutex;
std::string g_Home;
} // namespace

Bundle& Bundle::Main()
{
    static Bundle bundle;
    return bundle;
}

void Bundle::SetPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Path = MakeAbsolute(path);
}

std::string Bundle::GetPath()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Path.empty())
        m_Path = MakeAbsolute("app");
    return m_Path;
}

void Bundle::SetIdentifier(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    bool usable = !identifier.empty() && identifier != "." && identifier != ".." &&
                  identifier.find('/') == std::string::npos && identifier.find('\0') == std::string::npos;
    m_Identifier = usable ? identifier : kDefaultIdentifier;
}

std::string Bundle::GetIdentifier()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Identifier;
}

const Bundle::InfoValue* Bundle::FindInfoLocked(const std::string& key)
{
    if (m_Path.empty())
        m_Path = MakeAbsolute("app");
    if (m_InfoPath != m_Path)
    {
        m_InfoPath = m_Path;
        m_Info.clear();
        std::string text;
        if (ReadFileLimited(m_Path + "/Info.json", kMaxInfoBytes, text) == ReadResult::Ok && JsonNestingWithin(text))
        {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            if (!document.HasParseError() && document.IsObject())
            {
                for (const auto& member : std::as_const(document).GetObject())
                {
                    InfoValue value;
                    const rapidjson::Value& v = member.value;
                    if (v.IsString())
                    {
                        value.kind = InfoValue::Kind::String;
                        value.text.assign(v.GetString(), v.GetStringLength());
                    }
                    else if (v.IsBool())
                    {
                        value.kind = InfoValue::Kind::Bool;
                        value.flag = v.GetBool();
                    }
                    else if (v.IsNumber())
                    {
                        value.kind = InfoValue::Kind::Number;
                        value.number = v.GetDouble();
                    }
                    else if (v.IsArray())
                    {
                        value.kind = InfoValue::Kind::StringArray;
                        for (const auto& element : v.GetArray())
                        {
                            if (!element.IsString())
                            {
                                value.kind = InfoValue::Kind::Other;
                                value.texts.clear();
                                break;
                            }
                            value.texts.emplace_back(element.GetString(), element.GetStringLength());
                        }
                    }
                    m_Info[std::string(member.name.GetString(), member.name.GetStringLength())] = std::move(value);
                }
            }
        }
    }
    auto found = m_Info.find(key);
    return found == m_Info.end() ? nullptr : &found->second;
}

std::optional<std::string> Bundle::InfoString(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const InfoValue* value = FindInfoLocked(key);
    if (!value || value->kind != InfoValue::Kind::String)
        return std::nullopt;
    return value->text;
}

std::optional<bool> Bundle::InfoBool(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const InfoValue* value = FindInfoLocked(key);
    if (!value || value->kind != InfoValue::Kind::Bool)
        return std::nullopt;
    return value->flag;
}

std::optional<double> Bundle::InfoNumber(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const InfoValue* value = FindInfoLocked(key);
    if (!value || value->kind != InfoValue::Kind::Number)
        return std::nullopt;
    return value->number;
}

std::optional<std::vector<std::string>> Bundle::InfoStringArray(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const InfoValue* value = FindInfoLocked(key);
    if (!value || value->kind != InfoValue::Kind::StringArray)
        return std::nullopt;
    return value->texts;
}

std::string Bundle::LocalizedString(const std::string& key, const std::string& value, const std::string& table)
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Path.empty())
            m_Path = MakeAbsolute("app");
        path = m_Path;
    }
    const std::string name = table.empty() ? std::string("Localizable") : table;
    // A table name never leaves the bundle folder.
    if (name.find('/') == std::string::npos && name != "." && name != "..")
    {
        std::string text;
        if (ReadFileLimited(path + "/" + name + ".json", kMaxInfoBytes, text) == ReadResult::Ok &&
            JsonNestingWithin(text))
        {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            if (!document.HasParseError() && document.IsObject())
            {
                const rapidjson::Value& table = document;
                auto found = table.FindMember(key.c_str());
                if (found != table.MemberEnd() && found->value.IsString())
                    return std::string(found->value.GetString(), found->value.GetStringLength());
            }
        }
    }
    return value.empty() ? key : value;
}

void SetHomeDirectory(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_SandboxMutex);
    g_Home = MakeAbsolute(path);
}

std::string GetHomeDirectory()
{
    std::lock_guard<std::mutex> lock(g_SandboxMutex);
    if (g_Home.empty())
        g_Home = MakeAbsolute("run/home");
    return g_Home;
}

std::string GetDocumentsDirectory()
{
    return GetHomeDirectory() + "/Documents";
}

std::string GetLibraryDirectory()
{
    return GetHomeDirectory() + "/Library";
}

std::string GetCachesDirectory()
{
    return GetLibraryDirectory() + "/Caches";
}

std::string GetPreferencesDirectory()
{
    return GetLibraryDirectory() + "/Preferences";
}

int SetNoBackupAttribute(const char* path)
{
    if (!path)
        return -1;
    const unsigned char value = 1;
    return setxattr(path, kNoBackupAttributeName, &value, 1, 0) == 0 ? 0 : -1;
}

void GenerateUUID(unsigned char out[16])
{
    uuid_t id;
    uuid_generate(id);
    for (int i = 0; i < 16; ++i)
        out[i] = id[i];
}
} // namespace plat
