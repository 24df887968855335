#pragma once
// The results of the player's defences while it was away: a row per battle another
// player fought against its defence squad (the attacker's leader, name and league, the
// outcome and the points it brought), their total, and the league popup when these
// battles moved the player into another league. The popup service opens it and calls
// `Init` with the arena state's defence data.
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

#include <string>

namespace UlviBase
{
class Task;
}

namespace game
{
class PVPBattleLogItem;
class PVPDefenseData;
class UILabel;
class UITexture;

class UIPVPDefenseResultListHandler : public UIObjectList
{
    OBJRT_CLASS(UIPVPDefenseResultListHandler, UIObjectList)

public:
    using Battles = System::Collections::Generic::List<objrt::Ref<PVPBattleLogItem>>;

    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<Battles> m_defenseDataList;

    void ctor();
    void Awake() {}
    void InitList(int32_t count, ListType listType, bool isLoop);
    void RefreshListContent(int32_t index) override;
    objrt::Ref<Battles> get_DefenseDataList() { return m_defenseDataList; }
};

class UIPVPDefenseResultItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(UIPVPDefenseResultItemHandler, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_labelNumber;
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelLeagueInfo;
    objrt::Ref<UILabel> m_labelBattleResult;
    objrt::Ref<UILabel> m_labelAPGainLose;
    objrt::Ref<UITexture> m_textureUnit;
    objrt::Ref<UIPVPDefenseResultListHandler> m_defenseResultListHandler;
    objrt::Ref<PVPBattleLogItem> m_defenseData;
    // The load of the shown attacker's thumbnail, stopped when the row moves on.
    objrt::Ref<UlviBase::Task> m_thumbLoad;
    // What the running load loads (the unit and whether it turns the icon on).
    uint64_t m_thumbLoadKey;

    void ctor() { UIObjectListItem::ctor(); }
    void Awake() {}
    void InitLocalizedText() {}
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t index);
    // Sets the unit's icon on the texture, loading its thumbnail first when it is not loaded.
    objrt::Coro LoadUnitAndSetTexture(objrt::Ref<UITexture> texture, uint32_t id);
};

class UIPVPDefenseResultLayer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPDefenseResultLayer, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelTotalAPGainLostValue;
    objrt::Ref<UILabel> m_totalLabel;
    objrt::Ref<UIPVPDefenseResultListHandler> m_pvpDefenseResultListHandler;
    objrt::Ref<PVPDefenseData> m_pvpDefenseData;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() { InitLocalizedText(); }
    void OnEnable() {}
    void OnDisable() {}
    void InitLocalizedText();
    void Init(objrt::Ref<PVPDefenseData> pvpDefenseData);
    void PopulateData(objrt::Ref<UIPVPDefenseResultListHandler::Battles> battles);
    void OnCloseButtonClicked();

    // "+N AP" for a gain, "N AP" otherwise (a loss keeps its minus sign).
    static std::string PointsText(int64_t points);
};
}
