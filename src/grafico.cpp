#include "grafico.h"

#include "palavra.h"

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

void trataImpressao(Console *console, int *linhasUsadas, int linhasPorVez)
{
    *linhasUsadas += LINHAS_POR_VERBETE;
    if (*linhasUsadas < linhasPorVez)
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

// Most digits of a count: those of INT64_MAX.
constexpr size_t DIGITOS_DA_CONTAGEM = std::numeric_limits<int64_t>::digits10 + 1;

// Writes the decimal form of a non-negative valor at destino; returns the end of it.
static char *escreveDecimal(char *destino, int64_t valor)
{
    char invertido[DIGITOS_DA_CONTAGEM]; // the digits, last one first
    size_t n = 0;
    do {
        invertido[n++] = static_cast<char>('0' + valor % 10);
        valor /= 10;
    } while (valor > 0);
    while (n > 0)
        *destino++ = invertido[--n];
    return destino;
}

// Copies n bytes of texto to destino; returns the end of them.
static char *copia(char *destino, const char *texto, size_t n)
{
    memcpy(destino, texto, n);
    return destino + n;
}

// The pieces of a listed entry around its two prefixes, its word and its count, as string
// literals, none holding a '%': printf's format for the entry is made of them, and the entry
// assembled by hand copies exactly their bytes.
#define INICIO_VERBETE "\n"
#define ROTULO_PALAVRA "Palavra: \""
#define FIM_PALAVRA "\"\n"
#define ROTULO_REPETICOES "Repeticoes: ["
#define FIM_REPETICOES "]\n"

// Copies the bytes of the piece peca, without its zero, to destino; returns the end of them.
template <size_t N> static char *copiaPeca(char *destino, const char (&peca)[N])
{
    return copia(destino, peca, N - 1);
}

// Bytes of an entry besides its two prefixes, its word and its count: those of its pieces.
constexpr size_t BYTES_DAS_PECAS =
    sizeof(INICIO_VERBETE ROTULO_PALAVRA FIM_PALAVRA ROTULO_REPETICOES FIM_REPETICOES) - 1;

// Bytes of the line imprimeEntrada assembles: the entry of a node as deep as a tree can hold one
// (a prefix of one marker for each node above it), of the longest word the scanner makes and the
// longest count.
constexpr size_t TAMANHO_LINHA_VERBETE = 2 * static_cast<size_t>(NOS_MAXIMOS_NO_CAMINHO) +
                                         static_cast<size_t>(TAMANHO_MAXIMO_PALAVRA) +
                                         BYTES_DAS_PECAS + DIGITOS_DA_CONTAGEM;

// A listing under way: what imprimeAVL was handed, and the one line every entry is assembled in.
// The walk's frames keep only a pointer to it, so a level of the walk costs a few words of stack.
struct Listagem {
    Console *console;                  // where the entries go, and the pauses' keys come from
    char *prefixo;                     // nivel markers, then a zero
    int nivel;                         // markers in prefixo
    int linhasUsadas;                  // lines on the current page
    int linhasPorVez;                  // lines a page
    char linha[TAMANHO_LINHA_VERBETE]; // the entry being written
};

// Writes one entry: the line feed, the prefix, the word, the prefix again and the count, with the
// pieces between them. Assembled by hand in the listing's line and written in one piece, since the
// listing of a large index would otherwise spend its time parsing the format; an entry too long
// for the line (a longer word than the scanner makes), or a negative count, goes through printf.
static void imprimeEntrada(Listagem *listagem, const Verbete *verbete)
{
    char *linha = listagem->linha;
    const char *prefixo = listagem->prefixo;
    size_t marcas = static_cast<size_t>(listagem->nivel);
    size_t letras = strlen(verbete->termo);
    if (verbete->repeticoes < 0 ||
        2 * marcas + letras + BYTES_DAS_PECAS + DIGITOS_DA_CONTAGEM > sizeof listagem->linha) {
        escreveFormato(&listagem->console->saida,
                       INICIO_VERBETE "%s" ROTULO_PALAVRA "%s" FIM_PALAVRA "%s" ROTULO_REPETICOES
                                      "%" PRId64 FIM_REPETICOES,
                       prefixo, verbete->termo, prefixo, verbete->repeticoes);
        return;
    }
    char *fim = copiaPeca(linha, INICIO_VERBETE);
    fim = copia(fim, prefixo, marcas);
    fim = copiaPeca(fim, ROTULO_PALAVRA);
    fim = copia(fim, verbete->termo, letras);
    fim = copiaPeca(fim, FIM_PALAVRA);
    fim = copia(fim, prefixo, marcas);
    fim = copiaPeca(fim, ROTULO_REPETICOES);
    fim = escreveDecimal(fim, verbete->repeticoes);
    fim = copiaPeca(fim, FIM_REPETICOES);
    escreveBytes(&listagem->console->saida, linha, static_cast<size_t>(fim - linha));
}

// The in-order walk of imprimeAVL over the subtree under no: the prefix one marker longer for
// each level down, and on every return, from a node or an empty subtree, one marker shorter.
static void listaSubarvore(const NoArvore *no, Listagem *listagem)
{
    if (no != NULL) {
        __builtin_prefetch(no->dir); // wanted after the left subtree: on its way meanwhile
        marcaNivel(listagem->prefixo, &listagem->nivel);
        listaSubarvore(no->esq, listagem);
        trataImpressao(listagem->console, &listagem->linhasUsadas, listagem->linhasPorVez);
        imprimeEntrada(listagem, no->verbete);
        marcaNivel(listagem->prefixo, &listagem->nivel);
        listaSubarvore(no->dir, listagem);
    }
    listagem->nivel -= 1;
    if (listagem->nivel >= 0)
        listagem->prefixo[listagem->nivel] = '\0';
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
    listaSubarvore(no, &listagem);
    *nivel = listagem.nivel;
    *linhasUsadas = listagem.linhasUsadas;
}
