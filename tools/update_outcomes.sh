#!/usr/bin/env bash
# Rewrites the expected outcome of every recorded run (the *_expected.txt files
# beside the run tests: the state hash and its named parts at each checkpoint,
# the stage scores, story flags and ending) from the normal build, then says
# how each rewritten outcome moved: its first checkpoint whose hash differs,
# the parts of the state (--hash-parts: player, enemies, shots, effects,
# generators, script) that differ there, and how many checkpoints moved with
# which parts. A run that fails its own checks (it no longer clears a stage,
# its playback leaves the recording) keeps the outcome it had: the script
# names the run, the file and the run's first moved checkpoint with its parts,
# and fails. Run it only for a change meant to alter how a stage plays;
# commit the files in a commit of their own that says why.
#   tools/update_outcomes.sh [ctest arguments, e.g. -R WholeGame]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
tolvarin_setup build "${TOLVARIN_BUILD_ARGS[@]}"
tolvarin_build build
tolvarin_build build demo_replay
# Every test program adds its "outcome rewritten: ..." and "outcome not
# rewritten: ..." lines to the report (tests/support/expected_file.h).
report=$PWD/build/update_outcomes.report
rm -f "$report"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TOLVARIN_UPDATE_OUTCOMES=1 TOLVARIN_OUTCOME_REPORT=$report
log=build/update_outcomes.log
set +e
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
touch "$report"
rewritten=$(grep -h '^outcome rewritten: ' "$report" | sed 's/^outcome rewritten: //' | sort -u || true)
if [ -z "$rewritten" ]; then
  echo "No recorded outcome changed."
else
  echo "These outcomes moved and were rewritten (their first moved checkpoint and the parts that differ there):"
  echo "$rewritten"
fi
refused=$(grep -h '^outcome not rewritten: ' "$report" "$log" | sed 's/^outcome not rewritten: //' | sort -u || true)
if [ -n "$refused" ]; then
  echo "These runs fail their own checks, so their outcomes were not rewritten (their output is above):"
  echo "$refused"
  status=1
fi
exit "$status"
