#pragma once
// The report of the internal-call coverage programs: reads the list of the script
// API's internal-call names, runs every registration added so far and prints how
// many listed names are registered and which are missing.
// Exit status 0 when the list reads well and every registered name is on it, 1 when a
// registered name is not on the list, 2 when the list cannot be read or is malformed.
int RunIcallCoverageReport(const char* programName, int argc, char** argv);
