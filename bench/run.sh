#!/bin/sh
# bench/run.sh BUILD_DIR NAME...: runs each benchmark program BUILD_DIR/bench/NAME (or the node script
# bench/NAME.mjs, given BUILD_DIR) in turn, printing its output and how long it took, then the table of the
# rows they printed (bench/support/Table.h). Exits with 1 after the table if any failed. idle_cpu takes $IDLE_CPU_ARGS (default: 5 s of the idle map and
# of a title loop); headless_replay runs once.
build=$1
shift
rows=$(mktemp)
out=$(mktemp)
failed=
for name in "$@"; do
  case $name in
    idle_cpu) args=${IDLE_CPU_ARGS:-5 map title} ;;
    headless_replay) args=1 ;;
    *) args= ;;
  esac
  program="$build/bench/$name"
  script="$(dirname "$0")/$name.mjs"
  if [ -f "$script" ]; then program="node $script"; args=$build; fi
  echo "== $program $args"
  start=$(date +%s)
  # shellcheck disable=SC2086
  if ! $program $args >"$out" 2>&1; then failed="$failed $name"; fi
  cat "$out"
  grep '^| ' "$out" >>"$rows" || true
  echo "   ($(($(date +%s) - start)) s)"
done
echo
echo '| benchmark | figure | against | ratio |'
echo '|---|---|---|---|'
cat "$rows"
rm -f "$rows" "$out"
if [ -n "$failed" ]; then
  echo "failed:$failed"
  exit 1
fi
