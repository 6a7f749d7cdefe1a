/*
 * Builds report items, formats field values as text and keeps the one installed report engine. The
 * engine is shared by the whole process, so g_mutex guards its installation, the query and the
 * copy that Imprime takes; an engine must be installed before Imprime is called.
 */
#include "platform/report/Relatorio.h"

#include "platform/db/Value.h"
#include "platform/rtl/Format.h"

#include <QDate>
#include <QDateTime>

#include <mutex>
#include <stdexcept>

namespace {
TItem item(TItem::Tipo tipo, const QString& valor, double largura)
{
    TItem i;
    i.tipo = tipo;
    i.valor = valor;
    i.largura = largura;
    return i;
}

std::mutex g_mutex;
TMotorRelatorio g_motor;
} // namespace

TItem Texto(const QString& texto, double largura)
{
    return item(TItem::Tipo::Texto, texto, largura);
}

TItem Campo(const QString& campo, double largura)
{
    return item(TItem::Tipo::Campo, campo, largura);
}

TItem Soma(const QString& campo, double largura)
{
    // Amount format and right alignment are just the starting values; Formato and Alinha chained
    // on the result replace them.
    TItem i = item(TItem::Tipo::Soma, campo, largura);
    i.formato = TFormato::Valor;
    i.alinhamento = Qt::AlignRight;
    return i;
}

TItem NumeroPagina(double largura)
{
    return item(TItem::Tipo::Pagina, QString(), largura);
}

QString FormataValor(const QVariant& valor, TFormato formato)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    switch (formato) {
    case TFormato::Valor: {
        static const QString kMascara = QStringLiteral("#,0.00;-#,0.00");
        if (dbvalue::isDecimal(valor))
            return FormatFloat(kMascara, valor.value<Decimal>(), u',', u'.');
        // Text is read as an exact Decimal: "1234.5" gives "1.234,50". Text that Decimal::parse
        // refuses, such as "1.234,50" with its two separators, is returned unchanged.
        if (valor.typeId() == QMetaType::QString) {
            const std::optional<Decimal> d = Decimal::parse(valor.toString().trimmed());
            return d ? FormatFloat(kMascara, *d, u',', u'.') : valor.toString();
        }
        return FormatFloat(kMascara, dbvalue::toDouble(valor), u',', u'.');
    }
    case TFormato::Data: {
        const QDateTime dt = dbvalue::toDateTime(valor);
        if (!dt.isValid() || dt.date() == QDate(1899, 12, 30))
            return QString();
        return FormatDateTime(QStringLiteral("dd/mm/yyyy"), dt.date());
    }
    case TFormato::Texto:
        break;
    }
    return dbvalue::toString(valor);
}

void InstalaMotorRelatorio(TMotorRelatorio motor)
{
    std::lock_guard<std::mutex> trava(g_mutex);
    g_motor = std::move(motor);
}

bool MotorRelatorioInstalado()
{
    std::lock_guard<std::mutex> trava(g_mutex);
    return static_cast<bool>(g_motor);
}

void Imprime(const TRelatorio& relatorio, DataSet* dados)
{
    TMotorRelatorio motor;
    {
        std::lock_guard<std::mutex> trava(g_mutex);
        // The copy lets the engine run without the lock. Held through the call, the non-recursive
        // mutex would deadlock an engine that itself calls Imprime or InstalaMotorRelatorio, and
        // would block other threads while a modal preview is open.
        motor = g_motor;
    }
    if (!motor)
        throw std::logic_error("Nenhum motor de relatórios instalado.");
    motor(relatorio, dados);
}
