export class Party {
  constructor(names) { this.members = names.map((name) => ({ name, hp: 10 })); }
}
export function heal(party, hp) {
  return party.members.map((m) => ({ ...m, hp: m.hp + hp }));
}
