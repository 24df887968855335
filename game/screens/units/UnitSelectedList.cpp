#include "game/screens/units/UnitSelectedList.h"

#include "api/VantaObject.h"
#include "api/Textures.h"
#include "game/base/D.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/Extensions.h"
#include "game/ui/lists/DList.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector3;
using Args = Ref<objrt::Array<Ref<System::Object>>>;
using namespace UlviBase::Analytics;

namespace
{
Ref<MUnit> Master(const Ref<Unit>& unit)
{
    return unit ? unit->getMetaUnit() : nullptr;
}
// The rarity tier of the unit's master record, or the unit's own rarity without one.
int32_t Tier(const Ref<Unit>& unit)
{
    Ref<MUnit> master = Master(unit);
    return master ? master->get_RarityTier() : (unit ? unit->GetRarity() : 0);
}
Args NoArgs()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}
void SetText(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(String::NewUtf8(text));
}
Ref<VE::Texture> Thumbnail(uint32_t unitId)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        return nullptr;
    Ref<VE::Texture> t = assets->getAsset(unitId, UNIT_ASSET_TYPE::THUMB).As<VE::Texture>();
    if (Alive(t))
        return t;
    D::Warn(String::NewUtf8("Thumbnail of unit " + std::to_string(unitId) + " is not loaded; unit 110 is shown"),
            false);
    return assets->getAsset(110, UNIT_ASSET_TYPE::THUMB).As<VE::Texture>();
}
}

// ---------------------------------------------------------------------------

void UnitSelectedList::ctor()
{
    VE::RiziBehaviour::ctor();
    m_pool = objrt::New<Visuals>();
}

void UnitSelectedList::AddUnitToList(Ref<Unit> unit)
{
    if (Tier(unit) > 2)
        S().rareUnit = true;
    S().selectedList->Add(unit);
}

void UnitSelectedList::RemoveUnitFromList(Ref<Unit> unit)
{
    if (S().selectedList->get_Count() == 0)
        return;
    S().selectedList->Remove(unit);
    if (S().selectedList->get_Count() == 0)
        S().rareUnit = false;
}

void UnitSelectedList::ClearList()
{
    S().rareUnit = false;
    S().selectedList->Clear();
}

Vector3 UnitSelectedList::StartPosition()
{
    return Alive(m_startpos) ? m_startpos->get_localPosition() : Vector3::get_zero();
}

void UnitSelectedList::Init()
{
    const Vector3 p = StartPosition();
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<VE::GameObject> v = CreateUnitVisual();
        v->get_transform()->set_localPosition(p + Vector3(m_gap * static_cast<float>(i), 0.0f, 0.0f));
        m_pool->Add(v);
    }
    for (int32_t j = 0; j < 5; ++j)
    {
        Ref<VE::GameObject> v = CreateUnitVisual();
        v->get_transform()->set_localPosition(Vector3(p.x + m_gap * static_cast<float>(j), p.y - m_hgap, p.z));
        m_pool->Add(v);
    }
}

Ref<VE::GameObject> UnitSelectedList::CreateUnitVisual()
{
    if (Alive(m_unit))
        m_unit->SetActive(false);
    Ref<VE::GameObject> copy = VE::Object::Instantiate(m_unit.As<VE::Object>()).As<VE::GameObject>();
    if (!Alive(copy))
        copy = objrt::New<VE::GameObject>(String::NewUtf8("SelectedUnit"));
    copy->get_transform()->set_parent(get_transform());
    copy->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    copy->SetActive(false);
    return copy;
}

void UnitSelectedList::DrawIcons(bool sprites)
{
    if (m_pool->get_Count() == 0)
        return;
    Ref<Units> selection = UnitSelectedList::S().selectedList;
    const int32_t shown = std::min(selection->get_Count(), m_pool->get_Count());
    for (int32_t i = 0; i < shown; ++i)
    {
        Ref<Unit> unit = selection->get_Item(i);
        Ref<VE::GameObject> v = m_pool->get_Item(i);
        if (!Alive(v) || !unit)
            continue;
        v->SetActive(true);
        if (Ref<UITexture> texture = v->GetComponentInChildren<UITexture>(); Alive(texture))
            VantaExtensions::GeneralExtensions::SetTexture(texture, Thumbnail(unit->unit_id), false);
        if (!sprites)
            continue;
        if (Ref<UISprite> sprite = v->GetComponentInChildren<UISprite>(); Alive(sprite))
        {
            Ref<String> name = ConvertIDToString(unit->unit_id, 4);
            Ref<UIAtlas> atlas = sprite->get_atlas();
            sprite->set_spriteName(Alive(atlas) && !atlas->GetSprite(name) ? String::NewUtf8("0110") : name);
        }
    }
    for (int32_t i = selection->get_Count(); i < m_pool->get_Count(); ++i)
        if (Ref<VE::GameObject> v = m_pool->get_Item(i); Alive(v))
            v->SetActive(false);
}

void UnitSelectedList::DisplaySelectedList()
{
    DrawIcons(true);
}

Ref<String> UnitSelectedList::ConvertIDToString(uint32_t id, int32_t width)
{
    std::string text = std::to_string(id);
    if (static_cast<int32_t>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return String::NewUtf8(text);
}

// ---------------------------------------------------------------------------

void UnitMaterialList::Start()
{
    InitLocalizedText();
    const Vector3 p = StartPosition();
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<VE::GameObject> v = CreateUnitVisual();
        v->get_transform()->set_localPosition(p + Vector3(m_gap * static_cast<float>(i), 0.0f, 0.0f));
        m_pool->Add(v);
    }
    xp = 0.0f;
}

void UnitMaterialList::InitLocalizedText()
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_selectedMaterialsLabel, String::NewUtf8("UNIT_SELECTED_MATERIALS_TEXT"),
                                         true, nullptr);
}

void UnitMaterialList::DisplaySelectedList()
{
    UnitSelectedList::DisplaySelectedList();
    ComputeXPandCost();
}

bool UnitMaterialList::IsUnitSelected()
{
    return S().selectedList->get_Count() > 0;
}

void UnitMaterialList::ComputeXPandCost()
{
    Ref<Unit> target = UnitSoloDisplay::S().m_unitData;
    if (!target)
        return;
    xp = 0.0f;
    // A level-up cost below 0 is no price: it counts as free rather than passing the
    // gold check and failing the deduction.
    cost = std::max(0, GameUtility::GetDiscountedAmountForEnhance(target->GetLevelUpCost()));
    SetText(enhanceCost, std::to_string(cost));
    if (Alive(xpGained))
    {
        xpGained->set_text(String::NewUtf8(std::to_string(static_cast<int64_t>(xp))));
        VantaExtensions::GeneralExtensions::ConstraintSize(xpGained, 0, 1);
    }
    SetText(m_labelTotalSelected, std::to_string(S().selectedList->get_Count()));
}

bool UnitMaterialList::AddXpToPlayer()
{
    Ref<Unit> target = UnitSoloDisplay::S().m_unitData;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!target || !player)
        return false;
    // The gold is taken before the level is given, so a failed payment levels nothing.
    if (!player->DeductGold(static_cast<uint32_t>(std::max(0, cost))))
        return false;
    target->LevelUpUnit();
    if (Ref<AchievementManager> achievements = GameUtility::GetAchievementManager())
        achievements->AchievmentActionCompleted(AchievementType::UnitUsedForEnhancement, 0,
                                                S().selectedList->get_Count());
    player->set_IsDirty(true);
    AnalyticsManager::trackResourceSpending(SPEND_EVENT::ENHANCE_UNIT, RESOURCE_TYPE::GOLD, cost);
    return true;
}

// ---------------------------------------------------------------------------

void UnitSellList::DisplaySelectedList()
{
    UpdateSellIcon();
    ComputeSale();
}

uint32_t UnitSellList::PriceOf(const Ref<Unit>& unit)
{
    const int64_t tier = Tier(unit);
    const int64_t price = static_cast<int64_t>(unit->GetCurrentLevel()) * tier * 50;
    return price > 0 ? static_cast<uint32_t>(std::min<int64_t>(price, UINT32_MAX)) : 0u;
}

void UnitSellList::ComputeSale()
{
    uint64_t total = 0;
    Ref<Units> selection = UnitSelectedList::S().selectedList;
    for (int32_t i = 0; i < selection->get_Count(); ++i)
        if (Ref<Unit> unit = selection->get_Item(i))
            total += PriceOf(unit);
    sale = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
    SetText(saleprice, std::to_string(sale));
    SetText(selected, std::to_string(selection->get_Count()));
}

void UnitSellList::SellUnitsInList()
{
    D::Warn(String::NewUtf8("Selling Unit List"), false);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<Units> selection = UnitSelectedList::S().selectedList;
    // Only the units that left the player's units are paid for: a unit that is no longer
    // owned (sold already) fetches nothing.
    uint64_t paid = 0;
    for (int32_t i = 0; i < selection->get_Count(); ++i)
    {
        Ref<Unit> unit = selection->get_Item(i);
        if (player && unit && player->RemoveUnit(unit))
            paid += PriceOf(unit);
        else
            D::Warn(String::NewUtf8("Unable to sell units"), false);
    }
    const uint32_t gold = static_cast<uint32_t>(std::min<uint64_t>(paid, UINT32_MAX));
    AnalyticsManager::trackResourceEarning(EARN_EVENT::UNIT_SALE, RESOURCE_TYPE::GOLD, static_cast<int32_t>(gold),
                                           false, false, nullptr);
    if (player)
    {
        player->AddGold(gold);
        player->set_IsDirty(true);
    }
    VantaExtensions::DelegateExtensions::InvokeEvent(UnitSellList::S().OnUnitSellEvent, NoArgs());
}

// ---------------------------------------------------------------------------

void UnitSellDragContent::Start()
{
    m_dsl = GetComponent<UnitScrollListItem>();
    if (Alive(m_label))
        m_label->get_gameObject()->SetActive(false);
}

Ref<Unit> UnitSellDragContent::CellUnit()
{
    Ref<UnitScrollListItem> item = m_dsl.As<UnitScrollListItem>();
    if (!Alive(item))
        item = GetComponent<UnitScrollListItem>();
    return Alive(item) ? item->m_Unit : Ref<Unit>(nullptr);
}

void UnitSellDragContent::Clear()
{
    if (Alive(m_sprite))
        m_sprite->set_color(VE::Color::get_white());
    flag = false;
    if (Alive(m_label))
        m_label->get_gameObject()->SetActive(false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitCleared, NoArgs());
}

void UnitSellDragContent::OnPress(bool pressed)
{
    if (!pressed)
        return;
    Args args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = m_label;
    (*args)[1] = CellUnit();
    (*args)[2] = Ref<UnitSellDragContent>(this);
    (*args)[3] = objrt::Box(true);
    VantaExtensions::DelegateExtensions::InvokeEvent(flag ? S().OnUnitVisualUnSelected : S().OnUnitVisualSelected,
                                                     args);
}

void UnitSellDragContent::OnDrag(VE::Vector2 delta)
{
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy())
        return;
    Args args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(delta);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitVisualDragged, args);
}

// ---------------------------------------------------------------------------

void UnitSellConfirm::Init()
{
    if (!Alive(m_sellList))
        return;
    m_sellList->Init();
    m_sellList->DisplaySelectedList();
}

void UnitSellConfirm::ClearItem()
{
    UnitSelectedList::ClearList();
    if (Alive(m_masterScroll))
        m_masterScroll->RefreshList();
}

void UnitSellConfirm::Sell()
{
    if (Alive(m_sellList))
        m_sellList->SellUnitsInList();
    UnitSelectedList::ClearList();
    if (Alive(m_sellList))
        m_sellList->DisplaySelectedList();
    Cancel();
}

void UnitSellConfirm::Cancel()
{
    if (!Alive(currentlayer) || !Alive(backlayer))
        return;
    UnitSelectedList::ClearList();
    currentlayer->SetActive(false);
    backlayer->SetActive(true);
    if (Alive(m_masterScroll))
        m_masterScroll->RefreshList();
}

void UnitSellButton::ActivateSellLayer()
{
    if (Alive(AllLayer))
        AllLayer->SetActive(false);
    if (Alive(sellLayer))
        sellLayer->SetActive(true);
}

// ---------------------------------------------------------------------------

void UnitClearButton::ClearSelection()
{
    UnitSelectedList::ClearList();
    if (Alive(ums))
        ums->ClearSelection();
    if (Alive(usl))
        usl->DisplaySelectedList();
}

void UnitClearButton::ConfirmSelection()
{
    if (UnitSelectedList::S().rareUnit)
    {
        if (Alive(warningLayer) && Alive(currentLayer))
        {
            warningLayer->SetActive(true);
            currentLayer->SetActive(false);
        }
        return;
    }
    if (Ref<UnitSellList> sell = usl.As<UnitSellList>(); Alive(sell))
        sell->SellUnitsInList();
    UnitSelectedList::ClearList();
    UnitSelectedList::S().rareUnit = false;
    if (Alive(usl))
        usl->DisplaySelectedList();
    // The grid is rebuilt so that the sold units and their marks are gone.
    if (Alive(ums))
        ums->RefreshList();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitSellComplete, NoArgs());
}

// ---------------------------------------------------------------------------

void UnitMaterialControlLayer::ctor()
{
    DControlListener::ctor();
    m_textList = objrt::New<Labels>();
}

void UnitMaterialControlLayer::Subscribe(bool add)
{
    using Self = UnitMaterialControlLayer;
    Ref<Self> self(this);
    if (!m_onSelection)
    {
        m_onSelection = objrt::NewDelegate<UlviAction>(self, &Self::OnSelection);
        m_onDeselection = objrt::NewDelegate<UlviAction>(self, &Self::OnDeselection);
        m_onDrag = objrt::NewDelegate<UlviAction>(self, &Self::OnDrag);
        m_onClear = objrt::NewDelegate<UlviAction>(self, &Self::OnClear);
    }
    auto wire = [add](Ref<UlviAction>& event, const Ref<UlviAction>& handler) {
        objrt::SetHandler(add, event, handler);
    };
    auto& cells = UnitSellDragContent::S();
    wire(cells.OnUnitVisualSelected, m_onSelection);
    wire(cells.OnUnitVisualUnSelected, m_onDeselection);
    wire(cells.OnUnitVisualDragged, m_onDrag);
    wire(cells.OnUnitCleared, m_onClear);
}

void UnitMaterialControlLayer::OnEnable()
{
    Subscribe(true);
}

void UnitMaterialControlLayer::OnDisable()
{
    Subscribe(false);
    m_textList->Clear();
}

void UnitMaterialControlLayer::OnSelection(Args a)
{
    if (!a || a->Length() < 4)
        return;
    Ref<UILabel> label = (*a)[0].As<UILabel>();
    Ref<Unit> unit = (*a)[1].As<Unit>();
    Ref<UnitSellDragContent> cell = (*a)[2].As<UnitSellDragContent>();
    if (UnitSelectedList::S().selectedList->get_Count() < kMaxMaterials && unit)
    {
        UnitSelectedList::AddUnitToList(unit);
        if (Alive(label))
        {
            label->get_gameObject()->SetActive(true);
            m_textList->Add(label);
        }
        RefreshCountList();
        if (Alive(uml))
            uml->DisplaySelectedList();
        if (Alive(cell))
        {
            if (Alive(cell->get_Image()))
                cell->get_Image()->set_color(VE::Color::get_grey());
            cell->set_Flag(true);
        }
    }
    const bool pressed = (*a)[3] && objrt::Unbox<objrt::Bool>((*a)[3]);
    if (Alive(ums))
        ums->Pressed(pressed);
}

void UnitMaterialControlLayer::OnDeselection(Args a)
{
    if (UnitSelectedList::S().selectedList->get_Count() == 0 || !a || a->Length() < 3)
        return;
    Ref<UILabel> label = (*a)[0].As<UILabel>();
    UnitSelectedList::RemoveUnitFromList((*a)[1].As<Unit>());
    m_textList->Remove(label);
    RefreshCountList();
    if (Alive(label))
        label->get_gameObject()->SetActive(false);
    RefreshCountList();
    if (Alive(uml))
        uml->DisplaySelectedList();
    if (Ref<UnitSellDragContent> cell = (*a)[2].As<UnitSellDragContent>(); Alive(cell))
    {
        if (Alive(cell->get_Image()))
            cell->get_Image()->set_color(VE::Color::get_white());
        cell->set_Flag(false);
    }
}

void UnitMaterialControlLayer::OnDrag(Args a)
{
    if (!a || a->Length() < 1 || !(*a)[0] || !Alive(ums))
        return;
    ums->Dragged(objrt::Unbox<VE::Vector2>((*a)[0]));
}

void UnitMaterialControlLayer::OnClear(Args)
{
    m_textList->Clear();
}

void UnitMaterialControlLayer::RefreshCountList()
{
    for (int32_t i = 0; i < m_textList->get_Count(); ++i)
    {
        D::Log(String::NewUtf8("Index: " + std::to_string(i) + "count: " + std::to_string(i + 1)), false);
        SetText(m_textList->get_Item(i), std::to_string(i + 1));
    }
}

void UnitConfirmButton::ChangeLayer()
{
    if (Alive(currentlayer))
        currentlayer->SetActive(false);
    if (Alive(backlayer))
        backlayer->SetActive(true);
}

void UnitCountDisplay::OnEnable()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !player->units)
        return;
    SetText(unitcount, std::to_string(player->units->get_Count()) + "/40");
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSelectedList, "", "UnitSelectedList")
{
    using T = game::UnitSelectedList;
    c.StaticField("selectedList", &T::Statics::selectedList, Public);
    c.StaticField("rareUnit", &T::Statics::rareUnit, Public);
    c.Field("m_unit", &T::m_unit, Public);
    c.Field("m_startpos", &T::m_startpos, Public);
    c.Field("m_gap", &T::m_gap, Public);
    c.Field("m_hgap", &T::m_hgap, Public);
    c.Field("m_pool", &T::m_pool, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("AddUnitToList", &T::AddUnitToList, Public);
    c.Method("RemoveUnitFromList", &T::RemoveUnitFromList, Public);
    c.Method("ClearList", &T::ClearList, Public);
    c.Method("Start", &T::Start, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("DisplaySelectedList", &T::DisplaySelectedList, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
}

OBJRT_REGISTER(game::UnitMaterialList, "", "UnitMaterialList")
{
    using T = game::UnitMaterialList;
    c.Field("xpGained", &T::xpGained, Public);
    c.Field("enhanceCost", &T::enhanceCost, Public);
    c.Field("m_labelTotalSelected", &T::m_labelTotalSelected, Public);
    c.Field("m_selectedMaterialsLabel", &T::m_selectedMaterialsLabel, Public);
    c.Field("xp", &T::xp, Private | NotSerialized);
    c.Field("cost", &T::cost, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public);
    c.Method("DisplaySelectedList", &T::DisplaySelectedList, Public);
    c.Method("IsUnitSelected", &T::IsUnitSelected, Public);
    c.Method("GetExpGain", &T::GetExpGain, Public);
    c.Property("Cost", &T::get_Cost, nullptr, Public);
    c.Method("ComputeXPandCost", &T::ComputeXPandCost, Public);
    c.Method("AddXpToPlayer", &T::AddXpToPlayer, Public);
}

OBJRT_REGISTER(game::UnitSellList, "", "UnitSellList")
{
    using T = game::UnitSellList;
    c.StaticField("OnUnitSellEvent", &T::Statics::OnUnitSellEvent, Public);
    c.Field("saleprice", &T::saleprice, Public);
    c.Field("selected", &T::selected, Public);
    c.Field("sale", &T::sale, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("DisplaySelectedList", &T::DisplaySelectedList, Public);
    c.Method("UpdateSellIcon", &T::UpdateSellIcon, Public);
    c.Method("ComputeSale", &T::ComputeSale, Public);
    c.Method("GetSaleGold", &T::GetSaleGold, Public);
    c.Method("SellUnitsInList", &T::SellUnitsInList, Public);
}

OBJRT_REGISTER(game::UnitSellDragContent, "", "UnitSellDragContent")
{
    using T = game::UnitSellDragContent;
    c.StaticField("OnUnitVisualSelected", &T::Statics::OnUnitVisualSelected, Public);
    c.StaticField("OnUnitVisualUnSelected", &T::Statics::OnUnitVisualUnSelected, Public);
    c.StaticField("OnUnitVisualDragged", &T::Statics::OnUnitVisualDragged, Public);
    c.StaticField("OnUnitCleared", &T::Statics::OnUnitCleared, Public);
    c.Field("flag", &T::flag, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("Flag", &T::get_Flag, &T::set_Flag, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Clear", &T::Clear, Public);
    c.Method("OnPress", &T::OnPress, Public);
    c.Method("OnDrag", &T::OnDrag, Public);
}

OBJRT_REGISTER(game::UnitSellConfirm, "", "UnitSellConfirm")
{
    using T = game::UnitSellConfirm;
    c.Field("m_sellList", &T::m_sellList, Public);
    c.Field("m_masterScroll", &T::m_masterScroll, Public);
    c.Field("currentlayer", &T::currentlayer, Public);
    c.Field("backlayer", &T::backlayer, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ClearItem", &T::ClearItem, Public);
    c.Method("Sell", &T::Sell, Public);
    c.Method("Cancel", &T::Cancel, Public);
}

OBJRT_REGISTER(game::UnitSellButton, "", "UnitSellButton")
{
    using T = game::UnitSellButton;
    c.Field("sellLayer", &T::sellLayer, Public);
    c.Field("AllLayer", &T::AllLayer, Public);
    c.Ctor(&T::ctor);
    c.Method("ActivateSellLayer", &T::ActivateSellLayer, Public);
}

OBJRT_REGISTER(game::UnitClearButton, "", "UnitClearButton")
{
    using T = game::UnitClearButton;
    c.StaticField("OnUnitSellComplete", &T::Statics::OnUnitSellComplete, Public);
    c.Field("usl", &T::usl, Public);
    c.Field("ums", &T::ums, Public);
    c.Field("warningLayer", &T::warningLayer, Public);
    c.Field("currentLayer", &T::currentLayer, Public);
    c.Ctor(&T::ctor);
    c.Method("ClearSelection", &T::ClearSelection, Public);
    c.Method("ConfirmSelection", &T::ConfirmSelection, Public);
}

OBJRT_REGISTER(game::UnitMaterialControlLayer, "", "UnitMaterialControlLayer")
{
    using T = game::UnitMaterialControlLayer;
    c.Field("ums", &T::ums, Public);
    c.Field("uml", &T::uml, Public);
    c.Field("m_textList", &T::m_textList, Private | NotSerialized);
    c.Field("m_onSelection", &T::m_onSelection, Private | NotSerialized);
    c.Field("m_onDeselection", &T::m_onDeselection, Private | NotSerialized);
    c.Field("m_onDrag", &T::m_onDrag, Private | NotSerialized);
    c.Field("m_onClear", &T::m_onClear, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("OnSelection", &T::OnSelection, Public);
    c.Method("OnDeselection", &T::OnDeselection, Public);
    c.Method("OnDrag", &T::OnDrag, Public);
    c.Method("OnClear", &T::OnClear, Public);
    c.Method("RefreshCountList", &T::RefreshCountList, Public);
}

OBJRT_REGISTER(game::UnitConfirmButton, "", "UnitConfirmButton")
{
    using T = game::UnitConfirmButton;
    c.Field("currentlayer", &T::currentlayer, Public);
    c.Field("backlayer", &T::backlayer, Public);
    c.Ctor(&T::ctor);
    c.Method("ChangeLayer", &T::ChangeLayer, Public);
}

OBJRT_REGISTER(game::UnitCountDisplay, "", "UnitCountDisplay")
{
    using T = game::UnitCountDisplay;
    c.Field("unitcount", &T::unitcount, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
}
