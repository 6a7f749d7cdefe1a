/*
 * Runs one record through validation, token request, document building, posting and reading of the
 * answer, and also offers a preview, the closing of an accounting package and shared helpers for
 * queries, attachments and Base64. ProcessaEnvio drives the descendant's virtual operations in a
 * fixed order, and EnviarDadosETALVOR writes the receipt after it succeeds. The steps communicate
 * through members: ObtemToken sets FAccessToken and FWebService, MontaJson sets FChave, and
 * LeCodigosRetorno sets the codes that ReciboDoEnvio copies. Guard objects limit the remembered
 * record and the downloaded attachments to one send or preview.
 */
#include "reporting/core/EtalvorJsonPadrao.h"

#include "data/CadCli.h"
#include "data/Caminhos.h"
#include "data/FuncoesGerais.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "platform/os/Os.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/core/ProtocoloTCE.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <stdexcept>

namespace {

const QString kCR = QStringLiteral("\r");
// A path containing this text marks a partial accounting send. ProcessaEnvio appends the encoded
// package key to the end of the path, so the path has to end with this parameter.
const QString kCaminhoParcial = QStringLiteral("enviarParcial?chavePacote=");
const QString kCaminhoCancelamento = QStringLiteral("/servicosGerais/cancelarPorCodigoRegistroInformacao");
const QString kSemChavePacote = QStringLiteral("Erro: chave do pacote não obtida, nada foi enviado.");
constexpr qint64 kPedacoArquivo = 1048576;

std::runtime_error erro(const QString& texto)
{
    // The text is stored as UTF-8, which is why the handlers in these builders read what() back
    // with QString::fromUtf8.
    return std::runtime_error(texto.toStdString());
}

QString comBarra(QString pasta)
{
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

// The extension as part of a local file name: its ASCII letters and digits only.
QString extensaoSegura(const QString& aExtensao)
{
    // For example, "../pdf" gives "pdf" and ".x-1" gives "x1", so neither a separator nor a second
    // dot can reach the file name.
    QString r;
    for (const QChar c : aExtensao)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            r += c;
    return r;
}

// Runs the builder's clean-up when the scope ends, also by an exception.
template <class F>
struct AoSair {
    F f;
    // A destructor must not throw: an exception leaving f here would end the program.
    ~AoSair() { f(); }
};
// Lets the callers write AoSair limpa{lambda} without naming the lambda's type.
template <class F>
AoSair(F) -> AoSair<F>;

} // namespace

// One send or preview: the record read by its validation is kept for its building.
class TEtalvorJsonPadrao::TDocumento {
public:
    explicit TDocumento(TEtalvorJsonPadrao& aBuilder)
        : m_builder(aBuilder)
    {
        // Starts without a remembered record, so validation reads current data even when the same
        // key was sent just before.
        m_builder.FRegistroDocumento.reset();
        m_builder.FDocumentoAberto = true;
    }
    ~TDocumento()
    {
        m_builder.FDocumentoAberto = false;
        m_builder.FRegistroDocumento.reset();
    }
    // A copy would close the document a second time, while the first guard still counts on it
    // being open.
    TDocumento(const TDocumento&) = delete;
    TDocumento& operator=(const TDocumento&) = delete;

private:
    TEtalvorJsonPadrao& m_builder;
};

TEtalvorJsonPadrao::TEtalvorJsonPadrao(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP)
    : FDMQry(std::make_unique<MemDataSet>())
    , FCnx(aFDCnx)
    , FCadcli(aCadcli)
    , FFluxoZOMP(aFluxoZOMP)
{
}

TEtalvorJsonPadrao::~TEtalvorJsonPadrao()
{
    // Covers copies downloaded outside a send or preview. The private folder itself goes
    // afterwards, when FPastaAnexos is destroyed.
    RemoveArquivosBaixados();
}

QString TEtalvorJsonPadrao::MontaSQL(const QString&)
{
    throw std::logic_error("MontaSQL: operação abstrata");
}

bool TEtalvorJsonPadrao::MontaJsonFinalizacao(Json::Value&)
{
    throw std::logic_error("MontaJsonFinalizacao: operação abstrata");
}

bool TEtalvorJsonPadrao::ValidaDados(int, const QString&, QStringList&)
{
    return true;
}

QString TEtalvorJsonPadrao::GetPeriodo()
{
    // ProcessaEnvio asks for the period when the path is a partial send, so a builder with such a
    // path has to override this.
    throw std::logic_error("GetPeriodo: operação abstrata");
}

bool TEtalvorJsonPadrao::EnviarDadosETALVOR(int aEntidade, const QString& aFiltroRegistro,
                                            QStringList& aMensagensRetorno, const QString&)
{
    // GravaProtocolo must come directly after a successful ProcessaEnvio: the key and the answer
    // codes it may use are members that the next record overwrites.
    const bool resultado = ProcessaEnvio(aEntidade, aFiltroRegistro, aMensagensRetorno);
    if (resultado)
        GravaProtocolo();
    return resultado;
}

QString TEtalvorJsonPadrao::TextoEnvio(Json::Value aDocumento, Json::Style aEstilo)
{
    // The tree is taken by value, so callers that are done with it move it in and the change to
    // nulls touches this copy alone.
    Json::NullTextsToNull(aDocumento);
    return Json::DumpText(aDocumento, aEstilo);
}

const EtalvorConfiguracao& TEtalvorJsonPadrao::ConfiguracaoDaExecucao()
{
    // If reading the settings raises, FConfiguracao stays empty and the next call tries again.
    if (!FConfiguracao)
        FConfiguracao = TZOMPEtalvorRequest::Configuracao();
    return *FConfiguracao;
}

QString TEtalvorJsonPadrao::WebServiceAmbiente()
{
    const EtalvorConfiguracao& c = ConfiguracaoDaExecucao();
    return FHomologa ? c.WebServiceHomologacao : c.WebServiceProducao;
}

bool TEtalvorJsonPadrao::ProcessaEnvio(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    // Declared before the document guard and therefore destroyed after it: the remembered record
    // is dropped first, then the attachments are removed. Both happen on every return below and on
    // an exception.
    const AoSair limpa{[this] { RemoveArquivosBaixados(); }};
    const TDocumento documentoAberto(*this);
    // Cleared before the first possible return, so a record that fails validation does not show
    // the lost answer of the previous one.
    FRespostaPerdida = false;
    Json::Value documento = Json::Value::object();
    // Validation comes first so that a rejected record costs no token request.
    if (!ValidaDados(aEntidade, aFiltroRegistro, aMensagensRetorno))
        return false;
    // ObtemToken can return before it assigns a token. Without this line the previous record's
    // token would remain, and FinalizaEnvioContabil would take it as usable.
    FAccessToken.clear();
    if (!ObtemToken(aEntidade, aMensagensRetorno))
        return false;
    if (!MontaJson(aEntidade, aFiltroRegistro, aMensagensRetorno, documento))
        return false;

    // Asked after MontaJson because the path can depend on LExercicio, which MontaJson sets. Asked
    // earlier, it could follow the year of the previous record.
    const QString caminho = GetURI();
    const bool parcial = caminho.contains(kCaminhoParcial);
    const bool cancelamento = caminho.contains(kCaminhoCancelamento);
    const auto cliente = TZOMPEtalvorRequest::New();

    QString chave;
    QString corpo;
    if (parcial) {
        // A partial send takes a list of documents; each call here sends a list with exactly one.
        Json::Value partes = Json::Value::array();
        partes.push_back(std::move(documento));
        corpo = TextoEnvio(std::move(partes), Json::Style::Compact);
        const QString periodo = GetPeriodo();
        chave = cliente->GetURLChavePacote(FAccessToken, FWebService, periodo, aMensagensRetorno);
        if (chave.trimmed().isEmpty()) {
            aMensagensRetorno.append(kSemChavePacote);
            return false;
        }
        // The key is stored before the part is posted, so the ledger has it even when the post
        // fails. FChaveContabil keeps it within reach of the caller, which needs it for the
        // closing call.
        SalvarChavePacote(periodo, chave, aEntidade);
        FChaveContabil = chave;
    } else {
        corpo = TextoEnvio(std::move(documento), Json::Style::Compact);
    }

    std::optional<Json::Value> resposta;
    // Outside a partial send chave is empty. In a partial send the key becomes a query parameter,
    // so its reserved characters have to be encoded.
    if (!Posta(FWebService + caminho + CodificaParametroURL(chave), corpo, resposta, aMensagensRetorno,
               cancelamento ? TOperacaoEnvio::Cancelamento : TOperacaoEnvio::Envio))
        return false;
    // Written before the codes are judged, so the answer file also exists for an answer that turns
    // out to have no registration code.
    GravaArquivoResposta(resposta);
    LeCodigosRetorno(resposta);
    if (cancelamento || parcial)
        return true;
    // An accepted request is not enough for an ordinary record. An answer with idRemessaOnline but
    // no codigoRegistroInformacao returns false here, and no receipt is written.
    return !FCodigoRegistroETalvor.trimmed().isEmpty();
}

bool TEtalvorJsonPadrao::Posta(const QString& aURL, const QString& aCorpo, std::optional<Json::Value>& aResposta,
                               QStringList& aMensagensRetorno, TOperacaoEnvio aOperacao)
{
    // Request reports a lost answer through this local flag. The member is only ever raised here,
    // never lowered, so each public operation that posts clears it at its start.
    bool perdida = false;
    const bool aceito =
        TZOMPEtalvorRequest::New()->Request(FAccessToken, aURL, aCorpo, aResposta, aMensagensRetorno, &perdida);
    if (perdida) {
        FRespostaPerdida = true;
        aMensagensRetorno.append(LinhaRespostaPerdida(aOperacao));
    }
    return aceito;
}

void TEtalvorJsonPadrao::GravaArquivoResposta(const std::optional<Json::Value>& aResposta) const
{
    // Does nothing without a folder or when the answer is not a JSON object. No failure in this
    // method changes the result of the send, because the record may already be registered.
    if (FPathJson.isEmpty() || !aResposta || !aResposta->is_object())
        return;
    try {
        const QString pasta = comBarra(FPathJson);
        if (!QDir().mkpath(pasta))
            return;
        QFile arquivo(pasta + FNomeJson);
        if (!AbreParaGravarSemLink(arquivo, QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        // UTF-8 byte order mark, so that text editors recognise the encoding.
        arquivo.write("\xEF\xBB\xBF");
        arquivo.write(Json::DumpUtf8(*aResposta));
        arquivo.write("\r\n");
    } catch (...) {
        // An answer file that cannot be written is left out without a message.
    }
}

void TEtalvorJsonPadrao::LeCodigosRetorno(const std::optional<Json::Value>& aResposta)
{
    // Both codes are emptied before the answer is examined. Otherwise an answer without them would
    // leave the previous record's codes, and this record would pass as registered.
    FIDRemessaETalvor.clear();
    FCodigoRegistroETalvor.clear();
    if (!aResposta || !aResposta->is_object())
        return;
    if (const auto i = aResposta->find("idRemessaOnline"); i != aResposta->end())
        FIDRemessaETalvor = Json::ValueText(*i);
    if (const auto c = aResposta->find("codigoRegistroInformacao"); c != aResposta->end())
        FCodigoRegistroETalvor = Json::ValueText(*c);
}

bool TEtalvorJsonPadrao::ObtemToken(int aEntidade, QStringList& aMensagensRetorno)
{
    const TRegistroEtalvor empresa =
        AbreRegistro(QStringLiteral("SELECT NOME, CODLO_TCE, TOKEN_TCE, TOKEN_TCE_HOMOLOGACAO FROM TABEMPRESA "
                                    "WHERE EMPRESA = :EMPRESA"),
                     {{QStringLiteral("EMPRESA"), aEntidade}}, QStringLiteral("EMPRESA ") + QString::number(aEntidade));
    const EtalvorConfiguracao& config = ConfiguracaoDaExecucao();
    FRepresentanteUsuario = config.RepresentanteUsuario;
    FRepresentanteSenha = config.RepresentanteSenha;

    const QString nome = empresa.Texto(QStringLiteral("NOME"));
    const QString codigo = empresa.Texto(QStringLiteral("CODLO_TCE"));
    QString token;
    // Token and base URL are chosen together: with FHomologa set, TOKEN_TCE_HOMOLOGACAO goes with
    // WebServiceHomologacao, otherwise TOKEN_TCE with WebServiceProducao. Mixing them would send
    // one environment's token to the other.
    if (FHomologa) {
        token = empresa.Texto(QStringLiteral("TOKEN_TCE_HOMOLOGACAO"));
        FWebService = config.WebServiceHomologacao;
    } else {
        token = empresa.Texto(QStringLiteral("TOKEN_TCE"));
        FWebService = config.WebServiceProducao;
    }
    const bool semToken = token.trimmed().isEmpty();
    const bool semCodigo = codigo.trimmed().isEmpty();
    // Both values are tested before returning, so an entity lacking token and code gets both
    // messages in a single attempt.
    if (semToken || semCodigo) {
        if (semToken)
            aMensagensRetorno.append(QStringLiteral("Erro: Token da Entidade ") + nome
                                     + QStringLiteral(" não foi definido!!!"));
        if (semCodigo)
            aMensagensRetorno.append(QStringLiteral("Erro: Código da Entidade ") + nome
                                     + QStringLiteral(" não foi definido!!!"));
        return false;
    }
    // The representative's password and the tokens go only over https (or http to this computer).
    if (!EnderecoAceitaSegredo(FWebService)) {
        aMensagensRetorno.append(MensagemEnderecoSemHttps(FHomologa ? QStringLiteral("WebServiceHomologacao")
                                                                    : QStringLiteral("WebServiceProducao")));
        return false;
    }
    FAccessToken = TZOMPEtalvorRequest::New()->GetToken(FWebService, codigo, token, FRepresentanteUsuario,
                                                         FRepresentanteSenha, aMensagensRetorno);
    return !FAccessToken.trimmed().isEmpty();
}

bool TEtalvorJsonPadrao::BuscaToken(int aEntidade, QStringList& aMensagensRetorno, QString& aAccessToken)
{
    // On failure aAccessToken keeps what the caller had in it. On success the builder also keeps
    // the token and base URL for itself, and a later FinalizaEnvioContabil uses them.
    const bool obtido = ObtemToken(aEntidade, aMensagensRetorno);
    if (obtido)
        aAccessToken = FAccessToken;
    return obtido;
}

QString TEtalvorJsonPadrao::VisualizarJson(int aEntidade, QStringList& aMensagensRetorno,
                                           const QString& aFiltroRegistro)
{
    const AoSair limpa{[this] { RemoveArquivosBaixados(); }};
    const TDocumento documentoAberto(*this);
    // A preview fetches no token, so ObtemToken does not set the base URL and it has to be set
    // here, before the building and the texts below.
    FWebService = WebServiceAmbiente();
    if (!ValidaDados(aEntidade, aFiltroRegistro, aMensagensRetorno))
        return {};
    Json::Value documento = Json::Value::object();
    if (!MontaJson(aEntidade, aFiltroRegistro, aMensagensRetorno, documento))
        return {};

    const QString caminho = GetURI();
    if (caminho.contains(QStringLiteral("/registroscontabeis/enviarParcial"))) {
        Json::Value partes = Json::Value::array();
        partes.push_back(std::move(documento));
        QString texto = TextoEnvio(std::move(partes), Json::Style::Indented);
        Json::Value finalizacao = Json::Value::object();
        // Reached for accounting paths alone; the default MontaJsonFinalizacao raises, so a
        // builder with such a path must supply its own. When it returns false, the preview shows
        // just the parts.
        if (MontaJsonFinalizacao(finalizacao))
            texto += kCR + QStringLiteral("/registroscontabeis/finalizarEnvio") + kCR
                     + TextoEnvio(std::move(finalizacao), Json::Style::Indented);
        return texto;
    }
    if (caminho.contains(QStringLiteral("/atosjuridicos/prepublicacao/enviar")))
        return FWebService + caminho + kCR + TextoEnvio(std::move(documento), Json::Style::Compact);
    // Indentation is for the reader of the preview; ProcessaEnvio posts the same tree in compact
    // form.
    return FWebService + caminho + kCR + TextoEnvio(std::move(documento), Json::Style::Indented);
}

void TEtalvorJsonPadrao::SalvarChavePacote(const QString& aPeriodo, const QString& aChavePacote, int aEntidade)
{
    TProtocoloTCE(*FCnx).SalvarChavePacote(aPeriodo, aChavePacote, aEntidade);
}

bool TEtalvorJsonPadrao::FinalizaEnvioContabil(int aQtdContas, int aQtdDividas, int aQtdDocumentos,
                                               int aQtdLancamentos, int aQtdAplicacoes, int aQtdSaldosBancarios,
                                               int aQtdConciliacoes, const QString& aChavePacote,
                                               QStringList& aMensagensRetorno, const QString& aEntidade,
                                               int aExercicio)
{
    FRespostaPerdida = false;
    if (aChavePacote.trimmed().isEmpty()) {
        aMensagensRetorno.append(kSemChavePacote);
        return false;
    }
    // aEntidade is converted to a number only when a token has to be fetched. With a token at
    // hand, FWebService from the earlier request is reused too.
    if (FAccessToken.trimmed().isEmpty() && !ObtemToken(StrToInt(aEntidade), aMensagensRetorno))
        return false;

    Json::Value documento = Json::Value::object();
    documento["chavePacote"] = Json::Text(aChavePacote);
    documento["quantidadeAplicacaoFinanceiraPU"] = Json::Int(aQtdAplicacoes);
    documento["quantidadeConciliacaoBancaria"] = Json::Int(aQtdConciliacoes);
    const QString caminho = CaminhoEtalvor(aExercicio, QStringLiteral("/registroscontabeis/finalizarEnvio"),
                                           QStringLiteral("/v2/registroscontabeis/municipais/finalizarEnvio"));
    // With the v2 layout the document has five members: chavePacote and four counts. The three
    // counts added here bring the earlier layout to eight.
    if (!LayoutV2(aExercicio)) {
        documento["quantidadeContaBancaria"] = Json::Int(aQtdContas);
        documento["quantidadeDivida"] = Json::Int(aQtdDividas);
        documento["quantidadeDocumentoDivida"] = Json::Int(aQtdDocumentos);
    }
    documento["quantidadeLancamentoContabilPU"] = Json::Int(aQtdLancamentos);
    documento["quantidadeSaldosBancarios"] = Json::Int(aQtdSaldosBancarios);

    std::optional<Json::Value> resposta;
    if (!Posta(FWebService + caminho, TextoEnvio(std::move(documento), Json::Style::Compact), resposta,
               aMensagensRetorno, TOperacaoEnvio::Encerramento))
        return false;
    // The codes are stored but not required: acceptance by the court is enough for a closing.
    LeCodigosRetorno(resposta);
    return true;
}

void TEtalvorJsonPadrao::AbreQuery(TFDQuery& aQuery, const QString& aSQL, const ParamList& aParametros)
{
    try {
        aQuery.SetConnection(FCnx);
        aQuery.CachedUpdates = true;
        // The query may still be open from an earlier record; it is closed before its text or
        // parameters change.
        aQuery.Close();
        // An unchanged text is not set again, which lets a query kept by AbreRegistro be reused
        // with new parameter values. Parameters are filled after this step because they are looked
        // up by the names in the text.
        if (aQuery.SQL() != aSQL)
            aQuery.SetSQL(aSQL);
        for (const auto& [nome, valor] : aParametros)
            aQuery.ParamByName(nome).SetValue(valor);
        aQuery.Open();
    } catch (const DbError& e) {
        throw erro(QStringLiteral("Erro: ") + e.message());
    }
}

QString TEtalvorJsonPadrao::TChaveRegistro::Nome() const
{
    QStringList partes;
    // A column without a value still appears, with nothing after it: columns A and B with the
    // single value 7 give "A 7, B ".
    for (qsizetype i = 0; i < Colunas.size(); ++i)
        partes.append(Colunas[i] + u' ' + (i < Valores.size() ? Valores[i].trimmed() : QString()));
    return partes.join(QStringLiteral(", "));
}

TRegistroEtalvor TEtalvorJsonPadrao::RegistroDoDocumento(const TChaveRegistro& aChave,
                                                         const std::function<TRegistroEtalvor()>& aConsulta)
{
    // Values are compared as exact text, so "5" and " 5" count as different keys and cause a
    // second read.
    const auto mesmaChave = [&aChave](const TChaveRegistro& c) {
        return c.Colunas == aChave.Colunas && c.Valores == aChave.Valores;
    };
    // The remembered record comes first, then the loaded cache, then the query. Outside a send or
    // preview nothing is remembered, so each call looks the record up again.
    if (FDocumentoAberto && FRegistroDocumento && mesmaChave(FRegistroDocumento->Chave))
        return FRegistroDocumento->Registro;
    TRegistroEtalvor r = FDMQry && FDMQry->Active()
                             ? FIndiceCache.Localiza(*FDMQry, aChave.Colunas, aChave.Valores, aChave.Nome())
                             : aConsulta();
    // One record is held at a time, and a different key replaces it. A record that was not found
    // is held as well, so building does not search for it again.
    if (FDocumentoAberto)
        FRegistroDocumento = TRegistroLido{aChave, r};
    return r;
}

TRegistroEtalvor TEtalvorJsonPadrao::RegistroDoDocumento(const TChaveRegistro& aChave, const QString& aSQL,
                                                         const ParamList& aParametros)
{
    // The lambda refers to the arguments directly; that works because it is called, if at all,
    // before this method returns.
    return RegistroDoDocumento(aChave, [&] { return AbreRegistro(aSQL, aParametros, aChave.Nome()); });
}

TRegistroEtalvor TEtalvorJsonPadrao::AbreRegistro(const QString& aSQL, const ParamList& aParametros,
                                                  const QString& aNome)
{
    constexpr size_t kConsultasGuardadas = 16;
    auto i = FConsultas.find(aSQL);
    if (i == FConsultas.end()) {
        // Bounds the store when texts vary from record to record: the seventeenth distinct text
        // empties all sixteen entries, and each query is then prepared again on its next use.
        if (FConsultas.size() >= kConsultasGuardadas)
            FConsultas.clear();
        i = FConsultas.emplace(aSQL, std::make_unique<TFDQuery>()).first;
    }
    TFDQuery& q = *i->second;
    AbreQuery(q, aSQL, aParametros);
    q.First();
    TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(q, aNome);
    // Closes the result but keeps the query object in FConsultas for the next record.
    q.Close();
    return r;
}

int TEtalvorJsonPadrao::ParaCadaRegistro(const QString& aSQL, const ParamList& aParametros, const QString& aNome,
                                         const std::function<void(const TRegistroEtalvor&)>& aFaz)
{
    // A query of its own, not one from FConsultas, so aFaz may call AbreRegistro or start another
    // loop, even with the same text, without moving this cursor. An exception from aFaz ends the
    // loop and reaches the caller.
    TFDQuery q;
    AbreQuery(q, aSQL, aParametros);
    int quantidade = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        aFaz(TRegistroEtalvor::DaLinhaAtual(q, aNome));
        ++quantidade;
    }
    return quantidade;
}

TReciboProtocolo TEtalvorJsonPadrao::ReciboDoEnvio() const
{
    // Meaningful after MontaJson and LeCodigosRetorno have run for the same record; called
    // earlier, it would carry values of the one before.
    TReciboProtocolo recibo;
    recibo.Chave = FChave;
    recibo.Empresa = TryStrToInt(LEmpresa.trimmed());
    recibo.Exercicio = LExercicio;
    recibo.CodigoRegistro = FCodigoRegistroETalvor;
    recibo.IdRemessa = FIDRemessaETalvor;
    recibo.Usuario = FZomp_Usuario;
    recibo.Homologa = FHomologa;
    return recibo;
}

int TEtalvorJsonPadrao::GetExercicio() const
{
    if (!FCadcli)
        throw std::logic_error("TEtalvorJsonPadrao sem registro do cliente");
    return StrToInt(FCadcli->Exercicio().trimmed());
}

QString TEtalvorJsonPadrao::PastaTemporaria()
{
    // TMPDIR as given: the system's temporary path resolves only folders that exist.
    QString pasta = EnvironmentVariable(QStringLiteral("TMPDIR")).trimmed();
    if (pasta.isEmpty())
        pasta = TempFolder();
    // cleanPath drops doubled and trailing separators and comBarra puts one back: "/tmp//a/"
    // becomes "/tmp/a/". Failure to create the folder is not reported here; it surfaces when the
    // caller makes something inside.
    pasta = comBarra(QDir::cleanPath(pasta));
    QDir().mkpath(pasta);
    return pasta;
}

QString TEtalvorJsonPadrao::BaixaArquivoFluxo(const QString& aIdArquivo, const QString& aExtensao,
                                              QStringList& aMensagensRetorno)
{
    // A blank id means there is no attachment to fetch, so no message is added.
    if (aIdArquivo.trimmed().isEmpty())
        return {};
    try {
        const int id = StrToInt(aIdArquivo);
        if (!FFluxoZOMP)
            throw erro(QStringLiteral("integração com o fluxo de documentos não disponível nesta sessão"));
        QString erroDownload;
        const std::optional<QByteArray> conteudo = FFluxoZOMP->DownloadArquivo(erroDownload, id);
        if (!conteudo) {
            aMensagensRetorno.append(QStringLiteral("Api de Arquivos não retornou PDF do documento!"));
            return {};
        }
        if (!FPastaAnexos) {
            auto pasta = std::make_unique<QTemporaryDir>(PastaTemporaria() + QStringLiteral("velmorask-anexos-XXXXXX"));
            // The folder is kept in FPastaAnexos only once it is known to be valid, so after a
            // failure the next download tries to create it again.
            if (!pasta->isValid())
                throw erro(pasta->errorString());
            FPastaAnexos = std::move(pasta);
        }
        const QString extensao = extensaoSegura(aExtensao);
        // Qt replaces the XXXXXX with a unique part, also in front of an extension: id 42 with
        // "pdf" uses the pattern "42-XXXXXX.pdf", so two downloads of one document do not collide.
        QTemporaryFile arquivo(FPastaAnexos->filePath(QString::number(id) + QStringLiteral("-XXXXXX")
                                                      + (extensao.isEmpty() ? QString() : u'.' + extensao)));
        if (!arquivo.open())
            throw erro(arquivo.errorString());
        // Both the byte count and the flush are checked, since a full disk may show only when the
        // buffer is written out. Until setAutoRemove(false), an error leaves no partial file,
        // because QTemporaryFile deletes it.
        const bool gravado = arquivo.write(*conteudo) == conteudo->size() && arquivo.flush();
        if (!gravado)
            throw erro(arquivo.errorString());
        // From here the file outlives this object, and the list below takes over its removal; the
        // two lines belong together.
        arquivo.setAutoRemove(false);
        FArquivosBaixados.append(arquivo.fileName());
        return arquivo.fileName();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Falha ao recuperar arquivo da API de Arquivos: ")
                                 + QString::fromUtf8(e.what()));
    }
    return {};
}

void TEtalvorJsonPadrao::RemoveArquivosBaixados()
{
    // A copy the caller has already deleted makes remove return false, which is ignored.
    for (const QString& arquivo : std::as_const(FArquivosBaixados))
        QFile::remove(arquivo);
    FArquivosBaixados.clear();
}

QString TEtalvorJsonPadrao::StreamParaBase64(QIODevice* aStream)
{
    if (!aStream || (aStream->isOpen() && aStream->size() == 0))
        return {};
    if (!aStream->isOpen() && !aStream->open(QIODevice::ReadOnly))
        throw erro(QStringLiteral("Erro ao converter para Base64: ") + aStream->errorString());
    if (aStream->size() == 0)
        return {};
    // Rewinds so the whole content is encoded wherever the caller left the position. The stream
    // stays open afterwards, read to its end.
    if (!aStream->seek(0))
        throw erro(QStringLiteral("Erro ao converter para Base64: ") + aStream->errorString());
    const QByteArray dados = aStream->readAll();
    // readAll does not report errors itself; a length different from the stream's size is how an
    // incomplete read is noticed.
    if (dados.size() != aStream->size())
        throw erro(QStringLiteral("Erro ao converter para Base64: ") + aStream->errorString());
    return QString::fromLatin1(dados.toBase64());
}

QString TEtalvorJsonPadrao::ArquivoParaBase64(const QString& aArquivo)
{
    if (!QFileInfo(aArquivo).isFile())
        return {};
    QFile arquivo(aArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw erro(arquivo.errorString());
    QByteArray dados;
    while (!arquivo.atEnd()) {
        const QByteArray pedaco = arquivo.read(kPedacoArquivo);
        // An empty block with an error raises; an empty block without one ends the loop, which
        // could otherwise repeat forever.
        if (pedaco.isEmpty() && arquivo.error() != QFileDevice::NoError)
            throw erro(arquivo.errorString());
        if (pedaco.isEmpty())
            break;
        dados += pedaco;
    }
    // The blocks are joined before encoding. A block of 1048576 bytes leaves one byte over when
    // divided by three, so encoding each separately would put padding in the middle of the text.
    return QString::fromLatin1(dados.toBase64());
}

QString TEtalvorJsonPadrao::TIRA_ACENTO(const QString& aTexto)
{
    static const struct {
        QString letras;
        QChar troca;
    } grupos[] = {
        {QStringLiteral("áâãàäå"), u'a'}, {QStringLiteral("ÁÂÃÀÄÅ"), u'A'}, {QStringLiteral("éêèë"), u'e'},
        {QStringLiteral("ÉÊÈË"), u'E'},   {QStringLiteral("íîìï"), u'i'},   {QStringLiteral("ÍÎÌÏ"), u'I'},
        {QStringLiteral("óôõòö"), u'o'},  {QStringLiteral("ÓÔÕÒÖ"), u'O'},  {QStringLiteral("úûùü"), u'u'},
        {QStringLiteral("ÚÛÙÜ"), u'U'},   {QStringLiteral("ñ"), u'n'},      {QStringLiteral("Ñ"), u'N'},
        {QStringLiteral("ýÿ"), u'y'},     {QStringLiteral("Ý"), u'Y'},
    };
    QString resultado = aTexto;
    // Replaces one character by one, so the length stays the same: "Ação" becomes "Açao". An
    // accent stored as a separate combining character is in no group and stays.
    for (QChar& c : resultado) {
        for (const auto& g : grupos) {
            if (g.letras.contains(c)) {
                c = g.troca;
                break;
            }
        }
    }
    return resultado;
}

QString TEtalvorJsonPadrao::PegaNumero(const QString& x)
{
    return SomenteNumeros(x);
}

void TEtalvorJsonPadrao::AtualizaPB(IBarraProgresso* vPB, int vTotal, int vAtual, IRotuloProgresso* vLabel,
                                    const QString& vStatus)
{
    // Checked before either control is touched, so a rejected call leaves both as they were.
    if (vTotal < 0 || vAtual < 0)
        throw std::range_error("Contagem negativa na barra de progresso");
    if (vPB) {
        vPB->SetTotalParts(vTotal);
        vPB->SetPartsComplete(vAtual);
    }
    if (vLabel) {
        vLabel->SetCaption(vStatus);
        vLabel->Repaint();
    }
}

EtalvorConfiguracao ConfiguracaoEtalvorInstalacao()
{
    EtalvorConfiguracao c;
    const IniFile ini(ArquivoIniInstalacao());
    const QString secao = QStringLiteral("ETALVOR_CONFIG");
    c.WebServiceProducao = ini.ReadString(secao, QStringLiteral("WebServiceProducao"), QString());
    c.WebServiceHomologacao = ini.ReadString(secao, QStringLiteral("WebServiceHomologacao"), QString());
    c.RepresentanteUsuario = Instalacao::Valor(QStringLiteral("RepresentanteUsuario"));
    c.RepresentanteSenha = Instalacao::Valor(QStringLiteral("RepresentanteSenha"));
    return c;
}

void InstalaConfiguracaoEtalvor()
{
    // Hands over the function, not its result, so no setting is read at this point.
    TZOMPEtalvorRequest::SetConfiguracao(ConfiguracaoEtalvorInstalacao);
}
