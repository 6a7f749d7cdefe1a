// The program's end: a plain close of the main window ends the message loop, and what start-up made
// goes in the program's order, closing the year's database, also when a signal interrupted a call
// of the loop (as SIGTERM does). A regression hangs here until ctest's timeout.
#include "Apoio.h"
#include "app/FrmPrincipalVelmorask.h"
#include "data/DmFD.h"
#include "data/DmIni.h"
#include "data/DmLog.h"
#include "data/Tdm.h"
#include "data/ui/Aguarde.h"
#include "tests/data/InstalacaoComBase.h"
#include "tests/platform_db/InterruptedCall.h"

#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using FimProgramaTest = ::testing::TestWithParam<DbMode>;

TEST_P(FimProgramaTest, FecharAJanelaPrincipalEncerraEFechaOBancoMesmoAposChamadaInterrompida)
{
    InstalacaoComBase inst(GetParam(), QStringLiteral("2025"), QString(),
                           {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql"),
                            QStringLiteral("schema/log.sql"), QStringLiteral("schema/shell.sql")},
                           true);
    // Start-up: the central data module, then the FireDAC one.
    auto central = std::make_unique<Tdm>();
    SetDm(central.get());
    central->TelaCarregando = MostraCarregando;
    central->DataModuleCreate();
    auto dadosFD = std::make_unique<TDmFD>();
    SetDmFD(dadosFD.get());
    {
        ValoresInicio v;
        v.Login = QStringLiteral("JOAO");
        v.Usuario = QStringLiteral("JOAO");
        v.Codigo = QStringLiteral("7");
        TFrmPrincipalVelmorask principal(v);
        TdmLog log;
        SetDmLog(&log);
        TdmINI ini;
        SetDmINI(&ini);
        QEventLoop laco;
        QObject::connect(&principal, &TFrmPrincipalVelmorask::TerminaPrograma, &laco, &QEventLoop::quit,
                         Qt::QueuedConnection);
        principal.show();
        QTimer::singleShot(0, &principal, [&principal] { principal.close(); });
        laco.exec();
        EXPECT_FALSE(principal.isVisible());
        EXPECT_TRUE(central->Conexao->connected());
        interruptACall();
    } // settings, audit log, main window: the main window closes the year's database
    EXPECT_FALSE(central->Conexao->connected());
    // The start-up's document-flow login ends on its own; the database goes after it.
    QThreadPool::globalInstance()->waitForDone();
    dadosFD.reset();
    central.reset();
    MostraCarregando(false, QString(), 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Modos, FimProgramaTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
