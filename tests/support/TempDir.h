#pragma once
#include <string>

namespace vanta::test
{
// A fresh folder for one test, removed with everything in it when the object goes.
// It lies under $VANTA_TEST_TMP (set by ctest to the build tree) or the system temp folder;
// $VANTA_KEEP_TEST_TMP keeps it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path of a file or folder inside the temp folder.
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

// Whole-file helpers for test fixtures.
bool WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
}
