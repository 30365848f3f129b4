// Strings between QuickJS and the core as the SpiderMonkey adapter makes
// them (src/script/ScriptValues.h): the core's text is 8-bit, a character
// 0 to 255 its byte, one above 255 its byte in Windows-1252 where it has one
// (U+20AC, the euro sign, is 0x80), else '?'; and 8-bit text reads back a
// byte a character.

// Windows-1252's characters at 0x80 to 0x9F that are not their own code
// points (resources/CodePage.cpp).
const kCp1252 = new Map([
  [0x20ac, 0x80], [0x201a, 0x82], [0x0192, 0x83], [0x201e, 0x84], [0x2026, 0x85], [0x2020, 0x86], [0x2021, 0x87],
  [0x02c6, 0x88], [0x2030, 0x89], [0x0160, 0x8a], [0x2039, 0x8b], [0x0152, 0x8c], [0x017d, 0x8e], [0x2018, 0x91],
  [0x2019, 0x92], [0x201c, 0x93], [0x201d, 0x94], [0x2022, 0x95], [0x2013, 0x96], [0x2014, 0x97], [0x02dc, 0x98],
  [0x2122, 0x99], [0x0161, 0x9a], [0x203a, 0x9b], [0x0153, 0x9c], [0x017e, 0x9e], [0x0178, 0x9f],
]);
const kUnmappable = 0x3f;

// A string as 8-bit text: its code points (a lone surrogate is U+FFFD,
// which maps to '?') each a byte.
export function toText(string) {
  const bytes = [];
  for (const char of string) {
    const point = char.codePointAt(0);
    bytes.push(point <= 0xff ? point : kCp1252.get(point) ?? kUnmappable);
  }
  return Uint8Array.from(bytes);
}

export function fromText(bytes) {
  let string = '';
  for (let i = 0; i < bytes.length; i += 8192) string += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return string;
}

const utf8 = new TextDecoder('utf-8', { fatal: true });

// A script file's text: UTF-8 when it starts with the byte-order mark or is
// valid UTF-8 holding a character beyond ASCII, else 8-bit text
// (IsUtf8Source natively).
export function sourceText(bytes) {
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return utf8.decode(bytes.subarray(3));
  if (bytes.some((byte) => byte >= 0x80)) {
    try {
      return utf8.decode(bytes);
    } catch {
      // not UTF-8: 8-bit text
    }
  }
  return fromText(bytes);
}
