/*
 * Declares the state, events and operations of an editable text field. The selection is kept as
 * two stored indices, and the getters add the current composition length to them, so stored and
 * reported positions can differ. Events enter through the pointer, drag, select and submit
 * handlers or through ProcessEvent, while the display side works from the cached text generator
 * and a draw range. Focus is a flag of each field, but the on-screen keyboard handle belongs to
 * the class as a whole.
 */
#pragma once
// VantaEngine.UI.InputField: a selectable that edits a single- or multi-line string and
// shows it through a label it does not own. Content-type presets set the line type,
// masking, keyboard layout and character validation; a caret object beside the label
// draws the caret or the selection. Where the platform has an on-screen keyboard, the
// text comes from that keyboard (one handle shared by all fields) and key events only
// edit; elsewhere typed characters and the clipboard insert text. Activation is
// deferred to the field's next late update; every end of editing goes through
// DeactivateInputField, which raises onEndEdit.
#include "api/GUI.h"
#include "api/TextGenerator.h"
#include "api/events/VantaEvent.h"
#include "api/services/TouchScreenKeyboard.h"
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/Selectable.h"
#include "api/ui/Text.h"
#include "objrt/coro.h"
#include "objrt/delegate.h"

#include <string>

namespace VantaEngine::UI
{
class InputField : public Selectable,
                   public EventSystems::IPointerClickHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IUpdateSelectedHandler,
                   public EventSystems::ISubmitHandler,
                   public ICanvasElement
{
    // Names just the class parent. The interfaces in the base list above are not told to the
    // runtime here; they belong in the type's registration, as LayoutRebuilder's does with
    // Implements for ICanvasElement.
    OBJRT_CLASS(InputField, Selectable)

public:
    // The explicit numbers keep a value's meaning when an enumerator is added or moved. Code that
    // holds the raw int32_t relies on that, so give a new preset a new number.
    enum class ContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    // Not interchangeable with ContentType by cast: Password is 2 here but 7 there, and 2 there is
    // IntegerNumber.
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    // The numbers run one behind those of ContentType for the similar names, for example Integer
    // is 1 here while IntegerNumber is 2, so convert by case and not by cast.
    enum class CharacterValidation : int32_t
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };
    // Both MultiLine values make get_multiLine true. Code that must tell submitting from inserting
    // a newline has to compare the line type itself.
    enum class LineType : int32_t
    {
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    // The result of KeyPressed. ProcessEvent drops it, so a caller that has to act on Finish must
    // call KeyPressed directly.
    enum class EditState : int32_t
    {
        Continue = 0,
        Finish = 1,
    };
    // Has the same payload as OnChangeEvent but is a runtime class of its own, so the two event
    // fields cannot be assigned to each other by mistake.
    class SubmitEvent : public Events::VantaEventOf<objrt::Ref<System::String>>
    {
        OBJRT_CLASS(SubmitEvent, Events::VantaEventOf<objrt::Ref<System::String>>)

    public:
        void ctor() { VantaEventOf<objrt::Ref<System::String>>::ctor(); }
    };
    class OnChangeEvent : public Events::VantaEventOf<objrt::Ref<System::String>>
    {
        OBJRT_CLASS(OnChangeEvent, Events::VantaEventOf<objrt::Ref<System::String>>)

    public:
        void ctor() { VantaEventOf<objrt::Ref<System::String>>::ctor(); }
    };
    // (text, insertion index, proposed character) → the character to insert, 0 to refuse.
    class OnValidateInput : public objrt::DelegateOf<char16_t(objrt::Ref<System::String>, int32_t, char16_t)>
    {
        OBJRT_CLASS(OnValidateInput, objrt::DelegateOf<char16_t(objrt::Ref<System::String>, int32_t, char16_t)>)
    };
    using VertexList = System::Collections::Generic::List<UIVertex>;

    static constexpr float kHScrollSpeed = 0.05f;
    static constexpr float kVScrollSpeed = 0.1f;
    // Neither '@' nor '.' is in this set, so a validator that uses it has to handle those two
    // separately.
    static constexpr const char16_t* kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";
    // Space, dot and comma. Tab and newline are not included, so a word search based on this set
    // alone runs across line breaks.
    static constexpr const char16_t* kSeparators = u" .,";

    // One slot for the class: when one field replaces the handle, the others see the new keyboard
    // too. A non-null handle therefore does not tell which field is being edited; m_AllowInput
    // does that for each instance.
    struct Statics
    {
        objrt::Ref<TouchScreenKeyboard> m_Keyboard;
    };
    static Statics& S() { return objrt::StaticsOf<InputField>(); }

    objrt::Ref<Text> m_TextComponent;
    objrt::Ref<Graphic> m_Placeholder;
    ContentType m_ContentType;
    InputType m_InputType;
    char16_t m_AsteriskChar;
    TouchScreenKeyboardType m_KeyboardType;
    LineType m_LineType;
    objrt::Bool m_HideMobileInput;
    CharacterValidation m_CharacterValidation;
    int32_t m_CharacterLimit;
    objrt::Ref<SubmitEvent> m_EndEdit;
    objrt::Ref<OnChangeEvent> m_OnValueChange;
    objrt::Ref<OnValidateInput> m_OnValidateInput;
    Color m_SelectionColor;
    objrt::Ref<System::String> m_Text;
    float m_CaretBlinkRate;
    // The anchor end of the selection, despite its name: get_selectionAnchorPosition reads it,
    // while get_caretPosition reads m_CaretSelectPosition. Stored without the composition length.
    int32_t m_CaretPosition;
    // The moving end of the selection and the position reported as the caret. With 2 in
    // m_CaretPosition, 5 here and no composition, the anchor is 2, the focus and the caret are
    // both 5, and there is a selection.
    int32_t m_CaretSelectPosition;
    objrt::Ref<RectTransform> caretRectTrans;
    objrt::Ref<objrt::Array<UIVertex>> m_CursorVerts;
    objrt::Ref<TextGenerator> m_InputTextCache;
    objrt::Ref<CanvasRenderer> m_CachedInputRenderer;
    objrt::Bool m_PreventFontCallback;
    objrt::Ref<VertexList> m_Vbo;
    // What get_isFocused reports. It is separate from the selection state kept by Selectable, so a
    // field can be selected without being focused.
    objrt::Bool m_AllowInput;
    objrt::Bool m_ShouldActivateNextUpdate;
    objrt::Bool m_UpdateDrag;
    objrt::Bool m_DragPositionOutOfBounds;
    objrt::Bool m_CaretVisible;
    objrt::Ref<Coroutine> m_BlinkCoroutine;
    float m_BlinkStartTime;
    int32_t m_DrawStart;
    int32_t m_DrawEnd;
    objrt::Ref<Coroutine> m_DragCoroutine;
    objrt::Ref<System::String> m_OriginalText;
    objrt::Bool m_WasCanceled;
    objrt::Bool m_HasDoneFocusTransition;
    objrt::Ref<Event> m_ProcessingEvent;

    void ctor();

    // The platform's on-screen keyboard support, unless a test has fixed it (1 with a
    // keyboard, 0 without, -1 back to the platform's answer).
    static bool KeyboardSupported();
    // Static, so the setting holds for all fields at once and outlives the test that made it; pass
    // -1 when the test ends.
    static void SetKeyboardSupportForTests(int32_t supported);

    // --- properties ---
    objrt::Ref<System::String> get_text();
    void set_text(objrt::Ref<System::String> value);
    bool get_isFocused() { return m_AllowInput; }
    float get_caretBlinkRate() { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    objrt::Ref<Text> get_textComponent() { return m_TextComponent; }
    void set_textComponent(objrt::Ref<Text> value);
    objrt::Ref<Graphic> get_placeholder() { return m_Placeholder; }
    void set_placeholder(objrt::Ref<Graphic> value);
    Color get_selectionColor() { return m_SelectionColor; }
    void set_selectionColor(Color value);
    objrt::Ref<SubmitEvent> get_onEndEdit() { return m_EndEdit; }
    void set_onEndEdit(objrt::Ref<SubmitEvent> value);
    objrt::Ref<OnChangeEvent> get_onValueChange() { return m_OnValueChange; }
    void set_onValueChange(objrt::Ref<OnChangeEvent> value);
    objrt::Ref<OnValidateInput> get_onValidateInput() { return m_OnValidateInput; }
    void set_onValidateInput(objrt::Ref<OnValidateInput> value);
    int32_t get_characterLimit() { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    ContentType get_contentType() { return m_ContentType; }
    void set_contentType(ContentType value);
    LineType get_lineType() { return m_LineType; }
    void set_lineType(LineType value);
    InputType get_inputType() { return m_InputType; }
    void set_inputType(InputType value);
    TouchScreenKeyboardType get_keyboardType() { return m_KeyboardType; }
    void set_keyboardType(TouchScreenKeyboardType value);
    CharacterValidation get_characterValidation() { return m_CharacterValidation; }
    void set_characterValidation(CharacterValidation value);
    bool get_multiLine() { return m_LineType == LineType::MultiLineNewline || m_LineType == LineType::MultiLineSubmit; }
    char16_t get_asteriskChar() { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    bool get_wasCanceled() { return m_WasCanceled; }
    bool get_shouldHideMobileInput();
    void set_shouldHideMobileInput(bool value);
    // Reports the moving end, not m_CaretPosition. The composition length is added on the way out:
    // a stored 4 with a composition of 2 units reads as 6. Code inside the class that needs the
    // stored index must read the field.
    int32_t get_caretPosition() { return m_CaretSelectPosition + CompositionLength(); }
    void set_caretPosition(int32_t value);
    int32_t get_selectionAnchorPosition() { return m_CaretPosition + CompositionLength(); }
    void set_selectionAnchorPosition(int32_t value);
    int32_t get_selectionFocusPosition() { return m_CaretSelectPosition + CompositionLength(); }
    void set_selectionFocusPosition(int32_t value);

    // --- editing ---
    char16_t Validate(objrt::Ref<System::String> text, int32_t pos, char16_t ch);
    bool IsValidChar(char16_t c);
    // A subclass that overrides just one of the two Append overloads hides the other from calls
    // made through the subclass type, unless it brings both in with a using-declaration.
    virtual void Append(objrt::Ref<System::String> input);
    virtual void Append(char16_t input);
    // Runs the same editing path as a key event from the update loop, but without the Finish
    // result, so it does not end editing on that result.
    void ProcessEvent(objrt::Ref<Event> e) { KeyPressed(e); }
    EditState KeyPressed(objrt::Ref<Event> evt);
    void SelectAll();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    objrt::Ref<System::String> GetSelectedString();

    // --- display ---
    void UpdateLabel();
    void MarkGeometryAsDirty();
    virtual void Rebuild(CanvasUpdate update) override;
    // Answers ICanvasElement from the behaviour's own state. The qualified name matters: an
    // unqualified call would come back to this override and recurse without end.
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    // Forwards to the component in the same way, and needs the qualified call for the same reason.
    objrt::Ref<Transform> get_transform() override { return Component::get_transform(); }
    objrt::Ref<TextGenerator> get_cachedInputTextGenerator();
    Vector2 ScreenToLocal(Vector2 screen);
    int32_t GetCharacterIndexFromPosition(Vector2 pos);

    // --- focus and input ---
    void ActivateInputField();
    void DeactivateInputField();
    void OnEnable() override;
    void OnDisable() override;
    void DoStateTransition(SelectionState state, bool instant) override;
    void OnPointerDown(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnSelect(objrt::Ref<EventSystems::BaseEventData> eventData) override;
    void OnDeselect(objrt::Ref<EventSystems::BaseEventData> eventData) override;
    virtual void LateUpdate();
    void OnBeginDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnEndDrag(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnUpdateSelected(objrt::Ref<EventSystems::BaseEventData> eventData) override;
    void OnPointerClick(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnSubmit(objrt::Ref<EventSystems::BaseEventData> eventData) override;

private:
    // Static, so it depends on no field: the same length is added to the positions of whichever
    // field asks, focused or not.
    static int32_t CompositionLength();
    static objrt::Ref<System::String> get_clipboard();
    static void set_clipboard(objrt::Ref<System::String> value);
    static bool CommandIsControl();
    // Returns a string of its own, so changes made to it leave m_Text as it was.
    std::u16string TextUnits();
    int32_t TextLength();
    int32_t get_caretPositionInternal() { return m_CaretPosition + CompositionLength(); }
    void set_caretPositionInternal(int32_t value);
    int32_t get_caretSelectPositionInternal() { return m_CaretSelectPosition + CompositionLength(); }
    void set_caretSelectPositionInternal(int32_t value);
    // Both sides add the same composition length, so it cancels out and the test comes down to
    // m_CaretPosition != m_CaretSelectPosition. A caret without a selection is thus stored as two
    // equal indices, and code that moves the caret alone must set both.
    bool get_hasSelection() { return get_caretPositionInternal() != get_caretSelectPositionInternal(); }
    // Changes the caller's variable in place and returns nothing.
    void ClampPos(int32_t& pos);
    char16_t ValidateUnits(std::u16string_view text, int32_t pos, char16_t ch);
    void SetToCustomIfContentTypeIsNot(ContentType a, ContentType b);
    void SetToCustom();
    void EnforceContentType();
    bool HasLabelFont();

    void Insert(char16_t c);
    void Delete();
    void Backspace();
    void ForwardSpace();
    void OnFocus() { SelectAll(); }
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift, bool goToFirstChar = true);
    void MoveDown(bool shift, bool goToLastChar = true);
    int32_t FindtNextWordBegin();
    int32_t FindtPrevWordBegin();
    void SendOnValueChanged();
    void SendOnSubmit();
    void SetTextUnits(const std::u16string& text);

    // drawStart and drawEnd go in and out by reference, so the call can shift the caller's visible
    // window in place.
    void SetDrawRangeToContainCaretPosition(objrt::Ref<TextGenerator> gen, int32_t caretPos, int32_t& drawStart,
                                            int32_t& drawEnd);
    int32_t DetermineCharacterLine(int32_t charPos, objrt::Ref<TextGenerator> generator);
    // Static, so it knows the text just through the generator. The answer is for the text the
    // generator was last filled with, which need not be the current m_Text.
    static int32_t GetLineStartPosition(objrt::Ref<TextGenerator> gen, int32_t line);
    static int32_t GetLineEndPosition(objrt::Ref<TextGenerator> gen, int32_t line);
    int32_t LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar);
    int32_t LineDownCharacterPosition(int32_t originalPos, bool goToLastChar);
    int32_t GetUnclampedCharacterLineFromPosition(Vector2 pos, objrt::Ref<TextGenerator> generator);
    void UpdateGeometry();
    void AssignPositioningIfNeeded();
    void OnFillVBO(objrt::Ref<VertexList> vbo);
    void GenerateCursor(objrt::Ref<VertexList> vbo, Vector2 roundingOffset);
    void GenerateHightlight(objrt::Ref<VertexList> vbo, Vector2 roundingOffset);
    void CreateCursorVerts();
    void SetCaretVisible();
    void SetCaretActive();
    objrt::Coro CaretBlink();

    void ActivateInputFieldInternal();
    bool MayDrag(objrt::Ref<EventSystems::PointerEventData> eventData);
    // Takes the event data by value: work that goes on over several frames must not depend on a
    // reference into the caller's finished stack frame.
    objrt::Coro MouseDragOutsideRect(objrt::Ref<EventSystems::PointerEventData> eventData);
};
} // namespace VantaEngine::UI
