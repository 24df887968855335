// Encrypted texts read back from the state file and the keychain: any text gives
// the plain text or EncryptionException (DecryptionFailure), never a read out of
// bounds. Inputs starting with "!" are taken as a plain text that is encrypted,
// mutated at one byte chosen by the input, and decrypted.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/Check.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "objrt/crypto.h"
#include "objrt/enc.h"
#include "objrt/gc.h"

// The fuzz program has no bundle: its settings come from the text below.
objrt::Ref<System::String> UlviBase::DeploymentSettings::DefaultFilePath()
{
    return System::String::NewUtf8("");
}

namespace
{
using objrt::Ref;
using System::String;
using VantaExtensions::EncryptionException;
using VantaExtensions::EncryptionExtensions;
using vanta::fuzz::Check;

const char* const kDecryptionFailure = "Unable to decrypt string against specified security key.";

void DecryptOrFail(const Ref<String>& text, const std::string* expected)
{
    try
    {
        Ref<String> plain = EncryptionExtensions::Decrypt(text);
        Check(plain.Raw() != nullptr);
        if (expected)
            (void)objrt::ToUtf8(plain);
    }
    catch (const objrt::Thrown<EncryptionException>& e)
    {
        Check(objrt::ToUtf8(e.Object()->get_Message()) == kDecryptionFailure);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        // A random key for this run.
        Ref<objrt::Array<uint8_t>> random = objrt::crypto::RandomBytes(32);
        std::string key;
        for (uint8_t b : *random)
        {
            key.push_back("0123456789abcdef"[b >> 4]);
            key.push_back("0123456789abcdef"[b & 15]);
        }
        UlviBase::DeploymentSettings::S().s_values =
            UlviBase::DeploymentSettings::Parse("SecurityKey=" + key + "\n");
        return true;
    }();
    (void)started;
    std::string input(reinterpret_cast<const char*>(data), size);
    if (!input.empty() && input[0] == '!' && input.size() >= 3)
    {
        // "!" position value plain...
        uint8_t position = static_cast<uint8_t>(input[1]);
        uint8_t value = static_cast<uint8_t>(input[2]);
        std::string plain = input.substr(3);
        if (plain.empty())
            return 0;
        Ref<String> encrypted = EncryptionExtensions::Encrypt(String::NewUtf8(plain));
        Ref<objrt::Array<uint8_t>> bytes = objrt::enc::FromBase64String(encrypted);
        (*bytes)[position % bytes->Length()] ^= value;
        DecryptOrFail(objrt::enc::ToBase64String(bytes), &plain);
        return 0;
    }
    DecryptOrFail(String::NewUtf8(input), nullptr);
    return 0;
}
