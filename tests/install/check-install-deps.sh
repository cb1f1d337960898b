#!/usr/bin/env bash
# What scripts/install-deps tells an ordinary user whose machine lacks packages: one install line
# to run as root (with sudo where the machine has it, otherwise with su, as a minimal Debian has
# it), and the make command to run again afterwards as themselves. The script sees a machine of
# stand-ins on its PATH: every package is missing, the user is not root, and apt-get only records
# that it was called. The README says the same for installing the program.
# usage: check-install-deps.sh <source folder>
set -euo pipefail
source_dir=$1

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A folder of programs: the real tools the script and make use, and the stand-ins.
machine() {
  local bin=$1
  mkdir -p "$bin"
  for tool in bash sh sed dirname make; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
  printf '#!/bin/sh\necho 1000\n' >"$bin/id"
  printf '#!/bin/sh\necho "$0 $*" >>"%s/apt-get-called"\nexit 1\n' "$scratch" >"$bin/apt-get"
  chmod 755 "$bin/dpkg-query" "$bin/id" "$bin/apt-get"
}
# sudo that wants a password: `sudo -n true` fails.
with_sudo() { printf '#!/bin/sh\necho "$0 $*" >>"%s/sudo-called"\nexit 1\n' "$scratch" >"$1/sudo"; chmod 755 "$1/sudo"; }

# Runs a command on that machine; its standard error.
advice() {
  local bin=$1; shift
  local err
  if env -i PATH="$bin" HOME="$scratch/home" "$@" >/dev/null 2>"$scratch/err"; then
    fail "$* succeeded with every package missing"
  fi
  err=$(<"$scratch/err")
  [[ ! -e "$scratch/apt-get-called" ]] || fail "$* ran apt-get as an ordinary user: $(<"$scratch/apt-get-called")"
  printf '%s\n' "$err"
}

# One row per machine: whether it has sudo, the command run, the install line's start, the make
# command named afterwards.
check() {
  local name=$1 sudo=$2 expected_start=$3 expected_rerun=$4; shift 4
  local bin="$scratch/$name/bin"
  machine "$bin"
  [[ $sudo == no ]] || with_sudo "$bin"
  local err line
  err=$(advice "$bin" "$@")
  line=$(grep -E '^  (sudo |su -c )' <<<"$err") || fail "$name: no install line in: $err"
  [[ $line == "  $expected_start"* ]] || fail "$name: the install line is '$line', not '$expected_start…'"
  [[ $line == *" cmake "* ]] || fail "$name: the install line does not name the missing packages: $line"
  if [[ $expected_start == "su -c '"* && $line != *"'" ]]; then fail "$name: the su line is not quoted whole: $line"; fi
  grep -qF "then run '$expected_rerun' again as yourself, not as root" <<<"$err" \
    || fail "$name: the advice does not say to run '$expected_rerun' again as oneself: $err"
  if grep -qi 'run as root' <<<"$err"; then fail "$name: the advice still says to run as root: $err"; fi
}

check no-sudo no "su -c 'apt-get install --no-install-recommends " make "$source_dir/scripts/install-deps"
check sudo yes "sudo apt-get install --no-install-recommends " make "$source_dir/scripts/install-deps"
check make-run no "su -c 'apt-get install " "make run" make --no-print-directory -C "$source_dir" run BUILD_DIR="$scratch/build"
[[ ! -e "$scratch/build" ]] || fail "make run went on to build with packages missing"

# The README's install section gives, beside each command it runs with sudo, the same command in
# the su form, for a machine without sudo.
install_section=$(awk '/^## Installing$/ { on = 1; next } /^## / { on = 0 } on' "$source_dir/README.md")
sudo_commands=$(sed -nE 's/^sudo (.*[^ ])( +#.*)?$/\1/p' <<<"$install_section" | sed -E 's/ +#.*$//')
[[ -n $sudo_commands ]] || fail "the README's install section has no sudo command: $install_section"
while IFS= read -r command; do
  grep -qxF "su -c '$command'" <<<"$install_section" \
    || fail "the README's install section gives 'sudo $command' without its su form (su -c '$command')"
done <<<"$sudo_commands"
echo "install-deps advice: ok"
