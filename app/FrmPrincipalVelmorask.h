#pragma once
// The main window: banner, group bar that opens the work screens as maximized child windows, tab
// bar of the open screens, status bar and tray icon.
#include "reporting/execucao/EnvioAgendado.h"
#include "data/Tdm.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include "attachments/FluxoZOMP.h"
#include <optional>

class QLabel;
class QPushButton;
class QSystemTrayIcon;
class TAbasMdi;
class TBarraStatus;
class TPainelRolante;
class TRzGroup;
class TRzGroupBar;


// Installation texts shown by the main window.
inline const QString kNomeTribunal = QStringLiteral("Tribunal de Contas do Estado");
inline const QString kSiglaTribunal = QStringLiteral("TCE");
// Setting of the installation INI file naming the court's attachments tool (command line).
inline const QString kSecaoFerramenta = QStringLiteral("ETALVOR_CONFIG");
inline const QString kChaveFerramenta = QStringLiteral("FerramentaAnexos");
inline const QString kFerramentaPadrao = QStringLiteral("tcekv2024.exe");

class TFrmPrincipalVelmorask : public QMainWindow, public IAvisosAgendamento {
    Q_OBJECT
public:
    // Runs the create step with the values given at start-up. Its errors go to the exception
    // handler, except EFimPrograma (a missing database), which leaves the constructor.
    explicit TFrmPrincipalVelmorask(const ValoresInicio& valores, QWidget* parent = nullptr);
    ~TFrmPrincipalVelmorask() override;

    // Shown maximized, and over the screen's available area even where no window manager honours
    // the maximize.
    void MostraMaximizada();
    // The one-line box of an attachments tool that does not start: what it is and where it is named.
    static QString TextoFerramentaNaoIniciou(const QString& programa);

    // Opens a new instance of a screen as a maximized child window with the caption.
    template <class T>
    T* AbreFormMDI(QPointer<T>& referencia, const QString& caption)
    {
        setUpdatesEnabled(false);
        auto* tela = new T();
        referencia = tela;
        AcomodaFilha(tela, caption);
        return tela;
    }

    void MostraIconeBandeja() override;
    void btnSairClick();
    void BtnResolucaoClick();
    void TrayIcon1Click();

    // Widgets (named as in the form).
    QWidget* pnlTopo;
    QLabel* lblExercicioTopo;
    QLabel* lblExercicioTopoSombra;
    QLabel* LblCidade;
    QPushButton* BtnSair;
    TAbasMdi* ftMenu;
    TRzGroupBar* RzGroupBar;
    TRzGroup* grpAuxiliares;
    TRzGroup* grpEnviar;
    TRzGroup* grpAnexos;
    QPushButton* BtnConfiguracoes;
    QPushButton* BtnAudiencias;
    QPushButton* btnLeiFiscal;
    QPushButton* btnSituacaoTCE;
    QPushButton* BtnPlanejamento;
    QPushButton* BtnAtosJuridicos;
    QPushButton* BtnExecucao;
    QPushButton* BtnContasAnuais;
    QPushButton* BtnGestaoFiscal;
    QPushButton* BtnResolucao;
    QMdiArea* Mdi;
    TBarraStatus* StsMain;
    TPainelRolante* pnlTribunal;
    QLabel* Exerc;
    QLabel* Vrs;
    QLabel* SCliente;
    QSystemTrayIcon* TrayIcon1;

    // The scheduled sending: the schedule holder Confdb, the timer TimerAg (every 60 s) and the run.
    TEnvioAgendado* EnvioAgendado;
    bool Enviando() const { return EnvioAgendado->Enviando(); }
    void TimerAgTimer() { EnvioAgendado->TimerAgTimer(); }

    // The notices of the scheduled sending: the central wait window and the tray balloons.
    void MostraCarregando(bool visivel, const QString& titulo) override;
    void Balao(const QString& titulo, const QString& texto) override;
    std::optional<TModoTrabalhoAnexo> FModoAnexo; // none while the session has no facade
    QString TextoModoAnexo;

signals:
    // The program must end (exit button without a child, failed connection, window closed).
    void TerminaPrograma();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void MontaTela();
    void FormCreate(const ValoresInicio& valores);
    // The attachment mode and the caption text from the session's facade (when its login ended).
    void EscolheModoAnexo();
    void FormShow();
    void AcomodaFilha(QWidget* tela, const QString& caption);
    void AtualizaSemFilhas();
    bool m_mostrada = false;
};

extern QPointer<TFrmPrincipalVelmorask> FrmPrincipalVelmorask;
