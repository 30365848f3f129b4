// The games' save files in the browser's Origin Private File System, kept
// across reloads: one directory per game under saves/, each file the bytes
// the core wrote to its save directory, so a save moves to and from the
// native runtime's save directory as it is.
//
// At start the page hands loadSaves(gameKey) to the worker, which puts them
// in its save directory before the game runs; each save the core commits
// arrives as {op: 'write', path, bytes} (or {op: 'remove', path}) for
// SaveStore.handle. Paths are below the save directory, parts split by '/'.
//
// The game's worker blocks in Atomics.wait, so it can't wait for the
// storage's promises itself: the page writes, through writables that
// replace a file whole when they close, as the native runtime renames a
// finished file over the old one.

const kSavesFolder = 'saves';

// The parts of a save's path, or null for a path that names no file below
// the game's directory.
export function saveParts(path) {
  if (typeof path !== 'string' || path.length === 0 || path.length > 4095) return null;
  const parts = path.split('/');
  const plain = (part) => part !== '' && part !== '.' && part !== '..' && !/[\0\\]/.test(part) && part.length <= 255;
  return parts.every(plain) ? parts : null;
}

// A game's directory name: any key is one name, never a path.
function folderName(gameKey) {
  return encodeURIComponent(String(gameKey)).replace(/\./g, '%2E');
}

async function gameFolder(gameKey, create) {
  const root = await navigator.storage.getDirectory();
  const saves = await root.getDirectoryHandle(kSavesFolder, { create });
  return saves.getDirectoryHandle(folderName(gameKey), { create });
}

async function readAll(folder, prefix, out) {
  for await (const [name, handle] of folder.entries()) {
    const path = prefix + name;
    if (handle.kind === 'directory') {
      await readAll(handle, `${path}/`, out);
    } else if (saveParts(path)) {
      out.push({ path, bytes: new Uint8Array(await (await handle.getFile()).arrayBuffer()) });
    }
  }
  return out;
}

// The game's saves, [{path, bytes}]; none for a game that has not saved, or
// where the browser gives the page no storage (the game then plays, its
// saves lasting until the page closes).
export async function loadSaves(gameKey) {
  try {
    // Asks that the browser not clear the saves to free room (it may say no).
    navigator.storage.persist?.().catch(() => {});
    return await readAll(await gameFolder(gameKey, false), '', []);
  } catch (error) {
    if (error.name !== 'NotFoundError') console.warn(`saves: the browser keeps no saves here (${error.message})`);
    return [];
  }
}

export class SaveStore {
  constructor(gameKey) {
    this.gameKey = gameKey;
    this.steps = Promise.resolve();
  }

  // Applies one message; they take effect in their order. Resolves when this
  // one has, false if it was refused or failed (told on the console).
  handle(save) {
    const step = this.steps.then(() => this.apply(save));
    this.steps = step.catch(() => {});
    return step.then(
      () => true,
      (error) => {
        console.warn(`saves: ${error.message}`);
        return false;
      },
    );
  }

  async apply({ op, path, bytes } = {}) {
    const parts = saveParts(path);
    if (!parts) throw new Error(`refused the save path ${JSON.stringify(path)}`);
    const name = parts.pop();
    if (op === 'write') {
      if (!(bytes instanceof Uint8Array)) throw new Error(`no bytes to write to ${path}`);
      let folder = await gameFolder(this.gameKey, true);
      for (const part of parts) folder = await folder.getDirectoryHandle(part, { create: true });
      const writable = await (await folder.getFileHandle(name, { create: true })).createWritable();
      await writable.write(bytes);
      await writable.close();
    } else if (op === 'remove') {
      let folder = await gameFolder(this.gameKey, true);
      try {
        for (const part of parts) folder = await folder.getDirectoryHandle(part);
        await folder.removeEntry(name);
      } catch (error) {
        if (error.name !== 'NotFoundError') throw error;
      }
    } else {
      throw new Error(`unknown save message ${JSON.stringify(op)}`);
    }
  }
}
