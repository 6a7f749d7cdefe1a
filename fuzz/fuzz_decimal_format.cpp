// Decimals and number and date formats: comparisons and sums are exact or raise, texts read back,
// patterns of any text format or refuse with the documented exception.
#include "fuzz/FuzzCheck.h"
#include "platform/rtl/Decimal.h"
#include "platform/rtl/Format.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

__extension__ typedef __int128 Wide;

Wide pow10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

bool cabe(Wide v)
{
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

Decimal decimal(FuzzedDataProvider& p)
{
    return Decimal(p.ConsumeIntegral<std::int64_t>(), p.ConsumeIntegralInRange(0, Decimal::kMaxScale));
}

// a + sinal * b at the larger scale, checked against the exact sum.
void confereSoma(const Decimal& a, const Decimal& b, int sinal)
{
    const int escala = std::max(a.scale(), b.scale());
    const Wide exata = Wide(a.units()) * pow10(escala - a.scale()) + sinal * (Wide(b.units()) * pow10(escala - b.scale()));
    try {
        const Decimal r = sinal > 0 ? a + b : a - b;
        FUZZ_CHECK(cabe(exata) && Wide(r.units()) == exata && r.scale() == escala);
    } catch (const std::overflow_error&) {
        FUZZ_CHECK(!cabe(exata));
    }
}

void decimais(FuzzedDataProvider& p)
{
    const Decimal a = decimal(p), b = decimal(p);
    // Exact order: a.units * 10^b.scale against b.units * 10^a.scale.
    const Wide l = Wide(a.units()) * pow10(b.scale()), r = Wide(b.units()) * pow10(a.scale());
    FUZZ_CHECK((a < b) == (l < r));
    FUZZ_CHECK((b < a) == (r < l));
    FUZZ_CHECK((a == b) == (l == r));
    confereSoma(a, b, 1);
    confereSoma(a, b, -1);
    try {
        FUZZ_CHECK((-a).units() == -a.units());
    } catch (const std::overflow_error&) {
        FUZZ_CHECK(a.units() == std::numeric_limits<std::int64_t>::min());
    }

    // Text and back; the smallest units have no positive counterpart that parse could read.
    if (a.units() != std::numeric_limits<std::int64_t>::min()) {
        const auto lido = Decimal::parse(a.toString());
        FUZZ_CHECK(lido && lido->units() == a.units() && lido->scale() == a.scale());
    }
    const int casas = p.ConsumeIntegralInRange(0, 20);
    const QString texto = a.toString(casas, u',', u'.');
    FUZZ_CHECK(FormatFloat(QStringLiteral("0.") + QString(casas, u'0'), a, u',', QChar()) == a.toString(casas, u','));
    FUZZ_CHECK(!texto.isEmpty());
    try {
        const Decimal outra = a.rescaled(p.ConsumeIntegralInRange(0, Decimal::kMaxScale));
        FUZZ_CHECK(std::abs(outra.toDouble() - a.toDouble()) <= std::abs(a.toDouble()) * 1e-12 + 1);
    } catch (const std::overflow_error&) {
    }
    const double d = p.ConsumeFloatingPoint<double>();
    try {
        Decimal::fromDouble(d, p.ConsumeIntegralInRange(0, Decimal::kMaxScale));
    } catch (const std::overflow_error&) {
    }
}

void textos(FuzzedDataProvider& p)
{
    const QString texto = FuzzText(p.ConsumeRandomLengthString(32));
    if (const auto d = Decimal::parse(texto)) {
        const auto denovo = Decimal::parse(d->toString());
        FUZZ_CHECK(denovo && denovo->units() == d->units() && denovo->scale() == d->scale());
    }
    if (const auto n = TryStrToInt64(texto))
        FUZZ_CHECK(TryStrToInt64(QString::number(*n)) == n);
    if (const auto n = TryStrToInt(texto))
        FUZZ_CHECK(TryStrToInt(QString::number(*n)) == n);
    const QChar sep = p.ConsumeBool() ? u'.' : u',';
    if (const auto f = TryStrToFloat(texto, sep)) {
        // 15 significant digits: close, not equal; the largest doubles' text is beyond a double.
        if (std::abs(*f) < 1e308) {
            const auto denovo = TryStrToFloat(FloatToStr(*f, sep), sep);
            FUZZ_CHECK(denovo && std::abs(*denovo - *f) <= std::abs(*f) * 1e-14 + 1e-300);
        }
    }
    const QString padrao = FuzzText(p.ConsumeRandomLengthString(16));
    try {
        FormatFloat(padrao, p.ConsumeFloatingPoint<double>());
        FormatFloat(padrao, decimal(p), u',', u'.');
    } catch (const std::invalid_argument&) {
    }
    const QDateTime momento(QDate::fromJulianDay(p.ConsumeIntegralInRange<qint64>(-1000000, 5000000)),
                            QTime::fromMSecsSinceStartOfDay(p.ConsumeIntegralInRange(0, 86399999)), Qt::UTC);
    try {
        FormatDateTime(padrao, momento);
    } catch (const std::invalid_argument&) {
    }
    // TDateTime values of any double: no date, or a date whose value gives it back; from zero on
    // (where the value is continuous) that value is the one given to the millisecond.
    const double valor = p.ConsumeFloatingPoint<double>();
    const QDateTime dt = FromTDateTime(valor, Qt::UTC);
    if (dt.isValid()) {
        FUZZ_CHECK(FromTDateTime(ToTDateTime(dt), Qt::UTC) == dt);
        if (valor >= 0)
            FUZZ_CHECK(std::abs(ToTDateTime(dt) - valor) <= 1.0 / 86400000 + valor * 1e-15);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider p(data, size);
    if (p.ConsumeBool())
        decimais(p);
    else
        textos(p);
    return 0;
}
