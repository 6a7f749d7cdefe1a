/*
 * Diverts the error handler's message boxes and log lines into lists that a test can inspect.
 * SetUp points the global sinks at this fixture and installs the handler, and the test then
 * compares caixas and logs with what it expects.
 */
#pragma once
// Captures the handler's message boxes and log lines for the duration of a test.
#include "data/AppException.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

struct Caixa {
    QString caption;
    QString text;
    MsgKind kind;
};

class CapturaTratador : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageSink([this](const QString& c, const QString& t, MsgKind k) { caixas.push_back({c, t, k}); });
        SetLogSink([this](const QString& l) { logs << l; });
        SetAmbienteTratador({});
        InstalaTratadorExcecao();
        tratador = TfrmAppException::Instancia();
    }
    void TearDown() override
    {
        // The sinks hold this fixture's address, so they are emptied before it is destroyed.
        SetMessageSink({});
        SetLogSink({});
        SetAmbienteTratador({});
    }

    std::vector<Caixa> caixas;
    QStringList logs;
    TfrmAppException* tratador = nullptr;
};

inline QString Q(const char* s) { return QString::fromUtf8(s); }

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
