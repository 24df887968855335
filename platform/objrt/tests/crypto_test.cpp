// Hashes, HMAC, Triple DES and compressed streams against published test
// vectors (RFC 1321, FIPS 180, RFC 2202, RFC 4231, NIST SP 800-17 and 800-67, RFC 1950/1952).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestClasses.h"
#include "objrt/crypto.h"
#include "objrt/enc.h"

using namespace objrt_test;
using objrt::Ref;
using Bytes = Ref<objrt::Array<uint8_t>>;

namespace
{
Bytes FromText(const std::string& s)
{
    Bytes b = objrt::Array<uint8_t>::New(static_cast<int32_t>(s.size()));
    for (std::size_t i = 0; i < s.size(); ++i)
        b->Data()[i] = static_cast<uint8_t>(s[i]);
    return b;
}

Bytes FromHex(const std::string& hex)
{
    Bytes b = objrt::Array<uint8_t>::New(static_cast<int32_t>(hex.size() / 2));
    for (std::size_t i = 0; i < hex.size() / 2; ++i)
        b->Data()[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return b;
}

Bytes Repeat(uint8_t v, int n)
{
    Bytes b = objrt::Array<uint8_t>::New(n);
    for (int i = 0; i < n; ++i)
        b->Data()[i] = v;
    return b;
}

std::string Hex(const Bytes& b)
{
    return objrt::ToUtf8(objrt::enc::ToHex(b));
}
}

TEST(Crypto, HashKnownAnswers)
{
    using namespace objrt::crypto;
    struct Case
    {
        Bytes (*hash)(const Bytes&);
        const char* input;
        const char* digest;
    };
    const Case cases[] = {
        {&Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {&Md5, "a", "0cc175b9c0f1b6a831c399e269772661"},
        {&Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {&Md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {&Md5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {&Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {&Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {&Sha1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {&Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(Hex(tc.hash(FromText(tc.input))), tc.digest) << tc.input;

    // RFC 2202 (HMAC-SHA1) cases 1-3 and RFC 4231 (HMAC-SHA256) case 2.
    EXPECT_EQ(Hex(HmacSha1(Repeat(0x0b, 20), FromText("Hi There"))), "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(Hex(HmacSha1(FromText("Jefe"), FromText("what do ya want for nothing?"))),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(Hex(HmacSha1(Repeat(0xaa, 20), Repeat(0xdd, 50))), "125d7342b9ac11cd91a39af48aa17b4f63f175d3");
    EXPECT_EQ(Hex(HmacSha256(FromText("Jefe"), FromText("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_THROW(Md5(nullptr), objrt::Thrown<System::ArgumentNullException>);
}

TEST(Crypto, TripleDesCfb8WithPkcs7)
{
    using namespace objrt::crypto;
    // Whole CFB-8 vectors built from the DES variable-plaintext known answers
    // of NIST SP 800-17 (key 0101...01, with which Triple DES is single DES).
    // CFB-8 encrypts byte i with the first byte of the block cipher applied
    // to the shift register (the IV, then the IV shifted left by one byte per
    // step with the last ciphertext byte appended). The plaintexts are chosen
    // so that the ciphertext keeps a single bit in the register: every
    // register is a published input, e.g. for IV 8000000000000000
    //   8000000000000000 -> 95F8A5E5DD31D900   0000000080000000 -> E943D7568AEC0C5C
    //   0000000000000080 -> 2FBC291A570DB5C4   0000008000000000 -> 750D079407521363
    //   0000000000008000 -> 1029D55E880EC2D0   0000800000000000 -> 2B9F982F20037FA9
    //   0000000000800000 -> 25EB5FC3F8CF0621   0080000000000000 -> D9031B0271BD5A0A
    // so that plaintext 15 2F 10 25 E9 75 2B (+ PKCS#7 byte 01) gives
    // 80 00 00 00 00 00 00 (01 ^ D9 =) D8. Any other feedback (the whole
    // block, the keystream, the plaintext) gives other bytes after the first.
    struct Vector
    {
        const char* iv;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"8000000000000000", "152f1025e9752b", "80000000000000d8"},
        // 0100000000000000 -> 0D9F.., 0000000000000001 -> 166B.., 0000000000000100 -> DD7C..,
        // 0000000000010000 -> 8DD4.., 0000000001000000 -> 4D49.., 0000000100000000 -> AEB5..,
        // 0000010000000000 -> FBE0.., 0001000000000000 -> F356..
        {"0100000000000000", "0c16dd8d4daefb", "01000000000000f2"},
    };
    for (const Vector& v : vectors)
    {
        for (Bytes key : {FromHex("010101010101010101010101010101010101010101010101"), FromHex("01010101010101010101010101010101")})
        {
            SCOPED_TRACE(v.iv);
            EXPECT_EQ(Hex(TripleDesCfb8Encrypt(key, FromHex(v.iv), FromHex(v.plain))), v.cipher);
            EXPECT_EQ(Hex(TripleDesCfb8Decrypt(key, FromHex(v.iv), FromHex(v.cipher))), v.plain);
        }
    }
    // Three distinct keys, in order (the NIST SP 800-67 example: K1 0123456789ABCDEF,
    // K2 23456789ABCDEF01, K3 456789ABCDEF0123 encrypt "The qufck brown fox jump" to
    // A826FD8CE53B855F CCE21C8112256FE6 68D5C05DD9B6B900): with a plaintext block
    // as the IV, the first ciphertext byte of a zero byte is its cipher block's first byte.
    Bytes sp80067Key = FromHex("0123456789abcdef23456789abcdef01456789abcdef0123");
    const char* blocks[][2] = {{"5468652071756663", "a8"}, {"6b2062726f776e20", "cc"}, {"666f78206a756d70", "68"}};
    for (auto& b : blocks)
        EXPECT_EQ(Hex(TripleDesCfb8Encrypt(sp80067Key, FromHex(b[0]), FromHex("00"))).substr(0, 2), b[1]) << b[0];
    // The one-byte CFB-8 known answers themselves (IV -> first byte of its cipher block).
    const char* ivs[][2] = {{"8000000000000000", "95"}, {"4000000000000000", "dd"}, {"2000000000000000", "2e"}};
    for (auto& v : ivs)
    {
        Bytes key = FromHex("010101010101010101010101010101010101010101010101");
        Bytes c = TripleDesCfb8Encrypt(key, FromHex(v[0]), FromHex("00"));
        ASSERT_EQ(c->Length(), 8);   // one byte padded to a whole block
        EXPECT_EQ(Hex(c).substr(0, 2), v[1]) << v[0];
        EXPECT_EQ(Hex(TripleDesCfb8Decrypt(key, FromHex(v[0]), c)), "00");
    }
    // Round trips of every length across a block boundary; padding always added.
    Bytes key = FromHex("0123456789abcdeffedcba987654321089abcdef01234567");
    Bytes iv = FromHex("1234567890abcdef");
    for (int n = 0; n <= 17; ++n)
    {
        Bytes plain = Repeat(static_cast<uint8_t>('a' + n), n);
        Bytes cipher = TripleDesCfb8Encrypt(key, iv, plain);
        EXPECT_EQ(cipher->Length(), (n / 8 + 1) * 8);
        EXPECT_EQ(Hex(TripleDesCfb8Decrypt(key, iv, cipher)), Hex(plain));
    }
    // Wrong key, bad padding, bad sizes.
    Bytes cipher = TripleDesCfb8Encrypt(key, iv, FromText("secret data"));
    Bytes otherKey = FromHex("fedcba98765432100123456789abcdef0123456789abcdef");
    auto tamper = [&] {
        Bytes c = objrt::Array<uint8_t>::New(cipher->Length());
        std::memcpy(c->Data(), cipher->Data(), static_cast<std::size_t>(cipher->Length()));
        c->Data()[c->Length() - 1] ^= 0x5a;
        return c;
    };
    EXPECT_THROW(TripleDesCfb8Decrypt(key, iv, tamper()), objrt::Thrown<System::Security::Cryptography::CryptographicException>);
    EXPECT_THROW(TripleDesCfb8Encrypt(FromHex("0011"), iv, cipher), objrt::Thrown<System::Security::Cryptography::CryptographicException>);
    EXPECT_THROW(TripleDesCfb8Encrypt(key, FromHex("00"), cipher), objrt::Thrown<System::Security::Cryptography::CryptographicException>);
    EXPECT_THROW(TripleDesCfb8Decrypt(key, iv, FromHex("0011")), objrt::Thrown<System::Security::Cryptography::CryptographicException>);
    try
    {
        Bytes wrong = TripleDesCfb8Decrypt(otherKey, iv, cipher);
        EXPECT_NE(Hex(wrong), Hex(FromText("secret data")));   // a wrong key rarely yields valid padding
    }
    catch (const objrt::Thrown<System::Security::Cryptography::CryptographicException>&)
    {
    }
    EXPECT_EQ(RandomBytes(32)->Length(), 32);
}

TEST(Crypto, CompressedStreams)
{
    using namespace objrt::enc;
    // RFC 1950 stream of "hello" (as zlib writes it at the default level), and RFC 1952 gzip of it.
    EXPECT_EQ(Hex(ZlibCompress(FromText("hello"))), "789ccb48cdc9c90700062c0215");
    EXPECT_EQ(Hex(ZlibDecompress(FromHex("789ccb48cdc9c90700062c0215"))), Hex(FromText("hello")));
    EXPECT_EQ(Hex(GzipDecompress(FromHex("1f8b0800000000000003cb48cdc9c9070086a6103605000000"))), Hex(FromText("hello")));
    EXPECT_EQ(Crc32(FromText("123456789")), 0xCBF43926u);
    // Round trips, including output much larger than the input.
    Bytes big = Repeat('z', 100000);
    EXPECT_EQ(GzipDecompress(GzipCompress(big))->Length(), 100000);
    EXPECT_EQ(DeflateDecompress(DeflateCompress(FromText("abcabcabc")))->Length(), 9);
    // Corrupt or truncated input.
    for (const char* bad : {"789ccb48cdc9c90700062c0216", "789ccb48cdc9", "00", "", "1f8b08000000000000"})
        EXPECT_THROW(ZlibDecompress(FromHex(bad)), objrt::Thrown<System::IO::InvalidDataException>) << bad;
    EXPECT_THROW(GzipDecompress(FromHex("789ccb48cdc9c90700062c0215")), objrt::Thrown<System::IO::InvalidDataException>);
}
