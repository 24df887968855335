/*
 * Declares the pieces of the VIP benefit screen, which nests one object list inside another.
 * VipBenefitLayerHandler holds the ranks and a VipBenefitListHandler; a VipBenefitItemHandler is
 * one page of that outer list and holds a VipBenefitInfoListHandler, whose rows are
 * VipBenefitInfoItemHandler objects. Data goes down the same way: a list of MVIPData for the
 * pages, and for one page the VipBenefitInfoData lines that BenefitLines makes from its rank. Both
 * list handlers keep an index of their own, so the outer and the inner position are independent.
 */
#pragma once
// The VIP benefits: one rank at a time, from the rank above the player's, with the
// gems it requires and the list of its benefits, paged with two arrows. The rank
// page and the benefit list inside it are pooled object lists.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/ui/lists/UIObjectList.h"
#include "System/Collections/Generic/List.h"

namespace game
{
// These types stay incomplete here and are used only through Ref, so a source file that reaches
// into them has to include their own headers.
class MVIPData;
class ShopIAPLayerHandler;
class UILabel;

// One line of the benefit list.
class VipBenefitInfoData : public System::Object
{
    OBJRT_CLASS(VipBenefitInfoData, System::Object)

public:
    objrt::Ref<System::String> m_string;
    int32_t m_data;

    void ctor();
    // ctor is an ordinary method and not a C++ constructor, so creating the object and giving it
    // its values are separate steps.
    void ctor(objrt::Ref<System::String> str, int32_t data);
};

// Orders ranks by id; equal ids are never reported equal.
class SortVipRankByID : public System::Object
{
    OBJRT_CLASS(SortVipRankByID, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<MVIPData> lhs, objrt::Ref<MVIPData> rhs);
};

using VipRanks = System::Collections::Generic::List<objrt::Ref<MVIPData>>;
using VipBenefitLines = System::Collections::Generic::List<objrt::Ref<VipBenefitInfoData>>;

class VipBenefitListHandler : public UIObjectList
{
    OBJRT_CLASS(VipBenefitListHandler, UIObjectList)

public:
    int32_t m_displayWidth;
    int32_t m_gapWidth;
    int32_t m_displayCount;
    objrt::Ref<ShopIAPLayerHandler> m_layerHandler;
    // get_VipBenefitList hands out this reference and not a copy, so a caller that edits the list
    // edits what the pages read.
    objrt::Ref<VipRanks> m_vipBenefitList;
    // set_CurrentIndex only stores the number. It redraws nothing and moves no page, so a caller
    // that wants the change seen must refresh the list as well.
    int32_t m_curIndex;

    void ctor();
    using Base::CreateList;
    // Has no item size parameter, unlike the UIObjectList version; the using line above keeps the
    // base overloads visible beside it.
    void CreateList(int32_t realCount, ListType listType, bool isloop);
    void RefreshListContent(int32_t index) override;
    // Shows rank `index` in the created cell at index mod 3.
    void UpdateVipInfo(int32_t index);
    void OnEnable() {}
    void OnDisable() {}
    void Start() {}
    objrt::Ref<VipRanks> get_VipBenefitList() { return m_vipBenefitList; }
    int32_t get_CurrentIndex() { return m_curIndex; }
    void set_CurrentIndex(int32_t value) { m_curIndex = value; }
};

class VipBenefitInfoListHandler : public UIObjectList
{
    OBJRT_CLASS(VipBenefitInfoListHandler, UIObjectList)

public:
    int32_t m_displayWidth;
    int32_t m_gapWidth;
    int32_t m_displayCount;
    objrt::Ref<VipBenefitLines> m_benefitInfoList;
    // Position in the inner list, stored without a range check and separate from the outer list's
    // m_curIndex.
    int32_t m_curIndex;

    void ctor();
    using Base::CreateList;
    void CreateList(int32_t realCount, ListType listType, bool isloop);
    void RefreshListContent(int32_t index) override;
    void OnEnable() {}
    void OnDisable() {}
    void Start() {}
    objrt::Ref<VipBenefitLines> get_BenefitInfoList() { return m_benefitInfoList; }
    int32_t get_CurrentIndex() { return m_curIndex; }
    void set_CurrentIndex(int32_t value) { m_curIndex = value; }
};

class VipBenefitItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(VipBenefitItemHandler, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_gemRequirementLabel;
    objrt::Ref<UILabel> m_BenefitTitleLabel;
    objrt::Ref<UILabel> m_BenefitDescLabel;
    objrt::Ref<VipBenefitListHandler> m_ListHandler;
    // The list nested in this page; its rows show the benefits of m_vipBenefitData, one
    // VipBenefitInfoData each.
    objrt::Ref<VipBenefitInfoListHandler> m_benefitInfoListHandler;
    objrt::Ref<MVIPData> m_vipBenefitData;

    void ctor() { UIObjectListItem::ctor(); }
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 startPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem, int32_t itemSize,
                  ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t itemIndex);
    void PopulateBenefitInfo();
    void SetBenefitLabel(objrt::Ref<UILabel> label);
    // Empty, so a call changes no label; texts have to be set by the other methods.
    void InitLocalizedText() {}

    // The benefit lines of a rank, in table order, each value of at least 1.
    static objrt::Ref<VipBenefitLines> BenefitLines(objrt::Ref<MVIPData> rank);
};

class VipBenefitInfoItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(VipBenefitInfoItemHandler, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_description;
    objrt::Ref<VipBenefitInfoListHandler> m_benefitInfoListHandler;
    objrt::Ref<VipBenefitInfoData> m_benefitInfoData;

    void ctor() { UIObjectListItem::ctor(); }
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 startPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem, int32_t itemSize,
                  ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t itemIndex);
    void InitLocalizedText() {}
};

class VipBenefitLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VipBenefitLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VipBenefitListHandler> m_vipBenefitListHandler;
    objrt::Ref<VantaEngine::GameObject> m_rightButton;
    objrt::Ref<VantaEngine::GameObject> m_leftButton;
    objrt::Ref<UILabel> m_vipTitleLabel;
    objrt::Ref<UILabel> m_okButtonLabel;
    int32_t m_nextVipRank;
    int32_t m_maxVipRank;
    objrt::Ref<VipRanks> m_dataList;

    void ctor();
    void Start();
    void Init();
    void PopulateData(objrt::Ref<VipRanks> dataList);
    void OnLeftClicked();
    void OnRightClicked();
    void OnCloseClicked();
    void OnBuyClicked();

    // The name of VIP rank `rank` ("VIP_RANK_<rank>" localized).
    static std::string RankName(int32_t rank);
};
}
