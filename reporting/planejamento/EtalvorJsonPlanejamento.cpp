/*
 * Builds the three JSON lists of a planning law from database rows, with one table in listasDe
 * holding what differs between the laws: SQL conditions, messages and progress texts. Audiencias,
 * Documentos and Publicidades take the same path: fetch the law's table row, open the query, set
 * the count, add the message when nothing came back, then turn the rows into array elements. The
 * methods keep no state between calls; results leave through the returned array, aQuantidade and
 * aMensagensRetorno. The remaining methods compose action codes, write the receipt and report
 * progress.
 */
#include "reporting/planejamento/EtalvorJsonPlanejamento.h"

#include "data/FuncoesGerais.h"
#include "data/Interposers.h"
#include "reporting/planejamento/AnosPlanejamento.h"

#include <QBuffer>
#include <QFile>

#include <stdexcept>

namespace {
#define Q QStringLiteral

// Hint appended to the messages about missing documents or acts. It names the screen where the
// user creates a TRANSP_ATOS_PUBLICACOES entry.
const QString kCriePublicidade =
    Q("    -- Crie uma publicidade com documento em  -> Modulo Transparencia Admin -> Atos e Publicações ");

// What the lists of one law select and say. A condition names the key parameter :CHAVE.
struct TListasLei {
    TLeiPlanejamento lei;
    QString audienciaSemRegistro; // empty: the kind has no hearing list
    QString audienciaProgresso;
    QString documentoDescricao;   // the select item of ARQUIVO_DESCRICAO
    QString documentoCondicao;
    QString documentoSemRegistro; // empty: no message
    QString documentoProgresso;
    QString publicidadeCondicao;
    bool sequencialInteiro;       // numeroSequencial: NUMERO read as an integer (else its first two digits)
    QString publicidadeSemRegistro;
    QString publicidadeProgresso;
};

// The table is a function static, built on the first call, so the returned reference stays valid
// for the callers. The laws differ by data here; the list methods hold no switch on the law.
const TListasLei& listasDe(TLeiPlanejamento lei)
{
    // Used by the rows that send the description whole; PPA replaces it with an expression cut to
    // 80 characters.
    const QString descricao = Q("A.ARQUIVO_DESCRICAO");
    static const TListasLei listas[] = {
        {TLeiPlanejamento::PPA,
         Q("\rNão foi encontrado nenhuma Audiência para o envio da PPA!\r    -- Crie uma Audiência em  -> Modulo "
           "e-Talvor -> Configurações Iniciais -> Audiência "),
         Q("Exportando Audiencias..."), Q("SUBSTRING(A.ARQUIVO_DESCRICAO FROM 1 FOR 80)"),
         Q("A.TIPO_PUBLICIDADE = 1 AND A.EMPRESA = :CHAVE"), QString(), Q("Exportando Anexos..."),
         Q("T.TIPO_PUBLICIDADE = 1"), false, QString(), Q("Exportando Publicidades...")},
        {TLeiPlanejamento::LDO,
         Q("Não foi encontrado nenhuma Audiência para o envio da LDO!\r    -- Crie uma Audiência em  -> Modulo "
           "e-Talvor -> Configurações Iniciais -> Audiência "),
         Q("Exportando Audiencias..."), descricao, Q("A.TIPO_PUBLICIDADE = 2 AND A.EMPRESA = :CHAVE"),
         Q("Não foi encontrado nenhuma Publicidade para a LDO!\r") + kCriePublicidade, Q("Exportando Documentos..."),
         Q("T.TIPO_PUBLICIDADE = 2"), false, QString(), Q("Exportando Publicidades...")},
        {TLeiPlanejamento::LOA,
         Q("\rNão foi encontrado nenhuma Audiência para o envio da LOA!\r    -- Crie uma Audiência em  -> Modulo "
           "e-Talvor -> Configurações Iniciais -> Audiência "),
         Q("Exportando Audiências..."), descricao, Q("A.TIPO_PUBLICIDADE = 3 AND A.EMPRESA = :CHAVE"),
         Q("\rNão foi encontrado nenhum Documento para a LOA!\r") + kCriePublicidade, Q("Exportando Documentos..."),
         Q("T.TIPO_PUBLICIDADE = 3"), false, Q("\rNão foi encontrado nenhuma Publicidade para a LOA!") + kCriePublicidade,
         Q("Exportando Publicidade...")},
        {TLeiPlanejamento::AlteracaoOrcamentaria, QString(), QString(), descricao,
         Q("A.TIPO_PUBLICIDADE = 4 AND A.FK_CADDECRETO = :CHAVE"),
         Q("Não foi encontrado nenhum Documento para as Alterações Orçamentarias com o numero do Decreto!\r")
             + kCriePublicidade,
         Q("Exportando Documentos..."), Q("T.TIPO_PUBLICIDADE = 4  AND FK_CADDECRETO = :CHAVE"), false,
         Q("Não foi encontrado nenhuma Publidade para as Alterações Orçamentarias com a mesma data do decreto!\r")
             + kCriePublicidade,
         Q("Exportando Publicidades...")},
        {TLeiPlanejamento::AlteracaoPPA, QString(), QString(), descricao,
         Q("A.TIPO_PUBLICIDADE = 5 AND A.FK_PPA_CADASTRO = :CHAVE"), QString(), Q("Exportando Documentos..."),
         Q("T.TIPO_PUBLICIDADE = 5 AND T.FK_PPA_CADASTRO = :CHAVE"), true, QString(), Q("Exportando Publicidades...")},
    };
    // The search compares the lei field and not a position, so the order of the rows is free.
    for (const TListasLei& l : listas)
        if (l.lei == lei)
            return l;
    // Reached when an enum value has no row, for example a new law added to TLeiPlanejamento but
    // not to the table.
    throw std::logic_error("lei de planejamento desconhecida");
}

// The key parameter, for the conditions that name it.
ParamList parametrosChave(const QString& condicao, const QVariant& chave)
{
    // The act conditions of PPA, LDO and LOA name no :CHAVE, so their key is dropped here and the
    // caller's aChave has no effect on those lists.
    if (!condicao.contains(Q(":CHAVE")))
        return {};
    return {{Q("CHAVE"), chave}};
}

} // namespace

// Example: "1", "N", "2035" takes "035" from the project code and gives "01" + "0035" = "010035";
// with "S" the result is just "1".
QString TEtalvorJsonPlanejamento::CodigoAcao(const QString& aTipoAcao, const QString& aApenasAcao,
                                            const QString& aProjAtiv)
{
    if (aApenasAcao == Q("S"))
        return aTipoAcao;
    // mid counts from 0, so this skips the first character of the code and takes up to three more.
    // A one-character code gives an empty number.
    return CodigoAcaoNumero(aTipoAcao, aProjAtiv.mid(1, 3));
}

QString TEtalvorJsonPlanejamento::CodigoAcaoNumero(const QString& aTipoAcao, const QString& aNumeroAcao)
{
    return ZerosEsquerda(2, aTipoAcao) + ZerosEsquerda(4, aNumeroAcao);
}

void TEtalvorJsonPlanejamento::GravaReciboLei(const QString& aTipo)
{
    const TTipoProtocolo* tipo = TipoProtocolo(aTipo);
    // An unknown kind is a programming error, so it throws before any receipt is written.
    if (!tipo)
        throw std::logic_error(("Tipo de protocolo ausente: " + aTipo).toStdString());
    TProtocoloTCE(*Conexao()).GravaRecibo(*tipo, ReciboDoEnvio());
}

void TEtalvorJsonPlanejamento::Progresso(int aTotal, int aAtual, const QString& aTexto)
{
    AtualizaPB(FProgresso, aTotal, aAtual, FLabel, aTexto);
}

void TEtalvorJsonPlanejamento::ProgressoEnvio()
{
    // One of one fills the bar: the send is a single step with no rows to count.
    Progresso(1, 1, Q("Enviando Json(Isto pode levar varios minutos)..."));
}

Json::Value TEtalvorJsonPlanejamento::Audiencias(TLeiPlanejamento aLei, QStringList& aMensagensRetorno,
                                                 int& aQuantidade)
{
    const TListasLei& l = listasDe(aLei);
    // The empty message doubles as the mark of a kind without hearings. Blanking the text of PPA,
    // LDO or LOA would therefore make this throw.
    if (l.audienciaSemRegistro.isEmpty())
        throw std::logic_error("lista de audiências só das leis");
    TFDQuery q;
    // The enum's number goes straight into TIPO_AUDIENCIA, so renumbering TLeiPlanejamento would
    // select other rows. A hearing without a date is left out, because comparing a null year is
    // never true.
    AbreQuery(q,
              Q("SELECT PK_ETALVOR_AUDIENCIA, DT_AUDIENCIA, DT_PRIMEIRA_CONVOCACAO, LOCAL_AUDIENCIA, NOME_COMUNICACAO, "
                "TIPO_MEIO_COMUNICACAO FROM ETALVOR_AUDIENCIA "
                "WHERE TIPO_AUDIENCIA = :TIPO AND EXTRACT(YEAR FROM DT_AUDIENCIA) >= :ANO "
                "ORDER BY PK_ETALVOR_AUDIENCIA"),
              {{Q("TIPO"), static_cast<int>(aLei)}, {Q("ANO"), kPrimeiroAnoAudiencias}});
    // The count is replaced, not added to, and it is set before the loop because the progress
    // steps use it as their total.
    aQuantidade = q.RecordCount();
    if (aQuantidade == 0)
        aMensagensRetorno.append(l.audienciaSemRegistro);
    // Created as an array so that a query without rows gives [] and not null.
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r =
            TRegistroEtalvor::DaLinhaAtual(q, Q("PK_ETALVOR_AUDIENCIA ") + q.FieldByName(Q("PK_ETALVOR_AUDIENCIA")).AsString());
        Json::Value a = Json::Value::object();
        a["dataAudiencia"] = Json::Text(r.Data(Q("DT_AUDIENCIA")));
        a["dataPrimeiraConvocacao"] = Json::Text(r.Data(Q("DT_PRIMEIRA_CONVOCACAO")));
        a["localAudiencia"] = Json::Text(r.Texto(Q("LOCAL_AUDIENCIA")));
        a["nomeVeiculoComunicacao"] = Json::Text(r.Texto(Q("NOME_COMUNICACAO")));
        a["tipoMeioComunicacao"] = Json::Int(r.Inteiro(Q("TIPO_MEIO_COMUNICACAO")));
        lista.push_back(std::move(a));
        Progresso(aQuantidade, q.RecNo(), l.audienciaProgresso);
    }
    return lista;
}

Json::Value TEtalvorJsonPlanejamento::Documentos(TLeiPlanejamento aLei, const QVariant& aChave,
                                                 QStringList& aMensagensRetorno, int& aQuantidade)
{
    const TListasLei& l = listasDe(aLei);
    TFDQuery q;
    // The alias is needed because PPA selects a SUBSTRING expression, while the loop reads the
    // column as ARQUIVO_DESCRICAO for all laws. The text joined in comes from the fixed table; the
    // key travels as a parameter.
    AbreQuery(q,
              Q("SELECT A.ID_ANEXOS, A.ID_FX_ARQUIVO, A.ID_FX_PASTA, A.ARQUIVO_TIPO, ") + l.documentoDescricao
                  + Q(" AS ARQUIVO_DESCRICAO, A.ARQUIVO FROM TRANSP_ATOS_PUBLICACOES A WHERE ") + l.documentoCondicao
                  + Q(" ORDER BY A.ID_ANEXOS"),
              parametrosChave(l.documentoCondicao, aChave));
    aQuantidade = q.RecordCount();
    // PPA and the plan change have no message here, so an empty document list passes silently for
    // them.
    if (aQuantidade == 0 && !l.documentoSemRegistro.isEmpty())
        aMensagensRetorno.append(l.documentoSemRegistro);
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r =
            TRegistroEtalvor::DaLinhaAtual(q, Q("ID_ANEXOS ") + q.FieldByName(Q("ID_ANEXOS")).AsString());
        Json::Value d = Json::Value::object();
        // Stays empty for a document stored in the row, which is how the end of the loop knows
        // there is no file to delete.
        QString baixado;
        if (!r.Vazio(Q("ID_FX_ARQUIVO"))) {
            baixado = BaixaArquivoFluxo(r.Texto(Q("ID_FX_ARQUIVO")), r.Texto(Q("ARQUIVO_TIPO")), aMensagensRetorno);
            // A failed download still produces an element, so the array keeps one entry per row
            // and matches aQuantidade.
            d["arquivo"] = Json::Text(baixado.isEmpty() ? QString() : ArquivoParaBase64(baixado));
        } else {
            // QBuffer keeps a pointer to this array and not a copy, so the bytes need a named
            // variable that outlives the stream.
            QByteArray conteudo = r.Parametro(Q("ARQUIVO")).toByteArray();
            QBuffer stream(&conteudo);
            d["arquivo"] = Json::Text(StreamParaBase64(&stream));
        }
        // The extension is added after the PPA cut, so it survives: an 80-character description
        // with type "pdf" gives a name of 84 characters.
        d["nomeArquivo"] = Json::Text(r.Texto(Q("ARQUIVO_DESCRICAO")) + u'.' + r.Texto(Q("ARQUIVO_TIPO")));
        lista.push_back(std::move(d));
        // The encoding above reads the file by its path, so the file can go only after "arquivo"
        // is filled.
        if (!baixado.isEmpty())
            QFile::remove(baixado);
        Progresso(aQuantidade, q.RecNo(), l.documentoProgresso);
    }
    return lista;
}

Json::Value TEtalvorJsonPlanejamento::Publicidades(TLeiPlanejamento aLei, const QVariant& aChave,
                                                   QStringList& aMensagensRetorno, int& aQuantidade)
{
    const TListasLei& l = listasDe(aLei);
    TFDQuery q;
    AbreQuery(q,
              Q("SELECT T.ID_ANEXOS, T.DATA_PUBLICACAO, T.VEICULO_PUBLICACAO, T.NUMERO, T.TIPO_MEIO_COMUNICACAO, T.URL "
                "FROM TRANSP_ATOS_PUBLICACOES T WHERE ")
                  + l.publicidadeCondicao + Q(" ORDER BY T.ID_ANEXOS"),
              parametrosChave(l.publicidadeCondicao, aChave));
    aQuantidade = q.RecordCount();
    // Only LOA and the budget change complain about missing acts; for the other kinds the table
    // leaves this text empty.
    if (aQuantidade == 0 && !l.publicidadeSemRegistro.isEmpty())
        aMensagensRetorno.append(l.publicidadeSemRegistro);
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r =
            TRegistroEtalvor::DaLinhaAtual(q, Q("ID_ANEXOS ") + q.FieldByName(Q("ID_ANEXOS")).AsString());
        Json::Value p = Json::Value::object();
        p["dataPublicacao"] = Json::Text(r.Data(Q("DATA_PUBLICACAO")));
        p["nomeVeiculoComunicacao"] = Json::Text(r.Texto(Q("VEICULO_PUBLICACAO")));
        // The plan change sends NUMERO as it is. The others reduce it to digits and keep two:
        // "07/2025" gives "07", sent as 7.
        if (l.sequencialInteiro)
            p["numeroSequencial"] = Json::Int(r.Inteiro(Q("NUMERO")));
        else
            p["numeroSequencial"] =
                Json::Int(r.InteiroDe(PegaNumero(r.Texto(Q("NUMERO"))).left(2), Q("numeroSequencial (NUMERO)")));
        p["tipoMeioComunicacao"] = Json::Int(r.Inteiro(Q("TIPO_MEIO_COMUNICACAO")));
        p["urlPublicidade"] = Json::Text(r.Texto(Q("URL")));
        lista.push_back(std::move(p));
        Progresso(aQuantidade, q.RecNo(), l.publicidadeProgresso);
    }
    return lista;
}
