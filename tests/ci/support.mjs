// The CI integrations' tests: a mod's workspace with a changelog that has
// warnings and a pk3, and the native converter's own problems for it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { native, temporaryFolder } from '../npm/support.mjs';

// Two lines whose characters the classic engines' small font lacks.
export const changelog = '# Changelog\n\n## v2\n\n- Added the ~ key\n- Fixed \u65e5\u672c\n';

export function workspace(name) {
  const folder = temporaryFolder(name);
  fs.writeFileSync(path.join(folder, 'CHANGELOG.md'), changelog);
  execFileSync('python3', ['-c', 'import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], "w") as z:\n  z.writestr("zscript.zs", "version \\"4.10\\"\\n")', path.join(folder, 'mod.pk3')]);
  return folder;
}

// What the native converter writes into a copy of the workspace's mod with
// these options, and its problems as JSON lines.
export function nativeRun(folder, options) {
  const copy = temporaryFolder('native');
  fs.copyFileSync(path.join(folder, 'CHANGELOG.md'), path.join(copy, 'CHANGELOG.md'));
  fs.copyFileSync(path.join(folder, 'mod.pk3'), path.join(copy, 'mod.pk3'));
  try {
    execFileSync(native, [...options, '--quiet', '--problems-json', 'p.json', '--into', 'mod.pk3', '--', 'CHANGELOG.md'], { cwd: copy });
  } catch (e) {
    if (e.status !== 3) throw e;
  }
  const problems = fs.readFileSync(path.join(copy, 'p.json'), 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
  return { mod: fs.readFileSync(path.join(copy, 'mod.pk3')), problems };
}

// The names of a zip's entries, in order.
export function zipNames(file) {
  return execFileSync('python3', ['-c', 'import sys, zipfile\nprint("\\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))', file]).toString().trim().split('\n');
}
