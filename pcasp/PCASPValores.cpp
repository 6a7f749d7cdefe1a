/*
 * Converts state codes to enum values and back, and builds the table keys of expense natures and
 * revenue codes. The position of a code in the state list is its enum value, and the same number
 * indexes the width tables, so the three orders must agree. An expense nature is split once and
 * joined again on request, while a revenue code keeps its text until a key is asked for.
 */
#include "pcasp/PCASPValores.h"

#include "pcasp/contacorrente/CamposContaCorrente.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace {

const QStringList& CodigosUF()
{
    static const QStringList codigos = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
        QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
        QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
        QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    return codigos;
}

using Larguras = std::array<int, kQtdPCASPUF>;
//                                AC  AL  AM AP BA  CE  DF ES GO MA  MG MS  MT  PA  PB PE PI PR  RJ  RN  RO  RR RS  SC SE SP  TO
constexpr Larguras kAte2017 =    { 8, 16, 8, 8, 8,  8,  8, 8, 8, 8,  8, 8,  10, 10, 8, 8, 8, 12, 8,  8,  14, 8, 14, 8, 8, 8,  16};
// Against the band before, AL is the one width that shrinks, from 16 to 14.
constexpr Larguras k2018 =       {10, 14, 8, 8, 12, 10, 8, 8, 8, 8,  8, 8,  14, 10, 8, 8, 8, 14, 8,  10, 14, 8, 14, 8, 8, 8,  16};
// Differs from 2018 in RJ and SP, which both go from 8 to 10.
constexpr Larguras k2019a2020 =  {10, 14, 8, 8, 12, 10, 8, 8, 8, 8,  8, 8,  14, 10, 8, 8, 8, 14, 10, 10, 14, 8, 14, 8, 8, 10, 16};
// Differs from the band before in MA, now 10, and MS, now 12.
constexpr Larguras kDe2021 =     {10, 14, 8, 8, 12, 10, 8, 8, 8, 10, 8, 12, 14, 10, 8, 8, 8, 14, 10, 10, 14, 8, 14, 8, 8, 10, 16};

} // namespace

std::optional<TPCASPUF> StrToPCASPUF(const QString& UF)
{
    // Blanks are not trimmed, so " SP" gives no value.
    const int i = CodigosUF().indexOf(UF.toUpper());
    if (i < 0)
        return std::nullopt;
    return static_cast<TPCASPUF>(i);
}

QString PCASPUFToStr(TPCASPUF Uf)
{
    return CodigosUF().at(static_cast<int>(Uf));
}

TCatec::TCatec(const QString& Value)
{
    static const QRegularExpression separadores(QStringLiteral("[. ]"));
    // Empty parts are dropped and do not hold their place: "3..90" puts 90 in Grupo. A code
    // without separators goes whole into Categoria.
    const QStringList partes = Value.split(separadores, Qt::SkipEmptyParts);
    QString* campos[] = {&Categoria, &Grupo, &Modalidade, &Elemento, &Desdobro};
    for (int i = 0; i < partes.size(); ++i) {
        // Parts from the sixth on are joined without dots, so "3.3.90.39.00.01.02" ends with the
        // sub-element "0102".
        if (i < 5)
            *campos[i] = partes.at(i);
        else
            Subdesdobro += partes.at(i);
    }
}

QString TCatec::ToString() const
{
    QString r = Categoria + u'.' + Grupo + u'.' + Modalidade + u'.' + Elemento;
    if (!Desdobro.isEmpty())
        r += u'.' + Desdobro;
    if (!Subdesdobro.isEmpty())
        r += u'.' + Subdesdobro;
    return r;
}

QString TCatec::ToString(TPCASPUF Uf, const QString& /*_Exerc*/) const
{
    // For RO, 3.3.90.39.00 becomes "33903900" plus "000000", 14 digits in all.
    return Categoria + Grupo + Modalidade + Elemento + Desdobro
           + (Subdesdobro.isEmpty() ? SubdesdobroPadrao(Uf) : Subdesdobro);
}

QString TCatec::SubdesdobroPadrao(TPCASPUF Uf)
{
    switch (Uf) {
    case TPCASPUF::UfAL:
    case TPCASPUF::UfTO:
        return QStringLiteral("00000000");
    case TPCASPUF::UfRO:
    case TPCASPUF::UfRS:
        return QStringLiteral("000000");
    case TPCASPUF::UfMT:
    case TPCASPUF::UfPA:
    case TPCASPUF::UfPR:
        return QStringLiteral("0000");
    default:
        return QStringLiteral("00");
    }
}

int TCodre::Tamanho(TPCASPUF Uf, int Ano)
{
    const Larguras& t = Ano >= 2021 ? kDe2021 : Ano >= 2019 ? k2019a2020 : Ano == 2018 ? k2018 : kAte2017;
    return t.at(static_cast<size_t>(Uf));
}

QString TCodre::ToString(TPCASPUF Uf, const QString& _Exerc) const
{
    const int ano = contacorrente::ExercicioInteiro(_Exerc);
    QString r = Codre;
    // The dots go first because the width counts digits. For SP, "1.7.1.8.01.2.1.00.00" gives
    // "17180121" in 2018 and "1718012100" in 2019. A shorter code is not padded.
    r.remove(u'.');
    return r.left(Tamanho(Uf, ano));
}
