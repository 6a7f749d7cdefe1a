/*
 * Holds the queries behind the settings screens and the rules for writing them back. A constructor
 * settles the connections and the client record, then Inicializa builds the queries and attaches
 * their handlers: AfterOpen marks key and editable fields, BeforePost applies the business rules.
 * TrocaTs opens the list of one tab, edits gather as pending changes, and Salvar sends them;
 * themes have their own open, edit and save path. FEmpresa and FPKTipoAcao carry the current
 * entity and action between calls, so they must be set before persons or themes are added.
 */
#include "config/DmConfiguracoes.h"

#include "data/AppException.h"
#include "data/CadCli.h"
#include "data/DmFD.h"
#include "data/Tdm.h"
#include "reporting/core/DmeTalvor.h"

#include <QRegularExpression>

namespace {

QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

// Only these fields of a list are written back, by these key fields.
void ChavesEColunas(DataSet& q, const QStringList& aChaves, const QStringList& aEditaveis)
{
    // Has to run after each opening, because it works on the fields of the open query. A field
    // named in both lists is key and written column at once; one named in neither is shown
    // read-only.
    for (Field* f : q.AllFields()) {
        f->InKey = aChaves.contains(f->FieldName(), Qt::CaseInsensitive);
        f->InUpdate = aEditaveis.contains(f->FieldName(), Qt::CaseInsensitive);
        f->ReadOnly = !aEditaveis.contains(f->FieldName(), Qt::CaseInsensitive) && !f->InKey;
    }
}

// The position is the stored code less one: "Criação" is 1 and "Extinção" is 3. Reordering the
// list would change the meaning of stored rows.
const QStringList kTiposTema = {Q("Criação"), Q("Alteração"), Q("Extinção"),
                                Q("Desativação Por Questões de Sistema/Correção"),
                                Q("Correção de Dados/ Complementação de Informação")};

} // namespace

// ---- Code lists -------------------------------------------------------------------------------

QString TextoTipoTema(const QVariant& aTipo)
{
    if (aTipo.isNull())
        return QString();
    bool ok = false;
    const int t = aTipo.toInt(&ok);
    // A value that is not a number, or lies outside 1 to 5, gives an empty text instead of
    // reaching past the list.
    return ok && t >= 1 && t <= 5 ? kTiposTema.at(t - 1) : QString();
}

QVariant TipoTemaDoTexto(const QString& aTexto)
{
    // The match is exact, accents and spaces included. "Alteração" is at index 1 and gives 2; a
    // text not in the list gives a null value, not 0.
    const int i = kTiposTema.indexOf(aTexto);
    return i < 0 ? QVariant() : QVariant(i + 1);
}

QString TextoEnviouTema(const QVariant& aEnviou)
{
    if (aEnviou.isNull())
        return QString();
    // Null was answered above with an empty text, so here any value other than 2 reads as "Não".
    return aEnviou.toInt() == 2 ? Q("Sim") : Q("Não");
}

QString TextoEnviouAltTema(const QVariant& aEnviouAlt)
{
    if (aEnviouAlt.isNull())
        return QString();
    // Stricter than TextoEnviouTema: only 1 and 2 have a text, and other values show as empty.
    switch (aEnviouAlt.toInt()) {
    case 1: return Q("Não");
    case 2: return Q("Sim");
    default: return QString();
    }
}

const QStringList& TextosEscolaridade()
{
    // Built once, on the first call. The conversions below go by position and not by the number in
    // the text, so each entry must stay at its number less one.
    static const QStringList l = {
        Q("01 - FUNDAMENTAL - INCOMPLETO"),
        Q("02 - FUNDAMENTAL - COMPLETO"),
        Q("03 - MÉDIO - INCOMPLETO"),
        Q("04 - MÉDIO - COMPLETO"),
        Q("05 - SUPERIOR - INCOMPLETO"),
        Q("06 - SUPERIOR - COMPLETO"),
        Q("07 - PÓS-GRADUAÇÃO (LATO SENSO) - INCOMPLETO"),
        Q("08 - PÓS-GRADUAÇÃO (LATO SENSO) - COMPLETO"),
        Q("09 - PÓS-GRADUAÇÃO (STRICTO SENSU, NÍVEL MESTRADO) - INCOMPLETO"),
        Q("10 - PÓS-GRADUAÇÃO (STRICTO SENSU, NÍVEL MESTRADO) - COMPLETO"),
        Q("11 - PÓS-GRADUAÇÃO (STRICTO SENSU, NÍVEL DOUTOR) - INCOMPLETO"),
        Q("12 - PÓS-GRADUAÇÃO (STRICTO SENSU, NÍVEL DOUTOR) - COMPLETO")};
    return l;
}

QString EscolaridadeDoTexto(const QString& aTexto)
{
    const int i = TextosEscolaridade().indexOf(aTexto);
    // The code comes out without a leading zero: the text beginning with "06" is at index 5 and
    // gives "6".
    return i < 0 ? QString() : QString::number(i + 1);
}

QString TextoEscolaridade(const QString& aValor)
{
    bool ok = false;
    // Takes "6", "06" and " 06 " alike; anything outside 1 to 12 gives an empty text.
    const int v = aValor.trimmed().toInt(&ok);
    return ok && v >= 1 && v <= 12 ? TextosEscolaridade().at(v - 1) : QString();
}

const QStringList& TiposResponsavel()
{
    static const QStringList l = {Q("1 - Gestor/Ordenador Despesa"), Q("2 - Gestor"), Q("3 - Ordenador de Despesa"),
                                  Q("4 - Contador"), Q("5 - Controle Interno"), Q("6 - Jurídico"), Q("7 - Outros")};
    return l;
}

const QStringList& TiposProvimento()
{
    static const QStringList l = {Q("1 - Efetivo Cargo"), Q("2 - Cargo Comissão"), Q("3 - Tercerizado PF"),
                                  Q("4 - Terceirzado PJ")};
    return l;
}

const QStringList& UFs()
{
    static const QStringList l = {Q("AC"), Q("AL"), Q("AP"), Q("AM"), Q("BA"), Q("CE"), Q("DF"), Q("ES"), Q("GO"),
                                  Q("MA"), Q("MT"), Q("MS"), Q("MG"), Q("PA"), Q("PB"), Q("PR"), Q("PE"), Q("PI"),
                                  Q("RJ"), Q("RN"), Q("RS"), Q("RO"), Q("RR"), Q("SC"), Q("SP"), Q("SE"), Q("TO")};
    return l;
}

QString CategoriaTCEComMascara(const QString& aTexto)
{
    static const QRegularExpression oito(Q("^\\d{8}$"));
    if (!oito.match(aTexto).hasMatch())
        return aTexto;
    // 33903001 becomes 3.3.90.30.01. A text that already has its dots fails the eight-digit test
    // and comes back unchanged, so applying the mask twice does no harm.
    return aTexto.mid(0, 1) + u'.' + aTexto.mid(1, 1) + u'.' + aTexto.mid(2, 2) + u'.' + aTexto.mid(4, 2) + u'.'
           + aTexto.mid(6, 2);
}

// ---- Life cycle -------------------------------------------------------------------------------

TdmConfiguracoes::TdmConfiguracoes(Connection* aCnx, TCadCli* aCadCli, Connection* aCnxAnt)
    : FCnx(aCnx ? aCnx : (DmFDPtr() ? DmFD().FDCnx.get() : dm().Conexao.get()))
    , FCnxAnt(aCnxAnt ? aCnxAnt : (dmPtr() ? dm().ConexaoAnt.get() : nullptr))
    , FCadCli(aCadCli ? aCadCli : (dmPtr() ? dm().CadCli.get() : nullptr))
{
    // The connections used here are borrowed: the ones passed in win over those of the shared
    // modules. The previous exercise's connection and the client record may both stay null.
    // Inicializa comes last because it builds the queries on FCnx and FCnxAnt.
    Inicializa();
}

TdmConfiguracoes::TdmConfiguracoes(const ConnectionParams& aAtual, const ConnectionParams& aAnterior)
    : FCnxPropria(std::make_unique<TFDConnection>())
    , FCnxAntPropria(std::make_unique<TFDConnection>())
{
    // These two connections belong to the object; FCnx and FCnxAnt only point at them, so the rest
    // of the class need not know who owns them.
    FCnxPropria->setParams(aAtual);
    FCnxAntPropria->setParams(aAnterior);
    FCnx = FCnxPropria.get();
    FCnxAnt = FCnxAntPropria.get();
    // Read now and captured by value, so the handler works with the number of the session that
    // made the object.
    const int numeroDB = NumeroDBSessao();
    // Set before the connection is opened, otherwise the first attachment would go without its _DB
    // context.
    FCnxPropria->afterConnect = [numeroDB](Connection& c) {
        try {
            c.execute(Q("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :VALOR)"), {{Q("VALOR"), QString::number(numeroDB)}});
        } catch (const DbError&) {
            // databases without the context procedure work without a context
        }
    };
    // The client record reads the exercise only from a connected database.
    FCnxPropria->open();
    // Made before Inicializa, and held by the object while FCadCli points at it.
    FCadCliProprio = std::make_unique<TCadCli>(FCnx, -1);
    FCadCli = FCadCliProprio.get();
    Inicializa();
}

TdmConfiguracoes::TdmConfiguracoes(const ConnectionParams& aAtual)
    : FCnxPropria(ConexaoPropria(aAtual, NumeroDBSessao(), [] { return ZOMP_Usuario; }))
{
    // The same order as in the constructor above: the pointer, the opening, the client record, and
    // Inicializa last.
    FCnx = FCnxPropria.get();
    FCnxPropria->open();
    FCadCliProprio = std::make_unique<TCadCli>(FCnx, -1);
    FCadCli = FCadCliProprio.get();
    Inicializa();
}

TdmConfiguracoes::~TdmConfiguracoes()
{
    // Pending changes are dropped and the queries closed while the connections still exist; _dm,
    // which was built on FCnx, goes before an owned connection is released with the members.
    FechaQry();
    _dm.reset();
}

void TdmConfiguracoes::Inicializa()
{
    _dm = std::make_unique<TdmeTalvor>(FCnx);
    auto nova = [this](const char* nome) {
        // Each query made by this helper runs on the current connection; sqlAuxExercicio below is
        // built separately because it runs on the previous exercise's.
        auto q = std::make_unique<TFDQuery>(FCnx);
        q->Name = Q(nome);
        return q;
    };
    qryEntidades = nova("qryEntidades");
    qryUnidadeOrc = nova("qryUnidadeOrc");
    qryTipoAcao = nova("qryTipoAcao");
    qryTemaTransversal = nova("qryTemaTransversal");
    qryResp = nova("qryResp");
    qryRetencao = nova("qryRetencao");
    qryEmpenhoOR = nova("qryEmpenhoOR");
    qryComparaInf = nova("qryComparaInf");
    qryProtocoloTCE = nova("qryProtocoloTCE");
    qryCondiaTCE = nova("qryCondiaTCE");
    qryCadlic = nova("qryCadlic");
    sqlAuxExercicio = std::make_unique<TFDQuery>(FCnxAnt);
    sqlAuxExercicio->Name = Q("sqlAuxExercicio");
    // Unlike the lists that wait for ApplyUpdates, this query keeps no pending changes.
    sqlAuxExercicio->CachedUpdates = false;
    tblDocumentos = std::make_unique<MemDataSet>();
    tblDocumentos->Name = Q("tblDocumentos");

    // Four columns are written back to TABEMPRESA, by EMPRESA; NOME is in the list for display and
    // stays read-only.
    qryEntidades->AfterOpen = [](DataSet& q) {
        ChavesEColunas(q, {Q("EMPRESA")}, {Q("COD_UNID"), Q("CODLO_TCE"), Q("TOKEN_TCE"), Q("TOKEN_TCE_HOMOLOGACAO")});
    };
    qryEntidades->SetUpdateTable(Q("TABEMPRESA"));
    qryUnidadeOrc->AfterOpen = [](DataSet& q) { ChavesEColunas(q, {Q("PK_TABUNIDADE")}, {Q("CODETALVOR")}); };
    qryUnidadeOrc->SetUpdateTable(Q("TABUNIDADE"));
    qryTipoAcao->AfterOpen = [](DataSet& q) {
        ChavesEColunas(q, {Q("PK_TCEKV_TIPOACAO")},
                       {Q("TIPOACAO"), Q("NATPOLITICA"), Q("TIPO"), Q("ENVIOU_ALT"), Q("APENAS_ACAO")});
    };
    qryTipoAcao->SetUpdateTable(Q("TCEKV_TIPOACAO"));
    // The political-nature rule: a nature other than the stored one is a change to report (TIPO 2,
    // ENVIOU_ALT 1); back to the stored one, ENVIOU_ALT is as stored again.
    qryTipoAcao->BeforePost = [](DataSet& q) {
        Field& nat = q.FieldByName(Q("NATPOLITICA"));
        // A new row has no stored nature to compare with, so its values are left as entered.
        if (q.State() == DataSetState::Insert)
            return;
        // With 1 stored, choosing 3 marks the row as a change to report, and choosing 1 again
        // brings back the stored ENVIOU_ALT. The comparison is with the stored value, not with the
        // previous edit. A post that touches only other columns also takes the second branch.
        if (nat.AsString() != dbvalue::toString(nat.OldValue())) {
            q.FieldByName(Q("TIPO")).SetValue(2);
            q.FieldByName(Q("ENVIOU_ALT")).SetValue(1);
        } else {
            q.FieldByName(Q("ENVIOU_ALT")).SetValue(q.FieldByName(Q("ENVIOU_ALT")).OldValue());
        }
    };
    // The calculated texts are added before the query is opened; three characters are enough for
    // "Sim" and "Não".
    qryTemaTransversal->AddCalcField(Q("ENVIOU_DESC"), FieldType::VarChar, 3);
    qryTemaTransversal->AddCalcField(Q("ENVIOU_ALT_DESC"), FieldType::VarChar, 3);
    qryTemaTransversal->OnCalcFields = [](DataSet& q) {
        q.FieldByName(Q("ENVIOU_DESC")).SetValue(TextoEnviouTema(q.FieldByName(Q("ENVIOU")).Value()));
        q.FieldByName(Q("ENVIOU_ALT_DESC")).SetValue(TextoEnviouAltTema(q.FieldByName(Q("ENVIOU_ALT")).Value()));
    };
    qryTemaTransversal->SetUpdateTable(Q("TCEKV_TEMA_TRANSVERSAIS"));
    // The key is also among the written columns because IncluiTema fills it in for a new row, so
    // the insert has to carry it.
    qryTemaTransversal->AfterOpen = [](DataSet& q) {
        ChavesEColunas(q, {Q("PK_TCEKV_TEMA_TRANSVERSAIS")},
                       {Q("PK_TCEKV_TEMA_TRANSVERSAIS"), Q("DB"), Q("FK_TCEKV_TIPOACAO"), Q("CODTRANSVERSAL"), Q("TIPO"),
                        Q("ENVIOU"), Q("ENVIOU_ALT")});
    };
    qryResp->SetUpdateTable(Q("RESPONSAVEIS"));
    // Persons are written by their row key where the table has one, else by their code.
    qryResp->AfterOpen = [](DataSet& q) {
        // The list is a SELECT *, so the columns depend on the table found in the database, and
        // the key is chosen at each opening.
        const QString chave = q.FindField(Q("PK_RESPONSAVEIS")) ? Q("PK_RESPONSAVEIS") : Q("CODIGO");
        for (Field* f : q.AllFields()) {
            f->InKey = f->FieldName() == chave;
            // Every column is written here, unlike the other lists, since the whole person is
            // edited.
            f->InUpdate = true;
        }
    };
    qryRetencao->SetUpdateTable(Q("RECDIS"));
    qryRetencao->AfterOpen = [](DataSet& q) { ChavesEColunas(q, {Q("PK_RECDIS")}, {Q("COD_TCE")}); };
    // The list joins DESPES with DESDIS, so the table to write has to be named; CATEC_ANT2, by
    // PK_DESPES, is what goes back.
    qryEmpenhoOR->SetUpdateTable(Q("DESPES"));
    qryEmpenhoOR->AfterOpen = [](DataSet& q) { ChavesEColunas(q, {Q("PK_DESPES")}, {Q("CATEC_ANT2")}); };
    qryEmpenhoOR->BeforePost = [](DataSet& q) {
        Field& c = q.FieldByName(Q("CATEC_ANT2"));
        const QString comMascara = CategoriaTCEComMascara(c.AsString());
        // Set only when the mask changes the text, so a value already in its final form is not
        // assigned again.
        if (comMascara != c.AsString())
            c.SetValue(comMascara);
    };
    qryProtocoloTCE->SetUpdateTable(Q("TCE_PROTOCOLO"));
    qryCondiaTCE->SetUpdateTable(Q("CONDIA_TCE"));
}

int TdmConfiguracoes::Exercicio() const
{
    // 0 means that there is no client record to ask.
    return FCadCli ? FCadCli->Exercicio().toInt() : 0;
}

void TdmConfiguracoes::Aguarde(bool aVisivel, const QString& aTitulo, int aParte, int aTotal)
{
    // A callback set by the owner takes the place of the main module's notice; with neither of
    // them the call does nothing, which lets the class run without a screen.
    if (FAguarde)
        FAguarde(aVisivel, aTitulo, aParte, aTotal);
    else if (Tdm* d = dmPtr())
        d->ShowCarregando(aVisivel, aTitulo, aParte, aTotal, 12);
}

void TdmConfiguracoes::Mensagem(const QString& aTexto, TTipoMensagem aTipo)
{
    if (FMensagens)
        FMensagens->Mensagem(aTexto, aTipo);
}

bool TdmConfiguracoes::Pergunta(const QString& aTexto, bool aPadrao)
{
    // With nobody to ask, the caller's default is the answer. ExcluirTema passes false, so without
    // a screen no theme is removed.
    return FMensagens ? FMensagens->Pergunta(aTexto) : aPadrao;
}

void TdmConfiguracoes::Log(const QString& aLinha)
{
    if (FMEMOLog)
        FMEMOLog->AddLine(aLinha);
}

void TdmConfiguracoes::Progresso()
{
    if (FProgresso)
        FProgresso();
}

// ---- Frame ------------------------------------------------------------------------------------

void TdmConfiguracoes::TrocaTs(const QString& vNome)
{
    // Each branch closes its query before changing the SQL, so calling it again for the same tab
    // reads the list afresh. An unknown name does nothing.
    if (vNome == Q("ENTIDADE")) {
        qryEntidades->Close();
        // An entity without DATA_EXT counts as active because the missing date is read as today.
        // One that ends today is still listed, one that ended yesterday is not.
        qryEntidades->SetSQL(Q("SELECT A.EMPRESA, A.NOME, A.COD_UNID, A.CODLO_TCE, A.TOKEN_TCE, A.TOKEN_TCE_HOMOLOGACAO "
                               "FROM TABEMPRESA A WHERE COALESCE(A.DATA_EXT, CURRENT_DATE) >= CURRENT_DATE ")
                             + _dm->GET_FILTRO_ENTIDADE(Q("A"), Q("AND")) + Q(" ORDER BY A.NOME"));
        qryEntidades->Open();
    } else if (vNome == Q("UNIDADE")) {
        // The filter is written against the name TABEMPRESA, so each subquery below has to join
        // that table without an alias.
        const QString f = _dm->GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND"));
        // Builds one EXISTS test: some row of the given table refers to the unit and belongs to an
        // entity the filter lets through.
        auto existe = [&f](const QString& tabela, const QString& ligacao) {
            return Q("EXISTS(SELECT 1 FROM ") + tabela + Q(" X INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = X.EMPRESA WHERE ")
                   + ligacao + f + Q(")");
        };
        qryUnidadeOrc->Close();
        // A unit is listed when at least one of the tables uses it. The DESPES test goes by the
        // unit code in CODLO_ANT instead of a key, and IS NOT DISTINCT FROM makes two null DB
        // values count as equal, which a plain = would not.
        qryUnidadeOrc->SetSQL(
            Q("SELECT T.PK_TABUNIDADE, T.CODLO, T.NOME, T.CODETALVOR FROM TABUNIDADE T WHERE T.PODER <> '99' AND (")
            + existe(Q("DESDIS"), Q("X.FK_TABUNIDADE = T.PK_TABUNIDADE")) + Q(" OR ")
            + existe(Q("PPA_ACOES"), Q("X.FK_TABUNIDADE = T.PK_TABUNIDADE")) + Q(" OR ")
            + Q("EXISTS(SELECT 1 FROM DESPES D INNER JOIN DESDIS X ON X.PK_DESDIS = D.FK_DESDIS "
                "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = X.EMPRESA WHERE D.CODLO_ANT = T.CODLO "
                "AND D.DB IS NOT DISTINCT FROM T.DB AND X.BALCO LIKE '3211%'")
            + f + Q(") OR ") + existe(Q("RECDIS"), Q("X.FK_TABUNIDADE = T.PK_TABUNIDADE")) + Q(" OR ")
            + existe(Q("DESORC"), Q("X.FK_TABUNIDADE = T.PK_TABUNIDADE")) + Q(" OR ")
            + existe(Q("RECORC"), Q("X.FK_TABUNIDADE = T.PK_TABUNIDADE")) + Q(") ORDER BY T.CODLO"));
        qryUnidadeOrc->Open();
    } else if (vNome == Q("TIPOACAO")) {
        // Called before the list is opened, so that the SELECT reads the table as this call leaves
        // it.
        _dm->VerificaTipoAcao();
        qryTipoAcao->Close();
        qryTipoAcao->SetSQL(Q("SELECT PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, PROJATIV, FUNCAO, SUBFUNCAO, TIPOACAO, "
                              "NATPOLITICA, TIPO, ENVIOU_ALT, APENAS_ACAO FROM TCEKV_TIPOACAO ORDER BY PROJATIV, PROGRAMA"));
        qryTipoAcao->Open();
    } else if (vNome == Q("RETENCAO")) {
        qryRetencao->Close();
        // Only rows whose FICHA is used in DESCSUB or DESCEMP are listed. The LEFT JOIN keeps a
        // row whose code is not in RECTAB, with an empty RECEITA.
        qryRetencao->SetSQL(Q("SELECT DISTINCT R.PK_RECDIS, R.EMPRESA, R.FICHA, R.FONINDUSO || R.FONGRUPO AS FONTE, "
                              "T.NOMRE AS RECEITA, R.COD_TCE FROM RECDIS R LEFT JOIN RECTAB T ON T.CODRE = R.CODRE "
                              "WHERE (EXISTS(SELECT 1 FROM DESCSUB S WHERE S.FICHA = R.FICHA) "
                              "OR EXISTS(SELECT 1 FROM DESCEMP E WHERE E.FICHA = R.FICHA)) ORDER BY R.EMPRESA, R.FICHA"));
        qryRetencao->Open();
    } else if (vNome == Q("EMPENHOOR")) {
        // Joined on the allocation's key and written back by the commitment's key: a ficha number
        // repeats across entities and databases, a key does not.
        qryEmpenhoOR->Close();
        // NOT EXISTS drops a commitment only when its EXTRA row has a BALCO other than 321101; one
        // whose allocation has no EXTRA row stays in. Commitments with a value of zero or less are
        // left out.
        qryEmpenhoOR->SetSQL(Q("SELECT A.PK_DESPES, B.EMPRESA, A.PKEMP, A.NEMPG, B.CODLO, B.CFPRO, A.CATEC, A.FICHA, "
                               "A.VADEM, A.CATEC_ANT2, A.ANO_RESTO FROM DESPES A "
                               "INNER JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
                               "WHERE NOT EXISTS(SELECT 1 FROM EXTRA X WHERE X.PK_EXTRA = B.FK_EXTRA AND X.BALCO <> '321101') "
                               "AND A.VADEM > 0 ")
                             + _dm->GET_FILTRO_ENTIDADE(Q("B"), Q("AND")) + Q(" ORDER BY B.EMPRESA, A.NEMPG"));
        qryEmpenhoOR->Open();
    }
}

int TdmConfiguracoes::AplicaQuery(TFDQuery& q)
{
    // Returns 0 when there is nothing to write or the write succeeded. A database error does not
    // leave the method: it goes to TrataErroBanco, and the query's change count is returned for
    // Salvar.
    if (!q.UpdatesPending())
        return 0;
    try {
        q.ApplyUpdates();
        return 0;
    } catch (const DbError& e) {
        TrataErroBanco(e.message());
        return q.ChangeCount();
    }
}

// New persons take their code from the largest in the table; when another session took the same
// code meanwhile, the codes of the new rows are taken again and the write is retried.
int TdmConfiguracoes::AplicaResponsaveis()
{
    if (!qryResp->UpdatesPending())
        return 0;
    // At most four writes: the first and three more after new codes were taken. An error other
    // than a key violation ends the loop at once.
    for (int tentativa = 0;; ++tentativa) {
        try {
            qryResp->ApplyUpdates();
            return 0;
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::KeyViolation || tentativa >= 3) {
                TrataErroBanco(e.message());
                return qryResp->ChangeCount();
            }
        }
        // Without the filter the walk reaches the new persons of every entity, not only those of
        // the one on the screen.
        qryResp->ClearFilter();
        // The largest code is read once and counted up here, because the new rows are not in the
        // table yet. With 40 as the largest stored code, two new persons get 41 and 42.
        int proximo = ProximoCodigoResponsavel();
        for (qryResp->First(); !qryResp->Eof(); qryResp->Next())
            if (qryResp->RowUpdateStatus() == UpdateStatus::Inserted) {
                qryResp->Edit();
                qryResp->FieldByName(Q("CODIGO")).SetValue(proximo++);
                qryResp->Post();
            }
        // The entity's filter is put back before the next attempt; the number is copied so that
        // the filter does not depend on this object.
        const int empresa = FEmpresa;
        qryResp->SetFilter([empresa](DataSet& d) { return d.FieldByName(Q("EMPRESA")).AsInteger() == empresa; });
    }
}

void TdmConfiguracoes::Salvar()
{
    Erros = 0;
    for (TFDQuery* q : {qryUnidadeOrc.get(), qryTipoAcao.get(), qryEntidades.get(), qryResp.get(), qryRetencao.get(),
                        qryEmpenhoOR.get()}) {
        // A tab that was never opened has nothing to save.
        if (!q->Active())
            continue;
        // Posts an edit still in progress, so that the value being typed is among the pending
        // changes.
        q->CheckBrowseMode();
        Erros = q == qryResp.get() ? AplicaResponsaveis() : AplicaQuery(*q);
    }
    // When the comparison is not applied the method ends without either of the two messages below.
    if (qryComparaInf->Active() && !AplicaComparacao())
        return;
    if (Erros != 0) {
        Mensagem(Q("Houve um erro ao salvar as alterações!"), TTipoMensagem::Erro);
        if (qryUnidadeOrc->Active())
            qryUnidadeOrc->CancelUpdates();
    } else {
        Mensagem(Q("Alterações salvas com sucesso!"));
    }
}

void TdmConfiguracoes::FechaQry()
{
    for (TFDQuery* q : {qryEntidades.get(), qryUnidadeOrc.get(), qryTipoAcao.get(), qryTemaTransversal.get(),
                        qryResp.get(), qryRetencao.get(), qryEmpenhoOR.get(), qryComparaInf.get(),
                        qryProtocoloTCE.get(), qryCondiaTCE.get(), sqlAuxExercicio.get(), qryCadlic.get()})
        if (q) {
            // Closing never saves: changes not yet sent by Salvar or SalvarTema are discarded
            // here. The test on q allows for a query that was not built.
            if (q->Active() && q->UpdatesPending())
                q->CancelUpdates();
            q->Close();
        }
}

// ---- Actions and themes -----------------------------------------------------------------------

bool TdmConfiguracoes::RelacionaTipoAcao()
{
    bool ok = true;
    Aguarde(true, Q("Aguarde..."), 0, 0);
    try {
        qryTipoAcao->SortBy(Q("PROJATIV"));
        // The counter moves only when a blank row is filled: with blanks in rows 2 and 5, they get
        // 1 and 2, and the rows that already have a code keep it. The new values stay pending
        // until Salvar.
        int contador = 1;
        for (qryTipoAcao->First(); !qryTipoAcao->Eof(); qryTipoAcao->Next()) {
            if (!qryTipoAcao->FieldByName(Q("TIPOACAO")).AsString().trimmed().isEmpty())
                continue;
            qryTipoAcao->Edit();
            qryTipoAcao->FieldByName(Q("TIPOACAO")).SetValue(QString::number(contador));
            qryTipoAcao->FieldByName(Q("APENAS_ACAO")).SetValue(Q("S"));
            qryTipoAcao->Post();
            ++contador;
        }
    } catch (const DbError& e) {
        msgErro = e.message();
        ok = false;
    } catch (const std::exception& e) {
        msgErro = QString::fromUtf8(e.what());
        ok = false;
    }
    // Reached on success and on failure alike, since both catch blocks fall through to it;
    // otherwise the notice would stay on the screen. The error text waits in msgErro.
    Aguarde(false, QString(), 0, 0);
    return ok;
}

void TdmConfiguracoes::NatPoliticaAlterada()
{
    // Posting needs a row in edit, and it is the post that fires the BeforePost rule for the
    // political nature.
    if (qryTipoAcao->State() == DataSetState::Browse)
        qryTipoAcao->Edit();
    qryTipoAcao->Post();
}

void TdmConfiguracoes::AbrirDataSetTema(qint64 aPk)
{
    // Kept because IncluiTema links new themes to this action, so this method has to run before a
    // theme is added.
    FPKTipoAcao = aPk;
    qryTemaTransversal->Close();
    qryTemaTransversal->SetSQL(Q("SELECT PK_TCEKV_TEMA_TRANSVERSAIS, DB, FK_TCEKV_TIPOACAO, CODTRANSVERSAL, TIPO, ENVIOU, "
                                 "ENVIOU_ALT FROM TCEKV_TEMA_TRANSVERSAIS WHERE FK_TCEKV_TIPOACAO = :CODIGO"));
    // Set after the SQL, because the parameter comes from its text.
    qryTemaTransversal->ParamByName(Q("CODIGO")).SetValue(aPk);
    qryTemaTransversal->Open();
}

bool TdmConfiguracoes::PesquisaTema()
{
    // With no chooser set, the code is empty and the call ends just like a cancelled choice, with
    // nothing added.
    const QString codigo = FEscolheCodigo ? FEscolheCodigo(Q("FrmManutencao(TemaTransversal)")) : QString();
    if (codigo.isEmpty())
        return false;
    IncluiTema(codigo);
    return true;
}

void TdmConfiguracoes::IncluiTema(const QString& aCodigo)
{
    qryTemaTransversal->Append();
    qryTemaTransversal->FieldByName(Q("PK_TCEKV_TEMA_TRANSVERSAIS")).SetValue(-1);
    // -1 is also used when there is no client record to give the database number.
    qryTemaTransversal->FieldByName(Q("DB")).SetValue(FCadCli ? FCadCli->GetDB() : -1);
    qryTemaTransversal->FieldByName(Q("CODTRANSVERSAL")).SetValue(aCodigo);
    qryTemaTransversal->FieldByName(Q("FK_TCEKV_TIPOACAO")).SetValue(FPKTipoAcao);
    qryTemaTransversal->Post();
}

bool TdmConfiguracoes::ExcluirTema()
{
    if (!qryTemaTransversal->Active() || qryTemaTransversal->IsEmpty())
        return false;
    // 2 is the sent state, the value TextoEnviouTema shows as "Sim"; such a theme cannot be
    // removed.
    if (qryTemaTransversal->FieldByName(Q("ENVIOU")).AsInteger() == 2) {
        Mensagem(Q("Tema já foi enviado, não é permitida a sua exclusão."), TTipoMensagem::Aviso);
        return false;
    }
    if (!Pergunta(Q("Deseja mesmo remover o tema transversal: ")
                      + qryTemaTransversal->FieldByName(Q("CODTRANSVERSAL")).AsString(),
                  false))
        return false;
    // The removal is a pending change like the others and reaches the table with SalvarTema.
    qryTemaTransversal->Delete();
    return true;
}

bool TdmConfiguracoes::TipoTemaAlterado(const QVariant& aTipoAnterior)
{
    DataSet& q = *qryTemaTransversal;
    if (q.State() == DataSetState::Browse)
        q.Edit();
    const QVariant novo = q.FieldByName(Q("TIPO")).Value();
    // The stored value differs from aTipoAnterior, which is what the row held just before this
    // edit: the stored one decides whether there is a change to report, the previous one is what a
    // refusal puts back.
    const QVariant armazenado = q.FieldByName(Q("TIPO")).OldValue();
    // Type 1 is creation. It is refused once either the theme or its alteration was sent, and the
    // row is posted with its previous type so that it does not stay in edit.
    if (!novo.isNull() && novo.toInt() == 1
        && (q.FieldByName(Q("ENVIOU")).AsInteger() == 2 || q.FieldByName(Q("ENVIOU_ALT")).AsInteger() == 2)) {
        Mensagem(Q("Tema já foi enviado, não pode ser alterado para Criação"), TTipoMensagem::Aviso);
        q.FieldByName(Q("TIPO")).SetValue(aTipoAnterior);
        q.Post();
        return false;
    }
    // Changing to type 2 asks for the code again, but not when 2 is already the stored type. An
    // empty answer keeps the present code and the change of type still goes on.
    if (!novo.isNull() && novo.toInt() == 2 && (armazenado.isNull() || armazenado.toInt() != 2) && FEscolheCodigo) {
        const QString codigo = FEscolheCodigo(Q("FrmManutencao(TemaTransversal)"));
        if (!codigo.isEmpty())
            q.FieldByName(Q("CODTRANSVERSAL")).SetValue(codigo);
    }
    // With 1 stored, choosing 3 sets ENVIOU_ALT to 1, not yet sent; going back to 1 returns the
    // flag to its stored value.
    if (dbvalue::compare(novo, armazenado) != 0)
        q.FieldByName(Q("ENVIOU_ALT")).SetValue(1);
    else
        q.FieldByName(Q("ENVIOU_ALT")).SetValue(q.FieldByName(Q("ENVIOU_ALT")).OldValue());
    q.Post();
    return true;
}

bool TdmConfiguracoes::AlteraTipoTema(const QString& aTexto)
{
    DataSet& q = *qryTemaTransversal;
    if (!q.Active() || q.IsEmpty())
        return false;
    // Read before the new type is set, because TipoTemaAlterado needs it to undo a refused change.
    const QVariant anterior = q.FieldByName(Q("TIPO")).Value();
    if (q.State() == DataSetState::Browse)
        q.Edit();
    // A text that is not in the list becomes a null type, which passes the checks for types 1 and
    // 2.
    q.FieldByName(Q("TIPO")).SetValue(TipoTemaDoTexto(aTexto));
    return TipoTemaAlterado(anterior);
}

bool TdmConfiguracoes::SalvarTema()
{
    if (!qryTemaTransversal->Active())
        return false;
    qryTemaTransversal->CheckBrowseMode();
    // False means either nothing to save or a failed write; only the failure goes through
    // TrataErroBanco, and only a real save shows the success message.
    if (!qryTemaTransversal->UpdatesPending())
        return false;
    try {
        qryTemaTransversal->ApplyUpdates();
    } catch (const DbError& e) {
        TrataErroBanco(e.message());
        return false;
    }
    Mensagem(Q("Registro Salvo com Sucesso!"));
    return true;
}

// ---- Responsible persons ----------------------------------------------------------------------

void TdmConfiguracoes::AbreDatasetResponsavel(int aEmpresa)
{
    try {
        qryResp->Close();
        // A statement set earlier is kept. The default one loads the persons of all entities, and
        // the filter below narrows them in memory.
        if (qryResp->SQL().isEmpty())
            qryResp->SetSQL(Q("SELECT * FROM RESPONSAVEIS"));
        qryResp->SetFilter([aEmpresa](DataSet& d) { return d.FieldByName(Q("EMPRESA")).AsInteger() == aEmpresa; });
        qryResp->Open();
    } catch (const DbError& e) {
        TrataErroBanco(e.message());
        // Reported and then passed on, so the caller does not carry on with a closed list.
        throw;
    }
}

int TdmConfiguracoes::ProximoCodigoResponsavel()
{
    // An empty table gives 1. Persons still pending are not in the table, so two new ones can be
    // given the same code; AplicaResponsaveis hands out new codes when that ends in a key
    // violation.
    const Row r = FCnx->selectOne(Q("SELECT COALESCE(MAX(CODIGO), 0) + 1 AS PROXIMO FROM RESPONSAVEIS"));
    return static_cast<int>(dbvalue::toInt64(r.value(Q("PROXIMO"))));
}

void TdmConfiguracoes::NovoResponsavel()
{
    const int empresa = FEmpresa;
    // A row just appended has no entity until the last line of this method, so the filter lets
    // nulls through; otherwise the new row would be hidden while it is being filled in.
    qryResp->SetFilter([empresa](DataSet& d) {
        const int e = d.FieldByName(Q("EMPRESA")).AsInteger();
        return e == empresa || d.FieldByName(Q("EMPRESA")).IsNull();
    });
    qryResp->Append();
    qryResp->FieldByName(Q("CODIGO")).SetValue(ProximoCodigoResponsavel());
    // The row is left in insertion for the user to complete; Salvar posts it through
    // CheckBrowseMode.
    qryResp->FieldByName(Q("EMPRESA")).SetValue(FEmpresa);
}

bool TdmConfiguracoes::ExcluirResponsavel()
{
    if (!qryResp->Active() || qryResp->IsEmpty())
        return false;
    qryResp->Delete();
    // Written at once, without waiting for Salvar, and together with any other pending change to
    // the persons. The list is then read again from the table.
    if (qryResp->UpdatesPending())
        qryResp->ApplyUpdates();
    AbreDatasetResponsavel(FEmpresa);
    return true;
}

QString TdmConfiguracoes::NomeEntidade(const QString& aEmpresa)
{
    bool ok = false;
    // Spaces around the number are accepted; text that is not a number gives an empty name without
    // asking the database.
    const int e = aEmpresa.trimmed().toInt(&ok);
    if (!ok)
        return QString();
    const Row r = FCnx->selectOne(Q("SELECT FIRST 1 NOME FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"), {{Q("EMPRESA"), e}});
    return r.isEmpty() ? QString() : dbvalue::toString(r.value(Q("NOME")));
}

bool TdmConfiguracoes::EntidadeExiste(const QString& aEmpresa)
{
    bool ok = false;
    const int e = aEmpresa.trimmed().toInt(&ok);
    // The test on ok comes first, so no query is made for text that is not a number.
    return ok && !FCnx->selectOne(Q("SELECT FIRST 1 1 AS X FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"), {{Q("EMPRESA"), e}}).isEmpty();
}

QString TdmConfiguracoes::SqlPesquisaEntidade(bool aAtivas, const QString& aJuncao)
{
    // This statement already has a WHERE, so the filter is joined with AND and aJuncao is not
    // used. The one below has none, so the caller supplies the word that introduces the filter.
    if (aAtivas)
        return Q("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE COALESCE(DATA_EXT, CURRENT_DATE) >= CURRENT_DATE ")
               + _dm->GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND")) + Q(" ORDER BY EMPRESA");
    return Q("SELECT EMPRESA, NOME FROM TABEMPRESA ") + _dm->GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), aJuncao)
           + Q(" ORDER BY EMPRESA");
}

void TdmConfiguracoes::FiltraEmpenhos(const QString& aEmpresa)
{
    // Text that is not a number, an empty one included, leaves the list unfiltered, so clearing
    // the box shows every entity again.
    qryEmpenhoOR->ClearFilter();
    bool ok = false;
    const int e = aEmpresa.trimmed().toInt(&ok);
    if (ok)
        qryEmpenhoOR->SetFilter([e](DataSet& d) { return d.FieldByName(Q("EMPRESA")).AsInteger() == e; });
}
