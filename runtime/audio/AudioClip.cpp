/*
 * Builds a clip's FMOD sound from one of three sources, its own bytes, a range of a resource file
 * or a download, and hands out channels to play it. Deserialization or InitFromDownload fixes the
 * source, then Reload makes the sound through LoadSound and copies back the properties FMOD
 * reports. GetMode chooses between stream and sample, and CreateChannel follows that choice:
 * samples share one sound, while software streams other than streamed downloads keep one sound per
 * simultaneous play in instances. The Download callbacks let FMOD read a WWW like a file, under
 * its partial-data lock.
 */
#include "runtime/audio/AudioClip.h"

#include "runtime/assets/WWW.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstring>
#include <limits>


namespace
{
bool IsTrackerType(int type)
{
    return type == kAudioTypeXM || type == kAudioTypeIT || type == kAudioTypeMOD || type == kAudioTypeS3M;
}

bool NeedsAccurateTime(int type)
{
    return IsTrackerType(type) || type == kAudioTypeMPEG;
}

// The extension of a URL's last path component, without its query or fragment.
std::string UrlExtension(const std::string& url)
{
    // The query goes first because it may hold slashes and dots of its own: "v1.2/song.MP3?x=a.b"
    // gives "MP3". Cutting at the last slash next keeps a dot in a folder name from counting, so
    // "v1.2/song" gives an empty string.
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        path = path.substr(slash + 1);
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

// A read position in a download.
struct DownloadCursor
{
    // Borrowed: the cursor takes no reference, so the download must outlive the open sound.
    WWW* download;
    unsigned int position;
    // The estimate made at open. It is not refreshed as more bytes arrive, and it caps seeks.
    unsigned int fileSize;
};

// The name is not text but the WWW pointer itself, so these callbacks work only for a sound
// created with a download as its name.
FMOD_RESULT F_CALLBACK DownloadOpen(const char* name, int, unsigned int* fileSize, void** handle, void** userData)
{
    if (!name)
        return FMOD_ERR_INVALID_PARAM;
    auto* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    download->LockPartialData();
    const size_t arrived = download->GetPartialSize();
    // With no bytes there is nothing to base a size on. No cursor has been allocated yet, so this
    // exit leaves nothing to free.
    if (arrived == 0)
    {
        download->UnlockPartialData();
        return FMOD_ERR_NOTREADY;
    }
    const float progress = download->GetProgress();
    // The estimated total size; a download without a known total saturates.
    const double estimate = progress > 0.0f ? static_cast<double>(arrived) * (1.0 / progress)
                                            : std::numeric_limits<double>::infinity();
    // 1000 bytes at progress 0.25 give 1000 * 4 = 4000. Saturating first matters, since converting
    // infinity or a too large double to unsigned int is undefined.
    const unsigned int size = estimate >= 4294967295.0 ? 4294967295u : static_cast<unsigned int>(estimate);
    *fileSize = size;
    *handle = download;
    *userData = new DownloadCursor{download, 0, size};
    download->UnlockPartialData();
    return FMOD_OK;
}

FMOD_RESULT F_CALLBACK DownloadClose(void* handle, void* userData)
{
    if (!handle)
        return FMOD_ERR_INVALID_PARAM;
    // Only the cursor belongs to the open file; the download stays with whoever holds a reference
    // to it.
    delete static_cast<DownloadCursor*>(userData);
    return FMOD_OK;
}

FMOD_RESULT F_CALLBACK DownloadRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead,
                                    void* userData)
{
    if (!handle || !userData)
        return FMOD_ERR_INVALID_PARAM;
    auto* cursor = static_cast<DownloadCursor*>(userData);
    WWW* download = cursor->download;
    download->LockPartialData();
    const size_t arrived = download->GetPartialSize();
    // Checked before the subtraction below, which is unsigned and would wrap to a huge count.
    if (arrived < cursor->position)
    {
        download->UnlockPartialData();
        return FMOD_ERR_NOTREADY;
    }
    // At position 900 with 1000 bytes arrived, a request for 256 copies 100, moves the position to
    // 1000 and returns end of file. A short read gives that result even while the download is
    // still running.
    const unsigned int count =
        static_cast<unsigned int>(std::min<size_t>(arrived - cursor->position, static_cast<size_t>(size)));
    if (count)
        std::memcpy(buffer, download->GetPartialData() + cursor->position, count);
    cursor->position += count;
    download->UnlockPartialData();
    if (bytesRead)
        *bytesRead = count;
    return count < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT F_CALLBACK DownloadSeek(void* handle, unsigned int position, void* userData)
{
    if (!handle || !userData)
        return FMOD_ERR_INVALID_PARAM;
    auto* cursor = static_cast<DownloadCursor*>(userData);
    WWW* download = cursor->download;
    download->LockPartialData();
    // Seeking exactly to the end of the arrived bytes is allowed; going beyond them fails instead
    // of waiting, and the position stays as it was.
    if (position > download->GetPartialSize() || position > cursor->fileSize)
    {
        download->UnlockPartialData();
        return FMOD_ERR_FILE_COULDNOTSEEK;
    }
    cursor->position = position;
    download->UnlockPartialData();
    return FMOD_OK;
}
} // namespace

// Folds ASCII capitals only, so the result does not depend on the locale. Extensions outside this
// list, such as "aiff", come back as unknown and need an explicit type from the caller.
int AudioClipTypeFromExtension(const std::string& extension)
{
    std::string lower = extension;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lower == "ogg")
        return kAudioTypeOGGVORBIS;
    if (lower == "mp2" || lower == "mp3")
        return kAudioTypeMPEG;
    if (lower == "wav")
        return kAudioTypeWAV;
    if (lower == "it")
        return kAudioTypeIT;
    if (lower == "xm")
        return kAudioTypeXM;
    if (lower == "s3m")
        return kAudioTypeS3M;
    if (lower == "mod")
        return kAudioTypeMOD;
    return kAudioTypeUnknown;
}

AudioClip::AudioClip(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

AudioClip::~AudioClip()
{
    // Sounds go before the download, because an open stream may still read through a cursor that
    // holds a bare pointer to it. The Release matches the Retain in InitFromDownload.
    ReleaseSounds();
    if (download)
    {
        download->SetAudioClip(nullptr);
        download->Release();
        download = nullptr;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void AudioClip::RegisterClass()
{
    RegisterClassRecordOf<AudioClip>("AudioClip", false);
}

void AudioClip::ReadAudioData(ReadTransfer& transfer)
{
    BufferedCacheReader& cache = transfer.GetCache();
    if (m_Stream == 2)
        cache.SetActiveResourceImage(ResourceImageGroup::kStreamed);
    ResourceImage* image = cache.GetActiveResourceImage();
    // From here on a non-empty resourcePath marks the clip as file backed; GetMode, FillCreateInfo
    // and LoadSound all test it. Each branch therefore clears or replaces what the other source
    // left.
    if (image && !image->GetPath().empty())
    {
        // Data left in the streamed resource file: only where it lies is kept.
        cache.ClearActiveResourceImage();
        uint32_t size = 0, offset = 0;
        // The size comes before the offset in the data, so these two reads cannot be swapped.
        cache.Read(size);
        cache.Read(offset);
        m_AudioData.clear();
        resourceSize = size;
        resourceOffset = offset;
        resourcePath = image->GetPath();
        return;
    }
    resourcePath.clear();
    transfer.Transfer(m_AudioData, "m_AudioData");
}

void AudioClip::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // With bit 2 set no sound is made here; PostLoadThreaded makes it without testing a mode.
    if (!(mode & 2))
        Reload();
}

void AudioClip::PostLoadThreaded()
{
    Reload();
}

FMOD_MODE AudioClip::GetMode() const
{
    FMOD_MODE base = FMOD_LOOP_NORMAL | FMOD_SOFTWARE | FMOD_MPEGSEARCH | FMOD_3D_CUSTOMROLLOFF |
                     (m_3D ? FMOD_3D : FMOD_2D);
    FMOD_MODE mode;
    // Downloads and file-backed clips stream whatever m_Stream says. For clips in memory, m_Stream
    // 1 or 2 with MPEG gives a compressed sample, with Ogg Vorbis a stream, and any other m_Stream
    // value a plain sample.
    if (isWebClip || !resourcePath.empty())
        mode = base | FMOD_CREATESTREAM;
    else if (m_Stream == 1 || m_Stream == 2)
    {
        switch (m_Type)
        {
        case kAudioTypeAIFF:
        case kAudioTypeIT:
        case kAudioTypeMOD:
        case kAudioTypeMPEG:
        case kAudioTypeS3M:
        case kAudioTypeWAV:
        case kAudioTypeXM:
        case kAudioTypeXMA:
            mode = base | FMOD_OPENMEMORY | FMOD_CREATECOMPRESSEDSAMPLE;
            break;
        default:
            mode = base | FMOD_OPENMEMORY | FMOD_CREATESTREAM;
            break;
        }
    }
    else
        mode = base | FMOD_OPENMEMORY;
    // For these formats FMOD has to scan the data to report an exact length and seek precisely,
    // which costs time at load.
    if (NeedsAccurateTime(m_Type))
        mode |= FMOD_ACCURATETIME;
    return mode;
}

void AudioClip::FillCreateInfo(FMOD_CREATESOUNDEXINFO& exinfo)
{
    // FMOD takes zero fields as defaults and checks cbsize, so the structure is cleared before the
    // size is set.
    std::memset(&exinfo, 0, sizeof(exinfo));
    exinfo.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    if (!resourcePath.empty())
    {
        // Describes only this clip's part of the shared resource file. For memory clips the length
        // is essential, since FMOD gets a bare pointer.
        exinfo.length = resourceSize;
        exinfo.fileoffset = resourceOffset;
    }
    else
        exinfo.length = static_cast<unsigned int>(m_AudioData.size());
    exinfo.numchannels = channels;
    exinfo.defaultfrequency = frequency;
    exinfo.format = static_cast<FMOD_SOUND_FORMAT>(m_Format);
    exinfo.suggestedsoundtype = static_cast<FMOD_SOUND_TYPE>(m_Type);
    exinfo.userdata = this;
}

void AudioClip::FillDownloadFileCallbacks(FMOD_CREATESOUNDEXINFO& exinfo)
{
    exinfo.useropen = &DownloadOpen;
    exinfo.userclose = &DownloadClose;
    exinfo.userread = &DownloadRead;
    exinfo.userseek = &DownloadSeek;
}

FMOD::Sound* AudioClip::LoadSound()
{
    AudioManager* manager = GetAudioManager();
    if (!manager)
        return nullptr;
    if (isWebClip)
    {
        // A streamed clip may be created while bytes are still arriving; any other web clip has to
        // wait for the whole download. Null here means "not yet" as well as "no download".
        if (!download || (!webStream && !download->IsDone()))
            return nullptr;
        return manager->CreateWebSound(download, m_3D, m_Type, m_Format, frequency, channels, webStream,
                                       webCompressed, download);
    }
    FMOD_CREATESOUNDEXINFO exinfo;
    FillCreateInfo(exinfo);
    const FMOD_MODE mode = GetMode();
    if (!resourcePath.empty())
        return manager->CreateSound(resourcePath.c_str(), exinfo, mode, m_UseHardware);
    if (m_AudioData.empty())
        return nullptr;
    FMOD::Sound* made = manager->CreateSound(m_AudioData.data(), exinfo, mode, m_UseHardware);
    // A stream keeps decoding from m_AudioData while it plays, so its buffer must stay untouched.
    // A sample was copied, so the bytes are dropped; afterwards LoadSound returns null for this
    // clip until m_AudioData is filled again.
    if (made && !(mode & FMOD_CREATESTREAM))
    {
        // The kit holds its own copy now.
        m_AudioData.clear();
        m_AudioData.shrink_to_fit();
    }
    return made;
}

void AudioClip::ReleaseSounds()
{
    // While instances has entries, sound is only an alias of one of their sounds. Releasing it
    // separately would free that sound twice.
    if (instances.empty())
    {
        if (sound)
            sound->release();
    }
    else
    {
        for (Instance& instance : instances)
        {
            if (instance.channel)
                instance.channel->stop();
            if (instance.sound)
                instance.sound->release();
        }
        instances.clear();
    }
    sound = nullptr;
}

bool AudioClip::Reload()
{
    // The old sounds go first, so a failed load leaves the clip without a sound, not with the
    // previous one.
    ReleaseSounds();
    sound = LoadSound();
    if (!sound)
        return false;
    loadState = 0;
    // Taken before m_Type may be filled in below, because GetMode depends on it.
    const FMOD_MODE mode = GetMode();
    // An FMOD stream can play on one channel at a time, so the first sound becomes a reusable
    // entry, with a null channel marking it as free.
    if ((mode & FMOD_CREATESTREAM) && !m_UseHardware && !webStream)
        instances.push_back(Instance{sound, nullptr});

    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int soundChannels = 0, soundBits = 0;
    if (sound->getFormat(&type, &format, &soundChannels, &soundBits) == FMOD_OK)
    {
        // Type and format are filled in only when unset, but channels, bits, frequency and m_3D
        // are overwritten with what FMOD found.
        if (m_Type == 0)
            m_Type = type;
        if (m_Format == 0)
            m_Format = format;
        channels = soundChannels;
        bits = soundBits;
    }
    float defaultFrequency = 0.0f;
    if (sound->getDefaults(&defaultFrequency, nullptr, nullptr, nullptr) == FMOD_OK)
        frequency = static_cast<int32_t>(defaultFrequency);
    FMOD_MODE soundMode = 0;
    if (sound->getMode(&soundMode) == FMOD_OK)
        m_3D = (soundMode & FMOD_3D) != 0;

    // A hardware stream was opened just to read its properties. It is closed again and
    // CreateChannel opens it for each play, so Reload can return true with sound null.
    if (m_UseHardware && (mode & FMOD_CREATESTREAM))
    {
        ReleaseSounds();
    }
    return true;
}

void AudioClip::ReloadFromDisk()
{
    GetPersistentManager().ReloadObjectFromDisk(this);
}

FMOD::Channel* AudioClip::CreateChannel(void*)
{
    AudioManager* manager = GetAudioManager();
    if (!manager)
        return nullptr;
    const FMOD_MODE mode = GetMode();
    FMOD::Channel* channel = nullptr;
    // A sample can play on many channels at once, so one sound serves them all.
    if (!(mode & FMOD_CREATESTREAM))
        channel = manager->PlaySound(sound, true);
    else if (isWebClip && webStream)
    {
        // Reopening gives each play a fresh stream. Releasing the old sound ends its playback, so
        // such a clip has one live channel at most.
        if (sound)
            sound->release();
        sound = LoadSound();
        channel = manager->PlaySound(sound, true);
    }
    else if (m_UseHardware)
    {
        if (sound)
            sound->release();
        FMOD_CREATESOUNDEXINFO exinfo;
        FillCreateInfo(exinfo);
        if (!resourcePath.empty())
            sound = manager->CreateSound(resourcePath.c_str(), exinfo, mode, m_UseHardware);
        else
            sound = m_AudioData.empty() ? nullptr
                                        : manager->CreateSound(m_AudioData.data(), exinfo, mode, m_UseHardware);
        channel = manager->PlaySound(sound, true);
    }
    else
    {
        for (Instance& instance : instances)
        {
            sound = instance.sound;
            if (instance.channel)
            {
                bool playing = false, paused = false;
                if (instance.channel->isPlaying(&playing) != FMOD_OK)
                    playing = false;
                if (instance.channel->getPaused(&paused) != FMOD_OK)
                    paused = false;
                // A paused channel counts as busy, since its source may resume it.
                if (playing || paused)
                    continue;
                // The source still tied to the finished channel stops it before the entry is used
                // for another play.
                if (AudioSource* owner = GetSourceFromChannel(instance.channel))
                    owner->StopChannel(instance.channel);
            }
            FMOD::System* system = manager->GetSystem();
            FMOD::Channel* made = nullptr;
            // Starts paused, so the mode can be set below before anything is heard. If it fails,
            // the search moves on to the next entry.
            if (system && system->playSound(FMOD_CHANNEL_FREE, instance.sound, true, &made) == FMOD_OK)
                instance.channel = made;
            if (made)
            {
                channel = made;
                break;
            }
        }
        // Every entry is busy or failed to play, so the pool grows: with two streams playing, a
        // third call loads a third sound. Entries stay until ReleaseSounds.
        if (!channel)
        {
            sound = LoadSound();
            channel = manager->PlaySound(sound, true);
            if (channel)
                instances.push_back(Instance{sound, channel});
            else if (sound)
            {
                // A sound that got no channel is not pooled. The alias returns to the first entry
                // so that it does not point at the released sound.
                sound->release();
                sound = instances.empty() ? nullptr : instances.front().sound;
            }
        }
    }
    // Set3D changes the current sound and the instances' channels but not the other pooled sounds,
    // so the mode is applied again to each new channel.
    if (channel)
        channel->setMode(m_3D ? FMOD_3D : FMOD_2D);
    return channel;
}

bool AudioClip::EnsureLoaded()
{
    // Clips that are not from a download count as loaded even if they have no sound. For a web
    // clip each call retries while loadState is not 0, so state 3 is not final.
    if (!isWebClip || loadState == 0)
        return true;
    if (!Reload())
    {
        loadState = 3;
        return false;
    }
    loadState = 0;
    return true;
}

void AudioClip::Set3D(bool is3D)
{
    m_3D = is3D;
    if (sound)
        sound->setMode(is3D ? FMOD_3D : FMOD_2D);
    for (Instance& instance : instances)
        if (instance.channel)
            instance.channel->setMode(is3D ? FMOD_3D : FMOD_2D);
}

float AudioClip::GetLength() const
{
    // Without an open sound, as for a hardware stream before its first play, the length is 0.
    // Otherwise 1500 ms gives 1.5 seconds.
    if (!sound)
        return 0.0f;
    unsigned int milliseconds = 0;
    if (sound->getLength(&milliseconds, FMOD_TIMEUNIT_MS) != FMOD_OK)
        return 0.0f;
    return static_cast<float>(milliseconds / 1000.0);
}

bool AudioClip::InitFromDownload(WWW* www, bool stream, bool compressed, int type)
{
    const std::string url = www->GetUrl();
    std::string extension = UrlExtension(url);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (type == 0)
        type = AudioClipTypeFromExtension(extension);
    // Stored before the checks, so a refused clip keeps the type but takes no reference to the
    // download.
    m_Type = type;
    if (type == 0)
    {
        ErrorStringObject(
            FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str())
                .c_str(),
            this);
        return false;
    }
    // A tracker file is accepted when it is not streamed, because LoadSound then waits for the
    // complete download.
    if (stream && IsTrackerType(type))
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                          "before they can play.",
                          this);
        return false;
    }
    if (type == kAudioTypeOGGVORBIS)
    {
        ErrorStringObject(FormatString("Streaming of '%s' on this platform is not supported", extension.c_str()).c_str(),
                          this);
        return false;
    }
    download = www;
    www->SetAudioClip(this);
    // The clip's own reference, given back in the destructor; the caller keeps its own.
    www->Retain();
    isWebClip = true;
    webStream = stream;
    webCompressed = compressed;
    // The source flags must be set by now, since LoadSound and GetMode read them. The result is
    // ignored because the bytes may not have arrived; true means only that the download was
    // accepted, and EnsureLoaded can try again later.
    Reload();
    return true;
}
