/*
 * Obtains an asset bundle by URL and version, from the bundle cache if possible and otherwise
 * through an inner download. IsDownloadingDone is the state machine: each poll looks at the cache
 * load or the inner download and may replace one with the other, so a request advances only while
 * it is polled. BlockUntilDone polls in a loop, and GetAssetBundle builds on that. Once m_Ended is
 * set the request counts as done and polling starts nothing more.
 */
#include "runtime/assets/WWWCached.h"

#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetBundleLoading.h"
#include "runtime/assets/BundleCache.h"
#include "runtime/assets/CachedBundleStream.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/core/webstream/WebStream.h"

namespace
{
constexpr double kWaitStepSeconds = 0.05;
// Logged by the four raw data getters, which then return null or 0; the content is reached through
// GetAssetBundle.
constexpr const char* kDataRefused = "WWWCached data can only be accessed using the assetBundle property!";
} // namespace

// The base is told the download is not cached, since caching is chosen for each inner download by
// StartDownload's argument. Without a ready cache registry the cache is bypassed from the start.
WWWCached::WWWCached(const std::string& url, int version, uint32_t crc) : WWW(false, version, crc), m_Url(url)
{
    if (GetBundleCacheRegistry().IsReady())
        StartCacheLoad();
    else
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheLoad();
    ReleaseInnerDownload();
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kDataRefused);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData()
{
    ErrorString(kDataRefused);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kDataRefused);
    return 0;
}

size_t WWWCached::GetPartialSize()
{
    ErrorString(kDataRefused);
    return 0;
}

// The result is an instance id, and 0 means the finished load produced no bundle.
bool WWWCached::CacheLoadHasBundle() const
{
    return m_CacheLoad && m_CacheLoad->IsDone() && m_CacheLoad->GetResult() != 0;
}

double WWWCached::GetETA()
{
    if (m_ReloadingFromCache || CacheLoadHasBundle())
        return 0.0;
    return m_Inner ? m_Inner->GetETA() : 0.0;
}

float WWWCached::GetProgress()
{
    if (m_ReloadingFromCache || CacheLoadHasBundle())
        return 1.0f;
    return m_Inner ? m_Inner->GetProgress() : 0.0f;
}

const char* WWWCached::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Inner ? m_Inner->GetError() : nullptr;
}

bool WWWCached::IsDataAvailable()
{
    if (const char* error = GetError())
    {
        ErrorString(FormatString("You are trying to load data from a www stream which had the following error when "
                                 "downloading.\n%s",
                                 error)
                        .c_str());
        return false;
    }
    return m_Inner ? m_Inner->IsDataAvailable() : true;
}

void WWWCached::SetThreadPriority(int priority)
{
    // The base keeps the value, which StartDownload passes on to any later inner download.
    WWW::SetThreadPriority(priority);
    if (m_Inner)
        m_Inner->SetThreadPriority(priority);
}

void WWWCached::StartDownload(bool cache)
{
    ReleaseInnerDownload();
    PrintConsole("starting www download: %s\n", m_Url.c_str());
    // The new download arrives with one reference, which ReleaseInnerDownload drops.
    m_Inner = CreateWWW(m_Url.c_str(), nullptr, 0, WWWHeaders(), 1, cache, m_Version, m_CRC);
    if (m_Inner)
        m_Inner->SetThreadPriority(m_ThreadPriority);
    else
    {
        // No platform download can be made: the request ends here.
        m_Error = "No download is available for " + m_Url;
        m_Ended = true;
    }
}

void WWWCached::StartCacheLoad()
{
    ReleaseCacheLoad();
    m_CacheLoad = AsyncCachedVantaWebStream::Create(m_Url, m_Version, m_CRC);
}

void WWWCached::ReleaseCacheLoad()
{
    if (m_CacheLoad)
        m_CacheLoad->Release();
    m_CacheLoad = nullptr;
}

void WWWCached::ReleaseInnerDownload()
{
    if (m_Inner)
        m_Inner->Release();
    m_Inner = nullptr;
}

// A poll that switches state returns false, and a later one reports the outcome. The longest
// course is cache miss, caching download, reload from the cache, then a plain download if that
// reload yields nothing. The plain download's result is final, so the sequence can't repeat.
bool WWWCached::IsDownloadingDone()
{
    if (m_Ended)
        return true;
    if (!m_Inner)
    {
        if (!m_CacheLoad || !m_CacheLoad->IsDone())
            return false;
        if (m_CacheLoad->GetResult() != 0)
        {
            Object* object = Object::FindByInstanceID(m_CacheLoad->GetResult());
            if (object && Object::IsDerivedFrom(object->GetClassID(), AssetBundle::kClassID) &&
                !CheckAssetBundleCompatibility(*static_cast<AssetBundle*>(object), m_Url, m_Error))
            {
                m_Ended = true;
                return false;
            }
            return true;
        }
        // A name clash ends the request with the load's own error; no download is tried.
        if (m_CacheLoad->HasNameClash())
        {
            m_Error = m_CacheLoad->GetError();
            m_Ended = true;
        }
        else if (m_ReloadingFromCache)
            StartDownload(false);
        else
        {
            BundleCacheRegistry& registry = GetBundleCacheRegistry();
            // Until the active cache has finished its scan, the download is made without caching.
            StartDownload(registry.GetActiveCache().IsScanFinished());
        }
        // The load was still needed for the checks above. With m_Inner set, the next poll follows
        // the download instead.
        ReleaseCacheLoad();
        return false;
    }
    if (!m_Inner->IsDone())
        return false;
    const bool caching = m_Inner->IsCached();
    const char* error = m_Inner->GetError();
    if (!caching && !error)
        return true;
    if (!caching)
    {
        // The text can belong to the inner download, so it is copied before that download is
        // released.
        m_Error = error;
        m_Ended = true;
        ReleaseInnerDownload();
        return false;
    }
    if (!error)
    {
        // A caching download without an error is not the result itself: the bundle is now loaded
        // from the cache. Releasing the inner download sends the next poll back to the cache
        // branch.
        m_ReloadingFromCache = true;
        PrintConsole("loading from cache: %s\n", m_Url.c_str());
        StartCacheLoad();
        ReleaseInnerDownload();
        return false;
    }
    // Only an error reported by the stream itself earns another try. Other errors of a caching
    // download end the request below.
    WebStream* stream = m_Inner->GetWebStream();
    if (stream && !stream->GetErrorText().empty())
    {
        // The caching stream failed: once more, past the cache.
        StartDownload(false);
        return false;
    }
    m_Error = error;
    m_Ended = true;
    ReleaseInnerDownload();
    return false;
}

// Can return with the request unfinished when the preload queue is parked, so callers must ask
// IsDone again. It loops because a finished inner download may lead to a cache load or to another
// download.
void WWWCached::BlockUntilDone()
{
    while (!IsDone())
    {
        if (m_Inner)
            m_Inner->BlockUntilDone();
        if (m_CacheLoad)
        {
            // A parked queue runs nothing queued behind the integration in progress.
            if (GetPreloadQueue().IsParked())
                return;
            GetPreloadQueue().Update();
        }
        if (IsDone())
            break;
        Thread::Sleep(kWaitStepSeconds);
    }
}

// Needs a non-null m_CacheLoad. Returns false if the queue is parked, since waiting there would
// not end.
bool WWWCached::WaitForCacheLoad()
{
    while (!m_CacheLoad->IsDone())
    {
        if (GetPreloadQueue().IsParked())
            return false;
        GetPreloadQueue().Update();
        if (m_CacheLoad->IsDone())
            break;
        Thread::Sleep(kWaitStepSeconds);
    }
    return true;
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    if (!IsDone())
        return nullptr;
    // A download that bypassed the cache holds the bundle's bytes itself, so the bundle is opened
    // from it; otherwise the cache load names the bundle by id.
    if (m_Inner && !m_Inner->IsCached())
        return OpenAssetBundleFromWWW(*m_Inner);
    if (m_CacheLoad)
    {
        // From here on Cancel leaves the bundle alone.
        m_BundleHandedOut = true;
        Object* object = Object::FindByInstanceID(m_CacheLoad->GetResult());
        return object && Object::IsDerivedFrom(object->GetClassID(), AssetBundle::kClassID)
                   ? static_cast<AssetBundle*>(object)
                   : nullptr;
    }
    return nullptr;
}

void WWWCached::Cancel()
{
    if (m_Inner)
        m_Inner->Cancel();
    // A bundle that GetAssetBundle has not handed out is unloaded here, after waiting for the load
    // to finish, so that it does not stay loaded after the cancelled request.
    if (m_CacheLoad && !m_BundleHandedOut)
    {
        if (!WaitForCacheLoad())
        {
            // The load finishes after the integration that parked the queue; its bundle
            // goes as soon as it is published.
            m_CacheLoad->UnloadWhenDone();
            m_Ended = true;
            return;
        }
        if (m_CacheLoad->GetResult() != 0)
        {
            Object* object = Object::FindByInstanceID(m_CacheLoad->GetResult());
            if (object && Object::IsDerivedFrom(object->GetClassID(), AssetBundle::kClassID))
                static_cast<AssetBundle*>(object)->Unload(true);
        }
    }
    m_Ended = true;
}
