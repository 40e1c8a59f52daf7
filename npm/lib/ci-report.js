#!/usr/bin/env node
// Shows varnholt-convert's --problems-json lines where a CI shows problems:
//   node ci-report.js github PROBLEMS          warning annotations, one a line, on standard output
//   node ci-report.js gitlab PROBLEMS REPORT   a code-quality report in GitLab's format
// A missing PROBLEMS file (the converter failed before it) holds none.
'use strict';

const crypto = require('crypto');
const fs = require('fs');

function problemsIn(path) {
  let text;
  try {
    text = fs.readFileSync(path, 'utf8');
  } catch (e) {
    if (e.code === 'ENOENT') return [];
    throw e;
  }
  return text.split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
}

// GitHub's workflow commands: a message escapes %, CR and LF; a property
// value also : and ,.
const escapeData = (text) =>
  text.replace(/%/g, '%25').replace(/\r/g, '%0D').replace(/\n/g, '%0A');
const escapeProperty = (text) => escapeData(text).replace(/:/g, '%3A').replace(/,/g, '%2C');

function github(problems) {
  const lines = problems.map((problem) => {
    const place = [];
    if (problem.file !== null) place.push(`file=${escapeProperty(problem.file)}`);
    if (problem.line !== null) place.push(`line=${problem.line}`);
    return `::warning ${place.join(',')}::${escapeData(problem.message)}\n`;
  });
  process.stdout.write(lines.join(''));
}

// GitLab's code-quality report: one issue a problem, with a fingerprint that
// stays the same from run to run while the problem does (a repeated one is
// told apart by its count).
function gitlab(problems, reportPath) {
  const seen = new Map();
  const issues = problems.map((problem) => {
    const path = problem.file ?? 'standard input';
    const key = JSON.stringify([path, problem.line, problem.message]);
    const repeat = seen.get(key) ?? 0;
    seen.set(key, repeat + 1);
    return {
      description: problem.message,
      check_name: 'varnholt-convert',
      fingerprint: crypto.createHash('sha256').update(`${key}#${repeat}`).digest('hex'),
      severity: 'minor',
      location: { path, lines: { begin: problem.line ?? 1 } },
    };
  });
  fs.writeFileSync(reportPath, JSON.stringify(issues, null, 2) + '\n');
}

const [format, problemsPath, reportPath] = process.argv.slice(2);
if (format === 'github' && problemsPath) {
  github(problemsIn(problemsPath));
} else if (format === 'gitlab' && problemsPath && reportPath) {
  gitlab(problemsIn(problemsPath), reportPath);
} else {
  process.stderr.write('usage: ci-report.js github PROBLEMS | gitlab PROBLEMS REPORT\n');
  process.exit(2);
}
