#!/usr/bin/env bash
# Builds the in-process suites with ThreadSanitizer, and apart from that with
# AddressSanitizer and UBSan, each in a build folder of its own, and runs
# them: the queue, the planning threads and the process keeper share memory
# across threads, and these builds catch a race or a bad access there that a
# plain run passes by. "scripts/sanitize.sh thread" or "address" runs one.
# ONDREL_BUILD_JOBS limits the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${ONDREL_BUILD_JOBS:-$(nproc)}
kinds=("$@")
((${#kinds[@]})) || kinds=(thread address)

for kind in "${kinds[@]}"; do
  case $kind in
    thread)
      folder=build-tsan
      flags="-fsanitize=thread"
      ;;
    address)
      folder=build-asan
      flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
      ;;
    *)
      echo "sanitize: \"$kind\" is not thread or address" >&2
      exit 2
      ;;
  esac
  flags="$flags -fno-omit-frame-pointer"
  started=$SECONDS
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build "$folder" --parallel "$jobs" --target ondrel_in_process_tests
  # A report fails its test; the second stack of a lock order and every
  # frame of a UBSan report say where to look. The engine suites are not
  # built here, and stand in ctest's list only as placeholders.
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    ASAN_OPTIONS="detect_leaks=1 abort_on_error=1 ${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}" \
    ctest --test-dir "$folder" --output-on-failure --label-exclude 'engine|layers' --exclude-regex '_NOT_BUILT$' \
    --parallel "$((jobs * 2))" --timeout 900
  echo "sanitize: the in-process suites passed under the $kind sanitizer in $((SECONDS - started)) s"
done
