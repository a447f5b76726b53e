#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every libFuzzer target of a fuzz build (Fuzz* programs) for a bounded time each, starting
# from the seeds committed beside its source (a seeds/ folder named after the target's folder).
# New inputs and crash reproducers go into the build folder only. Exits non-zero when a target
# finds something.
# Usage: scripts/fuzz.sh BUILD_DIR   (FUZZ_SECONDS overrides the 20 seconds per target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: scripts/fuzz.sh BUILD_DIR}" && pwd)
seconds=${FUZZ_SECONDS:-20}

mapfile -t targets < <(find "$build" -type f -perm -u+x -name 'Fuzz*' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build" >&2
  exit 1
fi

status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  folder=${target#"$build"/}
  seeds=$root/$(dirname "$folder")/seeds
  corpus=$build/fuzz-corpus/$name
  artifacts=$build/fuzz-artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "fuzz: $name for ${seconds}s"
  if ! ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" "${dirs[@]}" \
      > "$build/fuzz-$name.log" 2>&1; then
    tail -n 60 "$build/fuzz-$name.log" >&2
    echo "fuzz: $name found a fault; reproducers in $artifacts" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$build/fuzz-$name.log" || true
  fi
done
exit $status
