#pragma once
#include <string>

namespace plat
{
// The application's sandbox ("home"). The host sets it from --home or --run-dir;
// until then it is ./run/home, made absolute against the working directory on
// first use. The folders below are named, not created; callers create them.
//   <home>/Documents             documents folder
//   <home>/Library               library folder
//   <home>/Library/Caches        caches folder
//   <home>/Library/Preferences   user defaults
void SetHomeDirectory(const std::string& path);
std::string GetHomeDirectory();
std::string GetDocumentsDirectory();
std::string GetLibraryDirectory();
std::string GetCachesDirectory();
std::string GetPreferencesDirectory();

// Marks a file or folder so that device backups skip it: the extended attribute
// "com.apple.MobileBackup" (in the user namespace here) set to the one byte 1.
// 0 on success, -1 on failure (for example a file system without user attributes).
int SetNoBackupAttribute(const char* path);
// The name under which SetNoBackupAttribute stores the attribute.
constexpr const char* kNoBackupAttributeName = "user.com.apple.MobileBackup";

// 16 bytes from the system's UUID generator (random-based when available).
void GenerateUUID(unsigned char out[16]);
} // namespace plat
