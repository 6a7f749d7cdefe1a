#pragma once
// TdmRegistrosContabeis: the data module of the accounting area.
//   - qryDivida / qryConta: an entity's public-debt contracts and bank accounts (open ones "ATIV",
//     closed ones "ENCE"), each row with the send and cancel marks of its protocol row; a posted
//     row (a tick of the selection dialog) marks its protocol row (MarcaProtocolo: a done mark "S"
//     stays);
//   - VerificaSeqContabil: the lock check that precedes the renumbering of a month's control
//     numbers before its first part is sent, then the renumbering itself, on the calling thread;
//   - TRAVA_DIARIO: the diary lock after a month was closed at the court (a lock only moves forward);
//   - PreparaImpressao: the data of the monitor report of the monthly packages.
// Every user makes an instance of its own; it links no widgets (messages and the wait window go
// through the interfaces of reporting/core/Tela.h, each optional). Every value reaches the database
// bound.
#include "data/Interposers.h"
#include "reporting/contabil/DmNumContabil.h"
#include "reporting/core/Progresso.h"
#include "reporting/core/Tela.h"

#include <QString>
#include <QTime>

#include <functional>
#include <memory>

class TCadCli;

// What the monitor report prints besides its rows.
struct TRelatorioMonitorContabil {
    QString lblPeriodo;
    QString lblSituacao;
    QString lblPrefeitura;
};

class TdmRegistrosContabeis {
public:
    // On the FireDAC connection FDCnx and the central client record.
    TdmRegistrosContabeis();
    // On aCnx; aCadCli gives the client record when first needed (a controller with an attachment of
    // its own reads it on the thread that runs it).
    TdmRegistrosContabeis(Connection* aCnx, std::function<TCadCli&()> aCadCli);
    ~TdmRegistrosContabeis();
    TdmRegistrosContabeis(const TdmRegistrosContabeis&) = delete;
    TdmRegistrosContabeis& operator=(const TdmRegistrosContabeis&) = delete;

    // ---- Set by the owner -------------------------------------------------------------------------
    IBarraProgresso* FProgresso = nullptr;     // renumbering progress
    IRotuloProgresso* FlblProgresso = nullptr; // renumbering step texts
    QString FUg;                               // entity code (VerificaSeqContabil)
    QString FMes;                              // month, two digits (VerificaSeqContabil)
    int FrgSituacao = 0;                       // monitor: 0 all, 1 sent, 2 not sent
    int FcbPeriodo = 0;                        // monitor: 0 every month, 1 to 12 the month
    QString FcbPeriodoTexto;                   // monitor: the period combo's text
    QString FedtEmpresa;                       // monitor: entity code
    QString FedtGrupo;                         // monitor: entity group code
    IMensagens* FMensagens = nullptr;          // the message dialogs
    IAguarde* FAguarde = nullptr;              // the wait window
    // Prints the monitor report from qryMonitorContabil in place of ppMonitorContabil through
    // Tdm::RBPrint (tests record it).
    std::function<void(const TRelatorioMonitorContabil&, DataSet&)> ImprimeMonitor;

    // ---- Data sets (parameter EMPRESA) --------------------------------------------------------------
    std::unique_ptr<TFDQuery> qryDivida;
    std::unique_ptr<TFDQuery> qryConta;
    std::unique_ptr<TFDQuery> qryMonitorContabil;
    TRelatorioMonitorContabil Monitor;

    // The renumbering data module of this instance (its lock checks serve VerificaSeqContabil).
    std::unique_ptr<TDmNumContabil> DmNumContabil;

    // Lock checks of FUg for FMes, then the renumbering of the month; False (after the check's own
    // message) when a check refused. Errors of the renumbering propagate.
    bool VerificaSeqContabil();
    // Locks the entity's diary up to the end of month aMes (1 when no number) of the exercise; an
    // earlier date than the stored one changes nothing. Errors are shown, not raised.
    void TRAVA_DIARIO(const QString& aEmpresa, const QString& aMes);
    // Opens qryMonitorContabil for the monitor filters and prints it (ppMonitorContabil); without
    // rows, the message "Nenhum registro encontrado para os filtros informados.".
    void PreparaImpressao();

    Connection& Conexao() const { return *FCnx; }

private:
    void Inicializa();
    void MarcaProtocolo(const QString& aTabela, qint64 aPK, const QString& aEnviar, const QString& aCancelar,
                        const QString& aTipo1, const QString& aTipo2, const QString& aEmpresa);
    void Mensagem(const QString& texto);
    TCadCli& CadCli();

    Connection* FCnx;
    std::function<TCadCli&()> FCadCli;
    QTime HoraInicio;
};
