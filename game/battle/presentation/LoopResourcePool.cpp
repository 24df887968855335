/*
 * Puts looping effects on battle units and keeps them by name until they are removed. The showing
 * methods, typed or fed from an argument array, all end in Add, which makes the instance, hangs it
 * under the target, places it and records it in the running map. Removal looks the name up in that
 * map, drops the entry and destroys the object. Skill effects and boss fields share the one map,
 * so a name that is on as one kind cannot be added as the other.
 */
#include "game/battle/presentation/LoopResourcePool.h"

#include "api/ParticleSystem.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/content/BattleAssetServices.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

void LoopResourcePool::Start()
{
    m_runningResourcePool = objrt::New<Running>();
    init();
}

Ref<LoopResourcePool::Running> LoopResourcePool::get_runningResourcePool()
{
    if (!m_runningResourcePool)
        m_runningResourcePool = objrt::New<Running>();
    return m_runningResourcePool;
}

// The path and the name are joined with nothing between them, so the path must bring its own
// separator: "fx/" and "burn" load "fx/burn". A null part counts as empty text, and a resource
// that does not load gives null instead of an instance.
LoopResourcePool::GO LoopResourcePool::createResource(Ref<String> name)
{
    Ref<String> path = String::NewUtf8((m_prefabPath ? objrt::ToUtf8(m_prefabPath) : std::string()) +
                                       (name ? objrt::ToUtf8(name) : std::string()));
    Ref<VantaEngine::Object> prefab = VantaEngine::Resources::Load(path, objrt::TypeOf<VantaEngine::Object>());
    return prefab ? VantaEngine::Object::Instantiate(prefab).As<GameObject>() : nullptr;
}

bool LoopResourcePool::is3D(GO target)
{
    return !target || !target->GetComponent<alwaysFacingCamera>();
}

LoopResourcePool::GO LoopStatusEffectPool::createResource(Ref<String> name)
{
    Ref<VantaEngine::Object> prefab = UlviBase::Service::Get<EffectAssetService>()->getPrefab(name);
    return prefab ? VantaEngine::Object::Instantiate(prefab).As<GameObject>() : nullptr;
}

// Checks run from cheap to costly, and the map entry is written last. A call that stops early
// therefore leaves no instance behind, and a name whose prefab was not found stays free for a
// later try.
void LoopStatusEffectPool::Add(GO target, Ref<String> name, Unit_Relate_Pos_Type posType, bool bossField)
{
    if (!target || !name)
        return;
    Ref<BattleUnitView> view = target->GetComponent<BattleUnitView>();
    // A target without a view counts as having no height, so head and waist both fall on its
    // origin. With a height of 2, the head offset is 2 and the waist offset is 1.
    const float height = view ? view->getSize().y : 0.0f;
    Vector3 offset = Vector3::get_zero();
    if (posType == Unit_Relate_Pos_Type::HEAD)
        offset.y = height;
    else if (posType == Unit_Relate_Pos_Type::WAIST)
        offset.y = height * 0.5f;
    else if (posType == Unit_Relate_Pos_Type::FEET && !bossField)
        offset.y = 0.03f;
    Ref<Running> running = get_runningResourcePool();
    // The name is looked up before anything is instantiated, so a repeated add changes nothing:
    // the running instance keeps its place and its playback.
    if (running->ContainsKey(name))
        return;
    GO instance = createResource(name);
    if (!instance)
        return;
    MorvaUtility::SetLayerRecursively(instance, target->get_layer());
    // Parented before the scale is set, because the scale below is local to the target.
    instance->get_transform()->SetParent(target->get_transform());
    if (!bossField)
    {
        Ref<BattleUnitData> unit = target->GetComponent<BattleUnitData>();
        // Only a unit with data on a side other than the player's is mirrored; a target without
        // unit data keeps the plain scale.
        const bool mirrored = unit && unit->get_unitSide() != UNIT_SIDE::PLAYER;
        instance->get_transform()->set_localScale(mirrored ? Vector3(-1.0f, 1.0f, 1.0f) : Vector3(1.0f, 1.0f, 1.0f));
    }
    const Vector3 p = MorvaUtility::calculatePosIn2D(target, offset);
    // The shift of -0.4 on z is applied to the converted world point, not to the offset, so it
    // does not pass through the 2D conversion.
    instance->get_transform()->set_position(bossField ? p : Vector3(p.x, p.y, p.z - 0.4f));
    if (Ref<VantaEngine::ParticleSystem> particles = instance->GetComponentInChildren<VantaEngine::ParticleSystem>())
    {
        particles->set_loop(true);
        particles->Play();
    }
    running->Add(name, instance);
}

// The last flag is not read; the effect's local scale is 1 or mirrored either way.
void LoopStatusEffectPool::addLoopSkillEffect(GO target, Ref<String> name, Unit_Relate_Pos_Type posType, bool)
{
    Add(target, name, posType, false);
}

namespace
{
// (target, name, position type) out of an argument array; false when malformed.
bool Unpack(const Ref<LoopResourcePool::Args>& args, Ref<GameObject>& target, Ref<String>& name,
            Unit_Relate_Pos_Type& posType)
{
    // Only the array's shape and the third element are checked here. A null target or name still
    // passes and is turned away by Add.
    if (!args || args->Length() < 3)
        return false;
    target = (*args)[0].As<GameObject>();
    name = (*args)[1].As<String>();
    Ref<System::Object> type = (*args)[2];
    if (!type)
        return false;
    // The boxed type is compared before unboxing, so a value of another type ends in false and not
    // in a bad unbox. Both the enum itself and a plain 32-bit integer are accepted.
    if (type->GetType() == objrt::TypeOf<Unit_Relate_Pos_Type>())
        posType = objrt::Unbox<Unit_Relate_Pos_Type>(type);
    else if (type->GetType() == objrt::TypeOf<int32_t>())
        posType = static_cast<Unit_Relate_Pos_Type>(objrt::Unbox<int32_t>(type));
    else
        return false;
    return true;
}
}

void LoopStatusEffectPool::addLoopSkillEffect(Ref<Args> args)
{
    Ref<GameObject> target = nullptr;
    Ref<String> name = nullptr;
    Unit_Relate_Pos_Type posType = Unit_Relate_Pos_Type::HEAD;
    if (Unpack(args, target, name, posType))
        Add(target, name, posType, false);
}

objrt::Coro LoopStatusEffectPool::addFlow(GO target, Ref<String> prefabName, Unit_Relate_Pos_Type posType)
{
    addLoopSkillEffect(target, prefabName, posType, false);
    co_yield nullptr;
}

void LoopStatusEffectPool::removeLoopingSkillEffect(Ref<Args> args)
{
    if (!args || args->Length() < 1)
        return;
    Ref<String> name = (*args)[0].As<String>();
    Ref<Running> running = get_runningResourcePool();
    GO effect = nullptr;
    if (!name || !running->TryGetValue(name, effect))
        return;
    // The entry goes even when its object is null, so the name can be shown again afterwards.
    running->Remove(name);
    if (effect)
        VantaEngine::Object::Destroy(effect);
}

void LoopStatusEffectPool::removeLoopingSkillEffect(const char* name)
{
    // Wraps the name in a one-element array so that both forms share one removal path.
    Ref<Args> args = Args::New(1);
    (*args)[0] = String::NewUtf8(name);
    removeLoopingSkillEffect(args);
}

void LoopStatusEffectPool::addBossEnergyFeild(GO target, Ref<String> name, Unit_Relate_Pos_Type posType)
{
    Add(target, name, posType, true);
}

void LoopStatusEffectPool::addBossEnergyField(Ref<Args> args)
{
    Ref<GameObject> target = nullptr;
    Ref<String> name = nullptr;
    Unit_Relate_Pos_Type posType = Unit_Relate_Pos_Type::HEAD;
    if (Unpack(args, target, name, posType))
        Add(target, name, posType, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::LoopResourcePool, "", "LoopResourcePool")
{
    using T = game::LoopResourcePool;
    c.Field("m_runningResourcePool", &T::m_runningResourcePool, Family);
    c.Field("m_prefabPath", &T::m_prefabPath, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("createResource", &T::createResource, Public | Virtual);
    c.Method("is3D", &T::is3D, Public | Static);
    c.Property("runningResourcePool", &T::get_runningResourcePool, &T::set_runningResourcePool, Public);
}

OBJRT_REGISTER(game::LoopStatusEffectPool, "", "LoopStatusEffectPool")
{
    using T = game::LoopStatusEffectPool;
    c.Ctor(&T::ctor);
    // The signature is spelled out because the method name is overloaded and its address alone
    // would be ambiguous.
    c.Method<void(objrt::Ref<VantaEngine::GameObject>, objrt::Ref<System::String>, game::Unit_Relate_Pos_Type, bool)>(
        "addLoopSkillEffect", &T::addLoopSkillEffect, Public);
    c.Method<void(objrt::Ref<T::Args>)>("addLoopSkillEffect", &T::addLoopSkillEffect, Public);
    c.Method("addFlow", &T::addFlow, Public);
    c.Method<void(objrt::Ref<T::Args>)>("removeLoopingSkillEffect", &T::removeLoopingSkillEffect, Public);
    c.Method("addBossEnergyFeild", &T::addBossEnergyFeild, Public);
    c.Method("addBossEnergyField", &T::addBossEnergyField, Public);
    c.Method("removeBossEnergyField", &T::removeBossEnergyField, Public);
}
