// The local-secret cipher against the OpenSSL command-line tool, its lengths and
// its refusals, and RC4 against the tool and published vectors.
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/tests/GameTestSupport.h"
#include "tests/support/RunProgram.h"

#include "objrt/crypto.h"
#include "objrt/enc.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using objrt::Ref;
using System::String;
using VantaExtensions::EncryptionException;
using VantaExtensions::EncryptionExtensions;
using VantaExtensions::RC4;
using Bytes = Ref<objrt::Array<uint8_t>>;
using Code = EncryptionException::Code;

// Writes two lower-case digits per byte, high half first, so 0x5a becomes "5a". The published
// vectors below are compared in this form.
std::string Hex(const uint8_t* data, std::size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i)
    {
        hex.push_back(digits[data[i] >> 4]);
        hex.push_back(digits[data[i] & 15]);
    }
    return hex;
}

std::string Hex(const Bytes& bytes)
{
    return Hex(bytes->Data(), static_cast<std::size_t>(bytes->Length()));
}

// Copies by size and not up to a terminator, so zero bytes in the text are kept.
Bytes FromString(const std::string& text)
{
    Bytes bytes = objrt::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    std::memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

// Runs a command and returns its standard output.
std::string RunCommand(const std::string& command)
{
    return vanta::test::RunShell(command).output;
}

// Gives each test a SecurityKey by loading the test deployment settings, and turns a raised
// exception back into a pair of codes the tests can compare.
class CipherTest : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        game_test::GameFixture::SetUp();
        UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
    }
    void TearDown() override
    {
        // The pin is process-wide, so one left in place would make later tests encrypt with a
        // fixed salt and IV.
        EncryptionExtensions::PinRandomForTesting(nullptr);
        game_test::GameFixture::TearDown();
    }
    // The code of the EncryptionException a call raises, and of its inner one (-1: none).
    template <class F> static std::pair<int, int> Codes(F call)
    {
        try
        {
            call();
        }
        catch (const objrt::Thrown<EncryptionException>& e)
        {
            // An inner InvalidInputValues is reported as 3 and an inner EncryptionException with
            // another message as 0; -1 stands for no inner exception or one of another type.
            Ref<System::Exception> inner = e.Object()->_innerException;
            int innerCode = -1;
            if (inner && Ref<System::Object>(inner).Is<EncryptionException>())
                innerCode = objrt::ToUtf8(inner->get_Message()) ==
                                    objrt::ToUtf8(EncryptionException::pi_GetErrorMessage(Code::InvalidInputValues))
                                ? 3
                                : 0;
            std::string message = objrt::ToUtf8(e.Object()->get_Message());
            // The exception keeps no code, so its message is compared with the message of each of
            // the four codes.
            for (int code = 0; code < 4; ++code)
                if (message == objrt::ToUtf8(EncryptionException::pi_GetErrorMessage(static_cast<Code>(code))))
                    return {code, innerCode};
        }
        // Reached when the call raised nothing, or when the message matched no code. Exceptions of
        // other types are not caught and fail the test.
        return {-1, -1};
    }
};

TEST_F(CipherTest, TheLayoutAndLengthsOfEncryptedTexts)
{
    // The total is salt 1, padded text, IV 8 and length 1. Seven bytes pad to 8, giving 18; eight
    // bytes gain a whole block of padding, giving 26; "é" is two bytes in UTF-8 and gives 18
    // again.
    for (auto [text, bytes] : {std::pair{"1234567", 18}, std::pair{"12345678", 26}, std::pair{"é", 18}})
    {
        Ref<String> encrypted = EncryptionExtensions::Encrypt(String::NewUtf8(text));
        Bytes data = objrt::enc::FromBase64String(encrypted);
        EXPECT_EQ(data->Length(), bytes) << text;
        EXPECT_NE((*data)[0], 0) << text;
        EXPECT_EQ((*data)[data->Length() - 1], 8) << text;
        EXPECT_EQ(objrt::ToUtf8(EncryptionExtensions::Decrypt(encrypted)), text);
    }
    // 18 bytes are six groups of three, and Base64 writes four characters for each.
    EXPECT_EQ(EncryptionExtensions::Encrypt(String::NewUtf8("1234567"))->View().size(), 24u);
    // Fresh salt and IV each time.
    Ref<String> a = EncryptionExtensions::Encrypt(String::NewUtf8("same"));
    Ref<String> b = EncryptionExtensions::Encrypt(String::NewUtf8("same"));
    EXPECT_NE(objrt::ToUtf8(a), objrt::ToUtf8(b));
    EXPECT_EQ(objrt::ToUtf8(EncryptionExtensions::Decrypt(b)), "same");
}

TEST_F(CipherTest, EncryptionEqualsTheReferenceToolsTripleDesCfb8)
{
    vanta::test::TempDir folder;
    // The salt is 0x5a and the IV is the bytes 1 to 8.
    const uint8_t pinned[9] = {0x5a, 1, 2, 3, 4, 5, 6, 7, 8};
    EncryptionExtensions::PinRandomForTesting(pinned);
    const std::string plain = "player state: level 12, gems 340";
    Bytes data = objrt::enc::FromBase64String(EncryptionExtensions::Encrypt(String::NewUtf8(plain)));

    // The reference: key = SHA-1(SecurityKey ‖ salt)[0..16) as K1 K2 K1, the
    // plain text padded by hand, no padding by the tool.
    std::string keyFile = folder / "key-input";
    std::string securityKey = objrt::ToUtf8(EncryptionExtensions::S().SecurityKey);
    // Stops here when the settings held no usable key, before the tool is run on the wrong input.
    ASSERT_EQ(securityKey.size(), 64u);
    // The salt is appended as one raw byte, just as DeriveKey does it.
    vanta::test::WriteFile(keyFile, securityKey + std::string(1, static_cast<char>(pinned[0])));
    // With -r the digest comes first on the line, so its 40 hex digits can be cut off the front.
    std::string digest = RunCommand("openssl dgst -sha1 -r " + keyFile);
    ASSERT_GE(digest.size(), 40u);
    // 32 digits are the 16 derived bytes, K1 and K2; the first 16 digits again are K1, which makes
    // the 48 digits of a full Triple DES key.
    std::string key = digest.substr(0, 32) + digest.substr(0, 16);
    // The text is 32 bytes, an exact multiple of 8, so eight bytes of value 8 are added and the
    // tool gets 40.
    std::string padded = plain + std::string(8 - plain.size() % 8, static_cast<char>(8 - plain.size() % 8));
    std::string plainFile = folder / "plain";
    vanta::test::WriteFile(plainFile, padded);
    std::string reference = RunCommand("openssl enc -des-ede3-cfb8 -nopad -K " + key + " -iv " + Hex(pinned + 1, 8) +
                                " -in " + plainFile);
    // Also catches a tool that failed and printed nothing.
    ASSERT_EQ(reference.size(), padded.size());
    // The same layout as Encrypt packs: 1 + 40 + 8 + 1 = 50 bytes, or 100 digits.
    std::string expected = Hex(pinned, 1) + Hex(reinterpret_cast<const uint8_t*>(reference.data()), reference.size()) +
                           Hex(pinned + 1, 8) + "08";
    EXPECT_TRUE(Hex(data) == expected); // not printed: the key stream is secret-derived
}

TEST_F(CipherTest, MalformedTextsAreDecryptionFailures)
{
    // "abc" gives 18 bytes, with the cipher text at 1 to 8, the IV at 9 to 16 and the IV length at
    // 17.
    Bytes valid = objrt::enc::FromBase64String(EncryptionExtensions::Encrypt(String::NewUtf8("abc")));
    // Changes one byte in a fresh copy, so the cases do not affect each other. A negative index
    // counts from the end: -1 is byte 17.
    auto Mutated = [&](int index, uint8_t value) {
        Bytes copy = objrt::Array<uint8_t>::New(valid->Length());
        std::memcpy(copy->Data(), valid->Data(), static_cast<std::size_t>(valid->Length()));
        (*copy)[index < 0 ? copy->Length() + index : index] = value;
        return objrt::ToUtf8(objrt::enc::ToBase64String(copy));
    };
    // The cases stop at different points. IV lengths 17 and 255 leave a negative cipher length,
    // while 0 and 7 leave 16 and 9 bytes and must be refused later. In the last case CFB-8 carries
    // a flipped bit straight into the same plain byte, so the padding value 5 becomes 0x85, far
    // above 8.
    const std::string cases[] = {
        "not base64!",
        "",
        "AA==",                                 // one byte
        "AAA=",                                 // salt and a length only
        objrt::ToUtf8(objrt::enc::ToBase64String(FromString(std::string("\x01\xff", 2)))), // IV longer than the text
        Mutated(-1, 0),                         // no IV
        Mutated(-1, 7),                         // IV of 7
        Mutated(-1, 17),                        // IV running into the salt
        Mutated(-1, 255),
        Mutated(8, static_cast<uint8_t>((*valid)[8] ^ 0x80)), // a changed padding byte
    };
    for (const std::string& text : cases)
        EXPECT_EQ(Codes([&] { EncryptionExtensions::Decrypt(String::NewUtf8(text)); }).first, 2) << text;
    EXPECT_EQ(Codes([] { EncryptionExtensions::Decrypt(nullptr); }).first, 2);

    // Another salt gives another key: the text comes out different, and most often its
    // padding is refused (a wrong key's last byte is valid padding about once in 256
    // salts, which the text alone cannot tell).
    const std::string otherSalt = Mutated(0, static_cast<uint8_t>((*valid)[0] ^ 1));
    std::string decrypted = "abc";
    // Code -1 means that Decrypt returned normally, so both outcomes are accepted below, each with
    // its own check.
    const int code = Codes([&] { decrypted = objrt::ToUtf8(EncryptionExtensions::Decrypt(String::NewUtf8(otherSalt))); }).first;
    if (code == -1)
        EXPECT_NE(decrypted, "abc") << otherSalt;
    else
        EXPECT_EQ(code, 2) << otherSalt;
}

TEST_F(CipherTest, EmptyTextAndMissingKeyAreRefused)
{
    // The outer code 1 comes from Encrypt, the inner 3 from the ValidateInput call it wraps.
    EXPECT_EQ(Codes([] { EncryptionExtensions::Encrypt(String::NewUtf8("")); }), std::make_pair(1, 3));
    EXPECT_EQ(Codes([] { EncryptionExtensions::Encrypt(nullptr); }).first, 1);
    // Without a key in the settings nothing is encrypted.
    objrt::ResetStatics();
    // The statics have to be reset first: SecurityKey would otherwise still hold the key taken
    // from the earlier settings.
    UlviBase::DeploymentSettings::S().s_values = UlviBase::DeploymentSettings::Parse("# no key\n");
    EXPECT_EQ(Codes([] { EncryptionExtensions::Encrypt(String::NewUtf8("x")); }), std::make_pair(1, 3));
    // "AAAA" decodes to three bytes, but the missing key is refused before any length is looked
    // at.
    EXPECT_EQ(Codes([] { EncryptionExtensions::Decrypt(String::NewUtf8("AAAA")); }).first, 2);
}

TEST_F(CipherTest, Rc4MatchesPublishedVectorsAndTheReferenceTool)
{
    // Published test vectors (drop 0).
    struct Vector
    {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    for (const Vector& v : {Vector{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                            Vector{"Wiki", "pedia", "1021bf0420"},
                            Vector{"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}})
    {
        // The vectors begin at the first keystream byte, so the drop count 0 must be given;
        // without it the constructor would discard 768 bytes.
        Ref<RC4> rc4 = objrt::New<RC4>(String::NewUtf8(v.key), 0u);
        EXPECT_EQ(Hex(rc4->Encrypt(String::NewUtf8(v.plain))), v.cipher) << v.key;
        EXPECT_EQ(objrt::ToUtf8(rc4->DecryptString(rc4->Encrypt(String::NewUtf8(v.plain)))), v.plain);
    }

    // A 16-byte key at drops 0 and 768 against the tool's keystream.
    vanta::test::TempDir folder;
    const std::string keyHex = "0102030405060708090a0b0c0d0e0f10";
    Bytes key = objrt::Array<uint8_t>::New(16);
    for (int i = 0; i < 16; ++i)
        (*key)[i] = static_cast<uint8_t>(i + 1);
    // XOR with zeros leaves the keystream itself, here 832 bytes: the 768 to be discarded and 64
    // to compare.
    std::string zeros(768 + 64, '\0');
    vanta::test::WriteFile(folder / "zeros", zeros);
    // RC4 sits in OpenSSL's legacy provider. Once a provider is named the default one is no longer
    // loaded by itself, so both are listed.
    std::string stream =
        RunCommand("openssl enc -provider legacy -provider default -rc4 -K " + keyHex + " -in " + (folder / "zeros"));
    ASSERT_EQ(stream.size(), zeros.size());
    // Relies on a new array being filled with zeros, so that Crypt returns plain keystream.
    Bytes input = objrt::Array<uint8_t>::New(64);
    Ref<RC4> drop0 = objrt::New<RC4>(key, 0u);
    Ref<RC4> drop768 = objrt::New<RC4>(key);
    EXPECT_EQ(Hex(drop0->Crypt(input)), Hex(reinterpret_cast<const uint8_t*>(stream.data()), 64));
    // Dropping 768 bytes must equal starting 768 bytes into the tool's stream.
    EXPECT_EQ(Hex(drop768->Crypt(input)), Hex(reinterpret_cast<const uint8_t*>(stream.data()) + 768, 64));
    // Crypt never moves the object: a second call and a second object agree.
    EXPECT_EQ(Hex(drop768->Crypt(input)), Hex(objrt::New<RC4>(key)->Crypt(input)));
    EXPECT_EQ(Hex(drop768->Crypt(input)), Hex(reinterpret_cast<const uint8_t*>(stream.data()) + 768, 64));
}

TEST_F(CipherTest, AnEmptyRc4KeyIsAnArgumentError)
{
    // Covers the text and the byte constructor; both end in the length check in Init.
    EXPECT_THROW(objrt::New<RC4>(String::NewUtf8(""), 0u), objrt::Thrown<System::ArgumentException>);
    EXPECT_THROW(objrt::New<RC4>(objrt::Array<uint8_t>::New(0)), objrt::Thrown<System::ArgumentException>);
}
}
