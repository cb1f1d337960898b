// The main of every GoogleTest executable but the mount tests' (tests/mounts/main.cpp). As root,
// the process enters a mount namespace of its own before any thread starts, so that the volumes
// its tests loop-mount (LoopMount.h) are seen by it alone, never by the machine's other programs.
#include "tests/support/PrivateMounts.h"
#include "tests/support/TestRun.h"

int main(int argc, char **argv)
{
    PrivateMounts::enterKeepingUsers();
    return runTestsInTemporaryHome(argc, argv);
}
