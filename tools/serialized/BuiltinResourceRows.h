#pragma once
// The rows of the engine's built-in resource file (content/builtin/default_resources.txt)
// whose data is made by code rather than written out: the primitive meshes, the soft
// spot texture "Soft.psd", the default font's material and its shader "Font.shader", and
// the default GUI skin "GameSkin" with its textures.
// vanta-builtin-rows rewrites those rows of the text description in place; the rest of
// the file is left as it stands.
#include <string>

namespace serialized
{
// The generated objects' rows, in path-id order, in the content text format.
std::string BuiltinGeneratedRows();

// `text` with each generated object's row (its "object <id> <class>" line and the
// indented lines under it) replaced by the generated one; rows missing from `text` are
// appended. False with a message when a generated row's class differs from the file's.
bool ReplaceBuiltinGeneratedRows(const std::string& text, std::string& out, std::string& error);
} // namespace serialized
