// Answers of web servers as script code reads them: the response header block
// parsed into names and values, the character set its Content-Type names, and
// the body decoded with it. Input: the header block, then a blank line, then
// the body.
#include <cstdint>
#include <string>

#include "api/services/WWW.h"
#include "fuzz/support/Check.h"
#include "objrt/enc.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using ScriptWWW = VantaEngine::WWW;

// An unknown character set is logged; the log goes nowhere here.
void DiscardLog(int32_t, System::String*, System::Object*)
{
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        objrt::icalls::Add("VantaEngine.Debug::Internal_Log", &DiscardLog);
        return true;
    }();
    (void)started;
    if (size > 8192)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t blank = input.find("\r\n\r\n");
    const std::string head = input.substr(0, blank);
    const std::string body = blank == std::string::npos ? std::string() : input.substr(blank + 4);

    Ref<ScriptWWW::StringMap> headers = ScriptWWW::ParseHTTPHeaderString(System::String::NewUtf8(head));
    // Names are stored upper case, and every value is text.
    for (const auto& pair : *headers)
    {
        vanta::fuzz::Check(pair.get_Key() && pair.get_Value());
        for (char16_t c : pair.get_Key()->View())
            vanta::fuzz::Check(!(c >= u'a' && c <= u'z'));
    }
    const objrt::enc::Encoding encoding = ScriptWWW::TextEncodingFor(headers);
    auto bytes = ScriptWWW::Bytes::New(static_cast<int32_t>(body.size()));
    for (size_t i = 0; i < body.size(); ++i)
        (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(body[i]);
    vanta::fuzz::Check(objrt::enc::GetString(encoding, bytes) != nullptr);
    return 0;
}
