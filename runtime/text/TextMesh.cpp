/*
 * Fills a text component's mesh from a layout held in the shared cache and keeps the mesh renderer
 * beside it pointing at the result. Loading on an active game object first hands the mesh over,
 * then builds it; adding a component repeats only the hand-over. The mesh is held by instance id
 * and looked up again for each use, so a destroyed one is noticed and replaced. A rebuild does not
 * ask whether the game object is active.
 */
#include "runtime/text/TextMesh.h"

#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextLayout.h"

#include <vector>

namespace
{
void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->AssignMeshToRenderer();
}

MeshRenderer* RendererOf(GameObject& gameObject)
{
    return static_cast<MeshRenderer*>(gameObject.FindComponentOfExactClass(MeshRenderer::kClassID));
}
} // namespace

TextMesh::TextMesh(MemoryLabel label, int mode) : Component(label, mode)
{
}

TextMesh::~TextMesh()
{
    if (Object* mesh = Object::FindByInstanceID(m_Mesh))
        DestroyObjectNow(mesh);
}

void TextMesh::Reset()
{
    // m_Text, m_Font and the built mesh are not touched here, and no rebuild follows: the caller
    // sees the new settings only after RebuildMesh.
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_Anchor = kUpperLeft;
    m_Alignment = kAlignLeft;
    m_TabSize = 4.0f;
    m_FontSize = 0;
    m_FontStyle = 0;
    m_RichText = true;
    m_Color = ColorRGBA32(255, 255, 255, 255);
}

template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    // Pads the string to four bytes: "Hi" takes 4 for its length, 2 for characters and 2 for
    // padding. The order of these calls is the record's layout, whatever the order in the class.
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    // The one-byte flag is padded before m_Font; the two 16-bit fields above fill four bytes
    // together and need none.
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

void TextMesh::RegisterClass()
{
    RegisterClassRecordOf<TextMesh>("TextMesh", false);
}

void TextMesh::InitClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnDidAddComponentMessage, kClassComponent);
}

void TextMesh::PostLoad(int mode)
{
    Super::PostLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && gameObject->IsActiveInHierarchy())
    {
        // The hand-over comes first because RebuildMesh returns before reaching the renderer when
        // there is no layout.
        AssignMeshToRenderer();
        RebuildMesh();
    }
}

Mesh* TextMesh::GetMesh()
{
    // The class check guards the cast in case the id finds another kind of object.
    if (Object* object = m_Mesh != 0 ? Object::FindByInstanceID(m_Mesh) : nullptr)
        if (object->GetStoredClassID() == Mesh::kClassID)
            return static_cast<Mesh*>(object);
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->PostLoad(4);
    mesh->SetHideFlags(kHideAndDontSave);
    m_Mesh = mesh->GetInstanceID();
    return mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Get())
        return font;
    return GetDefaultTextFont();
}

void TextMesh::RebuildMesh()
{
    Mesh* mesh = GetMesh();
    const UTF16String text(m_Text);
    Font* font = GetFont();
    CachedTextLayout& entry = TextGeneratorCache::Get(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize,
                                                      m_LineSpacing, m_RichText, false, m_Color, m_FontSize,
                                                      m_FontStyle);
    Mesh* laidOut = entry.GetMesh();
    if (!laidOut)
        return; // no font to lay out with

    // The anchor places the block: x = (alignment - anchor column) * w / 2, y = anchor row * h / 2.
    const float w = entry.bounds.width, h = entry.bounds.height;
    // For "ab", 20 x 16 pixels, a lower right anchor gives (-20, 16). Middle centre gives (-10,
    // 8), and centre alignment below brings x back to 0, since centred lines already lie around x
    // = 0.
    Vector2f offset = entry.GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    if (entry.alignment == kAlignCenter)
        offset.x += w * 0.5f;
    else if (entry.alignment == kAlignRight)
        offset.x += w;

    // One layout pixel is d scene units; y turns upward.
    const float d = m_CharacterSize * (font ? font->m_PixelScale : 0.1f);
    Matrix4x4f translate, scale;
    translate.SetTranslate(Vector3f(offset.x * d, offset.y * d, m_OffsetZ));
    scale.SetScale(Vector3f(d, -d, d));
    // Scaling acts first, so the offset, already multiplied by d, is neither scaled again nor
    // flipped: 16 pixels at d = 0.1 move the text up by 1.6.
    const Matrix4x4f matrix = translate * scale;
    // The result goes into the component's own mesh, as the layout belongs to the cache.
    mesh->CopyTransformed(*laidOut, matrix);
    mesh->SetLocalAABB(TransformAABB(laidOut->GetLocalAABB(), matrix));

    if (GameObject* gameObject = GetGameObjectPtr())
        if (MeshRenderer* renderer = RendererOf(*gameObject))
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::AssignMeshToRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return;
    if (MeshRenderer* renderer = RendererOf(*gameObject))
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void RebuildAllTextMeshes()
{
    std::vector<Object*> meshes;
    Object::FindObjectsOfClass(TextMesh::kClassID, &meshes, 0);
    std::vector<InstanceID> ids;
    ids.reserve(meshes.size());
    // An id stays usable after its object is destroyed, where a kept pointer would dangle.
    for (Object* object : meshes)
        ids.push_back(object->GetInstanceID());
    // A rebuild can rebuild a font texture again, which rebuilds every text mesh inside
    // this loop: each one is looked up anew.
    for (InstanceID id : ids)
        if (Object* object = Object::FindByInstanceID(id); object && object->GetStoredClassID() == TextMesh::kClassID)
            static_cast<TextMesh*>(object)->RebuildMesh();
}
