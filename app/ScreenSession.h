// The person at a real screen, for the commands that open windows: the
// screen driver is loaded only when the process runs on a display.
#pragma once

#include <string>

// Loads the screen driver, attaches it to the window system and makes the
// person at that screen the one who works dialogs, for the rest of the
// run. False, with `why` in one line, when there is no display or the
// driver cannot start.
bool VokOpenScreen(std::string& why);
