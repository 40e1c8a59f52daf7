// The page's side of the worker: requests as promises. A newer conversion
// supersedes an older one: its result is dropped, and the page may stop a
// conversion that has run too long when a newer edit comes by starting the
// worker anew, so that typing never waits for an old text.
const kPatience = 400;  // ms a conversion may go on once a newer one waits

export class Bridge {
  constructor(makeWorker) {
    this.makeWorker = makeWorker;
    this.next = 1;
    this.calls = new Map();
    this.converting = null;  // {id, started}
    this.start();
  }

  start() {
    this.worker = this.makeWorker();
    this.worker.onmessage = ({data}) => this.settle(data);
    this.worker.onerror = (event) => {
      event.preventDefault?.();
      this.fail(new Error(event.message || 'the converter stopped'));
    };
    // Asked of every worker, since it starts the module; the page reads the
    // first answer, and a failure reaches it there.
    this.catalogue = this.call('catalogue', {});
    this.catalogue.catch(() => {});
  }

  settle({id, result, error}) {
    const call = this.calls.get(id);
    if (!call) return;
    this.calls.delete(id);
    if (this.converting?.id === id) this.converting = null;
    if (error !== undefined) call.reject(new Error(error));
    else call.resolve(result);
  }

  fail(error) {
    for (const call of this.calls.values()) call.reject(error);
    this.calls.clear();
    this.converting = null;
  }

  call(method, args, transfer = []) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.calls.set(id, {resolve, reject});
      this.worker.postMessage({id, method, args}, transfer);
    });
  }

  // Converts `text`; resolves to the result, or {dropped: true} once a
  // newer conversion took its place.
  convert(args, transfer = []) {
    const id = this.next;
    const promise = this.call('convert', args, transfer);
    this.converting = {id, started: performance.now()};
    return promise;
  }

  // Whether a conversion has run past the bridge's patience.
  overdue() {
    return this.converting !== null && performance.now() - this.converting.started > kPatience;
  }

  // Stops whatever the worker does and starts it again: every open call is
  // dropped.
  restart() {
    this.worker.terminate();
    for (const call of this.calls.values()) call.resolve({dropped: true});
    this.calls.clear();
    this.converting = null;
    this.start();
  }
}
