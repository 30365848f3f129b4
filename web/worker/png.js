// PNG for the core (src/resources/web/PngReader.cpp, src/platform/web/
// PngWriter.cpp), through npm's fast-png. Decoding gives what libpng's
// transforms give the native reader: every colour type as 8-bit RGBA,
// palettes and greys below 8 bits expanded, tRNS made alpha, 16-bit samples
// cut to their high byte, opaque alpha where there is none, interlacing
// undone; palette indices past the palette read as opaque black.
import { encode } from 'fast-png';
import { decodeInterlaceNull } from 'fast-png/lib/helpers/decode_interlace_null.js';
import PngDecoder from 'fast-png/lib/png_decoder.js';

const kAdam7 = 1;
const kIndexed = 3;
// Each pass's first column and row and its steps.
const kPasses = [
  [0, 0, 8, 8],
  [4, 0, 8, 8],
  [0, 4, 4, 8],
  [2, 0, 4, 4],
  [0, 2, 2, 4],
  [1, 0, 2, 2],
  [0, 1, 1, 2],
];

// fast-png reads interlaced images at 8 and 16 bits only. Below, each pass
// is read here as the small image it is, and its samples put in their
// places in the packed rows fast-png gives for other images.
class Decoder extends PngDecoder {
  decodeImage() {
    const png = this._png;
    png.indexed = this._colorType === kIndexed;
    png.inflated = this._inflatorResult;
    if (this._interlaceMethod !== kAdam7 || png.depth >= 8) return super.decodeImage();
    const { width, height, channels, depth } = png;
    const rowBytes = Math.ceil((width * channels * depth) / 8);
    const out = new Uint8Array(rowBytes * height);
    const data = this._inflatorResult;
    let offset = 0;
    for (const [x0, y0, dx, dy] of kPasses) {
      const passWidth = Math.ceil((width - x0) / dx), passHeight = Math.ceil((height - y0) / dy);
      if (passWidth <= 0 || passHeight <= 0) continue;
      const passRowBytes = Math.ceil((passWidth * channels * depth) / 8);
      const size = (passRowBytes + 1) * passHeight;
      const pass = { data: decodeInterlaceNull({ data: data.subarray(offset, offset + size), width: passWidth,
        height: passHeight, channels, depth }), width: passWidth, channels, depth };
      offset += size;
      for (let y = 0; y < passHeight; ++y) {
        const samples = rowSamples(pass, y, passWidth * channels);
        for (let i = 0; i < samples.length; ++i) {
          const bit = ((x0 + Math.floor(i / channels) * dx) * channels + (i % channels)) * depth;
          out[(y0 + y * dy) * rowBytes + (bit >> 3)] |= samples[i] << (8 - depth - (bit & 7));
        }
      }
    }
    png.data = out;
    if (this._hasPalette) png.palette = this._palette;
    if (this._hasTransparency) png.transparency = this._transparency;
  }
}

// The samples of row y, each unpacked to its value (depth 1, 2, 4, 8 or 16).
function rowSamples(png, y, count) {
  const { data, depth, width, channels } = png;
  const samples = new Array(count);
  if (depth >= 8) {
    const start = y * width * channels;
    for (let i = 0; i < count; ++i) samples[i] = data[start + i];
    return samples;
  }
  const rowBytes = Math.ceil((width * channels * depth) / 8);
  const mask = (1 << depth) - 1;
  for (let i = 0; i < count; ++i) {
    const bit = i * depth;
    const byte = data[y * rowBytes + (bit >> 3)];
    samples[i] = (byte >> (8 - depth - (bit & 7))) & mask;
  }
  return samples;
}

// A sample of the file's depth as 8 bits: the high byte of 16, low depths of
// grey scaled to the full range.
function to8(value, depth) {
  if (depth === 16) return value >> 8;
  if (depth === 8) return value;
  return (value * 255) / ((1 << depth) - 1);
}

function writePixel(out, at, r, g, b, a) {
  out[at] = r;
  out[at + 1] = g;
  out[at + 2] = b;
  out[at + 3] = a;
}

// Writes the pixels of a decoded PNG as RGBA into out from at.
function toRgba(png, out, at) {
  const { width, height, depth, channels, transparency } = png;
  // A palette beside other colour types only suggests colours.
  const palette = png.indexed ? png.palette ?? [] : null;
  const key = !palette && transparency && transparency.length ? transparency : null;
  for (let y = 0; y < height; ++y) {
    const samples = rowSamples(png, y, width * channels);
    for (let x = 0; x < width; ++x, at += 4) {
      const s = x * channels;
      if (palette) {
        const entry = palette[samples[s]];
        if (entry) writePixel(out, at, entry[0], entry[1], entry[2], entry.length > 3 ? entry[3] : 255);
        else writePixel(out, at, 0, 0, 0, 255);
      } else if (channels <= 2) {
        const grey = to8(samples[s], depth);
        const alpha = channels === 2 ? to8(samples[s + 1], depth) : key && samples[s] === key[0] ? 0 : 255;
        writePixel(out, at, grey, grey, grey, alpha);
      } else {
        const opaque = !key || samples[s] !== key[0] || samples[s + 1] !== key[1] || samples[s + 2] !== key[2];
        const alpha = channels === 4 ? to8(samples[s + 3], depth) : opaque ? 255 : 0;
        writePixel(out, at, to8(samples[s], depth), to8(samples[s + 1], depth), to8(samples[s + 2], depth), alpha);
      }
    }
  }
}

// The file with only the chunks libpng reads natively: the critical ones and
// tRNS (the native reader skips every other ancillary chunk unread), and the
// image data's zlib stream; null when a chunk runs past the file's end.
function readableChunks(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const kept = [bytes.subarray(0, 8)];
  const data = [];
  for (let at = 8; at < bytes.length; ) {
    if (bytes.length - at < 12) return null;
    const length = view.getUint32(at);
    if (length > bytes.length - at - 12) return null;
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const chunk = bytes.subarray(at, at + 12 + length);
    if (type === 'IDAT') data.push(chunk.subarray(8, 8 + length));
    if (type === 'tRNS' || (type.charCodeAt(0) & 0x20) === 0) kept.push(chunk);
    at += 12 + length;
    if (type === 'IEND') break;
  }
  return { file: concatenate(kept), stream: concatenate(data) };
}

function concatenate(parts) {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

function adler32(bytes) {
  let a = 1, b = 0;
  for (let i = 0; i < bytes.length; ) {
    for (const end = Math.min(bytes.length, i + 4096); i < end; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return ((b << 16) | a) >>> 0;
}

// libpng checks the zlib stream's checksum, which fast-png leaves.
function checksumHolds(stream, inflated) {
  if (stream.length < 6) return false;
  const view = new DataView(stream.buffer, stream.byteOffset + stream.length - 4, 4);
  return view.getUint32(0) === adler32(inflated);
}

let encoded = null;

export const png = {
  // Decodes bytes into heap at `at` as width x height RGBA pixels; false for
  // a file the decoder refuses or whose size is not the one its header gave.
  decodeInto(bytes, heap, at, width, height) {
    const chunks = readableChunks(bytes);
    if (!chunks) return false;
    let decoded;
    try {
      decoded = new Decoder(chunks.file, { checkCrc: true }).decode();
    } catch {
      return false;
    }
    if (decoded.width !== width || decoded.height !== height || !checksumHolds(chunks.stream, decoded.inflated)) {
      return false;
    }
    toRgba(decoded, heap, at);
    return true;
  },
  // Encodes RGBA pixels, kept for takeEncoded; the file's size, or 0.
  encode(width, height, pixels) {
    try {
      encoded = encode({ width, height, data: pixels, depth: 8, channels: 4 });
    } catch {
      encoded = null;
    }
    return encoded ? encoded.length : 0;
  },
  takeEncoded(heap, at) {
    heap.set(encoded, at);
    encoded = null;
  },
};
