// Date-edit rules: any typed text is normalised, read and completed without fault; a completed
// text is a date; the calendar grid and month moves keep their shape.
#include "fuzz/FuzzCheck.h"
#include "platform/ui/EvDateRegras.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace evdate;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider p(data, size);
    const QChar seps[] = {u'/', u'-', u'.', u' '};
    const QChar sep = seps[p.ConsumeIntegralInRange(0, 3)];
    const bool century = p.ConsumeBool();
    const bool seculoCurto = p.ConsumeBool();
    const bool assumeDefault = p.ConsumeBool();
    const int overCentury = p.ConsumeIntegralInRange(0, 99);
    // The largest offset, 80000 days, gives 13 January 2119, so the reference day falls on either
    // side of a century change.
    const QDate hoje = QDate(1900, 1, 1).addDays(p.ConsumeIntegralInRange(0, 80000));
    // The largest offset gives 3 November 9999. The 42 consecutive days checked below must hold 1
    // November, so they end by 12 December and stay within four-digit years.
    const QDate ativa = QDate(1, 1, 1).addDays(p.ConsumeIntegralInRange(0, 3652000));
    const int meses = p.ConsumeIntegralInRange(-1200, 1200);
    const double valor = p.ConsumeFloatingPoint<double>();
    // Takes all the bytes left, so a new fuzzed value has to be drawn before this line.
    const QString texto = FuzzText(p.ConsumeRemainingBytesAsString());

    const QString normal = Normaliza(texto, sep, overCentury, hoje);
    const Partes partes = Analisa(normal, seculoCurto, hoje);
    const QDate lida = DataDoTexto(normal, seculoCurto, hoje);
    // Checked in both directions: a valid reading that is refused fails just like an invalid one
    // that is let through.
    FUZZ_CHECK(lida.isValid() == (!EmBranco(normal) && Valida(partes)));
    if (lida.isValid())
        FUZZ_CHECK(lida == QDate(partes.ano, partes.mes, partes.dia));

    const Saida saida = AoSair(texto, sep, century, overCentury, assumeDefault, seculoCurto, hoje);
    if (saida.aceita && !EmBranco(saida.texto) && century)
        FUZZ_CHECK(DataDoTexto(saida.texto, false, hoje).isValid());

    const QVector<QDate> grade = GradeCalendario(ativa);
    // Six weeks of seven days; Qt numbers Sunday as 7.
    FUZZ_CHECK(grade.size() == 42 && grade.first().dayOfWeek() == 7);
    for (int i = 1; i < grade.size(); ++i)
        FUZZ_CHECK(grade[i - 1].daysTo(grade[i]) == 1);
    FUZZ_CHECK(grade.contains(QDate(ativa.year(), ativa.month(), 1)));

    const QDate movida = MoveMeses(ativa, meses);
    if (movida.isValid()) {
        // Years and months are compared as one month count: January 2024 moved by -1 to December
        // 2023 gives 24288 - 24289 = -1.
        FUZZ_CHECK((movida.year() * 12 + movida.month()) - (ativa.year() * 12 + ativa.month()) == meses);
        FUZZ_CHECK(movida.day() <= ativa.day());
    }

    FUZZ_CHECK(DeValor(ParaValor(ativa)) == ativa);
    // A double may carry a time of day that the date drops, so the dates are compared, not the
    // values.
    const QDate deValor = DeValor(valor);
    if (deValor.isValid())
        FUZZ_CHECK(deValor == DeValor(ParaValor(deValor)));
    return 0;
}
