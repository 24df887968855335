// vanta-shell-icall-coverage: the internal-call coverage of the whole player: the
// engine's registrations and every area the application shell adds at start-up,
// counted against the script API's list.
//   vanta-shell-icall-coverage <icall_names.txt>
#include "Classes/Vanta/ShellBindings.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/scripting/tools/IcallCoverageReport.h"

int main(int argc, char** argv)
{
    // What the player's entry installs before the script runtime starts: the asset
    // layer's calls and hooks, and the areas its shell adds.
    InstallAssetLoadingBindings();
    AddShellInternalCallRegistrations();
    return RunIcallCoverageReport("vanta-shell-icall-coverage", argc, argv);
}
