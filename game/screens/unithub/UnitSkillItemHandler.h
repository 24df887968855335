#pragma once
// A read-only row of the unit details layer's skill list: the skill's name, its kind
// as text and icons and, for the trigger and special skills, the level against the
// maximum. No level-up, expansion or tooltip here.
#include "System/Collections/Generic/List.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class UILabel;
class UISprite;
class UnitSkillObject;

class UnitSkillItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(UnitSkillItemHandler, UIObjectListItem)

public:
    using Skills = System::Collections::Generic::List<objrt::Ref<UnitSkillObject>>;

    objrt::Ref<UILabel> m_skillNameLabel;
    objrt::Ref<UILabel> m_skillLevelLabel;
    objrt::Ref<UISprite> m_skillTypeIcon;
    objrt::Ref<UISprite> m_skillIcon;
    objrt::Ref<UILabel> m_skillTypeLabel;
    objrt::Ref<UILabel> m_skillDescLabel;
    objrt::Ref<Skills> m_unitSkillData;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t) override {}
    void PopulateDataToIndex(int32_t index);
    void setSelected(bool) {}
};
}
