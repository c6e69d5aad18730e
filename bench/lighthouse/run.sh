#!/usr/bin/env bash
# Lighthouse 12 (pinned in package.json, bench only) against the built site served by our own
# server, mobile and desktop presets, RUNS runs each (default 3), and the start menu reached
# under the mobile profile's throttling, cold and from the service worker. Prints the medians;
# the raw reports go to build/lighthouse/, each with its trace (bench/lighthouse/long_tasks.mjs
# reads the long tasks out of a report and its trace).
#
#   bench/lighthouse/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}
[[ -e build/web/site/index.html ]] || { echo "bench/lighthouse/run.sh: build the web preset first" >&2; exit 1; }
# Lighthouse as pinned by bench/lighthouse/package-lock.json, and the browser tests' driver.
scripts/setup bench web
out=build/lighthouse
mkdir -p "$out"
port=${LOOKABOUT_BENCH_PORT:-8097}
node web/serve.mjs --root build/web/site --port "$port" >/dev/null &
server=$!
trap 'kill $server' EXIT
sleep 0.5
flags="--headless=new --no-sandbox --use-gl=angle --use-angle=swiftshader --enable-unsafe-swiftshader"
for preset in mobile desktop; do
    for ((i = 1; i <= runs; i++)); do
        extra=()
        [[ $preset == desktop ]] && extra=(--preset=desktop)
        CHROME_PATH=/usr/bin/chromium bench/lighthouse/node_modules/.bin/lighthouse \
            "http://127.0.0.1:$port/" --quiet --output=json --output-path="$out/$preset-$i.json" --save-assets \
            --chrome-flags="$flags" "${extra[@]}" || echo "lighthouse $preset run $i failed" >&2
    done
done
node bench/lighthouse/summary.mjs "$out" "$runs"
LOOKABOUT_BENCH_ORIGIN="http://127.0.0.1:$port" node bench/lighthouse/start_menu.mjs
