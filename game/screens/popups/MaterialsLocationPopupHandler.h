#pragma once
// Where to get a material: its name, how many the player owns against how many are
// needed (red when short, green when enough) and the big-node dungeons whose loot
// holds it, in id order, one row each (elite ones only for a promotion).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MDungeonData;
class MEvolutionMaterial;
class MaterialsLocationItem;
class UILabel;
class UITexture;
class Unit;

class MaterialsLocationPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MaterialsLocationPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_headerTitle;
    objrt::Ref<UILabel> m_locationsFoundTitle;
    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<UITexture> m_materialTexture;
    objrt::Ref<UILabel> m_materialName;
    objrt::Ref<UILabel> m_materialQuantity;
    objrt::Ref<UILabel> m_labelCenter;
    objrt::Ref<VantaEngine::GameObject> m_materialLocationListObject;
    objrt::Ref<VantaEngine::GameObject> m_materialLocationItemObject;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<MaterialsLocationItem>>> m_materialLocationItemsList;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<MDungeonData>>> m_dungeondataList;
    objrt::Ref<UlviAction> m_okAction;

    void Start();
    void InitLocalizedText();
    void Init(objrt::Ref<Unit> currentUnit, objrt::Ref<MEvolutionMaterial> evoItem2, uint32_t itemid, int32_t count,
              bool isPromo);
    void OnOkClicked();
    void OnCloseClicked();
    // How many of the material the unit's evolution asks for (its requirement record, by
    // the rarity tier its stats record names, for its element); -1 when it is not asked for.
    static int32_t GetEvoMaterialRequiredAmount(objrt::Ref<Unit> currentUnit, objrt::Ref<MEvolutionMaterial> evoItem);
    // How many of the material the player holds (0 without an inventory or the item).
    int32_t GetCurrentItemAmount(objrt::Ref<MEvolutionMaterial> evoItem);
};
}
