/*
 * Draws a trail of fading sprite copies behind the object that the AnimationPlayer is animating.
 * initSilhouettes builds the hidden phantoms and has to come before start, whose mainFlow reads
 * their number once. On each frame mainFlow takes a snapshot of the object and passes older
 * snapshots down the row of phantoms, while Silhouette pins each phantom to its recorded world
 * position. stopFlow merely lowers a flag; mainFlow then hides the phantoms on its next pass.
 */
#include "game/battle/presentation/CharactorSilhouette.h"

#include "api/Transform.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/sprites/sk2dSprite.h"
#include "game/ui/Extensions.h"
#include "objrt/text.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

// Phantoms are children of the moving object, so without this they would be carried along with it
// instead of staying behind.
void Silhouette::Update() { get_transform()->set_position(m_worldPos); }

// Copies what is needed to redraw the object later, as the object itself will have moved on.
// Without an object or a sprite the sprite id stays -1.
void SilhouetteData::ctor(Ref<GameObject> obj)
{
    System::Object::ctor();
    m_spriteID = -1;
    if (!obj)
        return;
    m_position = obj->get_transform()->get_position();
    if (Ref<sk2dSprite> sprite = obj->GetComponent<sk2dSprite>())
    {
        m_collectionData = sprite->get_Collection();
        m_spriteID = sprite->get_spriteId();
    }
    m_isAvailable = obj->get_activeSelf();
}

// A record of a place alone, used when there is no running object to copy.
void SilhouetteData::ctor(Vector3 position)
{
    System::Object::ctor();
    m_position = position;
    m_spriteID = -1;
}

void CharactorSilhouette::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_phantomCnt = 10;
}

Ref<GameObject> CharactorSilhouette::getCurrentRunningObj()
{
    Ref<AnimationPlayer> player = GetComponent<AnimationPlayer>();
    return player ? player->get_animatorObject() : nullptr;
}

// Opacity falls evenly along the row: with alpha 0.5 and ten phantoms, number 0 gets 0.5, number 5
// gets 0.25 and number 9 gets 0.05. It is set once here, since the later updates change the sprite
// and position but not the colour.
void CharactorSilhouette::initSilhouettes(float alpha)
{
    Ref<GameObject> parent = getCurrentRunningObj();
    m_phantomList = objrt::New<Phantoms>();
    for (int32_t i = 0; i < m_phantomCnt; ++i)
    {
        Ref<GameObject> phantom = objrt::New<GameObject>(String::NewUtf8(("silhouette" + std::to_string(i)).c_str()));
        if (parent)
            phantom->get_transform()->set_parent(parent->get_transform());
        // Set after the parenting, so that the phantom takes on the parent's scale.
        phantom->get_transform()->set_localScale(Vector3::get_one());
        Ref<sk2dSprite> sprite = phantom->AddComponent<sk2dSprite>();
        phantom->AddComponent<Silhouette>();
        sprite->set_color(VantaEngine::Color(1.0f, 1.0f, 1.0f,
                                             alpha * static_cast<float>(m_phantomCnt - i) /
                                                 static_cast<float>(m_phantomCnt)));
        phantom->SetActive(false);
        m_phantomList->Add(phantom);
    }
}

void CharactorSilhouette::start()
{
    // The handle is kept for pause and unPause, which do nothing unless the flow is running.
    m_mainTask = VantaExtensions::CoroutineExtensions::StartTask(this, mainFlow());
}

Coro CharactorSilhouette::startFlow()
{
    start();
    co_yield nullptr;
}

Coro CharactorSilhouette::stopFlow()
{
    // The phantoms may still be visible when this flow ends, because hiding them is left to
    // mainFlow.
    m_isRunning = false;
    co_yield nullptr;
}

void CharactorSilhouette::pause()
{
    if (m_mainTask && m_mainTask->get_Running())
        m_mainTask->Pause();
}

void CharactorSilhouette::unPause()
{
    if (m_mainTask && m_mainTask->get_Running())
        m_mainTask->UnPause();
}

// Hands one phantom's state to the next in the row. The position moves on even when the source is
// hidden, while the sprite is copied from a visible source alone.
void CharactorSilhouette::updateSilhouette(Ref<GameObject> source, Ref<GameObject> target)
{
    Ref<Silhouette> to = target->GetComponent<Silhouette>();
    if (Ref<Silhouette> from = source ? source->GetComponent<Silhouette>() : nullptr)
        to->m_worldPos = from->m_worldPos;
    if (source && source->get_activeSelf())
    {
        target->SetActive(true);
        Ref<sk2dSprite> fromSprite = source->GetComponent<sk2dSprite>();
        if (fromSprite)
            target->GetComponent<sk2dSprite>()->SetSprite(fromSprite->get_Collection(), fromSprite->get_spriteId());
    }
    else
        target->SetActive(false);
}

void CharactorSilhouette::updateSilhouette(Ref<SilhouetteData> data, Ref<GameObject> target)
{
    target->GetComponent<Silhouette>()->m_worldPos = data->m_position;
    if (data->m_isAvailable)
    {
        target->SetActive(true);
        target->GetComponent<sk2dSprite>()->SetSprite(data->m_collectionData, data->m_spriteID);
    }
    else
        target->SetActive(false);
}

// Does nothing before initSilhouettes has made the list.
void CharactorSilhouette::enableSilhouette(bool enable)
{
    for (int32_t i = 0; m_phantomList && i < m_phantomList->get_Count(); ++i)
        m_phantomList->get_Item(i)->SetActive(enable);
}

Coro CharactorSilhouette::mainFlow()
{
    m_isRunning = true;
    // Phantom 0 is fed from the previous frame's record, so the first pass has just this position
    // without a sprite to give it.
    Ref<SilhouetteData> previous = objrt::New<SilhouetteData>(get_transform()->get_position());
    const int32_t count = m_phantomList ? m_phantomList->get_Count() : 0;
    while (m_isRunning)
    {
        // Asked for anew on each frame, so the trail follows if the player switches to another
        // object.
        Ref<GameObject> current = getCurrentRunningObj();
        Ref<SilhouetteData> record = current ? objrt::New<SilhouetteData>(current)
                                             : objrt::New<SilhouetteData>(get_transform()->get_position());
        // Goes from the back so that each phantom takes its neighbour's state before that is
        // overwritten; from the front, phantom 0's state would run through the whole row in one
        // frame. A snapshot taken in frame n reaches phantom 0 in frame n + 1 and phantom 9 in
        // frame n + 10.
        for (int32_t i = count - 1; i >= 1; --i)
            updateSilhouette(m_phantomList->get_Item(i - 1), m_phantomList->get_Item(i));
        if (count > 0)
            updateSilhouette(previous, m_phantomList->get_Item(0));
        previous = record;
        co_yield nullptr;
    }
    // Hidden, not destroyed, so a later start can use the same phantoms again.
    enableSilhouette(false);
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Silhouette, "", "Silhouette")
{
    using T = game::Silhouette;
    c.Field("m_worldPos", &T::m_worldPos, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::SilhouetteData, "", "SilhouetteData")
{
    using T = game::SilhouetteData;
    c.Field("m_position", &T::m_position, Public);
    c.Field("m_collectionData", &T::m_collectionData, Public);
    c.Field("m_spriteID", &T::m_spriteID, Public);
    c.Field("m_isAvailable", &T::m_isAvailable, Public);
    c.Ctor<void(objrt::Ref<VantaEngine::GameObject>)>(&T::ctor);
    c.Ctor<void(VantaEngine::Vector3)>(&T::ctor);
}

OBJRT_REGISTER(game::CharactorSilhouette, "", "CharactorSilhouette")
{
    using T = game::CharactorSilhouette;
    c.Field("m_phantomCnt", &T::m_phantomCnt, Public);
    c.Field("m_isRunning", &T::m_isRunning, Private | NotSerialized);
    c.Field("m_phantomList", &T::m_phantomList, Private | NotSerialized);
    c.Field("m_mainTask", &T::m_mainTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("initSilhouettes", &T::initSilhouettes, Public);
    c.Method("start", &T::start, Public);
    c.Method("startFlow", &T::startFlow, Public);
    c.Method("stopFlow", &T::stopFlow, Public);
    c.Method("pause", &T::pause, Public);
    c.Method("unPause", &T::unPause, Public);
    c.Method("mainFlow", &T::mainFlow, Public);
    c.Method("enableSilhouette", &T::enableSilhouette, Family);
}
