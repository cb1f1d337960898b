// The mount tests' main: the process enters a mount namespace of its own before any thread
// starts, so that every thread sees the mounts its tests make and nobody else does.
#include "tests/support/PrivateMounts.h"
#include "tests/support/TestRun.h"

int main(int argc, char **argv)
{
    PrivateMounts::enter();
    return runTestsInTemporaryHome(argc, argv);
}
