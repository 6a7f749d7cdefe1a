/*
 * Shows a report in a print preview dialog and exports it from there. The constructor evaluates
 * the data set once into m_conteudo, and repaints lay out that content again without reading rows;
 * the exports start from m_dados instead, so the data set must outlive the dialog.
 * InstalaMotorTela registers MotorTela as the engine, through which Imprime reaches this dialog
 * and waits until it is closed.
 */
#include "platform/report/VisualizaRelatorio.h"

#include "platform/report/PlanilhaRelatorio.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QUrl>

TVisualizaRelatorio::TVisualizaRelatorio(const TRelatorio& relatorio, DataSet* dados, QWidget* parent)
    : QPrintPreviewDialog(parent)
    , m_relatorio(relatorio)
    , m_dados(dados)
    , m_conteudo(relatorio::Avalia(relatorio, dados))
{
    setObjectName(QStringLiteral("TVisualizaRelatorio"));
    setWindowTitle(relatorio.titulo.isEmpty() ? relatorio.nome : relatorio.titulo);
    printer()->setResolution(300);
    printer()->setDocName(relatorio.titulo);
    printer()->setCreator(relatorio.autor);
    relatorio::Prepara(m_relatorio, *printer());
    // Connected before the dialog is shown, because showing it already asks for the pages; without
    // this slot the preview would be blank.
    connect(this, &QPrintPreviewDialog::paintRequested, this, &TVisualizaRelatorio::Desenha);

    // The base class gives no access to its preview widget or toolbar, so both are looked up among
    // the children and may be null. A zoom of 100 becomes the factor 1.0.
    m_visualizacao = findChild<QPrintPreviewWidget*>();
    if (m_visualizacao) {
        m_visualizacao->setViewMode(QPrintPreviewWidget::SinglePageView);
        m_visualizacao->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_visualizacao->setZoomFactor(relatorio.zoom / 100.0);
    }
    acExportaPDF = new QAction(QStringLiteral("Exportar PDF"), this);
    acExportaPDF->setObjectName(QStringLiteral("acExportaPDF"));
    acExportaPlanilha = new QAction(QStringLiteral("Exportar Planilha"), this);
    acExportaPlanilha->setObjectName(QStringLiteral("acExportaPlanilha"));
    acExportaPlanilha->setVisible(relatorio.exportaPlanilha);
    if (auto* barra = findChild<QToolBar*>()) {
        barra->addSeparator();
        barra->addAction(acExportaPDF);
        barra->addAction(acExportaPlanilha);
    }
    connect(acExportaPDF, &QAction::triggered, this, [this] { EscolheEExporta(true); });
    connect(acExportaPlanilha, &QAction::triggered, this, [this] { EscolheEExporta(false); });
}

TVisualizaRelatorio::~TVisualizaRelatorio() = default;

void TVisualizaRelatorio::Desenha(QPrinter* impressora)
{
    try {
        // Painting starts from a Qt signal, through which an exception must not escape, so errors
        // end in a message box here.
        relatorio::Desenha(m_relatorio, m_conteudo, *impressora);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TVisualizaRelatorio::ExportaPDF(const QString& arquivo)
{
    ::ExportaPDF(m_relatorio, m_dados, arquivo);
}

// The leading :: reaches the free function. An error leaves before the file is opened, so a failed
// export never launches a viewer.
void TVisualizaRelatorio::ExportaPlanilha(const QString& arquivo)
{
    ::ExportaXLSX(m_relatorio, m_dados, arquivo);
    if (m_relatorio.abreAposExportar)
        QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

void TVisualizaRelatorio::EscolheEExporta(bool pdf)
{
    const QString nome = m_relatorio.nome.isEmpty() ? QStringLiteral("relatorio") : m_relatorio.nome;
    const QString arquivo = QFileDialog::getSaveFileName(
        this, pdf ? acExportaPDF->text() : acExportaPlanilha->text(), nome + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx")),
        pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Planilha (*.xlsx)"));
    // An empty name means that the user cancelled, so nothing is written.
    if (arquivo.isEmpty())
        return;
    try {
        if (pdf)
            ExportaPDF(arquivo);
        else
            ExportaPlanilha(arquivo);
    } catch (const std::exception& e) {
        // The export errors carry UTF-8 text with accents, hence fromUtf8.
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void MotorTela(const TRelatorio& relatorio, DataSet* dados)
{
    // The dialog lives on the stack and exec blocks, so report and data set, held by the caller,
    // remain alive while it is used. Without an active window it has no parent.
    TVisualizaRelatorio visualiza(relatorio, dados, QApplication::activeWindow());
    visualiza.exec();
}

void InstalaMotorTela()
{
    InstalaMotorRelatorio(MotorTela);
}
