#pragma once
#include <string>

// The engine's questions to the platform about its folders.

// The application bundle's path.
std::string GetApplicationContentsPath();
// The user's documents and caches folders in the application's sandbox; they may
// not exist yet.
std::string GetUserDocumentsFolder();
std::string GetUserCachesFolder();
// Marks the file so that device backups skip it; a failure is ignored.
void SetNoBackupAttribute(const std::string& path);
