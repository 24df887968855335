#pragma once
// The ciphers of local secrets: EncryptionExtensions (Triple DES in CFB-8 mode
// under a key derived from the deployment's application key and a random salt,
// as Base64 text) and RC4 (a keyed stream cipher that discards the first bytes of
// its keystream).
#include "objrt/exceptions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "objrt/enc.h"

#include <cstdint>

namespace System
{
// Errors of the application rather than of the runtime.
OBJRT_DECLARE_EXCEPTION(ApplicationException, Exception)
}

namespace VantaExtensions
{
class EncryptionException : public System::ApplicationException
{
    OBJRT_CLASS(EncryptionException, System::ApplicationException)

public:
    enum class Code : int32_t
    {
        UnidentifiedException = 0,
        EncryptionFailure = 1,
        DecryptionFailure = 2,
        InvalidInputValues = 3,
    };

    // The raising method of the last two forms is accepted and not kept (the
    // runtime has no method objects to keep).
    void ctor(Code code) { ctor(code, objrt::Ref<System::Exception>(nullptr)); }
    void ctor(Code code, objrt::Ref<System::Exception> innerException);
    void ctor(Code code, objrt::Ref<System::Object> CurrentMethod)
    {
        (void)CurrentMethod;
        ctor(code, objrt::Ref<System::Exception>(nullptr));
    }
    void ctor(Code code, objrt::Ref<System::Exception> innerException, objrt::Ref<System::Object> CurrentMethod)
    {
        (void)CurrentMethod;
        ctor(code, innerException);
    }

    static objrt::Ref<System::String> pi_GetErrorMessage(Code code);
    // Raises a new exception of the code.
    [[noreturn]] static void Raise(Code code, objrt::Ref<System::Exception> innerException = nullptr);
};

class EncryptionExtensions : public System::Object
{
    OBJRT_CLASS(EncryptionExtensions, System::Object)

public:
    struct Statics
    {
        objrt::Ref<System::String> SecurityKey; // from the deployment settings; null without
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<EncryptionExtensions>(); }

    static objrt::Ref<System::String> Encrypt(objrt::Ref<System::String> toEncrypt);
    // Any text that is not the output of Encrypt under the same key raises
    // EncryptionException (DecryptionFailure).
    static objrt::Ref<System::String> Decrypt(objrt::Ref<System::String> cipherString);
    static bool ValidateInput(objrt::Ref<System::String> inputValue);

    // Tests pin the salt and the IV that Encrypt would draw at random; null
    // restores the random source.
    static void PinRandomForTesting(const uint8_t* saltAndIv);
};

class RC4 : public System::Object
{
    OBJRT_CLASS(RC4, System::Object)

public:
    static constexpr uint32_t kDefaultDropCount = 768;
    using Bytes = objrt::Ref<objrt::Array<uint8_t>>;

    Bytes S;
    uint32_t BaseI;
    uint32_t BaseJ;

    // An empty key raises ArgumentException.
    void ctor(objrt::Ref<System::String> key, uint32_t dropCount);
    void ctor(objrt::Ref<System::String> key) { ctor(key, kDefaultDropCount); }
    void ctor(objrt::Ref<System::String> key, objrt::enc::Encoding encoding, uint32_t dropCount);
    void ctor(objrt::Ref<System::String> key, objrt::enc::Encoding encoding)
    {
        ctor(key, encoding, kDefaultDropCount);
    }
    void ctor(Bytes key, uint32_t dropCount);
    void ctor(Bytes key) { ctor(key, kDefaultDropCount); }

    // Every call starts at the keystream position right after the discarded
    // bytes: the object's state never moves.
    Bytes Crypt(Bytes input);
    // As Crypt, over the bytes where they stand (a long block is not held twice).
    void CryptInPlace(Bytes data);
    Bytes Encrypt(objrt::Ref<System::String> input);
    Bytes Encrypt(objrt::Ref<System::String> input, objrt::enc::Encoding encoding);
    Bytes Encrypt(Bytes input) { return Crypt(input); }
    Bytes Decrypt(Bytes input) { return Crypt(input); }
    objrt::Ref<System::String> DecryptString(Bytes input);
    objrt::Ref<System::String> DecryptString(Bytes input, objrt::enc::Encoding encoding);

    void Init(Bytes key, uint32_t dropCount);
    static void swap(Bytes s, uint32_t x, uint32_t y);
    static uint8_t rc4_output(Bytes s, uint32_t& i, uint32_t& j);
};

// The bytes of a text in an encoding (characters it cannot hold become "?").
objrt::Ref<objrt::Array<uint8_t>> GetBytes(objrt::enc::Encoding encoding, objrt::Ref<System::String> text);
}
