/*
 * Feeds the listener's position, motion and orientation to the audio manager and puts its game
 * object's filters on the listener effects group. Activation stores a starting position, joins the
 * manager's list and applies the filters; after that the manager calls Update and FixedUpdate, and
 * one of the two, chosen once, does the work. The filter chain is rebuilt by ApplyFilters on
 * activation, when a component is added, and after the manager restarts the sound system.
 */
#include "runtime/audio/AudioListener.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/TransferUtility.h"

namespace
{
// A direction can collapse to zero length, for example under a zero scale; dividing by that length
// would give NaN or infinity. (0,0,2) becomes (0,0,1), and anything of length 0.00001 or less
// becomes zero.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// A component added later may bring a DSP of its own, so the whole chain is rebuilt to keep
// component order.
void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

AudioListener::AudioListener(MemoryLabel label, int mode) : AudioBehaviour(label, mode), m_Node(this)
{
}

AudioListener::~AudioListener()
{
    // The node is embedded in this object, so it must leave the list before its memory goes.
    m_Node.Unlink();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void AudioListener::RegisterClass()
{
    RegisterClassRecordOf<AudioListener>("AudioListener", false);
}

void AudioListener::InitClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnDidAddComponentMessage, kClassComponent);
}

void AudioListener::EnterActiveState()
{
    // Without this seed, the first velocity would be measured from wherever the listener was last
    // active, or from the origin.
    if (Transform* transform = GetGameObject().GetTransformComponent())
        lastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManager())
        manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::LeaveActiveState()
{
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveListener(*this);
    else
        m_Node.Unlink();
}

void AudioListener::Update()
{
    // Phase 0 means undecided. The first update of either kind settles it to 1 (fixed step) or 2
    // (frame), and it is not worked out again, so a rigidbody added afterwards does not change it.
    if (updatePhase == 0)
        updatePhase = AudioManager::GetAutomaticUpdateMode(GetGameObject());
    if (updatePhase == 2)
        UpdateAttributes();
}

void AudioListener::FixedUpdate()
{
    if (updatePhase == 0)
        updatePhase = AudioManager::GetAutomaticUpdateMode(GetGameObject());
    if (updatePhase == 1)
        UpdateAttributes();
}

void AudioListener::UpdateAttributes()
{
    Transform* transform = GetGameObject().GetTransformComponent();
    if (!transform)
        return;
    const Vector3f position = transform->GetPosition();
    float inverseDelta = 1.0f;
    if (TimeManager* time = GetTimeManager())
        inverseDelta = time->GetInvDeltaTime();
    // Distance since the last call times 1/delta: a move of 1 unit in a 0.02 s step gives 50 units
    // per second. It holds only if this runs once per step, which the phase check in the callers
    // ensures.
    const Vector3f velocity = (position - lastPosition) * inverseDelta;
    const Vector3f up = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    if (AudioManager* manager = GetAudioManager())
        manager->UpdateListenerAttributes(position, velocity, up, forward);
    // Stored last, since the velocity above needs the previous value.
    lastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManager();
    GameObject* gameObject = GetGameObjectPtr();
    if (!manager || !gameObject)
        return;
    FMOD::ChannelGroup* group = manager->GetFXIgnoreVolGroup();
    const AudioScriptHooks& hooks = GetAudioScriptHooks();
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int classID = gameObject->GetComponentClassIDAtIndex(i);
        FMOD::DSP* dsp = nullptr;
        if (Object::IsDerivedFrom(classID, AudioFilter::kClassID))
            if (auto* filter = dynamic_cast<AudioFilter*>(gameObject->GetComponentAtIndex(i)))
                dsp = filter->GetDSP();
        // Script behaviours are not AudioFilter classes, so their DSP comes through the hook, when
        // one is installed.
        if (!dsp && Object::IsDerivedFrom(classID, kClassRiziBehaviour) && hooks.getScriptFilterDSP)
            if (auto* behaviour = dynamic_cast<Behaviour*>(gameObject->GetComponentAtIndex(i)))
                dsp = hooks.getScriptFilterDSP(*behaviour, true);
        if (!dsp)
            continue;
        // Detaching before adding keeps a DSP from sitting in the chain twice and lets repeated
        // calls restore component order. A failed removal is logged and the add is still tried.
        FMOD_RESULT result = dsp->remove();
        if (result != FMOD_OK)
            ErrorString(FMODResultDescription(result));
        // The manager has no group while the sound system is closed; the DSP then stays detached
        // until the next call.
        if (!group)
            continue;
        result = group->addDSP(dsp, nullptr);
        if (result != FMOD_OK)
            ErrorString(FMODResultDescription(result));
    }
}

void AudioListener::ReleaseFilters()
{
    // Called by the manager while it closes the sound system, before the group holding these DSPs
    // is released. Script filters are not touched here.
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (Object::IsDerivedFrom(gameObject->GetComponentClassIDAtIndex(i), AudioFilter::kClassID))
            if (auto* filter = dynamic_cast<AudioFilter*>(gameObject->GetComponentAtIndex(i)))
                filter->ReleaseDSP();
}
