/*
 * Loads an asset bundle from files already on disk, in two stages. Create queues the operation;
 * Perform does the file work on the loading side and leaves either a bundle pointer or an error
 * text, and IntegrateMainThread turns the pointer into a published instance id. Within the first
 * stage the entry's last use is refreshed first, then names and CRC are checked, and only then are
 * files registered with the persistent manager. m_Bundle carries the result between the stages and
 * stays null after a failure.
 */
#include "runtime/assets/CachedBundleStream.h"

#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/BundleCache.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/core/files/File.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/files/StringUtility.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/core/webstream/FileStreamDiskCache.h"
#include "runtime/serialize/PersistentManager.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr size_t kCRCChunkSize = 65536;
} // namespace

// One running CRC spans all the files, so the order of the names matters as much as their
// contents.
uint32_t ComputeCachedFilesCRC(const std::string& folder, const std::vector<std::string>& fileNames)
{
    uint32_t crc = Crc32Begin();
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCRCChunkSize]);
    for (const std::string& name : fileNames)
    {
        if (!IsPlainCacheFileName(name))
            continue; // never a file outside the entry
        const std::string path = JoinPath(folder, name);
        File file;
        if (!file.Open(path, FileOpenMode::Read))
            continue;
        // The size is taken once, so bytes appended during the read are not counted. A file of
        // 150,000 bytes is read as 65,536, 65,536 and 18,928; a size of 0 or less skips the loop.
        const int64_t size = FileSizeAtPath(path);
        for (int64_t done = 0; done < size;)
        {
            const size_t want = static_cast<size_t>(std::min<int64_t>(size - done, kCRCChunkSize));
            const size_t read = file.Read(buffer.get(), want);
            if (read == 0)
                break; // the file shrank while it was read
            crc = Crc32Update(crc, buffer.get(), read);
            done += static_cast<int64_t>(read);
        }
        file.Close();
    }
    return Crc32End(crc);
}

AsyncCachedVantaWebStream* AsyncCachedVantaWebStream::Create(const std::string& url, int version, uint32_t crc)
{
    auto* operation = new AsyncCachedVantaWebStream(url, version, crc);
    GetPreloadQueue().Add(operation);
    return operation;
}

// Progress reaches 1 after a failure too, since LoadFromCache reports through m_Error and simply
// returns. The operation is not done until the main thread has run its part.
void AsyncCachedVantaWebStream::Perform()
{
    LoadFromCache();
    SetProgress(1.0f);
}

void AsyncCachedVantaWebStream::LoadFromCache()
{
    BundleCache& cache = GetBundleCacheRegistry().GetActiveCache();
    const std::string entry = cache.BuildEntryPath(BundleCache::BuildEntryName(m_Url, m_Version), false);
    if (entry.empty())
    {
        m_Error = "Cannot find cache folder for " + m_Url;
        return;
    }
    std::vector<std::string> names;
    if (!BundleCache::ReadEntryInfo(entry, nullptr, &names))
    {
        m_Error = "Could not read __info file.";
        return;
    }
    // The entry counts as used before anything can fail.
    const int32_t now = BundleCache::GetTime();
    // The new time goes to two places: the record on disk, which a later scan reads, and the open
    // cache's list, whose order decides what is evicted first.
    BundleCache::WriteEntryInfo(entry, names, now);
    cache.UpdateEntryTime(entry, now);

    // The names come from the record on disk and are checked before any file is opened
    // by them: each must be one plain file of the entry.
    for (const std::string& name : names)
        if (!IsPlainCacheFileName(name))
        {
            m_Error = "Cannot load cached AssetBundle.";
            return;
        }

    // A CRC of 0 means that none was given, and the files are not read for checking.
    if (m_CRC != 0)
    {
        const uint32_t calculated = ComputeCachedFilesCRC(entry, names);
        if (calculated != m_CRC)
        {
            // The whole entry is deleted, so a later load cannot find the same bad files. None of
            // them has been registered by this load yet.
            RemovePathRecursively(entry);
            m_Error = FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load "
                                   "cached AssetBundle",
                                   m_CRC, calculated);
            return;
        }
    }

    PersistentManager& manager = GetPersistentManager();
    // Held over the whole loop, so that no other thread can register a name between the test for
    // it and the load. Early returns inside the loop unlock first.
    manager.Lock();
    for (const std::string& name : names)
    {
        if (manager.IsStreamOpen(name))
        {
            manager.Unlock();
            m_Error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another "
                      "AssetBundle.";
            m_NameClash = true;
            return;
        }
        if (!manager.LoadStreamFromFile(name, JoinPath(entry, name)))
        {
            manager.Unlock();
            // The files opened for earlier names stay registered: their bundle does
            // not exist, so nothing would ever close them. They are closed here.
            for (const std::string& opened : names)
            {
                // Only names before the failing one were opened here: with a, b and c and a
                // failure at b, a alone is unloaded.
                if (opened == name)
                    break;
                manager.UnloadStream(opened);
            }
            m_Error = "Cannot load cached AssetBundle.";
            return;
        }
    }
    manager.Unlock();

    AssetBundle* bundle = nullptr;
    if (!names.empty())
    {
        const std::string& first = names.front();
        // A PreloadData object at local id 1 pushes the bundle object to id 2; otherwise the
        // bundle is looked for at id 1.
        const int32_t localID = manager.ClassIDForPathAndLocalID(first, 1) == PreloadData::kClassID ? 2 : 1;
        if (manager.ClassIDForPathAndLocalID(first, localID) == AssetBundle::kClassID)
        {
            Object* object = ResolveInstanceIDFromAnyThread(manager.InstanceIDForPathAndLocalID(first, localID));
            // The file's class id was only a first test. The object that comes back is checked
            // again before the unchecked cast.
            if (object && Object::IsDerivedFrom(object->GetClassID(), AssetBundle::kClassID))
                bundle = static_cast<AssetBundle*>(object);
        }
    }
    // Files without a usable bundle object still need an owner, so an empty bundle is made. Its
    // instance id stays 0 until the main thread assigns one.
    if (!bundle)
    {
        bundle = static_cast<AssetBundle*>(
            Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectFromNonMainThread));
        if (!bundle)
        {
            m_Error = "Cannot load cached AssetBundle.";
            return;
        }
        bundle->Reset();
        bundle->PostLoadThreaded();
    }
    // From here on the bundle carries the names of the streams opened for it.
    auto* files = new CachedBundleFiles();
    files->version = m_Version;
    files->fileNames = names;
    bundle->SetCachedFiles(files);
    m_Bundle = bundle;
}

void AsyncCachedVantaWebStream::IntegrateMainThread()
{
    GetPersistentManager().IntegrateAllThreadedObjects();
    if (m_Bundle)
    {
        // An id of 0 marks the bundle that LoadFromCache made itself; it gets its id and its
        // post-load call here.
        if (m_Bundle->GetInstanceID() == 0)
        {
            Object::AssignNewInstanceID(m_Bundle);
            m_Bundle->PostLoad(2);
        }
        m_Result = m_Bundle->GetInstanceID();
        AssetBundle* bundle = m_Bundle;
        // Cleared before a possible Unload, so the operation keeps no pointer to a bundle that is
        // gone.
        m_Bundle = nullptr;
        if (m_UnloadWhenDone)
        {
            bundle->Unload(true);
            m_Result = 0;
        }
    }
    // Comes last because callers read the result as soon as the operation is done.
    MarkDone();
}
