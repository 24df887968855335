/*
 * Declares two behaviours that split the work between a single container and the list that runs
 * the grid. A container carries its own state (item kind, list index, hero and duplicate flags)
 * and offers its animations as coroutines. The list holds the containers next to two lists of row
 * objects and declares the steps that create and open them. Progress is announced through two
 * static events, so a listener needs no reference to a list instance.
 */
#pragma once
// The animated containers of a summon result: an item row becomes a chest, a unit row
// an egg (ordinary unit) or an orb (hero). A container fades and slides in, shakes at
// random intervals while it is a closed chest, and plays its opening once. The list
// makes one container per unit and item row of the result grid, opens one on a tap or
// all in turn, and holds the open-all sequence after each opening until resumed.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Geometry.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace UlviBase
{
class Task;
}

namespace game
{
class MorvaSpriteAnimationHandler;
class UISprite;
class UISpriteAnimation;
// Declared with a fixed underlying type, so the classes below can hold these enums by value
// without their enumerators. The definitions must use int32_t as well.
enum class GachaType : int32_t;
enum class GachaAnimationType : int32_t;
enum class GachaItemType : int32_t;

class GachaAnimationObject : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaAnimationObject, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;
    // Six names, from three shapes in two grades: MOB stands for the egg and HERO for the orb. The
    // capitals are uneven ("Honor00" but "heroic00"), so copy the spelling exactly when comparing
    // or loading by name.
    static constexpr const char* HONOR_CHEST_NAME = "Honor00";
    static constexpr const char* HEROIC_CHEST_NAME = "heroic00";
    static constexpr const char* HONOR_MOB_NAME = "egg_honor";
    static constexpr const char* HEROIC_MOB_NAME = "egg_heroic";
    static constexpr const char* HONOR_HERO_NAME = "orb_honor";
    static constexpr const char* HEROIC_HERO_NAME = "orb_heroic";

    objrt::Ref<MorvaSpriteAnimationHandler> m_spriteAnimation;
    objrt::Ref<UISpriteAnimation> m_uiSpriteAnimation;
    objrt::Ref<UISprite> m_uiSprite;
    float m_duration;
    GachaItemType m_itemType;
    GachaType m_gachaType;
    int32_t m_itemIndex;
    objrt::Bool m_animationStartPlaying;
    objrt::Bool m_isHeroUnit;
    objrt::Bool m_isUnitDuplicate;
    objrt::Ref<System::String> m_prefixName;
    objrt::Ref<System::String> m_defaultSpriteName;
    int32_t m_originalFPS;
    objrt::Bool b_isShaking;

    void ctor();
    void Start();
    void Init() {}

    objrt::Ref<System::String> GetAnimationPrefixName();
    void SetListItemIndex(int32_t index) { m_itemIndex = index; }
    void SetIsHero(bool isHero) { m_isHeroUnit = isHero; }
    void SetGachaItemType(GachaItemType itemType) { m_itemType = itemType; }
    void SetGachaType(GachaType gachaType) { m_gachaType = gachaType; }
    bool get_isDuplicate() { return m_isUnitDuplicate; }
    void set_isDuplicate(bool value) { m_isUnitDuplicate = value; }
    bool get_IsAnimationStarted() { return m_animationStartPlaying; }
    // Returns the item kind, not a GachaAnimationType as the name suggests; that enum is held by
    // the list in m_gachaAnimationType.
    GachaItemType get_GetGachaAnimationType() { return m_itemType; }
    int32_t get_GetListItemIndex() { return m_itemIndex; }
    objrt::Ref<MorvaSpriteAnimationHandler> get_GetMorvaSpriteAnimationHandler() { return m_spriteAnimation; }
    float get_GetAnimationDuration() { return m_duration; }
    void StopAllAnimation();

    // The Play methods return coroutines, so getting the return value does not mean that the
    // animation has ended. A caller that depends on the end has to wait for the coroutine.
    objrt::Coro PlayStartAnimation(GachaItemType itemType, Vector3 tweenToPos);
    objrt::Coro PlayChestShakeAnimation();
    objrt::Coro PlayOpenAnimation();

    bool IsChest();

private:
    void ShowSprite(const std::string& name);
};

class GachaAnimationListhandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaAnimationListhandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    using Rows = System::Collections::Generic::List<GameObjectRef>;
    using Containers = System::Collections::Generic::List<objrt::Ref<GachaAnimationObject>>;
    using Vector3 = VantaEngine::Vector3;

    struct Statics
    {
        // Both events live in the class's static storage, not in a list, so a handler added here
        // stays attached until it is removed, even when the list that raised the event is gone.
        objrt::Ref<UlviAction> OnAllChestInitAnimationFinishEvent;
        objrt::Ref<UlviAction> OnChestOpenAnimationFinishEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaAnimationListhandler>(); }

    GameObjectRef m_animationParent;
    GameObjectRef m_animationObject;
    objrt::Ref<Rows> m_unitGachaItemList;
    objrt::Ref<Rows> m_itemGachaItemList;
    objrt::Ref<Containers> m_totalChestAnimationList;
    int32_t m_totalNumberOfChest;
    objrt::Ref<UlviBase::Task> m_animationOpenChestTask;
    GachaType m_gachaType;
    GachaAnimationType m_gachaAnimationType;
    objrt::Ref<objrt::Array<objrt::Ref<UlviAction>>> m_subscriptions;

    void ctor();
    void OnEnable();
    void OnDisable();

    void InitAnimation(GachaType gachaType, objrt::Ref<Rows> gachaDisplayItemList, GachaAnimationType animationType);
    void OpenChest(GameObjectRef buttonObject);
    void DoOpenAllChest();
    // Takes the argument array that UlviAction handlers receive, so it can be bound to an event
    // directly.
    void OnAnimationResume(Args args);

    objrt::Coro DoInitAnimationTask();
    // The parameters match what a container stores through its setters (index, hero flag, kind,
    // duplicate flag), plus the slide target that PlayStartAnimation takes.
    objrt::Coro InitAnimationObject(int32_t itemIndex, bool isHeroUnit, Vector3 tweenToPosition, GachaItemType itemType,
                                    bool isDuplicate);
    objrt::Coro StartOpenAnimation(GameObjectRef buttonObject);
    objrt::Coro OpenAllChest();
};
}
