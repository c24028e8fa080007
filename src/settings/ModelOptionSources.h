#pragma once
// The option values the model reads through its upper-room hooks.

namespace settings {

// Hands the model the option values it reads (import scales, the program
// folder, up and down character sizes, the plate file's options), read from
// ProgramOptions at each call; installed once at start, with the other links
// of the lower rooms.
void connectModelToOptionValues();

} // namespace settings
