// The web build's outputs (outputs.js, built by the test) in a worker, as the
// game's worker runs the core: the page writes its files and calls the C
// functions of tests/web/core/WebOutputs.cpp; what they post goes to the page.
importScripts('outputs.js');

const outputs = WebOutputs();

onmessage = async ({ data: { seq, files, call } }) => {
  const core = await outputs;
  let result = 0;
  if (files) {
    for (const [name, bytes] of files) {
      core.FS.mkdirTree(name.slice(0, name.lastIndexOf('/')));
      core.FS.writeFile(name, bytes);
    }
  } else {
    const [name, ...args] = call;
    result = core.ccall(name, 'number', args.map((arg) => (typeof arg === 'string' ? 'string' : 'number')), args);
  }
  postMessage({ seq, result });
};
