// vanta-shell-icall-coverage: the internal-call coverage of the whole player: the
// engine's registrations and every area the application shell adds at start-up,
// counted against the script API's list.
//   vanta-shell-icall-coverage <icall_names.txt>
#include "Classes/Vanta/ShellBindings.h"
#include "runtime/scripting/tools/IcallCoverageReport.h"

int main(int argc, char** argv)
{
    // The same areas the player adds when its shell starts.
    AddShellInternalCallRegistrations();
    return RunIcallCoverageReport("vanta-shell-icall-coverage", argc, argv);
}
