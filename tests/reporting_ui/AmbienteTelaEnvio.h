#pragma once
// A send screen's installation for the tests: the court double started before the installation
// that names it (TribunalIniciado), the INI pointing the court's production URL at the double and
// its homologation URL at "<double>/homolog", the representative login, the year's database made
// from the scripts given with entity 1's court code 0101 and token (of another exercise when
// given), the central, FireDAC and settings data modules (AmbienteTela) and the signed-in user MARIA. A screen's environment derives
// from it with its fixture list and adds its readers of the ledger:
//     struct AmbienteMinhaTela : AmbienteTelaEnvio {
//         explicit AmbienteMinhaTela(DbMode mode = DbMode::Embedded) : AmbienteTelaEnvio(mode, kMeusScripts) {}
//     };
#include "data/Instalacao.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/reporting_ui/AmbienteTela.h"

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

struct AmbienteTelaEnvio : TribunalIniciado, AmbienteTela {
    AmbienteTelaEnvio(DbMode mode, const QStringList& scripts, int exercicio = 2025)
        : AmbienteTela(mode, scripts, iniTribunal(), exercicio)
    {
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), QStringLiteral("12345678000199"), false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), QStringLiteral("Repr3sent@nte"), true);
        TZOMPEtalvorRequest::SetPausa([](int) {});
        InstalaConfiguracaoEtalvor();
        cnx().execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '0101', TOKEN_TCE = 'amb-prod-0101' WHERE EMPRESA = 1"));
        ZOMP_Usuario = QStringLiteral("MARIA");
        ZOMP_Login = QStringLiteral("maria");
    }
    ~AmbienteTelaEnvio()
    {
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }

    // The court's base URLs.
    QString iniTribunal() const
    {
        return QStringLiteral("[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
               + QStringLiteral("\nWebServiceHomologacao=") + court.baseUrl() + QStringLiteral("/homolog\n");
    }
};
