#pragma once
// A document-flow double on loopback with the client's configuration pointed at it (no tokens, in
// neither the document-flow nor the file manager's configuration)
// and an installation folder of its own for the protected settings.
#include "attachments/FileManagerConfig.h"
#include "attachments/Pravenix.h"
#include "attachments/PravenixConfig.h"
#include "tests/doubles/fluxo/FluxoDouble.h"
#include "tests/support/InstalacaoTeste.h"

#include <gtest/gtest.h>

class AmbienteFluxo : public ::testing::Test {
protected:
    void SetUp() override
    {
        fluxo.start();
        TPravenixConfig& c = TPravenixConfig::GetInstance();
        c.SetPravenixApiUrl(fluxo.apiUrl());
        c.SetPravenixUrl(fluxo.webUrl());
        c.SetAccessToken(QString());
        c.SetRefreshToken(QString());
        c.SetCallbackUrl(QString());
        // The file manager's copy of the tokens: none from an earlier test's service.
        TFileManagerConfig::GetInstance().LimpaTokens();
    }

    // The user "maria" of the double, logged in: both tokens in the configuration.
    void Loga()
    {
        fluxo.addPessoa(QStringLiteral("123.456.789-09"), 7, QStringLiteral("MARIA"), 70, QStringLiteral("maria"),
                        QStringLiteral("segredo"));
        TPravenix::New()->Login(QStringLiteral("maria"), QStringLiteral("segredo"), QStringLiteral("ZOMP"));
        fluxo.clearRequests();
    }

    static QString Acesso() { return TPravenixConfig::GetInstance().AccessToken(); }

    InstalacaoTeste instalacao;
    FluxoDouble fluxo;
};
