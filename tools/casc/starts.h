// The starts inside the nucleus of the cascade test driver: events from
// the nu-tape file and the decay of a bound nucleon.
#pragma once

// Runs the mode that argv names (--nutape or --ncdcy) and returns the exit
// status; -1 when argv names neither.
int starts_main(int argc, char** argv);
