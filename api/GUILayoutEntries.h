#pragma once
// The automatic-layout tree: VantaEngine.GUILayoutOption (a caller's override of an
// entry's limits or stretch), GUILayoutEntry (one control's size limits, stretch
// weights, style and solved rectangle), the content-sized entries GUIWordWrapSizer
// and GUIGridSizer, and GUILayoutGroup (an entry stacking its children along one
// axis, collapsing neighbouring margins and sharing extra space by weight).
//
// A tree is solved by four recursive passes in this order: CalcWidth (limits bottom
// up), SetHorizontal (x and width top down), CalcHeight, SetVertical; heights come
// after widths so that a word-wrapped entry is measured at the width it received.
#include "api/GUIStyle.h"
#include "api/values/Geometry.h"
#include "objrt/array.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include "System/Collections/Generic/List.h"

#include <cstdint>

namespace VantaEngine
{
class GUILayoutOption : public System::Object
{
    OBJRT_CLASS(GUILayoutOption, System::Object)

public:
    enum class Type : int32_t
    {
        fixedWidth = 0,
        fixedHeight = 1,
        minWidth = 2,
        maxWidth = 3,
        minHeight = 4,
        maxHeight = 5,
        stretchWidth = 6,
        stretchHeight = 7,
        alignStart = 8,
        alignMiddle = 9,
        alignEnd = 10,
        alignJustify = 11,
        equalSize = 12,
        spacing = 13,
    };

    Type type;
    // A boxed float for the six size kinds, a boxed int for the stretch kinds and spacing.
    objrt::Ref<System::Object> value;

    void ctor(Type type, objrt::Ref<System::Object> value);
};

using GUILayoutOptionArray = objrt::Array<objrt::Ref<GUILayoutOption>>;

class GUILayoutEntry : public System::Object
{
    OBJRT_CLASS(GUILayoutEntry, System::Object)

public:
    float minWidth, maxWidth, minHeight, maxHeight;
    Rect rect;
    int32_t stretchWidth, stretchHeight;
    objrt::Ref<GUIStyle> m_Style;

    struct Statics
    {
        Rect kDummyRect;
        // The indentation of ToString, in spaces.
        int32_t indent;
        static void Init(Statics& s)
        {
            s.kDummyRect = Rect(0, 0, 1, 1);
            s.indent = 0;
        }
    };
    static Statics& S() { return objrt::StaticsOf<GUILayoutEntry>(); }

    // A null style becomes GUIStyle.none.
    void ctor(float _minWidth, float _maxWidth, float _minHeight, float _maxHeight, objrt::Ref<GUIStyle> _style);
    // The style is used as given (null fails in ApplyStyleSettings); the options apply after it.
    void ctor(float _minWidth, float _maxWidth, float _minHeight, float _maxHeight, objrt::Ref<GUIStyle> _style,
              objrt::Ref<GUILayoutOptionArray> options);

    objrt::Ref<GUIStyle> get_style() { return m_Style; }
    void set_style(objrt::Ref<GUIStyle> value);

    virtual objrt::Ref<RectOffset> get_margin();
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width);
    virtual void SetVertical(float y, float height);
    virtual void ApplyStyleSettings(objrt::Ref<GUIStyle> style);
    virtual void ApplyOptions(objrt::Ref<GUILayoutOptionArray> options);
    objrt::Ref<System::String> ToString() override;

    // True for an entry made by GUILayout.Space or FlexibleSpace (its style is the
    // layout's space style): groups skip its margins.
    bool IsSpace();

protected:
    objrt::Ref<System::String> EntryText();
};

// An entry whose height follows the width it is given (word-wrapped text).
class GUIWordWrapSizer : public GUILayoutEntry
{
    OBJRT_CLASS(GUIWordWrapSizer, GUILayoutEntry)

public:
    objrt::Ref<GUIContent> content;
    float forcedMinHeight, forcedMaxHeight;

    void ctor(objrt::Ref<GUIStyle> _style, objrt::Ref<GUIContent> _content, objrt::Ref<GUILayoutOptionArray> options);
    void CalcWidth() override;
    void CalcHeight() override;
};

// The entry of a selection grid: its limits are those of its cells.
class GUIGridSizer : public GUILayoutEntry
{
    OBJRT_CLASS(GUIGridSizer, GUILayoutEntry)

public:
    using ContentArray = objrt::Array<objrt::Ref<GUIContent>>;

    int32_t count;
    int32_t xCount;
    float minButtonWidth, maxButtonWidth, minButtonHeight, maxButtonHeight;

    void ctor(objrt::Ref<ContentArray> contents, int32_t _xCount, objrt::Ref<GUIStyle> buttonStyle,
              objrt::Ref<GUILayoutOptionArray> options);
    // A selection grid's rectangle: on Layout a new grid entry is recorded, in later
    // events the next recorded entry's rectangle is taken.
    static Rect GetRect(objrt::Ref<ContentArray> contents, int32_t xCount, objrt::Ref<GUIStyle> style,
                        objrt::Ref<GUILayoutOptionArray> options);
    int32_t get_rows() const { return xCount == 0 ? 0 : count / xCount + (count % xCount != 0 ? 1 : 0); }
};

class GUILayoutGroup : public GUILayoutEntry
{
    OBJRT_CLASS(GUILayoutGroup, GUILayoutEntry)

public:
    using EntryList = System::Collections::Generic::List<objrt::Ref<GUILayoutEntry>>;

    objrt::Ref<EntryList> entries;
    bool isVertical;
    // Children placed from 0 on both axes (areas, scroll views and window roots, drawn
    // inside a clip whose origin is the group's corner).
    bool resetCoords;
    float spacing;
    bool sameSize;
    bool isWindow;
    int32_t windowID;
    int32_t cursor;
    int32_t stretchableCountX, stretchableCountY;
    bool userSpecifiedWidth, userSpecifiedHeight;
    float childMinWidth, childMaxWidth, childMinHeight, childMaxHeight;
    objrt::Ref<RectOffset> m_Margin;

    void ctor();

    void Add(objrt::Ref<GUILayoutEntry> e);
    // The child at the cursor, advancing it; past the last child an argument error
    // naming the cursor, the child count and the event.
    objrt::Ref<GUILayoutEntry> GetNext();
    void ResetCursor() { cursor = 0; }

    objrt::Ref<RectOffset> get_margin() override { return m_Margin; }
    void ApplyStyleSettings(objrt::Ref<GUIStyle> style) override;
    void ApplyOptions(objrt::Ref<GUILayoutOptionArray> options) override;
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;
    objrt::Ref<System::String> ToString() override;
};
} // namespace VantaEngine
