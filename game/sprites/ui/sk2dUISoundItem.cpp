/*
 * Plays a UI item's sounds through a single shared audio source. An enabled sound item attaches
 * one handler for each clip it has; a handler passes its clip to the manager, which is found or
 * created on first use. The manager sets up its audio source lazily, so it can play whether or not
 * its Awake has run.
 */
#include "game/sprites/ui/sk2dUISoundItem.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

// Tries the cached instance, then one already in the scene, and only then builds a new game
// object, so a manager placed by hand, with its own audio settings, takes precedence.
Ref<sk2dUIAudioManager> sk2dUIAudioManager::get_Instance()
{
    Statics& s = S();
    if (!s.instance)
    {
        s.instance = VE::Object::FindObjectOfType<sk2dUIAudioManager>();
        if (!s.instance)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(OBJRT_STR("sk2dUIAudioManager"));
            Ref<sk2dUIAudioManager> added = go->AddComponent<sk2dUIAudioManager>();
            // Adding the component can run Awake at once, which then has already stored the
            // instance; it is not overwritten.
            if (!s.instance)
                s.instance = added;
        }
    }
    return s.instance;
}

// The first manager to register wins. A later one destroys only its own component, not the game
// object, and leaves before it would set up an audio source.
void sk2dUIAudioManager::Awake()
{
    Statics& s = S();
    if (!s.instance)
        s.instance = this;
    else if (s.instance != Ref<sk2dUIAudioManager>(this))
    {
        VE::Object::Destroy(Ref<VE::Object>(this));
        return;
    }
    Setup();
}

void sk2dUIAudioManager::Setup()
{
    // Makes repeated calls cheap and harmless, as both Awake and Play come through here.
    if (audioSrc)
        return;
    audioSrc = get_gameObject()->GetComponent<VE::AudioSource>();
    if (!audioSrc)
    {
        audioSrc = get_gameObject()->AddComponent<VE::AudioSource>();
        // Applied only to a source created here; one found on the object keeps its settings.
        audioSrc->set_playOnAwake(false);
    }
}

void sk2dUIAudioManager::Play(Ref<VE::AudioClip> clip)
{
    Setup();
    // One-shots overlap, so a quick second click does not cut off the first sound. The listener's
    // volume is passed as the volume scale.
    audioSrc->PlayOneShot(clip, VE::AudioListener::get_volume());
}

void sk2dUISoundItem::PlaySound(Ref<VE::AudioClip> clip)
{
    sk2dUIAudioManager::get_Instance()->Play(clip);
}

// Only events with a clip get a handler. The clips are tested again on removal, so they should not
// be set or cleared while the item is enabled: a new clip stays silent until the next enable, and
// a cleared one leaves its handler attached.
void sk2dUISoundItem::Subscribe(bool add)
{
    if (!uiItem)
        return;
    using Plain = sk2dUIItem::Plain;
    if (downButtonSound)
        objrt::SetHandler(add, uiItem->OnDown, objrt::NewDelegate<Plain>(this, &sk2dUISoundItem::PlayDownSound));
    if (upButtonSound)
        objrt::SetHandler(add, uiItem->OnUp, objrt::NewDelegate<Plain>(this, &sk2dUISoundItem::PlayUpSound));
    if (clickButtonSound)
        objrt::SetHandler(add, uiItem->OnClick, objrt::NewDelegate<Plain>(this, &sk2dUISoundItem::PlayClickSound));
    if (releaseButtonSound)
        objrt::SetHandler(add, uiItem->OnRelease,
                          objrt::NewDelegate<Plain>(this, &sk2dUISoundItem::PlayReleaseSound));
}

void sk2dUISoundItem::OnEnable()
{
    Subscribe(true);
}

void sk2dUISoundItem::OnDisable()
{
    Subscribe(false);
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUIAudioManager, "", "sk2dUIAudioManager")
{
    using T = game::sk2dUIAudioManager;
    c.Field("audioSrc", &T::audioSrc, Private);
    c.Ctor(&T::ctor);
    c.Method("get_Instance", &T::get_Instance);
    c.Method("Play", &T::Play);
    c.Method("Awake", &T::Awake, Private);
}

OBJRT_REGISTER(game::sk2dUISoundItem, "", "sk2dUISoundItem")
{
    using T = game::sk2dUISoundItem;
    c.Field("downButtonSound", &T::downButtonSound, Public);
    c.Field("upButtonSound", &T::upButtonSound, Public);
    c.Field("clickButtonSound", &T::clickButtonSound, Public);
    c.Field("releaseButtonSound", &T::releaseButtonSound, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // Registered without the private mark, so the sounds can also be triggered by name from
    // outside.
    c.Method("PlayDownSound", &T::PlayDownSound);
    c.Method("PlayUpSound", &T::PlayUpSound);
    c.Method("PlayClickSound", &T::PlayClickSound);
    c.Method("PlayReleaseSound", &T::PlayReleaseSound);
}
