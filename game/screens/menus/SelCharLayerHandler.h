#pragma once
// The starting-character choice screen: the offered units (the game constant's list)
// as cards with live, animated models and their element; a tapped model attacks, a
// tapped card opens the unit's detail layer, where the choice is made.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

#include <cstdint>

namespace game
{
class MUnit;
class Squad;
class UILabel;
class UISprite;

class SelCharUnitItem : public UIObjectListItem
{
    OBJRT_CLASS(SelCharUnitItem, UIObjectListItem)

public:
    struct Statics
    {
        // One argument: the card's unit record.
        objrt::Ref<UlviAction> onUnitClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SelCharUnitItem>(); }

    objrt::Ref<VantaEngine::GameObject> m_unitModel;
    objrt::Ref<VantaEngine::GameObject> m_unitObj;
    objrt::Ref<UISprite> m_bgSprite;
    objrt::Ref<UILabel> m_labelElement;
    uint32_t m_unitID;
    objrt::Ref<MUnit> m_unitMeta;
    objrt::Bool m_isPlayingAnim;

    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> args) override;
    // The unit's model, record and element look.
    void initUnit(uint32_t unitId);
    void onItemClicked();
    void OnUnitClicked();
    objrt::Coro loadUnitCoroutine(uint32_t unitId);
    objrt::Coro PlayAnimation();
};

class SelCharUnitListHandler : public UIObjectList
{
    OBJRT_CLASS(SelCharUnitListHandler, UIObjectList)

public:
    static constexpr int32_t MAX_CELL_NUM = 6;
    int32_t CLIP_CELL_NUM;
    int32_t displayCellW;
    int32_t m_gapWidth;
    Vector4 m_initClipRange;
    Vector4 m_defClipRange;
    int32_t realCellNum;
    objrt::Ref<objrt::Array<int32_t>> m_unitIds;

    void ctor();
    void Init() override;
    void RefreshListContent(int32_t index) override;
    // args[0]: a squad whose unit ids become the list's rows.
    void createListWithData(objrt::Ref<ListRecycling::Data> args);
    void destroyList();
};

class SelCharLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SelCharLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Ids = System::Collections::Generic::List<uint32_t>;
    struct Statics
    {
        // One argument: the list of unit ids whose assets are loaded.
        objrt::Ref<UlviAction> OnUnitsPrefabLoaded;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SelCharLayerHandler>(); }

    objrt::Ref<UILabel> m_characterSelectLabel;
    objrt::Ref<Squad> m_initialSelectableUnits;
    objrt::Ref<SelCharUnitListHandler> m_selCharListHandler;
    objrt::Ref<objrt::Array<objrt::Ref<SelCharUnitItem>>> m_unitItemList;
    // The two event handlers, made once.
    objrt::Ref<UlviAction> m_onSelected;
    objrt::Ref<UlviAction> m_onLoaded;

    void OnEnable();
    void OnDisable();
    void Start();
    void LoadUnits(objrt::Ref<Ids> ids);
    objrt::Coro LoadUnitPrefabData(objrt::Ref<Ids> ids);
    void OnUnitsLoaded(Args args);
    void onCharacterSelected(Args args);
};
} // namespace game
