#pragma once
// The credits popup: the staff credits as a vertical list of names, section titles
// and separators, all cut from one localized text so that each language has its own.
// The text is cut at every line feed and "|"; empty entries are dropped; "-" is a
// separator, an entry beginning with "@" a title, anything else a name, nothing trimmed.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/ui/lists/UIObjectList.h"

#include <string_view>

namespace game
{
class UILabel;
class UISprite;

enum class CreditsInfoType : int32_t
{
    Name = 0,
    Title = 1,
    Separator = 2,
};

class CreditsInfo : public System::Object
{
    OBJRT_CLASS(CreditsInfo, System::Object)

public:
    objrt::Ref<System::String> m_name;
    CreditsInfoType m_type;

    void ctor(objrt::Ref<System::String> name, CreditsInfoType type)
    {
        m_name = name;
        m_type = type;
    }
    objrt::Ref<System::String> get_Name() { return m_name; }
    CreditsInfoType get_Type() { return m_type; }
};

class CreditListHandler : public UIObjectList
{
    OBJRT_CLASS(CreditListHandler, UIObjectList)

public:
    int32_t m_displaySizeHeight;
    int32_t m_displayGapHeight;

    void ctor();
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
};

class CreditsMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(CreditsMenuItemHandler, UIObjectListItem)

public:
    using Entries = System::Collections::Generic::List<objrt::Ref<CreditsInfo>>;

    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UISprite> m_SeparatorSprite;
    objrt::Ref<Entries> m_creditsInfoData;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void PopulateData(int32_t index);

private:
    void NameAfter(int32_t index);
};

class CreditsPopupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CreditsPopupLayerHandler, VantaEngine::RiziBehaviour)

public:
    // The rows a credits text may give; the rest is dropped with one warning.
    static constexpr int32_t kMaxCreditRows = 4096;

    objrt::Ref<UILabel> m_creditsTitleLabel;
    objrt::Ref<CreditListHandler> m_creditListHandler;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> m_creditsDataList;

    void OnEnable() { InitCreditsPopup(); }
    void InitCreditsPopup();
    void OnCloseClicked();

    // The rows of a credits text, at most kMaxCreditRows.
    static objrt::Ref<CreditsMenuItemHandler::Entries> ParseCredits(std::string_view text);
};
}
