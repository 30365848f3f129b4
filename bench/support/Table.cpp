/*
 * Formats figures and prints them as table rows.
 */
#include "Table.h"

#include <cstdio>

namespace talvon::bench {

void TableRow(const std::string& what, const std::string& figure, const std::string& against, double ratio) {
  std::printf("| %s | %s | %s | %.2f |\n", what.c_str(), figure.c_str(), against.c_str(), ratio);
  // Sends each row on at once, even when standard output is a pipe.
  std::fflush(stdout);
}

std::string Figure(double value, const char* unit) {
  char text[64];
  // From 1000 on, %.3g would switch to an exponent, 6.65e+03 for 6648.2.
  std::snprintf(text, sizeof text, value >= 1000 ? "%.0f %s" : "%.3g %s", value, unit);
  return text;
}

}  // namespace talvon::bench
