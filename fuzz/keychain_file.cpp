// The keychain file under the device state root: any bytes in its place read as an
// empty keychain (the file set aside), or, for the one sealed file the fuzzer may
// reproduce, as its item; never a crash or a read out of bounds. The same bytes
// are also read as a decrypted item list.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/Check.h"
#include "plat/keychain.h"

namespace
{
using vanta::fuzz::Check;

std::string& Folder()
{
    static std::string s_Folder;
    return s_Folder;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        // A fixed key, so that the seed corpus can hold a file sealed with it.
        setenv(plat::Keychain::kKeyEnvironment,
               "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 1);
        Folder() = (std::filesystem::temp_directory_path() / ("vanta-fuzz-keychain-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(Folder());
        plat::Keychain::SetLogSink([](const std::string&) {});
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(Folder(), error);
        });
        return true;
    }();
    (void)started;
    const std::string db = Folder() + "/keychain.db";
    {
        std::ofstream out(db, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    plat::Keychain keychain(Folder());
    plat::Keychain::FindResult found = keychain.Find(plat::Keychain::kGenericPassword, "tokens", "KEY");
    if (found.status == plat::Keychain::kSuccess)
        Check(std::filesystem::exists(db)); // a sealed file stays
    else
    {
        Check(found.status == plat::Keychain::kItemNotFound);
        Check(found.data.empty());
    }
    // Whatever was set aside goes, so that the folder does not fill up.
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        if (entry.path().filename().string().rfind("keychain.db.corrupt-", 0) == 0)
            std::filesystem::remove(entry.path());

    std::vector<plat::Keychain::Item> items;
    if (!plat::Keychain::ParseItems(std::string_view(reinterpret_cast<const char*>(data), size), items))
        Check(items.empty());
    return 0;
}
