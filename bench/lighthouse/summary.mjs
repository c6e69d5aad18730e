// Medians of the Lighthouse reports bench/lighthouse/run.sh wrote: the four category scores,
// LCP, TBT, TTI and the bytes transferred, per preset, with the audits that cost the most.
import fs from "node:fs";
import path from "node:path";

const [dir, runs] = [process.argv[2], Number(process.argv[3] || 3)];
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
for (const preset of ["mobile", "desktop"]) {
  const reports = [];
  for (let i = 1; i <= runs; i++) {
    const file = path.join(dir, `${preset}-${i}.json`);
    if (fs.existsSync(file)) reports.push(JSON.parse(fs.readFileSync(file, "utf-8")));
  }
  if (!reports.length) continue;
  const score = (c) => median(reports.map((r) => Math.round((r.categories[c].score || 0) * 100)));
  const audit = (a) => median(reports.map((r) => r.audits[a].numericValue || 0));
  console.log(JSON.stringify({
    preset, runs: reports.length,
    performance: score("performance"), accessibility: score("accessibility"),
    bestPractices: score("best-practices"), seo: score("seo"),
    lcp_ms: Math.round(audit("largest-contentful-paint")), tbt_ms: Math.round(audit("total-blocking-time")),
    tti_ms: Math.round(audit("interactive")), fcp_ms: Math.round(audit("first-contentful-paint")),
    bytes: Math.round(audit("total-byte-weight")), mainThread_ms: Math.round(audit("mainthread-work-breakdown")),
    bootup_ms: Math.round(audit("bootup-time")),
    failing: Object.values(reports[Math.floor(reports.length / 2)].audits)
      .filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== "informative" &&
                     a.scoreDisplayMode !== "notApplicable" && a.scoreDisplayMode !== "manual")
      .map((a) => a.id),
  }));
}
