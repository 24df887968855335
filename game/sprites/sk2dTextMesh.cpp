/*
 * Draws a string as one mesh of glyph quads and postpones the work after a property change until
 * the frame's late update. A setter that affects the geometry or colours stores its value in the
 * shared settings object and raises an update flag; the first flag raised puts the text mesh into
 * the update manager's queue. The manager's flush hands each queued mesh to its commit, which
 * rebuilds all buffers, regenerates the text in the existing ones or only retints the colours,
 * depending on the flags. The static generator writes positions, texture coordinates and untinted
 * colours into arrays this component owns, and the tinted copy goes to the engine mesh. A font
 * instance must be resolved before anything can be built or measured.
 */
#include "game/sprites/sk2dTextMesh.h"

#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/sprites/sk2dCamera.h"
#include "game/sprites/sk2dCameraAnchor.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Vector2 = VE::Vector2;
using Vector3 = VE::Vector3;
using Color32 = VE::Color32;

namespace
{
// A null array counts as empty, so callers can take a length without their own null test.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}

// The comparison is exact on purpose: it only filters out a repeated assignment of the same value,
// and even the smallest real change must still reach the mesh.
bool SameFloat(float a, float b)
{
    return a == b;
}
} // namespace

// The flags start at UpdateBuffers, not UpdateNone, so setters called before Awake store their
// values without queueing the mesh. Awake then builds once from the final settings.
void sk2dTextMesh::ctor()
{
    VE::RiziBehaviour::ctor();
    _formattedText = String::Empty();
    _text = String::Empty();
    _color = VE::Color(1, 1, 1, 1);
    _color2 = VE::Color(1, 1, 1, 1);
    _anchor = VE::TextAnchor::LowerLeft;
    _scale = Vector3(1, 1, 1);
    _maxChars = 16;
    data = objrt::New<sk2dTextMeshData>();
    updateFlags = UpdateFlags::UpdateBuffers;
}

// Moves the component's flat serialized fields into data exactly once. data->version is the guard:
// once it is 1, data is the truth and later edits to the flat fields have no effect. Without the
// guard, each getter or setter would overwrite data with the stale flat values.
void sk2dTextMesh::UpgradeData()
{
    if (!data)
        data = objrt::New<sk2dTextMeshData>();
    if (data->version == 1)
        return;
    data->font = _font;
    // A missing string becomes the empty one here, though set_text can still store null later;
    // FormatText covers that case.
    data->text = _text ? _text : String::Empty();
    data->color = _color;
    data->color2 = _color2;
    data->useGradient = _useGradient;
    data->textureGradient = _textureGradient;
    data->anchor = _anchor;
    data->scale = _scale;
    data->kerning = _kerning;
    data->maxChars = _maxChars;
    data->inlineStyling = _inlineStyling;
    data->formatting = _formatting;
    data->wordWrapWidth = _wordWrapWidth;
    data->spacing = spacing;
    data->lineSpacing = lineSpacing;
    // Set last, after all fields are copied, so the copy is not repeated.
    data->version = 1;
}

// Flags accumulate by or-ing: UpdateText (1) followed by UpdateColors (2) gives 3, and one commit
// handles both. Only the step away from UpdateNone queues the mesh, so ten setter calls in a frame
// add one entry. Code that clears the flags therefore also re-arms the queueing.
void sk2dTextMesh::SetNeedUpdate(UpdateFlags flag)
{
    const UpdateFlags old = updateFlags;
    updateFlags = static_cast<UpdateFlags>(static_cast<int32_t>(updateFlags) | static_cast<int32_t>(flag));
    if (old == UpdateFlags::UpdateNone)
        sk2dUpdateManager::QueueCommit(this);
}

// Like the other getters that call UpgradeData first, this one may run before Awake, when data
// does not yet hold the serialized values.
Ref<sk2dFontData> sk2dTextMesh::get_font()
{
    UpgradeData();
    return data->font;
}

// Replaces the cached font instance directly, because InitInstance only fills an empty one and
// would keep the former font. The material is switched at once, while the geometry waits for the
// commit.
void sk2dTextMesh::set_font(Ref<sk2dFontData> value)
{
    UpgradeData();
    data->font = value;
    _fontInst = value ? value->get_inst() : nullptr;
    SetNeedUpdate(UpdateFlags::UpdateText);
    UpdateMaterial();
}

Ref<String> sk2dTextMesh::get_text()
{
    UpgradeData();
    return data->text;
}

void sk2dTextMesh::set_text(Ref<String> value)
{
    UpgradeData();
    data->text = value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

VE::Color sk2dTextMesh::get_color()
{
    UpgradeData();
    return data->color;
}

// Raises only UpdateColors: positions and untinted colours stay valid, so the commit just
// multiplies the tint again.
void sk2dTextMesh::set_color(VE::Color value)
{
    UpgradeData();
    data->color = value;
    SetNeedUpdate(UpdateFlags::UpdateColors);
}

VE::Color sk2dTextMesh::get_color2()
{
    UpgradeData();
    return data->color2;
}

void sk2dTextMesh::set_color2(VE::Color value)
{
    UpgradeData();
    data->color2 = value;
    SetNeedUpdate(UpdateFlags::UpdateColors);
}

bool sk2dTextMesh::get_useGradient()
{
    UpgradeData();
    return data->useGradient;
}

void sk2dTextMesh::set_useGradient(bool value)
{
    UpgradeData();
    data->useGradient = value;
    SetNeedUpdate(UpdateFlags::UpdateColors);
}

VE::TextAnchor sk2dTextMesh::get_anchor()
{
    UpgradeData();
    return data->anchor;
}

void sk2dTextMesh::set_anchor(VE::TextAnchor value)
{
    UpgradeData();
    data->anchor = value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

Vector3 sk2dTextMesh::get_scale()
{
    UpgradeData();
    return data->scale;
}

void sk2dTextMesh::set_scale(Vector3 value)
{
    UpgradeData();
    data->scale = value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

bool sk2dTextMesh::get_kerning()
{
    UpgradeData();
    return data->kerning;
}

void sk2dTextMesh::set_kerning(bool value)
{
    UpgradeData();
    data->kerning = value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

int32_t sk2dTextMesh::get_maxChars()
{
    UpgradeData();
    return data->maxChars;
}

// The slot count sets the length of the vertex and index arrays, so a change needs UpdateBuffers
// and not UpdateText. The limit is 65000 / 4 = 16250 slots, so a request for 20000 stores 16250. A
// negative value is stored as given; SlotCount raises it to 0.
void sk2dTextMesh::set_maxChars(int32_t value)
{
    UpgradeData();
    // One mesh ends at 65000 vertices: a larger ask takes the most slots it holds.
    data->maxChars = std::min(value, sk2dTextGeomGen::kMaxCharSlots);
    SetNeedUpdate(UpdateFlags::UpdateBuffers);
}

int32_t sk2dTextMesh::get_textureGradient()
{
    UpgradeData();
    return data->textureGradient;
}

// The font instance is resolved first because its gradient count takes precedence over that of the
// assigned font. With four gradients, a value of 6 is stored as 2.
void sk2dTextMesh::set_textureGradient(int32_t value)
{
    UpgradeData();
    InitInstance();
    const int32_t count = _fontInst ? _fontInst->gradientCount : (data->font ? data->font->gradientCount : 0);
    // A font without gradient rows has nothing to wrap the row by: the value is kept.
    data->textureGradient = count > 0 ? value % count : value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

bool sk2dTextMesh::get_inlineStyling()
{
    UpgradeData();
    return data->inlineStyling;
}

void sk2dTextMesh::set_inlineStyling(bool value)
{
    UpgradeData();
    data->inlineStyling = value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

bool sk2dTextMesh::get_formatting()
{
    UpgradeData();
    return data->formatting;
}

// An unchanged value returns before a flag is raised, which spares a full regeneration of the
// text; the wrap width and both spacings do the same.
void sk2dTextMesh::set_formatting(bool value)
{
    UpgradeData();
    if (static_cast<bool>(data->formatting) == value)
        return;
    data->formatting = value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

int32_t sk2dTextMesh::get_wordWrapWidth()
{
    UpgradeData();
    return data->wordWrapWidth;
}

void sk2dTextMesh::set_wordWrapWidth(int32_t value)
{
    UpgradeData();
    if (data->wordWrapWidth == value)
        return;
    data->wordWrapWidth = value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

float sk2dTextMesh::get_Spacing()
{
    UpgradeData();
    return data->spacing;
}

void sk2dTextMesh::set_Spacing(float value)
{
    UpgradeData();
    if (SameFloat(data->spacing, value))
        return;
    data->spacing = value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

float sk2dTextMesh::get_LineSpacing()
{
    UpgradeData();
    return data->lineSpacing;
}

void sk2dTextMesh::set_LineSpacing(float value)
{
    UpgradeData();
    if (SameFloat(data->lineSpacing, value))
        return;
    data->lineSpacing = value;
    SetNeedUpdate(UpdateFlags::UpdateText);
}

// Looks the renderer up on first use and again on later calls as long as none was found, so
// callers must still expect null.
Ref<VE::Renderer> sk2dTextMesh::get_CachedRenderer()
{
    if (!_cachedRenderer)
        _cachedRenderer = get_renderer();
    return _cachedRenderer;
}

// The renderer's own order wins when there is one; the stored renderLayer answers only for an
// object without a renderer.
int32_t sk2dTextMesh::get_SortingOrder()
{
    Ref<VE::Renderer> r = get_CachedRenderer();
    return r ? r->get_sortingOrder() : data->renderLayer;
}

void sk2dTextMesh::set_SortingOrder(int32_t value)
{
    Ref<VE::Renderer> r = get_CachedRenderer();
    if (r && r->get_sortingOrder() == value)
        return;
    UpgradeData();
    data->renderLayer = value;
    if (r)
        r->set_sortingOrder(value);
}

// Stricter than the inlineStyling setting: it also demands a resolved font with texture gradients.
// The commit and the character count look at data->inlineStyling alone, so colour codes work
// without such a font.
bool sk2dTextMesh::get_useInlineStyling()
{
    InitInstance();
    return data->inlineStyling && _fontInst && _fontInst->textureGradients;
}

// Flushes the whole queue, not just this mesh: other text meshes with pending changes are
// committed too.
void sk2dTextMesh::Commit()
{
    sk2dUpdateManager::FlushQueues();
}

// Fills the instance only when it is empty. A changed font is picked up by set_font, ForceBuild or
// Awake, which assign it directly.
void sk2dTextMesh::InitInstance()
{
    if (!_fontInst && data && data->font)
        _fontInst = data->font->get_inst();
}

Ref<String> sk2dTextMesh::FormatText(Ref<String> unformattedString)
{
    InitInstance();
    return sk2dTextGeomGen::FormatText(data, _fontInst, unformattedString);
}

// Keeps the formatted text non-null even when data->text is null, so the generator gets an empty
// string instead.
void sk2dTextMesh::FormatText()
{
    _formattedText = FormatText(data->text);
    if (!_formattedText)
        _formattedText = String::Empty();
}

// Tints the generator's colours into a separate array. The source is left untouched, because
// tinting the result of an earlier pass again would darken the text with each colour change. The
// first two vertices of each quad take color; the last two take color2 when the gradient is on and
// color otherwise. The shorter array limits the loop, so a null one means no work.
void sk2dTextMesh::SetColors(ArrayOf<Color32> dest, ArrayOf<Color32> source)
{
    const Color32 top = Color32(data->color);
    const Color32 bottom = Color32(data->useGradient ? data->color2 : data->color);
    const bool premultiplied = _fontInst && _fontInst->premultipliedAlpha;
    const int32_t n = std::min(LengthOf(dest), LengthOf(source));
    for (int32_t i = 0; i < n; ++i)
    {
        const Color32 base = i % 4 < 2 ? top : bottom;
        const Color32 u = (*source)[i];
        // Integer product scaled back to 0..255 and rounded down: 200 tinted by 128 gives 25600 /
        // 255 = 100. White (255) leaves a channel unchanged.
        int32_t r = u.r * base.r / 255, g = u.g * base.g / 255, b = u.b * base.b / 255, a = u.a * base.a / 255;
        // The already tinted alpha is used, so the steps cannot be swapped. Continuing the
        // example, a red of 100 with an alpha of 128 becomes 12800 / 255 = 50.
        if (premultiplied)
        {
            r = r * a / 255;
            g = g * a / 255;
            b = b * a / 255;
        }
        (*dest)[i] = Color32(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                             static_cast<uint8_t>(a));
    }
}

void sk2dTextMesh::SendBounds()
{
    mesh->RecalculateBounds();
    mesh->set_bounds(sk2dBaseSprite::AdjustedMeshBounds(mesh->get_bounds(), data->renderLayer));
}

// The box the mesh's recalculation gives for the vertices just sent (the mesh
// has no blend shapes, and sending the vertices already refreshed its sub-mesh
// boxes), adjusted to the sorting depth, without walking the mesh again.
void sk2dTextMesh::SendVertexBounds()
{
    // The box below starts from the first vertex, so an empty array has to take the mesh's own
    // recalculation instead.
    const int32_t n = vertices ? vertices->Length() : 0;
    if (n == 0)
    {
        SendBounds();
        return;
    }
    const Vector3* v = vertices->Data();
    Vector3 lo = v[0], hi = v[0];
    // Runs over all slots, including those the text does not fill, since their vertices are part
    // of the mesh as well. Corners (0, 0, 0) and (20, 20, 0) give a centre of (10, 10, 0) and a
    // size of (20, 20, 0).
    for (int32_t i = 1; i < n; ++i)
    {
        lo = Vector3(std::min(lo.x, v[i].x), std::min(lo.y, v[i].y), std::min(lo.z, v[i].z));
        hi = Vector3(std::max(hi.x, v[i].x), std::max(hi.y, v[i].y), std::max(hi.z, v[i].z));
    }
    const VE::Bounds box((lo + hi) * 0.5f, hi - lo);
    mesh->set_bounds(sk2dBaseSprite::AdjustedMeshBounds(box, data->renderLayer));
}

// Raising UpdateBuffers gets past the test in Init() that otherwise returns as soon as a mesh
// exists.
void sk2dTextMesh::Init(bool force)
{
    if (force)
        updateFlags = static_cast<UpdateFlags>(static_cast<int32_t>(updateFlags) |
                                               static_cast<int32_t>(UpdateFlags::UpdateBuffers));
    Init();
}

// Allocates new arrays, generates text and indices, and sends everything to the mesh, creating
// that on first use. Without a font instance it returns and leaves the flags as they are, so the
// caller resolves the font first.
void sk2dTextMesh::Init()
{
    if (!_fontInst || (!Raised(UpdateFlags::UpdateBuffers) && mesh))
        return;
    _fontInst->InitDictionary();
    // Formatting comes before the generator data is assembled, because that record is handed the
    // formatted string.
    FormatText();
    Ref<GeomData> geom = sk2dTextGeomGen::Data(data, _fontInst, _formattedText);
    int32_t nv = 0, ni = 0;
    // The sizes follow the slots, not the text length: 16 slots give 64 vertices and 96 indices
    // even for a single letter. That is why a later text change can reuse the arrays.
    sk2dTextGeomGen::GetTextMeshGeomDesc(nv, ni, geom);
    vertices = objrt::Array<Vector3>::New(nv);
    uvs = objrt::Array<Vector2>::New(nv);
    colors = objrt::Array<Color32>::New(nv);
    untintedColors = objrt::Array<Color32>::New(nv);
    if (_fontInst->textureGradients)
        uv2 = objrt::Array<Vector2>::New(nv);
    Ref<objrt::Array<int32_t>> indices = objrt::Array<int32_t>::New(ni);
    sk2dTextGeomGen::SetTextMeshGeom(vertices, uvs, uv2, untintedColors, 0, geom);
    // A packed font's colours go out without a tint, so both fields share one array; otherwise
    // colors receives the tinted copy.
    if (_fontInst->isPacked)
        colors = untintedColors;
    else
        SetColors(colors, untintedColors);
    sk2dTextGeomGen::SetTextMeshIndices(indices, 0, 0, geom);
    if (!mesh)
    {
        if (!meshFilter)
            meshFilter = get_gameObject()->GetComponent<VE::MeshFilter>();
        mesh = objrt::New<VE::Mesh>();
        // The mesh can be rebuilt from the settings at any time, so it is kept out of saved
        // scenes.
        mesh->set_hideFlags(VE::HideFlags::DontSave);
        if (meshFilter)
            meshFilter->set_mesh(mesh);
    }
    else
        mesh->Clear();
    // An existing mesh was cleared above because its old triangles could point past the end of a
    // shorter vertex array. The vertices are sent before the triangles that index them.
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    if (data->font && data->font->textureGradients)
        mesh->set_uv2(uv2);
    mesh->set_triangles(indices);
    mesh->set_colors32(colors);
    SendBounds();
    updateFlags = UpdateFlags::UpdateNone;
}

// Picks the cheapest update that covers the raised flags. A missing mesh forces the full build
// whatever the flags say, which is how a component that woke without a font gets its first mesh
// once one is set.
void sk2dTextMesh::DoNotUse__CommitInternal()
{
    InitInstance();
    if (!_fontInst)
        return;
    _fontInst->InitDictionary();
    if (Raised(UpdateFlags::UpdateBuffers) || !mesh)
    {
        Init();
        updateFlags = UpdateFlags::UpdateNone;
        return;
    }
    // Regenerates into the existing arrays. The slot count cannot have changed through
    // set_maxChars, since that raises UpdateBuffers and is handled above, so the triangles stay
    // valid and are not sent again.
    if (Raised(UpdateFlags::UpdateText))
    {
        FormatText();
        Ref<GeomData> geom = sk2dTextGeomGen::Data(data, _fontInst, _formattedText);
        sk2dTextGeomGen::SetTextMeshGeom(vertices, uvs, uv2, untintedColors, 0, geom);
        mesh->set_vertices(vertices);
        mesh->set_uv(uvs);
        if (_fontInst->textureGradients)
            mesh->set_uv2(uv2);
        if (_fontInst->isPacked)
        {
            colors = untintedColors;
            mesh->set_colors32(colors);
        }
        // Inline codes may have changed the untinted colours along with the text, so the tint step
        // below has to run even if no colour was set.
        if (data->inlineStyling)
            updateFlags = static_cast<UpdateFlags>(static_cast<int32_t>(updateFlags) |
                                                   static_cast<int32_t>(UpdateFlags::UpdateColors));
        SendVertexBounds();
    }
    // Packed fonts never reach the tint step: their colours were sent with the text, unmodified.
    if ((data->font && data->font->isPacked) || !Raised(UpdateFlags::UpdateColors))
    {
        updateFlags = UpdateFlags::UpdateNone;
        return;
    }
    SetColors(colors, untintedColors);
    mesh->set_colors32(colors);
    updateFlags = UpdateFlags::UpdateNone;
}

// Resolves the font instance anew even when one is cached, so a rebuilt font takes effect, then
// rebuilds the buffers at once instead of queueing.
void sk2dTextMesh::ForceBuild()
{
    if (data->font)
    {
        _fontInst = data->font->get_inst();
        UpdateMaterial();
    }
    Init(true);
}

// Without a font, or with one that names no collection, the answer is true for whichever
// collection is asked about.
bool sk2dTextMesh::UsesSpriteCollection(Ref<sk2dSpriteCollectionData> spriteCollection)
{
    if (!data->font || !data->font->spriteCollection)
        return true;
    return VE::Object::op_Equality(data->font->spriteCollection, spriteCollection);
}

// Assigns the material only when it differs from the renderer's current one; without a renderer or
// font instance nothing happens.
void sk2dTextMesh::UpdateMaterial()
{
    Ref<VE::Renderer> r = get_CachedRenderer();
    if (!r || !_fontInst)
        return;
    if (VE::Object::op_Inequality(r->get_sharedMaterial(), _fontInst->materialInst))
        r->set_material(_fontInst->materialInst);
}

// Counts the characters of the formatted text, so line breaks added by wrapping are present but
// skipped. Pending text or buffer changes are formatted first, otherwise the count would describe
// the previous text; the flags stay raised for the commit.
int32_t sk2dTextMesh::NumTotalCharacters()
{
    InitInstance();
    if (Raised(UpdateFlags::UpdateText) || Raised(UpdateFlags::UpdateBuffers))
        FormatText();
    if (!_fontInst)
        return 0;
    const std::u16string_view s = _formattedText ? _formattedText->View() : std::u16string_view();
    int32_t count = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        int32_t k = 0;
        _fontInst->Glyph(s[i], k);
        if (k == '\n')
            continue;
        if (data->inlineStyling && s[i] == u'^' && i + 1 < s.size())
        {
            // An escaped caret counts once for its two characters.
            if (s[i + 1] == u'^')
            {
                ++count;
                ++i;
            }
            else
                i += static_cast<size_t>(GetInlineStyleCommandLength(s[i + 1]));
            continue;
        }
        ++count;
    }
    return count;
}

// Text beyond the slots is not drawn: 20 characters with 16 slots give 16.
int32_t sk2dTextMesh::NumDrawnCharacters()
{
    return std::min(sk2dTextGeomGen::SlotCount(data), NumTotalCharacters());
}

// Measures the string as passed, without word wrapping; GetEstimatedMeshBoundsForString wraps it
// first. The height comes back negative because lines run downwards: one line of height 20 gives
// -20.
Vector2 sk2dTextMesh::GetMeshDimensionsForString(Ref<String> str)
{
    InitInstance();
    if (!_fontInst)
        return Vector2(0, 0);
    return sk2dTextGeomGen::GetMeshDimensionsForString(str, sk2dTextGeomGen::Data(data, _fontInst, _formattedText));
}

VE::Bounds sk2dTextMesh::GetEstimatedMeshBoundsForString(Ref<String> str)
{
    InitInstance();
    if (!_fontInst)
        return VE::Bounds(Vector3(0, 0, 0), Vector3(0, 0, 0));
    Ref<GeomData> geom = sk2dTextGeomGen::Data(data, _fontInst, _formattedText);
    const Vector2 dims = sk2dTextGeomGen::GetMeshDimensionsForString(FormatText(str), geom);
    const float y0 = sk2dTextGeomGen::GetYAnchorForHeight(dims.y, geom);
    const float x0 = sk2dTextGeomGen::GetXAnchorForWidth(dims.x, geom);
    // The anchor gives the pen position of the first line, and glyphs stand above the pen, so the
    // box is raised by one line height. Two lines with L = 20 and a lower anchor have dims.y = -40
    // and y0 = 20: the centre is 20 - 20 + 20 = 20 and the height 40, so the box spans 0 to 40.
    const float L = data->scale.y * (data->lineSpacing + _fontInst->lineHeight);
    return VE::Bounds(Vector3(x0 + dims.x * 0.5f, y0 + dims.y * 0.5f + L, 0),
                      Vector3(dims.x, -dims.y, 0)); // a size: the extents are half of it
}

// Derives one scale factor from the camera for this object's layer, or else from the main camera,
// and applies it to all three axes. With no camera at all the factor stays 1.
void sk2dTextMesh::MakePixelPerfect()
{
    InitInstance();
    float s = 1.0f;
    Ref<sk2dCamera> camera = sk2dCamera::CameraForLayer(get_gameObject()->get_layer());
    if (camera)
    {
        if (_fontInst && _fontInst->version <= 0)
            VE::Debug::LogError(OBJRT_STR("Need to rebuild font."));
        const float d = get_transform()->get_position().z - camera->get_transform()->get_position().z;
        s = (_fontInst ? _fontInst->halfTargetHeight * _fontInst->invOrthoSize : 1.0f) * camera->GetSizeAtDistance(d);
    }
    else if (Ref<VE::Camera> main = VE::Camera::get_main())
    {
        if (main->get_orthographic())
            s = main->get_orthographicSize();
        else
        {
            const float d = get_transform()->get_position().z - main->get_transform()->get_position().z;
            s = sk2dPixelPerfectHelper::CalculateScaleForPerspectiveCamera(main->get_fieldOfView(), d);
        }
        // Cancels the orthographic size the font was built for: a camera size of 5 and an
        // invOrthoSize of 0.1 give a scale of 0.5.
        if (_fontInst)
            s *= _fontInst->invOrthoSize;
    }
    // Only the magnitude is replaced. A mirrored text keeps its sign: (-2, 1, 1) with a factor of
    // 0.5 becomes (-0.5, 0.5, 0.5).
    const Vector3 c = get_scale();
    set_scale(Vector3(VE::Mathf::Sign(c.x) * s, VE::Mathf::Sign(c.y) * s, VE::Mathf::Sign(c.z) * s));
}

// The settings are upgraded before the font is read from them, and the first build happens here
// directly instead of through the queue.
void sk2dTextMesh::Awake()
{
    UpgradeData();
    if (data->font)
        _fontInst = data->font->get_inst();
    updateFlags = UpdateFlags::UpdateBuffers;
    if (data->font)
    {
        Init();
        UpdateMaterial();
    }
    // Cleared even when no font was there to build with, because only a change from UpdateNone
    // queues the mesh; a font set later then triggers the build.
    updateFlags = UpdateFlags::UpdateNone;
}

// The generated mesh is an object of its own and does not go away with the component, so it is
// destroyed here. The filter's current mesh takes precedence over the field, and the filter is
// emptied so that it does not keep a destroyed mesh.
void sk2dTextMesh::OnDestroy()
{
    if (!meshFilter)
        meshFilter = get_gameObject()->GetComponent<VE::MeshFilter>();
    if (meshFilter)
        mesh = meshFilter->get_sharedMesh();
    if (mesh)
    {
        VE::Object::DestroyImmediate(mesh, true);
        if (meshFilter)
            meshFilter->set_mesh(nullptr);
    }
}

void sk2dUpdateManager::ctor()
{
    VE::RiziBehaviour::ctor();
    textMeshes = objrt::New<TextMeshes>(64);
}

// Tries the cached instance, then one already in the scene, and only then creates a hidden object.
// That object survives scene loads, so the queue stays available across them.
Ref<sk2dUpdateManager> sk2dUpdateManager::get_Instance()
{
    Statics& s = S();
    if (!s.inst)
    {
        s.inst = VE::Object::FindObjectOfType<sk2dUpdateManager>();
        if (!s.inst)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(OBJRT_STR("@sk2dUpdateManager"));
            go->set_hideFlags(static_cast<VE::HideFlags>(3));
            s.inst = go->AddComponent<sk2dUpdateManager>();
            VE::Object::DontDestroyOnLoad(go);
        }
    }
    return s.inst;
}

// Does not look for duplicates; SetNeedUpdate keeps them rare, and a repeated entry of a built
// mesh finds its flags already cleared.
void sk2dUpdateManager::QueueCommit(Ref<sk2dTextMesh> textMesh)
{
    get_Instance()->textMeshes->Add(textMesh);
}

void sk2dUpdateManager::FlushQueues()
{
    get_Instance()->FlushQueuesInternal();
}

// Commits in the order of queueing, skips null entries and empties the list afterwards so that the
// next frame starts afresh.
void sk2dUpdateManager::FlushQueuesInternal()
{
    const int32_t count = textMeshes->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<sk2dTextMesh> t = textMeshes->get_Item(i);
        if (t)
            t->DoNotUse__CommitInternal();
    }
    textMeshes->Clear();
}

void sk2dUpdateManager::OnEnable()
{
    StartCoroutine(coSuperLateUpdate());
}

void sk2dUpdateManager::LateUpdate()
{
    FlushQueuesInternal();
}

// Contains no yield, so it flushes once for each start in OnEnable and does not repeat per frame;
// LateUpdate does the regular work.
objrt::Coro sk2dUpdateManager::coSuperLateUpdate()
{
    FlushQueuesInternal();
    co_return;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dTextMesh::UpdateFlags, "", "UpdateFlags")
{
    c.Nested<game::sk2dTextMesh>();
    // Powers of two, so that several pending updates fit into one value.
    c.Enum({{"UpdateNone", 0}, {"UpdateText", 1}, {"UpdateColors", 2}, {"UpdateBuffers", 4}});
}

OBJRT_REGISTER(game::sk2dTextMesh, "", "sk2dTextMesh")
{
    using T = game::sk2dTextMesh;
    c.Implements<game::sk2dRuntime::ISpriteCollectionForceBuild>();
    c.Field("_fontInst", &T::_fontInst, Private | NotSerialized);
    c.Field("_formattedText", &T::_formattedText, Private | NotSerialized);
    c.Field("_font", &T::_font, Private);
    // An attribute belongs to the field registered just before it, so each pair of lines has to
    // stay together when fields are added or moved.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_text", &T::_text, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_color", &T::_color, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_color2", &T::_color2, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_useGradient", &T::_useGradient, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_textureGradient", &T::_textureGradient, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_anchor", &T::_anchor, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_scale", &T::_scale, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_kerning", &T::_kerning, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_maxChars", &T::_maxChars, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_inlineStyling", &T::_inlineStyling, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_formatting", &T::_formatting, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_wordWrapWidth", &T::_wordWrapWidth, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("spacing", &T::spacing, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("lineSpacing", &T::lineSpacing, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("data", &T::data, Private);
    c.Attr<VantaEngine::SerializeField>();
    // From here on the fields hold runtime state that Awake or a build recreates, hence
    // NotSerialized.
    c.Field("vertices", &T::vertices, Private | NotSerialized);
    c.Field("uvs", &T::uvs, Private | NotSerialized);
    c.Field("uv2", &T::uv2, Private | NotSerialized);
    c.Field("colors", &T::colors, Private | NotSerialized);
    c.Field("untintedColors", &T::untintedColors, Private | NotSerialized);
    c.Field("updateFlags", &T::updateFlags, Private | NotSerialized);
    c.Field("mesh", &T::mesh, Private | NotSerialized);
    c.Field("meshFilter", &T::meshFilter, Private | NotSerialized);
    c.Field("_cachedRenderer", &T::_cachedRenderer, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // A null setter registers the property as read-only.
    c.Property("FormattedText", &T::get_FormattedText, nullptr);
    c.Property("font", &T::get_font, &T::set_font);
    c.Property("text", &T::get_text, &T::set_text);
    c.Property("color", &T::get_color, &T::set_color);
    c.Property("color2", &T::get_color2, &T::set_color2);
    c.Property("useGradient", &T::get_useGradient, &T::set_useGradient);
    c.Property("anchor", &T::get_anchor, &T::set_anchor);
    c.Property("scale", &T::get_scale, &T::set_scale);
    c.Property("kerning", &T::get_kerning, &T::set_kerning);
    c.Property("maxChars", &T::get_maxChars, &T::set_maxChars);
    c.Property("textureGradient", &T::get_textureGradient, &T::set_textureGradient);
    c.Property("inlineStyling", &T::get_inlineStyling, &T::set_inlineStyling);
    c.Property("formatting", &T::get_formatting, &T::set_formatting);
    c.Property("wordWrapWidth", &T::get_wordWrapWidth, &T::set_wordWrapWidth);
    c.Property("Spacing", &T::get_Spacing, &T::set_Spacing);
    c.Property("LineSpacing", &T::get_LineSpacing, &T::set_LineSpacing);
    c.Property("SortingOrder", &T::get_SortingOrder, &T::set_SortingOrder);
    c.Property("CachedRenderer", &T::get_CachedRenderer, nullptr);
    c.Property("useInlineStyling", &T::get_useInlineStyling, nullptr);
    c.Method("Commit", &T::Commit);
    c.Method("DoNotUse__CommitInternal", &T::DoNotUse__CommitInternal);
    // Init is overloaded, so the signature has to be spelled out to choose the function; the same
    // applies to FormatText below.
    c.Method<void()>("Init", &T::Init);
    c.Method<void(bool)>("Init", &T::Init);
    // Virtual because, like UsesSpriteCollection, it is reached through the interface registered
    // above.
    c.Method("ForceBuild", &T::ForceBuild, Public | Virtual);
    c.Method("UsesSpriteCollection", &T::UsesSpriteCollection, Public | Virtual);
    c.Method("UpdateMaterial", &T::UpdateMaterial);
    c.Method("NumTotalCharacters", &T::NumTotalCharacters);
    c.Method("NumDrawnCharacters", &T::NumDrawnCharacters);
    c.Method("GetMeshDimensionsForString", &T::GetMeshDimensionsForString);
    c.Method("GetEstimatedMeshBoundsForString", &T::GetEstimatedMeshBoundsForString);
    c.Method<objrt::Ref<System::String>(objrt::Ref<System::String>)>("FormatText", &T::FormatText);
    c.Method<void()>("FormatText", &T::FormatText);
    c.Method("MakePixelPerfect", &T::MakePixelPerfect);
    c.Method("InitInstance", &T::InitInstance);
    c.Method("GetInlineStyleCommandLength", &T::GetInlineStyleCommandLength);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}

OBJRT_REGISTER(game::sk2dUpdateManager, "", "sk2dUpdateManager")
{
    using T = game::sk2dUpdateManager;
    c.Field("textMeshes", &T::textMeshes, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("Instance", &T::get_Instance, nullptr);
    c.Method("QueueCommit", &T::QueueCommit);
    c.Method("FlushQueues", &T::FlushQueues);
    c.Method("FlushQueuesInternal", &T::FlushQueuesInternal);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
    c.Method("coSuperLateUpdate", &T::coSuperLateUpdate, Private);
}
