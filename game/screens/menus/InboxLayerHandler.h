#pragma once
// The inbox screen: the layer with its title over a column of the letters the inbox
// service holds, player letters first, each row with its sender, title, time left, an
// envelope (read or unread) and a view button. Before the rows are built the assets of
// every unit a letter offers are fetched (the screens' content check); opening a letter
// marks it read, reports that to the server once, rebuilds the rows and opens the
// letter's detail popup. A letter whose gifts are claimed leaves the list.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Downloader.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

#include <string>

namespace game
{
class InboxObject;
class InboxLetterListHandler;
class UILabel;
class UISprite;

using InboxLetters = System::Collections::Generic::List<objrt::Ref<InboxObject>>;

class InboxLayerHandler : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(InboxLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // Each raised with an empty array: a letter was opened; the check ended with
        // every asset present; the layer was closed.
        objrt::Ref<UlviAction> OnInboxView;
        objrt::Ref<UlviAction> OnDLCDownloadComplete;
        objrt::Ref<UlviAction> OnInboxClose;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<InboxLayerHandler>(); }

    objrt::Ref<UILabel> m_inboxTitle;
    objrt::Ref<InboxLetterListHandler> m_inboxListHandelr;
    objrt::Ref<InboxLetters> m_inboxObjList;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_retryCount;
    // The handlers as subscribed, so that OnDisable removes the same delegates.
    objrt::Ref<System::Action<>> m_onBack;
    objrt::Ref<UlviAction> m_onView;
    objrt::Ref<UlviAction> m_onDLCComplete;
    objrt::Ref<UlviAction> m_onRefreshed;

    void ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    objrt::Coro CheckResources();
    void popupateData(objrt::Ref<InboxLetters> list);
    void InitLocalizedText();
    void OnDLCComplete(Args);
    // A claim in the letter detail popup took a letter out: the list again.
    void OnLetterListRefreshed(Args);
    void OnViewLetterClicked(Args args);
    void OnCloseBtnClicked();
    // The unclaimed letters of the inbox service, broadcast ones then player ones, each
    // group in the service's order.
    static objrt::Ref<InboxLetters> UnclaimedLetters();
    // The time-left label of a letter expiring in `seconds`: "<value> <unit text> <left
    // text>", whole years from 366 days, days, hours, minutes or seconds; empty from 3651
    // days. `unit` receives the unit's text key (empty for the empty label).
    static int64_t TimeLeftValue(double seconds, std::string* unit);

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> text) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void DownloadProgress(int32_t, int32_t, int32_t) override {}
    void AllDownloadComplete(int32_t failCount) override;

private:
    void Rebuild();
};

// The letter column: the pooled list laid out as one column of `m_displayItemCnt` rows,
// `m_itemHeight` + `m_itemGap` apart.
class InboxLetterListHandler : public MultiDimensionList
{
    OBJRT_CLASS(InboxLetterListHandler, MultiDimensionList)

public:
    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<InboxLetters> m_inboxObjList;

    void ctor();
    void initList(int32_t count, ListType type, bool loop);
    void RefreshListContent(int32_t index) override;
    // Destroys the rows made and forgets them.
    void ClearRows();
    objrt::Ref<InboxLetters> get_InboxObjList() { return m_inboxObjList; }
};

class InboxLetterListItem : public UIObjectListItem
{
    OBJRT_CLASS(InboxLetterListItem, UIObjectListItem)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // [the row's data index (int), its letter].
        objrt::Ref<UlviAction> onItemIsSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<InboxLetterListItem>(); }

    objrt::Ref<UILabel> m_labelSender;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelTime;
    objrt::Ref<UILabel> m_viewBtnLabel;
    objrt::Ref<UISprite> m_spriteIcon;
    objrt::Ref<InboxLetterListHandler> m_inboxListHandler;
    objrt::Ref<InboxObject> m_inboxObj;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void populateData(int32_t index);
    void InitLocalizedText();
    void OnViewItemClicked();
};
}
