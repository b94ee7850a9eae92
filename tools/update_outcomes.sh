#!/usr/bin/env bash
# Rewrites the expected outcome of every recorded run (the *_expected.txt files
# beside the run tests: the state hash and its named parts at each checkpoint,
# the stage scores, story flags and ending) from the normal build, then says
# which files changed and which of their checkpoints moved. A run that fails
# its own checks (it no longer clears a stage, its playback leaves the
# recording) keeps the outcome it had: the script names the run and the file
# and fails. Run it only for a change meant to alter how a stage plays;
# commit the files in a commit of their own that says why.
#   tools/update_outcomes.sh [ctest arguments, e.g. -R WholeGame]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
tolvarin_setup build "${TOLVARIN_BUILD_ARGS[@]}"
tolvarin_build build
tolvarin_build build demo_replay
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TOLVARIN_UPDATE_OUTCOMES=1
log=build/update_outcomes.log
set +e
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
changed=$(git diff --name-only -- 'tests/*_expected.txt')
if [ -z "$changed" ]; then
  echo "No recorded outcome changed."
else
  for file in $changed; do
    # The first checkpoint whose hash moved, and how many did.
    moved=$(git diff -U0 -- "$file" | grep -c '^+frame ' || true)
    first=$(git diff -U0 -- "$file" | grep -m1 '^+frame ' | cut -d' ' -f2 || true)
    if [ "$moved" -gt 0 ]; then
      echo "$file: $moved checkpoint(s) moved, the first at frame $first"
    else
      echo "$file: no checkpoint moved (other lines changed)"
    fi
  done
fi
# The outcomes kept as they were (tests/support/expected_file.h).
refused=$(grep -h '^outcome not rewritten: ' "$log" | sort -u || true)
if [ -n "$refused" ]; then
  echo "These runs fail their own checks, so their outcomes were not rewritten (their output is above):"
  echo "$refused"
  status=1
fi
exit "$status"
