#pragma once
// What the budget-execution document tests share: an installation folder with the court's base
// URLs and the representative, an accounting database made from the budget-execution fixtures and
// one data set, the court double, and the client record of the exercise.
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <memory>

namespace execucao_teste {

inline const QString kRepresentante = QStringLiteral("12345678000199");
inline const QString kSenhaRepresentante = QStringLiteral("Repr3sent@nte");
inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kToken = QStringLiteral("amb-prod-0101");

// The fixture scripts in their load order (those present), then the client and the given data set.
inline QStringList ScriptsExecucao(const QString& dados)
{
    QStringList scripts;
    for (const char* s : {"schema/core.sql", "schema/fd.sql", "schema/log.sql", "schema/pcasp_main.sql",
                          "schema/pcasp_cc.sql", "schema/pcasp_cc_more.sql", "schema/protocolo.sql",
                          "schema/pipeline.sql", "schema/execucao_a.sql", "schema/execucao_b.sql",
                          "schema/execucao_c.sql"}) {
        const QString nome = QString::fromLatin1(s);
        if (QFile::exists(TestDatabase::fixturePath(nome)))
            scripts.append(nome);
    }
    scripts << QStringLiteral("data/core.sql") << dados;
    return scripts;
}

class AmbienteExecucao {
public:
    AmbienteExecucao(DbMode mode, const QString& dados)
        : db(mode, ScriptsExecucao(dados))
    {
        TZOMPEtalvorRequest::SetPausa([](int) {});
        court.setRepresentante(kRepresentante, kSenhaRepresentante);
        court.addEntidade(kCodigoUg, kToken);
        court.start();
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=2025\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + inst.pasta()
                        + QStringLiteral("ZOMP_8/\n[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
                        + QStringLiteral("\nWebServiceHomologacao=") + court.baseUrl() + QStringLiteral("/homolog\n"));
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), kRepresentante, false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), kSenhaRepresentante, true);
        InstalaConfiguracaoEtalvor();

        cnx = db.connect();
        cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 1"),
                     {{QStringLiteral("C"), kCodigoUg}, {QStringLiteral("T"), kToken}});
        Exercicio(2025);
    }
    ~AmbienteExecucao()
    {
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }
    AmbienteExecucao(const AmbienteExecucao&) = delete;
    AmbienteExecucao& operator=(const AmbienteExecucao&) = delete;

    // The client record of another exercise year.
    void Exercicio(int ano)
    {
        cnx->execute(QStringLiteral("UPDATE CADCLI SET MEXER = :A"), {{QStringLiteral("A"), QString::number(ano)}});
        cadcli = std::make_unique<TCadCli>(cnx.get(), -1);
    }

    template <class B>
    std::unique_ptr<B> Builder()
    {
        auto b = std::make_unique<B>(cnx.get(), cadcli.get(), nullptr);
        b->FZomp_Usuario = QStringLiteral("MARIA");
        return b;
    }

    // Requests that carried a document (everything but token requests).
    QList<CourtRequest> Documentos() const
    {
        QList<CourtRequest> r;
        for (const CourtRequest& q : court.requests())
            if (q.path != CourtDouble::kLoginPath)
                r.append(q);
        return r;
    }

    long long Conta(const QString& sql) { return dbvalue::toInt64(cnx->selectOne(sql).values.at(0)); }

    InstalacaoTeste inst;
    TestDatabase db;
    CourtDouble court;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
};

// Expected document kept in tests/reporting_execucao/golden (compact text, no trailing line break).
inline QByteArray Golden(const QString& arquivo)
{
    QFile f(QStringLiteral(VELMORASK_GOLDEN_DIR "/") + arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("missing golden file ") + arquivo.toUtf8();
    QByteArray b = f.readAll();
    while (b.endsWith('\n') || b.endsWith('\r'))
        b.chop(1);
    return b;
}

} // namespace execucao_teste
