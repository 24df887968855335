// Hashes and ciphers over OpenSSL's libcrypto.
#include <cstring>
#include <vector>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "objrt/crypto.h"
#include "objrt/exceptions.h"

namespace objrt::crypto
{
namespace
{
[[noreturn]] void Fail(const char* message)
{
    ThrowOf<System::Security::Cryptography::CryptographicException>(message);
}

Array<uint8_t>* In(const Bytes& b, const char* name)
{
    if (!b)
        ThrowArgumentNull(name);
    return const_cast<Array<uint8_t>*>(b.Get());
}

Bytes Out(const unsigned char* p, std::size_t n)
{
    Bytes b = Array<uint8_t>::New(static_cast<int32_t>(n));
    if (n)
        std::memcpy(b->Data(), p, n);
    return b;
}

Bytes Digest(const EVP_MD* md, const Bytes& data)
{
    Array<uint8_t>* in = In(data, "buffer");
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(in->Data(), static_cast<std::size_t>(in->Length()), out, &n, md, nullptr) != 1)
        Fail("digest failed");
    return Out(out, n);
}

Bytes Hmac(const EVP_MD* md, const Bytes& key, const Bytes& data)
{
    Array<uint8_t>* k = In(key, "key");
    Array<uint8_t>* in = In(data, "buffer");
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    static const unsigned char empty = 0;
    if (HMAC(md, k->Length() ? k->Data() : &empty, k->Length(), in->Data(), static_cast<std::size_t>(in->Length()), out, &n) ==
        nullptr)
        Fail("HMAC failed");
    return Out(out, n);
}

std::vector<uint8_t> TripleDesKey(Array<uint8_t>* key)
{
    if (key->Length() != 16 && key->Length() != 24)
        Fail("Specified key is not a valid size for this algorithm.");
    std::vector<uint8_t> k(key->Data(), key->Data() + key->Length());
    if (k.size() == 16)
        k.insert(k.end(), key->Data(), key->Data() + 8);   // two-key form: K1 K2 K1
    return k;
}

std::vector<uint8_t> Cfb8(bool encrypt, const Bytes& key, const Bytes& iv, const uint8_t* data, std::size_t n)
{
    std::vector<uint8_t> k = TripleDesKey(In(key, "key"));
    Array<uint8_t>* v = In(iv, "iv");
    if (v->Length() != 8)
        Fail("Specified initialization vector (IV) does not match the block size for this algorithm.");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr)
        Fail("cipher context");
    std::vector<uint8_t> out(n + 8);
    int len = 0, tail = 0;
    bool ok = EVP_CipherInit_ex(ctx, EVP_des_ede3_cfb8(), nullptr, k.data(), v->Data(), encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_CipherUpdate(ctx, out.data(), &len, data, static_cast<int>(n)) == 1 &&
              EVP_CipherFinal_ex(ctx, out.data() + len, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    std::memset(k.data(), 0, k.size());
    if (!ok)
        Fail("Triple DES failed");
    out.resize(static_cast<std::size_t>(len + tail));
    return out;
}
}

Bytes Md5(const Bytes& data) { return Digest(EVP_md5(), data); }
Bytes Sha1(const Bytes& data) { return Digest(EVP_sha1(), data); }
Bytes Sha256(const Bytes& data) { return Digest(EVP_sha256(), data); }
Bytes HmacSha1(const Bytes& key, const Bytes& data) { return Hmac(EVP_sha1(), key, data); }
Bytes HmacSha256(const Bytes& key, const Bytes& data) { return Hmac(EVP_sha256(), key, data); }

Bytes TripleDesCfb8Encrypt(const Bytes& key, const Bytes& iv, const Bytes& plaintext)
{
    Array<uint8_t>* in = In(plaintext, "inputBuffer");
    const std::size_t n = static_cast<std::size_t>(in->Length());
    const std::size_t pad = 8 - n % 8;
    std::vector<uint8_t> padded(in->Data(), in->Data() + n);
    padded.insert(padded.end(), pad, static_cast<uint8_t>(pad));
    std::vector<uint8_t> out = Cfb8(true, key, iv, padded.data(), padded.size());
    return Out(out.data(), out.size());
}

Bytes TripleDesCfb8Decrypt(const Bytes& key, const Bytes& iv, const Bytes& ciphertext)
{
    Array<uint8_t>* in = In(ciphertext, "inputBuffer");
    const std::size_t n = static_cast<std::size_t>(in->Length());
    if (n == 0 || n % 8 != 0)
        Fail("Length of the data to decrypt is invalid.");
    std::vector<uint8_t> plain = Cfb8(false, key, iv, in->Data(), n);
    const uint8_t pad = plain.back();
    bool ok = pad >= 1 && pad <= 8;
    for (std::size_t i = 0; ok && i < pad; ++i)
        ok = plain[plain.size() - 1 - i] == pad;
    if (!ok)
        Fail("Padding is invalid and cannot be removed.");
    return Out(plain.data(), plain.size() - pad);
}

Bytes RandomBytes(int32_t count)
{
    if (count < 0)
        ThrowArgumentOutOfRange("count");
    Bytes b = Array<uint8_t>::New(count);
    if (count && RAND_bytes(b->Data(), count) != 1)
        Fail("no random bytes");
    return b;
}
}
