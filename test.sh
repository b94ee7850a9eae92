#!/usr/bin/env bash
# Builds everything (installing missing Debian packages first), records the
# demonstration replay and runs every test through ctest. --asan builds and
# tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# instead; --clang builds with clang in build-clang/, runs clang-tidy over the
# project's sources (tools/tidy.sh, .clang-tidy) and runs every test but the
# long drawn runs (the in-process runners, which draw every frame of their
# runs, and two drawn runs of the built program).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
dir=build
# The same configuration as play.sh's (tools/setup.sh).
extra=("${TOLVARIN_BUILD_ARGS[@]}")
tests=()
if [ "${1:-}" = "--asan" ]; then
  dir=build-asan
  extra=(-DCMAKE_BUILD_TYPE=Debug -DTOLVARIN_SANITIZE=ON -DTOLVARIN_BENCHMARKS=OFF -DTOLVARIN_WERROR=ON)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
elif [ "${1:-}" = "--clang" ]; then
  dir=build-clang
  TOLVARIN_PACKAGES+=(clang clang-tidy)
  extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
         -DTOLVARIN_BENCHMARKS=OFF -DTOLVARIN_WERROR=ON)
  # Left out by exact suite name, for time: the in-process runners, which draw
  # every frame of runs of thousands of frames (the first stage's run and the
  # last stage's golden runner among them), and the long drawn runs of the
  # built program (NoDrawOption, DrawThreadsOption). Every other golden frame
  # is compared here too (the rasterizer's, the models', the scenes' and the
  # stages' pictures), so that both compilers draw the same pixels; the runs of
  # the built program (Stage1Runner, Stage4Runner, TitleRunner, HeadlessRunner)
  # and the recorded outcomes stay in, so that both keep the same state hashes.
  in_process='CarryOverRunner|CastleRunner|EnemyRunner|FirstStageRun|LastBossRunner|LastStageRunner|PlayRunner'
  in_process+='|PlayerRunner|ProgramRunner|Stage2BossRunner|Stage4BossRunner|Stage5GoldenRunner|TalkRunner'
  tests=(-E "(^|/)($in_process|NoDrawOption|DrawThreadsOption)\.")
fi
tolvarin_setup "$dir" "${extra[@]}"
tolvarin_build "$dir"
tolvarin_build "$dir" demo_replay
tolvarin_report_game "$dir"
if [ "$dir" = build-clang ]; then
  tools/tidy.sh "$dir"
fi
echo "The test programs are in $dir/tests/; ctest runs them from $dir/."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$dir"
ctest --output-on-failure -j "$(nproc)" "${tests[@]}"
