/*
 * Works out which tracking codes a budget source may carry in a given year and state, and loads
 * them into a list widget. The codes, captions, groups and rules are constant tables. The two
 * TPCASP operations reject an empty source, reduce the arguments to a few keys, and let one loop
 * walk the rule table and collect captions and values in parallel. The widget is written only
 * after that list is complete, so an error while building it leaves the widget as it was. The
 * boolean result tells whether a rule other than the "not applicable" one held.
 */
#include "pcasp/CatalogoCO.h"

#include "pcasp/ListasPCASP.h"
#include "pcasp/RegrasPCASP.h"
#include "pcasp/TPCASP.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace catalogo {

namespace {

using regras::kAnoMax;
using regras::kAnoMin;

// ---- captions ------------------------------------------------------------------------------------

// Atual: the caption of every rule from 2022; Antiga: the older pension captions offered before
// 2022; Receita: the caption of 3211 in the revenue rules.
enum class Variante { Atual, Antiga, Receita };

// One caption for one code in one variant. The pair of code and variant is the key; a code may
// have several rows, and TextoLegenda picks among them.
struct Legenda {
    // Kept as a number, so the code 0000 is stored and looked up as 0; its leading zeros survive
    // only in the caption.
    int codigo;
    Variante variante;
    // UTF-8 bytes, read back with fromUtf8, so the source file has to stay in that encoding for
    // the accents to come out right.
    const char* texto;
};

// Each code named in the rules or groups needs an Atual row here, because that row is the fallback
// for a variant without its own text. Row order does not affect what the user sees: the order of a
// filled list comes from the rules.
const Legenda kLegendas[] = {
    {0, Variante::Atual, "0000-Não se Aplica"},
    {1001, Variante::Atual, "1001-Identificação das despesas com manutenção e desenvolvimento do ensino"},
    {1002, Variante::Atual, "1002-Identificação das despesas com ações e serviços públicos de saúde"},
    {1010, Variante::Atual, "1010-Identificação das despesas custeadas com os recursos decorrentes da postergação do pgto. da dívida com a União em razão de calamidade pública."},
    {1070, Variante::Atual, "1070-Identificação do percentual aplicado no pagamento da remuneração dos profissionais da educação básica em efetivo exercício"},
    {1071, Variante::Atual, "1071-Identificação do percentual aplicado na criação de matrículas em tempo integral na educação básica em efetivo exercício"},
    {1072, Variante::Atual, "1072-Identificação do percentual aplicado simultaneamente na remuneração dos profissionais da educação básica em efetivo exercício e na criação de matrículas em tempo integral na educação básica"},
    {1111, Variante::Atual, "1111-Benefícios previdenciários - Poder Executivo – Fundo em Capitalização (Plano Previdenciário)"},
    {1111, Variante::Antiga, "1111-Plano Previdênciario - Poder Executivo"},
    {1121, Variante::Atual, "1121-Benefícios previdenciários - Poder Legislativo – Fundo em Capitalização (Plano Previdenciário)"},
    {1121, Variante::Antiga, "1121-Plano Previdênciario - Poder Legislativo"},
    {1122, Variante::Atual, "1122-Benefícios previdenciários - Tribunal de Contas – Fundo em Capitalização (Plano Previdenciário)"},
    {1123, Variante::Atual, "1123-Benefícios previdenciários - Tribunal de Contas dos Municípios – Fundo em Capitalização (Plano Previdenciário)"},
    {1123, Variante::Antiga, "1123-Plano Previdênciario - Tribunal de Contas dos Municípios"},
    {1124, Variante::Atual, "1124-Benefícios previdenciários - Ministério Público de Contas – Fundo em Capitalização (Plano Previdenciário)"},
    {1125, Variante::Atual, "1125-Benefícios previdenciários - Ministério Público de Contas dos Municípios – Fundo em Capitalização (Plano Previdenciário)"},
    {1131, Variante::Atual, "1131-Benefícios previdenciários - Tribunal de Justiça – Fundo em Capitalização (Plano Previdenciário)"},
    {1132, Variante::Atual, "1132-Benefícios previdenciários - Tribunal de Justiça Militar – Fundo em Capitalização (Plano Previdenciário)"},
    {1141, Variante::Atual, "1141-Benefícios previdenciários - Ministério Público – Fundo em Capitalização (Plano Previdenciário)"},
    {1151, Variante::Atual, "1151-Benefícios previdenciários - Defensoria Pública - Fundo em Capitalização (Plano Previdenciário)"},
    {2111, Variante::Atual, "2111-Benefícios previdenciários - Poder Executivo - Fundo em Repartição (Plano Financeiro)"},
    {2111, Variante::Antiga, "2111-Plano Financeiro - Poder Executivo"},
    {2121, Variante::Atual, "2121-Benefícios previdenciários - Poder Legislativo - Fundo em Repartição (Plano Financeiro)"},
    {2121, Variante::Antiga, "2121-Plano Financeiro - Poder Legislativo"},
    {2122, Variante::Atual, "2122-Benefícios previdenciários - Tribunal de Contas - Fundo em Repartição (Plano Financeiro)"},
    {2123, Variante::Atual, "2123-Benefícios previdenciários - Tribunal de Contas dos Municípios - Fundo em Repartição (Plano Financeiro)"},
    {2123, Variante::Antiga, "2123-Plano Financeiro - Tribunal de Contas dos Municípios"},
    {2124, Variante::Atual, "2124-Benefícios previdenciários - Ministério Público de Contas - Fundo em Repartição (Plano Financeiro)"},
    {2125, Variante::Atual, "2125-Benefícios previdenciários - Ministério Público de Contas dos Municípios - Fundo em Repartição (Plano Financeiro)"},
    {2131, Variante::Atual, "2131-Benefícios previdenciários - Tribunal de Justiça - Fundo em Repartição (Plano Financeiro)"},
    {2132, Variante::Atual, "2132-Benefícios previdenciários - Tribunal de Justiça Militar - Fundo em Repartição (Plano Financeiro)"},
    {2141, Variante::Atual, "2141-Benefícios previdenciários - Ministério Público - Fundo em Repartição (Plano Financeiro)"},
    {2151, Variante::Atual, "2151-Benefícios previdenciários - Defensoria Pública - Fundo em Repartição (Plano Financeiro)"},
    {2211, Variante::Atual, "2211-Benefícios previdenciários -Militares SPSM."},
    {2301, Variante::Atual, "2301-Identificação das despesas com implementação e expansão de matrículas da educação profissional técnica de nível médio – Propag"},
    {2302, Variante::Atual, "2302-Identificação dos investimentos em infraestrutura para universalização do ensino infantil – Propag"},
    {2303, Variante::Atual, "2303-Identificação dos investimentos em infraestrutura para universalização da educação em tempo integral – Propag"},
    {2304, Variante::Atual, "2304-Identificação dos investimentos em adaptação às mudanças climáticas – Propag "},
    {2305, Variante::Atual, "2305-Identificação dos investimentos em universidades estaduais – Propag"},
    {2306, Variante::Atual, "2306-Identificação dos investimentos em saneamento – Propag"},
    {2307, Variante::Atual, "2307-Identificação dos investimentos em habitação – Propag"},
    {2308, Variante::Atual, "2308-Identificação dos investimentos em transportes – Propag"},
    {2309, Variante::Atual, "2309-Identificação dos investimentos em segurança pública – Propag "},
    {3101, Variante::Atual, "3101-Identificação das transferências da União para enfrentamento à calamidade pública."},
    {3110, Variante::Atual, "3110-Transf.União Emenda Parlam. individual"},
    {3111, Variante::Atual, "3111-Transf.União Emenda Parlam. individual-Calamidade Pública"},
    {3120, Variante::Atual, "3120-Transf.União Emenda Parlam. bancada"},
    {3121, Variante::Atual, "3121-Transf.União Emenda Parlam. bancada-Calamidade Pública"},
    {3130, Variante::Atual, "3130-Transf.União Emenda Parlam. comissão"},
    {3140, Variante::Atual, "3140-Transf.União Emenda Parlam. relator"},
    {3201, Variante::Atual, "3201-Identificação das transferências do Estado para enfrentamento à calamidade pública."},
    {3202, Variante::Atual, "3202-Identificação das transferências de municípios e de demais instituições para enfrentamento à calamidade pública."},
    {3210, Variante::Atual, "3210-Transf.Estados Emenda Parlam. individual"},
    {3211, Variante::Receita, "3211-Transf.Estados Emenda Parlam. individual - Calamidade Pública"},
    {3211, Variante::Atual, "3211-Transf.Estados Emenda Parlam. individual-Calamidade Pública"},
    {3220, Variante::Atual, "3220-Transf.Estados Emenda Parlam. bancada"},
    {3221, Variante::Atual, "3221-Transf.Estados Emenda Parlam. bancada-Calamidade Pública"},
    {5001, Variante::Atual, "5001-Identificação das receitas de compensação de precatórios com dívida ativa - Art. 105 ADCT - CF, de 1988."},
};

// Named groups of codes; UNIAO has two more codes from 2025.
struct Grupo {
    // Must not read as a whole number, because Acrescenta tries each token as a code first and
    // looks for a group only when that fails.
    const char* nome;
    // First year in which this row's codes are offered. An earlier year skips the row but still
    // counts the group as known.
    int anoDe;
    const char* codigos;
};

// A group may span several rows, and all those already in force are added in table order. UNIAO
// gives 3110 3111 3120 3121 in 2024, and the same four followed by 3130 3140 in 2025. To extend a
// group from some year on, add a row rather than change the existing one, which would alter
// earlier years too.
const Grupo kGrupos[] = {
    {"PROPAG", kAnoMin, "2301 2302 2303 2304 2305 2306 2307 2308 2309"},
    {"PREV4", kAnoMin, "1111 1121 2111 2121"},
    {"UNIAO", kAnoMin, "3110 3111 3120 3121"},
    {"UNIAO", 2025, "3130 3140"},
    {"ESTADOS", kAnoMin, "3210 3211 3220 3221"},
    {"CAP10", kAnoMin, "1111 1121 1122 1123 1124 1125 1131 1132 1141 1151"},
    {"REP10", kAnoMin, "2111 2121 2122 2123 2124 2125 2131 2132 2141 2151"},
};

// ---- rules ---------------------------------------------------------------------------------------

// G: the source group (characters 2 to 4 of the source without dots); N: the nature without dots;
// F: the functional code; T: the entity type.
enum class Chave { Nenhuma, G, N, F, T };
// Em / ForaDe: equal to one of the codes or to none; Prefixo / SemPrefixo: begins with one of them
// or with none (N2 = "95" is the prefix 95, N6 in {...} six-digit prefixes, G2 = "80" the prefix 80).
enum class Op { Em, ForaDe, Prefixo, SemPrefixo };

// One condition on one key. A default-built Teste has the key Nenhuma and no code list; it stands
// for an unused slot in a rule and must be skipped, not evaluated.
struct Teste {
    Chave chave = Chave::Nenhuma;
    Op op = Op::Em;
    const char* codigos = nullptr;
};

// Selects the rules a query looks at. Fonte serves the query by source alone; the query with a
// nature asks for Antiga together with Receita or Despesa. The year ranges keep those apart, as
// Antiga rows end in 2021 and the other two start in 2022.
enum class Ambito { Fonte, Receita, Despesa, Antiga };

// One row of the rule table: when its years, state and tests all hold, its codes are appended.
// Rows are tried from top to bottom, so their position sets the order of the items on screen and,
// within a chain, which row wins.
struct Regra {
    Ambito ambito;
    // Chains stop overlapping rows from adding the same codes twice. In 2021 group 410 satisfies
    // the first ANT row and also the last, since it does not begin with 97; without the chain 0000
    // would be listed twice. A chain need not be contiguous, but its name must not be reused for
    // unrelated rows of scopes that are queried together.
    const char* cadeia;  // rules of one chain: only the first that holds adds; nullptr: on its own
    int anoDe;
    // Both years are inclusive, so the row marked R21, with 2024 in both, holds for that single
    // year.
    int anoAte;
    const char* estados; // nullptr: any state
    // Slots left out are default tests and are ignored, so a row with {} holds for any source
    // within its years and states. Alternatives cannot be written here; they go into further rows
    // of the same chain.
    std::array<Teste, 3> testes; // all must hold
    const char* codigos; // codes and groups; "@a" takes the older caption, "@r" the revenue one
    bool conta = true;   // false: the "not applicable" item, which alone gives a False result
};

// Short names that keep a table row on one line. MIN and MAX stand where a rule has no first or
// last year of its own.
constexpr Ambito FON = Ambito::Fonte;
constexpr Ambito REC = Ambito::Receita;
constexpr Ambito DES = Ambito::Despesa;
constexpr Ambito ANT = Ambito::Antiga;
constexpr int MIN = kAnoMin;
constexpr int MAX = kAnoMax;

// G compares the whole three-digit group, while N and F further down compare prefixes, although
// the calls look alike. G("80") would therefore not match group 800; that takes GPrefixo("80").
constexpr Teste G(const char* c) { return {Chave::G, Op::Em, c}; }
constexpr Teste GFora(const char* c) { return {Chave::G, Op::ForaDe, c}; }
constexpr Teste GPrefixo(const char* c) { return {Chave::G, Op::Prefixo, c}; }
constexpr Teste GSemPrefixo(const char* c) { return {Chave::G, Op::SemPrefixo, c}; }
// Prefix match, so an entry covers the nature and everything below it: "1321" takes in 1321010 and
// 1321020.
constexpr Teste N(const char* c) { return {Chave::N, Op::Prefixo, c}; }
// Cuts an exception out of a wider prefix in the same row. In R5, N admits 1321 but NSem removes
// 132104, so nature 13210401 fails the row and 13210101 can pass it.
constexpr Teste NSem(const char* c) { return {Chave::N, Op::SemPrefixo, c}; }
constexpr Teste F(const char* c) { return {Chave::F, Op::Prefixo, c}; }
constexpr Teste T(const char* c) { return {Chave::T, Op::Em, c}; }

// Groups outside the federal and state amendment codes.
const char* const kForaUniaoFonte = "500 501 502 540 541 542 543 544 550 551 552 553 571 572 574 576 621 622 632 633 634 701 702 705 710 718 722 748 750 751 753 754 755 756 757 758 760 800 801 802 803 804 860 861 862 863 869 880";
// These are exclusion lists, used with GFora: a group that is not named gets the amendment codes.
// Group 570 is named here but not in the federal list, so by source alone in 2024 it is offered
// UNIAO and not ESTADOS; for 571 it is the other way round. A newly created group receives both
// sets until it is added.
const char* const kForaEstadosFonte = "500 501 502 540 541 542 543 544 550 551 552 553 570 572 574 600 601 602 603 604 622 631 633 662 700 702 704 706 707 708 709 712 713 714 718 722 747 750 751 752 753 755 756 757 758 760 800 801 802 803 804 860 861 862 863 869 880 898";
const char* const kForaUniaoReceita = "500 501 502 718 540 541 542 543 544 545 546 550 551 552 553 571 572 574 576 621 622 632 633 634 701 702 705 710 748 750 751 753 754 755 756 757 758 760 762 800 801 802 803 804 860 861 862 869 880";
const char* const kForaEstadosReceita = "500 501 502 718 540 541 542 543 544 545 546 550 551 552 553 570 572 574 600 601 602 603 604 622 631 633 662 700 702 704 706 707 708 709 712 713 714 747 750 751 752 753 755 756 757 758 760 762 800 801 802 803 804 860 861 862 869 880 898";
// The lists for source, revenue and expense are not interchangeable. The expense ones name 722 and
// 863, which the revenue ones lack, and the source ones lack 545, 546 and 762. A change to one has
// to be weighed separately for the others.
const char* const kForaUniaoDespesa = "500 501 502 718 540 541 542 543 544 545 546 550 551 552 553 571 572 574 576 621 622 632 633 634 701 702 705 710 722 748 750 751 753 754 755 756 757 758 760 762 800 801 802 803 804 860 861 862 863 869 880";
const char* const kForaEstadosDespesa = "500 501 502 718 540 541 542 543 544 545 546 550 551 552 553 570 572 574 600 601 602 603 604 622 631 633 662 700 702 704 706 707 708 709 712 713 714 722 747 750 751 752 753 755 756 757 758 760 762 800 801 802 803 804 860 861 862 863 869 880 898";

const char* const kRPPS = "500 501 502";  // groups of the pension-fund entity (type 8)

// clang-format off
const Regra kRegras[] = {
    // ---- source alone (from 2022) ----
    {FON, nullptr, 2022, MAX, nullptr, {}, "0000", false},
    {FON, nullptr, 2026, MAX, nullptr, {G("722")}, "PROPAG"},
    {FON, nullptr, 2025, MAX, nullptr, {GPrefixo("80"), GFora("804")}, "2211"},
    {FON, nullptr, 2025, MAX, nullptr, {G("804")}, "PREV4"},
    {FON, nullptr, 2025, MAX, nullptr, {G("545")}, "5001"},
    {FON, nullptr, 2024, MAX, nullptr, {G("500 501 880")}, "1010"},
    {FON, nullptr, 2024, MAX, nullptr, {G("551 552 660 700 706 711 747 749 759 600 601 602 603")}, "3101"},
    {FON, nullptr, 2024, MAX, nullptr, {G("576 621 632 661 701 710 748 749 759")}, "3201"},
    {FON, nullptr, 2024, MAX, nullptr, {G("501 622 633 662 702 703 749 759")}, "3202"},
    {FON, nullptr, 2022, MAX, nullptr, {G("500 502 711")}, "1001 1002"},
    {FON, nullptr, 2022, MAX, nullptr, {G("718")}, "1001"},
    {FON, nullptr, 2022, MAX, nullptr, {G("540 541 542 543")}, "1070"},
    {FON, nullptr, 2025, MAX, nullptr, {G("546")}, "1070"},
    {FON, nullptr, 2026, MAX, nullptr, {G("540 546")}, "1071 1072"},
    {FON, "CAP", 2022, MAX, nullptr, {G("800")}, "CAP10"},
    {FON, "CAP", 2022, MAX, nullptr, {T("8"), G(kRPPS)}, "CAP10"},
    {FON, "REP", 2022, MAX, nullptr, {G("801")}, "REP10"},
    {FON, "REP", 2022, MAX, nullptr, {T("8"), G(kRPPS)}, "REP10"},
    {FON, nullptr, 2022, MAX, nullptr, {GFora(kForaUniaoFonte)}, "UNIAO"},
    {FON, nullptr, 2023, MAX, nullptr, {GFora(kForaEstadosFonte)}, "ESTADOS"},

    // ---- source and nature before 2022: the first rule that holds ----
    {ANT, "ANT", MIN, 2021, nullptr, {G("410")}, "1111@a 1121@a 1123@a 0000"},
    {ANT, "ANT", MIN, 2021, nullptr, {G("420")}, "2111@a 2121@a 2123@a 0000"},
    {ANT, "ANT", MIN, 2021, nullptr, {G("550")}, "3110"},
    {ANT, "ANT", MIN, 2021, nullptr, {G("940")}, "0000 3110 3120"},
    {ANT, "ANT", MIN, 2021, nullptr, {GSemPrefixo("97")}, "0000 3110 3120"},

    // ---- revenue from 2022 ----
    {REC, nullptr, 2022, MAX, nullptr, {}, "0000", false},
    {REC, nullptr, 2025, MAX, nullptr, {G("722")}, "PROPAG"},                                    // R1
    {REC, nullptr, 2025, MAX, nullptr, {GPrefixo("80"), GFora("804")}, "2211"},                  // R2
    {REC, nullptr, 2025, MAX, nullptr, {G("802 804")}, "PREV4"},                                 // R3
    {REC, nullptr, 2025, MAX, nullptr, {N("1715 1751 171956"), G("545")}, "5001"},               // R4
    {REC, nullptr, 2024, MAX, nullptr,
     {NSem("132104"), G("503 551 552 600 601 602 603 660 631 700 706 711 747 749 759"), N("171 241 249 1321")},
     "3101"},                                                                                    // R5
    {REC, nullptr, 2025, MAX, "MS", {N("19220111"), G("602 660")}, "3101"},                      // R6
    {REC, nullptr, 2025, MAX, nullptr, {N("242150"), G("706")}, "3101"},                         // R7
    {REC, nullptr, 2024, MAX, nullptr, {N("172 242 1321"), G("576 621 632 661 701 710 748 749 759")}, "3201"}, // R8
    {REC, nullptr, 2024, MAX, nullptr, {N("173 243 1321"), G("501 622 633 662 702 703 749 759")}, "3202"},    // R9
    {REC, nullptr, 2022, MAX, nullptr, {N("1715 1751 1321"), G("540 541 542")}, "1070"},        // R10
    {REC, nullptr, 2025, MAX, nullptr, {N("192251"), G("540")}, "1070"},                         // R11
    {REC, nullptr, 2025, MAX, nullptr, {N("171553 132999 192251 1321"), G("540 543 546")}, "1070"}, // R12
    {REC, nullptr, 2026, MAX, nullptr, {N("171553 132999 192251 175150 1321"), G("540 546")}, "1071 1072"}, // R13
    // R14: federal amendments, when any of these holds.
    {REC, "R14", 2022, MAX, nullptr, {N("171 241 249 1321"), GFora(kForaUniaoReceita)}, "UNIAO"},
    {REC, "R14", 2022, MAX, nullptr, {N("132"), G("700")}, "UNIAO"},
    {REC, "R14", 2023, MAX, nullptr, {N("2411519"), G("621")}, "UNIAO"},
    {REC, "R14", 2023, MAX, nullptr, {N("1321020 1321010"), G("706")}, "UNIAO"},
    {REC, "R14", 2023, MAX, nullptr, {N("1321010"), G("660")}, "UNIAO"},
    {REC, "R14", 2025, MAX, nullptr, {N("192299"), G("600")}, "UNIAO"},
    {REC, "R14", 2025, MAX, "MS", {N("19220111"), G("602 660")}, "UNIAO"},
    {REC, "R14", 2025, MAX, nullptr, {N("242150"), G("706")}, "UNIAO"},
    // R15: state amendments (from 2023), when any of these holds.
    {REC, "R15", 2023, MAX, nullptr, {N("172 242 1321"), GFora(kForaEstadosReceita)}, "ESTADOS@r"},
    {REC, "R15", 2024, MAX, nullptr, {N("172350"), G("621")}, "ESTADOS@r"},
    {REC, "R15", 2023, MAX, nullptr, {N("2421500"), G("621")}, "ESTADOS@r"},
    {REC, "R15", 2023, MAX, nullptr, {N("1321020 1321010"), G("706")}, "ESTADOS@r"},
    {REC, "R15", 2023, MAX, nullptr, {N("1321020"), G("710")}, "ESTADOS@r"},
    {REC, "R15", 2023, MAX, nullptr, {N("1321020 1321010"), G("621")}, "ESTADOS@r"},
    // R16: education and health of own resources, else the capitalised pension fund.
    {REC, "R16", 2022, MAX, nullptr,
     {N("111 95 171151 171152 172953 172150 172151 172152 132101"), G("500 502")}, "1001 1002"},
    {REC, "R16", 2022, MAX, nullptr, {G("711")}, "1001 1002"},
    {REC, "R16", 2022, MAX, nullptr, {N("171961 171962"), G("500 502")}, "1001 1002"},
    {REC, "R16", 2022, MAX, nullptr, {N("171961 171962"), G("718")}, "1001"},
    {REC, "R16", 2022, MAX, nullptr, {G("800")}, "1111 1121"},
    {REC, "R16", 2022, MAX, nullptr, {T("8"), G(kRPPS)}, "1111 1121"},
    {REC, nullptr, 2024, MAX, "MS", {G("500"), N("19229901")}, "1002"},                         // R17
    {REC, nullptr, 2025, MAX, "RN", {G("500"), N("192299")}, "1002"},                           // R18
    {REC, nullptr, 2024, MAX, nullptr, {G("500 501 880")}, "1010"},                             // R19
    {REC, "R20", 2022, MAX, nullptr, {G("801")}, "2111 2121"},                                  // R20
    {REC, "R20", 2022, MAX, nullptr, {T("8"), G(kRPPS)}, "2111 2121"},
    {REC, nullptr, 2024, 2024, "MS", {G("660"), N("1922")}, "3110"},                            // R21

    // ---- expense from 2022 ----
    {DES, nullptr, 2022, MAX, nullptr, {GFora("722")}, "0000", false},
    {DES, nullptr, 2025, MAX, nullptr, {G("722")}, "PROPAG"},                                    // D1
    {DES, nullptr, 2025, MAX, nullptr, {GPrefixo("80"), GFora("804")}, "2211"},                  // D2
    {DES, nullptr, 2025, MAX, nullptr, {G("802 804")}, "PREV4"},                                 // D3
    {DES, nullptr, 2025, MAX, nullptr, {G("545")}, "5001"},                                      // D4
    {DES, nullptr, 2022, MAX, nullptr, {G("500 502"), F("12")}, "1001"},                         // D5
    {DES, nullptr, 2022, MAX, nullptr, {G("500 502"), F("10")}, "1002"},
    {DES, nullptr, 2022, MAX, nullptr, {G("718"), F("12")}, "1001"},                             // D6
    {DES, nullptr, 2022, MAX, nullptr, {G("711")}, "1001 1002"},                                 // D7
    {DES, nullptr, 2022, MAX, nullptr, {G("540 541 542 543")}, "1070"},                          // D8
    {DES, nullptr, 2025, MAX, nullptr, {G("546")}, "1070"},                                      // D9
    {DES, nullptr, 2026, MAX, nullptr, {G("540 546")}, "1071 1072"},                             // D10
    {DES, nullptr, 2024, MAX, nullptr, {G("500 501 880")}, "1010"},                              // D11
    {DES, nullptr, 2024, MAX, nullptr, {G("503 551 552 553 569 660 700 706 711 747 749 759 600 601 602 603")}, "3101"}, // D12
    {DES, nullptr, 2024, MAX, nullptr, {G("576 621 632 661 701 710 748 749 759")}, "3201"},      // D13
    {DES, nullptr, 2024, MAX, nullptr, {G("501 622 633 662 702 703 749 759")}, "3202"},          // D14
    {DES, "D15", 2022, MAX, nullptr, {G("800")}, "1111 1121"},                                   // D15
    {DES, "D15", 2022, MAX, nullptr, {T("8"), G(kRPPS)}, "1111 1121"},
    {DES, "D16", 2022, MAX, nullptr, {G("801")}, "2111 2121"},                                   // D16
    {DES, "D16", 2022, MAX, nullptr, {T("8"), G(kRPPS)}, "2111 2121"},
    {DES, nullptr, 2022, MAX, nullptr, {GFora(kForaUniaoDespesa)}, "UNIAO"},                     // D17
    {DES, nullptr, 2023, MAX, nullptr, {GFora(kForaEstadosDespesa)}, "ESTADOS"},                 // D18
};
// clang-format on

struct Chaves {
    // The argument values in the form the tests expect, built once per query. This one is the
    // three-digit source group.
    QString g;
    QString n;
    // Passed on as received, dots included. The tests on it look only at the first two digits (12
    // or 10), so later dots make no difference.
    QString f;
    // The entity type as decimal text, so that it can be matched against a code list like the
    // other keys.
    QString t;
};

// Evaluates a single test by choosing the key it names and matching it against the code list.
// ForaDe and SemPrefixo are the plain negations of Em and Prefixo.
bool Vale(const Teste& t, const Chaves& k)
{
    // The last branch takes whatever is not G, N or F, which includes Nenhuma. The caller
    // therefore has to filter out Nenhuma first.
    const QString& v = t.chave == Chave::G ? k.g : t.chave == Chave::N ? k.n : t.chave == Chave::F ? k.f : k.t;
    switch (t.op) {
    case Op::Em:
        return regras::EstaEm(t.codigos, v);
    case Op::ForaDe:
        return !regras::EstaEm(t.codigos, v);
    case Op::Prefixo:
        return regras::ComecaCom(t.codigos, v);
    case Op::SemPrefixo:
        return !regras::ComecaCom(t.codigos, v);
    }
    return false;
}

// Decides whether a whole rule holds: year range, then state, then every test in use.
bool Vale(const Regra& r, int ano, const QString& uf, const Chaves& k)
{
    // The state list goes to EstaEm even when it is nullptr, so rules for any state rely on EstaEm
    // accepting every value in that case.
    if (ano < r.anoDe || ano > r.anoAte || !regras::EstaEm(r.estados, uf))
        return false;
    // Unused slots are passed over here; they carry a null code list and must not reach the
    // evaluation of a test.
    for (const Teste& t : r.testes)
        if (t.chave != Chave::Nenhuma && !Vale(t, k))
            return false;
    return true;
}

// Finds the caption for a code, preferring the requested variant and falling back to Atual. Asking
// for 3211 as Receita gives its own text, while 3210 as Receita gives the Atual one.
QString TextoLegenda(int codigo, Variante variante)
{
    const Legenda* atual = nullptr;
    for (const Legenda& l : kLegendas) {
        if (l.codigo != codigo)
            continue;
        if (l.variante == variante)
            return QString::fromUtf8(l.texto);
        // Only remembered, not returned, because the requested variant may come later in the
        // table: the Antiga row of 1111 follows its Atual row.
        if (l.variante == Variante::Atual)
            atual = &l;
    }
    // A code without a usable caption is a mistake in the tables, not in the input. The TPCASP
    // operations catch the exception and answer false, so on screen it shows as an unchanged list.
    if (!atual)
        throw std::logic_error("tracking-code catalogue: no caption for " + std::to_string(codigo));
    return QString::fromUtf8(atual->texto);
}

// The only place that adds items, which keeps the two lists the same length and each caption at
// the index of its value.
void AcrescentaCodigo(Itens& itens, int codigo, Variante variante)
{
    itens.legendas << TextoLegenda(codigo, variante);
    // The value is written without leading zeros, so the item captioned 0000 carries the value
    // "0".
    itens.valores << QString::number(codigo);
}

// Expands the code text of a rule into items, token by token and in the order written. A token is
// a code or a group name, optionally followed by "@" and a caption variant: "1111@a" adds one code
// with its older caption.
void Acrescenta(Itens& itens, const char* codigos, int ano)
{
    for (const QString& token : QString::fromLatin1(codigos).split(u' ', Qt::SkipEmptyParts)) {
        const int arroba = token.indexOf(u'@');
        const QString nome = arroba < 0 ? token : token.left(arroba);
        const QString sufixo = arroba < 0 ? QString() : token.mid(arroba + 1);
        // An unknown suffix is not reported; it ends up as Atual, just like no suffix.
        const Variante variante = sufixo == QLatin1String("a")   ? Variante::Antiga
                                  : sufixo == QLatin1String("r") ? Variante::Receita
                                                                 : Variante::Atual;
        bool ok = false;
        // The conversion tells codes from groups: "0000" succeeds and gives 0, "CAP10" fails and
        // goes on to the group search.
        const int codigo = nome.toInt(&ok);
        if (ok) {
            AcrescentaCodigo(itens, codigo, variante);
            continue;
        }
        bool grupo = false;
        for (const Grupo& g : kGrupos) {
            if (nome != QLatin1String(g.nome))
                continue;
            // Set before the year check, so a group whose rows are not yet in force adds nothing,
            // whereas a misspelt name throws below.
            grupo = true;
            if (ano < g.anoDe)
                continue;
            // The variant of the group token applies to each member. With "ESTADOS@r" only 3211
            // has a revenue caption; the other three fall back to Atual.
            for (const QString& c : QString::fromLatin1(g.codigos).split(u' ', Qt::SkipEmptyParts))
                AcrescentaCodigo(itens, c.toInt(), variante);
        }
        if (!grupo)
            throw std::logic_error("tracking-code catalogue: unknown group " + nome.toStdString());
    }
}

// Runs the rule table for the given scopes and collects the items. For example, by source alone in
// 2024, group 500 and entity type 8 give 0000, then 1010, then 1001 and 1002, then the ten codes
// of CAP10 and the ten of REP10: 24 items, with algum set.
Itens Aplica(std::initializer_list<Ambito> ambitos, int ano, const QString& uf, const Chaves& k)
{
    Itens itens;
    // Chains that have already produced their codes in this query. It is local, so each query
    // starts with all chains open.
    QStringList cadeiasFeitas;
    for (const Regra& r : kRegras) {
        if (std::find(ambitos.begin(), ambitos.end(), r.ambito) == ambitos.end())
            continue;
        const QString cadeia = r.cadeia ? QString::fromLatin1(r.cadeia) : QString();
        if (!cadeia.isEmpty() && cadeiasFeitas.contains(cadeia))
            continue;
        // A rule that fails leaves its chain open, so the next row of that chain still gets its
        // turn.
        if (!Vale(r, ano, uf, k))
            continue;
        if (!cadeia.isEmpty())
            cadeiasFeitas << cadeia;
        Acrescenta(itens, r.codigos, ano);
        // The "not applicable" item of the rules from 2022 is listed without setting this. In the
        // rules before 2022 the code 0000 is part of ordinary rows, so there it does count.
        if (r.conta)
            itens.algum = true;
    }
    return itens;
}

QString SemPontos(const QString& s)
{
    QString r = s;
    r.remove(u'.');
    return r;
}

} // namespace

// Query by source and nature. The year is not checked here; the ranges in the rules choose between
// the older and the current set.
Itens PorFonteNatureza(int ano, const QString& uf, const QString& Fonte, const QString& TipoNatureza,
                       const QString& Funcional, const QString& Natureza, int TipoEmpresa)
{
    const QString s = SemPontos(Fonte);
    // Characters 2 to 4 are taken once the dots are gone: "1.500.0000" becomes "15000000" and
    // gives group 500. Without that step the dot would shift the group.
    const Chaves k{s.mid(1, 3), SemPontos(Natureza), Funcional, QString::number(TipoEmpresa)};
    if (TipoNatureza == QLatin1String("R"))
        return Aplica({Ambito::Antiga, Ambito::Receita}, ano, uf, k);
    if (TipoNatureza == QLatin1String("D"))
        return Aplica({Ambito::Antiga, Ambito::Despesa}, ano, uf, k);
    // Any nature type other than R or D sees only the older rules, and so gets an empty list from
    // 2022 on.
    return Aplica({Ambito::Antiga}, ano, uf, k);
}

Itens PorFonte(int ano, const QString& uf, const QString& Fonte, int TipoEmpresa)
{
    const QString s = SemPontos(Fonte);
    // Nature and functional code stay empty, which is enough because the Fonte rows test only the
    // group and the entity type. A Fonte row that tested N or F would be comparing against an
    // empty key.
    return Aplica({Ambito::Fonte}, ano, uf, Chaves{s.mid(1, 3), QString(), QString(), QString::number(TipoEmpresa)});
}

// Copies the items into whichever kind of widget it is given. Each cast yields null for a
// different type, so an unsupported object is left alone without an error. An empty result is
// written too and clears the earlier choices.
void Preenche(QObject* Lista, const Itens& itens, bool comNatureza)
{
    if (auto* c = qobject_cast<TComboValores*>(Lista)) {
        c->Items = itens.legendas;
        c->Values = itens.valores;
    }
    // Plain text combos are filled only by the query on source alone; the one with a nature leaves
    // them as they are.
    if (!comNatureza)
        if (auto* c = qobject_cast<TComboTexto*>(Lista))
            c->Items = itens.legendas;
    if (auto* g = qobject_cast<TGradeColunas*>(Lista)) {
        for (TGradeColunas::Coluna& coluna : g->Colunas) {
            const QString nome = coluna.FieldName.toUpper();
            // The description column is accepted only by the query with a nature. The first
            // matching column in grid order takes the list and the search ends there, so a grid
            // with both columns has just one of them filled.
            if (nome == QLatin1String("COMPFR_STN") || (comNatureza && nome == QLatin1String("DESC_COMPFR_STN"))) {
                coluna.PickList = itens.legendas;
                break;
            }
        }
    }
    // A text list receives the bare codes, not the captions, and only from the query with a
    // nature.
    if (comNatureza)
        if (auto* l = qobject_cast<TListaTextos*>(Lista))
            l->Linhas = itens.valores;
}

} // namespace catalogo

// ---- the service's operations ---------------------------------------------------------------------

namespace {

// Dots and blanks alone count as no source, so an unfilled mask such as " .   . " is treated as
// empty.
bool FonteVazia(const QString& Fonte)
{
    QString s = Fonte;
    s.remove(u'.');
    return s.trimmed().isEmpty();
}

} // namespace

// Fills Lista for a source and nature. False has several causes: an empty source or an exception
// while building, both of which leave Lista as it was, or a result with at most the "not
// applicable" item, which has been written to Lista.
bool TPCASP::CarregaCOFonteNatureza(QObject* Lista, const QString& Fonte, const QString& TipoNatureza,
                                    const QString& Funcional, const QString& Natureza, int TipoEmpresa)
{
    if (FonteVazia(Fonte))
        return false;
    // No exception leaves this operation; errors from the tables or from filling the widget become
    // a false result.
    try {
        const catalogo::Itens itens =
            catalogo::PorFonteNatureza(Ano(), FEstado, Fonte, TipoNatureza, Funcional, Natureza, TipoEmpresa);
        // Comes after the whole list has been built, so a table error cannot leave the widget with
        // captions from one query and values from another.
        catalogo::Preenche(Lista, itens, true);
        return itens.algum;
    } catch (...) {
        return false;
    }
}

// The counterpart for a source alone, with the same meaning of false. It uses the Fonte rows, all
// of which start in 2022 or later, so for earlier years it empties the list and returns false.
bool TPCASP::CarregaCOFonte(QObject* Lista, const QString& Fonte, int TipoEmpresa)
{
    if (FonteVazia(Fonte))
        return false;
    try {
        const catalogo::Itens itens = catalogo::PorFonte(Ano(), FEstado, Fonte, TipoEmpresa);
        catalogo::Preenche(Lista, itens, false);
        return itens.algum;
    } catch (...) {
        return false;
    }
}
