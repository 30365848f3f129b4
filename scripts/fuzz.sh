#!/bin/sh
# Runs fuzz targets of a fuzz build from their seed corpora.
#   scripts/fuzz.sh BUILD_DIR SECONDS [TARGET ...]   (default: every target)
# Each target runs in turn at low priority; new inputs go to
# BUILD_DIR/fuzz-corpus/<target> (the seeds in fuzz/corpus stay as they are),
# findings to BUILD_DIR/fuzz-findings/<target>-*, the log to
# BUILD_DIR/fuzz-logs/<target>.log. Exits 1 if any target found something.
set -u
build=$1 seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- $(cd "$root/fuzz" && ls *.cpp | sed 's/\.cpp$//')
mkdir -p "$build/fuzz-corpus" "$build/fuzz-findings" "$build/fuzz-logs"
failed=0
for target in "$@"; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  log="$build/fuzz-logs/$target.log"
  # Inputs above 64 KiB spend the time copying, not on the readers' paths.
  if nice -n 19 "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target-" \
      "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    result=ok
  else
    result=FOUND
    failed=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "$target: $result, ${runs:-?} runs, ${cov:-cov: ?}, log $log"
done
exit $failed
