#pragma once
#include <mutex>
#include <string>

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

private:
    std::mutex m_Mutex;
    std::string m_Path;
    std::string m_Identifier = kDefaultIdentifier;
};
} // namespace plat
