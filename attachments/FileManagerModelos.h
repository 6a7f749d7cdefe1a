#pragma once
// The three resources of the file API as they travel in JSON: a file (TGrArquivo), a folder
// (TGrPasta) and a registration with its main folder (TGrCadastro), and the permission sets of
// files and folders. A field travels under its JSON name (the lower-case keys below); fields
// marked local never travel. Reading takes the keys present and leaves the others at their
// defaults; numbers may come as numbers or as texts of digits. Date-times travel as
// "yyyy-MM-ddThh:mm:ss" (the zero date is 1899-12-30T00:00:00).
#include "platform/json/JsonDocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

enum class TFolderPermission { UPDATE, DELETE, CREATE, OPEN, UPLOAD };
enum class TFilePermission { UPDATE, DELETE, DOWNLOAD };
using TFolderPermissions = std::set<TFolderPermission>;
using TFilePermissions = std::set<TFilePermission>;

inline const TFolderPermissions kTodasPermissoesPasta = {TFolderPermission::UPDATE, TFolderPermission::DELETE,
                                                         TFolderPermission::CREATE, TFolderPermission::OPEN,
                                                         TFolderPermission::UPLOAD};
inline const TFilePermissions kTodasPermissoesArquivo = {TFilePermission::UPDATE, TFilePermission::DELETE,
                                                         TFilePermission::DOWNLOAD};

// "S" when present, "N" when absent; in a model or an answer "S" means present, anything else absent.
inline QString SimNao(bool presente)
{
    return presente ? QStringLiteral("S") : QStringLiteral("N");
}

// Layout of new upload items of the window.
enum class TViewMode { LARGE, SMALL };

class TGrArquivo {
public:
    // The defaults of the table below.
    TGrArquivo() = default;
    // Only the id and the stored name; every other field empty, zero or false.
    TGrArquivo(std::int64_t AId, const QString& ANome);

    // The stored name of a local name: lower case, reduced to 7-bit ASCII (accents dropped, other
    // characters "?"), each of blank, "\", "/", ":", ",", "%", "+" and "-" replaced by "_".
    static QString FormatFileName(const QString& AFileName);

    std::int64_t Id() const { return FId; }
    void SetId(std::int64_t v) { FId = v; }
    std::int64_t IdPasta() const { return FIdPasta; }
    void SetIdPasta(std::int64_t v) { FIdPasta = v; }
    const QString& ContentType() const { return FContentType; }
    void SetContentType(const QString& v) { FContentType = v; }
    const QString& Nome() const { return FNome; }
    // Assigning a local name: the stored name is FormatFileName of it; its extension (with the dot)
    // becomes the extension when there is none yet or when it differs and is not empty; the
    // extension is appended when the stored name does not end with it (compared with case).
    void SetNome(const QString& v);
    const QString& Descricao() const { return FDescricao; }
    void SetDescricao(const QString& v) { FDescricao = v; }
    std::int64_t Tamanho() const { return FTamanho; }
    void SetTamanho(std::int64_t v) { FTamanho = v; }
    const QString& Download() const { return FDownload; }
    void SetDownload(const QString& v) { FDownload = v; }
    const QString& Alterar() const { return FAlterar; }
    void SetAlterar(const QString& v) { FAlterar = v; }
    const QString& Excluir() const { return FExcluir; }
    void SetExcluir(const QString& v) { FExcluir = v; }
    const QDateTime& DataInclusao() const { return FDataInclusao; }
    void SetDataInclusao(const QDateTime& v) { FDataInclusao = v; }
    int Status() const { return FStatus; }
    void SetStatus(int v) { FStatus = v; }
    const QString& Ocerizar() const { return FOcerizar; }
    void SetOcerizar(const QString& v) { FOcerizar = v; }
    const QString& Ocerizado() const { return FOcerizado; }
    void SetOcerizado(const QString& v) { FOcerizado = v; }
    const QString& Assinar() const { return FAssinar; }
    void SetAssinar(const QString& v) { FAssinar = v; }
    bool ValidarDuplicado() const { return FValidarDuplicado; }
    void SetValidarDuplicado(bool v) { FValidarDuplicado = v; }
    const QString& Oculto() const { return FOculto; }
    void SetOculto(const QString& v) { FOculto = v; }
    std::int64_t Processo() const { return FProcesso; }
    void SetProcesso(std::int64_t v) { FProcesso = v; }
    int Ordem() const { return FOrdem; }
    void SetOrdem(int v) { FOrdem = v; }
    const QString& Temporario() const { return FTemporario; }
    void SetTemporario(const QString& v) { FTemporario = v; }
    const QDateTime& DataExpiracao() const { return FDataExpiracao; }
    void SetDataExpiracao(const QDateTime& v) { FDataExpiracao = v; }
    // Local path of the file to send (never travels).
    const QString& Path() const { return FPath; }
    void SetPath(const QString& v) { FPath = v; }
    const QString& Extension() const { return FExtension; }
    void SetExtension(const QString& v) { FExtension = v; }
    // Content, made on first use.
    QByteArray& Content();
    const QString& AssinarVertical() const { return FAssinarVertical; }
    void SetAssinarVertical(const QString& v) { FAssinarVertical = v; }
    const QString& EhPades() const { return FEhPades; }
    void SetEhPades(const QString& v) { FEhPades = v; }

    TFilePermissions Permissoes() const;

    Json::Value ToJson() const;
    static std::unique_ptr<TGrArquivo> FromJson(const Json::Value& v);

private:
    std::int64_t FId = 0;
    std::int64_t FIdPasta = 0;
    QString FContentType;
    QString FNome;
    QString FDescricao;
    std::int64_t FTamanho = 0;
    QString FDownload = QStringLiteral("S");
    QString FAlterar = QStringLiteral("S");
    QString FExcluir = QStringLiteral("S");
    QDateTime FDataInclusao;
    int FStatus = 0;
    QString FOcerizar = QStringLiteral("N");
    QString FOcerizado = QStringLiteral("N");
    QString FAssinar = QStringLiteral("N");
    bool FValidarDuplicado = true;
    QString FOculto = QStringLiteral("N");
    std::int64_t FProcesso = 0;
    int FOrdem = 0;
    QString FTemporario;
    QDateTime FDataExpiracao;
    QString FPath;
    QString FExtension;
    std::unique_ptr<QByteArray> FContent;
    QString FAssinarVertical = QStringLiteral("S");
    QString FEhPades = QStringLiteral("N");
};

class TGrPasta {
public:
    std::int64_t Id() const { return FId; }
    void SetId(std::int64_t v) { FId = v; }
    const QString& Descricao() const { return FDescricao; }
    void SetDescricao(const QString& v) { FDescricao = v; }
    std::int64_t IdCadastro() const { return FIdCadastro; }
    void SetIdCadastro(std::int64_t v) { FIdCadastro = v; }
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
    int MaxFileSize() const { return FMaxFileSize; }
    void SetMaxFileSize(int v) { FMaxFileSize = v; }
    const QDateTime& DataInclusao() const { return FDataInclusao; }
    void SetDataInclusao(const QDateTime& v) { FDataInclusao = v; }
    const QString& Oculto() const { return FOculto; }
    void SetOculto(const QString& v) { FOculto = v; }

    // The five flags from a permission set.
    void SetPermissoes(const TFolderPermissions& p);

    Json::Value ToJson() const;
    static std::unique_ptr<TGrPasta> FromJson(const Json::Value& v);

private:
    std::int64_t FId = 0;
    QString FDescricao;
    std::int64_t FIdCadastro = 0;
    QString FRaiz = QStringLiteral("N");
    QString FAlterar = QStringLiteral("S");
    QString FExcluir = QStringLiteral("S");
    QString FAbrir = QStringLiteral("S");
    QString FCriar = QStringLiteral("S");
    QString FUpload = QStringLiteral("S");
    int FMaxFileSize = 0;
    QDateTime FDataInclusao;
    QString FOculto = QStringLiteral("N");
};

class TGrCadastro {
public:
    TGrCadastro();

    std::int64_t Id() const { return FId; }
    void SetId(std::int64_t v) { FId = v; }
    const QString& Tabela() const { return FTabela; }
    void SetTabela(const QString& v) { FTabela = v; }
    const QString& Sistema() const { return FSistema; }
    void SetSistema(const QString& v) { FSistema = v; }
    const QString& Origem() const { return FOrigem; }
    void SetOrigem(const QString& v) { FOrigem = v; }
    const QString& DescricaoPasta() const { return FDescricaoPasta; }
    void SetDescricaoPasta(const QString& v) { FDescricaoPasta = v; }
    TGrPasta& MainFolder() { return *FMainFolder; }
    const TGrPasta& MainFolder() const { return *FMainFolder; }
    const QStringList& FatherRegisters() const { return FFatherRegisters; }
    TGrCadastro& AddFatherId(const QString& AValue);

    // The registration with its main folder nested under "mainFolder" and the parents under
    // "fatherRegisters".
    Json::Value ToJson() const;
    static std::unique_ptr<TGrCadastro> FromJson(const Json::Value& v);

private:
    std::int64_t FId = 0;
    QString FTabela;
    QString FSistema;
    QString FOrigem;
    QString FDescricaoPasta;
    std::unique_ptr<TGrPasta> FMainFolder;
    QStringList FFatherRegisters;
};

using TListaArquivos = std::vector<std::unique_ptr<TGrArquivo>>;
using TListaCadastros = std::vector<std::unique_ptr<TGrCadastro>>;

// Reading answer members leniently: texts from strings or numbers, integers from numbers or texts
// of digits, date-times from "yyyy-MM-ddThh:mm:ss" (with or without the time or "T").
namespace JsonArquivos {
QString Texto(const Json::Value& o, const char* chave, const QString& padrao = QString());
std::int64_t Inteiro(const Json::Value& o, const char* chave, std::int64_t padrao = 0);
QDateTime DataHora(const Json::Value& o, const char* chave);
Json::Value DataHoraJson(const QDateTime& v);
} // namespace JsonArquivos
