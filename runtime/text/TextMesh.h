#pragma once
// A string shown as a mesh in the scene: the text is laid out through the text
// generator cache, copied into a mesh of the component's own (scaled to scene units,
// y flipped upward and placed by the anchor) and handed to the game object's mesh
// renderer. The mesh is rebuilt after loading and whenever a dynamic font rebuilds its
// texture; nothing happens per frame. Main thread only.
#include "runtime/core/math/Color.h"
#include "runtime/objects/Component.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <string>

class Font;
class Mesh;

class TextMesh : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 102;

    TextMesh(MemoryLabel label, int mode);
    // Destroys the mesh at once.
    ~TextMesh() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // The component part; then, on an active game object, the mesh goes to the
    // renderer and is built.
    void PostLoad(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // The "OnDidAddComponent" handler.
    static void InitClass();

    // The component's mesh, made on the first call.
    Mesh* GetMesh();
    // m_Font, or the built-in "Arial.ttf" when it is null.
    Font* GetFont() const;
    // Lays the text out and refreshes the mesh and the renderer.
    void RebuildMesh();
    // Gives the mesh to the game object's mesh renderer when the game object is active.
    void AssignMeshToRenderer();

    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_RichText = true;

private:
    InstanceID m_Mesh = 0;
};

// Rebuilds the mesh of every live text mesh (after a font texture rebuild).
void RebuildAllTextMeshes();
