/*
 * Turns the text of a date edit into a normalised text and a date, with day counts and month
 * arithmetic beside it. AoSair runs the main path: Normaliza puts the parts at fixed columns,
 * Analisa cuts them out by position, Impossivel and Valida judge them, and Completa fills the
 * gaps. A part of 0 means missing throughout. The functions keep no state between calls, and the
 * current date comes in as a parameter.
 */
#include "platform/ui/EvDateRegras.h"

#include <QStringList>

namespace evdate {

namespace {
const QDate kZero(1899, 12, 30);

int numero(const QString& s)
{
    QString limpo;
    for (const QChar c : s)
        if (c != u' ')
            limpo += c;
    bool ok = false;
    // A part that is empty or not a number becomes 0, which the callers treat as missing.
    const int v = limpo.toInt(&ok);
    return ok ? v : 0;
}
} // namespace

QString FormatoExibicao(QChar sep, bool century)
{
    return QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + (century ? QStringLiteral("yyyy") : QStringLiteral("yy"));
}

QString Mascara(QChar sep, bool century, QChar baseChar)
{
    return QStringLiteral("00") + sep + QStringLiteral("00") + sep + (century ? QStringLiteral("0000") : QStringLiteral("00"))
           + u';' + baseChar;
}

QString Normaliza(const QString& texto, QChar sep, int overCentury, const QDate& hoje)
{
    QString s;
    for (const QChar c : texto)
        if ((c >= u'0' && c <= u'9') || c == sep)
            s += c;
    // Two more separators make the split yield at least three parts: "5" becomes "5//".
    s += sep;
    s += sep;
    const QStringList partes = s.split(sep);
    // Keeps the last two characters: "5" gives "05", "123" gives "23", an empty part "00".
    const QString dia = (QStringLiteral("00") + partes.value(0)).right(2);
    const QString mes = (QStringLiteral("00") + partes.value(1)).right(2);
    QString ano = partes.value(2);
    if (ano.isEmpty())
        ano = QStringLiteral("0000");
    // The leading digits come from the base year. With 2025 and a pivot of 50, "30" gives 2030,
    // "75" drops the base to 1925 and gives 1975, and "5" gives 2025. A pivot of 0 turns the step
    // back off.
    if (ano.size() < 4) {
        int base = hoje.year();
        if (overCentury != 0 && ano.toInt() > overCentury && ano.size() <= 2)
            base -= 100;
        const QString b = QStringLiteral("%1").arg(base, 4, 10, QLatin1Char('0'));
        ano = b.left(4 - ano.size()) + ano;
    }
    return dia + sep + mes + sep + ano;
}

Partes Analisa(const QString& texto, bool seculoCurto, const QDate& hoje)
{
    Partes p;
    // The columns are fixed, so day and month must already have two digits; positions 2 and 5 hold
    // the separators and are skipped.
    p.dia = numero(texto.mid(0, 2));
    p.mes = numero(texto.mid(3, 2));
    p.ano = numero(texto.mid(6, 4));
    if (seculoCurto && texto.size() == 8)
        p.ano += (hoje.year() / 100) * 100;
    return p;
}

bool EmBranco(const QString& texto)
{
    // Zeros count as blank, so the "00/00/0000" that Normaliza makes from an empty mask passes as
    // empty.
    for (const QChar c : texto)
        if (c >= u'1' && c <= u'9')
            return false;
    return true;
}

int DiasNoMes(int mes, int ano)
{
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes < 1 || mes > 12)
        return 0;
    // A missing year (0) gives February 28 days.
    if (mes == 2 && QDate::isLeapYear(ano) && ano > 0)
        return 29;
    return dias[mes - 1];
}

bool Valida(const Partes& p)
{
    return p.dia >= 1 && p.mes >= 1 && p.mes <= 12 && p.ano >= 1 && p.dia <= DiasNoMes(p.mes, p.ano);
}

QDate DataDoTexto(const QString& texto, bool seculoCurto, const QDate& hoje)
{
    if (EmBranco(texto))
        return QDate();
    const Partes p = Analisa(texto, seculoCurto, hoje);
    if (!Valida(p))
        return QDate();
    return QDate(p.ano, p.mes, p.dia);
}

QString Completa(const QString& texto, QChar sep, bool century, bool seculoCurto, const QDate& hoje)
{
    Partes p = Analisa(texto, seculoCurto, hoje);
    if (p.ano == 0)
        p.ano = hoje.year();
    if (p.mes == 0)
        p.mes = hoje.month();
    if (p.mes > 12)
        p.mes = 12;
    if (p.dia == 0)
        p.dia = hoje.day();
    // Year and month must be settled before this, as the last day depends on both: "31/02/0000"
    // completed in 2025 becomes 28/02/2025.
    const int ultimo = DiasNoMes(p.mes, p.ano);
    if (p.dia > ultimo)
        p.dia = ultimo;
    return QDate(p.ano, p.mes, p.dia).toString(FormatoExibicao(sep, century));
}

bool Impossivel(const Partes& p)
{
    if (p.mes > 12 || p.dia > 31)
        return true;
    // With a part missing the date is not yet impossible: 31/02 without a year passes here and is
    // left to Valida and Completa.
    return p.dia >= 1 && p.mes >= 1 && p.ano >= 1 && p.dia > DiasNoMes(p.mes, p.ano);
}

Saida AoSair(const QString& texto, QChar sep, bool century, int overCentury, bool assumeDefault,
             bool seculoCurto, const QDate& hoje, const Faixa& faixa)
{
    const QString n = Normaliza(texto, sep, overCentury, hoje);
    if (EmBranco(n))
        return {true, n};
    const Partes p = Analisa(n, seculoCurto, hoje);
    // Must come before Completa, which would quietly turn 31/04/2025 into 30/04/2025.
    if (Impossivel(p))
        return {false, n};
    if (!Valida(p) && !assumeDefault)
        return {false, n};
    const QString r = Completa(n, sep, century, seculoCurto, hoje);
    // Reading the year back from the completed text holds a year filled in from hoje to the range
    // too.
    const int ano = Analisa(r, seculoCurto, hoje).ano;
    if (ano < faixa.anoMinimo || ano > faixa.anoMaximo)
        return {false, n};
    return {true, r};
}

QString TextoColado(const QString& texto, QChar sep, int overCentury, const QDate& hoje)
{
    QStringList partes;
    QString atual;
    for (const QChar c : texto.trimmed()) {
        if (c >= u'0' && c <= u'9') {
            atual += c;
        } else if (!atual.isEmpty()) {
            partes << atual;
            atual.clear();
        }
    }
    if (!atual.isEmpty())
        partes << atual;
    // A single run of digits is cut by length: "010325" gives 01, 03 and 25.
    if (partes.size() == 1) {
        const QString d = partes.first();
        if (d.size() == 8 || d.size() == 6)
            partes = {d.left(2), d.mid(2, 2), d.mid(4)};
        else if (d.size() == 4)
            partes = {d.left(2), d.mid(2, 2)};
        else
            return d;
    }
    // A year-first text such as "2025-03-01" fails here, its first part being too long, and
    // returns as "20250301".
    if (partes.size() < 2 || partes.size() > 3 || partes.at(0).size() > 2 || partes.at(1).size() > 2
        || partes.value(2).size() > 4)
        return partes.join(QString());
    return Normaliza(partes.join(sep), sep, overCentury, hoje);
}

double ParaValor(const QDate& d)
{
    return d.isValid() ? static_cast<double>(kZero.daysTo(d)) : DataVazia;
}

QDate DeValor(double v)
{
    // Not a number, or beyond 1e8 days (as FromTDateTime): no date.
    if (!(v > DataVazia && v < 1e8))
        return QDate();
    // The cast drops the time of day, towards zero: 45000.75 gives day 45000.
    return kZero.addDays(static_cast<qint64>(v));
}

QVector<QDate> GradeCalendario(const QDate& ativa)
{
    const QDate primeiro(ativa.year(), ativa.month(), 1);
    // dayOfWeek() is 7 for Sunday, so the remainder is the number of days back to Sunday: 1 March
    // 2025, a Saturday, goes back 6 days to 23 February.
    const QDate domingo = primeiro.addDays(-(primeiro.dayOfWeek() % 7));
    QVector<QDate> dias;
    dias.reserve(42);
    for (int i = 0; i < 42; ++i)
        dias << domingo.addDays(i);
    return dias;
}

QDate MoveMeses(const QDate& d, int meses)
{
    // Counts months with January as 0, so year ends carry over: January 2025 less one is 24299,
    // which splits into 2024 and month 12.
    int total = d.year() * 12 + (d.month() - 1) + meses;
    const int ano = total / 12;
    const int mes = total % 12 + 1;
    return QDate(ano, mes, qMin(d.day(), DiasNoMes(mes, ano)));
}

} // namespace evdate
