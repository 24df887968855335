// vanta-icall-coverage: how many internal calls of the script API's list the engine
// registers, and which are missing.
//   vanta-icall-coverage <icall_names.txt>
#include "runtime/scripting/tools/IcallCoverageReport.h"

int main(int argc, char** argv)
{
    return RunIcallCoverageReport("vanta-icall-coverage", argc, argv);
}
