/*
 * Each type lists its fields once in a templated Transfer, and whichever visitor is passed walks
 * them in that order. GUIStyleData nests the smaller types' transfers inside its own. The order of
 * the calls, the field names and the Align calls together are the serialized layout, so reordering
 * members is harmless but reordering calls changes the format.
 */
#pragma once
// The native value behind a script GUIStyle (its field `m_Ptr`): the name, eight
// states of {background, text colour}, four offsets, the font and the remaining
// settings, in the style's serialized form. The references are held as instance ids;
// the read visitor resolves the file's references to them and the remap visitor maps
// them.
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Object.h"

#include <cstdint>
#include <string>

namespace gui_style
{
// Instance ids of the style's references as the transfer visitors see them.
struct Reference
{
    InstanceID instanceID = 0;
    InstanceID GetInstanceID() const { return instanceID; }
    void SetInstanceID(InstanceID id) { instanceID = id; }
};

// A type-tree visitor is shown the reference as a node with two integer children, while other
// visitors handle it whole through TransferPPtr. As the choice is made at compile time, a visitor
// needs only the functions its own branch calls.
template <class TransferFunction>
void TransferReference(TransferFunction& transfer, Reference& reference, const char* name, const char* typeName)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        // These locals only give the two children a type; nothing is copied from them into the
        // reference.
        int32_t fileID = 0;
        int32_t pathID = 0;
        transfer.OpenField(name, typeName, &reference, 0);
        transfer.Transfer(fileID, "m_FileID", 1);
        transfer.Transfer(pathID, "m_PathID", 1);
        transfer.CloseField();
    }
    else
        transfer.TransferPPtr(reference);
}

struct Color
{
    float r = 0, g = 0, b = 0, a = 1;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r", 1);
        transfer.Transfer(g, "g", 1);
        transfer.Transfer(b, "b", 1);
        transfer.Transfer(a, "a", 1);
    }
};

struct State
{
    Reference background; // a Texture2D
    Color textColor;      // opaque black by default
    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Reference has no Transfer of its own, so it goes through the helper, which also needs
        // the type name spelled out.
        TransferReference(transfer, background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(textColor, "m_TextColor");
    }
};

struct Offset
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Both sides of an axis come together: left, right, then top, bottom, not in clockwise
        // order.
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};
}

struct GUIStyleData
{
    std::string name;
    gui_style::State states[8];
    gui_style::Offset border, margin, padding, overflow;
    gui_style::Reference font; // a Font
    // Held as plain integers: Transfer checks no range, so code that turns them into enumerations
    // receives whatever the data contained.
    int32_t fontSize = 0, fontStyle = 0, alignment = 0;
    bool wordWrap = false, richText = false;
    int32_t textClipping = 0, imagePosition = 0;
    Vector2f contentOffset{0, 0};
    float fixedWidth = 0, fixedHeight = 0;
    bool stretchWidth = false, stretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Index i here names states[i], so the two orders must match. The second half repeats the
        // first for the On variants: states[1] is m_Hover and states[1 + 4] is m_OnHover.
        static const char* const kStates[8] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                               "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        transfer.Transfer(name, "m_Name");
        // A name can have any length, so the position is realigned before the states.
        transfer.Align();
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(states[i], kStates[i]);
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        gui_style::TransferReference(transfer, font, "m_Font", "PPtr<Font>");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        // One alignment covers both flags; adding one between them would shift the fields that
        // follow.
        transfer.Align();
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset");
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        // Realigned after the last flags too, so that whatever follows the style starts on a
        // boundary.
        transfer.Align();
    }
};
