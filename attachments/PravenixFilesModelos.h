#pragma once
// The three objects that travel as JSON to the file store of the document-flow service: a file,
// a folder and a registration. ToJson writes the fields under their JSON names, in field order,
// empty texts included, numbers as JSON numbers; members without a JSON name never travel.
#include "platform/json/JsonDocument.h"

#include <QString>
#include <cstdint>

class TPravenixFilesArquivo {
public:
    const QString& Download() const { return FDownload; }
    void SetDownload(const QString& v) { FDownload = v; }
    const QString& Alterar() const { return FAlterar; }
    void SetAlterar(const QString& v) { FAlterar = v; }
    const QString& Excluir() const { return FExcluir; }
    void SetExcluir(const QString& v) { FExcluir = v; }
    std::int16_t Status() const { return FStatus; }
    void SetStatus(std::int16_t v) { FStatus = v; }
    const QString& ContentType() const { return FContentType; }
    void SetContentType(const QString& v) { FContentType = v; }
    std::int64_t Pasta() const { return FPasta; }
    void SetPasta(std::int64_t v) { FPasta = v; }
    const QString& Descricao() const { return FDescricao; }
    void SetDescricao(const QString& v) { FDescricao = v; }
    const QString& Ocerizar() const { return FOcerizar; }
    void SetOcerizar(const QString& v) { FOcerizar = v; }
    const QString& Assinar() const { return FAssinar; }
    void SetAssinar(const QString& v) { FAssinar = v; }
    std::int64_t Id() const { return FId; }
    void SetId(std::int64_t v) { FId = v; }
    // Local path of the file to send; setting it also sets ContentType to the MIME type of the
    // name's extension.
    const QString& Arquivo() const { return FArquivo; }
    void SetArquivo(const QString& v);

    Json::Value ToJson() const;

private:
    QString FDownload = QStringLiteral("S");
    QString FAlterar = QStringLiteral("S");
    QString FExcluir = QStringLiteral("S");
    std::int16_t FStatus = 0;
    QString FContentType = QStringLiteral("application/pdf");
    std::int64_t FPasta = 0;
    QString FDescricao;
    QString FOcerizar = QStringLiteral("S");
    QString FAssinar = QStringLiteral("N");
    std::int64_t FId = 0;
    QString FArquivo;
};

class TPravenixFilesPasta {
public:
    // The description starts as the creation's date and time: "dd/MM/yyyy - hh:mm:ss".
    TPravenixFilesPasta();

    const QString& Descricao() const { return FDescricao; }
    void SetDescricao(const QString& v) { FDescricao = v; }
    std::int64_t Cadastro() const { return FCadastro; }
    void SetCadastro(std::int64_t v) { FCadastro = v; }
    const QString& Raiz() const { return FRaiz; }
    void SetRaiz(const QString& v) { FRaiz = v; }
    const QString& Alterar() const { return FAlterar; }
    void SetAlterar(const QString& v) { FAlterar = v; }
    const QString& Excluir() const { return FExcluir; }
    void SetExcluir(const QString& v) { FExcluir = v; }
    const QString& Abrir() const { return FAbrir; }
    void SetAbrir(const QString& v) { FAbrir = v; }
    const QString& Criar() const { return FCriar; }
    void SetCriar(const QString& v) { FCriar = v; }
    const QString& Upload() const { return FUpload; }
    void SetUpload(const QString& v) { FUpload = v; }

    Json::Value ToJson() const;

private:
    QString FDescricao;
    std::int64_t FCadastro = 0;
    QString FRaiz = QStringLiteral("N");
    QString FAlterar = QStringLiteral("S");
    QString FExcluir = QStringLiteral("S");
    QString FAbrir = QStringLiteral("S");
    QString FCriar = QStringLiteral("S");
    QString FUpload = QStringLiteral("S");
};

class TPravenixFilesCadastro {
public:
    const QString& Origem() const { return FOrigem; }
    void SetOrigem(const QString& v) { FOrigem = v; }
    const QString& Tabela() const { return FTabela; }
    void SetTabela(const QString& v) { FTabela = v; }
    const QString& Sistema() const { return FSistema; }
    void SetSistema(const QString& v) { FSistema = v; }
    std::int64_t Id() const { return FId; }
    void SetId(std::int64_t v) { FId = v; }

    // "tabela_cad", "sistema_cad", "origem_cad" (the id does not travel).
    Json::Value ToJson() const;

private:
    QString FTabela;
    QString FSistema = QStringLiteral("VUD");
    QString FOrigem;
    std::int64_t FId = 0;
};
