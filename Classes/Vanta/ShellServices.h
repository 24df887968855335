#pragma once
// Installs the shell's own sensor and keyboard functions in the entries the process
// entry and the application controller call (ShellHooks). Called once by the process
// entry before the application runs.
void InstallShellServiceHooks();
