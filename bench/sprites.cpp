// Sprite animation: 1,000 plain sprites, each with an animator playing a four-frame
// clip at one frame per update, so that every update switches every sprite to the
// next frame of its sheet (positions and texture coordinates rewritten, the mesh's
// bounds moved). The baseline writes 4 positions and 4 texture coordinates into
// each of 1,000 meshes, what a hand-written flip-book does with the same meshes.
//
// Text commits: 200 text meshes of 32 character slots in a bitmap font, each given a
// new 32-character text and then committed in one flush (the geometry regenerated
// into the mesh's buffers, positions and texture coordinates sent, the bounds set).
// The baseline lays out the same 32 glyph quads by hand into each of 200 meshes of
// 32 quads' triangles.
//
// Static batch: a batcher of 500 sprite records and 10 text records of 16
// characters rebuilt into its one mesh (sort, matrices, every record's geometry,
// colours, the material runs as sub-meshes, no colliders). The baseline writes the
// same 500 + 160 quads by hand into one mesh with the same two sub-meshes.
//
// UI kit input: a frame of the UI manager in multi-touch mode with five moving
// touches over 200 items (box colliders), 100 seen by each of two orthographic UI
// cameras: the frame's touches read, each cast from the cameras (highest depth first)
// and its item's touch updated. The baseline reads the same five touches and casts the
// same five rays from the first camera with Physics.Raycast onto the same colliders.
// Both move the fingers through the shell before each frame, outside the timed part.
//
// Layout reshape: a vertical sizer of 100 row layouts, each stretching a sliced sprite
// to all four edges, made one unit wider and narrower in turn (every row's bounds set,
// every sprite reshaped: its dimensions and position). The baseline sets the same
// sprites' dimensions and positions directly.
#include <benchmark/benchmark.h>

#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/Camera.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/sprites/sk2dSlicedSprite.h"
#include "game/sprites/ui/sk2dUIItem.h"
#include "game/sprites/ui/sk2dUILayout.h"
#include "plat/profile.h"
#include "plat/view.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/render/CameraRegistry.h"

#include "api/GameObject.h"
#include "api/Mesh.h"
#include "bench/support/RatioReporter.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAnimator.h"
#include "game/sprites/sk2dStaticSpriteBatcher.h"
#include "game/sprites/sk2dTextMesh.h"
#include "game/sprites/tilemap/ColliderBuilder2D.h"
#include "game/sprites/tilemap/sk2dTileMap.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "api/Resources.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Camera.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/Shader.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <array>
#include <vector>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

constexpr int kSprites = 1000;
// The sheet's texture coordinates step by 0.25, one part in four, both in Frame and in the
// flip-book baseline, so a different count needs both changed.
constexpr int kFrames = 4;

// Makes a collector handle and drops its number, so it is never released and the object lives as
// long as the process. Objects reachable from it are held too, which is why one call is enough for
// a whole array.
template <class T> void Keep(const Ref<T>& object)
{
    objrt::gc::NewHandle(object.Raw());
}

// Does nothing because no scene is loaded here that could destroy the object.
void KeepAcrossLoads(System::Object*) {}

// A quad of a 4 × 1 sheet of 32-texel frames at 100 pixels a unit.
Ref<game::sk2dSpriteDefinition> Frame(int i)
{
    using V3 = VE::Vector3;
    Ref<game::sk2dSpriteDefinition> d = objrt::New<game::sk2dSpriteDefinition>();
    d->name = System::String::NewUtf8("f" + std::to_string(i));
    d->positions = objrt::Array<V3>::New(4);
    d->uvs = objrt::Array<VE::Vector2>::New(4);
    // Frame 2, for instance, covers u from 0.5 to 0.75.
    const float u0 = 0.25f * i, u1 = u0 + 0.25f;
    // Corners run lower left, lower right, upper left, upper right. The positions use the same
    // order and the triangle indices elsewhere rely on it. Half of 32 texels at 100 a unit is the
    // 0.16 below.
    const VE::Vector2 uv[4] = {{u0, 0}, {u1, 0}, {u0, 1}, {u1, 1}};
    const V3 p[4] = {{-0.16f, -0.16f, 0}, {0.16f, -0.16f, 0}, {-0.16f, 0.16f, 0}, {0.16f, 0.16f, 0}};
    for (int k = 0; k < 4; ++k)
    {
        (*d->positions)[k] = p[k];
        (*d->uvs)[k] = uv[k];
    }
    // Entry 0, the centre, keeps its zero because the quad is centred on the origin; entry 1 is
    // the full size.
    d->boundsData = objrt::Array<V3>::New(2);
    (*d->boundsData)[1] = V3(0.32f, 0.32f, 0);
    d->untrimmedBoundsData = objrt::Array<V3>::New(2);
    (*d->untrimmedBoundsData)[1] = V3(0.32f, 0.32f, 0);
    // One pixel in world units, 1 / 100. The reshape baseline divides by the same 0.01 to turn
    // units into pixels.
    d->texelSize = VE::Vector2(0.01f, 0.01f);
    return d;
}

struct Scene
{
    std::unique_ptr<player_test::PlayerFixture> player;
    Ref<objrt::Array<Ref<game::sk2dSpriteAnimator>>> animators;
    Ref<game::sk2dSpriteCollectionData> sheet;
};

// The other set-ups call this first, since it starts the player and loads the script assemblies
// that they create objects from. The sheet it makes is shared by most of them. It runs once and
// its result is never freed.
Scene& TheScene()
{
    static Scene* s_Scene = []
    {
        auto* scene = new Scene();
        scene->player = std::make_unique<player_test::PlayerFixture>();
        auto* registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll", "Morva.dll"});
        registry->PostLoad(0);
        // Registered only where nothing answers to the name yet, so an implementation already in
        // place is kept.
        if (objrt::icalls::Resolve("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)") == nullptr)
            objrt::icalls::Add("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)", &KeepAcrossLoads);
        Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(System::String::NewUtf8("Sheet"));
        scene->sheet = holder->AddComponent<game::sk2dSpriteCollectionData>();
        scene->sheet->spriteDefinitions = objrt::Array<Ref<game::sk2dSpriteDefinition>>::New(kFrames);
        for (int i = 0; i < kFrames; ++i)
            (*scene->sheet->spriteDefinitions)[i] = Frame(i);
        Keep(scene->sheet);

        Ref<game::sk2dSpriteAnimation> library = holder->AddComponent<game::sk2dSpriteAnimation>();
        Ref<game::sk2dSpriteAnimationClip> clip = objrt::New<game::sk2dSpriteAnimationClip>();
        // At 60 frames a second an update of 1/60 s moves the clip by exactly one frame, which is
        // what makes every update a sprite switch.
        clip->fps = 60;
        clip->frames = game::sk2dSpriteAnimationClip::Frames::New(kFrames);
        for (int i = 0; i < kFrames; ++i)
        {
            Ref<game::sk2dSpriteAnimationFrame> f = objrt::New<game::sk2dSpriteAnimationFrame>();
            f->spriteCollection = scene->sheet;
            f->spriteId = i;
            (*clip->frames)[i] = f;
        }
        library->clips = objrt::Array<Ref<game::sk2dSpriteAnimationClip>>::New(1);
        (*library->clips)[0] = clip;

        scene->animators = objrt::Array<Ref<game::sk2dSpriteAnimator>>::New(kSprites);
        // The array gets its handle before it is filled, so each animator is reachable from the
        // moment it is stored.
        Keep(scene->animators);
        for (int i = 0; i < kSprites; ++i)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Walker"));
            game::sk2dSprite::AddComponent(go, scene->sheet, 0);
            Ref<game::sk2dSpriteAnimator> a = game::sk2dSpriteAnimator::AddComponent(go, library, 0);
            // An animator has to be playing before UpdateAnimation can advance it; all of them
            // start on the same frame and stay in step.
            a->Play(clip);
            (*scene->animators)[i] = a;
        }
        return scene;
    }();
    return *s_Scene;
}

void BM_SpriteAnimate(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        // The animators are stepped directly with a fixed time, so no player loop or real clock
        // takes part.
        for (int i = 0; i < kSprites; ++i)
            (*scene.animators)[i]->UpdateAnimation(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_Baseline_FlipBook(benchmark::State& state)
{
    TheScene();
    using VE::Vector2;
    using VE::Vector3;
    // Built on the first call only, as the benchmark function runs many times. These meshes get no
    // triangles: just the two vertex streams are rewritten.
    static Ref<objrt::Array<Ref<VE::Mesh>>> meshes = []
    {
        auto m = objrt::Array<Ref<VE::Mesh>>::New(kSprites);
        Keep(m);
        for (int i = 0; i < kSprites; ++i)
            (*m)[i] = objrt::New<VE::Mesh>();
        return m;
    }();
    Ref<objrt::Array<Vector3>> positions = objrt::Array<Vector3>::New(4);
    // The four frames' coordinates are prepared ahead, so the loop only picks one of the arrays.
    Ref<objrt::Array<Vector2>> uvs[kFrames];
    for (int f = 0; f < kFrames; ++f)
    {
        uvs[f] = objrt::Array<Vector2>::New(4);
        const float u0 = 0.25f * f, u1 = u0 + 0.25f;
        const Vector2 uv[4] = {{u0, 0}, {u1, 0}, {u0, 1}, {u1, 1}};
        for (int k = 0; k < 4; ++k)
            (*uvs[f])[k] = uv[k];
    }
    const Vector3 p[4] = {{-0.16f, -0.16f, 0}, {0.16f, -0.16f, 0}, {-0.16f, 0.16f, 0}, {0.16f, 0.16f, 0}};
    int frame = 0;
    for (auto _ : state)
    {
        // Frames come in the order 1, 2, 3, 0 and round again, so consecutive iterations always
        // send different coordinates.
        frame = (frame + 1) % kFrames;
        for (int i = 0; i < kSprites; ++i)
        {
            // The values are the same each time, but they are written again for every mesh because
            // the write is part of the work being compared.
            for (int k = 0; k < 4; ++k)
                positions->Data()[k] = p[k];
            (*meshes)[i]->set_vertices(positions);
            (*meshes)[i]->set_uv(uvs[frame]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
constexpr int kTexts = 200;
// Both test strings are exactly this long. The baseline reads 32 characters from them without a
// bounds check, so a shorter string would be read past its end.
constexpr int kTextChars = 32;

struct TextScene
{
    Ref<game::sk2dFontData> font;
    Ref<objrt::Array<Ref<game::sk2dTextMesh>>> texts;
    // Two texts of equal length to alternate between, so that each iteration commits a change and
    // the amount of geometry stays the same.
    Ref<System::String> strings[2];
};

TextScene& TheTextScene()
{
    static TextScene* s_Scene = []
    {
        TheScene();
        auto* scene = new TextScene();
        Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(System::String::NewUtf8("Font"));
        scene->font = holder->AddComponent<game::sk2dFontData>();
        Keep(scene->font);
        scene->font->version = game::sk2dFontData::CURRENT_VERSION;
        scene->font->lineHeight = 0.2f;
        scene->font->texelSize = VE::Vector2(0.01f, 0.01f);
        // One glyph for each 7-bit code, which lets the baselines index the table with a masked
        // character.
        scene->font->chars = game::sk2dFontData::Chars::New(128);
        for (int c = 0; c < 128; ++c)
        {
            Ref<game::sk2dFontChar> g = objrt::New<game::sk2dFontChar>();
            g->p0 = VE::Vector3(0, 0, 0);
            g->p1 = VE::Vector3(0.1f, 0.2f, 0);
            // The font sheet is 16 columns by 8 rows. Code 65 is column 1, row 4, so its cell runs
            // from (0.0625, 0.5) to (0.125, 0.625). The row relies on the integer division c / 16
            // coming first.
            g->uv0 = VE::Vector3((c % 16) / 16.0f, (c / 16) / 8.0f, 0);
            g->uv1 = VE::Vector3((c % 16 + 1) / 16.0f, (c / 16 + 1) / 8.0f, 0);
            // Slightly more than the glyph's width of 0.1, leaving a gap of 0.01 between letters.
            g->advance = 0.11f;
            (*scene->font->chars)[c] = g;
        }
        scene->strings[0] = System::String::NewUtf8("The quick brown fox jumps over t");
        scene->strings[1] = System::String::NewUtf8("Pack my box with five dozen liqu");
        // The strings get handles of their own because the scene struct itself is plain heap
        // memory.
        Keep(scene->strings[0]);
        Keep(scene->strings[1]);
        scene->texts = objrt::Array<Ref<game::sk2dTextMesh>>::New(kTexts);
        Keep(scene->texts);
        for (int i = 0; i < kTexts; ++i)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Label"));
            go->AddComponent<VE::MeshFilter>();
            Ref<game::sk2dTextMesh> t = go->AddComponent<game::sk2dTextMesh>();
            t->set_font(scene->font);
            t->set_maxChars(kTextChars);
            t->set_text(scene->strings[1]);
            (*scene->texts)[i] = t;
        }
        // Commits the first texts during set-up, so the benchmark measures later commits and not
        // the first build of each mesh.
        game::sk2dUpdateManager::FlushQueues();
        return scene;
    }();
    return *s_Scene;
}

void BM_TextCommit(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    int which = 0;
    for (auto _ : state)
    {
        // Flips between 0 and 1, so neighbouring iterations never set the same string.
        which ^= 1;
        for (int i = 0; i < kTexts; ++i)
            (*scene.texts)[i]->set_text(scene.strings[which]);
        // The loop above only changes the texts; the geometry for all 200 is made in this one
        // flush, which therefore belongs in the timed part.
        game::sk2dUpdateManager::FlushQueues();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_Baseline_TextQuads(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    using VE::Vector2;
    using VE::Vector3;
    Ref<objrt::Array<Vector3>> positions = objrt::Array<Vector3>::New(4 * kTextChars);
    Ref<objrt::Array<Vector2>> uvs = objrt::Array<Vector2>::New(4 * kTextChars);
    // Meshes of 32 quads, their triangles set once, as a drawn text's are.
    static Ref<objrt::Array<Ref<VE::Mesh>>> meshes = [&]
    {
        auto m = objrt::Array<Ref<VE::Mesh>>::New(kTexts);
        Keep(m);
        Ref<objrt::Array<int32_t>> triangles = objrt::Array<int32_t>::New(6 * kTextChars);
        for (int c = 0; c < kTextChars; ++c)
        {
            // Two triangles over corners 0 to 3. Glyph 2 starts at vertex 8 and gets 8, 9, 11, 10,
            // 8, 11.
            const int32_t quad[6] = {0, 1, 3, 2, 0, 3};
            for (int k = 0; k < 6; ++k)
                (*triangles)[6 * c + k] = 4 * c + quad[k];
        }
        // Each mesh receives its 128 vertices before the triangles that index them. The vertices
        // are still zero here; the loop below fills them in.
        for (int i = 0; i < kTexts; ++i)
        {
            (*m)[i] = objrt::New<VE::Mesh>();
            (*m)[i]->set_vertices(positions);
            (*m)[i]->set_uv(uvs);
            (*m)[i]->set_triangles(triangles);
        }
        return m;
    }();
    int which = 0;
    for (auto _ : state)
    {
        which ^= 1;
        const std::u16string_view text = scene.strings[which]->View();
        // The same text is laid out again for each mesh, because each text mesh in the measured
        // benchmark generates its own geometry.
        for (int i = 0; i < kTexts; ++i)
        {
            float pen = 0;
            for (int c = 0; c < kTextChars; ++c)
            {
                // The mask keeps the index inside the 128 glyphs whatever the character: 84 stays
                // 84 and 233 becomes 105.
                const Ref<game::sk2dFontChar>& g = (*scene.font->chars)[text[static_cast<size_t>(c)] & 127];
                Vector3* p = positions->Data() + 4 * c;
                Vector2* uv = uvs->Data() + 4 * c;
                // The pen is the left edge of the current glyph. After two advances it stands at
                // 0.22, so the third glyph spans x 0.22 to 0.32.
                p[0] = Vector3(pen + g->p0.x, g->p0.y, 0);
                p[1] = Vector3(pen + g->p1.x, g->p0.y, 0);
                p[2] = Vector3(pen + g->p0.x, g->p1.y, 0);
                p[3] = Vector3(pen + g->p1.x, g->p1.y, 0);
                uv[0] = Vector2(g->uv0.x, g->uv0.y);
                uv[1] = Vector2(g->uv1.x, g->uv0.y);
                uv[2] = Vector2(g->uv0.x, g->uv1.y);
                uv[3] = Vector2(g->uv1.x, g->uv1.y);
                pen += g->advance;
            }
            (*meshes)[i]->set_vertices(positions);
            (*meshes)[i]->set_uv(uvs);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
constexpr int kBatchSprites = 500;
constexpr int kBatchTexts = 10;
// The length of "Sixteen letters.", which the baseline repeats as a literal of its own; text,
// count and literal have to agree.
constexpr int kBatchTextChars = 16;

// Gives a reference to one batcher that is built on first use and never freed. It borrows the
// sprites' sheet and the text scene's font, so both scenes are made first.
Ref<game::sk2dStaticSpriteBatcher>& TheBatch()
{
    static Ref<game::sk2dStaticSpriteBatcher>* s_Batch = []
    {
        TextScene& text = TheTextScene();
        Scene& scene = TheScene();
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Batch"));
        go->AddComponent<VE::MeshFilter>();
        go->AddComponent<VE::MeshRenderer>();
        // The object stays inactive while its records are filled in, so that the batcher does not
        // start up on a half-made list. It is switched on once everything is in place.
        go->SetActive(false);
        auto* batch = new Ref<game::sk2dStaticSpriteBatcher>(go->AddComponent<game::sk2dStaticSpriteBatcher>());
        Ref<game::sk2dStaticSpriteBatcher>& b = *batch;
        Keep(b);
        b->version = game::sk2dStaticSpriteBatcher::CURRENT_VERSION;
        b->flags = game::sk2dStaticSpriteBatcher::Flags::None;
        // Sprites take places 0 to 499 and texts 500 to 509 in one list; the text contents sit in
        // a second array of their own.
        b->batchedSprites = game::sk2dStaticSpriteBatcher::Records::New(kBatchSprites + kBatchTexts);
        b->allTextMeshData = objrt::Array<Ref<game::sk2dTextMeshData>>::New(kBatchTexts);
        for (int i = 0; i < kBatchSprites; ++i)
        {
            Ref<game::sk2dBatchedSprite> r = objrt::New<game::sk2dBatchedSprite>();
            r->spriteCollection = scene.sheet;
            r->spriteId = i % kFrames;
            // A grid of 25 columns and 20 rows, one sprite width apart. Record 27 is column 2, row
            // 1, at (0.64, 0.32).
            r->position = VE::Vector3(0.32f * (i % 25), 0.32f * (i / 25), 0);
            // The matrix repeats the position, with no turn and no scaling, so the two describe
            // the same place.
            r->relativeMatrix = VE::Matrix4x4::TRS(r->position, VE::Quaternion::get_identity(), VE::Vector3(1, 1, 1));
            (*b->batchedSprites)[i] = r;
        }
        for (int i = 0; i < kBatchTexts; ++i)
        {
            Ref<game::sk2dTextMeshData> t = objrt::New<game::sk2dTextMeshData>();
            t->font = text.font;
            t->text = System::String::NewUtf8("Sixteen letters.");
            t->maxChars = kBatchTextChars;
            (*b->allTextMeshData)[i] = t;
            // A text record has no sprite, hence the id of -1, and finds its text through xRefId,
            // the index into allTextMeshData.
            Ref<game::sk2dBatchedSprite> r = objrt::New<game::sk2dBatchedSprite>();
            r->type = game::sk2dBatchedSprite::Type::TextMesh;
            r->spriteId = -1;
            r->xRefId = i;
            r->formattedText = t->text;
            // Lines go downwards from y = 0 in steps of 0.3, so text 3 sits at -0.9.
            r->position = VE::Vector3(0, -0.3f * i, 0);
            r->relativeMatrix = VE::Matrix4x4::TRS(r->position, VE::Quaternion::get_identity(), VE::Vector3(1, 1, 1));
            (*b->batchedSprites)[kBatchSprites + i] = r;
        }
        go->SetActive(true);
        return batch;
    }();
    return *s_Batch;
}

void BM_StaticBatch(benchmark::State& state)
{
    Ref<game::sk2dStaticSpriteBatcher>& batch = TheBatch();
    for (auto _ : state)
    {
        // The records do not change between iterations, so each call rebuilds the same mesh in
        // full.
        batch->Build();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kBatchSprites + kBatchTexts));
}

void BM_Baseline_BatchQuads(benchmark::State& state)
{
    using VE::Vector2;
    using VE::Vector3;
    TextScene& text = TheTextScene();
    Scene& scene = TheScene();
    // 500 + 10 × 16 = 660 quads, or 2,640 vertices. The benchmark's registered name quotes the
    // 660.
    constexpr int kQuads = kBatchSprites + kBatchTexts * kBatchTextChars;
    static Ref<VE::Mesh> mesh = []
    {
        Ref<VE::Mesh> m = objrt::New<VE::Mesh>();
        Keep(m);
        return m;
    }();
    const std::u16string_view letters = u"Sixteen letters.";
    for (auto _ : state)
    {
        // The arrays are allocated anew in every iteration, so their cost counts towards the
        // baseline.
        auto positions = objrt::Array<Vector3>::New(4 * kQuads);
        auto uvs = objrt::Array<Vector2>::New(4 * kQuads);
        auto colors = objrt::Array<VE::Color32>::New(4 * kQuads);
        auto spriteTris = objrt::Array<int32_t>::New(6 * kBatchSprites);
        auto textTris = objrt::Array<int32_t>::New(6 * kBatchTexts * kBatchTextChars);
        // q numbers the quads through sprites and texts alike and places the vertices.
        int q = 0;
        for (int i = 0; i < kBatchSprites; ++i, ++q)
        {
            const Ref<game::sk2dSpriteDefinition>& d = (*scene.sheet->spriteDefinitions)[i % kFrames];
            // The same grid formula as the batcher's records, so that both sides produce the same
            // layout.
            const Vector3 at(0.32f * (i % 25), 0.32f * (i / 25), 0);
            for (int k = 0; k < 4; ++k)
            {
                (*positions)[4 * q + k] = (*d->positions)[k] + at;
                (*uvs)[4 * q + k] = (*d->uvs)[k];
                (*colors)[4 * q + k] = VE::Color32(255, 255, 255, 255);
            }
            // The corner order of a sprite's two triangles. Quad 2 gets 8, 11, 9, 10, 11, 8.
            const int32_t quad[6] = {0, 3, 1, 2, 3, 0};
            for (int k = 0; k < 6; ++k)
                (*spriteTris)[6 * i + k] = 4 * q + quad[k];
        }
        // t counts glyph quads only, because the texts have an index array of their own while
        // their vertices follow the sprites'. The first letter of text 1 has t = 16 and q = 516:
        // its indices start at place 96 and point at vertex 2064.
        int t = 0;
        for (int i = 0; i < kBatchTexts; ++i)
        {
            float pen = 0;
            for (int c = 0; c < kBatchTextChars; ++c, ++q, ++t)
            {
                const Ref<game::sk2dFontChar>& g = (*text.font->chars)[letters[static_cast<size_t>(c)] & 127];
                // Matches the y of the text records in TheBatch.
                const float y = -0.3f * i;
                Vector3* p = positions->Data() + 4 * q;
                Vector2* uv = uvs->Data() + 4 * q;
                p[0] = Vector3(pen + g->p0.x, y + g->p0.y, 0);
                p[1] = Vector3(pen + g->p1.x, y + g->p0.y, 0);
                p[2] = Vector3(pen + g->p0.x, y + g->p1.y, 0);
                p[3] = Vector3(pen + g->p1.x, y + g->p1.y, 0);
                uv[0] = Vector2(g->uv0.x, g->uv0.y);
                uv[1] = Vector2(g->uv1.x, g->uv0.y);
                uv[2] = Vector2(g->uv0.x, g->uv1.y);
                uv[3] = Vector2(g->uv1.x, g->uv1.y);
                for (int k = 0; k < 4; ++k)
                    (*colors)[4 * q + k] = VE::Color32(255, 255, 255, 255);
                const int32_t quad[6] = {0, 1, 3, 2, 0, 3};
                for (int k = 0; k < 6; ++k)
                    (*textTris)[6 * t + k] = 4 * q + quad[k];
                pen += g->advance;
            }
        }
        // Clearing drops the old triangles before the vertices are replaced. Vertices then go in
        // ahead of the indices that refer to them, and the sub-mesh count is raised to 2 before
        // sub-mesh 1 is written.
        mesh->Clear();
        mesh->set_vertices(positions);
        mesh->set_uv(uvs);
        mesh->set_colors32(colors);
        mesh->set_subMeshCount(2);
        mesh->SetTriangles(spriteTris, 0);
        mesh->SetTriangles(textTris, 1);
        mesh->RecalculateBounds();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kBatchSprites + kBatchTexts));
}

// A 64 x 64 one-layer tile map in chunks of 32 x 32 (four chunks), a quarter of its tiles
// flipped and every colour point painted, built forced: the render tree checked, four
// chunk meshes filled (flags applied, colours interpolated, sorted visit).
constexpr int kMapSize = 64;
// The map has to be two chunks wide and high: the baseline's four meshes and its c % 2 and c / 2
// are built on that.
constexpr int kMapChunk = 32;

// Built once. It also adds materials and indices to the sheet it shares with the sprite and batch
// benchmarks, so the sheet is changed for them as well from then on.
Ref<game::sk2dTileMap>& TheTileMap()
{
    static Ref<game::sk2dTileMap>* s_Map = []
    {
        Scene& scene = TheScene();
        scene.sheet->materials = objrt::Array<Ref<VE::Material>>::New(1);
        // The sheet's material needs a shader (a null one raises): a plain one made here.
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScriptText(R"(Shader "Diffuse" { SubShader { Pass { } } })", false);
        (*scene.sheet->materials)[0] =
            objrt::New<VE::Material>(Ref<VE::Shader>::FromRaw(GetScriptingWrapper(shader)));
        scene.sheet->materialInsts = scene.sheet->materials;
        // The sheet's definitions get their triangle indices here, and the tile baseline reads
        // these same arrays.
        for (int i = 0; i < kFrames; ++i)
        {
            Ref<game::sk2dSpriteDefinition> d = (*scene.sheet->spriteDefinitions)[i];
            d->indices = objrt::Array<int32_t>::New(6);
            const int32_t quad[6] = {0, 3, 1, 2, 3, 0};
            for (int k = 0; k < 6; ++k)
                (*d->indices)[k] = quad[k];
            d->material = (*scene.sheet->materials)[0];
        }
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Map"));
        // The map is never activated; its builds come only from the explicit ForceBuild calls.
        go->SetActive(false);
        auto* map = new Ref<game::sk2dTileMap>(go->AddComponent<game::sk2dTileMap>());
        Ref<game::sk2dTileMap>& m = *map;
        Keep(m);
        m->width = m->height = kMapSize;
        m->partitionSizeX = m->partitionSizeY = kMapChunk;
        Ref<game::sk2dTileMapData> data = VE::ScriptableObject::CreateInstance<game::sk2dTileMapData>();
        data->tileSize = VE::Vector3(0.32f, 0.32f, 0);
        // Half a tile back from zero, so cell (0, 0) reaches from -0.16 to 0.16 and the centred
        // sprite fills it exactly.
        data->tileOrigin = VE::Vector3(-0.16f, -0.16f, 0);
        m->data = data;
        m->set_Editor__SpriteCollection(scene.sheet);
        // A first build on the empty map creates the layers and the colour channel that the loops
        // below write to.
        m->ForceBuild();
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x)
            {
                // The sprite ids run in diagonals, (x + y) % 4, which the baseline repeats.
                m->SetTile(x, y, 0, (x + y) % kFrames);
                // Each row has 16 such tiles, 1,024 in all. The flag moves on every four columns
                // through 0x01000000, 0x02000000 and 0x04000000, then starts over.
                if ((x + 2 * y) % 4 == 0)
                    m->SetTileFlags(x, y, 0, static_cast<game::sk2dTileFlags>(0x01000000 << ((x / 4) % 3)));
            }
        // The limit is included because colours belong to cell corners: 64 cells have 65 corners a
        // side, 4,225 points.
        for (int y = 0; y <= kMapSize; ++y)
            for (int x = 0; x <= kMapSize; ++x)
                m->colorChannel->SetColor(x, y, VE::Color(x / 64.0f, y / 64.0f, 1, 1));
        m->ForceBuild();
        return map;
    }();
    return *s_Map;
}

void BM_TileMapBuild(benchmark::State& state)
{
    Ref<game::sk2dTileMap>& map = TheTileMap();
    for (auto _ : state)
    {
        // Forced, because nothing on the map changes between iterations.
        map->ForceBuild();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMapSize * kMapSize);
}

// What the build writes, written directly: per chunk of 32 x 32 tiles each tile's quad
// (its sprite's positions moved to the cell, its texture coordinates, a colour between
// the cell's four corner colours) and its two triangles, into four meshes.
void BM_Baseline_TileMapQuads(benchmark::State& state)
{
    using VE::Color;
    using VE::Vector2;
    using VE::Vector3;
    Scene& scene = TheScene();
    static Ref<objrt::Array<Ref<VE::Mesh>>> meshes = []
    {
        auto m = objrt::Array<Ref<VE::Mesh>>::New(4);
        for (int i = 0; i < 4; ++i)
            (*m)[i] = objrt::New<VE::Mesh>();
        Keep(m);
        return m;
    }();
    constexpr int kCells = kMapChunk * kMapChunk;
    for (auto _ : state)
    {
        for (int c = 0; c < 4; ++c)
        {
            // The map position of the chunk's first tile: chunk 1 starts at (32, 0) and chunk 3 at
            // (32, 32).
            const int bx = (c % 2) * kMapChunk, by = (c / 2) * kMapChunk;
            auto positions = objrt::Array<Vector3>::New(4 * kCells);
            auto uvs = objrt::Array<Vector2>::New(4 * kCells);
            auto colors = objrt::Array<Color>::New(4 * kCells);
            auto tris = objrt::Array<int32_t>::New(6 * kCells);
            int q = 0;
            for (int y = 0; y < kMapChunk; ++y)
                for (int x = 0; x < kMapChunk; ++x, ++q)
                {
                    // The sprite follows from the tile's place in the whole map, while the
                    // position below is counted from the chunk's own corner. Each mesh therefore
                    // starts at the origin again.
                    const Ref<game::sk2dSpriteDefinition>& d = (*scene.sheet->spriteDefinitions)[(bx + x + by + y) % kFrames];
                    const Vector3 at(0.32f * x, 0.32f * y, 0);
                    // Colours at two opposite corners of the cell. All four vertices take the
                    // value half-way between them, so cell (0, 0) gets red and green of 1/128.
                    const Color c00((bx + x) / 64.0f, (by + y) / 64.0f, 1, 1), c11((bx + x + 1) / 64.0f, (by + y + 1) / 64.0f, 1, 1);
                    for (int k = 0; k < 4; ++k)
                    {
                        (*positions)[4 * q + k] = (*d->positions)[k] + at;
                        (*uvs)[4 * q + k] = (*d->uvs)[k];
                        (*colors)[4 * q + k] = Color::Lerp(c00, c11, 0.5f);
                    }
                    for (int k = 0; k < 6; ++k)
                        (*tris)[6 * q + k] = 4 * q + (*d->indices)[k];
                }
            Ref<VE::Mesh> mesh = (*meshes)[c];
            // Emptied first, so that no old index remains while the new vertices go in.
            mesh->Clear();
            mesh->set_vertices(positions);
            mesh->set_uv(uvs);
            mesh->set_colors(colors);
            mesh->SetTriangles(tris, 0);
            mesh->RecalculateBounds();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMapSize * kMapSize);
}

// One 32 x 32 chunk of solid unit boxes with single-tile holes scattered through it
// (about one tile in 21, each hole an outline of its own), its 2D colliders built: outlines gathered, welded, shared sides removed and
// the rest joined into edge colliders, which the chunk keeps across builds. Target 0.3
// or more of the outline walked directly (below): the build's welding and its checks of
// the outlines cost at most twice the walk and the colliders' own set-up.
constexpr int kColliderChunk = 32;

// No two holes touch, even at a corner: side by side, x + y changes by 1, and diagonally either x
// + y changes by 2 or the first sum changes by 2, so one test fails. Tile (3, 9) is a hole, since
// 42 divides by 7 and 12 by 3. A hole on the border, such as (0, 0), becomes a notch in the outer
// outline.
bool Hole(int x, int y)
{
    return (x * 5 + y * 3) % 7 == 0 && (x + y) % 3 == 0;
}

void StartPhysics2D()
{
    // Both collider benchmarks call this, in whichever order they run; the static makes the start
    // happen once.
    static bool s_Started = []
    {
        TheScene(); // the player, whose start makes the object classes
        StartPhysics2DModule();
        auto* settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        settings->PostLoad(0);
        // The settings are loaded before they go into the slot, and the function returns only
        // then, so colliders are created with them in place.
        SetManagerInSlot(kPhysics2DSettingsSlot, settings);
        return true;
    }();
    (void)s_Started;
}

Ref<game::sk2dTileMap>& TheColliderMap()
{
    static Ref<game::sk2dTileMap>* s_Map = []
    {
        StartPhysics2D();
        Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(System::String::NewUtf8("Boxes"));
        // A sheet of its own, as its sprite carries a collider and the shared sheet's sprites have
        // none.
        Ref<game::sk2dSpriteCollectionData> boxes = holder->AddComponent<game::sk2dSpriteCollectionData>();
        Keep(boxes);
        boxes->spriteDefinitions = objrt::Array<Ref<game::sk2dSpriteDefinition>>::New(1);
        Ref<game::sk2dSpriteDefinition> d = Frame(0);
        d->physicsEngine = game::sk2dSpriteDefinition::PhysicsEngine::Physics2D;
        d->colliderType = game::sk2dSpriteDefinition::ColliderType::Box;
        // Entry 0 is the centre and stays zero; entry 1 holds the half extents. Each box is thus
        // one unit across and, with tiles of one unit, its sides coincide with its neighbours'.
        d->colliderVertices = objrt::Array<VE::Vector3>::New(2);
        (*d->colliderVertices)[1] = VE::Vector3(0.5f, 0.5f, 0);
        (*boxes->spriteDefinitions)[0] = d;
        // The single material entry stays null, which goes with the layer's mesh generation being
        // switched off below.
        boxes->materials = objrt::Array<Ref<VE::Material>>::New(1);
        boxes->materialIdsValid = true;
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Walls"));
        go->SetActive(false);
        auto* map = new Ref<game::sk2dTileMap>(go->AddComponent<game::sk2dTileMap>());
        Ref<game::sk2dTileMap>& m = *map;
        Keep(m);
        // One chunk covers the whole map, so chunk (0, 0) holds every collider.
        m->width = m->height = m->partitionSizeX = m->partitionSizeY = kColliderChunk;
        Ref<game::sk2dTileMapData> data = VE::ScriptableObject::CreateInstance<game::sk2dTileMapData>();
        data->tileSize = VE::Vector3(1, 1, 0);
        // The outline walk subtracts the same half unit, so both sides place their edges alike.
        data->tileOrigin = VE::Vector3(-0.5f, -0.5f, 0);
        (*data->get_Layers())[0]->skipMeshGeneration = true;
        m->data = data;
        m->set_Editor__SpriteCollection(boxes);
        m->ForceBuild(); // the layer stores
        // Holes are simply left without a tile.
        for (int y = 0; y < kColliderChunk; ++y)
            for (int x = 0; x < kColliderChunk; ++x)
                if (!Hole(x, y))
                    m->SetTile(x, y, 0, 0);
        m->ForceBuild();
        return map;
    }();
    return *s_Map;
}

// 1,024 tiles less 50 holes make 974. Both benchmarks call it after their timed loops, so the
// count costs them nothing.
int SolidTiles()
{
    int n = 0;
    for (int y = 0; y < kColliderChunk; ++y)
        for (int x = 0; x < kColliderChunk; ++x)
            n += Hole(x, y) ? 0 : 1;
    return n;
}

void BM_TileColliders2D(benchmark::State& state)
{
    Ref<game::sk2dTileMap>& map = TheColliderMap();
    Ref<game::sk2dRuntime::TileMap::SpriteChunk> chunk = (*map->layers)[0]->GetChunk(0, 0);
    for (auto _ : state)
    {
        game::sk2dRuntime::TileMap::ColliderBuilder2D::Build(map, true);
        benchmark::ClobberMemory();
    }
    // The number of outlines found, reported next to the baseline's counter of the same name so
    // that the two can be compared.
    state.counters["edge_colliders"] = chunk->edgeColliders->get_Count();
    state.SetItemsProcessed(state.iterations() * SolidTiles());
}

// What a user would write instead: the outline of the solid tiles walked directly (each
// solid tile's sides that face no solid tile, joined head to tail into closed paths with
// the corners of straight runs dropped) and given to edge colliders on a chunk object
// kept from build to build, as the builder keeps its colliders.
std::vector<std::vector<VE::Vector2>> WalkTileOutlines()
{
    // 32 tiles have 33 corners a side. A corner is kept as one number, y × 33 + x, so (2, 1) is
    // 35.
    constexpr int kSide = kColliderChunk + 1; // corners per row
    // Anything beyond the chunk counts as empty, which gives the border tiles their outer sides
    // and keeps Hole to coordinates inside the chunk.
    auto solid = [](int x, int y) {
        return x >= 0 && y >= 0 && x < kColliderChunk && y < kColliderChunk && !Hole(x, y);
    };
    // Directed sides, solid on their left: at most two leave a corner (two tiles meeting
    // at a point), each kept as its end corner, -1 for none.
    std::vector<std::array<int, 2>> next(static_cast<size_t>(kSide * kSide), {-1, -1});
    // Stores a side under its starting corner, in the second place if the first is taken.
    auto side = [&](int fx, int fy, int tx, int ty) {
        std::array<int, 2>& out = next[static_cast<size_t>(fy * kSide + fx)];
        out[out[0] < 0 ? 0 : 1] = ty * kSide + tx;
    };
    for (int y = 0; y < kColliderChunk; ++y)
        for (int x = 0; x < kColliderChunk; ++x)
            if (solid(x, y))
            {
                // The four sides go round the tile anticlockwise: bottom to the right, right side
                // up, top to the left, left side down. As every tile turns the same way, the end
                // of one open side is the start of the next.
                if (!solid(x, y - 1))
                    side(x, y, x + 1, y);
                if (!solid(x + 1, y))
                    side(x + 1, y, x + 1, y + 1);
                if (!solid(x, y + 1))
                    side(x + 1, y + 1, x, y + 1);
                if (!solid(x - 1, y))
                    side(x, y + 1, x, y);
            }
    // Turns a corner number back into a point. Corner 35 is (2, 1), which gives (1.5, 0.5).
    auto point = [](int corner) {
        return VE::Vector2(static_cast<float>(corner % kSide) - 0.5f, static_cast<float>(corner / kSide) - 0.5f);
    };
    std::vector<std::vector<VE::Vector2>> outlines;
    // The inner loop repeats because a second path may leave the same corner; the scan moves on
    // once the corner has no side left.
    for (int start = 0; start < kSide * kSide; ++start)
        while (next[static_cast<size_t>(start)][0] >= 0)
        {
            std::vector<int> corners{start};
            int at = start;
            for (;;)
            {
                std::array<int, 2>& out = next[static_cast<size_t>(at)];
                // Takes the second side if there is one, else the first, and clears its place.
                // Each side is used once, so the walk must end.
                const int to = out[1] >= 0 ? out[1] : out[0];
                (out[1] >= 0 ? out[1] : out[0]) = -1;
                at = to;
                // Coming back to the start closes the path. The negative value stands for a corner
                // with no side left, and leaving then keeps it from being used as an index.
                if (at == start || at < 0)
                    break;
                corners.push_back(at);
            }
            std::vector<VE::Vector2> path;
            const size_t n = corners.size();
            for (size_t i = 0; i < n; ++i)
            {
                // Neighbours wrap round the path. Adding n before subtracting 1 keeps the unsigned
                // index from going below zero: for i = 0 it gives n - 1.
                const int a = corners[(i + n - 1) % n], b = corners[i], c = corners[(i + 1) % n];
                // A step is 1 or -1 along a row and 33 or -33 between rows, so equal steps mean a
                // straight run. In 1, 2, 3 the 2 is dropped; in 2, 3, 36 the 3 stays.
                if ((b - a) != (c - b)) // a turn: keep the corner
                    path.push_back(point(b));
            }
            // Repeats the first point, because an edge collider is an open chain and needs it to
            // close. A single hole ends up with 4 corners and 5 points.
            path.push_back(path.front());
            outlines.push_back(std::move(path));
        }
    return outlines;
}

void BM_Baseline_TileOutlineEdges2D(benchmark::State& state)
{
    StartPhysics2D();
    Ref<VE::GameObject> chunk = objrt::New<VE::GameObject>(System::String::NewUtf8("Chunk 0 0"));
    std::vector<Ref<VE::EdgeCollider2D>> colliders;
    size_t outlines = 0;
    for (auto _ : state)
    {
        const std::vector<std::vector<VE::Vector2>> paths = WalkTileOutlines();
        // Fits the number of colliders to the number of paths. The tiles never change, so after
        // the first iteration neither loop does anything and the same colliders just receive new
        // points.
        while (colliders.size() > paths.size())
        {
            VE::Object::DestroyImmediate(colliders.back());
            colliders.pop_back();
        }
        while (colliders.size() < paths.size())
            colliders.push_back(chunk->AddComponent<VE::EdgeCollider2D>());
        for (size_t k = 0; k < paths.size(); ++k)
        {
            auto points = objrt::Array<VE::Vector2>::New(static_cast<int32_t>(paths[k].size()));
            std::copy(paths[k].begin(), paths[k].end(), points->Data());
            colliders[k]->set_points(points);
        }
        outlines = paths.size();
        benchmark::ClobberMemory();
    }
    state.counters["edge_colliders"] = static_cast<double>(outlines);
    // Removes the object with its colliders, so that the next run starts without them in the
    // world.
    VE::Object::DestroyImmediate(chunk);
    state.SetItemsProcessed(state.iterations() * SolidTiles());
}

// ---- UI kit input ----

constexpr int kUIItems = 200;
// Finger f stands over column 2 + 4f of 20. Five fingers reach column 18; a sixth would leave the
// row.
constexpr int kUITouches = 5;

// The input world of both UI benchmarks: a window and view, the touch input, physics, the manager,
// two cameras and the items. ok records whether the first press worked, and both benchmarks skip
// with an error if it did not.
struct UIKitWorld
{
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<VantaView> view;
    objrt::Handle<game::sk2dUIManager> manager;
    objrt::Handle<VE::Camera> top;
    std::vector<objrt::Handle<game::sk2dUIItem>> items;
    int step = 0;
    bool ok = false;

    UIKitWorld()
    {
        TheScene(); // the player
        plat::DeviceProfile profile = plat::CurrentProfile();
        // 320 x 480 points at scale 2 are the 640 x 960 pixels used for the resolution, the screen
        // manager and the camera rectangle below. The profile is set before the screen is reset,
        // so that the screen is made from it.
        profile.mainScreen = {320, 480, 2.0f, 2.0f};
        profile.orientation = 1;
        plat::SetCurrentProfile(profile);
        plat::Screen::Reset();
        window = std::make_unique<plat::Window>(&plat::Screen::Main());
        view = std::make_unique<VantaView>(plat::Size{320.0f, 480.0f}, 2.0f);
        window->AddSubview(view.get());
        window->MakeKeyAndVisible();
        SetShellSystemResolution(640, 960, 1);
        InitTouchInput();
        RegisterShellDisplayAndTouchBindings();
        auto screen = std::make_unique<ScreenManager>();
        screen->SetScreenSize(640, 960);
        SetScreenManager(std::move(screen));
        SetCameraWindowRect(Rectf(0, 0, 640, 960));
        auto* physics = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        physics->Reset();
        // Physics is in its slot before the first collider is added further down.
        SetManagerInSlot(kPhysicsManagerSlot, physics);
        physics->PostLoad(0);

        Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(System::String::NewUtf8("sk2dUIManager"));
        manager = objrt::Handle<game::sk2dUIManager>(holder->AddComponent<game::sk2dUIManager>());
        manager.Target()->set_UseMultiTouch(true);
        // Two cameras one world unit a pixel, the screen's centre at the origin: the top
        // one (depth 1) sees layer 8, the other layer 9.
        auto camera = [](float depth, int layer) {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("UICamera"));
            go->get_transform()->set_position(VE::Vector3(0, 0, -100));
            Ref<VE::Camera> c = go->AddComponent<VE::Camera>();
            c->set_orthographic(true);
            // Half the height of the view: 960 pixels over 960 units makes a unit a pixel.
            c->set_orthographicSize(480.0f);
            c->set_depth(depth);
            c->set_cullingMask(1 << layer);
            go->AddComponent<game::sk2dUICamera>();
            return c;
        };
        // Only this camera is kept, since the baseline casts its rays from it; the second one is
        // there for the manager to work with.
        top = objrt::Handle<VE::Camera>(camera(1, 8));
        camera(0, 9);
        // 200 items of 40 x 40 on a 20 x 10 grid of 32-pixel cells over the screen, the
        // even ones on layer 8.
        for (int i = 0; i < kUIItems; ++i)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Item"));
            // The grid has an even 20 columns, so layer 8 always falls on even columns, and those
            // are the ones the fingers use.
            go->set_layer(i % 2 == 0 ? 8 : 9);
            // Item 82 is column 2, row 4, at (-240, 16), right under finger 0.
            go->get_transform()->set_position(
                VE::Vector3(-304.0f + 32.0f * static_cast<float>(i % 20), 144.0f - 32.0f * static_cast<float>(i / 20), 0));
            Ref<VE::BoxCollider> box = go->AddComponent<VE::BoxCollider>();
            // Two units less than the cell, so neighbouring boxes leave a gap and a ray meets one
            // item at most.
            box->set_size(VE::Vector3(30, 30, 1));
            items.emplace_back(go->AddComponent<game::sk2dUIItem>());
        }
        // The press follows the order of a real frame: the shell receives the touches, the input
        // is processed, then the manager updates and presses the items.
        for (int finger = 0; finger < kUITouches; ++finger)
            plat::TouchInjector::Get().Down(finger, Finger(finger, 0));
        ProcessInputForFrame();
        manager.Target()->Update();
        int pressed = 0;
        for (auto& item : items)
            pressed += item.Target()->get_IsPressed() ? 1 : 0;
        // Exactly five of the 200 items must be pressed, one for each finger.
        ok = VE::Input::get_touchCount() == kUITouches && pressed == kUITouches;
        if (!ok)
            std::fprintf(stderr, "the UI manager did not take the five fingers (%d pressed)\n", pressed);
    }
    // Finger f over the item of layer 8 at column 2 + 4f, row 4, a pixel further right
    // on each step (and back every eight), so that every frame's touches move and stay
    // on their items.
    static plat::Point Finger(int f, int step)
    {
        // The offset goes from -4 to 3 pixels round the item's centre, well inside the half width
        // of 15. After 3 it jumps back to -4, which is a move as well.
        const float x = -304.0f + 32.0f * static_cast<float>(2 + 4 * f) + static_cast<float>(step % 8) - 4.0f;
        const float y = 144.0f - 32.0f * 4.0f;
        // From world units, which are pixels from the centre, to the shell's points from the top
        // left: shifted, y turned over, and halved for the scale of 2. Finger 0 at step 0 is at
        // (-244, 16), which becomes (38, 232).
        return {(x + 320.0f) / 2.0f, (480.0f - y) / 2.0f};
    }
    // Whether the item under each finger is pressed and holds that finger's last
    // moved touch (a manager that did not update them holds the press's).
    bool ItemsFollowTheFingers()
    {
        for (int finger = 0; finger < kUITouches; ++finger)
        {
            // Row 4 of 20 columns, then the finger's column: items 82, 86, 90, 94 and 98.
            Ref<game::sk2dUIItem> item = items[static_cast<size_t>(4 * 20 + 2 + 4 * finger)].Target();
            const VE::Touch t = VE::Input::GetTouch(finger);
            const game::sk2dUITouch held = item->get_Touch();
            if (!item->get_IsPressed() || held._phase != VE::TouchPhase::Moved || held._fingerId != t.m_FingerId ||
                held._position.x != t.m_Position.x || held._position.y != t.m_Position.y)
                return false;
        }
        return true;
    }
    // Both benchmarks call this before they start their clock, so delivering the touches is not
    // measured. The step goes on from one benchmark to the next.
    void MoveFingers()
    {
        ++step;
        for (int finger = 0; finger < kUITouches; ++finger)
            plat::TouchInjector::Get().Move(finger, Finger(finger, step));
        ProcessInputForFrame();
    }
};

UIKitWorld& TheUIKitWorld()
{
    static UIKitWorld* s_World = new UIKitWorld();
    return *s_World;
}

void BM_UIKitInput(benchmark::State& state)
{
    UIKitWorld& world = TheUIKitWorld();
    if (!world.ok)
    {
        state.SkipWithError("no UI kit input");
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        world.MoveFingers();
        const auto start = Clock::now();
        world.manager.Target()->Update();
        benchmark::ClobberMemory();
        // Only the manager's update lies between the two clock readings. The benchmark is
        // registered with manual time, so this value is what gets reported.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kUITouches);
    // Looks at the state left by the last frame; a manager that skipped the touches would
    // otherwise pass for a very fast one.
    if (!world.ItemsFollowTheFingers())
        state.SkipWithError("the items under the fingers did not follow them");
}

void BM_Baseline_UIKitRaycasts(benchmark::State& state)
{
    UIKitWorld& world = TheUIKitWorld();
    if (!world.ok)
    {
        state.SkipWithError("no UI kit input");
        return;
    }
    Ref<VE::Camera> camera = world.top.Target();
    int64_t hits = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        world.MoveFingers();
        const auto start = Clock::now();
        for (int i = 0; i < kUITouches; ++i)
        {
            // The touch positions are read inside the timed part, as the manager reads them in its
            // own update.
            const VE::Touch t = VE::Input::GetTouch(i);
            VE::RaycastHit hit;
            const VE::Ray ray = camera->ScreenPointToRay(VE::Vector3(t.m_Position.x, t.m_Position.y, 0));
            // The mask lets through layer 8 alone, which is what the top camera sees, and the ray
            // ends at the far plane.
            hits += VE::Physics::Raycast(ray, hit, camera->get_farClipPlane(), 1 << 8) ? 1 : 0;
        }
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Guards against dividing by zero when no iteration ran. The expected value is 5.
    state.counters["hits_per_frame"] = state.iterations() ? static_cast<double>(hits) / state.iterations() : 0;
    state.SetItemsProcessed(state.iterations() * kUITouches);
    // Every finger stays over an item of the top camera's layer: each ray hits.
    if (hits != static_cast<int64_t>(state.iterations()) * kUITouches)
        state.SkipWithError("a finger's ray missed its item");
}

// ---- Layout reshape ----

constexpr int kRows = 100;

// One sizer with its rows and sprites, shared by the benchmark and its baseline. The width
// alternates by one unit, so whichever runs next continues from where the last one stopped.
struct LayoutWorld
{
    objrt::Handle<game::sk2dUILayoutContainerSizer> sizer;
    std::vector<objrt::Handle<game::sk2dSlicedSprite>> sprites;
    int step = 0;

    LayoutWorld()
    {
        Scene& scene = TheScene();
        Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(System::String::NewUtf8("Sizer"));
        sizer = objrt::Handle<game::sk2dUILayoutContainerSizer>(holder->AddComponent<game::sk2dUILayoutContainerSizer>());
        Ref<game::sk2dUILayoutContainerSizer> s = sizer.Target();
        // 100 units high for 100 rows, which leaves one unit to each, and 6 units wide.
        s->bMin = VE::Vector3(0, -static_cast<float>(kRows), 0);
        s->bMax = VE::Vector3(6, 0, 0);
        for (int i = 0; i < kRows; ++i)
        {
            Ref<VE::GameObject> rowObject = objrt::New<VE::GameObject>(System::String::NewUtf8("Row"));
            Ref<game::sk2dUILayout> row = rowObject->AddComponent<game::sk2dUILayout>();
            Ref<VE::GameObject> spriteObject = objrt::New<VE::GameObject>(System::String::NewUtf8("Panel"));
            spriteObject->get_transform()->set_parent(rowObject->get_transform());
            Ref<game::sk2dSlicedSprite> sprite =
                game::sk2dBaseSprite::AddComponent<game::sk2dSlicedSprite>(spriteObject, scene.sheet, 0);
            // Anchored at the upper left, a sprite can change its width while its position stays
            // where it is.
            sprite->set_anchor(game::sk2dBaseSprite::Anchor::UpperLeft);
            sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 0.2f;
            // 100 pixels are one unit at the sheet's texel size of 0.01.
            sprite->set_dimensions(VE::Vector2(100, 100));
            sprites.emplace_back(sprite);
            Ref<game::sk2dUILayoutItem> item = objrt::New<game::sk2dUILayoutItem>();
            item->gameObj = spriteObject;
            item->sprite = sprite;
            // Snapping on all four sides is what makes the sprite stretch with its row.
            item->snapLeft = item->snapRight = item->snapTop = item->snapBottom = true;
            row->layoutItems->Add(item);
            s->AddLayout(row, objrt::New<game::sk2dUILayoutItem>());
        }
    }
    // Widens and narrows in turn, so the width returns after every second call and never drifts.
    // step is not reset between runs, so a run that ended on the wide state is followed by a
    // narrowing.
    float NextWidthDelta() { return (step++ % 2 == 0) ? 1.0f : -1.0f; }
};

LayoutWorld& TheLayoutWorld()
{
    static LayoutWorld* s_World = new LayoutWorld();
    return *s_World;
}

void BM_LayoutReshape(benchmark::State& state)
{
    LayoutWorld& world = TheLayoutWorld();
    for (auto _ : state)
    {
        // The lower corner's change is zero and the upper corner moves only in x, so the left edge
        // stays and the right edge moves by one unit.
        world.sizer.Target()->Reshape(VE::Vector3(0, 0, 0), VE::Vector3(world.NextWidthDelta(), 0, 0), true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Baseline_SpriteReshape(benchmark::State& state)
{
    LayoutWorld& world = TheLayoutWorld();
    for (auto _ : state)
    {
        // Taken once per iteration, so all 100 sprites change by the same amount.
        const float dx = world.NextWidthDelta();
        for (auto& handle : world.sprites)
        {
            Ref<game::sk2dSlicedSprite> sprite = handle.Target();
            const VE::Vector2 d = sprite->get_dimensions();
            // Dimensions are in pixels: a unit more is 1 / 0.01 = 100 pixels.
            sprite->set_dimensions(VE::Vector2(d.x + dx / 0.01f, d.y));
            Ref<VE::Transform> t = sprite->get_transform();
            // Writes back the position it read. The value stays the same, but setting a position
            // is part of the work that the layout does for each sprite.
            t->set_position(t->get_position());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
} // namespace

// The names have to match the pairs given to RunWithBaselines in main.
BENCHMARK(BM_LayoutReshape)->Name("LayoutReshape/100");
BENCHMARK(BM_Baseline_SpriteReshape)->Name("Baseline_SpriteReshape/100");
// With manual time the library adds "/manual_time" to the reported name, which is why the pair in
// main carries that ending.
BENCHMARK(BM_UIKitInput)->Name("UIKitInput/5_touches")->UseManualTime();
BENCHMARK(BM_Baseline_UIKitRaycasts)->Name("Baseline_UIKitRaycasts/5_touches")->UseManualTime();
BENCHMARK(BM_TileColliders2D)->Name("TileColliders2D/32x32");
BENCHMARK(BM_Baseline_TileOutlineEdges2D)->Name("Baseline_TileOutlineEdges2D/32x32");
BENCHMARK(BM_TileMapBuild)->Name("TileMapBuild/64x64");
BENCHMARK(BM_Baseline_TileMapQuads)->Name("Baseline_TileMapQuads/64x64");
BENCHMARK(BM_StaticBatch)->Name("StaticBatch/500");
BENCHMARK(BM_Baseline_BatchQuads)->Name("Baseline/StaticBatch/plain_660_quads_into_one_mesh_of_2_submeshes");
BENCHMARK(BM_SpriteAnimate)->Name("SpriteAnimate/1000");
BENCHMARK(BM_Baseline_FlipBook)->Name("Baseline/SpriteAnimate/plain_4_positions_and_uvs_into_1000_meshes");
BENCHMARK(BM_TextCommit)->Name("TextCommit/200");
BENCHMARK(BM_Baseline_TextQuads)->Name("Baseline/TextCommit/plain_32_glyph_quads_into_200_meshes");

int main(int argc, char** argv)
{
    // The thread is marked and the classes are registered first, then the scripting hooks go in
    // before the runtime starts. The scenes are built later, on first use by a benchmark, and need
    // all of this as well as the device.
    Thread::SetCurrentThreadAsMainThread();
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterPhysics2DClasses);
    AddClassRegistration(&RegisterPhysicsClasses);
    InstallScriptingHooks();
    InitScriptingRuntime();
    // Static, so the current device stays valid for as long as the scenes that draw through it.
    static gfx_test::RecordingGfxDevice device;
    SetCurrentGfxDevice(&device);
    vanta::bench::RunWithBaselines(
        argc, argv, "Sprites relative to their baselines:",
        {{"SpriteAnimate/1000", "Baseline/SpriteAnimate/plain_4_positions_and_uvs_into_1000_meshes"},
         {"TextCommit/200", "Baseline/TextCommit/plain_32_glyph_quads_into_200_meshes"},
         {"StaticBatch/500", "Baseline/StaticBatch/plain_660_quads_into_one_mesh_of_2_submeshes"},
         {"TileMapBuild/64x64", "Baseline_TileMapQuads/64x64"},
         {"TileColliders2D/32x32", "Baseline_TileOutlineEdges2D/32x32"}, // target 0.3 or more
         {"UIKitInput/5_touches/manual_time", "Baseline_UIKitRaycasts/5_touches/manual_time"},
         {"LayoutReshape/100", "Baseline_SpriteReshape/100"}});
    return 0;
}
