/*
 * Loads one worksheet through FreeXL into a row-major vector of texts and answers cell lookups
 * from that copy. AbreXls checks the file, the password flag and the sheet number, selects the
 * sheet, reads its size and then converts cell by cell with TextoCelula. A step that FreeXL
 * reports as failed throws PlanilhaErro, so the caller gets no half-read sheet.
 */
#include "platform/sheet/Planilha.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <cmath>
#include <freexl.h>

namespace {

QString TextoNumero(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

QString TextoCelula(const FreeXL_CellValue& c)
{
    switch (c.type) {
    case FREEXL_CELL_INT:
        return QString::number(c.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return TextoNumero(c.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(c.value.text_value);
    case FREEXL_CELL_DATE: {
        const QDate d = QDate::fromString(QString::fromLatin1(c.value.text_value), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString::fromLatin1(c.value.text_value);
    }
    case FREEXL_CELL_DATETIME: {
        // The first ten characters are the date and the rest, blank included, is kept: "2024-03-05
        // 14:30:00" becomes "05/03/2024 14:30:00". If the date does not parse, the text stays as
        // it came.
        const QString t = QString::fromLatin1(c.value.text_value);
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) + t.mid(10) : t;
    }
    case FREEXL_CELL_TIME:
        return QString::fromLatin1(c.value.text_value);
    default:
        return QString();
    }
}

// Closes the workbook on every way out of AbreXls, the throws included.
struct Handle {
    const void* h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

} // namespace

QString AparaCelula(const QString& texto)
{
    qsizetype ini = 0, fim = texto.size();
    while (ini < fim && texto.at(ini) <= QChar(u' '))
        ++ini;
    while (fim > ini && texto.at(fim - 1) <= QChar(u' '))
        --fim;
    return texto.mid(ini, fim - ini);
}

Planilha Planilha::AbreXls(const QString& caminho, int folha)
{
    if (!QFile::exists(caminho))
        throw PlanilhaErro(QStringLiteral("Arquivo não encontrado: %1").arg(caminho));
    Handle h;
    const QByteArray nome = QFile::encodeName(caminho);
    if (freexl_open(nome.constData(), &h.h) != FREEXL_OK)
        throw PlanilhaErro(QStringLiteral("Não foi possível abrir a planilha %1").arg(caminho));
    unsigned int info = 0;
    if (freexl_get_info(h.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw PlanilhaErro(QStringLiteral("A planilha %1 está protegida por senha").arg(caminho));
    // folha counts from 0 but the message from 1: with 2 sheets, folha 2 is refused and reported
    // as sheet 3.
    unsigned int folhas = 0;
    if (freexl_get_info(h.h, FREEXL_BIFF_SHEET_COUNT, &folhas) != FREEXL_OK || folha < 0
        || static_cast<unsigned int>(folha) >= folhas)
        throw PlanilhaErro(QStringLiteral("A planilha %1 não tem a folha %2").arg(caminho).arg(folha + 1));
    if (freexl_select_active_worksheet(h.h, static_cast<unsigned short>(folha)) != FREEXL_OK)
        throw PlanilhaErro(QStringLiteral("A planilha %1 não tem a folha %2").arg(caminho).arg(folha + 1));
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_worksheet_dimensions(h.h, &linhas, &colunas) != FREEXL_OK)
        throw PlanilhaErro(QStringLiteral("Não foi possível ler a planilha %1").arg(caminho));

    Planilha p;
    p.m_linhas = static_cast<int>(linhas);
    p.m_colunas = colunas;
    // The cast makes the product a size_t, so a large sheet is not multiplied in a narrower type.
    p.m_celulas.resize(static_cast<size_t>(linhas) * colunas);
    for (unsigned int r = 0; r < linhas; ++r)
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h.h, r, c, &v) != FREEXL_OK)
                throw PlanilhaErro(QStringLiteral("Não foi possível ler a planilha %1").arg(caminho));
            p.m_celulas[static_cast<size_t>(r) * colunas + c] = TextoCelula(v);
        }
    return p;
}

QString Planilha::Texto(int linha, int coluna) const
{
    if (linha < 1 || coluna < 1 || linha > m_linhas || coluna > m_colunas)
        return QString();
    // Turns the 1-based position into a row-major index: with 4 columns, row 2, column 3 is at 1 *
    // 4 + 2 = 6.
    return m_celulas[static_cast<size_t>(linha - 1) * m_colunas + (coluna - 1)];
}
