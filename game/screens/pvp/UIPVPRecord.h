#pragma once
// The arena's battle records: the player's recent attacks and defences in two tabs,
// asked of the game server each time the window opens. Each row shows the opponent's
// leader, name, how long ago the battle was, its outcome and the points it moved.
#include "game/data/player/NewsArenaRecords.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

#include <cstdint>

namespace game
{
class PVPBattleLogItem;
class PVPBattleLogs;
class UILabel;
class UISprite;
class UITexture;

class UIPVPRecordListHandler : public UIObjectList
{
    OBJRT_CLASS(UIPVPRecordListHandler, UIObjectList)

public:
    using Logs = System::Collections::Generic::List<objrt::Ref<PVPBattleLogItem>>;

    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<Logs> m_pvpBattleLogsList;

    void ctor();
    void Awake() {}
    void InitList(int32_t count, ListType listType, bool isLoop);
    void RefreshListContent(int32_t index) override;
    objrt::Ref<Logs> get_PvpBattleLogsList() { return m_pvpBattleLogsList; }
};

class UIPVPRecordItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(UIPVPRecordItemHandler, UIObjectListItem)

public:
    objrt::Ref<UISprite> m_imgBackground;
    objrt::Ref<UITexture> m_textureUnit;
    objrt::Ref<UILabel> m_labelLeagueInfo;
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelTimeAgo;
    objrt::Ref<UILabel> m_labelBattleResult;
    objrt::Ref<UILabel> m_labelAPPoint;
    objrt::Ref<UILabel> m_labelBPUse;
    objrt::Ref<UIPVPRecordListHandler> m_pvpRecordListHandler;
    objrt::Ref<PVPBattleLogItem> m_logData;

    void ctor() { UIObjectListItem::ctor(); }
    void Awake() {}
    void InitLocalizedText() {}
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t index);

    // How long ago a battle `elapsed` seconds back was: the number and its unit's key
    // (years past 365 days, then days, hours, minutes, seconds).
    struct Age
    {
        int64_t count;
        const char* unitKey;
    };
    static Age AgeOf(double elapsed);
};

class UIPVPRecord : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPRecord, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // The connection-error popup's button: closes the window. Made once.
        objrt::Ref<UlviAction> s_closeOnError;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIPVPRecord>(); }

    objrt::Ref<VantaEngine::GameObject> m_panelAttackRecord;
    objrt::Ref<VantaEngine::GameObject> m_panelDefenseRecord;
    objrt::Ref<UILabel> m_labelAttackNoHistory;
    objrt::Ref<UILabel> m_labelDefenseNoHistory;
    objrt::Ref<VantaEngine::GameObject> m_btnAttackRecord;
    objrt::Ref<VantaEngine::GameObject> m_btnDefenseRecord;
    objrt::Ref<UIPVPRecordListHandler> m_attackListHandler;
    objrt::Ref<UIPVPRecordListHandler> m_defendListHandler;
    objrt::Ref<UILabel> m_labelAttackInactive;
    objrt::Ref<UILabel> m_labelDefendInactive;
    objrt::Ref<UILabel> m_labelAttackActive;
    objrt::Ref<UILabel> m_labelDefendActive;
    objrt::Ref<PVPBattleLogs> m_data;
    objrt::Ref<System::Action<>> m_onBack;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() { Init(); }
    void Init();
    void InitLocalizedText();
    void OnEnable();
    void OnDisable();
    void PopulateData();
    void FetchLogsRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // The log answer's text as the battle logs; null when it is none.
    // The most records each log (attacks, defences) keeps.
    static constexpr int32_t kMostBattleLogRows = kMostRankingRows;
    static objrt::Ref<PVPBattleLogs> ReadLogs(objrt::Ref<System::String> decoded);
    void OnAttackButtonClicked();
    void OnDefenseButtonClicked();
    void OnCloseButtonClicked();
};
}
