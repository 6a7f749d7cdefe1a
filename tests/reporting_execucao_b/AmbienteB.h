#pragma once
// Installation, accounting database with the liquidations and payment parts of entity 1, and the
// court double, for the liquidation and payment documents.
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

#include <memory>

namespace execucao_b {

inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kToken = QStringLiteral("amb-prod-0101");

// Schema scripts in the order (those present), then the data.
inline QStringList Scripts()
{
    QStringList s;
    for (const char* nome : {"core", "fd", "log", "pcasp_cc", "pcasp_cc_more", "protocolo", "pipeline", "execucao_a",
                             "execucao_b", "execucao_c"}) {
        const QString rel = QStringLiteral("schema/%1.sql").arg(QLatin1String(nome));
        if (QFileInfo::exists(TestDatabase::fixturePath(rel)))
            s.append(rel);
    }
    s << QStringLiteral("data/core.sql") << QStringLiteral("data/execucao_b.sql");
    return s;
}

class Ambiente {
public:
    explicit Ambiente(DbMode mode)
        : db(mode, Scripts())
    {
        TZOMPEtalvorRequest::SetPausa([](int) {});
        court.start();
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=2025\n[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
                        + QStringLiteral("\nWebServiceHomologacao=") + court.baseUrl() + QStringLiteral("/homolog\n"));
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), QStringLiteral("12345678000199"), false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), QStringLiteral("senha-repr"), true);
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

    // Documents the court received (token requests left out).
    QList<CourtRequest> Documentos() const
    {
        QList<CourtRequest> r;
        for (const CourtRequest& q : court.requests())
            if (q.path != CourtDouble::kLoginPath)
                r.append(q);
        return r;
    }

    Row Protocolo(const QString& tabela, const QString& chave)
    {
        return cnx->selectOne(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }
    long long Conta(const QString& sql)
    {
        return dbvalue::toInt64(cnx->selectOne(sql).values.at(0));
    }

    InstalacaoTeste inst;
    TestDatabase db;
    CourtDouble court;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
};

// The expected document kept in tests/reporting_execucao/golden (compact text, no line break).
inline QByteArray Golden(const QString& nome)
{
    QFile f(QStringLiteral(VELMORASK_GOLDEN_DIR "/") + nome + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<golden ausente: ") + nome.toUtf8() + '>';
    return f.readAll().trimmed();
}

inline QString Campo(const Row& r, const char* coluna)
{
    return dbvalue::toString(r.value(QString::fromLatin1(coluna)));
}

} // namespace execucao_b
