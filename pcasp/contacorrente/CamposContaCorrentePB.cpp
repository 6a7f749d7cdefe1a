// Current-account columns of the PB chart: modes "A", "S" and "G" (a key expression) for types 0
// to 10. The exercise is read only by the answers that change with it (type 3 "G", type 4, types
// 5 and 6 "G"), so a text that is no whole number fails only there.
#include "pcasp/contacorrente/CamposContaCorrenteEtapas.h"

using namespace contacorrente;

namespace {

using enum Forma;

// Answers that do not depend on the exercise.
const Linha kLinhasSemAno[] = {
    {0, 0, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO"}, {"S", Select, "=A"}, {"G", Texto, R"~('Sem conta corrente')~"}}}},
    {1, 1, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ISF"},
       {"S", Select, "UG, BALCO, {ISF}"},
       {"G", Texto, R"~(COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN))~"}}}},
    // Type 2: ANO_DOC in the field list only.
    {2, 2, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC"},
       {"S", Select, "UG, BALCO, CODLO, NDOC"},
       {"G", Texto, R"~(COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('0000000'||CONDIA_TCE.NDOC,7))~"}}}},
    {3, 3, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, VINGRUPO, VINCODIGO"}, {"S", Select, "=A"}}}},
    {5, 5, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CONTA, ISF"}, {"S", Select, "UG, BALCO, CONTA, {ISF}"}}}},
    {6, 6, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, VINCODIGO_TCE"},
       {"S", Select,
        R"~(UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, "VINCODIGO.VINCODIGO_TCE")~"}}}},
    {7, 7, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_IDENT, ISF"},
       {"S", Select, "UG, BALCO, FORN_IDENT, {ISF}"},
       {"G", Texto,
        R"~(COALESCE(RIGHT('00000000000000'||CONDIA_TCE.FORN_IDENT,14), '00000000000000')||)~"
        R"~(COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) )~"}}}},
    // Type 8: ANO_DOC in the fragment only.
    {8, 8, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, NUMLIQ, ISF"},
       {"S", Select, "UG, BALCO, CODLO, ANO_DOC, NDOC, NUMLIQ, {ISF}"},
       {"G", Texto,
        R"~(CONDIA_TCE.ANO_DOC||COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||)~"
        R"~(RIGHT('0000000'||CONDIA_TCE.NDOC,7)||RIGHT('0000000'||CONDIA_TCE.NUMLIQ,7)||)~"
        R"~(COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN))~"}}}},
    {9, 9, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, NDOC, ANO_DOC"},
       {"S", Select, "=A"},
       {"G", Texto, R"~(COALESCE(RIGHT('00000'||CONDIA_TCE.CODLO,5),'XXXXX')||CONDIA_TCE.NDOC||CONDIA_TCE.ANO_DOC )~"}}}},
    {10, 10, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET"},
       {"S", Select, "=A"},
       {"G", Texto, R"~(CONDIA_TCE.EXERC_COMPET||CONDIA_TCE.CDPROGRAMA||CONDIA_TCE.CDPROJATIV )~"}}}},
};

// Answers that change with the exercise.
const Linha kLinhasPorAno[] = {
    {3, 3, kAnoMin, 2021, {{{"G", Texto, R"~(COALESCE(VINCODIGO.VINCODIGO_TCE, '00'))~"}}}},
    {3, 3, 2022, kAnoMax, {{{"G", Texto, R"~(CONDIA_TCE.FONCODIGO)~"}}}},

    {4, 4, kAnoMin, 2021,
     {{{"A", Lista, "UG, BALCO, CODRE, VINCODIGO_TCE"},
       {"S", Select, R"~(UG, BALCO, CODRE, "VINCODIGO.VINCODIGO_TCE")~"}}}},
    {4, 4, 2022, kAnoMax, {{{"A", Lista, "UG, BALCO, CODRE, FONCODIGO"}, {"S", Select, "=A"}}}},
    {4, 4, kAnoMin, 2016, {{{"G", Texto, R"~(REPLACE(CONDIA_TCE.CODRE,'.','') )~"}}}},
    // From 2017 (also from 2022): the court revenue code, then the court resource code twice.
    {4, 4, 2017, kAnoMax,
     {{{"G", Texto,
        R"~(case  when CONDIA_TCE.CODRE like '95%' then (select first 1                                        )~"
        R"~(left(replace(D.CODRE, '.', ''), 8)                                         )~"
        R"~(from RECORC_DEDUCOES D                                         )~"
        R"~(where D.COD_TCE = CONDIA_TCE.CODRE)  else coalesce((select first 1 RECDIS.COD_TCE                 )~"
        R"~(from RECDIS                 inner join RECTAB on RECDIS.CODRE = RECTAB.CODRE                 )~"
        R"~(where RECTAB.CODRENUMERO = CONDIA_TCE.CODRE), (replace(left(CONDIA_TCE.CODRE, 8), '.', ''))) end )~"
        R"~(|| VINCODIGO.VINCODIGO_TCE || VINCODIGO.VINCODIGO_TCE)~"}}}},

    {5, 5, kAnoMin, 2016,
     {{{"G", Texto,
        R"~(RIGHT('0000000000000'||CONDIA_TCE.CONTA,13)||)~"
        R"~(COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) )~"}}}},
    {5, 5, 2017, kAnoMax,
     {{{"G", Texto,
        R"~(DESCON.BANCO||RIGHT('000000'||replace(DESCON.AGENCIA, '-', ''),6)||)~"
        R"~(RIGHT('0000000000000'||replace(CONDIA_TCE.CONTA, '-', ''),13)||CASE DESCON_DETALHE.BALCO_TCE )~"
        R"~(WHEN '111115000' THEN 2 WHEN '111115001' THEN 3 WHEN '111115002' THEN 4 WHEN '111115003' THEN 5 )~"
        R"~(WHEN '111115004' THEN 6 WHEN '111115099' THEN 7 ELSE 1 END|| )~"
        R"~(COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) )~"}}}},

    {6, 6, kAnoMin, 2016,
     {{{"G", Texto,
        R"~(REPLACE(COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('00'||CONDIA_TCE.CDFUNCAO,2)||)~"
        R"~(RIGHT('000'||CONDIA_TCE.CDSUBFUNCAO,3)||RIGHT('0000'||CONDIA_TCE.CDPROGRAMA,4)||)~"
        R"~(RIGHT('0000'||CONDIA_TCE.CDPROJATIV,4)||CONDIA_TCE.CDCATEC,'.','') )~"}}}},
    {6, 6, 2017, kAnoMax,
     {{{"G", Texto,
        R"~(REPLACE(COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('00'||CONDIA_TCE.CDFUNCAO,2)||)~"
        R"~(RIGHT('000'||CONDIA_TCE.CDSUBFUNCAO,3)||RIGHT('0000'||CONDIA_TCE.CDPROGRAMA,4)||)~"
        R"~(RIGHT('0000'||CONDIA_TCE.CDPROJATIV,4)||LEFT(CONDIA_TCE.CDCATEC,9),'.','')||VINCODIGO.VINCODIGO_TCE)~"}}}},
};

// Holds no row for type 4 and no "G" for types 3, 5 and 6; those answers are in kPorAno. The keys
// here are padded to fixed widths: in type 2, CODLO 123 becomes 12300 and NDOC 45 becomes 0000045,
// giving 123000000045. A null CODLO becomes XXXXX, but a null NDOC makes the whole key null. Type
// 9 pads CODLO on the left instead, so 123 becomes 00123 there.
const Tabela kSemAno{Exercicio::Nenhum, nullptr, ", ", {}, kLinhasSemAno};
// The ranges include both ends and follow on without gap or overlap, so moving a limit means
// changing two neighbouring rows. Type 4 is split twice, independently: its columns change in 2022
// and its key in 2017. For 2023 the columns therefore use FONCODIGO while the key still ends with
// VINCODIGO_TCE twice. In the type 6 key from 2017, CDCATEC is cut to nine characters, so
// 3.3.90.30.01 adds 339030; VINCODIGO_TCE is joined after the REPLACE and keeps its points, if it
// has them.
const Tabela kPorAno{Exercicio::Inteiro, nullptr, ", ", {}, kLinhasPorAno};

// The first step covers the whole range of types and modes, and the others name just the pairs
// that have rows in kPorAno. Keeping the mode at "G" for types 3, 5 and 6 lets their "A" and "S"
// be answered without a valid exercise. Type 4 names all three modes because it has no row in
// kSemAno. An answer moved from one table to the other needs its step changed too.
const Etapa kEtapas[] = {
    {kTipoMin, kTipoMax, "*", &kSemAno},
    {3, 3, "G", &kPorAno},
    {4, 4, "A|S|G", &kPorAno},
    {5, 6, "G", &kPorAno},
};

} // namespace

// Type 4 with "S" selects VINCODIGO.VINCODIGO_TCE for exercise 2021 and FONCODIGO for 2022. The
// texts name their tables directly, so the query that receives them must have those tables under
// the same names: the type 5 key from 2017, for one, needs DESCON and DESCON_DETALHE besides
// CONDIA_TCE and CONPLA_TCE, and the type 4 key from 2017 needs VINCODIGO.
bool GetCamposContaCorrentePB(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // The tables are constant and nothing is kept between calls, so the answer depends on the
    // arguments alone.
    return ResolveEtapas(kEtapas, exercicio, TipoCC, Modo, Resultado);
}
