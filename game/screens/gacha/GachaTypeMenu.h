#pragma once
// The gacha type menu: the row of gacha types the summoning screen offers first (the
// regular and premium summons and, for players of high VIP rank, the epic summon), one
// framed row per type with its summon button, description and free-summon countdown.
#include "System/Collections/Generic/List.h"
#include "System/DateTime.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class Gacha;
class GachaToken;
class UILabel;
class UISlicedSprite;
class UISprite;
class UITexture;
enum class GachaType : int32_t;

// Orders gacha records by their gacha kind.
class SortGachaByID : public System::Object
{
    OBJRT_CLASS(SortGachaByID, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<Gacha> first, objrt::Ref<Gacha> second);
};

class GachaTypeMenuListHandler : public UIObjectList
{
    OBJRT_CLASS(GachaTypeMenuListHandler, UIObjectList)

public:
    using GachaList = System::Collections::Generic::List<objrt::Ref<Gacha>>;
    using TokenList = System::Collections::Generic::List<objrt::Ref<GachaToken>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    // The VIP rank from which the epic summon is offered.
    static constexpr int32_t kEpicVipRank = 6;

    int32_t m_displayW;
    int32_t m_gapW;
    int32_t m_selectedIdx;
    objrt::Ref<GachaList> m_gachaList;
    objrt::Ref<TokenList> m_gachaTokenList;

    void ctor();
    void InitListWithGachaList(objrt::Ref<GachaList> gachaList);
    // Appends the menu's tokens for the list (the token list is not cleared first).
    void InitGachaToken(objrt::Ref<GachaList> gachaList);
    objrt::Ref<TokenList> GetGachaToken() { return m_gachaTokenList; }
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void centerAlignList();
    void OnAreaSelected(Args param);
    void Init() override {}
    int32_t get_createdItemCount() { return m_createdItemCnt; }
    objrt::Ref<ListRecycling::Items> get_createditmes() { return m_createdItems; }
};

class GachaTypeMenuListItem : public UIObjectListItem
{
    OBJRT_CLASS(GachaTypeMenuListItem, UIObjectListItem)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using TokenList = System::Collections::Generic::List<objrt::Ref<GachaToken>>;

    struct Statics
    {
        // [row index (int), the row's GachaToken, the row's countdown (TimeSpan)].
        objrt::Ref<UlviAction> OnGachaTypeSelected;
        // A countdown ran out, or the free period was over when the row was filled.
        objrt::Ref<UlviAction> OnRefreshGachaTimerEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaTypeMenuListItem>(); }

    objrt::Ref<UISprite> m_titleSprite;
    objrt::Ref<UILabel> m_labelDesc;
    objrt::Ref<UILabel> m_labelCurrency;
    objrt::Ref<UILabel> m_valueCurrency;
    objrt::Ref<UILabel> m_labelFreeTimer;
    objrt::Ref<UILabel> m_labelFreeSummonNow;
    objrt::Ref<UILabel> m_valueTimer;
    objrt::Ref<UILabel> m_labelFeatured;
    objrt::Ref<Objects> m_gachaFrame;
    objrt::Ref<VantaEngine::GameObject> m_honorButton;
    objrt::Ref<VantaEngine::GameObject> m_premiumButton;
    objrt::Ref<VantaEngine::GameObject> m_epicButton;
    objrt::Ref<objrt::Array<objrt::Ref<UITexture>>> m_featuredHeroes;
    objrt::Ref<GachaToken> m_gachaToken;
    objrt::Ref<TokenList> m_gachTokenList;
    objrt::Ref<VantaEngine::GameObject> m_guiMenuSlide;
    objrt::Ref<UISlicedSprite> m_gachaButtonSprite;
    objrt::Ref<UILabel> m_gachaSummonLabel;
    objrt::Bool m_isSingleGachaFree;
    double m_timeDifference;
    GachaType m_gachaType;
    System::TimeSpan m_timeSpanCountdown;
    objrt::Ref<UlviAction> m_responseHandler;

    void ctor();
    void OnEnable() override;
    void OnDisable() override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void SetItemContent(int32_t index);
    void OnGachaClicked();
    void StartTimerCountdown();
    void SetFreeExpireTime(double milliseconds);
    void SetFreeInTime(double milliseconds);
    void FreeTimerCountdown();
    void FreeTimerEnd();
    void OnGachaReponseFetched(Args args);
    void OnApplicationFocus(bool focus);
    objrt::Ref<GachaToken> get_getGachaToken() { return m_gachaToken; }
    objrt::Ref<VantaEngine::GameObject> get_GetTutorialHonorFreeButton() { return m_honorButton; }
    objrt::Ref<VantaEngine::GameObject> get_GetTutorialPremiumFreeButton() { return m_premiumButton; }
    // Whole hours (any number of digits), minutes and seconds: "01:02:03", "125:00:00".
    static std::string CountdownText(System::TimeSpan span);
};
}
