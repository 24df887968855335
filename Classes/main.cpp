// vanta-player: the Linux player. The host takes its "--" flags, then the shell's
// process entry starts the engine and runs the application until it stops. See
// `vanta-player --help` and the README for the options and exit statuses.
#include "Classes/PlayerEntry.h"

int main(int argc, char** argv)
{
    return RunPlayerProcess(argc, argv);
}
