/*
 * Builds the court JSON of a term that changes a contract, either an amendment or an apostille, in
 * the same document layout as the contract itself. FApostilamento picks the table, joins,
 * documents, publications and messages, so it must be set before the first call. MontaJson reads
 * the term's row, parses its number, gathers the detail lists and passes them to
 * DocumentoContrato. It also leaves FCodigo and FTermo in the object, which GravaProtocolo uses
 * afterwards to find the publications to mark.
 */
#include "reporting/atos/EtalvorJsonContratoAditamento.h"

#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"

namespace {

#define Q QStringLiteral

// The term's row; %1 the term's table, %2 its key, %3 the amendment-only or apostille-only parts.
QString sqlTermo(bool apostila)
{
    // Both names come from the two literals here and are the only variable text in the SQL; the
    // term's key travels as :CHAVE.
    const QString tabela = apostila ? Q("CONTRATOSAPOSTILAMENTO") : Q("CONTRATOSADITAMENTO");
    const QString pk = Q("PK_") + tabela;
    // The aliases PK_TERMO, TIPO_TCE, INSMF_ADIT and RETORNO_CRED give both variants the same
    // columns, so MontaJson reads one row shape. F3 changes meaning: for an apostille it is the
    // accreditation receipt, for an amendment the amendment's supplier, with the receipt moved to
    // F4. An apostille also joins the contract's protocol row by INNER JOIN, so it is not found
    // until that row exists.
    return Q("SELECT A.") + pk + Q(" AS PK_TERMO, C.INSMF, B.CONTRATONUM, C.NOMEFOR, A.DTLAN, A.DATAENCERRAMENTO,"
                                   " A.DESCRICAO, A.TIPOHIST, E.CARONA, E.PROCLIC_ORGAO_CARONA,"
                                   " F2.INSMF AS DOCUMENTO_CARONA, ")
        + (apostila ? Q("COALESCE(A.TIPO_APOSTILA,0) AS TIPO_TCE, ") : Q("COALESCE(A.TIPO_TCE,0) AS TIPO_TCE, "))
        + Q("COALESCE((SELECT FIRST 1 G9.NOMEFOR FROM CONTRATOS_RESPONSAVEL R INNER JOIN DESFOR G9 ON G9.PK_DESFOR ="
            " R.FK_DESFOR WHERE R.FK_CONTRATOS = B.PK_CONTRATOS AND R.TIPO IN ('G', 'F')"
            " ORDER BY IIF(R.TIPO = 'G', 0, 1), R.PK_CONTRATOS_RESPONSAVEL), '') AS GESTOR,"
            " A.TERMO, B.CODIGO, B.PROCLIC, F.RETORNO_REGINF, C.CODTIP, A.VALOR, B.ANO, B.CONTRATO_XML, ")
        + (apostila ? Q("'' AS INSMF_ADIT, COALESCE(F3.RETORNO_REGINF,'') AS RETORNO_CRED, ")
                    : Q("COALESCE(F3.INSMF,'') AS INSMF_ADIT, COALESCE(F4.RETORNO_REGINF,'') AS RETORNO_CRED, "))
        + Q("EXTRACT(MONTH FROM B.DTASSI) AS MES_CONTRATO, E.NUMLIC, B.FK_CODIF FROM ") + tabela
        + Q(" A INNER JOIN CONTRATOS B ON A.FK_CONTRATOS = B.PK_CONTRATOS"
            " INNER JOIN DESFOR C ON B.FK_CODIF = C.PK_DESFOR"
            " LEFT JOIN CADLICITACAO D ON B.FK_CADLICITACAO = D.PK_CADLICITACAO"
            " LEFT JOIN CADLIC E ON D.FK_CADLIC = E.PK_CADLIC"
            " LEFT JOIN TCE_PROTOCOLO F ON F.CHAVE = E.PK_CADLIC AND F.TABELA = 'CADLIC' AND F.TIPO1 IN('PPUB', 'DILIC')"
            " AND F.TIPO2 IN ('REENV','')")
        + (apostila ? QString() : Q(" AND COALESCE(F.RETORNO_REGINF,'') <> ''"))
        + (apostila ? Q(" LEFT JOIN TCE_PROTOCOLO F3") : Q(" LEFT JOIN TCE_PROTOCOLO F4"))
        + (apostila ? Q(" ON F3.CHAVE = E.PK_CADLIC AND F3.TABELA = 'CADLIC' AND F3.TIPO1 IN('PPUB', 'DILIC')"
                        " AND F3.TIPO2 = 'CRED' AND F3.FK_DESFOR = B.FK_CODIF")
                    : Q(" ON F4.CHAVE = E.PK_CADLIC AND F4.TABELA = 'CADLIC' AND F4.TIPO1 IN('PPUB', 'DILIC')"
                        " AND F4.TIPO2 = 'CRED' AND F4.FK_DESFOR = B.FK_CODIF"))
        + (apostila ? Q(" INNER JOIN TCE_PROTOCOLO G ON G.CHAVE = A.FK_CONTRATOS AND G.TABELA = 'CONTRATOS'")
                    : Q(" LEFT JOIN TCE_PROTOCOLO G ON G.CHAVE = A.FK_CONTRATOS AND G.TABELA = 'CONTRATOS'"))
        + Q(" LEFT JOIN DESFOR F2 ON E.CODIF_ORGAO_CARONA = F2.CODIF")
        + (apostila ? QString() : Q(" LEFT JOIN DESFOR F3 ON A.CODIF = F3.CODIF")) + Q(" WHERE A.") + pk
        + Q(" = :CHAVE");
}

QString sqlDocumentos(bool apostila)
{
    // Documents belong to a term through the contract code plus the TERMO text. PAR12 marks models
    // for apostilles and PAR11 those for amendments; as both are tested in the WHERE, a document
    // without a matching model is dropped.
    return Q("SELECT D.ARQDIGITAL, D.TPARQDIGITAL, D.TITULO, M.CODIGO_TCE, D.TERMO FROM DOCUMENTOS_RTF D"
             " LEFT JOIN MODELO_RTF M ON M.CODIGO = D.TIPO AND M.CONTROLE = 'CONTRATO'"
             " WHERE D.CHAVE = :CODIGO  AND D.TERMO = :TERMO")
        + (apostila ? Q(" AND M.PAR12=1 ") : Q(" AND M.PAR11=1  "))
        + Q("  AND D.termo IS NOT NULL   AND D.ARQDIGITAL IS NOT NULL AND COALESCE(M.CODIGO_TCE,'') <> '' ");
}

const QString kSemDocumentoApostila =
    Q("\rNão foi encontrado nenhum documento vinculado ao Apostilamento !\r    -- Crie um Modelo de documento em  -> "
      "Modulo Compras/Contas -> Cadastro Contratos -> Imprimir. ->  Documentos Personalizados -> Cadastro de Modelo de "
      "documento -> Marcar opção de Imprimir por Apostilamento  -> Criar um documento e depois gerar documento para o "
      "Apostilamento");
const QString kSemDocumentoAditamento =
    Q("\rNão foi encontrado nenhum documento vinculado ao Aditamento !\r    -- Crie um Modelo de documento em  -> "
      "Modulo Compras/Contas -> Cadastro Contratos -> Imprimir. ->  Documentos Personalizados -> Cadastro de Modelo de "
      "documento -> Marcar opção de Imprimir por Aditamento / Ajuste  -> Criar um documento e depois gerar documento "
      "para o Aditamento");
const QString kTipoInvalido =
    Q("\r-O tipo de aditamento vinculado ao termo não é de um tipo valido para o TCE\r    -- Faça o ajuste do tipo de "
      "termo, e depois tente enviar o contrato novamente");

// A quantity above 1 is sent as the difference from the previous one: 15 after 10 gives 5. A
// quantity of 1 or less is sent as it stands. DISTINCT folds the repeats that appear when CADPRO
// holds several rows for one item.
const QString kItens =
    Q("SELECT DISTINCT G.ITEM, CASE WHEN A.QTD_ADITADA > 1 THEN (A.QTD_ADITADA - A.QTD_ANTERIOR) ELSE A.QTD_ADITADA END"
      " AS QTD_ADITADA, A.VL_UNITARIO, A.CONTRATO FROM CONTRATOS_ITENSADIT A"
      " INNER JOIN CONTRATOSADITAMENTO B ON B.PK_CONTRATOSADITAMENTO = A.FK_CONTRATOSADITAMENTO"
      " INNER JOIN CONTRATOS C ON C.PK_CONTRATOS = B.FK_CONTRATOS"
      " INNER JOIN CADLICITACAO C2 ON C2.PK_CADLICITACAO = C.FK_CADLICITACAO"
      " INNER JOIN CADLIC D ON D.PK_CADLIC = C2.FK_CADLIC"
      " INNER JOIN CADPRO G ON (G.ITEM = A.ITEM AND G.CODIF = C.CODIF AND D.NUMLIC = G.NUMLIC)"
      " INNER JOIN CADEST E ON E.PK_CADEST = G.FK_CADEST"
      " INNER JOIN CADUNIMEDIDA F ON F.SIGLA = E.UNID1"
      " WHERE A.FK_CONTRATOSADITAMENTO = :CHAVE ORDER BY A.ITEM");

// Here CADPRO is matched by ITEMP and by the amendment's supplier, where the query above uses ITEM
// and the contract's supplier. In the NOT EXISTS, E is CADPROLIC_DETALHE and hides the outer
// CADEST.
const QString kItensAdicionais =
    Q("SELECT DISTINCT A.ITEM, A.QTD_ADITADA, A.VL_UNITARIO, A.CONTRATO, E.DISC1, F.DESCRICAO AS DESCRICAO_UNIDADE"
      " FROM CONTRATOS_ITENSADIT A"
      " INNER JOIN CONTRATOSADITAMENTO B ON B.PK_CONTRATOSADITAMENTO = A.FK_CONTRATOSADITAMENTO"
      " INNER JOIN CONTRATOS C ON C.PK_CONTRATOS = B.FK_CONTRATOS"
      " INNER JOIN CADLICITACAO C2 ON C2.PK_CADLICITACAO = C.FK_CADLICITACAO"
      " INNER JOIN CADLIC D ON D.PK_CADLIC = C2.FK_CADLIC"
      " INNER JOIN CADPRO G ON G.ITEMP = A.ITEM AND G.CODIF = B.CODIF"
      " INNER JOIN CADEST E ON E.PK_CADEST = G.FK_CADEST"
      " INNER JOIN CADUNIMEDIDA F ON F.SIGLA = E.UNID1"
      " WHERE A.CONTRATO = :CODIGO "
      "AND NOT EXISTS (SELECT 1 FROM CADPROLIC_DETALHE E WHERE D.PK_CADLIC = E.FK_CADLIC AND A.ITEM = E.ITEM) "
      "ORDER BY A.ITEM");

QString sqlPublicidades(bool apostila)
{
    // TERMO is compared as text, so the value bound must be the column's own, not a reformatted
    // number.
    return Q("SELECT A.DTPUB, 'N' AS INDICATIVO, A.DESCR, A.CODIGO, A.VEICPUB, A.URL, A.ENVIA_TCE,"
             " A.PK_CONTRATOS_PUBLICACOES, A.DB FROM CONTRATOS_PUBLICACOES A WHERE A.CONTRATO = :CODIGO ")
        + Q("AND A.TERMO = :TERMO") + (apostila ? Q(" AND TIPO = 'P' ") : QString()) + Q(" ORDER BY A.DTPUB");
}

// QTD_ADITADA times VL_UNITARIO with four decimal places.
Decimal valorItem(const Decimal& quantidade, const Decimal& unitario)
{
    // The product of two 64-bit values always fits in 128 bits, so nothing is lost before the
    // scale is reduced.
    const __int128 produto = static_cast<__int128>(quantidade.units()) * unitario.units();
    int escala = quantidade.scale() + unitario.scale();
    __int128 v = produto;
    // Drops one digit at a time, rounding at each step. 2.5000 times 3.3333 is 833325000 at scale
    // 8; it shrinks to 833325 at scale 5, and the last digit, 5, rounds up to 83333, that is
    // 8.3333.
    while (escala > 4) {
        // The digit is taken from the absolute value, so a negative amount rounds as the mirror of
        // the positive one.
        const bool negativo = v < 0;
        __int128 a = negativo ? -v : v;
        const int resto = int(a % 10);
        a = a / 10 + (resto >= 5 ? 1 : 0);
        v = negativo ? -a : a;
        --escala;
    }
    // Tested after the reduction on purpose: 1000000.0000 times 1000000.0000 is 10^20 at scale 8,
    // too big for 64 bits, but 10^16 at scale 4, which fits. A value still too big throws, and
    // MontaJson turns that into a message.
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("valorItemContratado fora do intervalo");
    // A scale below 4 skips the loop and is widened here: 5 times 12.50 is 6250 at scale 2 and
    // becomes 62.5000.
    return Decimal(static_cast<std::int64_t>(v), escala).rescaled(4);
}

} // namespace

QString TEtalvorJsonContratoAditamento::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/contrato/enviar"));
}

TRegistroEtalvor TEtalvorJsonContratoAditamento::LeRegistro(const QString& aFiltroRegistro)
{
    // The key column is the alias PK_TERMO, not the name of the table's own key.
    return RegistroDoDocumento({{Q("PK_TERMO")}, {aFiltroRegistro}}, sqlTermo(FApostilamento),
                               {{Q("CHAVE"), aFiltroRegistro}});
}

bool TEtalvorJsonContratoAditamento::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    if (LeRegistro(aFiltroRegistro).Encontrado())
        return true;
    // The apostille text also mentions the protocol because its query finds nothing when the
    // contract has no protocol row.
    aMensagensRetorno.append(FApostilamento
                                 ? Q("\r-Apostilamento não encontrado ou contrato sem registro no protocolo (") + aFiltroRegistro + Q(")")
                                 : Q("\r-Aditamento não encontrado (") + aFiltroRegistro + Q(")"));
    return false;
}

bool TEtalvorJsonContratoAditamento::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                               Json::Value& aJson)
{
    // Both lists start empty, because a leftover message would refuse this term and leftover
    // publications would belong to another one.
    aMensagensRetorno.clear();
    FPublicacoes.clear();
    try {
        LExercicio = GetExercicio();
        const TRegistroEtalvor t = LeRegistro(aFiltroRegistro);
        if (!t.Encontrado()) {
            // Reads the row again just to add the refusal message.
            ValidaDados(0, aFiltroRegistro, aMensagensRetorno);
            return false;
        }
        FChave = t.Aparado(Q("PK_TERMO"));
        // Kept in members because GravaProtocolo runs later, without the row.
        FCodigo = t.Texto(Q("CODIGO"));
        FTermo = t.Texto(Q("TERMO"));
        // The number of the document is built from this parsed value, so a TERMO that cannot be
        // read stops the build. The exception is caught below and becomes a message.
        const std::optional<contratos::TTermo> termo = contratos::LeTermo(FTermo);
        if (!termo)
            throw ERegistroEtalvor(t.Nome(), Q("a coluna TERMO"), FTermo, Q("um termo com número e ano"));
        const bool v2 = LayoutV2(LExercicio);
        const int ano = int(t.InteiroOpcional(Q("ANO")).value_or(0));
        const qint64 tipoTce = t.Inteiro(Q("TIPO_TCE"));
        const QVariant codigo = t.Parametro(Q("CODIGO"));
        // Gates both item lists. An apostille is excluded outright, and an amendment needs the
        // contract's process number, a receipt of the bid and a contract year accepted by
        // NumeracaoEtalvor.
        const bool licitacaoEnviada = !t.Texto(Q("PROCLIC")).isEmpty() && !t.Texto(Q("RETORNO_REGINF")).isEmpty()
            && NumeracaoEtalvor(ano) && !FApostilamento;

        TDocumentoContrato d;
        d.Documentos =
            DocumentosArmazenados(sqlDocumentos(FApostilamento), {{Q("CODIGO"), codigo}, {Q("TERMO"), FTermo}},
                                  FApostilamento ? kSemDocumentoApostila : kSemDocumentoAditamento, aMensagensRetorno);
        // Remains an empty array for an apostille or the older layout.
        d.Dotacoes = Json::Value::array();
        if (v2 && !FApostilamento)
            d.Dotacoes = Dotacoes({.Origem = Q("CONTRATOS_DOTACAO_ADIT A INNER JOIN CONTRATOSADITAMENTO B ON"
                                               " A.FK_CONTRATOSADITAMENTO = B.PK_CONTRATOSADITAMENTO"
                                               " INNER JOIN CONTRATOS B2 ON B2.PK_CONTRATOS = B.FK_CONTRATOS"),
                                   .EmpresaContrato = Q("B2.EMPRESA"),
                                   .Programa = false,
                                   .Filtro = Q("A.FK_CONTRATOSADITAMENTO = :CHAVE"),
                                   .Contrato = Q("B2.CODIGO"),
                                   .DistintoSemModalidade = false},
                                  t.Parametro(Q("PK_TERMO")), FAteModalidade, false);
        // Type 12 sends no bid items, although the additional items below do not depend on the
        // type.
        d.Itens = Itens(FChave, licitacaoEnviada && tipoTce != 12);
        d.ItensAdicionais = ItensAdicionais(codigo, licitacaoEnviada);
        d.NumeroEdital = NumeroEdital(t, aMensagensRetorno);
        d.Publicidades = Publicidades(sqlPublicidades(FApostilamento), {{Q("CODIGO"), codigo}, {Q("TERMO"), FTermo}},
                                      true, aMensagensRetorno);
        // Gives two numbers, the term's own and that of the contract it changes; both go into the
        // document.
        const contratos::TNumeroTermo numero = contratos::NumeroTermo(
            FApostilamento, t.Texto(Q("CONTRATO_XML")), ano, t.Texto(Q("CONTRATONUM")), FCodigo, *termo);
        // True only when the amendment names a supplier with a document; the document sent and the
        // "s" or "n" indicator follow it together. An apostille's query returns '' here, so it
        // keeps the contract's supplier and "n".
        const bool outroFornecedor = !contratos::Branco(t.Texto(Q("INSMF_ADIT")));
        d.CicContratado = PegaNumero(outroFornecedor ? t.Texto(Q("INSMF_ADIT")) : t.Texto(Q("INSMF")));
        // Blank dates go out as 1899-12-30 without a message.
        d.DataAssinatura = t.Vazio(Q("DTLAN")) ? Q("1899-12-30") : t.Data(Q("DTLAN"));
        d.DataVencimento = t.Vazio(Q("DATAENCERRAMENTO")) ? Q("1899-12-30") : t.Data(Q("DATAENCERRAMENTO"));
        d.DescricaoObjetivo = t.Texto(Q("DESCRICAO"));
        d.IndicativoCnpjDiferente = outroFornecedor ? Q("s") : Q("n");
        d.NomeContratado = t.Texto(Q("NOMEFOR"));
        d.NomeGestor = t.Texto(Q("GESTOR"));
        d.NumeroContrato = numero.Contrato;
        d.NumeroContratoSuperior = numero.ContratoSuperior;
        // A blank type was read as 0 by the query, so it is refused here like the other values
        // below 10.
        if (tipoTce >= 10)
            d.Tipo = tipoTce;
        else
            aMensagensRetorno.append(kTipoInvalido);
        d.TipoPessoa = t.Aparado(Q("CODTIP")) == u"1" ? 2 : 1;
        d.Valor = t.Valor(Q("VALOR"));
        aJson = DocumentoContrato(std::move(d), v2);
        Progresso(1, 1, FApostilamento ? Q("Exportando Apostilamento...") : Q("Exportando Aditamento..."));
        // Any message added by the steps above refuses the term, even though aJson is already
        // filled.
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("\rErro Aditamento: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

Json::Value TEtalvorJsonContratoAditamento::Itens(const QString& aChave, bool aPreenche)
{
    // When the caller's conditions fail, the query is not run and the key still gets an array.
    Json::Value lista = Json::Value::array();
    if (!aPreenche)
        return lista;
    TFDQuery q;
    AbreQuery(q, kItens, {{Q("CHAVE"), aChave}});
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("item aditado"));
        const Decimal quantidade = r.Valor(Q("QTD_ADITADA"));
        Json::Value i = Json::Value::object();
        i["numeroSequencial"] = Json::Int(r.Inteiro(Q("ITEM")));
        i["quantidadeItemContratado"] = Json::Amount(quantidade, 4);
        // Calculated from the same quantity that is sent, so an increase from 10 to 15 at 12.50
        // reports 5 and 62.5000, not the full new total.
        i["valorItemContratado"] = Json::Amount(valorItem(quantidade, r.Valor(Q("VL_UNITARIO"))), 4);
        lista.push_back(std::move(i));
    }
    return lista;
}

// These items are not in the bid's detail, so each carries its own description and unit.
// QTD_ADITADA is used directly, without subtracting an earlier quantity.
Json::Value TEtalvorJsonContratoAditamento::ItensAdicionais(const QVariant& aCodigo, bool aPreenche)
{
    Json::Value lista = Json::Value::array();
    if (!aPreenche)
        return lista;
    TFDQuery q;
    AbreQuery(q, kItensAdicionais, {{Q("CODIGO"), aCodigo}});
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("item adicional"));
        const Decimal quantidade = r.Valor(Q("QTD_ADITADA"));
        Json::Value i = Json::Value::object();
        i["descricaoItem"] = Json::Text(r.Texto(Q("DISC1")));
        i["descricaoUnidadeMedida"] = Json::Text(r.Texto(Q("DESCRICAO_UNIDADE")));
        i["numeroSequencial"] = Json::Int(r.Inteiro(Q("ITEM")));
        i["quantidadeItemContratado"] = Json::Amount(quantidade, 4);
        i["valorItemContratado"] = Json::Amount(valorItem(quantidade, r.Valor(Q("VL_UNITARIO"))), 4);
        lista.push_back(std::move(i));
    }
    return lista;
}

// Follows the same three outcomes as the contract's version: a number, an empty string, or nullopt
// to omit the key.
std::optional<QString> TEtalvorJsonContratoAditamento::NumeroEdital(const TRegistroEtalvor& t, QStringList& aMensagens)
{
    const QString registro = CodigoRegistroLicitacao(t.Parametro(Q("NUMLIC")), t.Parametro(Q("FK_CODIF")));
    const QString proclic = t.Texto(Q("PROCLIC"));
    const bool desde2025 = NumeracaoEtalvor(int(t.InteiroOpcional(Q("ANO")).value_or(0)));
    // Comes before the registration tests, so an unregistered bid adds no message in this case.
    if (t.Aparado(Q("CARONA")) == u"S")
        return PegaNumero(t.Texto(Q("DOCUMENTO_CARONA"))) + u'#' + t.Texto(Q("PROCLIC_ORGAO_CARONA"));
    // The message refuses the term, so the omitted key is not sent.
    if (!proclic.isEmpty() && registro.isEmpty() && desde2025) {
        aMensagens.append(LicitacaoNaoEnviada(proclic));
        return std::nullopt;
    }
    if (!proclic.isEmpty() && !registro.isEmpty() && desde2025) {
        // The accreditation receipt is used only for contracts signed from July on, whatever the
        // year. One signed in June keeps the bid's registration, and a blank signing date counts
        // as month 0 and does too.
        const bool credenciamento =
            !t.Texto(Q("RETORNO_CRED")).isEmpty() && t.InteiroOpcional(Q("MES_CONTRATO")).value_or(0) >= 7;
        return credenciamento ? t.Texto(Q("RETORNO_CRED")) : registro;
    }
    // Reached without a process number or with a year outside the numbering; the key is then sent
    // empty.
    return QString();
}

void TEtalvorJsonContratoAditamento::GravaProtocolo()
{
    // The receipt is written first, so if that throws, no publication is marked by the steps
    // below.
    GravaReciboAtos(FApostilamento ? Q("Apostilamento do Contrato") : Q("Aditamentos do Contrato"), ReciboDoEnvio());
    // The term's publications still marked for sending.
    TFDQuery q;
    // FCodigo and FTermo come from the last MontaJson, so that call must have been for this same
    // term. Only rows flagged 'X' are taken, with TIPO 'P' for an apostille and 'A' for an
    // amendment.
    AbreQuery(q,
              Q("SELECT A.PK_CONTRATOS_PUBLICACOES FROM CONTRATOS_PUBLICACOES A WHERE A.CONTRATO = :CODIGO"
                " AND A.TERMO = :TERMO AND COALESCE(A.ENVIA_TCE,'N') = 'X' AND A.TIPO = :TIPO ORDER BY A.DTPUB"),
              {{Q("CODIGO"), FCodigo}, {Q("TERMO"), FTermo}, {Q("TIPO"), FApostilamento ? Q("P") : Q("A")}});
    // Replaces what the build collected, so the marking covers exactly the rows just read.
    FPublicacoes.clear();
    for (q.First(); !q.Eof(); q.Next())
        FPublicacoes.append(q.FieldByName(Q("PK_CONTRATOS_PUBLICACOES")).AsLargeInt());
    MarcaPublicacoes(kMarcaFeito);
}
