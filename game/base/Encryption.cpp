/*
 * Keeps short texts as Base64 under Triple DES and runs an RC4 keystream over byte arrays. Encrypt
 * draws a salt and an IV, derives the key from the salt and SecurityKey, and packs salt, cipher
 * text, IV and IV length into one array, so Decrypt needs only that text and the same SecurityKey.
 * A managed failure in either is caught, the key is cleared, and the cause becomes the inner
 * exception of an EncryptionException. RC4 does its keyed work in Init, which leaves S, BaseI and
 * BaseJ just past the discarded bytes; later calls work on a copy of that state.
 */
#include "game/base/Encryption.h"

#include "game/base/DeploymentSettings.h"
#include "objrt/crypto.h"

#include <cstring>

namespace System
{
void ApplicationException::ctor()
{
    Base::ctor(objrt::String::NewUtf8("Error in the application."));
}
void ApplicationException::ctor(objrt::Ref<String> message)
{
    Base::ctor(message);
}
void ApplicationException::ctor(objrt::Ref<String> message, objrt::Ref<Exception> inner)
{
    Base::ctor(message, inner);
}
}

namespace VantaExtensions
{
using objrt::Ref;
using System::String;
using Bytes = Ref<objrt::Array<uint8_t>>;

namespace
{
// The Triple DES block size. Encrypt also writes it as the last byte of its output, while Decrypt
// takes the length from the text and not from here.
constexpr int32_t kIvLength = 8;
// Two DES keys of 8 bytes each. It must stay at or below 20, the size of a SHA-1 digest, because
// DeriveKey copies this many bytes out of one.
constexpr int32_t kKeyLength = 16;

// Pinned salt and IV of the tests (native bytes, no managed references).
struct PinnedRandom
{
    bool pinned = false;
    // Byte 0 is the salt and bytes 1 to 8 are the IV, the order PinRandomForTesting expects.
    uint8_t bytes[1 + kIvLength] = {};
};
PinnedRandom& Pinned()
{
    static PinnedRandom s_Pinned;
    return s_Pinned;
}

// A drawn salt is never 0: a zero is thrown away and drawn again. A pinned salt is returned as it
// is, without that check.
uint8_t NewSalt()
{
    if (Pinned().pinned)
        return Pinned().bytes[0];
    for (;;)
    {
        uint8_t salt = (*objrt::crypto::RandomBytes(1))[0];
        if (salt != 0)
            return salt;
    }
}

Bytes NewIv()
{
    if (!Pinned().pinned)
        return objrt::crypto::RandomBytes(kIvLength);
    // Each call hands out a new array, so a caller may change its IV without touching the pinned
    // bytes.
    Bytes iv = objrt::Array<uint8_t>::New(kIvLength);
    std::memcpy(iv->Data(), Pinned().bytes + 1, kIvLength);
    return iv;
}

// The first 16 bytes of SHA-1 over the key's UTF-8 bytes and the salt.
Bytes DeriveKey(const Ref<String>& securityKey, uint8_t salt)
{
    Bytes keyBytes = objrt::enc::Utf8GetBytes(securityKey);
    // One byte longer than the key text, for the salt at the end: a 64-byte key gives 65 bytes
    // with the salt at index 64.
    Bytes input = objrt::Array<uint8_t>::New(keyBytes->Length() + 1);
    std::memcpy(input->Data(), keyBytes->Data(), static_cast<std::size_t>(keyBytes->Length()));
    (*input)[keyBytes->Length()] = salt;
    Bytes digest = objrt::crypto::Sha1(input);
    Bytes key = objrt::Array<uint8_t>::New(kKeyLength);
    std::memcpy(key->Data(), digest->Data(), kKeyLength);
    // The key text, the hash input and the full digest are all zeroed before returning, so the
    // derived key is the one array left holding key material, and the caller has to clear it.
    std::memset(keyBytes->Data(), 0, static_cast<std::size_t>(keyBytes->Length()));
    std::memset(input->Data(), 0, static_cast<std::size_t>(input->Length()));
    std::memset(digest->Data(), 0, static_cast<std::size_t>(digest->Length()));
    return key;
}

// Accepts null because the catch blocks call it even when the failure came before a key was
// derived.
void Clear(const Bytes& bytes)
{
    if (bytes)
        std::memset(bytes->Data(), 0, static_cast<std::size_t>(bytes->Length()));
}
}

// ---- EncryptionException

void EncryptionException::ctor(Code code, Ref<System::Exception> innerException)
{
    // The code itself is not stored; it survives only as the message chosen here, so code that
    // needs it back has to compare messages, as the tests do.
    System::ApplicationException::ctor(pi_GetErrorMessage(code), innerException);
}

Ref<String> EncryptionException::pi_GetErrorMessage(Code code)
{
    switch (code)
    {
    case Code::EncryptionFailure:
        return String::NewUtf8("Unable to encrypt string against specified security key.");
    case Code::DecryptionFailure:
        return String::NewUtf8("Unable to decrypt string against specified security key.");
    case Code::InvalidInputValues:
        return String::NewUtf8("Input string or security key for MD5 cryptography is invalid.");
    // Takes UnidentifiedException as well as any number outside the enum.
    default:
        return String::NewUtf8("An unidentified error has occurred.");
    }
}

// Never returns, which is why Encrypt and Decrypt can end in a catch block without a return value.
void EncryptionException::Raise(Code code, Ref<System::Exception> innerException)
{
    objrt::Throw(objrt::New<EncryptionException>(code, innerException));
}

// ---- EncryptionExtensions

void EncryptionExtensions::Statics::Init(Statics& s)
{
    // The key is read when the statics are built, so settings changed afterwards take effect only
    // once the statics have been reset. A null key is let through here and refused by
    // ValidateInput on use.
    s.SecurityKey = UlviBase::DeploymentSettings::Get(UlviBase::DeploymentSettings::kSecurityKey);
}

void EncryptionExtensions::PinRandomForTesting(const uint8_t* saltAndIv)
{
    // Expects nine bytes, salt first, and copies them, so the caller's array need not outlive the
    // call. Null only drops the flag; the old bytes stay but are no longer read.
    Pinned().pinned = saltAndIv != nullptr;
    if (saltAndIv)
        std::memcpy(Pinned().bytes, saltAndIv, sizeof Pinned().bytes);
}

// The result is never false: null or empty input raises InvalidInputValues. Inside Encrypt and
// Decrypt that exception is caught again and becomes the inner one.
bool EncryptionExtensions::ValidateInput(Ref<String> inputValue)
{
    if (!inputValue || inputValue->View().empty())
        EncryptionException::Raise(EncryptionException::Code::InvalidInputValues);
    return true;
}

Ref<String> EncryptionExtensions::Encrypt(Ref<String> toEncrypt)
{
    // Declared outside the try so that the catch block can still reach and clear it.
    Bytes key = nullptr;
    try
    {
        // Converted inside the try and ahead of the check, so whatever a null text raises here
        // also comes out as EncryptionFailure.
        Bytes plain = objrt::enc::Utf8GetBytes(toEncrypt);
        ValidateInput(toEncrypt);
        Ref<String> securityKey = S().SecurityKey;
        ValidateInput(securityKey);
        uint8_t salt = NewSalt();
        key = DeriveKey(securityKey, salt);
        Bytes iv = NewIv();
        Bytes cipher = objrt::crypto::TripleDesCfb8Encrypt(key, iv, plain);
        // Cleared as soon as the cipher is done with it. If a later step raises, the catch block
        // clears it a second time, which does no harm.
        Clear(key);
        int32_t n = cipher->Length();
        // For "abc" the cipher text is 8 bytes and the array 18: salt at 0, cipher text at 1 to 8,
        // IV at 9 to 16, IV length at 17.
        Bytes out = objrt::Array<uint8_t>::New(n + 2 + kIvLength);
        (*out)[0] = salt;
        std::memcpy(out->Data() + 1, cipher->Data(), static_cast<std::size_t>(n));
        std::memcpy(out->Data() + 1 + n, iv->Data(), kIvLength);
        (*out)[n + 1 + kIvLength] = static_cast<uint8_t>(kIvLength);
        return objrt::enc::ToBase64String(out);
    }
    catch (const objrt::ManagedException& failure)
    {
        Clear(key);
        EncryptionException::Raise(EncryptionException::Code::EncryptionFailure, failure.Object());
    }
}

Ref<String> EncryptionExtensions::Decrypt(Ref<String> cipherString)
{
    Bytes key = nullptr;
    try
    {
        if (!cipherString)
            objrt::ThrowArgumentNull("s");
        Bytes data = objrt::enc::FromBase64String(cipherString);
        ValidateInput(cipherString);
        Ref<String> securityKey = S().SecurityKey;
        ValidateInput(securityKey);
        // salt, cipher text, IV, IV length: the lengths come from the text and are
        // checked before use.
        int32_t total = data->Length();
        // Salt and IV length take one byte each, so two is the least that can be read. With no
        // bytes at all, the index total - 1 below would be -1.
        if (total < 2)
            objrt::ThrowOf<System::Security::Cryptography::CryptographicException>("The text is too short.");
        uint8_t salt = (*data)[0];
        int32_t ivLength = (*data)[total - 1];
        // With 18 bytes and a last byte of 8 this gives 8. A last byte of 17 gives -1, which is
        // refused before any array is sized or copied.
        int32_t cipherLength = total - ivLength - 2;
        if (cipherLength < 0)
            objrt::ThrowOf<System::Security::Cryptography::CryptographicException>("The IV length is out of range.");
        // Lengths other than 8 can get this far, for example 0 or 7; they are left to
        // TripleDesCfb8Decrypt.
        Bytes iv = objrt::Array<uint8_t>::New(ivLength);
        std::memcpy(iv->Data(), data->Data() + 1 + cipherLength, static_cast<std::size_t>(ivLength));
        Bytes cipher = objrt::Array<uint8_t>::New(cipherLength);
        std::memcpy(cipher->Data(), data->Data() + 1, static_cast<std::size_t>(cipherLength));
        key = DeriveKey(securityKey, salt);
        Bytes plain = objrt::crypto::TripleDesCfb8Decrypt(key, iv, cipher);
        Clear(key);
        return objrt::enc::Utf8GetString(plain);
    }
    catch (const objrt::ManagedException& failure)
    {
        Clear(key);
        EncryptionException::Raise(EncryptionException::Code::DecryptionFailure, failure.Object());
    }
}

// ---- RC4

Bytes GetBytes(objrt::enc::Encoding encoding, Ref<String> text)
{
    switch (encoding)
    {
    case objrt::enc::Encoding::Utf8:
        return objrt::enc::Utf8GetBytes(text);
    case objrt::enc::Encoding::Utf16:
        return objrt::enc::Utf16GetBytes(text);
    case objrt::enc::Encoding::Latin1:
    {
        if (!text)
            objrt::ThrowArgumentNull("s");
        std::u16string_view units = text->View();
        Bytes bytes = objrt::Array<uint8_t>::New(static_cast<int32_t>(units.size()));
        // Works on UTF-16 units, one byte each: U+00E9 becomes 0xE9, U+20AC becomes "?", and a
        // surrogate pair becomes two of them.
        for (std::size_t i = 0; i < units.size(); ++i)
            bytes->Data()[i] = units[i] < 256 ? static_cast<uint8_t>(units[i]) : static_cast<uint8_t>('?');
        return bytes;
    }
    case objrt::enc::Encoding::Ascii:
    default:
        return objrt::enc::AsciiGetBytes(text);
    }
}

void RC4::ctor(Ref<String> key, uint32_t dropCount)
{
    ctor(key, objrt::enc::Encoding::Ascii, dropCount);
}

void RC4::ctor(Ref<String> key, objrt::enc::Encoding encoding, uint32_t dropCount)
{
    System::Object::ctor();
    // The schedule runs over bytes, so the same key text in another encoding can give another
    // keystream.
    Init(GetBytes(encoding, key), dropCount);
}

void RC4::ctor(Bytes key, uint32_t dropCount)
{
    System::Object::ctor();
    Init(key, dropCount);
}

void RC4::Init(Bytes key, uint32_t dropCount)
{
    if (!key)
        objrt::ThrowArgumentNull("Key");
    int32_t length = key->Length();
    // Must come before the schedule, where i % length would otherwise divide by zero.
    if (length < 1)
        objrt::ThrowArgument("The RC4 key must hold at least one byte.");
    S = objrt::Array<uint8_t>::New(256);
    uint8_t* s = S->Data();
    for (uint32_t n = 0; n < 256; ++n)
        s[n] = static_cast<uint8_t>(n);
    uint32_t j = 0;
    for (uint32_t i = 0; i < 256; ++i)
    {
        // The key repeats until all 256 steps are done, and the mask keeps j in 0 to 255. For the
        // key "Key" (75, 101, 121) j goes to 75, then 75 + 1 + 101 = 177, then 177 + 2 + 121 =
        // 300, which wraps to 44.
        j = (j + s[i] + key->Data()[i % static_cast<uint32_t>(length)]) & 0xFF;
        swap(S, i, j);
    }
    BaseI = 0;
    BaseJ = 0;
    // The indexes go in by reference, so S, BaseI and BaseJ all advance. After the default 768
    // steps BaseI is back at 0, since 768 is three times 256.
    for (uint32_t n = 0; n < dropCount; ++n)
        rc4_output(S, BaseI, BaseJ);
}

void RC4::swap(Bytes s, uint32_t x, uint32_t y)
{
    uint8_t t = (*s)[static_cast<int32_t>(x)];
    (*s)[static_cast<int32_t>(x)] = (*s)[static_cast<int32_t>(y)];
    (*s)[static_cast<int32_t>(y)] = t;
}

uint8_t RC4::rc4_output(Bytes s, uint32_t& i, uint32_t& j)
{
    uint8_t* p = s->Data();
    if (s->Length() != 256)
        objrt::ThrowArgument("The RC4 state must hold 256 bytes.");
    // i moves before it is used, so the first output step works on entry 1, not 0.
    i = (i + 1) & 0xFF;
    j = (j + p[i]) & 0xFF;
    uint8_t t = p[i];
    p[i] = p[j];
    p[j] = t;
    return p[(p[i] + p[j]) & 0xFF];
}

namespace
{
// The keystream from the state after the discarded bytes, XORed over `length` bytes
// of `in` into `out` (which may be `in`).
void CryptBytes(const uint8_t* state, uint32_t i, uint32_t j, const uint8_t* in, uint8_t* out, int32_t length)
{
    // A private copy of the state, with i and j passed by value, is what lets the object stay
    // where Init left it.
    uint8_t p[256];
    std::memcpy(p, state, 256);
    for (int32_t n = 0; n < length; ++n)
    {
        // This has to remain the same step as in rc4_output: Init discards bytes with that one and
        // the keystream goes on from there with this one.
        i = (i + 1) & 0xFF;
        j = (j + p[i]) & 0xFF;
        uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
        // in[n] is read before out[n] is written, so both may point at the same bytes.
        out[n] = in[n] ^ p[(p[i] + p[j]) & 0xFF];
    }
}
}

// XOR undoes itself, so the same call encrypts and decrypts. A text must go through in one call,
// because a second call starts the keystream over instead of continuing it.
Bytes RC4::Crypt(Bytes input)
{
    if (!input)
        objrt::ThrowArgumentNull("Input");
    int32_t length = input->Length();
    Bytes output = objrt::Array<uint8_t>::New(length);
    CryptBytes(S->Data(), BaseI, BaseJ, input->Data(), output->Data(), length);
    return output;
}

// Overwrites the caller's array; a second call with the same object brings the old bytes back.
void RC4::CryptInPlace(Bytes data)
{
    if (!data)
        objrt::ThrowArgumentNull("Input");
    CryptBytes(S->Data(), BaseI, BaseJ, data->Data(), data->Data(), data->Length());
}

Bytes RC4::Encrypt(Ref<String> input)
{
    return Crypt(objrt::enc::AsciiGetBytes(input));
}

Bytes RC4::Encrypt(Ref<String> input, objrt::enc::Encoding encoding)
{
    return Crypt(GetBytes(encoding, input));
}

Ref<String> RC4::DecryptString(Bytes input)
{
    return objrt::enc::AsciiGetString(Crypt(input));
}

// The encoding must be the one given to Encrypt, or the bytes are read back as different text.
Ref<String> RC4::DecryptString(Bytes input, objrt::enc::Encoding encoding)
{
    return objrt::enc::GetString(encoding, Crypt(input));
}
}

using namespace objrt::attrs;

// Goes into the core library image, in line with its System namespace.
OBJRT_REGISTER_IN(objrt::kCorlibImage, System::ApplicationException, "System", "ApplicationException")
{
    using T = System::ApplicationException;
    c.Serializable();
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::Exception>)>(&T::ctor);
}

OBJRT_REGISTER(VantaExtensions::EncryptionException::Code, "", "Code")
{
    c.Nested<VantaExtensions::EncryptionException>();
    // Names and numbers are repeated by hand from the header and have to change together with it.
    c.Enum({{"UnidentifiedException", 0}, {"EncryptionFailure", 1}, {"DecryptionFailure", 2}, {"InvalidInputValues", 3}});
}

OBJRT_REGISTER(VantaExtensions::EncryptionException, "VantaExtensions", "EncryptionException")
{
    using T = VantaExtensions::EncryptionException;
    using C = T::Code;
    // The signature in the template argument picks one constructor out of the overloads.
    c.Ctor<void(C)>(&T::ctor);
    c.Ctor<void(C, objrt::Ref<System::Exception>)>(&T::ctor);
    c.Ctor<void(C, objrt::Ref<System::Object>)>(&T::ctor);
    c.Ctor<void(C, objrt::Ref<System::Exception>, objrt::Ref<System::Object>)>(&T::ctor);
    c.Method("pi_GetErrorMessage", &T::pi_GetErrorMessage, Private);
}

OBJRT_REGISTER(VantaExtensions::EncryptionExtensions, "VantaExtensions", "EncryptionExtensions")
{
    using T = VantaExtensions::EncryptionExtensions;
    c.Sealed();
    c.StaticField("SecurityKey", &T::Statics::SecurityKey, Private | InitOnly);
    c.Method("Encrypt", &T::Encrypt, Public);
    c.Method("Decrypt", &T::Decrypt, Public);
    c.Method("ValidateInput", &T::ValidateInput, Public);
}

OBJRT_REGISTER(VantaExtensions::RC4, "VantaExtensions", "RC4")
{
    using T = VantaExtensions::RC4;
    using objrt::Ref;
    using B = T::Bytes;
    c.Field("S", &T::S, Private);
    c.Field("BaseI", &T::BaseI, Private);
    c.Field("BaseJ", &T::BaseJ, Private);
    c.Ctor<void(Ref<System::String>, uint32_t)>(&T::ctor);
    c.Ctor<void(Ref<System::String>)>(&T::ctor);
    c.Ctor<void(B, uint32_t)>(&T::ctor);
    c.Ctor<void(B)>(&T::ctor);
    c.Method("Crypt", &T::Crypt, Public);
    // Overloaded names need the signature spelled out. The forms that take an encoding are not
    // registered here, nor are CryptInPlace and rc4_output.
    c.Method<B(Ref<System::String>)>("Encrypt", &T::Encrypt, Public);
    c.Method<B(B)>("Encrypt", &T::Encrypt, Public);
    c.Method("Decrypt", &T::Decrypt, Public);
    c.Method<Ref<System::String>(B)>("DecryptString", &T::DecryptString, Public);
    c.Method("Init", &T::Init, Private);
    c.Method("swap", &T::swap, Private);
}
