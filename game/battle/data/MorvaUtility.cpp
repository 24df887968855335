#include "game/battle/data/MorvaUtility.h"

#include "api/Behaviours.h"
#include "game/base/CompositeTasks.h"
#include "objrt/class.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"
#include "objrt/type.h"

#include <cstring>

namespace game
{
void MorvaConstant::Statics::Init(Statics& s)
{
    s.DEFAULT_UNITID = 110;
    using Names = System::Collections::Generic::List<objrt::Ref<System::String>>;
    s.EFFECT_LIST = objrt::New<Names>();
    for (const char* name :
         {"FXw_reflect_air", "FXw_reflect_fire", "FXw_reflect_water", "FXw_reflect_earth", "FXw_reflect_dark",
          "FXw_reflect_light", "FXw_debuff_poison", "FX_Poison_BattleFx", "FXw_energyfield_air",
          "FXw_energyfield_dark", "FXw_energyfield_earth", "FXw_energyfield_fire", "FXw_energyfield_water",
          "FXw_energyfield_light", "FXw_BurnFx", "FXw_Generic_ShieldFx", "FXw_StunFx", "FXw_TauntFx",
          "FXw_ReviveFx", "FXw_ReflectFx", "FXw_HealFx", "FXw_ExplosionFX", "FXw_ConfusionFx", "FXw_SilenceFx"})
        s.EFFECT_LIST->Add(System::String::NewUtf8(name));
    s.EFFECT_SOUND_LIST = objrt::New<Names>();
    for (const char* name :
         {"healing_effect", "Teleport", "COMBO_IMP_ATT", "COMBO_IMP_DEF", "COMBO_IMP_DEX", "COMBO_IMP_REC"})
        s.EFFECT_SOUND_LIST->Add(System::String::NewUtf8(name));
    InitBattleConstants(s);
}

objrt::Ref<MorvaUtility::Tasks> MorvaUtility::generateParallelTaskList(objrt::Ref<VantaEngine::RiziBehaviour> host,
                                                                       objrt::Ref<Tasks> taskList,
                                                                       int32_t parallelTaskCnt)
{
    objrt::Ref<Tasks> batches = objrt::New<Tasks>();
    if (!taskList)
        return batches;
    const int32_t size = parallelTaskCnt < 1 ? 1 : parallelTaskCnt;
    objrt::Ref<UlviBase::ParallelTasks> batch = nullptr;
    for (int32_t i = 0; i < taskList->get_Count(); ++i)
    {
        if (i % size == 0)
        {
            batch = objrt::New<UlviBase::ParallelTasks>(host);
            batches->Add(batch);
        }
        batch->addTask(taskList->get_Item(i));
    }
    return batches;
}

objrt::Ref<MorvaUtility::Texts> MorvaUtility::splitParam(objrt::Ref<System::String> inputString)
{
    if (!inputString)
        return nullptr;
    return objrt::text::Split(inputString, u";");
}

objrt::Ref<VantaEngine::Component> MorvaUtility::CopyComponent(objrt::Ref<VantaEngine::Component> original,
                                                               objrt::Ref<VantaEngine::GameObject> destination)
{
    if (!original || !destination)
        objrt::ThrowArgumentNull(original ? "destination" : "original");
    objrt::ClassInfo* klass = original->klass();
    objrt::Ref<VantaEngine::Component> copy = destination->AddComponent(objrt::Ref<System::Type>(klass->SystemType()));
    if (!copy)
        return nullptr;
    // The fields of the script classes only: the engine classes below them hold the
    // native side, which the new component has of its own.
    objrt::ClassInfo* engine = VantaEngine::RiziBehaviour::StaticClass();
    for (objrt::ClassInfo* c = klass; c && c != engine; c = c->parent)
        for (const objrt::FieldInfo* field : c->fields)
        {
            if (field->IsStatic() || !field->IsPublic() || (field->attrs & objrt::attrs::Literal) != 0)
                continue;
            const objrt::ClassInfo* type = field->type.klass;
            const bool reference = field->type.kind == objrt::ElementType::Class ||
                                   field->type.kind == objrt::ElementType::Object ||
                                   field->type.kind == objrt::ElementType::String ||
                                   field->type.kind == objrt::ElementType::SzArray ||
                                   field->type.kind == objrt::ElementType::Array ||
                                   (field->type.kind == objrt::ElementType::GenericInst && type && !type->isValueType);
            const int32_t size = reference ? static_cast<int32_t>(sizeof(void*)) : (type ? type->valueSize : -1);
            if (size <= 0)
                continue;
            std::memcpy(field->Address(copy.Get()), field->Address(original.Get()), static_cast<size_t>(size));
        }
    return copy;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaConstant, "", "MorvaConstant")
{
    using T = game::MorvaConstant;
    c.StaticField("DEFAULT_UNITID", &T::Statics::DEFAULT_UNITID, Public);
    c.StaticField("EFFECT_LIST", &T::Statics::EFFECT_LIST, Public);
    c.StaticField("EFFECT_SOUND_LIST", &T::Statics::EFFECT_SOUND_LIST, Public);
    c.StaticField("ANIMATION_MAP", &T::Statics::ANIMATION_MAP, Public);
#define MORVA_CONSTANT_FIELD(name) c.StaticField(#name, &T::Statics::name, Public);
    MORVA_CONSTANT_FIELD(TOTAL_ELEMENT_TYPE)
    MORVA_CONSTANT_FIELD(ELEMENT_OFFSET)
    MORVA_CONSTANT_FIELD(COMBO_INTERVAL)
    MORVA_CONSTANT_FIELD(COMBO_BUFF_TURN)
    MORVA_CONSTANT_FIELD(UNIT_TRAVEL_RIGHT)
    MORVA_CONSTANT_FIELD(ATTACK_ANIMATION_FREEZE_DURATION)
    MORVA_CONSTANT_FIELD(RUNNING_SMOKE_INTERVAL)
    MORVA_CONSTANT_FIELD(ATTACK_HIT_ANIMATION_OFFSET)
    MORVA_CONSTANT_FIELD(DAMAGE_EFFECT_INTERVAL)
    MORVA_CONSTANT_FIELD(INVALID_POS)
    MORVA_CONSTANT_FIELD(TUTORIAL_DEFUALT_AP)
    MORVA_CONSTANT_FIELD(PLAYER_UNIT_SPEED)
    MORVA_CONSTANT_FIELD(ENEMY_UNIT_SPEED)
    MORVA_CONSTANT_FIELD(PLAYER_DEFAULT_MOVE_DIRECTION)
    MORVA_CONSTANT_FIELD(ENEMY_DEFAULT_MOVE_DIRECTION)
    MORVA_CONSTANT_FIELD(PLAYER_FACING_DIRECTION)
    MORVA_CONSTANT_FIELD(OPPONENT_FACING_DIRECTION)
    MORVA_CONSTANT_FIELD(ACCELERATION_DISTANCE)
    MORVA_CONSTANT_FIELD(PLAYER_MOVE_IN_DISTANCE)
    MORVA_CONSTANT_FIELD(ENEMY_MOVE_IN_DISTANCE)
    MORVA_CONSTANT_FIELD(UNIT_HEIGHT)
    MORVA_CONSTANT_FIELD(ZOOM_IN_CAMERA_DISTANCE)
    MORVA_CONSTANT_FIELD(ZOOM_IN_CAMREA_ROTATE_ANGLE)
    MORVA_CONSTANT_FIELD(ZOMM_TIME)
    MORVA_CONSTANT_FIELD(ATTACK_POS_Z_OFFSET)
    MORVA_CONSTANT_FIELD(DAMAGE_INFO_Z_OFFSET)
    MORVA_CONSTANT_FIELD(DAMAGE_EFFECT_Z_OFFSET)
    MORVA_CONSTANT_FIELD(CAMERA_ZOOM_IN_DISTANCE)
    MORVA_CONSTANT_FIELD(CAMERA_ZOOM_ROTATION)
    MORVA_CONSTANT_FIELD(CAMERA_ZOOM_TIME)
    MORVA_CONSTANT_FIELD(TEXT_COLOR_GREEN)
    MORVA_CONSTANT_FIELD(TEXT_COLOR_RED)
    MORVA_CONSTANT_FIELD(RECOVER_HP_NUM_COLOR)
    MORVA_CONSTANT_FIELD(DAMAGE_NUM_COLOR)
    MORVA_CONSTANT_FIELD(RECOVER_MP_NUM_COLOR)
    MORVA_CONSTANT_FIELD(REFLECT_DAMAGE_NUM_COLOR)
    MORVA_CONSTANT_FIELD(POISON_COLOR)
    MORVA_CONSTANT_FIELD(PLAYER_AVATAR_DISABLE_COLOR)
    MORVA_CONSTANT_FIELD(PLAYER_AVATAR_DISABLE_POISON_COLOR)
    MORVA_CONSTANT_FIELD(PLAYER_AVATAR_DEATH_COLOR)
    MORVA_CONSTANT_TEXTS(MORVA_CONSTANT_FIELD)
    MORVA_CONSTANT_FIELD(UI_SOUND_LIST)
    MORVA_CONSTANT_FIELD(FORMATION_ID_CONVERTER)
    MORVA_CONSTANT_FIELD(SHOP_PEDDLER_APPEAR_CHANCE)
#undef MORVA_CONSTANT_FIELD
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::MorvaUtility, "", "MorvaUtility")
{
    c.Method("splitParam", &game::MorvaUtility::splitParam, Public);
    c.Method("CopyComponent", &game::MorvaUtility::CopyComponent, Public);
    c.Method("generateParallelTaskList", &game::MorvaUtility::generateParallelTaskList, Public);
    using T = game::MorvaUtility;
    c.Method("parseElementType", &T::parseElementType, Public);
    c.Method("isChanceHit", &T::isChanceHit, Public);
    c.Method<int32_t(float)>("morvaFloor", &T::morvaFloor, Public);
    c.Method<int32_t(double)>("morvaFloor", &T::morvaFloor, Public);
    c.Method<objrt::Ref<System::String>(uint32_t)>("formatPrefabName", &T::formatPrefabName, Public);
    c.Method<objrt::Ref<System::String>(objrt::Ref<System::String>)>("formatPrefabName", &T::formatPrefabName, Public);
    c.Method("ConvertUnixTimeToLocalDateTime", &T::ConvertUnixTimeToLocalDateTime, Public);
    using Vector3 = VantaEngine::Vector3;
    using Object = objrt::Ref<VantaEngine::GameObject>;
    c.Method<Vector3(Object, Vector3, Vector3)>("calculatePosIn2D", &T::calculatePosIn2D, Public);
    c.Method<Vector3(Object, Vector3)>("calculatePosIn2D", &T::calculatePosIn2D, Public);
    c.Method("calculateAOEActionPos", &T::calculateAOEActionPos, Public);
    c.Method("flipXScale", &T::flipXScale, Public);
    c.Method("SetLayerRecursively", &T::SetLayerRecursively, Public);
    c.Method("SetButtonsEnable", &T::SetButtonsEnable, Public);
    c.Method("SetGameObjectRendererActive", &T::SetGameObjectRendererActive, Public);
    c.Method<void(Object, float)>("SetAlphaForAllChildren", &T::SetAlphaForAllChildren, Public);
    c.Method<objrt::Coro(Object, float, float)>("SetAlphaForAllChildren", &T::SetAlphaForAllChildren, Public);
    c.Method("SetAlphaForGameObject", &T::SetAlphaForGameObject, Public);
    c.Method("SetAlphaForSpriteRenderer", &T::SetAlphaForSpriteRenderer, Public);
    c.Method("ExecuteCommand", &T::ExecuteCommand, Public);
    c.Property("getSquadList", &T::get_getSquadList, nullptr, Public | Static);
    c.Property("getPVPSquadList", &T::get_getPVPSquadList, nullptr, Public | Static);
    c.Method("GetSquadForFormation", &T::GetSquadForFormation, Public | Static);
}
