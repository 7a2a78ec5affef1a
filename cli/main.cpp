/*
 * Passes the command line to RunFx, whose result becomes the exit status.
 */
#include "cli/runner.h"

int main(int argc, char** argv) { return scintara::fx::RunFx(argc, argv); }
