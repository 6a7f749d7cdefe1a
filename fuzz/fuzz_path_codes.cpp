// Path codes: any exercise year, server choice and code give a path or the installation error;
// every year in a path is a year there is, and folders are made only inside the installation.
#include "fuzz/FuzzCheck.h"
#include "data/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QTemporaryDir& instalacao()
{
    static QTemporaryDir dir;
    static const bool pronto = [] {
        qputenv("VELMORASK_INI_DIR", QFile::encodeName(dir.path()));
        return true;
    }();
    (void)pronto;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider p(data, size);
    const QString raiz = instalacao().path() + QLatin1Char('/');
    QString ano;
    switch (p.ConsumeIntegralInRange(0, 2)) {
    case 0:
        ano = QString::number(p.ConsumeIntegral<int>());
        break;
    case 1:
        ano = QString::number(p.ConsumeIntegralInRange(1990, 2040));
        break;
    default:
        ano = FuzzText(p.ConsumeRandomLengthString(8));
    }
    ano.remove(u'\n').remove(u'\r');
    const bool servidor = p.ConsumeBool();
    const bool linux = p.ConsumeBool();
    const QString codigo = FuzzText(p.ConsumeRandomLengthString(8));

    QFile ini(raiz + QStringLiteral("ZOMP.INI"));
    FUZZ_CHECK(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[ZOMP]\nano=%1\nServidor=%2\nSO_Servidor=%3\nCaminho_Base_Dados=%4dados/\n"
                             "Diretorio_Servidor=%4share/\nCaminho_Base_Fotos=%4fotos/\n")
                  .arg(ano, servidor ? QStringLiteral("srv") : QString(),
                       linux ? QStringLiteral("LINUX") : QStringLiteral("WINDOWS"), raiz)
                  .toUtf8());
    ini.close();

    try {
        const int n = AnoInstalacao();
        FUZZ_CHECK(n >= 1 && n <= 9999);
    } catch (const EInstalacao&) {
    }
    QString caminho;
    try {
        caminho = RetornaCaminho(codigo);
    } catch (const EInstalacao& e) {
        FUZZ_CHECK(!e.Mensagem().isEmpty());
        return 0;
    }
    // The years the path names ("ARQ" + year) are years there are.
    static const QRegularExpression pasta(QStringLiteral("ARQ(-?[0-9]+)"));
    for (auto it = pasta.globalMatch(QString(caminho).remove(raiz)); it.hasNext();) {
        bool ok = false;
        const int n = it.next().captured(1).toInt(&ok);
        FUZZ_CHECK(ok && n >= 1 && n <= 9999);
    }
    FUZZ_CHECK(caminho.isEmpty() || caminho.contains(raiz) || caminho.startsWith(QStringLiteral("srv:")));
    // Only folders inside the installation exist.
    FUZZ_CHECK(QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() <= 3);
    return 0;
}
