// Static-batch records from outside (as a scene would store them): types, sprite
// ids, parents, text references and flags into a batcher's build, then a flag
// change and a rebuild. Broken records are reported and leave the mesh empty;
// managed errors are answers; the mesh never passes the batch's vertex limit.
//
// Input: byte 0 the version (0..3), byte 1 the batcher's flags, byte 2 the
// record count (0..31), byte 3 the text-record count (0..3); per record its type
// (0..6), sprite id, parent id and text reference (signed bytes), flags, and
// four signed bytes / 8 for the position, z and two data values; the rest of the
// input are the texts' characters.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GuiWorld.h"
#include "game/sprites/sk2dFontData.h"
#include "game/sprites/sk2dStaticSpriteBatcher.h"
#include "objrt/exceptions.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/render/Camera.h"

namespace
{
using objrt::Ref;

// The batch's 2D colliders are engine components of the 2D physics.
void RegisterClasses()
{
    RegisterRenderClasses();
    RegisterPhysics2DClasses();
}
using vanta::fuzz::Check;
namespace VE = VantaEngine;
using Def = game::sk2dSpriteDefinition;
using BS = game::sk2dBatchedSprite;

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t U8() { return at < size ? data[at++] : 0; }
    int8_t S8() { return static_cast<int8_t>(U8()); }
    float F() { return S8() / 8.0f; }
    bool Done() const { return at >= size; }
};

Ref<Def> Quad(const char* name, Def::ColliderType collider)
{
    Ref<Def> d = objrt::New<Def>();
    d->name = System::String::NewUtf8(name);
    d->positions = objrt::Array<VE::Vector3>::New(4);
    d->uvs = objrt::Array<VE::Vector2>::New(4);
    const float xs[4] = {-0.5f, 0.5f, -0.5f, 0.5f}, ys[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 4; ++i)
    {
        (*d->positions)[i] = VE::Vector3(xs[i], ys[i], 0);
        (*d->uvs)[i] = VE::Vector2(xs[i] + 0.5f, ys[i] + 0.5f);
    }
    d->boundsData = objrt::Array<VE::Vector3>::New(2);
    (*d->boundsData)[1] = VE::Vector3(1, 1, 0);
    d->untrimmedBoundsData = objrt::Array<VE::Vector3>::New(2);
    (*d->untrimmedBoundsData)[1] = VE::Vector3(1, 1, 0);
    d->texelSize = VE::Vector2(0.01f, 0.01f);
    d->colliderType = collider;
    d->colliderVertices = objrt::Array<VE::Vector3>::New(2);
    (*d->colliderVertices)[1] = VE::Vector3(0.5f, 0.5f, 0.5f);
    return d;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static vanta::fuzz::GuiWorld* world = []
    {
        auto* w = new vanta::fuzz::GuiWorld();
        vanta::fuzz::StartScriptPlayer(*w, "MorvaKits.dll", &RegisterClasses, nullptr);
        StartPhysics2DModule();
        auto* settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        settings->PostLoad(0);
        SetManagerInSlot(kPhysics2DSettingsSlot, settings);
        return w;
    }();
    if (size > 4096)
        return 0;
    Reader in{data, size};
    Ref<VE::GameObject> sheet = objrt::New<VE::GameObject>(System::String::NewUtf8("Sheet"));
    Ref<game::sk2dSpriteCollectionData> c = sheet->AddComponent<game::sk2dSpriteCollectionData>();
    c->version = 3;
    c->spriteDefinitions = objrt::Array<Ref<Def>>::New(3);
    (*c->spriteDefinitions)[0] = Quad("a", Def::ColliderType::Box);
    (*c->spriteDefinitions)[1] = Quad("b", Def::ColliderType::Mesh);
    (*c->spriteDefinitions)[2] = Quad("c", Def::ColliderType::Unset);
    (*c->spriteDefinitions)[2]->physicsEngine = Def::PhysicsEngine::Physics2D;

    Ref<game::sk2dFontData> font = sheet->AddComponent<game::sk2dFontData>();
    font->version = 2;
    font->lineHeight = 5;
    font->texelSize = VE::Vector2(1, 1);
    font->chars = game::sk2dFontData::Chars::New(128);
    for (int i = 0; i < 128; ++i)
    {
        Ref<game::sk2dFontChar> g = objrt::New<game::sk2dFontChar>();
        g->p1 = VE::Vector3(4, 5, 0);
        g->advance = 4;
        (*font->chars)[i] = g;
    }

    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Batch"));
    go->SetActive(false);
    Ref<game::sk2dStaticSpriteBatcher> b = go->AddComponent<game::sk2dStaticSpriteBatcher>();
    b->version = in.U8() % 4;
    b->flags = static_cast<game::sk2dStaticSpriteBatcher::Flags>(in.U8() & 7);
    b->spriteCollection = c;
    const int records = in.U8() % 32, texts = in.U8() % 4;
    b->batchedSprites = game::sk2dStaticSpriteBatcher::Records::New(records);
    for (int i = 0; i < records; ++i)
    {
        const uint8_t type = in.U8() % 7;
        if (type == 6)
            continue; // a missing record
        Ref<BS> r = objrt::New<BS>();
        r->type = static_cast<BS::Type>(type);
        r->spriteCollection = (i % 5 == 4) ? nullptr : c;
        r->spriteId = in.S8() % 5;
        r->parentId = in.S8() % 40;
        r->xRefId = in.S8() % 5;
        r->flags = static_cast<BS::Flags>(in.U8() & 3);
        r->position = VE::Vector3(in.F(), in.F(), in.F());
        r->localScale = VE::Vector3(in.F(), 1, 1);
        r->set_Dimensions(VE::Vector2(in.S8() * 4.0f, in.S8() * 4.0f));
        r->anchor = static_cast<game::sk2dBaseSprite::Anchor>(in.U8() % 10);
        r->relativeMatrix = VE::Matrix4x4::get_identity();
        (*b->batchedSprites)[i] = r;
    }
    b->allTextMeshData = objrt::Array<Ref<game::sk2dTextMeshData>>::New(texts);
    std::string rest;
    while (!in.Done())
        rest.push_back(static_cast<char>(in.U8() & 0x7f));
    for (int i = 0; i < texts; ++i)
    {
        if (i == 2)
            continue; // a missing text record
        Ref<game::sk2dTextMeshData> t = objrt::New<game::sk2dTextMeshData>();
        t->font = i == 1 && rest.size() % 2 ? nullptr : font;
        t->text = System::String::NewUtf8(rest);
        t->maxChars = static_cast<int32_t>(rest.size() % 64);
        t->useGradient = (rest.size() & 4) != 0;
        (*b->allTextMeshData)[i] = t;
    }
    for (int i = 0; i < records; ++i)
        if (Ref<BS> r = (*b->batchedSprites)[i])
            r->formattedText = System::String::NewUtf8(rest);

    auto check = [&]
    {
        if (b->mesh)
            Check(b->mesh->get_vertices()->Length() <= game::sk2dStaticSpriteBatcher::kMaxVertices);
    };
    try
    {
        go->SetActive(true);
        check();
        b->SetFlag(game::sk2dStaticSpriteBatcher::Flags::GenerateCollider,
                   !b->CheckFlag(game::sk2dStaticSpriteBatcher::Flags::GenerateCollider));
        check();
        b->ForceBuild();
        check();
    }
    catch (const objrt::ManagedException&)
    {
    }
    if (b->mesh)
        VE::Object::DestroyImmediate(b->mesh);
    if (b->colliderMesh)
        VE::Object::DestroyImmediate(b->colliderMesh);
    VE::Object::DestroyImmediate(go);
    VE::Object::DestroyImmediate(sheet);
    // The meshes a rebuild replaced are destroyed by the delayed calls of the next
    // frame: without it they piled up, and an input that ends with more allocations
    // than frees makes libFuzzer run it again under a full leak scan.
    world->player->Frame(1);
    vanta::fuzz::ForgetDeviceRecords(*world);
    return 0;
}
