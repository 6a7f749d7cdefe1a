/*
 * Small text, date and version helpers with no state of their own, plus one question passed on to
 * a function that start-up must install. VersaoSistema builds on TextoEmBranco, and
 * UsaNaturezaReceita2018 depends on ServicoNaturezaReceita2018 being set first.
 */
#include "data/FuncoesGerais.h"

#include "platform/rtl/Strings.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <stdexcept>

std::function<bool()> ServicoNaturezaReceita2018;

bool TextoEmBranco(const QString& texto)
{
    for (const QChar c : texto)
        if (c != u' ')
            return false;
    return true;
}

QString ZerosEsquerda(int largura, const QString& texto)
{
    // Longer texts come back whole; nothing is cut to the width.
    if (texto.size() >= largura)
        return texto;
    return QString(largura - texto.size(), u'0') + texto;
}

QString SomenteNumeros(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

quint16 UltimoDiaMes(quint16 mes, quint16 ano)
{
    // Steps back one day from the first of the next month, so leap years need no case here.
    // December moves on to 1 January of the next year.
    const QDate primeiro = mes >= 12 ? QDate(ano + 1, 1, 1) : QDate(ano, mes + 1, 1);
    return static_cast<quint16>(primeiro.addDays(-1).day());
}

QString DiasDoMes(const QString& texto)
{
    const QString mes = texto.left(2);
    // The size test matters: a lone "1" would otherwise be found inside "01".
    if (mes.size() == 2 && QStringLiteral("01 03 05 07 08 10 12").contains(mes))
        return QStringLiteral("31");
    if (mes == u"02") {
        // The whole year decides: divisible by 4, and not by 100 unless by 400.
        bool ok = false;
        const int ano = texto.mid(2, 4).toInt(&ok);
        if (ok && QDate::isLeapYear(ano))
            return QStringLiteral("29");
        return QStringLiteral("28");
    }
    return QStringLiteral("30");
}

QString VersaoSistema(const QString& texto)
{
    // The executable sets its build version as the application version at start-up.
    QStringList partes = QCoreApplication::applicationVersion().split(u'.', Qt::SkipEmptyParts);
    QStringList quatro;
    for (int i = 0; i < 4; ++i)
        quatro << QString::number(i < partes.size() ? partes.at(i).toUShort() : 0);
    const QString versao = quatro.join(u'.');
    if (!TextoEmBranco(Trim(texto)))
        return texto + QStringLiteral(" (") + versao + QStringLiteral(")");
    return versao;
}

QString QuebraLinha()
{
    return QString(QChar(13));
}

QVariant IifVariant(bool condicao, const QVariant& seVerdadeiro, const QVariant& seFalso)
{
    return condicao ? seVerdadeiro : seFalso;
}

bool UsaNaturezaReceita2018()
{
    // Calling an empty std::function would raise a bare bad_function_call; this names the service
    // instead.
    if (!ServicoNaturezaReceita2018)
        throw std::runtime_error("Serviço de regras PCASP não disponível.");
    return ServicoNaturezaReceita2018();
}
