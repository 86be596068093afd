#include "grafico.h"

#include "palavra.h"
#include "percursoEmPasso.h"

#include <cinttypes>
#include <cstring>
#include <limits>

int Menu(Console *console, int64_t totalElementos, int64_t arquivosInseridos)
{
    Saida *saida = &console->saida;
    escreveFormato(saida, "%c[1;7m", ESC);
    escreveFormato(saida, "\n\n\n\n\n    -= ARVORE DE BUSCA AVL =-   \n");
    escreveFormato(saida, "%c[0m", ESC);
    escreveFormato(saida, " ------------------------------\n");
    escreveFormato(saida, " Total de Elementos: %" PRId64 "\n", totalElementos);
    escreveFormato(saida, " Arquivos Inseridos: %" PRId64 "\n", arquivosInseridos);
    escreveFormato(saida, ",------------------------------,\n");
    escreveFormato(saida, "| [1] Inserir Arquivo de Dados |\n");
    escreveFormato(saida, "| [2] Buscar  Palavra          |\n");
    escreveFormato(saida, "| [3] Remover Palavra          |\n");
    escreveFormato(saida, "| [4] Limpar estrutura AVL     |\n");
    escreveFormato(saida, "| [5] Imprimir Dados           |\n");
    escreveFormato(saida, "%c[1;7m", ESC);
    escreveFormato(saida, "| [0]         Sair             |\n");
    escreveFormato(saida, "\n            >>   <<             ");
    escreveFormato(saida, "%c[17D", ESC);

    int opcao = OPCAO_INVALIDA;
    ResultadoNumero lido = leNumero(&console->entrada, &opcao);
    if (lido == ResultadoNumero::FIM)
        opcao = 0;
    else if (lido != ResultadoNumero::LIDO)
        opcao = OPCAO_INVALIDA;

    escreveFormato(saida, "%c[0m", ESC);
    escreveFormato(saida, "\n\n\n");
    return opcao;
}

void atributosNormais(Console *console)
{
    Saida *saida = &console->saida;
    escreveFormato(saida, "%c[0m", ESC);
}

void apagaTela(Console *console)
{
    Saida *saida = &console->saida;
    escreveFormato(saida, "%c[2J", ESC);
}

void Msg(Console *console, const char *texto)
{
    Saida *saida = &console->saida;
    escreveFormato(saida, "%c[1;7m", ESC);
    escreveFormato(saida, "\n\n\t%s\n\n", texto);
    escreveFormato(saida, "%c[0m", ESC);
}

void Erro(Console *console, const char *texto)
{
    Saida *saida = &console->saida;
    escreveFormato(saida, "%c[31;7m", ESC);
    escreveFormato(saida, "\n\n\t\a%s\n\n", texto);
    escreveFormato(saida, "%c[0m", ESC);
}

// Whether the entry about to be counted on a page of linhasUsadas of linhasPorVez lines is the
// first of a new one: trataImpressao pauses before it. The one page rule, which the listing's
// output also follows to be written out before the pause.
static bool pausaAntes(int linhasUsadas, int linhasPorVez)
{
    return linhasUsadas + LINHAS_POR_VERBETE >= linhasPorVez;
}

void trataImpressao(Console *console, int *linhasUsadas, int linhasPorVez)
{
    bool novaPagina = pausaAntes(*linhasUsadas, linhasPorVez);
    *linhasUsadas += LINHAS_POR_VERBETE;
    if (!novaPagina)
        return;
    Msg(console, "Tecle <ENTER> para continuar");
    // The pause drops the rest of the reply's line, its line feed above all, so it waits for a
    // key typed now (entrada.h).
    pausa(&console->entrada);
    *linhasUsadas = LINHAS_POR_VERBETE;
}

// Appends one marker to prefixo.
static void marcaNivel(char *prefixo, int *nivel)
{
    prefixo[*nivel] = MARCA_NIVEL;
    *nivel += 1;
    prefixo[*nivel] = '\0';
}

// The pieces of a listed entry around its two prefixes, its word and its count, as string
// literals: the entry is assembled of exactly their bytes.
#define INICIO_VERBETE "\n"
#define ROTULO_PALAVRA "Palavra: \""
#define FIM_PALAVRA "\"\n"
#define ROTULO_REPETICOES "Repeticoes: ["
#define FIM_REPETICOES "]\n"

// Most digits of a count, its sign included: those of INT64_MIN.
constexpr size_t DIGITOS_DA_CONTAGEM = std::numeric_limits<int64_t>::digits10 + 2;

// Bytes of the listing's output gathered before they are written in one piece; the bytes a
// step may write at once past what it has checked (a prefix is written eight markers at a time).
constexpr size_t BYTES_DA_SAIDA = 2048;
constexpr size_t FOLGA_DA_SAIDA = 8;

/*
 * A listing under way: what imprimeAVL was handed, and the listing's output not yet written. The
 * entries are assembled in the output as they come, the pieces by copies of their known sizes,
 * the word a byte at a time up to its zero (the one pass over it), the count by its digits; the
 * bytes go to the console's output in one piece whenever this one is full, before a pause, and at
 * the end. Every step checks the room it takes, so an entry of any word, count or depth stays
 * inside the output.
 * The walk's frames keep only a pointer to it, so a level of the walk costs a few words of stack.
 */
struct Listagem {
    Console *console; // where the entries go, and the pauses' keys come from
    char *prefixo;    // nivel markers, then a zero
    int nivel;        // markers in prefixo
    int linhasUsadas; // lines on the current page
    int linhasPorVez; // lines a page
    char *fim;        // the end of the output gathered in saida
    char saida[BYTES_DA_SAIDA + FOLGA_DA_SAIDA];
};

// Writes the output gathered and empties it.
static void descarrega(Listagem *listagem)
{
    size_t bytes = static_cast<size_t>(listagem->fim - listagem->saida);
    if (bytes > 0)
        escreveBytes(&listagem->console->saida, listagem->saida, bytes);
    listagem->fim = listagem->saida;
}

// Makes room for n more bytes (at most BYTES_DA_SAIDA) in the output, writing it out if need be.
static void garante(Listagem *listagem, size_t n)
{
    if (static_cast<size_t>(listagem->saida + BYTES_DA_SAIDA - listagem->fim) < n)
        descarrega(listagem);
}

// Appends the N - 1 bytes of the piece peca, without its zero.
template <size_t N> static void poePeca(Listagem *listagem, const char (&peca)[N])
{
    garante(listagem, N - 1);
    memcpy(listagem->fim, peca, N - 1);
    listagem->fim += N - 1;
}

// Appends the prefix: nivel markers, eight at a time (the last eight may pass the prefix's end,
// inside the output's slack, to be written over by what follows).
static void poePrefixo(Listagem *listagem)
{
    uint64_t oito; // eight markers
    memset(&oito, MARCA_NIVEL, sizeof oito);
    for (int resta = listagem->nivel; resta > 0;) {
        int agora = resta < 8 ? resta : 8; // markers of this step
        garante(listagem, 8);
        memcpy(listagem->fim, &oito, sizeof oito);
        listagem->fim += agora;
        resta -= agora;
    }
}

// Appends the zero-terminated word, in one pass over its bytes.
static void poePalavra(Listagem *listagem, const char *termo)
{
    for (; *termo != '\0'; ++termo) {
        if (listagem->fim == listagem->saida + BYTES_DA_SAIDA)
            descarrega(listagem);
        *listagem->fim++ = *termo;
    }
}

// Appends the decimal form of valor, as printf's %" PRId64 " writes it.
static void poeContagem(Listagem *listagem, int64_t valor)
{
    garante(listagem, DIGITOS_DA_CONTAGEM);
    uint64_t resto = valor < 0 ? -static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    char invertido[DIGITOS_DA_CONTAGEM]; // the digits, last one first
    size_t n = 0;
    do {
        invertido[n++] = static_cast<char>('0' + resto % 10);
        resto /= 10;
    } while (resto > 0);
    if (valor < 0)
        *listagem->fim++ = '-';
    while (n > 0)
        *listagem->fim++ = invertido[--n];
}

// The benchmarks' build without the assembly (CONTAVOC_SEM_LISTAGEM_MONTADA) prints each entry
// through the formatted output, as a measure of what the assembly buys.
#ifdef CONTAVOC_SEM_LISTAGEM_MONTADA
constexpr bool LISTAGEM_MONTADA = false;
#else
constexpr bool LISTAGEM_MONTADA = true;
#endif

// Appends one entry: the line feed, the prefix, the word, the prefix again and the count, with
// the pieces between them, as "\n%sPalavra: \"%s\"\n%sRepeticoes: [%" PRId64 "]\n" prints it.
// Kept out of the walk, as contaEntrada is, so that a level of the walk costs a few words of stack.
[[gnu::noinline]] static void imprimeEntrada(Listagem *listagem, const Verbete *verbete)
{
    if (!LISTAGEM_MONTADA) {
        descarrega(listagem);
        escreveFormato(&listagem->console->saida,
                       INICIO_VERBETE "%s" ROTULO_PALAVRA "%s" FIM_PALAVRA "%s" ROTULO_REPETICOES
                                      "%" PRId64 FIM_REPETICOES,
                       listagem->prefixo, verbete->termo, listagem->prefixo, verbete->repeticoes);
        return;
    }
    poePeca(listagem, INICIO_VERBETE);
    poePrefixo(listagem);
    poePeca(listagem, ROTULO_PALAVRA);
    poePalavra(listagem, verbete->termo);
    poePeca(listagem, FIM_PALAVRA);
    poePrefixo(listagem);
    poePeca(listagem, ROTULO_REPETICOES);
    poeContagem(listagem, verbete->repeticoes);
    poePeca(listagem, FIM_REPETICOES);
}

// Counts the entry about to be listed (trataImpressao); the output gathered goes out first where
// trataImpressao is about to pause, as it does when the entry fills the page, so that the pause
// comes after every entry before it.
[[gnu::noinline]] static void contaEntrada(Listagem *listagem)
{
    if (pausaAntes(listagem->linhasUsadas, listagem->linhasPorVez))
        descarrega(listagem);
    trataImpressao(listagem->console, &listagem->linhasUsadas, listagem->linhasPorVez);
}

// The in-order walk of imprimeAVL over the subtree under no: the prefix one marker longer for
// each level down, and on every return, from a node or an empty subtree, one marker shorter. The
// memory is asked for the nodes ahead of the walk: the right child on the way in, its children
// on the way to it; and adiante, the right child the walk goes down to once this subtree is done
// (asked for on the way into its parent, NULL where there is none), has its children asked for
// once no is listed, the time of no's right subtree before they are needed.
static void listaSubarvore(const NoArvore *no, Listagem *listagem, const NoArvore *adiante)
{
    if (no != NULL) {
        const NoArvore *dir = no->dir; // wanted after the left subtree: on its way meanwhile
        __builtin_prefetch(dir);
        marcaNivel(listagem->prefixo, &listagem->nivel);
        listaSubarvore(no->esq, listagem, dir != NULL ? dir : adiante);
        contaEntrada(listagem);
        imprimeEntrada(listagem, no->verbete);
        marcaNivel(listagem->prefixo, &listagem->nivel);
        if (dir != NULL) {
            __builtin_prefetch(dir->esq);
            __builtin_prefetch(dir->dir);
        }
        if (adiante != NULL) {
            __builtin_prefetch(adiante->esq);
            __builtin_prefetch(adiante->dir);
        }
        listaSubarvore(dir, listagem, adiante);
    }
    listagem->nivel -= 1;
    if (listagem->nivel >= 0)
        listagem->prefixo[listagem->nivel] = '\0';
}

// The benchmarks' build without the walk in step (CONTAVOC_SEM_PERCURSO_EM_PASSO) lists every
// tree by the recursion, as a measure of what the walk buys.
#ifdef CONTAVOC_SEM_PERCURSO_EM_PASSO
constexpr bool PERCURSO_EM_PASSO = false;
#else
constexpr bool PERCURSO_EM_PASSO = true;
#endif

// Where the walk in step lists the tree: the entry of no, at depth nivel below the listing's top,
// as the recursion lists it, with the prefix it has there. contexto is the Listagem, whose nivel
// the walk left at the top's.
static void entregaEntrada(void *contexto, const NoArvore *no, int nivel)
{
    Listagem *listagem = static_cast<Listagem *>(contexto);
    int topo = listagem->nivel; // the markers at the listing's top
    listagem->nivel = topo + nivel;
    memset(listagem->prefixo + topo, MARCA_NIVEL, static_cast<size_t>(nivel));
    listagem->prefixo[listagem->nivel] = '\0';
    contaEntrada(listagem);
    imprimeEntrada(listagem, no->verbete);
    listagem->nivel = topo;
}

void imprimeAVL(Console *console, const NoArvore *no, char *prefixo, int *nivel, int *linhasUsadas,
                int linhasPorVez)
{
    Listagem listagem;
    listagem.console = console;
    listagem.prefixo = prefixo;
    listagem.nivel = *nivel;
    listagem.linhasUsadas = *linhasUsadas;
    listagem.linhasPorVez = linhasPorVez;
    listagem.fim = listagem.saida;
    if (PERCURSO_EM_PASSO && no != NULL && valePercorrerEmPasso(no) &&
        percorreEmPasso(no, entregaEntrada, &listagem)) {
        // Where the recursion leaves the prefix: one marker shorter than at the top.
        listagem.nivel -= 1;
        if (listagem.nivel >= 0)
            listagem.prefixo[listagem.nivel] = '\0';
    } else {
        listaSubarvore(no, &listagem, NULL);
    }
    descarrega(&listagem);
    *nivel = listagem.nivel;
    *linhasUsadas = listagem.linhasUsadas;
}
