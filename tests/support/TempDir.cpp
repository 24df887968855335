/*
 * Makes a uniquely named folder for each object and deletes it with the object, and writes and
 * reads whole files as raw bytes.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vanta::test
{
TempDir::TempDir()
{
    const char* root = std::getenv("VANTA_TEST_TMP");
    std::filesystem::path base = root && *root ? root : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(base);
    std::string pattern = (base / "vanta-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so the pattern must be a writable string; afterwards
    // it holds the final path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create temp folder under " + base.string());
    m_Path = pattern;
}

TempDir::~TempDir()
{
    // VANTA_KEEP_TEST_TMP keeps the folders (shots, consoles) for a person to look at.
    if (const char* keep = std::getenv("VANTA_KEEP_TEST_TMP"); keep && *keep)
        return;
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}
