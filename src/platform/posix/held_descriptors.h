// The standard descriptors that were closed when the process started and are
// held on the null device since, so that no file the run opens takes their
// numbers. They are still closed as far as the user is concerned.
#pragma once

// Called once, first thing at start-up.
void HoldClosedStandardDescriptors();
bool WasClosedAtStart(int descriptor);
