/*
 * Converts files, folders and registrations to and from the JSON of the file API. The readers in
 * JsonArquivos treat a missing member, a null and a parent that is not an object alike, and the
 * FromJson methods rely on this: each builds a default object and passes its current values as
 * fallbacks where these matter. ToJson writes the whole set of keys, whatever the fields hold. A
 * registration owns its main folder and delegates that part of the JSON to it.
 */
#include "attachments/FileManagerModelos.h"

#include "attachments/JsonDataSet.h"

namespace JsonArquivos {

namespace {
// The pointer refers into o, so it is valid only while o lives and is unchanged.
const Json::Value* membro(const Json::Value& o, const char* chave)
{
    if (!o.is_object())
        return nullptr;
    const auto it = o.find(chave);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

const QDateTime& dataZero()
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}
} // namespace

QString Texto(const Json::Value& o, const char* chave, const QString& padrao)
{
    const Json::Value* m = membro(o, chave);
    return m ? Json::ValueText(*m) : padrao;
}

// The integer case comes first so that large ids do not pass through a double, which is exact only
// up to 2^53. Fractions are cut toward zero, 2.9 giving 2; the text " 12 " gives 12, while "1.5"
// or an empty text gives padrao.
std::int64_t Inteiro(const Json::Value& o, const char* chave, std::int64_t padrao)
{
    const Json::Value* m = membro(o, chave);
    if (!m)
        return padrao;
    if (m->is_number_integer())
        return m->get<std::int64_t>();
    if (m->is_number_float())
        return static_cast<std::int64_t>(m->get<double>());
    bool ok = false;
    const qint64 n = Json::ValueText(*m).trimmed().toLongLong(&ok);
    return ok ? n : padrao;
}

// There is no fallback parameter: a missing or non-text member yields an invalid QDateTime.
QDateTime DataHora(const Json::Value& o, const char* chave)
{
    const Json::Value* m = membro(o, chave);
    if (!m || !m->is_string())
        return QDateTime();
    return DataHoraIso8601(Json::ValueText(*m));
}

// An invalid date is sent as the zero date, so the key always carries a text and not null.
// Milliseconds and time zone are not written.
Json::Value DataHoraJson(const QDateTime& v)
{
    const QDateTime d = v.isValid() ? v : dataZero();
    return d.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toStdString();
}

} // namespace JsonArquivos

using namespace JsonArquivos;

namespace {
std::string s(const QString& t)
{
    return t.toStdString();
}

// The comparison is exact: "s", an empty text or "N" all count as absent.
bool presente(const QString& flag)
{
    return flag == u"S";
}
} // namespace

// ---- File ---------------------------------------------------------------------------------------

TGrArquivo::TGrArquivo(std::int64_t AId, const QString& ANome)
    : FId(AId), FNome(ANome), FDownload(), FAlterar(), FExcluir(), FOcerizar(), FOcerizado(), FAssinar(),
      FValidarDuplicado(false), FOculto(), FAssinarVertical(), FEhPades()
{
}

QString TGrArquivo::FormatFileName(const QString& AFileName)
{
    const QString decomposto = AFileName.toLower().normalized(QString::NormalizationForm_D);
    QString n;
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.unicode();
        QChar r = u < 128 ? c : QChar(u'?');
        if (r == u' ' || r == u'\\' || r == u'/' || r == u':' || r == u',' || r == u'%' || r == u'+' || r == u'-')
            r = u'_';
        n += r;
    }
    return n;
}

// The extension is taken from v and not from FNome, where the separators have already become "_".
// With FExtension ".pdf", the name "Nota" is stored as "nota.pdf"; with no extension on either
// side nothing is appended, as every text ends with the empty one.
void TGrArquivo::SetNome(const QString& v)
{
    FNome = FormatFileName(v);
    // The extension of the local name, with its dot (after the last separator).
    QString extensao;
    const qsizetype barra = std::max(v.lastIndexOf(u'/'), v.lastIndexOf(u'\\'));
    const qsizetype ponto = v.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder: "a.b/c" has no extension. With neither
    // dot nor separator both positions are -1 and the test fails.
    if (ponto > barra)
        extensao = v.mid(ponto);
    // A name without extension does not erase one set earlier.
    if (FExtension.trimmed().isEmpty() || (extensao != FExtension.trimmed() && !extensao.isEmpty()))
        FExtension = extensao;
    if (!FNome.endsWith(FExtension))
        FNome += FExtension;
}

// The returned reference is writable and belongs to this object; callers must not keep it beyond
// the object's life.
QByteArray& TGrArquivo::Content()
{
    if (!FContent)
        FContent = std::make_unique<QByteArray>();
    return *FContent;
}

// An object built from id and name alone has empty flags and therefore yields an empty set, while
// a default one yields all three permissions.
TFilePermissions TGrArquivo::Permissoes() const
{
    TFilePermissions p;
    if (presente(FAlterar))
        p.insert(TFilePermission::UPDATE);
    if (presente(FExcluir))
        p.insert(TFilePermission::DELETE);
    if (presente(FDownload))
        p.insert(TFilePermission::DOWNLOAD);
    return p;
}

// The local path and the content are left out; the bytes have to travel by another way.
Json::Value TGrArquivo::ToJson() const
{
    Json::Value j = Json::Value::object();
    j["cod_arq"] = FId;
    j["cod_pas_arq"] = FIdPasta;
    j["content_type_arq"] = s(FContentType);
    j["nome_arq"] = s(FNome);
    j["descricao_arq"] = s(FDescricao);
    j["tamanho_arq"] = FTamanho;
    j["download_arq"] = s(FDownload);
    j["alterar_arq"] = s(FAlterar);
    j["excluir_arq"] = s(FExcluir);
    j["dta_inc_arq"] = DataHoraJson(FDataInclusao);
    j["status_arq"] = FStatus;
    j["ocerizar_arq"] = s(FOcerizar);
    j["ocerizado_arq"] = s(FOcerizado);
    j["assinar_arq"] = s(FAssinar);
    j["validar_duplicado_arq"] = FValidarDuplicado;
    j["oculto_arq"] = s(FOculto);
    j["cod_prc_arq"] = FProcesso;
    j["ordem_arq"] = FOrdem;
    j["temporario_arq"] = s(FTemporario);
    j["data_expiracao_arq"] = DataHoraJson(FDataExpiracao);
    j["extension"] = s(FExtension);
    j["assinar_vertical_arq"] = s(FAssinarVertical);
    j["eh_pades_arq"] = s(FEhPades);
    return j;
}

// The fallbacks are the defaults of the new object, so an answer without "download_arq" leaves the
// flag at "S".
std::unique_ptr<TGrArquivo> TGrArquivo::FromJson(const Json::Value& v)
{
    auto a = std::make_unique<TGrArquivo>();
    a->FId = Inteiro(v, "cod_arq", a->FId);
    a->FIdPasta = Inteiro(v, "cod_pas_arq", a->FIdPasta);
    a->FContentType = Texto(v, "content_type_arq", a->FContentType);
    // The name is assigned directly, not through SetNome, so a stored name is kept as received and
    // gets no extension added.
    a->FNome = Texto(v, "nome_arq", a->FNome);
    a->FDescricao = Texto(v, "descricao_arq", a->FDescricao);
    a->FTamanho = Inteiro(v, "tamanho_arq", a->FTamanho);
    a->FDownload = Texto(v, "download_arq", a->FDownload);
    a->FAlterar = Texto(v, "alterar_arq", a->FAlterar);
    a->FExcluir = Texto(v, "excluir_arq", a->FExcluir);
    a->FDataInclusao = DataHora(v, "dta_inc_arq");
    a->FStatus = static_cast<int>(Inteiro(v, "status_arq", a->FStatus));
    a->FOcerizar = Texto(v, "ocerizar_arq", a->FOcerizar);
    a->FOcerizado = Texto(v, "ocerizado_arq", a->FOcerizado);
    a->FAssinar = Texto(v, "assinar_arq", a->FAssinar);
    // Only a JSON boolean is accepted here; a text or number leaves the default true.
    if (v.is_object() && v.contains("validar_duplicado_arq") && v["validar_duplicado_arq"].is_boolean())
        a->FValidarDuplicado = v["validar_duplicado_arq"].get<bool>();
    a->FOculto = Texto(v, "oculto_arq", a->FOculto);
    a->FProcesso = Inteiro(v, "cod_prc_arq", a->FProcesso);
    a->FOrdem = static_cast<int>(Inteiro(v, "ordem_arq", a->FOrdem));
    a->FTemporario = Texto(v, "temporario_arq", a->FTemporario);
    a->FDataExpiracao = DataHora(v, "data_expiracao_arq");
    a->FExtension = Texto(v, "extension", a->FExtension);
    a->FAssinarVertical = Texto(v, "assinar_vertical_arq", a->FAssinarVertical);
    a->FEhPades = Texto(v, "eh_pades_arq", a->FEhPades);
    return a;
}

// ---- Folder -------------------------------------------------------------------------------------

void TGrPasta::SetPermissoes(const TFolderPermissions& p)
{
    // All five flags are rewritten, so a permission missing from p becomes "N" even if it was "S"
    // before. count() on a set is 0 or 1, which converts to the bool SimNao expects.
    FAlterar = SimNao(p.count(TFolderPermission::UPDATE));
    FExcluir = SimNao(p.count(TFolderPermission::DELETE));
    FAbrir = SimNao(p.count(TFolderPermission::OPEN));
    FCriar = SimNao(p.count(TFolderPermission::CREATE));
    FUpload = SimNao(p.count(TFolderPermission::UPLOAD));
}

Json::Value TGrPasta::ToJson() const
{
    Json::Value j = Json::Value::object();
    j["cod_pas"] = FId;
    j["descr_pas"] = s(FDescricao);
    j["cod_cad_pas"] = FIdCadastro;
    j["raiz_pas"] = s(FRaiz);
    j["alterar_pas"] = s(FAlterar);
    j["excluir_pas"] = s(FExcluir);
    j["abrir_pas"] = s(FAbrir);
    j["criar_pas"] = s(FCriar);
    j["upload_pas"] = s(FUpload);
    j["file_size_pas"] = FMaxFileSize;
    j["dta_inc_pas"] = DataHoraJson(FDataInclusao);
    j["oculto_pas"] = s(FOculto);
    return j;
}

// Works like the reader of files: an empty object gives a folder with the five permission flags at
// "S" and the root flag at "N".
std::unique_ptr<TGrPasta> TGrPasta::FromJson(const Json::Value& v)
{
    auto p = std::make_unique<TGrPasta>();
    p->FId = Inteiro(v, "cod_pas", p->FId);
    p->FDescricao = Texto(v, "descr_pas", p->FDescricao);
    p->FIdCadastro = Inteiro(v, "cod_cad_pas", p->FIdCadastro);
    p->FRaiz = Texto(v, "raiz_pas", p->FRaiz);
    p->FAlterar = Texto(v, "alterar_pas", p->FAlterar);
    p->FExcluir = Texto(v, "excluir_pas", p->FExcluir);
    p->FAbrir = Texto(v, "abrir_pas", p->FAbrir);
    p->FCriar = Texto(v, "criar_pas", p->FCriar);
    p->FUpload = Texto(v, "upload_pas", p->FUpload);
    p->FMaxFileSize = static_cast<int>(Inteiro(v, "file_size_pas", p->FMaxFileSize));
    p->FDataInclusao = DataHora(v, "dta_inc_pas");
    p->FOculto = Texto(v, "oculto_pas", p->FOculto);
    return p;
}

// ---- Registration -------------------------------------------------------------------------------

TGrCadastro::TGrCadastro() : FMainFolder(std::make_unique<TGrPasta>()) {}

// Returns the object itself so that calls can be chained; order and duplicates are kept.
TGrCadastro& TGrCadastro::AddFatherId(const QString& AValue)
{
    FFatherRegisters.append(AValue);
    return *this;
}

Json::Value TGrCadastro::ToJson() const
{
    Json::Value j = Json::Value::object();
    j["cod_cad"] = FId;
    j["tabela_cad"] = s(FTabela);
    j["sistema_cad"] = s(FSistema);
    j["origem_cad"] = s(FOrigem);
    // This is the registration's own description; the main folder writes its description under the
    // same key, but inside "mainFolder".
    j["descr_pas"] = s(FDescricaoPasta);
    j["mainFolder"] = FMainFolder->ToJson();
    // Starting from an explicit array makes a registration without parents send [] and not null.
    Json::Value pais = Json::Value::array();
    for (const QString& p : FFatherRegisters)
        pais.push_back(s(p));
    j["fatherRegisters"] = pais;
    return j;
}

std::unique_ptr<TGrCadastro> TGrCadastro::FromJson(const Json::Value& v)
{
    auto c = std::make_unique<TGrCadastro>();
    c->FId = Inteiro(v, "cod_cad");
    c->FTabela = Texto(v, "tabela_cad");
    c->FSistema = Texto(v, "sistema_cad");
    c->FOrigem = Texto(v, "origem_cad");
    c->FDescricaoPasta = Texto(v, "descr_pas");
    // Without a nested object the default folder made by the constructor stays, so FMainFolder is
    // not null and MainFolder() can dereference it.
    if (v.is_object() && v.contains("mainFolder") && v["mainFolder"].is_object())
        c->FMainFolder = TGrPasta::FromJson(v["mainFolder"]);
    if (v.is_object() && v.contains("fatherRegisters") && v["fatherRegisters"].is_array())
        for (const auto& p : v["fatherRegisters"])
            c->FFatherRegisters.append(Json::ValueText(p));
    return c;
}
