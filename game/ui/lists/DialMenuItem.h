#pragma once
// One button of the dial menu. Each frame it works out how far the dial has turned,
// puts itself at that point of the scene's path "OutgoingDialPath", darkens and
// shrinks the farther it is from the selection point (both ends of the path), and
// announces its arrival there once (OnMenuItemisSelected), which aims the dial's
// snap at it. A click on the selected item opens its entry: 0 the area selection,
// 1 the arena, 2 the vortex event, 3 and 4 a "Coming Soon!" note; a click on
// another turns the dial one step towards it; with the inventory full every click
// shows the item-limit popup instead. Entries the player's level has not unlocked
// show a lock. DialGearHandler turns three decorative gears as the dial moves.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/MXList.h"

namespace game
{
class UISprite;
class DialDraggablePanel;
class DialMenuListHandler;

class DialMenuItem : public MXListItem
{
    OBJRT_CLASS(DialMenuItem, MXListItem)

public:
    using Names = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using Objects = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Vector3 = VantaEngine::Vector3;

    struct Statics
    {
        // An item reached the selection point, with [its game object].
        objrt::Ref<UlviAction> OnMenuItemisSelected;
        // The item-limit popup's "Go Village" button, with no arguments.
        objrt::Ref<UlviAction> OnShowVillageScreen;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DialMenuItem>(); }

    int32_t m_curIdx;
    objrt::Ref<VantaEngine::GameObject> m_bgSprite;
    objrt::Ref<VantaEngine::GameObject> m_lockIcon;
    objrt::Ref<VantaEngine::GameObject> m_selectorObj;
    objrt::Ref<UISprite> m_label;
    objrt::Ref<UISprite> m_buttonIcon;
    Vector3 m_OriParentPos;
    Vector3 m_worldPos;
    objrt::Ref<Names> m_iconNameList;
    objrt::Ref<Names> m_labelNameList;
    objrt::Ref<Objects> m_fx;
    objrt::Ref<VantaEngine::GameObject> m_fxDisplayObject;
    float m_scrollToleranceTuning;
    objrt::Ref<DialDraggablePanel> m_dialDragPanel;
    objrt::Ref<DialMenuListHandler> m_dialMenuListHandler;
    int32_t m_selectedIdx;
    float m_originalPercentageLocation;
    float m_currentPercentageLocation;
    objrt::Bool m_followPath;
    objrt::Ref<UISprite> m_fxSprite;

    void ctor();

    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreated, int32_t totalReal, int32_t itemSize,
                  ListType type, bool loop) override;
    void UpdateItem(int32_t index) override;
    void LateUpdate() override;
    void OnEnable();
    void OnDisable();

    // The button's click message.
    void OnDialMenuButtonClicked(objrt::Ref<System::Object> unused);
    void EnableFx(int32_t index);
    void DisableAllFx();
    // More inventory slots taken than the player has.
    static bool IsItemCapacityFull();

    int32_t get_GetSelectedId() { return m_selectedIdx; }
    int32_t get_GetCurrentId() { return m_curIdx; }
    void SetSelectedItemindex(int32_t index) { m_selectedIdx = index; }
    objrt::Ref<VantaEngine::GameObject> GetBgSprite() { return m_bgSprite; }

    void LockCheck();
    void LockButton(bool lock);
    void onPlayerMaxLevel(Args args);
    void onOngoingAchievementScreen(Args args);
    void GoToArenaScreen();
    void GoToVortexScreen();
    // At fraction t of the path, tinted and scaled for its distance from the selection point.
    void putOnDialPath(float t);
    void SetColorTint(float v);
    void SetScale(float v);

    static void add_OnMenuItemisSelected(objrt::Ref<UlviAction> handler);
    static void remove_OnMenuItemisSelected(objrt::Ref<UlviAction> handler);
    static void add_OnShowVillageScreen(objrt::Ref<UlviAction> handler);
    static void remove_OnShowVillageScreen(objrt::Ref<UlviAction> handler);

private:
    void ShowNames(int32_t index);
    float TurnOf(float x);
    void TransformMenuItem(float t);
    objrt::Ref<UlviAction> MaxLevelHandler();
    objrt::Ref<UlviAction> AchievementHandler();
};

class DialGearHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DialGearHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_GearBig;
    objrt::Ref<VantaEngine::GameObject> m_GearSmall;
    objrt::Ref<VantaEngine::GameObject> m_GearMid;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable();
    void OnDisable();
    // The dial moved by args[0] (a Vector3 in the dial's axes): the small gear turns
    // about its z axis by the move along x in degrees, the middle one by −0.5 of that
    // and the big one by a third of it the other way.
    void DragGear(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);

private:
    objrt::Ref<UlviAction> Handler();
};
}
