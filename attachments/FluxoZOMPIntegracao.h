#pragma once
// The session's facade of the document-flow service and of its file store (TFluxoZOMP): made once
// at start-up with the database path, the session login and password and the entity; it opens a
// database connection of its own (the installation's database login), reads the integration
// settings of table INTEGRACAO, logs the user in to the service, makes sure the registration and
// folder of the cancellation log exist in the file store and writes their ids back to INTEGRACAO.
// No failure of that start-up leaves the constructor: each ends it with an explanation (HTML) in
// MsgErroLogin, the flags standing as far as they were set. The trace of the steps
// (LogInicializacao) holds no password or token.
//
// The operations after start-up turn service errors into an out text plus a neutral result
// (none, 0, False) unless they say that errors propagate.
#include "attachments/FluxoZOMP.h"
#include "attachments/Pravenix.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

// A folder and a registration of the file store; 0 or less means absent.
struct RecordCadPasta {
    std::int64_t IdPasta = -1;
    std::int64_t IdCad = -1;
};

class TFluxoZOMPIntegracao final : public TFluxoZOMP {
public:
    // aAvisoFalhaLogin: shows the failed-login box (its text is HTML markup shown as plain text);
    // called on the creating thread, so the caller hands it to the main thread.
    TFluxoZOMPIntegracao(const QString& StringConexao, const QString& Login, const QString& Senha, const QString& AIdEmpresa,
                         std::function<void(const QString&)> aAvisoFalhaLogin = {});
    ~TFluxoZOMPIntegracao() override;

    bool Integrado() const override { return FIntegrado; }
    // False when FLUXO INTEGRADO is "S"; otherwise, when DB_ANEXOS INTEGRADO or FLUXO ASSINADIGITAL
    // is "S", whether an API URL is configured.
    bool IntegradoAPIArquivos() const override;
    // The stored file; none for an empty file or an error (AMsgErroOutput: "URL: "<url>", \r\nerro: "<text>"").
    std::optional<QByteArray> DownloadArquivo(QString& AMsgErroOutput, std::int64_t AIdArquivo) override;
    // The same; an error text raises EPravenix with the trimmed text.
    std::optional<QByteArray> DownloadArquivo(std::int64_t AIdArquivo);
    std::optional<QByteArray> DownloadArquivoPAdES(QString& AMsgErroOutput, std::int64_t AIdArquivo);
    // The new file id; -1 without a file object; 0 on an error.
    std::int64_t UploadArquivo(QString& AMsgErroOutput, std::unique_ptr<TPravenixFilesArquivo> AArquivo);
    bool RemoverArquivo(QString& AMsgErroOutput, std::int64_t AIdArquivo);
    // Signs with the certificate file and password, or marks the file for signing without them.
    bool AssinarArquivoUsuarioLogado(std::int64_t AIdArquivo, const QString& ACaminhoCertificado, const QString& ASenha,
                                     QString& AMsgErroOutput);
    bool AssinarDocumentos() const;
    // Errors propagate.
    void MoverArquivoPasta(std::int64_t AIdArquivo, std::int64_t AIdPasta);
    bool MoverArquivoLogCancelamento(QString& AMsgErroOutput, std::int64_t AIdArquivo);
    // Errors propagate (the result is then (-1, -1)).
    RecordCadPasta CriarPastaVirtualAnexos(std::unique_ptr<TPravenixFilesPasta> ADadosPasta, const QString& AIdRegistro,
                                           const QString& ATabela, bool ASubPasta, const QString& AIdPastaRaiz);
    RecordCadPasta CriarBucketLogCancelamento();
    RecordCadPasta GetConfBucketCancelamento() const;
    // ATpId "C" deletes the registration, "P" the folder; errors propagate.
    bool ExcluirPastaVirtualAnexos(std::int64_t AId, const QString& ATpId);
    // Opens the file-manager window on the registration and folder (main thread; the window must
    // be installed, TFileManager::SetFabricaJanela).
    void CarregarPastaVirtual(const QString& AIDCadastro, const QString& AIDPasta);
    bool RelacionarPasta(const QString& APastaPai, const QString& APastaFilha);
    bool ExcluirRelacionamentoPasta(const QString& APastaPai, const QString& APastaFilha);
    QString TokenAcessoUsuario() const;
    // Uploads the file into a new folder (of a new registration when aNovoProcesso) and opens the
    // flow page in the browser; the local file is deleted at the end in every case.
    void Processo(const QString& aNomeArquivo, bool aNovoProcesso, std::int64_t aIdFluxo, std::int64_t aIdCadastro);

    QString IdEmpresa() const { return QString::number(FIdEmpresa); }
    // A different entity clears the setting caches and the tokens and runs the start-up again;
    // a number outside the 32-bit range raises.
    void SetIdEmpresa(const QString& valor);
    bool LoginEfetuado() const { return FLoginEfetuado; }
    bool HabilitaServidorArquivos() const { return FLoginEfetuado; }
    bool PermiteProcesso() const { return FLoginEfetuado && FPermiteProcesso; }
    void SetPermiteProcesso(bool v) { FPermiteProcesso = v; }
    const QString& MsgErroLogin() const { return FMsgErroLogin; }
    const QString& Login() const { return FLogin; }
    const QString& LogInicializacao() const { return FLogInicializacao; }
    QString ConfUrlAPI() const;
    QString ConfUrlFluxo() const;

private:
    void SetConexao(const QString& StringConexao);
    void GetParametros();
    bool GetToken();
    RecordCadPasta CriarCadastroAnexos(const QString& AIdRegistro, const QString& ATabela, const QString& NomePasta);
    void FechaConexao() const;
    void FechaLeitura() const;
    QString GetConfiguracao(const QString& campo, const QString& sistema) const;
    QString GetConfIntegrado() const;
    QString GetConfAssinaDigital() const;
    QString GetConfIntegraAPI() const;
    QString GetConfUrlCallback() const;
    // The address of INTEGRACAO FLUXO campoFluxo, or of DB_ANEXOS campoAnexos when that is empty,
    // with the name of the row it came from.
    std::pair<QString, QString> ConfUrl(const QString& campoFluxo, const QString& campoAnexos) const;
    void AbreLink(const QString& url) const;
    void GravaBucket(const RecordCadPasta& bucket);
    void AcrescentaErro(const QString& html);
    std::optional<QByteArray> Baixa(QString& AMsgErroOutput, std::int64_t AIdArquivo, bool APAdES);

    std::unique_ptr<Connection> FDConnection;
    std::unique_ptr<Query> FQuery;
    QString FLogin;
    QString FLoginFlow;
    QString FSenha;
    mutable QString FConfIntegrado;
    mutable QString FAssinaDigital;
    mutable QString FConfIntegraAPI;
    int FIdEmpresa = -1;
    bool FIntegrado = false;
    bool FLoginEfetuado = false;
    QString FTokenAccess;
    QString FTokenRefresh;
    bool FPermiteProcesso = false;
    QString FMsgErroLogin;
    QString FLogInicializacao;
    IPravenix FPravenixContract;
    std::function<void(const QString&)> FAvisoFalhaLogin;
    bool FEmInicio = false;
};
