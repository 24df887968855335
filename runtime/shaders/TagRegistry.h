#pragma once
// Tag names and values of shaders, interned as integers: texts equal ignoring ASCII
// case share one id; ids run 0, 1, 2, ... in order of first registration, for names and
// values alike. Also the render-queue names of the "Queue" tag.
#include <map>
#include <string>

namespace ShaderLang
{
// The tags of a sub-shader or pass: tag-name id -> value id.
using TagMap = std::map<int, int>;

// The id of a text, registering it when new.
int RegisterTag(const std::string& text);
// The id of a registered text, -1 when it is not registered.
int FindTag(const std::string& text);
// The text first registered with the id; "<unknown tag>" for an id never handed out.
const std::string& TagText(int id);
// Empties the registry; the next id is 0 again.
void CleanupTagRegistry();

// The value id of a tag in a map, -1 when absent.
int GetTagValue(const TagMap& tags, int nameID);

// Parses a queue text ("Transparent+1", "geometry-1", ...): a queue name, optionally
// followed by a signed offset. False when no name matches.
bool ParseQueueName(const std::string& text, int& queue);
} // namespace ShaderLang
