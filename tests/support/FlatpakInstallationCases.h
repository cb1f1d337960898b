#pragma once

#include "core/platform/Flatpak.h"
#include "tests/support/TempHome.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Ways the Flatpak installations of a home can be laid out, for every engine that asks which
// Flatpak applications are installed. Two applications have a data folder large enough to be
// offered as a leftover, each holding a cache (writeFlatpakDataFolders): kInstalledFlatpak,
// installed in the case's installation, and kGoneFlatpak, installed nowhere.
// In the seen cases what is installed can be known: the first is installed, the second gone.
// In the unseen ones it cannot (an installation behind a link that leads nowhere, at the empty
// mount point of a drive that is not mounted, unreadable, …): neither may be taken for gone.
// Folders are looked into as an ordinary user would look (roots.files refuses to list or enter a
// folder of mode 000 to root too), so that every case holds whoever runs it.
inline constexpr const char *kInstalledFlatpak = "org.example.Editor";
inline constexpr const char *kGoneFlatpak = "org.example.Gone";

struct FlatpakInstallationCase {
    const char *name;
    // Lays the case out in `home`, pointing `roots` or the environment at it.
    std::function<void(const TempHome &home, Flatpak::InstallationRoots &roots)> layOut;
};

void PrintTo(const FlatpakInstallationCase &c, std::ostream *os);
std::string flatpakInstallationCaseName(const ::testing::TestParamInfo<FlatpakInstallationCase> &info);

std::vector<FlatpakInstallationCase> seenFlatpakInstallations();
std::vector<FlatpakInstallationCase> unseenFlatpakInstallations();

// Both applications' data folders, each with a cache.
void writeFlatpakDataFolders(const TempHome &home);

// The roots of a case: the machine's installation and the extra ones' configuration where the
// test environment puts them, folders listed as an ordinary user would list them, and then
// whatever the case lays out.
Flatpak::InstallationRoots layOutFlatpakInstallations(const TempHome &home, const FlatpakInstallationCase &c);
