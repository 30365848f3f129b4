// Libraries of the web as npm publishes them, pinned by tests/npm's lock
// file, load in games without a bundler or a shim and give what node gives:
// tween.js's ES module build through import, PathFinding's browser build
// (a UMD wrapper that looks for self) through RequireScript.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RuntimeTree.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

const std::string kModules = TALVON_SOURCE_DIR "/tests/npm/node_modules";

// A game of the library's file and a main script, played headless: what it wrote.
std::string Play(const std::string& library, const std::string& as, const std::string& script_name,
                 const std::string& script) {
  test::RuntimeTree tree;
  tree.Write("games/g/game.inf", "name=g\nscript=" + script_name + "\n");
  tree.Write("games/g/scripts/" + as, test::ReadFile(kModules + "/" + library));
  tree.Write("games/g/scripts/" + script_name, script);
  test::RunOptions options;
  options.args = {"--headless", "--fast", "-game", "g"};
  const test::RunResult result = tree.Run(options);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  return test::ReadFile(tree / "games/g/save/out");
}

class NpmLibraries : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kModules)) GTEST_SKIP() << "tests/npm is not installed (scripts/setup.sh)";
  }
};

TEST_F(NpmLibraries, TweenJsEsModuleTweensAsInNode) {
  // node, on the same file: 0.000 12.500 50.000 87.500 100.000
  const std::string out = Play("@tweenjs/tween.js/dist/tween.esm.js", "tween.mjs", "main.mjs", R"(
import { Tween, Easing } from './tween.mjs';
export function game() {
  const o = { x: 0 };
  const t = new Tween(o).to({ x: 100 }, 1000).easing(Easing.Quadratic.InOut).start(0);
  const seen = [];
  for (const at of [0, 250, 500, 750, 1000]) { t.update(at); seen.push(o.x.toFixed(3)); }
  OpenFile('out').write('x', seen.join(' '));
}
)");
  EXPECT_EQ(out, "x=0.000 12.500 50.000 87.500 100.000\n\n");
}

TEST_F(NpmLibraries, PathFindingsBrowserBuildFindsThePathNodeFinds) {
  const std::string out = Play("pathfinding/visual/lib/pathfinding-browser.min.js", "pathfinding.js", "main.js", R"(
RequireScript('pathfinding.js');
function game() {
  var grid = new PF.Grid(5, 5);
  [[1,0],[1,1],[1,2],[1,3],[3,1],[3,2],[3,3],[3,4]].forEach(function (c) { grid.setWalkableAt(c[0], c[1], false); });
  OpenFile('out').write('path', JSON.stringify(new PF.AStarFinder().findPath(0, 0, 4, 4, grid)));
}
)");
  // node, on the package's own index.js.
  EXPECT_EQ(out,
            "path=[[0,0],[0,1],[0,2],[0,3],[0,4],[1,4],[2,4],[2,3],[2,2],[2,1],[2,0],[3,0],[4,0],[4,1],[4,2],[4,3],"
            "[4,4]]\n\n");
}

}  // namespace
}  // namespace talvon
