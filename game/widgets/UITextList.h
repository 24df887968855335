#pragma once
// A scrolling text log on one label: paragraphs are appended (the oldest reused once
// the list is full), wrapped once each by the label's font to the list's width, and
// the visible window of lines is joined into the label. Text style grows downwards
// and scrolls from the top; chat style keeps the window on the newest lines. The
// wheel scrolls while the list is selected.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/widgets/UILabel.h"

namespace game
{
class UITextList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UITextList, VantaEngine::RiziBehaviour)

public:
    enum class Style : int32_t
    {
        Text = 0,
        Chat = 1,
    };

    class Paragraph : public System::Object
    {
        OBJRT_CLASS(Paragraph, System::Object)

    public:
        objrt::Ref<System::String> text;
        objrt::Ref<objrt::Array<objrt::Ref<System::String>>> lines;
        void ctor() { System::Object::ctor(); }
    };
    using Paragraphs = System::Collections::Generic::List<objrt::Ref<Paragraph>>;

    Style style;
    objrt::Ref<UILabel> textLabel;
    float maxWidth;
    float maxHeight;
    int32_t maxEntries;
    objrt::Bool supportScrollWheel;
    objrt::Ref<objrt::Array<char16_t>> mSeparator;
    objrt::Ref<Paragraphs> mParagraphs;
    float mScroll;
    objrt::Bool mSelected;
    int32_t mTotalLines;

    void ctor();

    void Clear();
    void Add(objrt::Ref<System::String> text) { Add(text, true); }

    void Awake();
    void OnSelect(bool selected) { mSelected = selected; }
    void OnScroll(float delta);

    // Protected in the script class.
    void Add(objrt::Ref<System::String> text, bool updateVisible);
    void UpdateVisibleText();
};
}
