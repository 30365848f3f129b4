#pragma once

#include <string>

namespace talvon::host {

// Shows text in a blocking message box with one OK button, and always writes
// it to standard error too; with no display, standard error only.
void ShowMessageBox(const std::string& text, const std::string& caption = "Talvon");
// Standard error only, as with no display: for when nothing may wait for a click.
void WriteMessage(const std::string& text, const std::string& caption = "Talvon");

}  // namespace talvon::host
