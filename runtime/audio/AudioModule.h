#pragma once
// The audio layer as an optional engine module: it enters itself in the engine's
// list of optional modules, installs the engine's audio interface and registers its
// classes when the engine builds its class registry. Also the list of video
// textures the interface updates, pauses and stops.
#include "runtime/player/EngineModules.h"

#include <vector>

// A texture fed by a moving-image source, as the list walks see it.
class VideoTextureListEntry
{
public:
    virtual ~VideoTextureListEntry() = default;
    virtual bool IsPlaying() const = 0;
    virtual void UpdateFrame() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // The level is about to change.
    virtual void NotifyLevelChange() {}
    bool updatedThisFrame = false;
};

// Every constructed video texture, in construction order.
std::vector<VideoTextureListEntry*>& VideoTextureList();
void UpdateAllVideoTextures();
void PauseAllVideoTextures();
void StopAllVideoTextures();
void NotifyVideoTexturesOfLevelChange();

class AudioModule : public IAudio
{
public:
    void SetPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    void StopAllVideoTextures() override;
    void UpdateAllVideoTextures() override;
    void PauseAllVideoTextures() override;
    void NotifyLevelChange() override;
    AudioClip* CreateClipFromDownload(WWW* download, bool threeD, bool stream, bool compressed, int type) override;
    AudioClip* CreateOggClipFromDownload(WWW* download) override;
    bool IsSupportedAudioExtension(const char* extension) override;
    FMOD::DSP* GetScriptFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateScriptFilter(Behaviour* component) override;
    FMOD::DSP* PeekScriptFilterDSP(AudioCustomFilter* filter) override;
    void SetDSPBypass(FMOD::DSP* dsp, bool bypass) override;
    void ApplyAudioSettings(int mode) override;
};

// The module's entry: appends {RegisterAudioClasses, a hook doing nothing} to the
// optional-module list and installs one AudioModule as the audio interface.
void InstallAudioModule();
// The class callbacks of the module's classes.
void RegisterAudioClasses();
