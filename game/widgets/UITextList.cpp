/*
 * Turns added text into lines and rewrites one label from them when text is added with updating
 * on, the wheel moves or the list is cleared. Awake should run before the first Add, because it
 * finds the label and settles the width that wrapping uses and the height that sets the window.
 * Add wraps a paragraph and recounts mTotalLines; UpdateVisibleText then picks its lines from that
 * count, mScroll and the style. The registrations at the end describe the types by name to the
 * object runtime.
 */
#include "game/widgets/UITextList.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/values/Mathf.h"
#include "objrt/text.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

void UITextList::ctor()
{
    maxEntries = 50;
    supportScrollWheel = true;
    // Holds the characters at which Add splits wrapped text, here just the line feed.
    mSeparator = objrt::Array<char16_t>::New(1);
    (*mSeparator)[0] = u'\n';
    mParagraphs = objrt::New<Paragraphs>();
    VE::RiziBehaviour::ctor();
}

void UITextList::Clear()
{
    mParagraphs->Clear();
    UpdateVisibleText();
}

void UITextList::Awake()
{
    if (!VE::Object::op_Implicit(textLabel))
        textLabel = GetComponentInChildren<UILabel>();
    // With a line width of zero the label adds no breaks of its own, which would throw off the
    // line count kept in mTotalLines.
    if (VE::Object::op_Implicit(textLabel))
        textLabel->set_lineWidth(0);
    Ref<VE::Collider> col = get_collider();
    if (VE::Object::op_Implicit(col))
    {
        // Bounds are in world units, so dividing by the lossy scale gives the list's own units: a
        // box 100 wide at scale 2 has bounds of 200 and yields a maxWidth of 100. Sizes already
        // set above zero are kept.
        const VE::Vector3 size = col->get_bounds().get_size();
        const VE::Vector3 scale = get_transform()->get_lossyScale();
        if (maxHeight <= 0.0f)
            maxHeight = size.y / scale.y;
        if (maxWidth <= 0.0f)
            maxWidth = size.x / scale.x;
    }
}

void UITextList::OnScroll(float delta)
{
    if (!mSelected || !supportScrollWheel)
        return;
    // The styles scroll in opposite directions because mScroll counts lines from the top in text
    // style and from the bottom in chat style. A delta of -0.1 moves text one line down; +0.1
    // moves chat one line back.
    delta *= style == Style::Chat ? 10.0f : -10.0f;
    // Only the lower bound is applied here; UpdateVisibleText cuts mScroll back at the other end.
    mScroll = std::max(0.0f, mScroll + delta);
    UpdateVisibleText();
}

void UITextList::Add(Ref<String> text, bool updateVisible)
{
    Ref<Paragraph> ce;
    if (mParagraphs->get_Count() < maxEntries)
    {
        ce = objrt::New<Paragraph>();
    }
    else
    {
        // A full list reuses its oldest paragraph for the newest text.
        ce = mParagraphs->get_Item(0);
        // Removed before it is added again at the end, so index 0 stays the oldest entry.
        mParagraphs->RemoveAt(0);
    }
    ce->text = text;
    mParagraphs->Add(ce);

    if (VE::Object::op_Implicit(textLabel) && VE::Object::op_Implicit(textLabel->get_font()))
    {
        Ref<UIFont> font = textLabel->get_font();
        const float fontSize = textLabel->get_transform()->get_localScale().y;
        // The label's scale is its font size, so the width is passed in multiples of it: 100 / 20
        // = 5, which fits ten glyphs that are each half the font size wide.
        Ref<String> wrapped = font->WrapText(ce->text, maxWidth / fontSize, textLabel->get_maxLineCount(),
                                             textLabel->get_supportEncoding(), textLabel->get_symbolStyle());
        const std::u16string_view separators(mSeparator ? mSeparator->Data() : u"\n",
                                              mSeparator ? static_cast<size_t>(mSeparator->Length()) : 1u);
        ce->lines = objrt::text::Split(wrapped, separators);
        // Counted afresh, since reusing a paragraph also drops its old lines from the total.
        mTotalLines = 0;
        for (int32_t i = 0, n = mParagraphs->get_Count(); i < n; ++i)
        {
            Ref<Paragraph> p = mParagraphs->get_Item(i);
            if (p->lines)
                mTotalLines += p->lines->Length();
        }
    }
    if (updateVisible)
        UpdateVisibleText();
}

void UITextList::UpdateVisibleText()
{
    if (!VE::Object::op_Implicit(textLabel) || !VE::Object::op_Implicit(textLabel->get_font()))
        return;
    // Stands for no limit when maxHeight is zero or less. Otherwise the window holds whole lines
    // only: a height of 80 at font size 20 gives 4.
    int32_t maxLines = 100000;
    if (maxHeight > 0.0f)
        maxLines = VE::Mathf::FloorToInt(maxHeight / textLabel->get_transform()->get_localScale().y);
    int32_t offset = VE::Mathf::RoundToInt(mScroll);
    // Scrolling stops at the end of the text.
    if (mTotalLines < maxLines + offset)
    {
        // With 10 lines, a window of 4 and a scroll of 51, the offset becomes 6. Writing it back
        // to mScroll lets the next wheel step the other way take effect at once.
        offset = std::max(0, mTotalLines - maxLines);
        mScroll = static_cast<float>(offset);
    }
    if (style == Style::Chat)
        offset = std::max(0, mTotalLines - maxLines - offset);

    std::u16string final;
    int32_t written = 0;
    for (int32_t i = 0, n = mParagraphs->get_Count(); i < n && written < maxLines; ++i)
    {
        Ref<Paragraph> p = mParagraphs->get_Item(i);
        if (!p->lines)
            continue;
        for (int32_t b = 0, lines = p->lines->Length(); b < lines && written < maxLines; ++b)
        {
            // The offset runs on across paragraphs, so the window can start in the middle of one.
            if (offset > 0)
            {
                --offset;
                continue;
            }
            if (written > 0)
                final.push_back(u'\n');
            // A null line still counts as written and shows as an empty row, in step with
            // mTotalLines, which counts it too.
            Ref<String> line = (*p->lines)[b];
            if (line)
                final.append(line->Chars(), static_cast<size_t>(line->Length()));
            ++written;
        }
    }
    textLabel->set_text(String::NewUtf16(final.data(), static_cast<int32_t>(final.size())));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UITextList::Style, "", "Style")
{
    c.Nested<game::UITextList>();
    c.Enum({{"Text", 0}, {"Chat", 1}});
}

OBJRT_REGISTER(game::UITextList::Paragraph, "", "Paragraph")
{
    using T = game::UITextList::Paragraph;
    c.Nested<game::UITextList>();
    c.Field("text", &T::text, Public);
    c.Field("lines", &T::lines, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::UITextList, "", "UITextList")
{
    using T = game::UITextList;
    c.Field("style", &T::style, Public);
    c.Field("textLabel", &T::textLabel, Public);
    c.Field("maxWidth", &T::maxWidth, Public);
    c.Field("maxHeight", &T::maxHeight, Public);
    c.Field("maxEntries", &T::maxEntries, Public);
    c.Field("supportScrollWheel", &T::supportScrollWheel, Public);
    c.Field("mSeparator", &T::mSeparator, Private);
    c.Field("mParagraphs", &T::mParagraphs, Family);
    c.Field("mScroll", &T::mScroll, Private);
    c.Field("mSelected", &T::mSelected, Private);
    c.Field("mTotalLines", &T::mTotalLines, Private);
    c.Ctor(&T::ctor);
    c.Method("Clear", &T::Clear, Public);
    // The cast picks one of the two Add overloads; the bare name would be ambiguous.
    c.Method("Add", static_cast<void (T::*)(objrt::Ref<System::String>)>(&T::Add), Public);
    c.Method("Add", static_cast<void (T::*)(objrt::Ref<System::String>, bool)>(&T::Add), Family);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnSelect", &T::OnSelect, Private);
    c.Method("OnScroll", &T::OnScroll, Private);
    c.Method("UpdateVisibleText", &T::UpdateVisibleText, Family);
}
