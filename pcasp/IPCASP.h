#pragma once
// Interfaces of the PCASP rules service: the service itself, its data access and the two result
// objects of the account lookups, plus the enumeration of the 27 states.
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

class MemDataSet;
class QObject;

// The 27 states in alphabetical order of their codes (ordinals 0 to 26); tables indexed by state
// follow this order.
enum class TPCASPUF {
    UfAC, UfAL, UfAM, UfAP, UfBA, UfCE, UfDF, UfES, UfGO, UfMA, UfMG, UfMS, UfMT, UfPA,
    UfPB, UfPE, UfPI, UfPR, UfRJ, UfRN, UfRO, UfRR, UfRS, UfSC, UfSE, UfSP, UfTO
};
inline constexpr int kQtdPCASPUF = 27;

// Errors raised by the rules service itself (its own messages, in Portuguese).
class EPCASP : public std::runtime_error {
public:
    explicit EPCASP(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// What the service needs of the database. The result of a SELECT is a self-describing row set:
// `Dados` receives the field definitions and every row (an empty result keeps the definitions).
class IPCASPDataAccess {
public:
    virtual ~IPCASPDataAccess() = default;
    // Runs the SELECT on the chart-of-accounts database.
    virtual void ConsultaPCASP(const QString& SQL, MemDataSet& Dados) = 0;
    // Runs the SELECT on the exercise's main accounting database.
    virtual void Consulta(const QString& SQL, MemDataSet& Dados) = 0;
    virtual void Desconecta() = 0;
};

// Accounts and account conditions of an expense nature.
class IPCASPDespesaResult {
public:
    static constexpr const char* IID = "8b259069-686d-4e30-aaec-23cf1eab61a8";
    virtual ~IPCASPDespesaResult() = default;
    virtual QString GetContaDebito() const = 0;
    virtual QString GetFiltroDebito() const = 0;
    virtual QString GetContaCredito() const = 0;
    virtual QString GetFiltroCredito() const = 0;
    virtual void SetContaDebito(const QString& Value) = 0;
    virtual void SetContaCredito(const QString& Value) = 0;
    virtual void SetFiltroDebito(const QString& Value) = 0;
    virtual void SetFiltroCredito(const QString& Value) = 0;
};

// Accounts and account conditions of a revenue code.
class IPCASPReceitaResult {
public:
    static constexpr const char* IID = "9f351201-0b7c-4875-a027-7c86a13e0d32";
    virtual ~IPCASPReceitaResult() = default;
    virtual QString GetCONTA_BALCO_PATRIM_V() const = 0;
    virtual QString GetCONTA_BALCO_PATRIM_C() const = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_V() const = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_C() const = 0;
    virtual void SetCONTA_BALCO_PATRIM_V(const QString& Value) = 0;
    virtual void SetCONTA_BALCO_PATRIM_C(const QString& Value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_V(const QString& Value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_C(const QString& Value) = 0;
};

// Caption of a category of the detailed spending-limit filter (0 to 15); empty for any other code.
QString DescricaoLimiteDetalhado(int codigo);

// The rules service of the public-sector chart of accounts for the client's state and exercise.
// The order of the operations is part of the interface. "Lista" arguments are the lists of
// pcasp/ListasPCASP.h that an operation fills or reads; any other object is left alone.
class IPCASP {
public:
    virtual ~IPCASP() = default;
    virtual int GetVersaoEvento() = 0;                                                      // 1
    virtual bool VersaoEventoMinima(int Versao) = 0;                                        // 2
    virtual void GetContasDespesa(const QString& Catec,
                                  std::shared_ptr<IPCASPDespesaResult>& Resultado) = 0;     // 3
    virtual void GetContasReceita(const QString& Codre,
                                  std::shared_ptr<IPCASPReceitaResult>& Resultado) = 0;     // 4
    virtual bool UtilizaPcasp() = 0;                                                        // 5
    virtual bool UtilizaPcaspDetalhado() = 0;                                               // 6
    virtual bool GetUtilizaPlanoPadrao() = 0;                                               // 7
    virtual QString GetUFReceita() = 0;                                                     // 8
    virtual QString GetUFDespesa() = 0;                                                     // 9
    virtual QString GetUFPlano() = 0;                                                       // 10
    virtual bool UtilizaNaturezaReceita2018() = 0;                                          // 11
    virtual int GetNiveisReceita() = 0;                                                     // 12
    virtual QString GetMascaraReceita() = 0;                                                // 13
    virtual QString GetMascaraFonte() = 0;                                                  // 14
    virtual int GetTamanhoSubdesdobro(const QString& UF) = 0;                               // 15
    virtual QString GetContaContrapartida(const QString& Conta) = 0;                        // 16
    // Assigns Resultado only when a column builder answers; true when one did.
    virtual bool GetCamposContaCorrente(int TipoCC, const QString& Modo, QVariant& Resultado) = 0; // 17
    virtual void GetCamposMSC(int TipoIC, const QString& Modo, QVariant& Resultado) = 0;    // 18
    virtual void GetCamposMSCTipoEmpresa(int TipoIC, const QString& Modo, QVariant& Resultado) = 0; // 19
    virtual void GetArqAux(const QString& NomeArq, QVariant& Dados) = 0;                    // 20
    virtual void GetFiltroRecursoLivre(const QString& Alias, QString& Filtro) = 0;          // 21
    virtual bool CatecExiste(const QString& Catec, bool SomenteAnalitica) = 0;              // 22
    virtual void GetFiltroCatec(const QString& Catec, const QString& Opcao, QString& Filtro) = 0; // 23
    virtual void CarregaFiltroCovidEmendas(const QString& Alias, quint8 Valor, QObject* Lista,
                                           QString& Filtro) = 0;                            // 24
    virtual void CarregaFiltroLimites(const QString& Alias, quint8 Valor, QObject* Lista,
                                      QString& Filtro) = 0;                                 // 25
    virtual void CarregaFiltroLimitesDetalhado(const QString& Alias, const QString& Alias2, quint8 Tipo,
                                               QObject* Lista, QString& Filtro) = 0;        // 26
    virtual bool ExisteMovimento(quint8 Mes, const QString& Empresa) = 0;                   // 27
    virtual bool CarregaCOFonteNatureza(QObject* Lista, const QString& Fonte, const QString& TipoNatureza,
                                        const QString& Funcional, const QString& Natureza,
                                        int TipoEmpresa) = 0;                               // 28
    virtual bool CarregaCOFonte(QObject* Lista, const QString& Fonte, int TipoEmpresa) = 0; // 29
    virtual void GetListaCatec(MemDataSet& Dados) = 0;                                      // 30
    virtual bool TestaModalidadeElemento(const QString& Catec) = 0;                         // 31
    virtual bool UtilizaFonteSTN() = 0;                                                     // 32
    virtual void Assign(std::shared_ptr<IPCASP>& pObj) = 0;                                 // 33
};
