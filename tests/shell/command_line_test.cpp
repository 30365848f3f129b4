/*
 * Runs ParseCommandLine over lists of words and checks the options it fills in or the error text
 * it gives. Parse turns a list into the argc and argv a program would get and returns the verdict,
 * options and error together. The tables cover how the game is named, the options with their
 * values, and what is refused.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvon {
namespace {

struct Parsed {
  bool ok;
  RunOptions options;
  std::string error;
};

Parsed Parse(std::vector<std::string> words) {
  // The program's own path takes the first place, as in a real argv. It has to go in before the
  // pointers below are taken, since inserting moves the strings.
  words.insert(words.begin(), "/opt/talvon/talvon");
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must stay unchanged until the parser has
  // returned.
  for (std::string& word : words) argv.push_back(word.data());
  Parsed parsed;
  parsed.ok = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), parsed.options, parsed.error);
  return parsed;
}

TEST(CommandLine, TheGameIsNamedAfterMinusGameOrByAWordOfItsOwn) {
  // A -game with a value wins over a plain word, even one standing before it; among equals the
  // first counts.
  const struct {
    std::vector<std::string> words;
    const char* game;
  } cases[] = {
      {{}, ""},
      {{"-game", "demo"}, "demo"},
      {{"extra", "-game", "my game", "more"}, "my game"},  // -game names it, wherever it stands
      {{"-game", "first", "-game", "second"}, "first"},
      {{"-game", "--headless"}, "--headless"},             // the word after -game is its value, whatever it is
      {{"demo", "-game"}, "demo"},                         // a last -game has no value and is ignored
      {{"/home/p/quest.talvon"}, "/home/p/quest.talvon"},  // as a desktop opens a file with Talvon
      {{"quest.zip", "other"}, "quest.zip"},
      {{"-GAME", "-x", "-", "--"}, ""},  // other single-dash words are ignored
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.words);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.game, c.game) << testing::PrintToString(c.words);
  }
}

TEST(CommandLine, OptionsAndTheirValues) {
  // Values come both as the next word and after an equals sign, and --screenshot-at may be
  // repeated, keeping its order.
  const Parsed parsed = Parse({"--fullscreen", "--scale", "3", "--no-sound", "--headless", "--fast", "--unpaced",
                               "--debug", "--screenshot-at", "120:shots/end.png", "--screenshot-at=7:a.png", "--record",
                               "in.txt", "-game", "/home/me/g"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const RunOptions& o = parsed.options;
  EXPECT_TRUE(o.fullscreen && o.no_sound && o.headless && o.fast && o.unpaced && o.debug);
  EXPECT_FALSE(o.help || o.version);
  EXPECT_EQ(o.scale, 3);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].frame, 120);
  EXPECT_EQ(o.screenshots[0].file, "shots/end.png");
  EXPECT_EQ(o.screenshots[1].frame, 7);
  EXPECT_EQ(o.screenshots[1].file, "a.png");
  EXPECT_EQ(o.record_file, "in.txt");
  EXPECT_EQ(o.game, "/home/me/g");
  // A replay is enough for --headless, with no game named.
  EXPECT_EQ(Parse({"--replay=r.txt", "--headless"}).options.replay_file, "r.txt");
  // Only the help flag is looked at here, not whether the line was accepted.
  EXPECT_TRUE(Parse({"--help", "--headless"}).options.help);
  EXPECT_TRUE(Parse({"--version"}).options.version);
  EXPECT_EQ(Parse({"--scale=16"}).options.scale, 16);
}

TEST(CommandLine, UnknownOptionsAndBadValuesAreRefused) {
  // A missing value and an empty one differ: --scale at the end "needs a value", while
  // --screenshot-at= has the bad value ''. The word after an option is its value even with a dash,
  // so -2 is a bad scale and not an option. Switches take no value, which makes --headless=1
  // unknown as a whole. Scales end at 16, frames start at 1, and a number too long for an integer
  // is refused, not wrapped.
  const struct {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--GAME"}, "unknown option '--GAME'"},
      {{"--headless=1"}, "unknown option '--headless=1'"},
      {{"--scale"}, "option '--scale' needs a value"},
      {{"--scale", "0"}, "bad value '0' for option '--scale'"},
      {{"--scale", "17"}, "bad value '17' for option '--scale'"},
      {{"--scale", "2x"}, "bad value '2x' for option '--scale'"},
      {{"--scale", "-2"}, "bad value '-2' for option '--scale'"},
      {{"--scale", "99999999999999999999"}, "bad value '99999999999999999999' for option '--scale'"},
      {{"--screenshot-at="}, "bad value '' for option '--screenshot-at'"},
      {{"--headless", "-game"}, "--headless needs -game or --replay"},
      {{"--fast", "-game", "g"}, "--fast needs --headless"},
      {{"--fast=1", "--headless", "-game", "g"}, "unknown option '--fast=1'"},
      {{"--record"}, "option '--record' needs a value"},
      {{"--replay="}, "bad value '' for option '--replay'"},
      {{"--record", "a", "--replay", "b"}, "--record and --replay can't be used together"},
      {{"--screenshot-at", "12"}, "bad value '12' for option '--screenshot-at'"},
      {{"--screenshot-at", "12:"}, "bad value '12:' for option '--screenshot-at'"},
      {{"--screenshot-at", ":a.png"}, "bad value ':a.png' for option '--screenshot-at'"},
      {{"--screenshot-at", "0:a.png"}, "bad value '0:a.png' for option '--screenshot-at'"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.words);
    EXPECT_FALSE(parsed.ok) << testing::PrintToString(c.words);
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
}  // namespace talvon
