#pragma once
// Every profile the program reads or writes by path (its settings, machines,
// parameter sets, counters, users, the job printer's and the laser list) goes
// through the reader of named files and the one durable writer, and says why
// not in the chosen language.

namespace language {

// Installs them into the profile class; the program and every test or tool process, once at start.
void connectIniFiles();

} // namespace language
