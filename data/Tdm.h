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
#include <functional>
#include <memory>
#include <stdexcept>

class TEvCriptografa;
class TFluxoZOMP;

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
// then removes VELMORASK_SENHA from the environment so no child process inherits it.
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
    TFluxoZOMP* FluxoZOMP = nullptr; // document-flow facade of the session; absent until a login made one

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
    // makes the PCASP rules service for the session's state, exercise and database number.
    void AssumeValoresInicio(const ValoresInicio& v);
    void CriaServicoRegras();

private:
    void ConfiguraConexao(Connection& c);
};

// Session values kept at unit level, each with one writer.
extern QString ZOMP_Login;
extern QString ZOMP_Senha;
extern QString ZOMP_Usuario;
extern QString ZOMP_Empresa;
extern int AnoExercicio;
extern bool AgendamentoNestaMaquina;
extern bool InstalacaoServidor;

// The program's central data module (set by start-up; tests may install their own).
Tdm& dm();
Tdm* dmPtr();
void SetDm(Tdm* instancia);
