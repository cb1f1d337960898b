#pragma once

// Runs the GoogleTest tests of an executable as every test executable runs them: before anything
// can look at the user's folders, HOME, the XDG folders and the machine's Flatpak folders point at
// a temporary tree that lives as long as the call.
int runTestsInTemporaryHome(int argc, char **argv);
