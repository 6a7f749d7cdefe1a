#pragma once
// Central data module: the connections of the installation (current exercise, previous exercise,
// chart of accounts), the client query and client record, the session values and the schedule
// flags. One instance per program, reached through dm().
#include "data/CadCli.h"
#include "data/Interposers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class DataSet;
class TEvCriptografa;
struct TRelatorio;
class TFluxoZOMP;
enum class TAcao;

// The publisher's line of the status bar, also the author of exported reports.
inline const QString kPublicador = QStringLiteral("Brantova Sistemas - Gestão Pública");
// The application named in exported spreadsheets.
inline const QString kAplicacaoPlanilha = QStringLiteral("ZOMP 8.0");

// Raised where start-up must end the program with a message box (title and text for the user).
class EFimPrograma : public std::runtime_error {
public:
    EFimPrograma(const QString& titulo, const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), Titulo(titulo), Mensagem(mensagem) {}
    QString Titulo;
    QString Mensagem;
};

// Values given at start-up for the signed-in user (never on the command line).
struct ValoresInicio {
    QString Login;
    QString Senha;
    QString Usuario;
    QString Codigo;
    QString DB; // session database number as text; blank = none
};

// Reads VELMORASK_LOGIN, VELMORASK_SENHA, VELMORASK_USUARIO, VELMORASK_CODIGO and VELMORASK_DB,
// then removes VELMORASK_SENHA from the environment so no child process inherits it, its text in
// the starting environment overwritten so that /proc/<pid>/environ no longer shows it.
ValoresInicio LeValoresInicio();

class Tdm {
public:
    Tdm();
    virtual ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    // Create step: client record over Conexao with database -1, client query opened (connects
    // Conexao). Throws EFimPrograma when the year's database is missing.
    void DataModuleCreate();

    std::unique_ptr<TFDConnection> Conexao;
    std::unique_ptr<TFDConnection> ConexaoAnt;
    std::unique_ptr<TFDConnection> ConexaoPCASP;
    std::unique_ptr<Query> qrCliente;
    std::unique_ptr<Query> QryAux;
    std::unique_ptr<Query> QryAux2;
    std::unique_ptr<Query> cdscliente;
    std::unique_ptr<TEvCriptografa> Crip;
    std::unique_ptr<TCadCli> CadCli;
    // Document-flow facade of the session, made by the main window's start-up; absent when its
    // creation failed.
    std::shared_ptr<TFluxoZOMP> FluxoZOMP;
    bool AnexosAPI = false; // the start-up found an attachment mode

    // Session values.
    QString ZOMP_Codigo;
    QString Intervalo;

    void ConexaoBeforeConnect(Connection& c);
    void ConexaoAntBeforeConnect(Connection& c);
    void ConexaoPCASPBeforeConnect(Connection& c);

    void GetAgendamento();
    virtual QString GetMachineGuid();
    QString RETORNA_PARAMETRO(const QString& MODULO, const QString& PARAMETRO);
    QString GET_MODULO() const { return QStringLiteral("ETALVOR"); }
    QString GET_USUARIO() const { return QString(); }
    QString getZOMP_Login() const;
    QString getZOMP_Usuario() const;
    QString getZOMP_Codigo() const { return ZOMP_Codigo; }
    QString getZOMP_Empresa() const;

    // Wait window and form caption; the window itself comes from the hook the program's start-up
    // installs (data modules link no widgets).
    void ShowCarregando(bool Visible, const QString& Titulo, int Parte, int Total, int SizeLabel1);
    void CaptionForm(QObject* NameForm);
    std::function<void(bool Visible, const QString& Titulo, int Parte, int Total, int SizeLabel1)> TelaCarregando;

    // Takes over the values given at start-up (the main window's create step does this), then
    // makes the PCASP rules service for the session's state, exercise and database number. A
    // service that cannot be made is reported and the session goes on without it, except when
    // the chart-of-accounts database is missing: EFimPrograma.
    void AssumeValoresInicio(const ValoresInicio& v);
    void CriaServicoRegras();
    // Makes sure the financial-document type kTipoDocRendimentoRPPS exists on Conexao (the main
    // window's create step asks): looks it up and, when missing, inserts it with the next code
    // (COALESCE(MAX(CODIGO), 0) + 1) in the same transaction. A key violation (another session made
    // it meanwhile) counts as existing. True when a row was made.
    bool GaranteTipoDocFinanceiro();

    // ---- Central data services (TdmServicos.cpp) ----------------------------------------------
    // SQL condition that limits PREFIX.empresa to the entities the signed-in user may see, led by
    // TIPO ("AND"/"WHERE"); empty for the master user and for a user without permission rows of the
    // entity-permission module (setting "ModuloPermissaoEntidade"). Database errors reach the caller.
    QString GET_FILTRO_ENTIDADE(const QString& PREFIX, const QString& TIPO);
    // Entity numbers the user may see (every entity for the master user), as texts.
    QStringList entidadesPermitidas();
    // Entity groups the user may see: a group with an entity the user may not see is left out.
    QStringList grupoEntPermitidas();
    // Lock dates of an entity: kind "TRA" (TRAVA) or "TDO" (TRAVADIARIO). Destrava clears the date;
    // Trava sets it to `data` ("dd/mm/yyyy") only when that is not earlier than the stored one, so a
    // lock date only moves forward. Unknown entities, other kinds and an empty date change nothing.
    void DestravaEntidade(const QString& tipo, const QString& entidade);
    void TravaEntidade(const QString& tipo, const QString& entidade, const QString& data);
    // Connects `conexaoAux` (ConexaoAnt when null) to "ZOMP" + AnoANT + ".FDB" in the folder of the
    // path code "BP" (AnoANT after the client's exercise) or "BA", followed by PathAnoANT. False when
    // that database does not open; with MostraMSG the user is told through AvisoUsuario.
    bool AbreConexaoAnoAnterior(const QString& AnoANT, const QString& PathAnoANT, bool MostraMSG,
                                Connection* conexaoAux = nullptr);
    // The rows of a data set as CSV text: a header of field names, then one line per row, each value
    // followed by ";" (semicolons in values removed), lines ended by CR LF; empty without rows.
    QString DataSetParaCSV(DataSet& ds);
    // Writes DataSetParaCSV to Caminho + Arquivo (folder made when missing), UTF-8 with BOM.
    void SaveToCSV(const QString& Caminho, const QString& Arquivo, DataSet& ds);
    // Audit entries: action acSQL, or the one given.
    void _Log_SQL(const QString& _Usuario, const QString& _Log);
    void _Log_SQL(const QString& _Usuario, const QString& _Log, TAcao _Acao);
    // Prints a report with the common settings: preview of the pages one under the other at 100 %,
    // PDF export by default (PDF/A, the publisher as author), spreadsheet export (the publisher as
    // author, opened after the export); without rows a blank report. The data set's controls do not
    // follow the printing.
    void RBPrint(TRelatorio R, DataSet* dados);
    // Signatory lookups of reports: no source is known, both answer an empty text.
    QString Retorna_Cargo(const QString& Cargo, const QString& Campo, int Entidade, const QString& DATA,
                          const QString& CODLO);
    QString Retorna_Autorizador(const QString& Campo, const QString& Data, const QString& CODLO, int Entidade,
                                double Valor, const QString& Tipo_Operacao);

    // A warning for the user (start-up points it at the message box); without it nothing is shown.
    std::function<void(const QString& texto)> AvisoUsuario;

private:
    void ConfiguraConexao(Connection& c);
    // The previous-exercise database chosen by AbreConexaoAnoAnterior; empty: the year before the
    // installation's.
    QString FBaseAnoAnterior;
};

// The entity permission condition of the signed-in user (ZOMP_Usuario, ZOMP_Login), asked on cnx,
// with the entity-permission module `modulo`; see Tdm::GET_FILTRO_ENTIDADE. The login is bound
// when asked and written into the condition as an SQL literal with its quotes doubled.
QString FiltroEntidadeUsuario(Connection& cnx, const QString& modulo, const QString& PREFIX, const QString& TIPO);

inline const QString kTipoDocRendimentoRPPS = QStringLiteral("RENDIMENTO APLICAÇÃO RPPS");

// Tdm::DestravaEntidade / TravaEntidade on a connection of the caller's (a worker's own attachment).
void DestravaEntidade(Connection& cnx, const QString& tipo, const QString& entidade);
void TravaEntidade(Connection& cnx, const QString& tipo, const QString& entidade, const QString& data);

// Session values kept at unit level, each with one writer.
extern QString ZOMP_Login;
extern QString ZOMP_Senha;
extern QString ZOMP_Usuario;
extern QString ZOMP_Empresa;
extern int AnoExercicio;
extern bool AgendamentoNestaMaquina;
extern bool InstalacaoServidor;

// The program's central data module (set by start-up; tests may install their own). dm() throws
// std::logic_error while there is none.
Tdm& dm();
Tdm* dmPtr();
void SetDm(Tdm* instancia);

// The central wait window "Aguarde..." (label size 12) for the life of the object; nothing without
// a central data module.
class TJanelaAguarde {
public:
    TJanelaAguarde()
    {
        if (Tdm* d = dmPtr())
            d->ShowCarregando(true, QStringLiteral("Aguarde..."), 0, 0, 12);
    }
    ~TJanelaAguarde()
    {
        if (Tdm* d = dmPtr())
            d->ShowCarregando(false, QString(), 0, 0, 12);
    }
    TJanelaAguarde(const TJanelaAguarde&) = delete;
    TJanelaAguarde& operator=(const TJanelaAguarde&) = delete;
};
