// Saving and loading a game's state as JSON: building a nested state,
// stringifying and parsing it, and walking what comes back.
function run() {
  var total = 0;
  for (var round = 0; round < 40; round++) {
    var state = { map: 'village', time: round * 60, party: [], chests: {}, log: [] };
    for (var i = 0; i < 200; i++) state.party.push({ name: 'hero' + i, hp: i * 3 % 100, items: ['potion', 'key' + i % 7], pos: { x: i, y: i * 2 } });
    for (var j = 0; j < 500; j++) state.chests['c' + j] = { open: j % 3 == 0, contents: [j, j + 1] };
    for (var k = 0; k < 300; k++) state.log.push('step ' + k + ' of round ' + round);
    var text = JSON.stringify(state);
    var back = JSON.parse(text);
    total += text.length + back.party.length + Object.keys(back.chests).length;
    for (var p = 0; p < back.party.length; p++) total += back.party[p].hp + back.party[p].pos.y;
    total += JSON.parse(JSON.stringify(back.log)).length;
  }
  return total;
}
