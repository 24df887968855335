#pragma once
// One player found by the add-friend search: name, last login, level, key, the leader
// unit's icon and stats, and the add and cancel buttons. Adding stores the player as a
// friend not yet synchronised with the server and says whether it took.
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class SocialAddFriendListHandler;
class SocialPlayer;
class UILabel;
class UITexture;

class SocialAddFriendMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(SocialAddFriendMenuItemHandler, UIObjectListItem)

public:
    struct Statics
    {
        // [the row's data index].
        objrt::Ref<UlviAction> OnItemIsSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SocialAddFriendMenuItemHandler>(); }

    objrt::Ref<SocialAddFriendListHandler> m_addFriendListHandler;
    objrt::Ref<UILabel> m_playerName;
    objrt::Ref<UILabel> m_onlineStatus;
    objrt::Ref<UILabel> m_level;
    objrt::Ref<UILabel> m_type;
    objrt::Ref<UILabel> m_unitName;
    objrt::Ref<UILabel> m_hpValue;
    objrt::Ref<UILabel> m_recoveryValue;
    objrt::Ref<UILabel> m_attackValue;
    objrt::Ref<UILabel> m_defValue;
    objrt::Ref<UILabel> m_playerID;
    objrt::Ref<UITexture> m_avatarTexture;
    objrt::Ref<SocialPlayer> m_friendData;
    objrt::Ref<System::String> m_friendPlayerID;
    objrt::Ref<System::String> m_friendName;
    int32_t m_friendLevel;
    int32_t m_selectIdx;
    objrt::Bool m_isExpanded;

    void ctor();
    void Awake() {}
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateData();
    void OnAddFriendClicked();
    void OnCancelFriendClicked();
    void OnThisItemSelected();
    // "[FFFFFF]" + the last-login caption, a new line and how long ago, in its largest unit.
    static objrt::Ref<System::String> FormatTimeText(int64_t lastLogin);
    bool get_isExpanded() { return m_isExpanded; }
    void set_isExpanded(bool value) { m_isExpanded = value; }
};
}
