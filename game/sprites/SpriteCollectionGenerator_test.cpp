// Collections made at run time: the quad a region gets (upright and rotated),
// the packer text's states, rotation flags, trim anchors, dropped entries and
// malformed lines, and the whole-texture sprite component.
#include "game/sprites/SpriteCollectionGenerator.h"
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteFromTexture.h"

#include "runtime/objects/GameObject.h"

namespace sprites_test
{
using game::sk2dSpriteCollectionData;
using game::sk2dSpriteCollectionSize;
using game::sk2dSpriteDefinition;
using game::sk2dRuntime::SpriteCollectionGenerator;
using VE::Vector2;
using VE::Vector3;

// The tests build at 100 pixels per meter, so one pixel is 0.01 units and an expected position is
// a pixel distance from the anchor times 0.01.
class GeneratorTest : public SpriteFixture
{
protected:
    // The name matters to tests that read it back: the sprite made from a texture puts it into the
    // names of its holder object and its collection.
    static Ref<VE::Texture2D> Texture(int32_t w, int32_t h, const char* name = "Tex")
    {
        Ref<VE::Texture2D> t = objrt::New<VE::Texture2D>(w, h);
        t->set_name(S(name));
        return t;
    }
    // The texture handed over has the size given by w and h here, whatever the text's own w and h
    // lines say, so a case can put a bad size in the text alone. The result is empty when the text
    // is rejected, so callers test it before use.
    static Ref<sk2dSpriteCollectionData> Packer(const std::string& text, int32_t w = 64, int32_t h = 64)
    {
        return SpriteCollectionGenerator::CreateFromTexturePacker(sk2dSpriteCollectionSize::PixelsPerMeter(100), S(text),
                                                                  Texture(w, h));
    }
    // The index must be below the definition count; tests where entries can be dropped assert the
    // length first.
    static Ref<sk2dSpriteDefinition> Def(const Ref<sk2dSpriteCollectionData>& c, int32_t i)
    {
        return (*c->spriteDefinitions)[i];
    }
};

// The region covers the whole 64 × 32 texture with its anchor in the middle, so the corners lie 32
// and 16 pixels from it: 0.32 and 0.16 units. The rotated half of the test then compares its uvs
// with those of this upright quad.
TEST_F(GeneratorTest, ARegionGetsTheQuadItsAnchorPlacesWithUvsJustInsideAndOutsideItsEdges)
{
    auto names = objrt::Array<Ref<String>>::New(1);
    (*names)[0] = S("a");
    auto regions = objrt::Array<VE::Rect>::New(1);
    (*regions)[0] = VE::Rect(0, 0, 64, 32);
    auto anchors = objrt::Array<Vector2>::New(1);
    (*anchors)[0] = Vector2(32, 16);
    Ref<sk2dSpriteCollectionData> c = SpriteCollectionGenerator::CreateFromTexture(
        Texture(64, 32), sk2dSpriteCollectionSize::PixelsPerMeter(100), names, regions, anchors);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->get_Transient());
    EXPECT_EQ(c->version, 3);
    ASSERT_EQ(c->spriteDefinitions->Length(), 1);
    Ref<sk2dSpriteDefinition> d = Def(c, 0);
    EXPECT_EQ(d->material.Get(), c->material.Get());
    EXPECT_EQ((*c->materials)[0].Get(), c->material.Get());
    const Vector3 ll = (*d->positions)[0], ur = (*d->positions)[3];
    EXPECT_NEAR(ll.x, -0.32f, 1e-6f);
    EXPECT_NEAR(ll.y, -0.16f, 1e-6f);
    EXPECT_NEAR(ur.x, 0.32f, 1e-6f);
    EXPECT_NEAR(ur.y, 0.16f, 1e-6f);
    // The edges move by 0.001 pixel, inward in x and outward in y: u runs from 0.001/64 to
    // 63.999/64, while v runs from just below 0 to just above 1. The tolerances are smaller than
    // these shifts (about 0.000016 and 0.000031), so uvs lying exactly on the edges would fail.
    EXPECT_NEAR((*d->uvs)[0].x, 0.001f / 64, 1e-7f);
    EXPECT_NEAR((*d->uvs)[0].y, 1 - 32.001f / 32, 1e-6f);
    EXPECT_NEAR((*d->uvs)[3].x, 63.999f / 64, 1e-6f);
    EXPECT_NEAR((*d->uvs)[3].y, 1 + 0.001f / 32, 1e-6f);
    // Entry 0 is the centre and entry 1 the full size, not half of it: 64 pixels give 0.64.
    EXPECT_NEAR((*d->boundsData)[0].x, 0, 1e-6f);
    EXPECT_NEAR((*d->boundsData)[1].x, 0.64f, 1e-6f);
    EXPECT_NEAR((*d->boundsData)[1].y, 0.32f, 1e-6f);
    // The two bounds must be separate arrays even for an untrimmed region, so that a write to one
    // cannot change the other.
    EXPECT_NE(d->boundsData.Get(), d->untrimmedBoundsData.Get());
    EXPECT_NEAR(d->texelSize.x, 0.01f, 1e-7f);
    EXPECT_EQ(d->flipped, sk2dSpriteDefinition::FlipMode::None);

    // The same region stored rotated: 0.32 wide, 0.64 tall, uvs turned round the corners.
    auto rotated = objrt::Array<objrt::Bool>::New(1);
    (*rotated)[0] = true;
    // The null stands in the place of the trim rectangles, which may be left out without losing
    // the collection.
    Ref<sk2dSpriteCollectionData> r = SpriteCollectionGenerator::CreateFromTexture(
        Texture(64, 32), sk2dSpriteCollectionSize::PixelsPerMeter(100), Vector2(64, 32), names, regions, nullptr,
        anchors, rotated);
    ASSERT_TRUE(r);
    Ref<sk2dSpriteDefinition> rd = Def(r, 0);
    EXPECT_NEAR((*rd->positions)[3].x - (*rd->positions)[0].x, 0.32f, 1e-6f);
    EXPECT_NEAR((*rd->positions)[3].y - (*rd->positions)[0].y, 0.64f, 1e-6f);
    EXPECT_EQ(rd->flipped, sk2dSpriteDefinition::FlipMode::TPackerCW);
    EXPECT_NEAR((*rd->uvs)[0].y, (*d->uvs)[2].y, 1e-7f); // lower-left takes the top edge
    // Lower-right takes the bottom edge, so v changes along the quad's lower side, where the
    // upright quad changes u. This tells a real turn from a mere swap of width and height.
    EXPECT_NEAR((*rd->uvs)[1].y, (*d->uvs)[0].y, 1e-7f);
}

// Five entries follow the header and four definitions come out: "open" has no closing '~' and is
// left out without failing the others.
TEST_F(GeneratorTest, PackerTextReadsItsHeaderThenEntriesAndDropsAnUnclosedOne)
{
    const std::string text = "n early\ns 0 0 4 4\nr 1\n"
                             "w 64\nh 64\n~\n"
                             "n zero\nr 0\ns 0 0 8 9\n~\n"
                             "n one\nr 1\ns 0 0 8 9\n~\n"
                             "n two\nr 2\ns 0 0 8 9\n~\n"
                             "n trimmed\ns 0 0 8 9\no 2 3 10 12\n~\n"
                             "n open\ns 1 1 2 2\n";
    // Lines before the header's '~' are header lines; only w and h count there.
    Ref<sk2dSpriteCollectionData> c = Packer(text);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->spriteDefinitions->Length(), 4);
    EXPECT_EQ(ToUtf8(Def(c, 0)->name), "zero");
    // Of the values tried, r 1 alone means rotated. r 2 gives an upright quad just as r 0 does, so
    // the flag is not a test for nonzero.
    EXPECT_EQ(Def(c, 0)->flipped, sk2dSpriteDefinition::FlipMode::None);
    EXPECT_EQ(Def(c, 1)->flipped, sk2dSpriteDefinition::FlipMode::TPackerCW);
    EXPECT_EQ(Def(c, 2)->flipped, sk2dSpriteDefinition::FlipMode::None);
    // Trim 10 × 12 → anchor (5, 6): the untrimmed bounds run from −5 to +5 pixels in x, −6 to +6 in y.
    Ref<sk2dSpriteDefinition> t = Def(c, 3);
    EXPECT_NEAR((*t->untrimmedBoundsData)[0].x, 0, 1e-6f);
    EXPECT_NEAR((*t->untrimmedBoundsData)[1].x, 0.10f, 1e-6f);
    EXPECT_NEAR((*t->untrimmedBoundsData)[1].y, 0.12f, 1e-6f);
    // The 'o' line puts the region 2 pixels from the left and 3 from the top of its 10 × 12 frame.
    // The left edge is 2 − 5 = −3 pixels from the anchor, or −0.03, and the top edge is 6 − 3 = 3
    // pixels above it, or 0.03.
    EXPECT_NEAR((*t->positions)[0].x, 0.01f * (2 - 5), 1e-6f);
    EXPECT_NEAR((*t->positions)[2].y, 0.01f * (6 - 3), 1e-6f);
}

TEST_F(GeneratorTest, MalformedPackerTextIsReportedWithItsLineAndMakesNoCollection)
{
    // The first case lacks the fourth number of 's' and the second has a letter among those of
    // 'o'. The last has no entries, so a bad size must be reported even when there is nothing to
    // cut.
    struct Case
    {
        const char* text;
        // Text the report must contain: a line number counted from 1, or the size when the header
        // is at fault.
        const char* line;
    } cases[] = {
        {"w 64\nh 64\n~\nn a\ns 0 0 8\n~\n", "line 5"},
        {"w 64\nh 64\n~\nn a\ns 0 0 8 9\no 1 x 3 4\n~\n", "line 6"},
        {"w 0\nh 64\n~\nn a\ns 0 0 8 9\n~\n", "texture size of 0 x 64"},
        {"w 64\nh -3\n~\n", "texture size of 64 x -3"},
    };
    for (const Case& k : cases)
    {
        // A new capture for each case keeps earlier reports out of the counts, and expecting
        // exactly 1 also catches a fault reported twice.
        vanta::test::LogCapture log;
        EXPECT_FALSE(Packer(k.text)) << k.text;
        EXPECT_EQ(CountContaining(log, k.line), 1) << k.text;
        EXPECT_EQ(CountContaining(log, "no collection was made"), 1) << k.text;
        // The empty return value would not reveal a collection component left behind in the scene,
        // so the scene is searched too.
        EXPECT_FALSE(VE::Object::FindObjectOfType<sk2dSpriteCollectionData>()) << k.text;
    }
}

TEST_F(GeneratorTest, SpriteFromTextureAnchorsInWholePixelsAndReplacesItsCollection)
{
    Ref<VE::GameObject> go = Make("FromTexture");
    Ref<game::sk2dSpriteFromTexture> f = go->AddComponent<game::sk2dSpriteFromTexture>();
    // Odd sizes put the exact middle at 32.5 and 16.5, so a fractional anchor would show: the left
    // edge would lie at −0.325 instead of −0.32.
    f->Create(sk2dSpriteCollectionSize::PixelsPerMeter(100), Texture(65, 33, "Odd"),
              game::sk2dBaseSprite::Anchor::MiddleCenter);
    ASSERT_TRUE(f->get_HasSpriteCollection());
    Ref<sk2dSpriteCollectionData> first = f->spriteCollection;
    Ref<VE::GameObject> firstHolder = first->get_gameObject();
    Ref<VE::Material> firstMaterial = Def(first, 0)->material;
    EXPECT_EQ(ToUtf8(firstHolder->get_name()), "sk2dSpriteFromTexture - Odd");
    EXPECT_EQ(ToUtf8(first->spriteCollectionName), "SpriteFromTexture Odd");
    // Anchor (32, 16) of 65 × 33: the quad runs from −0.32 to 0.33 and −0.17 to 0.16.
    EXPECT_NEAR((*Def(first, 0)->positions)[0].x, -0.32f, 1e-6f);
    EXPECT_NEAR((*Def(first, 0)->positions)[3].y, 0.16f, 1e-6f);
    Ref<game::sk2dBaseSprite> sprite = f->get_Sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->collection.Get(), first.Get());

    f->Create(sk2dSpriteCollectionSize::PixelsPerMeter(100), Texture(8, 8, "Second"),
              game::sk2dBaseSprite::Anchor::LowerLeft);
    // Both references still point at the old objects and turn false because those were destroyed.
    // Otherwise each new Create would leave a holder and a material behind.
    EXPECT_FALSE(static_cast<bool>(firstHolder));
    EXPECT_FALSE(static_cast<bool>(firstMaterial));
    ASSERT_TRUE(f->get_HasSpriteCollection());
    EXPECT_NE(f->spriteCollection.Get(), first.Get());
    // This is the sprite component fetched before the second Create: it is kept and moved to the
    // new collection, not left on the destroyed one.
    EXPECT_EQ(sprite->collection.Get(), f->spriteCollection.Get());

    f->Clear();
    EXPECT_FALSE(f->get_HasSpriteCollection());
}
} // namespace sprites_test

namespace sprites_test
{
TEST_F(GeneratorTest, TheCollectionAndSpriteEntryPointsMakeTheSameCollections)
{
    Ref<sk2dSpriteCollectionData> c = sk2dSpriteCollectionData::CreateFromTexturePacker(
        sk2dSpriteCollectionSize::PixelsPerMeter(100), S("w 8\nh 8\n~\nn a\ns 0 0 4 4\n~\n"), Texture(8, 8));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->get_Count(), 1);
    // This form returns the new game object, so the sprite is fetched from it. No name is passed,
    // which is why the definition is called "Unnamed".
    Ref<VE::GameObject> go = game::sk2dSprite::CreateFromTexture(
        Texture(16, 8), sk2dSpriteCollectionSize::PixelsPerMeter(100), VE::Rect(0, 0, 16, 8), Vector2(8, 4));
    ASSERT_TRUE(go);
    Ref<game::sk2dSprite> s = go->GetComponent<game::sk2dSprite>();
    ASSERT_TRUE(s);
    EXPECT_EQ(ToUtf8(Def(s->collection, 0)->name), "Unnamed");
    // The right edge is 16 − 8 = 8 pixels from the anchor, or 0.08. Reading the sprite's own
    // vertices shows that it has built them from the new collection.
    EXPECT_NEAR((*s->meshVertices)[3].x, 0.08f, 1e-6f);
}
} // namespace sprites_test
