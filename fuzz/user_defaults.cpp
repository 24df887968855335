// The user-defaults store reads a JSON file from the sandbox: arbitrary bytes
// must load (or be moved aside) and the store must stay usable.
#include "plat/defaults.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

static std::string g_Folder;

static void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_Folder, ec);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/vanta-fuzz-defaults-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        g_Folder = pattern;
        std::atexit(RemoveFolder);
        return g_Folder;
    }();
    const std::string path = dir + "/prefs.json";
    std::remove((path + ".corrupt").c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        plat::UserDefaults defaults(path);
        defaults.HasKey("a");
        defaults.ValueForKey("k");
        defaults.SetString("k", "v");
        defaults.Synchronize();
    }
    return 0;
}
