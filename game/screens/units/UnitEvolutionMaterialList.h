#pragma once
// The evolution layer's lists: the promotion materials the current unit needs, one
// cell each in a two-column grid with the owned count over the required one; the
// evolution materials of its rarity and element; the gold an evolution costs by
// rarity tier. Beside them the switch that shows or hides the evolution controls and
// the preview of the evolved form with its stats, stars, element logo and figure.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MEvolutionMaterial;
class MUnit;
class MUnitPromoMaterial;
class UIButton;
class UILabel;
class UISprite;
class UITexture;
class UnitEvolveDisplay;
class UnitRarityControl;
class UnitSoloDisplay;

// A promotion material: its item id and the required quantity (the record stays
// empty).
class PromoMaterial : public System::Object
{
    OBJRT_CLASS(PromoMaterial, System::Object)

public:
    objrt::Ref<MUnitPromoMaterial> m_evm;
    uint32_t m_id;
    int32_t m_value;
    void ctor() { System::Object::ctor(); }
};

// An evolution material: its record, id and the required quantity.
class EvolveMaterial : public System::Object
{
    OBJRT_CLASS(EvolveMaterial, System::Object)

public:
    objrt::Ref<MEvolutionMaterial> m_evm;
    uint32_t m_id;
    int32_t m_value;
    void ctor() { System::Object::ctor(); }
};

// Orders evolution materials by id, the highest first.
class SortByID : public System::Object
{
    OBJRT_CLASS(SortByID, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<EvolveMaterial> x, objrt::Ref<EvolveMaterial> y);
};

// One material cell: the item's name, icon and owned over required count. Tapping it
// reports the material record, its item id and the required count.
class UnitEvolveMaterial : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEvolveMaterial, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // [material record, item id, required count].
        objrt::Ref<UlviAction> OnReqClickedAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitEvolveMaterial>(); }

    objrt::Ref<MEvolutionMaterial> matdata;
    uint32_t m_itemid;
    int32_t m_count;
    objrt::Ref<UILabel> m_name;
    objrt::Ref<UILabel> m_labelItemCount;
    objrt::Ref<UITexture> m_textureItem;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void SetMaterialData(objrt::Ref<MEvolutionMaterial> data, uint32_t itemId, int32_t count);
    uint32_t GetitemID() { return m_itemid; }
    void DisplayMaterialData(uint32_t itemId, int32_t required);
    void OnReqClicked();
    // Gives the player ten of the evolution item (a development aid).
    void Test(uint32_t itemId);
};

class UnitEvolutionMaterialList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEvolutionMaterialList, VantaEngine::RiziBehaviour)

public:
    using Materials = System::Collections::Generic::List<objrt::Ref<UnitEvolveMaterial>>;
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Promos = System::Collections::Generic::List<objrt::Ref<PromoMaterial>>;
    using Evolves = System::Collections::Generic::List<objrt::Ref<EvolveMaterial>>;
    using Ids = System::Collections::Generic::List<int32_t>;

    float m_gap;
    float m_gapHeight;
    objrt::Ref<UILabel> m_evolvecost;
    objrt::Ref<VantaEngine::GameObject> m_material;
    objrt::Ref<VantaEngine::Transform> m_startpos;
    int32_t m_cost;
    objrt::Ref<Objects> m_visualList;
    objrt::Ref<Materials> m_evolveList;
    objrt::Ref<Promos> m_promoMaterialList;
    objrt::Ref<Evolves> m_materialList;
    objrt::Ref<UlviAction> m_onCraft;

    void ctor();
    void OnEnable();
    void OnDisable();
    // The promotion materials of the viewer's unit, one cell each.
    void CreateMaterialList();
    void PopulateDisplayList();
    // The evolution materials of the unit's rarity tier and element, highest id first.
    void UpdateMaterialList();
    // The evolution's gold by the unit's rarity tier, less the VIP discount.
    void ComputeCost();
    void OnCraftSuccess(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void CreateDisplay(int32_t count);
    objrt::Ref<VantaEngine::GameObject> CreateVisualMaterial();

    // Writes the number to the cost label only; the list's own cost stays.
    void SetCost(int32_t cost);
    int32_t get_Cost() { return m_cost; }
    objrt::Ref<Promos> get_PromoMaterialList() { return m_promoMaterialList; }
    // The item ids of the promotion materials, in order.
    objrt::Ref<Ids> GetEvolveMaterialList();
    objrt::Ref<Materials> get_MaterialList() { return m_evolveList; }
    // The collider of each cell's "LabelItemButton" child.
    void SetMatColliderEnabled(bool enabled);
};

// Shows the evolution controls when the viewer's unit has an evolved form.
class UnitEvolve : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEvolve, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UnitEvolutionMaterialList> m_evolveMatList;
    objrt::Ref<UnitSoloDisplay> m_UnitDisplay;
    objrt::Ref<UnitEvolveDisplay> m_EvolveDisplay;
    objrt::Ref<VantaEngine::GameObject> m_btnArrow;
    objrt::Ref<UIButton> m_btnEvolve;
    objrt::Ref<VantaEngine::GameObject> m_materialList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable() { Init(); }
    void Init();
};

// The preview of the viewer's unit's evolved form.
class UnitEvolveDisplay : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEvolveDisplay, VantaEngine::RiziBehaviour)

public:
    using Labels = objrt::Array<objrt::Ref<UILabel>>;
    using Ints = objrt::Array<int32_t>;
    using Colors = objrt::Array<VantaEngine::Color>;

    objrt::Ref<Labels> m_statsDisplay;
    objrt::Ref<UISprite> m_logo;
    float m_intervalTime;
    objrt::Bool m_flash;
    objrt::Ref<VantaEngine::GameObject> m_unitpreview;
    objrt::Ref<UnitRarityControl> m_rarity;
    objrt::Ref<UITexture> m_avatar;
    objrt::Ref<VantaEngine::GameObject> m_unitObj;
    objrt::Ref<MUnit> evolveunit;
    objrt::Ref<Colors> colors;
    objrt::Ref<Ints> baseStats;
    objrt::Ref<Ints> bonusStats;

    void ctor();
    void OnEnable() { DisplayData(); }
    void DisplayData();
    // Shows the unit prefab of the name under the preview's parent, idling.
    void initUnit(objrt::Ref<System::String> name);
    objrt::Ref<MUnit> get_EvolvedUnit() { return evolveunit; }
    void set_EvolvedUnit(objrt::Ref<MUnit> unit) { evolveunit = unit; }
};
}
