/*
 * Downloads are made through a replaceable factory, and the bytes a platform subclass reports are
 * fed to a web stream if they turn out to be a streamed bundle. FeedWebStream takes that decision
 * once, and from then on an existing m_WebStream answers IsDone and IsCached and supplies error
 * text in place of the plain download. Waits run as delayed calls on a behaviour, each with a heap
 * record that holds a reference on its download until the call's clean-up runs.
 */
#include "runtime/assets/WWW.h"

#include "runtime/core/webstream/WebStream.h"
#include "runtime/core/webstream/WebStreamFormat.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/DelayedCallManager.h"

#include "plat/clock.h"

#include <cstring>

namespace
{
WWWFactory g_Factory = nullptr;
}

void SetWWWFactory(WWWFactory factory)
{
    g_Factory = factory;
}

WWW* CreateWWW(const char* url, const void* body, int bodyLength, const WWWHeaders& headers, int, bool cached,
               int version, uint32_t crc)
{
    if (!g_Factory)
        return nullptr;
    WWWHeaders copy = headers;
    // The four-letter prefix matches https as well, and the assignment replaces a header the
    // caller passed under the same name.
    if (url && std::strncmp(url, "http", 4) == 0)
        copy[kWWWVersionHeader] = kWWWEngineVersion;
    return g_Factory(url, body, bodyLength, copy, cached, version, crc);
}

WWW::WWW(bool cached, int version, uint32_t crc) : m_Cached(cached), m_Version(version), m_CRC(crc)
{
}

WWW::~WWW()
{
    if (m_WebStream)
    {
        m_WebStream->Release();
        m_WebStream = nullptr;
    }
}

// Text already in m_Error wins over a stream failure. A stream failure is stored there on first
// request, so the returned pointer stays valid until m_Error changes or the object goes.
const char* WWW::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_WebStream && m_WebStream->IsFailed())
    {
        m_Error = m_WebStream->GetErrorText() + " URL: " + GetUrl();
        return m_Error.c_str();
    }
    return nullptr;
}

int WWW::GetStreamDeclaredSize()
{
    if (!m_WebStream || !m_WebStream->IsHeaderParsed())
        return 0;
    return static_cast<int>(m_WebStream->GetHeader().completeFileSize);
}

namespace
{
// State of one CallWhenDone wait. It owns one reference on the download and is freed by
// WaitRecordCleanup; its address identifies the wait when it is cancelled.
struct WaitRecord
{
    WWW* download;
    WWW::DoneCallback callback;
    InstanceID behaviour;
    void* userData;
    WWW::CleanupFunction cleanup;
};

void CheckDownloadDone(Object* behaviour, void* userData);

// Compares addresses, so cancelling one wait leaves other waits on the same behaviour in place.
bool MatchRecord(void* callUserData, void* matchData)
{
    return callUserData == matchData;
}

void WaitRecordCleanup(void* userData)
{
    auto* record = static_cast<WaitRecord*>(userData);
    // This may delete the download, so the cleanup function can't count on it still existing
    // unless its user data holds a reference of its own.
    record->download->Release();
    if (record->cleanup)
        record->cleanup(record->userData);
    delete record;
}

void CheckDownloadDone(Object* behaviour, void* userData)
{
    auto* record = static_cast<WaitRecord*>(userData);
    if (!record->download->IsDone())
        return;
    // The callback resumes script code, which may destroy the behaviour (and with it
    // this wait and its record): the wait is ended through the id read beforehand.
    InstanceID behaviourID = record->behaviour;
    record->callback(behaviour, record->userData);
    DelayedCallManager* delayed = GetDelayedCallManager();
    // The record may already be freed here; MatchRecord compares its address without reading it.
    if (Object* alive = Object::FindByInstanceID(behaviourID); delayed && alive)
        delayed->Cancel(alive, &CheckDownloadDone, &MatchRecord, record);
}
} // namespace

void WWW::CallWhenDone(WWW* download, DoneCallback callback, Object* behaviour, void* userData,
                       CleanupFunction cleanup)
{
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (!download || !delayed)
    {
        // The user data is handed over in this case too: it is cleaned up at once and the callback
        // is not called.
        if (cleanup)
            cleanup(userData);
        return;
    }
    download->Retain();
    auto* record = new WaitRecord{download, callback, behaviour ? behaviour->GetInstanceID() : 0, userData, cleanup};
    // Due at every coroutine pass (mode 10), never in the frame of the registration.
    delayed->Schedule(&CheckDownloadDone, behaviour, 0.0f, record, -1.0f, &WaitRecordCleanup,
                      kRunDynamicFrameRate | kWaitForNextFrame);
}

WWW::DoneCallback WWW::GetDoneCheckCallback()
{
    return &CheckDownloadDone;
}

void WWW::SetError(const std::string& error)
{
    m_Error = error;
}

std::string WWW::GetResponseHeaders()
{
    return m_ResponseHeaders;
}

// FeedWebStream gives a stream a URL only for a cached download, so once a stream exists its URL
// answers the question; before that the requested flag does.
bool WWW::IsCached()
{
    if (m_WebStream)
        return !m_WebStream->GetURL().empty();
    return m_Cached;
}

void WWW::SetThreadPriority(int priority)
{
    // Stored even without a stream, because FeedWebStream applies it to a stream created later.
    m_ThreadPriority = priority;
    if (m_WebStream)
        m_WebStream->GetWorker().ChangePriority(priority);
}

void WWW::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
    // reference. The acquire-release order makes other threads' earlier writes visible before the
    // destructor runs.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool WWW::IsDone()
{
    if (m_WebStream)
    {
        // In a repeatable run a streamed bundle whose bytes have all arrived is done
        // when first asked: the question waits for the stream's worker, so the frame in
        // which a load completes does not depend on how fast that thread runs.
        if (!m_WebStream->IsDone() && m_WebStream->IsDownloadComplete() && plat::Clock::WaitsForWorkers())
            BlockUntilDone();
        return m_WebStream->IsDone();
    }
    return IsDownloadingDone();
}

namespace
{
// Whether the bytes can still be the start of a streamed bundle: its signature with
// the terminating zero.
bool MayBeStreamedBundle(const uint8_t* data, size_t size)
{
    for (const char* signature : {kWebStreamCompressedSignature, kWebStreamRawSignature})
    {
        size_t length = std::strlen(signature) + 1;
        // Compares only what has arrived: with 3 bytes, just the first 3 characters of each
        // signature must match. With none, the test below succeeds before memcmp, so null data is
        // not read.
        size_t compared = size < length ? size : length;
        if (compared == 0 || std::memcmp(data, signature, compared) == 0)
            return true;
    }
    return false;
}
} // namespace

// May be called repeatedly as bytes arrive, with the partial data starting at the first byte each
// time. Until the header can be judged nothing is consumed; once m_StreamDecided is set, a null
// m_WebStream means an ordinary download and further calls do nothing.
void WWW::FeedWebStream(bool isDone)
{
    if (!m_StreamDecided)
    {
        LockPartialData();
        const uint8_t* data = GetPartialData();
        size_t size = data ? GetPartialSize() : 0;
        HeaderParseResult result = HeaderParseResult::Invalid;
        if (MayBeStreamedBundle(data, size))
        {
            WebStreamHeader header;
            result = size == 0 ? HeaderParseResult::NeedMoreData : ParseWebStreamHeader(header, data, data + size);
        }
        UnlockPartialData();
        // Leaves the decision open, so the next call parses again from the first byte.
        if (result == HeaderParseResult::NeedMoreData)
            return;
        m_StreamDecided = true;
        if (result == HeaderParseResult::Invalid)
            return;
        std::string url = m_Cached ? GetUrl() : std::string();
        m_WebStream = WebStream::Create(m_Cached ? url.c_str() : nullptr, m_Cached ? m_Version : 0, m_CRC);
        if (!m_WebStream)
            return;
        // The destructor drops this reference.
        m_WebStream->Retain();
        m_WebStream->GetWorker().ChangePriority(m_ThreadPriority);
    }
    if (!m_WebStream)
        return;
    // The lock is held across Append because the pointer passed to it leads into the partial
    // buffer.
    LockPartialData();
    const uint8_t* data = GetPartialData();
    size_t size = data ? GetPartialSize() : 0;
    // Only the new part is passed on: with 1000 bytes fed and 1500 present, 500 go from offset
    // 1000. The final call goes through even without new bytes, so that the stream learns of the
    // end.
    if (size > m_FedCount || isDone)
        m_WebStream->Append(data ? data + m_FedCount : nullptr, size - m_FedCount, isDone);
    m_FedCount = static_cast<uint32_t>(size);
    UnlockPartialData();
}
