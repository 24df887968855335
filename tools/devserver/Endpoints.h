#pragma once
// The game server's endpoints: every "base/" path the game calls, with its method
// and the form of its "UB_API_PARAMS" block. A request to a path that is not here
// (and has no seeded answer or fault) gets HTTP 404.
#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace devserver
{
// The JSON type of a parameter.
enum class ParamType
{
    Integer,       // a whole JSON number
    Number,        // any JSON number
    String,        // a JSON string or null
    IntArray,      // an array of whole numbers or null
    StringArray,   // an array of strings
};

struct Param
{
    const char* name;
    ParamType type;
    bool required;
};

enum class ParamsForm
{
    None,    // no "UB_API_PARAMS"
    Listed,  // an object of the listed members only
    Empty,   // an empty object
    Caller,  // any object the caller builds
};

struct Endpoint
{
    const char* key;     // the path key: no leading slash, no query
    const char* method;  // "POST" or "GET"
    ParamsForm form;
    const Param* params;  // ends with a null name
};

// The longest player name taken, in bytes.
constexpr size_t kMaxPlayerNameBytes = 64;
// Whether a player name is at most kMaxPlayerNameBytes long and holds no NUL or
// other control character.
bool NameFits(std::string_view name);

// The endpoint of a path key, or null.
const Endpoint* FindEndpoint(const std::string& key);
// All endpoints, ending with a null key.
const Endpoint* AllEndpoints();

// Whether a request envelope fits the endpoint: "UB_API_PARAMS", when present,
// has the endpoint's form (listed members of their types, the required ones all
// present, nothing else), and "UB_FILES_VERSION", when present, maps table names
// to version strings. An envelope without "UB_API_PARAMS" fits every endpoint.
// A "name" member is a player name (see NameFits). On a misfit `why` says what
// does not fit.
bool EnvelopeFits(const Endpoint& endpoint, const rapidjson::Value& envelope, std::string* why);
}
