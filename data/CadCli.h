/*
 * Declares the object that holds one client record on a borrowed connection. The constructor and
 * refreshConnection load the record; the inline getters then return stored copies without a query,
 * while methods such as Empresa, CHAVE or GetDB may go to the database. Parameter lookups also
 * consult the EmpresaSessao callback, and without it they give general values.
 */
#pragma once
// The client (municipality) record of table CADCLI: exercise, state, flags, the multi-entity
// structure and database number, the database condition and context, and the configuration
// parameters of CONFIG_ZOMP with per-entity overrides.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <functional>
#include <memory>

// The connection is not owned and must outlive this object, because the queries and methods keep
// using the pointer.
class TCadCli {
public:
    TCadCli(Connection* _Conexao, int _db);
    ~TCadCli();
    TCadCli(const TCadCli&) = delete;
    TCadCli& operator=(const TCadCli&) = delete;

    void refreshConnection(int _db);
    void setContextoDB(Connection* _Conexao);
    QString FiltraDB(const QString& ALIAS, const QString& TPFILTRO);
    QString GetCampo(const QString& campo);
    void SetCampo(const QString& campo, const QString& valor);
    QString RETORNA_PARAMETRO(const QString& MODULO, const QString& PARAMETRO);
    void FECHA_CDS_PARAMETRO();

    // The session's main entity (ZOMP_Empresa) used for per-entity parameter values.
    std::function<QString()> EmpresaSessao;

    // The text getters return references to members that a reload overwrites, so copy a value that
    // must survive refreshConnection.
    const QString& Exercicio() const { return FExercicio; }
    const QString& Estado() const { return FEstado; }
    const QString& CNPJ() const { return FCNPJ; }
    bool SEMXML() const { return FSEMXML; }
    bool CARREGAXML() const { return FCarregaXML; }
    const QString& CLNT1() const { return FCLNT1; }
    int CICLO_PPA() const { return FCicloPPA; }
    bool CONTROLE_RESERVA() const { return FCONTROLE_RESERVA; }
    const QString& CIDADE() const { return FCidade; }
    const QString& ENDERECO() const { return FENDERECO; }
    bool PCASP() const { return FPCASP; }
    const QString& Cidade_IBGE() const { return FCidade_IBGE; }
    bool GeraOrdemCreditoAutomatico() const { return FOrdcre; }
    int NROSCRIPT() const { return vNROSCRIPT; }
    Connection* GetConnection() const { return FConexao; }
    bool Atualizado() const { return FAtualizado; }

    bool EstruturaDB();
    int GetDB();
    int DB() { return GetDB(); }
    QString Empresa();
    QString EmpresaTipo();
    QString CHAVE();
    bool Implantado();
    QString LeiPPAInicial();
    QString LeiLDOInicial();
    QString LeiLOAInicial();
    QString PKLeiPPAInicial();
    QString PKLeiLDOInicial();
    QString TRAVA();
    void SetTRAVA(const QString& valor);
    QString TRAVADIARIO();
    void SetTRAVADIARIO(const QString& valor);

private:
    void CarregaCliente();
    void AdicionaColunas();
    QString Escalar(const QString& sql, const QString& coluna);
    QString LeiInicial(const QString& tipoLei, const QString& coluna);
    void CarregaCachesParametro();

    // -1 means not read yet; 0 or more stops EstruturaDB from querying VERSAO again.
    int vNROSCRIPT = -1;
    // Shared by CarregaCliente and GetCampo, so neither may leave it open for later use.
    std::unique_ptr<Query> FQuery;
    std::unique_ptr<Query> FQryAux;
    // Being active doubles as the sign that the parameters are loaded.
    std::unique_ptr<Query> FCdsConfig_ZOMP;
    std::unique_ptr<Query> FCdsConfig_ZOMP_Empresa;
    bool FComChaveConfig = false; // the CONFIG_ZOMP cache carries PK_CONFIG_ZOMP
    Connection* FConexao = nullptr;
    // True once the record was read for FDB; a different number clears it.
    bool FAtualizado = false;
    QString FExercicio;
    QString FEstado;
    QString FCNPJ;
    bool FSEMXML = false;
    QString FCLNT1;
    int FCicloPPA = 0;
    bool FCONTROLE_RESERVA = false;
    QString FCidade;
    QString FENDERECO;
    bool FPCASP = false;
    QString FCidade_IBGE;
    bool FEstruturaDB = false;
    int FDB = -1;
    // A blank text counts as not loaded yet.
    QString FTRAVA;
    QString FTRAVADIARIO;
    bool FCarregaXML = false;
    bool FOrdcre = false;
};
