// A packed game (.talvon, a zip) unpacked into the in-memory file system
// before the run, so that the core's one resolver (host::GameFiles) reads it
// as a game directory. The archive is hostile input, checked as the native
// runtime checks the archives it plays (src/platform/host/GameArchive.cpp):
// one name that leads out of it, an absolute name or a symbolic link refuses
// it whole; the game is its root when game.inf is there, else the top-level
// directory all its files share; a file stated larger than the archive's
// limit, or inflating to another size than stated, is left out.
import { unzipSync } from 'fflate';

// Far more than any real game file inflates to from its archive.
const kMinInflateLimit = 64 << 20;
const kInflateRatio = 100;
const kUnixSystem = 3;
const kLinkType = 0o120000;
const kTypeMask = 0o170000;

const latin1 = new TextDecoder('latin1');
const utf8 = new TextDecoder('utf-8');

// The central directory's entries: {name, link}. Names as fflate reads
// them (UTF-8 when the entry says so).
function readDirectory(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = -1;
  for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); --at) {
    if (view.getUint32(at, true) === 0x06054b50) {
      end = at;
      break;
    }
  }
  if (end < 0) throw new Error('it is not a zip archive');
  let count = view.getUint16(end + 10, true);
  let offset = view.getUint32(end + 16, true);
  if ((count === 0xffff || offset === 0xffffffff) && end >= 20 && view.getUint32(end - 20, true) === 0x07064b50) {
    const zip64 = Number(view.getBigUint64(end - 12, true));
    if (zip64 + 56 > bytes.length || view.getUint32(zip64, true) !== 0x06064b50) throw new Error('it is damaged');
    count = Number(view.getBigUint64(zip64 + 32, true));
    offset = Number(view.getBigUint64(zip64 + 48, true));
  }
  const entries = [];
  for (let i = 0, at = offset; i < count; ++i) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) throw new Error('it is damaged');
    const system = view.getUint8(at + 5);
    const flags = view.getUint16(at + 8, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const attributes = view.getUint32(at + 38, true);
    if (at + 46 + nameLength > bytes.length) throw new Error('it is damaged');
    const raw = bytes.subarray(at + 46, at + 46 + nameLength);
    const name = (flags & 0x800 ? utf8 : latin1).decode(raw);
    entries.push({ name, link: system === kUnixSystem && ((attributes >>> 16) & kTypeMask) === kLinkType });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

// The entry's path inside the archive, '' for a directory; throws for a
// name that leads out, an absolute name or a link.
function entryPath({ name, link }) {
  const slashed = name.replaceAll('\\', '/');
  const parts = [];
  if (slashed === '' || slashed.startsWith('/')) throw new Error(`it holds a file outside it, '${name}'`);
  for (const part of slashed.split('/')) {
    if (part === '..') {
      if (!parts.length) throw new Error(`it holds a file outside it, '${name}'`);
      parts.pop();
    } else if (part !== '' && part !== '.') {
      parts.push(part);
    }
  }
  if (link) throw new Error(`it holds a symbolic link, '${name}'`);
  return slashed.endsWith('/') ? '' : parts.join('/');
}

// Where the game lies among the paths: '' or the shared top directory with its slash.
function gameDirectory(paths) {
  if (paths.includes('game.inf')) return '';
  const first = paths[0] ?? '';
  const slash = first.indexOf('/');
  if (slash < 0) return '';
  const top = first.slice(0, slash + 1);
  return paths.every((path) => path.startsWith(top)) ? top : '';
}

// Unpacks the archive's game into `directory` of the file system (made
// here); throws with the reason an archive is refused.
export function unpackGame(FS, bytes, directory) {
  const paths = new Map(); // name as fflate names it → path inside the archive
  for (const entry of readDirectory(bytes)) {
    const path = entryPath(entry);
    if (path) paths.set(entry.name, path);
  }
  const limit = Math.max(kMinInflateLimit, kInflateRatio * bytes.length);
  const stated = new Map();
  const files = unzipSync(bytes, {
    filter: (file) => {
      stated.set(file.name, file.originalSize);
      return paths.has(file.name) && file.originalSize <= limit;
    },
  });
  const prefix = gameDirectory([...paths.values()]);
  FS.mkdirTree(directory);
  for (const [name, data] of Object.entries(files)) {
    if (data.length !== stated.get(name)) continue;
    const path = `${directory}/${paths.get(name).slice(prefix.length)}`;
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, data);
  }
}
