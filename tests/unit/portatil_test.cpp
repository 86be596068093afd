// The portable build is the twins' test on every machine: built with CONTAVOC_PORTATIL, it must
// take the portable code of every fast path, or the portatil tests would test the assembly and
// SSE2 a second time and leave the twins untried. The native build checks nothing here.
#include "descida.h"
#include "varredura.h"

#ifdef CONTAVOC_PORTATIL
static_assert(CONTAVOC_DESCIDA_X86_64 == 0, "the portable build takes the descent's assembly");
static_assert(CONTAVOC_VARREDURA_SSE2 == 0, "the portable build takes the scanner's SSE2 code");
#endif
