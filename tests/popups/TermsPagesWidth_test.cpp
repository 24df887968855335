// The terms pages as the bundle holds them: laid out for a 3:2 screen as well as for
// 16:9. Under a root 320 units high a 3:2 view is 480 units wide, columns 44-524 of the
// 568-unit layout; every sprite of the popup but its full-view dim lies inside them.
#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "game/widgets/UIRoot.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;

using TermsPagesWidthTest = PopupsFixture;

TEST_F(TermsPagesWidthTest, TheTermsPagesFitA3To2View)
{
    UseBundlePrefabs({"uilayers/termsandconditionpopup"});
    Ref<VE::GameObject> prefab = VE::Resources::Load(S("uilayers/termsandconditionpopup"),
                                                     objrt::TypeOf<VE::GameObject>())
                                     .As<VE::GameObject>();
    ASSERT_TRUE(Alive(prefab));
    Ref<VE::GameObject> layer = VE::Object::Instantiate(prefab).As<VE::GameObject>();
    ASSERT_TRUE(Alive(layer));
    auto roots = layer->GetComponentsInChildren<game::UIRoot>(true);
    ASSERT_TRUE(roots && roots->Length() > 0);
    const Ref<VE::Transform> root = (*roots)[0]->get_transform();
    // One unit under the root is one point of the 568 x 320 view; its middle is column 284.
    const VE::Vector3 unit = root->get_lossyScale(), middle = root->get_position();
    auto sprites = layer->GetComponentsInChildren<game::UISprite>(true);
    ASSERT_TRUE(sprites && sprites->Length() > 0);
    int checked = 0;
    for (int32_t i = 0; i < sprites->Length(); ++i)
    {
        Ref<VE::Transform> t = (*sprites)[i]->get_transform();
        const float width = std::abs(t->get_lossyScale().x / unit.x);
        if (width >= 568.0f)
            continue;  // the dim over the whole view
        const float centre = 284.0f + (t->get_position().x - middle.x) / unit.x;
        const std::string name = objrt::ToUtf8(t->get_gameObject()->get_name());
        EXPECT_GE(centre - width / 2, 44.0f) << name;
        EXPECT_LE(centre + width / 2, 524.0f) << name;
        ++checked;
    }
    EXPECT_GT(checked, 1);
    VE::Object::DestroyImmediate(Ref<VE::Object>(layer));
}
}
