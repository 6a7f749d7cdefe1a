#pragma once
// The document-flow side of a sending test (tests/support/AmbienteEnvio.h).
#include "attachments/FluxoZOMPIntegracao.h"
#include "attachments/PravenixConfig.h"
#include "tests/doubles/fluxo/FluxoDouble.h"
#include "tests/support/AmbienteEnvio.h"

#include <memory>
#include <utility>

namespace envio_teste {

// The document-flow double and the session's facade logged in to it as MARIA (the database login
// kept in the installation, the integration rows, the person in the double): builders given
// `facade` download the files added with fluxo.addArquivo.
struct FluxoTeste {
    explicit FluxoTeste(Ambiente& amb)
    {
        fluxo.start();
        TPravenixConfig& config = TPravenixConfig::GetInstance();
        config.SetPravenixApiUrl(fluxo.apiUrl());
        config.SetPravenixUrl(fluxo.webUrl());
        config.SetAccessToken(QString());
        config.SetRefreshToken(QString());
        const ConnectionParams login = amb.db.params();
        Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoUsuario), login.user, false);
        Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoSenha), login.password, true);
        amb.Executa(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME, CPF, BLOQUEADO) VALUES (1, 'MARIA', "
                                   "'MARIA SILVA', '123.456.789-09', 'F')"));
        fluxo.addPessoa(QStringLiteral("12345678909"), 7, QStringLiteral("MARIA SILVA"), 70, QStringLiteral("maria.silva"),
                        QStringLiteral("segredo"));
        for (const auto& [campo, valor] :
             {std::pair{QStringLiteral("INTEGRADO"), QStringLiteral("S")}, {QStringLiteral("URLAPI"), fluxo.apiUrl()},
              {QStringLiteral("URLBASE"), fluxo.webUrl()}, {QStringLiteral("URLCALLBACK"), QStringLiteral("https://volta.exemplo/")}})
            amb.cnx->execute(QStringLiteral("INSERT INTO INTEGRACAO (SISTEMA, CAMPO, VALOR) VALUES ('FLUXO', :C, :V)"),
                             {{QStringLiteral("C"), campo}, {QStringLiteral("V"), valor}});
        facade = std::make_unique<TFluxoZOMPIntegracao>(amb.db.databaseText(), QStringLiteral("MARIA"),
                                                        QStringLiteral("segredo"), QStringLiteral("-1"));
    }

    FluxoDouble fluxo;
    std::unique_ptr<TFluxoZOMPIntegracao> facade;
};

} // namespace envio_teste
