/*
 * Fills in the values the file-store objects derive for themselves, a file's MIME type and a
 * folder's first description, and writes each object as the JSON body that PravenixFiles.cpp
 * sends.
 */
#include "attachments/PravenixFilesModelos.h"

#include <QDateTime>
#include <QMimeDatabase>

void TPravenixFilesArquivo::SetArquivo(const QString& v)
{
    FArquivo = v;
    // Only the name is examined, so the file need not exist yet: "laudo.pdf" gives
    // "application/pdf". This overwrites an earlier SetContentType, so a type chosen by hand must
    // be set afterwards.
    FContentType = QMimeDatabase().mimeTypeForFile(v, QMimeDatabase::MatchExtension).name();
}

Json::Value TPravenixFilesArquivo::ToJson() const
{
    Json::Value j = Json::Value::object();
    j["download_arq"] = FDownload.toStdString();
    j["alterar_arq"] = FAlterar.toStdString();
    j["excluir_arq"] = FExcluir.toStdString();
    j["status_arq"] = FStatus;
    j["content_type_arq"] = FContentType.toStdString();
    j["cod_pas_arq"] = FPasta;
    j["descricao_arq"] = FDescricao.toStdString();
    j["ocerizar_arq"] = FOcerizar.toStdString();
    j["assinar_arq"] = FAssinar.toStdString();
    j["id_arq"] = FId;
    return j;
}

TPravenixFilesPasta::TPravenixFilesPasta()
{
    // One clock reading serves both halves; two readings around midnight could pair one day's date
    // with the next day's time.
    const QDateTime agora = QDateTime::currentDateTime();
    FDescricao = agora.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") + agora.toString(QStringLiteral("hh:mm:ss"));
}

Json::Value TPravenixFilesPasta::ToJson() const
{
    Json::Value j = Json::Value::object();
    j["descr_pas"] = FDescricao.toStdString();
    j["cod_cad_pas"] = FCadastro;
    j["raiz_pas"] = FRaiz.toStdString();
    j["alterar_pas"] = FAlterar.toStdString();
    j["excluir_pas"] = FExcluir.toStdString();
    j["abrir_pas"] = FAbrir.toStdString();
    j["criar_pas"] = FCriar.toStdString();
    j["upload_pas"] = FUpload.toStdString();
    return j;
}

// AtualizarCadastro puts the id in the path instead.
Json::Value TPravenixFilesCadastro::ToJson() const
{
    Json::Value j = Json::Value::object();
    j["tabela_cad"] = FTabela.toStdString();
    j["sistema_cad"] = FSistema.toStdString();
    j["origem_cad"] = FOrigem.toStdString();
    return j;
}
