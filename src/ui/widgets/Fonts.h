#pragma once

namespace fonts {

// Loads the faces compiled into the program; a face that is missing falls back to the system font.
// Returns how many faces were loaded.
int loadBundledFonts();

}  // namespace fonts
