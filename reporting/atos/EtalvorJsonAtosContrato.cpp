/*
 * Builds the parts of the contract documents sent to e-Talvor as JSON and records the receipt
 * afterwards. The list builders run a query, turn its rows into elements and collect problems as
 * messages instead of stopping; DocumentoContrato then puts the finished lists and scalar values
 * into one object. Publicidades also remembers the key of each publication it reads. That list
 * links building to receipt: GravaReciboAtos writes the protocol row first and then marks those
 * publications, so the build has to run on the same object before the receipt is written.
 */
#include "reporting/atos/EtalvorJsonAtosContrato.h"

#include "data/FuncoesGerais.h"
#include "data/Interposers.h"

#include <QBuffer>

namespace {

// Takes string literals only, since QStringLiteral builds its data at compile time; text known at
// run time is joined with + or arg.
#define Q QStringLiteral

// Added once for each stored document whose court type is blank, so a contract with two such
// documents lists it twice.
const QString kTipoSemCodigo =
    Q("\r-Modelo de documento informado sem Tipo de Documento(TCE) informado!\r    -- Informe o Tipo de documento em -> "
      "Modulo Compras/Contas -> Cadastro de Contratos -> Imprimir. ->  Documentos Personalizados -> Cadastro de "
      "Modelo de documento -> Tipo de Documento");

const QString kSemVeiculo = Q("\rVeiculo de publicação vazio, faça os devidos ajustes!!");

// The registration of a bid sent as a pre-publication or direct purchase, by bid number (and
// supplier).
const QString kRegistroLicitacao =
    Q("SELECT FIRST 1 T.RETORNO_REGINF FROM TCE_PROTOCOLO T"
      " WHERE T.TABELA = 'CADLIC' AND T.TIPO1 IN ('DILIC', 'PPUB') AND COALESCE(T.TIPO2,'') IN ('REENV','')"
      " AND COALESCE(T.RETORNO_REGINF, '') <> ''"
      " AND EXISTS (SELECT 1 FROM CADLIC L WHERE T.CHAVE = L.PK_CADLIC AND L.NUMLIC = :NUMLIC%1)");

} // namespace

// The keys are assigned in alphabetical order, which is the order the header promises; a new key
// belongs at its place in that sequence, not at the end.
Json::Value TEtalvorJsonAtosContrato::DocumentoContrato(TDocumentoContrato d, bool aLayoutV2)
{
    const auto quantos = [](const Json::Value& lista) { return Json::Int(qint64(lista.size())); };
    Json::Value j = Json::Value::object();
    j["codigoCicContratado"] = Json::Text(d.CicContratado);
    j["dataAssinatura"] = Json::Text(d.DataAssinatura);
    j["dataVencimento"] = Json::Text(d.DataVencimento);
    j["descricaoObjetivo"] = Json::Text(d.DescricaoObjetivo);
    // The lists are copied into the object, not moved, because the counters further down still
    // read their sizes from d.
    j["documentos"] = d.Documentos;
    // The allocations and their counter depend on the same flag; changing one condition without
    // the other would send a list without its count or a count without its list.
    if (aLayoutV2)
        j["dotacaoOrcamentaria"] = d.Dotacoes;
    j["indicativoContratacaoCnpjDiferenteHomologado"] = Json::Text(d.IndicativoCnpjDiferente);
    j["itensContratados"] = d.Itens;
    j["itensContratadosAdicionais"] = d.ItensAdicionais;
    j["nomeContratado"] = Json::Text(d.NomeContratado);
    j["nomeGestorFiscalContrato"] = Json::Text(d.NomeGestor);
    j["numeroContrato"] = Json::Text(d.NumeroContrato);
    j["numeroContratoSuperior"] = Json::Text(d.NumeroContratoSuperior);
    // An unset optional drops the key altogether, while a set but empty text still sends it.
    if (d.NumeroEdital)
        j["numeroEdital"] = Json::Text(*d.NumeroEdital);
    // The three shares are constant zeros here, whatever the contract holds.
    j["percentualRecursoEstadual"] = Json::Int(0);
    j["percentualRecursoFederal"] = Json::Int(0);
    j["percentualRecursoMunicipal"] = Json::Int(0);
    j["publicidades"] = d.Publicidades;
    j["quantidadeRegistrosDocumentoContrato"] = quantos(d.Documentos);
    if (aLayoutV2)
        j["quantidadeRegistrosDotacaoOrcamentaria"] = quantos(d.Dotacoes);
    j["quantidadeRegistrosItensContratados"] = quantos(d.Itens);
    j["quantidadeRegistrosItensContratadosAdicionais"] = quantos(d.ItensAdicionais);
    j["quantidadeRegistrosPublicidadeContrato"] = quantos(d.Publicidades);
    if (d.Tipo)
        j["tipoContratoAditivoApostila"] = Json::Int(*d.Tipo);
    j["tipoPessoaContratado"] = Json::Int(d.TipoPessoa);
    j["valorContrato"] = Json::Amount(d.Valor);
    return j;
}

QString TEtalvorJsonAtosContrato::LicitacaoNaoEnviada(const QString& aProclic)
{
    return Q("\r-Licitação ") + aProclic + Q(" vinculado ao contrato não foi enviada ao e-Talvor") + Q("\r")
        + Q("    -- Faça o envio da licitação para o e-Talvor, e depois tente enviar o contrato novamente");
}

// Reads the row the cursor stands on, so it is called inside the loop; the second row of the
// allocations is named "dotação 2".
TRegistroEtalvor TEtalvorJsonAtosContrato::Linha(TFDQuery& aQuery, const QString& aNome)
{
    return TRegistroEtalvor::DaLinhaAtual(aQuery, aNome + u' ' + QString::number(aQuery.RecNo()));
}

void TEtalvorJsonAtosContrato::Progresso(int aTotal, int aAtual, const QString& aTexto)
{
    AtualizaPB(FProgresso, aTotal, aAtual, FLabel, aTexto);
}

// A missing document or type does not stop the loop, so one pass gathers the messages of all rows.
// The returned array may therefore be empty or hold elements without their type.
Json::Value TEtalvorJsonAtosContrato::DocumentosArmazenados(const QString& aSQL, const ParamList& aParametros,
                                                            const QString& aSemDocumento, QStringList& aMensagens)
{
    TFDQuery q;
    AbreQuery(q, aSQL, aParametros);
    if (q.IsEmpty())
        aMensagens.append(aSemDocumento);
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("documento"));
        Json::Value d = Json::Value::object();
        QByteArray conteudo = r.Parametro(Q("ARQDIGITAL")).toByteArray();
        // QBuffer keeps a pointer to the byte array and does not copy it, so conteudo must outlive
        // the stream.
        QBuffer stream(&conteudo);
        d["arquivo"] = Json::Text(StreamParaBase64(&stream));
        if (contratos::Branco(r.Texto(Q("CODIGO_TCE"))))
            aMensagens.append(kTipoSemCodigo);
        else
            d["codigoNaturezaArquivo"] = Json::Int(r.Inteiro(Q("CODIGO_TCE")));
        // The dot is added here, so TPARQDIGITAL is expected without one: "Contrato" and "pdf"
        // give "Contrato.pdf".
        d["nomeArquivo"] = Json::Text(r.Texto(Q("TITULO")) + u'.' + r.Texto(Q("TPARQDIGITAL")));
        lista.push_back(std::move(d));
    }
    return lista;
}

Json::Value TEtalvorJsonAtosContrato::Publicidades(const QString& aSQL, const ParamList& aParametros,
                                                   bool aVeiculoObrigatorio, QStringList& aMensagens,
                                                   const QString& aColunaSequencial)
{
    TFDQuery q;
    AbreQuery(q, aSQL, aParametros);
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("publicação"));
        Json::Value p = Json::Value::object();
        p["dataPublicacao"] = Json::Text(r.Data(Q("DTPUB")));
        p["indicativoReaberturaPrazo"] = Json::Text(r.Texto(Q("INDICATIVO")));
        p["nomeVeiculoComunicacao"] = Json::Text(r.Texto(Q("DESCR")));
        // RecNo starts at 1 and follows the row order, so without a sequence column the ORDER BY
        // of aSQL decides the numbers.
        p["numeroSequencial"] =
            Json::Int(aColunaSequencial.isEmpty() ? q.RecNo() : r.Inteiro(aColunaSequencial));
        // When the medium is not mandatory, a blank VEICPUB raises no message and the key is still
        // sent with the integer read from it.
        if (aVeiculoObrigatorio && contratos::Branco(r.Texto(Q("VEICPUB"))))
            aMensagens.append(kSemVeiculo);
        else
            p["tipoMeioComunicacao"] = Json::Int(r.Inteiro(Q("VEICPUB")));
        p["urlPublicidade"] = Json::Text(r.Texto(Q("URL")));
        lista.push_back(std::move(p));
        // Keys are added to those already held, so a document built from several calls gets all
        // its publications marked by one receipt.
        FPublicacoes.append(r.Inteiro(Q("PK_CONTRATOS_PUBLICACOES")));
    }
    return lista;
}

Json::Value TEtalvorJsonAtosContrato::Dotacoes(const TOrigemDotacao& aOrigem, const QVariant& aChave,
                                               bool aAteModalidade, bool aDesdobro)
{
    // The leading space is needed: the fragment is glued straight after words such as ON.
    // Characters 13 to 16 of CFPRO are the action code, 1 to 2 the function and 4 to 6 the
    // subfunction.
    const QString acao = Q(" SUBSTRING(A.CFPRO FROM 13 FOR 4)");
    // The contract column must stay first in the select list, because the modality mode sorts with
    // ORDER BY 1.
    QString sql = Q("SELECT ") + (aAteModalidade || aOrigem.DistintoSemModalidade ? Q("DISTINCT ") : QString())
        + aOrigem.Contrato + Q(" AS CONTRATO, A.ANO_FICHA,") + acao
        + Q(" AS PROJATIV, SUBSTRING(A.CFPRO FROM 13 FOR 1) AS CODACAO, SUBSTRING(A.CFPRO FROM 1 FOR 2) AS FUNCAO,"
            " SUBSTRING(A.CFPRO FROM 4 FOR 3) AS SUBFUNCAO, C2.TIPO AS TIPO_PROJATIV, D.CODETALVOR, P.APENAS_ACAO,"
            " P.TIPOACAO, C.PROGRAMA, C.CATEGORIA, C.GRUPO, C.MODALIDADE, C.DESDOBRO, C.FONCODIGO, C.FONGRUPO,"
            " C.FONINDUSO, ");
    // DISTINCT merges rows only when every selected column agrees. The fixed element '00' and the
    // summed DOTAC remove the differences between items that vary just by element, so they come
    // out as one allocation.
    if (aAteModalidade)
        sql += Q("C.CODLO, '00' AS ELEMENTO, (SELECT SUM(X.DOTAC) FROM DESDIS X WHERE X.CFPRO = A.CFPRO"
                 " AND X.FONCODIGO = C.FONCODIGO AND X.FONGRUPO = C.FONGRUPO AND X.FONINDUSO = C.FONINDUSO"
                 " AND X.CODLO = C.CODLO AND X.CATEC IS NOT NULL) AS DOTAC");
    else
        sql += Q("C.ELEMENTO, C.DOTAC");
    // The inner joins drop an allocation that has no DESDIS item or no TABPROJATIV row; a missing
    // unit or action type keeps the row, with those columns null.
    sql += Q(" FROM ") + aOrigem.Origem + Q(" INNER JOIN DESDIS C ON A.FICHA = C.FICHA")
        + Q(" INNER JOIN TABPROJATIV C2 ON") + acao + Q(" = C2.PROJATIV")
        + Q(" LEFT JOIN TABUNIDADE D ON A.CODLO = D.CODLO"
            " LEFT JOIN TCEKV_TIPOACAO P ON P.FUNCAO = SUBSTRING(A.CFPRO FROM 1 FOR 2)"
            " AND P.SUBFUNCAO = SUBSTRING(A.CFPRO FROM 4 FOR 3) AND P.PROJATIV =")
        + acao + Q(" AND P.DB = A.DB AND ") + aOrigem.EmpresaContrato + Q(" = P.EMPRESA")
        + (aOrigem.Programa ? Q(" AND C.PROGRAMA = P.PROGRAMA") : QString()) + Q(" WHERE ") + aOrigem.Filtro
        + (aAteModalidade ? Q(" ORDER BY 1") : QString());

    TFDQuery q;
    AbreQuery(q, sql, {{Q("CHAVE"), aChave}});
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("dotação"));
        const bool apenasAcao = r.Aparado(Q("APENAS_ACAO")) == u"S";
        // With APENAS_ACAO "S" the action type is sent as stored. Otherwise it is padded to two
        // digits and followed by the action code without its first digit, padded to four: type "5"
        // and action "2041" give "05" + "0041" = "050041". A row without an action type match
        // takes this second path.
        const QString codigoAcao = apenasAcao ? r.Texto(Q("TIPOACAO"))
                                              : ZerosEsquerda(2, r.Texto(Q("TIPOACAO")))
                                                    + ZerosEsquerda(4, r.Texto(Q("PROJATIV")).mid(1, 3));
        const QString tipo = r.Aparado(Q("TIPO_PROJATIV"));
        Json::Value d = Json::Value::object();
        d["anoOrcamento"] = Json::Int(r.Inteiro(Q("ANO_FICHA")));
        d["categoriaEconomica"] = Json::Int(r.Inteiro(Q("CATEGORIA")));
        // Without aDesdobro this is just the first digit of the action code, "2" for "2041"; with
        // it, the same value as numeroAcaoGoverno.
        d["codigoDesdobramentoAcao"] = Json::Text(aDesdobro ? codigoAcao : r.Texto(Q("CODACAO")));
        d["codigoPrograma"] = Json::Int(r.Inteiro(Q("PROGRAMA")));
        d["codigoUnidadeOrcamentaria"] = Json::Int(r.Inteiro(Q("CODETALVOR")));
        d["elementoDespesa"] = Json::Int(r.Inteiro(Q("ELEMENTO")));
        d["especificacaoDestinacaoRecursos"] = Json::Text(r.Texto(Q("FONGRUPO")));
        d["funcao"] = Json::Int(r.Inteiro(Q("FUNCAO")));
        d["grupoDestinacaoRecursos"] = Json::Text(r.Texto(Q("FONINDUSO")));
        d["grupoNaturezaDespesa"] = Json::Text(r.Texto(Q("GRUPO")));
        d["modalidadeAplicacao"] = Json::Text(r.Texto(Q("MODALIDADE")));
        d["numeroAcaoGoverno"] = Json::Text(codigoAcao);
        d["subfuncao"] = Json::Int(r.Inteiro(Q("SUBFUNCAO")));
        // Only "1" and "2" pass through; any other value, blank included, becomes "9".
        d["tipoDesdobramentoAcao"] = Json::Text(tipo == u"1" || tipo == u"2" ? tipo : Q("9"));
        d["valorPrevistoLOA"] = Json::Amount(r.Valor(Q("DOTAC")));
        lista.push_back(std::move(d));
    }
    return lista;
}

// Two queries at most: the bid row of the supplier first, then any row with that bid number. A
// null supplier equals nothing in SQL, so it falls through to the second query.
QString TEtalvorJsonAtosContrato::CodigoRegistroLicitacao(const QVariant& aNumLic, const QVariant& aCodif)
{
    if (contratos::Branco(aNumLic.toString()))
        return QString();
    const QString nome = Q("registro da licitação");
    const TRegistroEtalvor doFornecedor = AbreRegistro(kRegistroLicitacao.arg(Q(" AND L.FK_DESFOR = :CODIF")),
                                                       {{Q("NUMLIC"), aNumLic}, {Q("CODIF"), aCodif}}, nome);
    if (doFornecedor.Encontrado())
        return doFornecedor.Texto(Q("RETORNO_REGINF"));
    // The empty argument removes the %1 marker, which would otherwise reach the database as part
    // of the statement.
    const TRegistroEtalvor qualquer = AbreRegistro(kRegistroLicitacao.arg(QString()), {{Q("NUMLIC"), aNumLic}}, nome);
    return qualquer.Encontrado() ? qualquer.Texto(Q("RETORNO_REGINF")) : QString();
}

void TEtalvorJsonAtosContrato::GravaReciboAtos(const QString& aTipo, TReciboProtocolo aRecibo)
{
    // The kind is looked up before anything is written, so an unknown caption throws and leaves
    // both protocol and publications untouched.
    const TTipoProtocolo* tipo = TipoProtocolo(aTipo);
    if (!tipo)
        throw std::logic_error("tipo de protocolo desconhecido");
    // The receipt goes first: if writing it throws, the publications are not marked as sent.
    TProtocoloTCE(*Conexao()).GravaRecibo(*tipo, aRecibo);
    MarcaPublicacoes(kMarcaFeito);
}

// Runs one update per remembered key and nothing when the list is empty. The list is not cleared,
// so a later call with another mark reaches the same rows.
void TEtalvorJsonAtosContrato::MarcaPublicacoes(const QString& aMarca)
{
    for (const qint64 pk : std::as_const(FPublicacoes))
        Conexao()->execute(Q("UPDATE CONTRATOS_PUBLICACOES SET ENVIA_TCE = :M WHERE PK_CONTRATOS_PUBLICACOES = :P"),
                           {{Q("M"), aMarca}, {Q("P"), pk}});
}
