// A static server for the web player's folder: every answer carries the
// headers that make the page cross-origin isolated (SharedArrayBuffer needs
// them), and no request reaches a file outside the folder.
//
//   node web/serve.mjs [--port N] [--host ADDRESS] [--no-isolation] FOLDER
//
// --no-isolation leaves the two headers out, as a host that can't set them
// does; the page then relies on its service worker (coi-serviceworker.js).
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const isolationHeaders = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.md': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.wav': 'audio/wav',
  '.ogg': 'audio/ogg',
  '.mp3': 'audio/mpeg',
  '.flac': 'audio/flac',
  '.mid': 'audio/midi',
  '.sf2': 'application/octet-stream',
  '.talvon': 'application/octet-stream',
};

export function mimeType(file) {
  return mimeTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

function isInside(root, file) {
  return file === root || file.startsWith(root + path.sep);
}

const refused = { status: 403 };
const missing = { status: 404 };

// What a request's path names: {file, size} inside the root, else a status.
// Refused (403): a path that does not decode, holds a NUL or a backslash,
// climbs with "..", or reaches through a link to a file outside the root.
export async function resolveRequest(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return refused;
  }
  if (!decoded.startsWith('/') || decoded.includes('\0') || decoded.includes('\\')) return refused;
  if (decoded.split('/').includes('..')) return refused;
  const named = path.resolve(root, '.' + decoded);
  if (!isInside(root, named)) return refused;
  try {
    let file = await realpath(named);
    if ((await stat(file)).isDirectory()) file = await realpath(path.join(file, 'index.html'));
    if (!isInside(root, file)) return refused;
    const info = await stat(file);
    return info.isFile() ? { file, size: info.size } : missing;
  } catch {
    return missing;
  }
}

function answer(response, status, headers, text) {
  response.writeHead(status, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(text);
}

// Serves `root` on host:port (port 0: any free port). Resolves with the
// server and its address once it listens.
export async function startServer({ root, port = 0, host = '127.0.0.1', isolation = true }) {
  const base = await realpath(root);
  const headers = { ...(isolation ? isolationHeaders : {}), 'Cache-Control': 'no-cache' };
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(response, 405, { ...headers, Allow: 'GET, HEAD' }, 'Method not allowed\n');
      return;
    }
    const urlPath = (request.url ?? '/').split(/[?#]/)[0];
    const found = await resolveRequest(base, urlPath);
    if (!found.file) {
      answer(response, found.status, headers, found.status === 403 ? 'Forbidden\n' : 'Not found\n');
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Type': mimeType(found.file), 'Content-Length': found.size });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(found.file)
      .on('error', () => response.destroy())
      .pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const address = server.address();
  const shownHost = address.family === 'IPv6' ? `[${address.address}]` : address.address;
  const close = () =>
    new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections(); // kept-alive ones too, which would hold it open
    });
  return { server, url: `http://${shownHost}:${address.port}/`, close };
}

function parseArguments(args) {
  const options = { port: 8080, host: '127.0.0.1', isolation: true, root: null };
  for (let i = 0; i < args.length; ++i) {
    const arg = args[i];
    if (arg === '--port') options.port = Number(args[++i]);
    else if (arg === '--host') options.host = args[++i];
    else if (arg === '--no-isolation') options.isolation = false;
    else if (!arg.startsWith('--') && options.root === null) options.root = arg;
    else return null;
  }
  if (options.root === null || !Number.isInteger(options.port) || options.port < 0 || options.port > 65535) return null;
  return options;
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  if (!options) {
    console.error('Usage: node web/serve.mjs [--port N] [--host ADDRESS] [--no-isolation] FOLDER');
    process.exit(2);
  }
  try {
    if (!(await stat(options.root)).isDirectory()) throw new Error('not a folder');
  } catch {
    console.error(`No folder ${options.root} to serve (make web builds build/web)`);
    process.exit(1);
  }
  const { url } = await startServer(options);
  console.log(`Serving ${options.root} at ${url}`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
