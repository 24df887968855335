#include "runtime/gfx/gles/ProgramBinaryCache.h"

#include "runtime/core/files/File.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/gfx/gles/GlesFunctions.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int64_t kMaxProgramBinaryFileSize = int64_t(256) << 20;
std::string g_Folder;

// Two independent 64-bit hashes of the pair (the texts are length-prefixed so that
// moving text between them changes the name).
uint64_t HashPair(const std::string& a, const std::string& b, uint64_t seed, uint64_t prime)
{
    uint64_t h = seed;
    auto mix = [&](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            h ^= bytes[i];
            h *= prime;
        }
    };
    const uint64_t la = a.size(), lb = b.size();
    mix(&la, sizeof la);
    mix(a.data(), a.size());
    mix(&lb, sizeof lb);
    mix(b.data(), b.size());
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}
} // namespace

bool InitProgramBinaryCache(const std::string& rendererName)
{
    if (rendererName.find("Immersion") != std::string::npos || rendererName.find("GC1000") != std::string::npos)
        return false;
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    if (!ext || !ext->getProgramBinary || !ext->programBinary)
        return false;
    GLint formats = 0;
    GL().GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    if (formats <= 0)
        return false;
    g_Folder = GetTemporaryCachePath() + "/VantaShaderCache/";
    CreateDirectoryRecursive(g_Folder); // a failure shows later as files that cannot be opened
    return true;
}

std::string ProgramBinaryCacheFile(const std::string& vertexText, const std::string& fragmentText)
{
    char name[33];
    std::snprintf(name, sizeof name, "%016llx%016llx",
                  static_cast<unsigned long long>(HashPair(vertexText, fragmentText, 0xCBF29CE484222325ull,
                                                           0x100000001B3ull)),
                  static_cast<unsigned long long>(HashPair(vertexText, fragmentText, 0x84222325CBF29CE4ull,
                                                           0x880355F21E6D1965ull)));
    return g_Folder + name;
}

bool LoadCachedProgramBinary(GLuint program, const std::string& cacheFile)
{
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    if (g_Folder.empty() || !ext || !ext->programBinary)
        return false;
    // Far beyond any program binary: not a file of ours. The size is checked before
    // anything is read, so a huge file costs no memory.
    const int64_t size = FileSizeAtPath(cacheFile);
    if (size < 4 || size > kMaxProgramBinaryFileSize)
        return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!ReadBytesFromFile(cacheFile, bytes.data(), bytes.size()))
        return false;
    uint32_t format;
    std::memcpy(&format, bytes.data(), 4);
    ext->programBinary(program, format, bytes.data() + 4, static_cast<GLint>(bytes.size() - 4));
    GLint linked = GL_FALSE;
    GL().GetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void StoreProgramBinary(GLuint program, const std::string& cacheFile)
{
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    if (g_Folder.empty() || !ext || !ext->getProgramBinary)
        return;
    GLint length = 0;
    GL().GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
    if (length <= 0)
        return;
    std::vector<unsigned char> bytes(static_cast<size_t>(length) + 4);
    GLenum format = 0;
    GLsizei written = 0;
    ext->getProgramBinary(program, length, &written, &format, bytes.data() + 4);
    if (written <= 0 || written > length)
        return;
    const uint32_t word = format;
    std::memcpy(bytes.data(), &word, 4);
    // Written whole under a temporary name, then renamed, so a crash never leaves a
    // half-written binary under the real name.
    const std::string temporary = cacheFile + ".tmp";
    // A temporary name taken by something that is not a regular file is refused and left.
    if ((!WriteWholeFile(bytes.data(), static_cast<size_t>(written) + 4, temporary) ||
         !RenamePath(temporary, cacheFile)) &&
        FileExists(temporary))
        std::remove(temporary.c_str());
}
