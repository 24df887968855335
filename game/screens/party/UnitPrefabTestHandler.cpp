/*
 * A test screen that loads a unit model by a typed id, plays animations on it and can play a sound
 * file from disk. Start comes first: it creates the meta data manager and begins loading its
 * tables. A load request then runs as a coroutine that waits for those tables, replaces the
 * current model and looks up its stats record. The animation handlers all act on that one current
 * model; without one they only write their log line.
 */
#include "game/base/Alive.h"
#include "game/screens/party/UnitPrefabTestHandler.h"

#include "api/Audio.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/services/WWW.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIAnchor.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Gives null when there is no live model. A model may also lack the component, so callers check
// the result with Alive.
Ref<AnimationPlayer> PlayerOf(const Ref<VE::GameObject>& model)
{
    return Alive(model) ? model->GetComponent<AnimationPlayer>() : nullptr;
}
}

// The manager is created here and handed to the loader if there is one. The load handle is kept in
// m_metaLoad so that LoadUnitFlow can wait on it.
void UnitPrefabTestHandler::Start()
{
    Ref<GameMetaManager> manager = objrt::New<GameMetaManager>();
    if (Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance())
        loader->set_MetaDataManager(manager);
    // The tables load over the next frames: a model load waits for them.
    m_metaLoad = manager->LoadFromDisk();
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->set_effectSoundVolume(1.0f);
    Init();
}

void UnitPrefabTestHandler::OnLoadClicked()
{
    LoadUnit(Alive(m_labelUnitID) ? m_labelUnitID->get_text() : String::Empty());
}

// Turns a typed id into a number, or -1 when it is not made of 1 to kMaxIdDigits decimal digits.
// "0042" gives 42, while "12a", "-5" and "../7" give -1.
int64_t UnitPrefabTestHandler::UnitId(Ref<String> id)
{
    const std::string text = objrt::ToUtf8(id);
    // The length limit also protects std::stoll, which throws when the value does not fit.
    // kMaxIdDigits must therefore stay at 18 or below, as some 19-digit numbers exceed int64_t.
    if (text.empty() || text.size() > static_cast<size_t>(kMaxIdDigits))
        return -1;
    // The digits are checked by hand because std::stoll alone would accept a sign, leading spaces
    // and trailing text: "12a" would parse as 12.
    for (char ch : text)
        if (ch < '0' || ch > '9')
            return -1;
    return std::stoll(text);
}

void UnitPrefabTestHandler::LoadUnit(Ref<String> id)
{
    // An empty id ends quietly here, whereas a malformed one goes on to the coroutine and is
    // logged as not found.
    if (objrt::ToUtf8(id).empty())
        return;
    StartCoroutineNoHandle(LoadUnitFlow(id));
}

// The id is taken by value, so the coroutine holds its own reference across the wait.
objrt::Coro UnitPrefabTestHandler::LoadUnitFlow(Ref<String> id)
{
    // The model straight from the project's asset folders. Only a decimal id is put into
    // the path, so a typed text never names another folder; anything else is not found.
    if (m_metaLoad && m_metaLoad->get_Running())
        co_yield m_metaLoad->get_UntilDone();
    // The text goes into the path as typed: "0042" looks for p0042.prefab, not p42.prefab. The
    // path is used for loading only if UnitId accepts the id, but the error line prints it in
    // either case.
    const std::string path = "Assets/ToBundle/Units/prefabs/p" + objrt::ToUtf8(id) + ".prefab";
    Ref<VE::GameObject> prefab = UnitId(id) >= 0
                                     ? VE::Resources::LoadAssetAtPath<VE::GameObject>(String::NewUtf8(path))
                                     : nullptr;
    // This check comes before the old model is destroyed, so a failed load leaves the current
    // model on screen.
    if (!Alive(prefab))
    {
        D::Error(String::NewUtf8("Unit prefab not found at path = " + path), false);
        co_return;
    }
    if (Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
    m_unitObj = VE::Object::Instantiate(prefab).As<VE::GameObject>();
    Ref<VE::Transform> t = m_unitObj->get_transform();
    t->set_parent(get_transform());
    // The scale is read after parenting, so the halving applies to the local scale under this
    // object: (1, 1, 1) becomes (0.5, 0.5, 0.5).
    const VE::Vector3 scale = t->get_localScale();
    t->set_localScale(VE::Vector3(scale.x / 2.0f, scale.y / 2.0f, scale.z / 2.0f));
    // Impact later fetches this pool from the model to hold its delayed series.
    m_unitObj->AddComponent<TaskPool>();
    m_unitObj->AddComponent<UIAnchor>()->side = UIAnchor::Side::Bottom;
    if (Ref<AnimationPlayer> player = PlayerOf(m_unitObj); Alive(player))
        player->play(UnitAnimName::IDLE, true);
    // The record id is the first run of digits in the object's name: "p1042(Clone)" gives 1042.
    const std::string name = objrt::ToUtf8(m_unitObj->get_name());
    const size_t begin = name.find_first_of("0123456789");
    // Cleared first, so a model without digits or without a record does not keep the record of the
    // previous one.
    m_metaUnit = nullptr;
    if (begin != std::string::npos)
    {
        const size_t end = name.find_first_not_of("0123456789", begin);
        // When the digits reach the end of the name, npos as the length takes the rest. The limit
        // of 9 digits below allows at most 999999999, which fits in 32 bits.
        const std::string digits = name.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // Runs longer than a 32-bit id name no record.
        if (digits.size() <= 9)
            if (Ref<GameMetaManager> manager = GameUtility::GetMetaManager())
                m_metaUnit = manager->GetMetaObject(std::stoll(digits), String::NewUtf8("unit_stats")).As<MUnit>();
    }
}

// Logs the line before looking for a player, so a click leaves a trace even with no model loaded.
// The animation arrives as a plain number and is cast back to UnitAnimName.
void UnitPrefabTestHandler::Play(const char* line, int32_t animation)
{
    D::Warn(String::NewUtf8(line), false);
    if (Ref<AnimationPlayer> player = PlayerOf(m_unitObj); Alive(player))
        player->play(static_cast<UnitAnimName>(animation), true);
}

// This handler and the five after it differ only in their log line and animation. They keep no
// state, so they can be called in any order.
void UnitPrefabTestHandler::onIdleClick()
{
    Play("=====on idle click======", static_cast<int32_t>(UnitAnimName::IDLE));
}
void UnitPrefabTestHandler::onHitClick()
{
    Play("=====on hit click=====", static_cast<int32_t>(UnitAnimName::HIT));
}
void UnitPrefabTestHandler::onJumpClick()
{
    Play("=====on jump click=====", static_cast<int32_t>(UnitAnimName::JUMP));
}
void UnitPrefabTestHandler::onRunClick()
{
    Play("=====on run click=====", static_cast<int32_t>(UnitAnimName::RUN));
}
void UnitPrefabTestHandler::onDeathClick()
{
    Play("=====on death click=====", static_cast<int32_t>(UnitAnimName::DEATH));
}
void UnitPrefabTestHandler::onSpecialClick()
{
    Play("=====on special click=====", static_cast<int32_t>(UnitAnimName::SPECIAL));
}

// Shared by the normal and the heroic attack. Both play the same ATTACK animation; the flag
// selects the log line and which impact prefab is looked up.
void UnitPrefabTestHandler::Impact(bool heroic)
{
    Play(heroic ? "=====on heroic click=====" : "=====on attack click=====",
         static_cast<int32_t>(UnitAnimName::ATTACK));
    Ref<UnitEffectCollection> effects = Alive(m_unitObj) ? m_unitObj->GetComponent<UnitEffectCollection>() : nullptr;
    Ref<VE::GameObject> prefab =
        Alive(effects) ? (heroic ? effects->get_heroicImpactFXPrefab() : effects->get_normalImpactFXPrefab()) : nullptr;
    // Past this point the model is known to be alive, because the prefab could only come from its
    // effect collection. That is why m_unitObj is used below without another check.
    if (!Alive(prefab))
        return;
    if (!heroic)
        D::Error(String::NewUtf8(" prefab is " + objrt::ToUtf8(prefab->ToString())), false);
    // The series is hosted by this component and holds a single delay of
    // ATTACK_HIT_ANIMATION_OFFSET. It is started before the pool is looked up, so it is started
    // even if the model has no pool.
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(UlviBase::Task::Host(this));
    series->addTask(objrt::New<DelayTask>(MorvaConstant::S().ATTACK_HIT_ANIMATION_OFFSET).As<UlviBase::Task>());
    series->Start();
    if (Ref<TaskPool> pool = m_unitObj->GetComponent<TaskPool>(); Alive(pool))
        pool->addTask(series);
}

// Loads a .wav by name from ToBundle/Sounds under the data path and plays it. As a coroutine it
// does its work only while it is being run, and it keeps its own reference to the name.
objrt::Coro UnitPrefabTestHandler::PlaySound(Ref<String> name)
{
    // The audio source is added on the first call and reused afterwards.
    if (!Alive(audioSource))
        audioSource = get_gameObject()->AddComponent<VE::AudioSource>();
    Ref<VE::WWW> request = objrt::New<VE::WWW>(String::NewUtf8(
        "file://" + objrt::ToUtf8(VE::Application::get_dataPath()) + "/ToBundle/Sounds/" + objrt::ToUtf8(name) + ".wav"));
    // Gives control back between checks, so the game keeps running while the file loads.
    while (!request->get_isDone())
        co_yield nullptr;
    Ref<String> error = request->get_error();
    // A null or empty error text means success. On an error the method leaves before touching the
    // clip, so the source keeps the one it had.
    if (error && error->Length() > 0)
    {
        D::Error(String::NewUtf8("PlaySound www error = " + objrt::ToUtf8(error)), false);
        co_return;
    }
    // The clip has to be set first, since Play takes no clip and uses the one assigned to the
    // source.
    audioSource->set_clip(request->GetAudioClip(false));
    audioSource->Play();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitPrefabTestHandler, "", "UnitPrefabTestHandler")
{
    using T = game::UnitPrefabTestHandler;
    c.Field("m_unitPrefab", &T::m_unitPrefab, Public);
    c.Field("m_labelUnitID", &T::m_labelUnitID, Public);
    // The model, record, audio source and load handle exist only while the screen runs, so they
    // are marked NotSerialized.
    c.Field("m_unitObj", &T::m_unitObj, Private | NotSerialized);
    c.Field("m_metaUnit", &T::m_metaUnit, Private | NotSerialized);
    c.Field("audioSource", &T::audioSource, Private | NotSerialized);
    c.Field("m_metaLoad", &T::m_metaLoad, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnLoadClicked", &T::OnLoadClicked, Public);
    c.Method("LoadUnit", &T::LoadUnit, Public);
    c.Method("LoadUnitFlow", &T::LoadUnitFlow, Private);
    c.Method("onIdleClick", &T::onIdleClick, Public);
    c.Method("onHitClick", &T::onHitClick, Public);
    c.Method("onJumpClick", &T::onJumpClick, Public);
    c.Method("onRunClick", &T::onRunClick, Public);
    c.Method("onDeathClick", &T::onDeathClick, Public);
    c.Method("onSpecialClick", &T::onSpecialClick, Public);
    c.Method("onAttackClick", &T::onAttackClick, Public);
    c.Method("onHeroicClick", &T::onHeroicClick, Public);
    c.Method("PlaySound", &T::PlaySound, Public);
}
