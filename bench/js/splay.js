// A splay tree of 20,000 keyed records, inserting, finding and removing:
// object allocation, pointer chasing and the collector's old generation.
function SplayTree() { this.root = null; }
SplayTree.prototype.splay = function (key) {
  if (!this.root) return;
  var dummy = { left: null, right: null }, left = dummy, right = dummy, t = this.root;
  for (;;) {
    if (key < t.key) {
      if (!t.left) break;
      if (key < t.left.key) { var y = t.left; t.left = y.right; y.right = t; t = y; if (!t.left) break; }
      right.left = t; right = t; t = t.left;
    } else if (key > t.key) {
      if (!t.right) break;
      if (key > t.right.key) { var z = t.right; t.right = z.left; z.left = t; t = z; if (!t.right) break; }
      left.right = t; left = t; t = t.right;
    } else break;
  }
  left.right = t.left; right.left = t.right; t.left = dummy.right; t.right = dummy.left;
  this.root = t;
};
SplayTree.prototype.insert = function (key, value) {
  if (!this.root) { this.root = { key: key, value: value, left: null, right: null }; return; }
  this.splay(key);
  if (this.root.key == key) return;
  var node = { key: key, value: value, left: null, right: null };
  if (key > this.root.key) { node.left = this.root; node.right = this.root.right; this.root.right = null; }
  else { node.right = this.root; node.left = this.root.left; this.root.left = null; }
  this.root = node;
};
SplayTree.prototype.remove = function (key) {
  this.splay(key);
  if (!this.root || this.root.key != key) return null;
  var removed = this.root;
  if (!this.root.left) this.root = this.root.right;
  else { var right = this.root.right; this.root = this.root.left; this.splay(key); this.root.right = right; }
  return removed;
};
function run() {
  var tree = new SplayTree(), seed = 49734321, sum = 0;
  function next() { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed; }
  var keys = [];
  for (var i = 0; i < 20000; i++) { var k = next(); keys.push(k); tree.insert(k, { id: i, tag: 'n' + i, data: [i, i * 2] }); }
  for (var round = 0; round < 40; round++) {
    for (var j = 0; j < 2000; j++) {
      var at = next() % keys.length, old = tree.remove(keys[at]);
      if (old) sum += old.value.id;
      var key = next(); keys[at] = key;
      tree.insert(key, { id: round * 2000 + j, tag: 'r' + j, data: [j, round] });
    }
  }
  return sum;
}
