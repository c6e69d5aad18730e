#!/usr/bin/env bash
# The browser kill probe: wins in the browser build, the whole of Chromium killed at a random
# 0-100 ms after each, counted as kept or lost after a restart on the same profile. Needs the
# web build. PARALLEL probes run side by side on their own profiles and ports; their counts are
# added up.
#
#   bench/web_kill.sh [TRIALS [PARALLEL]]      (MIN_DELAY=16 in the environment: no kill
#                                              within the frame of the win)
set -euo pipefail
cd "$(dirname "$0")/.."
trials=${1:-200}
parallel=${2:-1}
[[ -e build/web/site/index.html ]] || { echo "bench/web_kill.sh: build the web preset first" >&2; exit 1; }
out=$(mktemp -d /tmp/lookabout-kill-XXXXXX)
trap 'rm -rf "$out"' EXIT
each=$(( (trials + parallel - 1) / parallel ))
for ((i = 0; i < parallel; i++)); do
    TRIALS=$each LOOKABOUT_WEB_PORT=$((8090 + i)) node bench/web/kill_probe.mjs >"$out/$i.json" 2>"$out/$i.log" &
done
wait
node -e '
const fs = require("fs");
const runs = process.argv.slice(1).map((f) => JSON.parse(fs.readFileSync(f, "utf8")));
const sum = { trials: 0, lost: 0, bands: {}, save_ms: runs.map((r) => r.save_ms),
              journal_ms: runs.map((r) => r.journal_ms) };
for (const r of runs) {
  sum.trials += r.trials; sum.lost += r.lost;
  for (const [b, v] of Object.entries(r.bands)) {
    sum.bands[b] = sum.bands[b] || { trials: 0, lost: 0 };
    sum.bands[b].trials += v.trials; sum.bands[b].lost += v.lost;
  }
}
console.log(JSON.stringify(sum));' "$out"/*.json
grep -h LOST "$out"/*.log || true
