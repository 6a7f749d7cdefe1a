/*
 * Turns usage events into GET requests that a background worker sends. A call such as PageView
 * builds a command through the factory and queues it through the invoker; on the worker the
 * command collects the client's common parameters, adds its own and passes them to SendRequest.
 * GetGoogleAnalytics creates one shared client when the settings allow it, and
 * LiberaGoogleAnalytics drops it. Callers and worker share the client's fields under m_trava,
 * while settings, client and hooks have global mutexes. While New creates a client, locks nest
 * from g_mutexCliente to m_trava to g_mutexConfig.
 */
#include "ui/GoogleAnalytics.h"

#include "data/Caminhos.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "platform/http/HttpClient.h"
#include "platform/os/Os.h"
#include "platform/rtl/IniFile.h"
#include "ui/FilaHits.h"

#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>
#include <QStringList>
#include <QSysInfo>
#include <QUrl>

#include <optional>

namespace {

const QString kSecao = QStringLiteral("analytics");
const QString kChavePropriedade = QStringLiteral("AnalyticsPropertyID");
const QString kChaveNomeApp = QStringLiteral("AnalyticsAppName");
const QString kChaveUrlBase = QStringLiteral("AnalyticsBaseURL");
const QString kNomeAppPadrao = QStringLiteral("e-Talvor");
const QString kCaminhoColeta = QStringLiteral("/g/collect");
const QString kUsuarioMestre = QStringLiteral("MASTER");
constexpr int kConexaoMs = 5000;
constexpr int kLeituraMs = 10000;

// The three settings, read once per run.
struct Configuracao {
    QString propriedade;
    QString nomeApp;
    QString urlBase;
    bool ativa = false;
};

std::mutex g_mutexConfig;
// Empty until the first read; LiberaGoogleAnalytics empties it so that the next use reads the INI
// again.
std::optional<Configuracao> g_config;

std::mutex g_mutexCliente;
std::shared_ptr<TGoogleAnalytics> g_cliente;

std::mutex g_mutexGanchos;
std::function<TDadosTela()> g_fonteTela;
std::function<bool()> g_verificaConexao;

// https, or http to this computer; scheme and host, nothing after a path.
bool urlAceita(const QString& texto)
{
    // StrictMode makes a malformed address invalid instead of repairing it. A query or fragment is
    // refused because montaUrl appends its own '?' after the path.
    const QUrl url(texto, QUrl::StrictMode);
    return EnderecoAceitaSegredo(texto) && !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
}

Configuracao leConfiguracao()
{
    Configuracao c;
    try {
        const IniFile ini(ArquivoIniInstalacao());
        c.propriedade = ini.ReadString(kSecao, kChavePropriedade, QString()).trimmed();
        c.nomeApp = ini.ReadString(kSecao, kChaveNomeApp, QString()).trimmed();
        c.urlBase = ini.ReadString(kSecao, kChaveUrlBase, QString()).trimmed();
    } catch (const std::exception&) {
        // ativa is still false here, so an INI that cannot be read just turns analytics off.
        return c;
    }
    // kCaminhoColeta starts with a slash, so "host//" is cut to "host" and the joined address ends
    // in "host/g/collect".
    while (c.urlBase.endsWith(u'/'))
        c.urlBase.chop(1);
    if (c.nomeApp.isEmpty())
        c.nomeApp = kNomeAppPadrao;
    const bool urlOk = urlAceita(c.urlBase);
    c.ativa = !c.propriedade.isEmpty() && urlOk;
    if (!c.urlBase.isEmpty() && !urlOk)
        qWarning().noquote() << QStringLiteral("Analytics desligado. ") + MensagemEnderecoSemHttps(kChaveUrlBase);
    return c;
}

Configuracao configuracao()
{
    // Held through the read, so threads asking at once share one read. The copy returned stays
    // valid after a later reset.
    std::lock_guard<std::mutex> trava(g_mutexConfig);
    if (!g_config)
        g_config = leConfiguracao();
    return *g_config;
}

// The current local date and time in whole seconds since 1970-01-01 00:00:00, not moved to UTC.
qint64 valorTempo()
{
    const QDateTime agora = QDateTime::currentDateTime();
    // The local clock reading is relabelled as UTC, not converted: 09:00 at UTC-3 counts as 09:00
    // UTC, 10800 seconds below the true epoch value. Compare these values only with others from
    // this function.
    return QDateTime(agora.date(), agora.time(), Qt::UTC).toSecsSinceEpoch();
}

QString arquitetura()
{
    const QString a = QSysInfo::currentCpuArchitecture();
    if (a == u"x86_64")
        return QStringLiteral("arIntelX64");
    if (a == u"i386")
        return QStringLiteral("arIntelX86");
    if (a == u"arm64")
        return QStringLiteral("arARM64");
    if (a == u"arm")
        return QStringLiteral("arARM32");
    return a;
}

QString montaUrl(const QString& base, const TParesNomeValor& pares)
{
    if (pares.isEmpty())
        return base;
    QStringList partes;
    // Name and value are encoded apart, so a '&' or '=' inside a value becomes %26 or %3D and
    // cannot split the query. The encoded bytes are plain ASCII, which makes fromLatin1 lossless.
    for (const auto& [nome, valor] : pares)
        partes << QString::fromLatin1(QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor));
    return base + u'?' + partes.join(u'&');
}

bool online()
{
    // The hook is copied under the lock and called outside it, so a slow check does not hold up
    // the setters and may itself set hooks.
    std::function<bool()> verifica;
    {
        std::lock_guard<std::mutex> trava(g_mutexGanchos);
        verifica = g_verificaConexao;
    }
    try {
        return verifica ? verifica() : NetworkOnline();
    } catch (...) {
        return false;
    }
}

// ---- application info ----------------------------------------------------------------------

class TGoogleAppInfo final : public IGoogleAppInfo {
public:
    static std::shared_ptr<IGoogleAppInfo> New() { return std::make_shared<TGoogleAppInfo>(); }

    QString AppName() const override { return le(m_nome); }
    IGoogleAppInfo& AppName(const QString& v) override { return grava(m_nome, v); }
    QString AppVersion() const override { return le(m_versao); }
    IGoogleAppInfo& AppVersion(const QString& v) override { return grava(m_versao, v); }
    QString AppID() const override { return le(m_id); }
    IGoogleAppInfo& AppID(const QString& v) override { return grava(m_id, v); }
    QString AppInstalerID() const override { return le(m_instalador); }
    IGoogleAppInfo& AppInstalerID(const QString& v) override { return grava(m_instalador, v); }
    QString AppLicense() const override { return le(m_licenca); }
    IGoogleAppInfo& AppLicense(const QString& v) override { return grava(m_licenca, v); }
    QString AppEdition() const override { return le(m_edicao); }
    IGoogleAppInfo& AppEdition(const QString& v) override { return grava(m_edicao, v); }

    IGoogleAppInfo& PrepareParams(TListaParametros& Params) override
    {
        std::lock_guard<std::mutex> trava(m_trava);
        // Name and version go as one value: "e-Talvor" and "2.1" give "e-Talvor 2.1". The space is
        // there even when both are empty, so Define never sees an empty value.
        Params.Define(QStringLiteral("an"), m_nome + u' ' + m_versao);
        return *this;
    }

private:
    // campo comes in by reference and is copied while the lock is held; passing it by value would
    // copy it before locking.
    QString le(const QString& campo) const
    {
        std::lock_guard<std::mutex> trava(m_trava);
        return campo;
    }
    IGoogleAppInfo& grava(QString& campo, const QString& valor)
    {
        std::lock_guard<std::mutex> trava(m_trava);
        campo = valor;
        return *this;
    }

    // A lock of its own, taken while the client's m_trava is already held in PrepareParams and
    // StartSession. Code in this class must therefore not call back into the client, or the two
    // locks could deadlock.
    mutable std::mutex m_trava;
    QString m_nome, m_versao, m_id, m_instalador, m_licenca, m_edicao;
};

// ---- hit commands --------------------------------------------------------------------------

// What every command does on the worker: the client's common parameters, the command's own, then
// the send with the command's event parameters.
class TComandoHit : public ICommand {
protected:
    explicit TComandoHit(const std::shared_ptr<IGoogleAnalytics>& pai) : m_pai(pai) {}

    std::shared_ptr<IGoogleAnalytics> Pai() const { return m_pai.lock(); }

    void Executa(const QString& evento, const TParesNomeValor& proprios, const TParesNomeValor* eventoParams)
    {
        // This strong pointer keeps the client alive until the send ends. If it turns out to be
        // the last one, the client's destructor runs on the worker, where Encerra detaches instead
        // of waiting.
        const std::shared_ptr<IGoogleAnalytics> pai = Pai();
        if (!pai)
            return;
        TListaParametros params;
        // Common parameters come first: Define replaces a parameter of the same name, so the
        // command's own values win.
        pai->PrepareParams(params);
        params.Define(QStringLiteral("en"), evento);
        for (const auto& [nome, valor] : proprios)
            params.Define(nome, valor);
        pai->SendRequest(params, eventoParams);
    }

private:
    // The client owns the queue, the queue its jobs and each job its command, so a strong pointer
    // here would close a cycle and keep the client alive while hits wait.
    std::weak_ptr<IGoogleAnalytics> m_pai;
};

class TGoogleAnalyticsEvent final : public TComandoHit,
                                    public IGoogleEvent,
                                    public std::enable_shared_from_this<TGoogleAnalyticsEvent> {
public:
    explicit TGoogleAnalyticsEvent(const std::shared_ptr<IGoogleAnalytics>& pai) : TComandoHit(pai) {}
    QString Action() const override { return m_acao; }
    IGoogleEvent& Action(const QString& v) override { m_acao = v; return *this; }
    TParesNomeValor EventParams() const override { return m_params; }
    IGoogleEvent& EventParams(const TParesNomeValor& v) override { m_params = v; return *this; }
    IGoogleEvent& EventParam(const QString& Name, const QString& Value) override
    {
        // Repeats are kept here and settled by Define at sending: "a"=1 then "A"=2 leaves ep.a=2,
        // and a later empty value removes the parameter.
        m_params.append({Name, Value});
        return *this;
    }
    // Sends nothing yet: it hands back this object as a command for the invoker to queue.
    // shared_from_this needs the object to be owned by a shared_ptr, as the factory's make_shared
    // ensures.
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }
    void Execute() override { Executa(m_acao, {}, &m_params); }

private:
    QString m_acao;
    TParesNomeValor m_params;
};

class TGoogleAnalyticsException final : public TComandoHit,
                                        public IGoogleException,
                                        public std::enable_shared_from_this<TGoogleAnalyticsException> {
public:
    explicit TGoogleAnalyticsException(const std::shared_ptr<IGoogleAnalytics>& pai) : TComandoHit(pai) {}
    QString Description() const override { return m_descricao; }
    IGoogleException& Description(const QString& v) override { m_descricao = v; return *this; }
    bool isFatal() const override { return m_fatal; }
    IGoogleException& isFatal(bool v) override { m_fatal = v; return *this; }
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }
    void Execute() override
    {
        // The flag travels as text, "-1" for true and "0" for false; an empty description is left
        // out by Define.
        const TParesNomeValor corpo{{QStringLiteral("description"), m_descricao},
                                    {QStringLiteral("fatal"), m_fatal ? QStringLiteral("-1") : QStringLiteral("0")}};
        Executa(QStringLiteral("error"), {}, &corpo);
    }

private:
    QString m_descricao;
    bool m_fatal = false;
};

// Page view and first visit: page and title go as `dl` and `dt`; the host name is not sent.
template <class Interface>
class TComandoPagina final : public TComandoHit,
                             public Interface,
                             public std::enable_shared_from_this<TComandoPagina<Interface>> {
public:
    TComandoPagina(const std::shared_ptr<IGoogleAnalytics>& pai, const QString& evento)
        : TComandoHit(pai), m_evento(evento) {}
    QString DocumentHostName() const override { return m_host; }
    Interface& DocumentHostName(const QString& v) override { m_host = v; return *this; }
    QString Page() const override { return m_pagina; }
    Interface& Page(const QString& v) override { m_pagina = v; return *this; }
    QString Title() const override { return m_titulo; }
    Interface& Title(const QString& v) override { m_titulo = v; return *this; }
    std::shared_ptr<ICommand> Send() override { return this->shared_from_this(); }
    void Execute() override
    {
        Executa(m_evento, {{QStringLiteral("dl"), m_pagina}, {QStringLiteral("dt"), m_titulo}}, nullptr);
    }

private:
    QString m_evento;
    QString m_host, m_pagina, m_titulo;
};
using TGoogleAnalyticsPageView = TComandoPagina<IGooglePageView>;
using TGoogleAnalyticsFirstVisit = TComandoPagina<IGoogleFirstVisit>;

class TGoogleAnalyticsScreenView final : public TComandoHit,
                                         public IGoogleScreenView,
                                         public std::enable_shared_from_this<TGoogleAnalyticsScreenView> {
public:
    explicit TGoogleAnalyticsScreenView(const std::shared_ptr<IGoogleAnalytics>& pai) : TComandoHit(pai) {}
    QString ScreenName() const override { return m_tela; }
    IGoogleScreenView& ScreenName(const QString& v) override { m_tela = v; return *this; }
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }
    void Execute() override
    {
        // The app name is read when the hit runs, not when it was queued.
        const std::shared_ptr<IGoogleAnalytics> pai = Pai();
        const QString app = pai ? pai->AppInfo()->AppName() : QString();
        const TParesNomeValor corpo{{QStringLiteral("app_name"), app}, {QStringLiteral("screen_name"), m_tela}};
        Executa(QStringLiteral("screen_view"), {}, &corpo);
    }

private:
    QString m_tela;
};

} // namespace

// ---- name-value list ---------------------------------------------------------------------------

void TListaParametros::Define(const QString& nome, const QString& valor)
{
    // Names are unique without regard to case and stored values are never empty: an empty value
    // removes the pair or adds nothing. A replaced pair keeps its place and the spelling of its
    // first name. Returning right after removeAt matters, since the indexes have shifted.
    for (qsizetype i = 0; i < m_pares.size(); ++i) {
        if (m_pares.at(i).first.compare(nome, Qt::CaseInsensitive) == 0) {
            if (valor.isEmpty())
                m_pares.removeAt(i);
            else
                m_pares[i].second = valor;
            return;
        }
    }
    if (!valor.isEmpty())
        m_pares.append({nome, valor});
}

QString TListaParametros::Valor(const QString& nome) const
{
    for (const auto& [n, v] : m_pares) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

// ---- factory and invoker -----------------------------------------------------------------------

std::shared_ptr<IGoogleAnalyticsFactory> TGoogleAnalyticsFactory::New()
{
    return std::make_shared<TGoogleAnalyticsFactory>();
}

std::shared_ptr<IGoogleAppInfo> TGoogleAnalyticsFactory::AppInfo()
{
    return TGoogleAppInfo::New();
}

std::shared_ptr<IGoogleScreenView> TGoogleAnalyticsFactory::ScreeView(const std::shared_ptr<IGoogleAnalytics>& Parent)
{
    return std::make_shared<TGoogleAnalyticsScreenView>(Parent);
}

std::shared_ptr<IGooglePageView> TGoogleAnalyticsFactory::PageView(const std::shared_ptr<IGoogleAnalytics>& Parent)
{
    return std::make_shared<TGoogleAnalyticsPageView>(Parent, QStringLiteral("page_view"));
}

std::shared_ptr<IGoogleFirstVisit> TGoogleAnalyticsFactory::FirstVisit(const std::shared_ptr<IGoogleAnalytics>& Parent)
{
    return std::make_shared<TGoogleAnalyticsFirstVisit>(Parent, QStringLiteral("first_visit"));
}

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsFactory::Event(const std::shared_ptr<IGoogleAnalytics>& Parent)
{
    return std::make_shared<TGoogleAnalyticsEvent>(Parent);
}

std::shared_ptr<IGoogleException> TGoogleAnalyticsFactory::Exception(const std::shared_ptr<IGoogleAnalytics>& Parent)
{
    return std::make_shared<TGoogleAnalyticsException>(Parent);
}

std::shared_ptr<IInvoker> TGoogleAnalyticsInvoker::New(std::shared_ptr<TFilaHits> fila)
{
    return std::shared_ptr<IInvoker>(new TGoogleAnalyticsInvoker(std::move(fila)));
}

IInvoker& TGoogleAnalyticsInvoker::Add(const std::shared_ptr<ICommand>& Value)
{
    m_comandos.append(Value);
    return *this;
}

void TGoogleAnalyticsInvoker::Execute()
{
    // Each job captures its own copy of the pointer, so the command outlives this invoker and the
    // clear below, which keeps a second Execute from queueing the same hits again.
    for (const std::shared_ptr<ICommand>& comando : m_comandos)
        m_fila->Adiciona([comando] { comando->Execute(); }); // a full queue drops the hit
    m_comandos.clear();
}

// ---- the client --------------------------------------------------------------------------------

TGoogleAnalytics::TGoogleAnalytics(const QString& AGooglePropertyID, const QString& AUserID)
    : m_propriedade(AGooglePropertyID)
    , m_usuario(AUserID)
    , m_fila(std::make_shared<TFilaHits>(kCapacidadeFila))
{
}

TGoogleAnalytics::~TGoogleAnalytics()
{
    // Commands still queued find their weak pointer expired by now and end without sending. To
    // have them sent, the queue must be closed while the client is alive, as LiberaGoogleAnalytics
    // does.
    m_fila->Encerra(std::chrono::milliseconds(kEsperaFinalMs));
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::New(const QString& AGooglePropertyID, const QString& AUserID)
{
    std::lock_guard<std::mutex> trava(g_mutexCliente);
    // An existing client is reused with the new property and user; its id, session and counters
    // stay.
    if (g_cliente) {
        g_cliente->GooglePropertyID(AGooglePropertyID);
        g_cliente->UserID(AUserID);
        return g_cliente;
    }
    std::shared_ptr<TGoogleAnalytics> cliente(new TGoogleAnalytics(AGooglePropertyID, AUserID));
    // The client is stored only after this, so other threads never get a half-filled one.
    // g_mutexCliente stays held meanwhile, so nothing Cria calls may enter New, GetGoogleAnalytics
    // or LiberaGoogleAnalytics.
    cliente->Cria();
    g_cliente = cliente;
    return cliente;
}

void TGoogleAnalytics::Cria()
{
    // Stays null when the INI cannot be opened; the places then come out empty and the run counts
    // as a first visit.
    std::unique_ptr<IniFile> ini;
    try {
        ini = std::make_unique<IniFile>(ArquivoIniInstalacao());
    } catch (const std::exception&) {
    }
    // Returns the stored value, or works out the default, writes it and reads it back. A key
    // present but blank stays blank, since only a missing key takes the default. When padrao
    // throws, nothing is written, so a later client tries again.
    const auto lido = [&ini](const QString& chave, const std::function<QString()>& padrao) -> QString {
        try {
            if (!ini)
                return {};
            if (ini->ValueExists(kSecao, chave))
                return ini->ReadString(kSecao, chave, QString());
            const QString valorPadrao = padrao();
            ini->WriteString(kSecao, chave, valorPadrao);
            return ini->ReadString(kSecao, chave, valorPadrao);
        } catch (const std::exception&) {
            return {};
        }
    };
    const auto clienteRegistro = []() -> const TCadCli& {
        const Tdm* d = dmPtr();
        if (!d || !d->CadCli)
            throw std::runtime_error("client record not loaded");
        return *d->CadCli;
    };
    std::function<TDadosTela()> fonteTela;
    {
        std::lock_guard<std::mutex> trava(g_mutexGanchos);
        fonteTela = g_fonteTela;
    }
    const TDadosTela tela = fonteTela ? fonteTela() : TDadosTela{};

    std::lock_guard<std::mutex> trava(m_trava);
    const qint64 tempo = valorTempo();
    // Ten digits, the first from 1 to 7 and the rest from 0 to 8, because bounded() excludes its
    // limit; a dot and the time follow. The non-zero start keeps the number at ten digits.
    QString digitos(QChar(u'1' + QRandomGenerator::global()->bounded(7)));
    for (int i = 0; i < 9; ++i)
        digitos += QChar(u'0' + QRandomGenerator::global()->bounded(9));
    m_clienteId = digitos + u'.' + QString::number(tempo);
    m_sessao = tempo;
    m_plataforma = QSysInfo::prettyProductName();
    m_versaoPlataforma = QSysInfo::productVersion();
    m_arquitetura = arquitetura();
    // A 1920 by 1080 screen at 24 bits gives "1920x1080" here and "24-bits" below.
    m_resolucao = QStringLiteral("%1x%2").arg(tela.largura).arg(tela.altura);
    m_profundidadeCor = QString::number(tela.bitsPorPixel) + QStringLiteral("-bits");
    m_contagem = 0;
    m_ultimoHit = 0;
    m_cidade = lido(QStringLiteral("cidade"), [&] { return clienteRegistro().CIDADE(); });
    m_estado = lido(QStringLiteral("estado"), [&] { return clienteRegistro().Estado(); });
    m_pais = lido(QStringLiteral("pais"), [] { return QStringLiteral("Brasil"); });
    try {
        if (!ini)
            throw std::runtime_error("no INI file");
        const QString chave = QStringLiteral("first_open");
        // A missing key means a first visit and is stored as "N", so later runs see "N" and do not
        // count; "S" in the INI makes a run count again. A failed read or write also counts as a
        // first visit.
        if (!ini->ValueExists(kSecao, chave)) {
            ini->WriteString(kSecao, chave, QStringLiteral("N"));
            m_primeiraVisita = true;
        } else {
            m_primeiraVisita = ini->ReadString(kSecao, chave, QString()) == u"S";
        }
    } catch (const std::exception&) {
        m_primeiraVisita = true;
    }
    // The address is set when the client is created; a later change in the INI takes effect only
    // after LiberaGoogleAnalytics. This takes g_mutexConfig with m_trava held, so code holding
    // g_mutexConfig must not call the client.
    m_url = configuracao().urlBase + kCaminhoColeta;
    m_appInfo = TGoogleAnalyticsFactory::New()->AppInfo();
}

QString TGoogleAnalytics::Le(const QString& campo) const
{
    // The copy is made before the lock is released. Callers must not already hold m_trava, which
    // is not recursive.
    std::lock_guard<std::mutex> trava(m_trava);
    return campo;
}

IGoogleAnalytics& TGoogleAnalytics::Grava(QString& campo, const QString& valor)
{
    std::lock_guard<std::mutex> trava(m_trava);
    campo = valor;
    return *this;
}

QString TGoogleAnalytics::GooglePropertyID() const { return Le(m_propriedade); }
IGoogleAnalytics& TGoogleAnalytics::GooglePropertyID(const QString& Value) { return Grava(m_propriedade, Value); }
QString TGoogleAnalytics::ClienteID() const { return Le(m_clienteId); }
IGoogleAnalytics& TGoogleAnalytics::ClienteID(const QString& Value) { return Grava(m_clienteId, Value); }
QString TGoogleAnalytics::UserID() const { return Le(m_usuario); }
IGoogleAnalytics& TGoogleAnalytics::UserID(const QString& Value) { return Grava(m_usuario, Value); }
QString TGoogleAnalytics::SystemPlatform() const { return Le(m_plataforma); }
QString TGoogleAnalytics::ScreenResolution() const { return Le(m_resolucao); }
QString TGoogleAnalytics::URL() const { return Le(m_url); }
IGoogleAnalytics& TGoogleAnalytics::URL(const QString& Value) { return Grava(m_url, Value); }

std::shared_ptr<IGoogleAppInfo> TGoogleAnalytics::AppInfo() const
{
    std::lock_guard<std::mutex> trava(m_trava);
    return m_appInfo;
}

void TGoogleAnalytics::VerificaPropriedade() const
{
    // Checked on the calling thread, so a missing property reaches the caller as an exception; on
    // the worker the queue would swallow it.
    if (GooglePropertyID().trimmed().isEmpty())
        throw EGoogleAnalytics(QStringLiteral("Google Property ID \"TID\" não informado!"));
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::Eu()
{
    return shared_from_this();
}

IGoogleAnalytics& TGoogleAnalytics::Enfileira(const std::shared_ptr<ICommand>& comando)
{
    TGoogleAnalyticsInvoker::New(m_fila)->Add(comando).Execute();
    std::lock_guard<std::mutex> trava(m_trava);
    // The time is noted even when a full or closed queue dropped the hit, since the invoker does
    // not report it.
    m_ultimoHit = valorTempo();
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::Event(const QString& AAction, const TParesNomeValor& AParams)
{
    VerificaPropriedade();
    // The hit methods share this pattern: check, build with this client as parent, fill in, queue.
    // The command must be complete before Enfileira, since the worker may start on it at once and
    // its fields have no lock.
    const std::shared_ptr<IGoogleEvent> hit = TGoogleAnalyticsFactory::New()->Event(Eu());
    hit->Action(AAction).EventParams(AParams);
    return Enfileira(hit->Send());
}

IGoogleAnalytics& TGoogleAnalytics::Exception(const QString& ADescription, bool AIsFatal)
{
    VerificaPropriedade();
    const std::shared_ptr<IGoogleException> hit = TGoogleAnalyticsFactory::New()->Exception(Eu());
    hit->Description(ADescription).isFatal(AIsFatal);
    return Enfileira(hit->Send());
}

IGoogleAnalytics& TGoogleAnalytics::ScreenView(const QString& AScreenName)
{
    VerificaPropriedade();
    const std::shared_ptr<IGoogleScreenView> hit = TGoogleAnalyticsFactory::New()->ScreeView(Eu());
    hit->ScreenName(AScreenName);
    return Enfileira(hit->Send());
}

IGoogleAnalytics& TGoogleAnalytics::PageView(const QString& APage, const QString& ATitle)
{
    VerificaPropriedade();
    const std::shared_ptr<IGooglePageView> hit = TGoogleAnalyticsFactory::New()->PageView(Eu());
    hit->Page(APage).Title(ATitle);
    return Enfileira(hit->Send());
}

IGoogleAnalytics& TGoogleAnalytics::FirstVisit(const QString& APage, const QString& ATitle)
{
    VerificaPropriedade();
    const std::shared_ptr<IGoogleFirstVisit> hit = TGoogleAnalyticsFactory::New()->FirstVisit(Eu());
    hit->Page(APage).Title(ATitle);
    return Enfileira(hit->Send());
}

IGoogleAnalytics& TGoogleAnalytics::FormOpen(const QString& pFormName)
{
    VerificaPropriedade();
    const std::shared_ptr<IGooglePageView> hit = TGoogleAnalyticsFactory::New()->PageView(Eu());
    // The empty title leaves "dt" out of the request, as Define adds no empty values.
    hit->DocumentHostName(AppInfo()->AppName()).Page(pFormName).Title(QString());
    return Enfileira(hit->Send());
}

IGoogleAnalytics& TGoogleAnalytics::StartSession(const QString& APage, const QString& ATitle)
{
    VerificaPropriedade();
    // Filled in a block of its own because Event locks m_trava again through VerificaPropriedade
    // and Enfileira. Blank places are later left out of the request by Define.
    TParesNomeValor pares;
    {
        std::lock_guard<std::mutex> trava(m_trava);
        pares = {{QStringLiteral("user_city"), m_cidade},
                 {QStringLiteral("user_region"), m_estado},
                 {QStringLiteral("user_country"), m_pais},
                 {QStringLiteral("app_version"), m_appInfo->AppVersion()},
                 {QStringLiteral("user_login"), m_usuario}};
    }
    Event(QStringLiteral("session_start"), pares);
    bool primeira = false;
    {
        std::lock_guard<std::mutex> trava(m_trava);
        primeira = m_primeiraVisita;
    }
    if (primeira) {
        // The flag is cleared only after this call, so an exception from it leaves the first visit
        // still to be reported.
        FirstVisit(APage, ATitle);
        std::lock_guard<std::mutex> trava(m_trava);
        m_primeiraVisita = false;
    }
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::EndSession()
{
    // Event must come first: its Enfileira stores the current time and would overwrite the zero
    // set below.
    Event(QStringLiteral("session_end"), {});
    std::lock_guard<std::mutex> trava(m_trava);
    m_ultimoHit = 0;
    return *this;
}

void TGoogleAnalytics::PrepareParams(TListaParametros& Params)
{
    std::lock_guard<std::mutex> trava(m_trava);
    // Counts prepared hits, including those SendRequest then drops: if the first is dropped
    // offline, the next goes out with seg=2.
    ++m_contagem;
    const qint64 agora = valorTempo();
    Params.Define(QStringLiteral("v"), QStringLiteral("2"));
    Params.Define(QStringLiteral("tid"), m_propriedade);
    Params.Define(QStringLiteral("cid"), m_clienteId);
    Params.Define(QStringLiteral("uid"), m_usuario);
    Params.Define(QStringLiteral("ul"), QStringLiteral("pt-br"));
    Params.Define(QStringLiteral("sr"), m_resolucao);
    Params.Define(QStringLiteral("uap"), m_plataforma);
    Params.Define(QStringLiteral("uapv"), m_versaoPlataforma);
    Params.Define(QStringLiteral("uapa"), m_arquitetura);
    m_appInfo->PrepareParams(Params);
    Params.Define(QStringLiteral("ds"), QStringLiteral("app"));
    // The commas stay when a part is empty: no city and no state give ",,Brasil".
    Params.Define(QStringLiteral("geoid"), QStringList{m_cidade, m_estado, m_pais}.join(u','));
    Params.Define(QStringLiteral("de"), QStringLiteral("UTF-8"));
    Params.Define(QStringLiteral("sd"), m_profundidadeCor);
    Params.Define(QStringLiteral("gtm"), QStringLiteral("2oeb90"));
    Params.Define(QStringLiteral("uaw"), QStringLiteral("0"));
    Params.Define(QStringLiteral("_s"), QStringLiteral("1"));
    Params.Define(QStringLiteral("sid"), QString::number(m_sessao));
    Params.Define(QStringLiteral("sct"), QStringLiteral("1"));
    Params.Define(QStringLiteral("seg"), QString::number(m_contagem));
    Params.Define(QStringLiteral("_ee"), QStringLiteral("1"));
    // Both times are whole seconds, so a hit prepared within the same second as the stored
    // queueing time gives "0", and one prepared a second later gives "1".
    Params.Define(QStringLiteral("_ss"), agora > m_ultimoHit ? QStringLiteral("1") : QStringLiteral("0"));
}

void TGoogleAnalytics::SendRequest(TListaParametros& pParams, const TParesNomeValor* pBody)
{
    // There is no retry: a hit that reaches this point while offline is gone.
    if (!online())
        return;
    // Copies taken under the lock let the network call run without it; otherwise a setter on a
    // calling thread could wait out the timeouts, 5 seconds to connect and 10 to read.
    QString usuario, url;
    std::shared_ptr<IGoogleAppInfo> app;
    {
        std::lock_guard<std::mutex> trava(m_trava);
        usuario = m_usuario.trimmed();
        url = m_url;
        app = m_appInfo;
    }
    // The user is checked as it is now, not as it was when the hit was queued. The comparison is
    // exact, so "master" would not be held back.
    if (usuario.isEmpty() || usuario == kUsuarioMestre)
        return;
    if (pBody) {
        // An event parameter "screen_name" becomes "ep.screen_name", so it cannot replace a common
        // parameter such as "sr".
        for (const auto& [nome, valor] : *pBody)
            pParams.Define(QStringLiteral("ep.") + nome, valor);
    }
    HttpRequest r;
    r.method = "GET";
    r.url = montaUrl(url, pParams.Pares());
    r.connectTimeoutMs = kConexaoMs;
    r.readTimeoutMs = kLeituraMs;
    const QByteArray aspas = "\"";
    r.headers = {
        {"authority", QUrl(url).host().toUtf8()},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", aspas + app->AppName().toUtf8() + aspas + ";v=" + aspas + app->AppVersion().toUtf8() + aspas},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };
    HttpClient::send(r); // the answer is not read; a failed exchange is dropped
}

// ---- entry points ------------------------------------------------------------------------------

std::shared_ptr<IGoogleAnalytics> GetGoogleAnalytics()
{
    const Configuracao c = configuracao();
    if (!c.ativa)
        return nullptr;
    std::shared_ptr<IGoogleAnalytics> cliente;
    {
        std::lock_guard<std::mutex> trava(g_mutexCliente);
        cliente = g_cliente;
    }
    // Two threads may both see no client here; New checks again under its lock, so only one is
    // created. The lock above must be released first because New takes it too.
    if (!cliente)
        cliente = TGoogleAnalytics::New(c.propriedade, QString());
    // Refreshed on each call, so a login made after the client was created reaches it. The empty
    // user given to New is replaced here as well.
    cliente->AppInfo()->AppName(c.nomeApp).AppVersion(VersaoSistema(QString()));
    cliente->UserID(ZOMP_Login);
    return cliente;
}

bool LiberaGoogleAnalytics()
{
    std::shared_ptr<TGoogleAnalytics> cliente;
    {
        std::lock_guard<std::mutex> trava(g_mutexCliente);
        // Taken out under the lock and closed outside it, so other threads do not wait for the
        // queue. A later GetGoogleAnalytics makes a new client.
        cliente.swap(g_cliente);
    }
    {
        std::lock_guard<std::mutex> trava(g_mutexConfig);
        g_config.reset();
    }
    // cliente is still held while the queue drains, so queued commands can lock their weak
    // pointers and send. The destructor's own Encerra then returns at once, the thread being
    // joined or detached already.
    return !cliente || cliente->m_fila->Encerra(std::chrono::milliseconds(TGoogleAnalytics::kEsperaFinalMs));
}

void SetFonteTela(std::function<TDadosTela()> fonte)
{
    std::lock_guard<std::mutex> trava(g_mutexGanchos);
    // Cria asks the source once, so a change here does not alter a client that already exists.
    g_fonteTela = std::move(fonte);
}

void SetVerificaConexao(std::function<bool()> verifica)
{
    std::lock_guard<std::mutex> trava(g_mutexGanchos);
    // The check runs on the worker thread, once for each hit that reaches SendRequest; an empty
    // function restores NetworkOnline.
    g_verificaConexao = std::move(verifica);
}
