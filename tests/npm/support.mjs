// What the package's and the CI integrations' tests share: the built
// tarball installed into an empty folder as a user installs it, and the
// native converter to hold it to.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const version = /^project\(varnholt VERSION ([0-9.]+)/m.exec(
  fs.readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8'),
)[1];
export const tarball =
  process.env.VARNHOLT_NPM_PACKAGE ?? path.join(root, `build/npm/varnholt-convert-${version}.tgz`);
export const native =
  process.env.VARNHOLT_CONVERT ?? path.join(root, 'build/dev/cli/varnholt-convert');

// Folders of the tests' own, removed when the test file's process ends.
const folders = [];
process.on('exit', () => {
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
});
export function temporaryFolder(name) {
  folders.push(fs.mkdtempSync(path.join(os.tmpdir(), `varnholt-${name}-`)));
  return folders.at(-1);
}

// npm run offline with a cache of its own, so that nothing is fetched and
// the user's cache is left alone.
export function npmEnvironment(folder) {
  return { ...process.env, npm_config_cache: path.join(folder, '.npm-cache'), npm_config_offline: 'true',
    npm_config_audit: 'false', npm_config_fund: 'false', npm_config_update_notifier: 'false' };
}

let installed;
// The tarball installed with npm install into an empty folder (once).
export function installedPackage() {
  if (installed) return installed;
  const folder = temporaryFolder('npm-install');
  execFileSync('npm', ['install', '--loglevel=error', tarball], {
    cwd: folder, env: npmEnvironment(folder), stdio: ['ignore', 'ignore', 'inherit'],
  });
  installed = {
    folder,
    bin: path.join(folder, 'node_modules/.bin/varnholt-convert'),
    dir: path.join(folder, 'node_modules/varnholt-convert'),
  };
  return installed;
}

// Runs a program; resolves to its status and its two streams as bytes.
export function runProgram(command, args, { input = Buffer.alloc(0), cwd, env } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { cwd, env: env ?? process.env });
    const out = [];
    const err = [];
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.on('error', reject);
    child.on('close', (status, signal) =>
      resolve({ status, signal, out: Buffer.concat(out), err: Buffer.concat(err) }));
    child.stdin.on('error', () => {});  // a program that exits before reading it all
    child.stdin.end(input);
  });
}
