#pragma once
// The unit hub's stats tab: a scrolled table of 35 rows for the unit last shown by a
// unit viewer: the five primary stats, accuracy and dodge, the critical rates, the ten
// resistances and the ten chances to inflict, each row with its total and the bonus
// the unit's equipped pieces add. Rows, titles and dividers are copies of templates
// made through the table builders.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "objrt/coro.h"

namespace game
{
class Unit;
class UILabel;
class UISprite;

// One row or title of the table: its background and three text columns.
class UIUnitStatsTableItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitStatsTableItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UISprite> Background;
    objrt::Ref<UILabel> Name;
    objrt::Ref<UILabel> Value;
    objrt::Ref<UILabel> Multiplier;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};

// An entry the table makes: Init creates its object in the table and returns it.
class ITableItem : public System::Object
{
    OBJRT_CLASS(ITableItem, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    virtual objrt::Ref<VantaEngine::GameObject> Init() = 0;
};

class ITable : public System::Object
{
    OBJRT_CLASS(ITable, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    virtual objrt::Ref<VantaEngine::GameObject> AddItem(objrt::Ref<ITableItem> item) = 0;
};

class UIStatsTable : public ITable
{
    OBJRT_CLASS(UIStatsTable, ITable)

public:
    void ctor() { ITable::ctor(); }
    objrt::Ref<VantaEngine::GameObject> AddItem(objrt::Ref<ITableItem> item) override
    {
        return item ? item->Init() : nullptr;
    }
};

class UIStatsItem : public ITableItem
{
    OBJRT_CLASS(UIStatsItem, ITableItem)

public:
    static constexpr const char* m_lightBGSprite = "cell_divider_light_9Parts";
    static constexpr const char* m_darkBGSprite = "cell_divider_dark_9Parts";

    objrt::Ref<VantaEngine::GameObject> m_clone;
    objrt::Ref<VantaEngine::GameObject> m_table;
    objrt::Ref<System::String> m_name;
    objrt::Ref<System::String> m_value;
    objrt::Ref<System::String> m_multiplier;
    objrt::Bool m_bIsLightBG;

    void ctor(objrt::Ref<VantaEngine::GameObject> clone, objrt::Ref<VantaEngine::GameObject> table,
              objrt::Ref<System::String> name, objrt::Ref<System::Object> value, objrt::Ref<System::Object> multiplier,
              bool isLightBG);
    objrt::Ref<VantaEngine::GameObject> Init() override;
};

class UITableDivider : public ITableItem
{
    OBJRT_CLASS(UITableDivider, ITableItem)

public:
    objrt::Ref<VantaEngine::GameObject> m_clone;
    objrt::Ref<VantaEngine::GameObject> m_table;

    void ctor(objrt::Ref<VantaEngine::GameObject> clone, objrt::Ref<VantaEngine::GameObject> table);
    objrt::Ref<VantaEngine::GameObject> Init() override;
};

class UIUnitStatsTabHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitStatsTabHandler, VantaEngine::RiziBehaviour)

public:
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<UILabel> m_totalPowerDisplay;
    objrt::Ref<UILabel> m_rankDisplay;
    objrt::Ref<VantaEngine::GameObject> m_statsTable;
    objrt::Ref<VantaEngine::GameObject> m_statsClone;
    objrt::Ref<VantaEngine::GameObject> m_dividerClone;
    objrt::Ref<VantaEngine::GameObject> m_subtitleClone;
    objrt::Ref<Objects> m_stats;
    objrt::Ref<ITable> m_table;

    void ctor();
    void Start() { Init(); }
    void OnEnable() {}
    void OnDisable() {}
    void Update() {}
    void Init();
    void AddStats();
    void RemoveStats();
    objrt::Coro RepositionTable(float delay);
    // The bonus the unit's equipped pieces give the stat code (1-29; others 0).
    static int32_t GetEquipmentBonus(objrt::Ref<Unit> unit, int32_t code);
    static int32_t GetEquipmentBonus(objrt::Ref<Unit> unit, int32_t code, int32_t);
    // The text before the first ";", or the text itself without one.
    static objrt::Ref<System::String> ParseEquipmentChance(objrt::Ref<System::String> text);
    // Part number `index` (from 0) of the text split at ";"; empty past the last part.
    static objrt::Ref<System::String> SplitString(objrt::Ref<System::String> text, int32_t index);
};
}
