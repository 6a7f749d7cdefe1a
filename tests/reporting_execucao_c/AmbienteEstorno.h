#pragma once
// What the reversal and shared-module tests share: an installation folder with the court's base
// URLs and the representative, an accounting database made from the budget-execution fixtures,
// the court double, and the client record of the exercise.
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace estorno {

inline const QString kRepresentante = QStringLiteral("12345678000199");
inline const QString kSenhaRepresentante = QStringLiteral("Repr3sent@nte");
inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kToken = QStringLiteral("amb-prod-0101");

// The fixture scripts in their load order (those of the other budget-execution developers when
// present), then the data sets.
inline QStringList ScriptsExecucao()
{
    QStringList scripts;
    for (const char* s : {"schema/core.sql", "schema/fd.sql", "schema/log.sql", "schema/pcasp_main.sql", "schema/pcasp_cc.sql",
                          "schema/pcasp_cc_more.sql", "schema/protocolo.sql", "schema/pipeline.sql",
                          "schema/execucao_a.sql", "schema/execucao_b.sql", "schema/execucao_c.sql", "data/core.sql",
                          "data/execucao_c.sql"}) {
        const QString nome = QString::fromLatin1(s);
        if (QFile::exists(TestDatabase::fixturePath(nome)))
            scripts.append(nome);
    }
    return scripts;
}

class Ambiente {
public:
    explicit Ambiente(DbMode mode)
        : db(mode, ScriptsExecucao())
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
    ~Ambiente()
    {
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }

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

    std::vector<Row> Protocolos(const QString& tabela, const QString& chave)
    {
        return cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }
    long long ContaProtocolos()
    {
        return dbvalue::toInt64(cnx->selectOne(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO")).values.at(0));
    }

    InstalacaoTeste inst;
    TestDatabase db;
    CourtDouble court;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
};

inline QString Texto(const Row& r, const char* coluna)
{
    return dbvalue::toString(r.value(QString::fromLatin1(coluna)));
}

// Expected document kept beside the tests (compact text, no trailing line break).
inline QByteArray Golden(const QString& nome)
{
    QFile f(QStringLiteral(VELMORASK_GOLDEN_DIR "/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("missing golden file ") + nome.toUtf8();
    QByteArray b = f.readAll();
    while (b.endsWith('\n') || b.endsWith('\r'))
        b.chop(1);
    return b;
}

} // namespace estorno
