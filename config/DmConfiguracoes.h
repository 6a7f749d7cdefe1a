#pragma once
// TdmConfiguracoes: the settings data module. It holds the lists of the settings screen (managing
// units with their court codes and tokens, budget units, budget actions and their cross-cutting
// themes, responsible persons, retention fichas, commitment categories), the comparison of the
// protocol ledger with the court's spreadsheet of a service and the ledger repair, the court's
// document-type catalogue of a procurement process, and the import of protocol receipts from the
// previous exercise's database. Every user makes an instance of its own.
//
// It shows nothing itself: messages and questions go through FMensagens, the code pickers through
// FEscolheCodigo, the wait window through FAguarde. Court tokens are data to it: it never writes
// them to a log or into a message.
#include "config/ComparacaoProtocolos.h"
#include "data/Interposers.h"
#include "reporting/core/Tela.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TCadCli;
class TdmeTalvor;
struct GrupoImportacao;

// One row of the document-type catalogue.
struct TDocumentoTCEKV {
    int codigo = 0;
    QString descricao;
    QString tipoDado;      // "Texto", "Planilha", "Arquivos Compactados (ZIP e RAR)"
    QString obrigatorio;   // "Sim", "Não", "Depende dos dados"
    QString aplicavel;
    QString enviarAssinado; // "Sim", "Opcional", "Opicional"
};

// The documents the court expects with a procurement process of modality description
// `aDescModLei` (DESCMODLEI), licit kind `aLicitTipo` and kind `aTipo`, in order.
std::vector<TDocumentoTCEKV> DocumentosTCEKV(const QString& aDescModLei, const QString& aLicitTipo,
                                             const QString& aTipo);

// TIPO of a cross-cutting theme as its text and back ("" / null for values outside 1 to 5).
QString TextoTipoTema(const QVariant& aTipo);
QVariant TipoTemaDoTexto(const QString& aTexto);
// The theme grid's calculated texts of ENVIOU and ENVIOU_ALT.
QString TextoEnviouTema(const QVariant& aEnviou);
QString TextoEnviouAltTema(const QVariant& aEnviouAlt);

// The stored value of an education level shown as `aTexto` ("09 - ..." gives "9"); "" for others.
QString EscolaridadeDoTexto(const QString& aTexto);
QString TextoEscolaridade(const QString& aValor);
const QStringList& TextosEscolaridade();
const QStringList& TiposResponsavel();
const QStringList& TiposProvimento();
const QStringList& UFs();

// Eight digits typed into the court category of a commitment with the points of the mask
// 9.9.99.99.99 ("33903900" gives "3.3.90.39.00"); other texts as they stand.
QString CategoriaTCEComMascara(const QString& aTexto);

class TdmConfiguracoes {
public:
    // Lists on aCnx (the FireDAC connection FDCnx when null; the central data module's main
    // connection when there is no FireDAC data module), the client record aCadCli (the central
    // data module's when null), the previous exercise on aCnxAnt (the central data module's
    // ConexaoAnt when null).
    explicit TdmConfiguracoes(Connection* aCnx = nullptr, TCadCli* aCadCli = nullptr, Connection* aCnxAnt = nullptr);
    // Attachments of its own to both databases (made on the thread that uses the module: a worker
    // that runs the import), with a client record of its own; the current one connects at once
    // (a DbError when it cannot).
    TdmConfiguracoes(const ConnectionParams& aAtual, const ConnectionParams& aAnterior);
    // An attachment of its own to the current exercise only (made on the calling thread, with the
    // session's database number and the user's audit context): a worker that writes the comparison.
    explicit TdmConfiguracoes(const ConnectionParams& aAtual);
    ~TdmConfiguracoes();
    TdmConfiguracoes(const TdmConfiguracoes&) = delete;
    TdmConfiguracoes& operator=(const TdmConfiguracoes&) = delete;

    // ---- Data sets ---------------------------------------------------------------------------
    std::unique_ptr<TFDQuery> qryEntidades;
    std::unique_ptr<TFDQuery> qryUnidadeOrc;
    std::unique_ptr<TFDQuery> qryTipoAcao;
    std::unique_ptr<TFDQuery> qryTemaTransversal;
    std::unique_ptr<TFDQuery> qryResp;
    std::unique_ptr<TFDQuery> qryRetencao;
    std::unique_ptr<TFDQuery> qryEmpenhoOR;
    std::unique_ptr<TFDQuery> qryComparaInf;
    std::unique_ptr<TFDQuery> qryProtocoloTCE;
    std::unique_ptr<TFDQuery> qryCondiaTCE;
    std::unique_ptr<TFDQuery> sqlAuxExercicio;
    std::unique_ptr<TFDQuery> qryCadlic;
    std::unique_ptr<MemDataSet> tblDocumentos; // the document-type catalogue

    // ---- Fields ------------------------------------------------------------------------------
    int FEmpresa = 0;
    int Erros = 0;
    QString msgErro;
    QString FTabela;
    QString FData1;
    QString FData2;
    IMemo* FMEMOLog = nullptr;
    bool ImpLic = false;
    bool ImpContrato = false;
    bool ImpConvenio = false;
    bool ImpUnidade = false;
    bool ProgressBarAtivo = false;
    int ProgressBarPosition = 0;
    int ProgressBarMax = 0;
    int ProgressBarMin = 0;
    QString LabelAtualizacao;
    QString LabelContador;
    QString LabelItem;

    // What the module asks of its caller.
    IMensagens* FMensagens = nullptr;
    // The generic picker over a list ("FrmManutencao(...)"): the chosen code, or empty.
    std::function<QString(const QString& aLista)> FEscolheCodigo;
    // The wait window (visible, title, part, total); the central data module's when unset.
    std::function<void(bool, const QString&, int, int)> FAguarde;
    // Called whenever the import's progress fields change (from the thread that runs it).
    std::function<void()> FProgresso;
    // Set from another thread to stop the import between rows.
    std::atomic<bool> Parar{false};

    Connection* Conexao() const { return FCnx; }
    Connection* ConexaoAnterior() const { return FCnxAnt; }
    TCadCli* CadCli() const { return FCadCli; }

    // ---- Frame (settings screen, managing units) ---------------------------------------------
    void TrocaTs(const QString& vNome);
    void Salvar();
    void FechaQry();

    // ---- Actions, themes, budget units -------------------------------------------------------
    bool RelacionaTipoAcao();
    // The NATPOLITICA change rule on the current action row (in edit).
    void NatPoliticaAlterada();
    void AbrirDataSetTema(qint64 aPk);
    qint64 PKTipoAcao() const { return FPKTipoAcao; }
    // Picks a theme code and appends it; false when nothing was picked.
    bool PesquisaTema();
    void IncluiTema(const QString& aCodigo);
    // False when refused or declined.
    bool ExcluirTema();
    // The TIPO change rule of the current theme row, TIPO already holding the new value (in edit or
    // posted); false when the change was refused (old value back).
    bool TipoTemaAlterado(const QVariant& aTipoAnterior);
    // The grid's entry of TIPO as text (one of the five, anything else clears it), then the rule.
    bool AlteraTipoTema(const QString& aTexto);
    // True when changes were applied.
    bool SalvarTema();

    // ---- Responsible persons, commitment categories, retentions ------------------------------
    void AbreDatasetResponsavel(int aEmpresa);
    // The code a new person takes: one above the largest CODIGO of RESPONSAVEIS.
    int ProximoCodigoResponsavel();
    // Starts a new person of FEmpresa (CODIGO and EMPRESA filled).
    void NovoResponsavel();
    // Deletes the current person and applies at once; false when the list is empty.
    bool ExcluirResponsavel();
    // NOME of an entity; empty when none has the code (lookup by parameter).
    QString NomeEntidade(const QString& aEmpresa);
    bool EntidadeExiste(const QString& aEmpresa);
    // The commitment list limited in memory to one entity; every row for a blank code.
    void FiltraEmpenhos(const QString& aEmpresa);
    // The search form's SELECT over the permitted entities: active ones only when aAtivas.
    QString SqlPesquisaEntidade(bool aAtivas, const QString& aJuncao = QStringLiteral("AND"));

    // ---- Protocol comparison and repair ------------------------------------------------------
    enum class VarianteComparacao { Padrao, TelaConfiguracoes };
    void CarregaInf(int aTipo, const QString& aEmpresa, VarianteComparacao aVariante = VarianteComparacao::Padrao);
    void FiltraInf(int aTipo);
    // Reads the court's spreadsheet of the open service into PROTOCOLO_XLS (rows 2 to the last,
    // column 4 the code, column 1 the protocol) on the calling thread; the number of rows matched.
    // A screen reads it on a worker instead (TExecucaoComparacao) and hands the result to
    // AplicaLeitura.
    int CarregaPlanilha(const QString& aArquivo);
    // The comparison rows that pass the current filter, as the spreadsheet is matched against them.
    QVector<TLinhaComparacao> LinhasComparacao();
    // Whether the open service is also matched on CODIGO2 (the record-status screen's loads).
    bool SegundaChave() const { return FVariante == VarianteComparacao::Padrao; }
    // Puts the protocols read into PROTOCOLO_XLS; the number of rows matched.
    int AplicaLeitura(const TLeituraPlanilha& aLeitura);
    // The comparison step of Salvar; false when the user declined.
    bool AplicaComparacao();
    // The ledger rows the comparison changes: rows the spreadsheet listed with a protocol that is not
    // blank and differs (trimmed) from the stored receipt.
    QVector<TAcertoProtocolo> AcertosDaComparacao();
    // Writes each protocol into its ledger row (RETORNO_REGINF, ENVIOU "S"), each row applied on its
    // own; the number of rows refused, each reported to aErros (to the message routine when null).
    int GravaAcertos(const QVector<TAcertoProtocolo>& aAcertos, QStringList* aErros = nullptr,
                     const TProgressoComparacao& aProgresso = {}, const std::atomic<bool>* aParar = nullptr);
    // Rows of the open comparison that the spreadsheet did not list (after CarregaPlanilha).
    int NaoListados() const { return FNaoListados; }
    void ValidaRegistros(const QString& aTipo);
    bool Mostrainf();

    // ---- Document-type catalogue -------------------------------------------------------------
    void AbreProcesso(qint64 aPkCadlic);
    void CarregarCamposTCEKVDocs(const QString& aLicitTipo, const QString& aTipo);

    // ---- Import from the previous exercise ---------------------------------------------------
    bool IniciaImportacao();
    // The error text of the last failed import (never holds a token).
    QString ErroImportacao;

private:
    void Inicializa();
    void Aguarde(bool aVisivel, const QString& aTitulo, int aParte, int aTotal);
    void Mensagem(const QString& aTexto, TTipoMensagem aTipo = TTipoMensagem::Informacao);
    bool Pergunta(const QString& aTexto, bool aPadrao);
    void Log(const QString& aLinha);
    void Progresso();
    int AplicaQuery(TFDQuery& q);
    int AplicaResponsaveis();
    int Exercicio() const;
    void ImportaLicitacoes();
    void ImportaContratos();
    void ImportaAditamentos();
    void ImportaConvenios();
    void ImportaUnidades();
    void ImportaGrupo(const GrupoImportacao& g);

    std::unique_ptr<TFDConnection> FCnxPropria;
    std::unique_ptr<TFDConnection> FCnxAntPropria;
    std::unique_ptr<TCadCli> FCadCliProprio;
    Connection* FCnx = nullptr;
    Connection* FCnxAnt = nullptr;
    TCadCli* FCadCli = nullptr;
    std::unique_ptr<TdmeTalvor> _dm;
    qint64 FPKTipoAcao = 0;
    int FNaoListados = 0;
    VarianteComparacao FVariante = VarianteComparacao::Padrao;
};
