#pragma once
// The PCASP rules service for the client's state and exercise year.
#include "pcasp/IPCASP.h"

#include <QString>
#include <memory>

class MemDataSet;

class TPCASP : public IPCASP {
public:
    // The program's service: reads CADCLI through the data access and sets the revenue, expense and
    // chart states. `_DB` below 0 adds no database condition and refuses a database with more than
    // one CADCLI row. `CNPJFonteMG` is the installation's registration number that selects the
    // oldest MG source expression (empty: that rule never applies).
    TPCASP(const QString& Estado, const QString& Exercicio, std::shared_ptr<IPCASPDataAccess> DataAccess,
           int _DB, const QString& CNPJFonteMG = QString());
    // An empty object (all texts empty, flags false, no data access); used by Assign.
    TPCASP();
    ~TPCASP() override;

    int GetVersaoEvento() override;
    bool VersaoEventoMinima(int Versao) override;
    void GetContasDespesa(const QString& Catec, std::shared_ptr<IPCASPDespesaResult>& Resultado) override;
    void GetContasReceita(const QString& Codre, std::shared_ptr<IPCASPReceitaResult>& Resultado) override;
    bool UtilizaPcasp() override;
    bool UtilizaPcaspDetalhado() override;
    bool GetUtilizaPlanoPadrao() override { return FUtilizaPlanoPadrao; }
    QString GetUFReceita() override { return F_UF_RECEITA; }
    QString GetUFDespesa() override { return F_UF_DESPESA; }
    QString GetUFPlano() override { return F_UF_PLANO; }
    bool UtilizaNaturezaReceita2018() override;
    int GetNiveisReceita() override;
    QString GetMascaraReceita() override;
    QString GetMascaraFonte() override;
    int GetTamanhoSubdesdobro(const QString& UF) override;
    QString GetContaContrapartida(const QString& Conta) override;
    bool GetCamposContaCorrente(int TipoCC, const QString& Modo, QVariant& Resultado) override;
    void GetCamposMSC(int TipoIC, const QString& Modo, QVariant& Resultado) override;
    void GetCamposMSCTipoEmpresa(int TipoIC, const QString& Modo, QVariant& Resultado) override;
    void GetArqAux(const QString& NomeArq, QVariant& Dados) override;
    void GetFiltroRecursoLivre(const QString& Alias, QString& Filtro) override;
    bool CatecExiste(const QString& Catec, bool SomenteAnalitica) override;
    void GetFiltroCatec(const QString& Catec, const QString& Opcao, QString& Filtro) override;
    void CarregaFiltroCovidEmendas(const QString& Alias, quint8 Valor, QObject* Lista, QString& Filtro) override;
    void CarregaFiltroLimites(const QString& Alias, quint8 Valor, QObject* Lista, QString& Filtro) override;
    void CarregaFiltroLimitesDetalhado(const QString& Alias, const QString& Alias2, quint8 Tipo, QObject* Lista,
                                       QString& Filtro) override;
    bool ExisteMovimento(quint8 Mes, const QString& Empresa) override;
    bool CarregaCOFonteNatureza(QObject* Lista, const QString& Fonte, const QString& TipoNatureza,
                                const QString& Funcional, const QString& Natureza, int TipoEmpresa) override;
    bool CarregaCOFonte(QObject* Lista, const QString& Fonte, int TipoEmpresa) override;
    void GetListaCatec(MemDataSet& Dados) override;
    bool TestaModalidadeElemento(const QString& Catec) override;
    bool UtilizaFonteSTN() override;
    void Assign(std::shared_ptr<IPCASP>& pObj) override;

    // State read by the other parts of the engine and by tests.
    const QString& Estado() const { return FEstado; }
    const QString& Exercicio() const { return FExercicio; }
    int DB() const { return FDB; }
    bool PCASPAtivo() const { return FPCASPAtivo; }
    const QString& FiltroFonte() const { return FFiltroFonte; }
    bool ConsultaUtilizaPcaspPendente() const { return FCunsultaUtilizaPcasp; }
    std::shared_ptr<IPCASPDataAccess> DataAccess() const { return FDataAccess; }
    MemDataSet* CdsNMSC() const { return _CdsNMSC.get(); }

private:
    QString FiltraDB(const QString& Alias, const QString& Prefixo) const;
    void CarregaUFPadrao();
    bool ConsultaUtilizaPcasp();
    void DefineFiltroFonte(const QString& CNPJFonteMG);
    // The data access; EPCASP for the empty object, which has none.
    IPCASPDataAccess& Acesso() const;
    // The exercise year as an integer (the integer conversion error for any other text).
    int Ano() const;
    // The client's state as a state value; EPCASP for a code that is none of the 27.
    TPCASPUF UFCliente() const;
    // The national expense-nature structure of the exercise, loaded on first use and kept.
    MemDataSet& CarregaNMSC();

    std::shared_ptr<IPCASPDataAccess> FDataAccess;
    bool FPCASPAtivo = false;
    QString FExercicio;
    int FDB = 0;
    std::unique_ptr<MemDataSet> _CdsNMSC;
    QString FEstado;
    QString FFiltroFonte;
    bool FUtilizaPcasp = false;
    bool FUtilizaPlanoPadrao = false;
    bool FCunsultaUtilizaPcasp = false;
    QString F_UF_RECEITA;
    QString F_UF_DESPESA;
    QString F_UF_PLANO;
};
