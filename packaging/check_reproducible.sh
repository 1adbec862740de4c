#!/usr/bin/env bash
# Builds the Debian package a second time and fails unless the result is byte for byte the
# package already in the build folder: the same sources and the same SOURCE_DATE_EPOCH must
# give the same .deb in another folder, under another build folder name, at another time (the
# copies carry the time of copying), compiled under another umask and time zone, and packed as
# `make package` packs. Only what the package holds is built the second time: the tests and the
# benchmarks are off.
#   packaging/check_reproducible.sh BUILD_FOLDER [JOBS]
# BUILD_FOLDER holds the first package (`make package`); the second one and the differing files
# are left in BUILD_FOLDER/reproducibility when the two differ.
set -euo pipefail
build=$(readlink -f "$1")
jobs=${2:-2}
cd "$(dirname "$0")/.."

first=("$build"/cargosplit_*.deb)
if [ "${#first[@]}" -ne 1 ] || [ ! -f "${first[0]}" ]; then
    echo "check_reproducible: expected one package in $build, found: ${first[*]}" >&2
    exit 1
fi
first=${first[0]}
if [ ! -f "$build/source_date_epoch" ]; then
    echo "check_reproducible: $build has no source_date_epoch: the build found no time to" \
         "record (no SOURCE_DATE_EPOCH, git history or dpkg-parsechangelog)" >&2
    exit 1
fi
epoch=$(cat "$build/source_date_epoch")
report="$build/reproducibility"
rm -rf "$report"

# The first build's compiler and generator, which a build folder keeps from its first configure.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
compiler=$(cached CMAKE_CXX_COMPILER)
generator=$(cached CMAKE_GENERATOR)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/cargosplit-second-build.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
sources="$scratch/sources-elsewhere"
mkdir "$sources"

# The sources as the first build saw them: the working tree's files with their uncommitted
# changes and new files not yet added, without what .gitignore leaves out (build folders, run/)
# and without tracked files deleted since. (`git archive HEAD` would drop uncommitted changes,
# and the packages would then differ for a reason that is not the build's.) tar -m gives every
# copy the time of copying, not the original's.
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check_reproducible: run it in a git checkout: the second build copies the files git" \
         "lists" >&2
    exit 1
fi
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
        if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done |
    tar --null --files-from=- -cf - | tar -xmf - -C "$sources"

echo "== second build of the package in $sources (SOURCE_DATE_EPOCH $epoch)"
(
    umask 0002
    export TZ=UTC-14
    # The page the package ships, built as `make web` builds it.
    NODE_PATH=/usr/share/nodejs SOURCE_DATE_EPOCH=$epoch emcmake cmake -S "$sources" \
        -B "$sources/another-web" -DCMAKE_BUILD_TYPE=Release -DCARGOSPLIT_WERROR=ON \
        -DCARGOSPLIT_BUILD_GUI=OFF -DCARGOSPLIT_BUILD_TESTS=OFF -DCARGOSPLIT_BUILD_BENCH=OFF >/dev/null
    NODE_PATH=/usr/share/nodejs cmake --build "$sources/another-web" -j "$jobs" >/dev/null
    SOURCE_DATE_EPOCH=$epoch cmake -S "$sources" -B "$sources/another-build" -G "$generator" \
        -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release -DCARGOSPLIT_WERROR=ON \
        -DCARGOSPLIT_BUILD_TESTS=OFF -DCARGOSPLIT_BUILD_BENCH=OFF \
        -DCARGOSPLIT_PAGE="$sources/another-web/cargosplit.html" >/dev/null
    cmake --build "$sources/another-build" -j "$jobs" >/dev/null
    # Packed as `make package` packs: its umask is part of the recipe.
    cd "$sources/another-build" && umask 022 && cpack -G DEB >/dev/null
)
second=("$sources"/another-build/cargosplit_*.deb)
second=${second[0]}

if cmp -s "$first" "$second"; then
    echo "the package is reproducible: a second build elsewhere gave the same bytes" \
         "($(sha256sum "$first" | cut -c1-16)...)"
    exit 0
fi

mkdir -p "$report"
cp "$second" "$report/"
dpkg-deb -R "$first" "$report/first"
dpkg-deb -R "$second" "$report/second"
{
    echo "The package is not reproducible: two builds of the same sources differ."
    echo "  first:  $first"
    echo "  second: $report/$(basename "$second") (built in another folder, later)"
    echo "  $(cmp "$first" "$second" || true)"
    echo "Files that differ once unpacked (in $report/first and $report/second):"
    diff -rq "$report/first" "$report/second" | sed 's/^/  /' || true
    echo "Times inside the archives, the binary's build id and .rodata are the usual suspects:"
    echo "  dpkg-deb --fsys-tarfile PACKAGE | tar tv --full-time; readelf -n; cmp -l"
} >&2
exit 1
