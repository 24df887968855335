// vanta-shell-icall-coverage: the internal-call coverage of the whole player: the
// engine's registrations and those the application shell adds at start-up (screen,
// touch and display calls), counted against the script API's list.
//   vanta-shell-icall-coverage <icall_names.txt>
#include "Classes/Vanta/ShellBindings.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/tools/IcallCoverageReport.h"

int main(int argc, char** argv)
{
    // The shell adds the same registration when its view starts.
    AddInternalCallRegistration(&RegisterShellDisplayAndTouchBindings);
    return RunIcallCoverageReport("vanta-shell-icall-coverage", argc, argv);
}
