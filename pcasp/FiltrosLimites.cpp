/*
 * Builds SQL conditions for spending categories from one table of text rules, and fills checkable
 * controls with the categories or gathers the checked ones. A request becomes a key such as
 * "LIM2"; Resolve finds the rules that fit key, year, state and given aliases, ExpandeBlocos
 * replaces the bracketed blocks inside them by calling Resolve again, and the aliases are written
 * in last. Carrega sits on top: its number means fill, collect or one category, and it gets each
 * condition through a callback. Captions, rule keys and command numbers depend on one another, so
 * a new category touches all three.
 */
#include "pcasp/FiltrosLimites.h"

#include "pcasp/ListasPCASP.h"
#include "pcasp/RegrasPCASP.h"

#include <span>
#include <stdexcept>

namespace filtros {

namespace {

using regras::kAnoMax;
using regras::kAnoMin;

enum class Tem { Qualquer, Sim, Nao };  // whether a rule needs an alias given (trimmed, not empty)

// One row of the table. In texto, {A} and {B} stand for the two aliases, $1, $2 and so on for the
// arguments of a block, and [NAME:x|y] calls another key as a block. For each side the first
// fitting row wins, so rows for named states have to stand above the row open to any state. For
// SP, COVID_UF thus adds the '312' test and does not reach the general row.
struct Regra {
    // Either a category, made of list prefix and code such as "DET10", or the name of a block. It
    // is compared whole, so "DET1" does not match "DET10".
    const char* chave;
    // Both end years are included. Each block is matched by year on its own: LIM2 asked for 2021
    // uses its row up to 2021, whose [FPROF:{A}] then picks the row for 2021 alone.
    int anoDe;
    int anoAte;
    // Several states are separated by a space, as in "MT MS".
    const char* estados;  // nullptr: any state
    // Texts of different sides are joined with OR, which is how one category covers both aliases.
    // A key uses either side 0 or sides 1 and 2.
    int lado;             // 0 whole, 1 over Alias, 2 over Alias2
    // Tests Alias here and Alias2 in the next field. Side 1 rows ask for Sim on the first and side
    // 2 rows for Sim on the second, so these categories make no text over an alias that was not
    // given.
    Tem a;
    Tem b;
    const char* texto;
};

constexpr Tem Q = Tem::Qualquer;
constexpr Tem S = Tem::Sim;
constexpr Tem N = Tem::Nao;
// Stands for an open start of the year range. RecursoLivre asks with year 0, so kAnoMin has to be
// 0 or less for its rules to be found.
constexpr int MIN = kAnoMin;
constexpr int MAX = kAnoMax;

// clang-format off
const Regra kRegras[] = {
    // ---- blocks ------------------------------------------------------------------------------
    // COVID-19 resource codes of a row ($1 the alias).
    {"CV", MIN, MAX, nullptr, 0, Q, Q,
     "exists (select z.vingrupo from vincodigo z where z.vingrupo = $1.vingrupo and z.vincodigo = $1.vincodigo and upper(filtropadrao) = 'COVID19')"},
    {"EV", MIN, MAX, nullptr, 0, Q, Q,
     "exists (select z.evgrupo from evcodigo z where z.evgrupo = $1.evgrupo and z.evcodigo = $1.evcodigo and upper(z.filtropadrao) = 'COVID19')"},
    // Court source codes of COVID-19 resources of MT ($1 the source expression).
    {"FR", MIN, MAX, nullptr, 0, Q, Q,
     "($1 IN (72000,73000,74000,75000,76000)) or ($1 IN (77000,80000) and exists (select first 1 xf.fonro from fonro xf where xf.fonro = $1 and xf.filtropadrao = 'COVID19'))"},
    // COVID-19 rows by state, and from 2022 also the national sources 602 and 603.
    {"COVID_UF", MIN, MAX, "MT", 0, S, Q, "({A}.FONRO IN (72000,73000,74000,75000,76000,77000,80000))"},
    {"COVID_UF", MIN, MAX, "RS", 0, S, Q, "({A}.FONRO IN (3140,3150,3160))"},
    {"COVID_UF", MIN, MAX, "SP", 0, Q, Q, "(([CV:{A}]) OR ({A}.VINGRUPO = '312'))"},
    {"COVID_UF", MIN, MAX, "RN", 0, Q, Q, "(([CV:{A}]) OR ({A}.FONCODIGO = '919'))"},
    {"COVID_UF", MIN, MAX, nullptr, 0, Q, Q, "([CV:{A}])"},
    {"COVID", MIN, 2021, nullptr, 0, Q, Q, "[COVID_UF]"},
    {"COVID", 2022, MAX, nullptr, 0, Q, Q, "(([COVID_UF]) OR {A}.FONTE_STN LIKE '_.602%' OR {A}.FONTE_STN LIKE '_.603%')"},
    // Health from own resources (15%).
    {"S15", MIN, 2019, nullptr, 0, Q, Q, "($1.fonte_stn like '_.211%' or ($1.fonte_stn like '_.001%' and $1.tipo_msc = 'SD'))"},
    {"S15", 2020, 2021, nullptr, 0, Q, Q, "($1.fonte_stn like '1.211%' or ($1.fonte_stn like '1.001%' and $1.tipo_msc = 'SD'))"},
    {"S15", 2022, MAX, nullptr, 0, Q, Q,
     "((($1.fonte_stn like '1.500%') or ($1.fonte_stn like '1.502%') or ($1.fonte_stn like '1.503%')) AND COALESCE($1.COMPFR_STN,0) = 1002)"},
    // The nine bound-health sources before 2022.
    {"H9", MIN, MAX, nullptr, 0, Q, Q,
     "($1.fonte_stn like '_.212%') or ($1.fonte_stn like '_.213%') or ($1.fonte_stn like '_.214%') or ($1.fonte_stn like '_.215%') or ($1.fonte_stn like '_.220%') or ($1.fonte_stn like '_.230%') or ($1.fonte_stn like '_.240%') or ($1.fonte_stn like '_.250%') or ($1.fonte_stn like '_.290%')"},
    // Unbound resources.
    {"U", MIN, 2021, nullptr, 0, Q, Q,
     "($1.fonte_stn like '_.001%' OR $1.fonte_stn like '_.090%' OR $1.fonte_stn like '_.910%') and coalesce($1.tipo_msc, 'N') = 'N'"},
    {"U", 2022, MAX, nullptr, 0, Q, Q, "($1.fonte_stn like '_.50_%' OR $1.fonte_stn like '_.880%') and coalesce($1.compfr_stn, '0') = '0'"},
    // Education functions ($1 the function column, $2 the alias of its teaching stage).
    {"EDU", MIN, MAX, nullptr, 0, Q, Q,
     "($1 LIKE '12.365%' OR $1 LIKE '12.367%' OR $1 LIKE '12.368%' OR $1 LIKE '12.122%' OR $1 LIKE '12.272%')"},
    {"FUN", MIN, MAX, nullptr, 0, Q, Q,
     "(($1 LIKE '12.361%' OR $1 LIKE '12.366%') OR (($1 LIKE '12.367%' OR $1 LIKE '12.368%' OR $1 LIKE '12.122%' OR $1 LIKE '12.272%') AND $2.TIPO_ZOMP = 'EF'))"},
    // Maintenance and development of education from own resources (25%).
    {"MDE", MIN, 2019, nullptr, 0, Q, Q, "(($1.FONTE_STN LIKE '_.111%') OR ($1.FONTE_STN LIKE '_.001%' AND $1.TIPO_MSC = 'ED'))"},
    {"MDE", 2020, 2021, nullptr, 0, Q, Q, "(($1.FONTE_STN LIKE '1.111%') OR ($1.FONTE_STN LIKE '_.001%' AND $1.TIPO_MSC = 'ED'))"},
    {"MDE", 2022, MAX, nullptr, 0, Q, Q,
     "((($1.FONTE_STN LIKE '_.500%') OR ($1.FONTE_STN LIKE '_.502%') OR ($1.FONTE_STN LIKE '_.503%')) AND COALESCE($1.COMPFR_STN,0) = 1001)"},
    // Fundeb: pay of the education professionals, and the other Fundeb spending.
    {"FPROF", MIN, 2020, nullptr, 0, Q, Q,
     "(($1.FONTE_STN LIKE '_.112%') OR ($1.FONTE_STN LIKE '_.114%') OR ($1.FONTE_STN LIKE '_.116.0060%') OR ($1.FONTE_STN LIKE '_.117.0060%'))"},
    {"FPROF", 2021, 2021, nullptr, 0, Q, Q,
     "(($1.FONTE_STN LIKE '_.112%') OR ($1.FONTE_STN LIKE '_.114%') OR ($1.FONTE_STN LIKE '_.116.0060%') OR ($1.FONTE_STN LIKE '_.117.0060%') OR ($1.FONTE_STN LIKE '_.118%') OR ($1.FONTE_STN LIKE '_.129.0060%'))"},
    {"FPROF", 2022, MAX, nullptr, 0, Q, Q, "(($1.FONTE_STN LIKE '_.54%') AND COALESCE($1.COMPFR_STN,0) = 1070)"},
    {"FOUT", MIN, 2020, nullptr, 0, Q, Q,
     "(($1.FONTE_STN LIKE '_.113%') OR ($1.FONTE_STN LIKE '_.115%') OR ($1.FONTE_STN LIKE '_.116.0040%') OR ($1.FONTE_STN LIKE '_.117.0040%'))"},
    {"FOUT", 2021, 2021, nullptr, 0, Q, Q,
     "(($1.FONTE_STN LIKE '_.113%') OR ($1.FONTE_STN LIKE '_.115%') OR ($1.FONTE_STN LIKE '_.116.0040%') OR ($1.FONTE_STN LIKE '_.117.0040%') OR ($1.FONTE_STN LIKE '_.119%') OR ($1.FONTE_STN LIKE '_.129.0040%'))"},
    {"FOUT", 2022, MAX, nullptr, 0, Q, Q, "(($1.FONTE_STN LIKE '_.54%') AND COALESCE($1.COMPFR_STN,0) = 0)"},
    {"FOUT_FUN", MIN, 2021, nullptr, 0, Q, Q, "[FOUT:$1]"},
    {"FOUT_FUN", 2022, MAX, nullptr, 0, Q, Q, "$1.FONTE_STN LIKE '_.54%' AND COALESCE($1.COMPFR_STN,0) <> 1070"},
    // Sources of bound education resources.
    {"V", MIN, MAX, nullptr, 0, Q, Q,
     "($1.FONTE_STN LIKE '_.120%' OR $1.FONTE_STN LIKE '_.121%' OR $1.FONTE_STN LIKE '_.122%' OR $1.FONTE_STN LIKE '_.272%' OR $1.FONTE_STN LIKE '_.123%' OR $1.FONTE_STN LIKE '_.124%' OR $1.FONTE_STN LIKE '_.125%' OR $1.FONTE_STN LIKE '_.130%' OR $1.FONTE_STN LIKE '_.140%' OR $1.FONTE_STN LIKE '_.150%' OR $1.FONTE_STN LIKE '_.190%')"},
    {"L", 2021, 2021, nullptr, 0, Q, Q,
     "($1.FONTE_STN LIKE '_.120%' OR $1.FONTE_STN LIKE '_.121%' OR $1.FONTE_STN LIKE '_.122%' OR $1.FONTE_STN LIKE '_.272%' OR $1.FONTE_STN LIKE '_.123%' OR $1.FONTE_STN LIKE '_.124%' OR $1.FONTE_STN LIKE '_.125%' OR $1.FONTE_STN LIKE '_.130%' OR $1.FONTE_STN LIKE '_.140%' OR $1.FONTE_STN LIKE '_.150%' OR $1.FONTE_STN LIKE '_.190%' OR ($1.FONTE_STN LIKE '_.001%' AND COALESCE($1.TIPO_MSC,'N') = 'N'))"},
    {"L", 2022, MAX, nullptr, 0, Q, Q,
     "($1.FONTE_STN LIKE '_.550%' OR $1.FONTE_STN LIKE '_.551%' OR $1.FONTE_STN LIKE '_.552%' OR $1.FONTE_STN LIKE '_.553%' OR $1.FONTE_STN LIKE '_.569%' OR $1.FONTE_STN LIKE '_.570%' OR $1.FONTE_STN LIKE '_.571%' OR $1.FONTE_STN LIKE '_.572%' OR $1.FONTE_STN LIKE '_.573%' OR $1.FONTE_STN LIKE '_.574%' OR $1.FONTE_STN LIKE '_.575%' OR $1.FONTE_STN LIKE '_.576%' OR $1.FONTE_STN LIKE '_.599%' OR ((($1.FONTE_STN LIKE '_.500%') OR ($1.FONTE_STN LIKE '_.502%') OR ($1.FONTE_STN LIKE '_.503%')) AND COALESCE($1.COMPFR_STN,0) = 0))"},
    // Bound education from 2021: $1 the function test, $2 the sub-function column, $3 the alias.
    {"ENS_VINC", MIN, MAX, nullptr, 0, Q, Q,
     "($1 AND $2 IN ('365','367','368','122','272','306') AND $3.TIPO_ZOMP IN ('CR', 'PE', 'EF') AND [L:$3] OR ($1 AND $2 IN ('362','363','364')) OR ($1 AND $2 IN ('122','272','306') AND $3.TIPO_ZOMP IN ('EM', 'ES', 'EP')))"},
    // Bound health sources from 2022.
    {"G12", MIN, MAX, nullptr, 0, Q, Q,
     "($1.fonte_stn like '_.600%') or ($1.fonte_stn like '_.601%') or ($1.fonte_stn like '_.602%') or ($1.fonte_stn like '_.603%') or ($1.fonte_stn like '_.621%') or ($1.fonte_stn like '_.622%') or ($1.fonte_stn like '_.631%') or ($1.fonte_stn like '_.632%') or ($1.fonte_stn like '_.633%') or ($1.fonte_stn like '_.634%') or ($1.fonte_stn like '_.635%') or ($1.fonte_stn like '_.636%') or ($1.fonte_stn like '_.659%') or ($1.fonte_stn like '_.707%') or ($1.fonte_stn like '_.604%')"},
    // The ledger account of the first alias, in the conditions over the second: left out when
    // the first alias is not given (there is then no account to test).
    {"R", MIN, MAX, nullptr, 0, S, Q, "{A}.BALCO LIKE '3211%' AND "},
    {"R", MIN, MAX, nullptr, 0, N, Q, ""},

    // ---- CarregaFiltroCovidEmendas -------------------------------------------------------------
    {"COV0", MIN, MAX, nullptr, 0, Q, Q, "[COVID]"},
    {"COV1", MIN, MAX, nullptr, 0, Q, Q, "({A}.compfr_stn = '3110')"},
    {"COV2", MIN, MAX, nullptr, 0, Q, Q, "({A}.compfr_stn = '3120')"},

    // ---- CarregaFiltroLimites ------------------------------------------------------------------
    {"LIM0", MIN, 2021, nullptr, 0, Q, Q, "(({A}.FONTE_STN LIKE '_.111%') OR ({A}.FONTE_STN LIKE '_.001%' AND {A}.TIPO_MSC = 'ED'))"},
    {"LIM0", 2022, MAX, nullptr, 0, Q, Q,
     "((({A}.FONTE_STN LIKE '_.500%') OR ({A}.FONTE_STN LIKE '_.502%') OR ({A}.FONTE_STN LIKE '_.503%')) AND {A}.COMPFR_STN = '1001')"},
    {"LIM1", MIN, 2021, nullptr, 0, Q, Q,
     "({A}.FONTE_STN LIKE '_.120%' OR {A}.FONTE_STN LIKE '_.121%' OR {A}.FONTE_STN LIKE '_.122%' OR {A}.FONTE_STN LIKE '_.123%' OR {A}.FONTE_STN LIKE '_.124%' OR {A}.FONTE_STN LIKE '_.125%' OR {A}.FONTE_STN LIKE '_.130%' OR {A}.FONTE_STN LIKE '_.140%' OR {A}.FONTE_STN LIKE '_.150%' OR {A}.FONTE_STN LIKE '_.190%')"},
    {"LIM1", 2022, MAX, nullptr, 0, Q, Q,
     "({A}.FONTE_STN LIKE '_.550%' OR {A}.FONTE_STN LIKE '_.551%' OR {A}.FONTE_STN LIKE '_.552%' OR {A}.FONTE_STN LIKE '_.553%' OR {A}.FONTE_STN LIKE '_.569%' OR {A}.FONTE_STN LIKE '_.570%' OR {A}.FONTE_STN LIKE '_.571%' OR {A}.FONTE_STN LIKE '_.572%' OR {A}.FONTE_STN LIKE '_.574%' OR {A}.FONTE_STN LIKE '_.573%' OR {A}.FONTE_STN LIKE '_.599%')"},
    {"LIM2", MIN, 2021, nullptr, 0, Q, Q, "[FPROF:{A}]"},
    {"LIM2", 2022, MAX, nullptr, 0, Q, Q, "({A}.FONTE_STN LIKE '_.54%' AND {A}.COMPFR_STN = '1070')"},
    {"LIM3", MIN, 2021, nullptr, 0, Q, Q, "[FOUT:{A}]"},
    {"LIM3", 2022, MAX, nullptr, 0, Q, Q, "({A}.FONTE_STN LIKE '_.54%' AND COALESCE({A}.COMPFR_STN,0) <> 1070)"},
    {"LIM4", MIN, MAX, nullptr, 0, Q, Q, "[COVID]"},
    {"LIM5", MIN, 2019, nullptr, 0, Q, Q,
     "(({A}.fonte_stn like '_.211%') or ({A}.fonte_stn like '_.001%' and {A}.tipo_msc = 'SD'))"},
    {"LIM5", 2020, 2021, nullptr, 0, Q, Q,
     "(({A}.fonte_stn like '1.211%') or ({A}.fonte_stn like '1.001%' and {A}.tipo_msc = 'SD'))"},
    {"LIM5", 2022, MAX, nullptr, 0, Q, Q, "[S15:{A}]"},
    {"LIM6", MIN, 2019, nullptr, 0, Q, Q, "([H9:{A}])"},
    {"LIM6", 2020, 2021, nullptr, 0, Q, Q,
     "([H9:{A}] or ({A}.fonte_stn like '2.211%') or ({A}.fonte_stn like '_.560%') or ({A}.fonte_stn like '2.001%' and coalesce({A}.tipo_msc, 'N') = 'SD'))"},
    {"LIM6", 2022, MAX, nullptr, 0, Q, Q,
     "(({A}.fonte_stn like '_.622%') or ({A}.fonte_stn like '_.621%') or ({A}.fonte_stn like '_.600%') or ({A}.fonte_stn like '_.601%') or ({A}.fonte_stn like '_.631%') or ({A}.fonte_stn like '_.632%') or ({A}.fonte_stn like '_.633%') or ({A}.fonte_stn like '_.634%') or ({A}.fonte_stn like '_.635%') or ({A}.fonte_stn like '_.659%') or ({A}.fonte_stn like '_.707%') or ((({A}.fonte_stn like '2.500%') OR ({A}.fonte_stn like '2.502%') OR ({A}.fonte_stn like '2.503%')) and coalesce({A}.COMPFR_STN, '0') = '1002'))"},
    {"LIM7", MIN, MAX, nullptr, 0, Q, Q, "({A}.CONTA IS NOT NULL and [U:{A}])"},

    // ---- CarregaFiltroLimitesDetalhado: side 1 over Alias (CFPRO), side 2 over Alias2 (CFPRO_ANT) ----
    {"DET0", MIN, MAX, nullptr, 1, S, Q, "([EDU:{A}.CFPRO] AND {A}.TIPO_ZOMP IN ('CR') AND [MDE:{A}])"},
    {"DET0", MIN, MAX, nullptr, 2, Q, S, "([R][EDU:{B}.CFPRO_ANT] AND {B}.TIPO_ZOMP IN ('CR') AND [MDE:{B}])"},
    {"DET1", MIN, MAX, nullptr, 1, S, Q, "([EDU:{A}.CFPRO] AND {A}.TIPO_ZOMP IN ('PE') AND [MDE:{A}])"},
    {"DET1", MIN, MAX, nullptr, 2, Q, S, "([R][EDU:{B}.CFPRO_ANT] AND {B}.TIPO_ZOMP IN ('PE') AND [MDE:{B}])"},
    {"DET2", MIN, MAX, nullptr, 1, S, Q, "([FUN:{A}.CFPRO|{A}] AND [MDE:{A}])"},
    {"DET2", MIN, 2021, nullptr, 2, Q, S, "([R][FUN:{B}.CFPRO_ANT|{B}] AND [MDE:{B}])"},
    {"DET2", 2022, MAX, nullptr, 2, Q, S,
     "((([R]({B}.CFPRO_ANT LIKE '12.361%' OR {B}.CFPRO_ANT LIKE '12.366%')) OR (({B}.CFPRO_ANT LIKE '12.367%' OR {B}.CFPRO_ANT LIKE '12.368%' OR {B}.CFPRO_ANT LIKE '12.122%' OR {B}.CFPRO_ANT LIKE '12.272%') AND {B}.TIPO_ZOMP = 'EF')) AND [MDE:{B}])"},
    {"DET3", MIN, 2019, nullptr, 1, S, Q, "({A}.FUNCAO = '12' AND [V:{A}])"},
    {"DET3", MIN, 2019, nullptr, 2, Q, S, "([R]{B}.CFPRO_ANT LIKE '12%' AND [V:{B}])"},
    {"DET3", 2020, 2020, nullptr, 1, S, Q,
     "({A}.FUNCAO = '12' AND [V:{A}] OR ({A}.FUNCAO = '12' AND {A}.SUBFUNCAO NOT IN ('361','365','366','367','368','122','272') AND ({A}.FONTE_STN LIKE '1.111%') OR ({A}.FONTE_STN LIKE '1.001%' AND {A}.TIPO_MSC = 'ED')))"},
    {"DET3", 2020, 2020, nullptr, 2, Q, S,
     "([R]{B}.CFPRO_ANT LIKE '12%' AND [V:{B}] OR ({B}.CFPRO_ANT LIKE '12%' AND SUBSTRING({B}.CFPRO_ANT FROM 4 FOR 3) NOT IN ('361','365','366','367','368','122','272') AND ({B}.FONTE_STN LIKE '1.111%') OR ({B}.FONTE_STN LIKE '1.001%' AND {B}.TIPO_MSC = 'ED')))"},
    {"DET3", 2021, MAX, nullptr, 1, S, Q, "[ENS_VINC:{A}.FUNCAO = '12'|{A}.SUBFUNCAO|{A}]"},
    {"DET3", 2021, MAX, nullptr, 2, Q, S, "[ENS_VINC:{B}.CFPRO_ANT LIKE '12%'|SUBSTRING({B}.CFPRO_ANT FROM 4 FOR 3)|{B}]"},
    {"DET4", MIN, MAX, nullptr, 1, S, Q, "([EDU:{A}.CFPRO] AND {A}.TIPO_ZOMP IN ('CR') AND [FPROF:{A}])"},
    {"DET4", MIN, MAX, nullptr, 2, Q, S, "([R][EDU:{B}.CFPRO_ANT] AND {B}.TIPO_ZOMP IN ('CR') AND [FPROF:{B}])"},
    {"DET5", MIN, MAX, nullptr, 1, S, Q, "([EDU:{A}.CFPRO] AND {A}.TIPO_ZOMP IN ('PE') AND [FPROF:{A}])"},
    {"DET5", MIN, MAX, nullptr, 2, Q, S, "([R][EDU:{B}.CFPRO_ANT] AND {B}.TIPO_ZOMP IN ('PE') AND [FPROF:{B}])"},
    {"DET6", MIN, MAX, nullptr, 1, S, Q, "([FUN:{A}.CFPRO|{A}] AND [FPROF:{A}])"},
    {"DET6", MIN, MAX, nullptr, 2, Q, S, "([R][FUN:{B}.CFPRO_ANT|{B}] AND [FPROF:{B}])"},
    {"DET7", MIN, MAX, nullptr, 1, S, Q, "([EDU:{A}.CFPRO] AND {A}.TIPO_ZOMP IN ('CR') AND [FOUT:{A}])"},
    {"DET7", MIN, MAX, nullptr, 2, Q, S, "([R][EDU:{B}.CFPRO_ANT] AND {B}.TIPO_ZOMP IN ('CR') AND [FOUT:{B}])"},
    {"DET8", MIN, MAX, nullptr, 1, S, Q, "([EDU:{A}.CFPRO] AND {A}.TIPO_ZOMP IN ('PE') AND [FOUT:{A}])"},
    {"DET8", MIN, MAX, nullptr, 2, Q, S, "([R][EDU:{B}.CFPRO_ANT] AND {B}.TIPO_ZOMP IN ('PE') AND [FOUT:{B}])"},
    {"DET9", MIN, MAX, nullptr, 1, S, Q, "([FUN:{A}.CFPRO|{A}] AND [FOUT_FUN:{A}])"},
    {"DET9", MIN, MAX, nullptr, 2, Q, S, "([R][FUN:{B}.CFPRO_ANT|{B}] AND [FOUT_FUN:{B}])"},
    // COVID-19: by state and by the aliases given (none given: no condition).
    {"DET10", MIN, MAX, "MT", 0, S, S, "([FR:coalesce({B}.FONRO,{A}.FONRO)])"},
    {"DET10", MIN, MAX, "MT", 0, N, S, "([FR:{B}.FONRO] OR ([EV:{B}]))"},
    {"DET10", MIN, MAX, "MT", 0, S, N, "([FR:{A}.FONRO])"},
    {"DET10", MIN, MAX, "MT", 0, N, N, ""},
    {"DET10", MIN, MAX, "RS", 0, S, S, "((coalesce({B}.FONRO,{A}.FONRO) IN (3140,3150,3160)) or ([EV:{B}]))"},
    {"DET10", MIN, MAX, "RS", 0, N, S, "({B}.FONRO IN (3140,3150,3160))"},
    {"DET10", MIN, MAX, "RS", 0, S, N, "({A}.FONRO IN (3140,3150,3160))"},
    {"DET10", MIN, MAX, "RS", 0, N, N, ""},
    {"DET10", MIN, MAX, "SP", 0, Q, S, "(([CV:{B}]) OR ({B}.vingrupo = '312') OR ([EV:{B}]))"},
    {"DET10", MIN, MAX, "SP", 0, S, N, "(([CV:{A}]) OR ({A}.vingrupo = '312'))"},
    {"DET10", MIN, MAX, "RN", 0, Q, S, "(([CV:{B}]) OR ({B}.foncodigo = '919') or ([EV:{B}]))"},
    {"DET10", MIN, MAX, "RN", 0, S, N, "(([CV:{A}]) OR ({A}.FONCODIGO = '919'))"},
    {"DET10", MIN, MAX, nullptr, 0, Q, S, "(([CV:{B}]) or ([EV:{B}]))"},
    {"DET10", MIN, MAX, nullptr, 0, S, N, "([CV:{A}])"},
    {"DET11", MIN, MAX, nullptr, 1, S, Q, "({A}.funcao = '10' AND [S15:{A}])"},
    {"DET11", MIN, MAX, nullptr, 2, Q, S, "([R]{B}.CFPRO_ANT LIKE '10%' AND [S15:{B}])"},
    {"DET12", MIN, 2019, nullptr, 1, S, Q, "({A}.funcao = '10' and ([H9:{A}]))"},
    {"DET12", MIN, 2019, nullptr, 2, Q, S, "([R]{B}.cfpro_ant like '10%' and ([H9:{B}]))"},
    {"DET12", 2020, 2021, nullptr, 1, S, Q,
     "({A}.funcao = '10' and ([H9:{A}] or ({A}.fonte_stn like '_.001%' and coalesce({A}.tipo_msc, 'N') = 'N') or ({A}.fonte_stn like '2.211%') or ({A}.fonte_stn like '_.560%') or ({A}.fonte_stn like '2.001%' and coalesce({A}.tipo_msc, 'N') = 'SD')))"},
    {"DET12", 2020, 2021, nullptr, 2, Q, S,
     "([R]{B}.cfpro_ant like '10%' and ([H9:{B}] OR ({B}.fonte_stn like '_.001%' and coalesce({B}.tipo_msc, 'N') = 'N') or ({B}.fonte_stn like '2.211%') or ({B}.fonte_stn like '2.001%' and coalesce({B}.tipo_msc, 'N') = 'SD')))"},
    {"DET12", 2022, MAX, nullptr, 1, S, Q,
     "({A}.funcao = '10' and ([G12:{A}] or ((({A}.fonte_stn like '_.500%') OR ({A}.fonte_stn like '_.502%')) and coalesce({A}.COMPFR_STN, 0) = 0) or ((({A}.fonte_stn like '2.500%') OR ({A}.fonte_stn like '2.502%')) and coalesce({A}.COMPFR_STN, 0) = 1002)))"},
    {"DET12", 2022, MAX, nullptr, 2, Q, S,
     "([R]{B}.cfpro_ant like '10%' and ([G12:{B}] or ((({B}.fonte_stn like '_.500%') OR ({B}.fonte_stn like '_.502%') OR ({B}.fonte_stn like '_.503%')) and coalesce({B}.COMPFR_STN, 0) = 0) or ((({B}.fonte_stn like '2.500%') OR ({B}.fonte_stn like '_.502%') OR ({B}.fonte_stn like '_.503%')) and coalesce({B}.COMPFR_STN, 0) = 1002)))"},
    {"DET13", MIN, MAX, nullptr, 1, S, Q, "({A}.FUNCAO IS NOT NULL AND [U:{A}])"},
    {"DET13", MIN, MAX, nullptr, 2, Q, S, "([R][U:{B}])"},
    {"DET14", MIN, MAX, nullptr, 1, S, Q, "({A}.FUNCAO IS NOT NULL and {A}.compfr_stn = '3110')"},
    {"DET14", MIN, MAX, nullptr, 2, Q, S, "([R]{B}.compfr_stn = '3110')"},
    {"DET15", MIN, MAX, nullptr, 1, S, Q, "({A}.FUNCAO IS NOT NULL and {A}.compfr_stn = '3120')"},
    {"DET15", MIN, MAX, nullptr, 2, Q, S, "([R]{B}.compfr_stn = '3120')"},

    // ---- GetFiltroRecursoLivre (AC, AL, DF, ES, PE, PR, SC and SE have none) --------------------
    {"LIVRE", MIN, MAX, "BA", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (0,01) ) "},
    {"LIVRE", MIN, MAX, "CE", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (1) ) "},
    {"LIVRE", MIN, MAX, "GO", 0, Q, Q,
     " ((CAST({A}.FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST({A}.FONCODIGO AS INTEGER) IN (90,91,92,93) AND {A}.VINGRUPO IN ('024','028','032'))) "},
    {"LIVRE", MIN, MAX, "MT MS", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (0,1) ) "},
    {"LIVRE", MIN, MAX, "PA", 0, Q, Q, " ( CAST({A}.FONGRUPO AS INTEGER) IN (1,3) ) "},
    {"LIVRE", MIN, MAX, "PI RR", 0, Q, Q, " ( CAST({A}.FONGRUPO AS INTEGER) IN (1,901) ) "},
    {"LIVRE", MIN, MAX, "SP", 0, Q, Q, " ( CAST({A}.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "},
    {"LIVRE", MIN, MAX, "RS", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (0001,0020) ) "},
    {"LIVRE", MIN, MAX, "MG", 0, Q, Q, " ( CAST({A}.VINGRUPO AS INTEGER) IN (000,001) ) "},
    {"LIVRE", MIN, MAX, "AM", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (010) ) "},
    {"LIVRE", MIN, MAX, "AP MA RO", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (00,01) ) "},
    {"LIVRE", MIN, MAX, "RN", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (00,000) ) "},
    {"LIVRE", MIN, MAX, "PB", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (00,001,111) ) "},
    {"LIVRE", MIN, MAX, "RJ", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (0,00,11) ) "},
    {"LIVRE", MIN, MAX, "TO", 0, Q, Q, " ( CAST({A}.FONCODIGO AS INTEGER) IN (00) ) "},
};
// clang-format on

const char* const kLegendasCovidEmendas[] = {
    "COVID-19", "Transf.União Emenda Parlam. individual", "Transf.União Emenda Parlam. bancada"};

// The position is the category code: entry 2 belongs to LIM2. Inserting in the middle would shift
// the captions against the keys.
const char* const kLegendasLimites[] = {
    "Ensino R.Próprios (25%)", "Ensino Vinculado (100%)", "Fundeb Magistério", "Fundeb Outros", "COVID-19",
    "Saúde R.Próprios (15%)", "Saúde Vínculado (100%)", "Recurso não Vinculado"};

// Sixteen captions for DET0 to DET15. The commands 16 and 17 in Dados start right after the last
// code, so a further caption would take the number of the collect command.
const char* const kLegendasDetalhado[] = {
    "Ensino Infantil - Creche (R.Próprios-25%)",
    "Ensino Infantil - Pré-Escola (R.Próprios-25%)",
    "Ensino Fundamental (R.Próprios-25%)",
    "Ensino Vinculado (100%)",
    "Fundeb Prof. Educação Básica - Infantil - Creche",
    "Fundeb Prof. Educação Básica - Infantil - Pré-Escola",
    "Fundeb Prof .Educação Básica - Fundamental",
    "Fundeb Outros - Infantil - Creche",
    "Fundeb Outros - Infantil - Pré-Escola",
    "Fundeb Outros - Fundamental",
    "COVID-19",
    "Saúde (R.Próprios-15%)",
    "Saúde Vínculado(100%)",
    "Recurso não Vinculado",
    "Transf.União Emenda Parlam. individual",
    "Transf.União Emenda Parlam. bancada"};

struct DadosLista {
    const char* prefixo;      // key prefix of the categories' rules
    std::span<const char* const> legendas;
    // Both commands lie just above the codes, because Carrega receives code and command in the
    // same integer: with 3 captions the codes are 0 to 2, collect is 3 and fill is 4.
    int coletar;              // collect command
    int preencher;            // fill command
};

DadosLista Dados(Lista lista)
{
    switch (lista) {
    case Lista::CovidEmendas:
        return {"COV", kLegendasCovidEmendas, 3, 4};
    case Lista::Limites:
        return {"LIM", kLegendasLimites, 8, 9};
    case Lista::LimitesDetalhado:
        return {"DET", kLegendasDetalhado, 16, 17};
    }
    // A Lista value without a case above stops with an error instead of yielding wrong keys.
    throw std::logic_error("unknown category list");
}

// Fixed for one request and passed unchanged through nested blocks, so a block sees the same year,
// state and aliases as the rule that calls it.
struct Contexto {
    int ano;
    QString uf;
    QString a;
    QString b;
};

// Compares two booleans: Sim with alias "D" is true == true and Nao with an empty alias is false
// == false, so both fit; Nao with "D" does not.
bool Tem_(Tem t, const QString& alias)
{
    return t == Tem::Qualquer || (t == Tem::Sim) == !alias.isEmpty();
}

bool Aplica(const Regra& r, const QString& chave, int lado, const Contexto& c)
{
    return chave == QLatin1String(r.chave) && r.lado == lado && c.ano >= r.anoDe && c.ano <= r.anoAte
           && regras::EstaEm(r.estados, c.uf) && Tem_(r.a, c.a) && Tem_(r.b, c.b);
}

QString Resolve(const QString& chave, const QStringList& argumentos, const Contexto& c, int nivel);

// Replaces every [NAME:args] of the text by the block's text.
QString ExpandeBlocos(const QString& texto, const Contexto& c, int nivel)
{
    // Copies plain text as it is and puts the resolved text in place of each block. In
    // "([R][EDU:{B}.CFPRO_ANT] AND" the two calls are resolved one after the other and the rest is
    // kept. An opening square bracket can therefore mean nothing but a block in a rule.
    QString saida;
    int i = 0;
    while (i < texto.size()) {
        const int abre = texto.indexOf(u'[', i);
        if (abre < 0) {
            saida += texto.mid(i);
            break;
        }
        saida += texto.mid(i, abre - i);
        // Counting the depth finds the bracket that closes this call even if an argument holds a
        // call itself: "[X:[Y]]" ends at the last bracket, not the first.
        int profundidade = 0;
        int fecha = abre;
        for (; fecha < texto.size(); ++fecha) {
            if (texto.at(fecha) == u'[')
                ++profundidade;
            else if (texto.at(fecha) == u']' && --profundidade == 0)
                break;
        }
        // The scan ran to the end without finding the closing bracket. Raising here keeps a
        // half-read rule from becoming a condition.
        if (fecha >= texto.size())
            throw std::logic_error(("filter rule: unbalanced block in " + texto).toStdString());
        const QString chamada = texto.mid(abre + 1, fecha - abre - 1);
        // Only the first colon separates name and arguments, and every | separates two arguments:
        // "FUN:{A}.CFPRO|{A}" gives FUN with "{A}.CFPRO" and "{A}". An argument can contain a
        // colon but no |, which rules out the SQL operator || in it.
        const int doisPontos = chamada.indexOf(u':');
        const QString nome = doisPontos < 0 ? chamada : chamada.left(doisPontos);
        const QStringList args = doisPontos < 0 ? QStringList() : chamada.mid(doisPontos + 1).split(u'|');
        saida += Resolve(nome, args, c, nivel + 1);
        i = fecha + 1;
    }
    return saida;
}

// Returns the condition for a key, at level 0 for a category and higher for blocks. It takes at
// most one rule per side: DET0 with both aliases gives the side 1 text, OR, the side 2 text; with
// only the first alias it gives side 1 alone. The pair comes without a bracket around it, so
// whoever joins the result with AND has to add one.
QString Resolve(const QString& chave, const QStringList& argumentos, const Contexto& c, int nivel)
{
    // Stops a block that calls itself, directly or through another, before the recursion exhausts
    // the stack.
    if (nivel > 8)
        throw std::logic_error(("filter rule: blocks nest too deep at " + chave).toStdString());
    QStringList lados;
    bool algumaRegra = false;
    for (int lado = 0; lado <= 2; ++lado) {
        for (const Regra& r : kRegras) {
            if (!Aplica(r, chave, lado, c))
                continue;
            // Set even when the text turns out empty, as with R when the first alias is absent:
            // that is a valid answer, not a missing rule.
            algumaRegra = true;
            QString texto = QString::fromUtf8(r.texto);
            // Goes from the highest number down, since replacing $1 first would also hit the start
            // of $10. A $ number without an argument stays in the text.
            for (int n = argumentos.size(); n >= 1; --n)
                texto.replace(QStringLiteral("$%1").arg(n), argumentos.at(n - 1));
            // Comes after the arguments are put in, so a block can hand its own on: in ENS_VINC
            // called over the first alias, [L:$3] has become [L:{A}] by now.
            texto = ExpandeBlocos(texto, c, nivel);
            // An empty text is left out so that the join cannot produce an OR with nothing beside
            // it.
            if (!texto.isEmpty())
                lados << texto;
            break;
        }
    }
    // At level 0 a missing rule is normal, as LIVRE for AC, and means no condition. Inside a rule
    // it would silently change the logic, so it is raised. Years matter here: L has rows only from
    // 2021, and DET3 calls ENS_VINC, which uses L, only from that year on.
    if (!algumaRegra && nivel > 0)
        throw std::logic_error(("filter rule: no rule for block " + chave).toStdString());
    QString r = lados.join(QStringLiteral(" OR "));
    // The aliases go in once, after the blocks are expanded, so that markers which came out of
    // blocks are filled too and alias text is not read as a block or a $ argument.
    if (nivel == 0)
        r.replace(QStringLiteral("{A}"), c.a).replace(QStringLiteral("{B}"), c.b);
    return r;
}

QString Condicao(const QString& chave, int ano, const QString& uf, const QString& alias, const QString& alias2)
{
    const Contexto c{ano, uf, regras::Apelido(alias), regras::Apelido(alias2)};
    return Resolve(chave, {}, c, 0);
}

// T grows as a plain OR chain without brackets around it; Carrega adds them around the whole. With
// "x" in T and "y" as the condition, T becomes "x OR y".
void Acrescenta(QString& T, const QString& condicao)
{
    if (condicao.isEmpty())
        return;  // a category without a condition adds nothing (no dangling OR)
    if (!T.trimmed().isEmpty())
        T += QStringLiteral(" OR ") + condicao;
    else
        T = condicao;
}

} // namespace

// A code without rules, or one whose rules need an alias that was not given, yields an empty text
// and no error.
QString Condicao(Lista lista, int codigo, int ano, const QString& uf, const QString& alias, const QString& alias2)
{
    return Condicao(QString::fromLatin1(Dados(lista).prefixo) + QString::number(codigo), ano, uf, alias, alias2);
}

// The LIVRE rules are open at both year ends, so the state alone selects the row and year 0 serves
// as a filler. They use only {A}, hence the empty second alias. A state without a row gives an
// empty text.
QString RecursoLivre(const QString& uf, const QString& alias)
{
    return Condicao(QStringLiteral("LIVRE"), 0, uf, alias, QString());
}

// The empty answer for a code out of range also serves Carrega as its test of which codes exist.
QString Legenda(Lista lista, int codigo)
{
    const DadosLista d = Dados(lista);
    if (codigo < 0 || codigo >= static_cast<int>(d.legendas.size()))
        return QString();
    return QString::fromUtf8(d.legendas[static_cast<size_t>(codigo)]);
}

// Valid codes run from 0 to one less than this count.
int QuantidadeCategorias(Lista lista)
{
    return static_cast<int>(Dados(lista).legendas.size());
}

// Valor is read as fill, collect or a single category, in that order. For Limites, 9 fills the
// control, 8 gathers the checked categories and 2 asks for category 2 alone. Filtro is cleared
// first, so filling, nothing checked, or categories without a condition all leave it empty.
void Carrega(Lista lista, int Valor, QObject* alvo, const std::function<QString(int)>& condicao, QString& Filtro)
{
    const DadosLista d = Dados(lista);
    Filtro.clear();
    const int quantidade = static_cast<int>(d.legendas.size());

    if (Valor == d.preencher) {
        // The cast gives null for another kind of object or for no object, so a target that is not
        // one of the known controls is passed over without an error.
        if (auto* l = qobject_cast<TListaMarcavel*>(alvo)) {
            l->Clear();
            for (int i = 0; i < quantidade; ++i)
                l->Add(Legenda(lista, i));
        }
        if (auto* p = qobject_cast<TPainelMarcavel*>(alvo)) {
            qDeleteAll(p->children());
            // The code goes into the box along with its caption, and the collect command asks by
            // the box's Tag, so it does not rely on the order of the boxes.
            for (int i = 0; i < quantidade; ++i)
                new TCaixaMarcavel(Legenda(lista, i), i, p);
        }
        return;
    }

    QString T;
    if (Valor == d.coletar) {
        // Here the row number is the code, so the list has to keep the order it was filled in.
        if (auto* l = qobject_cast<TListaMarcavel*>(alvo))
            for (int i = 0; i < l->Count(); ++i)
                if (l->Itens[static_cast<size_t>(i)].marcado)
                    Acrescenta(T, condicao(i));
        if (auto* p = qobject_cast<TPainelMarcavel*>(alvo))
            for (TCaixaMarcavel* c : p->Caixas())
                if (c->Checked)
                    Acrescenta(T, condicao(c->Tag));
        // A plain code list is accepted for the detailed categories alone. Its numbers are
        // supplied by the caller, so those with no caption are skipped; a repeated number just
        // repeats its condition in the OR chain.
        if (lista == Lista::LimitesDetalhado)
            if (auto* codigos = qobject_cast<TListaCodigos*>(alvo))
                for (int v : codigos->Codigos)
                    if (!Legenda(lista, v).isEmpty())
                        Acrescenta(T, condicao(v));
    } else {
        // Any other number goes straight to the callback as a code, without a range check here.
        T = condicao(Valor);
    }
    // The outer brackets hold the OR chain together when further conditions are added with AND: x
    // OR y becomes (x OR y). An empty chain stays empty instead of becoming (), which is not valid
    // SQL.
    if (!T.trimmed().isEmpty())
        Filtro = QStringLiteral("(") + T + QStringLiteral(")");
}

} // namespace filtros
