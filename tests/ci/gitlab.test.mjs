// The GitLab CI template: its YAML has the structure GitLab takes, and its
// job's script, run as the runner runs it (the lines as one shell script,
// the variables in the environment, the tarball in place of the published
// package), writes the mod and a code-quality report in GitLab's format.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import Ajv from 'ajv';
import YAML from 'yaml';

import { npmEnvironment, root, tarball, version } from '../npm/support.mjs';
import { nativeRun, workspace, zipNames } from './support.mjs';

const templateText = fs.readFileSync(path.join(root, 'ci/gitlab-ci.yml'), 'utf8');
const template = YAML.parse(templateText);
const job = template['varnholt-changelog'];

// GitLab's global keywords; every other top-level key is a job.
const globalKeys = ['default', 'include', 'stages', 'variables', 'workflow'];
const jobKeys = ['after_script', 'allow_failure', 'artifacts', 'before_script', 'cache', 'extends',
  'image', 'needs', 'rules', 'script', 'services', 'stage', 'tags', 'timeout', 'variables', 'when'];

test('the template has the structure GitLab takes', () => {
  const document = YAML.parseDocument(templateText);
  assert.deepEqual(document.errors, []);
  for (const [key, value] of Object.entries(template)) {
    if (globalKeys.includes(key)) continue;
    assert.ok(!key.startsWith('.'), key);
    for (const jobKey of Object.keys(value)) assert.ok(jobKeys.includes(jobKey), `${key}.${jobKey}`);
    assert.ok(Array.isArray(value.script) && value.script.every((line) => typeof line === 'string'));
  }
  for (const [name, value] of Object.entries(template.variables)) {
    assert.equal(typeof value, 'string', name);
  }
  // Every variable the script names is the template's, or one GitLab sets.
  for (const [, name] of job.script.join('\n').matchAll(/\$\{?([A-Z_]+)/g)) {
    assert.ok(name in template.variables || name.startsWith('CI_'), name);
  }
  assert.match(job.image, /^node:\d+$/);
  assert.ok(Number(job.image.split(':')[1]) >= 18);
  assert.equal(job.artifacts.when, 'always');
  assert.equal(job.artifacts.reports.codequality, 'gl-code-quality-report.json');
  assert.equal(template.variables.VARNHOLT_PACKAGE, `varnholt-convert@${version}`);
});

// The job's script as the runner runs it: one script of its lines, under
// bash with -eo pipefail or under a plain POSIX sh.
function runJob(shell, folder, variables) {
  const script = path.join(folder, '.job.sh');
  fs.writeFileSync(script, job.script.join('\n') + '\n');
  const args = shell === 'bash' ? ['--noprofile', '--norc', '-eo', 'pipefail', script] : ['-e', script];
  return spawnSync(shell, args, {
    cwd: folder, encoding: 'utf8',
    env: { ...npmEnvironment(folder), ...template.variables, ...variables, CI_PROJECT_DIR: folder },
  });
}

// GitLab's code-quality report, as its documentation lists the members.
const reportSchema = {
  type: 'array',
  items: {
    type: 'object',
    required: ['description', 'check_name', 'fingerprint', 'severity', 'location'],
    properties: {
      description: { type: 'string', minLength: 1 },
      check_name: { type: 'string', minLength: 1 },
      fingerprint: { type: 'string', minLength: 1 },
      severity: { enum: ['info', 'minor', 'major', 'critical', 'blocker'] },
      location: {
        type: 'object',
        required: ['path', 'lines'],
        properties: {
          path: { type: 'string', minLength: 1 },
          lines: { type: 'object', required: ['begin'], properties: { begin: { type: 'integer', minimum: 1 } } },
        },
      },
    },
  },
};

test('the job writes the mod and the code-quality report, under bash and sh', () => {
  const validate = new Ajv({ allErrors: true }).compile(reportSchema);
  for (const [shell, variables, status, options] of [
    ['bash', {}, 3, ['--engine=all', '--safe-identifiers', '--as-typed', '--wrap', '--strict']],
    ['sh', { VARNHOLT_STRICT: 'false', VARNHOLT_WRAP: 'false', VARNHOLT_ENGINE: 'lzdoom', VARNHOLT_VERSION_NAME: 'v2' }, 0,
      ['--engine=lzdoom', '--version-name=v2', '--safe-identifiers', '--as-typed']],
  ]) {
    const folder = workspace('gitlab');
    const run = runJob(shell, folder, { ...variables, VARNHOLT_PACKAGE: tarball, VARNHOLT_MOD: 'mod.pk3' });
    assert.equal(run.status, status, `${shell}\n${run.stdout}\n${run.stderr}`);
    const expected = nativeRun(folder, options);
    assert.ok(fs.readFileSync(path.join(folder, 'mod.pk3')).equals(expected.mod), shell);
    assert.deepEqual(zipNames(path.join(folder, 'mod.pk3')),
      ['zscript.zs', 'menudef.changelog', 'cvarinfo.changelog', 'keyconf.changelog']);
    // The warnings are in the job's log as the converter prints them...
    for (const problem of expected.problems) {
      const place = problem.line === null ? '' : `line ${problem.line}: `;
      assert.ok(run.stderr.includes(`varnholt-convert: ${place}warning: ${problem.message}\n`));
    }
    // ...and in the report, one issue each on its line.
    const report = JSON.parse(fs.readFileSync(path.join(folder, 'gl-code-quality-report.json'), 'utf8'));
    assert.ok(validate(report), JSON.stringify(validate.errors));
    assert.deepEqual(report.map((issue) => [issue.location.path, issue.location.lines.begin, issue.description]),
      expected.problems.map((p) => ['CHANGELOG.md', p.line ?? 1, p.message]));
    assert.equal(new Set(report.map((issue) => issue.fingerprint)).size, report.length);
  }
});

test('a failed conversion still leaves an empty report and fails the job', () => {
  const folder = workspace('gitlab-bad');
  const run = runJob('bash', folder, { VARNHOLT_PACKAGE: tarball, VARNHOLT_MOD: 'missing/mod.pk3' });
  assert.equal(run.status, 1, run.stderr);
  assert.match(run.stderr, /varnholt-convert: .*missing\/mod\.pk3/);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(folder, 'gl-code-quality-report.json'), 'utf8')), []);
});
