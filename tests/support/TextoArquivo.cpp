/*
 * Reads reports back for tests by running pdftotext and unzip as child processes and taking what
 * they print. The PDF helpers build on one another: TextoPDF gets the text, LinhasPDF splits it
 * through LinhasTexto, and PaginasPDF counts its form feeds. A failed PDF read travels on as text
 * that starts with "ERRO: ", so LinhasPDF returns it as ordinary lines.
 */
#include "tests/support/TextoArquivo.h"

#include <QProcess>
#include <QStringList>

#include <utility>

namespace {
QByteArray executa(const QString& programa, const QStringList& argumentos, bool* ok)
{
    QProcess p;
    // A program that cannot start, needs more than 30 seconds, crashes or exits with a code other
    // than 0 counts as failed.
    p.start(programa, argumentos);
    *ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return *ok ? p.readAllStandardOutput() : p.readAllStandardError();
}
} // namespace

QString TextoPDF(const QString& arquivo)
{
    bool ok = false;
    const QByteArray saida = executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")}, &ok);
    if (!ok)
        return QStringLiteral("ERRO: ") + QString::fromUtf8(saida);
    // Letters the fonts draw as one ligature glyph come back as the ligature's character.
    static const std::pair<char16_t, const char*> ligaduras[] = {{u'\uFB00', "ff"}, {u'\uFB01', "fi"}, {u'\uFB02', "fl"},
                                                                 {u'\uFB03', "ffi"}, {u'\uFB04', "ffl"}};
    QString texto = QString::fromUtf8(saida);
    for (const auto& [c, letras] : ligaduras)
        texto.replace(QChar(c), QLatin1String(letras));
    return texto;
}

QStringList LinhasTexto(const QString& texto)
{
    QStringList r;
    for (QString l : texto.split(u'\n')) {
        // A form feed is white space to simplified(), so page breaks vanish here too.
        l = l.simplified();
        if (!l.isEmpty())
            r.append(l);
    }
    return r;
}

QStringList LinhasPDF(const QString& arquivo)
{
    return LinhasTexto(TextoPDF(arquivo));
}

int PaginasPDF(const QString& arquivo)
{
    const QString texto = TextoPDF(arquivo);
    if (texto.startsWith(QStringLiteral("ERRO: ")))
        return -1;
    // pdftotext ends each page with a form feed, so three pages give 3.
    return static_cast<int>(texto.count(u'\f'));
}

QByteArray MembroZip(const QString& arquivo, const QString& membro)
{
    bool ok = false;
    const QByteArray saida = executa(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, membro}, &ok);
    return ok ? saida : QByteArray();
}
