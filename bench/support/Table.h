// The table `make bench` ends with: each benchmark prints its headline
// figures as rows, each beside the peer or limit it is measured against,
// and the make target gathers the rows of every program into one table.
#pragma once

#include <string>

namespace talvon::bench {

// Prints "| what | figure | against | ratio |" on standard output.
void TableRow(const std::string& what, const std::string& figure, const std::string& against, double ratio);

// A figure with its unit, to 3 significant digits but whole from 1000 on:
// Figure(0.00123, "ms") is "0.00123 ms", Figure(6648.2, "Mpx/s") "6648 Mpx/s".
std::string Figure(double value, const char* unit);

}  // namespace talvon::bench
