// The npm package as a user gets it: the tarball installed into an empty
// folder, run with npx, and held byte for byte to the native converter on
// every fixture and corpus file, forward, back, into a pk3 and a mod folder.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  installedPackage, native, npmEnvironment, root, runProgram, temporaryFolder, version,
} from './support.mjs';

test('npm install of the tarball gives a varnholt-convert that npx runs', () => {
  const { folder, dir } = installedPackage();
  const run = (args) => execFileSync('npx', ['--offline', 'varnholt-convert', ...args], {
    cwd: folder, env: npmEnvironment(folder),
  });
  assert.equal(run(['--version']).toString(), `varnholt-convert ${version}\n`);
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
  assert.equal(manifest.version, version);
  assert.equal(manifest.license, 'MIT');
  assert.equal(manifest.engines.node, '>=18');
  for (const file of ['README.md', 'LICENSE', 'lib/varnholt-convert.wasm', 'lib/ci-report.js']) {
    assert.ok(fs.existsSync(path.join(dir, file)), file);
  }
  assert.match(fs.readFileSync(path.join(dir, 'README.md'), 'utf8'), /Node\.js 18 or later/);
});

test('the converter\'s process tests pass against the package', () => {
  const { bin } = installedPackage();
  const output = execFileSync('python3', [path.join(root, 'tests/cli_process_test.py'), bin]);
  assert.match(output.toString(), /\d+ passed, 0 failed/);
});

// Every fixture and corpus file, each through the option sets that fit it.
function inputs() {
  const files = [];
  const data = path.join(root, 'tests/data');
  for (const name of fs.readdirSync(data)) files.push({ file: path.join(data, name), kind: 'fixture' });
  const corpus = path.join(root, 'fuzz/corpus');
  for (const kind of fs.readdirSync(corpus)) {
    for (const name of fs.readdirSync(path.join(corpus, kind))) {
      files.push({ file: path.join(corpus, kind, name), kind });
    }
  }
  return files;
}

const recommended = ['--engine=all', '--safe-identifiers', '--as-typed', '--wrap'];
function optionSets(kind) {
  const forward = [[], recommended, ['--engine=zandronum,lzdoom', '--strict']];
  if (kind === 'menu_to_changelog') return [['--to-changelog'], ['--to-changelog', '--as-typed', '--wrap']];
  if (kind === 'markdown') return [['--from=markdown'], ['--from=markdown', ...recommended]];
  if (kind === 'fixture') return [...forward, ['--to-changelog'], ['--from=markdown', '--engine=all']];
  return forward;
}

// Runs `count` jobs at most at once.
async function inPool(jobs, count) {
  const results = [];
  let next = 0;
  await Promise.all(Array.from({ length: count }, async () => {
    while (next < jobs.length) {
      const index = next++;
      results[index] = await jobs[index]();
    }
  }));
  return results;
}

// One conversion by both converters, each in a folder of its own holding the
// same mod; what they print and every file they leave must be equal.
async function both(bin, work, index, args, input, mod) {
  return Promise.all([['native', native], ['npm', bin]].map(async ([name, command]) => {
    const folder = path.join(work, `${index}-${name}`);
    fs.mkdirSync(folder);
    if (mod) fs.cpSync(mod, path.join(folder, path.basename(mod)), { recursive: true });
    const result = await runProgram(command, args, { input, cwd: folder });
    const files = {};
    const walk = (at) => {
      for (const entry of fs.readdirSync(at, { withFileTypes: true })) {
        const full = path.join(at, entry.name);
        if (entry.isDirectory()) walk(full);
        else files[path.relative(folder, full)] = fs.readFileSync(full);
      }
    };
    walk(folder);
    return { ...result, files };
  }));
}

test('every fixture and corpus file converts to the native converter\'s bytes', async () => {
  const { bin } = installedPackage();
  const work = temporaryFolder('npm-equal');
  const pk3 = path.join(work, 'mod.pk3');
  execFileSync('python3', ['-c', `import zipfile\nwith zipfile.ZipFile(${JSON.stringify(pk3)}, 'w') as z:\n  z.writestr('zscript.zs', 'version "4.10"\\n')\n  z.writestr('MENUDEF', 'OptionValue v1aA_0{0, "x"}\\n')`]);
  const folderMod = path.join(work, 'modfolder');
  fs.mkdirSync(folderMod);
  fs.writeFileSync(path.join(folderMod, 'cvarinfo.txt'), 'user int mod_menudef_changelog = 0;\n');

  const jobs = [];
  let index = 0;
  // A fixture goes through every option set that fits it; the many corpus
  // files take turns, so that each set still meets a couple of hundred.
  for (const [n, { file, kind }] of inputs().entries()) {
    const input = fs.readFileSync(file);
    const sets = optionSets(kind);
    const chosen = kind === 'fixture' || kind === 'markdown' ? sets : [sets[n % sets.length]];
    for (const args of chosen) {
      const i = index++;
      // Standard input to standard output, warnings in JSON lines too.
      jobs.push(async () => [file, args, await both(bin, work, i, [...args, '--problems-json', 'p.json'], input)]);
    }
    if (kind !== 'menu_to_changelog' && (kind === 'fixture' || n % 4 === 0)) {
      const i = index++;
      const named = path.join(work, `in-${i}${kind === 'fixture' || kind === 'markdown' ? path.extname(file) : '.txt'}`);
      fs.writeFileSync(named, input);
      // A FILE into a pk3 of the mod's, into a mod folder and a pk3 of its own.
      const target = [['--into', 'mod.pk3', pk3], ['--into', 'modfolder', folderMod], ['--pk3', 'new.pk3', null]][i % 3];
      jobs.push(async () => [file, target.slice(0, 2), await both(bin, work, i, [...recommended, target[0], target[1], named], Buffer.alloc(0), target[2])]);
    }
  }
  const results = await inPool(jobs, 6);
  let compared = 0;
  for (const [file, args, [nativeRun, npmRun]] of results) {
    const what = `${path.relative(root, file)} ${args.join(' ')}`;
    assert.equal(npmRun.status, nativeRun.status, what);
    assert.ok(npmRun.out.equals(nativeRun.out), `${what}: standard output`);
    assert.ok(npmRun.err.equals(nativeRun.err), `${what}: standard error\n${npmRun.err}\n---\n${nativeRun.err}`);
    assert.deepEqual(Object.keys(npmRun.files).sort(), Object.keys(nativeRun.files).sort(), what);
    for (const [name, bytes] of Object.entries(nativeRun.files)) {
      assert.ok(npmRun.files[name].equals(bytes), `${what}: ${name}`);
    }
    compared++;
  }
  assert.ok(compared > 600, `${compared} conversions compared`);
  fs.rmSync(work, { recursive: true, force: true });
});

test('bytes pass through unchanged: NUL, invalid UTF-8, a large input, no trailing break', async () => {
  const { bin } = installedPackage();
  const large = Buffer.from(Array.from({ length: 200000 }, (_, i) => (i % 500 === 0 ? `==S${i}` : `-l\u00e9ne ${i} "q"`)).join('\r\n'));
  const cases = [
    [[], Buffer.from('==A\n-x\u0000y\n-z')],
    [[], Buffer.from([0x3d, 0x3d, 0x41, 0x0a, 0x2d, 0xc3, 0x28])],
    [['--to-changelog'], Buffer.from('OptionValue v1aA_0{0, "\\cg==A\u0000"}\nOptionValue x{0, "\xff"}')],
    [recommended, large],
    [['--to-changelog', '--as-typed'], Buffer.from('OptionValue v1aA_0{0, "\\cj-\u65e5\u672c"}')],
  ];
  for (const [args, input] of cases) {
    const [a, b] = await Promise.all([runProgram(native, args, { input }), runProgram(bin, args, { input })]);
    assert.equal(b.status, a.status, args.join(' '));
    assert.ok(b.out.equals(a.out), `standard output of ${args.join(' ')} (${input.length} bytes)`);
    assert.ok(b.err.equals(a.err), `standard error of ${args.join(' ')}`);
  }
});

// On Windows a file is replaced through a temporary one in its own folder,
// also where the name parts its folders with backslashes. This machine takes
// such names as plain file names, so the names opened show where it went.
test('on Windows the temporary file is made beside the file it replaces', async () => {
  const { dir } = installedPackage();
  const work = temporaryFolder('windows-names');
  const changelog = 'C:\\mod\\CHANGELOG.txt';
  fs.writeFileSync(path.join(work, changelog), '==New fixes\n-The door\n');
  const log = path.join(work, 'opened.log');
  const { status, err } = await runProgram(process.execPath, [
    '--require', path.join(root, 'tests/npm/as_on_windows.cjs'), path.join(dir, 'bin/varnholt-convert.js'),
    '-o', 'D:\\out\\menu.txt', '--problems-json', 'D:\\out\\problems.json', changelog,
  ], { cwd: work, env: { ...process.env, VARNHOLT_OPENED_LOG: log } });
  assert.equal(status, 0, err.toString());
  // Node.js opens the package's own files too (its scripts, on Node.js 18).
  const opened = fs.readFileSync(log, 'utf8').split('\n').filter((name) => name && !name.startsWith(dir));
  assert.deepEqual(opened.filter((name) => !name.startsWith('D:\\out\\.varnholt-')),
    [changelog], opened.join(', '));
  const expected = await runProgram(native,
    ['-o', 'menu.txt', '--problems-json', 'problems.json', changelog], { cwd: work });
  assert.equal(expected.status, 0);
  for (const [ours, theirs] of [['D:\\out\\menu.txt', 'menu.txt'], ['D:\\out\\problems.json', 'problems.json']]) {
    assert.ok(fs.readFileSync(path.join(work, ours)).equals(fs.readFileSync(path.join(work, theirs))), ours);
  }
  assert.match(fs.readFileSync(path.join(work, 'problems.json'), 'utf8'), /"line":1,/);
});
