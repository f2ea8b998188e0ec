// The starts inside the nucleus of the cascade test driver: events from
// the nu-tape file and the decay of a bound nucleon.
#pragma once

// Whether argv names one of these modes (--nutape or --ncdcy).
bool starts_named(int argc, char** argv);
// Reads the mode's options; false on bad options.
bool starts_parse(int argc, char** argv);
// The run of the mode, as run_program calls it.
void starts_body();
const char* starts_usage();
