// Arrays, Maps and Sets of records: sorting with a comparator, filtering,
// mapping and reducing with closures, grouping by key, as inventories and
// turn orders do.
function run() {
  var total = 0;
  for (var round = 0; round < 60; round++) {
    var items = [];
    for (var i = 0; i < 5000; i++) items.push({ id: i, kind: 'k' + (i * 31 % 17), weight: (i * 7919 + round) % 1000, tags: [i % 3, i % 5] });
    items.sort(function (a, b) { return a.weight - b.weight || a.id - b.id; });
    var heavy = items.filter(function (it) { return it.weight > 500; }).map(function (it) { return it.weight * 2; });
    total += heavy.reduce(function (s, v) { return s + v; }, 0);
    var byKind = new Map();
    for (var j = 0; j < items.length; j++) {
      var list = byKind.get(items[j].kind);
      if (!list) byKind.set(items[j].kind, list = []);
      list.push(items[j]);
    }
    var seen = new Set();
    byKind.forEach(function (list, kind) { seen.add(kind + list.length); total += list[0].id; });
    total += seen.size;
    class Unit { constructor(it) { this.it = it; } get score() { return this.it.weight + this.it.tags[0]; } }
    var units = items.slice(0, 1000).map(function (it) { return new Unit(it); });
    for (var u of units) total += u.score;
  }
  return total;
}
