/*
 * Builds the court document of an agreement or of its amendment along one path, with FAditamento
 * choosing the SELECT, the key column, the document filter, the number and the receipt's kind.
 * Both SELECTs give the same names to the columns MontaJson reads, so an amendment's own dates,
 * description and value take the place of the agreement's. ValidaDados collects what is missing
 * from the record; MontaJson reads the record again, builds the three lists and fills aJson, and a
 * message left in the list makes it return false. MontaJson sets LExercicio, on which GetURI
 * depends, before reading anything.
 */
#include "reporting/atos/EtalvorJsonConvenio.h"

#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"

#include <QBuffer>
#include <QFile>

namespace {

#define Q QStringLiteral

// Shared by both SELECTs, which must therefore call CADCONV "A". The responsible person is the one
// in office on A.DATA, both ends of the period included; for an amendment that is still the
// agreement's date, not the amendment's. The LEFT JOIN keeps a record without such a person, so
// that ValidaDados can report the missing name.
const QString kResponsavel =
    Q(" LEFT JOIN RESPONSAVEIS C ON A.EMPRESA = C.EMPRESA AND (A.DATA  BETWEEN C.DATA_INICIO AND C.DATA_FIM"
      " AND substring(C.TIPO_RESP FROM 1 FOR 1) = '6')");

// The LEFT JOIN keeps agreements that have no protocol row yet. ENVIOU_TCE turns both 'X' and a
// null ENVIOU into 'N', while 'S' stays 'S'; ValidaDados tests ENVIOU itself, so only 'S' is
// refused as already sent.
const QString kConvenio =
    Q("SELECT IIF(B.ENVIOU = 'X', 'S', 'N') AS ENVIAR, B.RETORNO_IDREMESSA,"
      " COALESCE(IIF(B.ENVIOU = 'X', 'N', B.ENVIOU), 'N') AS ENVIOU_TCE, A.PK_CADCONV, A.NUMCONV, B.ENVIOU, A.EMPRESA,"
      " A.CONVENIO, '09' AS TIPO, A.NOME, C.NOME as NOME_RESPONSAVEL, C.CPF, C.EMAIL, A.DATA, A.DTVENC, A.VALOR, A.DTPUB"
      " FROM CADCONV A LEFT JOIN TCE_PROTOCOLO B ON B.CHAVE = A.PK_CADCONV AND B.TABELA = 'CADCONV'")
    + kResponsavel + Q(" WHERE A.PK_CADCONV = :CHAVE ORDER BY 1, 6, 7");

// Aliases the amendment's columns to the agreement's names (DESCRICAO as NOME, DTLAN as DATA,
// DATAENCERRAMENTO as DTVENC), which lets the same code read both. NUMCONV, DTPUB and PK_CADCONV
// remain the parent agreement's. There is no ENVIOU column here.
const QString kAditamento =
    Q("SELECT B.TERMO, A.PK_CADCONV, A.NUMCONV, A.EMPRESA, A.CONVENIO, '09' AS TIPO, B.DESCRICAO AS NOME,"
      " C.NOME as NOME_RESPONSAVEL, C.CPF, C.EMAIL, B.DTLAN AS DATA, B.DATAENCERRAMENTO AS DTVENC, B.VALOR, A.DTPUB,"
      " B.PK_CADCONVADITAMENTO FROM CADCONV A INNER JOIN CADCONVADITAMENTO B ON A.PK_CADCONV = B.FK_CADCONV")
    + kResponsavel + Q(" WHERE B.PK_CADCONVADITAMENTO = :CHAVE ORDER BY 1, 6, 7");

// Left without a WHERE on purpose of reuse: Documentos appends the join and filter that suit the
// kind of record.
const QString kDocumentos = Q("SELECT A.ID_ANEXOS, A.ID_FX_ARQUIVO, A.ID_FX_PASTA, A.ARQUIVO_TIPO, A.ARQUIVO_DESCRICAO,"
                              " A.ARQUIVO, A.LINKPDF AS URL, A.TIPO_TCE FROM TRANSP_CONVENIOS A");

const QString kSemDocumento =
    Q("\rNão foi encontrado nenhum Documento para o Convenio!\r    -- Crie uma publicação com documento em  -> Modulo "
      "Transparencia Admin -> Repasses e Transferências ");

// The two parties: the grantor (FK_CODIF_CONC, type 1) then the other party (FK_CODIF, type 2).
const QString kParticipantes =
    Q("SELECT '01' AS TIPO, B.INSMF, B.NOME FROM CADCONV A INNER JOIN DESFOR B ON B.PK_DESFOR = A.FK_CODIF_CONC"
      " WHERE A.PK_CADCONV = :CHAVE UNION ALL "
      "SELECT '02' AS TIPO, B.INSMF, B.NOME FROM CADCONV A INNER JOIN DESFOR B ON B.PK_DESFOR = A.FK_CODIF"
      " WHERE A.PK_CADCONV = :CHAVE");

// The publication is read from the agreement's own row, so the reopening mark and the type are
// constants rather than stored values.
const QString kPublicidade = Q("SELECT A.PK_CADCONV, A.CONVENIO, A.DTPUB, 'N' AS REABERTURA, A.NOMEVEICPUB,"
                               " A.NUMEDICAOPUB, '04' AS TIPO FROM CADCONV A WHERE A.PK_CADCONV = :CHAVE");

} // namespace

TEtalvorJsonConvenio::TEtalvorJsonConvenio(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP)
    : TEtalvorJsonConvenio(aFDCnx, aCadcli, aFluxoZOMP, false)
{
}

TEtalvorJsonConvenio::TEtalvorJsonConvenio(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP,
                                           bool aAditamento)
    : TEtalvorJsonAtosContrato(aFDCnx, aCadcli, aFluxoZOMP)
    , FAditamento(aAditamento)
{
}

// The filter is ignored because the key reaches the query as the parameter :CHAVE.
QString TEtalvorJsonConvenio::MontaSQL(const QString&)
{
    return FAditamento ? kAditamento : kConvenio;
}

QString TEtalvorJsonConvenio::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/atosjuridicos/convenio/enviar"));
}

// The key column has to match the SELECT that MontaSQL chooses, so both depend on FAditamento.
TRegistroEtalvor TEtalvorJsonConvenio::LeRegistro(const QString& aFiltroRegistro)
{
    return RegistroDoDocumento({{FAditamento ? Q("PK_CADCONVADITAMENTO") : Q("PK_CADCONV")}, {aFiltroRegistro}},
                               MontaSQL(aFiltroRegistro), {{Q("CHAVE"), aFiltroRegistro}});
}

// Clears the list first, so the result speaks only of this record. The checks run one after the
// other and the user gets all the missing fields at once.
bool TEtalvorJsonConvenio::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    aMensagensRetorno.clear();
    const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
    if (!r.Encontrado()) {
        aMensagensRetorno.append(FAditamento ? Q("Aditamento de convênio não encontrado (") + aFiltroRegistro + u')'
                                             : Q("Convênio não encontrado (") + aFiltroRegistro + u')');
        return false;
    }
    // Skipped for an amendment, whose SELECT brings no ENVIOU to test.
    if (!FAditamento)
        Verifica(r, {{TVerificacao::Igual, "ENVIOU", Q("Este convênio já foi enviado!"), "S"}}, aMensagensRetorno);
    Verifica(r,
             {{TVerificacao::Vazio, "NOME_RESPONSAVEL", Q("O Nome do responsável jurídico deve ser informado!")},
              {TVerificacao::Vazio, "DATA", Q("A Data do convênio deve ser preenchida!")},
              {TVerificacao::Vazio, "VALOR", Q("O Valor do convênio deve ser preenchido!")}},
             aMensagensRetorno);
    return aMensagensRetorno.isEmpty();
}

// The list is not cleared here, so a message that was already in it also makes the result false.
bool TEtalvorJsonConvenio::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                     Json::Value& aJson)
{
    try {
        LExercicio = GetExercicio();
        const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
        // ValidaDados reads the record again, replaces the messages with the one for a missing
        // record and returns false.
        if (!r.Encontrado())
            return ValidaDados(0, aFiltroRegistro, aMensagensRetorno);
        // For an amendment this is the parent's key, and it is the one the participants and the
        // publication are looked up by; the documents use aFiltroRegistro instead.
        const QVariant convenio = r.Parametro(Q("PK_CADCONV"));
        QString numero = r.Texto(Q("NUMCONV"));
        if (FAditamento) {
            // The amendment's number is formed from the term, so a TERMO that cannot be parsed
            // stops the build instead of sending the bare agreement number.
            const auto termo = contratos::LeTermo(r.Texto(Q("TERMO")));
            if (!termo)
                throw ERegistroEtalvor(r.Nome(), Q("a coluna TERMO"), r.Texto(Q("TERMO")), Q("um termo com número e ano"));
            numero = contratos::NumeroConvenioAditamento(numero, *termo);
        }
        // The lists and the value are obtained before the first write to aJson, so an exception in
        // any of them leaves aJson untouched.
        Json::Value documentos = Documentos(aFiltroRegistro, aMensagensRetorno);
        Json::Value participantes = Participantes(convenio);
        Json::Value publicidades = Publicidades(convenio);
        const Decimal valor = r.Valor(Q("VALOR"));

        // The sizes are taken now because the lists are moved into aJson below.
        const auto nDocumentos = documentos.size(), nParticipantes = participantes.size(),
                   nPublicidades = publicidades.size();
        aJson["dataAssinatura"] = Json::Text(r.Data(Q("DATA")));
        // An empty end date is sent as this fixed date, as Publicidades does for an empty DTPUB.
        aJson["dataFimVigencia"] = Json::Text(r.Vazio(Q("DTVENC")) ? Q("1899-12-30") : r.Data(Q("DTVENC")));
        aJson["descricao"] = Json::Text(r.Texto(Q("NOME")));
        aJson["documentos"] = std::move(documentos);
        aJson["nomeResponsavelJuridico"] = Json::Text(r.Texto(Q("NOME_RESPONSAVEL")));
        aJson["numero"] = Json::Text(numero);
        if (FAditamento)
            aJson["numeroSuperior"] = Json::Text(r.Texto(Q("NUMCONV")));
        aJson["participantes"] = std::move(participantes);
        aJson["publicidades"] = std::move(publicidades);
        aJson["quantidadeRegistrosDocumentoConvenio"] = Json::Int(qint64(nDocumentos));
        aJson["quantidadeRegistrosParticipanteConvenio"] = Json::Int(qint64(nParticipantes));
        aJson["quantidadeRegistrosPublicidadeConvenio"] = Json::Int(qint64(nPublicidades));
        aJson["tipoConvenio"] = Json::Int(r.Inteiro(Q("TIPO")));
        // A zero value adds a message and so blocks the send, although the remaining fields are
        // still filled in.
        if (valor.isZero())
            aMensagensRetorno.append(Q("Convenio com valor invalido para o e-talvor"));
        aJson["valorTotal"] = Json::Amount(valor);
        Progresso(1, 1, Q("Exportando Convenios..."));
        FChave = aFiltroRegistro;
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("Erro ao enviar convênio: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// An amendment's documents are found by its key. An agreement's are matched by number and year
// together, since NUMCONV alone could bring the documents of another year.
Json::Value TEtalvorJsonConvenio::Documentos(const QString& aChave, QStringList& aMensagens)
{
    TFDQuery q;
    AbreQuery(q,
              kDocumentos
                  + (FAditamento ? Q(" WHERE A.FK_CADCONVADITAMENTO = :CHAVE")
                                 : Q(" INNER JOIN CADCONV B ON B.NUMCONV = A.NUMCONV AND A.EXERCICIO = B.ANO"
                                     " WHERE B.PK_CADCONV = :CHAVE")),
              {{Q("CHAVE"), aChave}});
    // This message alone is enough for MontaJson to return false, so a record without documents is
    // not sent.
    if (q.IsEmpty())
        aMensagens.append(kSemDocumento);
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("documento do convênio"));
        Json::Value d = Json::Value::object();
        if (!contratos::Branco(r.Texto(Q("ID_FX_ARQUIVO")))) {
            // An empty path means that no file was obtained; the element is still added, with an
            // empty "arquivo".
            const QString baixado = BaixaArquivoFluxo(r.Texto(Q("ID_FX_ARQUIVO")), r.Texto(Q("ARQUIVO_TIPO")), aMensagens);
            d["arquivo"] = Json::Text(baixado.isEmpty() ? QString() : ArquivoParaBase64(baixado));
            // The downloaded copy is removed only after its content has been encoded.
            if (!baixado.isEmpty())
                QFile::remove(baixado);
        } else {
            // QBuffer keeps a pointer to the array and does not copy it, so the content needs a
            // variable that outlives the stream.
            QByteArray conteudo = r.Parametro(Q("ARQUIVO")).toByteArray();
            QBuffer stream(&conteudo);
            d["arquivo"] = Json::Text(StreamParaBase64(&stream));
        }
        // A description "termo" with type "pdf" gives "termo.pdf".
        d["nomeArquivo"] = Json::Text(r.Texto(Q("ARQUIVO_DESCRICAO")) + u'.' + r.Texto(Q("ARQUIVO_TIPO")));
        d["codigoNaturezaArquivo"] = Json::Int(r.Inteiro(Q("TIPO_TCE")));
        d["urlArquivoTexto"] = Json::Text(r.Texto(Q("URL")));
        lista.push_back(std::move(d));
    }
    return lista;
}

Json::Value TEtalvorJsonConvenio::Participantes(const QVariant& aConvenio)
{
    TFDQuery q;
    AbreQuery(q, kParticipantes, {{Q("CHAVE"), aConvenio}});
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("participante"));
        Json::Value p = Json::Value::object();
        p["cnpj"] = Json::Text(PegaNumero(r.Texto(Q("INSMF"))));
        // The SELECT's text '01' or '02' goes out as the integer 1 or 2.
        p["tipoParticipacao"] = Json::Int(r.Inteiro(Q("TIPO")));
        p["nome"] = Json::Text(r.Texto(Q("NOME")));
        lista.push_back(std::move(p));
    }
    return lista;
}

Json::Value TEtalvorJsonConvenio::Publicidades(const QVariant& aConvenio)
{
    TFDQuery q;
    AbreQuery(q, kPublicidade, {{Q("CHAVE"), aConvenio}});
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = Linha(q, Q("publicação do convênio"));
        Json::Value p = Json::Value::object();
        p["dataPublicacao"] = Json::Text(r.Vazio(Q("DTPUB")) ? Q("1899-12-30") : r.Data(Q("DTPUB")));
        p["indicativoReaberturaPrazo"] = Json::Text(r.Texto(Q("REABERTURA")));
        // The sequence number is the row's position in the query, not a stored value.
        p["numeroSequencial"] = Json::Int(q.RecNo());
        p["nomeVeiculoComunicacao"] = Json::Text(r.Texto(Q("NOMEVEICPUB")));
        p["tipoMeioComunicacao"] = Json::Int(r.Inteiro(Q("TIPO")));
        p["url"] = Json::Text(QString());
        lista.push_back(std::move(p));
    }
    return lista;
}

void TEtalvorJsonConvenio::GravaProtocolo()
{
    // The two kinds have separate names so that each receipt is recorded under its own.
    GravaReciboAtos(FAditamento ? Q("Convênios Aditamento") : Q("Convênios"), ReciboDoEnvio());
}
