#pragma once

// Sets the process-wide state that tests touch back to how a fresh test program finds it: the worlds'
// package manager with the tables it set up, the log (its lines and the texts said once) and the running
// game's launch information. The test programs' main calls it after every test, so that a test never
// depends on what an earlier test of the same process left behind.
void ResetProcessState();
