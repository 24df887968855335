/*
 * Reads "Name=Value" settings into one static dictionary that lookups share. Get loads the default
 * file on first use, unless LoadFrom has already filled the dictionary from another path. LoadFrom
 * replaces the whole dictionary, so settings of an earlier file do not remain.
 */
#include "game/base/DeploymentSettings.h"

#include <fstream>
#include <sstream>

namespace UlviBase
{
using objrt::Ref;
using System::String;

namespace
{
// A settings file is a few lines; anything larger is not one.
constexpr std::streamoff kMaxFileSize = 64 * 1024;

// Dropping '\r' lets files with Windows line ends parse the same way.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}
}

Ref<DeploymentSettings::Values> DeploymentSettings::Parse(std::string_view text)
{
    Ref<Values> values = objrt::New<Values>();
    while (!text.empty())
    {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        // Only the first '=' splits, so "Url=a?b=c" gives the value "a?b=c".
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        Ref<String> name = String::NewUtf8(Trim(line.substr(0, equals)));
        // A repeated name keeps its last value.
        values->set_Item(name, String::NewUtf8(Trim(line.substr(equals + 1))));
    }
    return values;
}

void DeploymentSettings::LoadFrom(Ref<String> path)
{
    std::string text;
    std::ifstream in(objrt::ToUtf8(path), std::ios::binary);
    if (in)
    {
        in.seekg(0, std::ios::end);
        std::streamoff size = in.tellg();
        // An empty or oversized file leaves the text empty, which parses to no settings.
        if (size > 0 && size <= kMaxFileSize)
        {
            text.resize(static_cast<std::size_t>(size));
            in.seekg(0);
            in.read(text.data(), size);
            if (!in)
                text.clear();
        }
    }
    // Stored even when nothing was read: the empty dictionary is not null, so Get does not try the
    // file again.
    S().s_values = Parse(text);
}

Ref<String> DeploymentSettings::Get(const char* name)
{
    if (!S().s_values)
    {
        LoadFrom(DefaultFilePath());
    }
    Ref<String> key = String::NewUtf8(name);
    if (!S().s_values->ContainsKey(key))
        return nullptr;
    return S().s_values->get_Item(key);
}
}

OBJRT_REGISTER(UlviBase::DeploymentSettings, "UlviBase", "DeploymentSettings")
{
    using T = UlviBase::DeploymentSettings;
    c.Sealed();
    c.StaticField("s_values", &T::Statics::s_values, objrt::attrs::Private);
}
