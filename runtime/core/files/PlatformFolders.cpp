/*
 * Forwards folder questions and the backup mark straight to the platform layer, holding no state
 * and creating no folder itself.
 */
#include "runtime/core/files/PlatformFolders.h"

#include "plat/bundle.h"
#include "plat/sandbox.h"

std::string GetApplicationContentsPath()
{
    return plat::Bundle::Main().GetPath();
}

std::string GetUserDocumentsFolder()
{
    return plat::GetDocumentsDirectory();
}

std::string GetUserCachesFolder()
{
    return plat::GetCachesDirectory();
}

void SetNoBackupAttribute(const std::string& path)
{
    plat::SetNoBackupAttribute(path.c_str());
}
