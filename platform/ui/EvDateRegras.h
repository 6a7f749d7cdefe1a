#pragma once
// The rules of the date edits: normalising a typed text, parsing, validity, completion on leaving,
// the empty date and the 42 days of the popup calendar. `hoje` is the current date.
#include <QChar>
#include <QDate>
#include <QString>
#include <QVector>

namespace evdate {

// The empty date: one day before 0001-01-01 on the day count where 1899-12-30 is day 0.
inline constexpr double DataVazia = -693594.0;

struct Partes {
    int dia = 0;
    int mes = 0;
    int ano = 0;
};

// Display format: dd/mm/yyyy, or dd/mm/yy without century.
QString FormatoExibicao(QChar sep, bool century);
// Edit mask of the masked line edit ("00/00/0000;_" with the defaults).
QString Mascara(QChar sep, bool century, QChar baseChar);

// Keeps digits and separators, pads day and month to two digits, completes a short year from the
// current one (OverCentury as pivot).
QString Normaliza(const QString& texto, QChar sep, int overCentury, const QDate& hoje);
// Day from characters 1-2, month 4-5, year 7-10 (blanks removed, 0 when empty). With
// `seculoCurto`, an 8-character text (two-digit year) gets the current century added.
Partes Analisa(const QString& texto, bool seculoCurto, const QDate& hoje);
// No digit from 1 to 9.
bool EmBranco(const QString& texto);
bool Valida(const Partes& p);
int DiasNoMes(int mes, int ano);
// The date of a text (already normalised); an invalid QDate for a blank or invalid text.
QDate DataDoTexto(const QString& texto, bool seculoCurto, const QDate& hoje);
// The completed form: year 0 -> current year, month 0 -> current month, month > 12 -> 12,
// day 0 -> current day, a day past the month's end -> its last day; in the display format.
QString Completa(const QString& texto, QChar sep, bool century, bool seculoCurto, const QDate& hoje);
// The separator of the edits: the one of the pt-BR locale, whatever the machine's.
inline constexpr char16_t Separador = u'/';

// The years an edit takes.
struct Faixa {
    int anoMinimo = 1900;
    int anoMaximo = 2099;
};

// A date complete in its three parts that no calendar holds: a month above 12, a day above 31 or
// past the month's end. Such a date is refused, never completed.
bool Impossivel(const Partes& p);

// What leaving the control does with a typed text.
struct Saida {
    bool aceita = true;   // false: the date is rejected and the focus stays
    QString texto;        // the text left in the control
};
// A blank text is kept; an impossible date, or a year outside `faixa`, is rejected; a date missing
// a part is completed when `assumeDefault` is on, rejected otherwise.
Saida AoSair(const QString& texto, QChar sep, bool century, int overCentury, bool assumeDefault,
             bool seculoCurto, const QDate& hoje, const Faixa& faixa = {});

// A pasted text as the masked edit takes it: day, month and year given with any separators
// ("1/3/2025", "01-03-2025", "1.3.25") or as digits only ("01032025", "010325", "0103"), day first.
// Without a readable day, month and year, the digits as pasted.
QString TextoColado(const QString& texto, QChar sep, int overCentury, const QDate& hoje);

// Day count with 1899-12-30 as day 0 (the empty date for an invalid QDate) and back; a value that
// is no date (the empty date or below, NaN, 1e8 days or more) gives an invalid QDate.
double ParaValor(const QDate& d);
QDate DeValor(double v);

// The 42 days of the calendar of the month of `ativa`: six weeks from the Sunday on or before the
// first day of the month.
QVector<QDate> GradeCalendario(const QDate& ativa);
// `meses` months forward or back, the day cut to the last day of the new month.
QDate MoveMeses(const QDate& d, int meses);

} // namespace evdate
