// A game ends when game() returns, with Exit(), or with a message of its own.
function game() {
  ExitMessage("Thank you for playing!");
  DrawText(0, 0, "never drawn: ExitMessage stops the script");
}
