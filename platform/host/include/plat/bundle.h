#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat
{
// The application bundle: a read-only folder holding Info.json and Data/.
// The host sets its path from --bundle at start-up; until then it is ./app,
// made absolute against the working directory on first use.
class Bundle
{
public:
    static Bundle& Main();

    // A relative path is made absolute against the process's working directory.
    void SetPath(const std::string& path);
    std::string GetPath();

    // The bundle identifier names the user defaults file. An identifier that is
    // empty, "." or "..", or holds a "/", is replaced by the default.
    void SetIdentifier(const std::string& identifier);
    std::string GetIdentifier();

    static constexpr const char* kDefaultIdentifier = "com.vanta.player";

    // The bundle's information file, Info.json (the platform's Info.plist keys): read
    // once per bundle path, at most kMaxInfoBytes and nested at most kMaxJsonNesting
    // deep; a file that is missing or unreadable answers nothing. Only top-level keys
    // are answered, and only with a value of the asked type (true/false for a bool,
    // a number, a text, an array of texts).
    std::optional<std::string> InfoString(const std::string& key);
    std::optional<bool> InfoBool(const std::string& key);
    std::optional<double> InfoNumber(const std::string& key);
    std::optional<std::vector<std::string>> InfoStringArray(const std::string& key);
    static constexpr size_t kMaxInfoBytes = 1u << 20;

    // The localized text for key from the bundle's string table (table empty:
    // "Localizable"), read from <table>.json in the bundle, a flat object of texts,
    // at most kMaxInfoBytes. Not found: value when it is not empty, else the key.
    std::string LocalizedString(const std::string& key, const std::string& value, const std::string& table);

    struct InfoValue
    {
        enum class Kind
        {
            String,
            Bool,
            Number,
            StringArray,
            Other,
        };
        Kind kind = Kind::Other;
        std::string text;
        bool flag = false;
        double number = 0.0;
        std::vector<std::string> texts;
    };

private:
    const InfoValue* FindInfoLocked(const std::string& key);

    std::mutex m_Mutex;
    std::string m_Path;
    std::string m_Identifier = kDefaultIdentifier;
    std::string m_InfoPath; // the bundle path the cached information was read for
    std::map<std::string, InfoValue> m_Info;
};
} // namespace plat
