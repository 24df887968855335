// Game-server answers as the HTTP task reads them: the checksum check of the raw
// bytes, then inflation (capped) and the typed read into an HttpResponse. Any
// bytes give an answer or nothing, never a crash; an answer's status reads back.
// The first byte picks the form: 0 the bytes as they are, 1 the rest compressed
// first (so the reader sees JSON text), else the rest compressed and its checksum
// checked as the task does.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Response.h"
#include "objrt/gc.h"

// The fuzz program has no bundle: the deployment settings are not read.
objrt::Ref<System::String> UlviBase::DeploymentSettings::DefaultFilePath()
{
    return System::String::NewUtf8("");
}

namespace
{
const std::string kSalt = "0123456789012345678901234567890123456789012345678901234567890123456789ABCDE";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string raw;
    switch (data[0] % 3)
    {
    case 0: raw.assign(rest); break;
    default: raw = UlviBase::wire::Deflate(rest, 1); break;
    }
    if (data[0] % 3 == 2)
    {
        std::string sum = UlviBase::wire::Checksum(raw, kSalt);
        vanta::fuzz::Check(UlviBase::AnswerChecksumMatches(raw, sum, kSalt));
        vanta::fuzz::Check(!UlviBase::AnswerChecksumMatches(raw + "x", sum, kSalt));
    }
    objrt::Ref<UlviBase::HttpResponse> answer = UlviBase::ReadGameAnswer(raw);
    if (answer)
    {
        (void)answer->get_Status();
        (void)answer->Time();
        vanta::fuzz::Check(answer->raw_data.Raw() != nullptr);
    }
    return 0;
}
