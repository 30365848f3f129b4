// Number crunching on typed arrays: a blur over an image's channels and a
// matrix product, as effects and path finding do.
function run() {
  var w = 320, h = 240, src = new Float64Array(w * h), dst = new Float64Array(w * h), sum = 0;
  for (var i = 0; i < src.length; i++) src[i] = (i * 2654435761 % 255) / 255;
  for (var pass = 0; pass < 40; pass++) {
    for (var y = 1; y < h - 1; y++)
      for (var x = 1; x < w - 1; x++) {
        var p = y * w + x;
        dst[p] = (src[p] * 4 + src[p - 1] + src[p + 1] + src[p - w] + src[p + w]) / 8;
      }
    var t = src; src = dst; dst = t;
  }
  for (var k = 0; k < src.length; k += 97) sum += src[k];
  var n = 120, a = new Float64Array(n * n), b = new Float64Array(n * n), c = new Float64Array(n * n);
  for (var q = 0; q < n * n; q++) { a[q] = (q % 13) / 13; b[q] = (q % 7) / 7; }
  for (var r = 0; r < 4; r++)
    for (var i2 = 0; i2 < n; i2++)
      for (var j2 = 0; j2 < n; j2++) {
        var s = 0;
        for (var k2 = 0; k2 < n; k2++) s += a[i2 * n + k2] * b[k2 * n + j2];
        c[i2 * n + j2] = s;
      }
  return Math.round(sum * 1000) + Math.round(c[n * n - 1] * 1000);
}
