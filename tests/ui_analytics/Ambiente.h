#pragma once
// An installation whose analytics settings point at a loopback analytics double, an online
// computer and a signed-in login; the analytics client is released when it ends.
#include "tests/doubles/analytics/AnalyticsDouble.h"
#include "tests/support/InstalacaoTeste.h"

#include <QString>

struct AmbienteAnalytics {
    InstalacaoTeste inst;
    AnalyticsDouble coleta;

    // `analytics`: further lines of section [analytics]; `configura` false leaves the settings out.
    explicit AmbienteAnalytics(const QString& analytics = QString(), bool configura = true);
    ~AmbienteAnalytics();
    // Section [analytics] with the three settings (base URL of the double) and the lines given.
    QString secao(const QString& analytics) const;
};
