# Sourced by the install tests. make_install_copy <build folder> <new folder> makes a folder that
# `make install BUILD_DIR=<new folder>`, `make uninstall` and cpack there install from as from the
# build folder, installing the files the build folder built, but that keeps its own install
# record (install_manifest.txt and install_folders.txt): the build folder's record, which a
# user's own `make uninstall` reads, stays as it was. It holds copies of the build folder's
# install scripts and package configuration, each pointed at the copy where it reads another
# script or writes the record, and a link to the built program.
make_install_copy() {
  local build=$1 copy=$2 relative
  [[ -f "$build/cmake_install.cmake" ]] || { echo "make_install_copy: nothing is built in $build" >&2; return 1; }
  mkdir -p "$copy"
  while IFS= read -r -d '' relative; do
    mkdir -p "$copy/$(dirname "$relative")"
    _install_copy_redirect "$build" "$copy" <"$build/$relative" >"$copy/$relative"
  done < <(cd "$build" && find . -path ./_CPack_Packages -prune -o \
    \( -name cmake_install.cmake -o -name note-created-folders.cmake -o -name CPackConfig.cmake \
    -o -name install-inputs.txt \) -print0)
  ln -s "$build/tallowbracken" "$copy/tallowbracken"
}

# Copies standard input to standard output with the build folder's own scripts and record
# replaced by the copy's (literal text, whatever characters the paths hold).
_install_copy_redirect() {
  local from=$1 to=$2 line
  while IFS= read -r line || [[ -n $line ]]; do
    line=${line//"include(\"$from/"/"include(\"$to/"}
    line=${line//"file(WRITE \"$from/"/"file(WRITE \"$to/"}
    line=${line//"\"$from/install_folders.txt\""/"\"$to/install_folders.txt\""}
    line=${line//"CPACK_INSTALL_CMAKE_PROJECTS \"$from;"/"CPACK_INSTALL_CMAKE_PROJECTS \"$to;"}
    printf '%s\n' "$line"
  done
}
