// A small ray tracer: floating point, short-lived vector objects, method
// calls through prototypes.
function V(x, y, z) { this.x = x; this.y = y; this.z = z; }
V.prototype.add = function (o) { return new V(this.x + o.x, this.y + o.y, this.z + o.z); };
V.prototype.sub = function (o) { return new V(this.x - o.x, this.y - o.y, this.z - o.z); };
V.prototype.mul = function (s) { return new V(this.x * s, this.y * s, this.z * s); };
V.prototype.dot = function (o) { return this.x * o.x + this.y * o.y + this.z * o.z; };
V.prototype.norm = function () { return this.mul(1 / Math.sqrt(this.dot(this))); };
function Sphere(c, r, color) { this.c = c; this.r = r; this.color = color; }
Sphere.prototype.hit = function (o, d) {
  var oc = o.sub(this.c), b = oc.dot(d), disc = b * b - oc.dot(oc) + this.r * this.r;
  if (disc < 0) return -1;
  var t = -b - Math.sqrt(disc);
  return t > 1e-4 ? t : -1;
};
function trace(spheres, light, o, d, depth) {
  var best = -1, hit = null;
  for (var i = 0; i < spheres.length; i++) {
    var t = spheres[i].hit(o, d);
    if (t > 0 && (best < 0 || t < best)) { best = t; hit = spheres[i]; }
  }
  if (!hit) return new V(0.2, 0.3, 0.5);
  var p = o.add(d.mul(best)), n = p.sub(hit.c).norm(), l = light.sub(p).norm();
  var shade = Math.max(0, n.dot(l)), color = hit.color.mul(0.2 + 0.8 * shade);
  if (depth > 0) {
    var r = d.sub(n.mul(2 * d.dot(n)));
    color = color.add(trace(spheres, light, p, r, depth - 1).mul(0.3));
  }
  return color;
}
function run() {
  var spheres = [];
  for (var i = 0; i < 9; i++) spheres.push(new Sphere(new V((i % 3) - 1, ((i / 3) | 0) - 1, 4 + (i % 2)), 0.45, new V(i / 9, 1 - i / 9, 0.5)));
  var light = new V(5, 5, -3), eye = new V(0, 0, -1), sum = 0;
  for (var y = 0; y < 200; y++)
    for (var x = 0; x < 260; x++) {
      var c = trace(spheres, light, eye, new V(x / 130 - 1, y / 100 - 1, 1).norm(), 3);
      sum += (c.x + c.y + c.z) * 255 | 0;
    }
  return sum;
}
