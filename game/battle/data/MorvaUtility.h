#pragma once
// The battle's shared constants and helpers: the default unit id, the effects and
// effect sounds every battle preloads, the splitting of master-data parameter
// texts, the copy of a script component and the grouping of tasks into batches.
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "game/battle/data/UnitDefinitions.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "System/DateTime.h"
#include "objrt/array.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace UlviBase
{
class Task;
class ParallelTasks;
}

namespace VantaEngine
{
class SpriteRenderer;
}

namespace game
{
class Squad;

// The unit animations; their clip names are MorvaConstant::ANIMATION_MAP's.
enum class UnitAnimName : int32_t
{
    ATTACK = 0,
    IDLE = 1,
    HIT = 2,
    JUMP = 3,
    RUN = 4,
    DEATH = 5,
    VANISH = 6,
    SPECIAL = 7,
    ATTACK2 = 8,
    COUNT = 9,
};

class MorvaConstant : public System::Object
{
    OBJRT_CLASS(MorvaConstant, System::Object)

public:
    struct Statics
    {
        // The unit shown where a record names no model of its own.
        uint32_t DEFAULT_UNITID;
        // The effect prefabs and effect sounds loaded before every battle, in order.
        objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> EFFECT_LIST;
        objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> EFFECT_SOUND_LIST;
        // Shared read-only values of the battle and the screens, built once.
        objrt::Ref<System::Collections::Generic::Dictionary<UnitAnimName, objrt::Ref<System::String>>> ANIMATION_MAP;
        int32_t TOTAL_ELEMENT_TYPE, ELEMENT_OFFSET;
        float COMBO_INTERVAL;
        int32_t COMBO_BUFF_TURN, UNIT_TRAVEL_RIGHT;
        float ATTACK_ANIMATION_FREEZE_DURATION, RUNNING_SMOKE_INTERVAL, ATTACK_HIT_ANIMATION_OFFSET,
            DAMAGE_EFFECT_INTERVAL;
        VantaEngine::Vector3 INVALID_POS;
        float TUTORIAL_DEFUALT_AP, PLAYER_UNIT_SPEED, ENEMY_UNIT_SPEED;
        VantaEngine::Vector3 PLAYER_DEFAULT_MOVE_DIRECTION, ENEMY_DEFAULT_MOVE_DIRECTION;
        int32_t PLAYER_FACING_DIRECTION, OPPONENT_FACING_DIRECTION;
        float ACCELERATION_DISTANCE;
        VantaEngine::Vector3 PLAYER_MOVE_IN_DISTANCE, ENEMY_MOVE_IN_DISTANCE;
        float UNIT_HEIGHT, ZOOM_IN_CAMERA_DISTANCE, ZOOM_IN_CAMREA_ROTATE_ANGLE, ZOMM_TIME, ATTACK_POS_Z_OFFSET,
            DAMAGE_INFO_Z_OFFSET, DAMAGE_EFFECT_Z_OFFSET, CAMERA_ZOOM_IN_DISTANCE, CAMERA_ZOOM_ROTATION,
            CAMERA_ZOOM_TIME;
        VantaEngine::Color TEXT_COLOR_GREEN, TEXT_COLOR_RED, RECOVER_HP_NUM_COLOR, DAMAGE_NUM_COLOR,
            RECOVER_MP_NUM_COLOR, REFLECT_DAMAGE_NUM_COLOR, POISON_COLOR, PLAYER_AVATAR_DISABLE_COLOR,
            PLAYER_AVATAR_DISABLE_POISON_COLOR, PLAYER_AVATAR_DEATH_COLOR;
#define MORVA_CONSTANT_TEXTS(X)                                                                                        \
    X(MORVA_RESOURCE_DIRECTORY) X(UNIT_PREFAB_DIRECTORY) X(PREFAB_DIRECTORY) X(UI_ELEMENT_DIRECTORY)                   \
    X(MORVA_ITEM_DIRECTORY) X(MORVA_EVOMATERIAL_DIRECTORY) X(SKILL_EFFECT_ICON_PREFAB_DIRECTORY)                       \
    X(MORVA_DUNGEON_NODE_UI) X(MORVA_DUNGEON_NODE_DIRECTORY) X(MORVA_DUNGEON_NODE_DATA_DIRECTORY)                      \
    X(MORVA_DUNGEON_SELECT_DIRECTORY) X(MORVA_DUNGEON_SELECT_RESOURCE_DIRECTORY) X(MORVA_DEFAULT_DUNGEON)              \
    X(MORVA_DEFAULT_DUNGEON_RESOURCE_DIRECTORY) X(MORVA_DEFAULT_DUNGEON_STREAMING_DIRECTORY)                           \
    X(MORVA_TERRAIN_RESOURCE_DIRECTORY) X(MORVA_TERRAIN_DEFAULT) X(MORVA_TERRAIN_PVP)                                  \
    X(MORVA_DEFAULT_TERRAIN_RESOURCE_DIRECTORY) X(MORVA_DEFAULT_TERRAIN_STREAMING_DIRECTORY)                           \
    X(MORVA_TERRAIN_PVP_STREAMING_DIRECTORY) X(MORVA_ITEM_ICON_TEXTURE_DIRECTORY)                                      \
    X(MORVA_DAILY_QUEST_ICON_TEXTURE_DIRECTORY) X(MORVA_REWARD_ICON_TEXTURE_DIRECTORY)                                 \
    X(MORVA_UNIT_DETAIL_TEXTURE_DIRECTORY) X(MORVA_UNIT_TEXTURE_DIRECTORY) X(MORVA_BACKGROUND_TEXTURE_DIRECTORY)       \
    X(MORVA_DUNGEON_TEXTURE_DIRECTORY) X(MORVA_UNITFRAME_TEXTURE_DIRECTORY) X(MORVA_STORYTELLING_NPC_TEXTURE_DIRECTORY) \
    X(MORVA_UNITTEXTURE_DIRECTORY) X(FONT_DIRECTORY) X(SPECIALFX_PREFAB_DIRECTORY) X(ARTIST_PREFAB_DIRECTORY)          \
    X(ARTIST_SPECIAL_EFFECT_PREFAB_DIRECTORY) X(ARTIST_SLASH_EFFECT_PREFAB_DIRECTORY)                                  \
    X(ARTIST_IMPACT_EFFECT_PREFAB_DIRECTORY) X(ARTIST_STATUS_EFFECT_PREFAB_DIRECTORY)                                  \
    X(ARTIST_FULLSCREEN_EFFECT_PREFAB_DIRECTORY) X(ARTIST_BOSS_AOE_PREFAB_DIRECTORY) X(ARTIST_PROJECTILE_DIRECTORY)    \
    X(ARTIST_COMBO_DIRECTORY) X(DAMAGE_NUM_PREFAB) X(BATTLE_SOUND_PREFAB) X(DEFENCE_TEXT_PREFAB)                       \
    X(CRITICAL_TEXT_PREFAB) X(ABSORB_TEXT_PREFAB) X(STUN_TEXT_PREFAB) X(SILENCE_TEXT_PREFAB)                           \
    X(SHIELDBREAK_TEXT_PREFAB) X(COIN_DROP_PREFAB) X(TREASURE_BOX_PREFAB) X(ARENA_TERRAIN_NAME)                        \
    X(PVP_BGM_SOUND_NAME) X(MORVA_SHOP_PEDDLER_RESOURCE_DIRECTORY) X(GEM_ICON_TEXT) X(ARENA_COIN_ICON_TEXT)            \
    X(GOLD_ICON_TEXT) X(SHARD_ICON_TEXT)
#define MORVA_CONSTANT_TEXT_FIELD(name) objrt::Ref<System::String> name;
        MORVA_CONSTANT_TEXTS(MORVA_CONSTANT_TEXT_FIELD)
#undef MORVA_CONSTANT_TEXT_FIELD
        objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> UI_SOUND_LIST;
        objrt::Ref<objrt::Array<int32_t>> FORMATION_ID_CONVERTER;
        float SHOP_PEDDLER_APPEAR_CHANCE;
        static void Init(Statics& s);
        static void InitBattleConstants(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<MorvaConstant>(); }
    void ctor() { System::Object::ctor(); }
};

class MorvaUtility : public System::Object
{
    OBJRT_CLASS(MorvaUtility, System::Object)

public:
    using Texts = objrt::Array<objrt::Ref<System::String>>;
    // The text cut at every ";", empty parts kept ("" gives one empty part); null
    // for null.
    static objrt::Ref<Texts> splitParam(objrt::Ref<System::String> inputString);
    // A missing collection or one of fewer than 1 element.
    template <class C> static bool isEmpty(const objrt::Ref<C>& collection)
    {
        return !collection || collection->get_Count() < 1;
    }
    // A new component of the original's class on the destination, with every public
    // instance field of the script classes copied from the original.
    static objrt::Ref<VantaEngine::Component> CopyComponent(objrt::Ref<VantaEngine::Component> original,
                                                            objrt::Ref<VantaEngine::GameObject> destination);
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;
    // Consecutive runs of up to `parallelTaskCnt` tasks of the list, each in a new
    // parallel group on the host, in order; none for a null or empty list. A count
    // below 1 is taken as 1.
    static objrt::Ref<Tasks> generateParallelTaskList(objrt::Ref<VantaEngine::RiziBehaviour> host,
                                                      objrt::Ref<Tasks> taskList, int32_t parallelTaskCnt);

    // Texts and numbers.
    // The exact lower-case element names ("fire", ..., "all"); anything else NONE.
    static ELEMENT_TYPE parseElementType(objrt::Ref<System::String> element);
    // One fresh draw in (0, 1] of the engine's generator, at most the chance.
    static bool isChanceHit(float chance);
    // The floor, raised to 1 when below 1 (NaN included); beyond the int range the
    // range's end. From 1 up the floor is the truncation. Inline: the maximum HP and MP
    // are read through it on every change.
    static int32_t morvaFloor(float value)
    {
        if (!(value >= 1.0f))
            return 1;
        return value >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(value);
    }
    static int32_t morvaFloor(double value);
    // "0" in front until 4 characters long.
    static objrt::Ref<System::String> formatPrefabName(uint32_t id);
    static objrt::Ref<System::String> formatPrefabName(objrt::Ref<System::String> name);
    // 1970-01-01 UTC plus the seconds, to the tick, in the device's local time.
    static System::DateTime ConvertUnixTimeToLocalDateTime(double seconds);
    template <class T> static void Swap(const objrt::Ref<System::Collections::Generic::List<T>>& list, int32_t a,
                                        int32_t b)
    {
        T held = list->get_Item(a);
        list->set_Item(a, list->get_Item(b));
        list->set_Item(b, held);
    }

    // Positions in the battle scene.
    // The offset in a frame at the position facing the camera.
    static VantaEngine::Vector3 calculatePosIn2D(objrt::Ref<VantaEngine::GameObject> camera,
                                                 VantaEngine::Vector3 position, VantaEngine::Vector3 offset);
    // A local point of the object in world space.
    static VantaEngine::Vector3 calculatePosIn2D(objrt::Ref<VantaEngine::GameObject> target,
                                                 VantaEngine::Vector3 localPoint);
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    // The mean of the units' stop points on the battle's terrain.
    static VantaEngine::Vector3 calculateAOEActionPos(objrt::Ref<Units> units);

    // Objects and widgets; a missing object is left alone.
    static void flipXScale(objrt::Ref<VantaEngine::GameObject> target);
    static void SetLayerRecursively(objrt::Ref<VantaEngine::GameObject> target, int32_t layer);
    static void SetButtonsEnable(objrt::Ref<VantaEngine::GameObject> root, bool enable);
    static void SetGameObjectRendererActive(objrt::Ref<VantaEngine::GameObject> target, bool active);
    static void SetAlphaForAllChildren(objrt::Ref<VantaEngine::GameObject> root, float alpha);
    // Fades run by the caller: tweens to the alpha, then the duration waited; a
    // missing object waits one frame.
    static objrt::Coro SetAlphaForAllChildren(objrt::Ref<VantaEngine::GameObject> root, float duration, float alpha);
    static objrt::Coro SetAlphaForGameObject(objrt::Ref<VantaEngine::GameObject> target, float duration, float alpha);
    // A linear fade by the frame time, the end alpha set exactly at the end.
    static objrt::Coro SetAlphaForSpriteRenderer(objrt::Ref<VantaEngine::SpriteRenderer> renderer, float startAlpha,
                                                 float endAlpha, float duration);

    // Squads of the player's saved formations (the selected ally placed), of the
    // arena formations, and of one formation (none past the last; empty slots
    // kept in the ids only when asked; the ally placed only when asked).
    using SquadList = System::Collections::Generic::List<objrt::Ref<Squad>>;
    static objrt::Ref<SquadList> get_getSquadList();
    static objrt::Ref<SquadList> get_getPVPSquadList();
    static objrt::Ref<Squad> GetSquadForFormation(int32_t index, bool keepEmptySlots, bool withAlly);

    // Runs the program with the arguments (no shell) and answers what it printed;
    // a failure logs "ExecuteCommand(), exception = " with its reason and answers "".
    static objrt::Ref<System::String> ExecuteCommand(objrt::Ref<System::String> program,
                                                     objrt::Ref<System::String> arguments);
};

// The open generic definition the ranges below are instances of.
class RangeDefinition : public System::Object
{
    OBJRT_CLASS(RangeDefinition, System::Object)
};

// Bounds a random value is drawn between, the maximum first; never reordered. Instances
// exist for ints, floats and object references.
template <class T> class Range : public System::Object
{
public:
    using Base = System::Object;

    T m_max;
    T m_min;

    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar =
            objrt::detail::MakeRegistrar<Range<T>>("Morva.dll", "", "Range`1", &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

    // Both bounds keep their default.
    void ctor() { System::Object::ctor(); }
    void ctor(T min, T max)
    {
        System::Object::ctor();
        m_min = min;
        m_max = max;
    }

private:
    static void Register(objrt::ClassBuilder<Range<T>>& c)
    {
        c.GenericInstanceOf(objrt::ClassOf<RangeDefinition>(), {objrt::detail::TypeRecordFor<T>()});
        c.Serializable();
        c.Field("m_max", &Range::m_max, objrt::attrs::Public);
        c.Field("m_min", &Range::m_min, objrt::attrs::Public);
        c.template Ctor<void()>(&Range::ctor);
        c.template Ctor<void(T, T)>(&Range::ctor);
    }
};

class IntRange : public Range<int32_t>
{
    OBJRT_CLASS(IntRange, Range<int32_t>)

public:
    void ctor() { Range<int32_t>::ctor(); }
    void ctor(int32_t min, int32_t max) { Range<int32_t>::ctor(min, max); }
    // The engine's integer draw between the bounds, the maximum excluded.
    int32_t getRandom();
};

class FloatRange : public Range<float>
{
    OBJRT_CLASS(FloatRange, Range<float>)

public:
    void ctor() { Range<float>::ctor(); }
    void ctor(float min, float max) { Range<float>::ctor(min, max); }
    // The engine's float draw between the bounds.
    float getRandom();
};

// The object-reference instance of the ranges.
using ObjectRange = Range<objrt::Ref<System::Object>>;
}
