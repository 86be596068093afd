// The stopwatch: unnormalised sums of intervals, across second boundaries too.
#include "marcaRelogio.h"

#include <gtest/gtest.h>

namespace {

struct Intervalo {
    timeval inicio;
    timeval fim;
};

struct CasoTempo {
    const char *nome;
    std::vector<Intervalo> intervalos;
    // Expected sums of the seconds and of the microseconds, kept apart with no carry, so
    // microssegundos may be negative or pass a million either way.
    int segundos;
    int microssegundos;
    double total;
};

TEST(Cronometro, SomaSemNormalizar)
{
    const CasoTempo casos[] = {
        {"no marks", {}, 0, 0, 0.0},
        {"within a second", {{{5, 100}, {5, 1100}}}, 0, 1000, 0.001},
        {"across a second", {{{10, 999999}, {11, 1}}}, 1, -999998, 0.000002},
        {"two across", {{{10, 999999}, {11, 1}}, {{20, 999000}, {21, 500}}}, 2, -1998498, 0.001502},
        {"long one", {{{100, 250000}, {103, 750000}}}, 3, 500000, 3.5},
        {"clock set back", {{{50, 0}, {49, 999990}}}, -1, 999990, -0.00001},
    };
    for (const CasoTempo &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cronometro cronometro;
        // Starting from nonzero sums makes every row, even the one with no intervals, depend on
        // resetTempo clearing both fields.
        cronometro.segundos = 77;
        cronometro.microssegundos = 77;
        resetTempo(&cronometro);
        for (const Intervalo &intervalo : caso.intervalos) {
            cronometro.inicio = intervalo.inicio;
            cronometro.fim = intervalo.fim;
            // Adds fim minus inicio field by field: {10, 999999} to {11, 1} gives 1 and -999998,
            // which convert2sec turns into 0.000002.
            atualizaTempo(&cronometro);
        }
        EXPECT_EQ(cronometro.segundos, caso.segundos);
        EXPECT_EQ(cronometro.microssegundos, caso.microssegundos);
        // The total is a double, so it is compared within a tolerance far below one microsecond.
        EXPECT_NEAR(convert2sec(&cronometro), caso.total, 1e-12);
    }
}

TEST(Cronometro, ResetGuardaAsMarcasEMarcaUsaORelogio)
{
    Cronometro cronometro = {};
    // Four different values, so a mark that is cleared or swapped by the reset shows up.
    cronometro.inicio = {1, 2};
    cronometro.fim = {3, 4};
    cronometro.segundos = 9;
    resetTempo(&cronometro);
    EXPECT_EQ(cronometro.inicio.tv_sec, 1);
    EXPECT_EQ(cronometro.inicio.tv_usec, 2);
    EXPECT_EQ(cronometro.fim.tv_sec, 3);
    EXPECT_EQ(cronometro.fim.tv_usec, 4);
    EXPECT_EQ(convert2sec(&cronometro), 0.0);

    timeval antes;
    gettimeofday(&antes, nullptr);
    marcaRelogio(&cronometro.inicio);
    marcaRelogio(&cronometro.fim);
    EXPECT_GE(cronometro.inicio.tv_sec, antes.tv_sec);
    // Whole microseconds are compared because tv_usec alone drops when a second turns; equal marks
    // pass, since both may fall in the same microsecond.
    EXPECT_GE(cronometro.fim.tv_sec * 1000000 + cronometro.fim.tv_usec,
              cronometro.inicio.tv_sec * 1000000 + cronometro.inicio.tv_usec);
}

} // namespace
