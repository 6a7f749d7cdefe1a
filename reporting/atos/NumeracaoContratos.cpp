/*
 * Works out the numbers under which contracts, terms and agreements are sent, as functions of
 * their arguments with no shared state. The contract functions choose between the first-layout
 * number, the contract's number with its short year, and the code; they differ in the order of the
 * tests and in what counts as empty. NumeracaoEtalvor decides by year whether the number with the
 * short year may be used. LeTermo turns a term's text into the pair that the term and agreement
 * functions append.
 */
#include "reporting/atos/NumeracaoContratos.h"

#include "reporting/core/LayoutEtalvor.h"

namespace contratos {

namespace {

#define Q QStringLiteral

QString aparaControles(const QString& t)
{
    qsizetype i = 0, f = t.size();
    while (i < f && t.at(i).unicode() <= u' ')
        ++i;
    while (f > i && t.at(f - 1).unicode() <= u' ')
        --f;
    return t.mid(i, f - i);
}

// Whole number of decimal digits with an optional sign; nothing otherwise.
std::optional<qint64> inteiro(const QString& t)
{
    bool ok = false;
    const QString s = aparaControles(t);
    if (s.isEmpty())
        return std::nullopt;
    // A sign passes only in first place. A lone sign gets through this loop and is refused by
    // toLongLong, as is a number beyond 64 bits.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!c.isDigit() && !(i == 0 && (c == u'-' || c == u'+')))
            return std::nullopt;
    }
    const qint64 v = s.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString comAno(int aAno, const QString& aContratoNum)
{
    return aContratoNum + u'/' + AnoCurto(QString::number(aAno));
}

} // namespace

bool Branco(const QString& aTexto)
{
    return aparaControles(aTexto).isEmpty();
}

QString AnoCurto(const QString& aAno)
{
    return aAno.mid(2, 2);
}

std::optional<TTermo> LeTermo(const QString& aTermo)
{
    // The character at index 5, the slash of "00002/25", is skipped and not tested. A text too
    // short for the second part leaves it empty, which inteiro refuses.
    const auto numero = inteiro(aTermo.mid(0, 5));
    const auto ano = inteiro(aTermo.mid(6, 2));
    if (!numero || !ano)
        return std::nullopt;
    return TTermo{*numero, *ano};
}

QString NumeroContrato(const QString& aXml, int aAno, const QString& aContratoNum, const QString& aCodigo)
{
    if (!Branco(aXml))
        return aXml;
    if (NumeracaoEtalvor(aAno))
        return comAno(aAno, aContratoNum);
    return aCodigo;
}

QString NumeroContratoSituacao(const QString& aXml, int aAno, const QString& aContratoNum, const QString& aCodigo)
{
    // A text of spaces only counts as a number here and is returned as it is, where NumeroContrato
    // would go on to the year test.
    if (!aXml.isEmpty())
        return aXml;
    if (NumeracaoEtalvor(aAno))
        return comAno(aAno, aContratoNum);
    return aCodigo;
}

QString NumeroContratoMedicao(const QString& aXml, int aAno, const QString& aContratoNum, const QString& aCodigo)
{
    // The two tests on aXml exclude each other, so the result equals that of NumeroContrato for
    // the same arguments.
    if (NumeracaoEtalvor(aAno) && Branco(aXml))
        return comAno(aAno, aContratoNum);
    if (!Branco(aXml))
        return aXml;
    return aCodigo;
}

QString NumeroContratoPublicacao(int aAno, const QString& aContratoNum, const QString& aCodigo)
{
    return NumeracaoEtalvor(aAno) ? comAno(aAno, aContratoNum) : aCodigo;
}

TNumeroTermo NumeroTermo(bool aApostila, const QString& aXml, int aAno, const QString& aContratoNum,
                         const QString& aCodigo, const TTermo& aTermo)
{
    const QString letra = aApostila ? Q("P") : Q("A");
    const QString n = QString::number(aTermo.Numero);
    const QString y = QString::number(aTermo.Ano);
    TNumeroTermo r;
    // The first test that holds decides. Without aXml, contract 15 of 2025 with apostille 2 of 25
    // gives "15/25P2/25". For amendments the length of aXml matters: "1234/24" has seven
    // characters and gives "1234/24A2", without the term's year, while "12/24" gives "12/24A2/25".
    if (NumeracaoEtalvor(aAno) && aXml.isEmpty())
        r.Contrato = comAno(aAno, aContratoNum) + letra + n + u'/' + y;
    else if (aApostila && !aXml.isEmpty())
        r.Contrato = aXml + Q("P") + n + u'/' + y;
    else if (!aApostila && aXml.size() > 6)
        r.Contrato = aXml + Q("A") + n;
    else if (!aApostila && !aXml.isEmpty())
        r.Contrato = aXml + Q("A") + n + u'/' + y;
    else
        r.Contrato = aCodigo + letra + n + u'/' + y;

    // Chooses the same source as the prefix above, so a term's number starts with the contract
    // number given here; a change to one chain belongs in the other too.
    if (NumeracaoEtalvor(aAno) && aXml.isEmpty())
        r.ContratoSuperior = comAno(aAno, aContratoNum);
    else if (!aXml.isEmpty())
        r.ContratoSuperior = aXml;
    else
        r.ContratoSuperior = aCodigo;
    return r;
}

QString NumeroConvenioAditamento(const QString& aNumConv, const TTermo& aTermo)
{
    return aNumConv + u'A' + QString::number(aTermo.Numero) + u'/' + QString::number(aTermo.Ano);
}

} // namespace contratos
