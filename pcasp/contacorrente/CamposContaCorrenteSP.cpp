// Current-account columns of the standard chart ("SP", also "GO"): modes "A" and "S" for types 0
// to 38. Only types 2, 8, 9, 22 to 24, 27 and 30 read the exercise (in every mode); the others
// answer whatever it holds. CA_COMPLETO is never selected, it stands only in field lists;
// NATCONTRAPARTIDA is selected by types 30 (from 2020) and 36 without being in their field lists.
#include "pcasp/contacorrente/CamposContaCorrenteEtapas.h"

using namespace contacorrente;

namespace {

using enum Forma;

using Respostas = std::array<Resposta, 6>;

// Shared by types 10, 11, 15, 16, 17 and 29, so an edit here changes all six. To change type 16
// alone, split the row 15 to 17 into three and give 16 its own answers. Types 14 and 28 look alike
// but keep rows of their own: 14 has no CODLO, and 28 has no DATA_XML and puts NDOC before
// ANO_DOC.
const Respostas kDocumento = {{{"A", Lista, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC"}, {"S", Select, "=A"}}};
// Types 20 and 21: the columns of kDocumento, then FORN_TIPO and FORN_IDENT. Type 19 starts the
// same way but ends with AD_PERIODO, which is why it is written out in its own row instead of
// sharing this one.
const Respostas kFornecedorDocumento = {
    {{"A", Lista, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}};
// Types 22 to 24 up to 2020. The list holds no CA_COMPLETO, so "S" can simply repeat "A" here,
// which the answer from 2021 cannot do.
const Respostas kConvenio2020 = {
    {{"A", Lista, "UG, BALCO, ANO_CONV, NUMCONV, DATA_XML, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}};
// Types 22 to 24 from 2021. The resource columns go in after NUMCONV, not at the end, so DATA_XML
// moves from fifth to ninth place in the field list. The list has eleven names and the fragment
// ten, since CA_COMPLETO is left out of the latter: DATA_XML is ninth in one and eighth in the
// other. Code that pairs the two by position would slip from there on; pair them by name.
const Respostas kConvenio2021 = {
    {{"A", Lista,
      "UG, BALCO, ANO_CONV, NUMCONV, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, DATA_XML, FORN_TIPO, FORN_IDENT"},
     {"S", Select, "UG, BALCO, ANO_CONV, NUMCONV, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML, FORN_TIPO, FORN_IDENT"}}};

// Types whose answer does not depend on the exercise.
const Linha kLinhasSemAno[] = {
    {0, 0, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, ISF"}, {"S", Select, "UG, BALCO, {ISF}"}}}},
    {1, 1, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO"},
       {"S", Select, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO"}}}},
    {3, 3, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    {4, 4, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, CODRE"}, {"S", Select, "=A"}}}},
    {5, 5, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO"},
       {"S", Select, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO"}}}},
    {6, 6, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, MES"},
       {"S", Select, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, MES"}}}},
    {7, 7, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, CA_COMPLETO"},
       {"S", Select,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO"}}}},
    {10, 11, kAnoMin, kAnoMax, kDocumento},
    {12, 12, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, GRUPO_DES, MES"},
       {"S", Select, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, GRUPO_DES, MES"}}}},
    {13, 13, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO"}, {"S", Select, "=A"}}}},
    {14, 14, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, UO, UE, DATA_XML, ANO_DOC, NDOC"}, {"S", Select, "=A"}}}},
    {15, 17, kAnoMin, kAnoMax, kDocumento},
    {18, 18, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, DATA_XML"},
       {"S", Select, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML"}}}},
    {19, 19, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT, AD_PERIODO"},
       {"S", Select, "=A"}}}},
    {20, 21, kAnoMin, kAnoMax, kFornecedorDocumento},
    {25, 25, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    {26, 26, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, CA_COMPLETO, PROCESSO, DATA_XML"},
       {"S", Select,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, PROCESSO, DATA_XML"}}}},
    {28, 28, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, UE, NDOC, ANO_DOC"}, {"S", Select, "=A"}}}},
    {29, 29, kAnoMin, kAnoMax, kDocumento},
    {31, 31, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO"},
       {"S", Select, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO"}}}},
    {32, 32, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, ORGAOCONCESSOR"}, {"S", Select, "=A"}}}},
    {33, 33, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES"},
       {"S", Select, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES"}}}},
    {34, 34, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES, ANO_DOC, "
        "CODCONTRIBUICAO"},
       {"S", Select,
        "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES, ANO_DOC, "
        "CODCONTRIBUICAO"}}}},
    {35, 35, kAnoMin, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, "
        "FORN_IDENT, DATA_XML"},
       {"S", Select,
        "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT, "
        "DATA_XML"}}}},
    {36, 36, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, BALCOC, DATA_XML"},
       {"S", Select, "UG, BALCO, BALCOC, NATCONTRAPARTIDA, DATA_XML"}}}},
    {37, 37, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, CONTR_GESTAO, ANO_CONTR_GESTAO, NDOC, ANO_DOC"},
       {"S", Select, "=A"}}}},
    {38, 38, kAnoMin, kAnoMax,
     {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT, CONTR_GESTAO, ANO_CONTR_GESTAO, NDOC, ANO_DOC, DATA_XML"},
       {"S", Select, "=A"}}}},
};

// Types whose answer changes with the exercise.
const Linha kLinhasPorAno[] = {
    {2, 2, kAnoMin, 2017,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML"}, {"S", Select, "=A"}}}},
    {2, 2, 2018, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO"},
       {"S", Select,
        "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO"}}}},

    // Type 8 from 2014: CA_COMPLETO after VINGRUPO, before VINCODIGO.
    {8, 8, kAnoMin, 2013,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, DATA_XML"},
       {"S", Select, "=A"}}}},
    {8, 8, 2014, 2025,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "CA_COMPLETO, VINCODIGO, DATA_XML, NUMEROATO, TIPOATO"},
       {"S", Select,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, DATA_XML, NUMEROATO, TIPOATO"}}}},
    {8, 8, 2026, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "CA_COMPLETO, VINCODIGO, DATA_XML, NUMEROATO, ATO_ANO, LEI_NUMERO, LEI_ANO"},
       {"S", Select,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, DATA_XML, NUMEROATO, ATO_ANO, LEI_NUMERO, LEI_ANO"}}}},

    {9, 9, kAnoMin, 2019,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "=A"}}}},
    {9, 9, 2020, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, CA_COMPLETO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, CONVENIO_TIPO, "
        "CONTRATO_TIPO, FORN_TIPO, FORN_IDENT"},
       {"S", Select,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, CONVENIO_TIPO, "
        "CONTRATO_TIPO, FORN_TIPO, FORN_IDENT"}}}},

    {22, 24, kAnoMin, 2020, kConvenio2020},
    {22, 24, 2021, kAnoMax, kConvenio2021},

    {27, 27, kAnoMin, 2019,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO"},
       {"S", Select, "=A"}}}},
    {27, 27, 2020, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, CA_COMPLETO, CONVENIO_TIPO"},
       {"S", Select,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, CONVENIO_TIPO"}}}},

    {30, 30, kAnoMin, 2019, {{{"A", Lista, "UG, BALCO, ORGAORECEBEDOR"}, {"S", Select, "=A"}}}},
    {30, 30, 2020, kAnoMax,
     {{{"A", Lista, "UG, BALCO, ORGAORECEBEDOR, BALCOC, DATA_XML"},
       {"S", Select, "UG, BALCO, ORGAORECEBEDOR, BALCOC, NATCONTRAPARTIDA, DATA_XML"}}}},
};

// The rows of this table leave out types 2, 8, 9, 22 to 24, 27 and 30, so for those the first step
// of kEtapas finds no row and the answer has to come from kPorAno. Keep a type in one of the two
// tables only; that way the order of the steps never decides which text is given.
const Tabela kSemAno{Exercicio::Nenhum, nullptr, ", ", {}, kLinhasSemAno};
// Reads the exercise as a whole number and picks the row by year. For each type the year ranges
// join without a gap or an overlap: for type 8, 2013 ends the first row, 2014 to 2025 is the
// second and 2026 opens the third. For a new layout, end the last row at the year before and add
// one that runs up to kAnoMax. These types have no answer from kSemAno to fall back on when the
// text is no number.
const Tabela kPorAno{Exercicio::Inteiro, nullptr, ", ", {}, kLinhasPorAno};

// The first step covers every type and mode, and the narrow ones add the types that depend on the
// year. A row in kLinhasPorAno is reached only if a step here covers its type: a row for type 25
// added there alone would never be used, because no step with kPorAno includes 25. Moving a type
// between the tables therefore takes three edits: remove the old row, add the new one and adjust
// these ranges.
const Etapa kEtapas[] = {
    {kTipoMin, kTipoMax, "*", &kSemAno},
    {2, 2, "*", &kPorAno},
    {8, 9, "*", &kPorAno},
    {22, 24, "*", &kPorAno},
    {27, 27, "*", &kPorAno},
    {30, 30, "*", &kPorAno},
};

} // namespace

// For type 23, mode "S" and exercise "2021", the first step has no row, the step 22 to 24 goes to
// kPorAno, and the row from 2021 gives the ten columns of kConvenio2021. With "2020" the same call
// gives the seven columns of kConvenio2020. Type 4 is settled by the first step as UG, BALCO,
// CODRE whatever the exercise holds.
bool GetCamposContaCorrenteSP(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // The rows of this chart define "A" and "S" only. The "*" in the steps lets any mode through
    // to the tables but adds no answer for "G", so unlike RR and SE there is no grouping fragment
    // to be had here.
    return ResolveEtapas(kEtapas, exercicio, TipoCC, Modo, Resultado);
}
