/*
 * Declares a scene-wide player and the item control that feeds it. The control holds up to four
 * clips and turns item events into calls of the player's Play; the player keeps itself in a static
 * slot so that controls need no reference to it.
 */
#pragma once
// Sounds on a UI item's down, up, click and release, all played as one-shots
// through one scene-wide audio manager.
#include "api/Audio.h"
#include "game/sprites/ui/sk2dUIItem.h"

namespace game
{
class sk2dUIAudioManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIAudioManager, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Empty until Awake or get_Instance fills it, whichever comes first.
        objrt::Ref<sk2dUIAudioManager> instance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<sk2dUIAudioManager>(); }

    // May be null before the first Setup, so Play calls that first.
    objrt::Ref<VantaEngine::AudioSource> audioSrc;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    static objrt::Ref<sk2dUIAudioManager> get_Instance();
    void Play(objrt::Ref<VantaEngine::AudioClip> clip);
    void Awake();

private:
    void Setup();
};

class sk2dUISoundItem : public sk2dUIBaseItemControl
{
    OBJRT_CLASS(sk2dUISoundItem, sk2dUIBaseItemControl)

public:
    // Each of the four clips is optional; an empty slot means that no handler is attached for its
    // event.
    objrt::Ref<VantaEngine::AudioClip> downButtonSound;
    objrt::Ref<VantaEngine::AudioClip> upButtonSound;
    objrt::Ref<VantaEngine::AudioClip> clickButtonSound;
    objrt::Ref<VantaEngine::AudioClip> releaseButtonSound;

    void ctor() { sk2dUIBaseItemControl::ctor(); }
    void OnEnable();
    void OnDisable();
    void PlayDownSound() { PlaySound(downButtonSound); }
    void PlayUpSound() { PlaySound(upButtonSound); }
    void PlayClickSound() { PlaySound(clickButtonSound); }
    void PlayReleaseSound() { PlaySound(releaseButtonSound); }

private:
    // Static because it needs nothing from the item, only the shared manager.
    static void PlaySound(objrt::Ref<VantaEngine::AudioClip> clip);
    void Subscribe(bool add);
};
} // namespace game
