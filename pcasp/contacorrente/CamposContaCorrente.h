#pragma once
// Current-account columns of the PCASP rules service (IPCASP.GetCamposContaCorrente).
//
// GetCamposContaCorrente dispatches on the chart-of-accounts state (F_UF_PLANO) to one member per
// state; states without a member get the default columns. Result forms (QVariant):
//   mode "A" (and the list modes "A2", "AP"): QStringList of CONDIA_TCE column names;
//   "S", "G" and the other text modes: QString (select-list fragment / grouping list).
// Nothing is cleared first: a combination nobody answers leaves Resultado as the caller had it
// (the MS member from 2024 first sets the empty text, see CamposContaCorrenteMS.cpp). Every
// function returns whether a row of its table answered the type and mode; false means the caller
// must not splice Resultado (fall back to GetCamposContaCorrentePadrao instead). An answer may be
// the empty text (AC type 0, modes "S" and "G"): a caller that puts separators around it checks.
// Members that read the exercise as an integer throw std::invalid_argument (the integer
// conversion error) for a text that is no whole number, before assigning anything.
//
// Member format (one table per state, data only; ResolveTabela reads it):
//
//   static const contacorrente::Linha kLinhas[] = {
//       // tipoDe, tipoAte, anoDe, anoAte, { {modos, forma, texto}, ... }
//       {0, 0, kAnoMin, 2015, {{{"A", Lista, "UG, BALCO, ISF"},
//                               {"S", Select, "UG, BALCO, {ISF}"}}}},
//       {1, 1, 2016, kAnoMax, {{{"A", Lista, "UG, BALCO, FONGRUPO"},
//                               {"S|G", Select, "=A"}}}},
//   };
//   static const contacorrente::Tabela kTabela{Exercicio::Inteiro, nullptr, ", ", {}, kLinhas};
//   bool GetCamposContaCorrenteXX(...) { return contacorrente::ResolveTabela(kTabela, ...); }
//
// - Linha: TipoCC range [tipoDe, tipoAte] and exercise band [anoDe, anoAte] (kAnoMin/kAnoMax for
//   open ends), then up to 6 answers. Every row that matches type and band is applied in table
//   order, and every answer of it whose mode set holds Modo is assigned: a later assignment wins.
// - modos: modes separated by '|', compared exactly (case-sensitive): "S|G", "S|TCES". "*" is any
//   mode, including ones no member knows.
// - Exercicio::Inteiro: the exercise is converted to an integer (throws) and picks the band.
//   Exercicio::Nenhum: the exercise is not read (use kAnoMin..kAnoMax). Exercicio::Texto: the
//   exercise text is compared with Tabela::exercicioTexto; equal gives band value kExercicioIgual,
//   anything else kExercicioOutro (no conversion, never throws).
// - forma Lista: texto is names separated by commas -> QStringList (blanks around names dropped).
// - forma Select: texto is items separated by commas (commas inside "..." or (...) do not split),
//   joined with Tabela::separador. Items:
//     NAME            -> CONDIA_TCE.NAME
//     "exact text"    -> the text between the double quotes, unchanged
//     {LABEL}         -> a labelled item of the table (Tabela::itens) or the shared {ISF} item
//                        ("COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF");
//     {LABEL} suffix  -> the labelled item followed by the suffix (an alias: " AS NOME", " NOME")
//     =M              -> every item of this row's answer for mode M ("=A": the names of the list,
//                        each as CONDIA_TCE.NAME; "=S": the items of the "S" answer)
// - forma Grupo: like Select, every item in its grouping form: a labelled item's grupo text (or its
//   select text without a trailing " AS alias"), a {LABEL} suffix without the suffix, an exact
//   item without a trailing " AS alias"; columns stay as they are.
// - forma Texto: texto is the answer, unchanged (exact texts, the empty text).
// - forma Limpa: assigns the empty text but is no answer (the MS member from 2024).
// - Inside labelled item texts, %FONTE% stands for the resource-source expression passed to
//   ResolveTabela (FFiltroFonte of the rules service; only the MG member uses it).
// A malformed table (unknown label, reference to a mode the row lacks) throws std::logic_error.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <climits>
#include <span>

namespace contacorrente {

constexpr int kAnoMin = INT_MIN;
constexpr int kAnoMax = INT_MAX;
constexpr int kTipoMin = INT_MIN;
constexpr int kTipoMax = INT_MAX;
constexpr int kExercicioOutro = 0;  // Exercicio::Texto: the exercise text differs
constexpr int kExercicioIgual = 1;  // Exercicio::Texto: the exercise text equals exercicioTexto

enum class Exercicio { Nenhum, Inteiro, Texto };
enum class Forma { Lista, Select, Grupo, Texto, Limpa };

struct Resposta {
    const char* modos = nullptr;  // nullptr ends the row's answers
    Forma forma = Forma::Texto;
    const char* texto = nullptr;
};

struct Linha {
    int tipoDe;
    int tipoAte;
    int anoDe;
    int anoAte;
    std::array<Resposta, 6> respostas;
};

struct Item {
    const char* rotulo;           // LABEL of {LABEL}
    const char* select;           // select form
    const char* grupo = nullptr;  // grouping form; nullptr: select form without " AS alias"
};

struct Tabela {
    Exercicio exercicio;
    const char* exercicioTexto;   // Exercicio::Texto only
    const char* separador;        // joins Select/Grupo items: ", " or ","
    std::span<const Item> itens;
    std::span<const Linha> linhas;
};

// The one routine that reads a member table (format above).
bool ResolveTabela(const Tabela& tabela, const QString& exercicio, int TipoCC, const QString& Modo,
                   QVariant& Resultado, const QString& filtroFonte = QString());

// The exercise year as an integer: optional leading blanks, optional sign, decimal digits.
// Throws std::invalid_argument ("'<text>' is not a valid integer value") for anything else.
int ExercicioInteiro(const QString& exercicio);

// Grouping form of a select item: the text without a trailing " AS alias".
QString SemAlias(const QString& item);

} // namespace contacorrente

// Dispatcher: "AC", "AM", "BA", "MT", "MG", "MS", "PA", "PB", "PR", "PE", "PI", "RO", "RR", "SE"
// (exact, case-sensitive) call that member, "SP" and "GO" the standard-chart member, any other
// state the default. filtroFonte is FFiltroFonte of the rules service (read by MG only).
bool GetCamposContaCorrente(const QString& ufPlano, const QString& exercicio, int TipoCC,
                            const QString& Modo, QVariant& Resultado,
                            const QString& filtroFonte = QString());

// Default columns of the states without a member: "A", "S", "G" for every type.
bool GetCamposContaCorrentePadrao(int TipoCC, const QString& Modo, QVariant& Resultado);

// Members (one file each: CamposContaCorrente<UF>.cpp).
bool GetCamposContaCorrenteAC(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrenteAM(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrenteBA(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrenteMT(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrenteMG(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado,
                              const QString& filtroFonte);
bool GetCamposContaCorrenteMS(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrentePA(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrentePB(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrentePR(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrentePE(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrentePI(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrenteRO(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrenteRR(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrenteSE(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
bool GetCamposContaCorrenteSP(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado);
