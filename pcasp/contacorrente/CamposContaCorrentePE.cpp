// Current-account columns of the PE chart: modes "A", "S" and "G" (a key expression) for types 0
// to 7. The resource part changes with the exercise (VINCODIGO court code in the keys up to 2014,
// VINGRUPO and VINCODIGO up to 2020, FONRO from 2021); types 0, 1 and 6 never read the exercise.
#include "pcasp/contacorrente/CamposContaCorrenteEtapas.h"

using namespace contacorrente;

namespace {

using enum Forma;

// Answers that do not depend on the exercise. The ISF code (F gives 1, P gives 2, else 99) is the
// whole key of type 1 and ends the keys of types 0 and 6.
const Linha kLinhasSemAno[] = {
    {0, 1, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, ISF"}, {"S", Select, "UG, BALCO, {ISF}"}}}},
    {0, 0, kAnoMin, kAnoMax,
     {{{"G", Texto,
        R"~(CONDIA_TCE.UG||CONDIA_TCE.BALCO||CASE   WHEN coalesce(CONDIA_TCE.ISF, )~"
        R"~(CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   WHEN coalesce(CONDIA_TCE.ISF, )~"
        R"~(CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END  AS ISF )~"}}}},
    {1, 1, kAnoMin, kAnoMax,
     {{{"G", Texto,
        R"~(CASE   WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   )~"
        R"~(WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END)~"}}}},
    {6, 6, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, ISF"},
       {"S", Select, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, {ISF}"},
       {"G", Texto,
        R"~(REPLACE(( RIGHT(('000'||CONDIA_TCE.BANCO),3)    || RIGHT(('000000'||CONDIA_TCE.AGENCIA),5) || )~"
        R"~(RIGHT(('0'||CONDIA_TCE.DVAGENCIA),1) ||  RIGHT(('00000000000'||CONDIA_TCE.CONTA_XML),11) || )~"
        R"~(RIGHT(('0'||CONDIA_TCE.DVCONTA_XML),1) || CASE   WHEN coalesce(CONDIA_TCE.ISF, )~"
        R"~(CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   WHEN coalesce(CONDIA_TCE.ISF, )~"
        R"~(CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END),'.','') )~"}}}},
};

// Answers that change with the exercise.
const Linha kLinhasPorAno[] = {
    // Field lists and fragments: VINGRUPO, VINCODIGO up to 2020, FONRO from 2021.
    {2, 2, kAnoMin, 2020,
     {{{"A", Lista, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO"}, {"S", Select, "=A"}}}},
    {2, 2, 2021, kAnoMax, {{{"A", Lista, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO"}, {"S", Select, "=A"}}}},
    {3, 3, kAnoMin, 2020, {{{"A", Lista, "UG, BALCO, CODRE, VINGRUPO, VINCODIGO"}, {"S", Select, "=A"}}}},
    {3, 3, 2021, kAnoMax, {{{"A", Lista, "UG, BALCO, CODRE, FONRO"}, {"S", Select, "=A"}}}},
    {4, 5, kAnoMin, 2020,
     {{{"A", Lista, "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO"},
       {"S", Select, "=A"}}}},
    {4, 4, 2021, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO"}, {"S", Select, "=A"}}}},
    // Type 5 from 2021: CDCATEC in the field list only.
    {5, 5, 2021, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO"},
       {"S", Select, "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, FONRO"}}}},
    {7, 7, kAnoMin, 2020, {{{"A", Lista, "UG, BALCO, VINGRUPO, VINCODIGO"}, {"S", Select, "=A"}}}},
    {7, 7, 2021, kAnoMax, {{{"A", Lista, "UG, BALCO, FONRO"}, {"S", Select, "=A"}}}},

    // Keys.
    {2, 2, kAnoMin, 2014,
     {{{"G", Texto,
        R"~(REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||)~"
        R"~(VINCODIGO.VINCODIGO_TCE),'.','') )~"}}}},
    {2, 2, 2015, 2020,
     {{{"G", Texto,
        R"~(REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||)~"
        R"~((CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)),'.','') )~"}}}},
    {2, 2, 2021, kAnoMax,
     {{{"G", Texto,
        R"~(REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||)~"
        R"~((CONDIA_TCE.FONRO)),'.','') )~"}}}},

    {3, 3, kAnoMin, 2014,
     {{{"G", Texto, R"~(REPLACE((RIGHT(CONDIA_TCE.CODRE||'000',11)|| VINCODIGO.VINCODIGO_TCE), '.', ''))~"}}}},
    {3, 3, 2015, 2017,
     {{{"G", Texto,
        R"~(REPLACE((RIGHT(CONDIA_TCE.CODRE||'000',11)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)), '.', ''))~"}}}},
    {3, 3, 2018, 2020,
     {{{"G", Texto,
        R"~(REPLACE((RIGHT(substring(CONDIA_TCE.CODRE from 1 for 8)||'000',11)||)~"
        R"~((CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)), '.', ''))~"}}}},
    {3, 3, 2021, kAnoMax,
     {{{"G", Texto,
        R"~(REPLACE((RIGHT(substring(CONDIA_TCE.CODRE from 1 for 8)||'000',11)||(CONDIA_TCE.FONRO)), '.', ''))~"}}}},

    {4, 4, kAnoMin, 2014,
     {{{"G", Texto,
        R"~(REPLACE((CONDIA_TCE.ANO_DOC||CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||)~"
        R"~(SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||VINCODIGO.VINCODIGO_TCE),'.','') )~"}}}},
    {4, 4, 2015, 2020,
     {{{"G", Texto,
        R"~(REPLACE((CONDIA_TCE.ANO_DOC||CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||)~"
        R"~(SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)),'.','') )~"}}}},
    {4, 4, 2021, kAnoMax,
     {{{"G", Texto,
        R"~(REPLACE((CONDIA_TCE.ANO_DOC||CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||)~"
        R"~(SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.FONRO)),'.','') )~"}}}},

    {5, 5, kAnoMin, 2014,
     {{{"G", Texto,
        R"~(REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||)~"
        R"~(VINCODIGO.VINCODIGO_TCE||CONDIA_TCE.ANO_DOC),'.','') )~"}}}},
    {5, 5, 2015, 2020,
     {{{"G", Texto,
        R"~(REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||)~"
        R"~((CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)||CONDIA_TCE.ANO_DOC),'.','') )~"}}}},
    {5, 5, 2021, kAnoMax,
     {{{"G", Texto,
        R"~(REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for 9)||)~"
        R"~((CONDIA_TCE.FONRO)||CONDIA_TCE.ANO_DOC),'.','') )~"}}}},

    {7, 7, kAnoMin, 2014, {{{"G", Texto, R"~(VINCODIGO.VINCODIGO_TCE )~"}}}},
    {7, 7, 2015, 2020, {{{"G", Texto, R"~((CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO) )~"}}}},
    {7, 7, 2021, kAnoMax, {{{"G", Texto, R"~((CONDIA_TCE.FONRO) )~"}}}},
};

// Types 0 and 1 share their columns but not their key. The type 0 key ends with an alias, AS ISF,
// so it can stand in a select list but not inside a larger expression; those of types 1 and 6 have
// no alias. The type 6 key pads each part: BANCO 1, AGENCIA 1234, DVAGENCIA 5, CONTA_XML 98765,
// DVCONTA_XML 0 and ISF F give 001, 01234, 5, 00000098765, 0 and 1, 22 characters in all. An ISF
// other than F or P adds 99 and makes it 23. Points are removed after the padding, so a part that
// holds one comes out shorter.
const Tabela kSemAno{Exercicio::Nenhum, nullptr, ", ", {}, kLinhasSemAno};
// Columns and keys are split at different years: the columns change in 2021, the keys in 2015 and
// 2021, and the type 3 key in 2018 as well. Up to 2017 that key takes the last 11 characters of
// CODRE with 000 added, so a ten-digit 1112020001 loses its first two digits and gives
// 12020001000. From 2018 CODRE is cut to eight characters first, giving 11120200000. Types 4 and 5
// build their keys from the same parts, but ANO_DOC comes first in type 4 and last in type 5.
const Tabela kPorAno{Exercicio::Inteiro, nullptr, ", ", {}, kLinhasPorAno};

// Type 6 lies between the two ranges that read the exercise, so kPorAno takes two steps; a single
// one from 2 to 7 would make type 6 depend on an exercise it has no use for. Types 2 to 5 and 7
// have no row in kSemAno, which leaves all three of their modes to the later steps. A type added
// to kPorAno must also fall within one of those ranges.
const Etapa kEtapas[] = {
    {kTipoMin, kTipoMax, "*", &kSemAno},
    {2, 5, "A|S|G", &kPorAno},
    {7, 7, "A|S|G", &kPorAno},
};

} // namespace

// For type 2, "G" and exercise 2021, an entry with CDFUNCAO 10, CDSUBFUNCAO 301, CDCATEC
// 3.3.90.30.01 and FONRO 500 gives 10301339030500: CDCATEC is cut to nine characters and then
// loses its points. The parts of this key are not padded, so a shorter code gives a shorter key,
// and one null part makes the whole key null. For 2014 the last part would be
// VINCODIGO.VINCODIGO_TCE, so the query must then also have the VINCODIGO table.
bool GetCamposContaCorrentePE(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // Type and mode are passed on as received; the limits on them are those of the steps and rows
    // above.
    return ResolveEtapas(kEtapas, exercicio, TipoCC, Modo, Resultado);
}
