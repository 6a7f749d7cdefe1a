/*
 * Builds the JSON pieces that bid documents share: attached files, publications and participants
 * with their quotes. Descriptions typed by users become numeric codes by a keyword search on plain
 * upper-case text, and some columns are composed as SQL text that other queries embed. The
 * builders that read rows add a message for a missing value and still emit the element, so a
 * caller has to look at the message list as well as at the JSON. The counts they hand back are the
 * numbers of rows read.
 */
#include "reporting/atos/EtalvorJsonAtosLicitacao.h"

#include "data/Interposers.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>

namespace {

#define Q QStringLiteral

const QString kSemDocumento =
    Q("\rNão foi encontrado nenhum documento vinculado a Licitação!\r    -- Crie um Modelo de documento em  -> "
      "Modulo Compras -> Cadastro Licitação -> Documentos -> Imprimir documentos para Licitação");

QString semTipoDocumento(const QString& aTitulo)
{
    return Q("\rModelo de documento: ") + aTitulo
        + Q(" sem Tipo de Documento(TCE) informado!\r    -- Informe o Tipo de documento em -> Modulo Compras -> "
            "Modelos Doc. -> 4.Tribunal de contas -> Tipo de Documento");
}

// The bid's stored documents with a court type, then its files in the document-flow service. The
// direct purchase takes the documents of the bid itself (not of a term), its model left-joined.
QString sqlArquivos(bool aCompraDireta)
{
    // Both halves of the union must keep the same columns in the same order. The first half gives
    // ID_FX_ARQUIVO as empty text and the second gives only rows where it is filled, which is how
    // ArquivosLicitacao tells a stored document from one it must download. With the left join, a
    // document without a model has a null CODIGO_TCE and is dropped by the WHERE.
    return Q("SELECT D.ID_DOC, D.ARQDIGITAL, D.TPARQDIGITAL, CAST(D.DOCUMENTO_URI AS VARCHAR(500)) AS DOCUMENTO_URI,"
             " CAST(M.TITULO AS VARCHAR(200)) AS TITULO, CAST(M.CODIGO_TCE AS VARCHAR(20)) AS CODIGO_TCE,"
             " CAST('' AS VARCHAR(60)) AS ID_FX_ARQUIVO FROM DOCUMENTOS_RTF D")
        + (aCompraDireta ? Q(" LEFT JOIN MODELO_RTF M ON M.CODIGO = D.TIPO AND M.CONTROLE = 'LICITACAO'"
                             " WHERE D.FK_CADLIC = :CHAVE AND D.TERMO IS NULL AND COALESCE(M.CODIGO_TCE,'') <> ''")
                         : Q(" INNER JOIN MODELO_RTF M ON M.CODIGO = D.TIPO AND M.CONTROLE = 'LICITACAO'"
                             " WHERE D.FK_CADLIC = :CHAVE AND D.TPARQDIGITAL IS NOT NULL AND COALESCE(M.CODIGO_TCE,'') <> ''"))
        + Q(" UNION ALL"
            " SELECT A.PK_TCEKV_DOCUMENTO, CAST(NULL AS BLOB SUB_TYPE 0), A.TPARQDIGITAL, CAST('' AS VARCHAR(500)),"
            " CAST(A.TITULO AS VARCHAR(200)), CAST(A.CODIGO_TCE AS VARCHAR(20)), CAST(A.ID_FX_ARQUIVO AS VARCHAR(60))"
            " FROM TCEKV_DOCUMENTO A WHERE A.FK_CADLIC = :CHAVE AND COALESCE(A.ID_FX_ARQUIVO,'') <> ''");
}

// Brings a time column to "hh:mm:ss" whether the database gives a time, a timestamp or text; null
// and text that is no time give an empty string.
QString hora(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime().toString(Q("hh:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().time().toString(Q("hh:mm:ss"));
    default: {
        const QString t = v.toString().trimmed();
        // Each format has to match the whole text: "08:30:15.250" matches the first and loses its
        // milliseconds, while "08:30" fails two and becomes "08:30:00" by the third.
        for (const QString& formato : {Q("hh:mm:ss.zzz"), Q("hh:mm:ss"), Q("hh:mm")}) {
            const QTime h = QTime::fromString(t, formato);
            if (h.isValid())
                return h.toString(Q("hh:mm:ss"));
        }
        return QString();
    }
    }
}

} // namespace

// The keyword tables below are written without accents and in capitals, so a description must pass
// through here before it is compared with them.
QString TEtalvorJsonAtosLicitacao::TextoPlano(const QString& aTexto)
{
    return TIRA_ACENTO(aTexto).toUpper();
}

// Finds the first table key contained in the description, so the table order decides when a text
// holds two keys. "Pregão Eletrônico" becomes "PREGAO ELETRONICO", contains "PREGAO ELE" and gives
// 7; "Dispensa Eletrônica" gives 8.
int TEtalvorJsonAtosLicitacao::RetornaCodigoModalidade(const QString& aDescricao, bool* aConvite)
{
    static const struct {
        const char* chave;
        int codigo;
    } codigos[] = {{"CONVI", 1},          {"TOMADA DE PRE", 2}, {"CONCORRE", 3},   {"LEIL", 4},       {"CONCURSO", 5},
                   {"PREGAO PRESEN", 6}, {"PREGAO ELE", 7},    {"DISPENSA", 8},   {"INEXIGIBILI", 9}};
    // Cleared before the search so that a description without a match leaves the flag false and
    // not at the caller's old value.
    if (aConvite)
        *aConvite = false;
    const QString texto = TextoPlano(aDescricao);
    for (const auto& c : codigos)
        if (texto.contains(QLatin1String(c.chave))) {
            if (aConvite)
                *aConvite = c.codigo == 1;
            return c.codigo;
        }
    return 0;
}

int TEtalvorJsonAtosLicitacao::RetornaTipoLicitacao(const QString& aCriterio, const QString& aTipoObjeto)
{
    // Different keys may share a code, as "MENOR PRE" and "MENOR ACRESC" do with 1. The search
    // stops at the first key found, so a new key goes before any shorter key that the same text
    // could also contain.
    static const struct {
        const char* chave;
        int tipo;
    } tipos[] = {{"MENOR PRE", 1},  {"MELHOR TEC", 2},  {"TECNICA E PRE", 3}, {"MAIOR PRE", 4},
                 {"MAIOR LAN", 4},  {"MAIOR DESC", 5},  {"MENOR ACRESC", 1},  {"MAIOR ACRESC", 4}};
    const QString texto = TextoPlano(aCriterio);
    for (const auto& t : tipos)
        if (texto.contains(QLatin1String(t.chave))) {
            // The lowest price of a works object (type "3") is a bid type of its own.
            if (qstrcmp(t.chave, "MENOR PRE") == 0 && aTipoObjeto == u"3")
                return 21;
            return t.tipo;
        }
    return 0;
}

// Zero and a negative lot differ: 0 means items without a lot, and only then is the criterion
// read. Lot 0 with "Menor Preço Global" gives 3, lot 2 gives 2 whatever the criterion, and -1
// gives 1.
int TEtalvorJsonAtosLicitacao::TipoCotacao(qint64 aPrimeiroLote, const QString& aCriterio)
{
    if (aPrimeiroLote >= 1)
        return 2;
    if (aPrimeiroLote == 0 && TextoPlano(aCriterio).contains(u"GLOBAL"))
        return 3;
    return 1;
}

// The suffix is fixed text added to the stored time: 2025-03-10 and 14:05 give
// "2025-03-10T14:05:00.000Z". An empty result also covers a time that hora cannot read, so callers
// test for it before writing the key.
QString TEtalvorJsonAtosLicitacao::DataHora(const TRegistroEtalvor& r, const QString& aData, const QString& aHora)
{
    if (r.Vazio(aData))
        return QString();
    const QString h = hora(r.Parametro(aHora));
    if (h.isEmpty())
        return QString();
    return r.Data(aData) + u'T' + h + Q(".000Z");
}

// The code of a medium is its position in the list counted from 1, so "Internet", the ninth, gets
// 9. Inserting or moving an entry shifts the codes after it. The texts are compared exactly with
// the column, including the asterisk of "Mural Público*", and an unmatched or null medium gets 1.
const QString& TEtalvorJsonAtosLicitacao::SqlMeioComunicacao()
{
    static const QString sql = [] {
        const char* const meios[] = {"Jornal de Circulação Nacional",
                                     "Jornal de Circulação Estadual",
                                     "Jornal de Circulação Regional",
                                     "Jornal de Circulação Municipal",
                                     "Diário Oficial da União",
                                     "Diário Oficial do Estado",
                                     "Diário da Justiça",
                                     "Mural Público*",
                                     "Internet",
                                     "Diário da Assembleia",
                                     "Diário Oficial do Município",
                                     "Diário Oficial Eletrônico do Tribunal de Contas do Estado",
                                     "Portal Nacional de Contratações Públicas",
                                     "Portal Siconfi"};
        QString s = Q("CASE");
        int codigo = 0;
        for (const char* m : meios)
            s += Q(" WHEN A.TIPOPUBL = '") + QString::fromUtf8(m) + Q("' THEN ") + QString::number(++codigo);
        return s + Q(" ELSE 1 END AS TIPO_MEIO_COMUNICACAO");
    }();
    return sql;
}

// The row must come from a query that computes INDICATIVO_REABERTURA and TIPO_MEIO_COMUNICACAO
// under these aliases, as PublicidadesLicitacao does.
Json::Value TEtalvorJsonAtosLicitacao::ElementoPublicidade(const TRegistroEtalvor& r)
{
    Json::Value p = Json::Value::object();
    p["dataPublicacao"] = Json::Text(r.Vazio(Q("DTPUB")) ? QString() : r.Data(Q("DTPUB")));
    p["indicativoReaberturaPrazo"] = Json::Text(r.Texto(Q("INDICATIVO_REABERTURA")));
    p["nomeVeiculoComunicacao"] = Json::Text(r.Texto(Q("NOMPUBL")));
    p["numeroSequencial"] = Json::Int(r.Inteiro(Q("CODPUBL")));
    p["tipoMeioComunicacao"] = Json::Int(r.Inteiro(Q("TIPO_MEIO_COMUNICACAO")));
    p["url"] = Json::Text(r.Texto(Q("URL")));
    return p;
}

// For year 2025, nature 1, position '010' and PROCLIC 123 the expression gives "2501010123". A
// null year or PROCLIC makes the whole number null, because || passes null on; only the nature has
// a default.
QString TEtalvorJsonAtosLicitacao::SqlProcessoCompraDireta(const QString& aBid, const QString& aPosicao)
{
    return Q("SUBSTRING(%1.ANO FROM 3 FOR 2)||COALESCE(LPAD(%1.NATUREZATCE,2,'0'),'00')||%2||%1.PROCLIC").arg(aBid, aPosicao);
}

QString TEtalvorJsonAtosLicitacao::SqlNumeroEditalAtoPosterior(const QString& aBid, const QString& aModalidade)
{
    // The arguments are pasted into the SQL as they are, so they must be table aliases chosen in
    // code. Passing them in a single arg call keeps the inserted expression from being searched
    // again for place markers.
    return Q("CASE WHEN %1.DESCMODLEI IN ('DISPENSA', 'INEXIGIBILIDADE', 'DISPENSA ELETRÔNICA') THEN %2 "
             "ELSE COALESCE(%3.CODTCE,%3.PROCLIC) END")
        .arg(aModalidade, SqlProcessoCompraDireta(aBid, Q("'010'")), aBid);
}

Json::Value TEtalvorJsonAtosLicitacao::ArquivosLicitacao(const QVariant& aChave, QStringList& aMensagens,
                                                         int& aQuantidade, bool aCompraDireta)
{
    TFDQuery q;
    AbreQuery(q, sqlArquivos(aCompraDireta), {{Q("CHAVE"), aChave}});
    Json::Value lista = Json::Value::array();
    aQuantidade = q.RecordCount();
    if (q.IsEmpty())
        aMensagens.append(kSemDocumento);
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("documento da licitação"));
        Json::Value d = Json::Value::object();
        const QString extensao = r.Texto(Q("TPARQDIGITAL"));
        // A filled service id means the bytes are not in the row and must be fetched.
        if (!contratos::Branco(r.Texto(Q("ID_FX_ARQUIVO")))) {
            // A failed download gives an empty path; the element is still added, with empty
            // content, so the list keeps as many elements as aQuantidade says. The downloaded copy
            // is deleted only after it has been encoded.
            const QString baixado = BaixaArquivoFluxo(r.Texto(Q("ID_FX_ARQUIVO")), extensao, aMensagens);
            d["arquivo"] = Json::Text(baixado.isEmpty() ? QString() : ArquivoParaBase64(baixado));
            if (!baixado.isEmpty() && QFile::exists(baixado))
                QFile::remove(baixado);
            d["nomeArquivo"] = Json::Text(r.Texto(Q("TITULO")) + u'.' + extensao);
        } else {
            QByteArray conteudo = r.Parametro(Q("ARQDIGITAL")).toByteArray();
            // QBuffer works on the array it is given and makes no copy, so conteudo has to stay
            // alive until the encoding ends.
            QBuffer stream(&conteudo);
            d["arquivo"] = Json::Text(StreamParaBase64(&stream));
            if (contratos::Branco(r.Texto(Q("CODIGO_TCE"))))
                aMensagens.append(semTipoDocumento(r.Texto(Q("TITULO"))));
            else
                d["codigoNaturezaArquivo"] = Json::Int(r.Inteiro(Q("CODIGO_TCE")));
            QString titulo = r.Texto(Q("TITULO"));
            // Slashes would read as folder separators in a file name: "Edital 01/2025" with
            // extension "pdf" becomes "Edital 012025.pdf".
            titulo.remove(u'/').remove(u'\\');
            d["nomeArquivo"] = Json::Text(titulo + u'.' + extensao);
        }
        lista.push_back(std::move(d));
        if (!aCompraDireta)
            AtualizaPB(FProgresso, aQuantidade, q.RecNo(), FLabel, Q("Exportando Documentos..."));
    }
    return lista;
}

Json::Value TEtalvorJsonAtosLicitacao::PublicidadesLicitacao(const QVariant& aChave, const QString& aCondicao,
                                                             const QString& aSemData, QStringList& aMensagens,
                                                             int& aQuantidade)
{
    Json::Value lista = Json::Value::array();
    // aCondicao lands between the WHERE and the ORDER BY, so it can only extend the filter on A or
    // B. The primary key settles the order of publications with the same CODPUBL.
    aQuantidade = ParaCadaRegistro(
        Q("SELECT A.PK_PUBLICLIC, A.DTPUB, CASE WHEN A.SITUACAOTCE = 1 THEN 'S' ELSE 'N' END AS INDICATIVO_REABERTURA, "
          "A.NOMPUBL, A.CODPUBL, A.URL, B.PROCLIC, ")
            + SqlMeioComunicacao()
            + Q(" FROM PUBLICLIC A INNER JOIN CADLIC B ON A.FK_CADLIC = B.PK_CADLIC WHERE B.PK_CADLIC = :CHAVE ") + aCondicao
            + Q(" ORDER BY A.CODPUBL, A.PK_PUBLICLIC"),
        {{Q("CHAVE"), aChave}}, Q("publicação"), [&](const TRegistroEtalvor& r) {
            if (r.Vazio(Q("DTPUB")))
                aMensagens.append(aSemData);
            lista.push_back(ElementoPublicidade(r));
        });
    return lista;
}

// Scans the whole quote list once per participant and pairs the rows by trimmed CODIF. A
// participant without quotes still appears, with an empty list.
Json::Value TEtalvorJsonAtosLicitacao::ElementosParticipantes(const std::vector<TRegistroEtalvor>& aParticipantes,
                                                              const std::vector<TRegistroEtalvor>& aCotacoes,
                                                              const TLayoutParticipantes& aLayout)
{
    Json::Value lista = Json::Value::array();
    for (const TRegistroEtalvor& p : aParticipantes) {
        Json::Value cotacoes = Json::Value::array();
        for (const TRegistroEtalvor& c : aCotacoes) {
            if (c.Aparado(Q("CODIF")) != p.Aparado(Q("CODIF")))
                continue;
            Json::Value e = Json::Value::object();
            // Winning takes both an accepted STATUS of "C" and first rank; "C" with rank 2 gives
            // "N".
            if (aLayout.Vencedor)
                e["indicativoVencedor"] =
                    Json::Text(c.Aparado(Q("STATUS")) == u"C" && c.Aparado(Q("SUBEM")) == u"1" ? Q("S") : Q("N"));
            e["numeroOrdemClassificacao"] = Json::Int(c.Inteiro(Q("SUBEM")));
            e["numeroSequencialItem"] = Json::Int(c.Inteiro(Q("ITEM")));
            e["quantidadeItemCotado"] = Json::Amount(c.Valor(Q("QUAN1")), aLayout.Casas);
            e["valorTotalCotadoItem"] = Json::Amount(c.Valor(Q("VATO1")), aLayout.Casas);
            cotacoes.push_back(std::move(e));
        }
        Json::Value e = Json::Value::object();
        e[aLayout.Cic] = Json::Text(PegaNumero(p.Texto(Q("INSMF"))));
        e[aLayout.Consorcios] = Json::Value::array();
        e[aLayout.Cotacoes] = std::move(cotacoes);
        e["nomeParticipante"] = Json::Text(p.Texto(Q("NOME")));
        e["tipoParticipacao"] = Json::Int(1);
        // Only CODTIP "1" gives 2; any other value, an empty one included, gives 1.
        e["tipoPessoa"] = Json::Int(p.Aparado(Q("CODTIP")) == u"1" ? 2 : 1);
        lista.push_back(std::move(e));
    }
    return lista;
}
