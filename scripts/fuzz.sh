#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs them, one after
# another. SUNDRASK_BUILD_OPTIONS may hold more CMake options, as for scripts/build.sh.
#
#   scripts/fuzz.sh [seconds] [target...]   fuzzes each target (all by default) for the given
#                                           time (60 s by default), starting from its corpus
#   scripts/fuzz.sh --regression [target...]  runs each target over its corpus only, once
#
# Targets are named as in fuzz/fuzz_<name>.cpp, with or without the "fuzz_". What a run finds
# new stays in build-fuzz/corpus/<name>/; a crash is written to build-fuzz/crashes/<name>/ and
# belongs in fuzz/corpus/<name>/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

regression=false
seconds=60
if [ "${1:-}" = --regression ]; then
    regression=true
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/fuzz_*.cpp; do
        name=$(basename "$source" .cpp)
        targets+=("${name#fuzz_}")
    done
fi
targets=("${targets[@]#fuzz_}")

scripts/install-deps.sh
build=build-fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSUNDRASK_FUZZ=ON -DSUNDRASK_TESTS=OFF "${launcher[@]}" ${SUNDRASK_BUILD_OPTIONS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# Undefined behaviour already stops the run (-fno-sanitize-recover); leaks are findings too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

failed=()
for name in "${targets[@]}"; do
    program=$build/fuzz/fuzz_$name
    seeds=fuzz/corpus/$name
    if $regression; then
        echo "== fuzz_$name over its corpus"
        "$program" -timeout=10 "$seeds"/* 2>&1 | { grep -v '^Running: \|^Executed ' || true; } ||
            failed+=("$name")
        continue
    fi
    mkdir -p "$build/corpus/$name" "$build/crashes/$name"
    echo "== fuzz_$name for $seconds s"
    "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$name/" "$build/corpus/$name" "$seeds" ||
        failed+=("$name")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]}" >&2
    exit 1
fi
