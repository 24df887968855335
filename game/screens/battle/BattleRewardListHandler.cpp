#include "game/screens/battle/BattleRewardListHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
const char* KindName(ItemType type)
{
    switch (type)
    {
    case ItemType::SHARD: return "Shard";
    case ItemType::ITEM: return "Item";
    case ItemType::EQUIPMENT: return "Equip";
    default: return "Reward";
    }
}

const char* KindSprite(ItemType type)
{
    switch (type)
    {
    case ItemType::SHARD: return "symS";
    case ItemType::ITEM: return "symC";
    case ItemType::EQUIPMENT: return "symA";
    default: return "symG";
    }
}
}

void BattleRewardListItem::SetReward(Ref<String> key, Ref<BattleReward> reward)
{
    m_key = key;
    m_reward = reward;
    if (!reward)
        return;
    if (Alive(m_labelName))
        m_labelName->set_text(String::NewUtf8(std::string(KindName(reward->m_rewardType)) + " " +
                                              std::to_string(reward->m_ID)));
    if (Alive(m_labelQty))
        m_labelQty->set_text(String::NewUtf8("x" + std::to_string(reward->m_itemQty)));
    if (Alive(m_icon))
        m_icon->set_spriteName(String::NewUtf8(KindSprite(reward->m_rewardType)));
}

void BattleRewardListHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_itemSize = 64.0f;
    m_createdItems = objrt::New<Rows>();
}

void BattleRewardListHandler::ClearAllItems()
{
    if (m_createdItems)
        for (const Ref<VE::GameObject>& row : *m_createdItems)
            if (Alive(row))
                VE::Object::Destroy(row);
    m_createdItems = objrt::New<Rows>();
}

void BattleRewardListHandler::CreateList(int32_t createCount, int32_t realCount, Ref<System::Object>, int32_t)
{
    if (!m_createdItems)
        m_createdItems = objrt::New<Rows>();
    if (!Alive(m_listItemTemplate) || !m_data || m_data->Length() < 1)
        return;
    Ref<BattleRewardTable> table = (*m_data)[0].As<BattleRewardTable>();
    if (!table)
        return;
    const int32_t count = std::min(std::min(createCount, realCount), table->get_Count());
    const VE::Vector3 home = m_listItemTemplate->get_transform()->get_localPosition();
    int32_t n = 0;
    for (auto entry : *table)
    {
        if (n >= count)
            break;
        Ref<VE::GameObject> row = VE::Object::Instantiate(m_listItemTemplate).As<VE::GameObject>();
        row->get_transform()->set_parent(m_listItemTemplate->get_transform()->get_parent());
        row->get_transform()->set_localPosition(VE::Vector3(home.x + m_itemSize * static_cast<float>(n), home.y, home.z));
        row->get_transform()->set_localScale(m_listItemTemplate->get_transform()->get_localScale());
        row->set_name(entry.key);
        row->SetActive(true);
        if (Ref<BattleRewardListItem> item = row->GetComponent<BattleRewardListItem>())
            item->SetReward(entry.key, entry.value);
        m_createdItems->Add(row);
        ++n;
    }
}

void BattleRewardListHandler::CenterList()
{
    if (!Alive(m_listItemTemplate) || !m_createdItems || m_createdItems->get_Count() == 0)
        return;
    // The line is centred on the list's own origin.
    const float shift = m_listItemTemplate->get_transform()->get_localPosition().x +
                        0.5f * m_itemSize * static_cast<float>(m_createdItems->get_Count() - 1);
    for (const Ref<VE::GameObject>& row : *m_createdItems)
        if (Alive(row))
        {
            VE::Vector3 at = row->get_transform()->get_localPosition();
            row->get_transform()->set_localPosition(VE::Vector3(at.x - shift, at.y, at.z));
        }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleRewardListItem, "", "BattleRewardListItem")
{
    using T = game::BattleRewardListItem;
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelQty", &T::m_labelQty, Public);
    c.Field("m_icon", &T::m_icon, Public);
    c.Field("m_key", &T::m_key, Private | NotSerialized);
    c.Field("m_reward", &T::m_reward, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetReward", &T::SetReward, Public);
}

OBJRT_REGISTER(game::BattleRewardListHandler, "", "BattleRewardListHandler")
{
    using T = game::BattleRewardListHandler;
    c.Field("m_listItemTemplate", &T::m_listItemTemplate, Public);
    c.Field("m_itemSize", &T::m_itemSize, Public);
    c.Field("m_data", &T::m_data, Private | NotSerialized);
    c.Field("m_createdItems", &T::m_createdItems, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("ClearAllItems", &T::ClearAllItems, Public);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("CenterList", &T::CenterList, Public);
}

OBJRT_REGISTER(game::BattleResultUnitListHandler, "", "BattleResultUnitListHandler")
{
    using T = game::BattleResultUnitListHandler;
    c.Field("m_data", &T::m_data, Private | NotSerialized);
    c.Field("m_createdCount", &T::m_createdCount, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("CreateList", &T::CreateList, Public);
}
