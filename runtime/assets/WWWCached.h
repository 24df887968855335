#pragma once
// The download of a bundle that may be cached (kind 2): the bundle comes from the
// bundle cache when it holds the URL in the version, otherwise from a download that
// writes it into the cache (when the cache is ready) and is then loaded from there.
// It drives an inner platform download and cache loads; only its bundle is exposed.
// Main thread only.
#include "runtime/assets/WWW.h"

#include <string>

class AssetBundle;
class AsyncCachedVantaWebStream;

class WWWCached final : public WWW
{
public:
    // Starts a cache load when the cache registry is ready, else a plain download.
    WWWCached(const std::string& url, int version, uint32_t crc);
    ~WWWCached() override;

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Cancels the inner download; a bundle the cache produced that was not handed out
    // is unloaded with its objects. While the preload queue is parked (the cancel comes
    // from a script called by a level switch) the cache load is not waited for: its
    // bundle is unloaded when it is published, after the switch.
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override;
    std::string GetUrl() override { return m_Url; }
    bool IsDataAvailable() override;
    void BlockUntilDone() override;
    int GetType() override { return 2; }
    void SetThreadPriority(int priority) override;
    bool IsDownloadingDone() override;

    // Waits until done; the bundle of the inner download or of the cache load, or null.
    // While the preload queue is parked a cache load is not waited for: null until it
    // is done.
    AssetBundle* GetAssetBundle();

private:
    void StartDownload(bool cache);
    void StartCacheLoad();
    void ReleaseCacheLoad();
    void ReleaseInnerDownload();
    // Whether the cache load is done with a bundle.
    bool CacheLoadHasBundle() const;
    // Runs the preload queue's main-thread step until the cache load is done; false
    // (without waiting) while the queue is parked, when the load cannot finish before
    // the caller returns.
    bool WaitForCacheLoad();

    std::string m_Url;
    bool m_ReloadingFromCache = false;
    bool m_Ended = false;
    WWW* m_Inner = nullptr;
    AsyncCachedVantaWebStream* m_CacheLoad = nullptr;
    bool m_BundleHandedOut = false;
};
