// The web player's own ES modules (web/worker, web/page) and the npm modules
// they import, laid out in the web folder as a browser loads them: a browser
// resolves no package names, so every import of one is rewritten to the
// path of its file in the folder's lib/, and only the files some import
// reaches are copied (with the files they load beside them, a package's
// .wasm).
//
//   copyModules(outDir, [[sourceFile, nameInFolder], ...])
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const webDir = path.dirname(fileURLToPath(import.meta.url));
const modulesDir = path.join(webDir, 'node_modules');

// The conditions of a package's "exports" a browser's module worker meets.
const kConditions = ['browser', 'import', 'default'];
// Files a module loads by URL beside itself rather than by an import.
const kBesideModule = { 'emscripten-module.browser.mjs': ['emscripten-module.wasm'] };

// `from "x"`, `import("x")`, and `import "x"` where a statement begins.
const kImport = /(\bfrom\s*|\bimport\s*\(\s*|(?:^|[;}])\s*import\s*)(["'])([^"'\n]+)\2/gm;

function conditional(target) {
  if (typeof target === 'string' || target === null) return target;
  for (const condition of kConditions) {
    if (condition in target) {
      const found = conditional(target[condition]);
      if (found) return found;
    }
  }
  return null;
}

// A package name and the rest of a specifier: '@scope/name/sub' → ['@scope/name', './sub'].
function splitSpecifier(specifier) {
  const parts = specifier.split('/');
  const length = specifier.startsWith('@') ? 2 : 1;
  const rest = parts.slice(length).join('/');
  return [parts.slice(0, length).join('/'), rest ? `./${rest}` : '.'];
}

// The file a package name resolves to, by its "exports" where they list the
// subpath, else by its path inside the package.
function resolvePackage(specifier) {
  const [name, subpath] = splitSpecifier(specifier);
  const packageDir = path.join(modulesDir, name);
  const manifest = JSON.parse(readFileSync(path.join(packageDir, 'package.json'), 'utf8'));
  let target = null;
  if (manifest.exports) {
    const exportsMap = typeof manifest.exports === 'string' || !Object.keys(manifest.exports)[0].startsWith('.')
      ? { '.': manifest.exports } : manifest.exports;
    if (subpath in exportsMap) target = conditional(exportsMap[subpath]);
  }
  if (!target) target = subpath === '.' ? manifest.module ?? manifest.main ?? 'index.js' : subpath;
  const file = path.join(packageDir, target);
  if (!existsSync(file)) throw new Error(`${specifier} resolves to ${file}, which is missing`);
  return file;
}

// Where a file goes in the folder: a package's under lib/, path kept.
function placeInFolder(file) {
  return path.join('lib', path.relative(modulesDir, file));
}

function relativeSpecifier(fromPlace, toPlace) {
  const relative = path.relative(path.dirname(fromPlace), toPlace).split(path.sep).join('/');
  return relative.startsWith('.') ? relative : `./${relative}`;
}

// Copies the modules into outDir: each own module to its name, each module
// it reaches to its place, imports rewritten. The names in the folder.
export function copyModules(outDir, ownModules) {
  const placed = new Map(); // source file → place in the folder
  const queue = [];
  const place = (file, where) => {
    if (!placed.has(file)) {
      placed.set(file, where);
      queue.push(file);
    }
    return placed.get(file);
  };
  for (const [file, name] of ownModules) place(path.resolve(file), name);
  while (queue.length) {
    const file = queue.shift();
    const where = placed.get(file);
    const source = readFileSync(file, 'utf8').replace(kImport, (whole, lead, quote, specifier) => {
      if (specifier.startsWith('node:')) return whole;
      const target = specifier.startsWith('.') ? path.resolve(path.dirname(file), specifier) : resolvePackage(specifier);
      const targetPlace = place(target, specifier.startsWith('.') ? path.join(path.dirname(where), specifier)
        : placeInFolder(target));
      return `${lead}${quote}${relativeSpecifier(where, targetPlace)}${quote}`;
    });
    mkdirSync(path.dirname(path.join(outDir, where)), { recursive: true });
    writeFileSync(path.join(outDir, where), source);
    for (const beside of kBesideModule[path.basename(file)] ?? []) {
      copyFileSync(path.join(path.dirname(file), beside), path.join(outDir, path.dirname(where), beside));
    }
  }
  return [...placed.values()];
}
