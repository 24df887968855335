// The unit screens' layers as the bundle holds them: no collider reaches past the view.
// A sprite's node is scaled to the sprite's size, so a collider sized in points on it
// covers the size squared and swallows every touch around the sprite.
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "game/widgets/UIRoot.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

namespace
{
using namespace unitupgrade_test;

using LayerCollidersTest = UnitUpgradeFixture;

TEST_F(LayerCollidersTest, NoColliderOfTheUnitLayersReachesPastTheView)
{
    const std::set<std::string> layers = {"uilayers/uiunitsquadnew",      "uilayers/uiequip",
                                          "uilayers/uiunitdetail",        "uilayers/uiunitenhance",
                                          "uilayers/uiunitevolve",        "uilayers/uiunitevolvesuccess",
                                          "uilayers/uiunitenhancesuccess", "uilayers/uiunitequip"};
    UseBundlePrefabs(layers);
    for (const std::string& name : layers)
    {
        SCOPED_TRACE(name);
        Ref<VE::GameObject> prefab =
            VE::Resources::Load(S(name), objrt::TypeOf<VE::GameObject>()).As<VE::GameObject>();
        ASSERT_TRUE(Alive(prefab));
        Ref<VE::GameObject> layer = VE::Object::Instantiate(prefab).As<VE::GameObject>();
        ASSERT_TRUE(Alive(layer));
        auto roots = layer->GetComponentsInChildren<game::UIRoot>(true);
        ASSERT_TRUE(roots && roots->Length() > 0);
        // One unit under the root is one point of the 568 x 320 view.
        const VE::Vector3 unit = (*roots)[0]->get_transform()->get_lossyScale();
        auto colliders = layer->GetComponentsInChildren<VE::BoxCollider>(true);
        int checked = 0;
        for (int32_t i = 0; colliders && i < colliders->Length(); ++i)
        {
            Ref<VE::BoxCollider> box = (*colliders)[i];
            const VE::Vector3 size = box->get_size();
            const VE::Vector3 scale = box->get_transform()->get_lossyScale();
            const float width = std::abs(size.x * scale.x / unit.x), height = std::abs(size.y * scale.y / unit.y);
            EXPECT_LE(width, 569.0f) << objrt::ToUtf8(box->get_gameObject()->get_name());
            EXPECT_LE(height, 321.0f) << objrt::ToUtf8(box->get_gameObject()->get_name());
            ++checked;
        }
        EXPECT_GT(checked, 0);
        VE::Object::DestroyImmediate(Ref<VE::Object>(layer));
    }
}
}
