#pragma once
// For targets whose code under test prints lines of its own on standard
// output (the allocator's size report, for one) once per input: sends
// standard output to /dev/null, so that a campaign neither floods the
// terminal nor spends its time writing. Standard error (the fuzzer's and
// the sanitizers' reports) stays.
void SilenceStdout();
