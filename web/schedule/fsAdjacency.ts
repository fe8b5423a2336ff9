// FS links between numbered tasks as adjacency arrays (compressed rows), in link order within
// each task: the one layout the graph passes walk, built in plain loops with one id lookup per
// link end and no per-link objects.

import type { Dependency } from '../data/types';
import { isFs } from './fsLinks';

export interface FsAdjacency {
  /** FS links counted (both ends numbered). */
  edgeCount: number;
  /** FS links out of task i: positions outStart[i] up to outStart[i + 1] of outTask and outLink (the link's place in the list). */
  outStart: Int32Array;
  outTask: Int32Array;
  outLink: Int32Array;
  /** FS links into task i, laid out the same way. */
  inStart: Int32Array;
  inTask: Int32Array;
  inLink: Int32Array;
}

/** The FS links whose both ends have a number below n in indexOf. */
export function fsAdjacency(indexOf: ReadonlyMap<string, number>, n: number, links: readonly Dependency[]): FsAdjacency {
  const from = new Int32Array(links.length);
  const to = new Int32Array(links.length);
  const which = new Int32Array(links.length);
  const outStart = new Int32Array(n + 1);
  const inStart = new Int32Array(n + 1);
  let m = 0;
  for (let k = 0; k < links.length; k++) {
    const l = links[k];
    if (!isFs(l)) continue;
    const a = indexOf.get(l.predecessor_id);
    if (a === undefined) continue;
    const b = indexOf.get(l.successor_id);
    if (b === undefined) continue;
    from[m] = a;
    to[m] = b;
    which[m] = k;
    outStart[a + 1]++;
    inStart[b + 1]++;
    m++;
  }
  for (let i = 0; i < n; i++) {
    outStart[i + 1] += outStart[i];
    inStart[i + 1] += inStart[i];
  }
  const outTask = new Int32Array(m);
  const outLink = new Int32Array(m);
  const inTask = new Int32Array(m);
  const inLink = new Int32Array(m);
  const outFill = outStart.slice(0, n);
  const inFill = inStart.slice(0, n);
  for (let e = 0; e < m; e++) {
    const o = outFill[from[e]]++;
    outTask[o] = to[e];
    outLink[o] = which[e];
    const p = inFill[to[e]]++;
    inTask[p] = from[e];
    inLink[p] = which[e];
  }
  return { edgeCount: m, outStart, outTask, outLink, inStart, inTask, inLink };
}
