// web/serve.mjs over plain HTTP: the isolation headers on every answer, the
// MIME types the page needs, and the refusal of every path that leads out of
// the served folder.
import assert from 'node:assert/strict';
import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { isolationHeaders, startServer } from '../../web/serve.mjs';
import { runCases, scratchFolder } from './browser.mjs';

// The request goes out as written: no client normalises its path.
function request(url, rawPath, method = 'GET') {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(url);
    const outgoing = http.request({ hostname, port, path: rawPath, method }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    outgoing.on('error', reject);
    outgoing.end();
  });
}

function folders() {
  const top = scratchFolder();
  const root = path.join(top, 'web');
  mkdirSync(path.join(root, 'lib'), { recursive: true });
  writeFileSync(path.join(root, 'index.html'), '<!doctype html>');
  writeFileSync(path.join(root, 'talvon.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  writeFileSync(path.join(root, 'lib/page.js'), 'export {};');
  writeFileSync(path.join(root, 'worker.mjs'), 'export {};');
  writeFileSync(path.join(root, 'game.talvon'), 'PK');
  writeFileSync(path.join(root, 'lib/index.html'), 'lib');
  writeFileSync(path.join(top, 'secret.txt'), 'outside');
  mkdirSync(path.join(top, 'webby'));
  writeFileSync(path.join(top, 'webby/secret.txt'), 'a sibling sharing the prefix');
  symlinkSync(path.join(top, 'secret.txt'), path.join(root, 'out.txt'));
  symlinkSync(top, path.join(root, 'up'));
  symlinkSync(path.join(top, 'webby'), path.join(root, 'sibling'));
  symlinkSync(path.join(root, 'index.html'), path.join(root, 'inside.html'));
  return root;
}

const cases = [
  [
    'every answer carries the isolation headers, refusals too',
    async ({ isolated }) => {
      for (const rawPath of ['/', '/talvon.wasm', '/missing', '/../secret.txt']) {
        const { headers } = await request(isolated.url, rawPath);
        for (const [name, value] of Object.entries(isolationHeaders)) assert.equal(headers[name.toLowerCase()], value, rawPath);
      }
    },
  ],
  [
    'files come with their MIME types; a folder gives its index.html',
    async ({ isolated }) => {
      const expected = [
        ['/', 'text/html; charset=utf-8', '<!doctype html>'],
        ['/lib/', 'text/html; charset=utf-8', 'lib'],
        ['/talvon.wasm', 'application/wasm', '\0asm'],
        ['/lib/page.js', 'text/javascript; charset=utf-8', 'export {};'],
        ['/worker.mjs?game=demo#x', 'text/javascript; charset=utf-8', 'export {};'],
        ['/game.talvon', 'application/octet-stream', 'PK'],
        ['/inside.html', 'text/html; charset=utf-8', '<!doctype html>'],
      ];
      for (const [rawPath, type, body] of expected) {
        const answer = await request(isolated.url, rawPath);
        assert.equal(answer.status, 200, rawPath);
        assert.equal(answer.headers['content-type'], type, rawPath);
        assert.equal(answer.body.toString('latin1'), body, rawPath);
      }
      const head = await request(isolated.url, '/talvon.wasm', 'HEAD');
      assert.equal(head.headers['content-length'], '4');
      assert.equal(head.body.length, 0);
    },
  ],
  [
    'paths that lead out of the folder are refused',
    async ({ isolated }) => {
      for (const rawPath of [
        '/../secret.txt',
        '/lib/../../secret.txt',
        '/%2e%2e/secret.txt',
        '/lib/%2E%2E/%2e%2e/secret.txt',
        '/..%2fsecret.txt',
        '/..%5csecret.txt',
        '/../webby/secret.txt',
        '/out.txt',
        '/up/secret.txt',
        '/sibling/secret.txt',
        '/index.html%00.js',
        '/%E0%A4%A',
      ]) {
        const answer = await request(isolated.url, rawPath);
        assert.equal(answer.status, 403, rawPath);
        assert.ok(!answer.body.toString().includes('outside') && !answer.body.toString().includes('sibling'), rawPath);
      }
      assert.equal((await request(isolated.url, '/missing.js')).status, 404);
      assert.equal((await request(isolated.url, '/index.html', 'POST')).status, 405);
    },
  ],
  [
    'without isolation it sends neither header',
    async ({ plain }) => {
      const { status, headers } = await request(plain.url, '/');
      assert.equal(status, 200);
      for (const name of Object.keys(isolationHeaders)) assert.equal(headers[name.toLowerCase()], undefined);
    },
  ],
];

await runCases(cases, {
  async setup() {
    const root = folders();
    return { isolated: await startServer({ root }), plain: await startServer({ root, isolation: false }) };
  },
  async teardown({ isolated, plain }) {
    await isolated.close();
    await plain.close();
  },
});
