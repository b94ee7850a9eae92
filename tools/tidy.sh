#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the project's own
# sources (every file of engine/, game/, platform/, tools/ and tests/ that the
# build folder's compile_commands.json lists), several files at a time. Every
# finding is an error: the script lists them and exits 1; it exits 0 when
# there is none. The checks are tuned to Debian's clang-tidy 14; CLANG_TIDY
# names another binary.
#   tools/tidy.sh [build folder, default build-clang] [path regex, default all]
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=${CLANG_TIDY:-clang-tidy}
build=${1:-build-clang}
only=${2:-}
if ! command -v "$tidy" > /dev/null 2>&1; then
  echo "tidy.sh: $tidy is not installed (Debian: apt-get install clang-tidy)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: $build/compile_commands.json is missing: configure $build first (./test.sh --clang)" >&2
  exit 2
fi
mapfile -t files < <(python3 - "$build/compile_commands.json" "$PWD" "$only" << 'EOF'
import json, os, re, sys
commands, root, only = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3]
files = set()
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.split(os.sep)[0] not in ("engine", "game", "platform", "tools", "tests"):
        continue
    if not only or re.search(only, rel):
        files.add(rel)
# The slow ones first, so that none of them starts last: the sources that the
# analyzer reads (all but the tests'), the largest first.
for rel in sorted(files, key=lambda f: (f.startswith("tests" + os.sep), -os.path.getsize(f), f)):
    print(rel)
EOF
)
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy.sh: $build/compile_commands.json lists none of the project's sources${only:+ matching $only}" >&2
  exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$SECONDS
# One file per clang-tidy; its findings and the note of how many warnings it
# generated (dropped) go to the log.
set +e
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$(nproc)" "$tidy" -p "$build" --quiet > "$log" 2>&1
status=$?
set -e
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" || true
echo "clang-tidy: ${#files[@]} files in $((SECONDS - start)) s"
if [ "$status" -ne 0 ]; then
  echo "clang-tidy found the problems above (.clang-tidy says which checks run and why others do not)" >&2
  exit 1
fi
