/*
 * Runs one shader parse from raw text to an owned tree and provides the shared context that the
 * scanner and grammar work through. ParseShaderText fills the context, runs the parser and then
 * empties it again, so the state stack, token texts and error sink are usable only in between.
 */
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/StackAllocator.h"
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/lang/ParseContext.h"

#include <cstring>

namespace ShaderLang
{
namespace
{
constexpr size_t kTempStringBytes = 32768;
}

ParseContext& GetParseContext()
{
    // Allocated once and never deleted, so the context stays valid even while other static objects
    // are destroyed at exit.
    static ParseContext* s_Context = new ParseContext();
    return *s_Context;
}

ParserShaderState& TopState()
{
    // The stack must not be empty, which holds from the push of the default state until
    // ReleaseParserStates.
    return *GetParseContext().states.back();
}

void ReleaseParserStates()
{
    ParseContext& context = GetParseContext();
    for (ParserShaderState* state : context.states)
        delete state;
    context.states.clear();
    context.states.shrink_to_fit();
}

void PushState()
{
    ParseContext& context = GetParseContext();
    // The new top starts as a full copy, so changes inside a nested block vanish with PopState.
    context.states.push_back(new ParserShaderState(*context.states.back()));
}

void PopState()
{
    ParseContext& context = GetParseContext();
    // The bottom state stays until the parse entry closes the context.
    if (context.states.size() <= 1)
        return;
    delete context.states.back();
    context.states.pop_back();
}

char* AllocateTokenText(size_t length)
{
    ParseContext& context = GetParseContext();
    // One extra byte leaves room for the terminator, which the caller writes: a text of 5
    // characters takes 6.
    return static_cast<char*>(context.arena->Allocate(length + 1, 1));
}

void ReleaseText(char* text)
{
    if (text)
        GetParseContext().arena->Deallocate(text);
}

int ReportParseError(const char* message)
{
    if (ShaderErrors* errors = GetParseContext().errors)
        errors->AddShaderError(FormatString("Parse error: %s", message), LexerLine(), false);
    return 0;
}

void AddDirectiveMessage(const std::string& message, bool warning)
{
    if (ShaderErrors* errors = GetParseContext().errors)
        errors->AddShaderError(message, LexerLine(), warning);
}

std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int renderer, ShaderErrors& errors)
{
    // The casts matter where char is signed: the byte 0xEF would read as -17 and never match.
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    ParseContext& context = GetParseContext();
    context.renderer = renderer;
    ParserShaderState* bottom = new ParserShaderState();
    bottom->SetDefaults();
    context.states.push_back(bottom);
    SetCurrentShaderName("");
    context.errors = &errors;
    std::unique_ptr<ParserShader> root(new ParserShader());
    context.root = root.get();
    context.arena = new StackAllocator(kTempStringBytes, "ALLOC_TEMP_STRINGS");

    BeginLexer(text, length);
    const int result = RunParser();
    EndLexer();

    // Token texts live in the arena, so it goes only after the parser and scanner have finished.
    delete context.arena;
    context.arena = nullptr;
    context.root = nullptr;
    context.errors = nullptr;
    ReleaseParserStates();
    for (auto& slot : context.programSlots)
        slot.reset();
    delete context.subProgram; // a sub-program left open by a syntax error
    context.subProgram = nullptr;
    // Only the parser's result decides: errors reported during a parse that still ends with 0 do
    // not discard the tree.
    if (result != 0)
        return nullptr;
    return root;
}
} // namespace ShaderLang
