#pragma once
// The process-wide state of one shader parse, shared by the scanner, the grammar's
// actions and the parse entry. One text is parsed at a time.
#include "runtime/shaders/lang/ParseTree.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ShaderErrors;
class StackAllocator;

namespace ShaderLang
{
struct ParseContext
{
    ParserShader* root = nullptr;
    ShaderErrors* errors = nullptr;
    int renderer = 0;
    // Bottom: the defaults; top: the state that commands change.
    std::vector<ParserShaderState*> states;
    // The program blocks of the pass being read, by slot.
    std::unique_ptr<ParserProgram> programSlots[kShaderTypeCount];
    // The sub-program record being read; null while one for another device is skipped.
    ParserSubProgram* subProgram = nullptr;
    StackAllocator* arena = nullptr;
    char* lexerBuffer = nullptr;
    int line = 1;
};
ParseContext& GetParseContext();

ParserShaderState& TopState();
// Deletes every state left on the stack and releases its storage (the shader layer's
// tear-down).
void ReleaseParserStates();
void PushState();
void PopState();

// Token texts: zero-terminated, from the parse's arena; released once used.
char* AllocateTokenText(size_t length);
void ReleaseText(char* text);

// "Parse error: <message>" as an error at the current line; 0.
int ReportParseError(const char* message);
// A "#warning"/"#error" line's text at the current line.
void AddDirectiveMessage(const std::string& message, bool warning);

// The scanner (the generated lexer): a private copy of the text with two zero bytes
// after it; main condition, line 1.
void BeginLexer(const char* text, size_t length);
void EndLexer();
inline int LexerLine() { return GetParseContext().line; }
inline void SetLexerLine(int line) { GetParseContext().line = line; }
inline void AdvanceLexerLine() { ++GetParseContext().line; }
inline char* LexerBuffer() { return GetParseContext().lexerBuffer; }
inline void SetLexerBuffer(char* buffer) { GetParseContext().lexerBuffer = buffer; }
// Readers the scanner's rules use; false when the text ended (an error was reported).
bool SkipBlockComment();
bool ReadDirectiveMessage(bool warning);

// The grammar (the generated parser): 0 a whole shader, 1 a syntax error, 2 the parser
// stack would pass its limit.
int RunParser();
} // namespace ShaderLang

int shaderlanglex();
