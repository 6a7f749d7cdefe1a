/*
 * Creates the QApplication of the analytics tests and gives a test an installation whose settings
 * lead to a local double. The order matters: any earlier client is released first, the double
 * starts before its URL goes into the INI file, and at the end the client is released before the
 * double stops. The connection check and ZOMP_Login are global, so the destructor resets both.
 */
#include "Ambiente.h"

#include "data/Tdm.h"
#include "ui/GoogleAnalytics.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {
class AmbienteQt : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char nome[] = "test_ui_analytics";
        static char* argv[] = {nome, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationVersion(QStringLiteral("1.0.3.12"));
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const g_ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteQt);
} // namespace

AmbienteAnalytics::AmbienteAnalytics(const QString& analytics, bool configura)
{
    LiberaGoogleAnalytics(); // settings are read once per run: start afresh
    coleta.start();
    // With configura false the text goes in unchanged, so a test can supply its own section or
    // none.
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2025\n") + (configura ? secao(analytics) : analytics));
    SetVerificaConexao([] { return true; });
    ZOMP_Login = QStringLiteral("JOAO");
}

AmbienteAnalytics::~AmbienteAnalytics()
{
    LiberaGoogleAnalytics();
    SetVerificaConexao({});
    ZOMP_Login.clear();
    coleta.stop();
}

QString AmbienteAnalytics::secao(const QString& analytics) const
{
    return QStringLiteral("[analytics]\nAnalyticsPropertyID=G-TESTE12345\nAnalyticsAppName=e-Talvor\nAnalyticsBaseURL=")
        + coleta.baseUrl() + u'\n' + analytics;
}
