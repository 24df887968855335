#pragma once
// Opening a bundle from the bundle cache instead of downloading it: a preload-queue
// operation that finds the cache entry of a URL and version, refreshes its last use,
// checks the CRC-32 of its files when one is given, registers the files with the
// persistent manager under their own names and finds (or makes) the bundle object of
// the first file; the main thread then publishes the bundle.
#include "runtime/assets/AsyncOperation.h"
#include "runtime/objects/Object.h"

#include <cstdint>
#include <string>

class AssetBundle;

class AsyncCachedVantaWebStream final : public PreloadManagerOperation
{
public:
    // Queued on the preload queue; the caller owns the creation reference. Main thread.
    static AsyncCachedVantaWebStream* Create(const std::string& url, int version, uint32_t crc);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() const override { return true; }

    // Read after IsDone: the bundle's instance id (0 when the load failed), whether a
    // file of the entry was already open under its name, and the error text.
    InstanceID GetResult() const { return m_Result; }
    bool HasNameClash() const { return m_NameClash; }
    const std::string& GetError() const { return m_Error; }
    const std::string& GetUrl() const { return m_Url; }
    // Main thread, before IsDone: the bundle this load produces is unloaded with all its
    // loaded objects as soon as it is published (a cancel that could not wait for it).
    void UnloadWhenDone() { m_UnloadWhenDone = true; }

private:
    AsyncCachedVantaWebStream(const std::string& url, int version, uint32_t crc)
        : m_Url(url), m_Version(version), m_CRC(crc)
    {
    }
    void LoadFromCache();

    InstanceID m_Result = 0;
    AssetBundle* m_Bundle = nullptr;
    std::string m_Url;
    std::string m_Error;
    int m_Version;
    uint32_t m_CRC;
    bool m_NameClash = false;
    bool m_UnloadWhenDone = false;
};

// The CRC-32 of the files (in order) in the folder, each read in 65,536-byte chunks;
// a file that does not open is left out, a file that yields fewer bytes than its size
// ends its loop.
uint32_t ComputeCachedFilesCRC(const std::string& folder, const std::vector<std::string>& fileNames);
