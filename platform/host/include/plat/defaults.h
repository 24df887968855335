#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace plat
{
// One value of the user defaults with the platform's type encoding. Numbers keep
// the encoding they were stored with: 'i' int32, 'q' int64, 'f' float, 'd' double,
// 'c' bool. Entries of other kinds (data, arrays, dictionaries, or entries this
// version does not understand) read as Other and are kept unchanged in the file.
struct DefaultsValue
{
    enum class Kind
    {
        Number,
        String,
        Other,
    };

    Kind kind = Kind::Other;
    char type = 0;       // the number's encoding; 0 for strings and others
    int64_t integer = 0; // 'i', 'q', 'c'
    double real = 0.0;   // 'f', 'd'
    std::string text;    // strings

    bool IsNumber() const { return kind == Kind::Number; }
    bool IsString() const { return kind == Kind::String; }
};

// The user defaults store: a typed JSON file
//   {"key": {"t": "i", "v": 5}, "name": {"t": "s", "v": "text"}, ...}
// Reads and writes work on the copy in memory; Synchronize writes the whole file
// (temporary file, fsync, rename), so a crash never leaves half a file. A file
// that cannot be parsed is moved aside to "<file>.corrupt" and the store starts
// empty. Thread-safe.
class UserDefaults
{
public:
    // The application's store, <preferences>/<bundle id>.json. When the sandbox or
    // the bundle identifier changes, the next call writes the unsynchronized changes
    // of the old place to its file and opens the store of the new place.
    static UserDefaults& Standard();

    explicit UserDefaults(const std::string& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    std::optional<DefaultsValue> ValueForKey(const std::string& key);
    bool HasKey(const std::string& key);

    void SetInteger(const std::string& key, int32_t value);
    void SetLongLong(const std::string& key, int64_t value);
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetBool(const std::string& key, bool value);
    void SetString(const std::string& key, const std::string& value);
    void RemoveObjectForKey(const std::string& key);

    // Writes the store when it has changed since it was read or last written.
    // False when the file could not be written (the changes stay in memory).
    bool Synchronize();
    // Drops the copy in memory and reads the file again.
    void Reload();

    std::string GetFilePath();

private:
    struct Store;

    void OpenLocked(const std::string& filePath);
    void LoadLocked();
    bool WriteLocked();

    std::mutex m_Mutex;
    std::string m_FilePath;
    std::unique_ptr<Store> m_Store;
    bool m_Dirty = false;
};
} // namespace plat
