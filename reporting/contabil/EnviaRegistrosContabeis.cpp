#include "reporting/contabil/EnviaRegistrosContabeis.h"

#include "data/CadCli.h"
#include "data/DmFD.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "platform/rtl/Format.h"
#include "reporting/contabil/DmRegistrosContabeis.h"
#include "reporting/contabil/EtalvorJsonRegistrosContabeisParcial.h"
#include "reporting/contabil/EtalvorJsonRegistrosContas.h"
#include "reporting/contabil/EtalvorJsonRegistrosDivida.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/core/EtalvorJsonCancelaEnvio.h"

#include <QHash>
#include <QScopeGuard>

#include <QDate>

namespace {
#define Q QStringLiteral

const QString kTipoPacote = Q("Registros Contábeis");
const QString kTextoProgresso = Q("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas");
const QString kAsteriscos = QString(113, u'*');
const QString kTipoDividas = Q("Cadastros de Dívidas");
const QString kTipoContas = Q("Cadastros de Contas");

const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

FieldDef campo(const char* nome, FieldType tipo, int tamanho = 0)
{
    FieldDef d;
    d.name = QLatin1String(nome);
    d.type = tipo;
    d.size = tamanho;
    return d;
}

bool contemSemCaixa(const QStringList& mensagens, const QString& texto)
{
    for (const QString& m : mensagens)
        if (m.contains(texto, Qt::CaseInsensitive))
            return true;
    return false;
}

// The wait window for the life of the object.
class Aguarde {
public:
    Aguarde(IAguarde* a, const QString& titulo) : m_a(a)
    {
        if (m_a)
            m_a->Mostra(titulo);
    }
    ~Aguarde()
    {
        if (m_a)
            m_a->Esconde();
    }
    Aguarde(const Aguarde&) = delete;
    Aguarde& operator=(const Aguarde&) = delete;

private:
    IAguarde* m_a;
};

// The extinction date of an entity cleared for a run that sends its closing entries with another
// month, written back once (at the first part still to send, and in any case when the run ends).
class DataExtincao {
public:
    explicit DataExtincao(Connection& cnx) : m_cnx(cnx) {}
    ~DataExtincao()
    {
        try {
            Devolve();
        } catch (...) {
            // the run's own error is the one reported
        }
    }
    DataExtincao(const DataExtincao&) = delete;
    DataExtincao& operator=(const DataExtincao&) = delete;

    void Guarda(int empresa)
    {
        const Row r = m_cnx.selectOne(Q("SELECT DATA_EXT FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                                      {{Q("EMPRESA"), empresa}});
        if (r.isEmpty() || r.values.at(0).isNull())
            return;
        m_data = r.values.at(0).toDate();
        m_empresa = empresa;
        m_cnx.execute(Q("UPDATE TABEMPRESA SET DATA_EXT = NULL WHERE EMPRESA = :EMPRESA"), {{Q("EMPRESA"), empresa}});
    }
    void Devolve()
    {
        if (!m_data.isValid())
            return;
        const QDate data = m_data;
        m_data = QDate();
        m_cnx.execute(Q("UPDATE TABEMPRESA SET DATA_EXT = :DATA WHERE EMPRESA = :EMPRESA"),
                      {{Q("DATA"), data}, {Q("EMPRESA"), m_empresa}});
    }

private:
    Connection& m_cnx;
    QDate m_data;
    int m_empresa = 0;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Failure classes and the status row

TFalhaParte ClassificaFalhaParte(const QStringList& aMensagens)
{
    // The court's answer that did not come in time (the texts of both HTTP layers the program has
    // known), then a connection that failed or timed out.
    if (contemSemCaixa(aMensagens, Q("Erro na request de envio: Read timed out."))
        || contemSemCaixa(aMensagens, Q("Tempo de leitura esgotado")))
        return TFalhaParte::TempoResposta;
    if (contemSemCaixa(aMensagens, Q("timed out")) || contemSemCaixa(aMensagens, Q("(12002)"))
        || contemSemCaixa(aMensagens, Q("Tempo de conexão esgotado")))
        return TFalhaParte::Conexao;
    return TFalhaParte::Outra;
}

TStatusPacote::TStatusPacote(std::function<Connection&()> aConexao, std::function<int()> aExercicio)
    : FConexao(std::move(aConexao))
    , FExercicio(std::move(aExercicio))
{
    CreateParam(Q("EMPRESA"));
    CreateParam(Q("PERIODO"));
    for (const FieldDef& d : {campo("ENVIAR", FieldType::VarChar, 1), campo("TIPO", FieldType::VarChar, 50),
                              campo("LIBERADO", FieldType::VarChar, 3), campo("VISUALIZAR", FieldType::VarChar, 3),
                              campo("CHAVE_CONTABIL", FieldType::VarChar, 255)})
        AddFieldDef(d);
}

void TStatusPacote::InternalOpen()
{
    std::vector<std::vector<QVariant>> linhas;
    const auto empresa = TryStrToInt(ParamByName(Q("EMPRESA")).AsString().trimmed());
    const auto mes = TryStrToInt(ParamByName(Q("PERIODO")).AsString().trimmed());
    if (empresa && mes) {
        const Row r = FConexao().selectOne(
            Q("SELECT CASE WHEN EXTRACT(MONTH FROM E.TRAVA) >= :MES THEN 1 ELSE 0 END AS LIBERADO, "
              "CASE WHEN EXISTS (SELECT 1 FROM TCE_PROTOCOLO P WHERE P.TABELA LIKE 'CONTABIL_PARTE_%' "
              "AND P.CHAVE = :CHAVE AND P.TIPO1 = :ANO AND P.TIPO2 = :MES2 AND P.ENVIOU = 'S' "
              "AND COALESCE(P.RETORNO_REGINF, '') <> '') "
              "OR EXISTS (SELECT 1 FROM TCE_PROTOCOLO P WHERE P.TABELA = 'CONTABIL' AND P.CHAVE = :CHAVE "
              "AND P.TIPO1 = :ANO AND P.TIPO2 = :MES2 AND COALESCE(P.RETORNO_REGINF, '') <> '') "
              "THEN 1 ELSE 0 END AS VISUALIZAR, "
              "(SELECT FIRST 1 K.RETORNO_CHAVEPACOTE FROM TCE_PROTOCOLO K WHERE K.TABELA = 'CHAVE_CONTABIL' "
              "AND K.EMPRESA = E.EMPRESA AND K.TIPO1 = :ANO AND K.TIPO2 = :MES2 ORDER BY K.PK_TCE_PROTOCOLO) "
              "AS CHAVE_CONTABIL "
              "FROM TABEMPRESA E WHERE E.EMPRESA = :EMPRESA"),
            {{Q("MES"), *mes},
             {Q("MES2"), ZerosEsquerda(2, QString::number(*mes))},
             {Q("ANO"), QString::number(FExercicio())},
             {Q("CHAVE"), QString::number(*empresa)},
             {Q("EMPRESA"), *empresa}});
        if (!r.isEmpty()) {
            const auto simNao = [](const QVariant& v) { return dbvalue::toInt64(v) == 1 ? Q("Sim") : Q("Não"); };
            linhas.push_back({Q("N"), kTipoPacote, simNao(r.value(Q("LIBERADO"))), simNao(r.value(Q("VISUALIZAR"))),
                              r.value(Q("CHAVE_CONTABIL"))});
        }
    }
    SetRows(std::move(linhas));
}

// ---------------------------------------------------------------------------------------------
// Construction

TEnviaRegistrosContabeis::TEnviaRegistrosContabeis(Connection* aCnx, TCadCli* aCadCli, TFluxoZOMP* aFluxoZOMP)
    : FCnx(aCnx ? aCnx : DmFD().FDCnx.get())
    , FCadCli(aCadCli ? aCadCli : (dmPtr() ? dm().CadCli.get() : nullptr))
{
    if (!aFluxoZOMP && dmPtr())
        FFluxoSessao = dm().FluxoZOMP;
    FFluxoZOMP = aFluxoZOMP ? aFluxoZOMP : FFluxoSessao.get();
    Inicializa();
}

TEnviaRegistrosContabeis::TEnviaRegistrosContabeis(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP)
    : FConexaoPropria(ConexaoPropria(aBase, NumeroDBSessao(), [] { return ZOMP_Usuario; }))
{
    if (!aFluxoZOMP && dmPtr())
        FFluxoSessao = dm().FluxoZOMP;
    FFluxoZOMP = aFluxoZOMP ? aFluxoZOMP : FFluxoSessao.get();
    FCnx = FConexaoPropria.get();
    FNumeroDB = NumeroDBSessao();
    Inicializa();
}

TEnviaRegistrosContabeis::~TEnviaRegistrosContabeis()
{
    // Data sets and data modules go before the connection they work on.
    qryEnvio.reset();
    qryCancela.reset();
    qryEnvioP.reset();
    dmRegistrosContabeis.reset();
    dmeTalvor.reset();
    FCadCliPropria.reset();
    FConexaoPropria.reset();
}

ConnectionParams TEnviaRegistrosContabeis::ConexaoDaSessao()
{
    return ::ConexaoDaSessao();
}

QString TEnviaRegistrosContabeis::CaptionMes(int aMes)
{
    if (aMes < 1 || aMes > 12)
        return QString();
    return ZerosEsquerda(2, QString::number(aMes)) + u' ' + QString::fromUtf8(kMeses[aMes - 1]);
}

Connection& TEnviaRegistrosContabeis::Conexao()
{
    return *FCnx;
}

TCadCli& TEnviaRegistrosContabeis::CadCli()
{
    if (!FCadCli) {
        if (!FCnx->connected())
            FCnx->open();
        FCadCliPropria = std::make_unique<TCadCli>(FCnx, FNumeroDB);
        FCadCli = FCadCliPropria.get();
    }
    return *FCadCli;
}

void TEnviaRegistrosContabeis::Inicializa()
{
    dmeTalvor = std::make_unique<TdmeTalvor>(FCnx);
    dmRegistrosContabeis = std::make_unique<TdmRegistrosContabeis>(FCnx, [this]() -> TCadCli& { return CadCli(); });

    auto conexao = [this]() -> Connection& { return Conexao(); };
    auto exercicio = [this] { return StrToInt(CadCli().Exercicio().trimmed()); };
    qryEnvio = std::make_unique<TStatusPacote>(conexao, exercicio);
    qryCancela = std::make_unique<TStatusPacote>(conexao, exercicio);
    qryEnvio->Name = Q("qryEnvio");
    qryCancela->Name = Q("qryCancela");

    // A tick of the send row of a month already sent is refused; any other tick marks the package
    // row: to send ('X' / 'N') on the send tab, to cancel on the cancel tab.
    qryEnvio->BeforePost = [this](DataSet& d) {
        FRecusaTique = false;
        if (d.FieldByName(Q("ENVIAR")).AsString() == u"S" && d.FieldByName(Q("VISUALIZAR")).AsString() == u"Sim") {
            Mensagem(d.FieldByName(Q("TIPO")).AsString() + Q(" de ") + CaptionMes(FMes) + Q(" já foi enviado!"));
            d.FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
            FRecusaTique = true;
        }
    };
    qryEnvio->AfterPost = [this](DataSet& d) {
        if (FRecusaTique) {
            FRecusaTique = false;
            return;
        }
        dmeTalvor->MarcaEnvio(Q("CONTABIL"), Entidade(), d.FieldByName(Q("ENVIAR")).AsString(), Ano(), MesTexto(),
                              QString::number(Entidade()), Q("N"));
    };
    qryCancela->AfterPost = [this](DataSet& d) {
        dmeTalvor->MarcaEnvio(Q("CONTABIL"), Entidade(), QString(), Ano(), MesTexto(), QString::number(Entidade()),
                              d.FieldByName(Q("ENVIAR")).AsString());
    };

    qryEnvioP = std::make_unique<MemDataSet>();
    qryEnvioP->Name = Q("qryEnvioP");

    QryEnvioAux = std::make_unique<MemDataSet>();
    QryEnvioAux->Name = Q("QryEnvioAux");
    for (const FieldDef& d : {campo("ENVIAR", FieldType::VarChar, 1), campo("TIPO", FieldType::VarChar, 50),
                              campo("TABELA", FieldType::VarChar, 20), campo("TIPO_ENV", FieldType::VarChar, 10),
                              campo("EMPRESA", FieldType::Integer), campo("VISUALIZAR", FieldType::VarChar, 1)})
        QryEnvioAux->AddFieldDef(d);
    QryEnvioAux->CreateDataSet();
}

void TEnviaRegistrosContabeis::DefineParticao()
{
    if (qryEnvioP->Active())
        return;
    for (const FieldDef& d : {campo("parte_nome", FieldType::VarChar, 50), campo("parte", FieldType::Integer),
                              campo("primeira_sequencia", FieldType::Integer),
                              campo("ultima_sequencia", FieldType::Integer), campo("total_registros", FieldType::Integer),
                              campo("TIPO", FieldType::VarChar, 50), campo("LIBERADO", FieldType::VarChar, 3),
                              campo("VISUALIZA", FieldType::VarChar, 3), campo("ENVIAR", FieldType::VarChar, 1),
                              campo("CHAVE_CONTABIL", FieldType::VarChar, 255)})
        qryEnvioP->AddFieldDef(d);
    qryEnvioP->CreateDataSet();
}

// ---------------------------------------------------------------------------------------------
// Small helpers

int TEnviaRegistrosContabeis::Entidade() const
{
    const QString e = FEmpresaEncontrada.isEmpty() ? FEmpresa : FEmpresaEncontrada;
    return StrToIntDef(e.trimmed(), 0);
}

QString TEnviaRegistrosContabeis::MesTexto() const
{
    return ZerosEsquerda(2, QString::number(FMes));
}

QString TEnviaRegistrosContabeis::Ano()
{
    return CadCli().Exercicio().trimmed();
}

void TEnviaRegistrosContabeis::Mensagem(const QString& texto, TTipoMensagem tipo)
{
    if (FMensagens)
        FMensagens->Mensagem(texto, tipo);
}

bool TEnviaRegistrosContabeis::Pergunta(const QString& texto)
{
    return FMensagens && FMensagens->Pergunta(texto);
}

void TEnviaRegistrosContabeis::Linhas(IMemo* memo, const QStringList& linhas)
{
    if (!memo)
        return;
    for (const QString& l : linhas)
        memo->AddLine(l);
}

bool TEnviaRegistrosContabeis::Existe(const QString& sql, const ParamList& params)
{
    return !Conexao().selectOne(sql, params).isEmpty();
}

void TEnviaRegistrosContabeis::ApagaPartes()
{
    Conexao().execute(Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA LIKE 'CONTABIL_PARTE_%' AND CHAVE = :CHAVE "
                        "AND TIPO1 = :ANO AND TIPO2 = :MES"),
                      {{Q("CHAVE"), QString::number(Entidade())}, {Q("ANO"), Ano()}, {Q("MES"), MesTexto()}});
}

void TEnviaRegistrosContabeis::LimpaChavePacote()
{
    Conexao().execute(Q("UPDATE TCE_PROTOCOLO SET RETORNO_CHAVEPACOTE = NULL WHERE TABELA = 'CHAVE_CONTABIL' "
                        "AND EMPRESA = :EMPRESA AND TIPO1 = :ANO AND TIPO2 = :MES"),
                      {{Q("EMPRESA"), Entidade()}, {Q("ANO"), Ano()}, {Q("MES"), MesTexto()}});
}

// ---------------------------------------------------------------------------------------------
// Entity and month

std::optional<QString> TEnviaRegistrosContabeis::LocalizaEmpresa(const QString& aCodigo)
{
    FEmpresaEncontrada.clear();
    const auto empresa = TryStrToInt(aCodigo.trimmed());
    if (!empresa)
        return std::nullopt;
    const Row r = Conexao().selectOne(Q("SELECT EMPRESA, NOME, TIPO FROM TABEMPRESA WHERE EMPRESA = :EMPRESA ")
                                          + dmeTalvor->GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND"))
                                          + Q(" AND COALESCE(DATA_EXT, CURRENT_DATE) >= CURRENT_DATE"),
                                      {{Q("EMPRESA"), *empresa}});
    if (r.isEmpty())
        return std::nullopt;
    FEmpresaEncontrada = QString::number(*empresa);
    return dbvalue::toString(r.value(Q("NOME")));
}

QString TEnviaRegistrosContabeis::SqlPesquisaEmpresa()
{
    return Q("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE COALESCE(DATA_EXT, CURRENT_DATE) >= CURRENT_DATE ")
           + dmeTalvor->GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND")) + Q(" ORDER BY EMPRESA ");
}

void TEnviaRegistrosContabeis::AbreStatus()
{
    for (TStatusPacote* q : {qryEnvio.get(), qryCancela.get()}) {
        q->Close();
        q->ParamByName(Q("EMPRESA")).SetAsString(FEmpresaEncontrada);
        q->ParamByName(Q("PERIODO")).SetAsInteger(FMes);
        q->Open();
    }
    QryEnvioAux->EmptyDataSet();
    if (!FEmpresaEncontrada.isEmpty())
        for (const auto& [tipo, tabela] : {std::pair{kTipoDividas, Q("DIVIDA")}, std::pair{kTipoContas, Q("DESCON")}}) {
            QryEnvioAux->Append();
            QryEnvioAux->FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
            QryEnvioAux->FieldByName(Q("TIPO")).SetAsString(tipo);
            QryEnvioAux->FieldByName(Q("TABELA")).SetAsString(tabela);
            QryEnvioAux->FieldByName(Q("TIPO_ENV")).SetAsString(QString());
            QryEnvioAux->FieldByName(Q("EMPRESA")).SetAsInteger(FEmpresaEncontrada.toInt());
            QryEnvioAux->FieldByName(Q("VISUALIZAR")).SetAsString(QString());
            QryEnvioAux->Post();
        }
    QryEnvioAux->First();
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, qryEnvio->RecordCount(), 0, FlblProgresso, kTextoProgresso);
}

// ---------------------------------------------------------------------------------------------
// Runs

bool TEnviaRegistrosContabeis::EnviaRegistros(int aAba)
{
    if (FMEMOJson)
        FMEMOJson->Clear();
    if (FMEMOLog)
        FMEMOLog->Clear();
    FParar.store(false);
    FResultado = {};
    bool resultado = false;
    {
        const Aguarde aguarde(FAguarde, Q("Aguarde...."));
        switch (aAba) {
        case tsEnvia:
        case tsParcial:
            resultado = EnviaPartes();
            break;
        case tsAuxEnvio:
            resultado = EnviaDadosAux();
            break;
        case tsCancela:
            resultado = CancelaRegistros();
            break;
        default:
            Mensagem(Q("Selecione a aba de envio de dados!!!"));
            return false;
        }
        if (!resultado && !FckApenasJson)
            Mensagem(FResultado.Final(Q("Os Registros não foram enviados corretamente!"), aAba == tsCancela),
                     TTipoMensagem::Aviso);
        else if (FResultado.Incertos > 0)
            Mensagem(FResultado.Aviso(aAba == tsCancela), TTipoMensagem::Aviso);
    }
    qryEnvio->Close();
    qryEnvio->Open();
    return resultado;
}

bool TEnviaRegistrosContabeis::EnviaRegistros()
{
    return EnviaRegistros(FPageControl ? FPageControl->ActivePageIndex() : tsEnvia);
}

void TEnviaRegistrosContabeis::CarregaPartes()
{
    const Aguarde aguarde(FAguarde, Q("Carregando Partes"));
    DefineParticao();
    const int empresa = Entidade();
    if (qryEnvioP->IsEmpty() || FEmpresaPartes != empresa || FMesPartes != FMes) {
        qryEnvioP->EmptyDataSet();
        FEmpresaPartes = -1;
        if (FEmpresa.trimmed().isEmpty()) {
            Mensagem(Q("Informe a empresa!"));
            return;
        }
        const std::vector<Row> lancamentos =
            Conexao().selectAll(Q("SELECT SEQUENCIA FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER) "
                                  "AND EXTRACT(MONTH FROM DATAE) = :MES ORDER BY SEQUENCIA"),
                                {{Q("UG"), empresa}, {Q("MES"), FMes}});
        int parte = 0;
        for (size_t j = 0; j < lancamentos.size(); ++j) {
            const QVariant sequencia = lancamentos[j].values.at(0);
            if (j % kLancamentosPorParte == 0) {
                if (parte > 0) {
                    qryEnvioP->Edit();
                    qryEnvioP->FieldByName(Q("total_registros")).SetAsInteger(kLancamentosPorParte);
                    qryEnvioP->Post();
                }
                ++parte;
                qryEnvioP->Append();
                qryEnvioP->FieldByName(Q("parte")).SetAsInteger(parte);
                qryEnvioP->FieldByName(Q("primeira_sequencia")).SetValue(sequencia);
                qryEnvioP->FieldByName(Q("parte_nome")).SetAsString(Q("Parte(%1)").arg(parte));
                qryEnvioP->FieldByName(Q("TIPO")).SetAsString(Q("CONTABIL_PARTE_%1").arg(parte));
                qryEnvioP->FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
                qryEnvioP->Post();
            }
            // Only the last entry of a part decides its last sequence.
            if ((j + 1) % kLancamentosPorParte == 0 || j + 1 == lancamentos.size()) {
                qryEnvioP->Edit();
                qryEnvioP->FieldByName(Q("ultima_sequencia")).SetValue(sequencia);
                qryEnvioP->Post();
            }
        }
        if (parte == 0) {
            qryEnvioP->Append();
            qryEnvioP->FieldByName(Q("parte")).SetAsInteger(1);
            qryEnvioP->FieldByName(Q("primeira_sequencia")).SetAsInteger(1);
            qryEnvioP->FieldByName(Q("parte_nome")).SetAsString(Q("Parte Final"));
            qryEnvioP->FieldByName(Q("TIPO")).SetAsString(Q("CONTABIL_PARTE_1"));
            qryEnvioP->FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
            qryEnvioP->Post();
        } else {
            qryEnvioP->Last();
            qryEnvioP->Edit();
            qryEnvioP->FieldByName(Q("parte_nome")).SetAsString(Q("Parte Final"));
            qryEnvioP->Post();
        }
        FEmpresaPartes = empresa;
        FMesPartes = FMes;
    }

    // The status of every part: the entity's ledger date, and the part's row of the month.
    const QString mes = MesTexto();
    const Row trava = Conexao().selectOne(
        Q("SELECT CASE WHEN EXTRACT(MONTH FROM TRAVA) >= :MES THEN 1 ELSE 0 END AS LIBERADO FROM TABEMPRESA "
          "WHERE EMPRESA = :EMPRESA"),
        {{Q("MES"), FMes}, {Q("EMPRESA"), empresa}});
    const QString liberado = !trava.isEmpty() && dbvalue::toInt64(trava.values.at(0)) == 1 ? Q("Sim") : Q("Não");
    QHash<QString, std::pair<bool, QVariant>> linhas; // TABELA -> (sent, package key)
    for (const Row& r : Conexao().selectAll(
             Q("SELECT TABELA, ENVIOU, RETORNO_CHAVEPACOTE FROM TCE_PROTOCOLO WHERE CHAVE = :CHAVE "
               "AND TABELA LIKE 'CONTABIL_PARTE_%' AND TIPO1 = :ANO AND TIPO2 = :MES ORDER BY PK_TCE_PROTOCOLO"),
             {{Q("CHAVE"), QString::number(empresa)}, {Q("ANO"), Ano()}, {Q("MES"), mes}})) {
        const QString tabela = dbvalue::toString(r.value(Q("TABELA")));
        auto& l = linhas[tabela];
        l.first = l.first || dbvalue::toString(r.value(Q("ENVIOU"))) == u"S";
        if (l.second.isNull())
            l.second = r.value(Q("RETORNO_CHAVEPACOTE"));
    }
    for (qryEnvioP->First(); !qryEnvioP->Eof(); qryEnvioP->Next()) {
        const auto l = linhas.value(qryEnvioP->FieldByName(Q("TIPO")).AsString());
        qryEnvioP->Edit();
        qryEnvioP->FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
        qryEnvioP->FieldByName(Q("LIBERADO")).SetAsString(liberado);
        qryEnvioP->FieldByName(Q("VISUALIZA")).SetAsString(l.first ? Q("Sim") : Q("Não"));
        qryEnvioP->FieldByName(Q("CHAVE_CONTABIL")).SetValue(l.second);
        qryEnvioP->Post();
    }
    qryEnvioP->First();
}

bool TEnviaRegistrosContabeis::EnviaPartes()
{
    if (FMEMOJson)
        FMEMOJson->Clear();
    CarregaPartes();
    if (FEmpresa.trimmed().isEmpty())
        return false;
    QStringList mensagens;
    const int empresa = Entidade();
    const QString mes = MesTexto();
    dmRegistrosContabeis->FUg = QString::number(empresa);
    dmRegistrosContabeis->FMes = mes;
    dmRegistrosContabeis->FProgresso = FProgresso;
    dmRegistrosContabeis->FlblProgresso = FlblProgresso;
    dmRegistrosContabeis->FMensagens = FMensagens;
    dmRegistrosContabeis->FAguarde = FAguarde;

    if (!qryEnvio->Active() || qryEnvio->IsEmpty()) {
        Mensagem(Q("Nenhum Registro marcado para envio"));
        return false;
    }
    qryEnvio->First();
    if (qryEnvio->FieldByName(Q("VISUALIZAR")).AsString().startsWith(u'S')) {
        Mensagem(Q("Registro Contabil já foi enviado"));
        return false;
    }
    if (qryEnvio->FieldByName(Q("ENVIAR")).AsString() != u"S") {
        Mensagem(Q("Nenhum Registro marcado para envio"));
        return false;
    }

    const ParamList ug{{Q("UG"), empresa}};
    const ParamList ugMes{{Q("UG"), empresa}, {Q("MES"), FMes}};
    const bool temLancamentos =
        Existe(Q("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER)"), ug);
    const bool temEncerramento =
        temLancamentos && Existe(Q("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER) "
                                   "AND EXTRACT(MONTH FROM DATAE) = :MES AND IE IN (31, 32, 33, 34)"),
                                 ugMes);
    DataExtincao extincao(Conexao());
    bool finaliza = false;
    if (temLancamentos && FMes == 12 && !temEncerramento) {
        if (Existe(Q("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER) AND IE = 4"), ug)) {
            Mensagem(Q("A finalização do diário não foi realizada. Não será possível enviar os registros referentes "
                       "ao mês 12."));
            return false;
        }
        if (!Pergunta(Q("Entidade não possui lançamentos, deseja continuar ?")))
            return false;
    }
    if (temLancamentos && FMes != 12 && temEncerramento
        && Existe(Q("SELECT FIRST 1 1 FROM TABEMPRESA WHERE EMPRESA = :UG AND DATA_EXT IS NOT NULL"), ug)) {
        if (Pergunta(Q("Entidade possui lançamentos de finalização no mes selecionado para envio, deseja enviar "
                       "junto ?"))) {
            finaliza = true;
            extincao.Guarda(empresa);
        }
    }

    bool resultado = false;
    const int totalPartes = qryEnvioP->RecordCount();
    int linha = 0;
    for (qryEnvioP->First(); !qryEnvioP->Eof(); qryEnvioP->Next()) {
        if (ParadaPedida())
            break;
        ++linha;
        const QString parteNome = qryEnvioP->FieldByName(Q("parte_nome")).AsString();
        const int parte = qryEnvioP->FieldByName(Q("parte")).AsInteger();
        const Aguarde gerando(FAguarde, Q("Gerando ") + parteNome);
        mensagens.clear();
        const bool jaEnviada = !qryEnvioP->FieldByName(Q("VISUALIZA")).AsString().startsWith(u'N');
        if (!jaEnviada) {
            if (parte == 1
                && Existe(Q("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER) "
                            "AND EXTRACT(MONTH FROM DATAE) = :MES AND COALESCE(SEQ_SAGRES, '') = ''"),
                          ugMes)
                && !dmRegistrosContabeis->VerificaSeqContabil()) {
                Mensagem(Q("Não foi possivel acertar a sequencia contabil, entre em contato com o suporte tecnico"),
                         TTipoMensagem::Aviso);
                break;
            }
            extincao.Devolve();

            TEtalvorJsonRegistrosContabeisParcial b(&Conexao(), &CadCli(), FFluxoZOMP, FPCASP);
            b.FProgresso = FProgresso;
            b.FLabel = FlblProgresso;
            b.Finicio = qryEnvioP->FieldByName(Q("primeira_sequencia")).AsInteger();
            b.FFim = qryEnvioP->FieldByName(Q("ultima_sequencia")).AsInteger();
            b.FParte = parte;
            b.FNome = qryEnvioP->FieldByName(Q("TIPO")).AsString();
            b.FHomologa = FckHomologacao;
            b.FFinaliza = finaliza;
            b.FPadraoBrantova = !FckResto;
            b.FFinal = parteNome == u"Parte Final";
            b.FEnvioContabilParcial = true;
            b.FPeriodo = Ano() + mes;
            b.FMensagensRetorno = &mensagens;

            if (FckApenasJson) {
                const QString json = b.VisualizarJson(empresa, mensagens, QString::number(FMes));
                Linhas(FMEMOJson, {QuebraLinha() + parteNome + Q(" Json gerado com sucesso"), json});
                if (!mensagens.isEmpty()) {
                    Linhas(FMEMOJson, {kAsteriscos, Q("Erro ao gerar JSON dos Registros Contábeis: ")});
                    Linhas(FMEMOJson, mensagens);
                    Linhas(FMEMOJson, {kAsteriscos + QuebraLinha()});
                }
            } else if (!b.EnviarDadosETALVOR(empresa, QString::number(FMes), mensagens)) {
                RegistraRespostaPerdida(b);
                // These two lines leave out the messages, which say that the court may hold the part.
                if (b.RespostaPerdida() && ClassificaFalhaParte(mensagens) != TFalhaParte::Outra)
                    Linhas(FMEMOLog, {QuebraLinha() + LinhaRespostaPerdida(TOperacaoEnvio::Envio)});
                switch (ClassificaFalhaParte(mensagens)) {
                case TFalhaParte::TempoResposta:
                    Linhas(FMEMOLog, {QuebraLinha() + Q("Tempo limite de resposta atingido, tente enviar novamente")});
                    break;
                case TFalhaParte::Conexao:
                    Linhas(FMEMOLog, {QuebraLinha() + Q("Erro de conexão ao tentar enviar ") + parteNome
                                      + Q(", tente enviar novamente, o processo ira continuar de onde parou")});
                    break;
                case TFalhaParte::Outra:
                    Linhas(FMEMOLog, {QuebraLinha() + Q("Erro ao enviar Registros Contábeis ") + parteNome
                                      + Q(", consulte o log de erros, e envie todas as partes novamente: ")});
                    Linhas(FMEMOLog, mensagens);
                    ApagaPartes();
                    break;
                }
                break;
            } else if (b.FNaoEncerrou) {
                RegistraRespostaPerdida(b);
                Linhas(FMEMOLog, mensagens);
                ApagaPartes();
                LimpaChavePacote();
                Linhas(FMEMOLog, {QuebraLinha()
                                  + Q("Erro ao fazer o encerramento Contabil no e-Talvor, faça os ajustes e reenvie "
                                      "as partes")});
            } else {
                Linhas(FMEMOLog, {QuebraLinha() + parteNome + Q(" Enviada com sucesso")});
                Linhas(FMEMOLog, mensagens);
                resultado = true;
            }
            if (b.FTravaDiario)
                dmRegistrosContabeis->TRAVA_DIARIO(QString::number(empresa), mes);
        }
        TEtalvorJsonPadrao::AtualizaPB(FProgresso, totalPartes, linha, nullptr, QString());
    }
    extincao.Devolve();
    return resultado;
}

void TEnviaRegistrosContabeis::RegistraRespostaPerdida(const TEtalvorJsonPadrao& b)
{
    if (b.RespostaPerdida())
        FResultado.Registra(false, true);
}

bool TEnviaRegistrosContabeis::CancelaRegistros()
{
    QStringList mensagens;
    TEtalvorJsonCancelaEnvio b(&Conexao(), &CadCli(), FFluxoZOMP);
    b.FProgresso = FProgresso;
    b.FLabel = FlblProgresso;
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, 1, 1, FlblProgresso, Q("Enviando Solicitação de acesso para o e-Talvor!"));
    b.FTabela = Q("CONTABIL");
    b.FTipo1 = Ano();
    b.FTipo2 = MesTexto();
    b.FJustificativa.clear();
    if (FMotivoDescricao) {
        if (const std::optional<QString> motivo =
                FMotivoDescricao->PedeMotivo(Q("Informe a Justificativa(Registro Contabil)"), 1024))
            b.FJustificativa = motivo->trimmed().left(1024).trimmed();
    }
    if (b.FJustificativa.isEmpty())
        return false;
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, 1, 1, FlblProgresso, Q("Iniciando Geração do JSON!"));

    bool resultado = false;
    const int empresa = Entidade();
    const QString filtro = QString::number(empresa);
    if (!qryCancela->Active())
        return false;
    for (qryCancela->First(); !qryCancela->Eof(); qryCancela->Next()) {
        if (qryCancela->FieldByName(Q("ENVIAR")).AsString() != u"S")
            continue;
        mensagens.clear();
        if (FckApenasJson) {
            Linhas(FMEMOJson, {b.VisualizarJson(empresa, mensagens, filtro)});
            if (!mensagens.isEmpty()) {
                Linhas(FMEMOJson, {QuebraLinha() + kAsteriscos,
                                   QuebraLinha() + Q("Não foi possível gerar o JSON de Cancelamento do Registro Contabil"),
                                   QuebraLinha()});
                Linhas(FMEMOJson, mensagens);
                Linhas(FMEMOJson, {kAsteriscos});
            }
        } else if (b.EnviarDadosETALVOR(empresa, filtro, mensagens)) {
            // The month can be sent again: its parts and its package key go.
            ApagaPartes();
            LimpaChavePacote();
            Linhas(FMEMOLog, {kAsteriscos, QuebraLinha() + Q("Registro Contabil Cancelado com Sucesso: "), QuebraLinha()});
            Linhas(FMEMOLog, mensagens);
            Linhas(FMEMOLog, {kAsteriscos});
            resultado = true;
        } else {
            RegistraRespostaPerdida(b);
            Linhas(FMEMOLog,
                   {kAsteriscos, QuebraLinha() + Q("Erro ao cancelar o envio do Registro Contabil: "), QuebraLinha()});
            Linhas(FMEMOLog, mensagens);
            Linhas(FMEMOLog, {kAsteriscos});
        }
    }
    return resultado;
}

// ---------------------------------------------------------------------------------------------
// The aux tab: debts and bank accounts

bool TEnviaRegistrosContabeis::EnviaDadosAux()
{
    bool tentou = false;
    bool falhou = false;
    QStringList tipos;
    for (QryEnvioAux->First(); !QryEnvioAux->Eof(); QryEnvioAux->Next())
        if (QryEnvioAux->FieldByName(Q("ENVIAR")).AsString() == u"S")
            tipos << QryEnvioAux->FieldByName(Q("TIPO")).AsString();
    for (const QString& tipo : tipos) {
        if (ParadaPedida())
            break;
        const std::optional<bool> r = tipo == kTipoDividas ? EnviaRegistrosAux(false) : EnviaRegistrosAux(true);
        if (r) {
            tentou = true;
            falhou = falhou || !*r;
        }
    }
    return tentou && !falhou;
}

bool TEnviaRegistrosContabeis::EnviaDividas()
{
    return EnviaRegistrosAux(false).value_or(false);
}

bool TEnviaRegistrosContabeis::EnviaContas()
{
    return EnviaRegistrosAux(true).value_or(false);
}

std::optional<bool> TEnviaRegistrosContabeis::EnviaRegistrosAux(bool aContas)
{
    if (FMEMOJson)
        FMEMOJson->Clear();
    const int empresa = Entidade();
    TFDQuery& lista = aContas ? *dmRegistrosContabeis->qryConta : *dmRegistrosContabeis->qryDivida;
    const QString campoChave = aContas ? Q("PK_DESCON") : Q("PK_DIVIDA");
    const QString campoNome = aContas ? Q("CONTA") : Q("NDIV");
    lista.Close();
    lista.ParamByName(Q("EMPRESA")).SetAsInteger(empresa);
    lista.Open();
    lista.SetFilter([](DataSet& d) { return d.FieldByName(Q("ENVIAR")).AsString() == u"S"; });
    const auto semFiltro = qScopeGuard([&lista] { lista.ClearFilter(); });
    const int total = lista.RecordCount();
    if (total == 0) {
        Mensagem(aContas ? Q("Nenhuma Conta Bancária selecionada para ser enviada!") + QuebraLinha() + QuebraLinha()
                               + Q("Operação cancelada.")
                         : Q("Nenhuma Divida selecionada para ser enviada no pacote de janeiro !") + QuebraLinha()
                               + QuebraLinha() + Q("Operação cancelada."),
                 aContas ? TTipoMensagem::Aviso : TTipoMensagem::Informacao);
        return std::nullopt;
    }
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, total + 1, total, FlblProgresso,
                                   aContas ? Q("Exportando Contas Bancarias...") : Q("Exportando Dividas..."));

    QStringList mensagens;
    std::unique_ptr<TEtalvorJsonRegistrosDivida> divida;
    std::unique_ptr<TEtalvorJsonRegistrosContas> contas;
    TEtalvorJsonPadrao* b = nullptr;
    if (aContas) {
        contas = std::make_unique<TEtalvorJsonRegistrosContas>(&Conexao(), &CadCli(), FFluxoZOMP);
        contas->FPeriodo = Ano() + MesTexto();
        contas->FMensagensRetorno = &mensagens;
        b = contas.get();
    } else {
        divida = std::make_unique<TEtalvorJsonRegistrosDivida>(&Conexao(), &CadCli(), FFluxoZOMP);
        divida->FPeriodo = Ano() + MesTexto();
        divida->FMensagensRetorno = &mensagens;
        b = divida.get();
    }
    b->FProgresso = FProgresso;
    b->FLabel = FlblProgresso;
    b->FZomp_Usuario = ZOMP_Usuario;

    // The marked records, read before the sends change their marks.
    std::vector<std::pair<QString, QString>> registros; // key, name
    for (lista.First(); !lista.Eof(); lista.Next())
        registros.emplace_back(lista.FieldByName(campoChave).AsString(), lista.FieldByName(campoNome).AsString());

    bool falhou = false;
    int linha = 0;
    for (const auto& [chave, nome] : registros) {
        if (ParadaPedida())
            break;
        ++linha;
        mensagens.clear();
        if (FckApenasJson) {
            if (!aContas && FMEMOJson)
                FMEMOJson->Clear();
            Linhas(FMEMOJson, {b->VisualizarJson(empresa, mensagens, chave)});
            if (!mensagens.isEmpty()) {
                falhou = true;
                Linhas(FMEMOJson, {kAsteriscos, aContas ? Q("Erro ao gerar JSON da Conta ") + nome + Q(" : ")
                                                        : Q("Erro ao gerar JSON da Divida: ")});
                Linhas(FMEMOJson, mensagens);
                Linhas(FMEMOJson, {kAsteriscos + QuebraLinha()});
            }
        } else if (b->EnviarDadosETALVOR(empresa, chave, mensagens)) {
            Linhas(FMEMOLog, {QuebraLinha() + kAsteriscos,
                              QuebraLinha() + (aContas ? Q("Conta ") : Q("Divida ")) + nome + Q(" enviado com sucesso!"),
                              QuebraLinha() + Q("Retorno do e-Talvor:") + QuebraLinha()});
            Linhas(FMEMOLog, mensagens);
            Linhas(FMEMOLog, {QuebraLinha() + kAsteriscos});
        } else {
            falhou = true;
            RegistraRespostaPerdida(*b);
            Linhas(FMEMOLog, {aContas ? Q("Erro ao enviar Conta ") + nome + Q(" :  ") : Q("Erro ao enviar divida: ")});
            Linhas(FMEMOLog, mensagens);
        }
        mensagens.clear();
        TEtalvorJsonPadrao::AtualizaPB(FProgresso, total, linha, nullptr, QString());
    }
    return !falhou;
}
