#pragma once
// The older recipe row bound to a map of recipes: the recipe's item with its name,
// description, icon and owned count over an alternating stripe; a tap reports the row.
#include "game/plugins/UlviAction.h"
#include "game/screens/menus/InventoryListHandler.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class MItemMaterial;
class MItemRecipe;
class UILabel;
class UITexture;

class BlackSmithMenuItem : public InventoryMenuItem
{
    OBJRT_CLASS(BlackSmithMenuItem, InventoryMenuItem)

public:
    using Recipes = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MItemRecipe>>;
    struct Statics
    {
        // Declared beside the click; nothing raises it.
        objrt::Ref<UlviAction> onItemIsSelected;
        // [row index (int), the recipe, the item, the owned count (int), the craft count (int)].
        objrt::Ref<UlviAction> onItemIsClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BlackSmithMenuItem>(); }

    objrt::Ref<VantaEngine::GameObject> m_selectedBgObj;
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelDesc;
    objrt::Ref<UILabel> m_valueItemCount;
    objrt::Ref<UITexture> m_ImageObj;
    objrt::Ref<Recipes> m_equipRecipeTable;
    objrt::Ref<MItemRecipe> currentRecipe;
    objrt::Ref<MItemMaterial> currentItem;
    int32_t currentItemInventoryAmt;
    int32_t currentMaxCraftAmt;

    void ctor() { InventoryMenuItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    // Element 0 as the recipe map.
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void populateDataToItem(int32_t index);
    // The row's craft count: the recipe's materials walked, always 99999 (no count is
    // worked out for this row).
    int32_t GetCraftQuantityAmount(objrt::Ref<MItemRecipe> recipe);
    void OnThisItemClicked();
};
}
