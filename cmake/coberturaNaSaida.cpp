// Linked into every program of the coverage build, which has the linker send each call of _exit
// here (-Wl,--wrap=_exit). gcov writes its counters in an exit handler, which _exit skips: the
// children of the unit tests end with _exit, and every path they ran would be reported as never
// run. gcov's runtime asks for
// storage as it writes the counters: where the allocation failure injector is preloaded
// (tests/allocfail), it is switched off first, since those requests are not the program's.
#include <cstdlib>

// The names are the linker's and gcov's, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
void __gcov_dump(void);
[[noreturn]] void __real__exit(int status);
[[gnu::weak]] void allocfail_desliga(void); // the injector's, where it is preloaded

// Switches the allocation failure injector off, where it is preloaded.
static void desligaFalhas(void)
{
    if (allocfail_desliga != nullptr)
        allocfail_desliga();
}

// At a normal exit gcov's runtime writes the counters after the exit handlers: this one,
// registered before main, runs after the program's own, just before it.
[[gnu::constructor]] static void registraDesligamento(void)
{
    static_cast<void>(atexit(desligaFalhas));
}

// Writes gcov's counters, then ends the process as _exit does.
[[noreturn]] void __wrap__exit(int status)
{
    desligaFalhas();
    __gcov_dump();
    __real__exit(status);
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
