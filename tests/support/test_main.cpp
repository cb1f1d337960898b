// The main of every GoogleTest executable but the mount tests' (tests/mounts/main.cpp).
#include "tests/support/TestRun.h"

int main(int argc, char **argv) { return runTestsInTemporaryHome(argc, argv); }
