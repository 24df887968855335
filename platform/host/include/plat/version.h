#pragma once
#include <string>

namespace plat
{
// Compares two version texts the way the platform's numeric search does: both are
// split on "." and the parts are compared as whole numbers, so "10.0" is newer than
// "8.2" and "8.1" equals "8.1.0". A part that does not start with a digit counts as 0.
// Negative when a is older than b, 0 when equal, positive when newer.
int CompareVersions(const std::string& a, const std::string& b);
} // namespace plat
