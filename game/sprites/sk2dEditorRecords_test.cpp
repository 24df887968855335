// The collection's source records: copies compare equal (islands and attach
// points included) until one island point moves, Clear restores defaults,
// sprite-sheet copies keep their own additive flag, font names, platform data,
// and the upgrade of an old stored collection.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSpriteCollection.h"

namespace sprites_test
{
using game::sk2dSpriteCollection;
using game::sk2dSpriteCollectionDefinition;
using Def = game::sk2dSpriteCollectionDefinition;

class EditorRecordsTest : public SpriteFixture
{
};

TEST_F(EditorRecordsTest, ACopiedDefinitionComparesEqualUntilAnIslandPointMoves)
{
    Ref<Def> d = objrt::New<Def>();
    d->name = S("hero");
    d->anchor = Def::Anchor::Custom;
    d->anchorX = 3;
    d->diceUnitX = 16;
    // Islands and attach points are objects held by reference, which makes them the parts where a
    // shallow copy would show.
    d->polyColliderIslands = Def::Islands::New(1);
    Ref<game::sk2dSpriteColliderIsland> island = objrt::New<game::sk2dSpriteColliderIsland>();
    island->points = objrt::Array<VE::Vector2>::New(3);
    (*island->points)[1] = VE::Vector2(1, 0);
    (*d->polyColliderIslands)[0] = island;
    Ref<game::sk2dSpriteDefinition::AttachPoint> p = objrt::New<game::sk2dSpriteDefinition::AttachPoint>();
    p->name = S("hand");
    d->attachPoints->Add(p);
    Ref<VE::Texture2D> thumb = objrt::New<VE::Texture2D>(4, 4);
    d->thumbnailTexture = thumb;

    Ref<Def> copy = objrt::New<Def>();
    copy->CopyFrom(d);
    EXPECT_TRUE(copy->CompareTo(d));
    // The thumbnail is left out of the copy, and the equality above shows that it is left out of
    // the comparison too.
    EXPECT_FALSE(copy->thumbnailTexture);
    // The copy must own its islands. Were they shared, moving a point below would move it in the
    // source as well, and the two would still compare equal.
    EXPECT_NE((*copy->polyColliderIslands)[0].Get(), island.Get());
    EXPECT_NE(copy->attachPoints->get_Item(0).Get(), p.Get());
    copy->disableTrimming = true; // not compared
    EXPECT_TRUE(copy->CompareTo(d));
    (*(*copy->polyColliderIslands)[0]->points)[1].x += 0.001f;
    EXPECT_FALSE(copy->CompareTo(d));

    // Set again because the copy had none; the last check then shows that Clear leaves it in
    // place.
    copy->thumbnailTexture = thumb;
    copy->Clear();
    EXPECT_EQ(copy->anchor, Def::Anchor::MiddleCenter);
    EXPECT_EQ(copy->diceUnitX, 64);
    // Clear gives an empty array and not null, so code that reads its length keeps working.
    ASSERT_TRUE(copy->polyColliderIslands);
    EXPECT_EQ(copy->polyColliderIslands->Length(), 0);
    EXPECT_EQ(copy->attachPoints->get_Count(), 0);
    EXPECT_EQ(copy->thumbnailTexture.Get(), thumb.Get());
}

TEST_F(EditorRecordsTest, SheetsFontsAndPlatforms)
{
    Ref<game::sk2dSpriteSheetSource> a = objrt::New<game::sk2dSpriteSheetSource>();
    a->tilesX = 4;
    a->additive = true;
    Ref<game::sk2dSpriteSheetSource> b = objrt::New<game::sk2dSpriteSheetSource>();
    b->CopyFrom(a);
    // The copy keeps its own false although the source has true, and CompareTo still reports
    // equality, so the flag takes no part in it.
    EXPECT_FALSE(static_cast<bool>(b->additive));
    EXPECT_EQ(b->tilesX, 4);
    EXPECT_TRUE(b->CompareTo(a));
    // The name used while the sheet has no texture to take one from.
    EXPECT_EQ(ToUtf8(b->get_Name()), "New Sprite Sheet");

    Ref<game::sk2dSpriteCollectionFont> f = objrt::New<game::sk2dSpriteCollectionFont>();
    EXPECT_EQ(ToUtf8(f->get_Name()), "Empty");
    // Only the asset's name matters here; its content is not parsed.
    Ref<VE::TextAsset> bm = PngAsset(2, 2);
    bm->set_name(S("Numbers"));
    f->bmFont = bm;
    f->texture = objrt::New<VE::Texture2D>(2, 2);
    EXPECT_EQ(ToUtf8(f->get_Name()), "Numbers (Inactive)");
    // Having both a font file and a texture is not enough to count as in use, which is why the
    // name carries the suffix.
    EXPECT_FALSE(f->get_InUse());

    Ref<sk2dSpriteCollection> c = Make("Source")->AddComponent<sk2dSpriteCollection>();
    Ref<game::sk2dSpriteCollectionPlatform> one = objrt::New<game::sk2dSpriteCollectionPlatform>();
    // A platform entry needs a name and a collection; a new one has neither.
    EXPECT_FALSE(one->get_Valid());
    one->name = S("2x");
    one->spriteCollection = c;
    EXPECT_TRUE(one->get_Valid());
    c->platforms->Add(one);
    EXPECT_FALSE(c->get_HasPlatformData());
    // Two entries are needed before there is platform data. The same record is added twice, so the
    // entries are counted without regard to being distinct.
    c->platforms->Add(one);
    EXPECT_TRUE(c->get_HasPlatformData());
}

TEST_F(EditorRecordsTest, AnOldCollectionIsUpgradedOnceWithOneMessage)
{
    Ref<sk2dSpriteCollection> c = Make("Old")->AddComponent<sk2dSpriteCollection>();
    // Puts the collection back to the oldest version, so that the legacy fields set below are
    // taken over.
    c->version = 0;
    c->pixelPerfectPointSampled = true;
    c->targetOrthoSize = 2;
    c->targetHeight = 400;
    c->textureParams = objrt::Array<Ref<Def>>::New(1);
    (*c->textureParams)[0] = objrt::New<Def>();
    // Runs parallel to textureParams: the texture at index 0 belongs to the definition at index 0.
    c->textureRefs = objrt::Array<Ref<VE::Texture2D>>::New(1);
    Ref<VE::Texture2D> t = objrt::New<VE::Texture2D>(2, 2);
    (*c->textureRefs)[0] = t;
    // Opened after the set-up, so that only the two Upgrade calls are recorded.
    vanta::test::LogCapture log;
    c->Upgrade();
    c->Upgrade();
    EXPECT_EQ(c->version, 4);
    // The old point-sampling flag becomes a filter mode.
    EXPECT_EQ(c->filterMode, VE::FilterMode::Point);
    EXPECT_TRUE(static_cast<bool>(c->userDefinedTextureSettings));
    EXPECT_EQ((*c->textureParams)[0]->texture.Get(), t.Get());
    // The old array is dropped once its textures have moved into the definitions.
    EXPECT_FALSE(c->textureRefs);
    EXPECT_FLOAT_EQ(c->sizeDef->get_OrthoSize(), 2.0f);
    EXPECT_FLOAT_EQ(c->sizeDef->get_TargetHeight(), 400.0f);
    EXPECT_EQ(CountContaining(log, "SpriteCollection 'Old' - Upgraded from version 0"), 1);
}
} // namespace sprites_test
