/*
 * Holds a text's font, style and capacity next to the arrays and the mesh that its quads end up
 * in, and declares the one manager object whose list ties the text meshes together. The text mesh
 * half is a bag of properties plus the flags that say how much of the arrays is out of date. The
 * manager half is static at its entry points, so a text mesh can reach the queue without holding a
 * manager. Counting and measuring methods sit beside the commit path and answer for a string or
 * for the current text.
 */
#pragma once
// Bitmap-font text as a mesh on its game object. Setters only raise dirty flags
// and queue the text mesh once with the update manager, which commits every
// queued text mesh in one pass before any 2D camera renders, in its LateUpdate,
// or when anyone calls Commit; a commit redoes only what the flags ask for (the
// buffers, the geometry or the colours).
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/Mesh.h"
#include "api/Renderer.h"
#include "objrt/coro.h"
#include "game/sprites/sk2dBaseSprite.h"
#include "game/sprites/sk2dTextGeomGen.h"

namespace game
{
class sk2dTextMesh : public VantaEngine::RiziBehaviour, public sk2dRuntime::ISpriteCollectionForceBuild
{
    OBJRT_CLASS(sk2dTextMesh, VantaEngine::RiziBehaviour)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Color = VantaEngine::Color;
    using Color32 = VantaEngine::Color32;
    // Arrays are held by reference and can be null, so test the reference before reading a length.
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;

    // The values are separate bits, so several kinds of work can wait at once: text and buffers
    // together make 1 + 4 = 5.
    enum class UpdateFlags : int32_t
    {
        UpdateNone = 0,
        UpdateText = 1,
        UpdateColors = 2,
        UpdateBuffers = 4,
    };

    objrt::Ref<sk2dFontData> _fontInst;
    objrt::Ref<System::String> _formattedText;
    objrt::Ref<sk2dFontData> _font;
    objrt::Ref<System::String> _text;
    Color _color;
    Color _color2;
    objrt::Bool _useGradient;
    int32_t _textureGradient;
    VantaEngine::TextAnchor _anchor;
    Vector3 _scale;
    objrt::Bool _kerning;
    // Capacity in characters, not the length of the text. It tops out at 16250, which at four
    // vertices a character is 65000, within the reach of 16-bit indices.
    int32_t _maxChars;
    objrt::Bool _inlineStyling;
    objrt::Bool _formatting;
    int32_t _wordWrapWidth;
    float spacing;
    float lineSpacing;
    objrt::Ref<sk2dTextMeshData> data;
    // Sized by _maxChars, four entries a character, so 32 characters take 128 entries even for a
    // text of two. Slots past the end of the text hold zero positions, which draw nothing.
    ArrayOf<Vector3> vertices;
    ArrayOf<Vector2> uvs;
    ArrayOf<Vector2> uv2;
    ArrayOf<Color32> colors;
    ArrayOf<Color32> untintedColors;
    // Back at UpdateNone once a commit has run. A value that is set again unchanged leaves it
    // there and queues nothing.
    UpdateFlags updateFlags;
    objrt::Ref<VantaEngine::Mesh> mesh;
    objrt::Ref<VantaEngine::MeshFilter> meshFilter;
    objrt::Ref<VantaEngine::Renderer> _cachedRenderer;

    void ctor();

    // Returns the stored string as it stands and formats nothing, so it is as fresh as the last
    // write to _formattedText.
    objrt::Ref<System::String> get_FormattedText() { return _formattedText; }
    objrt::Ref<sk2dFontData> get_font();
    void set_font(objrt::Ref<sk2dFontData> value);
    objrt::Ref<System::String> get_text();
    void set_text(objrt::Ref<System::String> value);
    Color get_color();
    void set_color(Color value);
    Color get_color2();
    void set_color2(Color value);
    bool get_useGradient();
    void set_useGradient(bool value);
    VantaEngine::TextAnchor get_anchor();
    void set_anchor(VantaEngine::TextAnchor value);
    Vector3 get_scale();
    void set_scale(Vector3 value);
    bool get_kerning();
    void set_kerning(bool value);
    int32_t get_maxChars();
    void set_maxChars(int32_t value);
    int32_t get_textureGradient();
    void set_textureGradient(int32_t value);
    bool get_inlineStyling();
    void set_inlineStyling(bool value);
    bool get_formatting();
    void set_formatting(bool value);
    int32_t get_wordWrapWidth();
    void set_wordWrapWidth(int32_t value);
    float get_Spacing();
    void set_Spacing(float value);
    float get_LineSpacing();
    void set_LineSpacing(float value);
    int32_t get_SortingOrder();
    void set_SortingOrder(int32_t value);
    objrt::Ref<VantaEngine::Renderer> get_CachedRenderer();
    bool get_useInlineStyling();

    void Commit();
    void DoNotUse__CommitInternal();
    void Init();
    void Init(bool force);
    void ForceBuild() override;
    bool UsesSpriteCollection(objrt::Ref<sk2dSpriteCollectionData> spriteCollection) override;
    void UpdateMaterial();
    int32_t NumTotalCharacters();
    int32_t NumDrawnCharacters();
    Vector2 GetMeshDimensionsForString(objrt::Ref<System::String> str);
    VantaEngine::Bounds GetEstimatedMeshBoundsForString(objrt::Ref<System::String> str);
    objrt::Ref<System::String> FormatText(objrt::Ref<System::String> unformattedString);
    void FormatText();
    void MakePixelPerfect();
    void InitInstance();
    // Asks the geometry generator, so that code stepping over style codes agrees with the code
    // that lays the text out.
    static int32_t GetInlineStyleCommandLength(int32_t cmdSymbol)
    {
        return sk2dTextGeomGen::GetInlineStyleCommandLength(cmdSymbol);
    }

    void Awake();
    void OnDestroy();

private:
    void UpgradeData();
    void SetNeedUpdate(UpdateFlags flag);
    // True when the two masks share a bit. With 5 raised (text and buffers), asking for
    // UpdateColors gives 5 & 2 = 0, so false; asking for UpdateNone gives false whatever is
    // raised.
    bool Raised(UpdateFlags flag) const
    {
        return (static_cast<int32_t>(updateFlags) & static_cast<int32_t>(flag)) != 0;
    }
    void SetColors(ArrayOf<Color32> dest, ArrayOf<Color32> source);
    void SendBounds();
    void SendVertexBounds();
};

// Commits the queued text meshes: lives for the rest of the run once made.
class sk2dUpdateManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUpdateManager, VantaEngine::RiziBehaviour)

public:
    using TextMeshes = System::Collections::Generic::List<objrt::Ref<sk2dTextMesh>>;

    // The slot belongs to the class, not to an object, so every caller of get_Instance ends up at
    // the same queue.
    struct Statics
    {
        objrt::Ref<sk2dUpdateManager> inst;
    };
    static Statics& S() { return objrt::StaticsOf<sk2dUpdateManager>(); }

    // Holds references, so a text mesh can be destroyed while it is still listed here; a flush has
    // to pass over such entries.
    objrt::Ref<TextMeshes> textMeshes;

    void ctor();
    static objrt::Ref<sk2dUpdateManager> get_Instance();
    static void QueueCommit(objrt::Ref<sk2dTextMesh> textMesh);
    static void FlushQueues();
    void FlushQueuesInternal();
    void OnEnable();
    void LateUpdate();
    objrt::Coro coSuperLateUpdate();
};
} // namespace game
