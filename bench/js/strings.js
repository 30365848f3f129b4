// Text work a game does: building, splitting, joining, searching and
// replacing strings, and regular expressions over them.
function run() {
  var words = ['crystal', 'cave', 'elder', 'village', 'pond', 'door', 'chest', 'night', 'party', 'map'];
  var total = 0;
  for (var round = 0; round < 300; round++) {
    var parts = [];
    for (var i = 0; i < 400; i++) parts.push(words[(i * 7 + round) % words.length] + ':' + (i * round % 97));
    var text = parts.join(' ');
    var fields = text.split(' ');
    for (var j = 0; j < fields.length; j++) total += fields[j].indexOf(':') + fields[j].length;
    var upper = text.replace(/[aeiou]/g, function (v) { return v.toUpperCase(); });
    var matches = upper.match(/\b[A-Za-z]+:\d{2}\b/g);
    total += matches ? matches.length : 0;
    total += upper.toLowerCase() === text ? 1 : 0;
    var counts = {};
    for (var k = 0; k < fields.length; k++) { var w = fields[k].slice(0, fields[k].indexOf(':')); counts[w] = (counts[w] || 0) + 1; }
    total += Object.keys(counts).length + JSON.stringify(counts).length;
  }
  return total;
}
