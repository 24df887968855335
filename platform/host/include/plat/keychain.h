#pragma once
// The keychain: generic-password items kept outside the sandbox, under the device
// state root, so that they survive a reinstallation. The items live in one file,
// <state-root>/keychain/keychain.db, encrypted whole with AES-256-GCM:
//   "VKC1" | version (u32 LE) | key id (8 bytes) | nonce (12 bytes) | ciphertext | tag (16 bytes)
// where the first 28 bytes are the associated data and the plaintext is a JSON
// array of {"class", "service", "account", "label", "data" (Base64)}. Every write
// encrypts afresh with a new nonce and replaces the file atomically; a lock file
// serialises processes sharing one state root. The key is VANTA_KEYCHAIN_KEY (64
// hexadecimal digits) when set, else 32 random bytes in keychain.key (0600), made
// on first use. A file that cannot be read or authenticated is moved aside to
// keychain.db.corrupt-<n>, an error is logged and the keychain reads as empty.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat
{
// The device-wide state folder (keychain, store, notifications): the host sets it
// from --run-dir; until then it is ./run/device, made absolute on first use.
void SetStateRoot(const std::string& path);
std::string GetStateRoot();

class Keychain
{
public:
    // Status codes in the platform's numbers.
    static constexpr int32_t kSuccess = 0;
    static constexpr int32_t kItemNotFound = -25300;
    static constexpr int32_t kDuplicateItem = -25299;
    static constexpr int32_t kDecode = -26275;
    static constexpr int32_t kIOError = -36;
    static constexpr int32_t kParam = -50;

    static constexpr const char* kGenericPassword = "genp";
    static constexpr const char* kKeyEnvironment = "VANTA_KEYCHAIN_KEY";
    static constexpr size_t kMaxFileBytes = 4u << 20;

    struct FindResult
    {
        int32_t status = kItemNotFound;
        std::vector<uint8_t> data;
    };

    // The keychain of the current state root.
    static Keychain Default();
    // The keychain in <folder>/keychain.db (the folder is made 0700 on first write).
    explicit Keychain(std::string folder);

    FindResult Find(std::string_view itemClass, std::string_view service, std::string_view account);
    // kDuplicateItem when an item of the class, service and account exists.
    int32_t Add(std::string_view itemClass, std::string_view service, std::string_view account, std::string_view label,
                const std::vector<uint8_t>& data);
    // Replaces the data of the item matching all four attributes.
    int32_t Update(std::string_view itemClass, std::string_view service, std::string_view label,
                   std::string_view account, const std::vector<uint8_t>& data);
    int32_t Delete(std::string_view itemClass, std::string_view service, std::string_view account);

    const std::string& Folder() const { return m_Folder; }

    // Where error lines go (stderr by default); null restores stderr.
    static void SetLogSink(void (*sink)(const std::string& line));

    struct Item
    {
        std::string itemClass, service, account, label;
        std::vector<uint8_t> data;
    };
    // The item list of a decrypted file; false for text that is not such a list.
    static bool ParseItems(std::string_view json, std::vector<Item>& items);

private:
    enum class Load
    {
        Ok,
        Failed,
    };
    Load Read(std::vector<Item>& items, int32_t& status);
    int32_t Write(const std::vector<Item>& items);
    bool Key(std::vector<uint8_t>& key, bool create, int32_t& status);
    void Quarantine(const std::string& reason);

    std::string m_Folder;
};
} // namespace plat
