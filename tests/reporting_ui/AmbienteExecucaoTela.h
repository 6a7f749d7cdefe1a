#pragma once
// The budget-execution send screen's installation for the tests: the court double started, the
// installation INI pointing the court's base URLs at it, the representative login, the year's
// database with the budget-execution fixtures and the records of data/execucao_envio.sql (entity 1,
// March to May 2025), the entity's court code and token, the central, FireDAC and settings data
// modules, and a signed-in user.
#include "AmbienteTela.h"
#include "data/Instalacao.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/doubles/court/CourtDouble.h"

#include <QSet>

inline const QStringList kScriptsExecucaoTela = {
    QStringLiteral("schema/core.sql"),          QStringLiteral("schema/fd.sql"),
    QStringLiteral("schema/log.sql"),           QStringLiteral("schema/pcasp_main.sql"),
    QStringLiteral("schema/pcasp_cc.sql"),      QStringLiteral("schema/pcasp_cc_more.sql"),
    QStringLiteral("schema/protocolo.sql"),     QStringLiteral("schema/pipeline.sql"),
    QStringLiteral("schema/execucao_a.sql"),    QStringLiteral("schema/execucao_b.sql"),
    QStringLiteral("schema/execucao_c.sql"),    QStringLiteral("schema/entidades.sql"),
    QStringLiteral("schema/execucao_envio.sql"), QStringLiteral("schema/audiencia.sql"),
    QStringLiteral("data/core.sql"),            QStringLiteral("data/execucao_envio.sql")};

// The court double, started before the installation that names it.
struct TribunalIniciado {
    CourtDouble court;
    TribunalIniciado()
    {
        court.setRepresentante(QStringLiteral("12345678000199"), QStringLiteral("Repr3sent@nte"));
        court.addEntidade(QStringLiteral("0101"), QStringLiteral("amb-prod-0101"));
        court.start();
    }
};

struct AmbienteExecucaoTela : TribunalIniciado, AmbienteTela {
    explicit AmbienteExecucaoTela(DbMode mode = DbMode::Embedded)
        : AmbienteTela(mode, kScriptsExecucaoTela, iniTribunal())
    {
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), QStringLiteral("12345678000199"), false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), QStringLiteral("Repr3sent@nte"), true);
        TZOMPEtalvorRequest::SetPausa([](int) {});
        InstalaConfiguracaoEtalvor();
        cnx().execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '0101', TOKEN_TCE = 'amb-prod-0101' WHERE EMPRESA = 1"));
        ZOMP_Usuario = QStringLiteral("MARIA");
        ZOMP_Login = QStringLiteral("maria");
    }
    ~AmbienteExecucaoTela()
    {
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }

    // The court's base URLs, and the answer folder ("TD") inside the installation.
    QString iniTribunal() const
    {
        return QStringLiteral("[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
               + QStringLiteral("\nWebServiceHomologacao=") + court.baseUrl() + QStringLiteral("/homolog\n");
    }

    // A column of a record's protocol row ("-" without a row; "" for null).
    QString protocolo(const QString& tabela, const QString& chave, const QString& coluna)
    {
        const Row r = cnx().selectOne(QStringLiteral("SELECT %1 FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                                     "AND COALESCE(TIPO1, '') = '' ORDER BY PK_TCE_PROTOCOLO")
                                          .arg(coluna),
                                      {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
        return r.isEmpty() ? QStringLiteral("-") : dbvalue::toString(r.values.at(0));
    }

    // The documents the court received on a path.
    int postados(const QString& caminho) const { return court.requestsTo(caminho).size(); }
};
