// The bridge to the worker: a newer conversion drops an older one, and one
// that has run too long when a newer edit comes is stopped with its worker.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {Bridge} from '../../web/src/bridge.js';

// A worker that answers a conversion after `ms` milliseconds, and the
// catalogue at once.
function fakeWorkers(ms) {
  const made = [];
  const make = () => {
    const worker = {
      terminated: false,
      postMessage({id, method, args}) {
        const answer = () => !worker.terminated && worker.onmessage({data: {id, result: {method, ...args}}});
        setTimeout(answer, method === 'convert' ? ms : 0);
      },
      terminate() { worker.terminated = true; },
    };
    made.push(worker);
    return worker;
  };
  return {made, make};
}

test('a conversion that runs past the bridge\'s patience is stopped with its worker', async () => {
  const workers = fakeWorkers(1000);
  const bridge = new Bridge(workers.make);
  const old = bridge.convert({gen: 1});
  assert.equal(bridge.overdue(), false);
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(bridge.overdue(), true);
  bridge.restart();
  const newer = bridge.convert({gen: 2});
  assert.deepEqual(await old, {dropped: true});
  assert.equal(workers.made.length, 2);
  assert.ok(workers.made[0].terminated);
  assert.equal((await newer).gen, 2);
});

test('conversions asked for in quick succession all go to the one worker', async () => {
  const workers = fakeWorkers(50);
  const bridge = new Bridge(workers.make);
  const results = await Promise.all([1, 2, 3].map((gen) => bridge.convert({gen})));
  assert.deepEqual(results.map((r) => r.gen), [1, 2, 3]);
  assert.equal(workers.made.length, 1);
});

test('a worker that stops fails every open call', async () => {
  const workers = fakeWorkers(1000);
  const bridge = new Bridge(workers.make);
  const call = bridge.convert({gen: 1});
  workers.made[0].onerror({message: 'out of memory'});
  await assert.rejects(call, /out of memory/);
});
