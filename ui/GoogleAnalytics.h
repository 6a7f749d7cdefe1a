#pragma once
// Usage analytics: one client per process, TGoogleAnalytics, reached through GetGoogleAnalytics.
// Each hit is an HTTP GET of "<AnalyticsBaseURL>/g/collect" whose query carries the measurement
// parameters of protocol version "2" (v, tid, cid, uid, ..., seg, _ss, then en and the hit's own
// parameters, then the "ep." event parameters). Hits are prepared and sent in the order they were
// made by one background worker on a small bounded queue (TFilaHits); queuing a hit does no input
// or output, a full queue drops the hit, and the caller never learns the outcome.
//
// Analytics is off (GetGoogleAnalytics gives no client and nothing is sent) unless section
// [analytics] of the installation INI file sets AnalyticsPropertyID and AnalyticsBaseURL (https,
// or http to this computer only). Hits go only while the computer is on a network and only when
// the session login is neither blank nor "MASTER". Each query name and value is percent-encoded
// on its own, so "&", "=" or a blank inside a value arrives whole.
//
// Qt Core only: the screen's size and colour depth come from a source the widget layer installs
// (SetFonteTela); without one they are "0x0" and "0-bits".
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class TFilaHits;

using TParesNomeValor = QList<QPair<QString, QString>>;

// An ordered name-value list with the rule of the hit parameters: setting a name (compared
// without regard to case) replaces its value in place or appends it; an empty value removes it.
class TListaParametros {
public:
    void Define(const QString& nome, const QString& valor);
    QString Valor(const QString& nome) const;
    const TParesNomeValor& Pares() const { return m_pares; }
    bool isEmpty() const { return m_pares.isEmpty(); }

private:
    TParesNomeValor m_pares;
};

class ICommand {
public:
    virtual ~ICommand() = default;
    // Prepares and sends the hit (on the worker).
    virtual void Execute() = 0;
};

class IGoogleAppInfo {
public:
    virtual ~IGoogleAppInfo() = default;
    virtual QString AppName() const = 0;
    virtual IGoogleAppInfo& AppName(const QString& Value) = 0;
    virtual QString AppVersion() const = 0;
    virtual IGoogleAppInfo& AppVersion(const QString& Value) = 0;
    virtual QString AppID() const = 0;
    virtual IGoogleAppInfo& AppID(const QString& Value) = 0;
    virtual QString AppInstalerID() const = 0;
    virtual IGoogleAppInfo& AppInstalerID(const QString& Value) = 0;
    virtual QString AppLicense() const = 0;
    virtual IGoogleAppInfo& AppLicense(const QString& Value) = 0;
    virtual QString AppEdition() const = 0;
    virtual IGoogleAppInfo& AppEdition(const QString& Value) = 0;
    // Sets `an`: the application name, a blank and the application version.
    virtual IGoogleAppInfo& PrepareParams(TListaParametros& Params) = 0;
};

class IGoogleAnalytics {
public:
    virtual ~IGoogleAnalytics() = default;
    virtual QString GooglePropertyID() const = 0;
    virtual IGoogleAnalytics& GooglePropertyID(const QString& Value) = 0;
    virtual QString ClienteID() const = 0;
    virtual IGoogleAnalytics& ClienteID(const QString& Value) = 0;
    virtual QString UserID() const = 0;
    virtual IGoogleAnalytics& UserID(const QString& Value) = 0;
    virtual QString SystemPlatform() const = 0;
    virtual QString ScreenResolution() const = 0;
    virtual QString URL() const = 0;
    virtual IGoogleAnalytics& URL(const QString& Value) = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppInfo() const = 0;

    // Hits. Each raises EGoogleAnalytics "Google Property ID "TID" não informado!" and queues
    // nothing while the measurement id is blank.
    virtual IGoogleAnalytics& Event(const QString& AAction, const TParesNomeValor& AParams) = 0;
    virtual IGoogleAnalytics& Exception(const QString& ADescription, bool AIsFatal) = 0;
    virtual IGoogleAnalytics& ScreenView(const QString& AScreenName) = 0;
    virtual IGoogleAnalytics& PageView(const QString& APage, const QString& ATitle) = 0;
    virtual IGoogleAnalytics& FirstVisit(const QString& APage, const QString& ATitle) = 0;
    virtual IGoogleAnalytics& FormOpen(const QString& pFormName) = 0;
    // "session_start" with the user's place, version and login, then the first visit when this run
    // is the first one; EndSession: "session_end", and the last-hit time goes back to 0.
    virtual IGoogleAnalytics& StartSession(const QString& APage, const QString& ATitle) = 0;
    virtual IGoogleAnalytics& EndSession() = 0;

    // Raises the hit count and writes the 22 common parameters into the list, in their order.
    virtual void PrepareParams(TListaParametros& Params) = 0;
    // Sends one hit with the query list and the event parameters (may be null), unless the
    // computer is offline or the user is blank or "MASTER". Errors are dropped.
    virtual void SendRequest(TListaParametros& pParams, const TParesNomeValor* pBody) = 0;
};

class IGoogleEvent {
public:
    virtual ~IGoogleEvent() = default;
    virtual QString Action() const = 0;
    virtual IGoogleEvent& Action(const QString& Value) = 0;
    virtual TParesNomeValor EventParams() const = 0;
    virtual IGoogleEvent& EventParams(const TParesNomeValor& Value) = 0; // keeps its own copy
    virtual IGoogleEvent& EventParam(const QString& Name, const QString& Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleException {
public:
    virtual ~IGoogleException() = default;
    virtual QString Description() const = 0;
    virtual IGoogleException& Description(const QString& Value) = 0;
    virtual bool isFatal() const = 0;
    virtual IGoogleException& isFatal(bool Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGooglePageView {
public:
    virtual ~IGooglePageView() = default;
    virtual QString DocumentHostName() const = 0;
    virtual IGooglePageView& DocumentHostName(const QString& Value) = 0;
    virtual QString Page() const = 0;
    virtual IGooglePageView& Page(const QString& Value) = 0;
    virtual QString Title() const = 0;
    virtual IGooglePageView& Title(const QString& Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleScreenView {
public:
    virtual ~IGoogleScreenView() = default;
    virtual QString ScreenName() const = 0;
    virtual IGoogleScreenView& ScreenName(const QString& Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleFirstVisit {
public:
    virtual ~IGoogleFirstVisit() = default;
    virtual QString DocumentHostName() const = 0;
    virtual IGoogleFirstVisit& DocumentHostName(const QString& Value) = 0;
    virtual QString Page() const = 0;
    virtual IGoogleFirstVisit& Page(const QString& Value) = 0;
    virtual QString Title() const = 0;
    virtual IGoogleFirstVisit& Title(const QString& Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

// Makes the application info and the hit commands; each command keeps a weak reference to the
// client given.
class IGoogleAnalyticsFactory {
public:
    virtual ~IGoogleAnalyticsFactory() = default;
    virtual std::shared_ptr<IGoogleAppInfo> AppInfo() = 0;
    virtual std::shared_ptr<IGoogleScreenView> ScreeView(const std::shared_ptr<IGoogleAnalytics>& Parent) = 0;
    virtual std::shared_ptr<IGooglePageView> PageView(const std::shared_ptr<IGoogleAnalytics>& Parent) = 0;
    virtual std::shared_ptr<IGoogleFirstVisit> FirstVisit(const std::shared_ptr<IGoogleAnalytics>& Parent) = 0;
    virtual std::shared_ptr<IGoogleEvent> Event(const std::shared_ptr<IGoogleAnalytics>& Parent) = 0;
    virtual std::shared_ptr<IGoogleException> Exception(const std::shared_ptr<IGoogleAnalytics>& Parent) = 0;
};

class TGoogleAnalyticsFactory : public IGoogleAnalyticsFactory {
public:
    static std::shared_ptr<IGoogleAnalyticsFactory> New();
    std::shared_ptr<IGoogleAppInfo> AppInfo() override;
    std::shared_ptr<IGoogleScreenView> ScreeView(const std::shared_ptr<IGoogleAnalytics>& Parent) override;
    std::shared_ptr<IGooglePageView> PageView(const std::shared_ptr<IGoogleAnalytics>& Parent) override;
    std::shared_ptr<IGoogleFirstVisit> FirstVisit(const std::shared_ptr<IGoogleAnalytics>& Parent) override;
    std::shared_ptr<IGoogleEvent> Event(const std::shared_ptr<IGoogleAnalytics>& Parent) override;
    std::shared_ptr<IGoogleException> Exception(const std::shared_ptr<IGoogleAnalytics>& Parent) override;
};

// Holds commands in order; Execute hands them, in that order, to the hit queue and returns at once.
class IInvoker {
public:
    virtual ~IInvoker() = default;
    virtual IInvoker& Add(const std::shared_ptr<ICommand>& Value) = 0;
    virtual void Execute() = 0;
};

class TGoogleAnalyticsInvoker : public IInvoker {
public:
    static std::shared_ptr<IInvoker> New(std::shared_ptr<TFilaHits> fila);
    IInvoker& Add(const std::shared_ptr<ICommand>& Value) override;
    void Execute() override;

private:
    explicit TGoogleAnalyticsInvoker(std::shared_ptr<TFilaHits> fila) : m_fila(std::move(fila)) {}
    std::shared_ptr<TFilaHits> m_fila;
    QList<std::shared_ptr<ICommand>> m_comandos;
};

class EGoogleAnalytics : public std::runtime_error {
public:
    explicit EGoogleAnalytics(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), Mensagem(mensagem) {}
    QString Mensagem;
};

class TGoogleAnalytics final : public IGoogleAnalytics, public std::enable_shared_from_this<TGoogleAnalytics> {
public:
    // Hits waiting for the worker at most; a hit made while the queue is full is dropped.
    static constexpr int kCapacidadeFila = 64;
    // Longest wait for queued hits when the client is released at the end of the run.
    static constexpr int kEsperaFinalMs = 500;

    // The process-wide client: made on the first call (reading and completing section [analytics]
    // of the installation INI file); later calls set its measurement id and user id instead.
    static std::shared_ptr<IGoogleAnalytics> New(const QString& AGooglePropertyID, const QString& AUserID);
    ~TGoogleAnalytics() override; // waits at most kEsperaFinalMs for the queued hits

    QString GooglePropertyID() const override;
    IGoogleAnalytics& GooglePropertyID(const QString& Value) override;
    QString ClienteID() const override;
    IGoogleAnalytics& ClienteID(const QString& Value) override;
    QString UserID() const override;
    IGoogleAnalytics& UserID(const QString& Value) override;
    QString SystemPlatform() const override;
    QString ScreenResolution() const override;
    QString URL() const override;
    IGoogleAnalytics& URL(const QString& Value) override;
    std::shared_ptr<IGoogleAppInfo> AppInfo() const override;

    IGoogleAnalytics& Event(const QString& AAction, const TParesNomeValor& AParams) override;
    IGoogleAnalytics& Exception(const QString& ADescription, bool AIsFatal) override;
    IGoogleAnalytics& ScreenView(const QString& AScreenName) override;
    IGoogleAnalytics& PageView(const QString& APage, const QString& ATitle) override;
    IGoogleAnalytics& FirstVisit(const QString& APage, const QString& ATitle) override;
    IGoogleAnalytics& FormOpen(const QString& pFormName) override;
    IGoogleAnalytics& StartSession(const QString& APage, const QString& ATitle) override;
    IGoogleAnalytics& EndSession() override;

    void PrepareParams(TListaParametros& Params) override;
    void SendRequest(TListaParametros& pParams, const TParesNomeValor* pBody) override;

private:
    friend bool LiberaGoogleAnalytics();
    TGoogleAnalytics(const QString& AGooglePropertyID, const QString& AUserID);
    void Cria();
    void VerificaPropriedade() const;
    QString Le(const QString& campo) const;
    IGoogleAnalytics& Grava(QString& campo, const QString& valor);
    IGoogleAnalytics& Enfileira(const std::shared_ptr<ICommand>& comando);
    std::shared_ptr<IGoogleAnalytics> Eu();

    mutable std::mutex m_trava; // every value below
    QString m_propriedade;
    QString m_clienteId;
    QString m_usuario;
    QString m_plataforma;
    QString m_versaoPlataforma;
    QString m_arquitetura;
    QString m_resolucao;
    QString m_profundidadeCor;
    QString m_cidade;
    QString m_estado;
    QString m_pais;
    bool m_primeiraVisita = false;
    qint64 m_sessao = 0;
    qint64 m_contagem = 0;
    qint64 m_ultimoHit = 0;
    QString m_url;
    std::shared_ptr<IGoogleAppInfo> m_appInfo;
    std::shared_ptr<TFilaHits> m_fila;
};

// The one entry point of the program: the process-wide client with the application name, the
// version and the session login set anew on each call; null while analytics is off.
std::shared_ptr<IGoogleAnalytics> GetGoogleAnalytics();

// Releases the process-wide client at the end of the run: waits at most kEsperaFinalMs for queued
// hits, then drops the rest; true when every queued hit was handled in time (or there was no
// client). The next GetGoogleAnalytics reads the settings again.
bool LiberaGoogleAnalytics();

// The screen's width and height in pixels and bits per pixel (0 when unknown), from the widget
// layer. Read once, when the client is made.
struct TDadosTela {
    int largura = 0;
    int altura = 0;
    int bitsPorPixel = 0;
};
void SetFonteTela(std::function<TDadosTela()> fonte);

// Whether the computer is online (default: NetworkOnline of platform/os). An exception from the
// check drops the hit. An empty function restores the default.
void SetVerificaConexao(std::function<bool()> verifica);
