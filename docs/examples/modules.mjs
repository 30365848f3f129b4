// A module game: its main script is named .mjs (game.inf: script=main.mjs).
import { Party, heal } from "./lib/party.mjs";
import story from "./lib/story.json";

const party = new Party(["Aino", "Veli"]);
const levels = JSON.parse(ReadTextFile("levels.json"));   // data/levels.json

export function game() {
  console.log(story.title, "-", story.chapters.length, "chapters");
  console.log(heal(party, 5).map((m) => m.name + " " + m.hp).join(", "));
  console.log("levels", levels.sizes.join(" "));
  import("./lib/party.mjs").then((again) => console.log("same module:", again.Party === Party));
  try { ReadTextFile("missing.json"); } catch (e) { console.log("caught:", e.message); }
}
