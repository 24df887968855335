// Requests to the development server: any method, target, header and body give an
// answer, never a crash, a read out of bounds or a file outside the state folder.
// Input: the first byte picks the method and path family, then the target's tail
// up to the first newline, then the body.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Wire.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
const std::string kSalt = "0123456789012345678901234567890123456789012345678901234567890123456789ABCDE";
const std::string kToken = "A48characterSyncKeyForTheDevServerTests012345678";

devserver::Server& Instance()
{
    static devserver::Server* server = [] {
        std::string dir = std::filesystem::temp_directory_path() / ("devserver-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir + "/state/content");
        std::ofstream(dir + "/settings.txt") << "SecuritySalt=" << kSalt << "\nEncryptionSalt=" << kToken << "\n";
        std::ofstream(dir + "/state/content/a.txt") << "content";
        devserver::Options options;
        options.stateDir = dir + "/state";
        options.settingsFile = dir + "/settings.txt";
        options.recordRequests = false;
        auto* s = new devserver::Server(options);
        if (!s->Start(nullptr))
            __builtin_trap();
        return s;
    }();
    return *server;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE"};
    static const char* const kPrefixes[] = {"/base/player/login/?", "//base/", "/accounts/login/guest/?",
                                            "/content/", "/upload/", "/_dev/fault", "/_dev/clear", "/"};
    std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t newline = input.find('\n');
    std::string tail = input.substr(0, newline);
    std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    std::string target = std::string(kPrefixes[(data[0] >> 2) % 8]) + tail;
    bool withChecksum = (data[0] & 0x20) != 0;
    if (withChecksum)
        target += "&UB_CHECKSUM=" + devserver::Checksum(body, kSalt);
    bool clientId = (data[0] & 0x40) != 0;
    devserver::Answer answer = Instance().Handle(kMethods[data[0] & 3], target, body, clientId ? "client-1" : "");
    vanta::fuzz::Check(answer.status >= 100 && answer.status <= 599);
    if (answer.status == 200 && answer.checksum.size() == 40)
        vanta::fuzz::Check(answer.checksum == devserver::Checksum(answer.body, kSalt));
    // Faults set through /_dev/ are cleared so that inputs stay independent.
    Instance().ClearFaults();
    return 0;
}
