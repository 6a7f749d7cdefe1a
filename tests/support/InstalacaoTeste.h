#pragma once
// An installation folder for tests: ZOMP.INI (and the protected settings) in a temporary folder
// named by VELMORASK_INI_DIR for the life of the object.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class InstalacaoTeste {
public:
    InstalacaoTeste();
    ~InstalacaoTeste();
    QString pasta() const { return m_dir.path() + QLatin1Char('/'); }
    // Writes ZOMP.INI with the given text (UTF-8).
    void escreveIni(const QString& texto);

private:
    QTemporaryDir m_dir;
    QByteArray m_anterior;
    bool m_tinhaAnterior;
};
