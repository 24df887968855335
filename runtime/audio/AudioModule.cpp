/*
 * Puts the engine's audio interface in front of the audio manager, clip creation, script filters
 * and the shared list of video textures. InstallAudioModule gives the engine an entry holding
 * RegisterAudioClasses and sets one AudioModule as the interface. That object keeps no state:
 * playback calls look up the current manager each time, and texture calls forward to free
 * functions that walk one process-wide list. The clip creators return an initialised clip or null,
 * destroying a half-built clip on the way out.
 */
#include "runtime/audio/AudioModule.h"

#include "runtime/assets/WWW.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioFilters.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioReverbZone.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/VideoTexture.h"
#include "runtime/objects/Object.h"

#include <string>

// Built on the first call, so it can be used even during static initialisation. It holds plain
// pointers and deletes nothing, so an entry must leave before its texture dies. The walks below
// iterate the vector directly: a hook they call must not add or remove entries, which could
// invalidate the iterators.
std::vector<VideoTextureListEntry*>& VideoTextureList()
{
    static std::vector<VideoTextureListEntry*> s_List;
    return s_List;
}

void UpdateAllVideoTextures()
{
    for (VideoTextureListEntry* texture : VideoTextureList())
    {
        // Cleared before the playing test, so a stopped texture also loses last frame's mark.
        texture->updatedThisFrame = false;
        if (texture->IsPlaying())
            texture->UpdateFrame();
    }
}

void PauseAllVideoTextures()
{
    for (VideoTextureListEntry* texture : VideoTextureList())
        texture->Pause();
}

void StopAllVideoTextures()
{
    for (VideoTextureListEntry* texture : VideoTextureList())
        texture->Stop();
}

void NotifyVideoTexturesOfLevelChange()
{
    for (VideoTextureListEntry* texture : VideoTextureList())
        texture->NotifyLevelChange();
}

namespace
{
void DoNothing()
{
}

AudioClip* NewClip()
{
    auto* clip = Object::ProduceAs<AudioClip>(kMemBaseObject, kCreateObjectDefault);
    if (clip)
        clip->Reset();
    return clip;
}
} // namespace

// With no manager the request is dropped, not stored for a manager created later.
void AudioModule::SetPause(bool paused)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManager())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManager())
        manager->Update();
}

// The leading :: picks the free function. Without it the name would resolve to this method, which
// would call itself without end. The update and pause forwarders need it for the same reason.
void AudioModule::StopAllVideoTextures()
{
    ::StopAllVideoTextures();
}

void AudioModule::NotifyLevelChange()
{
    NotifyVideoTexturesOfLevelChange();
}

void AudioModule::UpdateAllVideoTextures()
{
    ::UpdateAllVideoTextures();
}

void AudioModule::PauseAllVideoTextures()
{
    ::PauseAllVideoTextures();
}

AudioClip* AudioModule::CreateClipFromDownload(WWW* download, bool threeD, bool stream, bool compressed, int type)
{
    if (!download)
        return nullptr;
    AudioClip* clip = NewClip();
    if (!clip)
        return nullptr;
    clip->Set3D(threeD);
    if (!clip->InitFromDownload(download, stream, compressed, type))
    {
        // The clip already exists as an object here, so it must be destroyed before null is
        // returned; the caller gets no pointer to clean up.
        DestroyObjectNow(clip);
        return nullptr;
    }
    return clip;
}

AudioClip* AudioModule::CreateOggClipFromDownload(WWW* download)
{
    if (!download)
        return nullptr;
    AudioClip* clip = NewClip();
    if (!clip)
        return nullptr;
    std::string url = download->GetUrl();
    // The query goes before the search for the last slash, since a query may hold slashes itself:
    // "music/a.ogg?from=x/y" becomes "music/a.ogg" and the clip is named "a.ogg", not "y".
    url = url.substr(0, url.find_first_of("?#"));
    const size_t slash = url.find_last_of('/');
    clip->SetName((slash == std::string::npos ? url : url.substr(slash + 1)).c_str());
    clip->m_3D = false;
    clip->m_UseHardware = false;
    clip->m_Stream = 1;
    clip->m_Type = kAudioTypeOGGVORBIS;
    clip->m_Format = 2;
    // Pointer and size are read and used under one lock, so both describe the same buffer. The
    // unlock also runs when nothing has arrived; Reload then decides whether the clip survives.
    download->LockPartialData();
    const uint8_t* data = download->GetPartialData();
    const size_t size = download->GetPartialSize();
    if (data && size)
        clip->SetAudioData(data, size);
    download->UnlockPartialData();
    if (!clip->Reload())
    {
        DestroyObjectNow(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsSupportedAudioExtension(const char* extension)
{
    const int type = AudioClipTypeFromExtension(extension ? extension : "");
    // Ogg is refused here although its type is known; it has its own creator above.
    return type != kAudioTypeUnknown && type != kAudioTypeOGGVORBIS;
}

FMOD::DSP* AudioModule::GetScriptFilterDSP(AudioCustomFilter* filter)
{
    return filter ? filter->GetDSP() : nullptr;
}

// The caller owns the filter and deletes it.
AudioCustomFilter* AudioModule::CreateScriptFilter(Behaviour* component)
{
    return new AudioCustomFilter(component);
}

FMOD::DSP* AudioModule::PeekScriptFilterDSP(AudioCustomFilter* filter)
{
    return filter ? filter->PeekDSP() : nullptr;
}

void AudioModule::SetDSPBypass(FMOD::DSP* dsp, bool bypass)
{
    if (dsp)
        dsp->setBypass(bypass);
}

void AudioModule::ApplyAudioSettings(int mode)
{
    if (AudioManager* manager = GetAudioManager())
        manager->PostLoad(mode);
}

void RegisterAudioClasses()
{
    RegisterClassCallbacks(AudioManager::kClassID, &AudioManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioListener::kClassID, &AudioListener::RegisterClass, &AudioListener::InitClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(AudioSource::kClassID, &AudioSource::RegisterClass, &AudioSource::InitClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(AudioClip::kClassID, &AudioClip::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioBehaviour::kClassID, &AudioBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioReverbFilter::kClassID, &AudioReverbFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioHighPassFilter::kClassID, &AudioHighPassFilter::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(AudioChorusFilter::kClassID, &AudioChorusFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioReverbZone::kClassID, &AudioReverbZone::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioEchoFilter::kClassID, &AudioEchoFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AudioLowPassFilter::kClassID, &AudioLowPassFilter::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(AudioDistortionFilter::kClassID, &AudioDistortionFilter::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(AudioFilter::kClassID, &AudioFilter::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(WebCamTexture::kClassID, &WebCamTexture::RegisterClass, nullptr, nullptr, nullptr);
}

void InstallAudioModule()
{
    RegisterOptionalModule(OptionalModuleEntry{&RegisterAudioClasses, &DoNothing});
    // Created once and never deleted here, so the installed interface pointer stays valid; a
    // repeated install reuses the same object.
    static AudioModule* s_Module = new AudioModule();
    SetIAudio(s_Module);
}
