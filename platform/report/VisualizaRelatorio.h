#pragma once
// The report engine of the program: the preview window of a report (its pages one under the other
// at the report's zoom), from which the user prints it or exports it to PDF, the default, and,
// when the report allows, to a spreadsheet. The program's start-up installs it with
// InstalaMotorTela; Imprime (Relatorio.h) then shows the preview modally.
#include "platform/report/DesenhoRelatorio.h"

#include <QPrintPreviewDialog>

#include <memory>

class QAction;
class QPrinter;
class QPrintPreviewWidget;

class TVisualizaRelatorio : public QPrintPreviewDialog {
    Q_OBJECT
public:
    TVisualizaRelatorio(const TRelatorio& relatorio, DataSet* dados, QWidget* parent = nullptr);
    ~TVisualizaRelatorio() override;

    QPrintPreviewWidget* Visualizacao() const { return m_visualizacao; }
    QAction* acExportaPDF;
    QAction* acExportaPlanilha; // hidden unless the report allows spreadsheets

    // The exports of the toolbar's actions, to a file already chosen. Errors are raised.
    void ExportaPDF(const QString& arquivo);
    void ExportaPlanilha(const QString& arquivo);

private:
    void Desenha(QPrinter* impressora);
    void EscolheEExporta(bool pdf);

    TRelatorio m_relatorio;
    DataSet* m_dados;
    relatorio::TConteudo m_conteudo;
    std::unique_ptr<QPrinter> m_impressora;
    QPrintPreviewWidget* m_visualizacao = nullptr;
};

// Shows the preview of the report modally over the active window.
void MotorTela(const TRelatorio& relatorio, DataSet* dados);
void InstalaMotorTela();
