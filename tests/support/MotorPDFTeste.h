#pragma once
// A report engine for tests: every report printed is written as a PDF file in a temporary folder
// (kept with its description), instead of the preview. Installed for the life of the object.
#include "platform/report/DesenhoRelatorio.h"
#include "tests/support/TextoArquivo.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

class MotorPDFTeste {
public:
    MotorPDFTeste()
    {
        InstalaMotorRelatorio([this](const TRelatorio& r, DataSet* dados) {
            const QString arquivo = m_pasta.filePath(QStringLiteral("%1-%2.pdf").arg(arquivos.size()).arg(r.nome));
            ExportaPDF(r, dados, arquivo);
            relatorios.append(r);
            arquivos.append(arquivo);
        });
    }
    ~MotorPDFTeste() { InstalaMotorRelatorio({}); }
    MotorPDFTeste(const MotorPDFTeste&) = delete;
    MotorPDFTeste& operator=(const MotorPDFTeste&) = delete;

    // The lines of the last report printed (blanks collapsed, empty lines dropped).
    QStringList Linhas() const { return arquivos.isEmpty() ? QStringList() : LinhasPDF(arquivos.last()); }
    QString Texto() const { return arquivos.isEmpty() ? QString() : TextoPDF(arquivos.last()); }

    QList<TRelatorio> relatorios;
    QStringList arquivos;

private:
    QTemporaryDir m_pasta;
};
