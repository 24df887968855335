/*
 * Keeps secrets as a list of items in one AES-256-GCM file, keychain.db, which shares a folder
 * with its key and lock files. Find, Add, Update and Delete check the folder, take the FileLock
 * and Read the whole list into memory; the last three pass a changed list to Write before the lock
 * ends. Read and Write get the key from Key, which looks in the environment first and then in
 * keychain.key. A store that cannot be opened goes to Quarantine and counts as empty, while a key
 * that is present but unusable is an error and leaves the store in place.
 */
#include "plat/keychain.h"

#include "plat/files.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace
{
// Layout of keychain.db: magic in bytes 0-3, version in 4-7, key id in 8-15, nonce in 16-27, then
// the ciphertext, then the tag in the last 16 bytes. Read and Write use these offsets as literals
// (4, 8, 8 + kKeyIdBytes), so a change here must be made in both.
constexpr char kMagic[4] = {'V', 'K', 'C', '1'};
constexpr uint32_t kVersion = 1;
constexpr size_t kKeyIdBytes = 8;
constexpr size_t kNonceBytes = 12;
// 4 + 4 + 8 + 12 = 28 bytes. They stay unencrypted but are authenticated along with the
// ciphertext.
constexpr size_t kHeaderBytes = 4 + 4 + kKeyIdBytes + kNonceBytes;
constexpr size_t kTagBytes = 16;
constexpr size_t kKeyBytes = 32;

// The mutex and the path below are function-local statics, built on first use, so other static
// initialisers can already call SetStateRoot or GetStateRoot. StateRootPath is to be touched with
// this mutex held.
std::mutex& StateRootLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}
std::string& StateRootPath()
{
    static std::string s_Path;
    return s_Path;
}

std::atomic<void (*)(const std::string&)> g_LogSink{nullptr};

void LogError(const std::string& line)
{
    // The pointer is loaded once, so a sink reset to null by another thread between the test and
    // the call cannot be called as null.
    if (auto sink = g_LogSink.load())
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Holds the keychain's lock file locked for writing (processes on one state root
// take turns); the lock ends when the descriptor closes.
class FileLock
{
public:
    explicit FileLock(const std::string& path)
    {
        m_Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_Fd < 0)
            return;
        // Zeroed l_start and l_len together with SEEK_SET cover the whole file, whatever its
        // length.
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // F_SETLKW sleeps until the current holder lets go. A signal may end that sleep with
        // EINTR, which is no failure, so the wait starts again; other errors leave m_Fd at -1 and
        // Held() false.
        while (::fcntl(m_Fd, F_SETLKW, &lock) != 0)
        {
            if (errno != EINTR)
            {
                ::close(m_Fd);
                m_Fd = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    // A copy would close the same descriptor a second time and end the lock early.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};

// The folder 0700, made when missing.
bool EnsureFolder(const std::string& folder)
{
    std::error_code error;
    // The error is not looked at: whether a directory exists afterwards decides, which also covers
    // a folder that was there before. Its mode is then set as well, so an older, wider folder is
    // narrowed.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder))
        return false;
    ::chmod(folder.c_str(), 0700);
    return true;
}

std::string Base64(const std::vector<uint8_t>& bytes)
{
    // Four characters for each started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes: 4 bytes need 4 * ((4 + 2) / 3) + 1 = 9. The resize below drops the
    // NUL again.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

bool FromBase64(std::string_view text, std::vector<uint8_t>& out)
{
    // Padded Base64 comes in groups of four characters, so another length is refused before
    // decoding.
    if (text.size() % 4 != 0)
        return false;
    out.assign(text.size() / 4 * 3 + 1, 0);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0)
        return false;
    // EVP_DecodeBlock counts padding as zero bytes: "YQ==" gives n = 3, and the two '=' take 2
    // off, leaving the one real byte.
    size_t size = static_cast<size_t>(n);
    if (!text.empty() && text.back() == '=')
        size -= (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    out.resize(size);
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Derives the id stored in the file header: the first 8 of the 32 digest bytes. Read compares it
// to recognise a file sealed with another key before it decrypts anything.
void KeyId(const std::vector<uint8_t>& key, uint8_t out[kKeyIdBytes])
{
    uint8_t digest[SHA256_DIGEST_LENGTH];
    // A different input than the key itself: "keychain key id" ‖ key.
    std::vector<uint8_t> input{'k', 'e', 'y', 'c', 'h', 'a', 'i', 'n', ' ', 'k', 'e', 'y', ' ', 'i', 'd'};
    input.insert(input.end(), key.begin(), key.end());
    SHA256(input.data(), input.size(), digest);
    // The input holds a full copy of the key, so it is wiped before its memory is freed.
    OPENSSL_cleanse(input.data(), input.size());
    std::memcpy(out, digest, kKeyIdBytes);
}

bool Same(std::string_view a, const std::string& b) { return a == b; }
}

void SetStateRoot(const std::string& path)
{
    std::lock_guard<std::mutex> guard(StateRootLock());
    StateRootPath() = path;
}

// Returns a copy, because a reference would be used after the guard has released the path.
std::string GetStateRoot()
{
    std::lock_guard<std::mutex> guard(StateRootLock());
    // An empty path means the default, so SetStateRoot("") brings it back. It is made absolute
    // once and kept: with /work as current directory it becomes /work/run/device, and a later
    // chdir does not move it.
    if (StateRootPath().empty())
        StateRootPath() = std::filesystem::absolute("run/device").lexically_normal().string();
    return StateRootPath();
}

// The folder is fixed when the object is made; a later SetStateRoot does not move an existing
// Keychain.
Keychain Keychain::Default()
{
    return Keychain(GetStateRoot() + "/keychain");
}

Keychain::Keychain(std::string folder) : m_Folder(std::move(folder)) {}

void Keychain::SetLogSink(void (*sink)(const std::string& line))
{
    g_LogSink.store(sink);
}

// On success key holds 32 bytes and status is left untouched; on failure status says why. Read
// passes create = false, so that looking never makes a key, and Write passes true. Both run under
// the caller's FileLock, which keeps two processes from making different keys.
bool Keychain::Key(std::vector<uint8_t>& key, bool create, int32_t& status)
{
    key.clear();
    // A non-empty variable settles the matter: a malformed value fails with kParam rather than
    // falling back to the key file, which would seal the store with a key the user did not choose.
    if (const char* hex = std::getenv(kKeyEnvironment); hex != nullptr && *hex != '\0')
    {
        const size_t length = std::strlen(hex);
        if (length != 2 * kKeyBytes)
        {
            LogError("Keychain: " + std::string(kKeyEnvironment) + " must hold 64 hexadecimal digits");
            status = kParam;
            return false;
        }
        for (size_t i = 0; i < kKeyBytes; ++i)
        {
            const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0)
            {
                LogError("Keychain: " + std::string(kKeyEnvironment) + " must hold 64 hexadecimal digits");
                OPENSSL_cleanse(key.data(), key.size());
                key.clear();
                status = kParam;
                return false;
            }
            // Two digits make one byte, the high one first: "4f" gives 4 * 16 + 15 = 79.
            key.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        return true;
    }
    const std::string path = m_Folder + "/keychain.key";
    std::string bytes;
    if (ReadFileLimited(path, kKeyBytes, bytes) == ReadResult::Ok && bytes.size() == kKeyBytes)
    {
        key.assign(bytes.begin(), bytes.end());
        OPENSSL_cleanse(bytes.data(), bytes.size());
        return true;
    }
    // A key file that exists but does not yield exactly 32 bytes must not count as missing. With
    // kItemNotFound, Read would set a perfectly good store aside, and a Write would go on to make
    // a new key.
    if (std::filesystem::exists(path))
    {
        LogError("Keychain: the key file " + path + " is unreadable");
        status = kIOError;
        return false;
    }
    if (!create)
    {
        status = kItemNotFound;
        return false;
    }
    key.resize(kKeyBytes);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
    {
        status = kIOError;
        return false;
    }
    // O_EXCL makes this a creation or a failure, so an existing key is not overwritten; mode 0600
    // applies from the first moment.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A short write counts as a failure. The fsync comes before Write seals anything with this
    // key, since a store that reached the disk without its key could not be read again.
    bool written = fd >= 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!written)
    {
        OPENSSL_cleanse(key.data(), key.size());
        key.clear();
        std::remove(path.c_str());
        LogError("Keychain: cannot write the key file " + path);
        status = kIOError;
        return false;
    }
    return true;
}

// Renames the store to the first free numbered name, so earlier ones are kept: with .corrupt-1 and
// .corrupt-2 present it takes .corrupt-3. The reason is worded as the rest of a sentence whose
// subject is the path, as in "has no key file".
void Keychain::Quarantine(const std::string& reason)
{
    const std::string path = m_Folder + "/keychain.db";
    for (int n = 1; n < 100000; ++n)
    {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (std::filesystem::exists(aside))
            continue;
        std::rename(path.c_str(), aside.c_str());
        LogError("Keychain: " + path + " " + reason + "; moved aside to " + aside + ", the keychain starts empty");
        return;
    }
}

// Accepts a list as a whole or not at all: one entry with a missing or mistyped field fails it.
// Entries read before the bad one are still in items then, so Read clears them. Unknown members
// are ignored.
bool Keychain::ParseItems(std::string_view json, std::vector<Item>& items)
{
    items.clear();
    // Nesting is checked first because rapidjson's default parser recurses, and deep input could
    // use up the stack.
    if (!JsonNestingWithin(json))
        return false;
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError() || !document.IsArray())
        return false;
    for (const rapidjson::Value& entry : document.GetArray())
    {
        if (!entry.IsObject())
            return false;
        Item item;
        std::string* texts[] = {&item.itemClass, &item.service, &item.account, &item.label};
        const char* names[] = {"class", "service", "account", "label"};
        for (int i = 0; i < 4; ++i)
        {
            auto it = entry.FindMember(names[i]);
            if (it == entry.MemberEnd() || !it->value.IsString())
                return false;
            // The explicit length keeps strings that contain a NUL character whole.
            texts[i]->assign(it->value.GetString(), it->value.GetStringLength());
        }
        auto data = entry.FindMember("data");
        if (data == entry.MemberEnd() || !data->value.IsString() ||
            !FromBase64(std::string_view(data->value.GetString(), data->value.GetStringLength()), item.data))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

// Load::Ok covers a list that was read, a store that does not exist yet and one that was just set
// aside; the last two leave items empty. After Load::Failed, status holds the error. Since this
// may rename the store, even a plain Find needs the lock.
Keychain::Load Keychain::Read(std::vector<Item>& items, int32_t& status)
{
    items.clear();
    const std::string path = m_Folder + "/keychain.db";
    std::string file;
    const ReadResult read = ReadFileLimited(path, kMaxFileBytes, file);
    // Missing is believed only when nothing exists at the path; otherwise the file is there but
    // could not be read, and is set aside below.
    if (read == ReadResult::Missing && !std::filesystem::exists(path))
        return Load::Ok;
    if (read != ReadResult::Ok)
    {
        Quarantine(DescribeReadResult(read, kMaxFileBytes));
        return Load::Ok;
    }
    std::vector<uint8_t> key;
    if (!Key(key, false, status))
    {
        if (status == kItemNotFound)
        {
            // Items without the key that sealed them cannot be read.
            Quarantine("has no key file");
            // The missing key has been dealt with, so its status must not reach the caller as an
            // error.
            status = kSuccess;
            return Load::Ok;
        }
        return Load::Failed;
    }
    uint8_t keyId[kKeyIdBytes];
    KeyId(key, keyId);
    // The length test comes first: it keeps the header reads in bounds and the subtraction for
    // cipherBytes from wrapping. The least accepted is 28 + 16 = 44 bytes, an empty ciphertext.
    bool ok = file.size() >= kHeaderBytes + kTagBytes && std::memcmp(file.data(), kMagic, 4) == 0;
    uint32_t version = 0;
    if (ok)
    {
        std::memcpy(&version, file.data() + 4, 4);
        ok = version == kVersion && std::memcmp(file.data() + 8, keyId, kKeyIdBytes) == 0;
    }
    std::string plain;
    if (ok)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
        const unsigned char* nonce = bytes + 8 + kKeyIdBytes;
        const size_t cipherBytes = file.size() - kHeaderBytes - kTagBytes;
        plain.resize(cipherBytes);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, last = 0;
        // The order matters to GCM: cipher, nonce length, then key and nonce, then the header with
        // a null output, which authenticates it without decrypting. The plaintext is provisional
        // until EVP_DecryptFinal_ex has checked the tag, so nothing may use it before ok is known.
        ok = ctx != nullptr && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
             EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
             EVP_DecryptInit_ex(ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
             EVP_DecryptUpdate(ctx, nullptr, &n, bytes, static_cast<int>(kHeaderBytes)) == 1 &&
             EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n, bytes + kHeaderBytes,
                               static_cast<int>(cipherBytes)) == 1 &&
             EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                                 const_cast<unsigned char*>(bytes + kHeaderBytes + cipherBytes)) == 1 &&
             EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &last) == 1;
        EVP_CIPHER_CTX_free(ctx);
    }
    OPENSSL_cleanse(key.data(), key.size());
    // The parser sees the plaintext only if authentication succeeded, as ok is tested first.
    if (!ok || !ParseItems(plain, items))
    {
        OPENSSL_cleanse(plain.data(), plain.size());
        items.clear();
        Quarantine("cannot be authenticated or read");
        return Load::Ok;
    }
    OPENSSL_cleanse(plain.data(), plain.size());
    return Load::Ok;
}

// Seals the whole list anew and replaces the store, so the caller must pass the items it wants to
// keep too, read under the same lock.
int32_t Keychain::Write(const std::vector<Item>& items)
{
    int32_t status = kSuccess;
    std::vector<uint8_t> key;
    // Callers use kItemNotFound for "no such item", so a failed write must not return it.
    if (!Key(key, true, status))
        return status == kItemNotFound ? kIOError : status;
    rapidjson::StringBuffer buffer;
    {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartArray();
        for (const Item& item : items)
        {
            writer.StartObject();
            writer.Key("class");
            writer.String(item.itemClass.data(), static_cast<rapidjson::SizeType>(item.itemClass.size()));
            writer.Key("service");
            writer.String(item.service.data(), static_cast<rapidjson::SizeType>(item.service.size()));
            writer.Key("account");
            writer.String(item.account.data(), static_cast<rapidjson::SizeType>(item.account.size()));
            writer.Key("label");
            writer.String(item.label.data(), static_cast<rapidjson::SizeType>(item.label.size()));
            writer.Key("data");
            // Item data may be arbitrary bytes, which a JSON string cannot carry, hence Base64.
            // The encoded copy is as secret as the data and is wiped after use.
            std::string data = Base64(item.data);
            writer.String(data.data(), static_cast<rapidjson::SizeType>(data.size()));
            OPENSSL_cleanse(data.data(), data.size());
            writer.EndObject();
        }
        writer.EndArray();
    }
    std::vector<unsigned char> file(kHeaderBytes + buffer.GetSize() + kTagBytes);
    std::memcpy(file.data(), kMagic, 4);
    std::memcpy(file.data() + 4, &kVersion, 4);
    KeyId(key, file.data() + 8);
    unsigned char* nonce = file.data() + 8 + kKeyIdBytes;
    // A fresh random nonce for each write: using one twice with the same key would break GCM's
    // secrecy and its authentication.
    bool ok = RAND_bytes(nonce, static_cast<int>(kNonceBytes)) == 1;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, last = 0;
    // The header must be complete by now, as its 28 bytes are authenticated here and Read checks
    // the same ones. GCM ciphertext is as long as its plaintext, so the tag lands directly behind
    // it: a list of 100 JSON bytes has its tag at 128 and makes a 144-byte file.
    ok = ok && ctx != nullptr && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
         EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
         EVP_EncryptUpdate(ctx, nullptr, &n, file.data(), static_cast<int>(kHeaderBytes)) == 1 &&
         EVP_EncryptUpdate(ctx, file.data() + kHeaderBytes, &n, reinterpret_cast<const unsigned char*>(buffer.GetString()),
                           static_cast<int>(buffer.GetSize())) == 1 &&
         EVP_EncryptFinal_ex(ctx, file.data() + kHeaderBytes + n, &last) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                             file.data() + kHeaderBytes + buffer.GetSize()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(const_cast<char*>(buffer.GetString()), buffer.GetSize());
    if (!ok)
        return kIOError;

    const std::string path = m_Folder + "/keychain.db";
    std::string failure;
    if (!ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), failure, 0600,
                     true))
    {
        LogError("Keychain: " + failure);
        return kIOError;
    }
    return kSuccess;
}

Keychain::FindResult Keychain::Find(std::string_view itemClass, std::string_view service, std::string_view account)
{
    FindResult result;
    // Without a folder there is nothing to find, and the lock file is not created, so a lookup
    // leaves no trace on disk.
    if (!std::filesystem::is_directory(m_Folder))
        return result;
    FileLock lock(m_Folder + "/keychain.lock");
    if (!lock.Held())
    {
        result.status = kIOError;
        return result;
    }
    std::vector<Item> items;
    int32_t status = kSuccess;
    if (Read(items, status) == Load::Failed)
    {
        result.status = status;
        return result;
    }
    for (Item& item : items)
        if (Same(itemClass, item.itemClass) && Same(service, item.service) && Same(account, item.account))
        {
            result.status = kSuccess;
            // The match is moved out, so the wiping loop below clears the other items' data and
            // not the caller's result.
            result.data = std::move(item.data);
            break;
        }
    for (Item& item : items)
        OPENSSL_cleanse(item.data.data(), item.data.size());
    return result;
}

int32_t Keychain::Add(std::string_view itemClass, std::string_view service, std::string_view account,
                      std::string_view label, const std::vector<uint8_t>& data)
{
    // The folder has to exist before the lock, because the lock file lives in it.
    if (!EnsureFolder(m_Folder))
        return kIOError;
    FileLock lock(m_Folder + "/keychain.lock");
    if (!lock.Held())
        return kIOError;
    std::vector<Item> items;
    int32_t status = kSuccess;
    if (Read(items, status) == Load::Failed)
        return status;
    // Class, service and account identify an item. The label does not count, so the same three
    // with another label are still a duplicate.
    for (const Item& item : items)
        if (Same(itemClass, item.itemClass) && Same(service, item.service) && Same(account, item.account))
            return kDuplicateItem;
    items.push_back(Item{std::string(itemClass), std::string(service), std::string(account), std::string(label), data});
    status = Write(items);
    for (Item& item : items)
        OPENSSL_cleanse(item.data.data(), item.data.size());
    return status;
}

// The label comes before the account here, unlike in Add. It is one more condition for the match
// and is not changed; the data is what gets replaced.
int32_t Keychain::Update(std::string_view itemClass, std::string_view service, std::string_view label,
                         std::string_view account, const std::vector<uint8_t>& data)
{
    if (!std::filesystem::is_directory(m_Folder))
        return kItemNotFound;
    FileLock lock(m_Folder + "/keychain.lock");
    if (!lock.Held())
        return kIOError;
    std::vector<Item> items;
    int32_t status = kSuccess;
    if (Read(items, status) == Load::Failed)
        return status;
    status = kItemNotFound;
    for (Item& item : items)
        if (Same(itemClass, item.itemClass) && Same(service, item.service) && Same(label, item.label) &&
            Same(account, item.account))
        {
            // The old secret is wiped first, since the assignment may free its buffer or leave its
            // tail behind a shorter value.
            OPENSSL_cleanse(item.data.data(), item.data.size());
            item.data = data;
            status = kSuccess;
        }
    // Without a match the store is not rewritten.
    if (status == kSuccess)
        status = Write(items);
    for (Item& item : items)
        OPENSSL_cleanse(item.data.data(), item.data.size());
    return status;
}

int32_t Keychain::Delete(std::string_view itemClass, std::string_view service, std::string_view account)
{
    if (!std::filesystem::is_directory(m_Folder))
        return kItemNotFound;
    FileLock lock(m_Folder + "/keychain.lock");
    if (!lock.Held())
        return kIOError;
    std::vector<Item> items;
    int32_t status = kSuccess;
    if (Read(items, status) == Load::Failed)
        return status;
    const size_t before = items.size();
    std::erase_if(items, [&](const Item& item) {
        return Same(itemClass, item.itemClass) && Same(service, item.service) && Same(account, item.account);
    });
    // An unchanged count means that nothing matched, and the file is left alone. Deleting the last
    // item writes an empty list rather than removing the file.
    status = items.size() == before ? kItemNotFound : Write(items);
    for (Item& item : items)
        OPENSSL_cleanse(item.data.data(), item.data.size());
    return status;
}
} // namespace plat
