# Tallowbracken: `make run` starts the application, `make test` runs every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= OFF
JOBS ?= $(shell nproc)

.PHONY: all deps configure build program run test bench install uninstall package clean

# When packages are missing, scripts/install-deps names the command to run again once they are in.
INSTALL_DEPS = TALLOWBRACKEN_MAKE_COMMAND="$(strip make $(MAKECMDGOALS))" scripts/install-deps

# The folders are taken as they were written. make reads a "$" in a variable's value as one of its
# own variables ('st$Xd' would be 'std') and "$(" as a call, so the recipes never expand BUILD_DIR,
# DESTDIR or PREFIX: they get each one's text (`value`) through the environment, as
# TALLOWBRACKEN_BUILD_DIR and the like, and make hands none of them on under its own name (it
# would expand it to do so). BUILD_PLACE sets, for the shell, `dir` (the build folder as given,
# with "./" before a name that starts with "-", which a program would take for an option) and
# `build` (it as an absolute path).
unexport BUILD_DIR DESTDIR PREFIX
export TALLOWBRACKEN_BUILD_DIR = $(value BUILD_DIR)
BUILD_PLACE = dir=$$TALLOWBRACKEN_BUILD_DIR; case $$dir in -*) dir=./$$dir ;; esac; build=$$(realpath -s -m -- "$$dir")

all: build

deps:
	@$(INSTALL_DEPS)

configure: deps
	@$(BUILD_PLACE); cmake -S . -B "$$build" -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTALLOWBRACKEN_WERROR=$(WERROR) >/dev/null

# Everything: the program, what `make install` installs beside it, the tests and the benchmarks.
build: configure
	@$(BUILD_PLACE); cmake --build "$$build" -j $(JOBS)

# The program alone: a first `make run` does not wait for the tests and benchmarks to build.
program: configure
	@$(BUILD_PLACE); cmake --build "$$build" -j $(JOBS) --target tallowbracken

run: program
	@$(BUILD_PLACE); printf '%s\n' "$$dir/tallowbracken"; "$$build/tallowbracken"

test: build
	@$(BUILD_PLACE); printf '%s\n' "cd $$dir && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)"; \
	cd "$$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The programs the benchmarks compare against (and Xlib for the launch benchmark) come first.
bench:
	@$(INSTALL_DEPS) --bench
	@BUILD_DIR=$$TALLOWBRACKEN_BUILD_DIR $(MAKE) --no-print-directory build
	@$(BUILD_PLACE); for b in "$$build"/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; done

# Installs what `make build` built (stripped) under PREFIX (DESTDIR for staging): the program,
# its manual page, desktop entry, icon and metadata. It builds nothing, so that `sudo make install`
# leaves no file of root's in the build folder; the files it installs are listed in
# $(BUILD_DIR)/install_manifest.txt, and where it installed them (DESTDIR and PREFIX), the
# folders it created there and, written after the manifest, the manifest's checksum in
# $(BUILD_DIR)/install_folders.txt, which `make uninstall` reads.
PREFIX ?= /usr/local
# The recipes take the folders from the environment, as written, whatever characters they hold
# (make's own functions, abspath among them, split a path at its spaces, and make expands a "$").
# INSTALL_PLACES sets, beside BUILD_PLACE's, `stage` (DESTDIR as one absolute path, nothing
# without one), so that an install and the uninstall after it name the same place alike however
# DESTDIR was written. What no install can go to is refused in one line before anything is done
# (refuse_place): a line break (the install's lists hold a path a line), a backslash (CMake's
# install takes it for a slash) and, in PREFIX, a ";" (CMake's list of the installed files parts
# a path there), nothing, or a path that does not start at the root ("-x" would be an option to
# CMake, and any relative one a folder under the one the install runs in, which the uninstall
# cannot match).
install uninstall: export TALLOWBRACKEN_DESTDIR = $(value DESTDIR)
install uninstall: export TALLOWBRACKEN_PREFIX = $(value PREFIX)
INSTALL_PLACES = $(BUILD_PLACE); \
	refuse_place() { \
		nl=$$(printf '\nx'); why=; \
		case $$2 in \
			*"$${nl%x}"*) why="a line break, and the install's lists hold a path a line" ;; \
			*\\*) why="a backslash, which CMake's install takes for a slash" ;; \
			*";"*) [ "$$1" = DESTDIR ] || why="a \";\", where CMake's list of the installed files parts a path" ;; \
			/*) ;; \
			"") [ "$$1" != PREFIX ] || why="no path, and CMake's install would go to the prefix the build was configured with" ;; \
			*) [ "$$1" != PREFIX ] || why="a relative path, which CMake's install would take from the folder it runs in" ;; \
		esac; \
		if [ -n "$$why" ]; then echo "$@: $$1 holds $$why; no install can go there" >&2; exit 1; fi; \
	}; \
	refuse_place DESTDIR "$$TALLOWBRACKEN_DESTDIR"; \
	stage=; if [ -n "$$TALLOWBRACKEN_DESTDIR" ]; then stage=$$(realpath -s -m -- "$$TALLOWBRACKEN_DESTDIR"); fi
# The install writes nothing into the build folder but its two lists, which stay the builder's.
install:
	@$(INSTALL_PLACES); \
	refuse_place PREFIX "$$TALLOWBRACKEN_PREFIX"; \
	if [ ! -f "$$dir/cmake_install.cmake" ] || [ ! -x "$$dir/tallowbracken" ]; then \
		echo "install: nothing is built in $$dir/; run 'make build' (as yourself) first" >&2; exit 1; fi; \
	missing=; if [ -f "$$dir/data/install-inputs.txt" ]; then \
		while IFS= read -r f; do [ -z "$$f" ] || [ -e "$$f" ] || missing="$$missing $${f#"$$build"/}"; \
		done < "$$dir/data/install-inputs.txt"; fi; \
	if [ -n "$$missing" ]; then echo "install: not built in $$dir/:$$missing ('make run' builds the program alone); run 'make build' (as yourself) first" >&2; exit 1; fi; \
	echo "DESTDIR='$$stage' cmake --install '$$dir' --prefix='$$TALLOWBRACKEN_PREFIX' --strip"; \
	DESTDIR=$$stage TALLOWBRACKEN_CREATED_FOLDERS=$$build/install_folders.txt \
		cmake --install "$$build" --prefix="$$TALLOWBRACKEN_PREFIX" --strip || exit 1; \
	echo "manifest-sha256=$$(sha256sum < "$$dir/install_manifest.txt" | cut -c1-64)" >> "$$dir/install_folders.txt"; \
	chown --reference="$$dir" "$$dir/install_manifest.txt" "$$dir/install_folders.txt" 2>/dev/null || true

# Removes what the last `make install` installed, as its manifest lists it, and then each folder
# it created that is empty now, the deepest first; only under the DESTDIR that install used (the
# manifest's paths leave it out), so an uninstall that names another one, or none after a staged
# install, is refused rather than removing the system's files and folders of the same names. So is
# one whose manifest is not the one that install wrote (the install notes its checksum once it has
# written it): `make package` rewrites it with the package's files under /usr, which may be an
# installed package's (even where they are the same names, the install is made again before it is
# removed), and an install that did not finish noted none. Each refusal names the cause that
# holds. Every listed file is tried: the files that stay (not the uninstaller's to remove, or
# something else now in their place) are named in one line at the end, and the uninstall fails.
uninstall:
	@$(INSTALL_PLACES); \
	manifest=$$dir/install_manifest.txt; record=$$dir/install_folders.txt; \
	if [ ! -f "$$manifest" ]; then \
		echo "uninstall: $$manifest is missing; nothing was installed from this build folder" >&2; exit 1; fi; \
	if ! head -n 2 "$$record" 2>/dev/null | tr '\n' ' ' | grep -q '^destdir=.* prefix='; then \
		echo "uninstall: $$record does not say where the last install went; run 'make install' with the same DESTDIR and PREFIX again first" >&2; exit 1; fi; \
	recorded=$$(sed -n '1s/^destdir=//p' "$$record"); \
	if [ "$$recorded" != "$$stage" ]; then \
		echo "uninstall: the last install from $$dir/ went to $${recorded:+DESTDIR=}$${recorded:-the system itself (no DESTDIR)}, not to $${stage:+DESTDIR=}$${stage:-the system itself}; uninstall with the DESTDIR it was installed with" >&2; exit 1; fi; \
	again="run 'make install' with the same DESTDIR and PREFIX again first"; \
	noted=$$(sed -n 's/^manifest-sha256=//p' "$$record"); \
	if [ -z "$$noted" ]; then \
		echo "uninstall: the last install from $$dir/ did not finish ($$record notes no checksum of the manifest it wrote); $$again" >&2; exit 1; fi; \
	if [ "$$noted" != "$$(sha256sum < "$$manifest" | cut -c1-64)" ] || [ -n "$$(find "$$manifest" -newer "$$record")" ]; then \
		rewriter=$$(sed -n 's/^manifest-rewritten-by=//p' "$$record" | tail -n 1); \
		if [ -n "$$rewriter" ]; then \
			echo "uninstall: $$rewriter wrote $$manifest again after the last install, with the files it installed; $$again" >&2; \
		else \
			echo "uninstall: $$manifest was changed after the last install wrote it (it is not the list whose checksum that install noted); $$again" >&2; \
		fi; exit 1; fi; \
	prefix=$$(sed -n '2s/^prefix=//p' "$$record"); \
	if ! TALLOWBRACKEN_RECORDED_PREFIX="$$prefix/" awk 'index($$0, ENVIRON["TALLOWBRACKEN_RECORDED_PREFIX"]) != 1 { outside = 1 } END { exit outside }' "$$manifest"; then \
		echo "uninstall: $$manifest lists files outside PREFIX=$${prefix:-/}, where the last install went; $$again" >&2; exit 1; fi; \
	count=0; total=0; removed=0; paths=; stayed=; reason=; mixed=; \
	while IFS= read -r f || [ -n "$$f" ]; do \
		[ -n "$$f" ] || continue; \
		total=$$((total + 1)); path="$$stage$$f"; present=; \
		if [ -e "$$path" ] || [ -L "$$path" ]; then present=1; fi; \
		if why=$$(rm -f -- "$$path" 2>&1) && [ ! -e "$$path" ] && [ ! -L "$$path" ]; then \
			if [ -n "$$present" ]; then echo "removed $$path"; removed=$$((removed + 1)); fi; \
		else \
			why=$${why##*: }; why=$${why:-still there}; count=$$((count + 1)); \
			paths="$$paths$${paths:+, }$$path"; stayed="$$stayed$${stayed:+, }$$path ($$why)"; \
			if [ -n "$$reason" ] && [ "$$reason" != "$$why" ]; then mixed=1; fi; reason=$$why; \
		fi; \
	done < "$$manifest"; \
	grep '^/' "$$record" | LC_ALL=C sort -r | \
		while IFS= read -r d; do \
			if [ -d "$$stage$$d" ] && [ ! -L "$$stage$$d" ] && rmdir -- "$$stage$$d" 2>/dev/null; then echo "removed $$stage$$d/"; fi; \
		done; \
	if [ $$count -gt 0 ]; then \
		if [ -z "$$mixed" ]; then stayed="$$paths ($$reason)"; fi; \
		echo "uninstall: $$count of $$total installed files stayed: $$stayed" >&2; exit 1; fi; \
	if [ $$removed -eq 0 ]; then echo "uninstall: none of the $$total installed files was there any more$${stage:+ in $$stage}"; fi

# A Debian package of the same files under /usr, in the build folder.
package: build
	@$(BUILD_PLACE); printf '%s\n' "cd $$dir && cpack -G DEB"; cd "$$build" && cpack -G DEB

# The folder as written: rm itself refuses "." and "/".
clean:
	@printf '%s\n' "rm -rf $$TALLOWBRACKEN_BUILD_DIR"; rm -rf -- "$$TALLOWBRACKEN_BUILD_DIR"
