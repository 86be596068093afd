// The console: standard input and output through streams of the program's own, and the check
// of standard output when the process ends.
#ifndef CONSOLE_H
#define CONSOLE_H

#include <cstddef>
#include <cstdio>

// Room for the bytes read from descriptor 0 and not yet handed to stdio: the most one read asks
// for.
constexpr size_t TAMANHO_LIDOS = 1 << 16;

// Bytes of standard output gathered before a write to a file or a pipe.
constexpr size_t TAMANHO_BUFFER_SAIDA = 1 << 16;

/*
 * The console's state: one record for the life of the process, made by preparaConsole and
 * handed to retomaBuffer and to nothing else. It is too large for a small stack: it takes one
 * allocation, released when the process ends.
 *
 * Input is read from descriptor 0 in large reads, yet stdio receives what an unbuffered read
 * of a terminal in line mode would have consumed by the time the program stops reading. Until
 * the first pause, one whole line per call, however its bytes arrive: the stream waits for the
 * line feed (or the end of input) before it hands a line over. A line longer than stdio asks
 * for goes in parts, and the pause's switch to unbuffered then also drops the parts not handed
 * over yet. A terminal is the judge of its own lines: what one read of it returns ends a line.
 * Once stdio has read unbuffered (one byte per call: the pause), at most one entry per call:
 * the white space before it, the entry and the one white-space byte that ends it, which is the
 * one a prompt puts back; an entry that arrives (or is asked for) in parts goes in parts, each
 * call going on with it. Standard input can then be buffered again after a listing
 * (retomaBuffer) without any prompt or pause seeing a difference. So the screen is the same
 * whether the input arrives whole, a line at a time or a byte at a time.
 *
 * Output is written to descriptor 1 in full: a descriptor left non-blocking is waited for until
 * it takes more. A terminal gets it line by line, a file or a pipe in large writes, and all of
 * it is flushed before the program waits for input.
 */
struct Console {
    char lidos[TAMANHO_LIDOS];              // bytes read from descriptor 0
    size_t inicio;                          // the first of them not yet handed to stdio
    size_t fim;                             // the end of those read
    bool terminal;                          // descriptor 0 is a terminal: each read ends a line
    bool porEntrada;                        // stdio has read unbuffered: one entry at a time
    bool semBuffer;                         // stdio reads unbuffered now
    bool meioDaLinha;                       // a line was handed over only in part
    bool dentroDaEntrada;                   // an entry was handed over without the byte after it
    char bufferEntrada[BUFSIZ];             // standard input's buffer once it is buffered again
    char bufferSaida[TAMANHO_BUFFER_SAIDA]; // standard output's buffer
    int erroSaida; // errno of the first failed write or close of standard output; 0: none
};

// Replaces standard input and output by the console's streams and has the console closed when
// the process ends (exit, or a return from main): a seekable input then gets back the bytes read
// ahead and never handed over (those after a line handed over only in part: it was consumed),
// so whatever reads it next starts where the program stopped;
// standard output is flushed and closed, and when anything written to it was lost, the first
// failure's reason goes to standard error and the process ends with status 1 whatever its
// status was. Returns the console's record, or NULL when there is no storage for it or for the
// streams: nothing is replaced then.
Console *preparaConsole(void);

// Buffers standard input again when a pause left it unbuffered. Run after a listing, when the
// pause has consumed its key and nothing is read ahead, so nothing is dropped.
void retomaBuffer(Console *console);

/*
 * What the console relies on of stdio (glibc's), so that grafico's pause and the prompts of main
 * and the loader (entrada.h) keep to it:
 *
 * - Buffered, stdio asks the input stream's read function for a whole buffer at every call;
 *   unbuffered (setvbuf with _IONBF), for one byte. So the first call for exactly one byte is
 *   taken as the pause's switch to unbuffered (the console then goes an entry at a time): nothing
 *   but that pause may set standard input unbuffered or give it a buffer of one byte, and the
 *   pause reads its key with one getchar after the switch.
 * - setvbuf on standard input drops what stdio had read ahead and not handed over, since the
 *   stream cannot seek back to it: the pause's switch drops the rest of the reply's line, as a
 *   terminal's unbuffered read would have it, and retomaBuffer, run when nothing is read ahead,
 *   drops nothing.
 * - A prompt reads its entry a byte at a time through the white-space byte that ends it and puts
 *   that byte back with ungetc, which stdio keeps without a read: once the console goes an entry
 *   at a time, a call never hands over more than a prompt takes.
 */

#endif
