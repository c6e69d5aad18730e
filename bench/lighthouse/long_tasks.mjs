// The long tasks a Lighthouse run counts in its total blocking time, each with what ran it.
// Lighthouse's simulated throttling replays the trace it recorded at full speed with every
// main-thread task four times as long (mobile preset; twice, for a task that laid the page out),
// so each of its long tasks is one task of the trace: found here by its length, it names what ran it (a timer, an animation frame, a
// fetch's answer, the page's own script, the wasm's compile...) and, when the trace holds CPU
// samples, the functions that took the time.
//
//   node bench/lighthouse/long_tasks.mjs REPORT.json [TRACE.json]
//
// REPORT.json is Lighthouse's JSON (--output=json); the trace is the one --save-assets writes
// beside it (REPORT-0.trace.json, the default). Record with
//   --additional-trace-categories=disabled-by-default-v8.cpu_profiler,v8.wasm
// for the functions and the wasm's own events, and a site built with
// -DLOOKABOUT_WEB_PROFILING=ON for the game's function names. Prints a line for the run (its
// metrics and the largest contentful paint's element as the trace names it), then one per long
// task (simulated start and length, blocking part, the trace's task at full speed, what ran it,
// the heaviest functions inside).
import fs from "node:fs";

const [reportFile, traceArg] = process.argv.slice(2);
if (!reportFile) {
  console.error("usage: node bench/lighthouse/long_tasks.mjs REPORT.json [TRACE.json]");
  process.exit(2);
}
const traceFile = traceArg || reportFile.replace(/\.json$/, "-0.trace.json");
const report = JSON.parse(fs.readFileSync(reportFile, "utf8"));
const trace = JSON.parse(fs.readFileSync(traceFile, "utf8"));
const events = trace.traceEvents || trace;

const metrics = report.audits.metrics.details.items[0];
const slowdown = report.configSettings.throttling.cpuSlowdownMultiplier || 1;
const simulated = report.configSettings.throttlingMethod === "simulate" ? slowdown : 1;
const long = report.audits["long-tasks"].details.items;
const origin = new URL(report.finalDisplayedUrl || report.requestedUrl).origin;
const short = (url) => (url || "").replace(origin, "").replace(/\.[0-9a-f]{8,}\./, ".");

const nav = events.find((e) => e.name === "navigationStart" && e.args && e.args.data &&
                               e.args.data.isLoadingMainFrame && e.args.data.documentLoaderURL);
const t0 = nav.ts;
const onMain = (e) => e.pid === nav.pid && e.tid === nav.tid;
const main = events.filter((e) => onMain(e) && e.ph === "X").sort((a, b) => a.ts - b.ts);
const tasks = main.filter((e) => e.name === "RunTask" || e.name === "ThreadControllerImpl::RunTask");

// The events inside a task that say what ran it, most telling first.
const causes = ["TimerFire", "FireAnimationFrame", "EventDispatch", "XHRLoad", "XHRReadyStateChange",
  "ParseHTML", "EvaluateScript", "wasm.SyncInstantiate", "wasm.AsyncInstantiate", "wasm.FinishStreaming",
  "wasm.OnCompilationSucceeded", "v8.wasm.compileConsume", "wasm.OnBytesReceived", "RunMicrotasks",
  "FunctionCall", "v8.callFunction", "MajorGC", "MinorGC", "Layout", "UpdateLayoutTree", "Paint"];
function whatRan(task) {
  const end = task.ts + task.dur;
  const inside = main.filter((e) => e !== task && e.ts >= task.ts && e.ts < end);
  const found = [];
  for (const name of causes) {
    const e = inside.find((x) => x.name === name);
    if (!e) continue;
    const d = (e.args && (e.args.data || e.args.beginData)) || {};
    const what = [name, d.type || d.functionName || "", short(d.url || d.stackTrace?.[0]?.url)]
      .filter(Boolean).join(" ");
    found.push(`${what} ${(e.dur / 1000).toFixed(0)}ms`);
    if (found.length === 2) break;
  }
  return found.join("; ") || "nothing traced inside";
}

// The CPU samples of the page's main thread, as [time µs, stack of names] (leaf last).
function samplesOf() {
  const profile = events.find((e) => e.name === "Profile" && onMain(e));
  if (!profile) return [];
  const nodes = new Map();
  const out = [];
  let t = profile.args.data.startTime;
  for (const chunk of events.filter((e) => e.name === "ProfileChunk" && e.pid === nav.pid && e.id === profile.id)) {
    const cpu = chunk.args.data.cpuProfile || {};
    for (const n of cpu.nodes || []) nodes.set(n.id, n);
    const deltas = chunk.args.data.timeDeltas || [];
    (cpu.samples || []).forEach((id, i) => {
      t += deltas[i] || 0;
      out.push([t, id]);
    });
  }
  const stackOf = (id) => {
    const names = [];
    for (let n = nodes.get(id); n; n = nodes.get(n.parent)) {
      const f = n.callFrame;
      if (f.functionName && f.functionName !== "(root)") names.push(f.functionName);
      else if (!f.functionName && f.url) names.push("(anonymous) " + short(f.url));
    }
    return names.reverse();
  };
  return out.map(([time, id]) => [time, stackOf(id)]);
}
const samples = samplesOf();
// The functions with the most samples inside [from, to): the leaves, and the game's own frames
// under them, so that both "what" and "whose" show.
function heaviest(from, to) {
  const self = new Map();
  let n = 0;
  for (const [time, stack] of samples) {
    if (time < from || time >= to || !stack.length) continue;
    n++;
    const leaf = stack[stack.length - 1];
    if (leaf === "(program)" || leaf === "(idle)" || leaf === "(garbage collector)") {
      self.set(leaf, (self.get(leaf) || 0) + 1);
      continue;
    }
    // The deepest frame that is not the engine's glue names the work.
    self.set(leaf, (self.get(leaf) || 0) + 1);
  }
  if (!n) return "";
  return [...self].sort((a, b) => b[1] - a[1]).slice(0, 4)
    .map(([name, k]) => `${name} ${Math.round((100 * k) / n)}%`).join(", ");
}
// The outermost game function in the samples of [from, to): the start part or frame that ran.
function entry(from, to) {
  const count = new Map();
  for (const [time, stack] of samples) {
    if (time < from || time >= to) continue;
    const own = stack.filter((s) => !/^\(|^dynCall|^invoke_|^callUserCallback|^Browser_|^_emscripten|^(anonymous)/.test(s));
    const first = own.find((s) => /^[a-z_][\w:]*$/i.test(s) && !/^[A-Z]/.test(s)) || own[0];
    if (first) count.set(first, (count.get(first) || 0) + 1);
  }
  return [...count].sort((a, b) => b[1] - a[1]).slice(0, 2).map(([s]) => s).join(", ");
}

const laidOut = (task) => main.some((e) => e.name === "Layout" && e.ts >= task.ts && e.ts < task.ts + task.dur);

// Each long task of the report matched to the trace's task of 1/slowdown its length. The
// simulation keeps the tasks but not always their order (it replays them as their network
// dependencies come), so the match is by length alone, the closest unused one.
const used = new Set();
const rows = [];
for (const item of [...long].sort((a, b) => a.startTime - b.startTime)) {
  // A task that laid the page out is replayed at half the slowdown (the simulation's rule).
  let best = null;
  tasks.forEach((task, i) => {
    if (used.has(i) || task.ts < t0) return;
    const factor = laidOut(task) ? Math.max(1, simulated / 2) : simulated;
    const off = Math.abs(task.dur * factor - item.duration * 1000);
    if (off <= 1500 && (!best || off < best.off)) best = { i, off };
  });
  const task = best ? tasks[best.i] : null;
  if (best) used.add(best.i);
  const fcp = metrics.firstContentfulPaint, tti = metrics.interactive;
  const start = item.startTime, end = start + item.duration;
  const blocking = end <= fcp || start >= tti ? 0 : Math.max(0, Math.min(end, tti) - Math.max(start, fcp) - 50);
  rows.push({
    simulated_start_ms: Math.round(start), simulated_ms: Math.round(item.duration),
    blocking_ms: Math.round(blocking), script: short(item.url),
    trace_at_ms: task ? Math.round((task.ts - t0) / 1000) : null,
    trace_ms: task ? +(task.dur / 1000).toFixed(1) : null,
    ran: task ? whatRan(task) : "not found in the trace",
    entry: task ? entry(task.ts, task.ts + task.dur) : "",
    functions: task ? heaviest(task.ts, task.ts + task.dur) : "",
  });
}
// The largest contentful paint as the trace has it (Lighthouse 12.2.3's own element audit fails
// on Chromium 156's traces): the last candidate before the page was touched.
const lcp = events.filter((e) => e.name === "largestContentfulPaint::Candidate" && e.pid === nav.pid &&
                                 e.args && e.args.data && e.args.data.isOutermostMainFrame)
  .sort((a, b) => a.ts - b.ts).pop();
console.log(JSON.stringify({
  url: report.finalDisplayedUrl, fetched: report.fetchTime, preset: report.configSettings.formFactor,
  performance: Math.round(report.categories.performance.score * 100),
  fcp_ms: Math.round(metrics.firstContentfulPaint), lcp_ms: Math.round(metrics.largestContentfulPaint),
  tbt_ms: Math.round(metrics.totalBlockingTime), tti_ms: Math.round(metrics.interactive),
  observed_fcp_ms: metrics.observedFirstContentfulPaint, observed_trace_end_ms: metrics.observedTraceEnd,
  lcp_element: lcp ? `${lcp.args.data.nodeName} (${lcp.args.data.type}, ${lcp.args.data.size} px², ` +
                     `painted at ${Math.round((lcp.ts - t0) / 1000)} ms)` : "none in the trace",
  long_tasks: rows.length, blocking_of_listed_ms: rows.reduce((n, r) => n + r.blocking_ms, 0),
  cpu_samples: samples.length,
}));
for (const r of rows) console.log(JSON.stringify(r));
