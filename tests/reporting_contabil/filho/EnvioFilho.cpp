// A sending station in a process of its own, for the tests that end it with SIGKILL: it opens the
// accounting database, ticks the package row of entity 1 in the month given and sends it as the
// send screen's run does, with the installation of the calling test (VELMORASK_INI_DIR: the court's
// URL and the representative). Every log line goes to standard output as "LOG <line>"; the run's
// end as "FIM <result>".
//
//     contabil_envio_filho <database> <chart-of-accounts database> <month> [renumeracao:<n>]
//
// With "renumeracao:<n>" the process prints "PONTO" when the renumbering has numbered its n-th
// entry and waits there to be killed.
#include "data/CadCli.h"
#include "pcasp/TPCASP.h"
#include "pcasp/TPCASPDataZOMP.h"
#include "reporting/contabil/EnviaRegistrosContabeis.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

void escreve(const QString& linha)
{
    std::printf("%s\n", linha.toUtf8().constData());
    std::fflush(stdout);
}

[[noreturn]] void esperaSerMorto()
{
    escreve(QStringLiteral("PONTO"));
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

ConnectionParams parametros(const QString& base)
{
    ConnectionParams p = DatabaseText::parse(base).isEmbedded() ? ConnectionParams{} : TestDatabase::serverLogin();
    p.database = base;
    return p;
}

struct Memo : IMemo {
    QStringList linhas;
    void Clear() override { linhas.clear(); }
    void AddLine(const QString& l) override
    {
        for (const QString& parte : l.split(u'\r')) {
            linhas.append(parte);
            escreve(QStringLiteral("LOG ") + parte);
        }
    }
    QString Text() const override { return linhas.join(QStringLiteral("\r\n")); }
    void SetText(const QString& t) override { linhas = t.split(u'\r'); }
};

// The bar of the run; the renumbering moves it one entry at a time.
struct Barra : IBarraProgresso {
    int total = 0;
    int completas = 0;
    int pararEm = 0;
    int TotalParts() const override { return total; }
    int PartsComplete() const override { return completas; }
    void SetTotalParts(int v) override { total = v; }
    void SetPartsComplete(int v) override
    {
        completas = v;
        if (pararEm > 0 && v == pararEm && total >= pararEm)
            esperaSerMorto();
    }
};

struct Mensagens : IMensagens {
    void Mensagem(const QString& t, TTipoMensagem) override { escreve(QStringLiteral("MSG ") + t); }
    bool Pergunta(const QString& t) override
    {
        escreve(QStringLiteral("PERGUNTA ") + t);
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: contabil_envio_filho <database> <chart database> <month> [renumeracao:<n>]\n");
        return 2;
    }
    Barra barra;
    if (args.size() > 4 && args.at(4).startsWith(QStringLiteral("renumeracao:")))
        barra.pararEm = args.at(4).mid(12).toInt();
    try {
        TZOMPEtalvorRequest::SetPausa([](int) {});
        InstalaConfiguracaoEtalvor();
        Connection cnx(parametros(args.at(1)));
        Connection plano(parametros(args.at(2)));
        cnx.open();
        plano.open();
        TCadCli cadcli(&cnx, -1);
        TPCASP pcasp(QStringLiteral("MS"), cadcli.Exercicio().trimmed(), std::make_shared<TPCASPDataZOMP>(&cnx, &plano),
                     -1);

        Memo log;
        Memo json;
        Mensagens mensagens;
        TEnviaRegistrosContabeis c(&cnx, &cadcli);
        c.FMEMOLog = &log;
        c.FMEMOJson = &json;
        c.FProgresso = &barra;
        c.FMensagens = &mensagens;
        c.FPCASP = &pcasp;
        c.FEmpresa = QStringLiteral("1");
        if (!c.LocalizaEmpresa(c.FEmpresa))
            throw std::runtime_error("entity 1 not found");
        c.FMes = args.at(3).toInt();
        c.AbreStatus();
        c.qryEnvio->First();
        c.qryEnvio->Edit();
        c.qryEnvio->FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
        c.qryEnvio->Post();
        const bool resultado = c.EnviaRegistros(TEnviaRegistrosContabeis::tsEnvia);
        escreve(QStringLiteral("FIM %1").arg(resultado ? 1 : 0));
        return 0;
    } catch (const std::exception& e) {
        escreve(QStringLiteral("ERRO ") + QString::fromUtf8(e.what()));
        return 1;
    }
}
