// Linked into every program of the coverage build, which has the linker send each call of _exit
// here (-Wl,--wrap=_exit). gcov writes its counters in an exit handler, which _exit skips: the
// children of the unit tests end with _exit, and so does the program when its output cannot be
// written, and every path they ran would be reported as never run.
// The names are the linker's and gcov's, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
void __gcov_dump(void);
[[noreturn]] void __real__exit(int status);

// Writes gcov's counters, then ends the process as _exit does.
[[noreturn]] void __wrap__exit(int status)
{
    __gcov_dump();
    __real__exit(status);
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
