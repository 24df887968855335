/*
 * Declares a recycled list, its row type and a separate result strip. The row type takes its Units
 * alias from the list, so both hold the same kind of unit list. The strip keeps its icons in a
 * plain array and takes GachaItem objects instead of units, so nothing passes between it and the
 * list here.
 */
#pragma once
// Two small views of a summon result: a vertical list with one row per summoned unit,
// and a fixed strip of icon slots that shows the unit icons of a result.
#include "System/Collections/Generic/List.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
class GachaItem;
class UILabel;
class UITexture;
class Unit;

class GachaUnitListHandler : public MultiDimensionList
{
    OBJRT_CLASS(GachaUnitListHandler, MultiDimensionList)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;

    objrt::Ref<Units> m_unitList;

    void ctor();
    void InitListWithUnitList(objrt::Ref<Units> unitList);
    void RefreshListContent(int32_t index) override;
};

class GachaUnitListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(GachaUnitListItem, MultiDimensionListItem)

public:
    using Units = GachaUnitListHandler::Units;

    objrt::Ref<UITexture> m_textureIcon;
    objrt::Ref<UILabel> m_labelNew;
    objrt::Ref<Units> m_unitList;
    objrt::Ref<Units> m_newUnitList;
    objrt::Ref<Unit> m_thisUnit;

    void ctor();
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    using MultiDimensionListItem::InitItem;
    // The using line above keeps the base class's other InitItem overloads visible, which this
    // override would otherwise hide by C++ name lookup.
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void setContent(int32_t index);
};

class UIGachaResult : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIGachaResult, VantaEngine::RiziBehaviour)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<GachaItem>>;

    struct Statics
    {
        // Held in per-class statics, not in an instance, so a listener can subscribe without
        // having a UIGachaResult at hand.
        objrt::Ref<UlviAction> OnGachaResultCloseEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIGachaResult>(); }

    objrt::Ref<objrt::Array<objrt::Ref<UITexture>>> m_textureList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Init(objrt::Ref<Items> items);
    void OnCloseBtnClicked();
};
}
