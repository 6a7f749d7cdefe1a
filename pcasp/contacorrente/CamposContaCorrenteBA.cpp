// Current-account columns of the BA chart: exercises up to 2015 and from 2016 (types laid out
// differently); modes "A" and "S" only.
#include "pcasp/contacorrente/CamposContaCorrente.h"

using namespace contacorrente;

namespace {

using enum Forma;

// Last exercise in which type 8 ends at DATA_XML. The other types of the older layout are not
// split at this year.
constexpr int k2013 = 2013;
// From this exercise type 8 also carries NUMEROATO and TIPOATO. It must directly follow k2013, or
// an exercise between the two would have no row for type 8.
constexpr int k2014 = 2014;
// Closes the older numbering of types; apart from type 99, no row crosses from this exercise into
// the next.
constexpr int k2015 = 2015;
// Opens the newer numbering, in which the same type number can mean other columns. Type 3 gives
// FORN_TIPO, FORN_IDENT in 2015 but FONGRUPO, VINGRUPO, VINCODIGO in 2016, so a type is meaningful
// only together with its exercise.
constexpr int k2016 = 2016;

// Several layouts moved to another number in 2016: the list of type 0 became type 1, type 1 became
// 3, type 3 became 6 and 7, type 7 became 4, and type 28 became 8, while types 2 and 5 kept
// theirs. Numbers are not continuous: up to 2015 there is no row for 9 to 18 or 26, and from 2016
// none for 12, 13, 15, 16 or 19 to 98. "S" is mostly "=A"; it is written out where {ISF} must
// replace the plain column name, since "=A" would carry over the bare name.
const Linha kLinhas[] = {
    // Exercises up to 2015.
    {0, 0, kAnoMin, k2015, {{{"A", Lista, "UG, BALCO, ISF"}, {"S", Select, "UG, BALCO, {ISF}"}}}},
    {1, 1, kAnoMin, k2015, {{{"A", Lista, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO"}, {"S", Select, "=A"}}}},
    {2, 2, kAnoMin, k2015,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML"}, {"S", Select, "=A"}}}},
    {3, 3, kAnoMin, k2015, {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    {4, 4, kAnoMin, k2015, {{{"A", Lista, "UG, BALCO, CODRE"}, {"S", Select, "=A"}}}},
    {5, 5, kAnoMin, k2015, {{{"A", Lista, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO"}, {"S", Select, "=A"}}}},
    {6, 6, kAnoMin, k2015,
     {{{"A", Lista, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, MES"}, {"S", Select, "=A"}}}},
    {7, 7, kAnoMin, k2015,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO"},
       {"S", Select, "=A"}}}},
    {8, 8, kAnoMin, k2013,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, DATA_XML"},
       {"S", Select, "=A"}}}},
    {8, 8, k2014, k2015,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO, DATA_XML, NUMEROATO, TIPOATO"},
       {"S", Select, "=A"}}}},
    {19, 19, kAnoMin, k2015,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT, AD_PERIODO"},
       {"S", Select, "=A"}}}},
    {20, 21, kAnoMin, k2015,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT"},
       {"S", Select, "=A"}}}},
    {22, 24, kAnoMin, k2015,
     {{{"A", Lista, "UG, BALCO, ANO_CONV, NUMCONV, DATA_XML, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    {25, 25, kAnoMin, k2015,
     {{{"A", Lista, "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    {27, 27, kAnoMin, k2015,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO"},
       {"S", Select, "=A"}}}},
    {28, 28, kAnoMin, k2015, {{{"A", Lista, "UG, BALCO, CODLO, UO, UE, NDOC, ANO_DOC"}, {"S", Select, "=A"}}}},
    {29, 29, kAnoMin, k2015,
     {{{"A", Lista, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC"}, {"S", Select, "=A"}}}},
    {30, 30, kAnoMin, k2015, {{{"A", Lista, "UG, BALCO, ORGAORECEBEDOR"}, {"S", Select, "=A"}}}},
    {31, 31, kAnoMin, k2015,
     {{{"A", Lista, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO"},
       {"S", Select, "=A"}}}},
    {32, 32, kAnoMin, k2015, {{{"A", Lista, "UG, BALCO, ORGAOCONCESSOR"}, {"S", Select, "=A"}}}},
    {33, 33, kAnoMin, k2015,
     {{{"A", Lista, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES"},
       {"S", Select, "=A"}}}},
    {34, 34, kAnoMin, k2015,
     {{{"A", Lista,
        "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES, ANO_DOC, CODCONTRIBUICAO"},
       {"S", Select, "=A"}}}},
    {35, 35, kAnoMin, k2015,
     {{{"A", Lista,
        "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT, DATA_XML"},
       {"S", Select, "=A"}}}},

    // Exercises from 2016 (type 0 has no row).
    {1, 1, k2016, kAnoMax, {{{"A", Lista, "UG, BALCO, ISF"}, {"S", Select, "UG, BALCO, {ISF}"}}}},
    {2, 2, k2016, kAnoMax,
     {{{"A", Lista, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML"}, {"S", Select, "=A"}}}},
    {3, 3, k2016, kAnoMax, {{{"A", Lista, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO"}, {"S", Select, "=A"}}}},
    {4, 4, k2016, kAnoMax,
     {{{"A", Lista,
        "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
        "VINCODIGO"},
       {"S", Select, "=A"}}}},
    {5, 5, k2016, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO"}, {"S", Select, "=A"}}}},
    {6, 7, k2016, kAnoMax, {{{"A", Lista, "UG, BALCO, FORN_TIPO, FORN_IDENT"}, {"S", Select, "=A"}}}},
    {8, 8, k2016, kAnoMax, {{{"A", Lista, "UG, BALCO, CODLO, UO, UE, NDOC, ANO_DOC"}, {"S", Select, "=A"}}}},
    // Type 9 selects the plain ISF column, without the CONPLA_TCE fallback.
    {9, 9, k2016, kAnoMax, {{{"A", Lista, "UG, BALCO, FONGRUPO, ISF"}, {"S", Select, "=A"}}}},
    {10, 11, k2016, kAnoMax, {{{"A", Lista, "UG, BALCO, FONGRUPO"}, {"S", Select, "=A"}}}},
    {14, 14, k2016, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET"},
       {"S", Select, "=A"}}}},
    {17, 18, k2016, kAnoMax,
     {{{"A", Lista, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO"}, {"S", Select, "=A"}}}},

    // Both branches.
    {99, 99, kAnoMin, kAnoMax, {{{"A", Lista, "UG, BALCO, FICHA_DES"}, {"S", Select, "=A"}}}},
};

// Exercicio::Inteiro is required because the year decides between the two numberings, and it also
// applies to type 99, whose row is open on both sides. No items are declared, so the {ISF} used by
// type 0 up to 2015 and type 1 from 2016 is not defined in this table.
const Tabela kTabela{Exercicio::Inteiro, nullptr, ", ", {}, kLinhas};

} // namespace

// The exercise must be the one the type number was taken from. Type 0 with 2016, or type 19 with
// 2016, finds no row, although both are answered for 2015.
bool GetCamposContaCorrenteBA(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // An exercise that cannot be converted throws through this call, which differs from a type or
    // mode that merely has no entry.
    return ResolveTabela(kTabela, exercicio, TipoCC, Modo, Resultado);
}
