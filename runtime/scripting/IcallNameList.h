#pragma once
// The list of the script API's internal-call names (icall_names.txt): one name a line,
// "#" starts a comment line, blank lines are skipped.
#include <string>
#include <vector>

struct IcallNameList
{
    std::vector<std::string> names; // in file order
};

// False with a message for a file that cannot be read, a malformed name
// ("<namespace>.<class>::<member>" of the VantaEngine namespaces, no parameter list,
// no blanks) or a name listed twice.
bool ReadIcallNameList(const std::string& path, IcallNameList& list, std::string& error);
bool IsWellFormedIcallName(const std::string& name);
