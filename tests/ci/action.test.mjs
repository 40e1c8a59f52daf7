// The GitHub Action: action.yml passes action-validator, and its run step,
// run as the runner runs a composite action's bash step (its env with the
// inputs filled in, the tarball in place of the published package), writes
// the mod and shows the converter's warnings as annotations.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import YAML from 'yaml';

import { npmEnvironment, root, tarball, temporaryFolder, version } from '../npm/support.mjs';
import { changelog, nativeRun, workspace, zipNames } from './support.mjs';

const validator = path.join(root, 'tests/ci/node_modules/@action-validator/cli/cli.mjs');
const action = YAML.parse(fs.readFileSync(path.join(root, 'action.yml'), 'utf8'));

test('action.yml passes action-validator, which also rejects a broken one', () => {
  const good = spawnSync('node', [validator, path.join(root, 'action.yml')], { encoding: 'utf8' });
  assert.equal(good.status, 0, good.stdout + good.stderr);
  const broken = path.join(temporaryFolder('broken-action'), 'action.yml');
  fs.writeFileSync(broken, YAML.stringify({ ...action, runs: { ...action.runs, using: 'compose' } }));
  assert.notEqual(spawnSync('node', [validator, broken]).status, 0);
  assert.equal(action.runs.using, 'composite');
  assert.equal(action.inputs.version.default, version);
});

test('the README\'s workflow passes action-validator', () => {
  const readme = fs.readFileSync(path.join(root, 'README.md'), 'utf8');
  const after = readme.split('<!-- github workflow -->\n')[1];
  assert.ok(after, 'the README marks its workflow');
  const block = /^\n*((?: {4}.*\n|\n)+)/.exec(after)[1].replace(/^ {4}/gm, '');
  const workflow = path.join(temporaryFolder('workflow'), 'mod.yml');
  fs.writeFileSync(workflow, block);
  const result = spawnSync('node', [validator, workflow], { encoding: 'utf8' });
  assert.equal(result.status, 0, block + result.stdout + result.stderr);
  assert.match(block, new RegExp(`uses: orvanto/varnholt@v${version.replace(/\./g, '\\.')}\n`));
});

// The run step as the runner runs it: bash with its own options, the step's
// env with ${{ inputs.NAME }} filled in (inputs given, else their defaults).
function runStep(folder, inputs) {
  const [step] = action.runs.steps;
  const values = Object.fromEntries(Object.entries(action.inputs).map(
    ([name, declared]) => [name, inputs[name] ?? declared.default ?? '']));
  const env = Object.fromEntries(Object.entries(step.env).map(([name, value]) =>
    [name, value.replace(/\$\{\{\s*inputs\.([\w-]+)\s*\}\}/g, (_, input) => values[input])]));
  const temp = temporaryFolder('runner-temp');
  const script = path.join(temp, 'step.sh');
  fs.writeFileSync(script, step.run);
  const output = path.join(temp, 'output');
  const result = spawnSync('bash', ['--noprofile', '--norc', '-eo', 'pipefail', script], {
    cwd: folder, encoding: 'utf8',
    env: { ...npmEnvironment(temp), ...env, GITHUB_WORKSPACE: folder, GITHUB_ACTION_PATH: root,
      RUNNER_TEMP: temp, GITHUB_OUTPUT: output },
  });
  return { ...result, output: fs.existsSync(output) ? fs.readFileSync(output, 'utf8') : '' };
}

const escape = (text) => text.replace(/%/g, '%25').replace(/\r/g, '%0D').replace(/\n/g, '%0A');

test('the run step writes the mod and annotates the changelog\'s lines', () => {
  const cases = [
    { name: 'the defaults: strict fails the job', inputs: {}, status: 3,
      options: ['--engine=all', '--safe-identifiers', '--as-typed', '--wrap', '--strict'] },
    { name: 'options turned off, not strict',
      inputs: { engine: 'zdoom', 'version-name': 'v2', 'safe-identifiers': 'false', 'as-typed': 'false', wrap: 'false', strict: 'false' },
      status: 0, options: ['--engine=zdoom', '--version-name=v2'] },
  ];
  for (const c of cases) {
    const folder = workspace('action');
    const run = runStep(folder, { changelog: 'CHANGELOG.md', mod: 'mod.pk3', version: tarball, ...c.inputs });
    assert.equal(run.status, c.status, `${c.name}\n${run.stdout}\n${run.stderr}`);
    const expected = nativeRun(folder, c.options);
    assert.ok(expected.problems.length >= 2, c.name);
    const annotations = run.stdout.split('\n').filter((line) => line.startsWith('::warning'));
    assert.deepEqual(annotations, expected.problems.map(
      (p) => `::warning file=CHANGELOG.md${p.line === null ? '' : `,line=${p.line}`}::${escape(p.message)}`), c.name);
    assert.ok(annotations.some((line) => line.startsWith('::warning file=CHANGELOG.md,line=5::')));
    assert.equal(run.stdout.includes('::error'), c.status === 3, c.name);
    assert.equal(run.output, `problems=${expected.problems.length}\n`);
    assert.ok(fs.readFileSync(path.join(folder, 'mod.pk3')).equals(expected.mod), c.name);
    assert.deepEqual(zipNames(path.join(folder, 'mod.pk3')),
      ['zscript.zs', 'menudef.changelog', 'cvarinfo.changelog', 'keyconf.changelog']);
    assert.equal(fs.readFileSync(path.join(folder, 'CHANGELOG.md'), 'utf8'), changelog);
    assert.deepEqual(fs.readdirSync(folder).sort(), ['CHANGELOG.md', 'mod.pk3'], 'nothing left behind');
  }
});

test('a changelog that cannot be read fails the step with the converter\'s message', () => {
  const folder = workspace('action-bad');
  fs.writeFileSync(path.join(folder, 'CHANGELOG.md'), Buffer.from('==A\n-\xff', 'latin1'));
  const before = fs.readFileSync(path.join(folder, 'mod.pk3'));
  const run = runStep(folder, { changelog: 'CHANGELOG.md', mod: 'mod.pk3', version: tarball });
  assert.equal(run.status, 1);
  assert.match(run.stderr, /varnholt-convert: CHANGELOG\.md is not valid UTF-8 \(byte offset 5\)/);
  assert.doesNotMatch(run.stdout, /::warning/);
  assert.equal(run.output, 'problems=0\n');
  assert.ok(fs.readFileSync(path.join(folder, 'mod.pk3')).equals(before));
});
