#pragma once
// The engine's download object: the base class every platform download derives
// from, with the reference count, the error text and the web-stream feed that
// recognises streamed asset bundles in the bytes received so far. CreateWWW makes
// the platform's download through the factory the shell installs. Main thread only,
// except the web stream's own worker.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class Object;
class WebStream;

// Request headers by name (ordered).
using WWWHeaders = std::map<std::string, std::string>;

// The engine version sent with every http(s) request as "X-Vanta-Version".
inline constexpr const char* kWWWEngineVersion = "4.6.4p4";
inline constexpr const char* kWWWVersionHeader = "X-Vanta-Version";
inline constexpr const char* kWWWNoCrossDomainPolicy = "No valid crossdomain policy available to allow access";

class WWW
{
public:
    // Virtual operations in slot order.
    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    virtual const char* GetError();
    virtual void SetError(const std::string& error);
    virtual std::string GetUrl() = 0;
    // A copy of the response header text the platform recorded.
    virtual std::string GetResponseHeaders();
    virtual bool IsDataAvailable() = 0;
    virtual void BlockUntilDone() = 0;
    // Whether a cross-domain policy lets scripts read the answer; the downloads here
    // always allow it.
    virtual bool IsCrossDomainAccessAllowed() { return true; }
    virtual int GetType() = 0;
    virtual WebStream* GetWebStream() { return m_WebStream; }
    virtual bool IsCached();
    virtual void SetThreadPriority(int priority);
    virtual ~WWW();
    virtual bool IsDownloadingDone() = 0;

    // Drops one reference; the last one deletes the object.
    void Release();
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    // With a web stream its completion, otherwise IsDownloadingDone.
    bool IsDone();
    int GetThreadPriority() const { return m_ThreadPriority; }
    bool IsStreamDecided() const { return m_StreamDecided; }
    // The audio clip the download feeds (the clip sets and clears it), or null.
    Object* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(Object* clip) { m_AudioClip = clip; }
    // The complete size the web stream's header announces once parsed; 0 otherwise.
    int GetStreamDeclaredSize();

    // Calls callback(behaviour, userData) at the first coroutine pass of a later frame
    // at which the download is done, then cleanup(userData). The wait holds a reference
    // on the download; it ends (cleanup included) also when the behaviour goes.
    using DoneCallback = void (*)(Object* behaviour, void* userData);
    using CleanupFunction = void (*)(void* userData);
    static void CallWhenDone(WWW* download, DoneCallback callback, Object* behaviour, void* userData,
                             CleanupFunction cleanup);
    // The delayed call of those waits, scheduled on the behaviour: cancelling it for a
    // behaviour ends its waits (clean-up included) without calling back.
    static DoneCallback GetDoneCheckCallback();

protected:
    WWW(bool cached, int version, uint32_t crc);
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    // Hands the bytes received so far to the web stream, creating it when they
    // begin with a streamed bundle's header.
    void FeedWebStream(bool isDone);

    WebStream* m_WebStream = nullptr;
    bool m_StreamDecided = false;
    uint32_t m_FedCount = 0;
    std::string m_Error;
    bool m_Cached;
    int m_Version;
    uint32_t m_CRC;
    int m_ThreadPriority = 2;
    // The response header text, set by the platform download when its answer arrives.
    std::string m_ResponseHeaders;
    std::atomic<int> m_RefCount{1};
    Object* m_AudioClip = nullptr;
};

// A new platform download holding one reference for the caller. Sends a POST when
// body is not null and bodyLength is above 0, else a GET. An http(s) URL gets the
// "X-Vanta-Version" header in a copy of the header map. Null without a factory.
WWW* CreateWWW(const char* url, const void* body, int bodyLength, const WWWHeaders& headers, int ignored,
               bool cached, int version, uint32_t crc);

// The platform's download, installed by the shell at start-up (null removes it).
using WWWFactory = WWW* (*)(const char* url, const void* body, int bodyLength, const WWWHeaders& headers,
                            bool cached, int version, uint32_t crc);
void SetWWWFactory(WWWFactory factory);
