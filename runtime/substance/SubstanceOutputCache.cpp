// The output cache of procedural materials with loading behaviour 4 or 5: each computed
// output's pixels in a file of a bundle-cache entry named after the material's hash, read
// instead of rendering while no input changed since the material was last transferred.
// Both directions run on the worker, inside the computation.
#include "runtime/assets/BundleCache.h"
#include "runtime/core/files/File.h"
#include "runtime/core/files/PlatformFolders.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/substance/ProceduralMaterial.h"
#include "runtime/substance/ProceduralTexture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// On disk the record holds a 32-bit pointer slot: 12 bytes, then the pixel byte count.
constexpr size_t kRecordSize = 12;
constexpr int kMaxSide = 2048;

bool UsesCache(const ProceduralMaterial& material)
{
    return material.m_LoadingBehavior == ProceduralMaterial::LoadingBehavior_GenerateWhileLoadingCached ||
           material.m_LoadingBehavior == ProceduralMaterial::LoadingBehavior_OnDemandCached;
}

// Uses the high half of the UID, the one that does not depend on the link, so later runs find the
// same file. The UID 0x0000000500000009 gives "5.cache".
std::string FileName(const ProceduralTexture& texture)
{
    char name[24];
    std::snprintf(name, sizeof name, "%u.cache", static_cast<unsigned>(texture.GetSubstanceTextureUID() >> 32));
    return name;
}

// Bytes of all levels of an output of the texture's device format (0 levels: the chain).
int64_t OutputByteCount(int width, int height, int mipCount, int format)
{
    return CalculateMipMappedImageSize(width, height, format, mipCount == 0 ? CalculateMipMapCount(width, height, 1) : mipCount);
}

// Bytes 0 to 3, the pointer slot, stay zero, so no memory address reaches the disk. Width and
// height take two bytes each at 4 and 6, and four single-byte fields fill 8 to 11. DecodeRecord
// must keep to the same offsets.
void EncodeRecord(const SubstanceTextureOutput& output, uint8_t record[kRecordSize])
{
    std::memset(record, 0, kRecordSize);
    std::memcpy(record + 4, &output.width, 2);
    std::memcpy(record + 6, &output.height, 2);
    record[8] = output.pixelFormat;
    record[9] = output.channelsOrder;
    record[10] = output.mipmapCount;
    record[11] = output.reserved;
}

// Does not touch the buffer field, which the caller has to set.
void DecodeRecord(const uint8_t record[kRecordSize], SubstanceTextureOutput& output)
{
    std::memcpy(&output.width, record + 4, 2);
    std::memcpy(&output.height, record + 6, 2);
    output.pixelFormat = record[8];
    output.channelsOrder = record[9];
    output.mipmapCount = record[10];
    output.reserved = record[11];
}

// A failed read counts as an empty list, and names gathered before the failure are dropped.
std::vector<std::string> EntryList(const std::string& folder)
{
    std::vector<std::string> names;
    if (!folder.empty() && !BundleCache::ReadEntryInfo(folder, nullptr, &names))
        names.clear();
    return names;
}

// Removes every occurrence of the path, and does nothing when it is not listed.
void Forget(std::vector<std::string>& list, const std::string& path)
{
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
} // namespace

std::string ProceduralMaterial::GetCacheFolder() const
{
    std::string name;
    for (uint8_t byte : m_Hash.bytes)
        name += std::to_string(static_cast<int>(byte));
    return GetBundleCacheRegistry().GetActiveCache().BuildEntryPath(name, true);
}

// The path is filled in before anything can fail, because the caller deletes that file on failure.
// Once the file has been opened, a failure may leave an entry in outputs, possibly with a buffer,
// which the caller has to free and erase.
bool ProceduralMaterial::ReadCacheFile(std::string& path, SubstanceOutputs& outputs, const std::string& folder,
                                       ProceduralTexture* texture)
{
    path = folder + "/" + FileName(*texture);
    std::unique_ptr<FILE, FileCloser> file(OpenFileStream(path, FileOpenMode::Read));
    if (!file)
        return false;
    SubstanceTextureOutput& record = outputs[texture];
    uint8_t header[kRecordSize + 4];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        return false;
    DecodeRecord(header, record);
    // Stays null until the allocation below, so the caller's clean-up frees a buffer only if there
    // is one.
    record.buffer = nullptr;
    uint32_t count = 0;
    std::memcpy(&count, header + kRecordSize, 4);
    // The file is outside input: the count must be what the record's size and levels
    // hold, and the file exactly that long.
    if (record.width == 0 || record.height == 0 || record.width > kMaxSide || record.height > kMaxSide ||
        static_cast<int64_t>(count) !=
            OutputByteCount(record.width, record.height, record.mipmapCount, texture->GetDeviceFormat()) ||
        FileSizeAtPath(path) != static_cast<int64_t>(sizeof header) + count)
        return false;
    record.buffer = SubstanceSystem::OnMalloc(count, 16);
    if (record.buffer == nullptr)
        return false;
    if (std::fread(record.buffer, 1, count, file.get()) != count)
        return false;
    return true;
}

// Returns 1 only when every resolved texture was read from its file. On a partial result the
// outputs that were read are still passed on, and cachedSet names them by package UID so that
// SaveCachedOutputs does not write them again.
int ProceduralMaterial::LoadCachedOutputs(SubstanceOutputs& outputs, std::set<uint32_t>& cachedSet)
{
    if (!UsesCache(*this) || (m_Flags & Flag_InputsChangedSinceSave) != 0)
        return 0;
    const std::string folder = GetCacheFolder();
    // Without an entry folder nothing is read or written (never under the root).
    if (folder.empty())
        return 0;
    std::vector<std::string> list = EntryList(folder);
    if (list.empty())
        return 0;
    int result = 1;
    SubstanceOutputs read;
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        if (texture == nullptr)
            continue;
        std::string path;
        if (ReadCacheFile(path, read, folder, texture))
            cachedSet.insert(static_cast<uint32_t>(texture->GetSubstanceTextureUID() >> 32));
        else
        {
            // The bad file has to go as well as its list entry: WriteCacheFile accepts an existing
            // file for a baked or computed texture without looking inside.
            RemovePathRecursively(path);
            Forget(list, path);
            auto found = read.find(texture);
            if (found != read.end())
            {
                if (found->second.buffer)
                    FreeWithLabel(found->second.buffer, kMemSubstance);
                read.erase(found);
            }
            result = 0;
        }
    }
    // With a substance system the results are handed to it and the caller's outputs are left as
    // they were.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetCurrentOutputs(read);
    else
        outputs = read;
    if (list.empty())
    {
        RemovePathRecursively(folder);
        return 0;
    }
    // One timestamp goes to both the entry's info and the cache's own record, so the two agree.
    const int32_t now = BundleCache::GetTime();
    BundleCache::WriteEntryInfo(folder, list, now);
    GetBundleCacheRegistry().GetActiveCache().UpdateEntryTime(folder, now);
    return result;
}

bool ProceduralMaterial::WriteCacheFile(std::string& path, const std::string& folder, ProceduralTexture* texture,
                                        const SubstanceTextureOutput& record)
{
    path = folder + "/" + FileName(*texture);
    // For a texture in one of these states the file already there is kept and counts as written.
    if (FileExists(path) && (texture->GetUploadState() == ProceduralTexture::kBaked ||
                             texture->GetUploadState() == ProceduralTexture::kComputed))
        return true;
    if (record.buffer == nullptr)
        return false;
    const int64_t count = OutputByteCount(record.width, record.height, record.mipmapCount, texture->GetDeviceFormat());
    // The size must fit the file's 32-bit count field, and the extra 16 bytes are the header: 12
    // for the record and 4 for the count. Space is requested last, so the cache is not asked to
    // make room for a size that was refused.
    if (count <= 0 || count > 0x7fffffff ||
        !GetBundleCacheRegistry().GetActiveCache().FreeSpace(static_cast<uint64_t>(count) + 16))
        return false;
    bool ok = false;
    {
        std::unique_ptr<FILE, FileCloser> file(OpenFileStream(path, FileOpenMode::Write));
        if (!file)
            return false;
        uint8_t header[kRecordSize + 4];
        EncodeRecord(record, header);
        const auto bytes = static_cast<uint32_t>(count);
        std::memcpy(header + kRecordSize, &bytes, 4);
        ok = std::fwrite(header, 1, sizeof header, file.get()) == sizeof header &&
             std::fwrite(record.buffer, 1, bytes, file.get()) == bytes;
        // The flush runs even after a failed write and can itself fail, as buffered data may reach
        // the disk only now. Either failure makes the caller delete the file.
        ok = std::fflush(file.get()) == 0 && ok;
    }
    SetNoBackupAttribute(path);
    return ok;
}

// Skips the work when the outputs are already cached, or when inputs changed since the last
// transfer, because the files stand for the material as it was transferred.
void ProceduralMaterial::SaveCachedOutputs(const SubstanceOutputs& outputs, const std::set<uint32_t>& cachedSet)
{
    if (!UsesCache(*this) || (m_Flags & (Flag_OutputsCached | Flag_InputsChangedSinceSave)) != 0)
        return;
    const std::string folder = GetCacheFolder();
    if (folder.empty())
        return;
    std::vector<std::string> list = EntryList(folder);
    for (const auto& entry : outputs)
    {
        auto* texture = static_cast<ProceduralTexture*>(entry.first);
        if (texture == nullptr || cachedSet.count(static_cast<uint32_t>(texture->GetSubstanceTextureUID() >> 32)) != 0)
            continue;
        std::string path;
        if (WriteCacheFile(path, folder, texture, entry.second))
        {
            // A rewritten file may be in the list already, and a path is entered once.
            if (std::find(list.begin(), list.end(), path) == list.end())
                list.push_back(path);
        }
        else
        {
            // Removes whatever a failed write left behind, so a truncated file is neither listed
            // nor kept.
            RemovePathRecursively(path);
            Forget(list, path);
        }
    }
    if (list.empty())
    {
        RemovePathRecursively(folder);
        return;
    }
    GetBundleCacheRegistry().GetActiveCache().MarkEntryUsedNow(folder, list);
    m_Flags |= Flag_OutputsCached;
}
