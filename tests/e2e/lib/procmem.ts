// Process trees and their memory, read from /proc, for the benchmarks.
import fs from 'node:fs';
import path from 'node:path';

export interface Proc {
  pid: number;
  ppid: number;
  name: string;
}

export function processes(): Proc[] {
  const out: Proc[] = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      // Chromium rewrites its command line into one string; split on both.
      const argv = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').replace(/\0/g, ' ').trim();
      const type = /--type=(\S+)/.exec(argv)?.[1];
      const base = path.basename(argv.split(' ')[0] ?? '');
      out.push({ pid: Number(entry), ppid, name: type ? `${base} ${type}` : base });
    } catch {
      // gone
    }
  }
  return out;
}

export function tree(root: number): Proc[] {
  const all = processes();
  const out: Proc[] = [];
  const walk = (pid: number) => {
    const self = all.find((p) => p.pid === pid);
    if (self) out.push(self);
    for (const child of all.filter((p) => p.ppid === pid)) walk(child.pid);
  };
  walk(root);
  return out;
}

// Proportional (PSS) and private (USS) set sizes in KiB. PSS splits each
// shared page among every process on the machine that maps it, so another
// browser or web view running at the same time lowers it; USS counts only
// pages no other process maps, which undercounts what a tree shares within.
export function memoryKiB(pid: number): { pss: number; uss: number } {
  try {
    const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] ?? 0);
    return { pss: field('Pss'), uss: field('Private_Clean') + field('Private_Dirty') };
  } catch {
    return { pss: 0, uss: 0 };
  }
}

// PSS of each process of the tree summed by process kind, and the tree's USS, in MiB.
export function treeMemory(root: number): { pss: Map<string, number>; uss: number } {
  const pss = new Map<string, number>();
  let uss = 0;
  for (const p of tree(root)) {
    const m = memoryKiB(p.pid);
    pss.set(p.name, (pss.get(p.name) ?? 0) + m.pss / 1024);
    uss += m.uss / 1024;
  }
  return { pss, uss };
}

// Web-engine processes outside the trees being measured (a browser, another web view, a test run). They map the same
// libraries, so while one runs PSS is split with it and a ratio between two engines means little.
const ENGINE_PROCESS = /^(WebKit\w*Process|chrom(e|ium)|chrome_crashpad_handler|headless_shell|msedgewebview2)\b/;
export function otherEngineProcesses(ours: number[]): Proc[] {
  const mine = new Set(ours.flatMap((root) => tree(root).map((p) => p.pid)));
  return processes().filter((p) => ENGINE_PROCESS.test(p.name) && !mine.has(p.pid));
}
